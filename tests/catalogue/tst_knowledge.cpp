// The knowledge catalogue: the list and its guarded deletion, the record
// window with the propagation of a new item to every person, and the
// knowledge groups.
#include "CatalogueData.h"

#include "catalogue/TFormConoscenza.h"
#include "catalogue/TFormConoscenze.h"
#include "catalogue/TFormGruppiConoscenze.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TAdvDBLookupComboBox.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "support/OtherDesk.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Catalogue;

// All slots share one AppFixture; init() rewrites persons and groups before every test, and
// cleanup() closes windows and removes the slowing.
class TestKnowledge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void menuOpensEachListOnce_data();
    void menuOpensEachListOnce();
    void deletionIsGuarded_data();
    void deletionIsGuarded();
    void itemDeletedWhileAnotherDeskUsesIt_data();
    void itemDeletedWhileAnotherDeskUsesIt();
    void newItemReachesEveryPerson();
    void refusedNewItemStaysInInsertState();
    void newItemIsStoredWithEveryPersonsRowOrNothing();
    void newItemWhileAnotherDeskWorks_data();
    void newItemWhileAnotherDeskWorks();
    void updateCompletesWhileAnotherDeskRunsIt();
    void existingItemTakesTheChosenGroup();
    void groupIsAddedAsTyped();
    void pastedGroupIsAddedAsItsLine();
    void groupInUseIsNotDeleted_data();
    void groupInUseIsNotDeleted();

private:
    TFormConoscenze *openList();
    TFormGruppiConoscenze *openGroups();
    // Every form tested here keeps its main grid under the name DBAdvGrid1.
    static TDBAdvGrid *grid(TForm *form) { return form->findChild<TDBAdvGrid *>("DBAdvGrid1"); }
    static QPushButton *button(TForm *form, const char *name) { return form->findChild<QPushButton *>(name); }
    static void selectRow(TForm *form, const QString &code);
    static TFormConoscenza *recordWindow(const QString &caption);
    static void typeInto(TForm *form, const char *edit, const QString &text);
    static void chooseGroup(TFormConoscenza *record, const QString &group);
    // Returns the first value of any query as text, not only counts.
    QString count(const QString &sql) const { return m_app->sqlite(sql); }
    // The number, as text, of person-and-item pairs that lack a conoscenzepersone row; "0" means
    // every person holds every item.
    QString missingPairs() const;

    AppFixture *m_app = nullptr;
};

void TestKnowledge::initTestCase()
{
    m_app = new AppFixture;
    // Prints the database error if the fixture could not start.
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
}

void TestKnowledge::cleanupTestCase()
{
    delete m_app;
}

void TestKnowledge::init()
{
    clearAll(*m_app);
    // People active and not: propagation must reach them all.
    addPerson(*m_app, "P1", "Rossi", "Anna", 1);
    addPerson(*m_app, "P2", "Bruni", "Luca", 1);
    // P3 is inactive; rows given to every person must still reach her.
    addPerson(*m_app, "P3", "Conti", "Sara", 0);
    // Two seeded groups; the group tests count from these two.
    run(*m_app, {"INSERT INTO gruppiconoscenze (gruppo) VALUES ('Officina')",
                 "INSERT INTO gruppiconoscenze (gruppo) VALUES ('Magazzino')"});
    m_app->dialogs.clear();
    m_app->dialogs.confirmAnswers.clear();
    // Clears the queued input-box answers as well, which the group tests consume.
    m_app->dialogs.inputAnswers.clear();
}

void TestKnowledge::cleanup()
{
    AppFixture::closeAllChildren();
    run(*m_app, m_app->db.dropSlowing("frena"));
}

TFormConoscenze *TestKnowledge::openList()
{
    // Unlike the one in the job-role tests, this triggers the action without checking it;
    // qobject_cast gives nullptr when no list is found.
    FormPrincipale->menuAction("Conoscenze1")->trigger();
    return qobject_cast<TFormConoscenze *>(FormDS->GetChildForm(FormPrincipale, "FormConoscenze"));
}

TFormGruppiConoscenze *TestKnowledge::openGroups()
{
    FormPrincipale->menuAction("Gruppi1")->trigger();
    return qobject_cast<TFormGruppiConoscenze *>(FormDS->GetChildForm(FormPrincipale, "FormGruppiConoscenze"));
}

// Makes the first row whose column 1 equals code the current row. Row 0 is skipped, as it holds no
// item.
void TestKnowledge::selectRow(TForm *form, const QString &code)
{
    TDBAdvGrid *g = grid(form);
    for (int r = 1; r < g->rowCount(); ++r) {
        if (g->cells(1, r) == code) {
            g->setRow(r);
            return;
        }
    }
    // QFAIL marks the test as failed and returns from this helper only.
    QFAIL(qPrintable("no row " + code));
}

