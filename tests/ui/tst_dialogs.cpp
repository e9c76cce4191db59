// The three message boxes, the input box and the default error box.
#include "platform/db/DatabaseError.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/Dialogs.h"
#include "support/BusyPointerProbe.h"
#include "support/DialogRecorder.h"

#include <QtTest>

#include <stdexcept>

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void boxesHaveTheirTitles_data();
    void boxesHaveTheirTitles();
    void confirmGoesAheadOnlyOnOk();
    void inputBoxCancelGivesEmptyText();
    void guardShowsWhatEscapes();
    void boxesInTheMiddleOfBusyWorkShowTheNormalPointer_data();
    void boxesInTheMiddleOfBusyWorkShowTheNormalPointer();
    void busyPointerGoesWhenTheWorkFails();
};

void TestDialogs::boxesHaveTheirTitles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("error") << int(Dialogs::BoxKind::Error) << "Error";
    QTest::newRow("confirm") << int(Dialogs::BoxKind::Confirm) << "Confirm";
    QTest::newRow("message") << int(Dialogs::BoxKind::Message) << "Gestione Velmoriamento";
}

void TestDialogs::boxesHaveTheirTitles()
{
    QFETCH(int, kind);
    DialogRecorder dialogs;
    const QString text = "Impossibile eliminare:\rPersona: P1\r\nCorso: C1";
    switch (Dialogs::BoxKind(kind)) {
    case Dialogs::BoxKind::Error: Dialogs::showError(text); break;
    case Dialogs::BoxKind::Confirm: Dialogs::confirm(text); break;
    default: Dialogs::showMessage(text); break;
    }
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(int(dialogs.boxes[0].kind), kind);
    QTEST(dialogs.boxes[0].title, "title");
    QCOMPARE(dialogs.boxes[0].text, QString("Impossibile eliminare:\nPersona: P1\nCorso: C1"));
}

void TestDialogs::confirmGoesAheadOnlyOnOk()
{
    DialogRecorder dialogs;
    dialogs.confirmAnswers << true << false;
    QVERIFY(Dialogs::confirm("Eliminare?"));
    QVERIFY(!Dialogs::confirm("Eliminare?"));
}

void TestDialogs::inputBoxCancelGivesEmptyText()
{
    DialogRecorder dialogs;
    dialogs.inputAnswers << "Saldatura";
    QCOMPARE(Dialogs::inputBox("Aggiungere gruppo", "Nome del gruppo", ""), QString("Saldatura"));
    QCOMPARE(Dialogs::inputBox("Aggiungere gruppo", "Nome del gruppo", "x"), QString());
    QCOMPARE(dialogs.boxes[1].title, QString("Aggiungere gruppo"));
    QCOMPARE(dialogs.boxes[1].text, QString("Nome del gruppo"));
}

void TestDialogs::guardShowsWhatEscapes()
{
    DialogRecorder dialogs;
    bool after = false;
    QVERIFY(!Dialogs::guard([] { throw DuplicateKeyError("UNIQUE constraint failed: persone.idpers"); }));
    QVERIFY(Dialogs::guard([&] { after = true; }));
    QVERIFY(after);
    QVERIFY(!Dialogs::guard([] { throw 42; }));
    QCOMPARE(dialogs.boxes.size(), 2);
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
    QTest::newRow("modal dialog") << -1;
}

void TestDialogs::boxesInTheMiddleOfBusyWorkShowTheNormalPointer()
{
    QFETCH(int, kind);
    DialogRecorder dialogs;
    QDialog dialog;
    // Work the user starts from the dialog runs with the busy pointer again.
    dialogs.modalHandlers << [](QDialog *) {
        const BusyPointer busy;
        return busyPointerShown() ? QDialog::Accepted : QDialog::Rejected;
    };
    BusyPointerProbe probe;
    QVERIFY(!busyPointerShown());
    {
        const BusyPointer busy;
        const BusyPointer nested;
        QVERIFY(busyPointerShown());
        switch (kind) {
        case int(Dialogs::BoxKind::Error): Dialogs::showError("Errore"); break;
        case int(Dialogs::BoxKind::Confirm): Dialogs::confirm("Procedere?"); break;
        case int(Dialogs::BoxKind::Message): Dialogs::showMessage("Fatto"); break;
        case int(Dialogs::BoxKind::Exception): Dialogs::showException(std::runtime_error("guasto")); break;
        case int(Dialogs::BoxKind::Input): Dialogs::inputBox("Codice", "Indicare il codice", ""); break;
        default: QCOMPARE(Dialogs::showModal(&dialog), int(QDialog::Accepted)); break;
        }
        QCOMPARE(probe.atBoxes, QList<bool>{false});
        QVERIFY(busyPointerShown());
    }
    QVERIFY(!busyPointerShown());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The error box of a failed command already shows the normal pointer, and
// nothing of the busy pointer is left after it.
void TestDialogs::busyPointerGoesWhenTheWorkFails()
{
    DialogRecorder dialogs;
    BusyPointerProbe probe;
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
