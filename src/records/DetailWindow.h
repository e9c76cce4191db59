#pragma once

#include "platform/ui/TForm.h"

class QLineEdit;
class QPushButton;
class TADOTable;
class TDataSource;

// How one kind of person detail window differs from the others.
struct DetailWindowSpec
{
    QString newCaption;             // "Inserimento Nuovo Lavoro"
    QString existingCaptionPrefix;  // "Scheda Lavoro: "
    QString personWindowName;       // "FormPersona"
    QString detailQueryName;        // "ADOQryLavoriPersone"
};

// The caption of the window of an existing detail row: the prefix, the
// person's surname and name, and the row's id in brackets. The person window
// builds the same text to find a window that is open already.
QString detailRowCaption(const QString &prefix, const QString &cognome, const QString &nome, const QString &id);

// The lighter record window of a person's detail row (work, experience,
// education, supervisor, subordinate): keyed by the id the database assigns,
// no key edit, no pages; it closes after every confirmation.
class DetailWindow : public TForm
{
    Q_OBJECT
public:
    void BtnOkClick();
    void BtnAnnullaClick();
    // The caption of the person window that opened this one.
    QString personCaption() const { return FCaption; }
    // The row's id; 0 for a new row.
    qlonglong rowId() const { return m_id; }

protected:
    DetailWindow(QObject *owner, const QString &componentName, DetailWindowSpec spec, const QString &idpers,
                 const QString &cognome, const QString &nome);

    // The parts every detail window has: its table with the data source of
    // its controls (every data-aware control of the layout that names a
    // field is bound to it), the person's name at the top, OK and Annulla.
    void bindParts(TADOTable *table, TDataSource *source, QLineEdit *personName, QPushButton *ok,
                   QPushButton *cancel);
    // A new row with the person's code, or the row with the given id; an id
    // no longer in the table makes the creation fail.
    void openRow(qlonglong id, bool isNew);
    // Checks before the post; shows why and answers false to stop it.
    virtual bool VerificaCampi() { return true; }
    // Stores the row being edited or inserted.
    virtual void storeRow();
    void FormClose(CloseAction &action) override;
    QWidget *firstFocus() const override;

    TADOTable *m_table = nullptr;
    TDataSource *m_copiedEditsSource = nullptr;
    QString FCaption;
    QString m_idpers;

private:
    DetailWindowSpec m_spec;
    QString m_cognome;
    QString m_nome;
    qlonglong m_id = 0;
};
