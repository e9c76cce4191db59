/*
 * Turns stored variant values into the text that controls and grid cells show, and decides whether
 * a value counts as a ticked check box.
 */
#include "FieldText.h"

#include "platform/db/TDataSet.h"

#include <QDate>
#include <QDateTime>

namespace FieldText {

QString display(const QVariant &value)
{
    // Both an invalid QVariant and a typed null give empty text.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        // A date-time loses its time of day.
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        return floatText(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString singleLine(const QVariant &value)
{
    QString text = display(value);
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        // "\r\n" is replaced first so that such a break becomes one blank, not two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    return text;
}

bool isTicked(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    bool numeric = false;
    // Numbers and numeric strings convert, so "0" is unticked and "2" ticked. For any other value
    // only "true", in any case and with blanks trimmed, counts.
    const double number = value.toDouble(&numeric);
    if (numeric)
        return number != 0.0;
    return display(value).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace FieldText
