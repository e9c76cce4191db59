// The course window: a new course through its first confirmation, an
// existing course with its coordinator and requester chosen among the
// people, the participants and knowledge pages, and the two evaluation
// dialogs opened from them.
#include "CourseData.h"

#include "catalogue/TFormSelezionaConoscenza.h"
#include "courses/TFormCorsi.h"
#include "courses/TFormCorso.h"
#include "courses/TFormValutazionePersonaCorso.h"
#include "people/TFormSelezionePersona.h"
#include "people/TFormValutazione.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvMemo.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TPageControl.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "support/WindowProbe.h"

using namespace Courses;

namespace {

// The values serve as indices into the page control, both for setActivePageIndex and in
// comparisons with visiblePages, so their order must follow the pages: 0 for the course data, 1
// for the participants and 2 for the knowledge items.
enum Page { DatiCorso, Partecipanti, Conoscenze };

// Searches every descendant of w for a TDBAdvEdit with this object name and gives null when there
// is none.
TDBAdvEdit *edit(QWidget *w, const char *name) { return w->findChild<TDBAdvEdit *>(name); }
// The page control of a course window is looked up under the object name "PC".
TPageControl *pages(QWidget *w) { return w->findChild<TPageControl *>("PC"); }

// Types as the user does; accented letters cannot go through keyClicks.
void typeText(QWidget *target, const QString &text)
{
    // Focus is set first, so the target reacts as the widget the user is typing into.
    target->setFocus();
    for (const QChar ch : text) {
        // Key_unknown carries the character only as the event's text, and the widget inserts that
        // text, so any character, accented ones included, goes in; each character gets a press and
        // then a release.
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Replaces the whole content of the edit: for example, EditCosto holding "0" becomes "cento", not
// "0cento".
void typeInto(QWidget *w, const char *editName, const QString &text)
{
    QLineEdit *line = edit(w, editName)->lineEdit();
    line->setFocus();
    // Selecting all first makes the typed text overwrite the current value instead of being
    // inserted at the cursor.
    line->selectAll();
    typeText(line, text);
}

// The participant's evaluation as stored: alunno|docente|commenti.
QString evaluation(AppFixture &app, const QString &course, const QString &person)
{
    // quote() tells a NULL apart from an empty text (NULL against ''), and the three values are
    // joined with '|', so an untouched row reads 'prima'|'prima'|'prima'.
    return app.sqlite(QStringLiteral("SELECT quote(valutazionealunno) || '|' || quote(valutazionedocente) || '|' || "
                                     "quote(commenti) FROM corsipersone WHERE idcorso = %1 AND idpers = %2")
                          .arg(lit(course), lit(person)));
}

} // namespace

// Under Qt Test, each private slot runs as a test in declaration order, with init() before it and
// cleanup() after it; initTestCase() and cleanupTestCase() run once around the whole set.
class TestCourseWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void newCourseThroughItsFirstOk();
    void coordinatorAndRequesterArePickedOneAtATime();
    void pickerSizesNothingAfterAPickOfOne();
    void dataPageTakesTheFocusInItsOrder();
    void courseNoLongerThereOpensNoWindow();
    void participantsAreAddedAndTakenAway();
    void commandsUseTheCourseOwnKey();
    void nothingIsAddedToACourseDeletedAtAnotherDesk();
    // Supplies the rows for participantEvaluation, which then runs once per row.
    void participantEvaluation_data();
    void participantEvaluation();
    void knowledgeIsEvaluatedForTheCurrentParticipant();
    void withoutAParticipantNothingIsEvaluated();

private:
    // Gives null when the menu item cannot be chosen or when the child form found is not a
    // TFormCorsi.
    TFormCorsi *openList();
    // Opens the window directly, without going through the list; the constructor throws
    // RecordNotFoundError for an unknown code.
    TFormCorso *openCourse(const QString &code);
    // A course opened from the course list, as the user opens it.
    TFormCorso *openFromList(const QString &code);
    void closePicker();

    // Created in initTestCase, deleted in cleanupTestCase and shared by every test in between.
    AppFixture *m_app = nullptr;
};

void TestCourseWindow::initTestCase()
{
    // QVERIFY2 reports the database error text when the fixture could not be set up.
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    // The four dialogs are global, created once with qApp as their parent, and shared by all
    // tests; the course window opens them as modals.
    FormSelezionaConoscenza = new TFormSelezionaConoscenza(qApp);
    FormValutazione = new TFormValutazione(qApp);
    FormSelezionePersona = new TFormSelezionePersona(qApp);
    FormValutazionePersonaCorso = new TFormValutazionePersonaCorso(qApp);
    // The person-course evaluation dialog must exist under this object name and caption and start
    // hidden before any test uses it.
    QCOMPARE(FormValutazionePersonaCorso->objectName(), QString("FormValutazionePersonaCorso"));
    QCOMPARE(FormValutazionePersonaCorso->caption(), QString("Valutazione Persona Corso"));
    QVERIFY(!FormValutazionePersonaCorso->isVisible());
}

void TestCourseWindow::cleanupTestCase()
{
    // The dialogs are deleted in the reverse order of their creation, and each global is reset to
    // null so nothing later reaches a deleted dialog; the fixture goes last.
    delete FormValutazionePersonaCorso;
    FormValutazionePersonaCorso = nullptr;
    delete FormSelezionePersona;
    FormSelezionePersona = nullptr;
    delete FormValutazione;
    FormValutazione = nullptr;
    delete FormSelezionaConoscenza;
    FormSelezionaConoscenza = nullptr;
    delete m_app;
}

void TestCourseWindow::init()
{
    // Each test starts from the same data: three people, and two knowledge items K1 and K2, each
    // linked to P1 and to P2 with presente 0, which gives four conoscenzepersone rows.
    People::clearAll(*m_app);
    People::addPerson(*m_app, "P1", "Rossi", "Anna");
    People::addPerson(*m_app, "P2", "Bruni", "Luca");
    // The third person's code is Welding, the same value that other tests use as a course code, so
    // it can be picked as a participant.
    People::addPerson(*m_app, Welding, "Conti", "Ugo");
    for (const char *item : {"K1", "K2"}) {
        m_app->exec(QStringLiteral("INSERT INTO conoscenze (idconosc, descrizioneconoscenza, gruppoconoscenza) "
                                   "VALUES ('%1', 'Voce %1', 'Officina')").arg(QLatin1String(item)));
        for (const char *person : {"P1", "P2"})
            m_app->exec(QStringLiteral("INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('%1', '%2', 0)")
                            .arg(QLatin1String(person), QLatin1String(item)));
    }
    // The dialog records are emptied, so each test sees only its own message boxes, queued
    // answers, modal handlers and shown modals.
    m_app->dialogs.clear();
    m_app->dialogs.confirmAnswers.clear();
    m_app->dialogs.modalHandlers.clear();
    m_app->dialogs.modalsShown.clear();
}

void TestCourseWindow::cleanup()
{
    // A check that failed inside a dialog leaves it on screen.
    for (QDialog *dialog : std::initializer_list<QDialog *>{FormValutazione, FormValutazionePersonaCorso,
                                                            FormSelezionePersona}) {
        // Only a dialog still on screen is closed.
        if (dialog->isVisible())
            dialog->close();
    }
    People::closeAllWindows();
}

TFormCorsi *TestCourseWindow::openList()
{
    // Opens the course list the way the user does, from the main menu.
    if (!chooseMenuItem(FormPrincipale->menuAction("Corsi1")))
        return nullptr;
    return qobject_cast<TFormCorsi *>(FormDS->GetChildFormSpec(FormPrincipale, "FormCorsi", "Corsi"));
}

TFormCorso *TestCourseWindow::openCourse(const QString &code)
{
    // The window is created on the main window and shown at once.
    auto *w = new TFormCorso(FormPrincipale, code, false);
    w->Show();
    return w;
}

TFormCorso *TestCourseWindow::openFromList(const QString &code)
{
    // Every step can fail and then gives null, so callers check the returned window with QVERIFY.
    TFormCorsi *list = openList();
    if (!list)
        return nullptr;
    TDBAdvGrid *courses = grid(list, "DBAdvGrid1");
    if (!doubleClickRow(courses, gridRowOf(courses, code)))
        return nullptr;
    return qobject_cast<TFormCorso *>(FormDS->GetChildForm(FormPrincipale, "FormCorso"));
}

// As the user does, so that the picker forgets an earlier choice.
void TestCourseWindow::closePicker()
{
    // Queues a handler for the next modal that presses its close button instead of making a
    // choice.
    m_app->dialogs.workNextModal([](QDialog *shown) { QVERIFY(clickButton(shown, "BtnClose")); });
}

void TestCourseWindow::newCourseThroughItsFirstOk()
{
    TFormCorsi *list = openList();
    QVERIFY(list);
    button(list, "BtnInserimento")->click();
    // The insertion window is the newest child form.
    auto *w = qobject_cast<TFormCorso *>(AppFixture::children().last());
    QVERIFY(w);
    QCOMPARE(w->caption(), QString("Inserimento Nuovo Corso"));
    // Before the first store, only the data page is shown.
    QCOMPARE(visiblePages(pages(w)), QList<int>{DatiCorso});
    // A new course starts with a cost of 0 and all four dates set to today.
    QCOMPARE(edit(w, "EditCosto")->text(), QString("0"));
    for (const char *date : {"DTDataInizioPrev", "DTDataFinePrev", "DTDataInizioEff", "DTDataFineEff"})
        QCOMPARE(w->findChild<TAdvDBDateTimePicker *>(date)->date(), QDate::currentDate());

    // Without a code, or with a cost that is no number, nothing is stored.
    button(w, "BtnOk")->click();
    // The OK without a code gives exactly one error box and puts the focus back on the code edit.
    QCOMPARE(m_app->dialogs.texts(), QStringList{"Necessario inserire un id per il corso"});
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    QCOMPARE(w->focusWidget(), edit(w, "EditIdCorso")->lineEdit());
    typeInto(w, "EditIdCorso", Welding);
    typeInto(w, "EditTitolo", QStringLiteral("Saldatura è facile"));
    // "cento" is not a number, so the OK raises an exception box, the table stays in Insert and no
    // course row is written.
    typeInto(w, "EditCosto", "cento");
    button(w, "BtnOk")->click();
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Exception);
    QCOMPARE(w->ADOTabCorso->state(), DataSetState::Insert);
    QCOMPARE(visiblePages(pages(w)), QList<int>{DatiCorso});
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM corsi"), QString("0"));

