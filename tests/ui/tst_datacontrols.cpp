/*
 * Qt Test cases that drive data-aware controls bound through a TDataSource to TADOTable and
 * TADOQuery datasets on the fixture's database, then check both what each control shows and what
 * reaches the database. One ControlsFixture is built for the whole run. Before every test, init
 * empties four tables, inserts three person rows with codes A, B and C, and opens a 500x400
 * window. After every test, cleanup ends that window. Tests build their tables with table() and
 * their controls with makeControl(), which binds a control and stacks it in the window's vertical
 * layout. keyTarget() gives the inner widget that receives keys and clicks, and the data-driven
 * tests take a Kind from their _data tables.
 */
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TAdvDBLookupComboBox.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TDBAdvMemo.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBMemo.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TRadioGroup.h"
#include "support/ControlsFixture.h"
#include "support/UserInput.h"

#include "ui_DataControlsForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

// Clicks a check box on its box, where a click toggles it.
static void clickBox(QWidget *check)
{
    // Six pixels from the left at half the height lands on the indicator of a left-to-right check
    // box rather than on its caption, so the widget must already have its final height.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// The kinds of control that hold typed text, so one table of cases runs
// through each of them.
enum class Kind { Edit, Memo, Combo, Picker, Check, Lookup };
// Registering Kind with the meta-type system lets QTest::addColumn<Kind> store it in the data
// tables and QFETCH read it back.
Q_DECLARE_METATYPE(Kind)

class TestDataControls : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase and cleanupTestCase once per run, and init and cleanup around
    // every test function and every row of its data table.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Each slot ending in _data fills a table, and its partner without the suffix runs once per
    // row of that table.
    void editFollowsTheRecord();
    void editShowsTheStartOfALongText();
    void typingAutoEditsAndPostWritesIt_data();
    void typingAutoEditsAndPostWritesIt();
    void autoEditFailureRestoresTheField_data();
    void autoEditFailureRestoresTheField();
    void halfTypedValueFailsOnlyAtPost_data();
    void halfTypedValueFailsOnlyAtPost();
    void enterMovesToTheNextControl();
    void clickGivesTheFocusToTheControl_data();
    void clickGivesTheFocusToTheControl();
    void tabFollowsTheDeclaredOrder();
    void clearOnInsertLeavesTheTextToTheWindow();
    void checkBoxStoresOneAndZero_data();
    void checkBoxStoresOneAndZero();
    void datePickerHoldsNoDateAndClears();
    void datePickerFromCodeAndCalendar();
    void comboStoresChosenItemAtOnceAndTypedTextOnLeaving();
    void lookupStoresTheKeyOfTheChosenRow();
    void dbTextFollowsTheRecord();
    void radioGroupItemIndex();
    void pageControlRestoresPagesInOrder();
    void layoutFromDesignerFile();

private:
    TADOTable *table(const QString &name);
    QWidget *makeControl(Kind kind, TDataSource *source, const QString &field);
    QWidget *keyTarget(QWidget *control, Kind kind);

    // Null until initTestCase creates the fixture, and owned by this object until cleanupTestCase
    // deletes it.
    ControlsFixture *m_fix = nullptr;
};

void TestDataControls::initTestCase()
{
    m_fix = new ControlsFixture;
    // A fixture that cannot reach its database stops the whole run here and reports the database's
    // error text.
    QVERIFY2(m_fix->isValid(), qPrintable(m_fix->db.error()));
}

void TestDataControls::cleanupTestCase()
{
    delete m_fix;
}

void TestDataControls::init()
{
    // Emptying the tables before each test means no test sees rows that an earlier test posted,
    // such as the rows with codes N or K1.
    QStringList statements;
    for (const char *t : {"persone", "lavori", "corsi", "gruppiconoscenze"})
        statements << QString("delete from %1").arg(t);
    // The tests depend on these rows. A has every column filled and attivo 1. B has attivo 0 and
    // NULL gender, birth date and note. C has a gender but NULL attivo, date and note.
    statements << "insert into persone (idpers, cognome, nome, genere, attivo, datadinascita, note) values "
                  "('A', 'Rossi', 'Mario', 'MASCHILE', 1, '1990-04-03', 'prima riga'), "
                  "('B', 'Bianchi', 'Anna', NULL, 0, NULL, NULL), "
                  "('C', 'Verdi', 'Carla', 'FEMMINILE', NULL, NULL, NULL)";
    m_fix->startWindow(statements, QSize(500, 400));
}

void TestDataControls::cleanup()
{
    // Runs after every test and every data row, so a window and its controls never outlive the
    // test that built them.
    m_fix->endWindow();
}

TADOTable *TestDataControls::table(const QString &name)
{
    // Parented to the window, so one table() call per test is enough and no test deletes its
    // table.
    auto *t = new TADOTable(m_fix->window);
    t->setConnection(&m_fix->connection);
    t->setTableName(name);
    // Every table gets idpers as its key; the course test replaces this with idcorso, since corsi
    // has its own key.
    t->setKeyFields({"idpers"});
    return t;
}

