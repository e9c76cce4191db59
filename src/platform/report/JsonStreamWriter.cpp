/*
 * Builds compact JSON in a byte buffer and passes it to the device in large writes. beforeValue()
 * runs before every key and value and uses m_empty and m_afterKey to decide whether a comma goes
 * first, then adds any line break that was asked for. The buffer is sent when an array closes with
 * 1 MiB or more buffered, and by flush(). The caller must call flush() once at the end for the
 * rest to reach the device.
 */
#include "platform/report/JsonStreamWriter.h"

#include <QIODevice>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

constexpr qsizetype bufferSize = 1 << 20;

void appendEscapedUtf8(QByteArray &out, QByteArrayView utf8)
{
    // Bytes from 0x80 up are copied as they are, so UTF-8 passes through unchanged; only quotes,
    // backslashes and control bytes are escaped.
    static const char hex[] = "0123456789abcdef";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.append(hex[byte >> 4]);
                out.append(hex[byte & 0xf]);
            } else {
                out.append(c);
            }
        }
    }
}

// Most texts are plain ASCII that needs no escape: they are copied as they
// are, without a UTF-8 copy of their own.
void appendEscaped(QByteArray &out, const QString &text)
{
    out.append('"');
    const qsizetype start = out.size();
    // Room for one byte per UTF-16 unit is made up front, which is exact as long as every unit
    // stays ASCII.
    out.resize(start + text.size());
    char *plain = out.data() + start;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80 || unit < 0x20 || unit == '"' || unit == '\\') {
            // At the first unit that needs an escape or is not ASCII, the plain copy is dropped
            // and the whole text is redone through UTF-8: the text a"b is written as "a\"b".
            out.resize(start);
            appendEscapedUtf8(out, text.toUtf8());
            out.append('"');
            return;
        }
        *plain++ = char(unit);
    }
    out.append('"');
}

void appendNumber(QByteArray &out, int number)
{
    // Sixteen bytes hold the longest int, "-2147483648".
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
    out.append(digits, result.ptr - digits);
}

// The shortest text that reads back to the same double, as %g writes it.
void appendNumber(QByteArray &out, double number)
{
    char digits[32];
    // The shortest text that reads back to the same value: 0.1 gives "0.1".
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number, std::chars_format::general);
    out.append(digits, result.ptr - digits);
}

} // namespace

JsonStreamWriter::JsonStreamWriter(QIODevice *device)
    : m_device(device)
{
    // Room beyond the 1 MiB threshold, since the buffer is only sent after it has reached that
    // size.
    m_buffer.reserve(bufferSize + 4096);
}

void JsonStreamWriter::beforeValue()
{
    // The value of a member comes right after its key, with no comma.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_empty.isEmpty()) {
        // A comma comes before every item of the open container except the first.
        if (!m_empty.last())
            m_buffer.append(',');
        m_empty.last() = false;
    }
    if (m_lineBreak) {
        // The line break follows the comma, so it begins the next item's line.
        m_buffer.append('\n');
        m_lineBreak = false;
    }
}

void JsonStreamWriter::beginObject()
{
    beforeValue();
    m_buffer.append('{');
    m_empty.append(true);
}

void JsonStreamWriter::endObject()
{
    m_empty.removeLast();
    m_buffer.append('}');
}

void JsonStreamWriter::beginArray()
{
    beforeValue();
    m_buffer.append('[');
    m_empty.append(true);
}

void JsonStreamWriter::endArray()
{
    m_empty.removeLast();
    m_buffer.append(']');
    // Only the end of an array checks the size, so a document whose large lists are arrays is sent
    // in pieces of about 1 MiB.
    if (m_buffer.size() >= bufferSize)
        flush();
}

void JsonStreamWriter::key(const char *name)
{
    beforeValue();
    m_buffer.append('"');
    m_buffer.append(name);
    m_buffer.append("\":");
    m_afterKey = true;
}

void JsonStreamWriter::value(const QString &text)
{
    beforeValue();
    appendEscaped(m_buffer, text);
}

// Like QJsonDocument: a number that is not finite has no JSON text.
void JsonStreamWriter::value(double number)
{
    beforeValue();
    if (std::isfinite(number))
        appendNumber(m_buffer, number);
    else
        m_buffer.append("null");
}

void JsonStreamWriter::value(int number)
{
    beforeValue();
    appendNumber(m_buffer, number);
}

void JsonStreamWriter::value(bool flag)
{
    beforeValue();
    m_buffer.append(flag ? "true" : "false");
}

void JsonStreamWriter::lineBreak()
{
    m_lineBreak = true;
}

bool JsonStreamWriter::flush()
{
    // After one short write the device is not written again: later flushes drop the buffer and
    // keep returning false.
    if (!m_failed && m_device->write(m_buffer.constData(), m_buffer.size()) != m_buffer.size())
        m_failed = true;
    m_buffer.resize(0);
    return !m_failed;
}
