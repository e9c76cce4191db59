// Times the row-by-row knowledge propagation against a set-based statement
// on the same data (P people x K knowledge items) and prints each ratio
// against its goal, as the median of several rounds, with the memory the
// runs took on top of what the program held before them.
//
//     bench_propagation [people] [items] [rounds]
//
// BENCH_ONLY=present runs only the second run (every row present), for a
// profiler.
#include "BenchSupport.h"

#include "data/TFormDS.h"
#include "platform/db/TADOConnection.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char *const SetBasedInsert =
    "INSERT INTO conoscenzepersone (idpers, idconosc, presente) "
    "SELECT p.idpers, k.idconosc, 0 FROM persone p, conoscenze k "
    "WHERE NOT EXISTS (SELECT 1 FROM conoscenzepersone c "
    "WHERE c.idpers = p.idpers AND c.idconosc = k.idconosc)";

void fill(TADOConnection *con, int people, int items)
{
    con->beginTrans();
    con->execute(bench::numbers(people)
                 + QStringLiteral("INSERT INTO persone (idpers, attivo) SELECT printf('P%05d', i), 1 FROM n"));
    con->execute(bench::numbers(items)
                 + QStringLiteral("INSERT INTO conoscenze (idconosc) SELECT printf('K%04d', i) FROM n"));
    con->commitTrans();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int people = argc > 1 ? atoi(argv[1]) : 1000;
    const int items = argc > 2 ? atoi(argv[2]) : 200;
    const int rounds = argc > 3 ? atoi(argv[3]) : 3;
    const bool presentOnly = qEnvironmentVariable("BENCH_ONLY") == QLatin1String("present");
    const double pairs = double(people) * items;

    TestDatabase db;
    if (!db.isValid()) {
        fprintf(stderr, "setup failed: %s\n", qPrintable(db.error()));
        return 1;
    }
    try {
        TFormDS ds;
        fill(ds.ADOCon, people, items);
        const long rssBefore = bench::currentKilobytes();
        QList<double> first, second, floor;
        for (int round = 0; round < rounds; ++round) {
            ds.ADOCon->execute(QStringLiteral("DELETE FROM conoscenzepersone"));
            if (presentOnly)
                ds.ADOCon->execute(QString::fromLatin1(SetBasedInsert));
            else
                first << bench::timeMs([&] { ds.VerificaEAggiornaConoscenze(); });
            second << bench::timeMs([&] { ds.VerificaEAggiornaConoscenze(); });
            ds.ADOCon->execute(QStringLiteral("DELETE FROM conoscenzepersone"));
            floor << bench::timeMs([&] { ds.ADOCon->execute(QString::fromLatin1(SetBasedInsert)); });
        }
        const QString count = db.sqlite(QStringLiteral("SELECT COUNT(*) FROM conoscenzepersone"));
        const double floorMs = bench::median(floor);
        printf("people %d, knowledge items %d, pairs %.0f, rows in the table %s, median of %d rounds\n", people,
               items, pairs, qPrintable(count), rounds);
        if (!presentOnly)
            bench::printRatio("first run (empty table)", bench::median(first), "set-based INSERT ... SELECT",
                              floorMs, 15.0);
        bench::printRatio("second run (every row present)", bench::median(second), "set-based INSERT ... SELECT",
                          floorMs, 2.5);
        printf("memory: %.1f MB before the runs, %.1f MB peak during them (+%.1f MB for %s rows)\n",
               rssBefore / 1024.0, bench::peakKilobytes() / 1024.0, (bench::peakKilobytes() - rssBefore) / 1024.0,
               qPrintable(count));
    } catch (const std::exception &error) {
        fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
