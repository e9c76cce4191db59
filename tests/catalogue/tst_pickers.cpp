// The three pickers: what they hand back, in which order, and when nothing;
// a code holding "," reaching the caller whole; the person picker's
// single-selection mode and the way back from it; an item deleted at another
// desk while its picker is open, linked by no window.
#include "CatalogueData.h"

#include "catalogue/TFormMansione.h"
#include "catalogue/TFormSelezionaConoscenza.h"
#include "catalogue/TFormSelezioneMansione.h"
#include "courses/TFormCorso.h"
#include "people/TFormPersona.h"
#include "people/TFormSelezionePersona.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TPageControl.h"
#include "records/LinkRows.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "support/WindowProbe.h"

using namespace Catalogue;

namespace {

enum class Picker { Roles, Knowledge, People };

const struct
{
    const char *name;
    Picker which;
} Pickers[] = {{"roles", Picker::Roles}, {"knowledge", Picker::Knowledge}, {"people", Picker::People}};

PickerDialog *picker(Picker which)
{
    switch (which) {
    case Picker::Roles: return FormSelezioneMansione;
    case Picker::Knowledge: return FormSelezionaConoscenza;
    case Picker::People: return FormSelezionePersona;
    }
    return nullptr;
}

QStringList pickedList(Picker which)
{
    switch (which) {
    case Picker::Roles: return IdMansioniSelezionateList;
    case Picker::Knowledge: return IdConoscenzeSelezionateList;
    case Picker::People: return IdPersoneSelezionateList;
    }
    return {};
}

QString pickedText(Picker which)
{
    switch (which) {
    case Picker::Roles: return IdMansioniSelezionate;
    case Picker::Knowledge: return IdConoscenzeSelezionate;
    case Picker::People: return IdPersoneSelezionate;
    }
    return {};
}

// The record windows whose pages link items chosen in a picker.
enum class Record { Person, Course, JobRole };

TForm *openRecord(Record record, const QString &code)
{
    TForm *w = nullptr;
    switch (record) {
    case Record::Person: w = new TFormPersona(FormPrincipale, code, false); break;
    case Record::Course: w = new TFormCorso(FormPrincipale, code, false); break;
    case Record::JobRole: w = new TFormMansione(FormPrincipale, code, false); break;
    }
    w->Show();
    return w;
}

QStringList column1(TDBAdvGrid *g)
{
    QStringList codes;
    for (int r = 1; r < g->rowCount(); ++r)
        codes << g->cells(1, r);
    return codes;
}

} // namespace

class TestPickers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void resultFollowsTheSelection_data();
    void resultFollowsTheSelection();
    void closingGivesNothing_data();
    void closingGivesNothing();
    void listIsReadAgainOnEveryShow();
    void opensCentredOnTheMainWindowEveryTime_data();
    void opensCentredOnTheMainWindowEveryTime();
    void codeWithCommaReachesTheCallerWhole();
    void singleSelectionAndBack();
    void itemDeletedWhileItsPickerIsOpenIsNotLinked_data();
    void itemDeletedWhileItsPickerIsOpenIsNotLinked();

private:
    // Shows the picker modally, as a caller does, while `user` acts on it.
    void use(PickerDialog *dialog, const std::function<void(PickerDialog *)> &user);

    AppFixture *m_app = nullptr;
};

void TestPickers::initTestCase()
{
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    FormSelezionaConoscenza = new TFormSelezionaConoscenza(qApp);
    FormSelezioneMansione = new TFormSelezioneMansione(qApp);
    FormSelezionePersona = new TFormSelezionePersona(qApp);
    // Created hidden, with nothing chosen.
    for (PickerDialog *dialog : {picker(Picker::Roles), picker(Picker::Knowledge), picker(Picker::People)}) {
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->listQuery()->active());
    }
}

void TestPickers::cleanupTestCase()
{
    delete FormSelezionePersona;
    delete FormSelezioneMansione;
    delete FormSelezionaConoscenza;
    delete m_app;
}

void TestPickers::init()
{
    clearAll(*m_app);
    for (const char *code : {"A", "B", "C"}) {
        addRole(*m_app, code);
        addKnowledge(*m_app, code);
    }
    addPerson(*m_app, "A", "Rossi", "Anna", 1);
    addPerson(*m_app, "X", "Neri", "Ugo", 0);
    addPerson(*m_app, "B", "Bruni", "Luca", 1);
    addPerson(*m_app, "C", "Conti", "Sara", 1);
    m_app->dialogs.clear();
}

void TestPickers::cleanup()
{
    AppFixture::closeAllChildren();
}

