// The person window: a new person and its first confirmation, an existing
// person with every page, refused posts, cancelling and closing.
#include "PeopleData.h"

#include "people/TFormPersona.h"
#include "people/TFormPersone.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TDBAdvMemo.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TPageControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "support/WindowProbe.h"

using namespace People;

namespace {

// Each character goes as a press and a release with Qt::Key_unknown and the character as its text,
// so the widget gets text input rather than a key code. Focus is set first so the events reach the
// widget the way a user's typing would. Unlike typeInto, this helper does not click first, so text
// lands wherever the widget's cursor already is.
void typeText(QWidget *target, const QString &text)
{
    target->setFocus();
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// findChild returns null when no child has that name. The callers here use the result directly.
TDBAdvEdit *edit(TForm *w, const char *name) { return w->findChild<TDBAdvEdit *>(name); }
QPushButton *button(TForm *w, const char *name) { return w->findChild<QPushButton *>(name); }
// The page control is always looked up under the fixed object name "PC".
TPageControl *pages(TForm *w) { return w->findChild<TPageControl *>("PC"); }

// Types after what the edit shows, as a user adding to it would.
bool typeInto(TForm *w, const char *editName, const QString &text)
{
    // Passes back clickAndType's result so callers can wrap the call in QVERIFY; several tests
    // below ignore it.
    return clickAndType(edit(w, editName)->lineEdit(), text);
}

} // namespace

// Qt Test runs each private slot as a test. initTestCase and cleanupTestCase run once, init and
// cleanup run around every test and every data row, and each name_data slot supplies the rows for
// the slot of the same name.
class TestPersonWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void firstOkStoresTheNewPersonAndOpensItsPages();
    void okNeedsACode_data();
    void okNeedsACode();
    void refusedCodeKeepsTheNewPersonPending();
    void postThatReachesNoRowKeepsTheWindow();
    void anotherDeskChangedThePersonMeanwhile();
    void valuesLeftByAnotherToolDoNotBlockTheSave_data();
    void valuesLeftByAnotherToolDoNotBlockTheSave();
    void typedTextsAreStoredAsTyped_data();
    void typedTextsAreStoredAsTyped();
    void pastedTextIsStoredAsTheLineShown_data();
    void pastedTextIsStoredAsTheLineShown();
    void leavingWithoutOkStoresNothing_data();
    void leavingWithoutOkStoresNothing();
    void existingPersonShowsHerRowsOnEveryPage();
    void newPersonWhileAnotherDeskWorks_data();
    void newPersonWhileAnotherDeskWorks();

private:
    // Opens a person window: an empty code with isNew true starts a new person, a code with isNew
    // false edits that stored person.
    TFormPersona *openPerson(const QString &code, bool isNew);

    // Created in initTestCase and deleted in cleanupTestCase; it holds the database, the recorded
    // dialogs and the query helpers every test uses.
    AppFixture *m_app = nullptr;
};

void TestPersonWindow::initTestCase()
{
    m_app = new AppFixture;
    // If the fixture cannot reach its database, initTestCase fails with the database's error text
    // and Qt Test runs none of the tests.
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
}

void TestPersonWindow::cleanupTestCase()
{
    delete m_app;
}

void TestPersonWindow::init()
{
    // Reseeding before every test and every data row gives each one the same people. Clearing the
    // dialogs makes every count of boxes refer only to the current test.
    seedPeople(*m_app);
    m_app->dialogs.clear();
}

void TestPersonWindow::cleanup()
{
    // Closing every window between tests keeps the counts of AppFixture::children() in later tests
    // limited to windows opened by that test.
    closeAllWindows();
}

TFormPersona *TestPersonWindow::openPerson(const QString &code, bool isNew)
{
    // The main form is passed as the owner. Show is called before returning so the tests act on a
    // visible window.
    auto *w = new TFormPersona(FormPrincipale, code, isNew);
    w->Show();
    return w;
}

