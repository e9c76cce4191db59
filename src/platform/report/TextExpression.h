#pragma once

#include <QList>
#include <QString>

// A text of fixed parts and fields: "Corso: [alias."column"]". A field names
// a dataset alias and one of its columns; anything else between square
// brackets is fixed text.
class TextExpression
{
public:
    struct Part
    {
        QString text;     // fixed text, when alias is empty
        QString alias;
        QString column;
        bool isField() const { return !alias.isEmpty(); }
    };

    explicit TextExpression(const QString &source);

    const QList<Part> &parts() const { return m_parts; }
    // True when the whole text is one field and nothing else.
    bool isSingleField() const;

private:
    QList<Part> m_parts;
};