void TestPickers::use(PickerDialog *dialog, const std::function<void(PickerDialog *)> &user)
{
    m_app->dialogs.modalHandlers.enqueue([user](QDialog *shown) {
        auto *p = static_cast<PickerDialog *>(shown);
        p->show();
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("the picker did not come on screen");
        user(p);
        return p->result();
    });
    Dialogs::showModal(dialog);
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    // Hidden again, its list let go until the next use.
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->listQuery()->active());
}

void TestPickers::resultFollowsTheSelection_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QStringList>("clicks");   // each Ctrl+click selects the row or takes it out
    QTest::addColumn<QStringList>("expected");
    for (const auto &p : Pickers) {
        const QByteArray name(p.name);
        QTest::newRow(name + ": in the order selected")
            << int(p.which) << QStringList{"B", "A", "C"} << QStringList{"B", "A", "C"};
        QTest::newRow(name + ": a row taken out again")
            << int(p.which) << QStringList{"B", "A", "C", "A"} << QStringList{"B", "C"};
        QTest::newRow(name + ": taken out and selected again goes last")
            << int(p.which) << QStringList{"A", "B", "A", "A"} << QStringList{"B", "A"};
        QTest::newRow(name + ": the only row taken out") << int(p.which) << QStringList{"B", "B"} << QStringList{};
    }
}

void TestPickers::resultFollowsTheSelection()
{
    QFETCH(int, which);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, expected);
    const Picker kind = Picker(which);
    // What an earlier use of the dialog left must not show through.
    CognomeSelezionato = "Prima";
    NomeSelezionato = "Prima";

    use(picker(kind), [&](PickerDialog *dialog) {
        QVERIFY(clickRowsOf(dialog->grid(), clicks));
        QVERIFY(clickButton(dialog, "BtnSeleziona"));
    });

    QCOMPARE(pickedList(kind), expected);
    QCOMPARE(pickedText(kind), expected.join(','));
    if (kind == Picker::People) {
        // Surname and name of the last person taken; untouched when none.
        const QHash<QString, QStringList> names{{"B", {"Bruni", "Luca"}}, {"C", {"Conti", "Sara"}},
                                                {"A", {"Rossi", "Anna"}}};
        const QStringList last = expected.isEmpty() ? QStringList{"Prima", "Prima"} : names[expected.last()];
        QCOMPARE(QStringList({CognomeSelezionato, NomeSelezionato}), last);
    }
}

void TestPickers::closingGivesNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("how");
    for (const auto &p : Pickers) {
        for (const char *how : {"Chiudi", "title bar"})
            QTest::addRow("%s: %s", p.name, how) << int(p.which) << QString(how);
    }
}

void TestPickers::closingGivesNothing()
{
    QFETCH(int, which);
    QFETCH(QString, how);
    const Picker kind = Picker(which);
    // A first use chooses B.
    use(picker(kind), [](PickerDialog *dialog) {
        QVERIFY(clickRowsOf(dialog->grid(), {"B"}));
        QVERIFY(clickButton(dialog, "BtnSeleziona"));
    });
    QCOMPARE(pickedText(kind), QString("B"));

    // The second selects rows and closes without choosing.
    use(picker(kind), [&](PickerDialog *dialog) {
        QVERIFY(clickRowsOf(dialog->grid(), {"A", "C"}));
        if (how == "Chiudi")
            QVERIFY(clickButton(dialog, "BtnClose"));
        else
            dialog->close();
    });
    QCOMPARE(pickedList(kind), QStringList());
    QCOMPARE(pickedText(kind), QString());
    if (kind == Picker::People) {
        // The person of the first use stays named.
        QCOMPARE(CognomeSelezionato, QString("Bruni"));
        QCOMPARE(NomeSelezionato, QString("Luca"));
    }
}

void TestPickers::opensCentredOnTheMainWindowEveryTime_data()
{
    QTest::addColumn<int>("which");
    for (const auto &p : Pickers)
        QTest::newRow(p.name) << int(p.which);
}

// Each showing puts the picker in the same place, its middle on the main
// window's.
void TestPickers::opensCentredOnTheMainWindowEveryTime()
{
    QFETCH(int, which);
    QList<QRect> places;
    QList<QPoint> middles;
    for (int time = 1; time <= 2; ++time) {
        use(picker(Picker(which)), [&](PickerDialog *dialog) {
            places << dialog->frameGeometry();
            middles << dialog->geometry().center();
            QVERIFY(clickButton(dialog, "BtnClose"));
        });
    }
    QCOMPARE(middles, QList<QPoint>(2, FormPrincipale->geometry().center()));
    QCOMPARE(places.value(1), places.value(0));
}

