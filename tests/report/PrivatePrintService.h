#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A print service (CUPS) of the test's own, in a temporary folder: this
// process prints to it and to nothing else, whether it runs or not. Its
// printers keep the file of every job they are sent, so a test reads what
// was printed. The service and its commands come from the Debian packages
// cups-daemon and cups-client.
class PrivatePrintService
{
public:
    // Points this process at the service; make it before anything prints.
    PrivatePrintService();
    ~PrivatePrintService();

    bool start();
    void stop();

    // A printer that takes jobs; the default one when asked.
    bool addPrinter(const QString &name, bool isDefault);
    // Runs a CUPS command (cupsreject, cupsdisable, lpadmin, ...) on it.
    bool run(const QString &command, const QStringList &arguments);

    // The jobs a printer has taken, oldest first.
    QList<int> jobs(const QString &printer);
    // Whether every job of the printer has been printed.
    bool allPrinted(const QString &printer);
    // The file the job printed.
    QString jobFile(int job) const;

    // What went wrong last, for a failing check.
    QString error() const { return m_error; }

private:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    void writeConfiguration();
    QString output(const QString &command, const QStringList &arguments);

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_error;
};
