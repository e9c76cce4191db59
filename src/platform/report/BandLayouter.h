#pragma once

#include "platform/report/BandInstance.h"
#include "platform/report/PreparedBand.h"

#include <QHash>

class ExpressionEvaluator;
struct ReportBand;

// Lays out one band for the current rows: fills its objects with values,
// grows stretching texts, cuts the others to their boxes, moves the objects
// below a grown one down and grows a stretching band with them.
class BandLayouter
{
public:
    explicit BandLayouter(const ExpressionEvaluator &evaluator);

    struct Result
    {
        BandInstance instance;
        PreparedBand printed;
    };

    Result layOut(const ReportBand &band, int bandIndex, double left) const;

private:
    BandInstance::Item layOutObject(const ReportObject &object, int objectIndex, bool bandStretches, PreparedBand &printed) const;
    static void keepLinesThatFit(BandInstance::Item &item, QString &text, QList<int> &lineStarts);
    static void moveDownBelowGrown(const ReportBand &band, QList<BandInstance::Item> &items);
    static double stretchedHeight(const ReportBand &band, const QList<BandInstance::Item> &items);

    // How a text of an object breaks into lines: the same text in the same
    // box always breaks the same way.
    struct BrokenText
    {
        QString text;
        QList<int> lineStarts;
        double lineHeightMm = 0.0;
    };

    // What the printings of one template object share: its style, and the
    // texts printed so far (up to a bound) with their line breaks, so that a
    // value printed again shares the string printed before and is not
    // measured again.
    struct Printings
    {
        QExplicitlySharedDataPointer<const PrintedStyle> style;
        QHash<QString, BrokenText> texts;
    };

    Printings &printingsOf(const ReportObject &object) const;
    static BrokenText brokenText(Printings &printings, const ReportObject &object, const QString &text);

    const ExpressionEvaluator &m_evaluator;
    mutable QHash<const ReportObject *, Printings> m_printings;
};
