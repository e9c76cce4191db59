#include "SqlText.h"

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Index just past a quoted run that starts at `from` with `quote`; a doubled
// quote stands for one quote inside the run.
qsizetype skipQuoted(const QString &sql, qsizetype from, QChar quote)
{
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

} // namespace

ParsedSql parseParameters(const QString &sql)
{
    ParsedSql out;
    out.text.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const qsizetype end = skipQuoted(sql, i, c);
            out.text += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('[')) {
            qsizetype end = sql.indexOf(QLatin1Char(']'), i);
            end = end < 0 ? sql.size() : end + 1;
            out.text += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? sql.size() : end;
            out.text += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? sql.size() : end + 2;
            out.text += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameStart(sql[i + 1])
                   && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            out.occurrences << name;
            bool known = false;
            for (const QString &n : std::as_const(out.names))
                known = known || n.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                out.names << name;
            out.text += QLatin1Char('?');
            i = end;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}
