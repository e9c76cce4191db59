// The person window when the database refuses a confirmation or the server
// has dropped the connection: the user is told in Italian, the window keeps
// what was typed, and the next "OK" stores it.
#include "PeopleData.h"

#include "people/TFormPersona.h"
#include "people/TFormPersone.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvMemo.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TPageControl.h"
#include "records/DetailWindow.h"
#include "support/EmbeddedDatabaseMemory.h"
#include "support/OwnMounts.h"
#include "support/SessionSettings.h"
#include "support/WindowProbe.h"

#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <optional>

using namespace People;

namespace {

// The embedded database lives on a disk of its own, which a test can fill
// up as other files fill a real one; empty when it could not be made.
std::unique_ptr<SmallDisk> databaseDisk;
QString noDatabaseDisk;

} // namespace

class TestPersonWindowFaults : public QObject
{
    Q_OBJECT
public:
    // Run before the application starts any thread of its own.
    static void initMain();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void phoneLongerThanItsColumnIsRefusedUntilShortened();
    void tooLongTextOfADetailIsNamedByItsLabel();
    void confirmationAfterTheServerDroppedTheConnection();
    void confirmationStoppedByTheServer_data();
    void confirmationStoppedByTheServer();
    void confirmationAfterTheDatabaseFileWasRemoved();
    void newPersonIsStoredWithAllHerRowsOrNothing_data();
    void newPersonIsStoredWithAllHerRowsOrNothing();

private:
    enum Fault {
        RowRefused,
        DiskFull,
        CommitFails,
        TransactionEndedByARule,
        DiskFullAtTheCommit,
        DeadlockVictim,
        NoMemoryAtTheCommit
    };
    // What a fault needs while the "OK" it fails runs, and what its box tells.
    struct ArrangedFault
    {
        explicit ArrangedFault(Fault f) : fault(f) {}
        Fault fault;
        QString told;
        QMetaObject::Connection atCommit;
        std::unique_ptr<QProcess> otherDesk;
        // The program's session waits for the other desk.
        std::optional<PatientSession> patience;
        std::unique_ptr<EmbeddedDatabaseMemory> memory;
    };

    TFormPersona *openPerson(const QString &code);
    void type(QWidget *w, const char *editName, const QString &text);
    void clickOk(TFormPersona *w);
    QString stored(const QString &column, const QString &code) const;
    void endConnection();
    void limitDatabaseToItsSize(bool limited);
    std::unique_ptr<QProcess> makeNextStatementADeadlockVictim(const QString &code, const QString &session);
    void typeNewPerson(TFormPersona *w, const QString &code, const QString &note);
    void arrangeFault(ArrangedFault &arranged, const QString &code);
    void atTheCommit(ArrangedFault &arranged, const std::function<void()> &happen);
    void endFaultAfterTheOk(ArrangedFault &arranged);
    void removeCauseOfFault(Fault fault);
    void verifyNothingStoredAndNewPersonAsTyped(TFormPersona *w, const QString &code);
    void verifyStoredOnceWithAllHerRows(TFormPersona *w, const QString &code);
    void verifyNoteStoredByteForByte(const QString &code, const QString &note);
    void newPersonRefusedMidwayStoresNothing();

    AppFixture *m_app = nullptr;
};

void TestPersonWindowFaults::initMain()
{
    if (qEnvironmentVariable("VELMORIA_TEST_DB") == QLatin1String("mariadb"))
        return;
    noDatabaseDisk = enterOwnMountNamespace();
    if (!noDatabaseDisk.isEmpty())
        return;
    databaseDisk = std::make_unique<SmallDisk>(64);
    noDatabaseDisk = databaseDisk->error();
    // The test's folder, and so its database, go on that disk.
    if (noDatabaseDisk.isEmpty())
        qputenv("TMPDIR", QFile::encodeName(databaseDisk->folder()));
}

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
    if (!m_app->db.isMariaDb())
        limitDatabaseToItsSize(false);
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