TFormConoscenza *TestKnowledge::recordWindow(const QString &caption)
{
    return qobject_cast<TFormConoscenza *>(FormDS->GetChildFormSpec(FormPrincipale, "FormConoscenza", caption));
}

void TestKnowledge::typeInto(TForm *form, const char *edit, const QString &text)
{
    // No focus is given here. keyClicks is used directly, and every text typed through this helper
    // is plain ASCII.
    QLineEdit *line = form->findChild<TDBAdvEdit *>(edit)->lineEdit();
    line->selectAll();
    QTest::keyClicks(line, text);
}

void TestKnowledge::chooseGroup(TFormConoscenza *record, const QString &group)
{
    auto *combo = record->findChild<TAdvDBLookupComboBox *>("AdvDBLookupComboBox1");
    QComboBox *box = combo->comboBox();
    // findText matches the whole text, so a group must be named exactly.
    const int row = box->findText(group);
    QVERIFY(row >= 0);
    // As the user picks it from the drop-down list.
    box->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, which Qt raises only on a user's choice, so it is
    // emitted here by hand.
    emit box->activated(row);
}

void TestKnowledge::menuOpensEachListOnce_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("knowledge") << "Conoscenze1" << "FormConoscenze" << "Lista Conoscenze";
    QTest::newRow("groups") << "Gruppi1" << "FormGruppiConoscenze" << "Gruppi Conoscenze";
}

void TestKnowledge::menuOpensEachListOnce()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QAction *action = FormPrincipale->menuAction(command);
    // The command must be enabled, and triggering it twice must still leave a single window.
    QVERIFY(action->isEnabled());
    action->trigger();
    action->trigger();
    QCOMPARE(AppFixture::children().size(), 1);
    TForm *list = AppFixture::children().first();
    // The one child must be the expected form, checked by object name and caption.
    QCOMPARE(list->objectName(), name);
    QCOMPARE(list->caption(), caption);
}

void TestKnowledge::deletionIsGuarded_data()
{
    // Each case is about the item "K'1"; "K" (its code is the start of the
    // other) has rows everywhere and must keep them all.
    QTest::addColumn<QStringList>("uses");
    QTest::addColumn<QString>("message");

    // Every refusal text starts with this line, followed by one line per blocking row.
    const QString heading = "NON posso Eliminare perchè presente in\n";
    // Only persons with presente = 1 are listed, so P3, present 0, is left out. Lines come as
    // persons, then roles, then courses.
    QTest::newRow("persons, role and course block it")
        << QStringList{"INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P1', 'K''1', 1)",
                       "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P2', 'K''1', 1)",
                       "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P3', 'K''1', 0)",
                       "INSERT INTO mansioniconoscenze (idmansione, idconosc) VALUES ('R1', 'K''1')",
                       "INSERT INTO corsiconoscenze (idcorso, idconosc) VALUES ('C1', 'K''1')"}
        << heading + "Persona: P1\nPersona: P2\nMansione: R1\nCorso: C1\n";
    // A person row with presente 0 does not block the deletion; only the two courses do.
    QTest::newRow("only a course blocks it")
        << QStringList{"INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P1', 'K''1', 0)",
                       "INSERT INTO corsiconoscenze (idcorso, idconosc) VALUES ('C1', 'K''1')",
                       "INSERT INTO corsiconoscenze (idcorso, idconosc) VALUES ('C2', 'K''1')"}
        << heading + "Corso: C1\nCorso: C2\n";
    // Person rows that are not present do not block the deletion, and they are deleted with the
    // item.
    QTest::newRow("nobody has it: deleted with its rows")
        << QStringList{"INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P1', 'K''1', 0)",
                       "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P2', 'K''1', 0)"}
        << QString();
}

