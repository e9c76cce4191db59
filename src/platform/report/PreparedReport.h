#pragma once

#include "platform/report/PagePrimitive.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PreparedBand.h"
#include "platform/report/PreparedPage.h"

#include <QList>
#include <QString>

// A report laid over its data: the bands in the order they were printed
// and the pages that show them. It no longer needs the template or the
// datasets. Each printed object is held once, in its band; a page refers
// to it.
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

    // One thing a page draws: an object of a printed band, or the lines of
    // its text that fall on the page.
    struct PageItem
    {
        QRectF rect;   // millimetres from the page's top left corner
        int band = 0;
        int object = 0;
        int firstLine = 0;
        int lineCount = 1;
    };

    QString title;
    PageSetup page;
    QList<PreparedPage> pages;
    QList<PreparedBand> bands;

    int pageCount() const { return pages.size(); }

    // What a page draws, in drawing order; a primitive's index is its
    // place in this list.
    QList<PageItem> itemsOn(int pageIndex) const;
    const PreparedObject &objectOf(const PageItem &item) const;
    // The item's text as the page shows it: its lines on that page.
    QString textOf(const PageItem &item) const;

    int primitiveCount(int pageIndex) const;
    PagePrimitive primitive(int pageIndex, int index) const;
    QList<PagePrimitive> primitives(int pageIndex) const;

    // The group headers of the report's own bands, in printing order.
    QList<OutlineEntry> outline() const;

    // How far right of the printable area's left edge the printed bands
    // reach, in millimetres: the width a page must leave between its margins.
    double bandsWidth() const;

    // The first text primitive at or after `from` whose text holds `text`,
    // without regard to case; false when there is none up to the last page.
    bool findText(const QString &text, Position from, Position *found) const;

    // Changes the text a page shows for a text primitive: the text of its
    // object in the band list changes with it (for a split text, the lines
    // on that page), so the pages and the text outputs show the new text.
    void setPrimitiveText(int page, int primitive, const QString &text);

    bool operator==(const PreparedReport &other) const = default;

private:
    PagePrimitive primitiveOf(const PageItem &item) const;
    PageItem checkedItem(int pageIndex, int index) const;
    void relayOutPieces(int bandIndex, int objectIndex, int editedPage, int firstLine, int lineCountBefore, int lineCountAfter);
};
