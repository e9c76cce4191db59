// The course lists: every course, or the courses of one knowledge item, each
// found again by its caption; a course deleted with its participants and
// knowledge links in one transaction; a course duplicated with its
// participants and knowledge items; and the course window opened from the
// person window.
#include "CourseData.h"

#include "catalogue/TFormConoscenze.h"
#include "courses/TFormCorsi.h"
#include "courses/TFormCorso.h"
#include "people/TFormPersona.h"
#include "platform/db/TADOQuery.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TPageControl.h"

#include <QAction>
#include <QProcess>

#include "support/BusyPointerProbe.h"
#include "support/WindowProbe.h"

using namespace Courses;

// Qt Test runs each private slot as a test, calling init before it and cleanup after it, and feeds
// each slot's rows from its `_data` partner through QFETCH. The tests drive the windows as a user
// would, then read the database back through m_app. m_app is created once in initTestCase and
// shared by every test, so each test relies on init to reset the rows and the dialog queues.
class TestCourseList : public QObject
{
    Q_OBJECT
private slots:
    // Builds the one fixture for the whole run. If it is not valid, the case stops here with the
    // database's own error text, and no test runs on a broken connection.
    void initTestCase();
    void cleanupTestCase();
    // Puts the same starting rows in place before every test. Clears the recorded boxes and queued
    // answers, so a test counts its boxes from zero and never consumes an answer left over by the
    // previous test.
    void init();
    void cleanup();

    void listsOpenSideBySideAndAreFoundByCaption();
    void deletionTakesParticipantsAndKnowledgeInOneTransaction_data();
    void deletionTakesParticipantsAndKnowledgeInOneTransaction();
    void duplicationCopiesTheCourseAndItsLinks_data();
    void duplicationCopiesTheCourseAndItsLinks();
    void duplicationWritesNothingWhenRefusedOrFailing_data();
    void duplicationWritesNothingWhenRefusedOrFailing();
    void duplicationRepeatedAfterTheServerStoppedIt_data();
    void duplicationRepeatedAfterTheServerStoppedIt();
    void copyCodeIsNoLongerThanItsColumn_data();
    void copyCodeIsNoLongerThanItsColumn();
    void pastedCopyCodeIsOneLineAndOpensAgain_data();
    void pastedCopyCodeIsOneLineAndOpensAgain();
    void courseOpensFromThePersonWindow();
    void duplicationShowsTheBusyPointerUntilItEnds_data();
    void duplicationShowsTheBusyPointerUntilItEnds();

private:
    TFormCorsi *openAllCourses();
    TFormCorsi *openCoursesOf(TFormConoscenze *knowledge, const QString &item);
    QString sql(const QString &query) const { return m_app->sqlite(query); }

    AppFixture *m_app = nullptr;
};

void TestCourseList::initTestCase()
{
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
}

void TestCourseList::cleanupTestCase()
{
    delete m_app;
}

void TestCourseList::init()
{
    // Two people and three knowledge items, K1 to K3. The item insert uses %1 twice, so K1 becomes
    // ('K1', 'Voce K1'). The single row in conoscenzepersone, P1 knowing K1, is what later tests
    // count as "1" to show that course work never touches people's own knowledge.
    People::clearAll(*m_app);
    People::addPerson(*m_app, "P1", "Rossi", "Anna");
    People::addPerson(*m_app, "P2", "Bruni", "Luca");
    for (const char *item : {"K1", "K2", "K3"})
        m_app->exec(QStringLiteral("INSERT INTO conoscenze (idconosc, descrizioneconoscenza) VALUES ('%1', 'Voce %1')")
                        .arg(QLatin1String(item)));
    m_app->exec("INSERT INTO conoscenzepersone (idpers, idconosc, presente, giudizio) VALUES ('P1', 'K1', 1, 'bene')");
    m_app->dialogs.clear();
    m_app->dialogs.confirmAnswers.clear();
    m_app->dialogs.inputAnswers.clear();
    m_app->dialogs.modalHandlers.clear();
}

// Runs after every test. It drops the refusal named "blocca" that some tests install, so a later
// test's INSERT or DELETE is not refused. It then closes the windows, so a test starts with no
// child forms open.
void TestCourseList::cleanup()
{
    m_app->exec(m_app->db.dropRefusal("blocca"));
    People::closeAllWindows();
}

// Returns null when the "Corsi1" menu item cannot be chosen. Otherwise it looks the window up by
// object name and caption together. The caption "Corsi" is what separates the list of every course
// from the per-item lists, which share the object name FormCorsi.
TFormCorsi *TestCourseList::openAllCourses()
{
    if (!chooseMenuItem(FormPrincipale->menuAction("Corsi1")))
        return nullptr;
    return qobject_cast<TFormCorsi *>(FormDS->GetChildFormSpec(FormPrincipale, "FormCorsi", "Corsi"));
}

