// The person window's job-role and knowledge pages: roles added through the
// job-role picker and taken away one at a time, and a knowledge item
// evaluated in the evaluation dialog, stored on "OK" and dropped otherwise.
#include "PeopleData.h"

#include "catalogue/TFormSelezioneMansione.h"
#include "data/TFormDS.h"
#include "people/TFormPersona.h"
#include "people/TFormValutazione.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TDBAdvMemo.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TPageControl.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "support/WindowProbe.h"

using namespace People;

namespace {

// Role codes with a quote and accented letters; the first is the start of
// the second.
const QString Welder = QStringLiteral("Sald'ò");
const QString WelderChief = QStringLiteral("Sald'ò capo");
const QString Driver = QStringLiteral("Carrellìsta");

QPushButton *button(TForm *w, const char *name) { return w->findChild<QPushButton *>(name); }
TDBAdvGrid *grid(TForm *w, const char *name) { return w->findChild<TDBAdvGrid *>(name); }

void typeText(QWidget *target, const QString &text)
{
    target->setFocus();
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The person's row for an item, as stored: presente|giudizio|scadenza|commenti.
QString evaluation(AppFixture &app, const QString &person, const QString &item)
{
    return app.sqlite(QStringLiteral("SELECT presente || '|' || ifnull(giudizio, '') || '|' || ifnull(scadenza, '') "
                                     "|| '|' || ifnull(commenti, '') FROM conoscenzepersone "
                                     "WHERE idpers = %1 AND idconosc = %2").arg(lit(person), lit(item)));
}

} // namespace

class TestPersonPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rolesAreAddedAndTakenAway();
    void noRoleForAPersonDeletedAtAnotherDesk();
    void roleIsAddedWhileAnotherDeskHoldsHer_data();
    void roleIsAddedWhileAnotherDeskHoldsHer();
    void evaluationIsStoredAndShownOnItsRow_data();
    void evaluationIsStoredAndShownOnItsRow();
    void evaluationNotConfirmedChangesNothing_data();
    void evaluationNotConfirmedChangesNothing();
    void evaluationOfARowAnotherToolLeft_data();
    void evaluationOfARowAnotherToolLeft();
    void withoutAKnowledgeRowNothingIsEvaluated();

private:
    TFormPersona *openPerson(const QString &code);
    // Standing on `item` in the person's knowledge grid.
    TDBAdvGrid *knowledgeGrid(TFormPersona *w, const QString &item);
    void answerEvaluation(const std::function<void(TFormValutazione *)> &user);

    AppFixture *m_app = nullptr;
};

void TestPersonPages::initTestCase()
{
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    FormSelezioneMansione = new TFormSelezioneMansione(qApp);
    FormValutazione = new TFormValutazione(qApp);
    QCOMPARE(FormValutazione->objectName(), QString("FormValutazione"));
    QVERIFY(!FormValutazione->isVisible());
}

void TestPersonPages::cleanupTestCase()
{
    delete FormValutazione;
    FormValutazione = nullptr;
    delete FormSelezioneMansione;
    FormSelezioneMansione = nullptr;
    delete m_app;
}

void TestPersonPages::init()
{
    seedPeople(*m_app);
    for (const QString &role : {Welder, WelderChief, Driver})
        m_app->exec(QStringLiteral("INSERT INTO mansioni (idmansione, descrizionemansione) VALUES (%1, %2)")
                        .arg(lit(role), lit(QStringLiteral("Mansione ") + role)));
    // Lucia and Marco have a row for each item; Carla has none.
    for (const QString &person : {Lucia, Marco}) {
        for (const char *item : {"K1", "K2"})
            m_app->exec(QStringLiteral("INSERT INTO conoscenzepersone (idpers, idconosc, presente, giudizio) "
                                       "VALUES (%1, '%2', 0, 'da vedere')").arg(lit(person), QLatin1String(item)));
    }
    m_app->dialogs.clear();
    m_app->dialogs.modalHandlers.clear();
    m_app->dialogs.modalsShown.clear();
    m_app->dialogs.confirmAnswers.clear();
}