void TestKnowledge::deletionIsGuarded()
{
    QFETCH(QStringList, uses);
    QFETCH(QString, message);
    addKnowledge(*m_app, "K");
    // A quote inside the code; seeded statements write it doubled, as 'K''1'.
    addKnowledge(*m_app, "K'1");
    // Rows for "K" in each table, so a deletion that matched by prefix would remove them too.
    run(*m_app, {"INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P1', 'K', 1)",
                 "INSERT INTO mansioniconoscenze (idmansione, idconosc) VALUES ('R1', 'K')",
                 "INSERT INTO corsiconoscenze (idcorso, idconosc) VALUES ('C1', 'K')"});
    run(*m_app, uses);
    // Builds counts for the item in conoscenze, conoscenzepersone, mansioniconoscenze and
    // corsiconoscenze, joined by "/". %1 goes in unquoted, so callers double the quote: K alone
    // gives "1/1/1/1".
    const QString rowsOf = "SELECT (SELECT count(*) FROM conoscenze WHERE idconosc='%1') || '/' || "
                           "(SELECT count(*) FROM conoscenzepersone WHERE idconosc='%1') || '/' || "
                           "(SELECT count(*) FROM mansioniconoscenze WHERE idconosc='%1') || '/' || "
                           "(SELECT count(*) FROM corsiconoscenze WHERE idconosc='%1')";
    // The item's counts before the attempt; a refusal must leave them unchanged.
    const QString itemBefore = count(rowsOf.arg("K''1"));

    TFormConoscenze *list = openList();
    QVERIFY(list);
    selectRow(list, "K'1");
    QTest::mouseClick(button(list, "BtnEliminaConoscenza"), Qt::LeftButton);

    QCOMPARE(m_app->dialogs.boxes.first().kind, Dialogs::BoxKind::Confirm);
    QCOMPARE(m_app->dialogs.boxes.first().text, QString("Eliminare definitivamente la conoscenza selezionata?"));
    if (message.isEmpty()) {
        QCOMPARE(m_app->dialogs.boxes.size(), 1);
        QCOMPARE(count(rowsOf.arg("K''1")), QString("0/0/0/0"));
        // The list is read again and no longer shows the item.
        QCOMPARE(grid(list)->rowCount(), 2);
        QCOMPARE(grid(list)->cells(1, 1), QString("K"));
    } else {
        // One error box lists every row that blocks the deletion.
        QCOMPARE(m_app->dialogs.boxes.size(), 2);
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
        QCOMPARE(m_app->dialogs.boxes[1].text, message);
        QCOMPARE(count(rowsOf.arg("K''1")), itemBefore);
    }
    // K's rows are untouched in every case.
    QCOMPARE(count(rowsOf.arg("K")), QString("1/1/1/1"));
}

void TestKnowledge::itemDeletedWhileAnotherDeskUsesIt_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<OtherDesk::First>("first");
    QTest::addColumn<QString>("listed");  // the other desk first
    QTest::addColumn<QString>("told");    // the deletion first
    const QString gone = QStringLiteral("La conoscenza \"K'1\" è stata eliminata da un altro utente: non è stato "
                                        "salvato nulla.");
    // Each use becomes two rows below, one for each order.
    const struct
    {
        const char *name;
        const char *use;
        QString listed;
        QString told;
    } uses[] = {
        {"a role requires it", "role", QStringLiteral("Mansione: R1\n"), gone},
        {"a course concerns it", "course", QStringLiteral("Corso: C1\n"), gone},
        // The evaluation changes the person's row that every person has.
        {"a person is found to have it", "present", QStringLiteral("Persona: P1\n"),
         QStringLiteral("Il record è stato modificato o eliminato da un altro utente dopo che è stato letto: le "
                        "modifiche non sono state salvate. Chiudere la finestra con Annulla e riaprirla per vedere i "
                        "dati attuali.")},
    };
    for (const auto &u : uses) {
        QTest::addRow("%s, the other desk first", u.name)
            << QString(u.use) << OtherDesk::First::OtherDesk << u.listed << QString();
        QTest::addRow("%s, the deletion first", u.name)
            << QString(u.use) << OtherDesk::First::Program << QString() << u.told;
    }
}

