/*
 * Turns a QVariant into display text under a locale. format returns an empty text for null values.
 * When the object has a date pattern and the value reads as a date, format sends it through
 * formatDate; otherwise it uses plainText, which writes dates in the locale's short form with a
 * four-digit year. isChecked decides a check box's state from the same kinds of values.
 */
#include "platform/report/ValueFormatter.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

QDate dateOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        // An ISO date in the first ten characters counts only when nothing follows it, or when a
        // space or T starts a time after it; any other tail means no date.
        const bool onlyTimeFollows = text.size() == 10 || text.at(10) == QLatin1Char(' ') || text.at(10) == QLatin1Char('T');
        return onlyTimeFollows ? date : QDate();
    }
    default:
        return QDate();
    }
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

ValueFormatter::ValueFormatter(const QLocale &locale)
    : m_locale(locale)
{
}

QString ValueFormatter::format(const QVariant &value, const QString &datePattern) const
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (!datePattern.isEmpty()) {
        const QDate date = dateOf(value);
        // A value that is not a date ignores the pattern and is written as plain text, so a number
        // under a date format still shows.
        if (date.isValid())
            return formatDate(date, datePattern);
    }
    return plainText(value);
}

QChar ValueFormatter::dateSeparator() const
{
    // Takes the first character of the locale's short date form that is neither a letter nor a
    // space, such as the dot of a dotted form; / when there is none.
    for (const QChar c : m_locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace())
            return c;
    }
    return QLatin1Char('/');
}

bool ValueFormatter::isChecked(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // For a value that is not a bool, any non-zero number counts as checked, and otherwise any
    // non-blank text. The text "0" reads as the number 0 and is unchecked, while "no" is non-blank
    // and checked.
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    if (numeric)
        return number != 0.0;
    return !value.toString().trimmed().isEmpty();
}

QString ValueFormatter::formatDate(const QDate &date, const QString &pattern) const
{
    QString result;
    // Reads the pattern in runs of one repeated character. d and m give the number unpadded for
    // one letter and padded to two digits for more. y gives the last two digits for one or two
    // letters and the whole year for three or more. A / becomes the locale's separator, repeated
    // as often as it was; any other character is copied.
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        int run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('d'))
            result += run == 1 ? QString::number(date.day()) : twoDigits(date.day());
        else if (c == QLatin1Char('m'))
            result += run == 1 ? QString::number(date.month()) : twoDigits(date.month());
        else if (c == QLatin1Char('y'))
            result += run <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
        else if (c == QLatin1Char('/'))
            result += QString(run, dateSeparator());
        else
            result += QString(run, c);
        i += run;
    }
    return result;
}

QString ValueFormatter::shortDate(const QDate &date) const
{
    QString pattern = m_locale.dateFormat(QLocale::ShortFormat);
    // A lone yy becomes yyyy so that short dates show the whole year; the look-arounds leave an
    // existing yyyy untouched.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    pattern.replace(twoDigitYear, QStringLiteral("yyyy"));
    return m_locale.toString(date, pattern);
}

QString ValueFormatter::plainText(const QVariant &value) const
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return shortDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // A moment at midnight is shown as its date alone.
        if (moment.time() == QTime(0, 0))
            return shortDate(moment.date());
        return m_locale.toString(moment, QLocale::ShortFormat);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale = m_locale;
        // Shortest round-trip digits with the locale's decimal mark and no group separators.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}
