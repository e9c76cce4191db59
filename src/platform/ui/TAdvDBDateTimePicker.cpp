/*
 * A date field bound to a dataset field through a FieldLink. A line edit and a calendar button
 * share one box, which is the labelled body. Field changes arrive through refreshNeeded and
 * showField, which shows the stored date in dd/MM/yyyy. Typing only marks the link modified; the
 * text is parsed and written on Enter, on leaving the edit, or by updateRecord, through the
 * pending writer. A calendar choice, clearing the edit and setDate write at once. When unbound,
 * the picker keeps its own last date and emits dateChanged whenever the shown date changes.
 */
#include "TAdvDBDateTimePicker.h"

#include "FieldLink.h"
#include "OneLineText.h"
#include "platform/db/DatabaseError.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

const QString displayFormat = QStringLiteral("dd/MM/yyyy");

// Date and date-time values convert directly. Anything else is parsed as text, and text that no
// format matches becomes an invalid date instead of an exception.
QDate dateOf(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        return value.toDate();
    try {
        return TAdvDBDateTimePicker::parseDate(value.toString());
    } catch (const ConversionError &) {
        return QDate();
    }
}

} // namespace

TAdvDBDateTimePicker::TAdvDBDateTimePicker(QWidget *parent)
    : LabeledWidget(parent), m_edit(new QLineEdit), m_button(new QToolButton), m_link(new FieldLink(this))
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    // setBody follows this proxy to the edit. The edit's focus policy includes tab focus, so the
    // whole control takes tab focus.
    box->setFocusProxy(m_edit);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    m_edit->setClearButtonEnabled(true);
    // Only the characters a date is written with; whether it is a date is
    // decided when the text is written.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\-]{0,10}")), m_edit));
    m_edit->installEventFilter(this);
    // keepOneLine keeps the date validator, since the edit already has one.
    keepOneLine(m_edit);
    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setText(QStringLiteral("\u25BE"));
    // A click on the button takes no focus from the edit, so it does not trigger the commit that
    // FocusOut does.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Calendario"));
    setBody(box);

    // parseDate may throw ConversionError here for text that is no date. Nothing in this writer
    // catches it.
    m_link->setPendingWriter([this](TField field) {
        const QDate date = parseDate(m_edit->text());
        field.setValue(date.isValid() ? QVariant(date) : QVariant());
    });
    connect(m_link, &FieldLink::refreshNeeded, this, &TAdvDBDateTimePicker::showField);
    connect(m_edit, &QLineEdit::textEdited, this, &TAdvDBDateTimePicker::userEdited);
    connect(m_button, &QToolButton::clicked, this, &TAdvDBDateTimePicker::showCalendar);
}

TDataSource *TAdvDBDateTimePicker::dataSource() const { return m_link->dataSource(); }
void TAdvDBDateTimePicker::setDataSource(TDataSource *source) { m_link->setDataSource(source); }
TDataSet *TAdvDBDateTimePicker::dataSet() const { return m_link->dataSet(); }
QString TAdvDBDateTimePicker::dataField() const { return m_link->fieldName(); }
void TAdvDBDateTimePicker::setDataField(const QString &field) { m_link->setFieldName(field); }
bool TAdvDBDateTimePicker::isModified() const { return m_link->isModified(); }
void TAdvDBDateTimePicker::updateRecord() { m_link->writePending(); }
QString TAdvDBDateTimePicker::text() const { return m_edit->text(); }
bool TAdvDBDateTimePicker::isReadOnly() const { return m_edit->isReadOnly(); }

void TAdvDBDateTimePicker::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_edit->setClearButtonEnabled(!readOnly);
    m_button->setEnabled(!readOnly);
}

QDate TAdvDBDateTimePicker::parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    // Formats are tried in order, and the first valid result wins. Example: "05032024" fails every
    // format with separators, then ddMMyyyy gives 5 March 2024.
    for (const char *format : {"dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "d-M-yyyy", "dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "ddMMyyyy"}) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    throw ConversionError(QStringLiteral("'%1' non è una data valida").arg(text));
}

