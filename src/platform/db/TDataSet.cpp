/*
 * Holds a result set in memory as rows of QVariants, with column names and types, filled by the
 * virtual readRows when open runs. Navigation moves a current index and keeps bof/eof flags.
 * Editing works on a copy of one row (m_buffer) plus per-column assigned flags. post hands the row
 * to the virtual writeInsert or writeUpdate, whose defaults here refuse as read-only. TField is
 * only a dataset and column index, so every read or write goes through the dataset. Calls must
 * follow this order: open, then edit, insert or append, then setValue, then post or cancel; moving
 * or locating posts a pending edit first.
 */
#include "TDataSet.h"

#include "DatabaseError.h"
#include "TADOConnection.h"

#include <QLocale>

#include <cmath>

namespace {

bool isTextType(const QMetaType &type)
{
    // A column of invalid type counts as text, so values for a column of unknown type are stored
    // as given.
    return type.id() == QMetaType::QString || type.id() == QMetaType::QByteArray
        || type.id() == QMetaType::QChar || !type.isValid();
}

bool isIntegerType(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    // Bool counts as an integer, so booleans are converted and compared as 0 or 1.
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloatType(const QMetaType &type)
{
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

bool isDateType(const QMetaType &type)
{
    return type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime;
}

// Floats follow the locale the program sets at start, without thousands
// separators either way: "1.250" is then refused instead of being read as
// 1250 or as 1,25, and what is shown reads back as the same number.
QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// Formats are tried in order and the first valid one wins, so day-first forms are read before the
// ISO one. Text that no format accepts, including empty text, gives an invalid QDate.
QDate parseDate(const QString &text)
{
    for (const char *format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd-MM-yyyy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

// Gives the shortest text that reads back as the same double, in numberLocale. With a comma as
// decimal mark, 1250.75 gives "1250,75".
QString floatText(double value)
{
    return numberLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

// Null equals only null. If either side is a QString, both compare as text, so 5 and "5" are
// equal. Dates compare by day only, so a QDateTime and a QDate of the same day are equal. Any
// float makes the comparison an exact double one. Two integers, Bool included, compare as long
// long, and anything else uses QVariant ==.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    if (ta == QMetaType::QString || tb == QMetaType::QString)
        return a.toString() == b.toString();
    if (ta == QMetaType::QDate || tb == QMetaType::QDate || ta == QMetaType::QDateTime || tb == QMetaType::QDateTime)
        return a.toDate() == b.toDate();
    if (isFloatType(a.metaType()) || isFloatType(b.metaType()))
        return a.toDouble() == b.toDouble();
    if (isIntegerType(a.metaType()) && isIntegerType(b.metaType()))
        return a.toLongLong() == b.toLongLong();
    return a == b;
}

// ---- TField --------------------------------------------------------------

QString TField::fieldName() const { return m_dataSet->fieldName(m_index); }
QMetaType TField::dataType() const { return m_dataSet->fieldType(m_index); }
// Goes through TDataSet::value, so while the dataset is editing this reads the edit buffer, not
// the stored row.
QVariant TField::value() const { return m_dataSet->value(m_index); }
void TField::setValue(const QVariant &value) { m_dataSet->setValue(m_index, value); }
bool TField::isNull() const { return value().isNull(); }
void TField::clear() { setValue(QVariant()); }

// Null gives an empty string. A QDateTime is shown as its day alone, without the time.
QString TField::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (isFloatType(v.metaType()))
        return floatText(v.toDouble());
    return v.toString();
}

// Null reads as 0; a value that does not convert, such as "abc", raises ConversionError.
qlonglong TField::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' non è un numero intero valido").arg(v.toString()));
    return n;
}

double TField::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' non è un numero valido").arg(v.toString()));
    return d;
}

// Unlike the numeric getters, this never throws: text that no format accepts gives an invalid
// QDate.
QDate TField::asDate() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDate();
    if (v.metaType().id() == QMetaType::QString)
        return parseDate(v.toString());
    return v.toDate();
}

bool TField::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().trimmed() != QLatin1String("0") && !v.toString().trimmed().isEmpty();
    return v.toLongLong() != 0;
}

