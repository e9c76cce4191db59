#pragma once

#include <QString>

#include <functional>

class TADOQuery;
class TForm;

// The person as the pages hand it to a detail window: the values the
// person window holds at the moment of the click.
struct PersonNames
{
    QString idpers;
    QString cognome;
    QString nome;
};

// One of the person window's pages of detail rows: work, experience,
// education, supervisors or subordinates.
struct DetailPage
{
    QString windowName;        // "FormLavoro"
    QString captionPrefix;     // "Scheda Lavoro: "
    QString confirmation;      // "Eliminare il lavoro selezionato?"
    QString table;             // "lavori"
    TADOQuery *query;          // the page's list
    // Pages of links between two people only: the other person's column in
    // the list and in the link table, and the table of the reciprocal rows
    // with the column that names this person there.
    QString otherColumn;       // "idsupervisore"
    QString reciprocalTable;   // "sottoposti"
    QString reciprocalColumn;  // "idsottoposto"
    // Creates the page's detail window (not shown yet) for a new row or the
    // row with the given id; a link window also gets the other person's
    // surname and name.
    std::function<TForm *(qlonglong id, bool isNew, const PersonNames &person, const QString &otherSurname,
                          const QString &otherName)>
        create;

    bool isLink() const { return !reciprocalTable.isEmpty(); }
};

// Opens a window for a new row. A window that cannot be opened is dropped
// without a message.
void addDetailRow(const DetailPage &page, const PersonNames &person);

// Brings the window of the list's current row to the front when it is open
// already, otherwise opens it; an empty list opens nothing. Failures are
// dropped without a message.
void openDetailRow(const DetailPage &page, const PersonNames &person);

// Asks, then deletes the list's current row through `statement`, and the
// list is read again from its first row. Removing a link also removes the
// reciprocal row of that one link, in the same transaction: a failure
// undoes both and the list is left as it was.
void deleteDetailRow(const DetailPage &page, TADOQuery *statement);