// Only the combo is given items, and they are set before it is bound. This lets a stored gender
// match an item straight away, so row A's MASCHILE shows as index 0.
QWidget *TestDataControls::makeControl(Kind kind, TDataSource *source, const QString &field)
{
    QWidget *control = nullptr;
    switch (kind) {
    case Kind::Edit: {
        auto *c = new TDBAdvEdit(m_fix->window);
        c->setDataSource(source);
        c->setDataField(field);
        control = c;
        break;
    }
    case Kind::Memo: {
        auto *c = new TDBAdvMemo(m_fix->window);
        c->setDataSource(source);
        c->setDataField(field);
        control = c;
        break;
    }
    case Kind::Combo: {
        auto *c = new TDBComboBox(m_fix->window);
        c->setItems({"MASCHILE", "FEMMINILE"});
        c->setDataSource(source);
        c->setDataField(field);
        control = c;
        break;
    }
    case Kind::Picker: {
        auto *c = new TAdvDBDateTimePicker(m_fix->window);
        c->setDataSource(source);
        c->setDataField(field);
        control = c;
        break;
    }
    case Kind::Check: {
        auto *c = new TDBCheckBox(m_fix->window);
        c->setDataSource(source);
        c->setDataField(field);
        control = c;
        break;
    }
    case Kind::Lookup: {
        auto *c = new TAdvDBLookupComboBox(m_fix->window);
        c->setDataSource(source);
        c->setDataField(field);
        control = c;
        break;
    }
    }
    // The layout is created only on the first call, so each later control is stacked below the
    // earlier ones. Tests that install their own QVBoxLayout first simply have that layout reused
    // here.
    if (!m_fix->window->layout())
        new QVBoxLayout(m_fix->window);
    m_fix->window->layout()->addWidget(control);
    return control;
}

// Composite controls take keys and clicks on an inner widget. The check box is the only kind where
// the control itself is the target.
QWidget *TestDataControls::keyTarget(QWidget *control, Kind kind)
{
    switch (kind) {
    case Kind::Edit: return static_cast<TDBAdvEdit *>(control)->lineEdit();
    case Kind::Memo: return static_cast<TDBAdvMemo *>(control)->editor();
    case Kind::Combo: return static_cast<TDBComboBox *>(control)->comboBox();
    case Kind::Picker: return static_cast<TAdvDBDateTimePicker *>(control)->lineEdit();
    case Kind::Check: return control;
    case Kind::Lookup: return static_cast<TAdvDBLookupComboBox *>(control)->comboBox();
    }
    // Reached only for a value outside the enumerators, which falls back to the control itself.
    return control;
}

void TestDataControls::editFollowsTheRecord()
{
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    auto *edit = new TDBAdvEdit(m_fix->window);
    // The field is set before the source and written in upper case, and the control must still
    // find it once the table opens.
    edit->setDataField("COGNOME"); // found without regard to case
    edit->setDataSource(&source);
    // Bound to a table that is not yet open, the edit shows nothing.
    QCOMPARE(edit->text(), QString());

    t->open();
    QVERIFY(t->locate("idpers", "A"));
    QCOMPARE(edit->text(), QString("Rossi"));
    t->locate("idpers", "B");
    QCOMPARE(edit->text(), QString("Bianchi"));

    // A value set by code shows at once; cancel brings the stored one back.
    t->edit();
    t->fieldByName("cognome").setValue("Neri");
    QCOMPARE(edit->text(), QString("Neri"));
    t->cancel();
    QCOMPARE(edit->text(), QString("Bianchi"));

    // The data source may change its dataset under the bound controls.
    TADOQuery q(m_fix->window);
    q.setConnection(&m_fix->connection);
    q.setSql({"select 'X' as cognome"});
    q.open();
    // Swapping the dataset refreshes the control from the new dataset's current row; swapping back
    // shows row B again.
    source.setDataSet(&q);
    QCOMPARE(edit->text(), QString("X"));
    source.setDataSet(t);
    QCOMPARE(edit->text(), QString("Bianchi"));

    // Closing the dataset empties every bound control.
    t->close();
    QCOMPARE(edit->text(), QString());
}

void TestDataControls::editShowsTheStartOfALongText()
{
    // Only rows A and C get a note longer than the edit's 120-pixel width; row B's note stays
    // NULL.
    m_fix->connection.execute(
        "update persone set note = 'Sistemi di gestione della qualità aziendale e della sicurezza' "
        "where idpers in ('A', 'C')");
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    auto *edit = new TDBAdvEdit(m_fix->window);
    edit->setDataField("note");
    edit->setDataSource(&source);
    // The narrow width is what forces a long note to scroll, so cursor position 0 is proof that
    // its start is in view.
    edit->resize(120, edit->sizeHint().height());
    QVERIFY(m_fix->showWindow());
    QLineEdit *line = edit->lineEdit();

    t->open();
    QCOMPARE(line->cursorPosition(), 0);
    // Through a short text to the next long one.
    t->locate("idpers", "B");
    t->locate("idpers", "C");
    QCOMPARE(line->cursorPosition(), 0);
    QVERIFY(line->text().startsWith("Sistemi"));
}

void TestDataControls::typingAutoEditsAndPostWritesIt_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // An edit shows the start of its text, where the typing goes.
    QTest::newRow("edit") << Kind::Edit << "cognome" << "Neri" << "NeriBianchi";
    QTest::newRow("memo") << Kind::Memo << "note" << "nota nuova" << "nota nuova";
    QTest::newRow("combo, free text") << Kind::Combo << "genere" << "ALTRO" << "ALTRO";
    // The picker takes dd/MM/yyyy, and the field stores the ISO date: 25/12/1985 becomes
    // 1985-12-25.
    QTest::newRow("date picker") << Kind::Picker << "datadinascita" << "25/12/1985" << "1985-12-25";
}

