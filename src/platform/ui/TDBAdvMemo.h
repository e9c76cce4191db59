#pragma once

#include "LabeledWidget.h"

class FieldLink;
class QPlainTextEdit;
class TDataSet;
class TDataSource;

// Multi-line text bound to a field, with an optional label of its own. Like
// the single-line edit it holds what the user types and writes it when the
// user leaves it and before the record is posted; the first change on a
// browsing dataset puts it in edit state. Tab leaves the memo.
class TDBAdvMemo : public LabeledWidget
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString text READ text WRITE setText USER true)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
public:
    explicit TDBAdvMemo(QWidget *parent = nullptr);

    TDataSource *dataSource() const;
    void setDataSource(TDataSource *source);
    TDataSet *dataSet() const;
    QString dataField() const;
    void setDataField(const QString &field);

    QString text() const;
    // Shows a text as if typed (pending for the field, no auto-edit).
    void setText(const QString &text);
    bool isModified() const;
    void updateRecord();

    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    bool wordWrap() const;
    void setWordWrap(bool on);

    QPlainTextEdit *editor() const { return m_editor; }

signals:
    // The user changed the text.
    void textEdited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showField();
    void contentsChanged();
    void setShownText(const QString &text);

    QPlainTextEdit *m_editor;
    FieldLink *m_link;
    bool m_showing = false;
};
