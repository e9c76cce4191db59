/*
 * Draws one page of a prepared report at the screen's millimetres times the zoom, and maps widget
 * positions back to page items. Each change of report, page or zoom resizes the widget to the page
 * and repaints it. Hit tests and highlight rectangles use the same dotsPerMm scale as painting, so
 * they line up with what is drawn.
 */
#include "platform/report/ReportPageView.h"

#include "platform/report/PagePainter.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportUnits.h"

#include <QMouseEvent>
#include <QPainter>

ReportPageView::ReportPageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
}

void ReportPageView::setPage(const PreparedReport *report, int pageIndex)
{
    m_report = report;
    m_page = pageIndex;
    // A highlight index belongs to one page, so a change of page clears it, and the caller sets it
    // again if needed.
    m_highlight = -1;
    updateSize();
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    updateSize();
    update();
}

void ReportPageView::setHighlight(int primitiveIndex)
{
    m_highlight = primitiveIndex;
    update();
}

double ReportPageView::screenDotsPerMm() const
{
    return ReportUnits::dotsPerMm(logicalDpiX());
}

int ReportPageView::textAt(const QPoint &position) const
{
    if (!m_report || m_page < 0 || m_page >= m_report->pageCount())
        return -1;
    // Pixels divided by pixels per millimetre give page millimetres. At 4 dots per mm and zoom 1,
    // a click at (40, 80) tests the point (10, 20) mm.
    const QPointF mm = QPointF(position) / dotsPerMm();
    const QList<PreparedReport::PageItem> items = m_report->itemsOn(m_page);
    // The first text item in page order that contains the point wins, so of two overlapping texts
    // the earlier one is picked.
    for (int index = 0; index < items.size(); ++index) {
        if (m_report->objectOf(items.at(index)).kind() == ObjectKind::Text && items.at(index).rect.contains(mm))
            return index;
    }
    return -1;
}

QRect ReportPageView::primitiveRect(int primitiveIndex) const
{
    if (!m_report || m_page < 0 || m_page >= m_report->pageCount()
        || primitiveIndex < 0 || primitiveIndex >= m_report->primitiveCount(m_page))
        return QRect();
    const QRectF mm = m_report->itemsOn(m_page).at(primitiveIndex).rect;
    const double scale = dotsPerMm();
    return QRectF(mm.topLeft() * scale, mm.size() * scale).toAlignedRect();
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_report || m_page < 0 || m_page >= m_report->pageCount())
        return;
    PagePainter::paint(painter, *m_report, m_page, dotsPerMm());
    if (m_highlight >= 0) {
        QColor marker(Qt::yellow);
        marker.setAlpha(110);
        painter.fillRect(primitiveRect(m_highlight), marker);
    }
}

void ReportPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = textAt(event->position().toPoint());
    if (index >= 0)
        emit textDoubleClicked(index);
}

void ReportPageView::updateSize()
{
    if (!m_report) {
        setFixedSize(0, 0);
        return;
    }
    const QSizeF size = m_report->page.size * dotsPerMm();
    setFixedSize(size.toSize());
}
