/*
 * Answers questions about prepared pages by expanding each page's parts into PageItems. A whole
 * band gives one item per object, moved by the part's offset, and a cut band gives its pieces.
 * Primitive access, search and editing all go through itemsOn, so a primitive index is a place in
 * that list. Editing a text rewrites the object's text and line starts in its band. It then
 * adjusts the pieces on later pages that show that object's following lines.
 */
#include "platform/report/PreparedReport.h"

#include "platform/report/ReportError.h"
#include "platform/report/TextBlock.h"

namespace {

PrimitiveKind primitiveKindOf(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::CheckBox: return PrimitiveKind::CheckBox;
    case ObjectKind::Line: return PrimitiveKind::Line;
    case ObjectKind::Text: break;
    }
    return PrimitiveKind::Text;
}

} // namespace

QList<PreparedReport::PageItem> PreparedReport::itemsOn(int pageIndex) const
{
    QList<PageItem> items;
    const PreparedPage &shown = pages.at(pageIndex);
    for (const PreparedPage::Part &part : shown.parts) {
        const PreparedBand &band = bands.at(part.band);
        if (part.firstPiece < 0) {
            for (int object = 0; object < band.objects.size(); ++object)
                items.append({band.objects.at(object).rect.translated(part.offset), part.band, object, 0, band.lineCount(object)});
            continue;
        }
        for (int index = part.firstPiece; index < part.firstPiece + part.pieceCount; ++index) {
            const PreparedPage::Piece &piece = shown.pieces.at(index);
            items.append({piece.rect, part.band, piece.object, piece.firstLine, piece.lineCount});
        }
    }
    return items;
}

const PreparedObject &PreparedReport::objectOf(const PageItem &item) const
{
    return bands.at(item.band).objects.at(item.object);
}

QString PreparedReport::textOf(const PageItem &item) const
{
    const PreparedBand &band = bands.at(item.band);
    // When the item shows every line, the stored text is returned as it is, without slicing.
    if (item.firstLine == 0 && item.lineCount == band.lineCount(item.object))
        return band.objects.at(item.object).text;
    return band.linesOf(item.object, item.firstLine, item.lineCount).toString();
}

PagePrimitive PreparedReport::primitiveOf(const PageItem &item) const
{
    const PreparedObject &object = objectOf(item);
    PagePrimitive primitive;
    primitive.kind = primitiveKindOf(object.kind());
    primitive.rect = item.rect;
    // Only text primitives carry text; line and check-box primitives keep it empty.
    if (object.kind() == ObjectKind::Text)
        primitive.text = textOf(item);
    primitive.font = object.font();
    primitive.checked = object.checked;
    primitive.alignment = object.alignment();
    primitive.lineWidth = object.lineWidth();
    primitive.band = item.band;
    primitive.object = item.object;
    return primitive;
}

int PreparedReport::primitiveCount(int pageIndex) const
{
    int count = 0;
    for (const PreparedPage::Part &part : pages.at(pageIndex).parts)
        count += part.firstPiece < 0 ? bands.at(part.band).objects.size() : part.pieceCount;
    return count;
}

PagePrimitive PreparedReport::primitive(int pageIndex, int index) const
{
    // The whole item list of the page is built to reach one primitive.
    return primitiveOf(itemsOn(pageIndex).at(index));
}

QList<PagePrimitive> PreparedReport::primitives(int pageIndex) const
{
    QList<PagePrimitive> all;
    for (const PageItem &item : itemsOn(pageIndex))
        all.append(primitiveOf(item));
    return all;
}

QList<PreparedReport::OutlineEntry> PreparedReport::outline() const
{
    QList<OutlineEntry> entries;
    for (const PreparedBand &band : bands) {
        // Only group headers of the report's own bands at depth 0 are listed; those inside
        // subreports are not.
        if (band.kind == BandKind::GroupHeader && band.depth == 0)
            entries.append({band.groupLevel, band.outline, band.page});
    }
    return entries;
}

double PreparedReport::bandsWidth() const
{
    double width = 0.0;
    for (const PreparedBand &band : bands) {
        for (const PreparedObject &object : band.objects)
            width = qMax(width, band.left + object.rect.right());
    }
    return width;
}

