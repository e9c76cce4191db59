/*
 * Data-driven Qt tests for three SQL text helpers. parseParameters turns named placeholders into
 * "?", takes quoted literals out as bound values and reports whether a statement selects all
 * columns. classifyDriverError sorts an SQLSTATE, a native code and the driver's text into a
 * DriverErrorKind, depending on the database kind. writtenTable names the table an INSERT or
 * UPDATE writes. Each test slot reads, by column name, the rows its _data slot adds, and QTest
 * runs it once per row. For busy rows, the error also goes through DatabaseError::raise to check
 * the text a LockedError carries.
 */
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlText.h"

#include <QSqlError>
#include <QtTest>

class TestSqlText : public QObject
{
    Q_OBJECT
private slots:
    void rewrite_data();
    void rewrite();
    void driverErrorClasses_data();
    void driverErrorClasses();
    void columnsOfTheTables_data();
    void columnsOfTheTables();
    void tableWritten_data();
    void tableWritten();
};

void TestSqlText::rewrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    // For each "?" of the rewritten text, in order, the parameter name it binds, or an empty
    // string when that "?" carries a literal.
    QTest::addColumn<QStringList>("occurrences");
    // Distinct names in first-seen order, so a name used twice is bound once.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("literals");

    // A colon straight after a word such as "like" still starts a placeholder.
    QTest::newRow("no blank before colon")
        << "WHERE Persone.Attivo>0 AND Persone.idpers like:idpers"
        << "WHERE Persone.Attivo>0 AND Persone.idpers like?" << QStringList{"idpers"} << QStringList{"idpers"}
        << QStringList{};
    QTest::newRow("two names in order")
        << "WHERE idpers =:idpers AND idconosc =:idconosc"
        << "WHERE idpers =? AND idconosc =?" << QStringList{"idpers", "idconosc"} << QStringList{"idpers", "idconosc"}
        << QStringList{};
    // Three occurrences "d", "D" and "e" give only two names: "D" counts as "d", and the first
    // spelling is the one kept.
    QTest::newRow("name used twice, any case")
        << "a >= :d AND b <= :D AND c = :e"
        << "a >= ? AND b <= ? AND c = ?" << QStringList{"d", "D", "e"} << QStringList{"d", "e"} << QStringList{};
    // Qt's own scan would take ":nope" and ":x" for placeholders, and a
    // driver the "?": such literals travel as values.
    QTest::newRow("colon inside a literal")
        << "select ':nope', 'it''s :x', 'plain' from t where a=:a"
        << "select ?, ?, 'plain' from t where a=?" << QStringList{"", "", "a"} << QStringList{"a"}
        << QStringList{":nope", "it's :x"};
    // A "?" inside a literal would be counted as a placeholder by the driver, so the literal is
    // sent as a value too.
    QTest::newRow("question mark inside a literal")
        << "select 'chi?' from t" << "select ? from t" << QStringList{""} << QStringList{} << QStringList{"chi?"};
    QTest::newRow("colon inside comments")
        << "select 1 -- :c1 ?\nfrom t /* dalle 08:30 */ where b=:b"
        << "select 1  \nfrom t   where b=?" << QStringList{"b"} << QStringList{"b"} << QStringList{};
    // Double-quoted and back-quoted identifiers pass through unchanged, colons included.
    QTest::newRow("quoted identifier")
        << "select \"a:b\", `c:d` from t where x=:x"
        << "select \"a:b\", `c:d` from t where x=?" << QStringList{"x"} << QStringList{"x"} << QStringList{};
    // Brackets become double quotes, and a double quote inside is doubled: [c"d] turns into
    // "c""d".
    QTest::newRow("bracketed name in the identifier quote")
        << "select [a:b], [c\"d] from t" << "select \"a:b\", \"c\"\"d\" from t" << QStringList{} << QStringList{}
        << QStringList{};
    // A colon with no name after it is left as text and adds no occurrence.
    QTest::newRow("lone colon")
        << "select a : b from t" << "select a : b from t" << QStringList{} << QStringList{} << QStringList{};
    // The name ends at the first character that cannot belong to it, here ")".
    QTest::newRow("accented name ends at the name")
        << "where x=:p1)" << "where x=?)" << QStringList{"p1"} << QStringList{"p1"} << QStringList{};
    // A literal with no closing quote runs to the end of the text and is still taken out as a
    // value.
    QTest::newRow("unterminated literal kept as a value")
        << "select 'abc :x" << "select ?" << QStringList{""} << QStringList{} << QStringList{"abc :x"};
}

void TestSqlText::rewrite()
{
    QFETCH(QString, sql);
    const ParsedSql parsed = parseParameters(sql);
    QTEST(parsed.text, "text");
    QTEST(parsed.occurrences, "occurrences");
    QTEST(parsed.names, "names");
    // The literals map is keyed by occurrence index. Walking the indices in order gives the
    // expected list. In "colon inside a literal", indices 0 and 1 yield ":nope" and "it's :x",
    // with the doubled quote undone, while index 2 binds "a".
    QStringList literals;
    for (int i = 0; i < parsed.occurrences.size(); ++i) {
        if (parsed.literals.contains(i))
            literals << parsed.literals.value(i);
    }
    QTEST(literals, "literals");
}

