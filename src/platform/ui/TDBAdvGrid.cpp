/*
 * Shows a dataset in a QTableView through DataGridModel, with a search footer beneath. Public
 * column and row numbers are 1-based: column 0 is the fixed vertical header and row 0 the title
 * row, so model indexes are col-1 and row-1. The dataset's current record and the view's current
 * row follow each other. currentChanged drives showDataSetRow, a click drives viewRowChanged, and
 * m_syncing stops each from echoing back into the other. m_selectionOrder numbers selected rows as
 * they are picked so selectedRows can return them in that order. Around a model reset, scroll
 * positions are kept and the selection is dropped.
 */
#include "TDBAdvGrid.h"

#include "DataGridModel.h"
#include "Dialogs.h"
#include "GridHighlightDelegate.h"
#include "OneLineText.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Swallows Enter in the search text, so that it searches instead of
// pressing the window's default button.
class EnterFilter : public QObject
{
public:
    EnterFilter(QObject *parent, std::function<void()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    // Return and Enter run the callback and are consumed whatever the modifiers.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

// The fixed column: its width is set and its rows are all one height, so its
// size hint is known. Qt's own would ask the model for the header of the
// first and last hundred rows each time the grid's rows are reset.
class FixedColumnHeader : public QHeaderView
{
public:
    explicit FixedColumnHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
    {
        setSectionsClickable(true);
    }

    // Width is minimumWidth, which setFixedWidth sets, and height is one default row.
    QSize sizeHint() const override { return QSize(minimumWidth(), defaultSectionSize()); }
};

} // namespace

TDBAdvGrid::TDBAdvGrid(QWidget *parent)
    : QWidget(parent), m_model(new DataGridModel(this)), m_delegate(new GridHighlightDelegate(this)),
      m_view(new QTableView(this)), m_footer(new QWidget(this)), m_searchEdit(new QLineEdit(m_footer)),
      m_findNext(new QPushButton(QStringLiteral("Trova &Pross."), m_footer)),
      m_findPrevious(new QPushButton(QStringLiteral("Trova P&rec."), m_footer)),
      m_highlight(new QCheckBox(QStringLiteral("Evidenzia"), m_footer)),
      m_matchCase(new QCheckBox(QStringLiteral("Distingui M/m"), m_footer))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    m_view->setObjectName(QStringLiteral("view"));
    // Installed before the model is set, so the custom header is the one used with the model.
    m_view->setVerticalHeader(new FixedColumnHeader(m_view));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);

    // The vertical header is the fixed column 0: narrow, no numbers, only the
    // mark of the current row. Fixed row heights keep long lists cheap.
    QHeaderView *fixed = m_view->verticalHeader();
    fixed->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels; a font 16 pixels high gives 22-pixel rows.
    fixed->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    fixed->setFixedWidth(14);
    fixed->setHighlightSections(false);
    QHeaderView *header = m_view->horizontalHeader();
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);

    m_footer->setObjectName(QStringLiteral("searchFooter"));
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(2, 0, 2, 2);
    m_searchEdit->setObjectName(QStringLiteral("searchText"));
    m_searchEdit->setMaximumWidth(200);
    m_findNext->setObjectName(QStringLiteral("findNext"));
    m_findNext->setToolTip(QStringLiteral("Trova Prossima Istanza"));
    m_findPrevious->setObjectName(QStringLiteral("findPrevious"));
    m_findPrevious->setToolTip(QStringLiteral("Trova Precedente Istanza"));
    m_highlight->setObjectName(QStringLiteral("highlight"));
    m_highlight->setToolTip(QStringLiteral("Evidenzia caratteri trovati"));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    for (QPushButton *button : {m_findNext, m_findPrevious}) {
        // Enter in the window must keep pressing the window's own button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    footer->addWidget(m_searchEdit);
    footer->addWidget(m_findNext);
    footer->addWidget(m_findPrevious);
    footer->addWidget(m_highlight);
    footer->addWidget(m_matchCase);
    footer->addStretch(1);

    // Parented to the grid so the filter lives as long as the grid does.
    m_searchEdit->installEventFilter(new EnterFilter(this, [this] { findNext(); }));
    keepOneLine(m_searchEdit);
    connect(m_searchEdit, &QLineEdit::textEdited, this, &TDBAdvGrid::searchEdited);
    connect(m_findNext, &QPushButton::clicked, this, [this] { findNext(); });
    connect(m_findPrevious, &QPushButton::clicked, this, [this] { findPrevious(); });
    connect(m_highlight, &QCheckBox::toggled, this, &TDBAdvGrid::updateHighlight);
    connect(m_matchCase, &QCheckBox::toggled, this, &TDBAdvGrid::updateHighlight);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { viewRowChanged(current.row()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TDBAdvGrid::viewSelectionChanged);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit dblClick();
    });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &TDBAdvGrid::aboutToReload);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBAdvGrid::reloaded);
    // Only a user's drag is stored in the model; resizes made by code run with m_syncing set and
    // are skipped.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!m_syncing)
            m_model->setColumnWidth(column, size);
    });
}