bool PreparedReport::findText(const QString &text, Position from, Position *found) const
{
    // An empty search string never matches.
    if (text.isEmpty())
        return false;
    for (int pageIndex = qMax(0, from.page); pageIndex < pages.size(); ++pageIndex) {
        const QList<PageItem> items = itemsOn(pageIndex);
        // Only the starting page begins at from.primitive, and that position is itself searched;
        // later pages start at 0, and a negative page starts the search at page 0.
        const int start = pageIndex == from.page ? qMax(0, from.primitive) : 0;
        for (int index = start; index < items.size(); ++index) {
            const PageItem &item = items.at(index);
            if (objectOf(item).kind() == ObjectKind::Text
                && bands.at(item.band).linesOf(item.object, item.firstLine, item.lineCount).contains(text, Qt::CaseInsensitive)) {
                *found = {pageIndex, index};
                return true;
            }
        }
    }
    return false;
}

PreparedReport::PageItem PreparedReport::checkedItem(int pageIndex, int index) const
{
    // The message shows the page number counted from 1.
    if (pageIndex < 0 || pageIndex >= pages.size() || index < 0 || index >= primitiveCount(pageIndex))
        throw ReportError(QStringLiteral("Non c'è l'oggetto %1 nella pagina %2").arg(index).arg(pageIndex + 1));
    return itemsOn(pageIndex).at(index);
}

// The lines of the object that the page showed give way to the lines of the
// new text, broken at the object's width; the rest of its text stays.
void PreparedReport::setPrimitiveText(int pageIndex, int index, const QString &text)
{
    const PageItem edited = checkedItem(pageIndex, index);
    if (objectOf(edited).kind() != ObjectKind::Text)
        throw ReportError(QStringLiteral("Si può modificare solo un testo"));
    PreparedBand &band = bands[edited.band];
    PreparedObject &object = band.objects[edited.object];

    const int lineCount = band.lineCount(edited.object);
    // start and end are the character range of the lines this page shows; past the last line,
    // lineStart gives the text's size.
    const int start = band.lineStart(edited.object, edited.firstLine);
    const int end = band.lineStart(edited.object, edited.firstLine + edited.lineCount);
    const QString newText = TextBlock::normalized(text);
    const TextBlock block(newText, object.font(), object.rect.width(), object.alignment());

    QList<int> starts;
    // The starts of lines before the edited ones are kept as they were.
    for (int line = 0; line < edited.firstLine; ++line)
        starts.append(band.lineStart(edited.object, line));
    // The new lines are offset by start, so the first new line begins where the replaced ones
    // began.
    for (int lineStart : block.lineStarts())
        starts.append(start + lineStart);
    // Replacing characters 40 to 80 with 25 characters gives a shift of -15 for every later line
    // start.
    const int shift = newText.size() - (end - start);
    for (int line = edited.firstLine + edited.lineCount; line < lineCount; ++line)
        starts.append(band.lineStart(edited.object, line) + shift);

    object.text = object.text.left(start) + newText + object.text.mid(end);
    band.setLineStarts(edited.object, starts);
    // The piece counts follow the new text's line count, not the number of lines that were
    // replaced.
    relayOutPieces(edited.band, edited.object, pageIndex, edited.firstLine, edited.lineCount, block.lineCount());
}

// The pieces that show the edited lines, or lines after them, follow the
// new line count.
void PreparedReport::relayOutPieces(int bandIndex, int objectIndex, int editedPage, int firstLine, int lineCountBefore,
                                    int lineCountAfter)
{
    // Replacing 3 lines with 5 gives a delta of +2 for the pieces after them.
    const int delta = lineCountAfter - lineCountBefore;
    // The search starts on the band's first page, since the band cannot appear earlier.
    for (int pageIndex = qMax(0, bands.at(bandIndex).page); pageIndex < pages.size(); ++pageIndex) {
        PreparedPage &shown = pages[pageIndex];
        bool bandOnPage = false;
        for (const PreparedPage::Part &part : std::as_const(shown.parts)) {
            if (part.band != bandIndex)
                continue;
            bandOnPage = true;
            // A whole-band part has firstPiece -1 and is skipped; its items read the line count
            // from the band itself.
            for (int index = part.firstPiece; index >= 0 && index < part.firstPiece + part.pieceCount; ++index) {
                PreparedPage::Piece &piece = shown.pieces[index];
                if (piece.object != objectIndex)
                    continue;
                // The edited piece takes the new count, and pieces showing later lines move by
                // delta.
                if (pageIndex == editedPage && piece.firstLine == firstLine)
                    piece.lineCount = lineCountAfter;
                else if (piece.firstLine >= firstLine + lineCountBefore)
                    piece.firstLine += delta;
            }
        }
        // The walk stops at the first page after the edited one that shows nothing of the band.
        if (!bandOnPage && pageIndex > editedPage)
            return;
    }
}
