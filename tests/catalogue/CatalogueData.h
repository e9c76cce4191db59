#pragma once

#include "support/AppFixture.h"

#include <QString>
#include <QStringList>

// Rows of the catalogue tests, written straight into the database.
namespace Catalogue {

// The text of a value inside an SQL literal of the fixtures.
inline QString lit(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

inline void clearAll(AppFixture &app)
{
    for (const char *table : {"persone", "conoscenze", "gruppiconoscenze", "conoscenzepersone", "mansioni",
                              "mansioniconoscenze", "mansionipersone", "corsi", "corsiconoscenze", "corsipersone"})
        app.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

inline void addPerson(AppFixture &app, const QString &code, const QString &cognome, const QString &nome, int attivo)
{
    app.exec(QStringLiteral("INSERT INTO persone (idpers, cognome, nome, attivo) VALUES (%1, %2, %3, %4)")
                 .arg(lit(code), lit(cognome), lit(nome))
                 .arg(attivo));
}

inline void addKnowledge(AppFixture &app, const QString &code, const QString &group = QString())
{
    app.exec(QStringLiteral("INSERT INTO conoscenze (idconosc, descrizioneconoscenza, gruppoconoscenza) "
                            "VALUES (%1, %2, %3)")
                 .arg(lit(code), lit(QStringLiteral("Descrizione ") + code),
                      group.isNull() ? QStringLiteral("NULL") : lit(group)));
}

inline void addRole(AppFixture &app, const QString &code)
{
    app.exec(QStringLiteral("INSERT INTO mansioni (idmansione, descrizionemansione) VALUES (%1, %2)")
                 .arg(lit(code), lit(QStringLiteral("Mansione ") + code)));
}

// Runs each statement on its own (the connection takes one at a time).
inline void run(AppFixture &app, const QStringList &statements)
{
    for (const QString &sql : statements)
        app.exec(sql);
}

} // namespace Catalogue
