// The start of the program and the main window's own commands.
#include "app/StartUp.h"
#include "app/TFormInfo.h"
#include "app/TFormPrincipale.h"
#include "catalogue/TFormSelezionaConoscenza.h"
#include "catalogue/TFormSelezioneMansione.h"
#include "courses/TFormValutazionePersonaCorso.h"
#include "data/TFormDS.h"
#include "people/TFormSelezionePersona.h"
#include "people/TFormValutazione.h"
#include "platform/db/TADOQuery.h"
#include "platform/ui/EmbeddedIconStyle.h"
#include "platform/ui/EmbeddedImage.h"
#include "reports/TFormSelezioneStampaConoscenze.h"
#include "reports/TFormSelezioneStampaCorsi.h"
#include "platform/db/TADOConnection.h"
#include <QMdiArea>
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QResource>
#include <QtTest>

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowWithMenuAndCaption();
    void menuCaptionsAndOrder();
    void maintenanceCommandReportsCompletion();
    void missingStyleIsReportedAndTheRunGoesOn();
    void hiddenDialogsBuildTheirWidgetsWhenFirstShown();
    void ownPicturesLoad();

private:
    TestDatabase *m_db = nullptr;
};

void TestStartUp::initTestCase()
{
    Q_INIT_RESOURCE(velmoria);
    m_db = new TestDatabase;
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
}

void TestStartUp::cleanupTestCase()
{
    delete m_db;
}

void TestStartUp::mainWindowWithMenuAndCaption()
{
    DialogRecorder dialogs;
    QVERIFY(startUp(*qApp));
    QVERIFY(FormPrincipale && FormDS);
    QVERIFY(FormDS->ADOCon->connected());
    QVERIFY(FormValutazionePersonaCorso && !FormValutazionePersonaCorso->isVisible());
    QCOMPARE(FormPrincipale->objectName(), QString("FormPrincipale"));
    QCOMPARE(FormPrincipale->windowTitle(), QString("Gestione Velmoriamento"));
    FormPrincipale->show();
    QCOMPARE(FormPrincipale->windowTitle(), QString("Gestione Velmoriamento 0.3.0 Beta"));
    FormPrincipale->hide();
    FormPrincipale->show(); // only the first showing appends the version
    QCOMPARE(FormPrincipale->windowTitle(), QString("Gestione Velmoriamento 0.3.0 Beta"));
    QCOMPARE(FormPrincipale->mdiArea()->size().width(), 1020);
    shutDown();
    QVERIFY(!FormPrincipale && !FormDS);
}

void TestStartUp::menuCaptionsAndOrder()
{
    TFormPrincipale window;
    QStringList seen;
    for (QAction *top : window.menuBar()->actions()) {
        QStringList items;
        for (QAction *item : top->menu()->actions())
            items << (item->isSeparator() ? QString("-") : item->text());
        seen << top->text() + ": " + items.join(" | ");
    }
    QCOMPARE(seen, QStringList({
                       "&File: Info | &Esci",
                       "&Anagrafiche: &Persone | &Conoscenze | &Mansioni | C&orsi | &Gruppi Conoscenze",
                       "&Manutenzione: Aggiorna Conoscenze Addetti",
                       "&Stampe: &Stampe Globali",
                       "Fines&tra: -",
                   }));
    QVERIFY(window.menuAction("Lista1")->isSeparator());
    // Every command has its window.
    for (QAction *top : window.menuBar()->actions()) {
        for (QAction *item : top->menu()->actions())
            QVERIFY2(item->isEnabled(), qPrintable(item->text()));
    }
    QVERIFY(!window.menuAction("Esci1")->icon().isNull());
}

void TestStartUp::maintenanceCommandReportsCompletion()
{
    TestDatabase &db = *m_db;
    FormPrincipale = new TFormPrincipale;
    FormDS = new TFormDS;
    db.sqlite("insert into persone (idpers) values ('P1'); insert into conoscenze (idconosc) values ('K1')");
    DialogRecorder dialogs;
    FormPrincipale->menuAction("AggiornaConoscenzeAddetti1")->trigger();
    QCOMPARE(db.sqlite("select idpers||idconosc||presente from conoscenzepersone"), QString("P1K10"));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, Dialogs::BoxKind::Message);
    QCOMPARE(dialogs.boxes[0].title, QString("Gestione Velmoriamento"));
    QCOMPARE(dialogs.boxes[0].text, QString("Aggiornamento Completato!"));

    // A failure is shown by the default error box and no completion follows.
    db.sqlite("create trigger refuse before insert on conoscenzepersone begin select raise(abort, 'rifiutata'); end;"
              "insert into conoscenze (idconosc) values ('K2')");
    dialogs.clear();
    FormPrincipale->menuAction("AggiornaConoscenzeAddetti1")->trigger();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, Dialogs::BoxKind::Exception);
    QVERIFY(dialogs.boxes[0].text.contains("rifiutata"));
    shutDown();
}

