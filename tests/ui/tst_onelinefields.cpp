// What a one-line field keeps of a text pasted or dropped into it: the one
// line it shows, which is what it stores. The rule itself, then each kind of
// one-line field as a person pastes into it.
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OneLineText.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TDBComboBox.h"
#include "support/ControlsFixture.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

class TestOneLineFields : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lineOfAText_data();
    void lineOfAText();
    void pasteInAnEditGivesItsLineAtTheCursor_data();
    void pasteInAnEditGivesItsLineAtTheCursor();
    void pasteIsUndoneOnItsOwn();
    void comboAndDatePickerStoreThePastedLine_data();
    void comboAndDatePickerStoreThePastedLine();
    void inputBoxGivesThePastedLine_data();
    void inputBoxGivesThePastedLine();
    void gridSearchLooksForThePastedLine();
    void textSetFromCodeIsShownAndStoredAsOneLine();

private:
    TADOTable *openPeople(const QString &onPerson);
    template <typename Control>
    Control *addBound(TDataSource *source, const QString &field);
    bool showAndFocus(QWidget *field);
    QString stored(const QString &column) const;

    // Created in initTestCase and deleted in cleanupTestCase. Every test shares it, along with its
    // database, connection, window and dialog recorder.
    ControlsFixture *m_fix = nullptr;
};

void TestOneLineFields::initTestCase()
{
    m_fix = new ControlsFixture;
    // Stops the whole run at once, with the database's error, if the fixture could not be set up.
    QVERIFY2(m_fix->isValid(), qPrintable(m_fix->db.error()));
}

void TestOneLineFields::cleanupTestCase()
{
    delete m_fix;
}

void TestOneLineFields::init()
{
    // Each test starts from the same two rows. A has surname Rossi, name Mario and gender
    // MASCHILE. B has NULL gender and birth date, giving the combo box and date picker an empty
    // start.
    m_fix->startWindow({"delete from persone",
                        "insert into persone (idpers, cognome, nome, genere, datadinascita) values "
                        "('A', 'Rossi', 'Mario', 'MASCHILE', NULL), ('B', 'Bianchi', 'Anna', NULL, NULL)"},
                       QSize(500, 300));
    // The window needs a layout before addBound and the grid test add their controls through
    // window->layout().
    new QVBoxLayout(m_fix->window);
}

void TestOneLineFields::cleanup()
{
    m_fix->endWindow();
}

TADOTable *TestOneLineFields::openPeople(const QString &onPerson)
{
    // Parented to the window, opened on persone with idpers as its key, and placed on the row
    // whose idpers is onPerson.
    auto *t = new TADOTable(m_fix->window);
    t->setConnection(&m_fix->connection);
    t->setTableName("persone");
    t->setKeyFields({"idpers"});
    t->open();
    t->locate("idpers", onPerson);
    return t;
}

template <typename Control>
Control *TestOneLineFields::addBound(TDataSource *source, const QString &field)
{
    // Works for any control with setDataSource and setDataField: the control is created in the
    // window, bound to the field, and added to the layout.
    auto *control = new Control(m_fix->window);
    control->setDataSource(source);
    control->setDataField(field);
    m_fix->window->layout()->addWidget(control);
    return control;
}

// The window on screen and a click into the field, as a person starts.
bool TestOneLineFields::showAndFocus(QWidget *field)
{
    // True only when the window is shown, the click lands, and focus ends on this exact widget.
    // For that reason, tests pass the inner line edit or combo box, not the wrapping control.
    return m_fix->showWindow() && clickOn(field) && QApplication::focusWidget() == field;
}

QString TestOneLineFields::stored(const QString &column) const
{
    // Reads row A straight from the database, bypassing the table. The column text is spliced into
    // the query, so it can be an expression, as in the last test.
    return m_fix->db.sqlite(QStringLiteral("select %1 from persone where idpers = 'A'").arg(column));
}

