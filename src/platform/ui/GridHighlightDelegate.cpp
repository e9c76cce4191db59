/*
 * Paints grid cells in one of three ways. A cell with a check state gets its background and a
 * centred indicator. A cell whose text contains the highlight text gets its background, then its
 * text drawn in runs with each match on the highlight colour. Any other cell goes to the base
 * delegate. Tooltips show the ToolTipRole text only when isCut finds the display text wider than
 * its room; otherwise any tooltip is hidden and the event is consumed.
 */
#include "GridHighlightDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

GridHighlightDelegate::GridHighlightDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Only stores the text and sensitivity; cells show the new highlight when the view next paints
// them.
void GridHighlightDelegate::setHighlight(const QString &text, Qt::CaseSensitivity sensitivity)
{
    m_text = text;
    m_sensitivity = sensitivity;
}

void GridHighlightDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    const QVariant check = index.data(Qt::CheckStateRole);
    // Any valid CheckStateRole takes this path whatever the display text, so check cells are never
    // highlighted.
    if (check.isValid()) {
        // The cell's background and selection, then the box in the middle.
        QStyleOptionViewItem cell = opt;
        // The indicator and text are removed so the style paints only the cell's background and
        // selection.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        QStyleOptionViewItem box = opt;
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        // Only the indicator's size is kept from the style; it is then centred in the cell.
        box.rect = QRect(QPoint(0, 0), indicator.size());
        box.rect.moveCenter(opt.rect.center());
        box.state &= ~(QStyle::State_On | QStyle::State_Off);
        // Only Qt::Checked sets State_On, so a partially checked value is drawn as off.
        box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
        return;
    }

    if (m_text.isEmpty() || !opt.text.contains(m_text, m_sensitivity)) {
        // Passes the original option, which the base paint initialises again for itself.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // Background and selection from the style, then the text drawn run by
    // run so that the matches can lie on their colour.
    const QString text = opt.text;
    QStyleOptionViewItem cell = opt;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    // Two pixels in from each side of the text rectangle. The painter is clipped to it, so a long
    // text is cut off rather than elided.
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
    const QFontMetrics metrics(opt.font);
    const int width = metrics.horizontalAdvance(text);
    int x = area.left();
    // Alignment uses the whole text's width and never starts left of the area. For example, a
    // 40-pixel text centred in a 100-pixel area starts at left + 30.
    if (opt.displayAlignment & Qt::AlignRight)
        x = std::max(area.left(), area.right() - width);
    else if (opt.displayAlignment & Qt::AlignHCenter)
        x = std::max(area.left(), area.left() + (area.width() - width) / 2);
    // Centres one line of the font vertically in the area.
    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();

    painter->save();
    painter->setClipRect(area);
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    // Runs take their colour from the selection state; matches are always black on the highlight
    // colour.
    const QColor normal = opt.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    int from = 0;
    while (from < text.size()) {
        // Each search starts after the previous match, so matches never overlap: in "aaa", "aa"
        // marks only the first two letters.
        const int at = text.indexOf(m_text, from, m_sensitivity);
        const int end = at < 0 ? int(text.size()) : at;
        if (end > from) {
            const QString run = text.mid(from, end - from);
            painter->setPen(normal);
            painter->drawText(x, baseline, run);
            x += metrics.horizontalAdvance(run);
        }
        if (at < 0)
            break;
        // The match is taken from the cell's own text, so when case is ignored it is drawn in the
        // cell's case.
        const QString match = text.mid(at, m_text.size());
        const int matchWidth = metrics.horizontalAdvance(match);
        painter->fillRect(QRect(x, area.top() + 1, matchWidth, area.height() - 2), highlightColor());
        painter->setPen(Qt::black);
        painter->drawText(x, baseline, match);
        x += matchWidth;
        // m_text is not empty here, so from always moves forward and the loop ends.
        from = at + int(m_text.size());
    }
    painter->restore();
}

bool GridHighlightDelegate::isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(Qt::CheckStateRole).isValid())
        return false;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.text.isEmpty())
        return false;
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The style draws the text inside these margins, and elides it there.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    return QFontMetrics(opt.font).horizontalAdvance(opt.text) > area.width() - 2 * margin;
}

bool GridHighlightDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString whole = index.data(Qt::ToolTipRole).toString();
    // With no tooltip text, or text that fits, the event is handled here so that the base delegate
    // shows no tooltip.
    if (whole.isEmpty() || !isCut(option, index)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing option.rect keeps the tip up only while the mouse stays within the cell.
    QToolTip::showText(event->globalPos(), whole, view->viewport(), option.rect);
    return true;
}