    // With a numeric cost the OK stores the course, and the box count stays at 2 because no new
    // message appears.
    typeInto(w, "EditCosto", "120");
    button(w, "BtnOk")->click();
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    // The edits left empty give their fields an empty text, the others
    // nothing.
    // The cost is stored as a number: SQLite quotes none, MariaDB's quote()
    // gives every value as a text.
    const QString today = lit(QDate::currentDate().toString(Qt::ISODate));
    const QString cost = m_app->db.isMariaDb() ? QStringLiteral("'120'") : QStringLiteral("120.0");
    QCOMPARE(courseRow(*m_app, Welding),
             QStringLiteral("'Saldatura è facile'|NULL|''|''|%2|NULL|''|%1|%1|%1|%1|NULL|NULL|''|NULL|NULL")
                 .arg(today, cost));
    // Stored, still under its new-course caption, with its participants in
    // front.
    QCOMPARE(w->caption(), QString("Inserimento Nuovo Corso"));
    // After the store the window keeps the new code, locks the code edit, moves the table from
    // Insert to Edit and opens both detail queries.
    QCOMPARE(w->FidCorso(), Welding);
    QCOMPARE(visiblePages(pages(w)), QList<int>({DatiCorso, Partecipanti, Conoscenze}));
    QCOMPARE(pages(w)->activePageIndex(), int(Partecipanti));
    QVERIFY(!edit(w, "EditIdCorso")->isEnabled());
    QCOMPARE(w->ADOTabCorso->state(), DataSetState::Edit);
    QVERIFY(w->ADOQryCorsiPersone->active() && w->ADOQryCorsiConoscenze->active());

