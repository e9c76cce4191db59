#include "TFormPrincipale.h"

#include "ui_TFormPrincipale.h"

#include "TFormInfo.h"
#include "data/SchemaUpgrade.h"
#include "data/TFormDS.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Folders.h"
#include "platform/sys/MachineIdentity.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/MdiChildren.h"
#include "platform/ui/MenuBarKeys.h"
#include "platform/ui/TForm.h"
#include "catalogue/TFormConoscenze.h"
#include "catalogue/TFormGruppiConoscenze.h"
#include "catalogue/TFormMansioni.h"
#include "courses/TFormCorsi.h"
#include "people/TFormPersone.h"
#include "reports/TFormStampeGlobali.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QShowEvent>

TFormPrincipale *FormPrincipale = nullptr;
QString MachineId;
QString LatestVersion;
QString DownloadUrl;

namespace {

// The menu's pictures, by the index each command uses.
QIcon menuImage(int index)
{
    static const char *const images[] = {
        "esci",       // 0 Esci
        "persone",    // 1 Persone
        "conoscenze", // 2 Conoscenze
        "corsi",      // 3 Corsi
        "mansioni",   // 4 Mansioni
        "gruppi",     // 5 Gruppi
        "stampe",     // 6 Stampe Globali
        "info",       // 7 Info
    };
    return embeddedIcon(QStringLiteral(":/images/menu/%1.bmp").arg(QLatin1String(images[index])));
}

// The download address comes over plain HTTP, so whoever sits on the way
// can change it: only a web address is handed to the desktop, never a
// local file or another kind of link.
QUrl webAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

} // namespace

TFormPrincipale::TFormPrincipale(QWidget *parent) : QMainWindow(parent), ui(new Ui::TFormPrincipale)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormPrincipale"));
    setCentralWidget(ui->MdiArea);
    TForm::setMdiArea(ui->MdiArea);

    IdHTTP = new HttpClient(this);
    IdHTTP->setObjectName(QStringLiteral("IdHTTP"));
    IdHTTP->setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    IdHTTP->setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    IdHTTP->setMaximumBodySize(MaxUpdateAnswerBytes);

    // The data module is created after the main window: the query finds
    // its connection when the check runs.
    ADOQryVerificaDatabase = new TADOQuery(this);
    ADOQryVerificaDatabase->setObjectName(QStringLiteral("ADOQryVerificaDatabase"));
    ADOQryVerificaDatabase->setSql({QLatin1String(SchemaUpgrade::VersionQuery)});

    bindMenu();
    resize(1020, 650 + menuBar()->sizeHint().height());
}

TFormPrincipale::~TFormPrincipale()
{
    // The children go after this body, with the frame half gone: what they
    // tell the frame as they go must no longer reach it.
    ui->MdiArea->disconnect(this);
    ui->MdiArea->viewport()->removeEventFilter(this);
    if (TForm::mdiArea() == ui->MdiArea)
        TForm::setMdiArea(nullptr);
    delete ui;
    if (FormPrincipale == this)
        FormPrincipale = nullptr;
}

QMdiArea *TFormPrincipale::mdiArea() const { return ui->MdiArea; }

QAction *TFormPrincipale::menuAction(const QString &name) const
{
    return findChild<QAction *>(name);
}

void TFormPrincipale::bindMenu()
{
    const struct
    {
        QAction *action;
        int image;
        void (TFormPrincipale::*handler)();
    } commands[] = {
        {ui->Info1, 7, &TFormPrincipale::Info1Click},
        {ui->Esci1, 0, &TFormPrincipale::Esci1Click},
        {ui->AggiornaConoscenzeAddetti1, -1, &TFormPrincipale::AggiornaConoscenzeAddetti1Click},
        {ui->Persone1, 1, &TFormPrincipale::Persone1Click},
        {ui->Conoscenze1, 2, &TFormPrincipale::Conoscenze1Click},
        {ui->Gruppi1, 5, &TFormPrincipale::Gruppi1Click},
        {ui->Mansioni1, 4, &TFormPrincipale::Mansioni1Click},
        {ui->Corsi1, 3, &TFormPrincipale::Corsi1Click},
        {ui->StampeGlobali1, 6, &TFormPrincipale::StampeGlobali1Click},
    };
    for (const auto &c : commands) {
        if (c.image >= 0)
            c.action->setIcon(menuImage(c.image));
        auto handler = c.handler;
        connect(c.action, &QAction::triggered, this, [this, handler] { Dialogs::guard([&] { (this->*handler)(); }); });
    }
    connect(ui->Finestre1, &QMenu::aboutToShow, this, &TFormPrincipale::fillWindowList);
    connect(ui->MdiArea, &QMdiArea::subWindowActivated, this, &TFormPrincipale::enableWindowList);
    ui->MdiArea->viewport()->installEventFilter(this);
    keepDisabledMenusShut(menuBar());
    enableWindowList();
}

