// The first showing of the main window: machine identifier, the update check
// against a local server, the new-version offer, and the information dialog.
#include "app/TFormInfo.h"
#include "app/TFormPrincipale.h"
#include "data/TFormDS.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/MachineIdentity.h"
#include "platform/sys/ShellOpen.h"
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// The maker's update server, played on 127.0.0.1: takes the queued answers
// in order and keeps every request it was sent.
class UpdateServer : public QObject
{
public:
    // One queued reply for one request: the status code, the body, and whether to send nothing or
    // an endless body instead of a normal answer.
    struct Answer
    {
        // Sent in the status line, followed by " OK" for 200 and " Error" for any other code, such
        // as 302, 404 or 500.
        int status = 200;
        // Sent whole, with its size given as Content-Length, so the client knows where it ends.
        QByteArray body;
        bool silent = false; // keeps the connection open and never answers
        bool endless = false; // a body without a length that never ends
    };

    // Listens on the loopback address on a free port picked at listen time; the while loop takes
    // every pending connection, since one newConnection signal can announce more than one.
    UpdateServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    // The same text serves as the VELMORIA_UPDATE_HOST value set in init and as the Host header
    // the requests must carry.
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(server.serverPort()); }

    // Consumed from the front, one per request; once it is empty, every further request gets a 404
    // with the body "none".
    QList<Answer> answers;
    // Each entry is everything read on one connection up to the moment the blank line ending the
    // headers was seen.
    QList<QByteArray> requests;

private:
    // Bytes gather per socket in buffers until "\r\n\r\n" appears, because a request can arrive
    // over several readyRead signals; only then is it recorded and the next answer taken.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        requests << buffer;
        buffer.clear();
        const Answer answer = answers.isEmpty() ? Answer{404, "none"} : answers.takeFirst();
        // Nothing is written and the socket stays open, so only the client's own timeout can end
        // the wait.
        if (answer.silent)
            return;
        if (answer.endless) {
            streamForever(socket);
            return;
        }
        // For ok("0.4.0") this gives "HTTP/1.1 200 OK" and Content-Length: 5; every answer sets
        // the session cookie that requestsCarryIdentifierAndHeaders expects back in the second
        // request.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Error")
            + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(answer.body.size())
            + "\r\nSet-Cookie: session=s1; Path=/\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    // Keeps the socket's buffer topped up for as long as the client reads.
    void streamForever(QTcpSocket *socket)
    {
        // No Content-Length is sent, so the body has no end the client could wait for; it stops
        // only when the client gives up.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        const QByteArray chunk(64 * 1024, '9');
        // Queues 64 KiB chunks while the socket is connected until at least four chunks (256 KiB)
        // are waiting, and counts each queued chunk in streamed.
        auto topUp = [this, socket, chunk] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size()) {
                socket->write(chunk);
                streamed += chunk.size();
            }
        };
        // Each bytesWritten frees room, so topUp runs again and refills the queue as fast as the
        // client reads.
        connect(socket, &QTcpSocket::bytesWritten, this, topUp);
        // The first fill is done here, since bytesWritten only fires once something has been
        // written.
        topUp();
    }

    QTcpServer server;
    // Partial request bytes per connection, kept between readyRead signals.
    QHash<QTcpSocket *, QByteArray> buffers;

public:
    // Total body bytes queued by streamForever, which endlessAnswerIsCutOffAtTheSizeLimit uses to
    // bound how much the client pulled.
    qint64 streamed = 0;
};

using Answers = QList<UpdateServer::Answer>;

// A 200 answer that is neither silent nor endless.
UpdateServer::Answer ok(const QByteArray &body) { return {200, body}; }

// A port on 127.0.0.1 where nobody listens.
QByteArray closedPort()
{
    // The probe server is destroyed at return, closing its port, so the returned address is one
    // that nothing in this test listens on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return "127.0.0.1:" + QByteArray::number(probe.serverPort());
}

// %1 gets the version exactly as the server sent it, trailing line break included.
const QString Offer = QStringLiteral("Disponibile una nuova versione del software! %1 Vai al sito per scaricare?");

} // namespace

// Lets Answers be used as a QTest data column.
Q_DECLARE_METATYPE(Answers)

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void answerDecidesTheOffer_data();
    void answerDecidesTheOffer();
    void serverThatNeverAnswersIsCutOff();
    void endlessAnswerIsCutOffAtTheSizeLimit();
    void requestsCarryIdentifierAndHeaders();
    void identifierFallsBackWhenMissing_data();
    void identifierFallsBackWhenMissing();
    void onlyWebAddressesAreOpened_data();
    void onlyWebAddressesAreOpened();
    void cancelOpensNothing();
    void infoDialogAfterFailedCheck();
    void infoLinksOpenTheirTargets();