void TestPersonWindow::firstOkStoresTheNewPersonAndOpensItsPages()
{
    // The code mixes an apostrophe, accented letters, a comma and a blank, so it has to survive
    // lit() quoting in SQL and appear unchanged in the caption.
    const QString code = QStringLiteral("L'Àquila, Zoë");
    TFormPersona *w = openPerson(QString(), true);
    QCOMPARE(w->caption(), QString("Inserimento Nuova Persona"));
    // Before the first OK, a new person has only page 0.
    QCOMPARE(visiblePages(pages(w)), QList<int>({0}));
    QVERIFY(w->findChild<TDBCheckBox *>("CBAttivo")->isChecked());
    QVERIFY(button(w, "BtnOk")->isDefault());

    typeInto(w, "EditIdPersona", code);
    typeInto(w, "EditCognome", QStringLiteral("Rossi"));
    typeInto(w, "EditNome", QStringLiteral("Anna"));
    typeInto(w, "EditCitta", QStringLiteral("Forlì"));
    // The gender combo is typed into through its line edit with typeText, so no click happens
    // first.
    typeText(w->findChild<TDBComboBox *>("ComboGenere")->comboBox()->lineEdit(), QStringLiteral("FEMMINILE"));
    typeText(w->findChild<TDBAdvMemo *>("MemoNote")->editor(), QStringLiteral("nota è"));
    // The date is set on the picker directly rather than typed.
    w->findChild<TAdvDBDateTimePicker *>("DateDatadiNascita")->setDate(QDate(1990, 5, 17));
    button(w, "BtnOk")->click();

    // On failure, the last dialog's text is printed.
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    // The sqlite helper returns a row's columns joined by "|", as this expected string shows;
    // attivo comes back as 1 because the checkbox started checked.
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT idpers, cognome, nome, citta, genere, note, datadinascita, attivo "
                                          "FROM persone WHERE idpers = %1").arg(lit(code))),
             code + QStringLiteral("|Rossi|Anna|Forlì|FEMMINILE|nota è|1990-05-17|1"));
    // The window now edits the stored person, found by its caption.
    QCOMPARE(w->caption(), QStringLiteral("Scheda : ") + code + QStringLiteral(" Rossi Anna"));
    // After the first OK, the window holds the stored code, locks the id edit and leaves the table
    // in Edit, so later changes update this row.
    QCOMPARE(w->Fidpersona(), code);
    QVERIFY(!edit(w, "EditIdPersona")->isEnabled());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    // She has a row for every knowledge item, none of them marked present.
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT group_concat(idconosc || ':' || presente, ' ') FROM "
                                          "(SELECT * FROM conoscenzepersone WHERE idpers = %1 ORDER BY idconosc)")
                               .arg(lit(code))),
             QString("K1:0 K2:0"));
    // One header row plus one row for each of the two items, K1 and K2.
    QCOMPARE(w->findChild<TDBAdvGrid *>("GridC")->rowCount(), 3);
    // The first OK shows the eight pages 0 to 7 and moves to the "Mansioni" page.
    QCOMPARE(visiblePages(pages(w)), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(pages(w)->activePage()->objectName(), QString("Mansioni"));
    QCOMPARE(pages(w)->tabText(pages(w)->activePageIndex()), QString("Mansioni"));

    // Opening her from the list finds this window.
    FormPrincipale->ListaPersone();
    auto *list = qobject_cast<TFormPersone *>(FormDS->GetChildForm(FormPrincipale, "FormPersone"));
    QVERIFY(list && list->ADOQryPersone->locate("idpers", code));
    button(list, "BtnVisualizza")->click();
    // Two children means the list and this same window, so Visualizza reused the open window
    // instead of opening a second one.
    QCOMPARE(AppFixture::children().size(), 2);

    // The next OK stores the change and closes the window.
    QVERIFY(clickTab(pages(w), 0));
    // typeInto adds after the shown text, so "Anna" becomes "Anna Maria", as checked below.
    QVERIFY(typeInto(w, "EditNome", QStringLiteral(" Maria")));
    button(w, "BtnOk")->click();
    // After flushing, only the list remains, which shows that this second OK closed the window.
    AppFixture::flush();
    QCOMPARE(AppFixture::children().size(), 1);
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT nome FROM persone WHERE idpers = %1").arg(lit(code))),
             QString("Anna Maria"));
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestPersonWindow::okNeedsACode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");
    // An empty code is refused, but a single blank counts as a code and is stored as " ", as the
    // brackets below make visible.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one blank") << QString(" ") << true;
}