// The item is deleted from the list while another desk makes a role require
// it, a course concern it, or marks a person as having it. Either the
// deletion lists that use and keeps everything, or the item goes with every
// row of it and the other desk is told that its change was not stored:
// never a use stored there and removed unseen.
void TestKnowledge::itemDeletedWhileAnotherDeskUsesIt()
{
    QFETCH(QString, use);
    QFETCH(OtherDesk::First, first);
    QFETCH(QString, listed);
    QFETCH(QString, told);
    const QString item = QStringLiteral("K'1");
    addKnowledge(*m_app, "K");
    addKnowledge(*m_app, item);
    addRole(*m_app, "R1");
    // P1 already holds K'1 with presente 0, the row the "present" case changes, and K with
    // presente 1.
    run(*m_app, {"INSERT INTO corsi (idcorso, titolo) VALUES ('C1', 'Saldatura')",
                 "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P1', 'K''1', 0)",
                 "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P1', 'K', 1)"});
    // The people's rows of the item take a while to delete: the other desk
    // comes meanwhile.
    run(*m_app, m_app->db.slowing("frena", "DELETE", "conoscenzepersone"));
    OtherDesk::Prepare write;
    if (use == "role")
        write = OtherDesk::linkRow("mansioniconoscenze", belongsToJobRole, linksToKnowledge,
                                   {{"idmansione", "R1"}, {"idconosc", item}});
    else if (use == "course")
        write = OtherDesk::linkRow("corsiconoscenze", belongsToCourse, linksToKnowledge,
                                   {{"idcorso", "C1"}, {"idconosc", item}});
    else
        write = OtherDesk::markPresent("P1", item);
    TFormConoscenze *list = openList();
    QVERIFY(list);
    QVERIFY(clickRow(grid(list), gridRowOf(grid(list), item)));

    // The watched row is the item in conoscenze. The program's step is pressing delete, with the
    // selection made above.
    const OtherDesk::Outcome otherDesk = OtherDesk::whileTheProgramWorks(
        *m_app, first, {"conoscenze", "idconosc = " + lit(item)}, write,
        [&] { QVERIFY(clickButton(list, "BtnEliminaConoscenza")); });
    QVERIFY2(otherDesk.missed.isEmpty(), qPrintable(otherDesk.missed));

    // Like the counts in deletionIsGuarded, except that person rows are listed as idpers:presente;
    // coalesce turns none into an empty part, as in "0//0/0".
    const QString rowsOf = "SELECT (SELECT count(*) FROM conoscenze WHERE idconosc='%1') || '/' || "
                           "coalesce((SELECT group_concat(idpers || ':' || presente, ',') FROM conoscenzepersone "
                           "WHERE idconosc='%1'), '') || '/' || "
                           "(SELECT count(*) FROM mansioniconoscenze WHERE idconosc='%1') || '/' || "
                           "(SELECT count(*) FROM corsiconoscenze WHERE idconosc='%1')";
    QCOMPARE(m_app->dialogs.boxes.first().text, QString("Eliminare definitivamente la conoscenza selezionata?"));
    if (first == OtherDesk::First::OtherDesk) {
        QCOMPARE(otherDesk.told, QString());
        QCOMPARE(m_app->dialogs.boxes.size(), 2);
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
        QCOMPARE(m_app->dialogs.boxes[1].text, "NON posso Eliminare perchè presente in\n" + listed);
        // For example, with "present" the other desk set P1 to 1, giving "1/P1:1/0/0"; with "role"
        // P1 stays at 0 and one role row is added.
        const QString kept = use == "present" ? "1/P1:1/0/0" : use == "role" ? "1/P1:0/1/0" : "1/P1:0/0/1";
        QCOMPARE(count(rowsOf.arg("K''1")), QString(kept));
        // A header row plus K and K'1.
        QCOMPARE(grid(list)->rowCount(), 3);
    } else {
        QCOMPARE(otherDesk.told, told);
        QCOMPARE(m_app->dialogs.boxes.size(), 1);
        // The item, its person rows and every use are gone.
        QCOMPARE(count(rowsOf.arg("K''1")), QString("0//0/0"));
        QCOMPARE(grid(list)->rowCount(), 2);
    }
    // K and P1's present row for it are untouched in both orders.
    QCOMPARE(count(rowsOf.arg("K")), QString("1/P1:1/0/0"));
    // Whichever order ran, the program leaves no transaction open on its connection.
    QVERIFY(!FormDS->ADOCon->inTransaction());
}

void TestKnowledge::newItemReachesEveryPerson()
{
    addKnowledge(*m_app, "K1");
    TFormConoscenze *list = openList();
    QTest::mouseClick(button(list, "BtnInserimento"), Qt::LeftButton);
    TFormConoscenza *record = recordWindow("Inserimento Nuova Conoscenza");
    QVERIFY(record);
    // A new item's code can be edited.
    QVERIFY(record->findChild<TDBAdvEdit *>("EditIdConoscenza")->isEnabled());

    typeInto(record, "EditIdConoscenza", "K9");
    typeInto(record, "DBAdvEdit1", "Carrello elevatore");
    chooseGroup(record, "Magazzino");
    QTest::mouseClick(button(record, "BtnOk"), Qt::LeftButton);

    // No box at all: the store succeeded at the first OK.
    QVERIFY(m_app->dialogs.boxes.isEmpty());
    QCOMPARE(count("SELECT descrizioneconoscenza || '/' || gruppoconoscenza FROM conoscenze WHERE idconosc='K9'"),
             QString("Carrello elevatore/Magazzino"));
    // Every person, the one no longer active too, has the item, not present.
    QCOMPARE(count("SELECT group_concat(idpers || ':' || presente, ' ') FROM "
                   "(SELECT idpers, presente FROM conoscenzepersone WHERE idconosc='K9' ORDER BY idpers)"),
             QString("P1:0 P2:0 P3:0"));
    // The window closed and the list shows the new item.
    AppFixture::flush();
    // Only the list remains once the deferred close has run in flush().
    QCOMPARE(AppFixture::children(), QList<TForm *>{list});
    QCOMPARE(grid(list)->rowCount(), 3);
    // The list is read again and K9 comes after K1.
    QCOMPARE(grid(list)->cells(1, 2), QString("K9"));
}

