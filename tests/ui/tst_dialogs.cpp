// The three message boxes, the input box and the default error box.
#include "platform/db/DatabaseError.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/Dialogs.h"
#include "support/BusyPointerProbe.h"
#include "support/DialogRecorder.h"
#include "support/UserInput.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <stdexcept>

namespace {

// Answers like the recorder, after a look at the input box on screen.
class InputBoxViewer : public DialogRecorder
{
public:
    // Called with the real input box once it is exposed on screen; when left empty, the box is
    // shown and answered without a look.
    std::function<void(QInputDialog &)> look;

    // Shows the dialog and waits for it to be exposed, so a look measures the laid-out widget. The
    // answer still comes from the recorder's queue, so the caller gets what the test queued.
    QString answerInputBox(const Dialogs::Box &box, QInputDialog &dialog) override
    {
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog) && look)
            look(dialog);
        return DialogRecorder::answerInputBox(box, dialog);
    }
};

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void boxesHaveTheirTitles_data();
    void boxesHaveTheirTitles();
    void confirmGoesAheadOnlyOnOk();
    void inputBoxCancelGivesEmptyText();
    void inputBoxTakesNoMoreThanItsLimit();
    void inputBoxShowsItsCaptionAndText_data();
    void inputBoxShowsItsCaptionAndText();
    void messageBoxShowsItsWholeTitle();
    void guardShowsWhatEscapes();
    void boxesInTheMiddleOfBusyWorkShowTheNormalPointer_data();
    void boxesInTheMiddleOfBusyWorkShowTheNormalPointer();
    void busyPointerGoesWhenTheWorkFails();
};

void TestDialogs::boxesHaveTheirTitles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    // Error and confirm boxes carry fixed titles, while a plain message carries the program's
    // title, the same one guard uses for the default error box.
    QTest::newRow("error") << int(Dialogs::BoxKind::Error) << "Error";
    QTest::newRow("confirm") << int(Dialogs::BoxKind::Confirm) << "Confirm";
    QTest::newRow("message") << int(Dialogs::BoxKind::Message) << "Gestione Velmoriamento";
}

void TestDialogs::boxesHaveTheirTitles()
{
    QFETCH(int, kind);
    DialogRecorder dialogs;
    // The text mixes a lone CR with a CR LF, and the check after the call expects each to become
    // one LF. The box functions therefore normalise line breaks before the text reaches the
    // responder.
    const QString text = "Impossibile eliminare:\rPersona: P1\r\nCorso: C1";
    switch (Dialogs::BoxKind(kind)) {
    case Dialogs::BoxKind::Error: Dialogs::showError(text); break;
    case Dialogs::BoxKind::Confirm: Dialogs::confirm(text); break;
    // Every kind other than Error and Confirm falls here, which in the data rows is only Message.
    default: Dialogs::showMessage(text); break;
    }
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(int(dialogs.boxes[0].kind), kind);
    QTEST(dialogs.boxes[0].title, "title");
    QCOMPARE(dialogs.boxes[0].text, QString("Impossibile eliminare:\nPersona: P1\nCorso: C1"));
}

void TestDialogs::confirmGoesAheadOnlyOnOk()
{
    // The recorder keeps each box it is asked for in boxes, in call order, with its kind, title
    // and text, and answers from the queues the test fills, so no box appears on screen.
    DialogRecorder dialogs;
    // The confirm answers are used in order: the first call gets true and the second false, and
    // confirm must pass each through unchanged.
    dialogs.confirmAnswers << true << false;
    QVERIFY(Dialogs::confirm("Eliminare?"));
    QVERIFY(!Dialogs::confirm("Eliminare?"));
}

void TestDialogs::inputBoxCancelGivesEmptyText()
{
    DialogRecorder dialogs;
    // Only one answer is queued. The second call finds nothing left and must return an empty
    // QString, not its default text "x".
    dialogs.inputAnswers << "Saldatura";
    QCOMPARE(Dialogs::inputBox("Aggiungere gruppo", "Nome del gruppo", ""), QString("Saldatura"));
    QCOMPARE(Dialogs::inputBox("Aggiungere gruppo", "Nome del gruppo", "x"), QString());
    // Input boxes are recorded alongside message boxes: boxes[1] is the second input box, with the
    // caption as its title and the prompt as its text.
    QCOMPARE(dialogs.boxes[1].title, QString("Aggiungere gruppo"));
    QCOMPARE(dialogs.boxes[1].text, QString("Nome del gruppo"));
}

