#pragma once

#include "support/AppFixture.h"

#include <QPointer>
#include <QString>
#include <QStringList>

// People whose codes hold what a code typed by a user may hold: a quote, a
// comma, accented letters, and one code that is the start of another, so a
// statement that matches loosely or splices the code into its text shows.
namespace People {

inline const QString Lucia = QStringLiteral("D'Aurìa, Zoë");   // Bianchi Lucia
inline const QString Marco = QStringLiteral("D'Aurìa");        // Verdi Marco
inline const QString Carla = QStringLiteral("X1");             // Abate Carla

// Frees every child window. Freeing a list frees the person windows it owns
// with their sub-windows, so the windows are held by guarded pointers.
inline void closeAllWindows()
{
    QList<QPointer<QWidget>> forms;
    for (QMdiSubWindow *sw : FormPrincipale->mdiArea()->subWindowList())
        forms << QPointer<QWidget>(sw->widget());
    for (const QPointer<QWidget> &form : std::as_const(forms))
        delete form.data();
    AppFixture::flush();
}

// The text of a code inside an SQL literal of the fixtures.
inline QString lit(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

inline const QStringList PersonTables = {
    QStringLiteral("persone"), QStringLiteral("mansionipersone"), QStringLiteral("conoscenzepersone"),
    QStringLiteral("lavori"), QStringLiteral("esperienze"), QStringLiteral("istruzione"),
    QStringLiteral("supervisori"), QStringLiteral("sottoposti"),
};

inline void clearAll(AppFixture &app)
{
    // A refusal a test left behind would refuse the clearing itself.
    app.exec(app.db.dropRefusal(QStringLiteral("blocca_conoscenze")));
    for (const char *table : {"persone", "mansionipersone", "conoscenzepersone", "lavori", "esperienze", "istruzione",
                              "supervisori", "sottoposti", "mansioni", "conoscenze", "corsi", "corsipersone",
                              "corsiconoscenze", "mansioniconoscenze"})
        app.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

inline void addPerson(AppFixture &app, const QString &code, const QString &cognome, const QString &nome)
{
    app.exec(QStringLiteral("INSERT INTO persone (idpers, cognome, nome, codicefiscale, attivo) VALUES (%1, %2, %3, %4, 1)")
                 .arg(lit(code), lit(cognome), lit(nome), lit(QStringLiteral("CF-") + nome)));
}

// The three people, and two knowledge items in the catalogue.
inline void seedPeople(AppFixture &app)
{
    clearAll(app);
    addPerson(app, Lucia, QStringLiteral("Bianchi"), QStringLiteral("Lucia"));
    addPerson(app, Marco, QStringLiteral("Verdi"), QStringLiteral("Marco"));
    addPerson(app, Carla, QStringLiteral("Abate"), QStringLiteral("Carla"));
    app.exec(QStringLiteral("INSERT INTO conoscenze (idconosc, descrizioneconoscenza, gruppoconoscenza) "
                            "VALUES ('K1', 'Saldatura', 'Officina')"));
    app.exec(QStringLiteral("INSERT INTO conoscenze (idconosc, descrizioneconoscenza, gruppoconoscenza) "
                            "VALUES ('K2', 'Carrello', 'Magazzino')"));
}

// One row of `code` in each of the eight tables that deleting a person
// empties, plus a course, naming also `other` as supervisor and subordinate.
inline void addRowsEverywhere(AppFixture &app, const QString &code, const QString &other, const QString &tag)
{
    const QString c = lit(code);
    if (app.db.sql(QStringLiteral("SELECT COUNT(*) FROM mansioni WHERE idmansione = 'M1'")) == QLatin1String("0"))
        app.exec(QStringLiteral("INSERT INTO mansioni (idmansione, descrizionemansione) VALUES ('M1', 'Saldatore')"));
    app.exec(QStringLiteral("INSERT INTO mansionipersone (idpers, idmansione) VALUES (%1, 'M1')").arg(c));
    app.exec(QStringLiteral("INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES (%1, 'K1', 1)").arg(c));
    app.exec(QStringLiteral("INSERT INTO lavori (idpers, titolo) VALUES (%1, %2)").arg(c, lit(QStringLiteral("lavoro ") + tag)));
    app.exec(QStringLiteral("INSERT INTO esperienze (idpers, titolo) VALUES (%1, %2)").arg(c, lit(QStringLiteral("esperienza ") + tag)));
    app.exec(QStringLiteral("INSERT INTO istruzione (idpers, istituto, anno) VALUES (%1, %2, '1999')").arg(c, lit(QStringLiteral("istituto ") + tag)));
    app.exec(QStringLiteral("INSERT INTO supervisori (idpers, idsupervisore, relazione) VALUES (%1, %2, 'capo')").arg(c, lit(other)));
    app.exec(QStringLiteral("INSERT INTO sottoposti (idpers, idsottoposto, relazione) VALUES (%1, %2, 'aiuto')").arg(c, lit(other)));
}

// Another desk deletes the person with all her rows, as its people list does.
inline void deleteAtAnotherDesk(const QString &code)
{
    AppFixture::deleteAtAnotherDesk(PersonTables, QStringLiteral("idpers"), code);
}

inline QString personGone(const QString &code)
{
    return QStringLiteral("La persona \"%1\" è stata eliminata da un altro utente: non è stato salvato nulla. "
                          "Chiudere la finestra.").arg(code);
}

// How many rows of `code` each of the eight tables holds, as one text.
inline QString rowCounts(AppFixture &app, const QString &code)
{
    QStringList counts;
    for (const QString &table : PersonTables)
        counts << app.sqlite(QStringLiteral("SELECT count(*) FROM %1 WHERE idpers = %2").arg(table, lit(code)));
    return counts.join(QLatin1Char(' '));
}

} // namespace People