void TField::setAsString(const QString &text)
{
    // The driver ends a text at its first NUL: refused, so that nothing
    // shorter than what the user sees is ever stored.
    if (text.contains(QChar(u'\0')))
        throw ConversionError(QStringLiteral("Il testo contiene un carattere nullo (NUL), che non si può memorizzare: "
                                             "toglierlo e riprovare"));
    const QMetaType type = dataType();
    // Text columns store the text untrimmed, so any surrounding spaces are kept.
    if (isTextType(type)) {
        setValue(text);
        return;
    }
    const QString trimmed = text.trimmed();
    // For the other types, blank text clears the field to null instead of failing to parse.
    if (trimmed.isEmpty()) {
        setValue(QVariant());
        return;
    }
    if (isIntegerType(type)) {
        bool ok = false;
        const qlonglong n = trimmed.toLongLong(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' non è un numero intero valido").arg(text));
        setValue(n);
    } else if (isFloatType(type)) {
        bool ok = false;
        const double d = numberLocale().toDouble(trimmed, &ok);
        // Infinity and NaN are refused as well. The message shows floatText(1250.75), so the
        // example follows the current locale.
        if (!ok || !std::isfinite(d))
            throw ConversionError(QStringLiteral("'%1' non è un numero valido: scrivere ad esempio %2")
                                      .arg(text, floatText(1250.75)));
        setValue(d);
    } else if (isDateType(type)) {
        const QDate d = parseDate(trimmed);
        if (!d.isValid())
            throw ConversionError(QStringLiteral("'%1' non è una data valida").arg(text));
        setValue(d);
    } else {
        // Any other type stores the raw text, which setValue then tries to convert to the column's
        // type.
        setValue(text);
    }
}

// ---- TDataSet ------------------------------------------------------------

TDataSet::TDataSet(QObject *owner) : QObject(owner) {}

TDataSet::~TDataSet()
{
    // Unregisters from the connection so that it keeps no pointer to this dataset.
    if (m_connection)
        m_connection->detach(this);
}

void TDataSet::setConnection(TADOConnection *connection)
{
    if (m_connection == connection)
        return;
    // Rows read through the old connection are dropped before switching. The statements then
    // follow the new connection, which is also told about this dataset.
    close();
    if (m_connection)
        m_connection->detach(this);
    m_connection = connection;
    m_statements.setConnection(connection);
    if (m_connection)
        m_connection->attach(this);
}

void TDataSet::requireConnection() const
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("%1: nessuna connessione").arg(objectName()));
}

void TDataSet::requireActive() const
{
    if (!active())
        throw StateError(QStringLiteral("%1: il dataset è chiuso").arg(objectName()));
}

void TDataSet::setState(DataSetState state)
{
    // stateChanged is emitted only on a real change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void TDataSet::open()
{
    if (active())
        return;
    // Checked before readRows, which subclasses run through connection() without checking it.
    requireConnection();
    Columns columns;
    QList<QVariantList> rows;
    readRows(columns, rows);
    m_fieldNames = columns.names;
    m_fieldTypes = columns.types;
    m_rows = std::move(rows);
    // The first row becomes current, or -1 when nothing was read. bof starts true, and eof is true
    // only when there are no rows.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setState(DataSetState::Browse);
    emit activeChanged(true);
    emit rowsReset();
    emit currentChanged(m_current);
}

void TDataSet::close()
{
    if (!active())
        return;
    // A pending edit or insert is discarded, not posted. Field names and types stay, so fieldIndex
    // still works after close.
    m_rows.clear();
    m_buffer.clear();
    m_assigned.clear();
    m_current = -1;
    m_eof = m_bof = true;
    setState(DataSetState::Inactive);
    emit activeChanged(false);
    emit rowsReset();
    emit currentChanged(-1);
}

void TDataSet::reread()
{
    // Taken before close because it needs the rows; gotoBookmark looks for the row by key and
    // otherwise falls back to its old position.
    const Bookmark mark = bookmark();
    close();
    open();
    if (mark.isValid())
        gotoBookmark(mark);
}

void TDataSet::checkBrowseMode()
{
    requireActive();
    // Moving away saves pending changes. If post throws, the move does not happen and the edit
    // stays open.
    if (isEditing())
        post();
}

void TDataSet::moveTo(int row)
{
    checkBrowseMode();
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return;
    }
    // Out-of-range rows are clamped, and bof/eof record the overshoot. With 5 rows, moveTo(7)
    // makes row 4 current with eof true, and moveTo(-1) makes row 0 current with bof true.
    const int target = std::clamp(row, 0, int(m_rows.size()) - 1);
    m_bof = row <= 0;
    m_eof = row >= m_rows.size();
    if (target != m_current) {
        m_current = target;
        emit currentChanged(m_current);
    }
}

