#include "EmbeddedImage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QResource>
#include <QtEndian>

namespace {

QImage decoded(const QString &resourcePath)
{
    // With a format named and detection off, the reader takes its built-in
    // decoder; left on, it would load every image plugin to ask each one.
    QImageReader reader(resourcePath, QFileInfo(resourcePath).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The pixels of an uncompressed 32-bit top-down bitmap, in place: blue,
// green, red and an unused byte, which is a QImage::Format_RGB32 pixel on a
// little-endian machine when that byte is 0xff. A null image otherwise.
QImage bitmapInPlace(const QResource &resource)
{
    constexpr qint64 HeadersSize = 54;
    const uchar *data = resource.data();
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || !data || resource.compressionAlgorithm() != QResource::NoCompression
        || resource.size() < HeadersSize || data[0] != 'B' || data[1] != 'M')
        return {};
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const qint32 width = qFromLittleEndian<qint32>(data + 18);
    const qint32 height = -qFromLittleEndian<qint32>(data + 22); // negative when top-down
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    const uchar *pixels = data + pixelsAt;
    if (bitsPerPixel != 32 || compression != 0 || width <= 0 || height <= 0
        || pixelsAt + qint64(width) * height * 4 > resource.size() || quintptr(pixels) % alignof(quint32) != 0)
        return {};
    for (qint64 i = 3; i < qint64(width) * height * 4; i += 4) {
        if (pixels[i] != 0xff)
            return {};
    }
    return QImage(pixels, width, height, width * 4, QImage::Format_RGB32);
}

} // namespace

QPixmap embeddedPixmap(const QString &resourcePath)
{
    return QPixmap::fromImage(decoded(resourcePath));
}

QImage embeddedBitmap(const QString &resourcePath)
{
    const QImage inPlace = bitmapInPlace(QResource(resourcePath));
    return inPlace.isNull() ? decoded(resourcePath) : inPlace;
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
