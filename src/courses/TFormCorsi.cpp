#include "TFormCorsi.h"

#include "ui_TFormCorsi.h"

#include "TFormCorso.h"
#include "data/TFormDS.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TDBAdvGrid.h"
#include "records/Components.h"
#include "records/Frame.h"
#include "platform/db/Transaction.h"

#include <QAbstractButton>

#include <memory>

namespace {

// The columns of a course that a copy receives beside its new code.
const char *const CopiedCourseColumns[] = {
    "titolo", "idcoordinatore", "docente", "ente", "costo", "stato", "durata", "descrizione",
    "commenti", "tipologia", "idrichiestoda", "ultimarevisione",
    "datainizioprev", "datafineprev", "datainizioeff", "datafineeff",
};

ListWindowSpec courseListSettings()
{
    ListWindowSpec settings;
    settings.codeField = QStringLiteral("idcorso");
    settings.recordWindowName = QStringLiteral("FormCorso");
    settings.recordCaptionOf = [](TDataSet &list) {
        return QStringLiteral("Scheda Corso: ") + list.fieldByName(QStringLiteral("idcorso")).asString();
    };
    settings.deleteConfirmation = QStringLiteral("Eliminare definitivamente il corso selezionato?");
    // A course is deleted whatever refers to it: its participants, with
    // their evaluations, and its knowledge links go with it.
    settings.deletionStatements = {
        QStringLiteral("DELETE FROM CORSI WHERE IDCORSO=:codice"),
        QStringLiteral("DELETE FROM CORSICONOSCENZE WHERE IDCORSO=:codice"),
        QStringLiteral("DELETE FROM CORSIPERSONE WHERE IDCORSO=:codice"),
    };
    return settings;
}

// The rows of one course in one of its tables.
std::unique_ptr<TADOQuery> rowsOfCourse(const QString &table, const QString &idcorso)
{
    std::unique_ptr<TADOQuery> query(newQuery(nullptr, QString(),
                                              {QStringLiteral("SELECT * FROM %1 WHERE idcorso=:idcorso").arg(table)}));
    query->setParameter(0, idcorso);
    query->open();
    return query;
}

// Gives the course `to` a row of the link table for each row the course
// `from` has, carrying `linked` over; the columns `emptied` start empty.
void copyLinkRows(const QString &table, const QString &linked, const QString &from, const QString &to,
                  const QStringList &emptied)
{
    const auto source = rowsOfCourse(table, from);
    const std::unique_ptr<TADOTable> target(newTable(nullptr, QString(), table));
    target->open();
    for (source->first(); !source->eof(); source->next()) {
        target->append();
        target->fieldByName(QStringLiteral("idcorso")).setValue(to);
        target->fieldByName(linked).setValue(source->fieldByName(linked).value());
        for (const QString &column : emptied)
            target->fieldByName(column).setValue(QString(""));
        target->post();
    }
}

bool codeExists(const QString &idcorso)
{
    return !rowsOfCourse(QStringLiteral("Corsi"), idcorso)->isEmpty();
}

// Each value is copied as it is, a missing one included: the copy differs
// from its source only in its code and in its participants' evaluations,
// which start empty.
void copyCourse(const QString &from, const QString &to)
{
    const auto course = rowsOfCourse(QStringLiteral("corsi"), from);
    const std::unique_ptr<TADOTable> courses(newTable(nullptr, QString(), QStringLiteral("corsi")));
    courses->open();
    courses->append();
    courses->fieldByName(QStringLiteral("idcorso")).setValue(to);
    for (const char *column : CopiedCourseColumns) {
        const QString name = QLatin1String(column);
        courses->fieldByName(name).setValue(course->fieldByName(name).value());
    }
    courses->post();

    copyLinkRows(QStringLiteral("corsipersone"), QStringLiteral("idpers"), from, to,
                 {QStringLiteral("valutazionealunno"), QStringLiteral("valutazionedocente"), QStringLiteral("commenti")});
    copyLinkRows(QStringLiteral("corsiconoscenze"), QStringLiteral("idconosc"), from, to, {});
}

} // namespace

