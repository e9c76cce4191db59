// Job roles: the list with its guarded deletion, the record window of a new
// role through its first confirmation, the knowledge a role requires (added
// through the knowledge picker, removed one row at a time), and the holders
// opened in their person windows.
#include "CatalogueData.h"

#include "catalogue/TFormMansione.h"
#include "catalogue/TFormMansioni.h"
#include "catalogue/TFormSelezionaConoscenza.h"
#include "people/TFormPersona.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TDBAdvMemo.h"
#include "platform/ui/TPageControl.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "support/OtherDesk.h"
#include "support/WindowProbe.h"

using namespace Catalogue;

namespace {

// Codes as users type them: a quote, accented letters, and one code that is
// the start of another, so a statement that splices or matches loosely shows.
const QString Role = QStringLiteral("Capo d'Òfficina");
// Role is a prefix of this code, so a statement that matches Role loosely or by prefix would also
// touch this role's rows; the tests check that they stay.
const QString RoleLonger = QStringLiteral("Capo d'Òfficina 2");
// A knowledge code with both a quote and an accented letter. SQL that is spliced without doubling
// the quote breaks on it.
const QString Welding = QStringLiteral("Sàld'1");

// Like the two helpers below, this looks the child up by object name and returns nullptr when no
// child of that type has the name; callers use the result without checking it.
TDBAdvGrid *grid(TForm *form, const char *name) { return form->findChild<TDBAdvGrid *>(name); }
QPushButton *button(TForm *form, const char *name) { return form->findChild<QPushButton *>(name); }
TDBAdvEdit *edit(TForm *form, const char *name) { return form->findChild<TDBAdvEdit *>(name); }

// Collects column 1 from row 1 down, so row 0 is never taken as data: a grid with two roles has
// rowCount() 3 and yields two codes.
QStringList column1(TDBAdvGrid *g)
{
    QStringList codes;
    for (int r = 1; r < g->rowCount(); ++r)
        codes << g->cells(1, r);
    return codes;
}

// Types as the user does; accented letters cannot go through keyClicks.
void typeInto(TForm *form, const char *editName, const QString &text)
{
    // Focus first, then select the whole text, so the characters sent below replace whatever the
    // edit already held instead of being appended to it.
    QLineEdit *line = edit(form, editName)->lineEdit();
    line->setFocus();
    line->selectAll();
    for (const QChar ch : text) {
        // Key_unknown carries no key code, so the character travels only in the event's text; any
        // Unicode letter gets through that way.
        QTest::sendKeyEvent(QTest::Press, line, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, line, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace

// All slots share one AppFixture. init() rewrites the tables before every test, and cleanup()
// closes the windows the test opened.
class TestJobRoles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void deletionIsGuarded_data();
    void deletionIsGuarded();
    void roleDeletedWhileAnotherDeskGivesItToAPerson_data();
    void roleDeletedWhileAnotherDeskGivesItToAPerson();
    void newRoleKeepsItsCaptionAfterTheFirstOk();
    void requiredKnowledgeIsAddedThroughThePicker();
    void removingKnowledgeTakesTheCurrentRowOnly_data();
    void removingKnowledgeTakesTheCurrentRowOnly();
    void holdersOpenInTheirPersonWindow();

private:
    TFormMansioni *openList();
    TFormMansione *openRole(const QString &code);
    // Returns the first value of the query as text; tests compare it with strings such as "0" or
    // "P1".
    QString sql(const QString &query) const { return m_app->sqlite(query); }

    // Created in initTestCase and deleted in cleanupTestCase; every test in between uses the same
    // instance.
    AppFixture *m_app = nullptr;
};

void TestJobRoles::initTestCase()
{
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    // The shared knowledge picker that BtnAggiungiConoscenza shows. It is parented to qApp so it
    // outlives every role window the tests open and close.
    FormSelezionaConoscenza = new TFormSelezionaConoscenza(qApp);
}

void TestJobRoles::cleanupTestCase()
{
    // Deleted and reset before the fixture goes, so the global never points at a freed picker.
    delete FormSelezionaConoscenza;
    FormSelezionaConoscenza = nullptr;
    delete m_app;
}

void TestJobRoles::init()
{
    // Each test starts from the same rows: P1 active and P2 inactive, the two roles, and K1,
    // Welding and K3 in group Officina, none linked to anything.
    clearAll(*m_app);
    addPerson(*m_app, "P1", "Rossi", "Anna", 1);
    addPerson(*m_app, "P2", "Bruni", "Luca", 0);
    addRole(*m_app, Role);
    addRole(*m_app, RoleLonger);
    for (const QString &code : {QStringLiteral("K1"), Welding, QStringLiteral("K3")})
        addKnowledge(*m_app, code, QStringLiteral("Officina"));
    // Boxes recorded, queued confirmations and modal handlers left by an earlier test would
    // otherwise be read or consumed by this one.
    m_app->dialogs.clear();
    m_app->dialogs.confirmAnswers.clear();
    m_app->dialogs.modalHandlers.clear();
}

void TestJobRoles::cleanup()
{
    AppFixture::closeAllChildren();
    // Drops the "frena" slowing that some tests install, so later tests run at normal speed.
    run(*m_app, m_app->db.dropSlowing("frena"));
}

TFormMansioni *TestJobRoles::openList()
{
    // Returns nullptr when the menu item cannot be chosen, which deletionIsGuarded reports as the
    // command not being available.
    if (!chooseMenuItem(FormPrincipale->menuAction("Mansioni1")))
        return nullptr;
    return qobject_cast<TFormMansioni *>(FormDS->GetChildForm(FormPrincipale, "FormMansioni"));
}

TFormMansione *TestJobRoles::openRole(const QString &code)
{
    // Goes through the list as a user would: select the role's row, press BtnVisualizza, then find
    // the record window by its caption. Returns nullptr if any step fails.
    TFormMansioni *list = openList();
    if (!list)
        return nullptr;
    TDBAdvGrid *roles = grid(list, "DBAdvGrid1");
    if (!clickRow(roles, gridRowOf(roles, code)) || !clickButton(list, "BtnVisualizza"))
        return nullptr;
    return qobject_cast<TFormMansione *>(
        FormDS->GetChildFormSpec(FormPrincipale, "FormMansione", QStringLiteral("Scheda Mansione: ") + code));
}

void TestJobRoles::deletionIsGuarded_data()
{
    // Persons linked to Role before the deletion is tried.
    QTest::addColumn<QStringList>("holders");
    // The answer queued for the confirmation box.
    QTest::addColumn<bool>("confirmed");
    // The expected error text, or empty when no refusal is expected.
    QTest::addColumn<QString>("refusal");
    // Lines end in carriage returns, which the box shows as line breaks.
    QTest::newRow("held by two, one of them inactive")
        << QStringList{"P1", "P2"} << true
        << QStringLiteral("NON posso Eliminare perchè presente in\nPersona: P1\nPersona: P2\n");
    // Nothing holds the role and the deletion is confirmed, so it goes through with no second box.
    QTest::newRow("held by nobody") << QStringList{} << true << QString();
    // The answer is no, so nothing is deleted and the only box is the question.
    QTest::newRow("not confirmed") << QStringList{} << false << QString();
}

void TestJobRoles::deletionIsGuarded()
{
    QFETCH(QStringList, holders);
    QFETCH(bool, confirmed);
    QFETCH(QString, refusal);
    // Links every listed holder to Role; the "held by two" row links both P1 and the inactive P2.
    for (const QString &person : holders)
        m_app->exec(QStringLiteral("INSERT INTO mansionipersone (idpers, idmansione) VALUES (%1, %2)")
                        .arg(lit(person), lit(Role)));
    // Both roles require knowledge: only the deleted role's rows may go.
    for (const QString &role : {Role, RoleLonger})
        m_app->exec(QStringLiteral("INSERT INTO mansioniconoscenze (idmansione, idconosc) VALUES (%1, 'K1')")
                        .arg(lit(role)));

    TFormMansioni *list = openList();
    QVERIFY2(list, "the job-role command is not available");
    QCOMPARE(list->caption(), QString("Lista Mansioni"));
    // The command opens the list once.
    FormPrincipale->menuAction("Mansioni1")->trigger();
    // The list from openList() is the only child; a second list window would make this 2.
    QCOMPARE(AppFixture::children().size(), 1);

    // Makes Role the current row of the list's query, which is the row the delete button acts on.
    QVERIFY(list->ADOQryMansioni->locate("idmansione", Role));
    // Consumed by the confirmation box that the click raises.
    m_app->dialogs.confirmAnswers.enqueue(confirmed);
    button(list, "BtnEliminaMansione")->click();

    QCOMPARE(m_app->dialogs.boxes.value(0).text, QString("Eliminare definitivamente la mansione selezionata?"));
    // For example, "held by two" is confirmed but refused, so deleted is false and both the role
    // and its K1 row must still be there.
    const bool deleted = confirmed && refusal.isEmpty();
    if (!refusal.isEmpty()) {
        // The confirmation question first, then the error listing the holders.
        QCOMPARE(m_app->dialogs.boxes.size(), 2);
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
        QCOMPARE(m_app->dialogs.boxes[1].text, refusal);
    } else {
        QCOMPARE(m_app->dialogs.boxes.size(), 1);
    }
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM mansioni WHERE idmansione = %1").arg(lit(Role))),
             QString(deleted ? "0" : "1"));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM mansioniconoscenze WHERE idmansione = %1").arg(lit(Role))),
             QString(deleted ? "0" : "1"));
    // The links to persons are never removed: a refused deletion keeps them, and a completed one
    // happens only when there were none.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM mansionipersone")), QString::number(holders.size()));
    // The other role is untouched, and the list shows what is left.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM mansioniconoscenze WHERE idmansione = %1").arg(lit(RoleLonger))),
             QString("1"));
    const QStringList expected = deleted ? QStringList{RoleLonger} : QStringList{Role, RoleLonger};
    // The grid is read again after the attempt, so a deleted role disappears from column 1.
    QCOMPARE(column1(grid(list, "DBAdvGrid1")), expected);
}