// Returns null if the item is not among the knowledge window's rows. Otherwise it moves that
// window's query onto the item, so the button opens the list for that item, whose caption is e.g.
// "Corsi per conoscenza: K1".
TFormCorsi *TestCourseList::openCoursesOf(TFormConoscenze *knowledge, const QString &item)
{
    if (!knowledge->ADOQryConoscenze->locate("idconosc", item))
        return nullptr;
    button(knowledge, "BtnVisualizzaCorsiRelativi")->click();
    return qobject_cast<TFormCorsi *>(
        FormDS->GetChildFormSpec(FormPrincipale, "FormCorsi", QStringLiteral("Corsi per conoscenza: ") + item));
}

// C3 has no planned start, C2 starts in January and C1 in March, so the expected order is C3, C2,
// C1. C1 and C2 are linked to K1, and only C2 to K2, which fixes what each per-item list must
// show.
void TestCourseList::listsOpenSideBySideAndAreFoundByCaption()
{
    addCourse(*m_app, "C1", "2024-03-01");
    addCourse(*m_app, "C2", "2024-01-10");
    addCourse(*m_app, "C3");
    addCourseKnowledge(*m_app, "C1", "K1");
    addCourseKnowledge(*m_app, "C2", "K1");
    addCourseKnowledge(*m_app, "C2", "K2");

    TFormCorsi *all = openAllCourses();
    QVERIFY2(all, "the course command is not available");
    QCOMPARE(all->objectName(), QString("FormCorsi"));
    // By planned start, then by code; a course without a start comes first.
    QCOMPARE(column1(grid(all, "DBAdvGrid1")), QStringList({"C3", "C2", "C1"}));

    FormPrincipale->menuAction("Conoscenze1")->trigger();
    auto *knowledge = qobject_cast<TFormConoscenze *>(FormDS->GetChildForm(FormPrincipale, "FormConoscenze"));
    QVERIFY(knowledge);
    TFormCorsi *ofK1 = openCoursesOf(knowledge, "K1");
    QVERIFY(ofK1);
    QCOMPARE(column1(grid(ofK1, "DBAdvGrid1")), QStringList({"C2", "C1"}));
    QCOMPARE(ofK1->owner(), static_cast<QObject *>(knowledge));
    TFormCorsi *ofK2 = openCoursesOf(knowledge, "K2");
    QVERIFY(ofK2 && ofK2 != ofK1);
    QCOMPARE(column1(grid(ofK2, "DBAdvGrid1")), QStringList{"C2"});
    // Four child windows: the full list, the knowledge window, and the two per-item lists.
    QCOMPARE(AppFixture::children().size(), 4);

    // Asked again, each list comes to the front, restored if minimized.
    QCOMPARE(openCoursesOf(knowledge, "K1"), ofK1);
    // Asking again for K1 returns the same list rather than a second one, and activates its
    // subwindow.
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), ofK1->subWindow());
    all->subWindow()->showMinimized();
    QCOMPARE(openAllCourses(), all);
    QVERIFY(!all->subWindow()->isMinimized());
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), all->subWindow());
    QCOMPARE(AppFixture::children().size(), 4);

    // The lists of single items do not count as the list of every course.
    button(all, "BtnClose")->click();
    // Flushed before the next lookup, so the closed full list is really gone and a new one must
    // open.
    AppFixture::flush();
    TFormCorsi *again = openAllCourses();
    QVERIFY(again);
    // Still four: the per-item lists were not taken for the full list, so opening it created a new
    // window beside them.
    QCOMPARE(AppFixture::children().size(), 4);

    // Closing the knowledge list takes its course lists with it.
    button(knowledge, "BtnClose")->click();
    AppFixture::flush();
    // The per-item lists had the knowledge window as owner, as checked when K1's list opened, so
    // they close with it and only the new full list remains.
    QCOMPARE(AppFixture::children(), QList<TForm *>{again});

    // Any other kind of list is empty.
    auto *other = new TFormCorsi(FormPrincipale, 2, QString());
    other->Show();
    QCOMPARE(other->caption(), QString("Corsi"));
    // One row is the header alone, since column1 reads data from row 1 onwards.
    QCOMPARE(grid(other, "DBAdvGrid1")->rowCount(), 1);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

