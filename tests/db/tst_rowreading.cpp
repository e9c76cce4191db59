// Rows read by the data layer against the same statement read through Qt's
// own fetch: every column kind of the schema, NULLs, accents, empty texts,
// texts longer than any read buffer, big integers, floats and dates.
#include "platform/db/DatabaseError.h"
#include "platform/db/OdbcDiagnostics.h"
#include "platform/db/OdbcRowReader.h"
#include "platform/db/TADOConnection.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

class TestRowReading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsWhatQtReads_data();
    void readsWhatQtReads();
    void equalTextsOfOneColumnShareStorage();
    void failureWhileFetchingIsADatabaseError();

private:
    struct Result
    {
        QList<QMetaType> types;
        QList<QVariantList> rows;
    };
    Result readByLayer(const QString &sql);
    Result readByQt(const QString &sql);

    TestDatabase *m_db = nullptr;
    TADOConnection *m_con = nullptr;
};

namespace {

// Past the reader's first buffer, with two-byte letters that a piece
// boundary may cut in half.
QString longText(int length, const QString &unit)
{
    QString text;
    while (text.size() < length)
        text += unit;
    return text.left(length);
}

QString describe(const QVariant &v)
{
    QString text = v.toString();
    if (text.size() > 40)
        text = text.left(20) + QStringLiteral("...(%1 chars)").arg(text.size());
    return QStringLiteral("%1%2 %3").arg(QString::fromLatin1(v.metaType().name()),
                                          v.isNull() ? QStringLiteral(" null") : QString(), text);
}

} // namespace

void TestRowReading::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_con = new TADOConnection;
    m_con->setDataSourceName(QStringLiteral("Velmoria"));
    m_con->open();

    const QString insertCourse = QStringLiteral(
        "insert into corsi (idcorso, titolo, docente, costo, datainizioprev, datafineeff, descrizione, ultimarevisione) "
        "values (:id, :titolo, :docente, :costo, :inizio, :fine, :descrizione, :revisione)");
    struct Course
    {
        QString id;
        QVariant titolo, docente, costo, inizio, fine, descrizione, revisione;
    };
    const QVariant nullText(QMetaType::fromType<QString>());
    const QVariant nullNumber(QMetaType::fromType<double>());
    const QVariant nullDate(QMetaType::fromType<QDate>());
    const QVariant nullInteger(QMetaType::fromType<qlonglong>());
    const QList<Course> courses = {
        {"C01", QStringLiteral("Sicurezza"), QStringLiteral("D'Aurìa"), 1234.5, QDate(2026, 5, 1), QDate(1999, 12, 31),
         QStringLiteral("Corso per la città"), qlonglong(2147483647)},
        {"C02", QStringLiteral("Sicurezza"), QStringLiteral("Zoë"), 0.1, QDate(2000, 2, 29), nullDate, QString(""),
         qlonglong(-2147483647)},
        {"C03", nullText, nullText, nullNumber, nullDate, nullDate, nullText, nullInteger},
        {"C04", QStringLiteral("Sicurezza"), QString(""), -1e300, QDate(1900, 1, 1), QDate(2099, 12, 31),
         longText(5000, QStringLiteral("àèìòù ")), qlonglong(65536)},
        {"C05", QString(""), QStringLiteral("Ñandú Łódź ß 😀 中文"), 3.0, nullDate, QDate(2026, 1, 1),
         longText(30000, QStringLiteral("Perché ")), qlonglong(0)},
        {"C06", QStringLiteral("Sicurezza"), QStringLiteral("Zoë"), 1e-10, nullDate, nullDate,
         longText(255, QStringLiteral("x")), qlonglong(-1)},
        {"C07", QStringLiteral("Base"), QStringLiteral("Zoë"), 2.5, nullDate, nullDate,
         longText(256, QStringLiteral("y")), qlonglong(42)},
    };
    for (const Course &c : courses) {
        ParameterValues v;
        v.set("id", c.id);
        v.set("titolo", c.titolo);
        v.set("docente", c.docente);
        v.set("costo", c.costo);
        v.set("inizio", c.inizio);
        v.set("fine", c.fine);
        v.set("descrizione", c.descrizione);
        v.set("revisione", c.revisione);
        m_con->execute(insertCourse, v);
    }
    const QStringList fixture = {
        "insert into persone (idpers, cognome, nome, datadinascita, note, attivo) "
        "values ('P1', 'D''Aurìa', 'Zoë', '1980-03-04', 'prima riga\nseconda riga', 1)",
        "insert into persone (idpers, cognome, nome, datadinascita, note, attivo) "
        "values ('P2', 'Rossi', '', NULL, NULL, NULL)",
        "insert into persone (idpers, cognome, nome, datadinascita, note, attivo) "
        "values ('P3', 'Rossi', NULL, '2001-01-01', '', 0)",
        "insert into persone (idpers, cognome, nome, attivo) values ('P4', 'Rossi', 'Zoë', -2147483647)",
        // Keys past 32 bits, and past a double's exact integers.
        "insert into lavori (id, idpers, datainizio, titolo, commenti) "
        "values (4294967296, 'P1', '2010-06-30', 'Saldatore', NULL)",
        "insert into lavori (id, idpers, datainizio, titolo, commenti) "
        "values (9007199254740993, 'P1', NULL, NULL, 'À capo')",
        "insert into conoscenzepersone (idpers, idconosc, presente, scadenza) values ('P1', 'K1', 1, '2026-05-01')",
        "insert into conoscenzepersone (idpers, idconosc, presente, scadenza) values ('P2', 'K1', NULL, NULL)",
    };
    for (const QString &sql : fixture)
        m_con->execute(sql);
    // Values another tool may have left in SQLite, which keeps any value in
    // any column: a date that is no date, a word in a number column, texts
    // with a NUL inside and at the end, texts in another encoding.
    if (!m_db->isMariaDb()) {
        m_con->execute("insert into conoscenzepersone (idpers, idconosc, presente, scadenza) "
                       "values ('P3', 'K1', 'molto', 'domani')");
        m_con->execute("insert into conoscenzepersone (idpers, idconosc, presente, scadenza) "
                       "values ('P4', 'K1', 7.5, '')");
        m_con->execute("insert into conoscenzepersone (idpers, idconosc, giudizio, commenti) "
                       "values ('P5', 'K1', cast(x'41004200' as text), cast(x'4100' as text))");
        // Bytes that are not UTF-8: Latin-1 "caffè" alone, after UTF-8 "è"
        // and before a NUL; a Latin-1 letter that is no UTF-8 lead byte; a
        // broken sequence; a surrogate and a NUL written as UTF-8; a lead
        // byte beyond Unicode.
        const QStringList odd = {"63616666E8", "C3A82063616666E8", "E80041", "41A942",
                                 "E228A1", "EDA080", "E0808041", "F4808080"};
        for (int i = 0; i < odd.size(); ++i)
            m_con->execute(QString("insert into conoscenzepersone (idpers, idconosc, giudizio) "
                                   "values ('P6', 'K%1', cast(x'%2' as text))")
                               .arg(i)
                               .arg(odd[i]));
    }
}

