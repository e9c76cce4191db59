// The people list: opening it from the menu, opening person windows from it,
// and deleting a person with every row of the person.
#include "PeopleData.h"

#include "people/TFormPersona.h"
#include "people/TFormPersone.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "support/OtherDesk.h"

#include <QAction>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace People;

namespace {

// Answers like the recorder, and notes whether the deletion's transaction
// was still open when its error box came up.
class TransactionSpy : public Dialogs::Responder
{
public:
    // Installs itself as the dialog responder for as long as it lives, and the destructor puts the
    // wrapped recorder back. Used as a local, it intercepts only the boxes raised within the
    // test's own scope.
    explicit TransactionSpy(DialogRecorder &inner) : m_inner(inner) { Dialogs::setResponder(this); }
    ~TransactionSpy() override { Dialogs::setResponder(&m_inner); }

    // Only error boxes are noted, by whether FormDS's connection still holds an open transaction
    // when the box is shown. Every box is still answered by the recorder, so its boxes list and
    // queued confirm answers behave as they would without the spy.
    bool answerBox(const Dialogs::Box &box) override
    {
        if (box.kind == Dialogs::BoxKind::Error)
            openAtError << FormDS->ADOCon->inTransaction();
        return m_inner.answerBox(box);
    }
    // Input prompts and modal dialogs pass straight to the recorder; only boxes are watched.
    QString answerInput(const Dialogs::Box &box, const QString &text) override { return m_inner.answerInput(box, text); }
    int runModal(QDialog *dialog) override { return m_inner.runModal(dialog); }