// The third row refuses the DELETE on corsipersone, so the deletion fails partway while the user
// has confirmed it.
void TestCourseList::deletionTakesParticipantsAndKnowledgeInOneTransaction_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("lastStatementFails");
    QTest::newRow("confirmed") << true << false;
    QTest::newRow("not confirmed") << false << false;
    QTest::newRow("third statement fails") << true << true;
}

// Checks that the confirmation decides, that one refused statement undoes the other deletions, and
// that the course whose code extends the deleted one's code is never touched.
void TestCourseList::deletionTakesParticipantsAndKnowledgeInOneTransaction()
{
    QFETCH(bool, confirmed);
    QFETCH(bool, lastStatementFails);
    // Two courses with the same people and items; the second's code starts
    // with the first's.
    for (const QString &course : {Welding, WeldingAgain}) {
        addCourse(*m_app, course, "2024-01-01");
        addParticipant(*m_app, course, "P1", "bravo");
        addParticipant(*m_app, course, "P2");
        addCourseKnowledge(*m_app, course, "K1");
    }
    // Installs a refusal named "blocca" for DELETE on corsipersone, with the message "bloccato";
    // cleanup drops it.
    if (lastStatementFails)
        m_app->exec(m_app->db.refusal("blocca", "DELETE", "corsipersone", QString(), "bloccato"));
    // One text of three counts, with %1 used three times for the same code. A course with two
    // participants and one item reads "1 2 1", and a fully deleted one reads "0 0 0".
    const QString counts = QStringLiteral("SELECT (SELECT count(*) FROM corsi WHERE idcorso = %1) || ' ' || "
                                          "(SELECT count(*) FROM corsipersone WHERE idcorso = %1) || ' ' || "
                                          "(SELECT count(*) FROM corsiconoscenze WHERE idcorso = %1)");

    TFormCorsi *list = openAllCourses();
    QVERIFY(list);
    // Locating Welding ("Sald'1") must not land on "Sald'1 bis". The counts for WeldingAgain below
    // show that the deletion did not match it by prefix either.
    QVERIFY(list->ADOQryCorsi->locate("idcorso", Welding));
    m_app->dialogs.confirmAnswers.enqueue(confirmed);
    button(list, "BtnEliminaCorso")->click();

    QCOMPARE(m_app->dialogs.boxes.value(0).text, QString("Eliminare definitivamente il corso selezionato?"));
    // A refused statement leaves "1 2 1" even for rows that other statements removed before it,
    // which is what shows the three deletions share one transaction.
    const bool deleted = confirmed && !lastStatementFails;
    QCOMPARE(sql(counts.arg(lit(Welding))), QString(deleted ? "0 0 0" : "1 2 1"));
    QCOMPARE(sql(counts.arg(lit(WeldingAgain))), QString("1 2 1"));
    // The people's own knowledge is not the course's.
    QCOMPARE(sql("SELECT count(*) FROM conoscenzepersone"), QString("1"));
    // A refused deletion adds an error box after the confirmation. It starts with the fixed prefix
    // and carries the server's refusal text.
    if (lastStatementFails) {
        QCOMPARE(m_app->dialogs.boxes.size(), 2);
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
        QVERIFY(m_app->dialogs.boxes[1].text.startsWith("Errore durante eliminazione! "));
        QVERIFY(m_app->dialogs.boxes[1].text.contains("bloccato"));
    } else {
        QCOMPARE(m_app->dialogs.boxes.size(), 1);
    }
    // The list is read again after a deletion. Both courses share a start date, so the order falls
    // to the code, and "Sald'1" sorts before "Sald'1 bis".
    QCOMPARE(column1(grid(list, "DBAdvGrid1")),
             deleted ? QStringList{WeldingAgain} : QStringList({Welding, WeldingAgain}));
}

// An empty source means no rows are inserted and nothing is located, so the copy is made from an
// empty list.
void TestCourseList::duplicationCopiesTheCourseAndItsLinks_data()
{
    QTest::addColumn<QString>("source");   // empty: an empty list
    QTest::addColumn<QString>("copy");
    QTest::addColumn<bool>("fromKnowledgeList");
    QTest::newRow("every column, codes with quotes") << Welding << WeldingAgain << false;
    QTest::newRow("missing values stay missing") << QString("C2") << QString("C2 copia") << false;
    QTest::newRow("from the list of one item") << Welding << QString("C9") << true;
    QTest::newRow("from an empty list") << QString() << QString("Nuovo") << false;
}

