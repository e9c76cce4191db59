/*
 * Sets up the dialog that edits the evaluations of one participant in one course. A query reads
 * the pair with the person's names and the course's title. The corsipersone table follows that
 * query by both codes, so its current row is the pair's link row; the base receives both through
 * bindData. The widgets are built only when the base asks for them, and the three evaluation memos
 * are then bound to the link table.
 */
#include "TFormValutazionePersonaCorso.h"

#include "ui_TFormValutazionePersonaCorso.h"

#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "records/Components.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

// Starts null; the course window calls through it, so it must be set before any evaluation is
// asked for.
TFormValutazionePersonaCorso *FormValutazionePersonaCorso = nullptr;

TFormValutazionePersonaCorso::TFormValutazionePersonaCorso(QObject *AOwner)
    : EvaluationDialog(AOwner, QStringLiteral("FormValutazionePersonaCorso")), ui(new Ui::TFormValutazionePersonaCorso)
{
    setCaption(QStringLiteral("Valutazione Persona Corso"));
    AdoQryValutazionePersonaCorso = newQuery(this, QStringLiteral("AdoQryValutazionePersonaCorso"), {
        QStringLiteral("Select Persone.Cognome As Cognome, Persone.Nome as Nome, corsi.titolo as titolo, "
                       "persone.idpers as idpers, corsi.idcorso as idcorso"),
        QStringLiteral(" from (corsipersone"),
        QStringLiteral("inner join persone ON (corsipersone.idpers=persone.idpers))"),
        QStringLiteral("inner join corsi ON (corsipersone.idcorso=corsi.idcorso)"),
        QStringLiteral("where (corsipersone.idpers=:idpers) AND (corsipersone.idcorso=:idcorso)"),
    });
    DsQryVal = newSource(this, QStringLiteral("DsQryVal"), AdoQryValutazionePersonaCorso);
    ADOTabCorsiPersone = newTable(this, QStringLiteral("ADOTabCorsiPersone"), QStringLiteral("corsipersone"));
    // Both keys are matched, each side listing them with ';' in the same order.
    ADOTabCorsiPersone->setMasterSource(DsQryVal, QStringLiteral("idcorso;idpers"), QStringLiteral("idcorso;idpers"));
    DSCorsiPersone = newSource(this, QStringLiteral("DSCorsiPersone"), ADOTabCorsiPersone);
    bindData(AdoQryValutazionePersonaCorso, ADOTabCorsiPersone);
    // setupUi runs inside buildWidgets, so the ui widgets do not exist until the base calls it.
    buildWidgetsWhenNeeded([this] { buildWidgets(); });
}

void TFormValutazionePersonaCorso::buildWidgets()
{
    ui->setupUi(this);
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

    bindControls({ui->MemoValAlunno, ui->MemoValDocente, ui->MemoCOmmenti}, ui->BtnOk, ui->BtnAnnulla);
}

TFormValutazionePersonaCorso::~TFormValutazionePersonaCorso() = default;
