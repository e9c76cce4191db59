#include "platform/report/PreparedReport.h"

#include "platform/report/ReportError.h"

QList<PreparedReport::OutlineEntry> PreparedReport::outline() const
{
    QList<OutlineEntry> entries;
    for (const PreparedBand &band : bands) {
        if (band.kind == BandKind::GroupHeader && band.depth == 0)
            entries.append({band.groupLevel, band.outline, band.page});
    }
    return entries;
}

bool PreparedReport::findText(const QString &text, Position from, Position *found) const
{
    if (text.isEmpty())
        return false;
    for (int pageIndex = qMax(0, from.page); pageIndex < pages.size(); ++pageIndex) {
        const QList<PagePrimitive> &primitives = pages.at(pageIndex).primitives;
        const int start = pageIndex == from.page ? qMax(0, from.primitive) : 0;
        for (int index = start; index < primitives.size(); ++index) {
            const PagePrimitive &primitive = primitives.at(index);
            if (primitive.kind == PrimitiveKind::Text && primitive.text.contains(text, Qt::CaseInsensitive)) {
                *found = {pageIndex, index};
                return true;
            }
        }
    }
    return false;
}

void PreparedReport::setPrimitiveText(int pageIndex, int primitiveIndex, const QString &text)
{
    if (pageIndex < 0 || pageIndex >= pages.size() || primitiveIndex < 0
        || primitiveIndex >= pages.at(pageIndex).primitives.size())
        throw ReportError(QStringLiteral("Non c'è l'oggetto %1 nella pagina %2").arg(primitiveIndex).arg(pageIndex + 1));
    PagePrimitive &edited = pages[pageIndex].primitives[primitiveIndex];
    if (edited.kind != PrimitiveKind::Text)
        throw ReportError(QStringLiteral("Si può modificare solo un testo"));
    edited.text = text;
    if (edited.band < 0 || edited.band >= bands.size() || edited.object < 0
        || edited.object >= bands.at(edited.band).objects.size())
        return;
    QString whole;
    for (const PreparedPage &page : std::as_const(pages)) {
        for (const PagePrimitive &primitive : page.primitives) {
            if (primitive.band == edited.band && primitive.object == edited.object)
                whole += primitive.text;
        }
    }
    bands[edited.band].objects[edited.object].text = whole;
}
