#pragma once

#include "TDataSet.h"

class ParameterValues;

// A query whose text is kept as lines; its ":name" parameters are bound by
// position in the order of their first appearance.
class TADOQuery : public TDataSet
{
    Q_OBJECT
public:
    explicit TADOQuery(QObject *owner = nullptr);

    // Changing the text closes the query; parameters keep the values of the
    // names that stay.
    void setSql(const QStringList &lines);
    void addSql(const QString &line);
    void clearSql();
    QStringList sqlLines() const { return m_lines; }
    QString sqlText() const { return m_lines.join(QLatin1Char('\n')); }

    int parameterCount() const { return int(m_parameters.size()); }
    QString parameterName(int index) const;
    void setParameter(const QString &name, const QVariant &value);
    void setParameter(int index, const QVariant &value);
    QVariant parameter(const QString &name) const;

    // Runs a statement that returns no rows; gives the rows it touched.
    int execSQL();

    // Rows the query reads inside a transaction stay locked, shared, until
    // the transaction ends, on a database that locks rows: nobody changes or
    // deletes them meanwhile, and a row another desk has written but not yet
    // committed is waited for and read as committed, never passed over.
    // (The embedded database lets one writer in at a time, which does the
    // same for a transaction that writes first.)
    void setLockingRead(bool locking) { m_lockingRead = locking; }
    bool lockingRead() const { return m_lockingRead; }

protected:
    void readRows(Columns &columns, QList<QVariantList> &rows) override;

private:
    struct Parameter
    {
        QString name;
        QVariant value;
        bool assigned = false;
    };

    void parseParameterNames();
    int parameterIndex(const QString &name) const;
    ParameterValues boundValues() const;

    QString readText() const;

    QStringList m_lines;
    QList<Parameter> m_parameters;
    bool m_lockingRead = false;
};