TFormCorsi::TFormCorsi(QObject *AOwner, int tipo, const QString &idconoscenza)
    : ListWindow(AOwner, QStringLiteral("FormCorsi"), courseListSettings()), ui(new Ui::TFormCorsi)
{
    ui->setupUi(this);

    ADOQryCorsi = newQuery(this, QStringLiteral("ADOQryCorsi"),
                           {QStringLiteral("SELECT * FROM corsi order by datainizioprev,idcorso")});
    DSCorsi = newSource(this, QStringLiteral("DSCorsi"), ADOQryCorsi);
    setListQuery(ADOQryCorsi);
    setDeleteButton(ui->BtnEliminaCorso);

    ui->DBAdvGrid1->setDataSource(DSCorsi);
    ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));

    connect(ui->BtnInserimento, &QPushButton::clicked, this, [this] { guarded([this] { BtnInserimentoClick(); }); });
    connect(ui->BtnVisualizza, &QPushButton::clicked, this, [this] { guarded([this] { BtnVisualizzaClick(); }); });
    connect(ui->DBAdvGrid1, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { DBAdvGrid1DblClick(); }); });
    connect(ui->BtnEliminaCorso, &QPushButton::clicked, this, [this] { guarded([this] { BtnEliminaCorsoClick(); }); });
    connect(ui->BtnDuplicacorso, &QPushButton::clicked, this, [this] { guarded([this] { BtnDuplicacorsoClick(); }); });
    connect(ui->BtnClose, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });

    if (tipo == TuttiICorsi) {
        ADOQryCorsi->open();
        setCaption(QStringLiteral("Corsi"));
    } else if (tipo == CorsiPerConoscenza) {
        ADOQryCorsi->setSql({
            QStringLiteral("SELECT corsi.*"),
            QStringLiteral("FROM corsi INNER JOIN corsiconoscenze ON (corsi.idcorso=corsiconoscenze.idcorso)"),
            QStringLiteral("WHERE corsiconoscenze.idconosc=:idconosc"),
            QStringLiteral("order by corsi.datainizioprev,corsi.idcorso"),
        });
        ADOQryCorsi->setParameter(0, idconoscenza);
        ADOQryCorsi->open();
        setCaption(QStringLiteral("Corsi per conoscenza: ") + idconoscenza);
    }
}

TFormCorsi::~TFormCorsi() = default;

TForm *TFormCorsi::createRecordWindow(const QString &code, bool isNew)
{
    return new TFormCorso(this, code, isNew);
}

void TFormCorsi::FormClose(CloseAction &action)
{
    ADOQryCorsi->close();
    ListWindow::FormClose(action);
}

void TFormCorsi::BtnDuplicacorsoClick()
{
    const QString newCode = Dialogs::inputBox(QStringLiteral("Duplica Corso Selezionato"),
                                              QStringLiteral("Indicare il codice per il nuovo corso"), QString(),
                                              TFormCorso::MaxCodeLength);
    if (newCode.isEmpty())
        return;
    const BusyPointer busy;
    // An empty list copies nothing: the new course then holds its code only.
    const QString source = ADOQryCorsi->active() && !ADOQryCorsi->isEmpty()
        ? ADOQryCorsi->fieldByName(QStringLiteral("idcorso")).asString()
        : QString();
    if (codeExists(newCode)) {
        Dialogs::showError(QStringLiteral("Impossibile duplicare corso perchè esiste già un ") + newCode);
        return;
    }
    try {
        runInTransaction(FormDS->ADOCon, [&] { copyCourse(source, newCode); });
    } catch (const std::exception &e) {
        // What failed is repeated by this same command, not by an "OK".
        Dialogs::showError(QStringLiteral("Errore durante duplicazione! ")
                           + messageRepeating(e, commandName(ui->BtnDuplicacorso)));
        return;
    }
    ADOQryCorsi->close();
    ADOQryCorsi->open();
    try {
        createRecordWindow(newCode, false)->Show();
    } catch (...) {
        // The copy is stored; a window that cannot be opened is dropped
        // without a message, as from the list's own open command.
    }
}
