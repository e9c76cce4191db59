// Finding, bringing forward and naming the child windows of the frame.
#include "app/TFormPrincipale.h"
#include "courses/TFormCorsi.h"
#include "data/TFormDS.h"
#include "people/TFormPersona.h"
#include "platform/db/TADOConnection.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TPageControl.h"
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"

#include <QMdiArea>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// A bare MDI child for the lookups. It counts calls of its close handler in the optional counter
// and asks to be freed on close, so a closed child leaves the area.
class Child : public TForm
{
public:
    Child(QObject *owner, const QString &name, const QString &caption, int *closes = nullptr)
        : TForm(owner, name, Kind::MdiChild), m_closes(closes)
    {
        setCaption(caption);
        resize(200, 100);
    }

protected:
    void FormClose(CloseAction &action) override
    {
        if (m_closes)
            ++*m_closes;
        action = CloseAction::Free;
    }

private:
    // Not owned. When null, closes are not counted.
    int *m_closes;
};

// Notes, as it is freed, whether the sub-window around it is still whole.
class Probe : public Child
{
public:
    Probe(QObject *owner, const QString &name, bool *sawWholeSubWindow)
        : Child(owner, name, name), m_sawWhole(sawWholeSubWindow)
    {
    }
    // qobject_cast succeeds only while the parent is still a QMdiSubWindow. Once that window's
    // destructor has moved on to its QWidget part, the cast gives null, so true means the form was
    // freed while its sub-window was whole.
    ~Probe() override { *m_sawWhole = qobject_cast<QMdiSubWindow *>(parentWidget()) != nullptr; }

private:
    bool *m_sawWhole;
};

} // namespace

class TestChildWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void noChildFindsNothing();
    void namesTakeTheFirstFreeNumber();
    void lookupsAreExact_data();
    void lookupsAreExact();
    void olderChildWinsWhenTwoMatch();
    void alreadyOpenedRestoresAndActivates();
    void restoredWindowTypesWhereItLeftOff_data();
    void restoredWindowTypesWhereItLeftOff();
    void freeingTheOwnerSkipsCloseHandlers();
    void closedChildIsGone();
    void subWindowFreesItsFormWhileWhole();

private:
    // Created in initTestCase and deleted in cleanupTestCase after the frame and data module that
    // use its connection.
    TestDatabase *m_db = nullptr;
};

void TestChildWindows::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    // The code under test reaches these globals directly: FormDS holds the child lookups and the
    // connection, and FormPrincipale holds the MDI area.
    FormPrincipale = new TFormPrincipale;
    FormDS = new TFormDS;
    FormPrincipale->show();
}

void TestChildWindows::cleanupTestCase()
{
    // Freed in reverse order of need: the frame with its children, then the data module, then the
    // database behind its connection.
    delete FormPrincipale;
    delete FormDS;
    delete m_db;
}

void TestChildWindows::cleanup()
{
    // Freeing a window frees the windows it owns: the others are held weakly.
    QList<QPointer<QWidget>> forms;
    // Gathered before any delete, because deleting while walking subWindowList would change the
    // list. QPointer turns a window already freed by its owner into null, and deleting null does
    // nothing.
    for (QMdiSubWindow *sw : FormPrincipale->mdiArea()->subWindowList())
        forms << sw->widget();
    for (const QPointer<QWidget> &form : std::as_const(forms))
        delete form.data();
    // Runs pending deferred deletes now, so closed windows and their sub-windows are gone before
    // the next test counts or names them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestChildWindows::noChildFindsNothing()
{
    // With no child open, every form of lookup reports nothing, whether by name or by name and
    // caption.
    QVERIFY(!FormDS->IsMDIChildOpen(FormPrincipale, "FormPersone"));
    QVERIFY(!FormDS->IsMdiChildAlreadyOpened(FormPrincipale, "FormPersone", "Lista Persone"));
    QVERIFY(!FormDS->GetChildForm(FormPrincipale, "FormPersone"));
    QVERIFY(!FormDS->GetChildFormSpec(FormPrincipale, "FormPersona", "Scheda : 1"));
}

void TestChildWindows::namesTakeTheFirstFreeNumber()
{
    // Names are made unique when a child is built: a clash, judged without regard to case, adds
    // the first free suffix and keeps the spelling that was given, as c shows.
    auto *a = new Child(FormPrincipale, "FormCorsi", "Corsi per conoscenza: K1");
    auto *b = new Child(FormPrincipale, "FormCorsi", "Corsi");
    auto *c = new Child(FormPrincipale, "formcorsi", "Corsi 3");
    QCOMPARE(a->objectName(), QString("FormCorsi"));
    QCOMPARE(b->objectName(), QString("FormCorsi_1"));
    QCOMPARE(c->objectName(), QString("formcorsi_2"));
    // Freeing b frees the _1 suffix, which d then takes instead of _3.
    delete b;
    auto *d = new Child(FormPrincipale, "FormCorsi", "Corsi");
    QCOMPARE(d->objectName(), QString("FormCorsi_1"));
    // Shown so that each one sits in the MDI area where the lookups search.
    for (TForm *f : {a, c, d})
        f->Show();
    // Lookup by name finds the window with the bare name, whatever its caption.
    QCOMPARE(FormDS->GetChildForm(FormPrincipale, "FormCorsi"), a);
    QCOMPARE(FormDS->GetChildForm(FormPrincipale, "FormCorsi_1"), d);
}

void TestChildWindows::lookupsAreExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("found");
    // Each row varies the name and caption of the two windows below; only the exact row finds
    // them, so case, a trailing blank or a prefix alone all miss.
    QTest::newRow("exact") << "FormPersone" << "Scheda : P1 Rossi Anna" << true;
    QTest::newRow("name in lower case") << "formpersone" << "scheda : p1 rossi anna" << false;
    QTest::newRow("trailing blank") << "FormPersone " << "Scheda : P1 Rossi Anna " << false;
    QTest::newRow("prefix only") << "FormPers" << "Scheda : P1" << false;
}

