#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures the program carries in its resources, decoded by the format their
// name ends in: no image plugin is asked whether it knows the file, and no
// icon theme is searched.
QPixmap embeddedPixmap(const QString &resourcePath);
QIcon embeddedIcon(const QString &resourcePath);

// The pictures of the buttons the windows share, carried under
// ":/images/buttons".
enum class ButtonImage { Close, Ok, Cancel, Print };
QIcon buttonIcon(ButtonImage image);
