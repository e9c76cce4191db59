#include "TADOTable.h"

#include "DatabaseError.h"
#include "TADOConnection.h"
#include "TDataSource.h"
#include "Transaction.h"

#include <algorithm>
#include <cmath>

namespace {

QStringList splitFields(const QString &fields)
{
    QStringList names;
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << name.trimmed();
    return names;
}

bool isIntegerColumn(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isFloatColumn(const QMetaType &type)
{
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

bool isDateColumn(const QMetaType &type)
{
    return type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime;
}

bool isTextColumn(const QMetaType &type)
{
    return type.id() == QMetaType::QString;
}

// A float read back and written again may differ in its last digit.
double floatMargin(double value)
{
    return std::max(std::abs(value) * 1e-9, 1e-12);
}

[[noreturn]] void raiseChangedByAnotherUser()
{
    throw RecordNotFoundError(QStringLiteral("Il record è stato modificato o eliminato da un altro utente dopo "
                                             "che è stato letto: le modifiche non sono state salvate. "
                                             "Chiudere la finestra con Annulla e riaprirla per vedere i dati attuali."));
}

} // namespace

TADOTable::TADOTable(QObject *owner) : TDataSet(owner) {}

void TADOTable::setTableName(const QString &table)
{
    close();
    dropStatements();
    m_table = table;
    m_primaryKey.clear();
}

void TADOTable::setAppendOnly(bool appendOnly)
{
    close();
    m_appendOnly = appendOnly;
}

QString TADOTable::quoted(const QString &identifier) const
{
    return connection() ? connection()->dialect().quoteIdentifier(identifier)
                        : SqlDialect().quoteIdentifier(identifier);
}

void TADOTable::setMasterSource(TDataSource *master, const QString &masterFields, const QString &detailFields)
{
    for (const auto &link : std::as_const(m_masterLinks))
        disconnect(link);
    m_masterLinks.clear();
    m_master = master;
    m_masterFields = splitFields(masterFields);
    m_detailFields = splitFields(detailFields);
    if (!m_master)
        return;
    auto relink = [this] {
        for (const auto &link : std::as_const(m_masterLinks))
            disconnect(link);
        m_masterLinks.clear();
        m_masterLinks << connect(m_master, &TDataSource::dataSetChanged, this, [this] { followMaster(); });
        if (TDataSet *ds = m_master->dataSet()) {
            m_masterLinks << connect(ds, &TDataSet::currentChanged, this, [this] { followMaster(); });
            m_masterLinks << connect(ds, &TDataSet::activeChanged, this, [this] { followMaster(); });
        }
    };
    relink();
    connect(m_master, &TDataSource::dataSetChanged, this, relink);
}

void TADOTable::setOwner(const QString &field, const QString &ownerTable, const QString &ownerKey,
                         const QString &missingMessage)
{
    m_owner = {field, ownerTable, ownerKey, missingMessage};
}

void TADOTable::setLinked(const QString &field, const QString &linkedTable, const QString &linkedKey,
                          const QString &missingMessage)
{
    m_linked = {field, linkedTable, linkedKey, missingMessage};
}

void TADOTable::followMaster()
{
    if (!active() || isEditing())
        return;
    close();
    open();
}

QVariantList TADOTable::masterValues() const
{
    QVariantList values;
    TDataSet *ds = m_master ? m_master->dataSet() : nullptr;
    for (const QString &name : m_masterFields) {
        const int column = ds ? ds->fieldIndex(name) : -1;
        values << (column >= 0 ? ds->value(column) : QVariant());
    }
    return values;
}

void TADOTable::readRows(Columns &columns, QList<QVariantList> &rows)
{
    if (m_table.isEmpty())
        throw DatabaseError(QStringLiteral("%1: nessuna tabella indicata").arg(objectName()));
    if (m_primaryKey.isEmpty())
        m_primaryKey = connection()->primaryKey(m_table);

    ParameterValues values;
    const QString sql = selectText(values);
    statement(sql).select(
        sql, values,
        [&](const QStringList &names, const QList<QMetaType> &types) {
            columns.names = names;
            columns.types = types;
        },
        [&](QVariantList &&row) { rows << std::move(row); });
}

// The rows the table holds: all, those of the master's current row, or
// none but the columns when it only appends.
QString TADOTable::selectText(ParameterValues &values) const
{
    QString sql = QStringLiteral("SELECT * FROM ") + quoted(m_table);
    if (m_appendOnly)
        return sql + QStringLiteral(" WHERE 1 = 0");
    if (m_master) {
        const QVariantList master = masterValues();
        QStringList conditions;
        for (int i = 0; i < m_detailFields.size(); ++i) {
            const QString name = QStringLiteral("m%1").arg(i);
            // Without a master row the detail holds nothing.
            if (master.value(i).isNull()) {
                conditions << QStringLiteral("1 = 0");
                continue;
            }
            conditions << quoted(m_detailFields[i]) + QStringLiteral(" = :") + name;
            values.set(name, master.value(i));
        }
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    return sql;
}

int TADOTable::run(const QString &sql, const ParameterValues &values)
{
    return statement(sql).execute(sql, values);
}

void TADOTable::initNewRow(QVariantList &row, QList<bool> &assigned)
{
    if (!m_master)
        return;
    const QVariantList master = masterValues();
    for (int i = 0; i < m_detailFields.size(); ++i) {
        const int column = fieldIndex(m_detailFields[i]);
        if (column >= 0 && !master.value(i).isNull()) {
            row[column] = convertToFieldType(column, master.value(i));
            assigned[column] = true;
        }
    }
}

QList<int> TADOTable::keyColumnIndexes() const
{
    QList<int> columns;
    for (const QString &name : m_primaryKey) {
        const int i = fieldIndex(name);
        if (i >= 0)
            columns << i;
    }
    if (columns.isEmpty()) {
        for (int i = 0; i < fieldCount(); ++i)
            columns << i;
    }
    return columns;
}

QString TADOTable::whereKey(const QVariantList &original, ParameterValues &values) const
{
    QStringList conditions;
    for (int column : keyColumnIndexes()) {
        const QVariant v = original.value(column);
        if (v.isNull()) {
            conditions << quoted(fieldName(column)) + QStringLiteral(" IS NULL");
        } else {
            const QString name = QStringLiteral("k%1").arg(column);
            conditions << quoted(fieldName(column)) + QStringLiteral(" = :") + name;
            values.set(name, v);
        }
    }
    return QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QList<TADOTable::NamedRow> TADOTable::namedRows(const QVariantList &row) const
{
    QList<NamedRow> named;
    for (const Reference *reference : {&m_owner, &m_linked}) {
        const int column = reference->field.isEmpty() ? -1 : fieldIndex(reference->field);
        const QVariant code = column >= 0 ? row.value(column) : QVariant();
        if (!code.isNull())
            named << NamedRow{reference, code};
    }
    return named;
}

QString TADOTable::insertStatement(const QStringList &columns, const QStringList &markers,
                                   const QList<NamedRow> &named) const
{
    if (columns.isEmpty())
        return connection()->dialect().insertDefaultsStatement(quoted(m_table));
    const QString into = QStringLiteral("INSERT INTO %1 (%2) ").arg(quoted(m_table), columns.join(QStringLiteral(", ")));
    if (named.isEmpty())
        return into + QStringLiteral("VALUES (%1)").arg(markers.join(QStringLiteral(", ")));
    // Stored once when each row it names is found by its key, and not at
    // all when one is gone: one statement, so none of them can go between
    // the check and the insertion, and their rows stay locked against a
    // delete until the insertion is committed. Shared: other desks storing
    // rows that name the same ones (a new knowledge item's rows name every
    // person) go on meanwhile.
    QStringList from;
    QStringList conditions;
    for (int i = 0; i < named.size(); ++i) {
        const QString alias = QStringLiteral("r%1").arg(i);
        from << quoted(named[i].reference->table) + QLatin1Char(' ') + alias;
        conditions << alias + QLatin1Char('.') + quoted(named[i].reference->key) + QStringLiteral(" = :") + alias;
    }
    return into
        + QStringLiteral("SELECT %1 FROM %2 WHERE %3")
              .arg(markers.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")),
                   conditions.join(QStringLiteral(" AND ")))
        + connection()->dialect().sharedLockingRead();
}

void TADOTable::raiseMissing(const QList<NamedRow> &named)
{
    // The owner is looked for first: without it nothing can be stored under
    // it, whatever else is gone. The last row named needs no look: the
    // others are there.
    const NamedRow *missing = &named.constLast();
    for (int i = 0; i + 1 < named.size(); ++i) {
        ParameterValues values;
        values.set(QStringLiteral("code"), named[i].code);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :code")
                                  .arg(quoted(named[i].reference->table), quoted(named[i].reference->key));
        if (statement(count).scalar(count, values).toInt() == 0) {
            missing = &named[i];
            break;
        }
    }
    const QString message = missing->reference->missingMessage.arg(missing->code.toString());
    if (missing->reference == &m_linked)
        throw LinkedRowNotFoundError(message);
    throw RecordNotFoundError(message);
}

void TADOTable::writeInsert(QVariantList &row, const QList<bool> &assigned)
{
    QStringList columns;
    QStringList markers;
    ParameterValues values;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!assigned.value(i))
            continue;
        const QString name = QStringLiteral("v%1").arg(i);
        columns << quoted(fieldName(i));
        markers << QLatin1Char(':') + name;
        values.set(name, row.value(i));
    }
    const QList<NamedRow> named = namedRows(row);
    for (int i = 0; i < named.size(); ++i)
        values.set(QStringLiteral("r%1").arg(i), named[i].code);
    if (run(insertStatement(columns, markers, named), values) == 0 && !named.isEmpty())
        raiseMissing(named);

    // A key the database assigned (an integer id) is read back, so the row
    // can be edited or deleted later without a re-read.
    for (int column : keyColumnIndexes()) {
        if (row.value(column).isNull() && isIntegerColumn(fieldType(column)) && m_primaryKey.size() == 1)
            row[column] = connection()->lastInsertId().toLongLong();
    }
}

QString TADOTable::readValueCondition(int column, const QVariant &read, ParameterValues &values) const
{
    const QString name = quoted(fieldName(column));
    if (read.isNull())
        return name + QStringLiteral(" IS NULL");
    const QString marker = QStringLiteral("o%1").arg(column);
    const QMetaType type = fieldType(column);
    if (isFloatColumn(type)) {
        const double v = read.toDouble();
        values.set(marker + QStringLiteral("lo"), v - floatMargin(v));
        values.set(marker + QStringLiteral("hi"), v + floatMargin(v));
        return QStringLiteral("%1 BETWEEN :%2lo AND :%2hi").arg(name, marker);
    }
    values.set(marker, read);
    if (isDateColumn(type))
        return connection()->dialect().dayOf(name) + QStringLiteral(" = :") + marker;
    if (isTextColumn(type))
        return connection()->dialect().exactText(name) + QStringLiteral(" = :") + marker;
    return name + QStringLiteral(" = :") + marker;
}

QString TADOTable::whereUnchanged(const QVariantList &original, const QList<int> &changed, ParameterValues &values) const
{
    QString where = whereKey(original, values);
    for (int column : changed)
        where += QStringLiteral(" AND ") + readValueCondition(column, original.value(column), values);
    return where;
}

int TADOTable::update(const QVariantList &row, const QList<int> &changed, const QString &where,
                      const ParameterValues &whereValues)
{
    QStringList sets;
    ParameterValues values = whereValues;
    for (int i : changed) {
        const QString name = QStringLiteral("v%1").arg(i);
        sets << quoted(fieldName(i)) + QStringLiteral(" = :") + name;
        values.set(name, row.value(i));
    }
    return run(QStringLiteral("UPDATE %1 SET %2").arg(quoted(m_table), sets.join(QStringLiteral(", "))) + where,
               values);
}

bool TADOTable::sameReading(int column, const QVariant &a, const QVariant &b) const
{
    if (isFloatColumn(fieldType(column)) && !a.isNull() && !b.isNull())
        return std::abs(a.toDouble() - b.toDouble()) <= floatMargin(b.toDouble());
    return sameValue(a, b);
}

// Reads the row again by its key, as the table reads its rows, and locks it
// until the transaction ends. Exclusive, since the row is changed next: two
// desks that both held it shared would each wait for the other before
// changing it, and the server would refuse one of them.
bool TADOTable::readsAsRead(const QVariantList &original, const QList<int> &columns)
{
    ParameterValues values;
    const QString sql = QStringLiteral("SELECT * FROM ") + quoted(m_table) + whereKey(original, values)
        + connection()->dialect().exclusiveLockingRead();
    QStringList names;
    QList<QVariantList> rows;
    statement(sql).select(
        sql, values, [&](const QStringList &columnNames, const QList<QMetaType> &) { names = columnNames; },
        [&](QVariantList &&row) { rows << std::move(row); });
    if (rows.size() != 1)
        return false;
    for (int column : columns) {
        const auto at = std::find_if(names.cbegin(), names.cend(), [&](const QString &name) {
            return name.compare(fieldName(column), Qt::CaseInsensitive) == 0;
        });
        if (at == names.cend() || !sameReading(column, rows[0].value(at - names.cbegin()), original.value(column)))
            return false;
    }
    return true;
}

void TADOTable::writeUpdate(const QVariantList &original, const QVariantList &row, const QList<bool> &assigned)
{
    // Only the columns this desk changed are written, and only while they
    // still hold what was read: a row another user changed meanwhile is
    // reached by no row instead of being overwritten.
    QList<int> changed;
    for (int i = 0; i < fieldCount(); ++i) {
        if (assigned.value(i) && !sameValue(original.value(i), row.value(i)))
            changed << i;
    }
    if (changed.isEmpty()) {
        ParameterValues values;
        const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + quoted(m_table) + whereKey(original, values);
        if (statement(count).scalar(count, values).toInt() == 0)
            raiseChangedByAnotherUser();
        return;
    }
    // One statement, atomic on its own: no transaction of its own for the
    // save that reaches its row, the common case.
    ParameterValues values;
    const QString where = whereUnchanged(original, changed, values);
    if (update(row, changed, where, values) > 0)
        return;
    runInTransaction(connection(), [&] {
        // A value another tool stored in a form of its own (an empty text in
        // a date, Latin-1 bytes, ...) is never equal to what it reads as.
        // The row was changed by someone else only if, read again as it was
        // read, it now reads otherwise; it stays locked until the commit, so
        // nobody changes it in between.
        if (!readsAsRead(original, changed))
            raiseChangedByAnotherUser();
        ParameterValues keyValues;
        const QString byKey = whereKey(original, keyValues);
        if (update(row, changed, byKey, keyValues) == 0)
            raiseChangedByAnotherUser();
    });
}

void TADOTable::writeDelete(const QVariantList &original)
{
    ParameterValues values;
    const QString where = whereKey(original, values);
    const int touched = run(QStringLiteral("DELETE FROM ") + quoted(m_table) + where, values);
    if (touched == 0)
        throw RecordNotFoundError(QStringLiteral("Il record da eliminare è già stato eliminato da un altro utente "
                                                 "(tabella %1)").arg(m_table));
}
