#include "platform/report/GifExporter.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

struct Palette
{
    std::vector<GifByteType> pixels;   // one palette index per pixel
    std::vector<GifColorType> colours; // 256 entries
};

Palette quantized(const QImage &source, const QString &fileName)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const size_t count = size_t(image.width()) * size_t(image.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    size_t index = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++index) {
            red[index] = GifByteType(qRed(line[x]));
            green[index] = GifByteType(qGreen(line[x]));
            blue[index] = GifByteType(qBlue(line[x]));
        }
    }
    Palette palette;
    palette.pixels.resize(count);
    palette.colours.resize(256, GifColorType{0, 0, 0});
    int colourCount = 256;
    if (GifQuantizeBuffer(unsigned(image.width()), unsigned(image.height()), &colourCount, red.data(), green.data(),
                          blue.data(), palette.pixels.data(), palette.colours.data()) != GIF_OK)
        throw ReportError(QStringLiteral("Cannot reduce the colours of %1").arg(fileName));
    return palette;
}

[[noreturn]] void failGif(const QString &fileName, int errorCode)
{
    throw ReportError(QStringLiteral("Cannot write %1: %2").arg(fileName, QString::fromLatin1(GifErrorString(errorCode))));
}

} // namespace

GifExporter::GifExporter(double dpi)
    : ImageExporter("gif", QStringLiteral("gif"), dpi)
{
}

void GifExporter::writeImage(const QImage &image, const QString &fileName) const
{
    const Palette palette = quantized(image, fileName);
    // Opened here rather than by giflib, which would make the file readable
    // by its owner only.
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (handle < 0)
        throw ReportError(QStringLiteral("Cannot write %1: %2").arg(fileName, QString::fromLocal8Bit(strerror(errno))));
    int error = 0;
    GifFileType *gif = EGifOpenFileHandle(handle, &error);
    if (!gif) {
        ::close(handle);
        failGif(fileName, error);
    }
    ColorMapObject *colourMap = GifMakeMapObject(256, palette.colours.data());
    bool written = colourMap
                   && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, colourMap) == GIF_OK
                   && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; written && y < image.height(); ++y) {
        auto *line = const_cast<GifByteType *>(palette.pixels.data() + size_t(y) * size_t(image.width()));
        written = EGifPutLine(gif, line, image.width()) == GIF_OK;
    }
    const int writeError = gif->Error;
    GifFreeMapObject(colourMap);
    if (EGifCloseFile(gif, &error) != GIF_OK)
        failGif(fileName, error);
    if (!written)
        failGif(fileName, writeError);
}