void TestPersonWindow::okNeedsACode()
{
    QFETCH(QString, code);
    QFETCH(bool, accepted);
    TFormPersona *w = openPerson(QString(), true);
    typeInto(w, "EditIdPersona", code);
    typeInto(w, "EditCognome", QStringLiteral("Neri"));
    // Focus is left on the surname so that the refusal can be seen to move it back to the id edit.
    QCOMPARE(w->focusWidget(), edit(w, "EditCognome")->lineEdit());
    button(w, "BtnOk")->click();

    // Read before branching, so both outcomes check the same count.
    const QString stored = m_app->sqlite("SELECT count(*) FROM persone WHERE cognome = 'Neri'");
    if (accepted) {
        QVERIFY(m_app->dialogs.boxes.isEmpty());
        QCOMPARE(stored, QString("1"));
        QCOMPARE(m_app->sqlite("SELECT '[' || idpers || ']' FROM persone WHERE cognome = 'Neri'"), QString("[ ]"));
        QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
        return;
    }
    // On refusal there is exactly one Error box and nothing is written. The window keeps its
    // Insert state, its caption and its life, so the user can enter a code and press OK again.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    QCOMPARE(m_app->dialogs.boxes[0].text, QString("Necessario inserire un id per la persona"));
    QCOMPARE(stored, QString("0"));
    QCOMPARE(w->focusWidget(), edit(w, "EditIdPersona")->lineEdit());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Insert);
    QCOMPARE(w->caption(), QString("Inserimento Nuova Persona"));
    QVERIFY(!w->isReleased());
}

void TestPersonWindow::refusedCodeKeepsTheNewPersonPending()
{
    TFormPersona *w = openPerson(QString(), true);
    // Marco's code already belongs to a stored person, whose surname "Verdi" is checked below.
    typeInto(w, "EditIdPersona", Marco);
    typeInto(w, "EditCognome", QStringLiteral("Doppio"));
    button(w, "BtnOk")->click();

    // The database's own words, and nothing after the post has run.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    // The post's failure arrives as an Exception box. Its text may be SQLite's UNIQUE message or
    // MariaDB's "Duplicate entry", depending on which back end the fixture runs.
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Exception);
    QVERIFY2(m_app->dialogs.boxes[0].text.contains(QRegularExpression("UNIQUE|Duplicate entry")), qPrintable(m_app->dialogs.boxes[0].text));
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Insert);
    QCOMPARE(w->caption(), QString("Inserimento Nuova Persona"));
    QVERIFY(edit(w, "EditIdPersona")->isEnabled());
    QCOMPARE(visiblePages(pages(w)), QList<int>({0}));
    // The knowledge rows are added only after a successful post, so a refused code leaves none
    // under that code.
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT count(*) FROM conoscenzepersone WHERE idpers = %1").arg(lit(Marco))),
             QString("0"));
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT cognome FROM persone WHERE idpers = %1").arg(lit(Marco))),
             QString("Verdi"));

    // Corrected, the same window stores the person.
    typeInto(w, "EditIdPersona", QStringLiteral("2"));
    button(w, "BtnOk")->click();
    // Still one box: the corrected OK raised nothing new.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT cognome FROM persone WHERE idpers = %1").arg(lit(Marco + "2"))),
             QString("Doppio"));
    // The caption is "Scheda : " then code, surname and name joined by blanks; the name was never
    // typed, so it ends in a blank.
    QCOMPARE(w->caption(), QStringLiteral("Scheda : ") + Marco + QStringLiteral("2 Doppio "));
}

void TestPersonWindow::postThatReachesNoRowKeepsTheWindow()
{
    TFormPersona *w = openPerson(Lucia, false);
    // Deleted from the list while her window stayed open.
    m_app->exec(QStringLiteral("DELETE FROM persone WHERE idpers = %1").arg(lit(Lucia)));
    typeInto(w, "EditNome", QStringLiteral("!"));
    button(w, "BtnOk")->click();

    // The update that reaches no row is reported as one Exception. The window stays open in Edit,
    // and nothing recreates her row.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Exception);
    QVERIFY(!w->isReleased());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT count(*) FROM persone WHERE idpers = %1").arg(lit(Lucia))),
             QString("0"));
}