void TestDataControls::typingAutoEditsAndPostWritesIt()
{
    QFETCH(Kind, kind);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    QWidget *control = makeControl(kind, &source, field);
    t->open();
    QVERIFY(t->locate("idpers", "B"));
    QCOMPARE(t->state(), DataSetState::Browse);
    // The value is captured before typing so the check below can show that keystrokes alone leave
    // the field unchanged.
    const QVariant before = t->fieldByName(field).value();

    QWidget *target = keyTarget(control, kind);
    QTest::keyClicks(target, typed);
    // The first keystroke put the row in edit state; the text itself waits
    // for the user to leave the control or for the post.
    QCOMPARE(t->state(), DataSetState::Edit);
    QVERIFY(sameValue(t->fieldByName(field).value(), before));
    // Entering edit state through typing opens no message box.
    QVERIFY(m_fix->dialogs.boxes.isEmpty());

    t->post();
    QCOMPARE(t->state(), DataSetState::Browse);
    // The value is read straight from the database, so this compares what was actually stored
    // rather than what the dataset holds.
    QCOMPARE(m_fix->db.sqlite(QString("select %1 from persone where idpers='B'").arg(field)), stored);
}

void TestDataControls::autoEditFailureRestoresTheField_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("field");
    // These fields belong to lavori, whose rows init deletes, so the open table has no current
    // record. The check box row binds idpers because any field will do here.
    QTest::newRow("edit") << Kind::Edit << "titolo";
    QTest::newRow("memo") << Kind::Memo << "commenti";
    QTest::newRow("check box") << Kind::Check << "idpers";
    QTest::newRow("date picker") << Kind::Picker << "datainizio";
}

void TestDataControls::autoEditFailureRestoresTheField()
{
    QFETCH(Kind, kind);
    QFETCH(QString, field);

    // An open table without rows: there is no record to edit.
    TADOTable *t = table("lavori");
    TDataSource source(m_fix->window, t);
    QWidget *control = makeControl(kind, &source, field);
    t->open();
    QVERIFY(m_fix->showWindow());

    QWidget *target = keyTarget(control, kind);
    // A check box changes on a click; every other kind changes on a keystroke.
    if (kind == Kind::Check)
        clickBox(target);
    else
        QTest::keyClicks(target, "1");

    // Exactly one message box must appear, and its text must say there is no record to edit.
    QCOMPARE(m_fix->dialogs.boxes.size(), 1);
    QVERIFY2(m_fix->dialogs.lastText().contains("nessun record da modificare"), qPrintable(m_fix->dialogs.lastText()));
    QCOMPARE(t->state(), DataSetState::Browse);
    // After the refused edit, each control shows its empty state again instead of the typed
    // character or the new tick.
    switch (kind) {
    case Kind::Edit: QCOMPARE(static_cast<TDBAdvEdit *>(control)->text(), QString()); break;
    case Kind::Memo: QCOMPARE(static_cast<TDBAdvMemo *>(control)->text(), QString()); break;
    case Kind::Check: QVERIFY(!static_cast<TDBCheckBox *>(control)->isChecked()); break;
    case Kind::Picker: QCOMPARE(static_cast<TAdvDBDateTimePicker *>(control)->text(), QString()); break;
    default: break;
    }

    // A closed dataset takes no typing either, without a message.
    t->close();
    m_fix->dialogs.clear();
    if (kind == Kind::Check)
        clickBox(target);
    else
        QTest::keyClicks(target, "1");
    QVERIFY(m_fix->dialogs.boxes.isEmpty());
    QCOMPARE(t->state(), DataSetState::Inactive);
}

void TestDataControls::halfTypedValueFailsOnlyAtPost_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("stored");
    // Each bad value fails conversion: 12x is not a number, 31/02 is not a real day, and 31/02/19
    // has a two-digit year. Each good value converts into the stored text.
    QTest::newRow("number in an edit") << Kind::Edit << "attivo" << "12x" << "12" << "12";
    QTest::newRow("date in an edit") << Kind::Edit << "datadinascita" << "31/02/1990" << "28/02/1990" << "1990-02-28";
    QTest::newRow("date in a picker") << Kind::Picker << "datadinascita" << "31/02/19" << "01/02/1990" << "1990-02-01";
}

void TestDataControls::halfTypedValueFailsOnlyAtPost()
{
    QFETCH(Kind, kind);
    QFETCH(QString, field);
    QFETCH(QString, bad);
    QFETCH(QString, good);
    QFETCH(QString, stored);

    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    QWidget *control = makeControl(kind, &source, field);
    // A plain line edit that takes the focus, so the bound control can be left.
    auto *other = new QLineEdit(m_fix->window);
    m_fix->window->layout()->addWidget(other);
    t->open();
    QVERIFY(t->locate("idpers", "A"));
    // The stored text is read before typing so it can be compared after the failed post.
    const QString before = m_fix->db.sqlite(QString("select %1 from persone where idpers='A'").arg(field));
    QVERIFY(m_fix->showWindow());

    // Only Edit and Picker rows appear in this table, and both key targets are QLineEdit, so the
    // cast does not yield null here.
    auto *line = qobject_cast<QLineEdit *>(keyTarget(control, kind));
    line->setFocus();
    // Selecting everything first makes the typed text replace the field's value instead of being
    // added to it.
    line->selectAll();
    QTest::keyClicks(line, bad);
    other->setFocus(); // leaving the control writes what it can
    QVERIFY(!line->hasFocus());
    // Leaving with text that will not convert raises no message; the row stays in edit state.
    QVERIFY2(m_fix->dialogs.boxes.isEmpty(), qPrintable(m_fix->dialogs.lastText()));
    QCOMPARE(t->state(), DataSetState::Edit);

    // The failure only appears at post. The post throws ConversionError, leaves the row in edit
    // state, keeps the bad text visible and writes nothing to the database.
    QVERIFY_THROWS_EXCEPTION(ConversionError, t->post());
    QCOMPARE(t->state(), DataSetState::Edit);
    QCOMPARE(line->text(), bad);
    QCOMPARE(m_fix->db.sqlite(QString("select %1 from persone where idpers='A'").arg(field)), before);

    // Once the text is replaced with a convertible value, the same row posts normally.
    line->selectAll();
    QTest::keyClicks(line, good);
    t->post();
    QCOMPARE(t->state(), DataSetState::Browse);
    QCOMPARE(m_fix->db.sqlite(QString("select %1 from persone where idpers='A'").arg(field)), stored);
}

