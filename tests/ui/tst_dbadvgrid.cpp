/*
 * Drives a TDBAdvGrid bound through a TDataSource to queries and tables over the fixture's
 * database, checking headers, cell text, two-way row sync, selection order, the search footer,
 * highlight painting, tooltips and speed on a large list. Before each test, init resets the
 * persone table to five rows A to E and builds a fresh window, grid and source; cleanup ends that
 * window. Grid coordinates count row 0 as the header row and column 0 as the fixed column, while
 * the view's model starts at the first data cell, so grid (col, row) is model (row - 1, col - 1).
 * The dataset's recNo starts at 0 as well, so grid row n stands on recNo n - 1.
 */
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/DataGridModel.h"
#include "platform/ui/GridHighlightDelegate.h"
#include "platform/ui/TDBAdvGrid.h"
#include "support/ControlsFixture.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

// QtTest runs the private slots: initTestCase and cleanupTestCase once, init and cleanup around
// each test, and each _data slot supplies the rows for the test of the same name.
class TestDBAdvGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void headersDefaultToTheFieldName_data();
    void headersDefaultToTheFieldName();
    void cellsShowTextDatesMemosAndTicks();
    void currentRowFollowsTheDataSetBothWays();
    void rowThatCannotBeLeftKeepsTheGridOnIt();
    void pendingEditShowsInTheGrid();
    void selectedRowsComeInTheOrderOfSelection();
    void doubleClickMovesThenSignals();
    void searchFindsNextAndPrevious_data();
    void searchFindsNextAndPrevious();
    void searchFooterCaptionsHintsAndKeys();
    void highlightPaintsTheMatches();
    void cutTextShowsWholeInItsTooltip_data();
    void cutTextShowsWholeInItsTooltip();
    void bigListStaysResponsive();

private:
    // Creates a query on the fixture's connection, parented to the window, and binds it to the
    // shared source, replacing that source's previous dataset; the caller still has to open it.
    TADOQuery *query(const QString &sql);
    // Clicks the centre of the first data column of a grid row, so grid row 1 is model row 0.
    void click(int gridRow, Qt::KeyboardModifiers modifiers = {});
    // Counts the viewport pixels whose colour exactly equals the delegate's highlight colour.
    int highlightedPixels();

    // Created once for the whole run and shared by every test.
    ControlsFixture *m_fix = nullptr;
    // Rebuilt by each init as a child of the fixture window.
    TDBAdvGrid *m_grid = nullptr;
    TDataSource *m_source = nullptr;
};

void TestDBAdvGrid::initTestCase()
{
    m_fix = new ControlsFixture;
    // A failure here stops the whole run and reports the database's error text.
    QVERIFY2(m_fix->isValid(), qPrintable(m_fix->db.error()));
}

void TestDBAdvGrid::cleanupTestCase()
{
    delete m_fix;
}

void TestDBAdvGrid::init()
{
    // The five rows are chosen for the tests: mixed-case surnames (Rossi, ROSSI, rossini) for
    // searching, attivo values 1, 0, NULL, 5 and 1 for the tick column, and a two-line note in A.
    m_fix->startWindow({"delete from persone",
                        "insert into persone (idpers, cognome, nome, attivo, datadinascita, note) values "
                        "('A', 'Rossi', 'Mario', 1, '1990-04-03', 'prima riga\nseconda riga'), "
                        "('B', 'ROSSI', 'Anna', 0, NULL, NULL), "
                        "('C', 'Bianchi', 'Carla', NULL, '2001-12-31', NULL), "
                        "('D', 'rossini', 'Dario', 5, NULL, NULL), "
                        "('E', 'Verdi', 'Elsa', 1, NULL, NULL)"},
                       QSize(700, 400));
    auto *layout = new QVBoxLayout(m_fix->window);
    m_grid = new TDBAdvGrid(m_fix->window);
    layout->addWidget(m_grid);
    m_source = new TDataSource(m_fix->window);
    // The source has no dataset yet; query() or setDataSet gives it one.
    m_grid->setDataSource(m_source);
}

void TestDBAdvGrid::cleanup()
{
    // Called after every test, so each test gets a new window even when it fails.
    m_fix->endWindow();
}