void TestDialogs::inputBoxTakesNoMoreThanItsLimit()
{
    DialogRecorder dialogs;
    // Sixty characters in all: fifty 'C' followed by ten digits.
    const QString typed = QString(50, 'C') + "1234567890";
    dialogs.inputAnswers << typed << typed;
    // With a limit of 50, only the first 50 typed characters come back. Without a limit, as in the
    // next call, all 60 come back.
    QCOMPARE(Dialogs::inputBox("Duplica Corso Selezionato", "Codice", "", 50), QString(50, 'C'));
    QCOMPARE(Dialogs::inputBox("Duplica Corso Selezionato", "Codice", ""), typed);
}

void TestDialogs::inputBoxShowsItsCaptionAndText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    const QString group = "Sicurezza e salute sul lavoro: formazione generale, rischi specifici, addestramento pratico in linea";
    QTest::newRow("a group of 100 characters") << "Aggiungere gruppo" << 100 << group;
    QTest::newRow("a course code of 50 characters") << "Duplica Corso Selezionato" << 50 << group.left(50);
    QTest::newRow("a course code of 50 wide capitals") << "Duplica Corso Selezionato" << 50 << QString(50, QLatin1Char('W'));
    QTest::newRow("a short text under a long caption") << "Aggiungere gruppo di conoscenze aziendali" << 5 << "ABCDE";
}

void TestDialogs::inputBoxShowsItsCaptionAndText()
{
    QFETCH(QString, caption);
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    // Guards the data rows: each text fills its limit exactly, so the box is tested at its widest
    // content.
    QCOMPARE(text.size(), maxLength);
    InputBoxViewer dialogs;
    dialogs.look = [&](QInputDialog &box) {
        // The caption, in a bold title font, beside an icon and the buttons
        // of a title bar.
        QFont titleFont = box.font();
        titleFont.setBold(true);
        // The extra 100 pixels leave room for the icon and the title-bar buttons beside the bold
        // caption.
        QVERIFY(box.width() >= QFontMetrics(titleFont).horizontalAdvance(caption) + 100);
        // Growing for a long caption must not push the frame past the screen's available width.
        QVERIFY(box.frameGeometry().width() <= box.screen()->availableGeometry().width());

        QLineEdit *edit = box.findChild<QLineEdit *>();
        // The row's text is typed into the box's only line edit, and then the edit must show all
        // of it.
        QVERIFY(clickAndType(edit, text));
        QVERIFY(showsWholeText(edit));
    };
    dialogs.inputAnswers << text;
    QCOMPARE(Dialogs::inputBox(caption, "Indicare il testo", "", maxLength), text);
}

// A short message under the program's title: the box is as wide as its
// title bar needs, so the title is not cut.
void TestDialogs::messageBoxShowsItsWholeTitle()
{
    // With no responder installed, a real QMessageBox runs its own modal loop, and the zero-delay
    // timer below fires inside that loop.
    QVERIFY(!Dialogs::responder());
    int shownWidth = -1;
    int titleWidth = -1;
    // Runs once showMessage's modal loop is running. It finds the box as the active modal widget,
    // measures it, then clicks the button named "OK" so that showMessage returns.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QFont titleFont = box->font();
        titleFont.setBold(true);
        titleWidth = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle());
        shownWidth = box->width();
        QTest::mouseClick(box->findChild<QPushButton *>("OK"), Qt::LeftButton);
    });
    Dialogs::showMessage("Fatto.");
    // A failed QVERIFY inside the timer's lambda only leaves the lambda. A positive titleWidth
    // proves the lambda ran to its measurements.
    QVERIFY(titleWidth > 0);
    QVERIFY2(shownWidth >= titleWidth + 100, qPrintable(QStringLiteral("%1 < %2 + 100").arg(shownWidth).arg(titleWidth)));
}