private:
    // Shows a new main window, which runs its first-showing steps.
    void start(int timeoutMs = HttpClient::DefaultTimeoutMs);
    QStringList offers() const;

    // One database for the whole test case, made in initTestCase and deleted in cleanupTestCase.
    TestDatabase *m_db = nullptr;
    // Holds the machine-id files for the whole test case; init rewrites "machine-id" before each
    // test.
    QTemporaryDir m_idDir;
    // Made anew by init: records every message box and supplies the queued confirm answers and
    // modal handlers.
    std::unique_ptr<DialogRecorder> m_dialogs;
    // Made anew by init, so queued answers and recorded requests never carry over between tests.
    std::unique_ptr<UpdateServer> m_server;
    // Filled by the document opener installed in initTestCase and emptied by init.
    QList<QUrl> m_opened;
};

// The forms are globals that persist across tests; the opener installed here records each URL in
// m_opened and reports success.
void TestUpdateCheck::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    FormDS = new TFormDS;
    FormInfo = new TFormInfo;
    sys::setDocumentOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestUpdateCheck::cleanupTestCase()
{
    // The recording opener is removed first, then everything is deleted in the reverse order of
    // creation.
    sys::setDocumentOpener({});
    delete FormInfo;
    delete FormDS;
    delete m_db;
}

// Rewrites the identifier file because requestsCarryIdentifierAndHeaders overwrites it, and clears
// the three globals so a value left by an earlier test cannot satisfy a comparison.
void TestUpdateCheck::init()
{
    m_dialogs = std::make_unique<DialogRecorder>();
    m_server = std::make_unique<UpdateServer>();
    qputenv("VELMORIA_UPDATE_HOST", m_server->host());
    QFile id(m_idDir.filePath("machine-id"));
    QVERIFY(id.open(QIODevice::WriteOnly));
    id.write("4c4c4544004b3610\n");
    id.close();
    sys::setMachineIdFiles({id.fileName()});
    m_opened.clear();
    MachineId.clear();
    LatestVersion.clear();
    DownloadUrl.clear();
}

// FormPrincipale is reset to null so no dangling pointer stays in the global until the next start.
void TestUpdateCheck::cleanup()
{
    delete FormPrincipale;
    FormPrincipale = nullptr;
    m_server.reset();
    m_dialogs.reset();
}

// The tests read their results as soon as start returns, so they rely on the check, with this
// timeout, finishing within show.
void TestUpdateCheck::start(int timeoutMs)
{
    FormPrincipale = new TFormPrincipale;
    FormPrincipale->IdHTTP->setTimeout(timeoutMs);
    FormPrincipale->show();
}

// Texts of confirmation boxes only, in the order shown; other kinds of box count only where
// boxes.size() is compared.
QStringList TestUpdateCheck::offers() const
{
    QStringList found;
    for (const Dialogs::Box &box : m_dialogs->boxes) {
        if (box.kind == Dialogs::BoxKind::Confirm)
            found << box.text;
    }
    return found;
}