void TestChildWindows::lookupsAreExact()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, found);
    // One list and one record window: name lookups aim at the list, and caption lookups aim at the
    // record.
    auto *list = new Child(FormPrincipale, "FormPersone", "Lista Persone");
    auto *record = new Child(FormPrincipale, "FormPersona", "Scheda : P1 Rossi Anna");
    list->Show();
    record->Show();
    QCOMPARE(FormDS->IsMDIChildOpen(FormPrincipale, name), found);
    QCOMPARE(FormDS->GetChildForm(FormPrincipale, name) == list, found);
    // GetChildFormSpec is given an empty name as well, so its match here rests on the caption
    // alone.
    QCOMPARE(FormDS->GetChildFormSpec(FormPrincipale, "", caption) == record, found);
    // The child name of a caption search plays no part.
    QCOMPARE(FormDS->IsMdiChildAlreadyOpened(FormPrincipale, "", caption), found);
}

void TestChildWindows::olderChildWinsWhenTwoMatch()
{
    // Both children share a name and caption, so which one is returned depends on the order of
    // activation.
    auto *first = new Child(FormPrincipale, "FormCorso", "Inserimento Nuovo Corso");
    auto *second = new Child(FormPrincipale, "FormCorso", "Inserimento Nuovo Corso");
    first->Show();
    second->Show();
    // second was shown, and so activated, last, which leaves first as the less recently activated
    // match, and that is the one returned.
    QCOMPARE(FormDS->GetChildFormSpec(FormPrincipale, "FormCorso", "Inserimento Nuovo Corso"), first);
    // Activating the first makes the second the less recently activated one.
    FormPrincipale->mdiArea()->setActiveSubWindow(first->subWindow());
    QCOMPARE(FormDS->GetChildFormSpec(FormPrincipale, "FormCorso", "Inserimento Nuovo Corso"), second);
}

void TestChildWindows::alreadyOpenedRestoresAndActivates()
{
    auto *record = new Child(FormPrincipale, "FormPersona", "Scheda : P1 Rossi Anna");
    auto *other = new Child(FormPrincipale, "FormPersone", "Lista Persone");
    record->Show();
    other->Show();
    // Minimised and not active, so both effects of the second lookup can be seen.
    record->subWindow()->showMinimized();
    FormPrincipale->mdiArea()->setActiveSubWindow(other->subWindow());

    QVERIFY(FormDS->GetChildFormSpec(FormPrincipale, "FormPersona", "Scheda : P1 Rossi Anna") == record);
    QVERIFY(record->subWindow()->isMinimized()); // the getter changes nothing

    QVERIFY(FormDS->IsMdiChildAlreadyOpened(FormPrincipale, "FormPersona", "Scheda : P1 Rossi Anna"));
    QVERIFY(!record->subWindow()->isMinimized());
    QCOMPARE(FormPrincipale->mdiArea()->activeSubWindow(), record->subWindow());
}

void TestChildWindows::restoredWindowTypesWhereItLeftOff_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("page command of a record window") << "person";
    QTest::newRow("command of a list window") << "courses";
}