void TestJobRoles::roleDeletedWhileAnotherDeskGivesItToAPerson_data()
{
    // Fills the rows this test reads; each one gives the OtherDesk::First value that picks which
    // of the two branches below is expected.
    OtherDesk::addBothOrders("the deletion");
}

// The role is deleted from the list while another desk gives it to a person
// in her window. Either the deletion names her and keeps everything, or the
// role goes and the other desk is told that its link was not stored: never a
// link stored there and removed unseen.
void TestJobRoles::roleDeletedWhileAnotherDeskGivesItToAPerson()
{
    QFETCH(OtherDesk::First, first);
    for (const QString &role : {Role, RoleLonger})
        m_app->exec(QStringLiteral("INSERT INTO mansioniconoscenze (idmansione, idconosc) VALUES (%1, 'K1')")
                        .arg(lit(role)));
    // Its required knowledge takes a while to delete: the other desk comes
    // meanwhile.
    run(*m_app, m_app->db.slowing("frena", "DELETE", "mansioniconoscenze"));
    TFormMansioni *list = openList();
    QVERIFY(list);
    TDBAdvGrid *roles = grid(list, "DBAdvGrid1");
    // Selects Role as the row BtnEliminaMansione will delete.
    QVERIFY(clickRow(roles, gridRowOf(roles, Role)));

    // Passes the watched row (Role in mansioni), the other desk's write (a mansionipersone row
    // linking P1 to Role) and the program's own step (pressing delete); the Outcome reports what
    // the other desk was told and what it missed.
    const OtherDesk::Outcome otherDesk = OtherDesk::whileTheProgramWorks(
        *m_app, first, {"mansioni", "idmansione = " + lit(Role)},
        OtherDesk::linkRow("mansionipersone", belongsToPerson, linksToJobRole, {{"idpers", "P1"}, {"idmansione", Role}}),
        [&] { QVERIFY(clickButton(list, "BtnEliminaMansione")); });
    // A non-empty missed text fails the test and prints that text.
    QVERIFY2(otherDesk.missed.isEmpty(), qPrintable(otherDesk.missed));

    const QString ofRole = QStringLiteral(" WHERE idmansione = ") + lit(Role);
    QCOMPARE(m_app->dialogs.boxes.first().text, QString("Eliminare definitivamente la mansione selezionata?"));
    // The other desk's link is stored first, so the deletion finds P1, names her in the error box
    // and keeps the role, the link and the required knowledge.
    if (first == OtherDesk::First::OtherDesk) {
        QCOMPARE(otherDesk.told, QString());
        QCOMPARE(m_app->dialogs.boxes.size(), 2);
        QCOMPARE(m_app->dialogs.boxes[1].kind, Dialogs::BoxKind::Error);
        QCOMPARE(m_app->dialogs.boxes[1].text, QString("NON posso Eliminare perchè presente in\nPersona: P1\n"));
        QCOMPARE(sql("SELECT count(*) FROM mansioni" + ofRole), QString("1"));
        QCOMPARE(sql("SELECT idpers FROM mansionipersone" + ofRole), QString("P1"));
        QCOMPARE(sql("SELECT idconosc FROM mansioniconoscenze" + ofRole), QString("K1"));
        QCOMPARE(column1(roles), QStringList({Role, RoleLonger}));
    } else {
        // The deletion wins, so the other desk's link is refused with this message and the program
        // shows no error.
        QCOMPARE(otherDesk.told, QStringLiteral("La mansione \"%1\" è stata eliminata da un altro utente: non è stato "
                                      "salvato nulla.").arg(Role));
        QCOMPARE(m_app->dialogs.boxes.size(), 1);
        for (const char *table : {"mansioni", "mansionipersone", "mansioniconoscenze"})
            QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table) + ofRole), QString("0"));
        QCOMPARE(column1(roles), QStringList{RoleLonger});
    }
    // RoleLonger keeps its required knowledge in both orders.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM mansioniconoscenze WHERE idmansione = %1").arg(lit(RoleLonger))),
             QString("1"));
    // Whichever order ran, the program leaves no transaction open on its connection.
    QVERIFY(!FormDS->ADOCon->inTransaction());
}

