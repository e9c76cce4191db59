#pragma once

#include <QProxyStyle>

// The application's style, unchanged but for the standard pictures that
// start-up needs (the menu bar's extension arrows, the clear button of the
// date pickers): those come from the program's resources, so the first
// screen loads no image plugin and searches no icon theme.
class EmbeddedIconStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
