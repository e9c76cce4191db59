/*
 * Keeps the list of knowledge groups in a plain MDI child window that does not use ListWindow. A
 * table of groups feeds the grid, and a check query finds the knowledge items that carry a given
 * group. Adding asks for a name, then appends and posts it at once; deleting asks for
 * confirmation, runs the check, and deletes the current row only when no item names the group.
 * Closing shuts the table and frees the window.
 */
#include "TFormGruppiConoscenze.h"

#include "ui_TFormGruppiConoscenze.h"

#include "data/TFormDS.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/TDBAdvGrid.h"

TFormGruppiConoscenze::TFormGruppiConoscenze(QObject *AOwner)
    : TForm(AOwner, QStringLiteral("FormGruppiConoscenze"), Kind::MdiChild), ui(new Ui::TFormGruppiConoscenze)
{
    ui->setupUi(this);

    ADOTabGruppiConoscenze = new TADOTable(this);
    ADOTabGruppiConoscenze->setObjectName(QStringLiteral("ADOTabGruppiConoscenze"));
    // Both the table and the check query use the shared connection of FormDS.
    ADOTabGruppiConoscenze->setConnection(FormDS->ADOCon);
    ADOTabGruppiConoscenze->setTableName(QStringLiteral("gruppiconoscenze"));
    DSGruppiConoscenze = new TDataSource(this, ADOTabGruppiConoscenze);
    DSGruppiConoscenze->setObjectName(QStringLiteral("DSGruppiConoscenze"));
    ADOQryVerifGruppo = new TADOQuery(this);
    ADOQryVerifGruppo->setObjectName(QStringLiteral("ADOQryVerifGruppo"));
    ADOQryVerifGruppo->setConnection(FormDS->ADOCon);
    // :grup is bound to the current group's name before each check.
    ADOQryVerifGruppo->setSql({QStringLiteral("Select * from conoscenze where gruppoconoscenza=:grup")});

    ui->DBAdvGrid1->setDataSource(DSGruppiConoscenze);
    ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));

    connect(ui->BtnInserimento, &QPushButton::clicked, this, [this] { guarded([this] { BtnInserimentoClick(); }); });
    connect(ui->BtnElimina, &QPushButton::clicked, this, [this] { guarded([this] { BtnEliminaClick(); }); });
    connect(ui->BtnClose, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });

    ADOTabGruppiConoscenze->open();
}

TFormGruppiConoscenze::~TFormGruppiConoscenze() = default;

void TFormGruppiConoscenze::BtnInserimentoClick()
{
    // At most what the column gruppo holds.
    const QString group = Dialogs::inputBox(QStringLiteral("Aggiungere gruppo"),
                                            QStringLiteral("Indicare il gruppo da aggiungere"), QString(), 100);
    // An empty answer adds nothing and leaves the table untouched.
    if (group.isEmpty())
        return;
    // The new row must end in either post or cancel, which is why the try covers both the value
    // and the post.
    ADOTabGruppiConoscenze->append();
    try {
        // Stored exactly as typed, blanks included.
        ADOTabGruppiConoscenze->fieldByName(QStringLiteral("gruppo")).setValue(group);
        ADOTabGruppiConoscenze->post();
    } catch (...) {
        // A name the database refuses leaves no half-added row in the grid;
        // the default error box says why.
        ADOTabGruppiConoscenze->cancel();
        // Rethrown after the cancel so the error still reaches the guarded wrapper of the click.
        throw;
    }
}

void TFormGruppiConoscenze::BtnEliminaClick()
{
    if (!Dialogs::confirm(QStringLiteral("Eliminare il gruppo selezionato?")))
        return;
    // No group, nothing to delete.
    if (ADOTabGruppiConoscenze->isEmpty())
        return;
    // Closed first so the new parameter value is used when it opens again.
    ADOQryVerifGruppo->close();
    ADOQryVerifGruppo->setParameter(QStringLiteral("grup"),
                                    ADOTabGruppiConoscenze->fieldByName(QStringLiteral("gruppo")).asString());
    ADOQryVerifGruppo->open();
    // Any one matching item is enough to block the deletion.
    const bool used = !ADOQryVerifGruppo->isEmpty();
    ADOQryVerifGruppo->close();
    if (used)
        Dialogs::showError(QStringLiteral("Impossibile Eliminare perchè utilizzato nelle conoscenze!"));
    else
        ADOTabGruppiConoscenze->deleteRecord();
}

void TFormGruppiConoscenze::FormClose(CloseAction &action)
{
    // The base FormClose is not called here; the table is closed and the window is set to be
    // freed.
    ADOTabGruppiConoscenze->close();
    action = CloseAction::Free;
}