// The embedded database can grow no more on the program's connection, as
// when its disk is full; or it can grow again.
void TestPersonWindowFaults::limitDatabaseToItsSize(bool limited)
{
    QString pages = QStringLiteral("1073741823");
    if (limited) {
        // Without free pages every new page is refused.
        m_app->exec(QStringLiteral("VACUUM"));
        pages = FormDS->ADOCon->scalar(QStringLiteral("PRAGMA page_count")).toString();
    }
    FormDS->ADOCon->scalar(QStringLiteral("PRAGMA max_page_count = ") + pages);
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
// record is stored with its rows in a transaction, whose start finds the
// loss before anything is written: it goes on, on the connection opened
// again, and stores the person once. A changed record is a single write
// that fails: it says so, stores nothing, and the next "OK" stores it once.
// A command that only reads works at once.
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

    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(stored("cognome", code), QString("Neri"));
    QCOMPARE(m_app->db.sql(QStringLiteral("SELECT count(*) FROM conoscenzepersone WHERE idpers = %1").arg(lit(code))),
             QString("2"));
    QVERIFY(addedWindow && !addedWindow->isReleased());
    QCOMPARE(added->ADOTabPersone->state(), DataSetState::Edit);
    QVERIFY(clickButton(added, "BtnAnnulla"));
    AppFixture::flush();

    // A changed record is written by one statement of its own, which finds
    // the connection lost: the user is told, and the next OK stores it.
    TFormPersona *w = openPerson(Marco);
    QPointer<TFormPersona> window(w);
    type(w, "EditNome", QStringLiteral("Marco Maria"));
    endConnection();
    clickOk(w);
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QVERIFY2(m_app->dialogs.boxes[0].text.startsWith(
                 "La connessione al database si era interrotta (il server chiude le sessioni rimaste inattive a "
                 "lungo, o è stato riavviato): nulla è stato salvato. La connessione è stata riaperta: ripetere "
                 "l'operazione (per esempio premere di nuovo OK).\n"),
             qPrintable(m_app->dialogs.lastText()));
    QVERIFY(window && !window->isReleased());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(stored("nome", Marco), QString("Marco"));
    clickOk(w);
    QVERIFY2(m_app->dialogs.boxes.size() == 1, qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(stored("nome", Marco), QString("Marco Maria"));
    QVERIFY(!window || window->isReleased());

    endConnection();
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("Persone1")));
    auto *list = qobject_cast<TFormPersone *>(FormDS->GetChildForm(FormPrincipale, "FormPersone"));
    QVERIFY(list);
    QCOMPARE(list->ADOQryPersone->recordCount(), 4);
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
}

void TestPersonWindowFaults::confirmationStoppedByTheServer_data()
{
    QTest::addColumn<bool>("byAnAdministrator");
    QTest::newRow("by an administrator") << true;
    QTest::newRow("over the time a statement may take") << false;
}