void TestJobRoles::newRoleKeepsItsCaptionAfterTheFirstOk()
{
    TFormMansioni *list = openList();
    QVERIFY(list);
    // Each press opens its own insert window, so the two presses give three children: the list and
    // two new-role windows.
    button(list, "BtnInserimento")->click();
    button(list, "BtnInserimento")->click();
    QCOMPARE(AppFixture::children().size(), 3);
    auto *w = qobject_cast<TFormMansione *>(AppFixture::children().at(1));
    QVERIFY(w);
    QCOMPARE(w->caption(), QString("Inserimento Nuova Mansione"));
    QCOMPARE(AppFixture::children().at(2)->caption(), QString("Inserimento Nuova Mansione"));
    auto *pc = w->findChild<TPageControl *>("PC");
    // A role not yet stored shows only its first page.
    QCOMPARE(visiblePages(pc), QList<int>{0});

    // Without a code nothing is stored.
    typeInto(w, "EditDescrizioneMansione", QStringLiteral("Responsabile è"));
    button(w, "BtnOk")->click();
    // The message is the only box so far. Focus returns to the code edit, and the row stays
    // pending in Insert state.
    QCOMPARE(m_app->dialogs.texts(), QStringList{"Necessario inserire un id per la mansione"});
    QCOMPARE(w->focusWidget(), edit(w, "EditIdMansione")->lineEdit());
    QCOMPARE(w->ADOTabMansioni->state(), DataSetState::Insert);

    // Code and description stop at the width of their columns.
    const QString code = QStringLiteral("Capò d'Àrea ") + QString(50, QChar('x'));
    typeInto(w, "EditIdMansione", code);
    typeInto(w, "EditDescrizioneMansione", QString(300, QChar('d')));
    button(w, "BtnOk")->click();
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    // The code as stored: the first 50 characters of what was typed.
    const QString stored = code.left(50);
    QCOMPARE(sql(QStringLiteral("SELECT length(descrizionemansione) FROM mansioni WHERE idmansione = %1").arg(lit(stored))),
             QString("255"));
    // The window now refers to the stored code, not to the typed one.
    QCOMPARE(w->Fidmansione(), stored);

    // Still a new role by its caption, now showing its required knowledge.
    QCOMPARE(w->caption(), QString("Inserimento Nuova Mansione"));
    // After the first OK the required-knowledge page appears and becomes active, the code can no
    // longer be edited, and the record moves from Insert to Edit.
    QCOMPARE(visiblePages(pc), QList<int>({0, 1}));
    QCOMPARE(pc->activePage()->objectName(), QString("TabSheet2"));
    QVERIFY(!edit(w, "EditIdMansione")->isEnabled());
    QCOMPARE(w->ADOTabMansioni->state(), DataSetState::Edit);
    QVERIFY(w->ADOQryMansioniConoscenze->active());

    // So the list, once re-read, opens a second window on the role.
    list->ADOQryMansioni->reread();
    QVERIFY(list->ADOQryMansioni->locate("idmansione", stored));
    button(list, "BtnVisualizza")->click();
    QCOMPARE(AppFixture::children().size(), 4);
    // The new window's caption is "Scheda Mansione: " plus the stored code, while w keeps the
    // insert caption, so the two windows stay apart: four children in all.
    QCOMPARE(AppFixture::children().last()->caption(), QStringLiteral("Scheda Mansione: ") + stored);

    // The next OK stores the change and closes the window.
    auto *memo = w->findChild<TDBAdvMemo *>("MemoCompiti");
    QVERIFY(memo);
    memo->setText(QStringLiteral("saldare"));
    // This OK stores the duties text; the window goes only once the event loop has run in flush().
    button(w, "BtnOk")->click();
    AppFixture::flush();
    QCOMPARE(AppFixture::children().size(), 3);
    QCOMPARE(sql(QStringLiteral("SELECT compiti FROM mansioni WHERE idmansione = %1").arg(lit(stored))),
             QString("saldare"));
    // Still only the first message box: the second OK raised nothing.
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
}