    // One entry per error box, in the order shown; a rollback done before the message leaves a
    // single false here.
    QList<bool> openAtError;

private:
    DialogRecorder &m_inner;
};

// Each character goes as a press and a release whose key code is Key_unknown and whose text is the
// character. The target therefore acts on the text alone, accented letters included.
void typeText(QWidget *target, const QString &text)
{
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The caption a shown person window is expected to carry. For example, personCaption(Lucia,
// "Bianchi", "Lucia") gives "Scheda : D'Aurìa, Zoë Bianchi Lucia".
QString personCaption(const QString &code, const QString &cognome, const QString &nome)
{
    return QStringLiteral("Scheda : ") + code + QLatin1Char(' ') + cognome + QLatin1Char(' ') + nome;
}

} // namespace

// Each test starts from the three seeded people with an empty dialog record, and ends with every
// child window freed and any "frena" slowing trigger dropped.
class TestPeopleList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void menuOpensTheListOnce();
    void listThatCannotOpenIsDropped();
    void personOpensOncePerCaption_data();
    void personOpensOncePerCaption();
    void newPersonCommandOpensOneMoreEachTime();
    void openOnEmptyListDoesNothing();
    void personGoneSinceTheListWasReadIsNotOpened();
    void closeBoxDropsEditsAndRereadsTheList();
    void closingTheListFreesItsPersonWindowsSilently();
    void deletesThePersonAndAllOfItsRows();
    void personInCoursesIsNotDeleted();
    void failedDeletionRollsBackBeforeItsMessage();
    void personDeletedWhileAnotherDeskAddsHerToACourse_data();
    void personDeletedWhileAnotherDeskAddsHerToACourse();
    void deletionRepeatedAfterTheServerStoppedIt_data();
    void deletionRepeatedAfterTheServerStoppedIt();

private:
    TFormPersone *openList();
    TDBAdvGrid *grid(TFormPersone *list) { return list->findChild<TDBAdvGrid *>("DBAdvGrid1"); }
    QPushButton *button(TForm *form, const char *name) { return form->findChild<QPushButton *>(name); }
    void selectPerson(TFormPersone *list, const QString &code);
    QList<TFormPersona *> personWindows();

    // Made once in initTestCase and freed in cleanupTestCase, so every test shares the same
    // database and dialog recorder.
    AppFixture *m_app = nullptr;
};

void TestPeopleList::initTestCase()
{
    m_app = new AppFixture;
    // Fails at once with the database's own error text when the fixture could not be set up.
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
}

void TestPeopleList::cleanupTestCase()
{
    delete m_app;
}

// Queued confirm answers are cleared too, so an answer a test left unused cannot answer a later
// test's box.
void TestPeopleList::init()
{
    seedPeople(*m_app);
    m_app->dialogs.clear();
    m_app->dialogs.confirmAnswers.clear();
}

// dropSlowing yields several statements, run one by one. They remove the slowing that
// personDeletedWhileAnotherDeskAddsHerToACourse installs on deletions from lavori.
void TestPeopleList::cleanup()
{
    closeAllWindows();
    for (const QString &statement : m_app->db.dropSlowing("frena"))
        m_app->exec(statement);
}

// Goes through the menu as a user would, then fetches the child named "FormPersone". The cast
// gives null when there is no such child or it is of another type.
TFormPersone *TestPeopleList::openList()
{
    FormPrincipale->menuAction("Persone1")->trigger();
    return qobject_cast<TFormPersone *>(FormDS->GetChildForm(FormPrincipale, "FormPersone"));
}

// The list's current record is moved by exact code. A QVERIFY failure here only returns from this
// helper.
void TestPeopleList::selectPerson(TFormPersone *list, const QString &code)
{
    QVERIFY(list->ADOQryPersone->locate("idpers", code));
}

// Person windows in the order AppFixture::children() lists them, which the tests take as the order
// of creation.
QList<TFormPersona *> TestPeopleList::personWindows()
{
    QList<TFormPersona *> found;
    for (TForm *f : AppFixture::children()) {
        if (auto *p = qobject_cast<TFormPersona *>(f))
            found << p;
    }
    return found;
}

void TestPeopleList::menuOpensTheListOnce()
{
    QAction *command = FormPrincipale->menuAction("Persone1");
    QVERIFY(command->isEnabled());
    command->trigger();
    // The second trigger must not make a second list window.
    command->trigger();
    QCOMPARE(AppFixture::children().size(), 1);
    auto *list = qobject_cast<TFormPersone *>(AppFixture::children().first());
    QVERIFY(list);
    QCOMPARE(list->objectName(), QString("FormPersone"));
    QCOMPARE(list->caption(), QString("Lista Persone"));
    // With the list already open, ListaPersone returns false and adds no window.
    QVERIFY(!FormPrincipale->ListaPersone());
    QCOMPARE(AppFixture::children().size(), 1);

    // Every person, by surname and name, under the list's own headers.
    TDBAdvGrid *g = grid(list);
    // Four grid rows are the header row plus three people. Cells are read as (column, row), so the
    // headers sit in row 0, columns 1 to 4. People come in surname order (Abate, Bianchi, Verdi),
    // which puts the codes in the order Carla, Lucia, Marco.
    QCOMPARE(g->rowCount(), 4);
    const QStringList headers = {g->cells(1, 0), g->cells(2, 0), g->cells(3, 0), g->cells(4, 0)};
    QCOMPARE(headers, QStringList({"Id. Persona", "Cognome", "Nome", "Codice Fiscale"}));
    QCOMPARE(QStringList({g->cells(1, 1), g->cells(1, 2), g->cells(1, 3)}), QStringList({Carla, Lucia, Marco}));
    QCOMPARE(g->cells(4, 2), QString("CF-Lucia"));
    QVERIFY(m_app->dialogs.boxes.isEmpty());

    // Once the list is closed, ListaPersone can open a fresh one.
    button(list, "BtnClose")->click();
    AppFixture::flush();
    QVERIFY(AppFixture::children().isEmpty());
    QVERIFY(FormPrincipale->ListaPersone());
    QCOMPARE(AppFixture::children().size(), 1);
}

void TestPeopleList::listThatCannotOpenIsDropped()
{
    // The table is renamed back before any check, so a failing check cannot leave the later tests
    // without the persone table.
    m_app->exec("ALTER TABLE persone RENAME TO persone_altrove");
    const bool opened = FormPrincipale->ListaPersone();
    m_app->exec("ALTER TABLE persone_altrove RENAME TO persone");
    // The failure is silent: no box is shown and no sub-window is left behind.
    QVERIFY(!opened);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
    QVERIFY(FormPrincipale->mdiArea()->subWindowList().isEmpty());
    // Nothing of the failed window blocks the next try.
    QVERIFY(FormPrincipale->ListaPersone());
}

void TestPeopleList::personOpensOncePerCaption_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("button") << false;
    QTest::newRow("double-click") << true;
}