void TestDataControls::enterMovesToTheNextControl()
{
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    // The test builds its own layout and controls instead of calling makeControl, because it needs
    // edits bound to different fields and one edit bound to nothing.
    auto *layout = new QVBoxLayout(m_fix->window);
    auto *surname = new TDBAdvEdit(m_fix->window);
    auto *name = new TDBAdvEdit(m_fix->window);
    auto *free = new TDBAdvEdit(m_fix->window); // bound to nothing: the window fills it
    auto *last = new QLineEdit(m_fix->window);
    surname->setDataField("cognome");
    name->setDataField("nome");
    for (TDBAdvEdit *e : {surname, name}) {
        e->setDataSource(&source);
        layout->addWidget(e);
    }
    layout->addWidget(free);
    layout->addWidget(last);
    t->open();
    // Row C is used, and both of its fields are overwritten by the typing below.
    QVERIFY(t->locate("idpers", "C"));
    QVERIFY(m_fix->showWindow());

    surname->setFocus();
    QVERIFY(surname->lineEdit()->hasFocus());
    surname->lineEdit()->selectAll();
    // The apostrophe checks that the typed text reaches the field unchanged.
    QTest::keyClicks(surname->lineEdit(), "D'Ami");
    QTest::keyClick(surname->lineEdit(), Qt::Key_Return);
    QVERIFY(name->lineEdit()->hasFocus());
    // Enter wrote the text, as leaving the edit does.
    QCOMPARE(t->fieldByName("cognome").asString(), QString("D'Ami"));

    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), "Nicol");
    // The accented letter is sent as its own key event with its text, after the ASCII part has
    // been typed.
    QTest::sendKeyEvent(QTest::Click, name->lineEdit(), Qt::Key_unknown, QString::fromUtf8("ò"), Qt::NoModifier);
    // Enter on the keypad moves the focus forward just like Return, and writes the text too.
    QTest::keyClick(name->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(free->lineEdit()->hasFocus());
    QCOMPARE(t->fieldByName("nome").asString(), QString::fromUtf8("Nicolò"));

    // An unbound edit also passes the focus on when Enter is pressed.
    QTest::keyClick(free->lineEdit(), Qt::Key_Return);
    QVERIFY(last->hasFocus());

    // With Enter not a Tab the edit keeps the focus.
    name->setReturnIsTab(false);
    name->setFocus();
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    QVERIFY(name->lineEdit()->hasFocus());

    // Both texts written by Enter reach the database on a single post.
    t->post();
    QCOMPARE(m_fix->db.sqlite("select cognome || '/' || nome from persone where idpers='C'"),
             QString::fromUtf8("D'Ami/Nicolò"));
}

// The labelled controls, each with the field it shows.
static const QList<std::pair<Kind, const char *>> LabelledControls{
    {Kind::Edit, "cognome"}, {Kind::Memo, "note"}, {Kind::Combo, "genere"},
    {Kind::Picker, "datadinascita"}, {Kind::Lookup, "idpers"},
};

void TestDataControls::clickGivesTheFocusToTheControl_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("field");
    // The names must stay in the same order as LabelledControls and have at least as many entries,
    // because row i takes its label from names[i].
    const char *names[] = {"edit", "memo", "combo", "date picker", "lookup combo"};
    for (int i = 0; i < LabelledControls.size(); ++i)
        QTest::newRow(names[i]) << LabelledControls[i].first << QString(LabelledControls[i].second);
}

void TestDataControls::clickGivesTheFocusToTheControl()
{
    QFETCH(Kind, kind);
    QFETCH(QString, field);
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    // The layout is created before makeControl, so makeControl reuses it and the control sits
    // below the plain edit.
    new QVBoxLayout(m_fix->window);
    auto *before = new QLineEdit(m_fix->window);
    m_fix->window->layout()->addWidget(before);
    // The cast treats every kind listed in LabelledControls as a LabeledWidget, which is what
    // makes setLabelText and label available.
    auto *control = static_cast<LabeledWidget *>(makeControl(kind, &source, field));
    control->setLabelText("Etichetta");
    t->open();
    QVERIFY(t->locate("idpers", "A"));
    QVERIFY(m_fix->showWindow());
    // The focus starts in the plain edit, so any focus change that follows can only come from the
    // click on the control.
    QVERIFY(clickOn(before));
    QVERIFY(before->hasFocus());

    // A click on the caption gives no focus.
    QVERIFY(clickOn(control->label()));
    QVERIFY(before->hasFocus());

    QVERIFY(clickOn(keyTarget(control, kind)));
    // A click on a combo can open its popup, which would hold the focus; closing it leaves the
    // focus on the control's own widget.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QCOMPARE(QApplication::focusWidget(), keyTarget(control, kind));
    // What is typed next goes there, not into the field left.
    QTest::keyClicks(QApplication::focusWidget(), "1");
    QCOMPARE(before->text(), QString());
}