void TestJobRoles::requiredKnowledgeIsAddedThroughThePicker()
{
    // Role starts with one required item, K1.
    m_app->exec(QStringLiteral("INSERT INTO mansioniconoscenze (idmansione, idconosc) VALUES (%1, 'K1')").arg(lit(Role)));
    TFormMansione *w = openRole(Role);
    QVERIFY(w);
    TDBAdvGrid *g = grid(w, "DBAdvGrid1");
    QCOMPARE(column1(g), QStringList{"K1"});

    // Closed without a choice: nothing is added.
    QVERIFY(clickTab(w->findChild<TPageControl *>("PC"), 1));
    QVERIFY(clickButton(w, "BtnAggiungiConoscenza"));
    QCOMPARE(m_app->dialogs.modalsShown.size(), 1);
    QCOMPARE(sql("SELECT count(*) FROM mansioniconoscenze"), QString("1"));

    // K1 is already required and Welding is new. One message names K1, and only Welding is added.
    m_app->pickInNextPicker({"K1", Welding});
    QVERIFY(clickButton(w, "BtnAggiungiConoscenza"));

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Message);
    QCOMPARE(m_app->dialogs.boxes[0].text, QString("Conoscenza K1 già presente!"));
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(idconosc, '|') FROM (SELECT idconosc FROM mansioniconoscenze "
                                "WHERE idmansione = %1 ORDER BY idconosc)").arg(lit(Role))),
             QStringLiteral("K1|") + Welding);
    // The additions go to Role only; RoleLonger still requires nothing.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM mansioniconoscenze WHERE idmansione = %1").arg(lit(RoleLonger))),
             QString("0"));
    // The grid is read again and stays on its row.
    QCOMPARE(g->rowCount(), 3);
    QCOMPARE(g->cells(1, g->row()), QString("K1"));
    QCOMPARE(g->cells(2, gridRowOf(g, Welding)), QStringLiteral("Descrizione ") + Welding);

    // Another desk deletes the role while its window is open here: nothing
    // more is stored for it.
    AppFixture::deleteAtAnotherDesk({"mansioni", "mansionipersone", "mansioniconoscenze"}, "idmansione", Role);
    m_app->dialogs.clear();
    // K3 would be new, but the role is gone, so nothing may be stored for it.
    m_app->pickInNextPicker({"K3"});
    QVERIFY(clickButton(w, "BtnAggiungiConoscenza"));
    QCOMPARE(m_app->dialogs.texts(),
             QStringList{QStringLiteral("La mansione \"%1\" è stata eliminata da un altro utente: non è stato salvato "
                                        "nulla. Chiudere la finestra.").arg(Role)});
    // The other desk's deletion removed K1 and Welding, and K3 was not added, so the table is
    // empty.
    QCOMPARE(sql("SELECT count(*) FROM mansioniconoscenze"), QString("0"));
}