void TestPickers::listIsReadAgainOnEveryShow()
{
    use(FormSelezioneMansione, [](PickerDialog *dialog) {
        QVERIFY(clickRowsOf(dialog->grid(), {"A"}));
        QVERIFY(clickButton(dialog, "BtnSeleziona"));
    });
    QCOMPARE(IdMansioniSelezionate, QString("A"));

    addRole(*m_app, "D");
    use(FormSelezioneMansione, [](PickerDialog *dialog) {
        // The earlier choice is gone as soon as the dialog is on screen.
        QVERIFY(IdMansioniSelezionate.isEmpty());
        QVERIFY(IdMansioniSelezionateList.isEmpty());
        QCOMPARE(dialog->grid()->rowCount(), 5);
        QCOMPARE(dialog->grid()->cells(2, 4), QString("Mansione D"));
        QVERIFY(clickRowsOf(dialog->grid(), {"D"}));
        QVERIFY(clickButton(dialog, "BtnSeleziona"));
    });
    QCOMPARE(IdMansioniSelezionate, QString("D"));
}

void TestPickers::codeWithCommaReachesTheCallerWhole()
{
    addKnowledge(*m_app, "K,1");
    use(FormSelezionaConoscenza, [](PickerDialog *dialog) {
        QVERIFY(clickRowsOf(dialog->grid(), {"K,1", "B"}));
        QVERIFY(clickButton(dialog, "BtnSeleziona"));
    });
    QCOMPARE(IdConoscenzeSelezionateList, QStringList({"K,1", "B"}));
    QCOMPARE(IdConoscenzeSelezionate, QString("K,1,B"));

    // A job-role window stores the links of the chosen codes as they came.
    TADOTable links;
    links.setConnection(FormDS->ADOCon);
    links.setTableName("mansioniconoscenze");
    TADOQuery detail;
    detail.setConnection(FormDS->ADOCon);
    detail.setSql({"SELECT idconosc FROM mansioniconoscenze WHERE idmansione=:idmansione"});
    detail.setParameter("idmansione", "A");
    addLinkRows({&links, "idmansione", "idconosc", "Conoscenza ", &detail}, "A", IdConoscenzeSelezionateList);

    QVERIFY(m_app->dialogs.boxes.isEmpty());
    QCOMPARE(m_app->sqlite("SELECT group_concat(idconosc, '|') FROM "
                           "(SELECT idconosc FROM mansioniconoscenze WHERE idmansione='A' ORDER BY idconosc)"),
             QString("B|K,1"));
}

void TestPickers::singleSelectionAndBack()
{
    // In a use for several people, the mouse sizes rows and columns.
    use(FormSelezionePersona, [](PickerDialog *dialog) {
        QCOMPARE(edgeDragsOf(dialog->grid()), QString("sized sized"));
        QVERIFY(clickButton(dialog, "BtnClose"));
    });

    FormSelezionePersona->setSingleSelection(true);

    // "&Seleziona" at once takes the row the grid stands on; the people no
    // longer active are not listed; rows and columns keep their size.
    use(FormSelezionePersona, [](PickerDialog *dialog) {
        QCOMPARE(edgeDragsOf(dialog->grid()), QString("kept kept"));
        QCOMPARE(dialog->grid()->rowCount(), 4);
        QCOMPARE(gridRowOf(dialog->grid(), "X"), -1);
        QVERIFY(clickButton(dialog, "BtnSeleziona"));
    });
    QCOMPARE(IdPersoneSelezionateList, QStringList{"A"});
    QCOMPARE(CognomeSelezionato, QString("Rossi"));
    QCOMPARE(NomeSelezionato, QString("Anna"));

    // One person only, whatever the user tries.
    use(FormSelezionePersona, [](PickerDialog *dialog) {
        QVERIFY(clickRowsOf(dialog->grid(), {"A", "C"}));
        QCOMPARE(dialog->grid()->selectedRowCount(), 1);
        QVERIFY(clickButton(dialog, "BtnSeleziona"));
    });
    QCOMPARE(IdPersoneSelezionate, QString("C"));

    // A double-click takes the person and closes the dialog.
    use(FormSelezionePersona, [](PickerDialog *dialog) {
        QVERIFY(doubleClickRow(dialog->grid(), gridRowOf(dialog->grid(), "B")));
    });
    QCOMPARE(IdPersoneSelezionate, QString("B"));
    QCOMPARE(CognomeSelezionato, QString("Bruni"));
    QCOMPARE(NomeSelezionato, QString("Luca"));

    // Back to several people, but rows and columns keep their size from
    // now on.
    FormSelezionePersona->setSingleSelection(false);
    use(FormSelezionePersona, [](PickerDialog *dialog) {
        QCOMPARE(edgeDragsOf(dialog->grid()), QString("kept kept"));
        QVERIFY(clickRowsOf(dialog->grid(), {"C", "A"}));
        QVERIFY(clickButton(dialog, "BtnSeleziona"));
    });
    QCOMPARE(IdPersoneSelezionateList, QStringList({"C", "A"}));
}

