#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/TextAlignment.h"

#include <QList>
#include <QPointF>
#include <QString>

class QPainter;
class QRectF;

// A text broken into lines at a width, in the engine's reference units.
// The engine breaks the lines once, while preparing; the page painter
// draws those lines as they were broken, so they break at the same words
// wherever and however often the page is drawn.
class TextBlock
{
public:
    TextBlock(const QString &text, const ReportFont &font, double widthMm, TextAlignment alignment);

    int lineCount() const { return m_lineStarts.size(); }
    double lineHeightMm() const { return m_lineHeightMm; }
    double heightMm() const { return lineCount() * lineHeightMm(); }
    // Where each line starts in the text (line breaks as \n); the first
    // starts at 0. A line runs up to where the next one starts.
    const QList<int> &lineStarts() const { return m_lineStarts; }

    // The height of one line in the font: every line of a text gets it.
    static double lineHeightMm(const ReportFont &font);

    // Draws one line already broken, in the box of that line, with the
    // painter's transform mapping reference units and its font set to the
    // text's font.
    static void drawLine(QPainter &painter, QStringView line, const QRectF &lineBoxMm, TextAlignment alignment);

    // Line breaks as \n, whatever the source used.
    static QString normalized(const QString &text);

private:
    double m_lineHeightMm = 0.0;
    QList<int> m_lineStarts;
};