QDate TAdvDBDateTimePicker::date() const
{
    try {
        return parseDate(m_edit->text());
    } catch (const ConversionError &) {
        return QDate();
    }
}

void TAdvDBDateTimePicker::showDate(const QDate &date)
{
    const QString text = date.isValid() ? date.toString(displayFormat) : QString();
    // Equal text is left alone, because setText would move the cursor to the end even for the same
    // text.
    if (m_edit->text() != text)
        m_edit->setText(text);
    // dateChanged fires only when the date actually differs from the last one shown.
    if (date != m_lastDate) {
        m_lastDate = date;
        emit dateChanged(date);
    }
}

void TAdvDBDateTimePicker::showField()
{
    if (!m_link->isBound())
        return;
    const QVariant value = m_link->value();
    const QDate date = dateOf(value);
    // A stored value that is neither null nor a readable date lands here.
    if (!value.isNull() && !date.isValid()) {
        // Not a date the picker can read: shown as stored rather than hidden.
        m_edit->setText(value.toString());
        return;
    }
    showDate(date);
}

void TAdvDBDateTimePicker::storeDate(const QDate &date)
{
    if (!m_link->isBound()) {
        showDate(date);
        return;
    }
    // The modified flag is cleared only if the link reports that the value was written.
    if (m_link->writeNow([&](TField field) { field.setValue(date.isValid() ? QVariant(date) : QVariant()); }))
        m_link->setModified(false);
    // The field may already have held this date: show it in its own format.
    showField();
}

void TAdvDBDateTimePicker::setDate(const QDate &date)
{
    // When the field is shown, the dataset is put into edit mode if needed and the field is set
    // directly. Otherwise the date is only displayed.
    if (m_link->canShow()) {
        TDataSet *ds = m_link->dataSet();
        if (!ds->isEditing())
            ds->edit();
        TField(ds, m_link->fieldIndex()).setValue(date.isValid() ? QVariant(date) : QVariant());
        m_link->setModified(false);
        showField();
    } else {
        showDate(date);
    }
}

void TAdvDBDateTimePicker::userEdited(const QString &text)
{
    // An empty edit is stored at once instead of waiting for a commit.
    if (text.isEmpty()) {
        // Clearing is a whole value: no date.
        storeDate(QDate());
        return;
    }
    if (m_link->isBound()) {
        // If the link refuses the edit, the field's value is shown again over what was typed.
        if (!m_link->beginUserEdit()) {
            showField();
            return;
        }
        // Marking the link modified leaves the parsing for the commit.
        m_link->setModified(true);
    }
}

void TAdvDBDateTimePicker::commitTyped()
{
    if (m_link->isBound()) {
        m_link->commit();
        return;
    }
    try {
        showDate(parseDate(m_edit->text()));
    } catch (const ConversionError &) {
        // Unreadable text gives way to the last accepted date. dateChanged does not fire, because
        // the date is unchanged.
        showDate(m_lastDate);
        m_edit->setText(m_lastDate.isValid() ? m_lastDate.toString(displayFormat) : QString());
    }
}

void TAdvDBDateTimePicker::userPicked(const QDate &date)
{
    if (m_calendar)
        m_calendar->hide();
    // Alt+Down opens the calendar even when the picker is read-only, so a choice must be refused
    // here.
    if (isReadOnly())
        return;
    storeDate(date);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void TAdvDBDateTimePicker::showCalendar()
{
    if (!m_calendar) {
        // Created once, on first use, as a popup. Both a click and activation choose a date.
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, &TAdvDBDateTimePicker::userPicked);
        connect(m_calendar, &QCalendarWidget::activated, this, &TAdvDBDateTimePicker::userPicked);
    }
    const QDate shown = date();
    // Unreadable or empty text makes date() invalid, so the calendar opens on today.
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_calendar->adjustSize();
    m_calendar->move(m_edit->mapToGlobal(QPoint(0, m_edit->height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

bool TAdvDBDateTimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving the edit commits what was typed. Enter also commits, but the key still goes
            // on to the edit. Alt+Down is consumed.
            commitTyped();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                commitTyped();
            } else if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
                showCalendar();
                return true;
            }
        }
    }
    return LabeledWidget::eventFilter(watched, event);
}