// Two desks on one record: the second confirmation does not overwrite what
// the first stored; a change of another field does not stand in the way.
void TestPersonWindow::anotherDeskChangedThePersonMeanwhile()
{
    // A second connection acts as the other desk and writes outside the window's dataset.
    TADOConnection otherDesk;
    otherDesk.setDataSourceName(QStringLiteral("Velmoria"));
    otherDesk.open();
    ParameterValues lucia;
    // Binds :p to Lucia's code for both UPDATE statements.
    lucia.set(QStringLiteral("p"), Lucia);

    TFormPersona *w = openPerson(Lucia, false);
    // Only the letter case: a database that ignores case takes it for the
    // name this window read.
    otherDesk.execute(QStringLiteral("UPDATE persone SET nome = 'LUCIA' WHERE idpers = :p"), lucia);
    QVERIFY(typeInto(w, "EditNome", QStringLiteral("!")));
    QVERIFY(clickButton(w, "BtnOk"));

    // The window's OK is refused with the "changed or deleted by another user" message, and the
    // other desk's "LUCIA" stays stored.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QVERIFY2(m_app->dialogs.boxes[0].text.contains(QStringLiteral("modificato o eliminato da un altro utente")),
             qPrintable(m_app->dialogs.boxes[0].text));
    QVERIFY(!w->isReleased());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT nome FROM persone WHERE idpers = %1").arg(lit(Lucia))),
             QString("LUCIA"));
    // Annulla closes the refused window, and the flush lets that close finish before the window is
    // reopened.
    QVERIFY(clickButton(w, "BtnAnnulla"));
    AppFixture::flush();

    m_app->dialogs.clear();
    // The reopened window reads "LUCIA". This time the other desk changes only the city.
    w = openPerson(Lucia, false);
    otherDesk.execute(QStringLiteral("UPDATE persone SET citta = 'Bari' WHERE idpers = :p"), lucia);
    QVERIFY(typeInto(w, "EditNome", QStringLiteral("!")));
    QVERIFY(clickButton(w, "BtnOk"));
    QVERIFY(m_app->dialogs.boxes.isEmpty());
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT nome || '/' || citta FROM persone WHERE idpers = %1").arg(lit(Lucia))),
             QString("LUCIA!/Bari"));
}

// Another tool left values this program does not read back as stored: the
// user changes them, and what she did not change stays as it was.
void TestPersonWindow::valuesLeftByAnotherToolDoNotBlockTheSave_data()
{
    QTest::addColumn<QString>("stored");   // her row as the other tool left it
    QTest::addColumn<QString>("expected"); // birth date | surname | name's bytes, after OK
    // The name is never edited in these rows, so the expected hex of its bytes is the same for the
    // first three rows.
    const QString lucia = QStringLiteral("|4C75636961");
    QTest::newRow("birth date left empty") << "datadinascita = ''" << "1990-04-03|Bianchi!" + lucia;
    QTest::newRow("NUL inside the surname") << "cognome = 'Bianchi' || char(0) || 'Rossi'"
                                            << "1990-04-03|Bianchi!" + lucia;
    // The rows added after this return exist only when the fixture is not on MariaDB.
    if (m_app->db.isMariaDb())
        return;
    // The date column here holds a plain number, not a text date.
    QTest::newRow("birth date as a day number") << "datadinascita = 2447985" << "1990-04-03|Bianchi!" + lucia;
    // Latin-1 "Bianchè" and "Lucìa".
    QTest::newRow("Latin-1 surname and name")
        << "cognome = cast(x'4269616E6368E8' as text), nome = cast(x'4C75EC6961' as text)"
        << QStringLiteral("1990-04-03|Bianchè!|4C75EC6961");
}