    // So the list, once re-read, opens a second window on it.
    list->ADOQryCorsi->reread();
    QVERIFY(list->ADOQryCorsi->locate("idcorso", Welding));
    button(list, "BtnVisualizza")->click();
    // Three child forms: the list, the insertion window and the second window opened on the same
    // course.
    QCOMPARE(AppFixture::children().size(), 3);
    QCOMPARE(AppFixture::children().last()->caption(), QStringLiteral("Scheda Corso: ") + Welding);
    AppFixture::children().last()->Close();

    // The next OK stores the change and closes the window; the list is read
    // again on its row.
    list->ADOQryCorsi->close();
    list->ADOQryCorsi->open();
    typeInto(w, "EditDocente", "Neri");
    button(w, "BtnOk")->click();
    AppFixture::flush();
    // Only the list remains among the children: the OK closed the course window.
    QCOMPARE(AppFixture::children(), QList<TForm *>{list});
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT docente FROM corsi WHERE idcorso = %1").arg(lit(Welding))), QString("Neri"));
    QCOMPARE(grid(list, "DBAdvGrid1")->cells(3, 1), QString("Neri"));
    // The last OK raised no message box.
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
}

void TestCourseWindow::coordinatorAndRequesterArePickedOneAtATime()
{
    // The requester 'ZZ' matches no person, and the coordinator P1 is Rossi Anna.
    m_app->exec("INSERT INTO corsi (idcorso, titolo, idcoordinatore, idrichiestoda) VALUES ('C1', 'Base', 'P1', 'ZZ')");
    TFormCorso *w = openCourse("C1");
    QCOMPARE(w->caption(), QString("Scheda Corso: C1"));
    QCOMPARE(visiblePages(pages(w)), QList<int>({DatiCorso, Partecipanti, Conoscenze}));
    // A stored course opens on its data page, unlike a course that was just inserted, which moves
    // to the participants page.
    QCOMPARE(pages(w)->activePageIndex(), int(DatiCorso));
    QVERIFY(!edit(w, "EditIdCorso")->isEnabled());
    // A requester nobody is called shows no name.
    QCOMPARE(edit(w, "EditCognomeCoordinatore")->text() + " " + edit(w, "EditNomeCoordinatore")->text(),
             QString("Rossi Anna"));
    QCOMPARE(edit(w, "EditRichiestoDaCognome")->text() + edit(w, "EditRichiestoDaNome")->text(), QString());

    // The picker takes one person, then allows several again.
    m_app->dialogs.workNextModal([](QDialog *shown) {
        auto *picker = static_cast<PickerDialog *>(shown);
        QVERIFY(!picker->grid()->multiSelect());
        doubleClickRow(picker->grid(), gridRowOf(picker->grid(), "P2"));
    });
    button(w, "BtnRichiestoDa")->click();
    // After the pick, the shared picker allows several rows again.
    QVERIFY(FormSelezionePersona->GridM()->multiSelect());
    QCOMPARE(edit(w, "EditRichiestoDaCognome")->text() + " " + edit(w, "EditRichiestoDaNome")->text(),
             QString("Bruni Luca"));
    // Closed without a choice, the picker changes nothing.
    closePicker();
    // Two modals in all, the requester picker and the closed coordinator picker; the coordinator
    // is still Rossi.
    button(w, "BtnCoordinatore")->click();
    QCOMPARE(m_app->dialogs.modalsShown.size(), 2);
    QCOMPARE(edit(w, "EditCognomeCoordinatore")->text(), QString("Rossi"));

    // The OK releases the window and stores both people, with P2 replacing 'ZZ', without a message
    // box.
    button(w, "BtnOk")->click();
    QVERIFY(w->isReleased());
    QCOMPARE(m_app->sqlite("SELECT idcoordinatore || ' ' || idrichiestoda FROM corsi"), QString("P1 P2"));
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestCourseWindow::pickerSizesNothingAfterAPickOfOne()
{
    addCourse(*m_app, "C1");
    TFormCorso *w = openFromList("C1");
    QVERIFY(w);
    // The coordinator is picked by a double-click on the first data row.
    m_app->dialogs.workNextModal([](QDialog *shown) {
        QVERIFY(doubleClickRow(static_cast<PickerDialog *>(shown)->grid(), 1));
    });
    QVERIFY(clickButton(w, "BtnCoordinatore"));

    // Then the participants: several people can be taken again, but the
    // mouse no longer sizes a column or a row.
    QVERIFY(clickTab(pages(w), Partecipanti));
    // The picker opened from the participants page takes two rows; the grid is then checked
    // against edgeDragsOf, and the picker is closed without a choice.
    m_app->dialogs.workNextModal([](QDialog *shown) {
        TDBAdvGrid *g = static_cast<PickerDialog *>(shown)->grid();
        QVERIFY(clickRowsOf(g, {"P1", "P2"}));
        QCOMPARE(g->selectedRowCount(), 2);
        QCOMPARE(edgeDragsOf(g), QString("kept kept"));
        QVERIFY(clickButton(shown, "BtnClose"));
    });
    QVERIFY(clickButton(w, "BtnAggiungiMansione"));
    // Two modals were shown in all, one for each picker.
    QCOMPARE(m_app->dialogs.modalsShown.size(), 2);
}

void TestCourseWindow::dataPageTakesTheFocusInItsOrder()
{
    addCourse(*m_app, "C1");
    TFormCorso *w = openCourse("C1");
    QWidget *page = w->findChild<QWidget *>("TabDatiCorso");
    // The control of the data page that holds the focus.
    auto focused = [w, page] {
        QWidget *f = w->focusWidget();
        while (f && f->parentWidget() != page)
            f = f->parentWidget();
        return f ? f->objectName() : QString();
    };
    // The code of a stored course cannot change: its title comes first.
    QStringList order{focused()};
    // Sixteen Tabs give seventeen entries; the last one is empty because the focus has left the
    // page after BtnRichiestoDa.
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
        order << focused();
    }
    // The names of the coordinator and the requester are only shown.
    QCOMPARE(order, QStringList({"EditTitolo", "BtnCoordinatore", "EditDocente", "EditEnte", "EditCosto", "EditDurata",
                                 "luStato", "EditTipologia", "DTDataInizioPrev", "DTDataFinePrev", "DTDataInizioEff",
                                 "DTDataFineEff", "MemoDescrizione", "MemoCommenti", "CBUltimaRevisione",
                                 "BtnRichiestoDa", QString()}));
}