// The server stops the statement that stores a changed record while it
// waits for the row, which another desk is changing: an administrator stops
// it (KILL QUERY), or the session's time limit does. The statement is undone:
// the box says so before the driver's own words, the window keeps what was
// typed, and once the row is free the next "OK" stores it.
void TestPersonWindowFaults::confirmationStoppedByTheServer()
{
    QFETCH(bool, byAnAdministrator);
    if (!m_app->db.isMariaDb())
        QSKIP("only a server stops a statement of the program");
    TFormPersona *w = openPerson(Marco);
    QPointer<TFormPersona> window(w);
    type(w, "EditNome", QStringLiteral("Marco Maria"));
    DeskHoldingRows otherDesk(
        QStringLiteral("UPDATE persone SET telefonocasa = '0543 000000' WHERE idpers = %1").arg(lit(Marco)));
    std::unique_ptr<QProcess> administrator;
    {
        // The program waits for the row until the server stops it, however
        // long the administrator takes.
        const PatientSession program = m_app->patientSession();
        std::optional<SessionSetting> timeLimit;
        if (byAnAdministrator)
            administrator = m_app->db.onceSessionWaitsForALock(program.id(), "KILL QUERY " + program.id());
        else
            timeLimit.emplace(FormDS->ADOCon, m_app->db, "max_statement_time", "1");
        clickOk(w);
    }
    otherDesk.letGo();
    if (administrator) {
        const QString missed = TestDatabase::failureOf(*administrator);
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    const QString message = m_app->dialogs.boxes[0].text;
    QVERIFY2(message.startsWith("Il server del database ha interrotto l'operazione (l'ha fermata un "
                                "amministratore, o è durata più del tempo concesso): nulla è stato salvato. "
                                "Ripetere l'operazione (per esempio premere di nuovo OK).\n")
                 && message.contains("Query execution was interrupted"),
             qPrintable(message));
    QVERIFY(window && !window->isReleased());
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(w->findChild<TDBAdvEdit *>("EditNome")->lineEdit()->text(), QString("Marco Maria"));
    QCOMPARE(stored("nome", Marco), QString("Marco"));

    clickOk(w);
    QVERIFY2(m_app->dialogs.boxes.size() == 1, qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(stored("nome", Marco), QString("Marco Maria"));
    QVERIFY(!window || window->isReleased());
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

// Another desk is storing the new person `code`'s row of K250 itself, and
// asks for her record once the program's session `session` waits for that
// row: each waits for the other, and the server ends one of the two
// transactions. The other desk has done more work, so the server ends the
// program's.
std::unique_ptr<QProcess> TestPersonWindowFaults::makeNextStatementADeadlockVictim(const QString &code,
                                                                                   const QString &session)
{
    return m_app->db.startSql(QStringLiteral(R"(
SET SESSION innodb_lock_wait_timeout = 60;
START TRANSACTION;
INSERT INTO lavori (idpers, titolo) SELECT 'ALTRA', 'scrivania' FROM seq_1_to_3000;
INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES (%1, 'K250', 0);
SELECT 'presa';
%2
SELECT idpers FROM persone WHERE idpers = %1 FOR UPDATE;
ROLLBACK;
)").arg(lit(code), TestDatabase::untilSessionWaitsForALock(session)));
}

// A new person whose row K250 the database refuses: nothing of her is
// stored, the rows before K250 included.
void TestPersonWindowFaults::newPersonRefusedMidwayStoresNothing()
{
    const QString code = QStringLiteral("Åsa €");
    const int boxesBefore = int(m_app->dialogs.boxes.size());
    m_app->exec(m_app->db.refusal("blocca_conoscenze", "INSERT", "conoscenzepersone", "NEW.idconosc = 'K250'"));
    auto *w = new TFormPersona(FormPrincipale, QString(), true);
    w->Show();
    type(w, "EditIdPersona", code);
    type(w, "EditCognome", QStringLiteral("Lind"));
    clickOk(w);
    m_app->exec(m_app->db.dropRefusal("blocca_conoscenze"));

    QCOMPARE(m_app->dialogs.boxes.size(), boxesBefore + 1);
    QVERIFY2(m_app->dialogs.boxes.last().text.contains("rifiutata"), qPrintable(m_app->dialogs.lastText()));
    QCOMPARE(m_app->db.sql("SELECT count(*) FROM persone WHERE idpers = " + lit(code)), QString("0"));
    QCOMPARE(m_app->db.sql("SELECT count(*) FROM conoscenzepersone WHERE idpers = " + lit(code)), QString("0"));
    QCOMPARE(w->caption(), QString("Inserimento Nuova Persona"));
}

void TestPersonWindowFaults::newPersonIsStoredWithAllHerRowsOrNothing_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("a knowledge row refused") << int(RowRefused);
    QTest::newRow("the disk full") << int(DiskFull);
    QTest::newRow("the commit failing") << int(CommitFails);
    // The database itself ends the whole transaction.
    QTest::newRow("a rule ending the transaction") << int(TransactionEndedByARule);
    QTest::newRow("the disk full at the commit") << int(DiskFullAtTheCommit);
    QTest::newRow("chosen as a deadlock's victim") << int(DeadlockVictim);
    // Nor can it roll back: it keeps the transaction until it can.
    QTest::newRow("no memory left at the commit") << int(NoMemoryAtTheCommit);
}

// A new person's "OK" stores her with a knowledge row for every item, or
// nothing. The database fails after some of her rows, or at the commit
// after all of them: the box tells the failure, nothing of her is stored,
// and the window still holds her new record as typed; once the cause is
// gone, "OK" with nothing changed stores her and every row, once, with no
// word and her long note byte for byte; and an OK after that is all or
// nothing still.
void TestPersonWindowFaults::newPersonIsStoredWithAllHerRowsOrNothing()
{
    QFETCH(int, fault);
    const bool mariaDb = m_app->db.isMariaDb();
    if ((fault == DiskFull || fault == TransactionEndedByARule || fault == DiskFullAtTheCommit
         || fault == NoMemoryAtTheCommit)
        && mariaDb)
        QSKIP("made here on the embedded database only");
    if (fault == DeadlockVictim && !mariaDb)
        QSKIP("the embedded database has one writer at a time: no deadlock");
    if (fault == DiskFullAtTheCommit && !databaseDisk)
        QSKIP(qPrintable(noDatabaseDisk));
    ArrangedFault arranged{Fault(fault)};
    if (fault == NoMemoryAtTheCommit) {
        arranged.memory = std::make_unique<EmbeddedDatabaseMemory>();
        if (!arranged.memory->error().isEmpty())
            QSKIP(qPrintable(arranged.memory->error()));
    }
    // Enough items for her rows to need pages the table does not have yet.
    QStringList items;
    for (int i = 100; i < 400; ++i)
        items << QStringLiteral("('K%1')").arg(i);
    m_app->exec(QStringLiteral("INSERT INTO conoscenze (idconosc) VALUES ") + items.join(QLatin1Char(',')));
    const QString code = QStringLiteral("Zoë N'1");
    // Past 255 characters, with letters of two, three and four bytes.
    QString note;
    while (note.size() < 300)
        note += QStringLiteral("Nota è € 🙂 ");
    auto *w = new TFormPersona(FormPrincipale, QString(), true);
    w->Show();
    QPointer<TFormPersona> window(w);
    typeNewPerson(w, code, note);

    arrangeFault(arranged, code);
    clickOk(w);
    endFaultAfterTheOk(arranged);
    QVERIFY(!QTest::currentTestFailed());

    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    QVERIFY2(m_app->dialogs.boxes[0].text.contains(arranged.told), qPrintable(m_app->dialogs.boxes[0].text));
    if (fault == DeadlockVictim)
        QVERIFY2(m_app->dialogs.boxes[0].text.contains("Deadlock"), qPrintable(m_app->dialogs.boxes[0].text));
    QVERIFY(window && !window->isReleased());
    verifyNothingStoredAndNewPersonAsTyped(w, code);
    QVERIFY(!QTest::currentTestFailed());

    removeCauseOfFault(Fault(fault));
    clickOk(w);
    QCOMPARE(m_app->dialogs.boxes.size(), 1);
    verifyStoredOnceWithAllHerRows(w, code);
    QVERIFY(!QTest::currentTestFailed());
    verifyNoteStoredByteForByte(code, note);
    QVERIFY(!QTest::currentTestFailed());

    newPersonRefusedMidwayStoresNothing();
    QCOMPARE(m_app->db.sql("SELECT count(*) FROM persone"), QString("4"));
    QCOMPARE(m_app->db.sql("SELECT count(*) FROM conoscenzepersone"), QString("302"));
}

// Types a new person `code` (Nerì Anna) with `note` into the new-person
// window `w`.
void TestPersonWindowFaults::typeNewPerson(TFormPersona *w, const QString &code, const QString &note)
{
    type(w, "EditIdPersona", code);
    type(w, "EditCognome", QStringLiteral("Nerì"));
    type(w, "EditNome", QStringLiteral("Anna"));
    QVERIFY(clickAndReplace(w->findChild<TDBAdvMemo *>("MemoNote")->editor(), note));
}

// Makes the next "OK" of the new person `code` fail as `arranged.fault`
// says, and sets what its box tells.
void TestPersonWindowFaults::arrangeFault(ArrangedFault &arranged, const QString &code)
{
    const bool mariaDb = m_app->db.isMariaDb();
    switch (arranged.fault) {
    case RowRefused:
        m_app->exec(m_app->db.refusal("blocca_conoscenze", "INSERT", "conoscenzepersone", "NEW.idconosc = 'K250'"));
        arranged.told = QStringLiteral("rifiutata");
        break;
    case TransactionEndedByARule:
        m_app->exec(m_app->db.refusal("blocca_conoscenze", "INSERT", "conoscenzepersone", "NEW.idconosc = 'K250'",
                                      QStringLiteral("rifiutata"), TestDatabase::Undoes::Transaction));
        arranged.told = QStringLiteral("rifiutata");
        break;
    case DiskFullAtTheCommit:
        // The log the commit writes into starts empty, so it must grow.
        m_app->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QVERIFY(databaseDisk->fill());
        arranged.told = QStringLiteral("Il disco del database è pieno: nulla è stato salvato. ");
        break;
    case DeadlockVictim: {
        // The program waits until the server sees the deadlock, however
        // busy the machine, not just the test server's short lock wait.
        arranged.patience.emplace(FormDS->ADOCon, m_app->db);
        arranged.otherDesk = makeNextStatementADeadlockVictim(code, arranged.patience->id());
        // Its lock is taken before the program asks for it.
        QByteArray said;
        QVERIFY2(TestDatabase::untilItSays(*arranged.otherDesk, "presa", &said),
                 qPrintable("the other desk could not take its lock: " + QString::fromUtf8(said)));
        arranged.told = QStringLiteral("Il database è occupato da un altro utente o programma: nulla è stato salvato. "
                                       "Riprovare fra qualche istante.\n");
        break;
    }
    case DiskFull:
        limitDatabaseToItsSize(true);
        arranged.told = QStringLiteral("Il disco del database è pieno: nulla è stato salvato. ");
        break;
    case CommitFails: {
        // The database file goes, or the server ends the session.
        const QString file = m_app->db.databaseFile();
        const QString session = mariaDb ? FormDS->ADOCon->scalar("SELECT CONNECTION_ID()").toString() : QString();
        atTheCommit(arranged, [this, file, session] {
            if (!session.isEmpty())
                m_app->db.sql("KILL " + session);
            else
                QVERIFY(QFile::rename(file, file + ".altrove"));
        });
        arranged.told = mariaDb ? QStringLiteral("La connessione al database si")
                                : "Il file del database " + file + " non c'è più";
        break;
    }
    case NoMemoryAtTheCommit:
        atTheCommit(arranged, [memory = arranged.memory.get()] { memory->runOut(); });
        arranged.told = QStringLiteral("L'operazione non si è potuta annullare e il database resta bloccato da "
                                       "questo programma: nulla è stato salvato. Chiudere il programma e avviarlo di "
                                       "nuovo.\n");
        break;
    }
}

// Runs `happen` once her rows are written (the table they go through closed
// again), just before the commit.
void TestPersonWindowFaults::atTheCommit(ArrangedFault &arranged, const std::function<void()> &happen)
{
    arranged.atCommit = connect(FormDS->ADOTabConoscenzePersone, &TDataSet::activeChanged, this,
                                [&arranged, happen, opened = false](bool active) mutable {
        opened = opened || active;
        if (active || !opened)
            return;
        QObject::disconnect(arranged.atCommit);
        happen();
    });
}

// What the fault took away while the "OK" ran comes back: the database
// file, the room on its disk, memory; the other desk has finished.
void TestPersonWindowFaults::endFaultAfterTheOk(ArrangedFault &arranged)
{
    QObject::disconnect(arranged.atCommit);
    const QString file = m_app->db.databaseFile();
    if (arranged.fault == CommitFails && !m_app->db.isMariaDb())
        QVERIFY(QFile::rename(file + ".altrove", file));
    if (arranged.fault == DiskFullAtTheCommit)
        databaseDisk->makeRoom();
    if (arranged.memory)
        arranged.memory->giveBack();
    if (arranged.otherDesk) {
        const QString missed = TestDatabase::failureOf(*arranged.otherDesk);
        arranged.patience.reset();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }
}

// The cause that stays until it is taken away: the refusal, the database's
// limit.
void TestPersonWindowFaults::removeCauseOfFault(Fault fault)
{
    if (fault == DiskFull)
        limitDatabaseToItsSize(false);
    else if (fault == RowRefused || fault == TransactionEndedByARule)
        m_app->exec(m_app->db.dropRefusal("blocca_conoscenze"));
}

// Nothing of the new person `code` is stored, and the window still holds
// her new record as typed.
void TestPersonWindowFaults::verifyNothingStoredAndNewPersonAsTyped(TFormPersona *w, const QString &code)
{
    QCOMPARE(m_app->db.sql("SELECT count(*) FROM persone WHERE idpers = " + lit(code)), QString("0"));
    QCOMPARE(m_app->db.sql("SELECT count(*) FROM conoscenzepersone"), QString("0"));
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Insert);
    QCOMPARE(w->caption(), QString("Inserimento Nuova Persona"));
    QVERIFY(w->findChild<TDBAdvEdit *>("EditIdPersona")->isEnabled());
    QCOMPARE(visiblePages(w->findChild<TPageControl *>("PC")), QList<int>({0}));
    for (const auto &[edit, typed] : {std::pair{"EditIdPersona", code}, {"EditCognome", QStringLiteral("Nerì")},
                                      {"EditNome", QStringLiteral("Anna")}})
        QCOMPARE(w->findChild<TDBAdvEdit *>(edit)->lineEdit()->text(), typed);
}

// The new person `code` is stored once, with a row for each of the 302
// items, and the window shows her stored record.
void TestPersonWindowFaults::verifyStoredOnceWithAllHerRows(TFormPersona *w, const QString &code)
{
    const QString codeIs = QStringLiteral("idpers = ") + lit(code);
    QCOMPARE(m_app->db.sql("SELECT cognome || '/' || nome FROM persone WHERE " + codeIs), QString("Nerì/Anna"));
    QCOMPARE(m_app->db.sql("SELECT count(*) || '/' || sum(presente) FROM conoscenzepersone WHERE " + codeIs),
             QString("302/0"));
    QCOMPARE(m_app->db.sql("SELECT count(*) FROM conoscenzepersone"), QString("302"));
    QCOMPARE(w->caption(), QStringLiteral("Scheda : ") + code + QStringLiteral(" Nerì Anna"));
    QCOMPARE(w->ADOTabPersone->state(), DataSetState::Edit);
    QCOMPARE(visiblePages(w->findChild<TPageControl *>("PC")), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(w->findChild<TDBAdvGrid *>("GridC")->rowCount(), 303);
}

// The note of `code` holds the bytes of `note` in UTF-8, each letter of two,
// three or four bytes as typed.
void TestPersonWindowFaults::verifyNoteStoredByteForByte(const QString &code, const QString &note)
{
    QCOMPARE(m_app->db.sql("SELECT hex(note) FROM persone WHERE idpers = " + lit(code)),
             QString::fromLatin1(note.toUtf8().toHex().toUpper()));
}

QTEST_MAIN(TestPersonWindowFaults)
#include "tst_personwindowfaults.moc"
