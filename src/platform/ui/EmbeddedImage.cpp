#include "EmbeddedImage.h"

#include <QFileInfo>
#include <QImageReader>

QPixmap embeddedPixmap(const QString &resourcePath)
{
    // With a format named and detection off, the reader takes its built-in
    // decoder; left on, it would load every image plugin to ask each one.
    QImageReader reader(resourcePath, QFileInfo(resourcePath).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon embeddedIcon(const QString &resourcePath)
{
    return QIcon(embeddedPixmap(resourcePath));
}

QIcon buttonIcon(ButtonImage image)
{
    const char *name = "close";
    switch (image) {
    case ButtonImage::Close: break;
    case ButtonImage::Ok: name = "ok"; break;
    case ButtonImage::Cancel: name = "cancel"; break;
    case ButtonImage::Print: name = "print"; break;
    }
    return embeddedIcon(QStringLiteral(":/images/buttons/%1.png").arg(QLatin1String(name)));
}