void TestRowReading::cleanupTestCase()
{
    delete m_con;
    delete m_db;
}

TestRowReading::Result TestRowReading::readByLayer(const QString &sql)
{
    Result result;
    m_con->select(sql, {}, [&](const QStringList &, const QList<QMetaType> &types) { result.types = types; },
                  [&](QVariantList &&row) { result.rows << std::move(row); });
    return result;
}

TestRowReading::Result TestRowReading::readByQt(const QString &sql)
{
    Result result;
    QSqlQuery query(m_con->database());
    query.setForwardOnly(true);
    if (!query.prepare(sql) || !query.exec())
        qFatal("Qt could not run the statement: %s", qPrintable(sql));
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        result.rows << row;
    }
    return result;
}

void TestRowReading::readsWhatQtReads_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");

    QTest::newRow("texts, float, dates, text, integer")
        << "select idcorso, titolo, docente, costo, datainizioprev, datafineeff, descrizione, ultimarevisione "
           "from corsi order by idcorso"
        << 7;
    QTest::newRow("every column of a table") << "select * from persone order by idpers" << 4;
    QTest::newRow("assigned key, dates, texts") << "select * from lavori order by id" << 2;
    QTest::newRow("flags and dates") << "select * from conoscenzepersone order by idpers, idconosc" << -1;
    QTest::newRow("expressions")
        << "select count(*), sum(costo), max(datainizioprev), min(titolo), 'Città', NULL, 1 + 1 from corsi" << 1;
    QTest::newRow("join with a column repeated") << "select c.titolo, p.cognome, p.nome from corsi c, persone p "
                                                   "order by p.cognome, c.titolo, c.idcorso, p.idpers"
                                                << 28;
    QTest::newRow("no rows") << "select idcorso, costo from corsi where 1 = 0" << 0;
}