void TestKnowledge::refusedNewItemStaysInInsertState()
{
    addKnowledge(*m_app, "K1");
    TFormConoscenze *list = openList();
    QTest::mouseClick(button(list, "BtnInserimento"), Qt::LeftButton);
    TFormConoscenza *record = recordWindow("Inserimento Nuova Conoscenza");
    QVERIFY(record);

    // No code: the window says so and waits.
    QTest::mouseClick(button(record, "BtnOk"), Qt::LeftButton);
    // Without a code the OK stops at this error and stores nothing.
    QCOMPARE(m_app->dialogs.texts(), QStringList{"Necessario inserire un id per la conoscenza"});
    QCOMPARE(m_app->dialogs.boxes.last().kind, Dialogs::BoxKind::Error);

    // A code in use: the database's refusal in the default error box, the
    // row still pending and nobody given anything.
    m_app->dialogs.clear();
    typeInto(record, "EditIdConoscenza", "K1");
    QTest::mouseClick(button(record, "BtnOk"), Qt::LeftButton);
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    // The database's unique-key refusal reaches the user as an Exception box; the pattern accepts
    // either database's wording.
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Exception);
    QVERIFY2(m_app->dialogs.boxes[0].text.contains(QRegularExpression("UNIQUE|Duplicate entry")), qPrintable(m_app->dialogs.boxes[0].text));
    QVERIFY(!record->isReleased());
    QCOMPARE(record->ADOTabConoscenza->state(), DataSetState::Insert);
    QCOMPARE(record->caption(), QString("Inserimento Nuova Conoscenza"));
    // The failed store gave no person a row, not even for the code already in use.
    QCOMPARE(count("SELECT count(*) FROM conoscenzepersone"), QString("0"));

    // Corrected, it goes through.
    m_app->dialogs.clear();
    typeInto(record, "EditIdConoscenza", "K2");
    QTest::mouseClick(button(record, "BtnOk"), Qt::LeftButton);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
    QVERIFY(record->isReleased());
    // Once accepted, all three persons, P3 included, get a row for K2, and K1 still has none.
    QCOMPARE(count("SELECT count(*) FROM conoscenzepersone WHERE idconosc='K2'"), QString("3"));
    QCOMPARE(count("SELECT count(*) FROM conoscenzepersone WHERE idconosc='K1'"), QString("0"));
}

// The item and its row for every person are stored together: the
// database refuses the last person's row, nothing is stored and the window
// keeps the new item as typed; once the refusal is gone, "OK" with nothing
// changed stores the item with all its rows and closes the window.
void TestKnowledge::newItemIsStoredWithEveryPersonsRowOrNothing()
{
    addKnowledge(*m_app, "K1");
    TFormConoscenze *list = openList();
    QTest::mouseClick(button(list, "BtnInserimento"), Qt::LeftButton);
    TFormConoscenza *record = recordWindow("Inserimento Nuova Conoscenza");
    QVERIFY(record);
    const QPointer<TFormConoscenza> window(record);
    typeInto(record, "EditIdConoscenza", "K9");
    typeInto(record, "DBAdvEdit1", "Carrello elevatore");
    chooseGroup(record, "Magazzino");
    // Installs a refusal of inserts into conoscenzepersone for P3, the last person to be given a
    // row.
    m_app->exec(m_app->db.refusal("blocca_p3", "INSERT", "conoscenzepersone", "NEW.idpers = 'P3'"));
    QTest::mouseClick(button(record, "BtnOk"), Qt::LeftButton);
    // Dropped straight after the click, so the second OK below is not refused.
    m_app->exec(m_app->db.dropRefusal("blocca_p3"));
    AppFixture::flush();

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    // The one box carries the refusal, whose text contains "rifiutata".
    QVERIFY2(m_app->dialogs.boxes[0].text.contains("rifiutata"), qPrintable(m_app->dialogs.boxes[0].text));
    QCOMPARE(count("SELECT count(*) FROM conoscenze WHERE idconosc='K9'"), QString("0"));
    // Neither the item nor the rows of P1 and P2 were kept.
    QCOMPARE(count("SELECT count(*) FROM conoscenzepersone"), QString("0"));
    // The QPointer is still set and the window has not been released.
    QVERIFY(window && !window->isReleased());
    QCOMPARE(record->ADOTabConoscenza->state(), DataSetState::Insert);
    QCOMPARE(record->caption(), QString("Inserimento Nuova Conoscenza"));
    // What was typed and chosen is still shown, so the user can retry without typing again.
    QCOMPARE(record->findChild<TDBAdvEdit *>("EditIdConoscenza")->lineEdit()->text(), QString("K9"));
    QCOMPARE(record->findChild<TDBAdvEdit *>("DBAdvEdit1")->lineEdit()->text(), QString("Carrello elevatore"));
    QCOMPARE(record->findChild<TAdvDBLookupComboBox *>("AdvDBLookupComboBox1")->comboBox()->currentText(),
             QString("Magazzino"));

    QTest::mouseClick(button(record, "BtnOk"), Qt::LeftButton);
    AppFixture::flush();
    // The second OK adds no box: the one counted is the refusal's.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(count("SELECT descrizioneconoscenza || '/' || gruppoconoscenza FROM conoscenze WHERE idconosc='K9'"),
             QString("Carrello elevatore/Magazzino"));
    QCOMPARE(count("SELECT group_concat(idpers || ':' || presente, ' ') FROM "
                   "(SELECT idpers, presente FROM conoscenzepersone WHERE idconosc='K9' ORDER BY idpers)"),
             QString("P1:0 P2:0 P3:0"));
    // Either the window is already gone or it is released.
    QVERIFY(!window || window->isReleased());
    QCOMPARE(AppFixture::children(), QList<TForm *>{list});
    QCOMPARE(grid(list)->rowCount(), 3);
}

