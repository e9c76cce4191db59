/*
 * Keeps one control's binding to a field in step with the dataset behind its data source, and
 * carries the control's edits into that field. setDataSource and setFieldName both end in a
 * refresh request. followDataSet hooks the dataset's signals and registers writePending as its
 * record updater, so pending typed text is written before a post. User changes go through
 * beginUserEdit and then either writeNow or the pending path of setModified, commit and
 * writePending. m_startingEdit holds off the refresh that the dataset's own state change causes
 * during that edit().
 */
#include "FieldLink.h"

#include "Dialogs.h"
#include "LabeledWidget.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"

#include <QRegularExpression>

#include <QDebug>

// The control is the link's QObject parent, which fieldCaption relies on to reach the control's
// label.
FieldLink::FieldLink(QObject *control) : QObject(control) {}

FieldLink::~FieldLink()
{
    // The updater is removed so the dataset cannot call writePending on a destroyed link; the
    // QPointer skips a dataset that is already gone.
    if (m_dataSet)
        m_dataSet->removeRecordUpdater(this);
}

void FieldLink::setDataSource(TDataSource *source)
{
    if (m_source == source)
        return;
    // Drops only the connections from the old source to this link.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source)
        connect(m_source, &TDataSource::dataSetChanged, this, &FieldLink::followDataSet);
    // Runs even when the new source has the same dataset, so a change of source always refreshes
    // the control.
    followDataSet();
}

void FieldLink::setFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    // The new name may exist where the old one did not, so the missing-field warning may be given
    // once more.
    m_warnedMissingField = false;
    notifyRefresh();
}

void FieldLink::followDataSet()
{
    TDataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // The link is hooked again only when the dataset object differs, which avoids duplicate
    // connections and a second record updater.
    if (ds != m_dataSet) {
        if (m_dataSet) {
            disconnect(m_dataSet, nullptr, this, nullptr);
            m_dataSet->removeRecordUpdater(this);
        }
        m_dataSet = ds;
        if (ds) {
            connect(ds, &TDataSet::activeChanged, this, &FieldLink::recordChanged);
            connect(ds, &TDataSet::rowsReset, this, &FieldLink::recordChanged);
            connect(ds, &TDataSet::currentChanged, this, &FieldLink::recordChanged);
            connect(ds, &TDataSet::stateChanged, this, &FieldLink::recordChanged);
            connect(ds, &TDataSet::valueChanged, this, &FieldLink::fieldChanged);
            connect(ds, &QObject::destroyed, this, &FieldLink::notifyRefresh);
            ds->addRecordUpdater(this, [this] { writePending(); });
        }
    }
    notifyRefresh();
}

void FieldLink::recordChanged()
{
    notifyRefresh();
}

void FieldLink::fieldChanged(int column)
{
    // Changes to other columns leave the control's pending text alone.
    if (column == fieldIndex())
        notifyRefresh();
}

void FieldLink::notifyRefresh()
{
    // The dataset entering edit state because this control asked for it must
    // not wipe out the keystroke that caused it.
    if (m_startingEdit)
        return;
    // Any pending text is dropped, and the control shows the stored value again.
    m_modified = false;
    emit refreshNeeded();
}

int FieldLink::fieldIndex() const
{
    if (!m_dataSet || !m_dataSet->active() || m_fieldName.isEmpty())
        return -1;
    return m_dataSet->fieldIndex(m_fieldName);
}

QVariant FieldLink::value() const
{
    const int column = fieldIndex();
    return column < 0 ? QVariant() : m_dataSet->value(column);
}

QString FieldLink::text() const
{
    const int column = fieldIndex();
    if (column < 0 || m_dataSet->recNo() < 0)
        return QString();
    return TField(m_dataSet, column).asString();
}

bool FieldLink::beginUserEdit()
{
    // An unbound control takes every change, as a plain widget would.
    if (!isBound())
        return true;
    if (!m_dataSet || !m_dataSet->active())
        return false;
    if (fieldIndex() < 0) {
        // Warns once for each field name and reports the failure every time.
        if (!m_warnedMissingField) {
            qWarning().noquote() << QStringLiteral("%1: campo '%2' non trovato in %3")
                                        .arg(parent()->objectName(), m_fieldName, m_dataSet->objectName());
            m_warnedMissingField = true;
        }
        return false;
    }
    if (m_dataSet->isEditing())
        return true;
    // The flag spans only the edit() call, so the state change that edit() fires keeps m_modified,
    // while later refreshes still clear it.
    m_startingEdit = true;
    const bool ok = Dialogs::guard([this] { m_dataSet->edit(); });
    m_startingEdit = false;
    return ok;
}

bool FieldLink::writeNow(const Writer &write)
{
    if (!isBound())
        return true;
    bool ok = beginUserEdit();
    if (ok) {
        ok = Dialogs::guard([&] {
            // The field is looked up again under the guard, where a missing field becomes a
            // NameError that the guard reports.
            const int column = fieldIndex();
            if (column < 0)
                throw NameError(QStringLiteral("campo '%1' non trovato").arg(m_fieldName));
            write(TField(m_dataSet, column));
        });
    }
    // On any failure the control shows the stored value again and drops what the user set.
    if (!ok)
        notifyRefresh();
    return ok;
}

bool FieldLink::mayWrite() const
{
    if (!m_modified || !m_writer || !m_dataSet || !m_dataSet->isEditing())
        return false;
    // With writesInInsert off, an inserted row keeps the text pending for the window to copy.
    if (!m_writesInInsert && m_dataSet->state() == DataSetState::Insert)
        return false;
    return fieldIndex() >= 0;
}

void FieldLink::writePending()
{
    if (!mayWrite())
        return;
    // mayWrite has checked that fieldIndex() >= 0. m_modified is cleared only after the writer
    // returns, so a throw leaves the text pending.
    m_writer(TField(m_dataSet, fieldIndex()));
    m_modified = false;
}

void FieldLink::commit()
{
    try {
        writePending();
    } catch (const ConversionError &) {
        // Left pending on purpose: the post reports it, with the row still
        // open for the user to correct.
    } catch (const std::exception &error) {
        // Other errors are shown at once, and the text also stays pending because writePending did
        // not clear m_modified.
        Dialogs::showException(error);
    }
}

QString fieldCaption(const QObject *window, const QString &table, const QString &column)
{
    // The first matching bound, labelled control with a non-empty caption wins; table and column
    // are compared without regard to case.
    for (const FieldLink *link : window->findChildren<FieldLink *>()) {
        const auto *dataSet = qobject_cast<const TADOTable *>(link->dataSet());
        const auto *control = qobject_cast<const LabeledWidget *>(link->parent());
        if (!dataSet || !control || dataSet->tableName().compare(table, Qt::CaseInsensitive) != 0
            || link->fieldName().compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // The label without the "&" that marks its shortcut key.
        static const QRegularExpression shortcutMark(QStringLiteral("&(.)"));
        // For example "&Data" becomes "Data", and "&&" becomes "&".
        const QString caption = control->labelText().replace(shortcutMark, QStringLiteral("\\1")).trimmed();
        if (!caption.isEmpty())
            return caption;
    }
    return {};
}