// latest and downloadUrl are the expected global values after the start; downloadUrl "before"
// marks rows where the check must leave it untouched.
void TestUpdateCheck::answerDecidesTheOffer_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("downloadUrl");
    QTest::addColumn<QString>("offered"); // the version the offer names; null for no offer

    // Matches the value answerDecidesTheOffer sets before starting.
    const QString keep = QStringLiteral("before");
    QTest::newRow("same version") << Answers{ok("0.3.0 Beta"), ok("http://dl.test/v")} << false << "0.3.0 Beta"
                                  << "http://dl.test/v" << QString();
    // The trailing line break makes the version differ from the running one, so it is offered,
    // line break kept.
    QTest::newRow("same version and a line break")
        << Answers{ok("0.3.0 Beta\n"), ok("http://dl.test/v")} << false << "0.3.0 Beta\n"
        << "http://dl.test/v" << "0.3.0 Beta\n";
    QTest::newRow("newer version") << Answers{ok("0.4.0"), ok("http://dl.test/v\n")} << false << "0.4.0"
                                   << "http://dl.test/v\n" << "0.4.0";
    // An empty or over-long answer carries no version or address: the check failed.
    QTest::newRow("empty version") << Answers{ok(""), ok("http://dl.test/v")} << false << "0.3.0 Beta" << keep
                                   << QString();
    QTest::newRow("empty address") << Answers{ok("0.4.0"), ok("")} << false << "0.3.0 Beta" << keep << QString();
    const QByteArray longest(TFormPrincipale::MaxUpdateAnswerBytes, '4');
    QTest::newRow("version as long as allowed") << Answers{ok(longest), ok("http://dl.test/v")} << false
                                                << QString(longest) << "http://dl.test/v" << QString(longest);
    QTest::newRow("version one byte too long") << Answers{ok(longest + "4"), ok("http://dl.test/v")} << false
                                               << "0.3.0 Beta" << keep << QString();
    QTest::newRow("address too long") << Answers{ok("0.4.0"), ok("http://dl.test/" + longest)} << false
                                      << "0.3.0 Beta" << keep << QString();
    // The first answer alone was valid, yet the version is still not taken: both requests must
    // succeed.
    QTest::newRow("second request fails") << Answers{ok("0.4.0"), {500, "http://dl.test/v"}} << false
                                          << "0.3.0 Beta" << keep << QString();
    QTest::newRow("first request fails") << Answers{{404, "0.4.0"}, ok("http://dl.test/v")} << false
                                         << "0.3.0 Beta" << keep << QString();
    QTest::newRow("redirection") << Answers{{302, "0.4.0"}, ok("http://dl.test/v")} << false << "0.3.0 Beta"
                                 << keep << QString();
    // No answers queued; the test points the host at closedPort() instead.
    QTest::newRow("connection refused") << Answers{} << true << "0.3.0 Beta" << keep << QString();
}

void TestUpdateCheck::answerDecidesTheOffer()
{
    QFETCH(Answers, answers);
    QFETCH(bool, refused);
    QFETCH(QString, latest);
    QFETCH(QString, downloadUrl);
    QFETCH(QString, offered);
    m_server->answers = answers;
    if (refused)
        qputenv("VELMORIA_UPDATE_HOST", closedPort());
    // Set to a known value so a row that must keep it can be told apart from one that clears it.
    DownloadUrl = QStringLiteral("before");
    // The single queued confirm answer declines any offer.
    m_dialogs->confirmAnswers << false;

    start();

    QCOMPARE(LatestVersion, latest);
    QCOMPARE(DownloadUrl, downloadUrl);
    QCOMPARE(offers(), offered.isNull() ? QStringList() : QStringList{Offer.arg(offered)});
    // Nothing else is said, the caption is completed and the start goes on
    // to the schema check, whatever the server did.
    QCOMPARE(m_dialogs->boxes.size(), offers().size());
    QCOMPARE(FormPrincipale->windowTitle(), QString("Gestione Velmoriamento 0.3.0 Beta"));
    // The start went on to the schema check, which leaves the stored schema version as it is.
    QCOMPARE(m_db->sqlite("SELECT valore FROM info WHERE info='versione'"), QString("0.1.0 alfa"));
    QVERIFY(FormPrincipale->isVisible());
}

void TestUpdateCheck::serverThatNeverAnswersIsCutOff()
{
    // The third field is silent, so the request is recorded but never answered; the 300 ms timeout
    // must end it well under 5 s, and no second request follows.
    m_server->answers = {UpdateServer::Answer{200, "0.4.0", true}};
    QElapsedTimer clock;
    clock.start();
    start(300);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_server->requests.size(), 1);
    QCOMPARE(LatestVersion, QString("0.3.0 Beta"));
    QVERIFY(offers().isEmpty());
    QCOMPARE(FormPrincipale->windowTitle(), QString("Gestione Velmoriamento 0.3.0 Beta"));
}

// An answer that goes on and on is cut off at the size limit, long before
// the time limit, and without reading it whole.
void TestUpdateCheck::endlessAnswerIsCutOffAtTheSizeLimit()
{
    // The fourth field is endless; with a 20 s timeout, only the size limit can end it within the
    // 5 s bound.
    m_server->answers = {UpdateServer::Answer{200, QByteArray(), false, true}};
    QElapsedTimer clock;
    clock.start();
    start(20000);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // Under 64 MiB queued shows the client stopped reading long before taking the stream whole.
    QVERIFY2(m_server->streamed < 64 * 1024 * 1024, qPrintable(QString::number(m_server->streamed)));
    QCOMPARE(LatestVersion, QString("0.3.0 Beta"));
    QVERIFY(offers().isEmpty());
    QVERIFY(m_dialogs->boxes.isEmpty());
    QCOMPARE(FormPrincipale->windowTitle(), QString("Gestione Velmoriamento 0.3.0 Beta"));
}

