/*
 * Edits one row of an entity's table in a child window. openRecord either appends a new row with
 * an empty key or finds the existing row by its code and puts it in edit, opening the detail
 * queries with that code. OK works from the table's state: an edit is posted and the window
 * closes, while a new row goes through confirmNewRecord. That method stores the row in one
 * transaction with the beforeFirstPost and afterFirstPost hooks, then keeps the window open on the
 * stored row in edit. The subclass sets m_mainTable and the optional key edit, pages and query
 * lists before openRecord. Closing the window re-reads the list window's query if that window is
 * open.
 */
#include "RecordWindow.h"

#include "EditTexts.h"
#include "Frame.h"
#include "data/TFormDS.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FocusOrder.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TPageControl.h"

RecordWindow::RecordWindow(QObject *owner, const QString &componentName, RecordWindowSpec spec)
    : TForm(owner, componentName, Kind::MdiChild), m_spec(std::move(spec))
{
}

void RecordWindow::openRecord(const QString &code, bool isNew)
{
    // The table is opened before append or locate, both of which need it open.
    m_mainTable->open();
    if (m_pages)
        m_pages->keepRoomForEveryTab();
    if (isNew) {
        if (m_pages) {
            // A new record shows only page 0; the pages from 1 on wait for the first post, which
            // shows pagesShownAfterFirstPost.
            for (int i = 1; i < m_pages->count(); ++i)
                m_pages->setPageVisible(i, false);
            m_pages->setActivePageIndex(0);
        }
        m_mainTable->append();
        // The key starts as an empty string, so VerificaCampi stops an OK until a code is typed in
        // the key edit.
        m_mainTable->fieldByName(m_spec.keyField).setValue(QString(""));
        setNewRowValues();
        setCaption(m_spec.newCaption);
        return;
    }
    m_code = code;
    if (!m_mainTable->locate(m_spec.keyField, code))
        throw RecordNotFoundError(QStringLiteral("Il record '%1' non esiste più").arg(code));
    setCaption(m_spec.captionOf(*m_mainTable));
    m_mainTable->edit();
    // The detail queries take the key as the table stores it, not the code that was passed in.
    reopenWithCode(m_detailQueries, m_mainTable->fieldByName(m_spec.keyField).asString());
    // An existing record's code cannot change, and firstFocus then skips the disabled key edit.
    if (m_keyEdit)
        m_keyEdit->setEnabled(false);
    if (m_pages) {
        // Only the listed pages are made visible; the others keep the visibility they already had.
        for (int page : m_spec.pagesShownForExisting)
            m_pages->setPageVisible(page, true);
        m_pages->setActivePageIndex(0);
    }
}

void RecordWindow::reopenWithCode(const QList<TADOQuery *> &queries, const QString &code)
{
    // Each query gets the code as its first parameter only, and is closed first so the new value
    // takes effect when it opens.
    for (TADOQuery *query : queries) {
        query->close();
        query->setParameter(0, code);
        query->open();
    }
}

bool RecordWindow::VerificaCampi()
{
    // A window without a key edit always passes this check.
    if (m_keyEdit && m_keyEdit->text().isEmpty()) {
        Dialogs::showError(m_spec.missingCodeMessage);
        m_keyEdit->setFocus();
        return false;
    }
    return true;
}

void RecordWindow::BtnOkClick()
{
    if (!VerificaCampi())
        return;
    // An edit is posted and closes the window. A pending insert is stored but may leave the window
    // open. Any other state has nothing to post.
    switch (m_mainTable->state()) {
    case DataSetState::Edit:
        m_mainTable->post();
        Close();
        break;
    case DataSetState::Insert:
        confirmNewRecord();
        break;
    default:
        if (m_spec.closeAfterFirstPost)
            Close();
        break;
    }
}

void RecordWindow::confirmNewRecord()
{
    // Runs before the store, so the post carries what was typed into the copied edits.
    copyEditTexts(*this, m_mainTable, m_copiedEditsSource);
    // A failed store throws out of here, so the window stays on the pending row and nothing below
    // runs.
    storeNewRecord();
    if (m_spec.closeAfterFirstPost) {
        Close();
        return;
    }
    if (!m_spec.keepNewCaptionAfterFirstPost)
        setCaption(m_spec.captionOf(*m_mainTable));
    if (m_keyEdit)
        m_keyEdit->setEnabled(false);
    // The detail queries that need a stored record's code can open only now.
    reopenWithCode(m_detailQueriesAfterFirstPost, m_mainTable->fieldByName(m_spec.keyField).asString());
    if (m_pages) {
        for (int page : m_spec.pagesShownAfterFirstPost)
            m_pages->setPageVisible(page, true);
        m_pages->setActivePageIndex(m_spec.frontPageAfterFirstPost);
    }
    // Back in edit, so the next OK takes the Edit branch, posts and closes.
    m_mainTable->edit();
}

// The record and the rows that follow from it are stored together or not
// at all: should any of them fail, or the commit, nothing is left in the
// database and the record is pending again with what was typed, so that the
// next OK stores it and all its rows.
void RecordWindow::storeNewRecord()
{
    const QString codeBefore = m_code;
    try {
        postInTransaction(FormDS->ADOCon, m_mainTable, [this] {
            beforeFirstPost();
            m_mainTable->post();
            // The code comes from the key edit when there is one, otherwise from the posted row's
            // key field.
            m_code = m_keyEdit ? m_keyEdit->text() : m_mainTable->fieldByName(m_spec.keyField).asString();
            afterFirstPost();
        });
    } catch (...) {
        m_code = codeBefore;
        throw;
    }
}

void RecordWindow::BtnAnnullaClick()
{
    // Discards a pending insert or any unposted edits before the window closes.
    m_mainTable->cancel();
    Close();
}

void RecordWindow::FormClose(CloseAction &action)
{
    action = CloseAction::Free;
    m_mainTable->close();
    for (TDataSet *ds : std::as_const(m_datasetsClosedOnClose))
        ds->close();
    // The list window is looked up by name; when it is not open, nothing is refreshed.
    if (TForm *list = FormDS->GetChildForm(mainFrame(), m_spec.listWindowName))
        FormDS->RefreshQueryInForm(list, m_spec.listQueryName);
}

QWidget *RecordWindow::firstFocus() const
{
    // A new record starts from its code; an existing one, whose code cannot
    // change, from the first field of its own data.
    if (m_keyEdit && m_keyEdit->isEnabled())
        return m_keyEdit;
    // Without pages, the search for the first editable field starts from the whole window.
    return firstEditableField(m_pages ? m_pages->page(0) : this);
}
