/*
 * Splits the source, in order, into fixed-text parts and the fields one pattern finds. A field is
 * an alias, a dot and a column, quoted or bare, with spaces allowed inside the brackets.
 */
#include "platform/report/TextExpression.h"

#include <QRegularExpression>

TextExpression::TextExpression(const QString &source)
{
    static const QRegularExpression field(
        QStringLiteral(R"re(\[\s*([A-Za-z_][A-Za-z0-9_]*)\s*\.\s*(?:"([^"\]]+)"|([A-Za-z_][A-Za-z0-9_]*))\s*\])re"));
    int position = 0;
    auto match = field.globalMatch(source);
    while (match.hasNext()) {
        const QRegularExpressionMatch found = match.next();
        // Text before the first field, or between two fields, becomes a fixed part: "Corso:
        // [c."name"]" gives "Corso: " and then the field c, name.
        if (found.capturedStart() > position)
            m_parts.append({source.mid(position, found.capturedStart() - position), {}, {}});
        // Group 2 holds a quoted column, which may contain spaces but no quote or ], and group 3
        // holds a bare one; only one of the two matches.
        const QString column = found.captured(2).isEmpty() ? found.captured(3) : found.captured(2);
        m_parts.append({QString(), found.captured(1), column});
        position = found.capturedEnd();
    }
    if (position < source.size())
        m_parts.append({source.mid(position), {}, {}});
}

bool TextExpression::isSingleField() const
{
    return m_parts.size() == 1 && m_parts.first().isField();
}
