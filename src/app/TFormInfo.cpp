/*
 * Fills the information dialog anew at each showing from the version constant and the globals set
 * by the main window's first showing, and opens the links of its credits. The constructor only
 * sets the caption and window flags; building the widgets is handed to buildWidgetsWhenNeeded
 * instead of being done at once. The global pointer is cleared only when it names this instance.
 */
#include "TFormInfo.h"

#include "ui_TFormInfo.h"

#include "TFormPrincipale.h"
#include "platform/sys/Folders.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/EmbeddedImage.h"

TFormInfo *FormInfo = nullptr;

TFormInfo::TFormInfo(QObject *owner) : TForm(owner, QStringLiteral("FormInfo"), Kind::Dialog), ui(new Ui::TFormInfo)
{
    setCaption(QStringLiteral("Informazioni"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    buildWidgetsWhenNeeded([this] { buildWidgets(); });
}

void TFormInfo::buildWidgets()
{
    ui->setupUi(this);
    ui->Image1->setPixmap(embeddedPixmap(QStringLiteral(":/images/splash.bmp")));
    setFixedSize(645, 359);
    setStyleSheet(QStringLiteral("TFormInfo { background-color: #ffffff; }"));
    connect(ui->HTMLCredit1, &QLabel::linkActivated, this, [this](const QString &anchor) {
        guarded([&] { HTMLCredit1AnchorClick(anchor); });
    });
}

TFormInfo::~TFormInfo()
{
    delete ui;
    if (FormInfo == this)
        FormInfo = nullptr;
}

void TFormInfo::FormShow()
{
    ui->LabelVersione->setText(QStringLiteral("Versione : ") + QLatin1String(TFormPrincipale::Version));
    // LatestVersion stays empty until the main window's first showing has run GetDataFromServer;
    // after that it is the server's answer, or Version when the check failed.
    ui->LabelUltimaVersione->setText(QStringLiteral("Ultima Versione Disponibile: ") + LatestVersion);
    ui->EditId->setText(MachineId);
    // Centred over the main window only while that window is visible; otherwise the dialog keeps
    // its own position.
    if (FormPrincipale && FormPrincipale->isVisible())
        move(FormPrincipale->frameGeometry().center() - rect().center());
}

void TFormInfo::HTMLCredit1AnchorClick(const QString &Anchor)
{
    QString target = Anchor;
    // For example "licenza.txt" becomes the executable folder plus "/licenza.txt".
    if (Anchor == QLatin1String("changelog.txt") || Anchor == QLatin1String("licenza.txt"))
        target = sys::executableFolder() + QLatin1Char('/') + Anchor;
    sys::ShellOpenDocument(target);
}