// Whatever the source, the setup inserts both Welding, with every column filled, and C2, with a
// title only. So the copy must take the located course and not simply the first row.
void TestCourseList::duplicationCopiesTheCourseAndItsLinks()
{
    QFETCH(QString, source);
    QFETCH(QString, copy);
    QFETCH(bool, fromKnowledgeList);
    if (!source.isEmpty()) {
        addFullCourse(*m_app, Welding, "2024-03-01");
        addParticipant(*m_app, Welding, "P1", "ottimo");
        addParticipant(*m_app, Welding, "P2", "sufficiente");
        for (const char *item : {"K1", "K2", "K3"})
            addCourseKnowledge(*m_app, Welding, QLatin1String(item));
        m_app->exec("INSERT INTO corsi (idcorso, titolo) VALUES ('C2', 'Solo titolo')");
        addParticipant(*m_app, "C2", "P2");
    }

    TFormCorsi *list = nullptr;
    if (fromKnowledgeList) {
        FormPrincipale->menuAction("Conoscenze1")->trigger();
        list = openCoursesOf(qobject_cast<TFormConoscenze *>(FormDS->GetChildForm(FormPrincipale, "FormConoscenze")),
                             "K1");
    } else {
        list = openAllCourses();
    }
    QVERIFY(list);
    if (!source.isEmpty())
        QVERIFY(list->ADOQryCorsi->locate("idcorso", source));
    // The queued code answers the input box that the button shows.
    m_app->dialogs.inputAnswers.enqueue(copy);
    button(list, "BtnDuplicacorso")->click();

    // A single box, the input, means no error was shown.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Input);
    QCOMPARE(m_app->dialogs.boxes[0].title, QString("Duplica Corso Selezionato"));
    QCOMPARE(m_app->dialogs.boxes[0].text, QString("Indicare il codice per il nuovo corso"));

    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM corsi WHERE idcorso = %1").arg(lit(copy))), QString("1"));
    // courseRow lists sixteen columns, so a course that has only its code reads as sixteen NULLs
    // joined by "|". That is the copy made from an empty list.
    const QString nothing = QStringList(16, "NULL").join('|');
    // Otherwise the copy matches its source column by column, including the quoted title and the
    // two-line description.
    QCOMPARE(courseRow(*m_app, copy), source.isEmpty() ? nothing : courseRow(*m_app, source));
    // quote('') is two quote marks, so "''''''" means three empty texts. The two evaluations and
    // the comments are blanked rather than copied, even for C2's P2, whose source values are NULL.
    const QString participants = "idpers || ':' || quote(valutazionealunno) || quote(valutazionedocente) || quote(commenti)";
    const QString ofCourse = QStringLiteral("corsipersone WHERE idcorso = %1 ORDER BY idpers");
    QCOMPARE(joined(*m_app, participants, ofCourse.arg(lit(copy))),
             source.isEmpty() ? QString() : (source == "C2" ? QString("P2:''''''") : QString("P1:''''''|P2:''''''")));
    // The source keeps its evaluations.
    if (source == Welding)
        QCOMPARE(joined(*m_app, "idpers || ':' || valutazionealunno", ofCourse.arg(lit(source))),
                 QString("P1:ottimo|P2:sufficiente"));
    // Only Welding has knowledge links, and all three are copied. C2 and the empty list give none.
    QCOMPARE(joined(*m_app, "idconosc", QStringLiteral("corsiconoscenze WHERE idcorso = %1 ORDER BY idconosc").arg(lit(copy))),
             source == Welding ? QString("K1|K2|K3") : QString());
    // Still the single row made in init.
    QCOMPARE(sql("SELECT count(*) FROM conoscenzepersone"), QString("1"));

    // The list shows the copy, and the copy's window is open.
    QVERIFY(column1(grid(list, "DBAdvGrid1")).contains(copy));
    // The copy's window is found by its caption and is owned by the list it was made from.
    TForm *window = FormDS->GetChildFormSpec(FormPrincipale, "FormCorso", QStringLiteral("Scheda Corso: ") + copy);
    QVERIFY(qobject_cast<TFormCorso *>(window));
    QCOMPARE(window->owner(), static_cast<QObject *>(list));
}

// An empty answer stands for a cancelled box. Welding is a code already in use. The third row
// refuses the insert of knowledge links, after the course row and participants may already have
// been written.
void TestCourseList::duplicationWritesNothingWhenRefusedOrFailing_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("linkInsertFails");
    QTest::addColumn<QString>("error");
    QTest::newRow("cancelled") << QString() << false << QString();
    QTest::newRow("code in use") << Welding << false
                                 << QStringLiteral("Impossibile duplicare corso perchè esiste già un ") + Welding;
    QTest::newRow("a link cannot be stored") << QString("C9") << true << QString("Errore durante duplicazione! ");
}

