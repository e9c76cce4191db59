#pragma once

#include "platform/report/PageSetup.h"
#include "platform/report/PreparedBand.h"
#include "platform/report/PreparedPage.h"

#include <QList>
#include <QString>

// A report laid over its data: the pages to draw and the bands in the order
// they were printed. It no longer needs the template or the datasets.
class PreparedReport
{
public:
    struct OutlineEntry
    {
        int level = 0;
        QString text;
        int page = 0;
    };

    struct Position
    {
        int page = 0;
        int primitive = 0;
        bool operator==(const Position &other) const = default;
    };

    QString title;
    PageSetup page;
    QList<PreparedPage> pages;
    QList<PreparedBand> bands;

    int pageCount() const { return pages.size(); }

    // The group headers of the report's own bands, in printing order.
    QList<OutlineEntry> outline() const;

    // The first text primitive at or after `from` whose text holds `text`,
    // without regard to case; false when there is none up to the last page.
    bool findText(const QString &text, Position from, Position *found) const;

    // Changes the text of a text primitive, and the text of its object in
    // the band list (the pieces of a split text, joined).
    void setPrimitiveText(int page, int primitive, const QString &text);

    bool operator==(const PreparedReport &other) const = default;
};