void TestPersonPages::cleanup()
{
    // A check that failed inside the dialog leaves it on screen.
    if (FormValutazione->isVisible())
        FormValutazione->close();
    closeAllWindows();
}

TFormPersona *TestPersonPages::openPerson(const QString &code)
{
    auto *w = new TFormPersona(FormPrincipale, code, false);
    w->Show();
    return w;
}

TDBAdvGrid *TestPersonPages::knowledgeGrid(TFormPersona *w, const QString &item)
{
    TDBAdvGrid *g = grid(w, "GridC");
    if (!clickTab(w->findChild<TPageControl *>("PC"), 2) || !clickRow(g, gridRowOf(g, item)))
        return nullptr;
    return g;
}

void TestPersonPages::answerEvaluation(const std::function<void(TFormValutazione *)> &user)
{
    m_app->dialogs.modalHandlers.enqueue([user](QDialog *shown) {
        auto *dialog = qobject_cast<TFormValutazione *>(shown);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        user(dialog);
        return dialog->result();
    });
}

void TestPersonPages::rolesAreAddedAndTakenAway()
{
    // Marco, whose code is the start of Lucia's, holds the same roles.
    for (const QString &person : {Lucia, Marco})
        m_app->exec(QStringLiteral("INSERT INTO mansionipersone (idpers, idmansione) VALUES (%1, %2)")
                        .arg(lit(person), lit(Driver)));
    m_app->exec(QStringLiteral("INSERT INTO mansionipersone (idpers, idmansione) VALUES (%1, %2)")
                    .arg(lit(Marco), lit(Welder)));
    TFormPersona *w = openPerson(Lucia);
    w->findChild<TPageControl *>("PC")->setActivePageIndex(1);
    TDBAdvGrid *roles = grid(w, "GridM");
    QCOMPARE(roles->rowCount(), 2);

    // The picker closed without a choice adds nothing.
    button(w, "BtnAggiungiMansione")->click();
    QCOMPARE(m_app->dialogs.modalsShown.size(), 1);
    QCOMPARE(m_app->dialogs.modalsShown[0], static_cast<QDialog *>(FormSelezioneMansione));

    // Three roles chosen, the second held already.
    m_app->pickInNextPicker({Welder, Driver, WelderChief});
    button(w, "BtnAggiungiMansione")->click();

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Message);
    QCOMPARE(m_app->dialogs.boxes[0].text, QStringLiteral("Mansione ") + Driver + QStringLiteral(" già presente!"));
    const QString luciasRoles = QStringLiteral("SELECT group_concat(idmansione, '|') FROM (SELECT idmansione FROM "
                                               "mansionipersone WHERE idpers = %1 ORDER BY idmansione)").arg(lit(Lucia));
    QCOMPARE(m_app->sqlite(luciasRoles), QStringList({Driver, Welder, WelderChief}).join('|'));
    // The grid shows them, still on the row it stood on.
    QCOMPARE(roles->rowCount(), 4);
    QCOMPARE(roles->cells(1, roles->row()), Driver);

    // Taking away the current role only, though another row is selected too.
    roles->selectRow(gridRowOf(roles, WelderChief));
    roles->setRow(gridRowOf(roles, Welder));
    m_app->dialogs.confirmAnswers.enqueue(false);
    button(w, "BtnEliminaMansione")->click();
    QCOMPARE(m_app->sqlite(luciasRoles), QStringList({Driver, Welder, WelderChief}).join('|'));
    button(w, "BtnEliminaMansione")->click();
    QCOMPARE(m_app->dialogs.texts().mid(1),
             QStringList(2, QStringLiteral("Togliere la mansione selezionata dalla persona?")));
    QCOMPARE(m_app->sqlite(luciasRoles), QStringList({Driver, WelderChief}).join('|'));
    QCOMPARE(roles->rowCount(), 3);
    // Marco keeps his.
    QCOMPARE(m_app->sqlite(QStringLiteral("SELECT count(*) FROM mansionipersone WHERE idpers = %1").arg(lit(Marco))),
             QString("2"));
}

