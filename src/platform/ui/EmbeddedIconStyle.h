#pragma once

#include <QProxyStyle>

// The application's style, unchanged but for the standard pictures that
// start-up needs (the menu bar's extension arrows, the clear button of the
// date pickers): those come from the program's resources, so the first
// screen loads no image plugin and searches no icon theme.
//
// The arrows it draws (of the combo boxes, among others) are drawn from a
// palette shared by every widget whose text has the same colour: the style
// keeps each arrow it draws under a key that names the palette, and the
// style sheet gives every widget a palette of its own, so each new window
// added its arrows again to Qt's pixmap cache.
class EmbeddedIconStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