// ---- data source ---------------------------------------------------------------

void TDBAdvGrid::setDataSource(TDataSource *source)
{
    // Same source returns early so connections are not doubled.
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source)
        connect(m_source, &TDataSource::dataSetChanged, this, &TDBAdvGrid::followDataSet);
    followDataSet();
}

TDataSet *TDBAdvGrid::dataSet() const
{
    return m_dataSet;
}

void TDBAdvGrid::followDataSet()
{
    TDataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // Rewires only when the dataset really changes; the old dataset's currentChanged is
    // disconnected first.
    if (m_dataSet == ds)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = ds;
    if (m_dataSet)
        connect(m_dataSet, &TDataSet::currentChanged, this, &TDBAdvGrid::showDataSetRow);
    m_model->setDataSet(ds);
}

// ---- columns -----------------------------------------------------------------

int TDBAdvGrid::addColumn(const QString &fieldName, const QString &header, int width)
{
    GridColumn column;
    column.fieldName = fieldName;
    column.header = header;
    column.width = width;
    return addColumn(column);
}

int TDBAdvGrid::addCheckBoxColumn(const QString &fieldName, const QString &header, int width)
{
    GridColumn column;
    column.fieldName = fieldName;
    column.header = header;
    column.width = width;
    column.checkBox = true;
    column.alignment = Qt::AlignCenter;
    return addColumn(column);
}

// Appends to the defined columns only. The returned count is the new column's 1-based number: with
// two columns defined, the added one is 3.
int TDBAdvGrid::addColumn(const GridColumn &column)
{
    QList<GridColumn> list = m_model->definedColumns();
    list << column;
    m_model->setColumns(list);
    return int(list.size());
}

void TDBAdvGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
}

QList<GridColumn> TDBAdvGrid::columns() const
{
    return m_model->definedColumns();
}

void TDBAdvGrid::clearColumns()
{
    m_model->setColumns({});
}

GridColumn TDBAdvGrid::column(int col) const
{
    // col 0 or past the end gives a default GridColumn.
    return m_model->columns().value(col - 1);
}

void TDBAdvGrid::setColumnAlignment(int col, Qt::Alignment alignment)
{
    // Columns made from the fields become the grid's own, to keep the change.
    QList<GridColumn> list = m_model->definedColumns().isEmpty() ? m_model->columns() : m_model->definedColumns();
    if (col < 1 || col > list.size())
        return;
    list[col - 1].alignment = alignment;
    m_model->setColumns(list);
}

void TDBAdvGrid::setColumnWidth(int col, int width)
{
    if (col < 1 || col > m_model->columnCount())
        return;
    // The model gets the width first. The header is then resized with m_syncing set, so the
    // sectionResized handler does not store it a second time.
    m_model->setColumnWidth(col - 1, width);
    QScopedValueRollback syncing(m_syncing, true);
    m_view->horizontalHeader()->resizeSection(col - 1, width);
}

