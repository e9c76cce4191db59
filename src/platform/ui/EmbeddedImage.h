#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// Pictures the program carries in its resources, decoded by the format their
// name ends in: no image plugin is asked whether it knows the file, and no
// icon theme is searched.
QPixmap embeddedPixmap(const QString &resourcePath);
QIcon embeddedIcon(const QString &resourcePath);

// A bitmap stored uncompressed, 32 bits a pixel, rows top-down: its pixels
// are already laid out as an opaque QImage wants them, so the picture is
// used where the resource holds it, with nothing decoded or copied. Any
// other picture is decoded as embeddedPixmap does.
QImage embeddedBitmap(const QString &resourcePath);

// The pictures of the buttons the windows share, carried under
// ":/images/buttons".
enum class ButtonImage { Close, Ok, Cancel, Print };
QIcon buttonIcon(ButtonImage image);
