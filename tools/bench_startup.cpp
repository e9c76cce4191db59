// Times the program's start-up to its shown main window against a bare Qt
// QMainWindow + QMdiArea program, each as a process of its own, alternating,
// and prints the ratio of the medians and the median of each round's own
// ratio. Both run on the same platform plugin (offscreen unless
// QT_QPA_PLATFORM says otherwise); the update check is pointed at a closed
// local port, so no network wait is timed.
//
//     bench_startup [rounds]
#include "BenchSupport.h"

#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace {

double runToShown(const QString &program, long *peakKb)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const double ms = bench::timeMs([&] {
        process.start(program, {});
        process.waitForFinished(-1);
    });
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fprintf(stderr, "%s failed (exit code %d)\n", qPrintable(program), process.exitCode());
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    *peakKb = usage.ru_maxrss;   // the largest child so far
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 9;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORIA_UPDATE_HOST", "127.0.0.1:9");

    TestDatabase db;   // the data source the program connects to, for the children too
    if (!db.isValid()) {
        fprintf(stderr, "setup failed: %s\n", qPrintable(db.error()));
        return 1;
    }
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString program = bin.filePath(QStringLiteral("startup_to_shown"));
    const QString bare = bin.filePath(QStringLiteral("bare_mdi"));
    long peak = 0;
    runToShown(program, &peak);   // warm the file cache for both
    runToShown(bare, &peak);
    QList<double> programMs, bareMs, roundRatios;
    long barePeak = 0;
    for (int round = 0; round < rounds; ++round) {
        bareMs << runToShown(bare, &barePeak);
        programMs << runToShown(program, &peak);
        roundRatios << programMs.last() / bareMs.last();
    }
    printf("median of %d rounds, platform %s\n", rounds, qgetenv("QT_QPA_PLATFORM").constData());
    bench::printRatio("start-up to the shown main window", bench::median(programMs), "bare QMainWindow + QMdiArea",
                      bench::median(bareMs), 1.5);
    // The two runs of a round follow each other, so their ratio holds
    // whatever else the machine was doing then; on a shared machine it
    // wanders less than the ratio of the two medians.
    printf("median of the rounds' own ratios: %.2fx\n", bench::median(roundRatios));
    printf("peak memory of a child (ru_maxrss): %.1f MB\n", peak / 1024.0);
    return 0;
}