void TestPersonWindow::valuesLeftByAnotherToolDoNotBlockTheSave()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The row is written through the fixture's other-tool path before the window opens, so the
    // window reads the odd values.
    m_app->db.sqlAsAnotherTool(QStringLiteral("UPDATE persone SET %1 WHERE idpers = %2").arg(stored, lit(Lucia)));

    QPointer<TFormPersona> w = openPerson(Lucia, false);
    // "03/04/1990" is expected back as 1990-04-03, so the picker reads day before month.
    QVERIFY(clickAndReplace(w->findChild<TAdvDBDateTimePicker *>("DateDatadiNascita")->lineEdit(),
                            QStringLiteral("03/04/1990")));
    // In the NUL row, the expected surname "Bianchi!" shows that only the text before the NUL is
    // shown and kept.
    QVERIFY(typeInto(w, "EditCognome", QStringLiteral("!")));
    QVERIFY(clickButton(w, "BtnOk"));
    AppFixture::flush();

    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QVERIFY(!w || w->isReleased());
    QCOMPARE(m_app->db.sql(QStringLiteral("SELECT datadinascita || '|' || cognome || '|' || hex(nome) FROM persone "
                                          "WHERE idpers = %1").arg(lit(Lucia))),
             expected);
}

void TestPersonWindow::typedTextsAreStoredAsTyped_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("address");
    // 23 letters. Several of them take two or three bytes in UTF-8, so byte counts and letter
    // counts differ.
    const QString letters = QStringLiteral("àèéìòùÀÈÉÌÒÙçÇ€ñ abcxyz");
    const auto mixed = [&letters](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += letters.at((i * 7) % letters.size());
        return text;
    };
    QTest::newRow("12 accented letters") << QStringLiteral("àèéìòùÀÈÉÌÒÙ") << QStringLiteral("Via Forlì");
    for (int length : {60, 127, 200, 1000})
        QTest::addRow("%d mixed letters", length) << mixed(length) << mixed(length % 255);
    QTest::newRow("address as long as its column")
        << QStringLiteral("è") << QString(255, QChar(0xE8));
}

// Typed into the person's note and address and confirmed: the database
// holds the bytes of what was typed, no more.
void TestPersonWindow::typedTextsAreStoredAsTyped()
{
    QFETCH(QString, note);
    QFETCH(QString, address);
    QPointer<TFormPersona> w = openPerson(Lucia, false);
    QVERIFY(clickAndType(w->findChild<TDBAdvMemo *>("MemoNote")->editor(), note, true));
    QVERIFY(clickAndType(edit(w, "EditInidirizzo")->lineEdit(), address, true));
    QVERIFY(clickButton(w, "BtnOk"));
    AppFixture::flush();

    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(m_app->db.sql(QStringLiteral("SELECT hex(note), hex(indirizzo) FROM persone WHERE idpers = %1")
                               .arg(lit(Lucia))),
             QString::fromLatin1(note.toUtf8().toHex().toUpper() + '|' + address.toUtf8().toHex().toUpper()));
}

void TestPersonWindow::pastedTextIsStoredAsTheLineShown_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("stored");
    // Each call adds a row that pastes into the surname edit and checks the cognome column.
    const auto surname = [](const char *name, const char *how, const QString &clipboard, const QString &stored) {
        QTest::newRow(name) << "EditCognome" << "cognome" << how << clipboard << stored;
    };
    surname("cell with LF", "Ctrl+V", "Rossi\n", "Rossi");
    surname("cell with CR LF", "Ctrl+V", "Rossi\r\n", "Rossi");
    surname("cell with CR", "Ctrl+V", "Rossi\r", "Rossi");
    // A tab between cells becomes one blank.
    surname("two cells", "Ctrl+V", "Rossi\tMario", "Rossi Mario");
    // Each break inside the text becomes one blank, and the breaks at the end are dropped:
    // "Ros\r\nsi\n\n" gives "Ros si".
    surname("breaks inside and at the end", "Ctrl+V", "Ros\r\nsi\n\n", "Ros si");
    surname("blanks kept", "Ctrl+V", " De  Rossi \r\n", " De  Rossi ");
    surname("accents, euro, emoji", "Ctrl+V", QStringLiteral("D'Àvila € 😀\r\n"), QStringLiteral("D'Àvila € 😀"));
    surname("from the context menu", "menu", "Rossi\r\n", "Rossi");
    surname("dropped", "drop", "Ros\r\nsi\n\n", "Ros si");
    // Past 255 as copied, the 255 that the address holds as a line.
    const QString start = QStringLiteral("Via Forlì, àèéìòù €").repeated(14).left(250);
    // Guards the arithmetic above: if the phrase changed, the row would no longer fill the column
    // exactly.
    QVERIFY(start.size() == 250);
    QTest::newRow("long address") << "EditInidirizzo" << "indirizzo" << "Ctrl+V" << start + "\r\nint.\n\n"
                                  << start + " int.";
    // A multi-line field keeps what it is given, line breaks and all.
    QTest::newRow("notes") << "MemoNote" << "note" << "Ctrl+V" << "riga 1\nriga\t2\n\n" << "riga 1\nriga\t2\n\n";
}

