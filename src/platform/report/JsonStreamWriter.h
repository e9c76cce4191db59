#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Writes JSON to a device as it goes, a buffer at a time, so that a large
// document is never held whole. Compact, with a line break where the caller
// asks for one. A number is the shortest text that reads back to the same
// double.
class JsonStreamWriter
{
public:
    explicit JsonStreamWriter(QIODevice *device);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the object being written, in ASCII.
    void key(const char *name);

    void value(const QString &text);
    void value(double number);
    void value(int number);
    void value(bool flag);
    // A member of the object being written: its name and its value.
    template <typename Value>
    void member(const char *name, const Value &value)
    {
        key(name);
        this->value(value);
    }

    // A line break before the next value, to keep the lines of a large
    // document short.
    void lineBreak();

    // Writes what is buffered; false when the device refused some of it.
    bool flush();

private:
    void beforeValue();

    QIODevice *m_device;
    QByteArray m_buffer;
    QList<bool> m_empty;       // for each open object or array: nothing in it yet
    bool m_afterKey = false;
    bool m_lineBreak = false;
    bool m_failed = false;
};