void TestCourseList::duplicationWritesNothingWhenRefusedOrFailing()
{
    QFETCH(QString, answer);
    QFETCH(bool, linkInsertFails);
    QFETCH(QString, error);
    // Both courses are complete, so a copy of either would add rows to every table.
    for (const QString &course : {Welding, WeldingAgain}) {
        addCourse(*m_app, course, "2024-01-01");
        addParticipant(*m_app, course, "P1");
        addCourseKnowledge(*m_app, course, "K1");
    }
    if (linkInsertFails)
        m_app->exec(m_app->db.refusal("blocca", "INSERT", "corsiconoscenze", QString(), "bloccato"));
    // A snapshot of participant and course codes, compared after the click with the same queries
    // in the same order.
    const QString before = joined(*m_app, "idcorso || idpers", "corsipersone") + joined(*m_app, "idcorso", "corsi");

    TFormCorsi *list = openAllCourses();
    QVERIFY(list);
    // The copy is made from WeldingAgain, so the "code in use" answer names the other course.
    QVERIFY(list->ADOQryCorsi->locate("idcorso", WeldingAgain));
    m_app->dialogs.inputAnswers.enqueue(answer);
    button(list, "BtnDuplicacorso")->click();

    // Neither courses nor participants changed; with a refused link insert this shows that the
    // earlier inserts were rolled back.
    QCOMPARE(joined(*m_app, "idcorso || idpers", "corsipersone") + joined(*m_app, "idcorso", "corsi"), before);
    // Two links, one per course, as set up.
    QCOMPARE(sql("SELECT count(*) FROM corsiconoscenze"), QString("2"));
    // One box, the input, when cancelled; an error box follows it otherwise.
    QCOMPARE(m_app->dialogs.boxes.size(), error.isEmpty() ? 1 : 2);
    if (!error.isEmpty()) {
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
        QVERIFY2(m_app->dialogs.boxes[1].text.startsWith(error), qPrintable(m_app->dialogs.boxes[1].text));
    }
    if (linkInsertFails)
        QVERIFY(m_app->dialogs.boxes[1].text.contains("bloccato"));
    // No window opens, and the list, not read again, still stands on the
    // course (the first row is the other one).
    QCOMPARE(AppFixture::children(), QList<TForm *>{list});
    // Both courses share a start date and Welding sorts first, so landing on WeldingAgain shows
    // the query was neither moved nor reset.
    QCOMPARE(list->ADOQryCorsi->fieldByName("idcorso").asString(), WeldingAgain);
}

// Each stop is a MariaDB KILL statement prefix, to which the program's session id is appended. A
// prefix with QUERY ends only the running statement; without it, the session ends.
void TestCourseList::duplicationRepeatedAfterTheServerStoppedIt_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("told");
    QTest::newRow("the session ended") << "KILL "
                                       << "La connessione al database si era interrotta (il server chiude le sessioni "
                                          "rimaste inattive a lungo, o è stato riavviato): nulla è stato salvato. La "
                                          "connessione è stata riaperta: ripetere \"Duplica Corso\".\n";
    QTest::newRow("the statement stopped") << "KILL QUERY "
                                           << "Il server del database ha interrotto l'operazione (l'ha fermata un "
                                              "amministratore, o è durata più del tempo concesso): nulla è stato "
                                              "salvato. Ripetere \"Duplica Corso\".\n";
}