// Her window stays open at this desk while another deletes her: the roles
// picked then are not stored for a person who is no more.
void TestPersonPages::noRoleForAPersonDeletedAtAnotherDesk()
{
    TFormPersona *w = openPerson(Lucia);
    deleteAtAnotherDesk(Lucia);
    QVERIFY(clickTab(w->findChild<TPageControl *>("PC"), 1));
    m_app->pickInNextPicker({Welder, Driver});
    QVERIFY(clickButton(w, "BtnAggiungiMansione"));

    QCOMPARE(m_app->dialogs.texts(), QStringList{personGone(Lucia)});
    QCOMPARE(m_app->dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM mansionipersone"), QString("0"));
    QCOMPARE(grid(w, "GridM")->rowCount(), 1);
}

// Another desk's transaction, still open, stores rows that name her or
// checks that she and the role exist: the role picked here is stored at
// once. Were either desk to hold the rows for itself alone, the pick would
// wait for the other and be refused when the server's lock wait (two
// seconds on the test server) is over.
void TestPersonPages::roleIsAddedWhileAnotherDeskHoldsHer_data()
{
    QTest::addColumn<bool>("newItemForEveryone"); // else the other desk only checks
    QTest::newRow("checks that she and the role exist") << false;
    QTest::newRow("gives a new knowledge item to everyone") << true;
}

void TestPersonPages::roleIsAddedWhileAnotherDeskHoldsHer()
{
    if (!m_app->db.isMariaDb())
        QSKIP("SQLite's first write holds the whole database: no rows are locked one by one");
    QFETCH(bool, newItemForEveryone);
    TFormPersona *w = openPerson(Lucia);
    QVERIFY(clickTab(w->findChild<TPageControl *>("PC"), 1));

    TFormDS otherDesk(nullptr, QStringLiteral("Velmoria"));
    TADOConnection *other = otherDesk.ADOCon;
    other->beginTrans();
    if (newItemForEveryone) {
        other->execute(QStringLiteral("INSERT INTO conoscenze (idconosc) VALUES ('K3')"));
        otherDesk.AggiungiConoscenzaPersone(QStringLiteral("K3"));
    } else {
        ParameterValues codes;
        codes.set(QStringLiteral("person"), Lucia);
        codes.set(QStringLiteral("role"), Welder);
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM persone p, mansioni m WHERE p.idpers = :person "
                                              "AND m.idmansione = :role LOCK IN SHARE MODE"), codes).toInt(), 1);
    }

    m_app->pickInNextPicker({Welder});
    QVERIFY(clickButton(w, "BtnAggiungiMansione"));
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    const QString luciasRoles =
        QStringLiteral("SELECT idmansione FROM mansionipersone WHERE idpers = %1").arg(lit(Lucia));
    QCOMPARE(m_app->sqlite(luciasRoles), Welder);
    QCOMPARE(grid(w, "GridM")->cells(1, 1), Welder);

    other->commitTrans();
    QCOMPARE(m_app->sqlite(luciasRoles), Welder);
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM conoscenzepersone WHERE idconosc = 'K3'"),
             QString(newItemForEveryone ? "3" : "0"));
}

void TestPersonPages::evaluationIsStoredAndShownOnItsRow_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("Valutazione") << false;
    QTest::newRow("double-click") << true;
}

