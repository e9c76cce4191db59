#pragma once

#include "app/TFormPrincipale.h"
#include "catalogue/PickerDialog.h"
#include "data/TFormDS.h"
#include "platform/db/TADOConnection.h"
#include "platform/ui/TForm.h"
#include "support/DialogRecorder.h"
#include "support/SessionSettings.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

// Another desk that, over a connection of its own, writes in a transaction
// it leaves open: the rows it wrote stay held, and a statement of the
// program that needs them waits, until the desk lets them go; nothing it
// wrote is stored.
class DeskHoldingRows
{
public:
    explicit DeskHoldingRows(const QString &write)
    {
        m_connection.setDataSourceName(QStringLiteral("Velmoria"));
        m_connection.open();
        m_connection.beginTrans();
        m_connection.execute(write);
    }
    void letGo()
    {
        if (m_connection.inTransaction())
            m_connection.rollbackTrans();
    }

private:
    TADOConnection m_connection;
};

// The program as the windows see it: a private database, the main window
// shown, the data module connected, and every box answered by `dialogs`.
// One per test program (see TestDatabase).
class AppFixture
{
public:
    AppFixture()
    {
        if (!db.isValid())
            return;
        FormPrincipale = new TFormPrincipale;
        FormDS = new TFormDS;
        FormPrincipale->show();
    }

    ~AppFixture()
    {
        delete FormPrincipale;
        FormPrincipale = nullptr;
        delete FormDS;
        FormDS = nullptr;
    }

    bool isValid() const { return db.isValid() && FormDS; }

    // Runs SQL on the connection the windows use.
    void exec(const QString &sql) { FormDS->ADOCon->execute(sql); }

    // The session of that connection on a MariaDB server, told to wait for
    // another desk's rows as long as that desk may take (see
    // TestDatabase::commitOnceSessionWaits), until the object goes.
    PatientSession patientSession() { return PatientSession(FormDS->ADOCon, db); }
    // A value read straight from the database file.
    QString sqlite(const QString &sql) const { return db.sqlite(sql); }

    // Frees every child window, as closing the program would, and lets the
    // event loop delete what closed itself.
    static void closeAllChildren()
    {
        // Freeing a window frees the windows it owns, so hold the others weakly.
        QList<QPointer<QMdiSubWindow>> windows;
        for (QMdiSubWindow *sw : FormPrincipale->mdiArea()->subWindowList())
            windows << sw;
        for (const QPointer<QMdiSubWindow> &sw : windows) {
            if (sw)
                delete sw->widget();
        }
        flush();
    }

    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Another desk deletes a record: the rows whose `column` holds `code`
    // go from each table, over a connection of its own.
    static void deleteAtAnotherDesk(const QStringList &tables, const QString &column, const QString &code)
    {
        TADOConnection otherDesk;
        otherDesk.setDataSourceName(QStringLiteral("Velmoria"));
        otherDesk.open();
        ParameterValues record;
        record.set(QStringLiteral("code"), code);
        for (const QString &table : tables)
            otherDesk.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :code").arg(table, column), record);
    }

    // The next picker shown gets the rows of `codes` Ctrl+clicked in order,
    // then "Seleziona".
    void pickInNextPicker(const QStringList &codes)
    {
        dialogs.workNextModal([codes](QDialog *shown) {
            auto *picker = qobject_cast<PickerDialog *>(shown);
            QVERIFY2(picker, "the dialog shown is no picker");
            QVERIFY(clickRowsOf(picker->grid(), codes));
            QVERIFY(clickButton(picker, "BtnSeleziona"));
        });
    }

    static QList<TForm *> children()
    {
        QList<TForm *> forms;
        for (QMdiSubWindow *sw : FormPrincipale->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            auto *f = qobject_cast<TForm *>(sw->widget());
            if (f && !f->isReleased())
                forms << f;
        }
        return forms;
    }

    TestDatabase db;
    DialogRecorder dialogs;
};
