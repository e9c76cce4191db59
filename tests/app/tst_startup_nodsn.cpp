// A data source that cannot be opened ends the start before the main window.
// A program of its own: unixODBC keeps the first ini file it reads for the
// whole process.
#include "support/FailedStartUp.h"

#include <QApplication>
#include <QtTest>

class TestStartUpWithoutDataSource : public QObject
{
    Q_OBJECT
private slots:
    void missingDataSourceEndsBeforeTheMainWindow();
};

void TestStartUpWithoutDataSource::missingDataSourceEndsBeforeTheMainWindow()
{
    Q_INIT_RESOURCE(velmoria);
    QTemporaryDir dir;
    qputenv("ODBCINI", (dir.path() + "/none.ini").toLocal8Bit());
    qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
    QString error;
    QVERIFY(startUpFailsWithOneErrorBox(&error));
    QVERIFY2(error.contains("Velmoria") || error.contains("Data source"), qPrintable(error));
}

QTEST_MAIN(TestStartUpWithoutDataSource)
#include "tst_startup_nodsn.moc"
