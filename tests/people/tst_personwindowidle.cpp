// A desk that reaches the MariaDB server over the network, as in an office,
// stands idle until the server ends its session (its wait_timeout: eight
// hours by default, one second here). What the user does next works at the
// first try, with no message, and each confirmation is stored once.
#include "PeopleData.h"

#include "people/TFormPersona.h"
#include "people/TFormPersone.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TDBAdvEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace People;

class TestPersonWindowIdle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void commandsAfterTheServerEndedTheIdleSession();

private:
    TFormPersone *openList();
    TFormPersona *personWindow();
    void type(TFormPersona *w, const char *editName, const QString &text);
    void click(TForm *w, const char *buttonName);
    void leaveIdleUntilTheServerEndsTheSession();
    QString stored(const QString &column, const QString &code) const;

    AppFixture *m_app = nullptr;
};

void TestPersonWindowIdle::initTestCase()
{
    // Through a router, the end of the session reaches the desk as a plain
    // close: its next statement is sent before the loss shows.
    if (qEnvironmentVariable("VELMORIA_TEST_DB") == QLatin1String("mariadb"))
        TestDatabase::addDataSourceOverTcp("Velmoria", TestDatabase::Route::ThroughForwarder);
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
}

void TestPersonWindowIdle::cleanupTestCase()
{
    delete m_app;
}

void TestPersonWindowIdle::init()
{
    seedPeople(*m_app);
    m_app->dialogs.clear();
    // A connection opened again while Qt still holds the old one stops
    // every query on it.
    QTest::failOnWarning(QRegularExpression("still in use"));
}

void TestPersonWindowIdle::cleanup()
{
    closeAllWindows();
}

TFormPersone *TestPersonWindowIdle::openList()
{
    if (!chooseMenuItem(FormPrincipale->menuAction("Persone1")))
        return nullptr;
    return qobject_cast<TFormPersone *>(FormDS->GetChildForm(FormPrincipale, "FormPersone"));
}

TFormPersona *TestPersonWindowIdle::personWindow()
{
    for (TForm *f : AppFixture::children()) {
        if (auto *p = qobject_cast<TFormPersona *>(f))
            return p;
    }
    return nullptr;
}

void TestPersonWindowIdle::type(TFormPersona *w, const char *editName, const QString &text)
{
    QVERIFY(clickAndReplace(w->findChild<TDBAdvEdit *>(editName)->lineEdit(), text));
}

void TestPersonWindowIdle::click(TForm *w, const char *buttonName)
{
    QVERIFY(clickButton(w, buttonName));
    AppFixture::flush();
}

void TestPersonWindowIdle::leaveIdleUntilTheServerEndsTheSession()
{
    const QString id = FormDS->ADOCon->scalar("SELECT CONNECTION_ID()").toString();
    FormDS->ADOCon->execute("SET SESSION wait_timeout = 1");
    const QString alive = "SELECT COUNT(*) FROM information_schema.processlist WHERE id = " + id;
    QTRY_COMPARE_WITH_TIMEOUT(m_app->db.sql(alive), QString("0"), 10000);
}

QString TestPersonWindowIdle::stored(const QString &column, const QString &code) const
{
    return m_app->db.sql(QStringLiteral("SELECT %1 FROM persone WHERE idpers = %2").arg(column, lit(code)));
}

void TestPersonWindowIdle::commandsAfterTheServerEndedTheIdleSession()
{
    if (!m_app->db.isMariaDb())
        QSKIP("only a connection to a server is ended by the server");
    QVERIFY(FormDS->ADOCon->scalar("SELECT host FROM information_schema.processlist WHERE id = CONNECTION_ID()")
                .toString()
                .startsWith("127.0.0.1:"));

    // A new person, typed, then left while the server ends the session.
    TFormPersone *list = openList();
    QVERIFY(list);
    click(list, "BtnInserimento");
    TFormPersona *added = personWindow();
    QVERIFY(added);
    QPointer<TFormPersona> addedWindow(added);
    type(added, "EditIdPersona", QStringLiteral("NUOVO"));
    type(added, "EditCognome", QStringLiteral("Neri"));
    leaveIdleUntilTheServerEndsTheSession();
    click(added, "BtnOk");
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(stored("cognome", "NUOVO"), QString("Neri"));
    click(added, "BtnAnnulla");

    // A person changed, then left.
    QVERIFY(list->ADOQryPersone->locate("idpers", Marco));
    click(list, "BtnVisualizza");
    TFormPersona *changed = personWindow();
    QVERIFY(changed);
    QPointer<TFormPersona> changedWindow(changed);
    type(changed, "EditNome", QStringLiteral("Marco Maria"));
    leaveIdleUntilTheServerEndsTheSession();
    click(changed, "BtnOk");
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(stored("nome", Marco), QString("Marco Maria"));
    QVERIFY(!changedWindow || changedWindow->isReleased());

    // The list, opened again after a pause.
    click(list, "BtnClose");
    leaveIdleUntilTheServerEndsTheSession();
    list = openList();
    QVERIFY(list);
    QCOMPARE(list->ADOQryPersone->recordCount(), 4);
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
}

QTEST_MAIN(TestPersonWindowIdle)
#include "tst_personwindowidle.moc"
