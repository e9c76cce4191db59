#include "platform/db/SqlText.h"

#include <QtTest>

class TestSqlText : public QObject
{
    Q_OBJECT
private slots:
    void rewrite_data();
    void rewrite();
};

void TestSqlText::rewrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("occurrences");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("no blank before colon")
        << "WHERE Persone.Attivo>0 AND Persone.idpers like:idpers"
        << "WHERE Persone.Attivo>0 AND Persone.idpers like?" << QStringList{"idpers"} << QStringList{"idpers"};
    QTest::newRow("two names in order")
        << "WHERE idpers =:idpers AND idconosc =:idconosc"
        << "WHERE idpers =? AND idconosc =?" << QStringList{"idpers", "idconosc"} << QStringList{"idpers", "idconosc"};
    QTest::newRow("name used twice, any case")
        << "a >= :d AND b <= :D AND c = :e"
        << "a >= ? AND b <= ? AND c = ?" << QStringList{"d", "D", "e"} << QStringList{"d", "e"};
    QTest::newRow("colon inside a literal")
        << "select ':nope', 'it''s :x' from t where a=:a"
        << "select ':nope', 'it''s :x' from t where a=?" << QStringList{"a"} << QStringList{"a"};
    QTest::newRow("colon inside comments")
        << "select 1 -- :c1\nfrom t /* :c2 */ where b=:b"
        << "select 1 -- :c1\nfrom t /* :c2 */ where b=?" << QStringList{"b"} << QStringList{"b"};
    QTest::newRow("quoted identifier")
        << "select \"a:b\" from t where x=:x"
        << "select \"a:b\" from t where x=?" << QStringList{"x"} << QStringList{"x"};
    QTest::newRow("time literal and lone colon")
        << "select '12:30', a : b from t"
        << "select '12:30', a : b from t" << QStringList{} << QStringList{};
    QTest::newRow("accented name ends at the name")
        << "where x=:p1)" << "where x=?)" << QStringList{"p1"} << QStringList{"p1"};
    QTest::newRow("unterminated literal kept")
        << "select 'abc :x" << "select 'abc :x" << QStringList{} << QStringList{};
}

void TestSqlText::rewrite()
{
    QFETCH(QString, sql);
    const ParsedSql parsed = parseParameters(sql);
    QTEST(parsed.text, "text");
    QTEST(parsed.occurrences, "occurrences");
    QTEST(parsed.names, "names");
}

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
