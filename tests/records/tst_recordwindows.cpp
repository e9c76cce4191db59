// What the list and record windows of every entity share, seen as a user
// meets it: where the keyboard focus starts, which window comes back when
// one closes, and on which row a list stands after a record is confirmed.
#include "catalogue/CatalogueData.h"

#include "catalogue/TFormConoscenze.h"
#include "catalogue/TFormMansione.h"
#include "catalogue/TFormMansioni.h"
#include "people/TFormPersona.h"
#include "people/TFormPersone.h"
#include "platform/db/TADOQuery.h"
#include "platform/ui/TDBAdvEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Catalogue;

namespace {

// One kind of list window and what its record window holds.
struct Entity
{
    // Opens this entity's list through its main window command and returns it, or null.
    std::function<ListWindow *()> openList;
    // The key column, used both to locate rows in the list and in SQL.
    QString codeField;
    // The edit that holds the code in a new record.
    QString keyEdit;
    QString firstField;   // the first edit of an existing record
    // Table and column that the test's SQL reads back; changedColumn is where firstField is
    // stored.
    QString table;
    QString changedColumn;
};

// Calls the main window command through the member pointer, then finds the child form by object
// name. The qobject_cast gives null if no such form exists or it is not a ListWindow.
ListWindow *openedList(bool (TFormPrincipale::*command)(), const char *name)
{
    (FormPrincipale->*command)();
    return qobject_cast<ListWindow *>(FormDS->GetChildForm(FormPrincipale, QLatin1String(name)));
}

// Any name other than knowledge or role gives the person entity.
Entity entity(const QString &name)
{
    if (name == "knowledge")
        return {[] { return openedList(&TFormPrincipale::ListaConoscenze, "FormConoscenze"); }, "idconosc",
                "EditIdConoscenza", "DBAdvEdit1", "conoscenze", "descrizioneconoscenza"};
    if (name == "role")
        return {[] { return openedList(&TFormPrincipale::ListaMansioni, "FormMansioni"); }, "idmansione",
                "EditIdMansione", "EditDescrizioneMansione", "mansioni", "descrizionemansione"};
    return {[] { return openedList(&TFormPrincipale::ListaPersone, "FormPersone"); }, "idpers", "EditIdPersona",
            "EditCognome", "persone", "cognome"};
}

// Both return null when the widget has no child of that type and name.
QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
TDBAdvEdit *edit(QWidget *w, const QString &name) { return w->findChild<TDBAdvEdit *>(name); }

// The record window most recently opened.
TForm *newestChild()
{
    const QList<TForm *> children = AppFixture::children();
    // Relies on AppFixture::children listing the newest window last. With no children it gives
    // null.
    return children.isEmpty() ? nullptr : children.last();
}

} // namespace

class TestRecordWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void focusStartsWhereTheUserTypes_data();
    void focusStartsWhereTheUserTypes();
    void closingAChildBringsBackTheWindowBeforeIt();
    void listStandsOnTheConfirmedRecord_data();
    void listStandsOnTheConfirmedRecord();

private:
    AppFixture *m_app = nullptr;
};

void TestRecordWindows::initTestCase()
{
    // The main window is activated and waited for so that the focus checks see real focus.
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    QApplication::setActiveWindow(FormPrincipale);
    QVERIFY(QTest::qWaitForWindowActive(FormPrincipale));
}

void TestRecordWindows::cleanupTestCase()
{
    delete m_app;
}

void TestRecordWindows::init()
{
    clearAll(*m_app);
    // Codes A1, B2 and C3 exist for all three entities, so one test can delete A1 while a record
    // window stands on B2. People get surnames such as "Cognome A1".
    for (const char *code : {"A1", "B2", "C3"}) {
        addKnowledge(*m_app, code);
        addRole(*m_app, code);
        addPerson(*m_app, code, QStringLiteral("Cognome ") + code, QStringLiteral("Nome"), 1);
    }
    m_app->dialogs.clear();
}

void TestRecordWindows::cleanup()
{
    AppFixture::closeAllChildren();
}