TADOQuery *TestDBAdvGrid::query(const QString &sql)
{
    auto *q = new TADOQuery(m_fix->window);
    q->setConnection(&m_fix->connection);
    q->setSql({sql});
    // Because every grid in a test reads m_source, binding here changes what all of them show.
    m_source->setDataSet(q);
    return q;
}

void TestDBAdvGrid::click(int gridRow, Qt::KeyboardModifiers modifiers)
{
    QTableView *view = m_grid->view();
    // Model column 0 is grid column 1, because the fixed column is not part of the model.
    const QRect cell = view->visualRect(view->model()->index(gridRow - 1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
}

void TestDBAdvGrid::headersDefaultToTheFieldName_data()
{
    // Each definition is "field|header|width|options"; a missing or empty header part falls back
    // to the field name.
    QTest::addColumn<QStringList>("definitions");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("own header and none") << QStringList{"idpers|Id. Persona|80", "cognome"}
                                         << QStringList{"Id. Persona", "cognome"};
    QTest::newRow("empty header part") << QStringList{"nome||", "attivo|Attivo|40|check"}
                                       << QStringList{"nome", "Attivo"};
    // With no definitions, every field of the query becomes a column in select order.
    QTest::newRow("no columns: every field") << QStringList{}
                                             << QStringList{"idpers", "cognome", "nome", "attivo"};
}

void TestDBAdvGrid::headersDefaultToTheFieldName()
{
    QFETCH(QStringList, definitions);
    QFETCH(QStringList, headers);
    m_grid->setColumnDefinitions(definitions);
    TADOQuery *q = query("select idpers, cognome, nome, attivo from persone order by idpers");
    q->open();

    // colCount includes the fixed column, so two definitions give 3.
    QCOMPARE(m_grid->colCount(), headers.size() + 1);
    QStringList shown;
    for (int col = 1; col < m_grid->colCount(); ++col) {
        shown << m_grid->cells(col, 0);
        // The header row of the grid and the model's horizontal header must agree, with model
        // column col - 1 matching grid column col.
        QCOMPARE(m_grid->view()->model()->headerData(col - 1, Qt::Horizontal).toString(), shown.last());
    }
    QCOMPARE(shown, headers);
    QCOMPARE(m_grid->cells(0, 0), QString()); // the fixed column has no header
    QCOMPARE(m_grid->cells(0, 1), QString());
}

void TestDBAdvGrid::cellsShowTextDatesMemosAndTicks()
{
    m_grid->addColumn("idpers", "Id");
    m_grid->addColumn("datadinascita");
    m_grid->addColumn("note", "Note");
    // Three columns were added before it, so the tick column is grid column 4.
    const int tick = m_grid->addCheckBoxColumn("attivo", "Attivo", 50);
    QCOMPARE(tick, 4);
    // The added column is stored as a definition string, with "check,center" as its options.
    QCOMPARE(m_grid->columnDefinitions().last(), QString("attivo|Attivo|50|check,center"));
    TADOTable *t = new TADOTable(m_fix->window);
    t->setConnection(&m_fix->connection);
    t->setTableName("persone");
    m_source->setDataSet(t);
    t->open();
    // Moving the record moves the grid, so row() then gives the grid row of A.
    t->locate("idpers", "A"); // the table has no order: find the rows by key
    const int rowA = m_grid->row();

    QCOMPARE(m_grid->rowCount(), 6); // header row and five rows
    QCOMPARE(m_grid->cells(1, rowA), QString("A"));
    // The stored date '1990-04-03' is shown day first as 03/04/1990.
    QCOMPARE(m_grid->cells(2, rowA), QString("03/04/1990"));
    QCOMPARE(m_grid->cells(3, rowA), QString("prima riga seconda riga")); // the memo's text, on one line
    QCOMPARE(m_grid->cells(4, rowA), QString()); // a tick, not a text

    QAbstractItemModel *model = m_grid->view()->model();
    QHash<QString, int> ticks;
    for (int r = 1; r < m_grid->rowCount(); ++r)
        ticks[m_grid->cells(1, r)] = model->index(r - 1, tick - 1).data(Qt::CheckStateRole).toInt();
    QCOMPARE(ticks["A"], int(Qt::Checked));   // 1
    QCOMPARE(ticks["B"], int(Qt::Unchecked)); // 0
    QCOMPARE(ticks["C"], int(Qt::Unchecked)); // null
    // attivo = 5 shows as ticked, so any non-zero value counts as true.
    QCOMPARE(ticks["D"], int(Qt::Checked));   // any non-zero
    // Model column 0 is the id column, which has no check state.
    QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole), QVariant()); // other columns have no box
    QCOMPARE(m_grid->cellValue(1, rowA).toString(), QString("A"));

    // Columns keep the width given, also across a re-read.
    QVERIFY(m_fix->showWindow());
    QCOMPARE(m_grid->columnWidth(tick), 50);
    m_grid->setColumnWidth(1, 77);
    // A re-read rebuilds the rows but must not reset a width set by hand or by the definition.
    t->reread();
    QCOMPARE(m_grid->columnWidth(1), 77);
    QCOMPARE(m_grid->columnWidth(tick), 50);

    // A closed dataset leaves only the header row.
    t->close();
    // After close, the header row stays, with its captions.
    QCOMPARE(m_grid->rowCount(), 1);
    QCOMPARE(m_grid->cells(1, 0), QString("Id"));
    QCOMPARE(m_grid->cells(1, 1), QString());
}