void TestCourseWindow::courseNoLongerThereOpensNoWindow()
{
    addCourse(*m_app, "C1");
    addCourse(*m_app, "C2");
    // A code with no course row makes the constructor throw, so no window is created.
    QVERIFY_THROWS_EXCEPTION(RecordNotFoundError, new TFormCorso(FormPrincipale, "C9", false));

    TFormCorsi *list = openList();
    QVERIFY(list->ADOQryCorsi->locate("idcorso", "C2"));
    // The row is deleted after the list is positioned on it, so BtnVisualizza acts on a course
    // that is gone; no window opens and no box is shown.
    m_app->exec("DELETE FROM corsi WHERE idcorso = 'C2'");
    button(list, "BtnVisualizza")->click();
    QCOMPARE(AppFixture::children(), QList<TForm *>{list});
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestCourseWindow::participantsAreAddedAndTakenAway()
{
    // P1 takes part in both courses, so a deletion from one can be checked against the other.
    addCourse(*m_app, Welding);
    addCourse(*m_app, WeldingAgain);
    addParticipant(*m_app, Welding, "P1");
    addParticipant(*m_app, WeldingAgain, "P1");
    TFormCorso *w = openCourse(Welding);
    pages(w)->setActivePageIndex(Partecipanti);
    TDBAdvGrid *people = grid(w, "GridM");
    QCOMPARE(column1(people), QStringList{"P1"});

    // The picker closed without a choice adds nothing.
    closePicker();
    button(w, "BtnAggiungiMansione")->click();
    QCOMPARE(m_app->dialogs.modalsShown.value(0), static_cast<QDialog *>(FormSelezionePersona));

    // Three people, the second a participant already.
    m_app->pickInNextPicker({Welding, "P1", "P2"});
    button(w, "BtnAggiungiMansione")->click();
    QCOMPARE(m_app->dialogs.texts(), QStringList{"Persona P1 già presente!"});
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Message);
    const QString ofCourse = QStringLiteral("corsipersone WHERE idcorso = %1 ORDER BY idpers");
    QCOMPARE(joined(*m_app, "idpers", ofCourse.arg(lit(Welding))), QStringList({"P1", "P2", Welding}).join('|'));
    // By surname, still on the row that was current.
    QCOMPARE(column1(people), QStringList({"P2", Welding, "P1"}));
    QCOMPARE(people->cells(1, people->row()), QString("P1"));

    // Taking away the current participant only.
    people->selectRow(gridRowOf(people, "P2"));
    people->setRow(gridRowOf(people, Welding));
    m_app->dialogs.confirmAnswers.enqueue(false);
    button(w, "BtnEliminaPartecipante")->click();
    QCOMPARE(joined(*m_app, "idpers", ofCourse.arg(lit(Welding))), QStringList({"P1", "P2", Welding}).join('|'));
    button(w, "BtnEliminaPartecipante")->click();
    // mid(1) skips the "già presente" message; both clicks asked the same question.
    QCOMPARE(m_app->dialogs.texts().mid(1), QStringList(2, "Togliere la persona selezionata dal corso?"));
    // Only the current row, Welding, went; P2, though selected, stays, and P1 in the other course
    // is untouched.
    QCOMPARE(joined(*m_app, "idpers", ofCourse.arg(lit(Welding))), QString("P1|P2"));
    QCOMPARE(joined(*m_app, "idpers", ofCourse.arg(lit(WeldingAgain))), QString("P1"));
    QCOMPARE(people->rowCount(), 3);
}