// Copied from a spreadsheet and pasted into a new person, then "OK": the
// field shows one line, the cursor after it, and the database holds that
// line; the window's caption, made of the stored name, is one line.
void TestPersonWindow::pastedTextIsStoredAsTheLineShown()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, how);
    QFETCH(QString, clipboard);
    QFETCH(QString, stored);
    TFormPersona *w = openPerson(QString(), true);
    QVERIFY(typeInto(w, "EditIdPersona", "P9"));
    QVERIFY(typeInto(w, "EditNome", "Anna"));
    // When the paste goes elsewhere, a surname is typed so the caption still has one.
    if (field != "EditCognome")
        QVERIFY(typeInto(w, "EditCognome", "Rossi"));
    TDBAdvEdit *line = edit(w, qPrintable(field));
    // A line field pastes into its line edit; otherwise the name must belong to a memo, and the
    // paste goes to its editor.
    QWidget *target = line ? static_cast<QWidget *>(line->lineEdit()) : w->findChild<TDBAdvMemo *>(field)->editor();
    QVERIFY(clickOn(target));

    QVERIFY(pasteText(clipboard, how));
    if (line) {
        QCOMPARE(line->text(), stored);
        // The cursor must stand right after the cleaned line, so its position equals the stored
        // length.
        QCOMPARE(line->lineEdit()->cursorPosition(), int(stored.size()));
    }
    QVERIFY(clickButton(w, "BtnOk"));

    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(m_app->db.sql(QStringLiteral("SELECT hex(%1) FROM persone WHERE idpers = 'P9'").arg(column)),
             QString::fromLatin1(stored.toUtf8().toHex().toUpper()));
    const QString surname = field == "EditCognome" ? stored : QStringLiteral("Rossi");
    // Built from the stored surname, the caption shows that no line break reached the name.
    QCOMPARE(w->caption(), QStringLiteral("Scheda : P9 ") + surname + QStringLiteral(" Anna"));
}

void TestPersonWindow::leavingWithoutOkStoresNothing_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("how");
    // Three ways of leaving, each for a new and an existing person, give six rows.
    for (const char *how : {"Annulla", "Esc", "close box"}) {
        QTest::addRow("new person, %s", how) << true << QString(how);
        QTest::addRow("existing person, %s", how) << false << QString(how);
    }
}

