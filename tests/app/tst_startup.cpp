// The start of the program and the main window's own commands.
#include "app/StartUp.h"
#include "app/TFormInfo.h"
#include "app/TFormPrincipale.h"
#include "catalogue/TFormSelezionaConoscenza.h"
#include "catalogue/TFormSelezioneMansione.h"
#include "courses/TFormCorso.h"
#include "courses/TFormValutazionePersonaCorso.h"
#include "data/TFormDS.h"
#include "people/TFormPersona.h"
#include "people/TFormSelezionePersona.h"
#include "people/TFormValutazione.h"
#include "platform/db/TADOQuery.h"
#include "platform/ui/EmbeddedIconStyle.h"
#include "platform/ui/EmbeddedImage.h"
#include "reports/TFormSelezioneStampaConoscenze.h"
#include "reports/TFormSelezioneStampaCorsi.h"
#include "reports/TFormStampe.h"
#include "platform/report/ReportPreviewDialog.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TRadioGroup.h"
#include "platform/db/TADOConnection.h"
#include <QMdiArea>
#include "platform/db/TADOTable.h"
#include "support/BusyPointerProbe.h"
#include "support/DialogRecorder.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCommonStyle>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QDeadlineTimer>
#include <QTimer>
#include <QPushButton>
#include <QImageReader>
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
    void propagationForANewRecordShowsTheBusyPointer_data();
    void propagationForANewRecordShowsTheBusyPointer();
    void missingStyleIsReportedAndTheRunGoesOn();
    void hiddenDialogsBuildTheirWidgetsWhenFirstShown();
    void ownPicturesLoad();
    void windowsDrawTheirPicturesFromOnePicture();
    void arrowsAreDrawnFromOnePaletteForEachTextColour();
    void qtDialogsSpeakItalianAndTheBoxesKeepTheirButtons();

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
    FormPrincipale->show();
    db.sqlite("insert into persone (idpers) values ('P1'); insert into conoscenze (idconosc) values ('K1')");
    DialogRecorder dialogs;
    // The pointer shows the work is going on while the rows are stored, and
    // the normal pointer is back for the box that follows, also after a
    // failure.
    auto probe = std::make_unique<BusyPointerProbe>();
    probe->watch(FormDS->ADOTabConoscenzePersone, &TDataSet::stateChanged);
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("AggiornaConoscenzeAddetti1")));
    QCOMPARE(db.sqlite("select idpers||idconosc||presente from conoscenzepersone"), QString("P1K10"));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, Dialogs::BoxKind::Message);
    QCOMPARE(dialogs.boxes[0].title, QString("Gestione Velmoriamento"));
    QCOMPARE(dialogs.boxes[0].text, QString("Aggiornamento Completato!"));
    QVERIFY(!probe->atSignals.isEmpty());
    QVERIFY(!probe->atSignals.contains(false));
    QCOMPARE(probe->atBoxes, QList<bool>{false});
    QVERIFY(!QGuiApplication::overrideCursor());

    // A failure is shown by the default error box and no completion follows.
    db.sqlite("create trigger refuse before insert on conoscenzepersone begin select raise(abort, 'rifiutata'); end;"
              "insert into conoscenze (idconosc) values ('K2')");
    dialogs.clear();
    probe.reset();
    probe = std::make_unique<BusyPointerProbe>();
    probe->watch(FormDS->ADOTabConoscenzePersone, &TDataSet::stateChanged);
    QVERIFY(chooseMenuItem(FormPrincipale->menuAction("AggiornaConoscenzeAddetti1")));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, Dialogs::BoxKind::Exception);
    QVERIFY(dialogs.boxes[0].text.contains("rifiutata"));
    QVERIFY(!probe->atSignals.isEmpty());
    QVERIFY(!probe->atSignals.contains(false));
    QCOMPARE(probe->atBoxes, QList<bool>{false});
    QVERIFY(!QGuiApplication::overrideCursor());
    probe.reset();
    shutDown();
}

