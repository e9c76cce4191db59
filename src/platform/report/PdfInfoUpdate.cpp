/*
 * Appends an incremental update to a finished PDF that gives it new document information. The
 * whole file is read, and the last trailer in its final 1024 bytes supplies the previous
 * cross-reference offset, the object count and the root reference. A new information object is
 * written with the next free number, followed by a one-entry cross-reference section. A trailer
 * then points to that object and chains back to the earlier section through /Prev. Every offset is
 * the old file size plus the bytes of update built so far.
 */
#include "platform/report/PdfInfoUpdate.h"

#include "platform/report/ReportError.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace {

// A PDF text string in UTF-16BE with its byte order mark, written in hex so
// that no character needs escaping.
QByteArray textString(const QString &text)
{
    QByteArray bytes("<FEFF");
    for (const QChar c : text)
        bytes += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

struct Trailer
{
    qint64 previousXref = -1;
    int size = 0;
    QByteArray root;
};

Trailer lastTrailer(const QByteArray &pdf, const QString &fileName)
{
    static const QRegularExpression startXref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    // Latin-1 maps each byte to one character, so offsets found in the tail stay byte offsets.
    const QString tail = QString::fromLatin1(pdf.right(1024));
    const int trailerStart = tail.lastIndexOf(QLatin1String("trailer"));
    const auto xrefMatch = startXref.match(tail);
    // The size and root are looked for only from the last trailer keyword onward.
    const auto sizeMatch = size.match(tail, trailerStart);
    const auto rootMatch = root.match(tail, trailerStart);
    // If any of the trailer, startxref, /Size or /Root is missing, the file is rejected before
    // anything is written.
    if (trailerStart < 0 || !xrefMatch.hasMatch() || !sizeMatch.hasMatch() || !rootMatch.hasMatch())
        throw ReportError(QStringLiteral("Il file %1 non è un PDF completo.").arg(fileName));
    return {xrefMatch.captured(1).toLongLong(), sizeMatch.captured(1).toInt(), rootMatch.captured(1).toLatin1()};
}

} // namespace

void PdfInfoUpdate::applyTo(const QString &fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        throw ReportError::cannotWrite(fileName);
    const QByteArray pdf = file.readAll();
    const Trailer trailer = lastTrailer(pdf, fileName);
    // Objects are numbered below /Size, so /Size is the first free number: with /Size 12 the new
    // object is 12 and the new size is 13.
    const int infoObject = trailer.size;
    const QByteArray now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();

    QByteArray update = "\n";
    // The offset counts the leading newline: in a 5000-byte file the object starts at byte 5001.
    const qint64 infoOffset = pdf.size() + update.size();
    update += QByteArray::number(infoObject) + " 0 obj\n<<\n"
              + "/Title " + textString(title) + "\n"
              + "/Author " + textString(author) + "\n"
              + "/Creator " + textString(creator) + "\n"
              + "/Producer " + textString(producer) + "\n"
              + "/CreationDate (D:" + now + "Z)\n"
              + ">>\nendobj\n";
    const qint64 xrefOffset = pdf.size() + update.size();
    // Each cross-reference entry is a 10-digit offset, generation 00000 and n, ending in a space
    // and a newline.
    update += "xref\n" + QByteArray::number(infoObject) + " 1\n"
              + QByteArray::number(infoOffset).rightJustified(10, '0') + " 00000 n \n"
              + "trailer\n<<\n/Size " + QByteArray::number(infoObject + 1) + "\n"
              + "/Root " + trailer.root + "\n"
              + "/Info " + QByteArray::number(infoObject) + " 0 R\n"
              + "/Prev " + QByteArray::number(trailer.previousXref) + "\n"
              + ">>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    // readAll left the file position at the end, so this write appends the update.
    if (file.write(update) != update.size())
        throw ReportError::cannotWrite(fileName);
}
