// The person window when the database refuses a confirmation or the server
// has dropped the connection: the user is told in Italian, the window keeps
// what was typed, and the next "OK" stores it.
#include "PeopleData.h"

#include "people/TFormPersona.h"
#include "people/TFormPersone.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TPageControl.h"
#include "records/DetailWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

using namespace People;

class TestPersonWindowFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void phoneLongerThanItsColumnIsRefusedUntilShortened();
    void tooLongTextOfADetailIsNamedByItsLabel();
    void confirmationAfterTheServerDroppedTheConnection();
    void confirmationAfterTheDatabaseFileWasRemoved();

private:
    TFormPersona *openPerson(const QString &code);
    void type(QWidget *w, const char *editName, const QString &text);
    void clickOk(TFormPersona *w);
    QString stored(const QString &column, const QString &code) const;
    void endConnection();

    AppFixture *m_app = nullptr;
};

void TestPersonWindowFaults::initTestCase()
{
    // Many servers start their sessions in a mode that cuts a text longer
    // than its column; the test server's own default is strict.
    if (qEnvironmentVariable("VELMORIA_TEST_DB") == QLatin1String("mariadb"))
        TestDatabase::addToNewDataSources("InitStmt", "SET SESSION sql_mode = ''");
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    // A session ended here ends just before the command, sooner than an
    // idle connection is asked whether it is alive: the command finds it.
    FormDS->ADOCon->setLivenessCheckAfterIdle(std::chrono::hours(1));
}

void TestPersonWindowFaults::cleanupTestCase()
{
    delete m_app;
}

void TestPersonWindowFaults::init()
{
    seedPeople(*m_app);
    m_app->dialogs.clear();
}

void TestPersonWindowFaults::cleanup()
{
    closeAllWindows();
}

TFormPersona *TestPersonWindowFaults::openPerson(const QString &code)
{
    auto *w = new TFormPersona(FormPrincipale, code, false);
    w->Show();
    return w;
}

void TestPersonWindowFaults::type(QWidget *w, const char *editName, const QString &text)
{
    QVERIFY(clickAndReplace(w->findChild<TDBAdvEdit *>(editName)->lineEdit(), text));
}

void TestPersonWindowFaults::clickOk(TFormPersona *w)
{
    QVERIFY(clickButton(w, "BtnOk"));
    AppFixture::flush();
}

QString TestPersonWindowFaults::stored(const QString &column, const QString &code) const
{
    return m_app->db.sql(QStringLiteral("SELECT %1 FROM persone WHERE idpers = %2").arg(column, lit(code)));
}

// Ends the program's session from a second client, as a server does with a
// session left idle past its wait_timeout, or when it restarts.
void TestPersonWindowFaults::endConnection()
{
    m_app->db.sql("KILL " + FormDS->ADOCon->scalar("SELECT CONNECTION_ID()").toString());
}

// "Telefono Casa" holds 30 characters. The server refuses a longer number
// instead of cutting it (SQLite keeps it whole); the window keeps it until
// it is shortened, and then stores exactly what was typed.
void TestPersonWindowFaults::phoneLongerThanItsColumnIsRefusedUntilShortened()
{
    const QString phone = QStringLiteral("0543 123456 / 333 1234567 (ufficio)");
    TFormPersona *w = openPerson(Marco);
    QPointer<TFormPersona> window(w);
    type(w, "EditTelefonoCasa", phone);
    clickOk(w);

    if (!m_app->db.isMariaDb()) {
        QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
        QCOMPARE(stored("telefonocasa", Marco), phone);
        QVERIFY(!window || window->isReleased());
        return;
    }
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    const QString message = m_app->dialogs.boxes[0].text;
    QVERIFY2(message.startsWith("Il testo del campo \"Telefono Casa\" è troppo lungo: il campo può contenere al "
                                "massimo 30 caratteri, e nulla è stato salvato. Accorciarlo e confermare di "
                                "nuovo.\n"),
             qPrintable(message));
    QVERIFY2(message.contains("Data too long for column 'telefonocasa'"), qPrintable(message));
    QVERIFY(window && !window->isReleased());
    QCOMPARE(w->findChild<TDBAdvEdit *>("EditTelefonoCasa")->lineEdit()->text(), phone);
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(stored("telefonocasa", Marco), QString());

    type(w, "EditTelefonoCasa", QStringLiteral("0543 123456 / 333 1234567"));
    clickOk(w);
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(stored("telefonocasa", Marco), QString("0543 123456 / 333 1234567"));
    QVERIFY(!window || window->isReleased());
}