void TestStartUp::propagationForANewRecordShowsTheBusyPointer_data()
{
    QTest::addColumn<QString>("list");    // the list's command in the menu
    QTest::addColumn<QString>("window");  // the record window it opens
    QTest::addColumn<QString>("codeEdit");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("others"); // who or what else gets a row with it
    QTest::newRow("a new knowledge item for everybody")
        << "Conoscenze1" << "FormConoscenza" << "EditIdConoscenza" << "K2" << "persone (idpers) values ('P2')";
    QTest::newRow("every item for a new person")
        << "Persone1" << "FormPersona" << "EditIdPersona" << "P2" << "conoscenze (idconosc) values ('K2')";
}

// A new record through its list's "Inserimento" and its first OK: the rows
// of knowledge it brings are stored under the busy pointer.
void TestStartUp::propagationForANewRecordShowsTheBusyPointer()
{
    QFETCH(QString, list);
    QFETCH(QString, window);
    QFETCH(QString, codeEdit);
    QFETCH(QString, code);
    QFETCH(QString, others);
    FormPrincipale = new TFormPrincipale;
    FormDS = new TFormDS;
    FormPrincipale->show();
    m_db->sqlite("drop trigger if exists refuse; delete from conoscenzepersone; delete from persone; delete from conoscenze;"
                 "insert into persone (idpers) values ('P1'); insert into conoscenze (idconosc) values ('K1');"
                 "insert into " + others);
    DialogRecorder dialogs;
    BusyPointerProbe probe;
    probe.watch(FormDS->ADOTabConoscenzePersone, &TDataSet::stateChanged);

    QVERIFY(chooseMenuItem(FormPrincipale->menuAction(list)));
    QVERIFY(clickButton(FormPrincipale->mdiArea()->activeSubWindow(), "BtnInserimento"));
    TForm *record = FormDS->GetChildForm(FormPrincipale, window);
    QVERIFY(record);
    QVERIFY(clickAndType(record->findChild<TDBAdvEdit *>(codeEdit)->lineEdit(), code));
    QVERIFY(clickButton(record, "BtnOk"));

    QVERIFY2(dialogs.boxes.isEmpty(), qPrintable(dialogs.lastText()));
    QCOMPARE(m_db->sqlite("select count(*) from conoscenzepersone where idpers = '" + code + "' or idconosc = '" + code + "'"),
             QString("2"));
    QVERIFY(!probe.atSignals.isEmpty());
    QVERIFY(!probe.atSignals.contains(false));
    QVERIFY(!QGuiApplication::overrideCursor());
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

// The program's pictures are used in place, each the same picture, pixel
// for pixel, as the bitmap decoder reads from it; a picture in another
// format is still decoded, and a missing one is empty.
void TestStartUp::ownPicturesLoad()
{
    QStringList pictures = {":/images/splash.bmp", ":/images/icon.bmp"};
    for (const char *name : {"esci", "persone", "conoscenze", "corsi", "mansioni", "gruppi", "stampe", "info"})
        pictures << QString(":/images/menu/%1.bmp").arg(name);
    for (const char *name : {"close", "ok", "cancel", "print", "extension", "extension_vertical", "clear"})
        pictures << QString(":/images/buttons/%1.bmp").arg(name);
    for (const QString &path : pictures) {
        const QImage inPlace = embeddedBitmap(path);
        QImageReader reader(path, "bmp");
        const QImage decoded = reader.read();
        QVERIFY2(!decoded.isNull(), qPrintable(path));
        QCOMPARE(inPlace.convertToFormat(QImage::Format_ARGB32), decoded.convertToFormat(QImage::Format_ARGB32));
        // In place: the pixels are the resource's own (each starts at a
        // multiple of four bytes into its file).
        const QResource resource(path);
        QVERIFY2(inPlace.constBits() > resource.data() && inPlace.constBits() < resource.data() + resource.size(),
                 qPrintable(path));
    }
    QCOMPARE(embeddedBitmap(":/images/splash.bmp").size(), QSize(399, 401));
    QVERIFY(embeddedBitmap(":/images/icon.bmp").hasAlphaChannel());
    QVERIFY(!embeddedPixmap(":/qt-project.org/qmessagebox/images/qtlogo-64.png").isNull());
    QVERIFY(embeddedPixmap(":/images/missing.bmp").isNull());
    for (ButtonImage image : {ButtonImage::Close, ButtonImage::Ok, ButtonImage::Cancel, ButtonImage::Print})
        QVERIFY(!buttonIcon(image).pixmap(16, 16).isNull());
    EmbeddedIconStyle style;
    for (QStyle::StandardPixmap standard : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                            QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_LineEditClearButton})
        QVERIFY(!style.standardIcon(standard).pixmap(16, 16).isNull());
}

