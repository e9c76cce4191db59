#pragma once

#include <QWidget>

class PreparedReport;

// Shows one prepared page at a zoom, optionally with one text highlighted,
// and tells when a text is double-clicked.
class ReportPageView : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPageView(QWidget *parent = nullptr);

    // The report is not owned and must outlive the view or be replaced.
    void setPage(const PreparedReport *report, int pageIndex);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setHighlight(int primitiveIndex);
    int highlight() const { return m_highlight; }

    // Widget pixels per millimetre at 100 %: the screen's own size.
    double screenDotsPerMm() const;
    // The text on the page at a widget position, or -1.
    int textAt(const QPoint &position) const;
    // Where a primitive of the page lies in widget pixels.
    QRect primitiveRect(int primitiveIndex) const;

signals:
    void textDoubleClicked(int primitiveIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    double dotsPerMm() const { return screenDotsPerMm() * m_zoom; }
    void updateSize();

    const PreparedReport *m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    int m_highlight = -1;
};