void TestChildWindows::restoredWindowTypesWhereItLeftOff()
{
    QFETCH(QString, opener);
    // Clears the tables, then adds one person with an education row and one course: the rows that
    // the opener windows list and open.
    FormDS->ADOCon->execute("DELETE FROM persone");
    FormDS->ADOCon->execute("DELETE FROM istruzione");
    FormDS->ADOCon->execute("DELETE FROM corsi");
    FormDS->ADOCon->execute("INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P1', 'Rossi', 'Anna', 1)");
    FormDS->ADOCon->execute("INSERT INTO istruzione (idpers, livello, anno) VALUES ('P1', 'Diploma', 2001)");
    FormDS->ADOCon->execute("INSERT INTO corsi (idcorso, titolo) VALUES ('C1', 'Saldatura')");
    // The frame must be the active window for simulated clicks and keys to reach its sub-windows.
    QApplication::setActiveWindow(FormPrincipale);
    QVERIFY(QTest::qWaitForWindowActive(FormPrincipale));

    // The window that opens the other, its command, and a control of the
    // other that is not where its focus starts.
    TForm *from = nullptr;
    const char *command = nullptr;
    QString controlName;
    if (opener == "person") {
        from = new TFormPersona(FormPrincipale, "P1", false);
        from->Show();
        // Opens page 5 of the record window, where the command button sits.
        QVERIFY(clickTab(from->findChild<TPageControl *>("PC"), 5));
        command = "BtnModificaIstruzione";
        controlName = "EditSpecializzazione";
    } else {
        from = new TFormCorsi(FormPrincipale, TFormCorsi::TuttiICorsi, QString());
        from->Show();
        command = "BtnVisualizza";
        controlName = "EditDocente";
    }
    // The command opens the other window as a new active sub-window, which must not be the
    // opener's own.
    QVERIFY(clickButton(from, command));
    QMdiArea *area = FormPrincipale->mdiArea();
    QMdiSubWindow *opened = area->activeSubWindow();
    QVERIFY(opened && opened != from->subWindow());
    QLineEdit *control = opened->findChild<TDBAdvEdit *>(controlName)->lineEdit();
    // Typing moves focus to a field that is not the starting one, so the test can tell whether the
    // restored window keeps it.
    QVERIFY(clickAndType(control, "ab"));

    // Minimised with its title bar's button, then asked for again from the
    // window that opened it.
    QVERIFY(clickTitleBarButton(opened, QStyle::SC_TitleBarMinButton));
    QVERIFY(opened->isMinimized());
    // The same command must bring the existing window back: the checks below expect that very
    // sub-window, not a new one.
    QVERIFY(clickButton(from, command));

    QCOMPARE(area->activeSubWindow(), opened);
    QVERIFY(!opened->isMinimized());
    // Focus must come back to the field typed in before, so the next key adds to its text.
    QCOMPARE(QApplication::focusWidget(), control);
    typeOnKeyboard("c");
    // Checks with contains rather than equality, so only that the typed letters stay together is
    // tested.
    QVERIFY2(control->text().contains("abc"), qPrintable(control->text()));
}

void TestChildWindows::freeingTheOwnerSkipsCloseHandlers()
{
    // Deleting a form frees the forms it owns, down to the grandchild, along with their
    // sub-windows, and runs no close handler on the way.
    int closes = 0;
    auto *list = new Child(FormPrincipale, "FormPersone", "Lista Persone", &closes);
    // Owned by the list, and the grandchild by the record, so only the list is deleted; QPointer
    // then shows that the others were freed.
    QPointer<TForm> record = new Child(list, "FormPersona", "Scheda : P1", &closes);
    QPointer<TForm> grandChild = new Child(record, "FormLavoro", "Lavoro", &closes);
    list->Show();
    record->Show();
    grandChild->Show();
    delete list;
    QVERIFY(record.isNull());
    QVERIFY(grandChild.isNull());
    QCOMPARE(closes, 0);
    QCOMPARE(FormPrincipale->mdiArea()->subWindowList().size(), 0);
}

void TestChildWindows::closedChildIsGone()
{
    int closes = 0;
    // Close runs the handler once and takes the window out of the lookups at once, while the
    // object itself goes only with the deferred delete.
    QPointer<TForm> list = new Child(FormPrincipale, "FormPersone", "Lista Persone", &closes);
    list->Show();
    list->Close();
    QCOMPARE(closes, 1);
    QVERIFY(!FormDS->IsMDIChildOpen(FormPrincipale, "FormPersone"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(list.isNull());
    QCOMPARE(FormPrincipale->mdiArea()->subWindowList().size(), 0);
    // A new one takes the bare name again.
    auto *again = new Child(FormPrincipale, "FormPersone", "Lista Persone");
    QCOMPARE(again->objectName(), QString("FormPersone"));
}

void TestChildWindows::subWindowFreesItsFormWhileWhole()
{
    // As when the frame closes with a list and its record window open.
    bool listSawWhole = false;
    bool recordSawWhole = false;
    auto *list = new Probe(FormPrincipale, "FormPersone", &listSawWhole);
    QPointer<TForm> record = new Probe(list, "FormPersona", &recordSawWhole);
    list->Show();
    record->Show();
    // Deleting the list's sub-window frees its form and the record that form owns, and each Probe
    // must find its own sub-window still whole as it is freed.
    delete list->subWindow();
    QVERIFY(record.isNull());
    QVERIFY(listSawWhole);
    QVERIFY(recordSawWhole);
    QCOMPARE(FormPrincipale->mdiArea()->subWindowList().size(), 0);
}

QTEST_MAIN(TestChildWindows)
#include "tst_childwindows.moc"
