/*
 * Shows and edits one person's evaluation of one knowledge item. AdoQryValutazione reads the pair
 * with its description, and ADOTabConoscenzePersone follows the query's current row as its detail
 * on idpers and idconosc. Both go to EvaluationDialog through bindData, while the widgets are
 * built only when needed. evaluate captions the dialog and hands the pair to showPair.
 */
#include "TFormValutazione.h"

#include "ui_TFormValutazione.h"

#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "records/Components.h"

TFormValutazione *FormValutazione = nullptr;

TFormValutazione::TFormValutazione(QObject *AOwner)
    : EvaluationDialog(AOwner, QStringLiteral("FormValutazione")), ui(new Ui::TFormValutazione)
{
    setCaption(QStringLiteral("FormValutazione"));
    AdoQryValutazione = newQuery(this, QStringLiteral("AdoQryValutazione"), {
        QStringLiteral("Select  conoscenzepersone.idpers as idpers, conoscenzepersone.idconosc as idconosc, "
                       "conoscenze.descrizioneconoscenza as descrizione  from conoscenzepersone"),
        QStringLiteral("INNER JOIN conoscenze ON (conoscenzepersone.idconosc=conoscenze.idconosc) "),
        QStringLiteral("where (idpers=:idpers) AND (conoscenzepersone.idconosc=:idconosc)"),
    });
    DsQryVal = newSource(this, QStringLiteral("DsQryVal"), AdoQryValutazione);
    ADOTabConoscenzePersone = newTable(this, QStringLiteral("ADOTabConoscenzePersone"),
                                       QStringLiteral("conoscenzepersone"));
    // The table keeps to the rows whose idpers and idconosc equal those of DsQryVal's current row,
    // so its editable fields belong to the pair the query read.
    ADOTabConoscenzePersone->setMasterSource(DsQryVal, QStringLiteral("idpers;idconosc"),
                                             QStringLiteral("idpers;idconosc"));
    DSTabConoscenzePersone = newSource(this, QStringLiteral("DSTabConoscenzePersone"), ADOTabConoscenzePersone);

    bindData(AdoQryValutazione, ADOTabConoscenzePersone);
    buildWidgetsWhenNeeded([this] { buildWidgets(); });
}

void TFormValutazione::buildWidgets()
{
    ui->setupUi(this);
    // The code and the description only show which item is evaluated: the
    // query is never posted, so they are not editable.
    ui->EditIdConoscenza->setDataSource(DsQryVal);
    ui->EditDescrizioneConoscenza->setDataSource(DsQryVal);
    // Only these four controls, bound to the table's source, go to bindControls with the Ok and
    // Annulla buttons.
    ui->EditGiudizio->setDataSource(DSTabConoscenzePersone);
    ui->MemoCommenti->setDataSource(DSTabConoscenzePersone);
    ui->CBPresente->setDataSource(DSTabConoscenzePersone);
    ui->AdvDBDateTimePicker1->setDataSource(DSTabConoscenzePersone);

    bindControls({ui->EditGiudizio, ui->MemoCommenti, ui->CBPresente, ui->AdvDBDateTimePicker1}, ui->BtnOk,
                 ui->BtnAnnulla);
}

TFormValutazione::~TFormValutazione() = default;

void TFormValutazione::evaluate(const QString &idpers, const QString &idconosc, const QString &cognome,
                                const QString &nome)
{
    // For Rossi Anna the caption reads "Valutazione: Rossi Anna"; it is set before showPair takes
    // the pair.
    setCaption(QStringLiteral("Valutazione: ") + cognome + QLatin1Char(' ') + nome);
    showPair(idpers, idconosc);
}