void TestOneLineFields::lineOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("placeInLine");
    // Adds a row whose place is the end of the text and whose expected place is the end of the
    // line. The row name shows \n, \r and \t as escapes and is cut to 40 characters.
    const auto atEnd = [](const QString &text, const QString &line) {
        QTest::addRow("%s", qPrintable(QString(text).replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t").left(40)))
            << text << line << int(text.size()) << int(line.size());
    };
    // Breaks at the end are dropped. Each break inside the text becomes one space, with a CR LF
    // pair counting as one break, and each tab becomes a space.
    atEnd("Rossi\n", "Rossi");
    atEnd("Rossi\r\n", "Rossi");
    atEnd("Rossi\r", "Rossi");
    atEnd("Rossi\tMario", "Rossi Mario");
    atEnd("Ros\r\nsi\n\n", "Ros si");
    // Breaks are not merged: two LFs give two spaces, and so do two CRs. The trailing LF followed
    // by CR is two breaks, and both are dropped.
    atEnd("a\n\nb\r\rc\n\r", "a  b  c");
    // A break at the start is not trimmed; it becomes a leading space.
    atEnd("\nRossi", " Rossi");
    // Only breaks are trimmed at the end, so the tab stays as a trailing space, and the spaces of
    // the next row stay too.
    atEnd("Rossi\t\r\n", "Rossi ");
    atEnd("  Rossi  \r\n", "  Rossi  ");
    // A text made only of breaks gives an empty line.
    atEnd("\r\n\n", "");
    atEnd("", "");
    atEnd("Rossi", "Rossi");
    atEnd(QStringLiteral("D'Àvila € 😀\r\n"), QStringLiteral("D'Àvila € 😀"));
    // Line and paragraph separators, vertical tab, form feed and NEL count as breaks like LF.
    atEnd(QStringLiteral("A\u2028B\u2029C\vD\fE\u0085F\u2029"), "A B C D E F");
    const QString long1 = QString(200, QChar(0xE8)), long2 = QStringLiteral("€").repeated(100);
    // No length cut: 200 'è' and 100 '€' around an inner CR LF come back joined by one space.
    atEnd(long1 + "\r\n" + long2 + "\n", long1 + ' ' + long2);
    // A place inside the text keeps its place among the letters.
    QTest::newRow("place after a CR LF") << "Ros\r\nsi\n\n" << "Ros si" << 5 << 4;
    // A place between CR and LF, at 4, moves back to before the space, giving 3. After the whole
    // pair, at 5, it moves to after the space, giving 4.
    QTest::newRow("place between CR and LF") << "Ros\r\nsi" << "Ros si" << 4 << 3;
    QTest::newRow("place before a break") << "Ros\r\nsi" << "Ros si" << 3 << 3;
    // Of "Ros\r\nsi\n\n", place 8 lies between the two trailing LFs and lands at 6, the end of
    // "Ros si".
    QTest::newRow("place among the breaks at the end") << "Ros\r\nsi\n\n" << "Ros si" << 8 << 6;
    QTest::newRow("place in a one-line text") << "Rossi" << "Rossi" << 2 << 2;
}

void TestOneLineFields::lineOfAText()
{
    QFETCH(QString, text);
    QFETCH(int, place);
    QTEST(oneLineText(text), "line");
    // The overload with a place returns the same line and rewrites the place in step with the
    // removed or replaced characters.
    QTEST(oneLineText(text, &place), "line");
    QTEST(place, "placeInLine");
}

void TestOneLineFields::pasteInAnEditGivesItsLineAtTheCursor_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("line");
    // Each of the four ways of pasting named by how gets the LF, CR LF with tab, and one-line
    // cases. The rows after these cover the rest with Ctrl+V only.
    for (const char *how : {"Ctrl+V", "Shift+Insert", "menu", "drop"}) {
        QTest::addRow("%s, LF", how) << how << "-Neri\n" << "-Neri";
        QTest::addRow("%s, CR LF and tab", how) << how << "-Neri\tBruni\r\n" << "-Neri Bruni";
        QTest::addRow("%s, one line", how) << how << " Neri " << " Neri ";
    }
    QTest::newRow("Ctrl+V, CR") << "Ctrl+V" << "-Neri\r" << "-Neri";
    QTest::newRow("Ctrl+V, breaks inside and at the end") << "Ctrl+V" << "Ne\r\nri\n\n" << "Ne ri";
    QTest::newRow("Ctrl+V, accents, euro, emoji") << "Ctrl+V" << QStringLiteral(" Àè € 😀\r\n")
                                                  << QStringLiteral(" Àè € 😀");
    QTest::newRow("Ctrl+V, a break alone") << "Ctrl+V" << "\r\n" << "";
}