void TestDataControls::tabFollowsTheDeclaredOrder()
{
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    new QVBoxLayout(m_fix->window);
    auto *first = new QLineEdit(m_fix->window);
    m_fix->window->layout()->addWidget(first);
    QList<QWidget *> controls;
    for (const auto &[kind, field] : LabelledControls) {
        auto *control = static_cast<LabeledWidget *>(makeControl(kind, &source, field));
        // Each label takes its field's name, so every control gets a visible caption.
        control->setLabelText(field);
        controls << control;
    }
    auto *last = new QLineEdit(m_fix->window);
    m_fix->window->layout()->addWidget(last);
    // The order declared runs against the order of the layout.
    std::reverse(controls.begin(), controls.end());
    QWidget *previous = first;
    // The chain runs from the first plain edit, through the controls in reversed order, to the
    // last plain edit, overriding the order in which they were added.
    for (QWidget *w : std::as_const(controls) + QList<QWidget *>{last}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    t->open();
    QVERIFY(m_fix->showWindow());

    QVERIFY(clickOn(first));
    QList<QWidget *> visited;
    // One Tab per control and one more for the final edit: five controls means six Tabs.
    for (int i = 0; i < controls.size() + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        // The focus lands on an inner widget, such as a line edit or a combo, so the loop climbs
        // up to the window's direct child, which is the control that was added.
        while (f && f->parentWidget() != m_fix->window)
            f = f->parentWidget();
        visited << f;
    }
    QCOMPARE(visited, std::as_const(controls) + QList<QWidget *>{last});
}

void TestDataControls::clearOnInsertLeavesTheTextToTheWindow()
{
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    auto *edit = static_cast<TDBAdvEdit *>(makeControl(Kind::Edit, &source, "cognome"));
    edit->setClearOnInsert(true);
    t->open();
    QVERIFY(t->locate("idpers", "A"));
    QCOMPARE(edit->text(), QString("Rossi"));

    // With clear on insert set, appending a row empties the edit even though the row above it had
    // a surname.
    t->append();
    QCOMPARE(edit->text(), QString());
    t->fieldByName("idpers").setValue("N");
    t->fieldByName("cognome").setValue(""); // what the window sets shows
    QTest::keyClicks(edit->lineEdit(), "Gialli");
    // The edit reports itself modified but leaves the new row's field empty. Until the row is
    // first posted, writing the text is the window's job.
    edit->updateRecord();
    QVERIFY(edit->isModified());
    QCOMPARE(t->fieldByName("cognome").asString(), QString());

    // The window's copy before the first post, then the post itself.
    t->fieldByName(edit->dataField()).setAsString(edit->text());
    t->post();
    QCOMPARE(m_fix->db.sqlite("select cognome from persone where idpers='N'"), QString("Gialli"));

    // Once the row is stored the edit writes for itself again.
    t->edit();
    edit->lineEdit()->selectAll();
    QTest::keyClicks(edit->lineEdit(), "Grigi");
    t->post();
    QCOMPARE(m_fix->db.sqlite("select cognome from persone where idpers='N'"), QString("Grigi"));
}

void TestDataControls::checkBoxStoresOneAndZero_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("storedAfterClick");
    // Codes A, B and C hold attivo 1, 0 and NULL. NULL shows unticked, just like 0.
    QTest::newRow("1 shows ticked, click stores 0") << "A" << true << "0";
    QTest::newRow("0 shows cleared, click stores 1") << "B" << false << "1";
    QTest::newRow("null shows cleared, click stores 1") << "C" << false << "1";
}

void TestDataControls::checkBoxStoresOneAndZero()
{
    QFETCH(QString, code);
    QFETCH(bool, shown);
    QFETCH(QString, storedAfterClick);

    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    auto *check = static_cast<TDBCheckBox *>(makeControl(Kind::Check, &source, "attivo"));
    check->setText("Attivo");
    t->open();
    QVERIFY(t->locate("idpers", code));
    QVERIFY(m_fix->showWindow());
    QCOMPARE(check->isChecked(), shown);

    // The click both puts the browsing row into edit state and writes the new value immediately.
    clickBox(check);
    // A click is written at once.
    QCOMPARE(t->state(), DataSetState::Edit);
    QCOMPARE(t->fieldByName("attivo").asString(), storedAfterClick);
    t->post();
    // typeof checks that SQLite stored an integer and not the text '0' or '1'.
    QCOMPARE(
        m_fix->db.sqlite(QString("select typeof(attivo) || ':' || attivo from persone where idpers='%1'").arg(code)),
        "integer:" + storedAfterClick);

    // Read-only: the click changes nothing.
    check->setReadOnly(true);
    clickBox(check);
    QCOMPARE(t->state(), DataSetState::Browse);
    QCOMPARE(check->isChecked(), storedAfterClick == "1");
}

