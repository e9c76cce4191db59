#pragma once

#include <QString>
#include <QStringList>

class TADOQuery;
class TADOTable;

// Adding the codes chosen in a picker as link rows of a record, and
// removing one link row.
struct LinkTable
{
    TADOTable *table;        // the whole link table, e.g. mansionipersone
    QString recordColumn;    // receives the record's code: "idpers"
    QString pickedColumn;    // receives each chosen code: "idmansione"
    QString label;           // "Mansione " in "Mansione M1 già presente!"
    TADOQuery *detailQuery;  // the page's list, re-read afterwards
};

// Each code is posted on its own, outside any transaction: a pair that is
// there already is named in a plain message, any other failure is shown in
// the default error box, and the next code is tried in these cases, as it
// is after an item deleted at another desk while the picker was open (the
// user is told which). When the record itself was deleted at another desk,
// the user is told so once and nothing is stored.
void addLinkRows(const LinkTable &link, const QString &code, const QStringList &chosenCodes);

struct LinkRemoval
{
    QString confirmation;     // "Togliere la mansione selezionata dalla persona?"
    QString table;            // "mansionipersone"
    QString recordColumn;     // "idpers"
    QString linkedColumn;     // "idmansione"
    TADOQuery *detailQuery;   // the page's list: the linked value comes from its current row
    TADOQuery *statement;     // ADOQryElim: runs the DELETE
};

// Asks, then deletes the link between the record and the current row of the
// page's list, and re-reads the list from its first row.
void removeLinkRow(const LinkRemoval &removal, const QString &code);