// A picker lists the items as they were when it opened; another desk
// deletes one of them before the user chooses it with one that is still
// there. The one still there is linked; the deleted one is not, and stays
// unlinked when another desk creates its code again.
void TestPickers::itemDeletedWhileItsPickerIsOpenIsNotLinked_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("addButton");
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<QString>("links");       // the link rows of record "A"
    QTest::addColumn<QString>("itemColumn");  // the picked code, there and in the item's table
    QTest::addColumn<QString>("itemTable");
    QTest::addColumn<QString>("createAgain");
    QTest::addColumn<QString>("told");
    const QString newRole = "INSERT INTO mansioni (idmansione, descrizionemansione) VALUES ('B', 'Di nuovo')";
    const QString newPerson = "INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('B', 'Bruni', 'Luca', 1)";
    const QString newItem = "INSERT INTO conoscenze (idconosc, descrizioneconoscenza) VALUES ('B', 'Di nuovo')";
    const QString gone = QStringLiteral(" \"B\" è stata eliminata da un altro utente: non è stato salvato nulla.");
    QTest::newRow("role of a person")
        << int(Record::Person) << 1 << "BtnAggiungiMansione" << "GridM" << "mansionipersone WHERE idpers = 'A'"
        << "idmansione" << "mansioni" << newRole << "La mansione" + gone;
    QTest::newRow("participant of a course")
        << int(Record::Course) << 1 << "BtnAggiungiMansione" << "GridM" << "corsipersone WHERE idcorso = 'A'"
        << "idpers" << "persone" << newPerson << "La persona" + gone;
    QTest::newRow("knowledge of a course")
        << int(Record::Course) << 2 << "BtnAggiungiConoscenza" << "GridC" << "corsiconoscenze WHERE idcorso = 'A'"
        << "idconosc" << "conoscenze" << newItem << "La conoscenza" + gone;
    QTest::newRow("knowledge of a role")
        << int(Record::JobRole) << 1 << "BtnAggiungiConoscenza" << "DBAdvGrid1"
        << "mansioniconoscenze WHERE idmansione = 'A'" << "idconosc" << "conoscenze" << newItem
        << "La conoscenza" + gone;
}

void TestPickers::itemDeletedWhileItsPickerIsOpenIsNotLinked()
{
    QFETCH(int, record);
    QFETCH(int, page);
    QFETCH(QString, addButton);
    QFETCH(QString, gridName);
    QFETCH(QString, links);
    QFETCH(QString, itemColumn);
    QFETCH(QString, itemTable);
    QFETCH(QString, createAgain);
    QFETCH(QString, told);
    m_app->exec("INSERT INTO corsi (idcorso, titolo) VALUES ('A', 'Corso A')");
    const QString linked = QStringLiteral("SELECT group_concat(%1, '|') FROM (SELECT %1 FROM %2 ORDER BY %1)")
                               .arg(itemColumn, links);

    TForm *w = openRecord(Record(record), "A");
    QVERIFY(clickTab(w->findChild<TPageControl *>("PC"), page));
    m_app->dialogs.workNextModal([&](QDialog *shown) {
        auto *picker = qobject_cast<PickerDialog *>(shown);
        QVERIFY(picker);
        QVERIFY(gridRowOf(picker->grid(), "B") > 0);
        m_app->db.sql(QStringLiteral("DELETE FROM %1 WHERE %2 = 'B'").arg(itemTable, itemColumn));
        QVERIFY(clickRowsOf(picker->grid(), {"B", "C"}));
        QVERIFY(clickButton(picker, "BtnSeleziona"));
    });
    QVERIFY(clickButton(w, qPrintable(addButton)));

    QCOMPARE(m_app->dialogs.texts(), QStringList{told});
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    QCOMPARE(m_app->sqlite(linked), QString("C"));
    QCOMPARE(column1(w->findChild<TDBAdvGrid *>(gridName)), QStringList{"C"});

    m_app->db.sql(createAgain);
    AppFixture::closeAllChildren();
    w = openRecord(Record(record), "A");
    QVERIFY(clickTab(w->findChild<TPageControl *>("PC"), page));
    QCOMPARE(column1(w->findChild<TDBAdvGrid *>(gridName)), QStringList{"C"});
    QCOMPARE(m_app->sqlite(linked), QString("C"));
}

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
