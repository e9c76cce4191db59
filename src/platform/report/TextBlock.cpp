/*
 * Breaks a text into lines with QTextLayout, at a width converted from millimetres to reference
 * units, and keeps only where each line starts plus one line height for the font. drawLine later
 * draws each stored line on its own. Line heights come from a font-keyed cache shared by every
 * caller and guarded by a mutex.
 */
#include "platform/report/TextBlock.h"

#include "platform/report/ReportUnits.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

double measuredLineHeightUnits(const ReportFont &font)
{
    // Lays out one character on a line too wide to wrap, so the height is that of a single line,
    // or 0 when no line can be made.
    QTextLayout layout(QStringLiteral("X"), font.toReferenceFont());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    const double height = line.isValid() ? line.height() : 0.0;
    layout.endLayout();
    return height;
}

} // namespace

TextBlock::TextBlock(const QString &text, const ReportFont &font, double widthMm, TextAlignment alignment)
    : m_lineHeightMm(lineHeightMm(font))
{
    QString layoutText = normalized(text);
    // LineSeparator keeps each break inside one paragraph and takes the same single character as
    // \n, so the recorded starts index the normalized text.
    layoutText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(layoutText, font.toReferenceFont());
    QTextOption option(qtAlignment(alignment));
    // Breaks at word boundaries, but splits a word wider than the line instead of letting it run
    // over.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    const double widthUnits = ReportUnits::toUnits(widthMm);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthUnits);
        m_lineStarts.append(line.textStart());
    }
    layout.endLayout();
}

// Reports use a handful of fonts: each is measured once.
double TextBlock::lineHeightMm(const ReportFont &font)
{
    static QMutex mutex;
    static QHash<ReportFont, double> heights;
    QMutexLocker locker(&mutex);
    auto found = heights.constFind(font);
    if (found == heights.constEnd())
        found = heights.insert(font, ReportUnits::toMm(measuredLineHeightUnits(font)));
    return *found;
}

void TextBlock::drawLine(QPainter &painter, QStringView line, const QRectF &lineBoxMm, TextAlignment alignment)
{
    // A line taken up to the next start ends in its \n, which is dropped so no break is drawn; an
    // empty line draws nothing.
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    if (line.isEmpty())
        return;
    const QRectF box(ReportUnits::toUnits(lineBoxMm.x()), ReportUnits::toUnits(lineBoxMm.y()),
                     ReportUnits::toUnits(lineBoxMm.width()), ReportUnits::toUnits(lineBoxMm.height()));
    // TextSingleLine keeps Qt from breaking the line a second time, and TextDontClip lets glyphs
    // run past the box instead of being cut.
    painter.drawText(box, int(qtAlignment(alignment) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), line.toString());
}

QString TextBlock::normalized(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;   // shares the value's own string
    QString result = text;
    // \r\n is replaced first so it becomes one break, not two; any lone \r left after that is a
    // break too.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}