// The server stops "Duplica Corso" while it copies a course: the copy of
// the course's knowledge waits for a row that another desk holds, and
// meanwhile the server ends the program's session, taking the transaction
// with it, or stops that one statement, and the program rolls back the
// rest. The box says that nothing was stored and names "Duplica Corso" as
// the command to repeat; repeating it copies the course.
void TestCourseList::duplicationRepeatedAfterTheServerStoppedIt()
{
    QFETCH(QString, stop);
    QFETCH(QString, told);
    // SQLite has no second session to issue KILL, so the test needs the server.
    if (!m_app->db.isMariaDb())
        QSKIP("only a server stops the program's work");
    addCourse(*m_app, Welding, "2024-01-01");
    addParticipant(*m_app, Welding, "P1");
    addCourseKnowledge(*m_app, Welding, "K1");
    const QString copy = QStringLiteral("C9");
    TFormCorsi *list = openAllCourses();
    QVERIFY(list);
    TDBAdvGrid *courses = grid(list, "DBAdvGrid1");
    // The course is chosen by clicking its row, as a user would.
    QVERIFY(clickRow(courses, gridRowOf(courses, Welding)));
    // Another connection holds the C9/K1 link row, so the program's copy of that link waits on it.
    DeskHoldingRows otherDesk(
        QStringLiteral("INSERT INTO corsiconoscenze (idcorso, idconosc) VALUES (%1, 'K1')").arg(lit(copy)));
    {
        // The copy waits for the row until the server stops it.
        const PatientSession program = m_app->patientSession();
        // Armed before the click. When the program's session starts waiting for a lock, the
        // administrator sends e.g. "KILL QUERY 42" for session 42.
        const auto administrator = m_app->db.onceSessionWaitsForALock(program.id(), stop + program.id());
        m_app->dialogs.inputAnswers.enqueue(copy);
        QVERIFY(clickButton(list, "BtnDuplicacorso"));
        // Released only after the click has returned, so the program's insert was waiting when the
        // stop came.
        otherDesk.letGo();
        // Empty when the administrator did send its statement; otherwise the reason it did not.
        const QString missed = TestDatabase::failureOf(*administrator);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }

    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
    QVERIFY2(m_app->dialogs.boxes[1].text.startsWith("Errore durante duplicazione! " + told),
             qPrintable(m_app->dialogs.boxes[1].text));
    // Nothing under C9 remains in any of the three tables, whichever way the server stopped the
    // work.
    const QString ofCopy = QStringLiteral(" WHERE idcorso = ") + lit(copy);
    for (const char *table : {"corsi", "corsipersone", "corsiconoscenze"})
        QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table) + ofCopy), QString("0"));
    QCOMPARE(AppFixture::children(), QList<TForm *>{list});

    // The same code again: the third box is this second input box, with no error after it. On
    // failure the last text is printed.
    m_app->dialogs.inputAnswers.enqueue(copy);
    QVERIFY(clickButton(list, "BtnDuplicacorso"));
    QVERIFY2(m_app->dialogs.boxes.size() == 3, qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(joined(*m_app, "idpers", "corsipersone" + ofCopy), QString("P1"));
    QCOMPARE(joined(*m_app, "idconosc", "corsiconoscenze" + ofCopy), QString("K1"));
    QVERIFY(FormDS->GetChildFormSpec(FormPrincipale, "FormCorso", QStringLiteral("Scheda Corso: ") + copy));
}

void TestCourseList::copyCodeIsNoLongerThanItsColumn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("longer than the column") << "Saldatura ad arco, edizione straordinaria per manutentori";
    // Two wide capitals, repeated half the column length, make exactly MaxCodeLength characters,
    // testing that a full-length code still shows whole.
    QTest::newRow("as long as the column, in wide capitals") << QString("WM").repeated(TFormCorso::MaxCodeLength / 2);
}

void TestCourseList::copyCodeIsNoLongerThanItsColumn()
{
    QFETCH(QString, typed);
    addCourse(*m_app, Welding, "2024-01-01");
    addParticipant(*m_app, Welding, "P1");
    addCourse(*m_app, "C0", "2023-01-01");
    TFormCorsi *list = openAllCourses();
    QVERIFY(list);
    TDBAdvGrid *courses = grid(list, "DBAdvGrid1");
    QVERIFY(clickRow(courses, gridRowOf(courses, Welding)));
    // The typed text must reach the limit, or the truncation below would prove nothing.
    QVERIFY(typed.size() >= TFormCorso::MaxCodeLength);
    m_app->dialogs.inputAnswers.enqueue(typed);
    QString typedInBox;
    bool shownWhole = false;
    // Called with the input box once the answer is typed. It records what the edit holds and
    // whether every character is visible in it.
    m_app->dialogs.inputBoxTyped = [&](QInputDialog &box) {
        auto *edit = box.findChild<QLineEdit *>();
        typedInBox = edit->text();
        shownWhole = showsWholeText(edit);
    };
    // Clears the callback even when a check fails and returns early, so later tests do not run it.
    const auto stopLooking = qScopeGuard([this] { m_app->dialogs.inputBoxTyped = nullptr; });
    QVERIFY(clickButton(list, "BtnDuplicacorso"));

    // The box took the code as far as the column holds it, and showed it
    // whole.
    const QString copy = typed.left(TFormCorso::MaxCodeLength);
    QCOMPARE(typedInBox, copy);
    QVERIFY(shownWhole);
    // Exactly one course was added, under the truncated code, and the participant link uses that
    // same code.
    QCOMPARE(joined(*m_app, "idcorso", "corsi ORDER BY idcorso"), "C0|" + Welding + "|" + copy);
    QCOMPARE(joined(*m_app, "idcorso || ':' || idpers", "corsipersone ORDER BY idcorso"),
             Welding + ":P1|" + copy + ":P1");
    auto *window = qobject_cast<TFormCorso *>(
        FormDS->GetChildFormSpec(FormPrincipale, "FormCorso", QStringLiteral("Scheda Corso: ") + copy));
    QVERIFY(window);
    QCOMPARE(window->findChild<TDBAdvEdit *>("EditIdCorso")->text(), copy);
    // The copy's window reads its participants under the truncated code, so P1 is found.
    QCOMPARE(column1(grid(window, "GridM")), QStringList{"P1"});
}

