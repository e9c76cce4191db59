// Prepares the report of people with their job roles and knowledge over
// 2,000 people x 3 roles x 10 items (60,000 rows) and exports it to PDF;
// prints rows and pages per second for each step, the ratio of preparing
// to reading the rows against its goal, the memory the prepared report
// holds per row against its goal, and the peak memory of the process.
// Then saves the prepared report to a file and opens it again: prints the
// memory that saving adds at its peak and the memory the opened report
// holds, each against the memory of the prepared report.
//
//     bench_reports [people] [output.pdf]
#include "BenchSupport.h"

#include "data/TFormDS.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/report/ExportFormat.h"
#include "platform/report/PreparedReportFile.h"
#include "reports/DataSourceReportDataset.h"
#include "reports/TFormStampe.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <optional>

namespace {

constexpr int RolesPerPerson = 3;
constexpr int ItemsPerRole = 10;
constexpr int Roles = 6;   // people hold three neighbouring roles of six
// Half of the 2.15 KB per row that the prepared report held when each
// printed object was kept both in its band and on its page.
constexpr double ReportGoalKbPerRow = 2.15 / 2;

// Set-based inserts: the data is the subject here, not the way it is
// written.
void fill(TADOConnection *con, int people)
{
    // The counts are spliced as numbers; printf() patterns keep their "%".
    const auto numbers = [](int count) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ")
            + QString::number(count) + QStringLiteral(") ");
    };
    con->beginTrans();
    con->execute(numbers(people)
                 + QStringLiteral("INSERT INTO persone (idpers, cognome, nome, attivo) "
                                  "SELECT printf('P%05d', i), printf('Cognome %d', i), printf('Nome %d', i), 1 FROM n"));
    con->execute(numbers(Roles)
                 + QStringLiteral("INSERT INTO mansioni (idmansione, descrizionemansione) "
                                  "SELECT printf('R%02d', i), printf('Mansione %d', i) FROM n"));
    con->execute(numbers(Roles * ItemsPerRole)
                 + QStringLiteral("INSERT INTO conoscenze (idconosc, descrizioneconoscenza, gruppoconoscenza) "
                                  "SELECT printf('K%03d', i), printf('Conoscenza numero %d con una descrizione di media lunghezza', i), "
                                  "'Gruppo' FROM n"));
    con->execute(QStringLiteral("INSERT INTO mansioniconoscenze (idmansione, idconosc) "
                                "SELECT printf('R%02d', CAST(substr(idconosc, 2) AS INTEGER) / ")
                 + QString::number(ItemsPerRole) + QStringLiteral("), idconosc FROM conoscenze"));
    for (int offset = 0; offset < RolesPerPerson; ++offset) {
        con->execute(QStringLiteral("INSERT INTO mansionipersone (idpers, idmansione) "
                                    "SELECT idpers, printf('R%02d', (CAST(substr(idpers, 2) AS INTEGER) + ")
                     + QString::number(offset) + QStringLiteral(") % ") + QString::number(Roles)
                     + QStringLiteral(") FROM persone"));
    }
    // Every person has a row for every item, as the program keeps it.
    con->execute(QStringLiteral(
        "INSERT INTO conoscenzepersone (idpers, idconosc, presente, giudizio, scadenza) "
        "SELECT idpers, idconosc, (CAST(substr(idpers, 2) AS INTEGER) + CAST(substr(idconosc, 2) AS INTEGER)) % 2, "
        "'Giudizio sintetico', date('2015-01-01', '+' || CAST(substr(idconosc, 2) AS INTEGER) || ' days') "
        "FROM persone, conoscenze"));
    con->commitTrans();
}

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

constexpr double OpenGoal = 1.5;   // opened report against the prepared one
constexpr double SaveGoal = 0.5;   // what saving adds at its peak, against the prepared report

// The resident memory of the process with the freed blocks given back, and
// the peak of the resident memory reset to it, so that the peak of the
// step that follows is the step's own.
long settledKilobytes()
{
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    return bench::currentKilobytes();
}

// The peak of the resident memory since the last reset.
long highWaterKilobytes()
{
    return bench::statusKilobytes("VmHWM:");
}

// The bytes held in live blocks, those the heap maps on their own (large
// lists) included.
double liveKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0;
}

void printMemoryRatio(const char *what, double megabytes, double preparedMegabytes, double goal)
{
    const double ratio = preparedMegabytes > 0 ? megabytes / preparedMegabytes : 0.0;
    printf("%-44s %8.1f MB = %5.2fx the prepared report  (goal <= %.1fx: %s)\n", what, megabytes, ratio, goal,
           ratio <= goal ? "met" : "MISSED");
}

