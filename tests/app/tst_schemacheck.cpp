// The schema check at the end of the main window's first showing, with the
// upgrade script delivered beside the program.
#include "app/StartUp.h"
#include "app/TFormInfo.h"
#include "app/TFormPrincipale.h"
#include "data/TFormDS.h"
#include "platform/db/TADOConnection.h"
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <memory>

namespace {

// A database as the set-up makes it, the data module on it, and a main
// window not yet shown. The update check goes to a closed local port.
struct Start
{
    Start()
    {
        if (!db.isValid())
            return;
        FormDS = new TFormDS;
        FormPrincipale = new TFormPrincipale;
    }
    ~Start()
    {
        delete FormPrincipale;
        FormPrincipale = nullptr;
        delete FormDS;
        FormDS = nullptr;
    }

    // A second run of the program on the same database.
    void restart()
    {
        delete FormPrincipale;
        FormPrincipale = new TFormPrincipale;
    }

    QString version() const { return db.sqlite("SELECT valore FROM info WHERE info='versione'"); }
    int indexes() const { return db.sqlite("SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'ix_%'").toInt(); }

    TestDatabase db;
    DialogRecorder dialogs;
};

} // namespace

class TestSchemaCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void upgradedAtFirstStartLeftAloneAtSecond();
    void failedStepIsUndoneReportedAndEndsTheRun();
    void unreadableVersionEndsTheRun();
    void startUpCreatesTheInformationDialog();
};

void TestSchemaCheck::initTestCase()
{
    QVERIFY2(QFileInfo(TFormPrincipale::upgradeFolder() + "/Upgrade0_1_0alfa.sql").isFile(),
             "the upgrade script is installed beside the program");
    QVERIFY(qEnvironmentVariable("VELMORIA_UPDATE_HOST").startsWith("127.0.0.1"));
}

void TestSchemaCheck::upgradedAtFirstStartLeftAloneAtSecond()
{
    Start s;
    QVERIFY2(s.db.isValid(), qPrintable(s.db.error()));
    QCOMPARE(s.version(), QString("0.0.0"));

    FormPrincipale->show();
    QCOMPARE(s.version(), QString("0.1.0 alfa"));
    QVERIFY(s.indexes() >= 10);
    QVERIFY(s.dialogs.boxes.isEmpty());
    QVERIFY(!FormDS->ADOCon->inTransaction());

    // The script is not run again: an index dropped since stays dropped.
    s.db.sqlite("DROP INDEX ix_lavori_idpers");
    const int left = s.indexes();
    s.restart();
    FormPrincipale->show();
    QCOMPARE(s.version(), QString("0.1.0 alfa"));
    QCOMPARE(s.indexes(), left);
    QVERIFY(s.dialogs.boxes.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(FormPrincipale->isVisible());
}

void TestSchemaCheck::failedStepIsUndoneReportedAndEndsTheRun()
{
    Start s;
    QVERIFY2(s.db.isValid(), qPrintable(s.db.error()));
    // A statement in the middle of the delivered script now fails.
    s.db.sqlite("DROP TABLE lavori");

    FormPrincipale->show();
    QCOMPARE(s.dialogs.boxes.size(), 1);
    const Dialogs::Box box = s.dialogs.boxes.first();
    QCOMPARE(box.kind, Dialogs::BoxKind::Message);
    QVERIFY2(box.text.startsWith("Problema ad aggiornare il database 0.0.0 "), qPrintable(box.text));
    QVERIFY2(box.text.contains("lavori"), qPrintable(box.text));
    QCOMPARE(s.version(), QString("0.0.0"));
    QCOMPARE(s.indexes(), 0); // the statements before the failing one are undone too
    QVERIFY(!FormDS->ADOCon->inTransaction());
    QTRY_VERIFY(!FormPrincipale->isVisible());
}

void TestSchemaCheck::unreadableVersionEndsTheRun()
{
    Start s;
    QVERIFY2(s.db.isValid(), qPrintable(s.db.error()));
    s.db.sqlite("DROP TABLE info");

    FormPrincipale->show();
    QCOMPARE(s.dialogs.boxes.size(), 1);
    const QString text = s.dialogs.boxes.first().text;
    // No version was read: the fixed text is followed by two blanks.
    QVERIFY2(text.startsWith("Problema ad aggiornare il database  "), qPrintable(text));
    QVERIFY2(text.contains("info"), qPrintable(text));
    QCOMPARE(s.indexes(), 0);
    QTRY_VERIFY(!FormPrincipale->isVisible());
}

void TestSchemaCheck::startUpCreatesTheInformationDialog()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    DialogRecorder dialogs;
    QVERIFY(startUp(*qApp));
    QVERIFY(FormInfo);
    QCOMPARE(FormInfo->objectName(), QString("FormInfo"));
    QCOMPARE(FormInfo->windowTitle(), QString("Informazioni"));
    QCOMPARE(FormInfo->owner(), qApp);
    QVERIFY(!FormInfo->isVisible());
    shutDown();
    QVERIFY(!FormInfo);
}

QTEST_MAIN(TestSchemaCheck)
#include "tst_schemacheck.moc"