int TDBAdvGrid::columnWidth(int col) const
{
    return m_view->horizontalHeader()->sectionSize(col - 1);
}

QStringList TDBAdvGrid::columnDefinitions() const
{
    QStringList definitions;
    for (const GridColumn &column : m_model->definedColumns())
        definitions << column.toDefinition();
    return definitions;
}

void TDBAdvGrid::setColumnDefinitions(const QStringList &definitions)
{
    QList<GridColumn> list;
    for (const QString &definition : definitions) {
        // Blank definitions are skipped.
        if (!definition.trimmed().isEmpty())
            list << GridColumn::fromDefinition(definition);
    }
    m_model->setColumns(list);
}

void TDBAdvGrid::applyColumnWidths()
{
    QScopedValueRollback syncing(m_syncing, true);
    const QList<GridColumn> &list = m_model->columns();
    for (int i = 0; i < list.size(); ++i) {
        // A negative width leaves the header's current size.
        if (list[i].width >= 0)
            m_view->horizontalHeader()->resizeSection(i, list[i].width);
    }
}

// ---- cells ---------------------------------------------------------------------

int TDBAdvGrid::colCount() const
{
    // Adds 1 for the fixed column. Likewise rowCount adds the title row: 3 columns and 10 records
    // give colCount 4 and rowCount 11.
    return m_model->columnCount() + 1;
}

int TDBAdvGrid::rowCount() const
{
    return m_model->rowCount() + 1;
}

QString TDBAdvGrid::cells(int col, int row) const
{
    if (col <= 0 || col > m_model->columnCount() || row < 0)
        return QString();
    // Row 0 is the title row. Column 0 and anything out of range give an empty string.
    if (row == 0)
        return m_model->columns()[col - 1].headerText();
    if (row > m_model->rowCount())
        return QString();
    return m_model->cellText(row - 1, col - 1);
}

QVariant TDBAdvGrid::cellValue(int col, int row) const
{
    // The title row and column 0 give a null QVariant.
    if (col <= 0 || col > m_model->columnCount() || row <= 0 || row > m_model->rowCount())
        return QVariant();
    return m_model->cellValue(row - 1, col - 1);
}

// ---- current row -------------------------------------------------------------------

int TDBAdvGrid::row() const
{
    // recNo is 0-based; 0 means no active dataset.
    return m_dataSet && m_dataSet->active() ? m_dataSet->recNo() + 1 : 0;
}

void TDBAdvGrid::setRow(int row)
{
    // Rows below 1 are ignored; the upper bound is left to moveTo.
    if (m_dataSet && m_dataSet->active() && row >= 1)
        m_dataSet->moveTo(row - 1);
}

void TDBAdvGrid::showDataSetRow()
{
    // Set for the whole call so the currentRowChanged this causes returns early in viewRowChanged
    // instead of moving the dataset again.
    QScopedValueRollback syncing(m_syncing, true);
    QItemSelectionModel *selection = m_view->selectionModel();
    const int current = m_dataSet && m_dataSet->active() ? m_dataSet->recNo() : -1;
    // No current record in range, or no columns, clears the current cell and reports row 0.
    if (current < 0 || current >= m_model->rowCount() || m_model->columnCount() == 0) {
        selection->clearCurrentIndex();
        emit rowChanged(0);
        return;
    }
    // Keeps the user's column. With no current cell, column() is -1 and is clamped to 0.
    const int column = std::clamp(m_view->currentIndex().column(), 0, m_model->columnCount() - 1);
    const QModelIndex index = m_model->index(current, column);
    if (m_multiSelect) {
        // Moving the current row leaves the user's selection as it is.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    } else if (selection->currentIndex() != index || !selection->isRowSelected(current)) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_view->scrollTo(index);
    emit rowChanged(current + 1);
}

void TDBAdvGrid::viewRowChanged(int row)
{
    // Ignored while syncing, without an active dataset, or when the dataset is already there.
    if (m_syncing || !m_dataSet || !m_dataSet->active() || row < 0 || row == m_dataSet->recNo())
        return;
    TDataSet *ds = m_dataSet;
    const bool moved = Dialogs::guard([&] { ds->moveTo(row); });
    if (!moved || ds->recNo() != row) {
        // The dataset refused to leave its row (a pending row that cannot be
        // posted): the grid goes back to it once the click is over.
        QMetaObject::invokeMethod(this, &TDBAdvGrid::showDataSetRow, Qt::QueuedConnection);
    }
}

// ---- selection ---------------------------------------------------------------------

void TDBAdvGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Switching mode drops the selection. Back in single-select mode, the current record is
    // selected again.
    clearSelection();
    if (!on)
        showDataSetRow();
}