void TestDataControls::datePickerHoldsNoDateAndClears()
{
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    auto *picker = static_cast<TAdvDBDateTimePicker *>(makeControl(Kind::Picker, &source, "datadinascita"));
    // The spy is attached before the table opens, so it counts every date change the picker shows
    // from the first row onward.
    QSignalSpy changed(picker, &TAdvDBDateTimePicker::dateChanged);
    t->open();
    QVERIFY(t->locate("idpers", "A"));
    QVERIFY(m_fix->showWindow());
    // The picker shows the stored 1990-04-03 in dd/MM/yyyy form.
    QCOMPARE(picker->text(), QString("03/04/1990"));
    QCOMPARE(picker->date(), QDate(1990, 4, 3));

    t->locate("idpers", "B");
    QVERIFY(picker->isNull());
    QCOMPARE(picker->text(), QString());
    // Two changes by this point, the last carrying an invalid QDate for row B's NULL date.
    QCOMPARE(changed.size(), 2);
    QVERIFY(!changed.last().first().toDate().isValid());

    // The clear button: the field becomes null at once.
    t->locate("idpers", "A");
    // The clear button is looked up as a tool button inside the picker's line edit.
    auto *clear = picker->lineEdit()->findChild<QToolButton *>();
    QVERIFY(clear);
    clear->click();
    QVERIFY(picker->isNull());
    QCOMPARE(t->state(), DataSetState::Edit);
    QVERIFY(t->fieldByName("datadinascita").isNull());
    t->post();
    QCOMPARE(m_fix->db.sqlite("select coalesce(datadinascita, 'NULL') from persone where idpers='A'"), QString("NULL"));

    // Delete on the selected text does the same.
    m_fix->connection.execute("update persone set datadinascita='2001-01-01' where idpers='C'");
    t->reread();
    QVERIFY(t->locate("idpers", "C"));
    QCOMPARE(picker->text(), QString("01/01/2001"));
    picker->setFocus();
    picker->lineEdit()->selectAll();
    // Delete with every character selected nulls the field immediately, before any post.
    QTest::keyClick(picker->lineEdit(), Qt::Key_Delete);
    QVERIFY(t->fieldByName("datadinascita").isNull());
    t->post();
    QCOMPARE(m_fix->db.sqlite("select coalesce(datadinascita, 'NULL') from persone where idpers='C'"), QString("NULL"));
    QVERIFY(m_fix->dialogs.boxes.isEmpty());
}

void TestDataControls::datePickerFromCodeAndCalendar()
{
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    auto *picker = static_cast<TAdvDBDateTimePicker *>(makeControl(Kind::Picker, &source, "datadinascita"));
    t->open();
    QVERIFY(m_fix->showWindow());

    // A window gives a new row today's date through the picker.
    t->append();
    t->fieldByName("idpers").setValue("N");
    picker->setDate(QDate::currentDate());
    QCOMPARE(t->fieldByName("datadinascita").asDate(), QDate::currentDate());
    t->post();
    QCOMPARE(m_fix->db.sqlite("select datadinascita from persone where idpers='N'"),
             QDate::currentDate().toString(Qt::ISODate));

    // Picked from the calendar: stored at once, browsing row put in edit.
    picker->showCalendar();
    QCalendarWidget *calendar = picker->calendar();
    QVERIFY(calendar && calendar->isVisible());
    // Emitting clicked directly stands in for a mouse click on a day; 29 February 2020 is a real
    // leap day.
    emit calendar->clicked(QDate(2020, 2, 29));
    QVERIFY(!calendar->isVisible());
    QCOMPARE(t->state(), DataSetState::Edit);
    QCOMPARE(t->fieldByName("datadinascita").asDate(), QDate(2020, 2, 29));
    QCOMPARE(picker->text(), QString("29/02/2020"));

    // Unbound, it just holds a date, and a typed non-date falls back to it.
    auto *plain = new TAdvDBDateTimePicker(m_fix->window);
    m_fix->window->layout()->addWidget(plain);
    plain->setDate(QDate(2024, 5, 6));
    plain->setFocus();
    plain->lineEdit()->selectAll();
    QTest::keyClicks(plain->lineEdit(), "99/99");
    // Leaving the unbound picker with the non-date 99/99 brings back its last valid date and shows
    // it again as 06/05/2024.
    picker->setFocus();
    QCOMPARE(plain->date(), QDate(2024, 5, 6));
    QCOMPARE(plain->text(), QString("06/05/2024"));
}

void TestDataControls::comboStoresChosenItemAtOnceAndTypedTextOnLeaving()
{
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    auto *combo = static_cast<TDBComboBox *>(makeControl(Kind::Combo, &source, "genere"));
    auto *other = new QLineEdit(m_fix->window);
    m_fix->window->layout()->addWidget(other);
    t->open();
    QVERIFY(t->locate("idpers", "A"));
    QVERIFY(m_fix->showWindow());
    // Row A's stored MASCHILE matches the first item, so the index is 0.
    QCOMPARE(combo->text(), QString("MASCHILE"));
    QCOMPARE(combo->itemIndex(), 0);

    // Choosing with the keyboard is a choice from the list.
    combo->setFocus();
    // Down moves from item 0 to item 1, and that choice is written to the field immediately.
    QTest::keyClick(combo->comboBox(), Qt::Key_Down);
    QCOMPARE(t->state(), DataSetState::Edit);
    QCOMPARE(t->fieldByName("genere").asString(), QString("FEMMINILE"));

    // Typed text waits for the user to leave.
    combo->comboBox()->lineEdit()->selectAll();
    // Free text typed into the combo stays in the control until the focus leaves it.
    QTest::keyClicks(combo->comboBox(), "Non detto");
    QCOMPARE(t->fieldByName("genere").asString(), QString("FEMMINILE"));
    other->setFocus();
    QCOMPARE(t->fieldByName("genere").asString(), QString("Non detto"));
    // The typed text matches no item, so no item is selected, and the text is not added to the
    // list either.
    QCOMPARE(combo->itemIndex(), -1);
    QCOMPARE(combo->items(), QStringList({"MASCHILE", "FEMMINILE"})); // typing adds no item
    t->post();

    // Row B's gender is NULL, so the combo shows empty text.
    t->locate("idpers", "B");
    QCOMPARE(combo->text(), QString());
}

