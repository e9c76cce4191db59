/*
 * Collects the course report's filters and hands them to FormStampe::StampaCorsi. The states for
 * the state combo come from the statocorsi table, which is read each time the dialog is shown and
 * then closed. Each of the six check boxes enables its own input; the state and type inputs also
 * lose their text when their box goes off. The widgets are built only when first needed. When
 * printing, a filter that is off is sent as a null date or an empty text, and the course and
 * person codes are always sent empty.
 */
#include "TFormSelezioneStampaCorsi.h"

#include "ui_TFormSelezioneStampaCorsi.h"

#include "TFormStampe.h"
#include "app/TFormPrincipale.h"
#include "data/TFormDS.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/EmbeddedImage.h"

TFormSelezioneStampaCorsi *FormSelezioneStampaCorsi = nullptr;

TFormSelezioneStampaCorsi::TFormSelezioneStampaCorsi(QObject *owner)
    : TForm(owner, QStringLiteral("FormSelezioneStampaCorsi"), Kind::Dialog), ui(new Ui::TFormSelezioneStampaCorsi)
{
    // A fixed-size dialog with a title bar, system menu and close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    // The table stays closed except while FormShow reads the states.
    ADOTabStatoCorsi = new TADOTable(this);
    ADOTabStatoCorsi->setObjectName(QStringLiteral("ADOTabStatoCorsi"));
    ADOTabStatoCorsi->setConnection(FormDS->ADOCon);
    ADOTabStatoCorsi->setTableName(QStringLiteral("statocorsi"));
    DSStatoCorsi = new TDataSource(this, ADOTabStatoCorsi);
    DSStatoCorsi->setObjectName(QStringLiteral("DSStatoCorsi"));

    // The dates start at the day the program started, not the day the
    // dialog is shown.
    const QDate today = QDate::currentDate();
    buildWidgetsWhenNeeded([this, today] { buildWidgets(today); });
}

void TFormSelezioneStampaCorsi::buildWidgets(const QDate &today)
{
    ui->setupUi(this);
    ui->BtnStampa->setIcon(buttonIcon(ButtonImage::Print));
    ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));
    setCancelButton(ui->BtnClose);

    // Each box is paired with its handler so that one loop can connect all six.
    const struct
    {
        QCheckBox *box;
        void (TFormSelezioneStampaCorsi::*handler)();
    } filters[] = {
        {ui->CBDini, &TFormSelezioneStampaCorsi::CBDiniClick},   {ui->CBDFin, &TFormSelezioneStampaCorsi::CBDFinClick},
        {ui->CBEIni, &TFormSelezioneStampaCorsi::CBEIniClick},   {ui->CBEfin, &TFormSelezioneStampaCorsi::CBEfinClick},
        {ui->CBStato, &TFormSelezioneStampaCorsi::CBStatoClick}, {ui->CBTip, &TFormSelezioneStampaCorsi::CBTipClick},
    };
    // Ticked by the user or by code alike, as the filters follow their boxes.
    for (const auto &filter : filters) {
        // The member pointer is copied so the lambda captures it by value; the array is local to
        // this method and gone by the time a box is toggled.
        auto handler = filter.handler;
        connect(filter.box, &QCheckBox::toggled, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    }
    connect(ui->BtnStampa, &QPushButton::clicked, this, [this] { guarded([this] { BtnStampaClick(); }); });
    connect(ui->BtnClose, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });

    for (TAdvDBDateTimePicker *picker : {ui->DataIni, ui->DataFin, ui->DataEffIni, ui->DataEffFin})
        picker->setDate(today);
}

TFormSelezioneStampaCorsi::~TFormSelezioneStampaCorsi()
{
    if (FormSelezioneStampaCorsi == this)
        FormSelezioneStampaCorsi = nullptr;
}

void TFormSelezioneStampaCorsi::FormShow()
{
    if (FormPrincipale && FormPrincipale->isVisible())
        move(FormPrincipale->frameGeometry().center() - rect().center());
    // The states are read anew at every showing; the text chosen or typed
    // before stays as it was.
    ADOTabStatoCorsi->open();
    // The leading empty item lets the combo offer no state; for example, three rows in statocorsi
    // give four items.
    QStringList states{QString()};
    // The column is looked up by name once, and each row is then read by its index.
    const int column = ADOTabStatoCorsi->fieldIndex(QStringLiteral("stato"));
    for (int row = 0; row < ADOTabStatoCorsi->recordCount(); ++row)
        states << ADOTabStatoCorsi->valueAt(row, column).toString();
    ui->CmbStato->setItems(states);
    // Closed at once, so the table is not held open while the dialog is on screen.
    ADOTabStatoCorsi->close();
}

void TFormSelezioneStampaCorsi::FormClose(CloseAction &action)
{
    ADOTabStatoCorsi->close();
}

// A date picker keeps its date while its filter is off.
void TFormSelezioneStampaCorsi::CBDiniClick()
{
    ui->DataIni->setEnabled(ui->CBDini->isChecked());
}

void TFormSelezioneStampaCorsi::CBDFinClick()
{
    ui->DataFin->setEnabled(ui->CBDFin->isChecked());
}

void TFormSelezioneStampaCorsi::CBEIniClick()
{
    ui->DataEffIni->setEnabled(ui->CBEIni->isChecked());
}

void TFormSelezioneStampaCorsi::CBEfinClick()
{
    ui->DataEffFin->setEnabled(ui->CBEfin->isChecked());
}

// The state and the type forget their text when their filter goes off.
void TFormSelezioneStampaCorsi::CBStatoClick()
{
    // The text is cleared only when the box goes off; ticking it again starts from an empty field.
    if (!ui->CBStato->isChecked())
        ui->CmbStato->setText(QString());
    ui->CmbStato->setEnabled(ui->CBStato->isChecked());
}

void TFormSelezioneStampaCorsi::CBTipClick()
{
    if (!ui->CBTip->isChecked())
        ui->EditTipologia->setText(QString());
    ui->EditTipologia->setEnabled(ui->CBTip->isChecked());
}

void TFormSelezioneStampaCorsi::BtnStampaClick()
{
    // An unticked box gives a null date, which StampaCorsi turns into an open bound. For example,
    // with the end box off the upper bound on the planned start becomes 2060-01-01.
    auto dateOf = [](QCheckBox *box, TAdvDBDateTimePicker *picker) { return box->isChecked() ? picker->date() : QDate(); };
    // An empty state becomes AllValues in StampaCorsi, so every state matches.
    const QString state = ui->CBStato->isChecked() ? ui->CmbStato->text() : QString();
    // An empty type sets no row test, so no row is dropped by type.
    const QString type = ui->CBTip->isChecked() ? ui->EditTipologia->text() : QString();
    // The course and person codes are always empty here, so the report covers every course and
    // every person who passes the other filters.
    FormStampe->StampaCorsi(QString(), dateOf(ui->CBDini, ui->DataIni), dateOf(ui->CBDFin, ui->DataFin),
                            dateOf(ui->CBEIni, ui->DataEffIni), dateOf(ui->CBEfin, ui->DataEffFin), state, type, QString());
}