void TDBAdvGrid::viewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Deselected rows are removed before new ones are numbered. A row already present keeps its
    // first number.
    for (const QItemSelectionRange &range : deselected) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            m_selectionOrder.remove(r);
    }
    for (const QItemSelectionRange &range : selected) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            if (!m_selectionOrder.contains(r))
                m_selectionOrder.insert(r, ++m_selectionSequence);
        }
    }
    m_orderedSelectionValid = false;
    emit selectionChanged();
}

QList<int> TDBAdvGrid::selectedRows() const
{
    // The sorted list is cached until the selection changes again.
    if (m_orderedSelectionValid)
        return m_orderedSelection;
    QList<std::pair<quint64, int>> order;
    order.reserve(m_selectionOrder.size());
    for (auto it = m_selectionOrder.cbegin(); it != m_selectionOrder.cend(); ++it)
        order.append({it.value(), it.key()});
    // Sorting the (sequence, row) pairs gives picking order. If the user picks index 5 and then
    // index 2, they get sequences 1 and 2 and the result is [6, 3] in 1-based rows.
    std::sort(order.begin(), order.end());
    QList<int> rows;
    rows.reserve(order.size());
    for (const auto &entry : order)
        rows << entry.second + 1;
    m_orderedSelection = rows;
    m_orderedSelectionValid = true;
    return rows;
}

int TDBAdvGrid::selectedRowCount() const
{
    return int(m_selectionOrder.size());
}

int TDBAdvGrid::selectedRow(int i) const
{
    // Called for its side effect of filling the cache; i is 0-based and gives 0 out of range.
    selectedRows();
    return m_orderedSelection.value(i, 0);
}

bool TDBAdvGrid::isRowSelected(int row) const
{
    return m_selectionOrder.contains(row - 1);
}

void TDBAdvGrid::selectRow(int row, bool selected)
{
    // Out-of-range rows, or a grid with no columns, are ignored.
    if (row < 1 || row > m_model->rowCount() || m_model->columnCount() == 0)
        return;
    const QModelIndex index = m_model->index(row - 1, 0);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!selected)
        flags |= QItemSelectionModel::Deselect;
    else
        flags |= m_multiSelect ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    m_view->selectionModel()->select(index, flags);
}

void TDBAdvGrid::clearSelection()
{
    m_view->selectionModel()->clearSelection();
    // The order map and cache are reset here as well as through the selection signal.
    m_selectionOrder.clear();
    m_orderedSelectionValid = false;
}

// ---- re-reads --------------------------------------------------------------------------

void TDBAdvGrid::aboutToReload()
{
    // Saved before the reset so reloaded can return the view to where it was.
    m_savedScroll = m_view->verticalScrollBar()->value();
    m_savedHorizontalScroll = m_view->horizontalScrollBar()->value();
}

void TDBAdvGrid::reloaded()
{
    // Rows may have come or gone: a selection by position means nothing now.
    m_selectionOrder.clear();
    m_orderedSelectionValid = false;
    // Widths are re-applied because the reset may bring different columns.
    applyColumnWidths();
    // Laying out first gives the scroll bars their new ranges before the saved values are set.
    m_view->doItemsLayout();
    m_view->verticalScrollBar()->setValue(m_savedScroll);
    m_view->horizontalScrollBar()->setValue(m_savedHorizontalScroll);
    showDataSetRow();
    emit selectionChanged();
}