// Window after window, the OK and Annulla buttons and the clear buttons of
// the date pickers are drawn from one picture each: a picture made anew for
// each window is another picture to Qt, and what it draws of each one stays
// in its pixmap cache.
void TestStartUp::windowsDrawTheirPicturesFromOnePicture()
{
    DialogRecorder dialogs;
    QVERIFY(startUp(*qApp));
    showMainWindow();
    const QList<TForm *> windows = {new TFormPersona(FormPrincipale, QString(), true),
                                    new TFormCorso(FormPrincipale, QString(), true),
                                    new TFormPersona(FormPrincipale, QString(), true),
                                    new TFormCorso(FormPrincipale, QString(), true)};
    // The picture a button shows, as drawn, by the key Qt keeps it under
    // (the person window's buttons show none).
    QMap<QString, QSet<qint64>> drawn;
    const auto draw = [&drawn](const QString &what, const QIcon &icon) {
        if (!icon.isNull())
            drawn[what] << icon.pixmap(QSize(16, 16)).cacheKey();
    };
    for (TForm *window : windows) {
        window->Show();
        for (const char *button : {"BtnOk", "BtnAnnulla"})
            draw(button, window->findChild<QPushButton *>(button)->icon());
        for (TAdvDBDateTimePicker *picker : window->findChildren<TAdvDBDateTimePicker *>()) {
            QAction *clear = picker->lineEdit()->findChild<QAction *>("_q_qlineeditclearaction");
            QVERIFY(clear);
            draw("clear", clear->icon());
        }
    }
    QCOMPARE(drawn.keys(), QStringList({"BtnAnnulla", "BtnOk", "clear"}));
    for (auto pictures = drawn.cbegin(); pictures != drawn.cend(); ++pictures)
        QVERIFY2(pictures->size() == 1, qPrintable(QStringLiteral("%1: %2 pictures").arg(pictures.key()).arg(pictures->size())));
    QVERIFY(dialogs.boxes.isEmpty());
    shutDown();
}

namespace {

// The palettes the arrows are drawn with, by the key they go under, and
// the colour of their text.
class ArrowRecorder : public QCommonStyle
{
public:
    explicit ArrowRecorder(QMap<qint64, QColor> *drawn) : m_drawn(drawn) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_IndicatorArrowDown)
            m_drawn->insert(option->palette.cacheKey(), option->palette.windowText().color());
        QCommonStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    QMap<qint64, QColor> *m_drawn;
};

} // namespace

// Combo boxes of windows opened one after another, each with a palette of
// its own (as the style sheet gives them), have their arrows drawn from one
// palette for each colour of text: the style keeps what it draws under the
// palette's key, so an arrow would be kept again for every new combo box.
void TestStartUp::arrowsAreDrawnFromOnePaletteForEachTextColour()
{
    QMap<qint64, QColor> drawn;
    EmbeddedIconStyle style(new ArrowRecorder(&drawn));
    const QColor text(0x10, 0x20, 0x30);
    QImage canvas(40, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (const QColor &colour : {text, text, QColor(Qt::red)}) {
        QComboBox combo;
        QPalette own = combo.palette();
        own.setColor(QPalette::WindowText, colour);
        own.setColor(QPalette::Base, QColor(0xff, 0xff, 0xfe));
        combo.setPalette(own);
        QStyleOption arrow;
        arrow.initFrom(&combo);
        arrow.rect = canvas.rect();
        style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, &combo);
    }
    QCOMPARE(drawn.size(), 2);
    QSet<QRgb> colours;
    for (const QColor &colour : std::as_const(drawn))
        colours << colour.rgba();
    QCOMPARE(colours, QSet<QRgb>({text.rgba(), QColor(Qt::red).rgba()}));
}

