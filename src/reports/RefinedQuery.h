#pragma once

#include "platform/db/TADOQuery.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// A query whose rows pass, besides the condition of its SQL text, a test
// made by the program: for a condition that databases do not all judge
// alike, the SQL keeps a looser form of it and the program decides.
class RefinedQuery : public TADOQuery
{
    Q_OBJECT
public:
    // Sees the column names of the result and one row of it.
    using RowTest = std::function<bool(const QStringList &columns, const QVariantList &row)>;

    explicit RefinedQuery(QObject *owner = nullptr);

    // Applies from the next opening on; an empty test keeps every row.
    void setRowTest(RowTest test) { m_test = std::move(test); }

protected:
    void readRows(Columns &columns, QList<QVariantList> &rows) override;

private:
    RowTest m_test;
};