void TestPeopleList::personOpensOncePerCaption()
{
    QFETCH(bool, byDoubleClick);
    TFormPersone *list = openList();
    QVERIFY(list);
    // Opens the person either with the list's button or with a real click and double-click on the
    // current record's cell in column 1.
    auto open = [&](const QString &code) {
        selectPerson(list, code);
        if (!byDoubleClick) {
            button(list, "BtnVisualizza")->click();
            return;
        }
        QTableView *view = grid(list)->view();
        // The view row is the record number of the query's current record.
        const QRect cell = view->visualRect(view->model()->index(list->ADOQryPersone->recNo(), 1));
        // A double-click reaches a widget as a click followed by the double-click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };

    open(Lucia);
    QCOMPARE(personWindows().size(), 1);
    TFormPersona *lucia = personWindows().first();
    QCOMPARE(lucia->caption(), personCaption(Lucia, "Bianchi", "Lucia"));
    QCOMPARE(lucia->findChild<TDBAdvEdit *>("EditCognome")->text(), QString("Bianchi"));
    QCOMPARE(lucia->owner(), list);

    // Asked again, the open window comes back to the front, restored.
    lucia->subWindow()->showMinimized();
    FormPrincipale->mdiArea()->setActiveSubWindow(list->subWindow());
    open(Lucia);
    QCOMPARE(personWindows().size(), 1);
    QVERIFY(!lucia->subWindow()->isMinimized());
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), lucia->subWindow());

    // A code that is the start of Lucia's opens its own person.
    open(Marco);
    QCOMPARE(personWindows().size(), 2);
    // last() is the newer window, going by the order children() keeps.
    TFormPersona *marco = personWindows().last();
    QCOMPARE(marco->caption(), personCaption(Marco, "Verdi", "Marco"));
    QCOMPARE(marco->findChild<TDBAdvEdit *>("EditNome")->text(), QString("Marco"));
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestPeopleList::newPersonCommandOpensOneMoreEachTime()
{
    TFormPersone *list = openList();
    button(list, "BtnInserimento")->click();
    button(list, "BtnInserimento")->click();
    const QList<TFormPersona *> windows = personWindows();
    // Every click makes a new window. The second one gets the suffix "_1" because the name
    // "FormPersona" is already taken.
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows[0]->objectName(), QString("FormPersona"));
    QCOMPARE(windows[1]->objectName(), QString("FormPersona_1"));
    for (TFormPersona *w : windows)
        QCOMPARE(w->caption(), QString("Inserimento Nuova Persona"));
}