// The pairs of a person and a knowledge item that have no row.
QString TestKnowledge::missingPairs() const
{
    return count("SELECT count(*) FROM persone p, conoscenze k WHERE NOT EXISTS (SELECT 1 FROM conoscenzepersone c "
                 "WHERE c.idpers = p.idpers AND c.idconosc = k.idconosc)");
}

void TestKnowledge::newItemWhileAnotherDeskWorks_data()
{
    // Statements run by the other desk inside its own transaction.
    QTest::addColumn<QString>("work");       // the other desk's, in its transaction
    // Run by the other desk only once the program is waiting for it; empty when there is none.
    QTest::addColumn<QString>("onceWaiting"); // its work once the program waits for it
    // True for rows whose overlap can only be produced by a server database.
    QTest::addColumn<bool>("showsOnTheServerOnly");
    // Her OK read the items before this item was there.
    QTest::newRow("a new person given the items she found")
        << "INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P9', 'Neri', 'Zoë', 1);\n"
           "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P9', 'K1', 0);"
        << QString() << false;
    // As the program's own OK does: the person first, the items read locked.
    QTest::newRow("a new person given the items once the program waits")
        << "INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P9', 'Neri', 'Zoë', 1);"
        << "INSERT INTO conoscenzepersone (idpers, idconosc, presente) "
           "SELECT 'P9', idconosc, 0 FROM conoscenze LOCK IN SHARE MODE;"
        << true;
    // The other desk stores P2's row for K9 itself, the same pair the program is about to insert.
    QTest::newRow("the same pair stored")
        << "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P2', 'K9', 0);" << QString() << true;
}

// Another desk works at the moment of the new item's OK: both are stored
// and nobody is told, and every person holds every item, as when the two
// are done one after the other.
void TestKnowledge::newItemWhileAnotherDeskWorks()
{
    QFETCH(QString, work);
    QFETCH(QString, onceWaiting);
    QFETCH(bool, showsOnTheServerOnly);
    // Skipped on a database that takes one writer at a time, where the two pieces of work cannot
    // overlap.
    if (showsOnTheServerOnly && !m_app->db.isMariaDb())
        QSKIP("one writer at a time: the other desk's work is committed before the OK writes, or waits for it");
    addKnowledge(*m_app, "K1");
    // Every person already holds K1, so missingPairs() starts at 0 and only K9 must be added.
    run(*m_app, {"INSERT INTO conoscenzepersone (idpers, idconosc, presente) "
                 "SELECT idpers, idconosc, 0 FROM persone, conoscenze"});
    TFormConoscenze *list = openList();
    QTest::mouseClick(button(list, "BtnInserimento"), Qt::LeftButton);
    TFormConoscenza *record = recordWindow("Inserimento Nuova Conoscenza");
    QVERIFY(record);
    typeInto(record, "EditIdConoscenza", "K9");
    typeInto(record, "DBAdvEdit1", "Gru a ponte");

    const PatientSession program = m_app->patientSession();
    // Arranges the other desk's work with the program's session id and the follow-up statement.
    // finish() below returns a text that must be empty.
    const auto otherDesk = m_app->db.commitOnceSessionWaits(work, program.id(), onceWaiting);
    QTest::mouseClick(button(record, "BtnOk"), Qt::LeftButton);
    const QString missed = otherDesk->finish();
    QVERIFY2(missed.isEmpty(), qPrintable(missed));

    // Neither the program nor the other desk shows a box; the last text is printed if one appears.
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(count("SELECT count(*) FROM conoscenze WHERE idconosc = 'K9'"), QString("1"));
    QCOMPARE(missingPairs(), QString("0"));
    // No row anywhere is marked present: every row added, by either side, has presente 0.
    QCOMPARE(count("SELECT count(*) FROM conoscenzepersone WHERE presente <> 0"), QString("0"));
}

