#include "TFormValutazione.h"

#include "ui_TFormValutazione.h"

#include "data/TFormDS.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Dialogs.h"
#include "records/Frame.h"
#include "platform/ui/EmbeddedImage.h"

TFormValutazione *FormValutazione = nullptr;

TFormValutazione::TFormValutazione(QObject *AOwner)
    : TForm(AOwner, QStringLiteral("FormValutazione"), Kind::Dialog), ui(new Ui::TFormValutazione)
{
    ui->setupUi(this);

    AdoQryValutazione = new TADOQuery(this);
    AdoQryValutazione->setObjectName(QStringLiteral("AdoQryValutazione"));
    AdoQryValutazione->setConnection(FormDS->ADOCon);
    AdoQryValutazione->setSql({
        QStringLiteral("Select  conoscenzepersone.idpers as idpers, conoscenzepersone.idconosc as idconosc, "
                       "conoscenze.descrizioneconoscenza as descrizione  from conoscenzepersone"),
        QStringLiteral("INNER JOIN conoscenze ON (conoscenzepersone.idconosc=conoscenze.idconosc) "),
        QStringLiteral("where (idpers=:idpers) AND (conoscenzepersone.idconosc=:idconosc)"),
    });
    DsQryVal = new TDataSource(this, AdoQryValutazione);
    DsQryVal->setObjectName(QStringLiteral("DsQryVal"));

    // Holds only the row of the pair the query stands on, and nothing when
    // the query has no row.
    ADOTabConoscenzePersone = new TADOTable(this);
    ADOTabConoscenzePersone->setObjectName(QStringLiteral("ADOTabConoscenzePersone"));
    ADOTabConoscenzePersone->setConnection(FormDS->ADOCon);
    ADOTabConoscenzePersone->setTableName(QStringLiteral("conoscenzepersone"));
    ADOTabConoscenzePersone->setMasterSource(DsQryVal, QStringLiteral("idpers;idconosc"),
                                             QStringLiteral("idpers;idconosc"));
    DSTabConoscenzePersone = new TDataSource(this, ADOTabConoscenzePersone);
    DSTabConoscenzePersone->setObjectName(QStringLiteral("DSTabConoscenzePersone"));

    // The code and the description only show which item is evaluated: the
    // query is never posted, so they are not editable.
    ui->EditIdConoscenza->setDataSource(DsQryVal);
    ui->EditDescrizioneConoscenza->setDataSource(DsQryVal);
    ui->EditGiudizio->setDataSource(DSTabConoscenzePersone);
    ui->MemoCommenti->setDataSource(DSTabConoscenzePersone);
    ui->CBPresente->setDataSource(DSTabConoscenzePersone);
    ui->AdvDBDateTimePicker1->setDataSource(DSTabConoscenzePersone);
    connect(ADOTabConoscenzePersone, &TDataSet::rowsReset, this, &TFormValutazione::followRow);
    followRow();

    ui->BtnOk->setIcon(buttonIcon(ButtonImage::Ok));
    ui->BtnAnnulla->setIcon(buttonIcon(ButtonImage::Cancel));
    ui->BtnOk->setDefault(true);
    setCancelButton(ui->BtnAnnulla);
    connect(ui->BtnOk, &QPushButton::clicked, this, [this] { guarded([this] { BtnOkClick(); }); });
    connect(ui->BtnAnnulla, &QPushButton::clicked, this, [this] { guarded([this] { BtnAnnullaClick(); }); });

    // Run once as the program starts, with no pair, so that a statement the
    // database cannot run stops the start-up rather than the first use.
    AdoQryValutazione->setParameter(QStringLiteral("idpers"), QString(""));
    AdoQryValutazione->setParameter(QStringLiteral("idconosc"), QString(""));
    AdoQryValutazione->open();
}

TFormValutazione::~TFormValutazione() = default;

void TFormValutazione::evaluate(const QString &idpers, const QString &idconosc, const QString &cognome,
                                const QString &nome)
{
    AdoQryValutazione->close();
    AdoQryValutazione->setParameter(0, idpers);
    AdoQryValutazione->setParameter(1, idconosc);
    AdoQryValutazione->open();
    ADOTabConoscenzePersone->open();
    setCaption(QStringLiteral("Valutazione: ") + cognome + QLatin1Char(' ') + nome);
    Dialogs::showModal(this);
}

// The evaluation fields take input only while there is a row to write to:
// a user change on an empty dataset would otherwise end in an error box.
void TFormValutazione::followRow()
{
    const bool editable = ADOTabConoscenzePersone->active() && !ADOTabConoscenzePersone->isEmpty();
    for (QWidget *control : std::initializer_list<QWidget *>{ui->EditGiudizio, ui->MemoCommenti, ui->CBPresente,
                                                             ui->AdvDBDateTimePicker1})
        control->setEnabled(editable);
}

void TFormValutazione::BtnOkClick()
{
    if (ADOTabConoscenzePersone->isEditing())
        ADOTabConoscenzePersone->post();
    Close();
}

void TFormValutazione::BtnAnnullaClick()
{
    ADOTabConoscenzePersone->cancel();
    Close();
}

void TFormValutazione::FormShow()
{
    QWidget *frame = mainFrame();
    if (!frame || !frame->isVisible())
        return;
    QRect area = geometry();
    area.moveCenter(frame->geometry().center());
    move(area.topLeft());
}

void TFormValutazione::FormClose(CloseAction &)
{
    // Whatever closed the dialog, a change not confirmed with "OK" goes.
    AdoQryValutazione->close();
    ADOTabConoscenzePersone->close();
}
