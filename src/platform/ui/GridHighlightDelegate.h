#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Draws a TDBAdvGrid's cells: check-box columns as a centred tick box, and,
// while the search footer asks for it, the characters of each cell that
// match the searched text on a highlight colour. A text that its cell cuts
// short shows whole as the cell's tooltip (the model's ToolTipRole).
class GridHighlightDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridHighlightDelegate(QObject *parent = nullptr);

    // An empty text highlights nothing.
    void setHighlight(const QString &text, Qt::CaseSensitivity sensitivity);
    QString highlightText() const { return m_text; }

    static QColor highlightColor() { return QColor(255, 235, 0); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    // Whether the cell's text is wider than the room the cell gives it.
    bool isCut(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QString m_text;
    Qt::CaseSensitivity m_sensitivity = Qt::CaseInsensitive;
};