// Two desks run "Aggiorna Conoscenze Addetti" at the same moment: the rows
// the other stores meanwhile are passed over, and both complete.
void TestKnowledge::updateCompletesWhileAnotherDeskRunsIt()
{
    addKnowledge(*m_app, "K1");
    addKnowledge(*m_app, "K2");
    const PatientSession program = m_app->patientSession();
    // While the program's update runs, the other desk gives every person every item, the same rows
    // the update is about to add.
    const auto otherDesk = m_app->db.commitOnceSessionWaits(
        "INSERT INTO conoscenzepersone (idpers, idconosc, presente) SELECT idpers, idconosc, 0 FROM persone, conoscenze;",
        program.id());
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("AggiornaConoscenzeAddetti1")));
    const QString missed = otherDesk->finish();
    QVERIFY2(missed.isEmpty(), qPrintable(missed));

    QCOMPARE(m_app->dialogs.texts(), QStringList{"Aggiornamento Completato!"});
    // Three persons times two items gives 6 rows, with no duplicates from the two desks.
    QCOMPARE(count("SELECT count(*) FROM conoscenzepersone"), QString("6"));
    QCOMPARE(missingPairs(), QString("0"));
}

void TestKnowledge::existingItemTakesTheChosenGroup()
{
    addKnowledge(*m_app, "K1", "Officina");
    addKnowledge(*m_app, "K2", "Officina");
    TFormConoscenze *list = openList();
    selectRow(list, "K2");
    QTest::mouseClick(button(list, "BtnVisualizza"), Qt::LeftButton);
    // An existing item's window is found by "Scheda Conoscenza: " plus its code.
    TFormConoscenza *record = recordWindow("Scheda Conoscenza: K2");
    QVERIFY(record);
    QCOMPARE(record->Fidconoscenza(), QString("K2"));
    // An existing item's code cannot be edited.
    QVERIFY(!record->findChild<TDBAdvEdit *>("EditIdConoscenza")->isEnabled());
    auto *combo = record->findChild<TAdvDBLookupComboBox *>("AdvDBLookupComboBox1");
    QCOMPARE(combo->text(), QString("Officina"));

    chooseGroup(record, "Magazzino");
    QTest::mouseClick(button(record, "BtnOk"), Qt::LeftButton);

    QVERIFY(record->isReleased());
    QCOMPARE(count("SELECT group_concat(idconosc || ':' || gruppoconoscenza, ' ') FROM "
                   "(SELECT * FROM conoscenze ORDER BY idconosc)"),
             QString("K1:Officina K2:Magazzino"));
    // Editing gives nobody anything.
    QCOMPARE(count("SELECT count(*) FROM conoscenzepersone"), QString("0"));
    // The list was read again on its row.
    QCOMPARE(grid(list)->cells(4, grid(list)->row()), QString("Magazzino"));
}

void TestKnowledge::groupIsAddedAsTyped()
{
    TFormGruppiConoscenze *groups = openGroups();
    QVERIFY(groups);
    QPushButton *add = button(groups, "BtnInserimento");

    // The first answer keeps its blanks on both sides.
    m_app->dialogs.inputAnswers << " Verniciatura ";
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(m_app->dialogs.boxes.last().kind, Dialogs::BoxKind::Input);
    QCOMPARE(m_app->dialogs.boxes.last().title, QString("Aggiungere gruppo"));
    QCOMPARE(m_app->dialogs.boxes.last().text, QString("Indicare il gruppo da aggiungere"));
    // Cancelled, or confirmed empty: nothing is added.
    QTest::mouseClick(add, Qt::LeftButton);
    m_app->dialogs.inputAnswers << "";
    QTest::mouseClick(add, Qt::LeftButton);

    // The two seeded groups plus " Verniciatura "; the cancelled and empty answers added nothing.
    QCOMPARE(count("SELECT count(*) FROM gruppiconoscenze"), QString("3"));
    QCOMPARE(count("SELECT '[' || gruppo || ']' FROM gruppiconoscenze WHERE gruppo LIKE '%Vern%'"),
             QString("[ Verniciatura ]"));
    // A header row plus three groups.
    QCOMPARE(grid(groups)->rowCount(), 4);

    // A name that is there already is refused by the database; the grid
    // keeps no trace of it.
    m_app->dialogs.clear();
    m_app->dialogs.inputAnswers << "Officina";
    QTest::mouseClick(add, Qt::LeftButton);
    // "Officina" is already a group, so the database's refusal shows as an Exception box.
    QCOMPARE(m_app->dialogs.boxes.last().kind, Dialogs::BoxKind::Exception);
    QCOMPARE(grid(groups)->rowCount(), 4);
    // The refused row is cancelled: the grid keeps four rows and returns to Browse.
    QCOMPARE(groups->ADOTabGruppiConoscenze->state(), DataSetState::Browse);
}

