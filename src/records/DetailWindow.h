#pragma once

#include "platform/ui/TForm.h"

#include <functional>

class TADOTable;
class TDataSource;

// How one kind of person detail window differs from the others.
struct DetailWindowSpec
{
    QString newCaption;
    QString existingCaption;
    QString personWindowName;   // "FormPersona"
    QString detailQueryName;    // "ADOQryLavoriPersone"
};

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

protected:
    DetailWindow(QObject *owner, const QString &componentName, DetailWindowSpec spec, const QString &idpers,
                 const QString &cognome, const QString &nome);

    // A new row with the person's code, or the row with the given id; an id
    // no longer in the table makes the creation fail.
    void openRow(qlonglong id, bool isNew);
    // Checks before the post; shows why and answers false to stop it.
    virtual bool VerificaCampi() { return true; }
    void FormClose(CloseAction &action) override;
    QWidget *firstFocus() const override;

    TADOTable *m_table = nullptr;
    TDataSource *m_copiedEditsSource = nullptr;
    QString FCaption;
    QString m_idpers;

private:
    DetailWindowSpec m_spec;
};