void TestCourseWindow::commandsUseTheCourseOwnKey()
{
    // An earlier version stored copies under codes longer than the column
    // and the code edit hold; the edit shows their start only. A server's
    // column refuses or cuts such a code, so only a file can hold one.
    if (m_app->db.isMariaDb())
        QSKIP("the server's column holds no code longer than its size");
    const QString code = "Saldatura ad arco, edizione straordinaria per manutentori";
    addCourse(*m_app, code);
    addParticipant(*m_app, code, "P1");
    addCourseKnowledge(*m_app, code, "K1");
    TFormCorso *w = openFromList(code);
    QVERIFY(w);
    // The code edit shows only the start of the code, while the window keeps the whole code as its
    // key.
    QVERIFY(edit(w, "EditIdCorso")->text() != code);
    QCOMPARE(w->FidCorso(), code);
    const QString participants = QStringLiteral("corsipersone WHERE idcorso = %1 ORDER BY idpers").arg(lit(code));
    const QString items = QStringLiteral("corsiconoscenze WHERE idcorso = %1 ORDER BY idconosc").arg(lit(code));

    QVERIFY(clickTab(pages(w), Partecipanti));
    TDBAdvGrid *people = grid(w, "GridM");
    // Adding P2 and removing P1 act on rows under the whole long code.
    m_app->pickInNextPicker({"P2"});
    QVERIFY(clickButton(w, "BtnAggiungiMansione"));
    QCOMPARE(joined(*m_app, "idpers", participants), QString("P1|P2"));
    QCOMPARE(column1(people), QStringList({"P2", "P1"}));
    QVERIFY(clickRow(people, gridRowOf(people, "P1")));
    QVERIFY(clickButton(w, "BtnEliminaPartecipante"));
    QCOMPARE(joined(*m_app, "idpers", participants), QString("P2"));

    QVERIFY(clickTab(pages(w), Conoscenze));
    TDBAdvGrid *knowledge = grid(w, "GridC");
    m_app->pickInNextPicker({"K2"});
    QVERIFY(clickButton(w, "BtnAggiungiConoscenza"));
    QCOMPARE(joined(*m_app, "idconosc", items), QString("K1|K2"));
    QCOMPARE(column1(knowledge), QStringList({"K1", "K2"}));
    QVERIFY(clickRow(knowledge, gridRowOf(knowledge, "K1")));
    QVERIFY(clickButton(w, "BtnTogliConoscenza"));
    QCOMPARE(joined(*m_app, "idconosc", items), QString("K2"));

    // Nothing went under another code.
    QCOMPARE(m_app->sqlite("SELECT (SELECT count(*) FROM corsipersone) + (SELECT count(*) FROM corsiconoscenze)"),
             QString("2"));
    // Only the two confirmation questions appeared, and no error box.
    QCOMPARE(m_app->dialogs.texts(), QStringList({"Togliere la persona selezionata dal corso?",
                                                  "Togliere la conoscenza selezionata dal corso?"}));
}