// The open children are listed under "Finestra", after its separator. The
// separator has no text (one with a text is a section title, which the menu
// always shows), so the menu hides it while nothing is above it, and the
// list starts on the menu's first line.
void TFormPrincipale::fillWindowList()
{
    const QList<QAction *> actions = ui->Finestre1->actions();
    for (QAction *a : actions) {
        if (a != ui->Lista1) {
            ui->Finestre1->removeAction(a);
            a->deleteLater();
        }
    }
    int number = 1;
    QMdiSubWindow *active = ui->MdiArea->activeSubWindow();
    for (TForm *form : MdiChildren::inOpeningOrder(ui->MdiArea)) {
        QAction *item = ui->Finestre1->addAction(QStringLiteral("&%1 %2").arg(number++).arg(form->caption()));
        item->setCheckable(true);
        item->setChecked(form->subWindow() == active);
        // The window may be freed with its owner while the menu is open.
        connect(item, &QAction::triggered, this, [window = QPointer<TForm>(form)] {
            if (window && !window->isReleased())
                MdiChildren::bringToFront(window);
        });
    }
}

// A menu with only the hidden separator in it would still pop up, as a
// window of no size that the screen never shows: it would hold the pointer
// and the keyboard until the next click or key closed it, while the user
// saw nothing open. So "Finestra" is enabled only while it has a window to
// list, and a disabled menu does not open (its access key only gives the
// bar the keyboard, as Alt does: see keepDisabledMenusShut). Opening or
// closing a window changes the active one, and the frame hears of that; a
// window freed while it is not the active one is heard of only as it leaves
// the frame's area.
void TFormPrincipale::enableWindowList()
{
    ui->Finestre1->setEnabled(!MdiChildren::inOpeningOrder(ui->MdiArea).isEmpty());
}

bool TFormPrincipale::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->MdiArea->viewport() && event->type() == QEvent::ChildRemoved)
        enableWindowList();
    return QMainWindow::eventFilter(watched, event);
}

bool TFormPrincipale::openListOnce(const QString &componentName, const std::function<TForm *()> &create)
{
    if (FormDS->IsMDIChildOpen(this, componentName))
        return false;
    return showNewList(create);
}

bool TFormPrincipale::showNewList(const std::function<TForm *()> &create)
{
    try {
        TForm *form = create();
        form->Show();
        return true;
    } catch (...) {
        // A list that cannot be opened is dropped without a message; the
        // command can be tried again.
        return false;
    }
}

bool TFormPrincipale::ListaPersone()
{
    return openListOnce(QStringLiteral("FormPersone"), [this] { return new TFormPersone(this); });
}

void TFormPrincipale::Persone1Click()
{
    ListaPersone();
}

bool TFormPrincipale::ListaConoscenze()
{
    return openListOnce(QStringLiteral("FormConoscenze"), [this] { return new TFormConoscenze(this); });
}

void TFormPrincipale::Conoscenze1Click()
{
    ListaConoscenze();
}

bool TFormPrincipale::ListaGruppi()
{
    return openListOnce(QStringLiteral("FormGruppiConoscenze"), [this] { return new TFormGruppiConoscenze(this); });
}

void TFormPrincipale::Gruppi1Click()
{
    ListaGruppi();
}

bool TFormPrincipale::ListaMansioni()
{
    return openListOnce(QStringLiteral("FormMansioni"), [this] { return new TFormMansioni(this); });
}

void TFormPrincipale::Mansioni1Click()
{
    ListaMansioni();
}

bool TFormPrincipale::ListaCorsi()
{
    // Found by caption: the course lists of single knowledge items, open
    // beside it, do not count.
    if (FormDS->IsMdiChildAlreadyOpened(this, QStringLiteral("FormCorsi"), QStringLiteral("Corsi")))
        return false;
    return showNewList([this] { return new TFormCorsi(this, TFormCorsi::TuttiICorsi, QString()); });
}

void TFormPrincipale::Corsi1Click()
{
    ListaCorsi();
}