void TestPeopleList::openOnEmptyListDoesNothing()
{
    // With every person gone, the list is open but empty.
    m_app->exec("DELETE FROM persone");
    TFormPersone *list = openList();
    QVERIFY(list);
    QVERIFY(list->ADOQryPersone->isEmpty());
    button(list, "BtnVisualizza")->click();
    // The signal is emitted directly because an empty grid has no cell to click.
    emit grid(list)->dblClick();
    QCOMPARE(AppFixture::children().size(), 1);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestPeopleList::personGoneSinceTheListWasReadIsNotOpened()
{
    TFormPersone *list = openList();
    selectPerson(list, Lucia);
    // The row is removed after the list was read, so the list still shows her.
    m_app->exec(QStringLiteral("DELETE FROM persone WHERE idpers = %1").arg(lit(Lucia)));

    // Never another person in its place: the window is not made at all.
    QVERIFY_THROWS_EXCEPTION(RecordNotFoundError, new TFormPersona(list, Lucia, false));
    // Through the button, the same failure leaves only the list open and shows no box.
    button(list, "BtnVisualizza")->click();
    AppFixture::flush();
    QCOMPARE(AppFixture::children().size(), 1);
    QCOMPARE(FormPrincipale->mdiArea()->subWindowList().size(), 1);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestPeopleList::closeBoxDropsEditsAndRereadsTheList()
{
    TFormPersone *list = openList();
    selectPerson(list, Lucia);
    button(list, "BtnVisualizza")->click();
    TFormPersona *lucia = personWindows().value(0);
    QVERIFY(lucia);
    auto *cognome = lucia->findChild<TDBAdvEdit *>("EditCognome");
    // Selecting all first makes the typed text replace the surname.
    cognome->lineEdit()->setFocus();
    cognome->lineEdit()->selectAll();
    typeText(cognome->lineEdit(), QStringLiteral("Bianchì"));
    QCOMPARE(cognome->text(), QString("Bianchì"));

    // Someone sorted before her arrives meanwhile: the re-read list shows
    // him and still stands on her.
    addPerson(*m_app, "A0", "Aaron", "Primo");
    // The sub-window's close box discards the edit; the database keeps "Bianchi".
    lucia->subWindow()->close();
    AppFixture::flush();

    QCOMPARE(personWindows().size(), 0);
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT cognome FROM persone WHERE idpers = %1").arg(lit(Lucia))),
             QString("Bianchi"));
    // Four records shows the list was read again, since Aaron was added after it was first read.
    // Grid row 3 is header 0, Aaron 1, Abate 2, Bianchi 3, so the current record is still Lucia.
    QCOMPARE(list->ADOQryPersone->recordCount(), 4);
    QCOMPARE(list->ADOQryPersone->fieldByName("idpers").asString(), Lucia);
    QCOMPARE(grid(list)->row(), 3);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestPeopleList::closingTheListFreesItsPersonWindowsSilently()
{
    TFormPersone *list = openList();
    selectPerson(list, Lucia);
    button(list, "BtnVisualizza")->click();
    button(list, "BtnInserimento")->click();
    const QList<TFormPersona *> windows = personWindows();
    QCOMPARE(windows.size(), 2);
    int closeHandlers = 0;
    QList<QPointer<TFormPersona>> watched;
    for (TFormPersona *w : windows) {
        watched << QPointer<TFormPersona>(w);
        // Counts emissions of TForm::closed. Freeing windows along with their list must emit none.
        connect(w, &TForm::closed, this, [&closeHandlers] { ++closeHandlers; });
        auto *cognome = w->findChild<TDBAdvEdit *>("EditCognome");
        cognome->lineEdit()->setFocus();
        typeText(cognome->lineEdit(), QStringLiteral("Zeta"));
    }
    auto *code = windows[1]->findChild<TDBAdvEdit *>("EditIdPersona");
    code->lineEdit()->setFocus();
    // The new person's code is typed so that a save on close would add a fourth row.
    typeText(code->lineEdit(), QStringLiteral("NUOVO"));

    button(list, "BtnClose")->click();
    AppFixture::flush();

    for (const auto &w : watched)
        QVERIFY(w.isNull());
    QCOMPARE(closeHandlers, 0);
    QVERIFY(AppFixture::children().isEmpty());
    // Only the three seeded surnames remain. Neither "Zeta" nor the new person "NUOVO" was stored.
    QCOMPARE(m_app->sqlite("SELECT group_concat(cognome, ',') FROM (SELECT cognome FROM persone ORDER BY cognome)"),
             QString("Abate,Bianchi,Verdi"));
}

void TestPeopleList::deletesThePersonAndAllOfItsRows()
{
    // Each person gets a row in all eight tables. Marco's and Carla's supervisor and subordinate
    // rows name Lucia, so two rows of others point at her.
    addRowsEverywhere(*m_app, Lucia, Marco, "L");
    addRowsEverywhere(*m_app, Marco, Lucia, "M");
    addRowsEverywhere(*m_app, Carla, Lucia, "C");
    // Lucia leads course C9, but she has no row in corsipersone, so the deletion is not refused.
    m_app->exec(QStringLiteral("INSERT INTO corsi (idcorso, idcoordinatore, idrichiestoda) VALUES ('C9', %1, %1)")
                    .arg(lit(Lucia)));
    TFormPersone *list = openList();
    selectPerson(list, Lucia);

    // "Cancel" leaves everything in place.
    m_app->dialogs.confirmAnswers.enqueue(false);
    button(list, "BtnEliminaPersona")->click();
    QCOMPARE(rowCounts(*m_app, Lucia), QString("1 1 1 1 1 1 1 1"));

    // No answer is queued, and the confirmation is taken as yes: the deletion goes ahead.
    button(list, "BtnEliminaPersona")->click();
    // One confirm box per click and nothing else, so a successful deletion shows no message.
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    for (const Dialogs::Box &box : std::as_const(m_app->dialogs.boxes)) {
        QCOMPARE(box.kind, Dialogs::BoxKind::Confirm);
        QCOMPARE(box.text, QString("Eliminare definitivamente la persona selezionata?"));
    }
    QCOMPARE(rowCounts(*m_app, Lucia), QString("0 0 0 0 0 0 0 0"));
    // Only her own rows go: the person whose code starts like hers, and the
    // rows of others that name her, stay; so does the course she leads.
    QCOMPARE(rowCounts(*m_app, Marco), QString("1 1 1 1 1 1 1 1"));
    QCOMPARE(rowCounts(*m_app, Carla), QString("1 1 1 1 1 1 1 1"));
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT count(*) FROM supervisori WHERE idsupervisore = %1").arg(lit(Lucia))),
             QString("2"));
    QCOMPARE(m_app->sqlite("SELECT idcoordinatore FROM corsi WHERE idcorso = 'C9'"), Lucia);

    // The list is read again from its first row.
    QCOMPARE(list->ADOQryPersone->recordCount(), 2);
    QCOMPARE(list->ADOQryPersone->recNo(), 0);
    QCOMPARE(grid(list)->rowCount(), 3);
}

void TestPeopleList::personInCoursesIsNotDeleted()
{
    addRowsEverywhere(*m_app, Lucia, Marco, "L");
    for (const char *course : {"C1", "C2"})
        m_app->exec(QStringLiteral("INSERT INTO corsipersone (idcorso, idpers) VALUES ('%1', %2)")
                        .arg(QLatin1String(course), lit(Lucia)));
    // Courses of the person whose code starts like hers are not hers.
    m_app->exec(QStringLiteral("INSERT INTO corsipersone (idcorso, idpers) VALUES ('C3', %1)").arg(lit(Marco)));
    TFormPersone *list = openList();
    selectPerson(list, Lucia);

    // The confirmation is taken as yes, and the second box is the refusal that lists her courses.
    button(list, "BtnEliminaPersona")->click();
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
    QCOMPARE(m_app->dialogs.lastText(),
             Dialogs::displayText("NON posso Eliminare perchè presente in\rCorso: C1\rCorso: C2\r"));
    QCOMPARE(rowCounts(*m_app, Lucia), QString("1 1 1 1 1 1 1 1"));
    // The list stays on her; nothing was deleted.
    QCOMPARE(list->ADOQryPersone->fieldByName("idpers").asString(), Lucia);
}

void TestPeopleList::failedDeletionRollsBackBeforeItsMessage()
{
    addRowsEverywhere(*m_app, Lucia, Marco, "L");
    // The third table of the deletion refuses.
    m_app->exec(m_app->db.refusal("blocca_conoscenze", "DELETE", "conoscenzepersone"));
    TFormPersone *list = openList();
    selectPerson(list, Lucia);
    // Aaron arrives after the list was read, so a list that was read again would count four.
    addPerson(*m_app, "A0", "Aaron", "Primo");

    TransactionSpy spy(m_app->dialogs);
    button(list, "BtnEliminaPersona")->click();

    // The single error box came up with no transaction open: the deletion was rolled back before
    // the message.
    QCOMPARE(spy.openAtError, QList<bool>({false}));
    const Dialogs::Box error = m_app->dialogs.boxes.last();
    QCOMPARE(error.kind, Dialogs::BoxKind::Error);
    QVERIFY2(error.text.startsWith("Errore durante eliminazione! "), qPrintable(error.text));
    QVERIFY2(error.text.contains("rifiutata"), qPrintable(error.text));
    QCOMPARE(rowCounts(*m_app, Lucia), QString("1 1 1 1 1 1 1 1"));
    // The list is not read again: the newcomer is not in it.
    QCOMPARE(list->ADOQryPersone->recordCount(), 3);
    QCOMPARE(list->ADOQryPersone->fieldByName("idpers").asString(), Lucia);
    QVERIFY(!FormDS->ADOCon->inTransaction());
}

void TestPeopleList::personDeletedWhileAnotherDeskAddsHerToACourse_data()
{
    // One data row for each order: the other desk first, or the deletion first.
    OtherDesk::addBothOrders("the deletion");
}

// She is deleted from the list while another desk adds her to a course.
// Whichever gets at her first, never a participant that names nobody: the
// deletion lists the course and keeps everything, or she goes and the other
// desk is told that nothing was stored.
void TestPeopleList::personDeletedWhileAnotherDeskAddsHerToACourse()
{
    QFETCH(OtherDesk::First, first);
    addRowsEverywhere(*m_app, Lucia, Marco, "L");
    addRowsEverywhere(*m_app, Marco, Lucia, "M");
    m_app->exec("INSERT INTO corsi (idcorso, titolo) VALUES ('C1', 'Saldatura')");
    // Her work row takes a while to delete: the other desk comes meanwhile.
    for (const QString &statement : m_app->db.slowing("frena", "DELETE", "lavori"))
        m_app->exec(statement);
    TFormPersone *list = openList();
    QVERIFY(clickRow(grid(list), gridRowOf(grid(list), Lucia)));

    // The other desk aims at her persone row and adds her to C1 as a participant. Meanwhile the
    // program deletes her from the list.
    const OtherDesk::Outcome otherDesk = OtherDesk::whileTheProgramWorks(
        *m_app, first, {"persone", "idpers = " + lit(Lucia)},
        OtherDesk::linkRow("corsipersone", belongsToCourse, linksToPerson, {{"idcorso", "C1"}, {"idpers", Lucia}}),
        [&] { QVERIFY(clickButton(list, "BtnEliminaPersona")); });
    // A non-empty missed text from the fixture fails the test with that text.
    QVERIFY2(otherDesk.missed.isEmpty(), qPrintable(otherDesk.missed));

    const QString participants = QStringLiteral("SELECT count(*) FROM corsipersone WHERE idpers = ") + lit(Lucia);
    QCOMPARE(m_app->dialogs.boxes.first().text, QString("Eliminare definitivamente la persona selezionata?"));
    // The other desk got in first. Her participation is stored, the deletion is refused with C1
    // named, and all her rows stay.
    if (first == OtherDesk::First::OtherDesk) {
        QCOMPARE(otherDesk.told, QString());
        QCOMPARE(m_app->dialogs.boxes.size(), 2);
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
        QCOMPARE(m_app->dialogs.boxes[1].text, Dialogs::displayText("NON posso Eliminare perchè presente in\rCorso: C1\r"));
        QCOMPARE(rowCounts(*m_app, Lucia), QString("1 1 1 1 1 1 1 1"));
        QCOMPARE(m_app->sqlite(participants), QString("1"));
        QCOMPARE(list->ADOQryPersone->fieldByName("idpers").asString(), Lucia);
    } else {
        QCOMPARE(otherDesk.told, QStringLiteral("La persona \"%1\" è stata eliminata da un altro utente: non è stato salvato "
                                      "nulla.").arg(Lucia));
        QCOMPARE(m_app->dialogs.boxes.size(), 1);
        QCOMPARE(rowCounts(*m_app, Lucia), QString("0 0 0 0 0 0 0 0"));
        QCOMPARE(m_app->sqlite(participants), QString("0"));
        QCOMPARE(list->ADOQryPersone->recordCount(), 2);
    }
    // Marco's rows survive either order, and no transaction is left open.
    QCOMPARE(rowCounts(*m_app, Marco), QString("1 1 1 1 1 1 1 1"));
    QVERIFY(!FormDS->ADOCon->inTransaction());
}

void TestPeopleList::deletionRepeatedAfterTheServerStoppedIt_data()
{
    QTest::addColumn<QString>("stop");
    // "KILL " ends the program's whole session, while "KILL QUERY " stops only the running
    // statement. The session id is appended to either.
    QTest::newRow("the session ended") << "KILL ";
    QTest::newRow("the statement stopped") << "KILL QUERY ";
}

// The server stops the deletion while it waits for another desk that is
// adding her to a course: the box says nothing was deleted and names the
// list's own command to repeat, not an "OK"; repeating it deletes her.
void TestPeopleList::deletionRepeatedAfterTheServerStoppedIt()
{
    QFETCH(QString, stop);
    if (!m_app->db.isMariaDb())
        QSKIP("only a server stops the program's work");
    addRowsEverywhere(*m_app, Lucia, Marco, "L");
    m_app->exec("INSERT INTO corsi (idcorso, titolo) VALUES ('C1', 'Saldatura')");
    TFormPersone *list = openList();
    QVERIFY(clickRow(grid(list), gridRowOf(grid(list), Lucia)));
    // The other desk's insert takes a shared lock on her persone row, so the program's deletion
    // has to wait on it until letGo.
    DeskHoldingRows otherDesk(QStringLiteral("INSERT INTO corsipersone (idcorso, idpers) SELECT 'C1', idpers FROM "
                                             "persone WHERE idpers = %1 LOCK IN SHARE MODE").arg(lit(Lucia)));
    {
        // Once the program's session waits for a lock, the stop statement is run against it. The
        // scope ends these helpers before the checks below.
        const PatientSession program = m_app->patientSession();
        const auto administrator = m_app->db.onceSessionWaitsForALock(program.id(), stop + program.id());
        QVERIFY(clickButton(list, "BtnEliminaPersona"));
        otherDesk.letGo();
        const QString missed = TestDatabase::failureOf(*administrator);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }

    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    const Dialogs::Box error = m_app->dialogs.boxes[1];
    QCOMPARE(error.kind, Dialogs::BoxKind::Error);
    QVERIFY2(error.text.startsWith("Errore durante eliminazione! "), qPrintable(error.text));
    // The message must say that nothing was saved and name the list's own "Elimina Persona"
    // command, with no mention of "OK".
    QVERIFY2(error.text.contains("nulla è stato salvato"), qPrintable(error.text));
    QVERIFY2(error.text.contains("\"Elimina Persona\"."), qPrintable(error.text));
    QVERIFY2(!error.text.contains("OK"), qPrintable(error.text));
    QCOMPARE(rowCounts(*m_app, Lucia), QString("1 1 1 1 1 1 1 1"));
    QVERIFY(!FormDS->ADOCon->inTransaction());

    // The repeat deletes her. The third box is the new confirmation, and the list is read again
    // down to two people.
    QVERIFY(clickButton(list, "BtnEliminaPersona"));
    QVERIFY2(m_app->dialogs.boxes.size() == 3, qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(rowCounts(*m_app, Lucia), QString("0 0 0 0 0 0 0 0"));
    QCOMPARE(list->ADOQryPersone->recordCount(), 2);
}

QTEST_MAIN(TestPeopleList)
#include "tst_peoplelist.moc"