void TestJobRoles::removingKnowledgeTakesTheCurrentRowOnly_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("left");
    // Only the current row, Welding, is removed, even though K1 and K3 are the selected rows.
    QTest::newRow("confirmed") << true << QStringLiteral("K1|K3");
    // With the answer no, all three items stay, listed in code order.
    QTest::newRow("not confirmed") << false << QStringLiteral("K1|K3|") + Welding;
}

void TestJobRoles::removingKnowledgeTakesTheCurrentRowOnly()
{
    QFETCH(bool, confirmed);
    QFETCH(QString, left);
    for (const QString &code : {QStringLiteral("K1"), Welding, QStringLiteral("K3")})
        m_app->exec(QStringLiteral("INSERT INTO mansioniconoscenze (idmansione, idconosc) VALUES (%1, %2)")
                        .arg(lit(Role), lit(code)));
    // RoleLonger also requires Welding; removing Welding from Role must not remove this row.
    m_app->exec(QStringLiteral("INSERT INTO mansioniconoscenze (idmansione, idconosc) VALUES (%1, %2)")
                    .arg(lit(RoleLonger), lit(Welding)));
    TFormMansione *w = openRole(Role);
    QVERIFY(w);
    TDBAdvGrid *g = grid(w, "DBAdvGrid1");
    // Two rows selected, the current one in between.
    g->selectRow(gridRowOf(g, "K1"));
    g->selectRow(gridRowOf(g, "K3"));
    g->setRow(gridRowOf(g, Welding));
    // At least two rows are selected, so a removal acting on the selection instead of the current
    // row would take more than Welding.
    QVERIFY(g->selectedRowCount() >= 2);

    m_app->dialogs.confirmAnswers.enqueue(confirmed);
    button(w, "BtnEliminaConoscenza")->click();

    QCOMPARE(m_app->dialogs.texts(), QStringList{"Eliminare la conoscenza selezionata dalla mansione?"});
    QCOMPARE(sql(QStringLiteral("SELECT group_concat(idconosc, '|') FROM (SELECT idconosc FROM mansioniconoscenze "
                                "WHERE idmansione = %1 ORDER BY idconosc)").arg(lit(Role))),
             left);
    QCOMPARE(sql(QStringLiteral("SELECT idconosc FROM mansioniconoscenze WHERE idmansione = %1").arg(lit(RoleLonger))),
             Welding);
    // The grid is read again: one header row plus one row per remaining item. For example, "K1|K3"
    // gives 3.
    QCOMPARE(g->rowCount(), left.split('|').size() + 1);
}