namespace {

// A window as the user reads it: its title, then the texts of its labels,
// group boxes and buttons.
QStringList textsOf(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())   // a picture's label has none
            texts << label->text();
    }
    for (const QGroupBox *group : window->findChildren<QGroupBox *>())
        texts << group->title();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        texts << button->text();
    return texts;
}

// Reads the modal window of class `kind` when it shows, then presses its
// button `press` (or closes it when it has none such). A modal window of
// another kind, the one already up among them, is left alone. The reader
// goes with its owner, and gives up after a while: it never reaches a
// later window.
void readModal(QObject *owner, const char *kind, QStringList *texts, const QString &press)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(10);
    const QDeadlineTimer giveUp(60000);
    QObject::connect(timer, &QTimer::timeout, [timer, kind, texts, press, giveUp] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !modal->inherits(kind))
            modal = nullptr;
        if (!modal && !giveUp.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return;
        *texts = textsOf(modal);
        if (QAbstractButton *button = buttonWithText(modal, press))
            clickOn(button);
        else
            modal->close();
    });
    timer->start();
}

} // namespace

// The start-up gives Qt's own dialogs, those of the report preview among
// them, their Italian texts, while the program's boxes keep the titles and
// buttons the platform's boxes have.
void TestStartUp::qtDialogsSpeakItalianAndTheBoxesKeepTheirButtons()
{
    QObject readers;
    QMap<QString, QStringList> seen;
    {
        DialogRecorder dialogs;
        QVERIFY(startUp(*qApp));
        showMainWindow();
        dialogs.workNextModal([&](QDialog *preview) {
            QVERIFY(qobject_cast<ReportPreviewDialog *>(preview));
            const std::pair<const char *, const char *> commands[] = {
                {"actionFind", "QInputDialog"}, {"actionPageSetup", "QPageSetupDialog"}, {"actionSave", "QFileDialog"}};
            for (const auto &[command, dialog] : commands) {
                readModal(&readers, dialog, &seen[command], "Annulla");
                QVERIFY(clickToolButton(preview->findChild<QAction *>(command)));
            }
            QVERIFY(clickToolButton(preview->findChild<QAction *>("actionClose")));
        });
        // The knowledge catalogue, from the global reports.
        QVERIFY(chooseMenuItem(FormPrincipale->menuAction("StampeGlobali1")));
        auto *choices = FormPrincipale->mdiArea()->activeSubWindow()->findChild<TRadioGroup *>("RG");
        QVERIFY(choices);
        QVERIFY(clickOn(buttonWithText(choices, "Elenco conoscenze")));
        QVERIFY(clickButton(choices->window(), "BtnStampa"));
        QCOMPARE(dialogs.modalsShown.size(), 1);
    }
    const auto showsAll = [&seen](const char *window, const QStringList &texts) {
        for (const QString &text : texts) {
            if (!seen[window].contains(text))
                return false;
        }
        return !seen[window].contains("Cancel");
    };
    QVERIFY2(showsAll("actionFind", {"Trova", "OK", "Annulla"}), qPrintable(seen["actionFind"].join('|')));
    QVERIFY2(showsAll("actionPageSetup", {"Impostazione pagina", "Carta", "Orientamento", "Verticale", "Orizzontale", "Annulla"}),
             qPrintable(seen["actionPageSetup"].join('|')));
    QVERIFY2(showsAll("actionSave", {"Cerca in:", "&Nome del file:", "File di tipo:", "&Salva", "Annulla"}),
             qPrintable(seen["actionSave"].join('|')));

    // The program's own boxes, as the user sees them.
    QStringList box;
    readModal(&readers, "QMessageBox", &box, "OK");
    Dialogs::showError("Impossibile salvare");
    QCOMPARE(box, QStringList({"Error", "Impossibile salvare", "OK"}));
    readModal(&readers, "QMessageBox", &box, "Cancel");
    QVERIFY(!Dialogs::confirm("Eliminare?"));
    QCOMPARE(box, QStringList({"Confirm", "Eliminare?", "OK", "Cancel"}));
    readModal(&readers, "QMessageBox", &box, "OK");
    Dialogs::showMessage("Aggiornamento Completato!");
    QCOMPARE(box, QStringList({"Gestione Velmoriamento", "Aggiornamento Completato!", "OK"}));
    shutDown();
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"