#pragma once

#include "platform/report/PreparedReport.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <functional>

// The pages of a prepared report as the first version of its file held
// them: each page a copy of every object it showed, in drawing order, and
// a text that a page break split as the part of its text on that page,
// broken into lines only when drawn.
namespace Version1Pages {

struct Primitive
{
    QRectF rect;      // millimetres from the page's top left corner
    QString text;
    double lineWidth = 0.2;
    int band = -1;    // the printed band and the object in it
    int object = -1;
    ObjectKind kind = ObjectKind::Text;
};

using Page = QList<Primitive>;
using ShareStyle = std::function<QExplicitlySharedDataPointer<const PrintedStyle>(const PrintedStyle &)>;

// Gives a report whose bands are read the pages of the first version, one
// at a time, by reference to its bands as preparing gives them: a band a
// page showed whole as one part, the rest as pieces, the lines of each
// text as that page drew them. The objects of the bands take the texts and
// line widths their pages showed.
class Adopter
{
public:
    Adopter(PreparedReport &report, const ShareStyle &shareStyle);

    // False when the page shows an object that the bands do not hold.
    bool addPage(const Page &page);
    // After the last page.
    void finish();

private:
    // A text as its pages showed it so far: its pieces joined, and where
    // each of their lines starts.
    struct ShownText
    {
        QString text;
        QList<int> lineStarts;
    };

    bool addPiece(PreparedPage &page, const Primitive &primitive);
    void settleTexts(int continuedBand);
    void showWholeBandsWhole(PreparedPage &page, int unsettledBand) const;
    bool isWhole(const PreparedPage &page, const PreparedPage::Part &part) const;

    PreparedReport &m_report;
    ShareStyle m_shareStyle;
    QHash<QPair<int, int>, ShownText> m_texts;   // by band and object
    QList<PreparedPage> m_pages;
};

} // namespace Version1Pages
