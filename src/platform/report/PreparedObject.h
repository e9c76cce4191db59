#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/ReportObject.h"
#include "platform/report/TextAlignment.h"

#include <QExplicitlySharedDataPointer>
#include <QRectF>
#include <QSharedData>
#include <QString>

// What every printing of one template object has in common: its name and
// how it is drawn. The printings share one.
struct PrintedStyle : QSharedData
{
    QString name;
    ReportFont font;
    double lineWidth = 0.2;   // line: pen width in millimetres
    ObjectKind kind = ObjectKind::Text;
    TextAlignment alignment = TextAlignment::Left;

    bool operator==(const PrintedStyle &other) const
    {
        return name == other.name && font == other.font && lineWidth == other.lineWidth && kind == other.kind
               && alignment == other.alignment;
    }
};

// An object as one printed band shows it: its whole text (however pages
// split it), in millimetres from the band's top left corner after
// stretching. The pages draw these same objects. A report holds one per
// printed object: what its printings have in common is shared, and the
// members are ordered so that none leaves padding.
struct PreparedObject
{
    QRectF rect;
    QString text;
    QExplicitlySharedDataPointer<const PrintedStyle> style = defaultStyle();
    int lines = -1;   // text of several lines: where its line starts begin in the band's list
    bool checked = false;

    const QString &name() const { return style->name; }
    const ReportFont &font() const { return style->font; }
    double lineWidth() const { return style->lineWidth; }
    ObjectKind kind() const { return style->kind; }
    TextAlignment alignment() const { return style->alignment; }

    bool operator==(const PreparedObject &other) const
    {
        return rect == other.rect && text == other.text && *style == *other.style && lines == other.lines
               && checked == other.checked;
    }

private:
    static QExplicitlySharedDataPointer<const PrintedStyle> defaultStyle()
    {
        static const QExplicitlySharedDataPointer<const PrintedStyle> style(new PrintedStyle);
        return style;
    }
};

// Its members move as bytes: a long list of them grows in place.
Q_DECLARE_TYPEINFO(PreparedObject, Q_RELOCATABLE_TYPE);