void TestDBAdvGrid::currentRowFollowsTheDataSetBothWays()
{
    TADOQuery *q = query("select idpers, cognome from persone order by idpers");
    // Attached before open so the signal raised by opening is recorded too.
    QSignalSpy rowChanged(m_grid, &TDBAdvGrid::rowChanged);
    q->open();
    QVERIFY(m_fix->showWindow());
    QTableView *view = m_grid->view();
    // Opening stands on the first record: grid row 1, model row 0, recNo 0.
    QCOMPARE(m_grid->row(), 1);
    QCOMPARE(view->currentIndex().row(), 0);

    // Grid to dataset: a click, then the keyboard.
    click(4);
    // Grid row 4 is recNo 3, which is D in idpers order.
    QCOMPARE(q->recNo(), 3);
    QCOMPARE(q->fieldByName("idpers").asString(), QString("D"));
    QCOMPARE(m_grid->selectedRows(), QList<int>({4}));
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(q->fieldByName("idpers").asString(), QString("E"));
    // Ctrl+Home jumps the dataset back to its first record.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(q->recNo(), 0);

    // Dataset to grid.
    q->locate("idpers", "C");
    QCOMPARE(view->currentIndex().row(), 2);
    QCOMPARE(m_grid->row(), 3);
    QCOMPARE(m_grid->selectedRows(), QList<int>({3}));
    // rowChanged carries the grid row, 3 for C, not the recNo 2.
    QCOMPARE(rowChanged.last().first().toInt(), 3);
    // setRow takes a grid row: 2 is B.
    m_grid->setRow(2);
    QCOMPARE(q->fieldByName("idpers").asString(), QString("B"));

    // A re-read stays on the row, a close and open starts again.
    m_fix->connection.execute("insert into persone (idpers) values ('0')");
    q->reread();
    QCOMPARE(q->fieldByName("idpers").asString(), QString("B"));
    QCOMPARE(view->currentIndex().row(), q->recNo());
    q->close();
    // A closed dataset leaves no data row current, so row() is 0 and the view has no current
    // index.
    QCOMPARE(m_grid->row(), 0);
    QVERIFY(!view->currentIndex().isValid());
    q->open();
    QCOMPARE(view->currentIndex().row(), 0);
    // None of the moves above may raise a message box.
    QVERIFY(m_fix->dialogs.boxes.isEmpty());
}

void TestDBAdvGrid::rowThatCannotBeLeftKeepsTheGridOnIt()
{
    // A query cannot post: while its row is being edited it cannot move.
    TADOQuery *q = query("select idpers, cognome from persone order by idpers");
    q->open();
    QVERIFY(m_fix->showWindow());
    // Record 1 is B; the pending change below keeps the dataset on it.
    q->moveTo(1);
    q->edit();
    q->fieldByName("cognome").setValue("x");

    click(4);
    // The failed move shows one exception box instead of moving.
    QCOMPARE(m_fix->dialogs.boxes.size(), 1);
    QCOMPARE(m_fix->dialogs.boxes.first().kind, Dialogs::BoxKind::Exception);
    QCOMPARE(q->recNo(), 1);
    // QTRY_COMPARE polls, since the view may be put back on the record after the click returns.
    QTRY_COMPARE(m_grid->view()->currentIndex().row(), 1);
    QCOMPARE(m_grid->selectedRows(), QList<int>({2}));
}

