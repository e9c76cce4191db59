#pragma once

#include "TDataSet.h"

#include <QMetaObject>

class ParameterValues;
class TDataSource;

// A whole table, read into memory; posts write INSERT, UPDATE and DELETE
// statements on the table's primary key. With a master source the table
// holds only the rows whose detail fields equal the master's current row.
class TADOTable : public TDataSet
{
    Q_OBJECT
public:
    explicit TADOTable(QObject *owner = nullptr);

    void setTableName(const QString &table);
    QString tableName() const { return m_table; }

    // A table opened only to append rows reads none of its rows, and a
    // posted row leaves memory once it is stored: it holds at most the row
    // being appended.
    void setAppendOnly(bool appendOnly);
    bool appendOnly() const { return m_appendOnly; }

    // Field lists are separated by ';' and matched by position.
    void setMasterSource(TDataSource *master, const QString &masterFields, const QString &detailFields);

    // Each row the table inserts belongs to the row of `ownerTable` whose
    // `ownerKey` equals the new row's `field`: it is stored only while that
    // row exists, checked by the INSERT itself. Otherwise nothing is stored
    // and the post raises RecordNotFoundError with `missingMessage`, its
    // "%1" replaced by the code the row names.
    void setOwner(const QString &field, const QString &ownerTable, const QString &ownerKey,
                  const QString &missingMessage);
    // Each row the table inserts also names, by its `field`, the row of
    // `linkedTable` whose `linkedKey` equals it (the item a link row joins
    // to its owner): it is stored only while that row exists as well,
    // checked by the same INSERT. Otherwise nothing is stored and, when the
    // owner is still there, the post raises LinkedRowNotFoundError with
    // `missingMessage`, its "%1" replaced by the code the row names.
    void setLinked(const QString &field, const QString &linkedTable, const QString &linkedKey,
                   const QString &missingMessage);

protected:
    void readRows(Columns &columns, QList<QVariantList> &rows) override;
    void writeInsert(QVariantList &row, const QList<bool> &assigned) override;
    void writeUpdate(const QVariantList &original, const QVariantList &row, const QList<bool> &assigned) override;
    void writeDelete(const QVariantList &original) override;
    QStringList defaultKeyFields() const override { return m_primaryKey; }
    void initNewRow(QVariantList &row, QList<bool> &assigned) override;
    bool keepsPostedRows() const override { return !m_appendOnly; }

private:
    QString quoted(const QString &identifier) const;
    QString selectText(ParameterValues &values) const;
    int run(const QString &sql, const ParameterValues &values);
    // A row of another table that a new row names: its owner or the item
    // it links to.
    struct Reference
    {
        QString field;
        QString table;
        QString key;
        QString missingMessage;
    };
    struct NamedRow
    {
        const Reference *reference;
        QVariant code;
    };
    // The rows the new row names by a code, its owner first.
    QList<NamedRow> namedRows(const QVariantList &row) const;
    // The INSERT of the given columns; with named rows, one that stores the
    // row only while each of them exists, their codes given as ":r0", ":r1".
    QString insertStatement(const QStringList &columns, const QStringList &markers,
                            const QList<NamedRow> &named) const;
    // After an INSERT that stored nothing: which named row is gone.
    [[noreturn]] void raiseMissing(const QList<NamedRow> &named);
    QString whereKey(const QVariantList &original, ParameterValues &values) const;
    // The key, and for each changed column the value it was read with.
    QString whereUnchanged(const QVariantList &original, const QList<int> &changed, ParameterValues &values) const;
    QString readValueCondition(int column, const QVariant &read, ParameterValues &values) const;
    // Sets the changed columns of the rows `where` names; gives how many.
    int update(const QVariantList &row, const QList<int> &changed, const QString &where,
               const ParameterValues &whereValues);
    // Whether the row, read again as the table reads it, still holds in
    // these columns what `original` holds; false when the row is gone.
    bool readsAsRead(const QVariantList &original, const QList<int> &columns);
    bool sameReading(int column, const QVariant &a, const QVariant &b) const;
    QList<int> keyColumnIndexes() const;
    void followMaster();
    QVariantList masterValues() const;

    QString m_table;
    QStringList m_primaryKey;
    Reference m_owner;
    Reference m_linked;
    bool m_appendOnly = false;
    TDataSource *m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QList<QMetaObject::Connection> m_masterLinks;
};
