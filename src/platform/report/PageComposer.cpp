/*
 * Keeps a list of pages and a running y on the last one. For each band, place() puts it on the
 * current page, starts a new page, or splits it and carries the rest forward, looping until all of
 * the band is placed. m_pages always holds at least the page the constructor starts, so last()
 * never runs on an empty list.
 */
#include "platform/report/PageComposer.h"

namespace {

// Absorbs rounding in the sums of heights, so a band that exactly fills the room left still fits.
constexpr double tolerance = 1e-6;

} // namespace

PageComposer::PageComposer(const PageSetup &page)
    : m_area(page.printableArea())
{
    startPage();
}

int PageComposer::place(const BandInstance &band)
{
    // A band that asks for a new page gets one only when something is already on the current page,
    // so no blank page is made.
    if (band.startsNewPage && !pageIsEmpty())
        startPage();
    int startPageIndex = -1;
    BandInstance rest = band;
    for (;;) {
        if (rest.height <= roomLeft() + tolerance) {
            put(rest);
            // For a split band, this returns the page of its first piece, not its last.
            return startPageIndex < 0 ? m_pages.size() - 1 : startPageIndex;
        }
        // A band that may not split moves whole to a fresh page; on an empty page it goes on to be
        // cut, since it cannot fit anywhere.
        if (!rest.maySplit && !pageIsEmpty()) {
            startPage();
            continue;
        }
        const double cut = rest.cutPosition(roomLeft());
        // A cut at the top, or one with nothing printed above it, would leave an empty piece, so
        // the band moves to a new page instead.
        if (cut <= tolerance || !rest.hasContentAbove(cut)) {
            if (!pageIsEmpty()) {
                startPage();
                continue;
            }
            // Not even one line fits on an empty page: let it run over.
            put(rest);
            return startPageIndex < 0 ? m_pages.size() - 1 : startPageIndex;
        }
        auto [upper, lower] = rest.splitAt(cut);
        put(upper);
        if (startPageIndex < 0)
            startPageIndex = m_pages.size() - 1;
        startPage();
        rest = lower;
    }
}

QList<PreparedPage> PageComposer::pages()
{
    squeezeLastPage();
    return m_pages;
}

// A finished page gets no more parts: its lists give back the room they
// grew for.
void PageComposer::squeezeLastPage()
{
    if (m_pages.isEmpty())
        return;
    m_pages.last().parts.squeeze();
    m_pages.last().pieces.squeeze();
}

void PageComposer::startPage()
{
    squeezeLastPage();
    m_pages.append(PreparedPage());
    // Each page starts at the top of the printable area; with top 10 and bottom 287, the room left
    // is 277.
    m_y = m_area.top();
}

bool PageComposer::pageIsEmpty() const
{
    return m_y <= m_area.top() + tolerance;
}

double PageComposer::roomLeft() const
{
    return m_area.bottom() - m_y;
}

void PageComposer::put(const BandInstance &band)
{
    const QPointF origin(m_area.left() + band.left, m_y);
    PreparedPage &page = m_pages.last();
    m_y += band.height;
    // An uncut band is stored as a reference to its band. A cut one also records where its items
    // start in the page's pieces list and how many there are.
    if (!band.split) {
        page.parts.append({origin, band.band});
        return;
    }
    page.parts.append({origin, band.band, int(page.pieces.size()), int(band.items.size())});
    for (const BandInstance::Item &item : band.items)
        page.pieces.append({item.rect.translated(origin), item.object, item.firstLine, item.lineCount});
}
