/*
 * Writes a page image as an 8-bit GIF through giflib. paletteOf converts the image to 32-bit RGB
 * and tries an exact palette, falling back to median-cut quantization. writeImage opens the file
 * itself and passes the handle to giflib. It writes the screen and image descriptors with a
 * 256-entry global colour map, then the palette indices one row at a time. Failures are raised as
 * ReportError.
 */
#include "platform/report/GifExporter.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QHash>
#include <QImage>

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

struct Palette
{
    // Row-major: pixel (x, y) is at y * width + x, which is the layout writeImage reads one row at
    // a time.
    std::vector<GifByteType> pixels;   // one palette index per pixel
    // Entries past the used colours are padded with black, so the map always has the 256 entries
    // GifMakeMapObject is asked for.
    std::vector<GifColorType> colours; // 256 entries
};

// A page is drawn in black on white with smoothed edges: as a rule it holds
// fewer than 256 colours, which are then kept exactly.
std::optional<Palette> exactPalette(const QImage &image)
{
    Palette palette;
    palette.pixels.reserve(size_t(image.width()) * size_t(image.height()));
    QHash<QRgb, GifByteType> indexOf;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Dropping the alpha byte lets colours that differ only in alpha share an index.
            const QRgb colour = line[x] & 0xffffffu;
            auto found = indexOf.constFind(colour);
            if (found == indexOf.constEnd()) {
                // The 257th distinct colour abandons the exact palette, and the whole image is
                // quantized instead.
                if (indexOf.size() == 256)
                    return std::nullopt;
                // The new index equals the count before insertion, so indices match the colours'
                // positions in order of first appearance.
                found = indexOf.insert(colour, GifByteType(indexOf.size()));
                palette.colours.push_back(GifColorType{GifByteType(qRed(colour)), GifByteType(qGreen(colour)),
                                                       GifByteType(qBlue(colour))});
            }
            palette.pixels.push_back(*found);
        }
    }
    palette.colours.resize(256, GifColorType{0, 0, 0});
    return palette;
}

// More colours than a GIF holds: reduced by median cut, which averages each
// colour with its neighbours; the colours that white pixels fall into are
// set back to white, so the paper stays white.
Palette quantized(const QImage &image, const QString &fileName)
{
    const size_t count = size_t(image.width()) * size_t(image.height());
    // GifQuantizeBuffer takes one array per channel.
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
    // Passed in as the largest count wanted; GifQuantizeBuffer may write back a smaller one.
    int colourCount = 256;
    if (GifQuantizeBuffer(unsigned(image.width()), unsigned(image.height()), &colourCount, red.data(), green.data(),
                          blue.data(), palette.pixels.data(), palette.colours.data()) != GIF_OK)
        throw ReportError(QStringLiteral("Impossibile ridurre i colori dell'immagine %1.").arg(fileName));
    for (size_t pixel = 0; pixel < count; ++pixel) {
        if (red[pixel] == 255 && green[pixel] == 255 && blue[pixel] == 255)
            palette.colours[palette.pixels[pixel]] = GifColorType{255, 255, 255};
    }
    return palette;
}

Palette paletteOf(const QImage &source, const QString &fileName)
{
    // Format_RGB32 guarantees four bytes per pixel, which both palette builders rely on when
    // reading scan lines as QRgb.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (std::optional<Palette> exact = exactPalette(image))
        return *exact;
    return quantized(image, fileName);
}

} // namespace

GifExporter::GifExporter(double dpi)
    : ImageExporter("gif", QStringLiteral("gif"), dpi)
{
}

void GifExporter::writeImage(const QImage &image, const QString &fileName) const
{
    const Palette palette = paletteOf(image, fileName);
    // Opened here rather than by giflib, which would make the file readable
    // by its owner only.
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (handle < 0)
        throw ReportError::cannotWrite(fileName);
    int error = 0;
    // When giflib cannot take the handle it stays open here, hence the close below.
    GifFileType *gif = EGifOpenFileHandle(handle, &error);
    if (!gif) {
        ::close(handle);
        throw ReportError::cannotWrite(fileName);
    }
    ColorMapObject *colourMap = GifMakeMapObject(256, palette.colours.data());
    // Short-circuiting skips each later step once one fails, and the row loop checks the same
    // flag.
    bool written = colourMap
                   && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, colourMap) == GIF_OK
                   && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; written && y < image.height(); ++y) {
        // EGifPutLine takes a non-const pointer, though the row is only read.
        auto *line = const_cast<GifByteType *>(palette.pixels.data() + size_t(y) * size_t(image.width()));
        written = EGifPutLine(gif, line, image.width()) == GIF_OK;
    }
    GifFreeMapObject(colourMap);
    // The close runs before written is tested, so the GIF handle is closed on every path after a
    // successful open.
    if (EGifCloseFile(gif, &error) != GIF_OK || !written)
        throw ReportError::cannotWrite(fileName);
}
