#pragma once

#include "records/DetailWindow.h"

class QPushButton;
class TADOTable;
class TDataSource;
class TDBAdvEdit;

// How the supervisor window and the subordinate window, mirror images of
// each other, differ.
struct PersonLinkSpec
{
    DetailWindowSpec window;
    QString linkTable;             // "supervisori"
    QString linkTableName;         // "ADOTabSupervisore"
    QString linkSourceName;        // "DSSupervisore"
    QString otherColumn;           // "idsupervisore": the other person's code
    QString reciprocalTable;       // "sottoposti"
    QString reciprocalTableName;   // "ADOTabSottoposti"
    QString reciprocalColumn;      // "idsottoposto": this person's code there
    QString missingOtherMessage;   // "Necessario inserire un supervisore"
};

// The two mirror images: the person's supervisors and subordinates.
PersonLinkSpec supervisorLink();
PersonLinkSpec subordinateLink();

// The window of one link between the person and another person (one of the
// person's supervisors or subordinates). The other person of a new link is
// chosen in the person picker, and the link is stored together with its
// reciprocal row in the other table (a supervisor S of P makes P a
// subordinate of S): both rows or neither. Of an existing link only the
// relation and the comments change.
class PersonLinkWindow : public DetailWindow
{
    Q_OBJECT
public:
    // Whether the link may be stored: another person must have been chosen.
    bool VerificaCampi() override;

protected:
    PersonLinkWindow(QObject *owner, const QString &componentName, PersonLinkSpec spec, const QString &idpers,
                     const QString &cognome, const QString &nome);

    // Binds the layout's parts and opens the row; the other person's surname
    // and name are shown as given.
    void openLink(qlonglong id, bool isNew, TDBAdvEdit *otherSurname, TDBAdvEdit *otherName,
                  QPushButton *choose, const QString &cognomesup, const QString &nomesup);
    // The "..." button: one person from the picker; closing the picker
    // without a choice keeps the earlier one.
    void chooseOtherPerson();

    void storeRow() override;

    TADOTable *m_link = nullptr;
    TDataSource *m_linkSource = nullptr;
    TADOTable *m_reciprocal = nullptr;
    bool FbNuovo = false;

private:
    void writeReciprocalRow();

    PersonLinkSpec m_linkSpec;
    TDBAdvEdit *m_otherSurname = nullptr;
    TDBAdvEdit *m_otherName = nullptr;
    QPushButton *m_choose = nullptr;
};
