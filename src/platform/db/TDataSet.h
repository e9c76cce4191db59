#pragma once

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "PreparedStatement.h"
#include "TADOConnection.h"

class TADOConnection;
class TDataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// A marker of a row that survives a re-read of the dataset: the row is found
// again by its key, or by its position when the key is gone.
struct Bookmark
{
    QVariantList key;
    int row = -1;
    bool isValid() const { return row >= 0; }
};

// One field of the current row of a dataset.
class TField
{
public:
    TField(TDataSet *dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    QString fieldName() const;
    QMetaType dataType() const;
    int index() const { return m_index; }

    QVariant value() const;
    void setValue(const QVariant &value);
    bool isNull() const;
    void clear();

    QString asString() const;
    qlonglong asInteger() const;
    double asFloat() const;
    QDate asDate() const;
    bool asBoolean() const;

    // Converts a typed text to the field's own type; an empty text is null
    // for every type but text.
    void setAsString(const QString &text);

private:
    TDataSet *m_dataSet;
    int m_index;
};

// A dataset that reads its whole result into memory when opened; navigation,
// record count, locate and bookmarks then work on the cached rows.
class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    void setConnection(TADOConnection *connection);
    TADOConnection *connection() const { return m_connection; }

    void open();
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    DataSetState state() const { return m_state; }

    // Re-reads the rows and returns to the current row (by key, else by
    // position). A closed dataset is opened on its first row.
    void reread();

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Index of the current row, -1 when there is none.
    int recNo() const { return m_current; }
    void moveTo(int row);

    int fieldCount() const { return int(m_fieldNames.size()); }
    QStringList fieldNames() const { return m_fieldNames; }
    QString fieldName(int index) const { return m_fieldNames.value(index); }
    QMetaType fieldType(int index) const { return m_fieldTypes.value(index); }
    // Index of a field named without regard to case, -1 when absent.
    int fieldIndex(const QString &name) const;
    TField fieldByName(const QString &name);
    TField field(int index) { return TField(this, index); }

    QVariant value(int column) const;
    QVariant valueAt(int row, int column) const;
    void setValue(int column, const QVariant &value);

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }

    // The row being inserted or edited as it stands before a post, so that
    // the post can be undone in memory when the transaction that wrote it
    // fails after it: the row is then pending again with the values
    // entered, and the next post writes it once more.
    class PendingRow
    {
        friend class TDataSet;
        DataSetState state = DataSetState::Browse;
        int row = -1;
        QVariantList stored;
        QVariantList entered;
        QList<bool> assigned;
        int rowBeforeInsert = -1;
    };
    PendingRow pendingRow() const;
    // Undoes the post that followed pendingRow(); nothing when the row is
    // pending still (the post itself failed) or was not pending then.
    void returnToPending(const PendingRow &pending);

    // Moves to the first row whose fields (names separated by ';') equal the
    // values exactly; stays put and returns false when there is none.
    bool locate(const QString &fields, const QVariant &values);

    Bookmark bookmark() const;
    // Returns true when the row was found by its key.
    bool gotoBookmark(const Bookmark &mark);

    // Data-aware controls that hold typed text not yet written to their
    // field register here; post() asks each to write it first, so a text the
    // field cannot take stops the post with the row still pending.
    void addRecordUpdater(QObject *control, std::function<void()> updater);
    void removeRecordUpdater(QObject *control);
    void updateRecord();

    // Fields that identify a row for bookmarks; by default a table's primary
    // key, otherwise the whole row.
    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }

signals:
    void activeChanged(bool active);
    void rowsReset();                // opened, closed, re-read, row added or removed
    void currentChanged(int row);    // the current row moved
    void stateChanged(DataSetState state);
    void valueChanged(int column);   // a field of the current row changed

protected:
    struct Columns
    {
        QStringList names;
        QList<QMetaType> types;
    };

    // Reads the whole result. Implementations call connection()->select().
    virtual void readRows(Columns &columns, QList<QVariantList> &rows) = 0;
    // Writes a posted row; may complete `row` (an id assigned by the database).
    virtual void writeInsert(QVariantList &row, const QList<bool> &assigned);
    virtual void writeUpdate(const QVariantList &original, const QVariantList &row, const QList<bool> &assigned);
    virtual void writeDelete(const QVariantList &original);
    virtual QStringList defaultKeyFields() const { return {}; }
    // Values a new row starts with (a detail's link to its master).
    virtual void initNewRow(QVariantList &row, QList<bool> &assigned) {}
    // False for a dataset that only appends: a posted row is in the
    // database and leaves memory.
    virtual bool keepsPostedRows() const { return true; }

    // The dataset's statement of this text, prepared on its connection the
    // first time and reused after.
    PreparedStatement &statement(const QString &sql) { return m_statements.statement(sql); }
    void dropStatements() { m_statements.clear(); }

    void requireConnection() const;
    QVariant convertToFieldType(int column, const QVariant &value) const;

private:
    void requireActive() const;
    void checkBrowseMode();
    void setState(DataSetState state);
    void startNewRow(int position);
    void forgetPostedRow();
    QList<int> keyColumns() const;
    bool rowMatches(int row, const QList<int> &columns, const QVariantList &values) const;

    QPointer<TADOConnection> m_connection;
    DataSetState m_state = DataSetState::Inactive;
    QStringList m_fieldNames;
    QList<QMetaType> m_fieldTypes;
    QList<QVariantList> m_rows;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    QVariantList m_buffer;
    QList<bool> m_assigned;
    int m_rowBeforeInsert = -1;
    QStringList m_keyFields;
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_updaters;
    StatementCache m_statements;
};

// A float as the fields show it, in the program's locale ("1,25" in
// Italian), and as TField::setAsString reads it back.
QString floatText(double value);

// Compares two stored values the way locate and bookmarks need: nulls equal
// only nulls, texts exactly, numbers by value, dates by day.
bool sameValue(const QVariant &a, const QVariant &b);