// ---- search footer --------------------------------------------------------------------

bool TDBAdvGrid::searchFooterVisible() const { return !m_footer->isHidden(); }
void TDBAdvGrid::setSearchFooterVisible(bool visible) { m_footer->setVisible(visible); }
QString TDBAdvGrid::searchText() const { return m_searchEdit->text(); }
bool TDBAdvGrid::matchCase() const { return m_matchCase->isChecked(); }
void TDBAdvGrid::setMatchCase(bool on) { m_matchCase->setChecked(on); }
bool TDBAdvGrid::highlightMatches() const { return m_highlight->isChecked(); }
void TDBAdvGrid::setHighlightMatches(bool on) { m_highlight->setChecked(on); }

void TDBAdvGrid::setSearchText(const QString &text)
{
    m_searchEdit->setText(text);
    updateHighlight();
}

bool TDBAdvGrid::findNext()
{
    return find(true, false);
}

bool TDBAdvGrid::findPrevious()
{
    return find(false, false);
}

void TDBAdvGrid::searchEdited()
{
    updateHighlight();
    // Typing looks from the current row on, so the row stays while it still
    // matches the longer text.
    if (!m_searchEdit->text().isEmpty())
        find(true, true);
}

// Matches a substring in any column's cell text; row is the model's 0-based row.
bool TDBAdvGrid::rowMatches(int row, const QString &text, Qt::CaseSensitivity sensitivity) const
{
    const int columns = m_model->columnCount();
    for (int column = 0; column < columns; ++column) {
        if (m_model->cellText(row, column).contains(text, sensitivity))
            return true;
    }
    return false;
}

bool TDBAdvGrid::find(bool forward, bool includeCurrent)
{
    const QString text = m_searchEdit->text();
    TDataSet *ds = m_dataSet;
    if (text.isEmpty() || !ds || !ds->active())
        return false;
    const Qt::CaseSensitivity sensitivity = matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int rows = m_model->rowCount();
    const int current = ds->recNo();
    int found = -1;
    if (forward) {
        // Forward scan: for example, current 4 of 10 rows searches 5 to 9, or 4 to 9 when the
        // current row counts. With no record (-1), including the current row starts at 0. There is
        // no wrap-around.
        for (int r = includeCurrent ? std::max(current, 0) : current + 1; r < rows && found < 0; ++r) {
            if (rowMatches(r, text, sensitivity))
                found = r;
        }
    } else {
        for (int r = includeCurrent ? current : current - 1; r >= 0 && found < 0; --r) {
            if (rowMatches(r, text, sensitivity))
                found = r;
        }
    }
    if (found < 0) {
        // Nothing found beeps and leaves the dataset where it is.
        QApplication::beep();
        return false;
    }
    // Already on the row, so nothing is moved.
    if (found == current)
        return true;
    // Succeeds only if the move did not fail and the dataset actually arrived at the found row.
    return Dialogs::guard([&] { ds->moveTo(found); }) && ds->recNo() == found;
}

void TDBAdvGrid::updateHighlight()
{
    // An empty text turns highlighting off; the viewport is repainted so the change shows at once.
    m_delegate->setHighlight(highlightMatches() ? m_searchEdit->text() : QString(),
                             matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    m_view->viewport()->update();
}

// ---- sizing ------------------------------------------------------------------------------

void TDBAdvGrid::setResizeColumns(bool on)
{
    m_resizeColumns = on;
    // Fixed disables dragging column borders; Interactive allows it.
    m_view->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TDBAdvGrid::setResizeRows(bool on)
{
    m_resizeRows = on;
    m_view->verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

int TDBAdvGrid::fixedColumnWidth() const
{
    // Reads maximumWidth, which setFixedWidth sets together with the minimum.
    return m_view->verticalHeader()->maximumWidth();
}

void TDBAdvGrid::setFixedColumnWidth(int width)
{
    m_view->verticalHeader()->setFixedWidth(width);
}
