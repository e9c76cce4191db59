/*
 * Rewrites a statement written with ":name" markers into one with positional "?" markers for the
 * driver, in one pass over its characters. Text literals, quoted names and comments are stepped
 * over whole, so nothing inside them is taken for a marker. A literal holding ":" or "?" becomes a
 * "?" itself, its value kept in literals under its position. Each ":name" becomes "?", with
 * occurrences listing the name at each position and names listing each name once. A "*" that
 * stands for every column sets selectsAllColumns. writtenTable picks the target table out of an
 * INSERT or UPDATE.
 */
#include "SqlText.h"

#include <QRegularExpression>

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
            // A doubled quote stays inside the run: 'it''s' is read as one literal.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed run goes to the end of the text.
    return sql.size();
}

// The value of a single-quoted literal, its doubled quotes made single.
QString literalValue(const QString &quoted)
{
    // Strips the outer quotes, or only the opening one when the closing one is absent: 'it''s'
    // gives it's.
    QString inner = quoted.mid(1, quoted.size() - (quoted.endsWith(QLatin1Char('\'')) && quoted.size() > 1 ? 2 : 1));
    return inner.replace(QLatin1String("''"), QLatin1String("'"));
}

bool holdsMarkerLikeText(const QString &text)
{
    return text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('?'));
}

// Whether a "*" that follows `before` (the statement so far) stands for every
// column: after SELECT, DISTINCT or ALL, after a comma of the column list, or
// after a table's name and a dot; not in count(*) nor as a product.
bool isColumnWildcard(const QString &before)
{
    qsizetype end = before.size();
    while (end > 0 && before[end - 1].isSpace())
        --end;
    if (end == 0)
        return false;
    const QChar last = before[end - 1];
    if (last == QLatin1Char('.') || last == QLatin1Char(','))
        return true;
    qsizetype start = end;
    while (start > 0 && isNameChar(before[start - 1]))
        --start;
    const QStringView word = QStringView(before).mid(start, end - start);
    for (const char *keyword : {"SELECT", "DISTINCT", "ALL"}) {
        if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

class Parser
{
public:
    Parser(const QString &sql, QChar identifierQuote) : m_sql(sql), m_quote(identifierQuote)
    {
        m_out.text.reserve(sql.size());
    }

    ParsedSql run()
    {
        while (m_i < m_sql.size())
            step();
        return std::move(m_out);
    }

private:
    bool at(qsizetype i, const char *two) const
    {
        return i + 1 < m_sql.size() && m_sql[i] == QLatin1Char(two[0]) && m_sql[i + 1] == QLatin1Char(two[1]);
    }

    void step()
    {
        const QChar c = m_sql[m_i];
        if (c == QLatin1Char('\''))
            textLiteral();
        else if (c == QLatin1Char('"') || c == QLatin1Char('`'))
            copyUpTo(skipQuoted(m_sql, m_i, c));
        else if (c == QLatin1Char('['))
            bracketedName();
        else if (at(m_i, "--"))
            lineComment();
        else if (at(m_i, "/*"))
            blockComment();
        else if (c == QLatin1Char(':') && m_i + 1 < m_sql.size() && isNameStart(m_sql[m_i + 1])
                 && (m_i == 0 || m_sql[m_i - 1] != QLatin1Char(':')))
            parameter();
        else {
            // Checked against the text written so far, where comments are already spaces: "t.*"
            // and "SELECT *" match, while "count(*)" and "a * b" do not.
            if (c == QLatin1Char('*') && isColumnWildcard(m_out.text))
                m_out.selectsAllColumns = true;
            copyUpTo(m_i + 1);
        }
    }

    void copyUpTo(qsizetype end)
    {
        m_out.text += QStringView(m_sql).mid(m_i, end - m_i);
        m_i = end;
    }

    void textLiteral()
    {
        const qsizetype end = skipQuoted(m_sql, m_i, QLatin1Char('\''));
        const QString quoted = m_sql.mid(m_i, end - m_i);
        if (!holdsMarkerLikeText(quoted)) {
            copyUpTo(end);
            return;
        }
        // Keyed by its position, with an empty name in occurrences, so that literal and named
        // values line up with the markers.
        m_out.literals.insert(int(m_out.occurrences.size()), literalValue(quoted));
        m_out.occurrences << QString();
        m_out.text += QLatin1Char('?');
        m_i = end;
    }

    void bracketedName()
    {
        qsizetype end = m_sql.indexOf(QLatin1Char(']'), m_i);
        end = end < 0 ? m_sql.size() : end + 1;
        QString name = m_sql.mid(m_i + 1, end - m_i - 1);
        // The slice ends on the closing bracket when there is one: "[a b]" gives a b, written out
        // between the connection's quotes.
        if (name.endsWith(QLatin1Char(']')))
            name.chop(1);
        name.replace(m_quote, QString(2, m_quote));
        m_out.text += m_quote + name + m_quote;
        m_i = end;
    }

    void lineComment()
    {
        const qsizetype end = m_sql.indexOf(QLatin1Char('\n'), m_i);
        // A space takes the comment's place so that the words on either side stay apart: "a--x"
        // then a newline then "b" gives "a", a space, the newline and "b".
        m_out.text += QLatin1Char(' ');
        m_i = end < 0 ? m_sql.size() : end;
    }

    void blockComment()
    {
        const qsizetype end = m_sql.indexOf(QLatin1String("*/"), m_i + 2);
        m_out.text += QLatin1Char(' ');
        m_i = end < 0 ? m_sql.size() : end + 2;
    }

    void parameter()
    {
        qsizetype end = m_i + 1;
        while (end < m_sql.size() && isNameChar(m_sql[end]))
            ++end;
        const QString name = m_sql.mid(m_i + 1, end - m_i - 1);
        m_out.occurrences << name;
        bool known = false;
        for (const QString &n : std::as_const(m_out.names))
            known = known || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            m_out.names << name;
        m_out.text += QLatin1Char('?');
        m_i = end;
    }

    const QString &m_sql;
    QChar m_quote;
    qsizetype m_i = 0;
    ParsedSql m_out;
};

} // namespace

ParsedSql parseParameters(const QString &sql, QChar identifierQuote)
{
    return Parser(sql, identifierQuote).run();
}

QString writtenTable(const QString &sql)
{
    // Built once. The four groups catch a double-quoted, backquoted, bracketed or bare name, which
    // may hold dots: "UPDATE `clienti` SET" gives clienti, and "INSERT INTO s.t" gives s.t.
    static const QRegularExpression target(
        QStringLiteral(R"re(^\s*(?:INSERT\s+INTO|UPDATE)\s+(?:"([^"]+)"|`([^`]+)`|\[([^\]]+)\]|([\w.]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = target.match(sql);
    for (int i = 1; i <= 4; ++i) {
        if (match.hasCaptured(i))
            return match.captured(i);
    }
    // Any other statement names no table.
    return QString();
}
