// Opens the people list over 10,000 people (the main window's command,
// the window shown and its grid painted) against the sqlite3 shell running
// the list's query on the same file, and prints the ratio of the medians.
//
//     bench_peoplelist [people] [rounds]
#include "BenchSupport.h"

#include "support/AppFixture.h"

#include <QApplication>
#include <QProcess>

namespace {

const char *const ListQuery = "SELECT idpers, Cognome, Nome, codicefiscale FROM persone order by cognome, nome";

void fill(TADOConnection *con, int people)
{
    con->execute(bench::numbers(people)
                 + QStringLiteral("INSERT INTO persone (idpers, cognome, nome, codicefiscale, attivo) "
                                  "SELECT printf('P%05d', i), printf('Cognome %d', (i * 7919) % 10007), "
                                  "printf('Nome %d', i % 97), printf('CF%014d', i), 1 FROM n"));
}

double openList()
{
    const double ms = bench::timeMs([] {
        FormPrincipale->ListaPersone();
        QCoreApplication::processEvents();
    });
    AppFixture::closeAllChildren();
    return ms;
}

double runShell(const QString &databaseFile)
{
    return bench::timeMs([&] {
        QProcess shell;
        shell.setStandardOutputFile(QProcess::nullDevice());
        shell.start(QStringLiteral("sqlite3"), {databaseFile, QString::fromLatin1(ListQuery)});
        shell.waitForFinished(-1);
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(velmoria);
    const int people = argc > 1 ? atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 7;

    AppFixture fixture;
    if (!fixture.isValid()) {
        fprintf(stderr, "setup failed: %s\n", qPrintable(fixture.db.error()));
        return 1;
    }
    try {
        fill(FormDS->ADOCon, people);
        openList();   // warms the file cache and the grid's first use, as for the shell below
        runShell(fixture.db.databaseFile());
        QList<double> list, shell;
        for (int round = 0; round < rounds; ++round) {
            list << openList();
            shell << runShell(fixture.db.databaseFile());
        }
        printf("people %d, median of %d rounds\n", people, rounds);
        bench::printRatio("people list opened", bench::median(list), "sqlite3 shell, same query",
                          bench::median(shell), 2.0);
        printf("peak memory (ru_maxrss): %.1f MB\n", bench::peakKilobytes() / 1024.0);
    } catch (const std::exception &error) {
        fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