// The course window stays open at this desk while another deletes the
// course: participants and knowledge picked then are not stored.
void TestCourseWindow::nothingIsAddedToACourseDeletedAtAnotherDesk()
{
    addCourse(*m_app, Welding);
    addParticipant(*m_app, Welding, "P1");
    TFormCorso *w = openFromList(Welding);
    QVERIFY(w);
    // The course and its participant and knowledge rows are deleted while this window stays open
    // on them.
    AppFixture::deleteAtAnotherDesk({"corsi", "corsiconoscenze", "corsipersone"}, "idcorso", Welding);
    const QString gone = QStringLiteral("Il corso \"%1\" è stato eliminato da un altro utente: non è stato salvato "
                                        "nulla. Chiudere la finestra.").arg(Welding);

    QVERIFY(clickTab(pages(w), Partecipanti));
    m_app->pickInNextPicker({"P1", "P2"});
    // Two people are picked, but a single error box with the course message appears.
    QVERIFY(clickButton(w, "BtnAggiungiMansione"));
    QCOMPARE(m_app->dialogs.texts(), QStringList{gone});
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Error);

    // Cleared so that the knowledge step is checked on its own.
    m_app->dialogs.clear();
    QVERIFY(clickTab(pages(w), Conoscenze));
    m_app->pickInNextPicker({"K1", "K2"});
    QVERIFY(clickButton(w, "BtnAggiungiConoscenza"));
    QCOMPARE(m_app->dialogs.texts(), QStringList{gone});
    // Neither table gained a row, and the grids were left as they were.
    for (const char *table : {"corsipersone", "corsiconoscenze"})
        QCOMPARE(m_app->sqlite(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), QString("0"));
    QCOMPARE(grid(w, "GridM")->rowCount(), 1);
    QCOMPARE(grid(w, "GridC")->rowCount(), 1);
}

void TestCourseWindow::participantEvaluation_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("stored");
    // The OK stores the edits, while Annulla and the window's close box discard them.
    QTest::newRow("OK") << "BtnOk" << true;
    QTest::newRow("Annulla") << "BtnAnnulla" << false;
    QTest::newRow("close box") << QString() << false;
}