void TestDialogs::guardShowsWhatEscapes()
{
    DialogRecorder dialogs;
    bool after = false;
    // guard catches what escapes the callable, returns false, and records one box with the
    // exception's message.
    QVERIFY(!Dialogs::guard([] { throw DuplicateKeyError("UNIQUE constraint failed: persone.idpers"); }));
    // When nothing is thrown, guard runs the callable and returns true without adding a box.
    QVERIFY(Dialogs::guard([&] { after = true; }));
    QVERIFY(after);
    // An exception not derived from std::exception is caught too. The count of two boxes that
    // follows shows it also gets a box.
    QVERIFY(!Dialogs::guard([] { throw 42; }));
    QCOMPARE(dialogs.boxes.size(), 2);
    // The first box is of the Exception kind, under the program's title, and carries the exception
    // text unchanged.
    QCOMPARE(dialogs.boxes[0].kind, Dialogs::BoxKind::Exception);
    QCOMPARE(dialogs.boxes[0].title, QString("Gestione Velmoriamento"));
    QCOMPARE(dialogs.boxes[0].text, QString("UNIQUE constraint failed: persone.idpers"));
}

void TestDialogs::boxesInTheMiddleOfBusyWorkShowTheNormalPointer_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("error") << int(Dialogs::BoxKind::Error);
    QTest::newRow("confirm") << int(Dialogs::BoxKind::Confirm);
    QTest::newRow("message") << int(Dialogs::BoxKind::Message);
    QTest::newRow("default error box") << int(Dialogs::BoxKind::Exception);
    QTest::newRow("input") << int(Dialogs::BoxKind::Input);
    // -1 matches no box kind, so the switch takes its default branch and runs a plain QDialog
    // through showModal.
    QTest::newRow("modal dialog") << -1;
}

void TestDialogs::boxesInTheMiddleOfBusyWorkShowTheNormalPointer()
{
    QFETCH(int, kind);
    InputBoxViewer dialogs;
    // The probe hands the input box whole to the responder it wraps.
    bool boxShownWithTheNormalPointer = false;
    // Set while the box is on screen: true only if the busy pointer is not showing at that moment.
    dialogs.look = [&](QInputDialog &) { boxShownWithTheNormalPointer = !busyPointerShown(); };
    QDialog dialog;
    // Work the user starts from the dialog runs with the busy pointer again.
    dialogs.modalHandlers << [](QDialog *) {
        // A handler for showModal that starts busy work from inside the dialog. It returns
        // Accepted only if the busy pointer is then shown, so showModal must let work from the
        // dialog bring the busy pointer back.
        const BusyPointer busy;
        return busyPointerShown() ? QDialog::Accepted : QDialog::Rejected;
    };
    // The probe records, for each box it sees, whether the busy pointer was showing.
    BusyPointerProbe probe;
    QVERIFY(!busyPointerShown());
    {
        // Two nested busy levels: a box must clear both for its own time and restore both
        // afterwards.
        const BusyPointer busy;
        const BusyPointer nested;
        QVERIFY(busyPointerShown());
        switch (kind) {
        case int(Dialogs::BoxKind::Error): Dialogs::showError("Errore"); break;
        case int(Dialogs::BoxKind::Confirm): Dialogs::confirm("Procedere?"); break;
        case int(Dialogs::BoxKind::Message): Dialogs::showMessage("Fatto"); break;
        case int(Dialogs::BoxKind::Exception): Dialogs::showException(std::runtime_error("guasto")); break;
        case int(Dialogs::BoxKind::Input):
            Dialogs::inputBox("Codice", "Indicare il codice", "");
            QVERIFY(boxShownWithTheNormalPointer);
            break;
        default: QCOMPARE(Dialogs::showModal(&dialog), int(QDialog::Accepted)); break;
        }
        // Exactly one box was seen, and the normal pointer was showing at it.
        QCOMPARE(probe.atBoxes, QList<bool>{false});
        QVERIFY(busyPointerShown());
    }
    // Once both guards are destroyed, the pointer is normal and no override cursor is left on Qt's
    // stack.
    QVERIFY(!busyPointerShown());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The error box of a failed command already shows the normal pointer, and
// nothing of the busy pointer is left after it.
void TestDialogs::busyPointerGoesWhenTheWorkFails()
{
    DialogRecorder dialogs;
    BusyPointerProbe probe;
    // The exception unwinds out of the lambda, destroying its BusyPointer before guard's handler
    // shows the box. That is why the probe sees the normal pointer at the box.
    QVERIFY(!Dialogs::guard([] {
        const BusyPointer busy;
        QVERIFY(busyPointerShown());
        throw DatabaseError("database or disk is full");
    }));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(probe.atBoxes, QList<bool>{false});
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