void TestDBAdvGrid::pendingEditShowsInTheGrid()
{
    m_grid->addColumn("idpers");
    m_grid->addColumn("cognome");
    TADOTable *t = new TADOTable(m_fix->window);
    t->setConnection(&m_fix->connection);
    t->setTableName("persone");
    m_source->setDataSet(t);
    t->open();
    const int row = m_grid->row();
    QSignalSpy changed(m_grid->view()->model(), &QAbstractItemModel::dataChanged);
    t->edit();
    t->fieldByName("cognome").setValue("Nuovo");
    // One field change during an edit gives exactly one dataChanged, showing the unposted value.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_grid->cells(2, row), QString("Nuovo"));
    t->cancel();
    QVERIFY(m_grid->cells(2, row) != QString("Nuovo"));

    // A row being inserted is a row of the grid, and the current one.
    t->append();
    // Header, five stored rows and the row being appended give 7; the new row is grid row 6.
    QCOMPARE(m_grid->rowCount(), 7);
    QCOMPARE(m_grid->row(), 6);
    t->fieldByName("idpers").setValue("F");
    QCOMPARE(m_grid->cells(1, 6), QString("F"));
    // Cancelling the append takes its row out of the grid again.
    t->cancel();
    QCOMPARE(m_grid->rowCount(), 6);
}

void TestDBAdvGrid::selectedRowsComeInTheOrderOfSelection()
{
    // Set before the dataset opens; Ctrl and Shift clicks below depend on it.
    m_grid->setMultiSelect(true);
    TADOQuery *q = query("select idpers, cognome from persone order by idpers");
    q->open();
    QVERIFY(m_fix->showWindow());
    QSignalSpy selectionChanged(m_grid, &TDBAdvGrid::selectionChanged);
    // Lists the ids of the selected rows in the order selectedRow returns them.
    auto codes = [this] {
        QStringList list;
        for (int i = 0; i < m_grid->selectedRowCount(); ++i)
            list << m_grid->cells(1, m_grid->selectedRow(i));
        return list;
    };

    click(2, Qt::ControlModifier); // B
    click(1, Qt::ControlModifier); // A
    click(3, Qt::ControlModifier); // C
    QCOMPARE(codes(), QStringList({"B", "A", "C"}));
    QCOMPARE(m_grid->selectedRows(), QList<int>({2, 1, 3}));
    // At least one signal per click; more are allowed.
    QVERIFY(selectionChanged.size() >= 3);
    // The dataset stands on the row clicked last.
    QCOMPARE(q->fieldByName("idpers").asString(), QString("C"));

    // Deselected: left out; selected again: now the last.
    click(1, Qt::ControlModifier);
    QCOMPARE(codes(), QStringList({"B", "C"}));
    QVERIFY(!m_grid->isRowSelected(1));
    click(1, Qt::ControlModifier);
    QCOMPARE(codes(), QStringList({"B", "C", "A"}));

    // A range comes in the grid's own order; a plain click starts over.
    click(5, Qt::ShiftModifier);
    QCOMPARE(m_grid->selectedRowCount(), 5);
    click(4);
    QCOMPARE(codes(), QStringList({"D"}));

    // Moving the dataset keeps the user's selection.
    q->first();
    QCOMPARE(codes(), QStringList({"D"}));
    click(2, Qt::ControlModifier);
    // D was selected, so a Ctrl-click here deselects it, leaving only B.
    click(4, Qt::ControlModifier);
    QCOMPARE(codes(), QStringList({"B"}));
    click(4, Qt::ControlModifier);
    QCOMPARE(codes(), QStringList({"B", "D"}));

    m_grid->clearSelection();
    QCOMPARE(m_grid->selectedRowCount(), 0);
    // With nothing selected, selectedRow(0) gives 0, the header row, rather than a data row.
    QCOMPARE(m_grid->selectedRow(0), 0);
    m_grid->selectRow(5);
    // selectRow adds rows in call order, so E comes before C.
    m_grid->selectRow(3);
    QCOMPARE(codes(), QStringList({"E", "C"}));
}

