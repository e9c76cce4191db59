/*
 * Builds the record window of one knowledge item on top of RecordWindow. A settings block tells
 * the base which key field to read, how to caption the window, which list window and query it
 * belongs to, and that it closes after the first store. The constructor creates the item table and
 * the group table, binds the edits and the group combo to them, and hands the main table and key
 * edit to the base before opening the record. The two hooks wrap the first store of a new item:
 * people are locked before it, and the stored code is given to them after it.
 */
#include "TFormConoscenza.h"

#include "records/Components.h"

#include "ui_TFormConoscenza.h"

#include "data/TFormDS.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"

namespace {

// The caption built here must keep the same form as the one the list window builds ("Scheda
// Conoscenza: " plus the code), e.g. code "K1" gives "Scheda Conoscenza: K1".
RecordWindowSpec knowledgeRecordSettings()
{
    RecordWindowSpec settings;
    settings.newCaption = QStringLiteral("Inserimento Nuova Conoscenza");
    settings.captionOf = [](TDataSet &table) {
        return QStringLiteral("Scheda Conoscenza: ") + table.fieldByName(QStringLiteral("idconosc")).asString();
    };
    settings.missingCodeMessage = QStringLiteral("Necessario inserire un id per la conoscenza");
    // The key field must match the field read by captionOf and by afterFirstPost.
    settings.keyField = QStringLiteral("idconosc");
    // These names must equal the object names given in TFormConoscenze, "FormConoscenze" and
    // "ADOQryConoscenze".
    settings.listWindowName = QStringLiteral("FormConoscenze");
    settings.listQueryName = QStringLiteral("ADOQryConoscenze");
    settings.closeAfterFirstPost = true;
    return settings;
}

} // namespace

TFormConoscenza::TFormConoscenza(QObject *AOwner, const QString &idConoscenza, bool bNuovo)
    : RecordWindow(AOwner, QStringLiteral("FormConoscenza"), knowledgeRecordSettings()), ui(new Ui::TFormConoscenza)
{
    ui->setupUi(this);

    // The item table; its data source feeds the two edits, the memo and the combo's stored value.
    ADOTabConoscenza = newTable(this, QStringLiteral("ADOTabConoscenza"), QStringLiteral("conoscenze"));
    DSConoscenza = new TDataSource(this, ADOTabConoscenza);
    DSConoscenza->setObjectName(QStringLiteral("DSConoscenza"));
    ADOTabGruppi = newTable(this, QStringLiteral("ADOTabGruppi"), QStringLiteral("gruppiconoscenze"));
    DSGRuppi = new TDataSource(this, ADOTabGruppi);
    DSGRuppi->setObjectName(QStringLiteral("DSGRuppi"));

    ui->EditIdConoscenza->setDataSource(DSConoscenza);
    ui->DBAdvEdit1->setDataSource(DSConoscenza);
    ui->MemoNote->setDataSource(DSConoscenza);
    ui->AdvDBLookupComboBox1->setDataSource(DSConoscenza);
    // The combo writes the chosen group into the item row, and takes its choices from the groups
    // table.
    ui->AdvDBLookupComboBox1->setListSource(DSGRuppi);

    ui->BtnOk->setDefault(true);
    setCancelButton(ui->BtnAnnulla);
    connect(ui->BtnOk, &QPushButton::clicked, this, [this] { guarded([this] { BtnOkClick(); }); });
    connect(ui->BtnAnnulla, &QPushButton::clicked, this, [this] { guarded([this] { BtnAnnullaClick(); }); });

    // These three members are read by openRecord, so they are set before the call at the end of
    // the constructor.
    m_mainTable = ADOTabConoscenza;
    m_keyEdit = ui->EditIdConoscenza;
    m_datasetsClosedOnClose = {ADOTabGruppi};

    // The groups first, so the combo box shows the item's group as soon as
    // the item is there.
    ADOTabGruppi->open();
    openRecord(idConoscenza, bNuovo);
}

TFormConoscenza::~TFormConoscenza() = default;

// The people are held before the item is stored, in the order a new
// person's OK takes them too: see TFormDS::lockPeopleBeforeANewItem.
void TFormConoscenza::beforeFirstPost()
{
    FormDS->lockPeopleBeforeANewItem();
}

// The code is read from the row just stored, which is why this runs after the post and not before
// it.
void TFormConoscenza::afterFirstPost()
{
    FormDS->AggiungiConoscenzaPersone(ADOTabConoscenza->fieldByName(QStringLiteral("idconosc")).asString());
}