// A wrong type, a NULL taken for an empty text or a text cut short shows
// here: each value must be the same type, nullness and value as Qt's.
void TestRowReading::readsWhatQtReads()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);

    const Result expected = readByQt(sql);
    const Result actual = readByLayer(sql);
    if (rows >= 0)
        QCOMPARE(actual.rows.size(), rows);
    QCOMPARE(actual.rows.size(), expected.rows.size());
    for (int r = 0; r < actual.rows.size(); ++r) {
        QCOMPARE(actual.rows[r].size(), expected.rows[r].size());
        for (int c = 0; c < actual.rows[r].size(); ++c) {
            const QVariant &a = actual.rows[r][c];
            const QVariant &e = expected.rows[r][c];
            const QString where = QStringLiteral("row %1 column %2: %3, Qt gives %4")
                                      .arg(r)
                                      .arg(c)
                                      .arg(describe(a), describe(e));
            QVERIFY2(a.metaType() == e.metaType(), qPrintable(where));
            QVERIFY2(a.isNull() == e.isNull(), qPrintable(where));
            QVERIFY2(a == e, qPrintable(where));
            if (a.metaType().id() == QMetaType::QString) {
                QVERIFY2(a.toString().size() == e.toString().size(), qPrintable(where));
                QVERIFY2(a.toString().isNull() == e.toString().isNull(), qPrintable(where));
            }
        }
    }
}

// Rows sorted on a text hold it once per run of equal values.
void TestRowReading::equalTextsOfOneColumnShareStorage()
{
    const Result read = readByLayer("select cognome, nome from persone where cognome = 'Rossi' order by idpers");
    QCOMPARE(read.rows.size(), 3);
    QVERIFY(read.rows[0][0].toString().isSharedWith(read.rows[1][0].toString()));
    QVERIFY(read.rows[1][0].toString().isSharedWith(read.rows[2][0].toString()));
    // "", NULL, "Zoë": a NULL between two texts is no text to share.
    QCOMPARE(read.rows[0][1].toString(), QString(""));
    QVERIFY(read.rows[1][1].isNull());
    QCOMPARE(read.rows[2][1].toString(), QStringLiteral("Zoë"));
}

// The driver fails on the third row, after two were read, and the layer
// raises what Qt's own fetch reports. SQLite's driver reads a whole result
// when the statement runs unless told to step through it, so the data
// source here asks it to.
void TestRowReading::failureWhileFetchingIsADatabaseError()
{
    // abs() of the smallest integer, worked out on the row so that it is not
    // folded into a constant ahead of the first row.
    const QString sql = "select idcorso, case when idcorso = 'C03' then abs(-9223372036854775805 - length(idcorso)) "
                        "else 1 end from corsi";
    TADOConnection *con = m_con;
    std::unique_ptr<TADOConnection> stepping;
    const QByteArray odbcIni = qgetenv("ODBCINI");
    const auto restore = qScopeGuard([&] {
        if (!stepping)
            return;
        stepping.reset();
        qputenv("ODBCINI", odbcIni);
        m_con->open();
    });
    if (!m_db->isMariaDb()) {
        QFile ini(odbcIni);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // A file of its own, read while no other connection is open: the
        // driver keeps the settings it read while one is.
        const QString path = m_db->folder() + "/stepping.ini";
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(ini.readAll() + "\nStepAPI = 1\n");
        copy.close();
        m_con->close();
        qputenv("ODBCINI", path.toLocal8Bit());
        stepping = std::make_unique<TADOConnection>();
        stepping->setDataSourceName("Velmoria");
        stepping->open();
        con = stepping.get();
    }

    QStringList read;
    try {
        con->select(sql, {}, [](const QStringList &, const QList<QMetaType> &) {},
                    [&](QVariantList &&row) { read << row.value(0).toString(); });
        QFAIL("no error raised");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.sqlState().size(), 5);
        QVERIFY2(!e.message().isEmpty(), qPrintable(e.message()));
        if (!m_db->isMariaDb()) {
            QCOMPARE(read, (QStringList{"C01", "C02"}));
            QSqlQuery query(con->database());
            query.setForwardOnly(true);
            QVERIFY(query.exec(sql));
            while (query.next())
                query.value(1);
            QCOMPARE(e.message(), query.lastError().databaseText());
            QCOMPARE(e.nativeCode(), query.lastError().nativeErrorCode());
            QCOMPARE(e.sqlState(), Odbc::sqlState(query));
        }
    }
    // The statement's cursor was closed: the connection goes on.
    QStringList again;
    con->select("select idcorso from corsi where idcorso < 'C03'", {},
                [](const QStringList &, const QList<QMetaType> &) {},
                [&](QVariantList &&row) { again << row.value(0).toString(); });
    QCOMPARE(again, (QStringList{"C01", "C02"}));
}

QTEST_GUILESS_MAIN(TestRowReading)
#include "tst_rowreading.moc"
