#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/TextAlignment.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QTextLayout;

// A text broken into lines at a width, in the engine's reference units.
// The engine measures with it and the page painter draws with it, so the
// lines break at the same words wherever the page is drawn.
class TextBlock
{
public:
    TextBlock(const QString &text, const ReportFont &font, double widthMm, TextAlignment alignment);
    ~TextBlock();

    int lineCount() const { return m_lines.size(); }
    double lineHeightMm() const;
    double heightMm() const { return lineCount() * lineHeightMm(); }
    // The text of each line; joined, they give the text back.
    const QStringList &lines() const { return m_lines; }

    // Draws with the painter's transform mapping reference units.
    void draw(QPainter &painter, const QPointF &topLeftMm) const;

    // Line breaks as \n, whatever the source used.
    static QString normalized(const QString &text);

private:
    QString m_text;
    std::unique_ptr<QTextLayout> m_layout;
    double m_lineHeightUnits = 0.0;
    QStringList m_lines;
};