void TDataSet::first()
{
    moveTo(0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void TDataSet::last()
{
    moveTo(int(m_rows.size()) - 1);
    // moveTo(size - 1) leaves eof false, so it is forced here: after last, eof is true while the
    // last row is current. With a single row, bof is then reset to false.
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void TDataSet::next()
{
    checkBrowseMode();
    // At the last row only eof is set; the current row stays and no signal is emitted.
    if (m_current + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

void TDataSet::prior()
{
    checkBrowseMode();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
}

int TDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        // The first name that matches without case wins.
        if (m_fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TField TDataSet::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw NameError(QStringLiteral("%1: campo '%2' non trovato").arg(objectName(), name));
    return TField(this, i);
}

QVariant TDataSet::value(int column) const
{
    if (column < 0 || column >= m_fieldNames.size())
        return QVariant();
    // While editing, the buffer is returned, so uncommitted input is visible.
    if (isEditing())
        return m_buffer.value(column);
    return valueAt(m_current, column);
}

QVariant TDataSet::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    // Only the current row reads from the buffer; other rows show their stored values.
    if (row == m_current && isEditing())
        return m_buffer.value(column);
    return m_rows[row].value(column);
}

// Values are coerced to the column's type, and one that fails to convert is kept as it is. "12"
// for an integer column becomes 12 as a long long, and "x" stays "x". true for a Bool column
// becomes 1, and a QDateTime for a QDate column becomes its day.
QVariant TDataSet::convertToFieldType(int column, const QVariant &value) const
{
    if (value.isNull())
        return QVariant();
    const QMetaType type = fieldType(column);
    if (isTextType(type) && value.metaType().id() != QMetaType::QString)
        return value.toString();
    if (isIntegerType(type) && value.metaType().id() != QMetaType::LongLong) {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (ok)
            return n;
    }
    if (isFloatType(type) && value.metaType().id() != QMetaType::Double) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            return d;
    }
    if (type.id() == QMetaType::QDate && value.metaType().id() == QMetaType::QDateTime)
        return value.toDate();
    return value;
}

void TDataSet::setValue(int column, const QVariant &value)
{
    if (!isEditing())
        throw StateError(QStringLiteral("%1: il dataset non è in modifica").arg(objectName()));
    if (column < 0 || column >= m_fieldNames.size())
        throw NameError(QStringLiteral("%1: campo %2 non trovato").arg(objectName()).arg(column));
    const QVariant converted = convertToFieldType(column, value);
    // A column counts as assigned even when the new value equals the old one, so an insert still
    // writes it. valueChanged is emitted only on a real change.
    m_assigned[column] = true;
    if (sameValue(m_buffer[column], converted))
        return;
    m_buffer[column] = converted;
    emit valueChanged(column);
}

void TDataSet::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (m_current < 0)
        throw StateError(QStringLiteral("%1: nessun record da modificare").arg(objectName()));
    // The buffer starts as a copy of the stored row with no column assigned. writeUpdate then
    // writes only the assigned columns that differ from the stored row.
    m_buffer = m_rows[m_current];
    m_assigned = QList<bool>(m_fieldNames.size(), false);
    setState(DataSetState::Edit);
}

void TDataSet::startNewRow(int position)
{
    // A pending edit is posted first. m_rowBeforeInsert remembers where to go back to on cancel.
    checkBrowseMode();
    m_rowBeforeInsert = m_current;
    QVariantList row(m_fieldNames.size());
    m_assigned = QList<bool>(m_fieldNames.size(), false);
    // The subclass may prefill values and mark them assigned. The blank row is also placed in
    // m_rows, so row counts and positions include it until it is posted or cancelled.
    initNewRow(row, m_assigned);
    m_buffer = row;
    m_rows.insert(position, row);
    m_current = position;
    m_bof = m_eof = false;
    setState(DataSetState::Insert);
    emit rowsReset();
    emit currentChanged(m_current);
}

// The new row goes at the current position, pushing that row down, or at 0 when there is none.
void TDataSet::insert() { startNewRow(m_current < 0 ? 0 : m_current); }
void TDataSet::append()
{
    requireActive();
    startNewRow(int(m_rows.size()));
}

void TDataSet::addRecordUpdater(QObject *control, std::function<void()> updater)
{
    // Each control has at most one updater. Entries whose control has been deleted are pruned here
    // as well.
    removeRecordUpdater(control);
    m_updaters.append({QPointer<QObject>(control), std::move(updater)});
}

void TDataSet::removeRecordUpdater(QObject *control)
{
    m_updaters.removeIf([control](const auto &entry) { return entry.first == control || entry.first.isNull(); });
}

void TDataSet::updateRecord()
{
    if (!isEditing())
        return;
    // Loops over a copy, so an updater may add or remove updaters safely. Deleted controls are
    // skipped.
    const auto updaters = m_updaters;
    for (const auto &entry : updaters) {
        if (entry.first)
            entry.second();
    }
}

void TDataSet::post()
{
    requireActive();
    // Controls copy what they show into the buffer before it is written.
    updateRecord();
    if (m_state == DataSetState::Insert) {
        // writeInsert gets a copy it may fill, for example with a generated key. If it throws, the
        // state stays Insert and the buffer is unchanged.
        QVariantList row = m_buffer;
        writeInsert(row, m_assigned);
        m_rows[m_current] = row;
        if (!keepsPostedRows())
            forgetPostedRow();
    } else if (m_state == DataSetState::Edit) {
        // m_rows[m_current] still holds the row as read, which writeUpdate compares against before
        // it is overwritten.
        writeUpdate(m_rows[m_current], m_buffer, m_assigned);
        m_rows[m_current] = m_buffer;
    } else {
        return;
    }
    m_buffer.clear();
    m_assigned.clear();
    setState(DataSetState::Browse);
    emit rowsReset();
    emit currentChanged(m_current);
}

TDataSet::PendingRow TDataSet::pendingRow() const
{
    PendingRow pending;
    // A dataset that is not editing gives a default PendingRow.
    if (!isEditing())
        return pending;
    pending.state = m_state;
    pending.row = m_current;
    pending.stored = m_rows[m_current];
    pending.entered = m_buffer;
    pending.assigned = m_assigned;
    pending.rowBeforeInsert = m_rowBeforeInsert;
    return pending;
}

void TDataSet::returnToPending(const PendingRow &pending)
{
    // Acts only when the snapshot was taken while editing and the dataset is now browsing.
    if (pending.state == DataSetState::Browse || m_state != DataSetState::Browse)
        return;
    // A dataset that only appends forgot the posted row.
    const bool forgotten = pending.state == DataSetState::Insert && !keepsPostedRows();
    // A forgotten insert may go back at the end, while a kept row must still exist. With 3 rows,
    // position 3 is accepted for a forgotten insert (3 > 3 is false) but refused otherwise (3 >
    // 2).
    if (pending.row > m_rows.size() - (forgotten ? 0 : 1))
        return;
    if (forgotten)
        m_rows.insert(pending.row, pending.stored);
    else
        m_rows[pending.row] = pending.stored;
    m_current = pending.row;
    m_bof = m_eof = false;
    m_buffer = pending.entered;
    m_assigned = pending.assigned;
    m_rowBeforeInsert = pending.rowBeforeInsert;
    setState(pending.state);
    emit rowsReset();
    emit currentChanged(m_current);
}

void TDataSet::forgetPostedRow()
{
    // The posted row leaves memory, and the row current before the insert comes back, clamped to
    // the rows left.
    m_rows.removeAt(m_current);
    m_current = m_rows.isEmpty() ? -1 : std::clamp(m_rowBeforeInsert, 0, int(m_rows.size()) - 1);
    m_eof = m_bof = m_rows.isEmpty();
}

void TDataSet::cancel()
{
    // An insert removes its blank row, an edit only drops its buffer, and in any other state
    // cancel does nothing.
    if (m_state == DataSetState::Insert) {
        m_rows.removeAt(m_current);
        m_current = m_rows.isEmpty() ? -1 : std::clamp(m_rowBeforeInsert, 0, int(m_rows.size()) - 1);
        m_eof = m_bof = m_rows.isEmpty();
    } else if (m_state != DataSetState::Edit) {
        return;
    }
    m_buffer.clear();
    m_assigned.clear();
    setState(DataSetState::Browse);
    emit rowsReset();
    emit currentChanged(m_current);
}

void TDataSet::deleteRecord()
{
    requireActive();
    // A row being inserted is not stored yet, so only the blank row goes.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        throw StateError(QStringLiteral("%1: nessun record da eliminare").arg(objectName()));
    // The edit is dropped first, so writeDelete gets the row as read, not the edited values.
    if (m_state == DataSetState::Edit)
        cancel();
    writeDelete(m_rows[m_current]);
    m_rows.removeAt(m_current);
    // The current index now points to the row that followed, or to the new last row; it is -1 when
    // none are left.
    if (m_current >= m_rows.size())
        m_current = int(m_rows.size()) - 1;
    m_eof = m_bof = m_rows.isEmpty();
    emit rowsReset();
    emit currentChanged(m_current);
}

void TDataSet::writeInsert(QVariantList &, const QList<bool> &)
{
    // Default for read-only datasets; subclasses that write override all three methods.
    throw StateError(QStringLiteral("%1: il dataset è di sola lettura").arg(objectName()));
}

void TDataSet::writeUpdate(const QVariantList &, const QVariantList &, const QList<bool> &)
{
    throw StateError(QStringLiteral("%1: il dataset è di sola lettura").arg(objectName()));
}

void TDataSet::writeDelete(const QVariantList &)
{
    throw StateError(QStringLiteral("%1: il dataset è di sola lettura").arg(objectName()));
}

bool TDataSet::rowMatches(int row, const QList<int> &columns, const QVariantList &values) const
{
    for (int i = 0; i < columns.size(); ++i) {
        // A missing wanted value reads as null, so it matches only a null column.
        if (!sameValue(m_rows[row].value(columns[i]), values.value(i)))
            return false;
    }
    return true;
}

bool TDataSet::locate(const QString &fields, const QVariant &values)
{
    checkBrowseMode();
    QList<int> columns;
    // Names are separated by ';', and an unknown name raises NameError. One field takes the value
    // as it is, while several expect a list, as in locate("a;b", QVariantList{1, "x"}).
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        columns << fieldByName(name.trimmed()).index();
    const QVariantList wanted = columns.size() == 1 ? QVariantList{values} : values.toList();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (rowMatches(row, columns, wanted)) {
            moveTo(row);
            m_eof = m_bof = false;
            return true;
        }
    }
    // When nothing matches, the current row stays where it was.
    return false;
}

QList<int> TDataSet::keyColumns() const
{
    const QStringList names = m_keyFields.isEmpty() ? defaultKeyFields() : m_keyFields;
    QList<int> columns;
    for (const QString &name : names) {
        const int i = fieldIndex(name);
        if (i >= 0)
            columns << i;
    }
    // If any key name has no column, every column becomes the key. For example, keys "id;code"
    // with no "code" column give all columns.
    if (columns.isEmpty() || columns.size() != names.size()) {
        columns.clear();
        for (int i = 0; i < m_fieldNames.size(); ++i)
            columns << i;
    }
    return columns;
}

Bookmark TDataSet::bookmark() const
{
    Bookmark mark;
    if (!active() || m_current < 0)
        return mark;
    mark.row = m_current;
    // While editing, the key comes from the buffer, so it reflects entered values.
    const QVariantList &row = isEditing() ? m_buffer : m_rows[m_current];
    for (int column : keyColumns())
        mark.key << row.value(column);
    return mark;
}

bool TDataSet::gotoBookmark(const Bookmark &mark)
{
    checkBrowseMode();
    if (!mark.isValid() || m_rows.isEmpty())
        return false;
    const QList<int> columns = keyColumns();
    if (columns.size() == mark.key.size()) {
        for (int row = 0; row < m_rows.size(); ++row) {
            if (rowMatches(row, columns, mark.key)) {
                moveTo(row);
                m_eof = m_bof = false;
                return true;
            }
        }
    }
    // When the key is not found, or the key width has changed, the old position is used, clamped,
    // and the result is false.
    moveTo(std::min(mark.row, int(m_rows.size()) - 1));
    m_eof = m_bof = false;
    return false;
}
