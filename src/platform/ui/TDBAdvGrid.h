#pragma once

#include "GridColumn.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class DataGridModel;
class GridHighlightDelegate;
class QCheckBox;
class QItemSelection;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;

// Read-only grid of the rows of the dataset behind a data source, with a
// search footer. Grid coordinates follow the old convention: column 0 is a
// narrow fixed column without a field (it marks the current row), row 0 is
// the header row, so data columns and data rows count from 1 (grid row r is
// dataset row r - 1).
//
// Rows are selected whole. The current row and the dataset's current row
// move together both ways. With multiSelect on, rows are added with
// Ctrl+click (and ranges with Shift+click), and the selected rows are
// reported in the order they were selected; a row deselected again is left
// out.
class TDBAdvGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList columnDefinitions READ columnDefinitions WRITE setColumnDefinitions)
    Q_PROPERTY(bool multiSelect READ multiSelect WRITE setMultiSelect)
    Q_PROPERTY(bool searchFooterVisible READ searchFooterVisible WRITE setSearchFooterVisible)
    Q_PROPERTY(bool resizeColumns READ resizeColumns WRITE setResizeColumns)
    Q_PROPERTY(bool resizeRows READ resizeRows WRITE setResizeRows)
    Q_PROPERTY(int fixedColumnWidth READ fixedColumnWidth WRITE setFixedColumnWidth)
public:
    explicit TDBAdvGrid(QWidget *parent = nullptr);

    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source);
    TDataSet *dataSet() const;

    // ---- columns ----------------------------------------------------------
    // Without columns of its own the grid shows every field of the dataset.
    // Each call returns the grid column number of the new column (from 1).
    int addColumn(const QString &fieldName, const QString &header = QString(), int width = -1);
    int addCheckBoxColumn(const QString &fieldName, const QString &header = QString(), int width = -1);
    int addColumn(const GridColumn &column);
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const;
    void clearColumns();
    // The column shown at grid column col (from 1).
    GridColumn column(int col) const;
    void setColumnAlignment(int col, Qt::Alignment alignment);
    void setColumnWidth(int col, int width);
    int columnWidth(int col) const;
    // The same as text lines, one "field|header|width|options" per column
    // (see GridColumn::fromDefinition), for window layouts.
    QStringList columnDefinitions() const;
    void setColumnDefinitions(const QStringList &definitions);

    // ---- cells, in grid coordinates -----------------------------------------
    // Including the fixed column and the header row.
    int colCount() const;
    int rowCount() const;
    // The text shown: row 0 gives the headers, column 0 is empty, a
    // check-box cell is empty.
    QString cells(int col, int row) const;
    // The stored value of a data cell.
    QVariant cellValue(int col, int row) const;

    // ---- current row and selection ------------------------------------------
    // Grid row of the current record, 0 when there is none.
    int row() const;
    // Moves the dataset to grid row r (the grid follows).
    void setRow(int row);

    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on);
    // Grid rows selected, in the order of selection.
    QList<int> selectedRows() const;
    int selectedRowCount() const;
    // The i-th selected grid row, in the order of selection.
    int selectedRow(int i) const;
    bool isRowSelected(int row) const;
    // Selects or deselects grid row r as a Ctrl+click would.
    void selectRow(int row, bool selected = true);
    void clearSelection();

    // ---- search footer ---------------------------------------------------------
    bool searchFooterVisible() const;
    void setSearchFooterVisible(bool visible);
    QString searchText() const;
    void setSearchText(const QString &text);
    // "Distingui M/m" ticked.
    bool matchCase() const;
    void setMatchCase(bool on);
    // "Evidenzia" ticked.
    bool highlightMatches() const;
    void setHighlightMatches(bool on);
    // Moves to the next (previous) row after (before) the current one in
    // which a cell contains the searched text. Returns false, staying put,
    // when there is none.
    bool findNext();
    bool findPrevious();

    bool resizeColumns() const { return m_resizeColumns; }
    void setResizeColumns(bool on);
    bool resizeRows() const { return m_resizeRows; }
    void setResizeRows(bool on);
    int fixedColumnWidth() const;
    void setFixedColumnWidth(int width);

    QTableView *view() const { return m_view; }
    DataGridModel *model() const { return m_model; }

signals:
    // A double-click on a data row, after the dataset moved to it.
    void dblClick();
    // The current grid row changed (0 when there is none).
    void rowChanged(int row);
    // The selected rows changed.
    void selectionChanged();

private:
    void followDataSet();
    void showDataSetRow();
    void viewRowChanged(int row);
    void viewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void aboutToReload();
    void reloaded();
    void applyColumnWidths();
    bool find(bool forward, bool includeCurrent);
    bool rowMatches(int row, const QString &text, Qt::CaseSensitivity sensitivity) const;
    void updateHighlight();
    void searchEdited();

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_dataSet;
    DataGridModel *m_model;
    GridHighlightDelegate *m_delegate;
    QTableView *m_view;
    QWidget *m_footer;
    QLineEdit *m_searchEdit;
    QPushButton *m_findNext;
    QPushButton *m_findPrevious;
    QCheckBox *m_highlight;
    QCheckBox *m_matchCase;

    // Selected dataset rows with the sequence number of their selection.
    QHash<int, quint64> m_selectionOrder;
    quint64 m_selectionSequence = 0;
    // The selected grid rows in order, rebuilt after a change: callers walk
    // them by index.
    mutable QList<int> m_orderedSelection;
    mutable bool m_orderedSelectionValid = true;
    bool m_multiSelect = false;
    bool m_resizeColumns = true;
    bool m_resizeRows = false;
    bool m_syncing = false;
    int m_savedScroll = 0;
    int m_savedHorizontalScroll = 0;
};