using Kind = SqlDialect::Kind;
// Declaring the metatype lets addColumn and QFETCH carry DriverErrorKind values.
Q_DECLARE_METATYPE(DriverErrorKind)

void TestSqlText::driverErrorClasses_data()
{
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<QString>("nativeCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("database");
    QTest::addColumn<DriverErrorKind>("expected");
    // SQLite's native 19 covers several constraints; only the UNIQUE text makes it Duplicate, as
    // the NOT NULL row below shows.
    QTest::newRow("SQLite unique key") << "HY000" << "19" << "[SQLite]UNIQUE constraint failed: t.a (19)"
                                       << Kind::SQLite << DriverErrorKind::Duplicate;
    QTest::newRow("SQLite not null") << "HY000" << "19" << "[SQLite]NOT NULL constraint failed: t.b (19)"
                                     << Kind::SQLite << DriverErrorKind::Other;
    QTest::newRow("SQLite busy") << "HY000" << "5" << "[SQLite]database is locked (5)" << Kind::SQLite
                                 << DriverErrorKind::Busy;
    // SQLSTATE 23000 alone is not enough: native 1062 is Duplicate and 1048 is Other.
    QTest::newRow("MariaDB duplicate entry") << "23000" << "1062" << "Duplicate entry '1' for key 'PRIMARY'"
                                             << Kind::MariaDB << DriverErrorKind::Duplicate;
    QTest::newRow("MariaDB other constraint") << "23000" << "1048" << "Column 'b' cannot be null" << Kind::MariaDB
                                              << DriverErrorKind::Other;
    QTest::newRow("MariaDB lock wait timeout") << "HY000" << "1205" << "Lock wait timeout exceeded" << Kind::MariaDB
                                               << DriverErrorKind::Busy;
    // SQLSTATE 40001 is enough for Busy.
    QTest::newRow("deadlock by its SQLSTATE") << "40001" << "1213" << "Deadlock found" << Kind::MariaDB
                                              << DriverErrorKind::Busy;
    // A small number is a busy file in SQLite only; in MariaDB 6 is a file
    // it could not delete.
    QTest::newRow("MariaDB native 6 is not busy") << "HY000" << "6" << "Error on delete of '/tmp/#sql.MAI'"
                                                  << Kind::MariaDB << DriverErrorKind::Other;
    // With Kind::Other only the SQLSTATE can decide; HYT00 counts as Busy.
    QTest::newRow("timeout of an unknown database") << "HYT00" << "0" << "timeout" << Kind::Other
                                                    << DriverErrorKind::Busy;
    QTest::newRow("SQLite read-only") << "S1000" << "8" << "[SQLite]attempt to write a readonly database (8)"
                                      << Kind::SQLite << DriverErrorKind::ReadOnly;
    QTest::newRow("SQLite cannot make the files beside the database")
        << "S1000" << "14" << "[SQLite]unable to open database file (14)" << Kind::SQLite
        << DriverErrorKind::SideFilesCannotOpen;
    QTest::newRow("SQLite full") << "S1000" << "13" << "[SQLite]database or disk is full (13)" << Kind::SQLite
                                 << DriverErrorKind::Full;
    QTest::newRow("MariaDB read-only transaction") << "25006" << "1792"
                                                   << "Cannot execute statement in a READ ONLY transaction"
                                                   << Kind::MariaDB << DriverErrorKind::ReadOnly;
    // Native 1290 is ReadOnly only when the text names the read-only option; the next row has the
    // same code and is Other.
    QTest::newRow("MariaDB read-only server")
        << "HY000" << "1290" << "The MariaDB server is running with the --read-only option so it cannot execute this statement"
        << Kind::MariaDB << DriverErrorKind::ReadOnly;
    QTest::newRow("MariaDB another option that prevents it")
        << "HY000" << "1290" << "The MariaDB server is running with the --secure-file-priv option so it cannot execute this statement"
        << Kind::MariaDB << DriverErrorKind::Other;
    QTest::newRow("MariaDB table full") << "HY000" << "1114" << "The table 'piena' is full" << Kind::MariaDB
                                        << DriverErrorKind::Full;
    QTest::newRow("MariaDB text too long") << "22001" << "1406" << "Data too long for column 'telefonocasa' at row 1"
                                           << Kind::MariaDB << DriverErrorKind::TooLong;
    // Native 2006 is ConnectionLost whatever the SQLSTATE, 08S01 here and S1001 in the next row.
    QTest::newRow("MariaDB server gone away") << "08S01" << "2006" << "Server has gone away" << Kind::MariaDB
                                              << DriverErrorKind::ConnectionLost;
    QTest::newRow("MariaDB lost on starting a transaction") << "S1001" << "2006" << "Server has gone away"
                                                            << Kind::MariaDB << DriverErrorKind::ConnectionLost;
    // Sent, and lost while the server had it: it may have been done.
    QTest::newRow("MariaDB lost during a query") << "HY000" << "2013" << "Lost connection to server during query"
                                                 << Kind::MariaDB << DriverErrorKind::ConnectionLostInFlight;
    QTest::newRow("MariaDB lost during a query, by its SQLSTATE")
        << "08S01" << "2013" << "Lost connection to server during query" << Kind::MariaDB
        << DriverErrorKind::ConnectionLostInFlight;
    // SQLSTATE 70100 is told apart by native code: 1927 is in flight, while 1317 and 1969 are
    // Interrupted.
    QTest::newRow("MariaDB session killed while running") << "70100" << "1927" << "Connection was killed"
                                                          << Kind::MariaDB << DriverErrorKind::ConnectionLostInFlight;
    // The same SQLSTATE for a statement the server stopped, on a session
    // that goes on: nothing of it was done.
    QTest::newRow("MariaDB statement stopped by KILL QUERY") << "70100" << "1317" << "Query execution was interrupted"
                                                             << Kind::MariaDB << DriverErrorKind::Interrupted;
    QTest::newRow("MariaDB statement past its time limit")
        << "70100" << "1969" << "Query execution was interrupted (max_statement_time exceeded)" << Kind::MariaDB
        << DriverErrorKind::Interrupted;
    // For an unknown database, 08003 is ConnectionLost and 08S01 is ConnectionLostInFlight.
    QTest::newRow("connection not open") << "08003" << "0" << "Connection not open" << Kind::Other
                                         << DriverErrorKind::ConnectionLost;
    QTest::newRow("link failure of an unknown database") << "08S01" << "0" << "Communication link failure"
                                                         << Kind::Other << DriverErrorKind::ConnectionLostInFlight;
    // Not connecting at all is another matter: nothing was lost.
    QTest::newRow("no server to connect to") << "08001" << "2002" << "Can't connect to local server" << Kind::Other
                                             << DriverErrorKind::Other;
}

void TestSqlText::driverErrorClasses()
{
    QFETCH(QString, sqlState);
    QFETCH(QString, nativeCode);
    QFETCH(QString, text);
    QFETCH(Kind, database);
    QFETCH(DriverErrorKind, expected);
    // Every row checks the kind; only Busy rows go on to check the message.
    QCOMPARE(classifyDriverError(sqlState, nativeCode, text, database), expected);
    if (expected != DriverErrorKind::Busy)
        return;
    // A lock wait or a deadlock: the user reads that nothing was stored and
    // when to try again, then the driver's own words.
    QString message;
    try {
        // The driver's text goes in as the database text and the native code as the error code. A
        // raise that throws nothing leaves message empty, and any exception other than LockedError
        // escapes the slot; either way the row fails.
        DatabaseError::raise(QSqlError(QString(), text, QSqlError::StatementError, nativeCode), sqlState, database);
    } catch (const LockedError &e) {
        message = e.message();
    }
    // The fixed sentence ends with a line break, and the driver's text follows it unchanged.
    QCOMPARE(message, QStringLiteral("Il database è occupato da un altro utente o programma: nulla è stato salvato. "
                                     "Riprovare fra qualche istante.\n")
                          + text);
}

void TestSqlText::columnsOfTheTables_data()
{
    QTest::addColumn<QString>("sql");
    // True when a "*" stands as a column on its own or as table.*, even after other columns or
    // across line breaks.
    QTest::addColumn<bool>("allColumns");
    QTest::newRow("select *") << "SELECT * FROM persone" << true;
    QTest::newRow("table.*") << "select mansioni.* from mansionipersone inner join mansioni" << true;
    QTest::newRow("distinct and a line break") << "select distinct\n*\nfrom t" << true;
    QTest::newRow("after other columns") << "select a.id, b.* from a, b" << true;
    // A "*" inside count(), used as a product, or inside a literal or comment does not count.
    QTest::newRow("count(*)") << "select count(*) from persone" << false;
    QTest::newRow("a product") << "select costo * 2, costo*3 from corsi" << false;
    QTest::newRow("in a literal or a comment") << "select '*', x /* * */ from t -- select *" << false;
    QTest::newRow("named columns") << "select idpers, cognome from persone" << false;
}

void TestSqlText::columnsOfTheTables()
{
    QFETCH(QString, sql);
    QTEST(parseParameters(sql).selectsAllColumns, "allColumns");
}

void TestSqlText::tableWritten_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    // Quotes around the table name are dropped, while its case and any leading blanks in the
    // statement do not matter.
    QTest::newRow("insert, back-quoted") << "INSERT INTO `persone` (`idpers`) VALUES (?)" << "persone";
    QTest::newRow("update, double-quoted") << "UPDATE \"persone\" SET \"nome\" = ?" << "persone";
    QTest::newRow("plain name, any case") << "  insert into Corsi (idcorso) values ('x')" << "Corsi";
    // Only INSERT and UPDATE name a table here; a SELECT or a DELETE gives an empty string.
    QTest::newRow("a select") << "SELECT * FROM persone" << "";
    QTest::newRow("a delete") << "DELETE FROM persone WHERE idpers = 'x'" << "";
}

void TestSqlText::tableWritten()
{
    QFETCH(QString, sql);
    QTEST(writtenTable(sql), "table");
}

// Builds main with a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