void TestDataControls::lookupStoresTheKeyOfTheChosenRow()
{
    // The only course names person C as its coordinator.
    m_fix->connection.execute("insert into corsi (idcorso, idcoordinatore) values ('K1', 'C')");
    TADOQuery people(m_fix->window);
    people.setConnection(&m_fix->connection);
    people.setSql({"select idpers, cognome from persone order by cognome"}); // Bianchi, Rossi, Verdi
    TDataSource peopleSource(m_fix->window, &people);
    TADOTable *courses = table("corsi");
    // corsi is keyed on idcorso and not the idpers that table() sets.
    courses->setKeyFields({"idcorso"});
    TDataSource courseSource(m_fix->window, courses);

    auto *lookup = new TAdvDBLookupComboBox(m_fix->window);
    lookup->setDataSource(&courseSource);
    lookup->setDataField("idcoordinatore");
    lookup->setListSource(&peopleSource);
    // The key field is written in upper case to match idpers. The list field names two columns
    // separated by a semicolon, but only the first one gets a title.
    lookup->setKeyField("IDPERS");
    lookup->setListField("cognome;idpers");
    lookup->setListColumnTitles({"Cognome"});
    new QVBoxLayout(m_fix->window);
    m_fix->window->layout()->addWidget(lookup);
    courses->open();
    people.open();
    QVERIFY(m_fix->showWindow());

    // Ordered by surname, the list holds B, A and C at rows 0, 1 and 2, so the stored key C shows
    // as row 2.
    QCOMPARE(lookup->text(), QString("Verdi"));
    QCOMPARE(lookup->listRow(), 2);
    QAbstractItemModel *list = lookup->listView()->model();
    QCOMPARE(list->headerData(0, Qt::Horizontal).toString(), QString("Cognome"));
    QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QString("idpers")); // no title of its own
    QCOMPARE(list->rowCount(), 3);

    lookup->setFocus();
    // Up moves from row 2 to row 1, and that row's key, A, is written to the course immediately.
    QTest::keyClick(lookup->comboBox(), Qt::Key_Up);
    QCOMPARE(courses->state(), DataSetState::Edit);
    QCOMPARE(courses->fieldByName("idcoordinatore").asString(), QString("A")); // Rossi's key
    QCOMPARE(lookup->text(), QString("Rossi"));

    // The list read again still shows the field's row.
    people.reread();
    QCOMPARE(lookup->text(), QString("Rossi"));

    // A key that no row has shows nothing; Delete clears the field.
    courses->fieldByName("idcoordinatore").setValue("ZZ");
    QCOMPARE(lookup->listRow(), -1);
    courses->fieldByName("idcoordinatore").setValue("B");
    QCOMPARE(lookup->text(), QString("Bianchi"));
    // Delete nulls the field, and the post then stores NULL.
    QTest::keyClick(lookup->comboBox(), Qt::Key_Delete);
    QVERIFY(courses->fieldByName("idcoordinatore").isNull());
    courses->post();
    QCOMPARE(m_fix->db.sqlite("select coalesce(idcoordinatore, 'NULL') from corsi"), QString("NULL"));
}

void TestDataControls::dbTextFollowsTheRecord()
{
    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    TDBText text(m_fix->window);
    text.setDataSource(&source);
    // The field name's case differs from the column's, and it must still be found.
    text.setDataField("Nome");
    t->open();
    QVERIFY(t->locate("idpers", "A"));
    QCOMPARE(text.text(), QString("Mario"));
    t->locate("idpers", "C");
    QCOMPARE(text.text(), QString("Carla"));
    // A closed dataset leaves the text empty.
    t->close();
    QCOMPARE(text.text(), QString());
}

void TestDataControls::radioGroupItemIndex()
{
    TRadioGroup group(m_fix->window);
    group.setTitle("Tipo");
    group.setItems({"Uno", "Due", "Tre"});
    QSignalSpy changed(&group, &TRadioGroup::itemIndexChanged);
    // A new group has no item ticked, shown as index -1.
    QCOMPARE(group.itemIndex(), -1);
    group.setItemIndex(1);
    QCOMPARE(group.itemIndex(), 1);
    group.setItemIndex(-1);
    QCOMPARE(group.itemIndex(), -1);
    // Two signals: one for ticking item 1 and one for clearing it with -1.
    QCOMPARE(changed.size(), 2);

    group.setItemIndex(2);
    // Changing the number of columns rebuilds the buttons but keeps item 2 ticked.
    group.setColumns(2); // rebuilding keeps the ticked item
    QCOMPARE(group.itemIndex(), 2);
    QSignalSpy clicked(&group, &TRadioGroup::clicked);
    // Buttons are found by their object names; the first item is named item0.
    group.findChild<QRadioButton *>("item0")->click();
    QCOMPARE(group.itemIndex(), 0);
    QCOMPARE(clicked.size(), 1);
}