void TestPersonWindow::leavingWithoutOkStoresNothing()
{
    QFETCH(bool, isNew);
    QFETCH(QString, how);
    FormPrincipale->ListaPersone();
    auto *list = qobject_cast<TFormPersone *>(FormDS->GetChildForm(FormPrincipale, "FormPersone"));
    QVERIFY(list);
    // The list is opened and placed on Lucia first, so that its rereading and its current row can
    // be checked after the window goes.
    QVERIFY(list->ADOQryPersone->locate("idpers", Lucia));

    TFormPersona *w = openPerson(isNew ? QString() : Lucia, isNew);
    if (isNew)
        typeInto(w, "EditIdPersona", QStringLiteral("NUOVA"));
    typeInto(w, "EditCognome", QStringLiteral("Cambiato"));
    // Aaron is added while the window is open, so he can appear in the list only if the list is
    // read again.
    addPerson(*m_app, "A0", "Aaron", "Primo");

    if (how == "Annulla")
        button(w, "BtnAnnulla")->click();
    else if (how == "Esc")
        QTest::keyClick(edit(w, "EditCognome")->lineEdit(), Qt::Key_Escape);
    else
        w->subWindow()->close();
    AppFixture::flush();

    // Only the list remains, so every way of leaving closed the window.
    QCOMPARE(AppFixture::children().size(), 1);
    // "Cambiato" is absent, and Aaron plus the three seeded surnames are all that is stored.
    QCOMPARE(m_app->sqlite("SELECT group_concat(cognome, ',') FROM (SELECT cognome FROM persone ORDER BY cognome)"),
             QString("Aaron,Abate,Bianchi,Verdi"));
    // The list was read again on its row.
    QCOMPARE(list->ADOQryPersone->recordCount(), 4);
    QCOMPARE(list->ADOQryPersone->fieldByName("idpers").asString(), Lucia);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestPersonWindow::existingPersonShowsHerRowsOnEveryPage()
{
    // Rows are added for Lucia and for Marco. Each grid below must show a header and exactly one
    // row, so rows belonging to Marco do not show in her window.
    addRowsEverywhere(*m_app, Lucia, Carla, "L");
    addRowsEverywhere(*m_app, Marco, Lucia, "M");
    m_app->exec("INSERT INTO corsi (idcorso, titolo, datainizioprev) VALUES ('C1', 'Sicurezza', '2024-03-01')");
    m_app->exec("INSERT INTO corsi (idcorso, titolo, datainizioprev) VALUES ('C2', 'Gru', '2024-01-10')");
    for (const char *course : {"C1", "C2"})
        m_app->exec(QStringLiteral("INSERT INTO corsipersone (idcorso, idpers) VALUES ('%1', %2)")
                        .arg(QLatin1String(course), lit(Lucia)));
    // Marco also takes C1, and that course row must not appear among hers.
    m_app->exec(QStringLiteral("INSERT INTO corsipersone (idcorso, idpers) VALUES ('C1', %1)").arg(lit(Marco)));

    TFormPersona *w = openPerson(Lucia, false);
    QCOMPARE(w->caption(), QStringLiteral("Scheda : ") + Lucia + QStringLiteral(" Bianchi Lucia"));
    QCOMPARE(w->Fidpersona(), Lucia);
    // An existing person opens with nine pages, 0 to 8, one more than a new person gets after its
    // first OK.
    QCOMPARE(visiblePages(pages(w)), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(pages(w)->activePageIndex(), 0);
    QVERIFY(!edit(w, "EditIdPersona")->isEnabled());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(edit(w, "EditCodiceFiscale")->text(), QString("CF-Lucia"));

    struct Expected
    {
        const char *grid;
        int col;
        QString text;
    };
    // Each entry names a grid, the column to check and the text expected on row 1, the row after
    // the header.
    const Expected rows[] = {
        {"GridM", 2, "Saldatore"},
        {"GridC", 1, "K1"},
        {"DBAdvGrid1", 3, "lavoro L"},
        {"DBAdvGrid2", 3, "esperienza L"},
        {"DBAdvGrid3", 2, "istituto L"},
        {"GridSupervisori", 2, "Abate"},
        {"GridSottoposti", 3, "Carla"},
    };
    for (const Expected &e : rows) {
        auto *g = w->findChild<TDBAdvGrid *>(e.grid);
        QVERIFY2(g, e.grid);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->cells(e.col, 1), e.text);
    }
    auto *presente = w->findChild<TDBAdvGrid *>("GridC");
    // Row 0 of GridC is its header; column 2 is "Presente", and her item is marked present there.
    QCOMPARE(presente->cells(2, 0), QString("Presente"));
    QCOMPARE(presente->cellValue(2, 1).toInt(), 1);
    // Her courses, by planned start.
    auto *courses = w->findChild<TDBAdvGrid *>("DBAdvGrid4");
    // The header plus her two courses. Gru, planned for January, comes before Sicurezza, planned
    // for March.
    QCOMPARE(courses->rowCount(), 3);
    QCOMPARE(QStringList({courses->cells(2, 1), courses->cells(2, 2)}), QStringList({"Gru", "Sicurezza"}));
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

namespace {
// A code with a diaeresis, a blank and the euro sign, shared by the data rows and the test.
const QString NewPerson = QStringLiteral("Zoë €");
}

void TestPersonWindow::newPersonWhileAnotherDeskWorks_data()
{
    // SQL that the other desk runs inside its own transaction. Rows whose second column is true
    // run only on MariaDB.
    QTest::addColumn<QString>("work"); // the other desk's, in its transaction
    QTest::addColumn<bool>("showsOnTheServerOnly");
    // Its OK read the people before she was there.
    QTest::newRow("a new item given to the people it found")
        << QStringLiteral("INSERT INTO conoscenze (idconosc) VALUES ('K9');\n"
                          "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES (%1, 'K9', 0), "
                          "(%2, 'K9', 0), (%3, 'K9', 0);")
               .arg(lit(Lucia), lit(Marco), lit(Carla))
        << false;
    // As the program's own OK does: the people read locked, then the item.
    QTest::newRow("a new item that holds the people first")
        << QStringLiteral("SELECT count(*) FROM persone LOCK IN SHARE MODE;\n"
                          "INSERT INTO conoscenze (idconosc) VALUES ('K9');\n"
                          "INSERT INTO conoscenzepersone (idpers, idconosc, presente) SELECT idpers, 'K9', 0 FROM persone;")
        << true;
    // The other desk stores the new person's K2 pair itself, so the program's own insert of that
    // same pair must not fail or leave it twice.
    QTest::newRow("the same pair stored")
        << QStringLiteral("INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES (%1, 'K2', 0);")
               .arg(lit(NewPerson))
        << true;
}

// Another desk works at the moment of a new person's first OK: both are
// stored and nobody is told, and every person holds every item, as when
// the two are done one after the other.
void TestPersonWindow::newPersonWhileAnotherDeskWorks()
{
    QFETCH(QString, work);
    QFETCH(bool, showsOnTheServerOnly);
    // On SQLite only one writer works at a time, so the overlap these rows need cannot happen.
    if (showsOnTheServerOnly && !m_app->db.isMariaDb())
        QSKIP("one writer at a time: the other desk's work is committed before the OK writes, or waits for it");
    const QString code = NewPerson;
    // Every stored person first gets a row for every item, so the final count of uncovered pairs
    // starts from zero.
    m_app->exec("INSERT INTO conoscenzepersone (idpers, idconosc, presente) SELECT idpers, idconosc, 0 "
                "FROM persone, conoscenze");
    TFormPersona *w = openPerson(QString(), true);
    QVERIFY(typeInto(w, "EditIdPersona", code));
    QVERIFY(typeInto(w, "EditCognome", QStringLiteral("Neri")));

    const PatientSession program = m_app->patientSession();
    // The other desk is given the program session's id. finish() later returns a text that must be
    // empty for the row to pass.
    const auto otherDesk = m_app->db.commitOnceSessionWaits(work, program.id());
    QTest::mouseClick(button(w, "BtnOk"), Qt::LeftButton);
    // Collects the other desk's outcome after the OK; a non-empty text is reported as the failure
    // message.
    const QString missed = otherDesk->finish();
    QVERIFY2(missed.isEmpty(), qPrintable(missed));

    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(w->caption(), QStringLiteral("Scheda : ") + code + QStringLiteral(" Neri "));
    // Counts person and item pairs with no row; zero means every person holds every item, K9
    // included.
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM persone p, conoscenze k WHERE NOT EXISTS (SELECT 1 FROM "
                           "conoscenzepersone c WHERE c.idpers = p.idpers AND c.idconosc = k.idconosc)"),
             QString("0"));
    // The new person has exactly one row per item, so no pair was stored twice.
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT count(*) FROM conoscenzepersone WHERE idpers = %1").arg(lit(code))),
             m_app->sqlite("SELECT count(*) FROM conoscenze"));
}

// QTEST_MAIN supplies main(). The .moc include below is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestPersonWindow)
#include "tst_personwindow.moc"
