/*
 * Pulls JSON from a device through a sliding buffer. fill() drops what has been consumed and
 * appends the next chunk, and every reading method moves m_pos through that buffer, refilling when
 * a token runs past its end. m_first keeps one flag per open object or array, so stepInside()
 * knows when a comma is due, and its size bounds the nesting depth. Strings come back as views
 * into the buffer, or into m_unescaped when they held escapes, so each is valid only until the
 * next call.
 */
#include "platform/report/JsonStreamReader.h"

#include <QIODevice>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 chunkSize = 1 << 18;
// Deeper nesting than any document of ours: a file made to exhaust the
// stack is refused as not JSON.
constexpr qsizetype deepestNesting = 256;

// Only the four white-space characters that JSON allows.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Characters a number may contain; from_chars decides afterwards whether their order makes a
// number.
bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw JsonStreamReader::SyntaxError{};
}

// Four hex digits from the given index, e.g. "00e9" gives 0xE9; fewer than four left in the string
// is a syntax error.
char32_t hexUnit(QByteArrayView text, qsizetype at)
{
    if (at + 4 > text.size())
        throw JsonStreamReader::SyntaxError{};
    char32_t unit = 0;
    for (qsizetype index = at; index < at + 4; ++index)
        unit = unit * 16 + char32_t(hexValue(text.at(index)));
    return unit;
}

// Encodes one code point in one to four bytes; 0xE9 gives 0xC3 0xA9.
void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

} // namespace

JsonStreamReader::JsonStreamReader(QIODevice *device)
    : m_device(device)
{
}

// Keeps what is left from the read position and appends the next chunk of
// the device; false at its end.
bool JsonStreamReader::fill()
{
    // Removing the consumed prefix keeps the buffer from growing with the document, and everything
    // from m_pos on stays, so a token cut by a chunk boundary is kept whole.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + chunkSize);
    const qint64 read = m_device->read(m_buffer.data() + kept, chunkSize);
    // A failed read returns -1, so the size never drops below what was kept.
    m_buffer.resize(kept + qMax<qint64>(0, read));
    return read > 0;
}

bool JsonStreamReader::atEnd()
{
    // Skips white space across chunks; true only when the device gives no more and only white
    // space was left.
    for (;;) {
        const char *data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        while (m_pos < size) {
            if (!isWhiteSpace(data[m_pos]))
                return false;
            ++m_pos;
        }
        if (!fill())
            return true;
    }
}

// The next character that is not white space, left unread.
char JsonStreamReader::peekChar()
{
    if (atEnd())
        throw SyntaxError{};
    return m_buffer.at(m_pos);
}

void JsonStreamReader::expect(char c)
{
    if (peekChar() != c)
        throw SyntaxError{};
    ++m_pos;
}

void JsonStreamReader::expectLiteral(QByteArrayView literal)
{
    // A literal may straddle a chunk boundary, so the buffer is filled until it holds the whole
    // word; if the device ends first, that is a syntax error.
    while (m_buffer.size() - m_pos < literal.size()) {
        if (!fill())
            throw SyntaxError{};
    }
    if (QByteArrayView(m_buffer.constData() + m_pos, literal.size()) != literal)
        throw SyntaxError{};
    m_pos += literal.size();
}

JsonStreamReader::Kind JsonStreamReader::next()
{
    // Decided by the first character only: "t" or "f" counts as Bool before the rest of the
    // literal is checked, which expectLiteral() does later.
    const char c = peekChar();
    switch (c) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't':
    case 'f': return Kind::Bool;
    case 'n': return Kind::Null;
    default:
        if (c == '-' || (c >= '0' && c <= '9'))
            return Kind::Number;
    }
    throw SyntaxError{};
}

void JsonStreamReader::open(char bracket)
{
    // next() runs first so that text which is no JSON value raises SyntaxError rather than
    // TypeError.
    if (peekChar() != bracket) {
        next();   // not JSON at all, or another kind of value
        throw TypeError{};
    }
    // Depth is checked before the bracket is consumed, so the 257th open level is refused.
    if (m_first.size() >= deepestNesting)
        throw SyntaxError{};
    ++m_pos;
    m_first.append(true);
}

void JsonStreamReader::beginObject()
{
    open('{');
}

void JsonStreamReader::beginArray()
{
    open('[');
}

// Past the comma before the next member or element; false after the
// closing bracket.
bool JsonStreamReader::stepInside(char closing)
{
    // A closing bracket ends the container whether or not anything was read, so "{}" and "[]" give
    // false at once.
    if (peekChar() == closing) {
        ++m_pos;
        m_first.removeLast();
        return false;
    }
    // Every item after the first needs a comma before it: for "[1,2]" the first call reads no
    // comma, the second consumes ",", and the third meets "]".
    if (!m_first.last())
        expect(',');
    m_first.last() = false;
    return true;
}

bool JsonStreamReader::nextMember(QByteArrayView *name)
{
    if (!stepInside('}'))
        return false;
    if (peekChar() != '"')
        throw SyntaxError{};
    *name = readUtf8();
    // The colon is most often in the buffer already; reading more would
    // move the name, so it is kept aside first.
    qsizetype at = m_pos;
    // When the colon is already buffered, no fill happens and the name view into the buffer stays
    // valid.
    while (at < m_buffer.size() && isWhiteSpace(m_buffer.at(at)))
        ++at;
    if (at < m_buffer.size()) {
        if (m_buffer.at(at) != ':')
            throw SyntaxError{};
        m_pos = at + 1;
        return true;
    }
    // expect() may call fill(), which shifts and can reallocate m_buffer, so the name is first
    // copied to m_name and the view is pointed at that copy.
    m_name = name->toByteArray();
    expect(':');
    *name = m_name;
    return true;
}