// A bound edit shows "Rossi", the cursor after "Ro": the line goes in there,
// the cursor after it, and the row stores what the edit shows.
void TestOneLineFields::pasteInAnEditGivesItsLineAtTheCursor()
{
    QFETCH(QString, how);
    QFETCH(QString, clipboard);
    QFETCH(QString, line);
    TADOTable *people = openPeople("A");
    TDataSource source(m_fix->window, people);
    auto *edit = addBound<TDBAdvEdit>(&source, "cognome");
    QVERIFY(showAndFocus(edit->lineEdit()));
    // Home and two Right presses leave the cursor at 2, after "Ro".
    QTest::keyClick(edit->lineEdit(), Qt::Key_Home);
    QTest::keyClick(edit->lineEdit(), Qt::Key_Right);
    QTest::keyClick(edit->lineEdit(), Qt::Key_Right);

    QVERIFY(pasteText(clipboard, how));
    // For the clipboard "-Neri\n", the line is "-Neri", the edit shows "Ro-Nerissi", and the
    // cursor lands at 2 + 5 = 7.
    const QString shown = "Ro" + line + "ssi";
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->lineEdit()->cursorPosition(), 2 + int(line.size()));
    // A paste that brings an empty line changes nothing, so the table stays in Browse. Any other
    // paste puts it in Edit.
    QCOMPARE(people->state(), line.isEmpty() ? DataSetState::Browse : DataSetState::Edit);
    if (line.isEmpty())
        return;
    QVERIFY(edit->isModified());
    people->post();
    QCOMPARE(stored("cognome"), shown);
    // The paste and the post must not raise any box.
    QVERIFY(m_fix->dialogs.boxes.isEmpty());
}

// Typed letters, then a paste: Ctrl+Z takes the paste back, and the next
// Ctrl+Z the letters; a paste over a selection is taken back whole. The
// field stores what the undo left.
void TestOneLineFields::pasteIsUndoneOnItsOwn()
{
    TADOTable *people = openPeople("A");
    TDataSource source(m_fix->window, people);
    auto *edit = addBound<TDBAdvEdit>(&source, "cognome");
    QLineEdit *line = edit->lineEdit();
    QVERIFY(showAndFocus(line));
    // Typing puts "ab" after "Rossi". The paste then adds "c d", the tab having become a space and
    // the CR LF having been dropped.
    QVERIFY(clickAndType(line, "ab"));
    QVERIFY(pasteText("c\td\r\n"));
    QCOMPARE(edit->text(), QString("Rossiabc d"));
    // The first undo takes back only the pasted "c d" and leaves the cursor at 7, after "Rossiab".
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("Rossiab"));
    QCOMPARE(line->cursorPosition(), 7);
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("Rossi"));

    // Ctrl+A selects all, so the paste replaces "Rossi" whole with "Neri" and leaves the cursor at
    // 4.
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(pasteText("Neri\n", "menu"));
    QCOMPARE(edit->text(), QString("Neri"));
    QCOMPARE(line->cursorPosition(), 4);
    // One undo restores "Rossi", Ctrl+Shift+Z brings "Neri" back, and the last undo leaves "Rossi"
    // to be posted.
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("Rossi"));
    QTest::keyClick(line, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(edit->text(), QString("Neri"));
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);

    people->post();
    QCOMPARE(stored("cognome"), QString("Rossi"));
}

void TestOneLineFields::comboAndDatePickerStoreThePastedLine_data()
{
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    for (const char *how : {"Ctrl+V", "menu", "drop"}) {
        QTest::addRow("combo, %s", how) << false << how << "ALTRO\tGENERE\r\n" << "ALTRO GENERE" << "ALTRO GENERE";
        // The date is shown as pasted, day first, but stored as ISO year-month-day.
        QTest::addRow("date picker, %s", how) << true << how << "17/05/1990\r\n" << "17/05/1990" << "1990-05-17";
    }
}

// An empty combo box and date picker, a paste, an undo and a redo, then the
// row posted.
void TestOneLineFields::comboAndDatePickerStoreThePastedLine()
{
    QFETCH(bool, picker);
    QFETCH(QString, how);
    QFETCH(QString, clipboard);
    // Row B has NULL gender and birth date, so each field starts empty and the undo must return it
    // to empty.
    TADOTable *people = openPeople("B");
    TDataSource source(m_fix->window, people);
    QWidget *field = nullptr;
    QLineEdit *line = nullptr;
    if (picker) {
        auto *date = addBound<TAdvDBDateTimePicker>(&source, "datadinascita");
        field = line = date->lineEdit();
    } else {
        auto *combo = addBound<TDBComboBox>(&source, "genere");
        // "ALTRO GENERE" is not among the items, yet it is shown and stored as pasted.
        combo->setItems({"MASCHILE", "FEMMINILE"});
        field = combo->comboBox();
        line = combo->comboBox()->lineEdit();
    }
    QVERIFY(showAndFocus(field));

    QVERIFY(pasteText(clipboard, how));
    QTEST(line->text(), "shown");
    QCOMPARE(line->cursorPosition(), int(line->text().size()));
    // Taken back and given again as one step.
    QVERIFY(pressKey(Qt::Key_Z, Qt::ControlModifier));
    QCOMPARE(line->text(), QString());
    QVERIFY(pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    QTEST(line->text(), "shown");
    people->post();
    // Reads row B's column straight from the database.
    QTEST(m_fix->db.sqlite(QStringLiteral("select %1 from persone where idpers = 'B'")
                               .arg(picker ? "datadinascita" : "genere")),
          "stored");
}

void TestOneLineFields::inputBoxGivesThePastedLine_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("answer");
    // With limit 0, these rows expect the whole line back. In the limit row, the clipboard gives
    // "Ros si" and a limit of 5 keeps "Ros s", so the CR LF counted as one character.
    QTest::newRow("Ctrl+V") << "Ctrl+V" << "C2\r\n" << 0 << "C2";
    QTest::newRow("menu") << "menu" << "C2\n" << 0 << "C2";
    QTest::newRow("drop") << "drop" << " C\t2 \r" << 0 << " C 2 ";
    // The limit counts the letters of the line.
    QTest::newRow("within a limit") << "Ctrl+V" << "Ros\r\nsi\n" << 5 << "Ros s";
}