void TFormPrincipale::StampeGlobali1Click()
{
    openListOnce(QStringLiteral("FormStampeGlobali"), [this] { return new TFormStampeGlobali(this); });
}

void TFormPrincipale::Info1Click()
{
    if (!FormInfo)
        throw std::runtime_error("La finestra delle informazioni non è stata creata");
    Dialogs::showModal(FormInfo);
}

void TFormPrincipale::AggiornaConoscenzeAddetti1Click()
{
    FormDS->VerificaEAggiornaConoscenze();
    Dialogs::showMessage(QStringLiteral("Aggiornamento Completato!"));
}

void TFormPrincipale::Esci1Click()
{
    close();
}

void TFormPrincipale::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce || event->spontaneous())
        return;
    m_shownOnce = true;
    Dialogs::guard([this] { FormShow(); });
}

void TFormPrincipale::FormShow()
{
    MachineId = GetIdFromMachine();
    if (MachineId.isEmpty())
        MachineId = QLatin1String(FallbackMachineId);
    if (GetDataFromServer()) {
        setWindowTitle(windowTitle() + QLatin1Char(' ') + QLatin1String(Version));
        offerNewVersion();
    }
    VerificaAggiornaDatabase();
}

QString TFormPrincipale::GetIdFromMachine()
{
    return sys::readMachineId();
}

QUrl TFormPrincipale::updateRequest(const QString &query) const
{
    QString host = qEnvironmentVariable("VELMORIA_UPDATE_HOST");
    if (host.isEmpty())
        host = QLatin1String(UpdateHost);
    QUrl url(QStringLiteral("http://") + host + QLatin1String(UpdatePath));
    url.setQuery(query);
    return url;
}

// An empty answer carries neither a version nor an address: the request
// failed.
QString TFormPrincipale::updateAnswer(const QString &query)
{
    const QString answer = IdHTTP->get(updateRequest(query));
    if (answer.isEmpty())
        throw HttpError("Risposta vuota");
    return answer;
}

bool TFormPrincipale::GetDataFromServer()
{
    try {
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(MachineId));
        LatestVersion = updateAnswer(QStringLiteral("req=versione&id=") + id);
        DownloadUrl = updateAnswer(QStringLiteral("req=url_download"));
    } catch (...) {
        // Without an answer there is nothing to offer: the program takes
        // itself to be the latest version and says nothing.
        LatestVersion = QLatin1String(Version);
    }
    return true;
}

void TFormPrincipale::offerNewVersion()
{
    if (LatestVersion == QLatin1String(Version))
        return;
    if (!Dialogs::confirm(QStringLiteral("Disponibile una nuova versione del software! ") + LatestVersion
                          + QStringLiteral(" Vai al sito per scaricare?")))
        return;
    const QUrl address = webAddress(DownloadUrl);
    if (address.isValid())
        sys::ShellOpenDocument(address.toString(QUrl::FullyEncoded));
}

QString TFormPrincipale::upgradeFolder()
{
    return sys::executableFolder() + QStringLiteral("/upgrade");
}

void TFormPrincipale::VerificaAggiornaDatabase()
{
    TADOConnection *connection = FormDS ? FormDS->ADOCon : nullptr;
    SchemaUpgrade upgrade(connection, ADOQryVerificaDatabase, upgradeFolder());
    QString error;
    try {
        if (!connection)
            throw DatabaseError(QStringLiteral("Connessione al database non aperta"));
        ADOQryVerificaDatabase->setConnection(connection);
        upgrade.check();
        return;
    } catch (const std::exception &e) {
        // The program closes next: there is nothing to do again in it.
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Errore imprevisto");
    }
    Dialogs::showMessage(QStringLiteral("Problema ad aggiornare il database ") + upgrade.version()
                         + QLatin1Char(' ') + error);
    if (connection && connection->inTransaction()) {
        try {
            connection->rollbackTrans();
        } catch (const std::exception &) {
            // Already reported: the program ends either way.
        }
    }
    // Queued, so that the run also ends when this happens before the event
    // loop has started: closing the last window then stops the loop.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFormPrincipale::EseguiSQLAggiornamento(const QString &versione, const QString &nomefile)
{
    if (!FormDS)
        throw DatabaseError(QStringLiteral("Connessione al database non aperta"));
    ADOQryVerificaDatabase->setConnection(FormDS->ADOCon);
    SchemaUpgrade(FormDS->ADOCon, ADOQryVerificaDatabase, upgradeFolder()).runScript(versione, nomefile);
}
