#pragma once

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>


// The binding of one data-aware control to a field of the dataset behind a
// data source. It tells the control when to show the field again (the dataset
// opened, closed, scrolled, changed state or the field changed) and carries
// the control's changes into the field:
// - a user change on a browsing dataset first puts it in edit state; when
//   that fails the error box shows why and the control shows the field again;
// - a control that holds typed text marks it pending and writes it when the
//   user leaves the control, and through the dataset's record updater before
//   every post, so a text the field cannot take stops the post with the row
//   still pending.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    // The writer stores the control's pending content into the field; it may
    // throw (a text the field cannot convert).
    using Writer = std::function<void(TField)>;

    explicit FieldLink(QObject *control);
    ~FieldLink() override;

    void setDataSource(TDataSource *source);
    TDataSource *dataSource() const { return m_source; }
    TDataSet *dataSet() const { return m_dataSet; }

    void setFieldName(const QString &name);
    QString fieldName() const { return m_fieldName; }

    // A data source and a field name are set: the control is data-aware.
    // An unbound control behaves as a plain one.
    bool isBound() const { return m_source && !m_fieldName.isEmpty(); }
    // The field exists in an open dataset.
    bool canShow() const { return fieldIndex() >= 0; }
    // Index of the field in the dataset (found without regard to case),
    // -1 while the dataset is closed or lacks the field.
    int fieldIndex() const;
    // The field's value in the current row (the pending row while editing);
    // null when there is nothing to show.
    QVariant value() const;
    // The field's value as text, dates as dd/MM/yyyy; empty when there is
    // nothing to show.
    QString text() const;

    // The user is changing the control: a browsing dataset is put in edit
    // state. Returns false when the change cannot be taken (no open dataset,
    // no such field, or edit() failed, which the error box has reported);
    // the control then shows the field again.
    bool beginUserEdit();

    // Immediate writes (a tick, a date picked, an item chosen): auto-edit,
    // then write, all under the error guard. Returns false on failure, after
    // which the control shows the field again.
    bool writeNow(const Writer &write);

    // Typed text: the control registers how to write it and marks it pending
    // as the user types.
    void setPendingWriter(Writer write) { m_writer = std::move(write); }
    void setModified(bool modified) { m_modified = modified; }
    bool isModified() const { return m_modified; }
    // Writes pending text now; throws what the field throws and then keeps
    // the text pending.
    void writePending();
    // Writes pending text as the user leaves the control. A text the field
    // cannot take stays pending and is reported when the record is posted.
    void commit();

    // While the row is being inserted, pending text is left for the window to
    // copy into the field (see TDBAdvEdit::clearOnInsert).
    void setWritesInInsert(bool writes) { m_writesInInsert = writes; }
    bool writesInInsert() const { return m_writesInInsert; }

signals:
    // The control must show the field again (its own pending text is gone).
    void refreshNeeded();

private:
    void followDataSet();
    void recordChanged();
    void fieldChanged(int column);
    void notifyRefresh();
    bool mayWrite() const;

    QPointer<TDataSource> m_source;
    QPointer<TDataSet> m_dataSet;
    QString m_fieldName;
    Writer m_writer;
    bool m_modified = false;
    bool m_writesInInsert = true;
    bool m_startingEdit = false;
    bool m_warnedMissingField = false;
};

// The caption by which the user knows `column` of `table` in `window`: the
// label of a data-aware control there bound to that column of a dataset on
// that table; empty when no labelled control shows it.
QString fieldCaption(const QObject *window, const QString &table, const QString &column);