void TestDBAdvGrid::doubleClickMovesThenSignals()
{
    TADOQuery *q = query("select idpers from persone order by idpers");
    q->open();
    QVERIFY(m_fix->showWindow());
    QString codeAtSignal;
    connect(m_grid, &TDBAdvGrid::dblClick, this, [&] { codeAtSignal = q->fieldByName("idpers").asString(); });
    QTableView *view = m_grid->view();
    // Model row 2 is C; the first click selects it before the double click.
    const QPoint where = view->visualRect(view->model()->index(2, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, where);
    // The handler reads the dataset, so the grid must move to C before it emits dblClick.
    QCOMPARE(codeAtSignal, QString("C"));
}

void TestDBAdvGrid::searchFindsNextAndPrevious_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("forward");
    // Each row gives the text, whether case matters, the starting id, the direction and the id
    // expected.
    QTest::addColumn<QString>("expected"); // empty: nothing found, the row stays

    QTest::newRow("next, any case") << "rossi" << false << "A" << true << "B";
    // B matches "ross" itself but is skipped; C does not match, so the search lands on D.
    QTest::newRow("next skips the current row") << "ross" << false << "B" << true << "D";
    // With case, B's ROSSI does not match "rossi", so D's rossini is the first match after A.
    QTest::newRow("next, exact case") << "rossi" << true << "A" << true << "D";
    QTest::newRow("next, exact capitals") << "ROSSI" << true << "A" << true << "B";
    QTest::newRow("previous, any case") << "ROSS" << false << "E" << false << "D";
    // Going back from E, D (rossini) and B (ROSSI) fail "Ross" exactly; A's Rossi matches.
    QTest::newRow("previous, exact case") << "Ross" << true << "E" << false << "A";
    // "carla" matches only the nome column of C, so every shown column is searched.
    QTest::newRow("any column") << "carla" << false << "A" << true << "C";
    QTest::newRow("nothing after the last match") << "verdi" << false << "E" << true << "";
    QTest::newRow("nothing before the first") << "rossi" << false << "A" << false << "";
}

void TestDBAdvGrid::searchFindsNextAndPrevious()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(QString, from);
    QFETCH(bool, forward);
    QFETCH(QString, expected);

    TADOQuery *q = query("select idpers, cognome, nome from persone order by idpers");
    q->open();
    QVERIFY(q->locate("idpers", from));
    m_grid->setSearchText(text);
    m_grid->setMatchCase(matchCase);

    const bool found = forward ? m_grid->findNext() : m_grid->findPrevious();
    QCOMPARE(found, !expected.isEmpty());
    // When nothing is found, the dataset stays where it started.
    QCOMPARE(q->fieldByName("idpers").asString(), expected.isEmpty() ? from : expected);
    // After a search, the grid's current row shows the same record as the dataset.
    QCOMPARE(m_grid->cells(1, m_grid->row()), q->fieldByName("idpers").asString());
}

