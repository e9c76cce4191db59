// A click into a control of a record window, a detail window or a dialog
// gives that control the keyboard, whatever held it before: what the user
// types next lands where the user clicked.
#include "catalogue/CatalogueData.h"

#include "courses/TFormCorso.h"
#include "people/TFormLavoro.h"
#include "people/TFormPersona.h"
#include "people/TFormValutazione.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Catalogue;

namespace {

// The widget that takes the keys of a control: the end of its focus chain.
QWidget *keyTaker(QWidget *control)
{
    // Follows focus proxies until it reaches a widget that has none, so a control with no proxy is
    // returned as it is.
    QWidget *w = control;
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

// Reads the text of a line edit, a plain text edit or a combo box. Any other widget gives an empty
// string, so comparing two such widgets compares empty with empty.
QString shownText(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    return QString();
}

} // namespace

// Each data row opens one window, checks that the focus starts inside it on another widget, clicks
// the control, then types into it when the row has text.
class TestClickFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void clickGivesTheKeyboardToTheControl_data();
    void clickGivesTheKeyboardToTheControl();

private:
    // Opens the window as its command does and hands it to `use` while it
    // is shown.
    void inWindow(const QString &window, const std::function<void(QWidget *)> &use);

    AppFixture *m_app = nullptr;
};

void TestClickFocus::initTestCase()
{
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    // One evaluation dialog serves every row. It is parented to the application and deleted by
    // hand in cleanupTestCase, which also sets the global pointer back to null.
    FormValutazione = new TFormValutazione(qApp);
    // The main window is made active and waited for before any row runs, so that
    // QApplication::focusWidget reports where the clicks put the focus.
    QApplication::setActiveWindow(FormPrincipale);
    QVERIFY(QTest::qWaitForWindowActive(FormPrincipale));
}

void TestClickFocus::cleanupTestCase()
{
    delete FormValutazione;
    FormValutazione = nullptr;
    delete m_app;
}

void TestClickFocus::init()
{
    // Every row starts from the same data: person P1, knowledge K1 and a conoscenzepersone row
    // linking them, which is what the evaluation dialog opens on.
    clearAll(*m_app);
    addPerson(*m_app, "P1", "Rossi", "Mario", 1);
    addKnowledge(*m_app, "K1");
    m_app->exec("INSERT INTO conoscenzepersone (idpers, idconosc, presente, giudizio) VALUES ('P1', 'K1', 0, 'da vedere')");
    m_app->dialogs.clear();
    // A handler left over by a failed row would otherwise answer the next row's dialog.
    m_app->dialogs.modalHandlers.clear();
}

void TestClickFocus::cleanup()
{
    // The dialog outlives the rows, so it is only hidden here, while record and detail windows are
    // closed.
    if (FormValutazione->isVisible())
        FormValutazione->close();
    AppFixture::closeAllChildren();
}

void TestClickFocus::inWindow(const QString &window, const std::function<void(QWidget *)> &use)
{
    if (window == "evaluation") {
        // The handler is expected to be taken by the fixture when evaluate opens its modal dialog.
        // It shows and activates the dialog, runs the check, then rejects it and returns Rejected
        // as the dialog's result.
        m_app->dialogs.modalHandlers.enqueue([use](QDialog *dialog) {
            dialog->show();
            QApplication::setActiveWindow(dialog);
            use(dialog);
            dialog->reject();
            return int(QDialog::Rejected);
        });
        FormValutazione->evaluate("P1", "K1", "Rossi", "Mario");
        // An empty queue proves the dialog was really opened and the check ran.
        QVERIFY(m_app->dialogs.modalHandlers.isEmpty());
        return;
    }
    TForm *form = nullptr;
    // The windows are modeless. Any name other than person or course, here "work", opens a
    // TFormLavoro for P1.
    if (window == "person")
        form = new TFormPersona(FormPrincipale, QString(), true);
    else if (window == "course")
        form = new TFormCorso(FormPrincipale, QString(), true);
    else
        form = new TFormLavoro(FormPrincipale, 0, true, "P1", "Rossi", "Mario");
    form->Show();
    // The window is not deleted here; cleanup closes every child.
    use(form);
}

void TestClickFocus::clickGivesTheKeyboardToTheControl_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed"); // empty: a list that is chosen from, not typed into

    QTest::newRow("record window, edit") << "person" << "EditCognome" << "Neri";
    QTest::newRow("record window, combo") << "person" << "ComboGenere" << "ALTRO";
    QTest::newRow("record window, date") << "person" << "DateDatadiNascita" << "03/04/1990";
    QTest::newRow("record window, memo") << "person" << "MemoNote" << "nota";
    QTest::newRow("record window, lookup combo") << "course" << "luStato" << "";
    QTest::newRow("detail window, edit") << "work" << "EditTitolo" << "Saldatore";
    QTest::newRow("detail window, date") << "work" << "DateDataFine" << "31/12/2020";
    QTest::newRow("detail window, memo") << "work" << "MemoCommenti" << "turni";
    QTest::newRow("dialog, edit") << "evaluation" << "EditGiudizio" << "buono";
    QTest::newRow("dialog, date") << "evaluation" << "AdvDBDateTimePicker1" << "01/01/2030";
    QTest::newRow("dialog, memo") << "evaluation" << "MemoCommenti" << "corso";
}

void TestClickFocus::clickGivesTheKeyboardToTheControl()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    // A failing QVERIFY or QCOMPARE inside the lambda returns only from the lambda. The test is
    // still marked failed, and the evaluation dialog is still rejected.
    inWindow(window, [&](QWidget *w) {
        QWidget *before = QApplication::focusWidget();
        // The focus must already sit inside the window, on something other than the target.
        // Otherwise the click could pass without moving it.
        QVERIFY(before && w->isAncestorOf(before));
        const QString beforeText = shownText(before);
        auto *target = w->findChild<QWidget *>(control);
        QVERIFY(target);
        QWidget *taker = keyTaker(target);
        QVERIFY(taker != before);

        // The click goes to the widget that takes the keys, not to the outer control.
        QTest::mouseClick(taker, Qt::LeftButton);
        // A click may open a popup, such as a combo list. It is closed so that the focus check
        // looks at the window and not at the popup.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QCOMPARE(QApplication::focusWidget(), taker);
        // Rows with no text, such as the lookup combo, end after the focus check.
        if (typed.isEmpty())
            return;
        // The keys replace what the control held.
        QTest::keyClick(taker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(taker, typed);
        // For example, "Neri" typed into EditCognome must show exactly "Neri", and the widget that
        // held the focus must keep its old text, so no key landed there.
        QCOMPARE(shownText(taker), typed);
        QCOMPARE(shownText(before), beforeText);
    });
    // Checked outside the lambda, so a message box raised by any of the steps fails the row.
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
}

QTEST_MAIN(TestClickFocus)
#include "tst_clickfocus.moc"