void TestJobRoles::holdersOpenInTheirPersonWindow()
{
    // P1 is active and P2 is not; both must be listed as holders.
    for (const char *person : {"P1", "P2"})
        m_app->exec(QStringLiteral("INSERT INTO mansionipersone (idpers, idmansione) VALUES ('%1', %2)")
                        .arg(QLatin1String(person), lit(Role)));
    TFormMansione *w = openRole(Role);
    QVERIFY(w);
    auto *pc = w->findChild<TPageControl *>("PC");
    // The role has holders, so all three pages show; the window opens on the first.
    QCOMPARE(visiblePages(pc), QList<int>({0, 1, 2}));
    QCOMPARE(pc->activePageIndex(), 0);
    QVERIFY(clickTab(pc, 2));
    TDBAdvGrid *holders = grid(w, "GridM");
    // Every holder, active or not, by surname.
    QCOMPARE(column1(holders), QStringList({"P2", "P1"}));

    QVERIFY(clickRow(holders, gridRowOf(holders, "P1")));
    QVERIFY(clickButton(w, "BtnVisualizzaPersona"));
    // The list, the role window and the new person window.
    QCOMPARE(AppFixture::children().size(), 3);
    TForm *person = AppFixture::children().last();
    QVERIFY(qobject_cast<TFormPersona *>(person));
    QCOMPARE(person->caption(), QString("Scheda : P1 Rossi Anna"));
    // The person window is owned by the role window, which is what lets it close with that window
    // below.
    QCOMPARE(person->owner(), static_cast<QObject *>(w));

    // Back in the role window, a double-click on the same holder finds that
    // window.
    QVERIFY(chooseMenuItem(FormPrincipale->findChild<QMenu *>("Finestre1"), w->caption()));
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), w->subWindow());
    QVERIFY(doubleClickRow(holders, gridRowOf(holders, "P1")));
    // The double-click brings up the person window already open for P1 instead of opening another.
    QCOMPARE(AppFixture::children().size(), 3);
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), person->subWindow());

    // The person window goes with the role window.
    QPointer<TForm> personWindow(person);
    button(w, "BtnAnnulla")->click();
    AppFixture::flush();
    QVERIFY(personWindow.isNull());
    // Only the list is left, and closing raised no box.
    QCOMPARE(AppFixture::children().size(), 1);
    QVERIFY(m_app->dialogs.boxes.isEmpty());

    // A role without holders has nobody to open.
    TFormMansione *other = openRole(RoleLonger);
    QVERIFY(other);
    // With no holder row selected, the button opens nothing and shows nothing: still just the list
    // and this role window.
    button(other, "BtnVisualizzaPersona")->click();
    QCOMPARE(AppFixture::children().size(), 2);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

QTEST_MAIN(TestJobRoles)
#include "tst_jobroles.moc"
