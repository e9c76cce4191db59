// Times the row-by-row knowledge propagation against a set-based statement
// on the same data (P people x K knowledge items) and prints each ratio
// against its goal, as the median of several rounds, with the memory the
// runs took on top of what the program held before them; then the rows
// that a new person's and a new knowledge item's confirmation add (K and
// P rows).
//
//     bench_propagation [people] [items] [rounds]
//
// On SQLite, or on a MariaDB server as the tests reach one
// (VELMORIA_TEST_DB=mariadb and the server's socket).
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

// `count` rows, each `row` with its number in five digits for "%1", a few
// hundred to a statement: plain VALUES lists, which both databases take.
void insertNumbered(TADOConnection *con, const QString &into, const QString &row, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        rows << row.arg(i, 5, 10, QLatin1Char('0'));
        if (rows.size() == 500 || i == count - 1) {
            con->execute(into + rows.join(QLatin1Char(',')));
            rows.clear();
        }
    }
}

void fill(TADOConnection *con, int people, int items)
{
    con->beginTrans();
    insertNumbered(con, QStringLiteral("INSERT INTO persone (idpers, attivo) VALUES "), QStringLiteral("('P%1', 1)"),
                   people);
    insertNumbered(con, QStringLiteral("INSERT INTO conoscenze (idconosc) VALUES "), QStringLiteral("('K%1')"), items);
    con->commitTrans();
}

// The rows of a record just stored, timed; the record and its rows go
// again afterwards.
double timeNewRecordRows(TADOConnection *con, const QString &table, const QString &column,
                         const std::function<void(const QString &)> &addRows)
{
    const QString code = QStringLiteral("NUOVO");
    ParameterValues values;
    values.set(QStringLiteral("code"), code);
    con->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (:code)").arg(table, column), values);
    const double ms = bench::timeMs([&] { addRows(code); });
    con->execute(QStringLiteral("DELETE FROM conoscenzepersone WHERE %1 = :code").arg(column), values);
    con->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :code").arg(table, column), values);
    return ms;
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
        QList<double> first, second, floor, newPerson, newItem;
        for (int round = 0; round < rounds; ++round) {
            ds.ADOCon->execute(QStringLiteral("DELETE FROM conoscenzepersone"));
            if (presentOnly)
                ds.ADOCon->execute(QString::fromLatin1(SetBasedInsert));
            else
                first << bench::timeMs([&] { ds.VerificaEAggiornaConoscenze(); });
            second << bench::timeMs([&] { ds.VerificaEAggiornaConoscenze(); });
            newPerson << timeNewRecordRows(ds.ADOCon, QStringLiteral("persone"), QStringLiteral("idpers"),
                                           [&](const QString &code) { ds.AggiungiConoscenzePersona(code); });
            newItem << timeNewRecordRows(ds.ADOCon, QStringLiteral("conoscenze"), QStringLiteral("idconosc"),
                                         [&](const QString &code) { ds.AggiungiConoscenzaPersone(code); });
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
        printf("%-34s %9.1f ms for %d rows\n", "a new person's rows", bench::median(newPerson), items);
        printf("%-34s %9.1f ms for %d rows\n", "a new knowledge item's rows", bench::median(newItem), people);
        printf("memory: %.1f MB before the runs, %.1f MB peak during them (+%.1f MB for %s rows)\n",
               rssBefore / 1024.0, bench::peakKilobytes() / 1024.0, (bench::peakKilobytes() - rssBefore) / 1024.0,
               qPrintable(count));
    } catch (const std::exception &error) {
        fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