void TestOneLineFields::inputBoxGivesThePastedLine()
{
    QFETCH(QString, how);
    QFETCH(QString, clipboard);
    QFETCH(int, limit);
    // Only an empty answer is queued, yet the test expects the line the paste left in the box's
    // edit to come back.
    m_fix->dialogs.inputAnswers.enqueue(QString(""));
    QString shown;
    int cursor = -1;
    // Runs with the real input box. It pastes into the box's edit and keeps the text and cursor
    // position it shows.
    m_fix->dialogs.inputBoxTyped = [&](QInputDialog &box) {
        auto *edit = box.findChild<QLineEdit *>();
        // If the paste fails, shown stays empty and cursor stays -1, so the checks below fail.
        if (!pasteText(clipboard, how))
            return;
        shown = edit->text();
        cursor = edit->cursorPosition();
    };
    // Clears the hook on every way out of the test, since the fixture and its recorder outlive it.
    const auto stopLooking = qScopeGuard([this] { m_fix->dialogs.inputBoxTyped = nullptr; });

    const QString answer = Dialogs::inputBox("Duplica Corso Selezionato", "Indicare il codice", "", limit);
    QTEST(answer, "answer");
    QCOMPARE(shown, answer);
    QCOMPARE(cursor, int(answer.size()));
}

void TestOneLineFields::gridSearchLooksForThePastedLine()
{
    TADOTable *people = openPeople("A");
    TDataSource source(m_fix->window, people);
    auto *grid = new TDBAdvGrid(m_fix->window);
    grid->setDataSource(&source);
    m_fix->window->layout()->addWidget(grid);
    // The grid's search field, found by its object name.
    auto *search = grid->findChild<QLineEdit *>("searchText");
    QVERIFY(showAndFocus(search));

    QVERIFY(pasteText("Bianchi\r\n"));
    QCOMPARE(search->text(), QString("Bianchi"));
    // The search ran on "Bianchi" without the break, moving the table from row A to row B.
    QCOMPARE(people->fieldByName("idpers").asString(), QString("B"));
}

// Text that reaches an edit other than by a paste or a drop: set by the
// window, or a stored value with a line break left by another program. The
// edit shows it on one line; a change stores that line.
void TestOneLineFields::textSetFromCodeIsShownAndStoredAsOneLine()
{
    // Stores the name as "Mario", CR LF, "Luigi", LF, using SQL char() for the break characters.
    m_fix->connection.execute(
        "update persone set nome = 'Mario' || char(13, 10) || 'Luigi' || char(10) where idpers = 'A'");
    TADOTable *people = openPeople("A");
    TDataSource source(m_fix->window, people);
    auto *name = addBound<TDBAdvEdit>(&source, "nome");
    auto *surname = addBound<TDBAdvEdit>(&source, "cognome");
    // Shown as one line with the trailing break dropped. Showing it that way does not mark the
    // edit as modified.
    QCOMPARE(name->text(), QString("Mario Luigi"));
    QVERIFY(!name->isModified());

    QVERIFY(showAndFocus(name->lineEdit()));
    // A typed change makes the edit modified, so its one-line text is what gets posted.
    QVERIFY(clickAndType(name->lineEdit(), "!"));
    // Text set from code is flattened the same way as a paste.
    surname->setText("Neri\tBruni\n");
    QCOMPARE(surname->text(), QString("Neri Bruni"));
    people->post();
    // Both columns are read in one query, joined by '|'.
    QCOMPARE(stored("nome || '|' || cognome"), QString("Mario Luigi!|Neri Bruni"));
}

QTEST_MAIN(TestOneLineFields)
#include "tst_onelinefields.moc"