// Line ends at the end are dropped; a break or tab inside becomes one blank; blanks already there
// are kept. So "Sal\r\nd'2\n\n" gives "Sal d'2", and " C\t2 \r\n" gives " C 2 ".
void TestCourseList::pastedCopyCodeIsOneLineAndOpensAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("code");
    QTest::newRow("cell with LF") << "Ctrl+V" << "C2\n" << "C2";
    QTest::newRow("cell with CR LF") << "Ctrl+V" << "C2\r\n" << "C2";
    QTest::newRow("cell with CR") << "Ctrl+V" << "C2\r" << "C2";
    QTest::newRow("two cells, blanks kept") << "Ctrl+V" << " C\t2 \r\n" << " C 2 ";
    QTest::newRow("breaks inside and at the end") << "Ctrl+V" << "Sal\r\nd'2\n\n" << "Sal d'2";
    QTest::newRow("accents, euro, emoji") << "Ctrl+V" << QStringLiteral("Corso è € 😀\r\n")
                                          << QStringLiteral("Corso è € 😀");
    QTest::newRow("from the context menu") << "menu" << "C2\r\n" << "C2";
    QTest::newRow("dropped") << "drop" << "C2\n" << "C2";
}

// A code copied from a spreadsheet and pasted into "Duplica Corso": the box
// shows one line, the copy is stored under it exactly, blanks included, and
// the code typed again finds the copy and opens it.
void TestCourseList::pastedCopyCodeIsOneLineAndOpensAgain()
{
    QFETCH(QString, how);
    QFETCH(QString, clipboard);
    QFETCH(QString, code);
    addCourse(*m_app, "C1", "2024-01-01");
    addParticipant(*m_app, "C1", "P1");
    TFormCorsi *list = openAllCourses();
    QVERIFY(list);
    TDBAdvGrid *courses = grid(list, "DBAdvGrid1");
    QVERIFY(clickRow(courses, gridRowOf(courses, "C1")));
    // The queued answer is empty, so the code in the box can come only from the paste.
    m_app->dialogs.inputAnswers.enqueue(QString(""));
    QString shown;
    m_app->dialogs.inputBoxTyped = [&](QInputDialog &box) {
        // Pastes by shortcut, context menu or drop, as `how` says. `shown` stays empty if the
        // paste fails, and the comparison below then fails.
        if (pasteText(clipboard, how))
            shown = box.findChild<QLineEdit *>()->text();
    };
    const auto stopLooking = qScopeGuard([this] { m_app->dialogs.inputBoxTyped = nullptr; });
    QVERIFY(clickButton(list, "BtnDuplicacorso"));

    QCOMPARE(shown, code);
    QVERIFY2(m_app->dialogs.boxes.size() == 1, qPrintable(m_app->dialogs.lastText()));
    // Compared as UTF-8 hex, so blanks, accents and emoji must match byte for byte: " C 2 " gives
    // "2043203220".
    const QString codeBytes = QString::fromLatin1(code.toUtf8().toHex().toUpper());
    // Exactly one course besides C1, with the expected bytes, and its participant row uses the
    // same code.
    QCOMPARE(m_app->db.sql("SELECT hex(idcorso) FROM corsi WHERE idcorso <> 'C1'"), codeBytes);
    QCOMPARE(m_app->db.sql(QStringLiteral("SELECT count(*) FROM corsipersone WHERE hex(idcorso) = '%1'").arg(codeBytes)),
             QString("1"));
    const QString caption = QStringLiteral("Scheda Corso: ") + code;
    TForm *copy = FormDS->GetChildFormSpec(FormPrincipale, "FormCorso", caption);
    QVERIFY(copy);
    copy->Close();
    AppFixture::flush();

    // Typing the code into the grid's search box must land the query on the copy, with outer
    // blanks included.
    auto *search = courses->findChild<QLineEdit *>("searchText");
    QVERIFY(clickAndType(search, code));
    QCOMPARE(list->ADOQryCorsi->fieldByName("idcorso").asString(), code);
    QVERIFY(clickButton(list, "BtnVisualizza"));
    auto *opened = qobject_cast<TFormCorso *>(FormDS->GetChildFormSpec(FormPrincipale, "FormCorso", caption));
    QVERIFY(opened);
    QCOMPARE(opened->findChild<TDBAdvEdit *>("EditIdCorso")->text(), code);
}

