#include "TFormPrincipale.h"

#include "ui_TFormPrincipale.h"

#include "data/TFormDS.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MdiChildren.h"
#include "platform/ui/TForm.h"

#include <QMdiSubWindow>
#include <QShowEvent>
#include <QStyle>

TFormPrincipale *FormPrincipale = nullptr;

namespace {

// The menu's pictures, by the index each command uses.
QIcon menuImage(int index)
{
    static const QStyle::StandardPixmap images[] = {
        QStyle::SP_DialogCloseButton,     // 0 Esci
        QStyle::SP_DirHomeIcon,           // 1 Persone
        QStyle::SP_FileDialogInfoView,    // 2 Conoscenze
        QStyle::SP_FileDialogDetailedView,// 3 Corsi
        QStyle::SP_DriveNetIcon,          // 4 Mansioni
        QStyle::SP_DirIcon,               // 5 Gruppi
        QStyle::SP_FileIcon,              // 6 Stampe Globali
        QStyle::SP_MessageBoxInformation, // 7 Info
    };
    return QApplication::style()->standardIcon(images[index]);
}

} // namespace

TFormPrincipale::TFormPrincipale(QWidget *parent) : QMainWindow(parent), ui(new Ui::TFormPrincipale)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormPrincipale"));
    setCentralWidget(ui->MdiArea);
    ui->MdiArea->setBackground(palette().brush(QPalette::Dark));
    TForm::setMdiArea(ui->MdiArea);
    ui->Lista1->setSeparator(true);
    bindMenu();
    resize(1020, 650 + menuBar()->sizeHint().height());
}

TFormPrincipale::~TFormPrincipale()
{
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
        {ui->Esci1, 0, &TFormPrincipale::Esci1Click},
        {ui->AggiornaConoscenzeAddetti1, -1, &TFormPrincipale::AggiornaConoscenzeAddetti1Click},
    };
    for (const auto &c : commands) {
        if (c.image >= 0)
            c.action->setIcon(menuImage(c.image));
        auto handler = c.handler;
        connect(c.action, &QAction::triggered, this, [this, handler] { Dialogs::guard([&] { (this->*handler)(); }); });
    }
    const struct
    {
        QAction *action;
        int image;
    } pending[] = {{ui->Info1, 7}, {ui->Persone1, 1}, {ui->Conoscenze1, 2}, {ui->Mansioni1, 4},
                   {ui->Corsi1, 3}, {ui->Gruppi1, 5}, {ui->StampeGlobali1, 6}};
    // Commands whose windows are not part of this build yet stay disabled.
    for (const auto &p : pending) {
        p.action->setIcon(menuImage(p.image));
        p.action->setEnabled(false);
    }
    connect(ui->Finestre1, &QMenu::aboutToShow, this, &TFormPrincipale::fillWindowList);
}

// The open children are listed under "Finestra", after its separator.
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
    for (QMdiSubWindow *sw : ui->MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *form = qobject_cast<TForm *>(sw->widget());
        if (!form || form->isReleased())
            continue;
        QAction *item = ui->Finestre1->addAction(QStringLiteral("&%1 %2").arg(number++).arg(form->caption()));
        item->setCheckable(true);
        item->setChecked(sw == active);
        connect(item, &QAction::triggered, this, [form] { MdiChildren::bringToFront(form); });
    }
}

bool TFormPrincipale::openListOnce(const QString &componentName, const std::function<TForm *()> &create)
{
    if (FormDS->IsMDIChildOpen(this, componentName))
        return false;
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
    setWindowTitle(windowTitle() + QLatin1Char(' ') + QLatin1String(Version));
}
