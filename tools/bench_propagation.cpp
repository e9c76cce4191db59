// Times the row-by-row knowledge propagation against a set-based statement
// on the same data: P people x K knowledge items.
#include "data/TFormDS.h"
#include "platform/db/TADOConnection.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

void fill(TADOConnection *con, int people, int items)
{
    con->beginTrans();
    for (int p = 0; p < people; ++p) {
        ParameterValues v;
        v.set("p", QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0')));
        con->execute("insert into persone (idpers, attivo) values (:p, 1)", v);
    }
    for (int k = 0; k < items; ++k) {
        ParameterValues v;
        v.set("k", QStringLiteral("K%1").arg(k, 4, 10, QLatin1Char('0')));
        con->execute("insert into conoscenze (idconosc) values (:k)", v);
    }
    con->commitTrans();
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int people = argc > 1 ? atoi(argv[1]) : 1000;
    const int items = argc > 2 ? atoi(argv[2]) : 200;
    const double pairs = double(people) * items;

    TestDatabase db;
    if (!db.isValid()) {
        fprintf(stderr, "setup failed: %s\n", qPrintable(db.error()));
        return 1;
    }
    TFormDS ds;
    fill(ds.ADOCon, people, items);

    const double empty = timeMs([&] { ds.VerificaEAggiornaConoscenze(); });
    const QString count = db.sqlite("select count(*) from conoscenzepersone");
    const double full = timeMs([&] { ds.VerificaEAggiornaConoscenze(); });

    ds.ADOCon->execute("delete from conoscenzepersone");
    const double setBased = timeMs([&] {
        ds.ADOCon->execute("INSERT INTO conoscenzepersone (idpers, idconosc, presente) "
                           "SELECT p.idpers, k.idconosc, 0 FROM persone p, conoscenze k "
                           "WHERE NOT EXISTS (SELECT 1 FROM conoscenzepersone c "
                           "WHERE c.idpers = p.idpers AND c.idconosc = k.idconosc)");
    });

    printf("people %d, knowledge items %d, pairs %.0f (rows after first run: %s)\n", people, items, pairs,
           qPrintable(count));
    printf("%-36s %10.1f ms %8.2f us/pair\n", "row by row, empty table", empty, empty * 1000 / pairs);
    printf("%-36s %10.1f ms %8.2f us/pair\n", "row by row, every row present", full, full * 1000 / pairs);
    printf("%-36s %10.1f ms %8.2f us/pair\n", "set-based INSERT ... SELECT (floor)", setBased, setBased * 1000 / pairs);
    printf("ratio empty / floor: %.1f x, present / floor: %.1f x\n", empty / setBased, full / setBased);
    return 0;
}
