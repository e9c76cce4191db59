#include "platform/report/Version1Pages.h"

#include "platform/report/TextBlock.h"

#include <QHash>

namespace Version1Pages {

namespace {

constexpr double tolerance = 1e-9;

bool sameRect(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) < tolerance && qAbs(a.y() - b.y()) < tolerance && qAbs(a.width() - b.width()) < tolerance
           && qAbs(a.height() - b.height()) < tolerance;
}

} // namespace

// The pieces of a split text lie on following pages, and only the last
// band of a page can go on to the next: when a page ends, the texts of its
// other bands are whole.
Adopter::Adopter(PreparedReport &report, const ShareStyle &shareStyle)
    : m_report(report)
    , m_shareStyle(shareStyle)
{
}

bool Adopter::addPage(const Page &page)
{
    PreparedPage adopted;
    for (qsizetype index = 0; index < page.size();) {
        const int band = page.at(index).band;
        if (band < 0 || band >= m_report.bands.size())
            return false;
        PreparedPage::Part part{QPointF(), band, int(adopted.pieces.size()), 0};
        for (; index < page.size() && page.at(index).band == band; ++index) {
            if (!addPiece(adopted, page.at(index)))
                return false;
            ++part.pieceCount;
        }
        const PreparedPage::Piece &first = adopted.pieces.at(part.firstPiece);
        part.offset = first.rect.topLeft() - m_report.bands.at(band).objects.at(first.object).rect.topLeft();
        adopted.parts.append(part);
    }
    const int continuedBand = adopted.parts.isEmpty() ? -1 : adopted.parts.last().band;
    settleTexts(continuedBand);
    if (!m_pages.isEmpty())
        showWholeBandsWhole(m_pages.last(), continuedBand);
    m_pages.append(adopted);
    return true;
}

bool Adopter::addPiece(PreparedPage &page, const Primitive &primitive)
{
    PreparedBand &band = m_report.bands[primitive.band];
    if (primitive.object < 0 || primitive.object >= band.objects.size())
        return false;
    PreparedObject &object = band.objects[primitive.object];
    if (object.kind() != primitive.kind)
        return false;
    if (object.lineWidth() != primitive.lineWidth) {
        PrintedStyle style = *object.style;
        style.lineWidth = primitive.lineWidth;
        object.style = m_shareStyle(style);
    }
    PreparedPage::Piece piece{primitive.rect, primitive.object, 0, 1};
    if (primitive.kind == ObjectKind::Text) {
        const QString text = TextBlock::normalized(primitive.text);
        ShownText &shown = m_texts[{primitive.band, primitive.object}];
        const TextBlock block(text, object.font(), primitive.rect.width(), object.alignment());
        piece.firstLine = int(shown.lineStarts.size());
        piece.lineCount = block.lineCount();
        for (const int start : block.lineStarts())
            shown.lineStarts.append(int(shown.text.size()) + start);
        shown.text += text;
    }
    page.pieces.append(piece);
    return true;
}

// The texts of every band but the one that may go on to the next page get
// what their pages showed.
void Adopter::settleTexts(int continuedBand)
{
    for (auto shown = m_texts.begin(); shown != m_texts.end();) {
        const auto [bandIndex, objectIndex] = shown.key();
        if (bandIndex == continuedBand) {
            ++shown;
            continue;
        }
        PreparedBand &band = m_report.bands[bandIndex];
        PreparedObject &object = band.objects[objectIndex];
        if (object.text != shown->text)
            object.text = shown->text;
        band.setLineStarts(objectIndex, shown->lineStarts);
        shown = m_texts.erase(shown);
    }
}

// A band that lies whole on a page is one part without pieces, as
// preparing puts it; the band still being settled went on to the next
// page, so it is not whole on this one.
void Adopter::showWholeBandsWhole(PreparedPage &page, int unsettledBand) const
{
    QList<PreparedPage::Piece> pieces;
    for (PreparedPage::Part &part : page.parts) {
        if (part.band != unsettledBand && isWhole(page, part)) {
            part.firstPiece = -1;
            part.pieceCount = 0;
            continue;
        }
        const int first = int(pieces.size());
        pieces.append(page.pieces.mid(part.firstPiece, part.pieceCount));
        part.firstPiece = first;
    }
    page.pieces = pieces;
    page.pieces.squeeze();
    page.parts.squeeze();
}

bool Adopter::isWhole(const PreparedPage &page, const PreparedPage::Part &part) const
{
    const PreparedBand &band = m_report.bands.at(part.band);
    if (part.pieceCount != band.objects.size())
        return false;
    for (int index = 0; index < part.pieceCount; ++index) {
        const PreparedPage::Piece &piece = page.pieces.at(part.firstPiece + index);
        if (piece.object != index || piece.firstLine != 0 || piece.lineCount != band.lineCount(index)
            || !sameRect(band.objects.at(index).rect.translated(part.offset), piece.rect))
            return false;
    }
    return true;
}

void Adopter::finish()
{
    settleTexts(-1);
    if (!m_pages.isEmpty())
        showWholeBandsWhole(m_pages.last(), -1);
    for (PreparedBand &band : m_report.bands)
        band.lineStarts.squeeze();
    m_pages.squeeze();
    m_report.pages = std::move(m_pages);
}

} // namespace Version1Pages
