#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class QIODevice;

// Reads JSON from a device value by value, a buffer at a time, so that a
// large document is never held whole: the caller keeps only what it builds
// from it. Raises SyntaxError where the text is not JSON and TypeError
// where a value is not of the kind asked for.
//
//     reader.beginObject();
//     QByteArrayView name;
//     while (reader.nextMember(&name)) {
//         if (name == "size")
//             size = reader.readNumber();
//         else
//             reader.skipValue();
//     }
class JsonStreamReader
{
public:
    enum class Kind { Object, Array, String, Number, Bool, Null };
    struct SyntaxError {};
    struct TypeError {};

    explicit JsonStreamReader(QIODevice *device);

    // The kind of the next value.
    Kind next();

    void beginObject();
    // Steps to the next member of the object being read and gives its
    // name, valid until the next call; false after its last member.
    bool nextMember(QByteArrayView *name);
    void beginArray();
    // Steps to the next element of the array being read; false after its
    // last element.
    bool nextElement();

    // The next string as UTF-8, valid until the next call.
    QByteArrayView readUtf8();
    // A null reads as 0, as QJsonValue::toDouble() gives it.
    double readNumber();
    // A number without a fraction, within the range of an int.
    int readInt();
    bool readBool();
    void skipValue();
    // Nothing but white space is left.
    void readEnd();

private:
    bool fill();
    bool atEnd();
    char peekChar();
    void expect(char c);
    void expectLiteral(QByteArrayView literal);
    void open(char bracket);
    bool stepInside(char closing);
    QByteArrayView unescaped(QByteArrayView text);

    QIODevice *m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    QByteArray m_name;       // the name of the member being read, when the buffer moves
    QByteArray m_unescaped;  // a string that held escapes
    QList<bool> m_first;     // for each open object or array: no member or element read yet
};
