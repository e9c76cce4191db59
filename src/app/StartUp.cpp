#include "StartUp.h"

#include "TFormInfo.h"
#include "TFormPrincipale.h"
#include "TFormSplash.h"
#include "catalogue/TFormSelezionaConoscenza.h"
#include "catalogue/TFormSelezioneMansione.h"
#include "courses/TFormValutazionePersonaCorso.h"
#include "data/TFormDS.h"
#include "people/TFormSelezionePersona.h"
#include "people/TFormValutazione.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EmbeddedIconStyle.h"
#include "platform/ui/EmbeddedImage.h"
#include "reports/TFormSelezioneStampaConoscenze.h"
#include "reports/TFormSelezioneStampaCorsi.h"
#include "reports/TFormStampe.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTranslator>

#include <memory>
#include <thread>

namespace {

const char *const ApplicationTitle = "Gestione Velmoriamento";
const char *const VisualStyle = ":/style/icebergclassico.qss";

// Creates the forms every window relies on, in the order they depend on
// each other: the main window, then the data module that opens the database.
void createForms()
{
    FormPrincipale = new TFormPrincipale;
    FormDS = new TFormDS;
    FormSelezionaConoscenza = new TFormSelezionaConoscenza(qApp);
    FormSelezioneMansione = new TFormSelezioneMansione(qApp);
    FormValutazione = new TFormValutazione(qApp);
    FormSelezionePersona = new TFormSelezionePersona(qApp);
    FormValutazionePersonaCorso = new TFormValutazionePersonaCorso(qApp);
    FormStampe = new TFormStampe(qApp);
    FormInfo = new TFormInfo(qApp);
    FormSelezioneStampaCorsi = new TFormSelezioneStampaCorsi(qApp);
    FormSelezioneStampaConoscenze = new TFormSelezioneStampaConoscenze(qApp);
}

// Work the first screen needs but not at once, done on two other threads
// while the splash, the style and the data source take this one: the list
// of the machine's fonts and the fonts that stand in for the program's own
// where it lacks a character (both read once for the run, for every thread,
// when the main window's menu first measures its text), and the module of
// the update check's HTTP requests, loaded before the data source's driver
// is, so that the two loadings do not wait for each other. Joined before
// the start-up ends, whatever its outcome.
class BackgroundPreparation
{
public:
    explicit BackgroundPreparation(const QString &programFolder)
        : m_fonts([] {
              QFontDatabase::families();
              QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Gestione"));
          }),
          m_httpModule([programFolder] {
              HttpClient::loadTransferModule(programFolder);
          })
    {
    }
    ~BackgroundPreparation()
    {
        m_fonts.join();
        m_httpModule.join();
    }

private:
    std::thread m_fonts;
    std::thread m_httpModule;
};

} // namespace

bool installQtTranslation(QApplication &app)
{
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto translator = std::make_unique<QTranslator>(&app);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Italian translation not found: Qt's own dialogs stay in English.");
        return false;
    }
    app.installTranslator(translator.get());
    installed = translator.release();
    return true;
}

void applyVisualStyle(QApplication &app, const char *resource)
{
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Dialogs::showError(QStringLiteral("Impossibile caricare lo stile grafico \"Iceberg Classico\": %1")
                               .arg(file.errorString()));
        return;
    }
    app.setStyleSheet(QString::fromUtf8(file.readAll()));
}

bool startUp(QApplication &app)
{
    BackgroundPreparation preparation(QCoreApplication::applicationDirPath());
    auto *splash = new TFormSplash;
    splash->show();
    app.processEvents();

    // Dates, numbers and report titles follow Italian conventions whatever
    // the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    installQtTranslation(app);
    app.setApplicationName(QString::fromLatin1(ApplicationTitle));
    app.setWindowIcon(embeddedIcon(QStringLiteral(":/images/icon.bmp")));
    app.setApplicationDisplayName(QString());
    Dialogs::setApplicationTitle(QString::fromLatin1(ApplicationTitle));
    app.setStyle(new EmbeddedIconStyle);
    applyVisualStyle(app, VisualStyle);

    bool ok = true;
    try {
        createForms();
    } catch (const std::exception &e) {
        splash->hide();
        // The program ends next: there is nothing to do again in it.
        Dialogs::showError(QString::fromUtf8(e.what()));
        ok = false;
    }
    delete splash;
    if (!ok)
        shutDown();
    return ok;
}

void showMainWindow()
{
    FormPrincipale->move(FormPrincipale->screen()->availableGeometry().center() - FormPrincipale->rect().center());
    FormPrincipale->show();
}

void shutDown()
{
    // The main window goes first: its children are freed with it, without
    // their close handlers, while the connection is still there.
    delete FormPrincipale;
    FormPrincipale = nullptr;
    delete FormSelezioneStampaConoscenze;
    FormSelezioneStampaConoscenze = nullptr;
    delete FormSelezioneStampaCorsi;
    FormSelezioneStampaCorsi = nullptr;
    delete FormInfo;
    FormInfo = nullptr;
    // The report queries and the table of course states run on the
    // connection too.
    delete FormStampe;
    FormStampe = nullptr;
    // The pickers' and the evaluation dialogs' queries run on the
    // connection: they go before it.
    delete FormValutazionePersonaCorso;
    FormValutazionePersonaCorso = nullptr;
    delete FormSelezionePersona;
    FormSelezionePersona = nullptr;
    delete FormValutazione;
    FormValutazione = nullptr;
    delete FormSelezioneMansione;
    FormSelezioneMansione = nullptr;
    delete FormSelezionaConoscenza;
    FormSelezionaConoscenza = nullptr;
    delete FormDS;
    FormDS = nullptr;
}