// A detail window tells a too long text by its field's label too, and
// keeps the row until the text is shortened.
void TestPersonWindowFaults::tooLongTextOfADetailIsNamedByItsLabel()
{
    if (!m_app->db.isMariaDb())
        QSKIP("SQLite keeps every text whole");
    TFormPersona *w = openPerson(Marco);
    auto *pages = w->findChild<TPageControl *>("PC");
    QTabBar *tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(pages->pageIndex("Istruzione")).center());
    QTest::mouseClick(w->findChild<QPushButton *>("BtnAggiungiIstruzione"), Qt::LeftButton);
    DetailWindow *detail = nullptr;
    for (TForm *f : AppFixture::children()) {
        if (auto *d = qobject_cast<DetailWindow *>(f))
            detail = d;
    }
    QVERIFY(detail);
    QPointer<DetailWindow> detailWindow(detail);
    type(detail, "EditIstituto", QStringLiteral("ITIS"));
    type(detail, "EditAnno", QStringLiteral("dal 1990 al 1995 (serale)"));
    QTest::mouseClick(detail->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
    AppFixture::flush();

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    const QString message = m_app->dialogs.boxes[0].text;
    QVERIFY2(message.startsWith("Il testo del campo \"Anno\" è troppo lungo: il campo può contenere al massimo 20 "
                                "caratteri, e nulla è stato salvato. Accorciarlo e confermare di nuovo.\n")
                 && message.contains("Data too long for column 'anno'"),
             qPrintable(message));
    QVERIFY(detailWindow && !detailWindow->isReleased());
    QCOMPARE(m_app->db.sql("SELECT count(*) FROM istruzione"), QString("0"));

    type(detail, "EditAnno", QStringLiteral("1990-1995"));
    QTest::mouseClick(detail->findChild<QPushButton *>("BtnOk"), Qt::LeftButton);
    AppFixture::flush();
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(m_app->db.sql("SELECT istituto, anno FROM istruzione"), QString("ITIS|1990-1995"));
    QVERIFY(!detailWindow || detailWindow->isReleased());
}

// The server dropped the connection while the window stood open. A new
// record's "OK" is a write that fails: it says so, stores nothing, and the
// next "OK" stores it once. A changed record is written in a transaction,
// whose start finds the loss before anything is written: it goes on, on the
// connection opened again. A command that only reads works at once.
void TestPersonWindowFaults::confirmationAfterTheServerDroppedTheConnection()
{
    if (!m_app->db.isMariaDb())
        QSKIP("only a connection to a server can be dropped");
    const QString code = QStringLiteral("NUOVO");
    auto *added = new TFormPersona(FormPrincipale, QString(), true);
    added->Show();
    QPointer<TFormPersona> addedWindow(added);
    type(added, "EditIdPersona", code);
    type(added, "EditCognome", QStringLiteral("Neri"));
    endConnection();
    clickOk(added);

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    const QString message = m_app->dialogs.boxes[0].text;
    QVERIFY2(message.startsWith("La connessione al database si era interrotta (il server chiude le sessioni rimaste "
                                "inattive a lungo, o è stato riavviato): nulla è stato salvato. La connessione è "
                                "stata riaperta: ripetere l'operazione (per esempio premere di nuovo OK).\n"),
             qPrintable(message));
    QVERIFY(addedWindow && !addedWindow->isReleased());
    QCOMPARE(added->ADOTabPersone->state(), DataSetState::Insert);
    QCOMPARE(m_app->db.sql(QStringLiteral("SELECT count(*) FROM persone WHERE idpers = %1").arg(lit(code))),
             QString("0"));

    clickOk(added);
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(stored("cognome", code), QString("Neri"));
    QVERIFY(clickButton(added, "BtnAnnulla"));
    AppFixture::flush();

    // A changed record is written by one statement of its own, which finds
    // the connection lost: the user is told, and the next OK stores it.
    TFormPersona *w = openPerson(Marco);
    QPointer<TFormPersona> window(w);
    type(w, "EditNome", QStringLiteral("Marco Maria"));
    endConnection();
    clickOk(w);
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    const QString sentence = message.section('\n', 0, 0) + '\n';
    QVERIFY2(m_app->dialogs.boxes[1].text.startsWith(sentence), qPrintable(m_app->dialogs.lastText()));
    QVERIFY(window && !window->isReleased());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(stored("nome", Marco), QString("Marco"));
    clickOk(w);
    QVERIFY2(m_app->dialogs.boxes.size() == 2, qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(stored("nome", Marco), QString("Marco Maria"));
    QVERIFY(!window || window->isReleased());

    endConnection();
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("Persone1")));
    auto *list = qobject_cast<TFormPersone *>(FormDS->GetChildForm(FormPrincipale, "FormPersone"));
    QVERIFY(list);
    QCOMPARE(list->ADOQryPersone->recordCount(), 4);
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
}

// The database file was moved away while the window stood open: "OK" is
// refused instead of writing into a file that is no longer there, and once
// the file is back the next "OK" stores the change.
void TestPersonWindowFaults::confirmationAfterTheDatabaseFileWasRemoved()
{
    if (m_app->db.isMariaDb())
        QSKIP("a server's database is no file of the program's");
    TFormPersona *w = openPerson(Marco);
    QPointer<TFormPersona> window(w);
    type(w, "EditNome", QStringLiteral("Marco Maria"));
    const QString file = m_app->db.databaseFile();
    QVERIFY(QFile::rename(file, file + ".altrove"));
    clickOk(w);
    QVERIFY(QFile::rename(file + ".altrove", file));

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QVERIFY2(m_app->dialogs.boxes[0].text.startsWith("Il file del database " + file + " non c'è più"),
             qPrintable(m_app->dialogs.boxes[0].text));
    QVERIFY(window && !window->isReleased());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(stored("nome", Marco), QString("Marco"));

    clickOk(w);
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QCOMPARE(stored("nome", Marco), QString("Marco Maria"));
    QVERIFY(!window || window->isReleased());
}

QTEST_MAIN(TestPersonWindowFaults)
#include "tst_personwindowfaults.moc"