void TestUpdateCheck::requestsCarryIdentifierAndHeaders()
{
    QFile id(m_idDir.filePath("machine-id"));
    QVERIFY(id.open(QIODevice::WriteOnly));
    // Braces, a space, "&", "=" and "%" must each be percent-encoded in the query, as the expected
    // first line shows: "{" becomes %7B and "%" becomes %25.
    id.write("{3F2A b&c=d%}\n");
    id.close();
    m_server->answers = {ok("0.3.0 Beta"), ok("http://dl.test/v")};
    start();

    QCOMPARE(MachineId, QString("{3F2A b&c=d%}"));
    QCOMPARE(m_server->requests.size(), 2);
    // Splitting on '\n' leaves a '\r' at the end of each line, which trimmed() removes.
    const QList<QByteArray> first = m_server->requests[0].split('\n');
    const QList<QByteArray> second = m_server->requests[1].split('\n');
    QCOMPARE(first[0].trimmed(), QByteArray("GET /velmoria/velmoriaapi.php?req=versione&id=%7B3F2A%20b%26c%3Dd%25%7D HTTP/1.1"));
    QCOMPARE(second[0].trimmed(), QByteArray("GET /velmoria/velmoriaapi.php?req=url_download HTTP/1.1"));
    for (const QByteArray &request : m_server->requests) {
        QVERIFY(request.contains("\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"));
        QVERIFY(request.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"));
        QVERIFY(request.contains("\r\nHost: " + m_server->host() + "\r\n"));
    }
    // The cookie the server set with the first answer goes back with the second.
    QVERIFY(!m_server->requests[0].contains("Cookie:"));
    QVERIFY(m_server->requests[1].contains("\r\nCookie: session=s1\r\n"));
}

void TestUpdateCheck::identifierFallsBackWhenMissing_data()
{
    // A null array means no file; an empty one means a file with no bytes.
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("only a line break") << QByteArray("\n");
}

void TestUpdateCheck::identifierFallsBackWhenMissing()
{
    QFETCH(QByteArray, content);
    const QString path = m_idDir.filePath("other-id");
    // Removes the file a previous data row may have left.
    QFile::remove(path);
    // The QFile closes at the end of this block, before start reads it.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    sys::setMachineIdFiles({path});
    m_server->answers = {ok("0.3.0 Beta"), ok("http://dl.test/v")};
    start();

    QCOMPARE(MachineId, QString(TFormPrincipale::FallbackMachineId));
    // The fallback is eleven decimal digits.
    QVERIFY(QRegularExpression("^[0-9]{11}$").match(MachineId).hasMatch());
    // value(0) gives an empty array when no request arrived, so the check fails instead of
    // indexing out of range; the space ends the identifier before " HTTP/1.1".
    QVERIFY(m_server->requests.value(0).startsWith("GET /velmoria/velmoriaapi.php?req=versione&id="
                                                    + QByteArray(TFormPrincipale::FallbackMachineId) + " "));
}

void TestUpdateCheck::onlyWebAddressesAreOpened_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("opened"); // empty: nothing is opened
    QTest::newRow("https") << QByteArray("https://dl.test/velmoria?v=0.4") << "https://dl.test/velmoria?v=0.4";
    // The trailing CR LF is dropped before the address is opened.
    QTest::newRow("http with a line break") << QByteArray("http://dl.test/v.zip\r\n") << "http://dl.test/v.zip";
    QTest::newRow("local file") << QByteArray("file:///usr/bin/xterm") << "";
    QTest::newRow("bare path") << QByteArray("/usr/bin/xterm") << "";
    QTest::newRow("other scheme") << QByteArray("ftp://dl.test/v.zip") << "";
    QTest::newRow("script") << QByteArray("javascript:alert(1)") << "";
    QTest::newRow("no host") << QByteArray("http:///v.zip") << "";
}

void TestUpdateCheck::onlyWebAddressesAreOpened()
{
    QFETCH(QByteArray, address);
    QFETCH(QString, opened);
    m_server->answers = {ok("0.4.0"), ok(address)};
    // The offer is accepted every row, so whether anything opens depends only on the address: http
    // or https with a host.
    m_dialogs->confirmAnswers << true;
    start();

    QCOMPARE(offers().size(), 1);
    QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    QCOMPARE(m_db->sqlite("SELECT valore FROM info WHERE info='versione'"), QString("0.1.0 alfa"));
}