void TestDataControls::pageControlRestoresPagesInOrder()
{
    TPageControl pages(m_fix->window);
    for (const char *name : {"Dati", "Mansioni", "Conoscenze", "Corsi"}) {
        auto *page = new QWidget;
        page->setObjectName(name);
        pages.addTab(page, name);
    }
    // Titles are collected only for pages marked visible, in index order.
    auto visibleTitles = [&] {
        QStringList titles;
        for (int i = 0; i < pages.count(); ++i) {
            if (pages.isPageVisible(i))
                titles << pages.tabText(i);
        }
        return titles;
    };

    // Page 2 is made active first, so hiding it tests which page takes over.
    pages.setActivePageIndex(2);
    for (int i = 1; i < pages.pageCount(); ++i)
        pages.setPageVisible(i, false);
    QCOMPARE(visibleTitles(), QStringList({"Dati"}));
    // Once page 2 is hidden, the active page moves to page 0, the only page left visible.
    QCOMPARE(pages.activePageIndex(), 0); // the hidden active page gave way
    QCOMPARE(pages.visiblePageCount(), 1);

    // Shown again in another order, they come back in their own.
    pages.setPageVisible(3, true);
    pages.setPageVisible(1, true);
    QCOMPARE(visibleTitles(), QStringList({"Dati", "Mansioni", "Corsi"}));
    // Page indexes stay fixed while pages are hidden and shown: Corsi is still index 3.
    QCOMPARE(pages.pageIndex("Corsi"), 3);
    pages.setActivePageIndex(1);
    QCOMPARE(pages.activePage()->objectName(), QString("Mansioni"));

    // Activating a hidden page shows it.
    pages.setActivePageIndex(2);
    QCOMPARE(pages.activePageIndex(), 2);
    QVERIFY(pages.isPageVisible(2));
}

void TestDataControls::layoutFromDesignerFile()
{
    // Only properties set in the form file exist at this point; data sources are attached further
    // below.
    Ui::DataControlsForm ui;
    ui.setupUi(m_fix->window);

    // The properties a layout gives the promoted controls reach them.
    QCOMPARE(ui.EditCognome->dataField(), QString("cognome"));
    QCOMPARE(ui.EditCognome->labelText(), QString("Cognome"));
    QCOMPARE(ui.EditCognome->label()->text(), QString("Cognome"));
    // The form gives EditCognome a maximum length of 5.
    QCOMPARE(ui.EditCognome->maxLength(), 5);
    QCOMPARE(ui.EditNome->labelPosition(), LabeledWidget::LabelTop);
    QCOMPARE(ui.CBAttivo->dataField(), QString("attivo"));
    QCOMPARE(ui.DateNascita->dataField(), QString("datadinascita"));
    QCOMPARE(ui.MemoNote->dataField(), QString("note"));
    QVERIFY(!ui.MemoNote->wordWrap());
    // Comparing meta-objects checks that the memo is exactly a TDBMemo and not a subclass of it.
    QCOMPARE(ui.MemoNote->metaObject(), &TDBMemo::staticMetaObject);
    QCOMPARE(ui.DBAdvGrid1->columns().size(), 2);
    // Row 0 holds the titles, and data columns start at 1. The first column has its own title,
    // while the second shows its field name.
    QCOMPARE(ui.DBAdvGrid1->cells(1, 0), QString("Id. Persona"));
    QCOMPARE(ui.DBAdvGrid1->cells(2, 0), QString("cognome"));
    QVERIFY(ui.DBAdvGrid1->multiSelect());
    QCOMPARE(ui.PC->pageCount(), 2);
    QCOMPARE(ui.PC->page(1)->objectName(), QString("Mansioni"));

    TADOTable *t = table("persone");
    TDataSource source(m_fix->window, t);
    for (TDBAdvEdit *edit : {ui.EditCognome, ui.EditNome})
        edit->setDataSource(&source);
    ui.CBAttivo->setDataSource(&source);
    ui.DateNascita->setDataSource(&source);
    ui.MemoNote->setDataSource(&source);
    ui.DBAdvGrid1->setDataSource(&source);
    t->open();
    QVERIFY(t->locate("idpers", "A"));
    QVERIFY(m_fix->showWindow());

    QCOMPARE(ui.EditNome->text(), QString("Mario"));
    QVERIFY(ui.CBAttivo->isChecked());
    QCOMPARE(ui.DateNascita->text(), QString("03/04/1990"));
    QCOMPARE(ui.MemoNote->text(), QString("prima riga"));
    // Row 1 is the first data row, and it is the grid's current row.
    QCOMPARE(ui.DBAdvGrid1->row(), 1);

    // The label sits beside its edit (or above it) and hides with it.
    QLabel *label = ui.EditCognome->label();
    QVERIFY(label->isVisible());
    // The surname label lies entirely to the left of its edit, and the first name label lies
    // entirely above its edit.
    QVERIFY(label->geometry().right() < ui.EditCognome->lineEdit()->geometry().left());
    QVERIFY(ui.EditNome->label()->geometry().bottom() < ui.EditNome->lineEdit()->geometry().top());
    // Hiding the control hides its label too.
    ui.EditCognome->hide();
    QVERIFY(!label->isVisible());

    // maxLength limits typing.
    ui.EditNome->setFocus();
    ui.EditNome->lineEdit()->selectAll();
    QTest::keyClicks(ui.EditNome->lineEdit(), "abcdefghijklmnopqrstuvwxyz");
    // The first name edit keeps only the first ten of the 26 typed letters.
    QCOMPARE(ui.EditNome->text(), QString("abcdefghij"));
}

// The moc include is needed because TestDataControls declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestDataControls)
#include "tst_datacontrols.moc"
