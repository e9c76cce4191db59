// A data source that cannot be opened ends the start before the main window.
// A program of its own: unixODBC keeps the first ini file it reads for the
// whole process.
#include "app/StartUp.h"
#include "app/TFormPrincipale.h"
#include "data/TFormDS.h"
#include "support/DialogRecorder.h"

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
    DialogRecorder dialogs;
    QVERIFY(!startUp(*qApp));
    QVERIFY(!FormPrincipale);
    QVERIFY(!FormDS);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    QCOMPARE(dialogs.boxes[0].title, QString("Error"));
    QVERIFY2(dialogs.boxes[0].text.contains("Velmoria") || dialogs.boxes[0].text.contains("Data source"),
             qPrintable(dialogs.boxes[0].text));
}

QTEST_MAIN(TestStartUpWithoutDataSource)
#include "tst_startup_nodsn.moc"
