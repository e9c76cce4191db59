#pragma once

#include "people/PeopleData.h"

#include "platform/ui/TDBAdvGrid.h"

#include <QPushButton>
#include <QTableView>
#include <QtTest>

// Courses written straight into the database, and what the course tests
// read back from it and from the windows.
namespace Courses {

using People::lit;

// Codes as users type them: a quote, and one code that is the start of
// another, so a statement that splices or matches loosely shows.
inline const QString Welding = QStringLiteral("Sald'1");
inline const QString WeldingAgain = QStringLiteral("Sald'1 bis");

// Every column of a course but its code, as one text in which a missing
// value reads NULL and a text is quoted.
inline const char *const CourseColumns =
    "quote(titolo)||'|'||quote(idcoordinatore)||'|'||quote(docente)||'|'||quote(ente)||'|'||quote(costo)||'|'||"
    "quote(stato)||'|'||quote(durata)||'|'||quote(datainizioprev)||'|'||quote(datafineprev)||'|'||"
    "quote(datainizioeff)||'|'||quote(datafineeff)||'|'||quote(descrizione)||'|'||quote(commenti)||'|'||"
    "quote(tipologia)||'|'||quote(idrichiestoda)||'|'||quote(ultimarevisione)";

inline QString courseRow(AppFixture &app, const QString &code)
{
    return app.sqlite(QStringLiteral("SELECT %1 FROM corsi WHERE idcorso = %2")
                          .arg(QLatin1String(CourseColumns), lit(code)));
}

// A course with every column set, planned to start on `start`.
inline void addFullCourse(AppFixture &app, const QString &code, const QString &start)
{
    app.exec(QStringLiteral("INSERT INTO corsi (idcorso, titolo, idcoordinatore, docente, ente, costo, stato, durata, "
                            "datainizioprev, datafineprev, datainizioeff, datafineeff, descrizione, commenti, "
                            "tipologia, idrichiestoda, ultimarevisione) VALUES (%1, 'Saldatura d''arco', 'P1', "
                            "'Neri', 'Ente Scuola', 150.5, 'Pianificato', '16 ore', %2, '2024-03-08', "
                            "'2024-03-04', '2024-03-11', 'Due righe\ndi descrizione', 'nessuno', 'Sicurezza', "
                            "'P2', 1)")
                 .arg(lit(code), lit(start)));
}

// A course with a title only and the planned start, or none when empty.
inline void addCourse(AppFixture &app, const QString &code, const QString &start = QString())
{
    app.exec(QStringLiteral("INSERT INTO corsi (idcorso, titolo, datainizioprev) VALUES (%1, %2, %3)")
                 .arg(lit(code), lit(QStringLiteral("Corso ") + code), start.isEmpty() ? QStringLiteral("NULL") : lit(start)));
}

inline void addParticipant(AppFixture &app, const QString &course, const QString &person,
                           const QString &evaluation = QString())
{
    app.exec(QStringLiteral("INSERT INTO corsipersone (idcorso, idpers, valutazionealunno, valutazionedocente, "
                            "commenti) VALUES (%1, %2, %3, %3, %3)")
                 .arg(lit(course), lit(person), evaluation.isNull() ? QStringLiteral("NULL") : lit(evaluation)));
}

inline void addCourseKnowledge(AppFixture &app, const QString &course, const QString &item)
{
    app.exec(QStringLiteral("INSERT INTO corsiconoscenze (idcorso, idconosc) VALUES (%1, %2)").arg(lit(course), lit(item)));
}

// The values of one column of the rows a query returns, joined by "|".
inline QString joined(AppFixture &app, const QString &column, const QString &from)
{
    // Every column comes along, so that `from` may order by any of them.
    return app.sqlite(QStringLiteral("SELECT group_concat(v, '|') FROM (SELECT *, %1 AS v FROM %2)").arg(column, from));
}

inline QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(name); }
inline TDBAdvGrid *grid(QWidget *w, const char *name) { return w->findChild<TDBAdvGrid *>(name); }

// The first data column of every row of a grid.
inline QStringList column1(TDBAdvGrid *g)
{
    QStringList values;
    for (int r = 1; r < g->rowCount(); ++r)
        values << g->cells(1, r);
    return values;
}

} // namespace Courses