void TestRecordWindows::focusStartsWhereTheUserTypes_data()
{
    QTest::addColumn<QString>("entity");
    QTest::addColumn<bool>("isNew");
    for (const char *name : {"knowledge", "role", "person"}) {
        // Six rows: a new and an existing record for each entity.
        QTest::addRow("new %s", name) << QString(name) << true;
        QTest::addRow("existing %s", name) << QString(name) << false;
    }
}

void TestRecordWindows::focusStartsWhereTheUserTypes()
{
    QFETCH(QString, entity);
    QFETCH(bool, isNew);
    const Entity e = ::entity(entity);
    ListWindow *list = e.openList();
    QVERIFY(list);
    // An existing record opens on whichever row the list currently stands on.
    button(list, isNew ? "BtnInserimento" : "BtnVisualizza")->click();
    TForm *record = newestChild();
    // The second check stops the list itself, returned by newestChild, from passing as the record
    // window.
    QVERIFY(record && record != list);

    // A new record starts on its code, an existing one on its first field.
    TDBAdvEdit *expected = edit(record, isNew ? e.keyEdit : e.firstField);
    QVERIFY(expected);
    QCOMPARE(QApplication::focusWidget(), expected->lineEdit());
    // What is typed at once goes there, before the text it shows.
    const QString before = expected->text();
    // The cursor starts at the beginning. An existing "Cognome A1" becomes "Z9Cognome A1", and an
    // empty code in a new record becomes "Z9".
    QTest::keyClicks(QApplication::focusWidget(), "Z9");
    QCOMPARE(expected->text(), "Z9" + before);
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestRecordWindows::closingAChildBringsBackTheWindowBeforeIt()
{
    // Linking person B2 to role A1 gives the role window a person to open.
    m_app->exec("INSERT INTO mansionipersone (idpers, idmansione) VALUES ('B2', 'A1')");
    ListWindow *roles = entity("role").openList();
    QVERIFY(roles->listQuery()->locate("idmansione", "A1"));
    button(roles, "BtnVisualizza")->click();
    auto *role = qobject_cast<TFormMansione *>(newestChild());
    QVERIFY(role);
    // A person opened from the role window, then closed.
    button(role, "BtnVisualizzaPersona")->click();
    auto *person = qobject_cast<TFormPersona *>(newestChild());
    QVERIFY(person);
    // While the person window is shown, its subwindow is the active one in the MDI area.
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), person->subWindow());
    button(person, "BtnAnnulla")->click();
    // Lets the close finish before the active subwindow is read.
    AppFixture::flush();

    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), role->subWindow());
    QVERIFY(m_app->dialogs.boxes.isEmpty());
}

void TestRecordWindows::listStandsOnTheConfirmedRecord_data()
{
    QTest::addColumn<QString>("entity");
    for (const char *name : {"knowledge", "role", "person"})
        QTest::newRow(name) << QString(name);
}

void TestRecordWindows::listStandsOnTheConfirmedRecord()
{
    QFETCH(QString, entity);
    const Entity e = ::entity(entity);
    ListWindow *list = e.openList();
    QVERIFY(list->listQuery()->locate(e.codeField, "B2"));
    button(list, "BtnVisualizza")->click();
    TForm *record = newestChild();

    // The shown field changes, and a row before it goes meanwhile.
    TDBAdvEdit *field = edit(record, e.firstField);
    // End puts the cursor after the existing text, so " Zeta" is appended and not prepended.
    field->lineEdit()->setFocus();
    QTest::keyClick(field->lineEdit(), Qt::Key_End);
    QTest::keyClicks(field->lineEdit(), " Zeta");
    // The row is deleted straight in the database while the record window is open, so the list
    // loses a row above B2 without being told.
    m_app->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 'A1'").arg(e.table, e.codeField));
    button(record, "BtnOk")->click();
    AppFixture::flush();

    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    // Checked with endsWith because the stored value keeps its old text before " Zeta".
    QVERIFY(m_app->sqlite(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'B2'").arg(e.changedColumn, e.table, e.codeField))
                .endsWith(" Zeta"));
    // Three rows less the deleted A1 leaves two, and the list's current row must still be B2 and
    // not the row that took A1's place.
    QCOMPARE(list->listQuery()->recordCount(), 2);
    QCOMPARE(list->listQuery()->fieldByName(e.codeField).asString(), QString("B2"));
}

QTEST_MAIN(TestRecordWindows)
#include "tst_recordwindows.moc"