void TestCourseWindow::participantEvaluation()
{
    QFETCH(QString, ending);
    QFETCH(bool, stored);
    // C1 gets a title, which the dialog shows.
    m_app->exec("INSERT INTO corsi (idcorso, titolo) VALUES ('C1', 'Carrelli elevatori')");
    addCourse(*m_app, "C2");
    // The fourth argument sets all three evaluation fields, as evaluation() later shows with
    // 'prima'|'prima'|'prima'.
    addParticipant(*m_app, "C1", "P1", "prima");
    addParticipant(*m_app, "C1", "P2", "prima");
    addParticipant(*m_app, "C2", "P2", "prima");
    TFormCorso *w = openCourse("C1");
    pages(w)->setActivePageIndex(Partecipanti);
    TDBAdvGrid *people = grid(w, "GridM");
    // P2 is made current, so it is the participant evaluated.
    people->setRow(gridRowOf(people, "P2"));
    // Where the dialog stands, each time, in the middle of the main window.
    QList<QPoint> middles;

    // ending is captured by value and middles by reference, so the handler can record the dialog's
    // position while the modal is shown.
    m_app->dialogs.workNextModal([ending, &middles](QDialog *shown) {
        middles << shown->geometry().center();
        QCOMPARE(shown, static_cast<QDialog *>(FormValutazionePersonaCorso));
        QCOMPARE(shown->findChild<TDBText *>("DBTCognome")->text(), QString("Bruni"));
        QCOMPARE(shown->findChild<TDBText *>("DBTNome")->text(), QString("Luca"));
        QCOMPARE(shown->findChild<TDBText *>("DBTTitolo")->text(), QString("Carrelli elevatori"));
        auto *memo = shown->findChild<TDBAdvMemo *>("MemoValAlunno");
        QCOMPARE(memo->text(), QString("prima"));
        // Select-all and typing replace "prima"; Return adds a line break, so the stored value is
        // 'attento\ne più veloce'.
        memo->editor()->selectAll();
        typeText(memo->editor(), "attento");
        QTest::keyClick(memo->editor(), Qt::Key_Return);
        typeText(memo->editor(), QStringLiteral("e più veloce"));
        QPlainTextEdit *comments = shown->findChild<TDBAdvMemo *>("MemoCOmmenti")->editor();
        // The comments keep their text and get " bis" at the end, giving 'prima bis'; the
        // teacher's field is left at 'prima'.
        comments->moveCursor(QTextCursor::End);
        typeText(comments, " bis");
        // An empty ending stands for the close box.
        if (ending.isEmpty())
            shown->close();
        else
            QTest::mouseClick(shown->findChild<QPushButton *>(ending), Qt::LeftButton);
    });
    button(w, "BtnValutazionePersona")->click();

    // An empty handler queue shows the dialog was actually shown and handled.
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    // On failure, the last message text is printed.
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(evaluation(*m_app, "C1", "P2"),
             stored ? QStringLiteral("'attento\ne più veloce'|'prima'|'prima bis'") : QString("'prima'|'prima'|'prima'"));
    // The same course's other participant and the same person in another course keep their values.
    QCOMPARE(evaluation(*m_app, "C1", "P1"), QString("'prima'|'prima'|'prima'"));
    QCOMPARE(evaluation(*m_app, "C2", "P2"), QString("'prima'|'prima'|'prima'"));
    QVERIFY(!FormValutazionePersonaCorso->isVisible());
    // The grid is still on P2 after the dialog.
    QCOMPARE(people->cells(1, people->row()), QString("P2"));

    // The next use shows the other participant, by a double-click, in the
    // same place.
    m_app->dialogs.workNextModal([&middles](QDialog *shown) {
        middles << shown->geometry().center();
        QCOMPARE(shown->findChild<TDBText *>("DBTCognome")->text(), QString("Rossi"));
        QCOMPARE(shown->findChild<TDBAdvMemo *>("MemoValAlunno")->text(), QString("prima"));
        shown->close();
    });
    // A double-click on P1 opens the same dialog, now for Rossi.
    doubleClickRow(people, gridRowOf(people, "P1"));
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    // Both openings are centred on the main window.
    QCOMPARE(middles, QList<QPoint>(2, FormPrincipale->geometry().center()));
}

