#include "TFormValutazionePersonaCorso.h"

#include "ui_TFormValutazionePersonaCorso.h"

#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Dialogs.h"
#include "records/Components.h"
#include "records/Frame.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStyle>

TFormValutazionePersonaCorso *FormValutazionePersonaCorso = nullptr;

TFormValutazionePersonaCorso::TFormValutazionePersonaCorso(QObject *AOwner)
    : TForm(AOwner, QStringLiteral("FormValutazionePersonaCorso"), Kind::Dialog),
      ui(new Ui::TFormValutazionePersonaCorso)
{
    ui->setupUi(this);

    AdoQryValutazionePersonaCorso = newQuery(this, QStringLiteral("AdoQryValutazionePersonaCorso"), {
        QStringLiteral("Select Persone.Cognome As Cognome, Persone.Nome as Nome, corsi.titolo as titolo, "
                       "persone.idpers as idpers, corsi.idcorso as idcorso"),
        QStringLiteral(" from (corsipersone"),
        QStringLiteral("inner join persone ON (corsipersone.idpers=persone.idpers))"),
        QStringLiteral("inner join corsi ON (corsipersone.idcorso=corsi.idcorso)"),
        QStringLiteral("where (corsipersone.idpers=:idpers) AND (corsipersone.idcorso=:idcorso)"),
    });
    DsQryVal = newSource(this, QStringLiteral("DsQryVal"), AdoQryValutazionePersonaCorso);
    // Holds only the row of the pair the query stands on, and nothing when
    // the query has no row.
    ADOTabCorsiPersone = newTable(this, QStringLiteral("ADOTabCorsiPersone"), QStringLiteral("corsipersone"));
    ADOTabCorsiPersone->setMasterSource(DsQryVal, QStringLiteral("idcorso;idpers"), QStringLiteral("idcorso;idpers"));
    DSCorsiPersone = newSource(this, QStringLiteral("DSCorsiPersone"), ADOTabCorsiPersone);

    for (TDBText *text : {ui->DBTCognome, ui->DBTNome, ui->DBTTitolo})
        text->setDataSource(DsQryVal);
    ui->DBTCognome->setDataField(QStringLiteral("Cognome"));
    ui->DBTNome->setDataField(QStringLiteral("Nome"));
    ui->DBTTitolo->setDataField(QStringLiteral("titolo"));
    const QFont fixedPitch = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (TDBAdvMemo *memo : {ui->MemoValAlunno, ui->MemoValDocente, ui->MemoCOmmenti}) {
        memo->setDataSource(DSCorsiPersone);
        memo->editor()->setFont(fixedPitch);
    }
    connect(ADOTabCorsiPersone, &TDataSet::rowsReset, this, &TFormValutazionePersonaCorso::followRow);
    followRow();

    ui->BtnOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->BtnAnnulla->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui->BtnOk->setDefault(true);
    setCancelButton(ui->BtnAnnulla);
    connect(ui->BtnOk, &QPushButton::clicked, this, [this] { guarded([this] { BtnOkClick(); }); });
    connect(ui->BtnAnnulla, &QPushButton::clicked, this, [this] { guarded([this] { BtnAnnullaClick(); }); });

    // Run once as the program starts, with no pair, so that a statement the
    // database cannot run stops the start-up rather than the first use.
    AdoQryValutazionePersonaCorso->setParameter(QStringLiteral("idpers"), QString(""));
    AdoQryValutazionePersonaCorso->setParameter(QStringLiteral("idcorso"), QString(""));
    AdoQryValutazionePersonaCorso->open();
}

TFormValutazionePersonaCorso::~TFormValutazionePersonaCorso() = default;

void TFormValutazionePersonaCorso::evaluate(const QString &idpers, const QString &idcorso)
{
    AdoQryValutazionePersonaCorso->close();
    AdoQryValutazionePersonaCorso->setParameter(0, idpers);
    AdoQryValutazionePersonaCorso->setParameter(1, idcorso);
    AdoQryValutazionePersonaCorso->open();
    ADOTabCorsiPersone->open();
    Dialogs::showModal(this);
}

// The evaluations take input only while there is a row to write to: a user
// change on an empty dataset would otherwise end in an error box.
void TFormValutazionePersonaCorso::followRow()
{
    const bool editable = ADOTabCorsiPersone->active() && !ADOTabCorsiPersone->isEmpty();
    for (TDBAdvMemo *memo : {ui->MemoValAlunno, ui->MemoValDocente, ui->MemoCOmmenti})
        memo->setEnabled(editable);
}

void TFormValutazionePersonaCorso::BtnOkClick()
{
    if (ADOTabCorsiPersone->isEditing())
        ADOTabCorsiPersone->post();
    Close();
}

void TFormValutazionePersonaCorso::BtnAnnullaClick()
{
    ADOTabCorsiPersone->cancel();
    Close();
}

void TFormValutazionePersonaCorso::FormShow()
{
    centreOnMainFrame(this);
}

void TFormValutazionePersonaCorso::FormClose(CloseAction &)
{
    // Whatever closed the dialog, a change not confirmed with "OK" goes.
    AdoQryValutazionePersonaCorso->close();
    ADOTabCorsiPersone->close();
}
