#include "EmbeddedImage.h"

#include <QFileInfo>

QPixmap embeddedPixmap(const QString &resourcePath)
{
    const QByteArray format = QFileInfo(resourcePath).suffix().toUpper().toLatin1();
    return QPixmap(resourcePath, format.constData());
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
