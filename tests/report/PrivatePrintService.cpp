/*
 * Runs a private CUPS scheduler inside a temporary folder for the report tests. The constructor
 * points the CUPS library and the command-line tools at that folder through environment variables,
 * then writes the daemon's two configuration files. start launches cupsd in the foreground and
 * polls lpstat until the scheduler answers. addPrinter creates raw queues that write to /dev/null;
 * jobs and allPrinted query lpstat, and jobFile names a job's spooled data file. Failures are kept
 * in m_error, and the destructor stops the daemon.
 */
#include "PrivatePrintService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

namespace {

// start polls every 50 ms for up to this long, about 300 tries.
constexpr int startTimeoutMs = 15000;

// Searches PATH and then the listed system folders. A missing tool ends the whole test process
// through qFatal instead of returning.
QString executable(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    if (found.isEmpty())
        qFatal("%s is missing: install cups-daemon and cups-client (scripts/deps.sh)", qPrintable(name));
    return found;
}

// Returns false if the file cannot be opened or written. Text is written as UTF-8 and replaces any
// earlier content.
bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

PrivatePrintService::PrivatePrintService()
{
    if (!m_folder.isValid())
        qFatal("no temporary folder for the print service: %s", qPrintable(m_folder.errorString()));
    // The CUPS library and commands read where the service is, the default
    // printer of the user (lpoptions in $HOME) and of the machine from here.
    qputenv("CUPS_SERVER", QFile::encodeName(path("cups.sock")));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(path("client")));
    qputenv("HOME", QFile::encodeName(path("home")));
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    // In case the library has already been asked about its server.
    cupsSetServer(nullptr);
    writeConfiguration();
}

PrivatePrintService::~PrivatePrintService()
{
    stop();
}

void PrivatePrintService::writeConfiguration()
{
    // The folders are created first because both configuration files name them.
    for (const char *folder : {"etc/ppd", "spool/tmp", "cache", "state/certs", "log", "client", "home"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    // Only its own socket: nothing on the network, no sharing, no web pages.
    // Jobs' files are kept, and printers written to disk at once.
    writeFile(path("etc/cupsd.conf"), QStringLiteral("Listen %1\n"
                                                     "Browsing No\n"
                                                     "WebInterface No\n"
                                                     "DefaultAuthType None\n"
                                                     "PreserveJobFiles Yes\n"
                                                     "DirtyCleanInterval 0\n"
                                                     "LogLevel info\n"
                                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                                     "</Policy>\n")
                                          .arg(path("cups.sock")));
    // The spool goes under RequestRoot, which is where jobFile looks for job files.
    writeFile(path("etc/cups-files.conf"), QStringLiteral("ServerRoot %1\n"
                                                          "RequestRoot %2\n"
                                                          "TempDir %2/tmp\n"
                                                          "CacheDir %3\n"
                                                          "StateDir %4\n"
                                                          "ErrorLog %5/error_log\n"
                                                          "AccessLog %5/access_log\n"
                                                          "PageLog %5/page_log\n")
                                              .arg(path("etc"), path("spool"), path("cache"), path("state"), path("log")));
}

bool PrivatePrintService::start()
{
    // cupsd's error output goes straight to the test's own error output.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -f keeps cupsd in the foreground, so it stays the QProcess child that stop can terminate. -c
    // and -s name the two files written above.
    m_daemon.start(executable("cupsd"), {"-f", "-c", path("etc/cupsd.conf"), "-s", path("etc/cups-files.conf")});
    if (!m_daemon.waitForStarted()) {
        m_error = m_daemon.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < startTimeoutMs) {
        // If cupsd exits while waiting, for instance on a bad configuration, the error points at
        // its log.
        if (m_daemon.state() != QProcess::Running) {
            m_error = QStringLiteral("cupsd ended: see %1").arg(path("log/error_log"));
            return false;
        }
        // lpstat -r prints "scheduler is running" once the socket answers.
        if (output("lpstat", {"-r"}).startsWith(QLatin1String("scheduler is running")))
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("cupsd did not answer within %1 ms").arg(startTimeoutMs);
    return false;
}

void PrivatePrintService::stop()
{
    // Does nothing if the daemon never started or has already ended, so the destructor also works
    // after a failed start.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    // Waits 10 seconds after the terminate request, then kills the process.
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

bool PrivatePrintService::addPrinter(const QString &name, bool isDefault)
{
    // A raw queue keeps the file as it was sent; /dev/null takes it.
    if (!run("lpadmin", {"-p", name, "-E", "-v", "file:///dev/null", "-m", "raw"}))
        return false;
    // With isDefault false, the second command is skipped and the result is true.
    return !isDefault || run("lpadmin", {"-d", name});
}

bool PrivatePrintService::run(const QString &command, const QStringList &arguments)
{
    // Success needs the command to finish within 30 seconds, exit normally and return code 0.
    // Anything else stores the command, its arguments and its error output in m_error.
    QProcess process;
    process.start(executable(command), arguments);
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    m_error = QStringLiteral("%1 %2: %3").arg(command, arguments.join(' '),
                                             QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return false;
}

QString PrivatePrintService::output(const QString &command, const QStringList &arguments)
{
    QProcess process;
    process.start(executable(command), arguments);
    // The exit status and a timeout are ignored. Whatever reached standard output is returned,
    // which is empty if the command failed to run.
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QList<int> PrivatePrintService::jobs(const QString &printer)
{
    QList<int> found;
    // Matches lpstat lines that start with "printer-job " and captures the job number, so "lab-12
    // ..." gives 12. The printer name is escaped so it matches literally, -W all includes
    // completed jobs, and the numbers are sorted ascending.
    const QRegularExpression line(QStringLiteral("^%1-(\\d+) ").arg(QRegularExpression::escape(printer)),
                                  QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(output("lpstat", {"-W", "all", "-o", printer}));
    while (matches.hasNext())
        found.append(matches.next().captured(1).toInt());
    std::sort(found.begin(), found.end());
    return found;
}

bool PrivatePrintService::allPrinted(const QString &printer)
{
    // True when lpstat lists no unfinished job, which is also the result if lpstat prints nothing
    // at all.
    return output("lpstat", {"-W", "not-completed", "-o", printer}).trimmed().isEmpty();
}

QString PrivatePrintService::jobFile(int job) const
{
    // The job number is padded to five digits, so job 12 maps to spool/d00012-001, the first
    // document of that job.
    return path(QStringLiteral("spool/d%1-001").arg(job, 5, 10, QLatin1Char('0')));
}