// Saves the prepared report and opens it again, with the memory of each
// step against `preparedKb`, the memory the prepared report held.
void saveAndOpen(std::optional<PreparedReport> &report, const QString &fileName, double preparedKb)
{
    const double preparedMb = preparedKb / 1024.0;
    printf("%-44s %8.1f MB\n", "prepared report holds (live blocks)", preparedMb);
    const int pages = report->pageCount();
    const long beforeSave = settledKilobytes();
    QElapsedTimer timer;
    timer.start();
    PreparedReportFile::save(*report, fileName);
    const double saveTime = seconds(timer);
    printf("save:    %d pages, %.1f MB in %.2f s\n", pages, QFileInfo(fileName).size() / 1e6, saveTime);
    printMemoryRatio("saving adds at its peak (resident)", (highWaterKilobytes() - beforeSave) / 1024.0, preparedMb, SaveGoal);

    report.reset();
    const double liveBeforeOpen = liveKilobytes();
    const long beforeOpen = settledKilobytes();
    timer.restart();
    const PreparedReport opened = PreparedReportFile::load(fileName);
    const double openTime = seconds(timer);
    const long openPeak = highWaterKilobytes() - beforeOpen;
    printf("open:    %d pages in %.2f s\n", opened.pageCount(), openTime);
    printMemoryRatio("opened report holds (live blocks)", (liveKilobytes() - liveBeforeOpen) / 1024.0, preparedMb, OpenGoal);
    printMemoryRatio("opening peaks at (resident, over before)", openPeak / 1024.0, preparedMb, OpenGoal);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(velmoria);
    const int people = argc > 1 ? atoi(argv[1]) : 2000;

    TestDatabase db;
    if (!db.isValid()) {
        fprintf(stderr, "setup failed: %s\n", qPrintable(db.error()));
        return 1;
    }
    QTemporaryDir folder;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : folder.filePath(QStringLiteral("bench.pdf"));

    try {
        FormDS = new TFormDS;
        FormStampe = new TFormStampe(qApp);
        QElapsedTimer timer;
        timer.start();
        fill(FormDS->ADOCon, people);
        printf("data: %d people, %s rows of conoscenzepersone, filled in %.2f s\n", people,
               qPrintable(db.sqlite(QStringLiteral("SELECT COUNT(*) FROM conoscenzepersone"))), seconds(timer));

        TADOQuery *query = FormStampe->ADOQryPersoneMansioniConoscenze;
        const long beforeRows = bench::currentKilobytes();
        const double heapBeforeRows = bench::heapKilobytes();
        const double liveBeforeRows = liveKilobytes();
        timer.restart();
        query->setParameter(0, QString::fromLatin1(TFormStampe::AllValues));
        query->open();
        const double readTime = seconds(timer);
        const int rows = query->recordCount();
        printf("query:   %d rows in %.2f s, %.0f rows/s\n", rows, readTime, rows / readTime);

        const long withRows = bench::currentKilobytes();
        const double heapWithRows = bench::heapKilobytes();

        FormStampe->frxDBStampe->setDataSource(FormStampe->DSPersoneMansioniConoscenze);
        timer.restart();
        std::optional<PreparedReport> report = FormStampe->prepareReport(FormStampe->frxRptPersoneMansioniConoscenze.get());
        const double prepareTime = seconds(timer);
        const long withReport = bench::currentKilobytes();
        const double heapWithReport = bench::heapKilobytes();
        const int pages = report->pageCount();
        printf("prepare: %d rows, %d pages in %.2f s, %.0f rows/s, %.0f pages/s\n", rows, pages, prepareTime,
               rows / prepareTime, pages / prepareTime);

        timer.restart();
        makeExporter(ExportFormat::Pdf)->write(*report, pdf);
        const double exportTime = seconds(timer);
        printf("pdf:     %d pages, %.1f MB in %.2f s, %.0f rows/s, %.0f pages/s\n", pages,
               QFileInfo(pdf).size() / 1e6, exportTime, rows / exportTime, pages / exportTime);
        query->close();
        // With the rows gone the report keeps alive the values it shares
        // with them.
        const double heapReportAlone = bench::heapKilobytes();
        const double liveReportAlone = liveKilobytes();
        bench::printRatio("report prepared", prepareTime * 1000, "its rows read", readTime * 1000, 2.0);
        const double reportPerRow = double(withReport - withRows) / rows;
        printf("memory per row: rows read %.2f KB, prepared report %.2f KB (goal <= %.3f KB: %s); "
               "peak (ru_maxrss) %.1f MB\n",
               double(withRows - beforeRows) / rows, reportPerRow, ReportGoalKbPerRow,
               reportPerRow <= ReportGoalKbPerRow ? "met" : "MISSED", bench::peakKilobytes() / 1024.0);
        printf("heap per row: rows read %.2f KB, prepared report %.2f KB, prepared report once the rows are "
               "released %.2f KB\n",
               (heapWithRows - heapBeforeRows) / rows, (heapWithReport - heapWithRows) / rows,
               (heapReportAlone - heapBeforeRows) / rows);
        saveAndOpen(report, folder.filePath(QStringLiteral("bench.vmr")), liveReportAlone - liveBeforeRows);
    } catch (const std::exception &error) {
        fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    delete FormStampe;
    delete FormDS;
    return 0;
}