void TestCourseList::courseOpensFromThePersonWindow()
{
    // Both courses have P1, and C2 starts first, so the person's course grid lists C2 before C1.
    addCourse(*m_app, "C1", "2024-03-01");
    addCourse(*m_app, "C2", "2024-01-10");
    addParticipant(*m_app, "C1", "P1");
    addParticipant(*m_app, "C2", "P1");
    auto *person = new TFormPersona(FormPrincipale, "P1", false);
    person->Show();
    person->findChild<TPageControl *>("PC")->setActivePageIndex(8);
    TDBAdvGrid *courses = grid(person, "DBAdvGrid4");
    QCOMPARE(column1(courses), QStringList({"C2", "C1"}));

    courses->setRow(gridRowOf(courses, "C1"));
    button(person, "BtnVisualizzaCorso")->click();
    // The person window plus the course window that opened from it.
    QCOMPARE(AppFixture::children().size(), 2);
    auto *course = qobject_cast<TFormCorso *>(AppFixture::children().last());
    QVERIFY(course);
    QCOMPARE(course->caption(), QString("Scheda Corso: C1"));
    QCOMPARE(course->owner(), static_cast<QObject *>(person));

    // A double-click on the same course finds its window; on another course
    // it opens that one.
    FormPrincipale->mdiArea()->setActiveSubWindow(person->subWindow());
    doubleClickRow(courses, gridRowOf(courses, "C1"));
    QCOMPARE(AppFixture::children().size(), 2);
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), course->subWindow());
    // The window menu lists open windows by caption, so choosing the person's caption brings it
    // back.
    QVERIFY(chooseMenuItem(FormPrincipale->findChild<QMenu *>("Finestre1"), person->caption()));
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), person->subWindow());
    doubleClickRow(courses, gridRowOf(courses, "C2"));
    QCOMPARE(AppFixture::children().size(), 3);
    QCOMPARE(AppFixture::children().last()->caption(), QString("Scheda Corso: C2"));

    // A course deleted meanwhile opens no window.
    m_app->exec("DELETE FROM corsi WHERE idcorso = 'C2'");
    AppFixture::children().last()->Close();
    AppFixture::flush();
    doubleClickRow(courses, gridRowOf(courses, "C2"));
    // No window opens and no box reports it.
    QCOMPARE(AppFixture::children().size(), 2);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

// A successful copy, a copy refused before any write, and one that fails on a write.
void TestCourseList::duplicationShowsTheBusyPointerUntilItEnds_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("linkInsertFails");
    QTest::newRow("copied") << QString("C9") << false;
    QTest::newRow("code in use") << Welding << false;
    QTest::newRow("a link cannot be stored") << QString("C9") << true;
}

// From the code typed to the copy's window the pointer shows that the work
// goes on; the input box and an error box in the middle of it show the
// normal pointer, and so does everything after it.
void TestCourseList::duplicationShowsTheBusyPointerUntilItEnds()
{
    QFETCH(QString, answer);
    QFETCH(bool, linkInsertFails);
    addCourse(*m_app, Welding, "2024-01-01");
    addParticipant(*m_app, Welding, "P1");
    addCourseKnowledge(*m_app, Welding, "K1");
    if (linkInsertFails)
        m_app->exec(m_app->db.refusal("blocca", "INSERT", "corsiconoscenze", QString(), "bloccato"));
    TFormCorsi *list = openAllCourses();
    QVERIFY(list);
    QVERIFY(clickRow(grid(list, "DBAdvGrid1"), 1));
    // Records whether the busy pointer is showing at each box and at each activeChanged signal of
    // the list's query.
    BusyPointerProbe probe;
    probe.watch(list->ADOQryCorsi, &TDataSet::activeChanged);
    m_app->dialogs.inputAnswers.enqueue(answer);
    QVERIFY(clickButton(list, "BtnDuplicacorso"));

    // Only a free code with no refused insert produces a copy.
    const bool copied = answer != Welding && !linkInsertFails;
    QCOMPARE(m_app->dialogs.boxes.size(), copied ? 1 : 2);
    // Every box, the input included, was shown with the normal pointer.
    QCOMPARE(probe.atBoxes, QList<bool>(m_app->dialogs.boxes.size(), false));
    // The list is read again, then the copy's window opens.
    QCOMPARE(probe.atSignals, copied ? QList<bool>({true, true}) : QList<bool>());
    QCOMPARE(bool(FormDS->GetChildFormSpec(FormPrincipale, "FormCorso", "Scheda Corso: " + answer)), copied);
    // No override cursor is left behind in any row.
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestCourseList)
#include "tst_courselist.moc"