void TestStartUp::missingStyleIsReportedAndTheRunGoesOn()
{
    DialogRecorder dialogs;
    const QString before = qApp->styleSheet();
    applyVisualStyle(*qApp, ":/style/missing.qss");
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, Dialogs::BoxKind::Error);
    QCOMPARE(qApp->styleSheet(), before);
    applyVisualStyle(*qApp, ":/style/icebergclassico.qss");
    QVERIFY(qApp->styleSheet().contains("QMdiArea"));
}

// The pickers, the report filters, the evaluation dialogs and the
// information dialog are created at start-up, hidden: their datasets exist at
// once, their widgets only once they are first shown.
void TestStartUp::hiddenDialogsBuildTheirWidgetsWhenFirstShown()
{
    DialogRecorder dialogs;
    QVERIFY(startUp(*qApp));
    // Each dialog with one of the widgets its showing builds.
    const QList<QPair<TForm *, QString>> hidden = {
        {FormSelezionaConoscenza, "BtnClose"},       {FormSelezioneMansione, "BtnClose"},
        {FormSelezionePersona, "BtnClose"},          {FormSelezioneStampaCorsi, "BtnClose"},
        {FormSelezioneStampaConoscenze, "BtnClose"}, {FormValutazione, "BtnOk"},
        {FormValutazionePersonaCorso, "BtnOk"},      {FormInfo, "EditId"},
    };
    for (const auto &[dialog, widget] : hidden) {
        QVERIFY(!dialog->isVisible());
        QVERIFY2(dialog->findChildren<QWidget *>().isEmpty(), qPrintable(dialog->objectName()));
    }
    QVERIFY(FormSelezionePersona->findChild<TADOQuery *>("ADOQryPersone"));
    // The evaluation queries ran once, with no pair, while starting.
    QVERIFY(FormValutazione->AdoQryValutazione->active());
    QVERIFY(FormValutazione->AdoQryValutazione->isEmpty());
    QVERIFY(FormValutazionePersonaCorso->AdoQryValutazionePersonaCorso->active());

    // A caption given before the first showing survives the building, and
    // so does the one a dialog is made with.
    FormSelezioneStampaCorsi->setCaption("Filtro corsi");
    QCOMPARE(FormInfo->caption(), QString("Informazioni"));
    QCOMPARE(FormValutazionePersonaCorso->caption(), QString("Valutazione Persona Corso"));
    for (const auto &[dialog, widget] : hidden) {
        dialog->show();
        QVERIFY2(dialog->findChild<QWidget *>(widget), qPrintable(dialog->objectName()));
        dialog->hide();
    }
    QCOMPARE(FormSelezioneStampaCorsi->caption(), QString("Filtro corsi"));
    QCOMPARE(FormInfo->caption(), QString("Informazioni"));
    QCOMPARE(FormValutazionePersonaCorso->caption(), QString("Valutazione Persona Corso"));
    shutDown();
}

// The pictures are decoded without asking the image plugins; a format the
// built-in decoders do not read would give an empty picture.
void TestStartUp::ownPicturesLoad()
{
    QCOMPARE(embeddedPixmap(":/images/splash.bmp").size(), QSize(399, 401));
    // The splash is used in place (its pixels start at a multiple of four
    // bytes into the file): the same picture, pixel for pixel, as the
    // decoder reads, and nothing copied out of the resource.
    const QImage splash = embeddedBitmap(":/images/splash.bmp");
    QCOMPARE(splash.size(), QSize(399, 401));
    QCOMPARE(splash, embeddedPixmap(":/images/splash.bmp").toImage().convertToFormat(splash.format()));
    const QResource splashResource(":/images/splash.bmp");
    QVERIFY(splash.constBits() > splashResource.data()
            && splash.constBits() < splashResource.data() + splashResource.size());
    // Any other picture is decoded.
    QVERIFY(!embeddedBitmap(":/images/icon.png").isNull());
    QVERIFY(embeddedBitmap(":/images/missing.bmp").isNull());
    for (const char *name : {"esci", "persone", "conoscenze", "corsi", "mansioni", "gruppi", "stampe", "info"})
        QVERIFY2(!embeddedPixmap(QString(":/images/menu/%1.png").arg(name)).isNull(), name);
    for (ButtonImage image : {ButtonImage::Close, ButtonImage::Ok, ButtonImage::Cancel, ButtonImage::Print})
        QVERIFY(!buttonIcon(image).pixmap(16, 16).isNull());
    QVERIFY(embeddedPixmap(":/images/missing.png").isNull());
    EmbeddedIconStyle style;
    for (QStyle::StandardPixmap standard : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                            QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_LineEditClearButton})
        QVERIFY(!style.standardIcon(standard).pixmap(16, 16).isNull());
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"