void TestDBAdvGrid::searchFooterCaptionsHintsAndKeys()
{
    // In a dialog, where Enter would press the default button.
    auto *dialog = new QDialog(m_fix->window);
    auto *layout = new QVBoxLayout(dialog);
    auto *grid = new TDBAdvGrid(dialog);
    auto *ok = new QPushButton("OK", dialog);
    // A default button would take Enter, so the test can see whether the search field keeps it.
    ok->setDefault(true);
    layout->addWidget(grid);
    layout->addWidget(ok);
    QSignalSpy okClicked(ok, &QPushButton::clicked);
    TADOQuery *q = query("select idpers, cognome from persone order by idpers");
    // This second grid shares m_source, so it shows the query just bound to it.
    grid->setDataSource(m_source);
    q->open();
    dialog->show();
    QApplication::setActiveWindow(dialog);
    // Key clicks below only reach the field once the dialog is the active window.
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    // The footer's controls are found by object name, so renaming them breaks this test.
    auto *next = grid->findChild<QPushButton *>("findNext");
    auto *previous = grid->findChild<QPushButton *>("findPrevious");
    auto *highlight = grid->findChild<QCheckBox *>("highlight");
    auto *matchCase = grid->findChild<QCheckBox *>("matchCase");
    auto *text = grid->findChild<QLineEdit *>("searchText");
    QVERIFY(next && previous && highlight && matchCase && text);
    QCOMPARE(next->text(), QString("Trova &Pross."));
    QCOMPARE(next->toolTip(), QString("Trova Prossima Istanza"));
    QCOMPARE(previous->text(), QString("Trova P&rec."));
    QCOMPARE(previous->toolTip(), QString("Trova Precedente Istanza"));
    QCOMPARE(highlight->text(), QString("Evidenzia"));
    QCOMPARE(highlight->toolTip(), QString("Evidenzia caratteri trovati"));
    QCOMPARE(matchCase->text(), QString("Distingui M/m"));
    // No close button: the two search buttons are the footer's only ones.
    QCOMPARE(grid->findChild<QWidget *>("searchFooter")->findChildren<QPushButton *>().size(), 2);

    // Typing searches from the current row on.
    text->setFocus();
    QTest::keyClicks(text, "ross");
    // A's Rossi already matches "ross", so typing stays on the current row instead of skipping it.
    QCOMPARE(q->fieldByName("idpers").asString(), QString("A"));
    QTest::keyClicks(text, "in");
    // "rossin" no longer matches A; the next match is D's rossini.
    QCOMPARE(q->fieldByName("idpers").asString(), QString("D"));

    // Enter finds the next match and does not press the dialog's button.
    text->clear();
    QTest::keyClicks(text, "rossi");
    q->first();
    QTest::keyClick(text, Qt::Key_Return);
    // Unlike typing, Return skips the current row: from A it lands on B.
    QCOMPARE(q->fieldByName("idpers").asString(), QString("B"));
    QCOMPARE(okClicked.size(), 0);

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(q->fieldByName("idpers").asString(), QString("D"));
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(q->fieldByName("idpers").asString(), QString("B"));
    // Clicked near the left edge so the press lands on the box rather than the label.
    QTest::mouseClick(matchCase, Qt::LeftButton, {}, QPoint(6, matchCase->height() / 2));
    QVERIFY(grid->matchCase());
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(q->fieldByName("idpers").asString(), QString("B")); // "rossi" exactly is only in D
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(q->fieldByName("idpers").asString(), QString("D"));
    QVERIFY(m_fix->dialogs.boxes.isEmpty());
}

int TestDBAdvGrid::highlightedPixels()
{
    // Only exact colour matches count, so blended edge pixels are left out and the count tracks
    // the painted area.
    const QImage image = m_grid->view()->viewport()->grab().toImage();
    const QRgb wanted = GridHighlightDelegate::highlightColor().rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted ? 1 : 0;
    }
    return count;
}

void TestDBAdvGrid::highlightPaintsTheMatches()
{
    TADOQuery *q = query("select idpers, cognome from persone order by idpers");
    q->open();
    QVERIFY(m_fix->showWindow());
    m_grid->setSearchText("ossi");
    // Highlighting is off until setHighlightMatches, whatever the search text.
    QCOMPARE(highlightedPixels(), 0); // "Evidenzia" not ticked

    m_grid->setHighlightMatches(true);
    const int anyCase = highlightedPixels();
    QVERIFY(anyCase > 0);
    m_grid->setSearchText("OSSI");
    m_grid->setMatchCase(true);
    // Without case "ossi" matches Rossi, ROSSI and rossini; with case "OSSI" matches only ROSSI,
    // so fewer than half the pixels.
    const int exactCase = highlightedPixels(); // ROSSI only, of three rows
    QVERIFY(exactCase > 0);
    QVERIFY2(exactCase * 2 < anyCase, qPrintable(QString("%1 vs %2").arg(exactCase).arg(anyCase)));

    m_grid->setSearchText("nessuno");
    QCOMPARE(highlightedPixels(), 0);
}

void TestDBAdvGrid::cutTextShowsWholeInItsTooltip_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tooltip"); // empty: none
    // The column is a grid column; the note column is 110 wide, too narrow for this text.
    QTest::newRow("cut") << "C" << 2 << "Uso del carrello elevatore";
    // The cell shows the memo on one line, but the tooltip keeps its line break.
    QTest::newRow("cut, on two lines") << "A" << 2 << "prima riga\nseconda riga";
    QTest::newRow("short") << "D" << 2 << "";
    QTest::newRow("empty") << "B" << 2 << "";
    // The surname is long but the 400-wide column fits it, so there is no tooltip.
    QTest::newRow("long, in a column wide enough") << "E" << 3 << "";
    QTest::newRow("tick box") << "A" << 4 << "";
}

