#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// Pictures the program carries in its resources. The program's own are
// bitmaps stored uncompressed, 32 bits a pixel (blue, green, red, alpha),
// rows top-down: their pixels are already laid out as a QImage wants them,
// so they are used where the resource holds them, with nothing decoded and
// no image reader started (the first one reads what every image plugin
// says of itself). Any other picture is decoded by the format its name
// ends in, no plugin asked whether it knows the file; no icon theme is
// searched.
QImage embeddedBitmap(const QString &resourcePath);
QPixmap embeddedPixmap(const QString &resourcePath);
// The same icon, made at its first use, for every caller.
QIcon embeddedIcon(const QString &resourcePath);

// The pictures of the buttons the windows share, carried under
// ":/images/buttons".
enum class ButtonImage { Close, Ok, Cancel, Print };
QIcon buttonIcon(ButtonImage image);
