// The three message boxes, the input box and the default error box.
#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "support/DialogRecorder.h"

#include <QtTest>

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void boxesHaveTheirTitles_data();
    void boxesHaveTheirTitles();
    void confirmGoesAheadOnlyOnOk();
    void inputBoxCancelGivesEmptyText();
    void guardShowsWhatEscapes();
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

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