void TestPersonPages::evaluationIsStoredAndShownOnItsRow()
{
    QFETCH(bool, byDoubleClick);
    TFormPersona *w = openPerson(Lucia);
    TDBAdvGrid *g = knowledgeGrid(w, "K2");
    QVERIFY(g);
    const int row = g->row();
    QVERIFY(row > 0);

    answerEvaluation([](TFormValutazione *dialog) {
        QCOMPARE(dialog->caption(), QString("Valutazione: Bianchi Lucia"));
        QCOMPARE(dialog->findChild<TDBAdvEdit *>("EditIdConoscenza")->text(), QString("K2"));
        QCOMPARE(dialog->findChild<TDBAdvEdit *>("EditDescrizioneConoscenza")->text(), QString("Carrello"));
        QCOMPARE(dialog->findChild<TDBAdvEdit *>("EditGiudizio")->text(), QString("da vedere"));
        QVERIFY(!dialog->findChild<TDBCheckBox *>("CBPresente")->isChecked());
        QTest::mouseClick(dialog->findChild<TDBCheckBox *>("CBPresente"), Qt::LeftButton);
        QLineEdit *judgement = dialog->findChild<TDBAdvEdit *>("EditGiudizio")->lineEdit();
        judgement->selectAll();
        typeText(judgement, QStringLiteral("ottimo, è pronta"));
        typeText(dialog->findChild<TDBAdvMemo *>("MemoCommenti")->editor(), QStringLiteral("corso d'aggiornamento"));
        dialog->findChild<TAdvDBDateTimePicker *>("AdvDBDateTimePicker1")->setDate(QDate(2031, 3, 9));
        QTest::mouseClick(dialog->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
    });
    if (byDoubleClick) {
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(g, row));
        QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(g, row));
    } else {
        button(w, "BtnValutazione")->click();
    }

    QCOMPARE(m_app->dialogs.modalsShown.size(), 1);
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(evaluation(*m_app, Lucia, "K2"), QStringLiteral("1|ottimo, è pronta|2031-03-09|corso d'aggiornamento"));
    // Nothing else changed: her other item, and Marco's row for the same item.
    QCOMPARE(evaluation(*m_app, Lucia, "K1"), QString("0|da vedere||"));
    QCOMPARE(evaluation(*m_app, Marco, "K2"), QString("0|da vedere||"));
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM conoscenzepersone"), QString("4"));

    // Back in the person window the same row shows the evaluation.
    QCOMPARE(g->row(), row);
    QCOMPARE(g->cells(1, row), QString("K2"));
    QCOMPARE(g->cellValue(2, row).toInt(), 1);
    QCOMPARE(g->cells(3, row), QStringLiteral("ottimo, è pronta"));
    // The dialog is hidden, kept for the next use, its datasets closed.
    QVERIFY(!FormValutazione->isVisible());
    QVERIFY(!FormValutazione->AdoQryValutazione->active());
    QVERIFY(!FormValutazione->ADOTabConoscenzePersone->active());
}

void TestPersonPages::evaluationNotConfirmedChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Annulla") << "Annulla";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("title bar") << "title bar";
}

void TestPersonPages::evaluationNotConfirmedChangesNothing()
{
    QFETCH(QString, how);
    TFormPersona *w = openPerson(Lucia);
    TDBAdvGrid *g = knowledgeGrid(w, "K2");
    QVERIFY(g);
    const int row = g->row();

    answerEvaluation([how](TFormValutazione *dialog) {
        QTest::mouseClick(dialog->findChild<TDBCheckBox *>("CBPresente"), Qt::LeftButton);
        typeText(dialog->findChild<TDBAdvEdit *>("EditGiudizio")->lineEdit(), QStringLiteral(" no"));
        QCOMPARE(dialog->ADOTabConoscenzePersone->state(), DataSetState::Edit);
        if (how == "Annulla")
            QTest::mouseClick(dialog->findChild<QPushButton *>("BtnAnnulla"), Qt::LeftButton);
        else if (how == "Esc")
            QTest::keyClick(dialog->findChild<TDBAdvEdit *>("EditGiudizio")->lineEdit(), Qt::Key_Escape);
        else
            dialog->close();
    });
    button(w, "BtnValutazione")->click();

    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QVERIFY(!FormValutazione->isVisible());
    QCOMPARE(evaluation(*m_app, Lucia, "K2"), QString("0|da vedere||"));
    QCOMPARE(g->row(), row);
    QCOMPARE(g->cellValue(2, row).toInt(), 0);
    QCOMPARE(g->cells(3, row), QString("da vedere"));

    // The next use starts from the stored row, not from the dropped change.
    answerEvaluation([](TFormValutazione *dialog) {
        QCOMPARE(dialog->findChild<TDBAdvEdit *>("EditGiudizio")->text(), QString("da vedere"));
        QVERIFY(!dialog->findChild<TDBCheckBox *>("CBPresente")->isChecked());
        QTest::mouseClick(dialog->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
    });
    button(w, "BtnValutazione")->click();
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    QCOMPARE(evaluation(*m_app, Lucia, "K2"), QString("0|da vedere||"));
}

// The flag or the expiry of her row as another tool left it: the dialog
// stores the evaluation all the same.
void TestPersonPages::evaluationOfARowAnotherToolLeft_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("flag left as an empty text") << "presente = ''";
    QTest::newRow("expiry left as an empty text") << "scadenza = ''";
    if (!m_app->db.isMariaDb())
        QTest::newRow("flag left as a word") << "presente = 'no'";
}

