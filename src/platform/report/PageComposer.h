#pragma once

#include "platform/report/BandInstance.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PreparedPage.h"

#include <QList>

// Puts bands on pages from the top down. A band that does not fit goes to
// the next page; one that may split leaves what fits and continues on the
// next page. A band taller than a whole page is split even if it may not,
// so that nothing is lost. A page refers to the bands it shows; only the
// parts of a cut band are held as pieces of their own.
class PageComposer
{
public:
    explicit PageComposer(const PageSetup &page);

    // Returns the page, from 0, on which the band starts.
    int place(const BandInstance &band);

    // The pages composed so far, each holding no more room than it uses.
    QList<PreparedPage> pages();

private:
    void startPage();
    void squeezeLastPage();
    bool pageIsEmpty() const;
    double roomLeft() const;
    void put(const BandInstance &band);

    QRectF m_area;
    QList<PreparedPage> m_pages;
    double m_y = 0.0;
};