// A name copied from a spreadsheet cell and pasted into the box: added as
// the one line the box showed, its blanks kept.
void TestKnowledge::pastedGroupIsAddedAsItsLine()
{
    TFormGruppiConoscenze *groups = openGroups();
    QVERIFY(groups);
    // The queued answer is empty; the group's name comes only from the paste.
    m_app->dialogs.inputAnswers << "";
    m_app->dialogs.inputBoxTyped = [](QInputDialog &) { pasteText(" Verniciatura\t2\r\n"); };
    // The scope guard clears the paste hook on any exit, so no later input box pastes.
    const auto stopPasting = qScopeGuard([this] { m_app->dialogs.inputBoxTyped = nullptr; });
    QTest::mouseClick(button(groups, "BtnInserimento"), Qt::LeftButton);

    QCOMPARE(count("SELECT '[' || gruppo || ']' FROM gruppiconoscenze WHERE gruppo LIKE '%Vern%'"),
             QString("[ Verniciatura 2]"));
    QCOMPARE(grid(groups)->rowCount(), 4);
}

void TestKnowledge::groupInUseIsNotDeleted_data()
{
    QTest::addColumn<QString>("group");
    // Empty means no item belongs to the group.
    QTest::addColumn<QString>("usedBy");   // a knowledge item of that group, or none
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("used") << "Officina" << "K1" << true << false;
    QTest::newRow("unused") << "Officina" << "" << true << true;
    QTest::newRow("quote in the name, used") << "Dell'Arte" << "K1" << true << false;
    QTest::newRow("quote in the name, unused") << "Dell'Arte" << "" << true << true;
    QTest::newRow("not confirmed") << "Officina" << "" << false << false;
}

void TestKnowledge::groupInUseIsNotDeleted()
{
    QFETCH(QString, group);
    QFETCH(QString, usedBy);
    QFETCH(bool, confirmed);
    QFETCH(bool, deleted);
    // A third group with a quote, for the quote cases; the seeded groups bring the total to three.
    m_app->exec("INSERT INTO gruppiconoscenze (gruppo) VALUES (" + lit("Dell'Arte") + ")");
    // Names that only look like the group do not hold it.
    addKnowledge(*m_app, "K0", "Dell'");
    addKnowledge(*m_app, "K9");
    if (!usedBy.isEmpty())
        addKnowledge(*m_app, usedBy, group);

    TFormGruppiConoscenze *groups = openGroups();
    selectRow(groups, group);
    m_app->dialogs.confirmAnswers << confirmed;
    QTest::mouseClick(button(groups, "BtnElimina"), Qt::LeftButton);

    QCOMPARE(m_app->dialogs.boxes.first().text, QString("Eliminare il gruppo selezionato?"));
    // A confirmed deletion that is not carried out must have been refused. The "not confirmed" row
    // gets no error box.
    const bool refused = confirmed && !deleted;
    QCOMPARE(m_app->dialogs.boxes.size(), refused ? 2 : 1);
    if (refused) {
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
        QCOMPARE(m_app->dialogs.boxes[1].text, QString("Impossibile Eliminare perchè utilizzato nelle conoscenze!"));
    }
    QCOMPARE(count("SELECT count(*) FROM gruppiconoscenze WHERE gruppo=" + lit(group)), QString(deleted ? "0" : "1"));
    // Three groups before the attempt: the two seeded plus Dell'Arte.
    QCOMPARE(count("SELECT count(*) FROM gruppiconoscenze"), QString::number(deleted ? 2 : 3));
    // A header row plus one row per remaining group.
    QCOMPARE(grid(groups)->rowCount(), deleted ? 3 : 4);
}

QTEST_MAIN(TestKnowledge)
#include "tst_knowledge.moc"