void TestPersonPages::evaluationOfARowAnotherToolLeft()
{
    QFETCH(QString, stored);
    m_app->db.sqlAsAnotherTool(
        QStringLiteral("UPDATE conoscenzepersone SET %1 WHERE idpers = %2 AND idconosc = 'K2'").arg(stored, lit(Lucia)));
    TFormPersona *w = openPerson(Lucia);
    QVERIFY(knowledgeGrid(w, "K2"));

    answerEvaluation([](TFormValutazione *dialog) {
        auto *present = dialog->findChild<TDBCheckBox *>("CBPresente");
        QVERIFY(!present->isChecked());
        QVERIFY(clickOn(present));
        QVERIFY(present->isChecked());
        QVERIFY(clickAndReplace(dialog->findChild<TAdvDBDateTimePicker *>("AdvDBDateTimePicker1")->lineEdit(),
                                QStringLiteral("09/03/2031")));
        QVERIFY(clickButton(dialog, "BtnOk"));
    });
    QVERIFY(clickButton(w, "BtnValutazione"));

    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QVERIFY(!FormValutazione->isVisible());
    QCOMPARE(evaluation(*m_app, Lucia, "K2"), QString("1|da vedere|2031-03-09|"));
}

void TestPersonPages::withoutAKnowledgeRowNothingIsEvaluated()
{
    // Carla has no knowledge rows: there is nothing to evaluate.
    TFormPersona *w = openPerson(Carla);
    QCOMPARE(grid(w, "GridC")->rowCount(), 1);
    button(w, "BtnValutazione")->click();
    QVERIFY(m_app->dialogs.modalsShown.isEmpty());
    QVERIFY(m_app->dialogs.boxes.isEmpty());

    // Asked for a pair that has no row, the dialog offers nothing to edit
    // and, whatever the user does, adds no row.
    answerEvaluation([](TFormValutazione *dialog) {
        QVERIFY(dialog->findChild<TDBAdvEdit *>("EditIdConoscenza")->text().isEmpty());
        auto *present = dialog->findChild<TDBCheckBox *>("CBPresente");
        QVERIFY(!present->isEnabled());
        QVERIFY(!dialog->findChild<TDBAdvEdit *>("EditGiudizio")->isEnabled());
        QTest::mouseClick(present, Qt::LeftButton);
        typeText(dialog->findChild<TDBAdvEdit *>("EditGiudizio")->lineEdit(), QStringLiteral("x"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
    });
    FormValutazione->evaluate(Carla, QStringLiteral("K1"), QStringLiteral("Abate"), QStringLiteral("Carla"));
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(m_app->sqlite("SELECT count(*) FROM conoscenzepersone"), QString("4"));
    QVERIFY(!FormValutazione->isVisible());

    // Evaluating a row again makes the fields editable again.
    answerEvaluation([](TFormValutazione *dialog) {
        QVERIFY(dialog->findChild<TDBCheckBox *>("CBPresente")->isEnabled());
        dialog->close();
    });
    button(openPerson(Marco), "BtnValutazione")->click();
    QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
}

QTEST_MAIN(TestPersonPages)
#include "tst_personpages.moc"
