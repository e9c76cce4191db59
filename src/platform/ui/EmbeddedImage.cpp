#include "EmbeddedImage.h"

#include <QFileInfo>
#include <QHash>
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
// green, red and alpha bytes, which is a QImage::Format_ARGB32 pixel on a
// little-endian machine. The alpha byte counts when the header gives it a
// mask (a version 4 or 5 header with bit fields); without one it is unused,
// and the picture is taken as opaque when every such byte is 0xff. A null
// image for anything else.
QImage bitmapInPlace(const QResource &resource)
{
    constexpr qint64 FileHeaderSize = 14;
    constexpr quint32 PlainRgb = 0, BitFields = 3;
    const uchar *data = resource.data();
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || !data
        || resource.compressionAlgorithm() != QResource::NoCompression || resource.size() < FileHeaderSize + 40
        || data[0] != 'B' || data[1] != 'M')
        return {};
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    const qint32 width = qFromLittleEndian<qint32>(data + 18);
    const qint32 height = -qFromLittleEndian<qint32>(data + 22); // negative when top-down
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    const qint64 pixelBytes = qint64(width) * height * 4;
    const uchar *pixels = data + pixelsAt;
    if (bitsPerPixel != 32 || width <= 0 || height <= 0 || pixelsAt + pixelBytes > resource.size()
        || quintptr(pixels) % alignof(quint32) != 0)
        return {};
    if (compression == BitFields && infoSize >= 108 && FileHeaderSize + 56 <= pixelsAt) {
        const uchar *masks = data + FileHeaderSize + 40;
        const bool argb = qFromLittleEndian<quint32>(masks) == 0x00ff0000u
            && qFromLittleEndian<quint32>(masks + 4) == 0x0000ff00u
            && qFromLittleEndian<quint32>(masks + 8) == 0x000000ffu
            && qFromLittleEndian<quint32>(masks + 12) == 0xff000000u;
        return argb ? QImage(pixels, width, height, width * 4, QImage::Format_ARGB32) : QImage();
    }
    if (compression != PlainRgb)
        return {};
    for (qint64 i = 3; i < pixelBytes; i += 4) {
        if (pixels[i] != 0xff)
            return {};
    }
    return QImage(pixels, width, height, width * 4, QImage::Format_RGB32);
}

} // namespace

QPixmap embeddedPixmap(const QString &resourcePath)
{
    return QPixmap::fromImage(embeddedBitmap(resourcePath));
}

QImage embeddedBitmap(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (!resource.isValid())
        return {};
    const QImage inPlace = bitmapInPlace(resource);
    return inPlace.isNull() ? decoded(resourcePath) : inPlace;
}

QIcon embeddedIcon(const QString &resourcePath)
{
    // One icon a picture for the run. A pixmap made again for each window
    // is a new picture to Qt, and each size drawn of it would stay in Qt's
    // pixmap cache under a key of its own until the cache is full.
    static QHash<QString, QIcon> made;
    auto icon = made.constFind(resourcePath);
    if (icon == made.cend())
        icon = made.insert(resourcePath, QIcon(embeddedPixmap(resourcePath)));
    return *icon;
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
    return embeddedIcon(QStringLiteral(":/images/buttons/%1.bmp").arg(QLatin1String(name)));
}
