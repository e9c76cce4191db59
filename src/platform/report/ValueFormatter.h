#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// Turns a column value into the text a report prints.
class ValueFormatter
{
public:
    explicit ValueFormatter(const QLocale &locale = QLocale());

    // NULL prints as empty text. With a date pattern (d, dd, m, mm, yy,
    // yyyy; "/" stands for the locale's date separator) a date, or a text
    // holding an ISO date, prints in that pattern; any other value prints as
    // its own text.
    QString format(const QVariant &value, const QString &datePattern = QString()) const;

    // The separator of the locale's short date format ("/" in Italy).
    QChar dateSeparator() const;

    // A date in the locale's short format, always with a four-digit year:
    // short formats often give two digits, which would make 2051 and 1951
    // look alike.
    QString shortDate(const QDate &date) const;

    // A check box is crossed for a value that is not 0; NULL and 0 leave it
    // empty.
    static bool isChecked(const QVariant &value);

private:
    QString formatDate(const QDate &date, const QString &pattern) const;
    QString plainText(const QVariant &value) const;

    QLocale m_locale;
};