bool JsonStreamReader::nextElement()
{
    return stepInside(']');
}

QByteArrayView JsonStreamReader::readUtf8()
{
    if (peekChar() != '"') {
        next();
        throw TypeError{};
    }
    // length survives refills because fill() keeps the opening quote at m_pos, so the scan resumes
    // where it stopped.
    qsizetype length = 0;   // from past the opening quote
    bool escaped = false;
    for (;;) {
        // data and available are worked out again after each refill, since fill() may move the
        // buffer.
        const char *data = m_buffer.constData() + m_pos + 1;
        const qsizetype available = m_buffer.size() - m_pos - 1;
        while (length < available) {
            const auto c = static_cast<unsigned char>(data[length]);
            if (c == '"') {
                // Moves past the opening quote, the length bytes and the closing quote.
                m_pos += length + 2;
                const QByteArrayView text(data, length);
                // A string with no escape is handed back as a view into the buffer, with no copy.
                return escaped ? unescaped(text) : text;
            }
            // Raw control characters are not allowed inside a JSON string.
            if (c < 0x20)
                throw SyntaxError{};
            if (c == '\\') {
                escaped = true;
                // Skipping two bytes means an escaped quote, as in "a\"b", never ends the string;
                // if the pair straddles the buffer end, length passes available and the next round
                // reads more.
                length += 2;   // the escaped character is never the closing quote
            } else {
                ++length;
            }
        }
        if (!fill())
            throw SyntaxError{};
    }
}

QByteArrayView JsonStreamReader::unescaped(QByteArrayView text)
{
    // m_unescaped is reused for each escaped string, which is why the previous result stops being
    // valid.
    m_unescaped.resize(0);
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char c = text.at(index);
        if (c != '\\') {
            m_unescaped.append(c);
            continue;
        }
        // A backslash as the last byte has no character to escape.
        if (++index >= text.size())
            throw SyntaxError{};
        switch (text.at(index)) {
        case '"': m_unescaped.append('"'); break;
        case '\\': m_unescaped.append('\\'); break;
        case '/': m_unescaped.append('/'); break;
        case 'b': m_unescaped.append('\b'); break;
        case 'f': m_unescaped.append('\f'); break;
        case 'n': m_unescaped.append('\n'); break;
        case 'r': m_unescaped.append('\r'); break;
        case 't': m_unescaped.append('\t'); break;
        case 'u': {
            char32_t code = hexUnit(text, index + 1);
            index += 4;
            const bool high = code >= 0xD800 && code < 0xDC00;
            if (high && index + 6 < text.size() && text.at(index + 1) == '\\' && text.at(index + 2) == 'u') {
                const char32_t low = hexUnit(text, index + 3);
                if (low >= 0xDC00 && low < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    index += 6;
                }
            }
            if (code >= 0xD800 && code < 0xE000)
                code = 0xFFFD;   // half of a pair, alone
            appendUtf8(m_unescaped, code);
            break;
        }
        // Any other escaped character is a syntax error.
        default: throw SyntaxError{};
        }
    }
    return m_unescaped;
}

double JsonStreamReader::readNumber()
{
    const Kind kind = next();
    if (kind == Kind::Null) {
        expectLiteral("null");
        return 0.0;
    }
    if (kind != Kind::Number)
        throw TypeError{};
    qsizetype length = 0;
    for (;;) {
        // The run goes on while characters could belong to a number; when it reaches the end of
        // the buffer, more is read and the scan continues from the same length.
        while (m_pos + length < m_buffer.size() && isNumberChar(m_buffer.at(m_pos + length)))
            ++length;
        if (m_pos + length < m_buffer.size() || !fill())
            break;
    }
    const char *begin = m_buffer.constData() + m_pos;
    double value = 0.0;
    const auto [end, error] = std::from_chars(begin, begin + length, value);
    // The whole run must parse, so "1.2.3" or "1-" is a syntax error, as is a value beyond the
    // range of a double.
    if (error != std::errc() || end != begin + length)
        throw SyntaxError{};
    m_pos += length;
    return value;
}

int JsonStreamReader::readInt()
{
    const double value = readNumber();
    // Refuses fractions and values outside int: 3.0 gives 3, while 3.5 or 3e10 raise TypeError.
    if (value != std::trunc(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw TypeError{};
    return int(value);
}

bool JsonStreamReader::readBool()
{
    if (next() != Kind::Bool)
        throw TypeError{};
    // next() has already skipped white space, so m_pos is on the "t" or "f".
    const bool value = m_buffer.at(m_pos) == 't';
    expectLiteral(value ? QByteArrayView("true") : QByteArrayView("false"));
    return value;
}

void JsonStreamReader::skipValue()
{
    // Recurses into nested objects and arrays; the depth limit in open() bounds that recursion.
    switch (next()) {
    case Kind::Object: {
        beginObject();
        QByteArrayView name;
        while (nextMember(&name))
            skipValue();
        break;
    }
    case Kind::Array:
        beginArray();
        while (nextElement())
            skipValue();
        break;
    case Kind::String: readUtf8(); break;
    case Kind::Number: readNumber(); break;
    case Kind::Bool: readBool(); break;
    case Kind::Null: expectLiteral("null"); break;
    }
}

void JsonStreamReader::readEnd()
{
    // Meant for after the top-level value: any text other than white space after it is a syntax
    // error.
    if (!atEnd())
        throw SyntaxError{};
}