void TestDBAdvGrid::cutTextShowsWholeInItsTooltip()
{
    QFETCH(QString, code);
    QFETCH(int, column);
    QFETCH(QString, tooltip);
    // The data is changed before the query opens, so the grid reads the new values.
    m_fix->connection.execute("update persone set note = 'Uso del carrello elevatore' where idpers = 'C'");
    m_fix->connection.execute("update persone set note = 'Sì' where idpers = 'D'");
    m_fix->connection.execute(
        "update persone set cognome = 'Verdi Bianchi Rossi Neri Gialli Viola Azzurri' where idpers = 'E'");
    // Column widths the user cannot change.
    m_grid->setColumnDefinitions({"idpers|Id|40", "note|Note|110", "cognome|Cognome|400", "attivo|Attivo|30|check"});
    // Without this the user could widen a column and change which cells are cut.
    m_grid->setResizeColumns(false);
    query("select idpers, note, cognome, attivo from persone order by idpers")->open();
    QVERIFY(m_fix->showWindow());

    QTableView *view = m_grid->view();
    // Finds the model row whose first column shows the code.
    const int row = m_grid->view()->model()->match(view->model()->index(0, 0), Qt::DisplayRole, code).value(0).row();
    // column - 1 turns the grid column into a model column; the pointer rests on the cell's
    // centre.
    QVERIFY(restPointerOn(view->viewport(), view->visualRect(view->model()->index(row, column - 1)).center()));
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tooltip);
    // Hidden so a tooltip left over does not carry into the next data row.
    QToolTip::hideText();
}

void TestDBAdvGrid::bigListStaysResponsive()
{
    // The recursive query makes 60000 rows with ids P00001 to P60000; zero-padding keeps string
    // order equal to numeric order and makes every id six characters.
    m_fix->db.sqlite("delete from persone; "
                     "with recursive n(x) as (select 1 union all select x + 1 from n where x < 60000) "
                     "insert into persone (idpers, cognome, nome, note) "
                     "select printf('P%05d', x), 'Cognome ' || x, 'Nome ' || x, 'nota ' || x from n;");
    m_grid->addColumn("idpers");
    m_grid->addColumn("cognome");
    m_grid->addColumn("nome");
    m_grid->addColumn("note");
    TADOQuery *q = query("select idpers, cognome, nome, note from persone order by idpers");
    q->open();
    QCOMPARE(q->recordCount(), 60000);

    QElapsedTimer timer;
    // The timed part covers showing, moving to the end, two searches and reading the full
    // selection.
    timer.start();
    QVERIFY(m_fix->showWindow());
    // The header row plus 60000 data rows.
    QCOMPARE(m_grid->rowCount(), 60001);
    q->last();
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->view()->currentIndex().row(), 59999);
    // A search that walks the whole list, there and back.
    m_grid->setSearchText("Nome 1");
    q->first();
    QVERIFY(m_grid->findNext());
    q->last();
    m_grid->setSearchText("P00001");
    // Searching back from P60000 for P00001 walks over every row before it.
    QVERIFY(m_grid->findPrevious());
    QCOMPARE(q->fieldByName("idpers").asString(), QString("P00001"));
    QCOMPARE(m_grid->cells(1, 60000), QString("P60000"));

    // Every row selected and read one by one, as a picker reads its choice.
    m_grid->setMultiSelect(true);
    m_grid->view()->selectAll();
    QCOMPARE(m_grid->selectedRowCount(), 60000);
    QString codes;
    for (int i = 0; i < m_grid->selectedRowCount(); ++i)
        codes += m_grid->cells(1, m_grid->selectedRow(i));
    // Six characters per id times 60000 selected rows.
    QCOMPARE(codes.size(), 60000 * 6);
#ifndef __SANITIZE_ADDRESS__
    // Under the sanitizers every allocation is traced, so the time says nothing there.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString("%1 ms").arg(timer.elapsed())));
#endif
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDBAdvGrid)
#include "tst_dbadvgrid.moc"