// Declining the offer opens nothing, but LatestVersion still takes the new version.
void TestUpdateCheck::cancelOpensNothing()
{
    m_server->answers = {ok("0.4.0"), ok("https://dl.test/v")};
    m_dialogs->confirmAnswers << false;
    start();
    QCOMPARE(offers(), QStringList{Offer.arg("0.4.0")});
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(LatestVersion, QString("0.4.0"));
}

void TestUpdateCheck::infoDialogAfterFailedCheck()
{
    // A missing identifier file and a closed port give the fallback identifier and a failed check.
    sys::setMachineIdFiles({m_idDir.filePath("missing")});
    qputenv("VELMORIA_UPDATE_HOST", closedPort());
    start();

    struct Shown
    {
        QString version, latest, id;
        bool readOnly;
    };
    QList<Shown> shown;
    // Stands in for the dialog's modal run: shows it, reads the labels and the identifier field,
    // closes it and reports Rejected; one is queued per trigger.
    auto read = [&shown](QDialog *dialog) {
        dialog->show();
        shown << Shown{dialog->findChild<QLabel *>("LabelVersione")->text(),
                       dialog->findChild<QLabel *>("LabelUltimaVersione")->text(),
                       dialog->findChild<QLineEdit *>("EditId")->text(),
                       dialog->findChild<QLineEdit *>("EditId")->isReadOnly()};
        dialog->close();
        return int(QDialog::Rejected);
    };
    m_dialogs->modalHandlers << read << read;
    QAction *info = FormPrincipale->menuAction("Info1");
    QVERIFY(info->isEnabled());
    info->trigger();
    info->trigger();

    // Both triggers show the same FormInfo object.
    QCOMPARE(m_dialogs->modalsShown, (QList<QDialog *>{FormInfo, FormInfo}));
    QCOMPARE(shown.size(), 2);
    for (const Shown &s : shown) {
        QCOMPARE(s.version, QString("Versione : 0.3.0 Beta"));
        QCOMPARE(s.latest, QString("Ultima Versione Disponibile: 0.3.0 Beta"));
        QCOMPARE(s.id, QString(TFormPrincipale::FallbackMachineId));
        QVERIFY(s.readOnly);
    }
    QVERIFY(!FormInfo->isVisible());
    QVERIFY(m_dialogs->boxes.isEmpty());
}

void TestUpdateCheck::infoLinksOpenTheirTargets()
{
    // Builds the dialog's child widgets so HTMLCredit1 can be read without showing it.
    FormInfo->ensureWidgets();
    const QString html = FormInfo->findChild<QLabel *>("HTMLCredit1")->text();
    QStringList anchors;
    // Collects the href targets in document order.
    QRegularExpressionMatchIterator it = QRegularExpression("<a href=\"([^\"]*)\">").globalMatch(html);
    while (it.hasNext())
        anchors << it.next().captured(1);
    QCOMPARE(anchors.size(), 4);
    QCOMPARE(anchors.mid(2), (QStringList{"licenza.txt", "changelog.txt"}));

    // Whatever the current folder, the documents are those beside the program.
    const QString previous = QDir::currentPath();
    // Working from the temporary folder shows that relative names are not resolved against the
    // current folder; the old folder is restored at once.
    QDir::setCurrent(QDir::tempPath());
    for (const QString &anchor : anchors)
        FormInfo->HTMLCredit1AnchorClick(anchor);
    QDir::setCurrent(previous);

    QCOMPARE(m_opened.size(), 4);
    // The first two links are web addresses with a host.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(m_opened[i].scheme(), QString("http"));
        QVERIFY(!m_opened[i].host().isEmpty());
    }
    const QString folder = QCoreApplication::applicationDirPath();
    QCOMPARE(m_opened[2], QUrl::fromLocalFile(folder + "/licenza.txt"));
    QCOMPARE(m_opened[3], QUrl::fromLocalFile(folder + "/changelog.txt"));
    // Both documents are delivered beside the program.
    QVERIFY(QFileInfo(m_opened[2].toLocalFile()).size() > 0);
    QVERIFY(QFileInfo(m_opened[3].toLocalFile()).size() > 0);
    // Only the exact names are documents.
    m_opened.clear();
    // Differs from "changelog.txt" only in case, yet is not opened as a local file.
    FormInfo->HTMLCredit1AnchorClick("Changelog.txt");
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(!m_opened[0].isLocalFile());
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
