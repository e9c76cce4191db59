#pragma once

#include "LabeledWidget.h"

class FieldLink;
class QLineEdit;
class TDataSet;
class TDataSource;

// Single-line edit bound to a field, with its own label. Enter moves to the
// next control like Tab. What the user types is held as pending text and
// written into the field when the user leaves the edit (or presses Enter)
// and before the record is posted; a half-typed number is therefore never
// written keystroke by keystroke. The first keystroke on a browsing dataset
// puts it in edit state.
//
// Without a data source or a field name the edit is a plain one whose text
// the window sets itself.
class TDBAdvEdit : public LabeledWidget
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString text READ text WRITE setText USER true)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool returnIsTab READ returnIsTab WRITE setReturnIsTab)
    Q_PROPERTY(bool clearOnInsert READ clearOnInsert WRITE setClearOnInsert)
public:
    explicit TDBAdvEdit(QWidget *parent = nullptr);

    TDataSource *dataSource() const;
    void setDataSource(TDataSource *source);
    TDataSet *dataSet() const;
    QString dataField() const;
    void setDataField(const QString &field);

    // What the edit shows: the field, or the text typed since.
    QString text() const;
    // Shows a text as if typed (pending for the field, no auto-edit).
    void setText(const QString &text);
    // Typed text not yet written into the field.
    bool isModified() const;
    // Writes the pending text into the field now; throws what the field
    // throws for a text it cannot take.
    void updateRecord();

    // 0 is no limit.
    int maxLength() const;
    void setMaxLength(int length);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    bool returnIsTab() const { return m_returnIsTab; }
    void setReturnIsTab(bool on) { m_returnIsTab = on; }

    // A new row shows the values the window gives it, and while the row is
    // being inserted the edit does not write its text itself: the window
    // copies text() into the field before the first post.
    bool clearOnInsert() const;
    void setClearOnInsert(bool on);

    QLineEdit *lineEdit() const { return m_edit; }

signals:
    // The user changed the text.
    void textEdited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showField();
    void userEdited(const QString &text);

    QLineEdit *m_edit;
    FieldLink *m_link;
    bool m_returnIsTab = true;
};