void TestCourseWindow::knowledgeIsEvaluatedForTheCurrentParticipant()
{
    addCourse(*m_app, "C1");
    addParticipant(*m_app, "C1", "P1");
    addParticipant(*m_app, "C1", "P2");
    TFormCorso *w = openCourse("C1");

    // Items are linked through the knowledge picker, each once.
    addCourseKnowledge(*m_app, "C1", "K1");
    // A raw handler must return the dialog result; it shows the picker, Ctrl-clicks both rows to
    // select them together and presses BtnSeleziona.
    m_app->dialogs.modalHandlers.enqueue([](QDialog *shown) {
        auto *picker = static_cast<PickerDialog *>(shown);
        picker->show();
        for (const char *code : {"K1", "K2"})
            QTest::mouseClick(picker->grid()->view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              rowCentre(picker->grid(), gridRowOf(picker->grid(), code)));
        picker->findChild<QPushButton *>("BtnSeleziona")->click();
        return picker->result();
    });
    button(w, "BtnAggiungiConoscenza")->click();
    QCOMPARE(m_app->dialogs.texts(), QStringList{"Conoscenza K1 già presente!"});
    TDBAdvGrid *items = grid(w, "GridC");
    // Row 0 holds the column titles, with their spelling as it stands.
    QCOMPARE(QStringList({items->cells(1, 0), items->cells(2, 0), items->cells(3, 0)}),
             QStringList({"Id. Conoscienza", "Descrizione Conoscienza", "Gruppo"}));
    QCOMPARE(column1(items), QStringList({"K1", "K2"}));
    // Linking an item changes nobody's knowledge.
    QCOMPARE(joined(*m_app, "presente", "conoscenzepersone"), QString("0|0|0|0"));

    // The participant made current on the other page is the one evaluated.
    pages(w)->setActivePageIndex(Partecipanti);
    grid(w, "GridM")->setRow(gridRowOf(grid(w, "GridM"), "P1"));
    pages(w)->setActivePageIndex(Conoscenze);
    items->setRow(gridRowOf(items, "K2"));
    // The knowledge dialog is captioned with P1's name and shows K2; ticking presente and pressing
    // OK stores it.
    m_app->dialogs.workNextModal([](QDialog *shown) {
        QCOMPARE(shown, static_cast<QDialog *>(FormValutazione));
        QCOMPARE(static_cast<TForm *>(shown)->caption(), QString("Valutazione: Rossi Anna"));
        QCOMPARE(shown->findChild<TDBAdvEdit *>("EditIdConoscenza")->text(), QString("K2"));
        QTest::mouseClick(shown->findChild<TDBCheckBox *>("CBPresente"), Qt::LeftButton);
        QTest::mouseClick(shown->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
    });
    doubleClickRow(items, gridRowOf(items, "K2"));
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    // Only the pair P1 and K2 is now present.
    QCOMPARE(joined(*m_app, "idpers || idconosc", "conoscenzepersone WHERE presente = 1"), QString("P1K2"));
    QCOMPARE(items->cells(1, items->row()), QString("K2"));

    // Taking the item away from the course leaves the person's row alone.
    button(w, "BtnTogliConoscenza")->click();
    QCOMPARE(m_app->dialogs.lastText(), QString("Togliere la conoscenza selezionata dal corso?"));
    QCOMPARE(joined(*m_app, "idconosc", "corsiconoscenze"), QString("K1"));
    QCOMPARE(joined(*m_app, "idpers || idconosc", "conoscenzepersone WHERE presente = 1"), QString("P1K2"));
}

void TestCourseWindow::withoutAParticipantNothingIsEvaluated()
{
    addCourse(*m_app, "C1");
    addCourseKnowledge(*m_app, "C1", "K1");
    TFormCorso *w = openCourse("C1");
    // With no participant, neither button nor the double-click opens a modal or shows a box.
    for (const char *command : {"BtnValutazionePersona", "BtnValutazione"})
        button(w, command)->click();
    pages(w)->setActivePageIndex(Conoscenze);
    doubleClickRow(grid(w, "GridC"), 1);
    QVERIFY(m_app->dialogs.modalsShown.isEmpty());
    QVERIFY(m_app->dialogs.boxes.isEmpty());

    // Asked for a pair that has no row, the dialog offers nothing to edit
    // and "OK" adds no row.
    m_app->dialogs.workNextModal([](QDialog *shown) {
        for (const char *memo : {"MemoValAlunno", "MemoValDocente", "MemoCOmmenti"})
            QVERIFY(!shown->findChild<TDBAdvMemo *>(memo)->isEnabled());
        QTest::mouseClick(shown->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
    });
    // Asks directly for person P1 in course C1, a pair with no corsipersone row; the person code
    // comes first, then the course.
    FormValutazionePersonaCorso->evaluate("P1", "C1");
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    QVERIFY(m_app->dialogs.boxes.isEmpty());
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM corsipersone"), QString("0"));
}

// QTEST_MAIN creates the application and runs the class; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestCourseWindow)
#include "tst_coursewindow.moc"
