#pragma once

#include "platform/ui/TForm.h"

#include <QList>
#include <functional>

class TADOQuery;
class TADOTable;
class TDataSet;
class TDataSource;
class TDBAdvEdit;
class TPageControl;

// How one kind of record window differs from the others.
struct RecordWindowSpec
{
    QString newCaption;                                  // "Inserimento Nuova Persona"
    std::function<QString(TDataSet &)> captionOf;        // "Scheda : " + ... of the current row
    QString missingCodeMessage;                          // "Necessario inserire un id per la persona"
    QString keyField;                                    // "idpers"
    QString listWindowName;                              // "FormPersone"
    QString listQueryName;                               // "ADOQryPersone"
    bool closeAfterFirstPost = false;                    // the knowledge window closes at once
    bool keepNewCaptionAfterFirstPost = false;           // job roles and courses
    QList<int> pagesShownForExisting;
    QList<int> pagesShownAfterFirstPost;
    int frontPageAfterFirstPost = 1;
};

// A child window that edits one row of an entity's table: new or existing,
// validated, confirmed, cancelled, and closed with the re-read of its list.
class RecordWindow : public TForm
{
    Q_OBJECT
public:
    // True when the record may be posted; on false the user has been told.
    bool VerificaCampi();
    void BtnOkClick();
    void BtnAnnullaClick();

    QString code() const { return m_code; }

protected:
    RecordWindow(QObject *owner, const QString &componentName, RecordWindowSpec spec);

    // The parts of the window the protocol works on; set by the window
    // before openRecord().
    TADOTable *m_mainTable = nullptr;
    TDBAdvEdit *m_keyEdit = nullptr;
    TPageControl *m_pages = nullptr;
    // Detail queries opened with the code for an existing record, and those
    // re-opened after the first confirmation of a new one.
    QList<TADOQuery *> m_detailQueries;
    QList<TADOQuery *> m_detailQueriesAfterFirstPost;
    // Datasets closed, after the main table, when the window closes.
    QList<TDataSet *> m_datasetsClosedOnClose;
    // Only edits bound to this source are copied before the first post; all
    // edits when null.
    TDataSource *m_copiedEditsSource = nullptr;

    // Opens the window on a new row or on the row with the given code; a
    // code no longer in the table makes the creation fail, so the window
    // never shows another row in its place.
    void openRecord(const QString &code, bool isNew);

    // Values of a new row beyond the empty code ("attivo" := 1, ...).
    virtual void setNewRowValues() {}
    // Before the first post of a new record, in its transaction: what the
    // rows that follow from it need held before the record is stored.
    virtual void beforeFirstPost() {}
    // After the first post of a new record, in the same transaction: the
    // rows that follow from the record (knowledge rows). Throws to undo
    // the record with them.
    virtual void afterFirstPost() {}

    void FormClose(CloseAction &action) override;
    QWidget *firstFocus() const override;

    void reopenWithCode(const QList<TADOQuery *> &queries, const QString &code);

private:
    void confirmNewRecord();
    void storeNewRecord();

    RecordWindowSpec m_spec;
    QString m_code;
};
