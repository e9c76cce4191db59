// Texts of every length and kind written through the data layer, as the
// windows write them (a new row, a new row under its record, a change that
// holds only while the row holds what was read) and looked up by a bound
// value, as lists and reports filter: the database must hold exactly the
// bytes of the text typed, and find the row by it. Checked past the layer,
// with the database's own client.
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void storedAndFoundExactly_data();
    void storedAndFoundExactly();

private:
    TADOTable *table(const QString &name);
    int rowsWhere(const QString &condition, const QString &text);
    QString storedHex(const QString &table, const QString &column);

    TestDatabase *m_db = nullptr;
    TADOConnection *m_con = nullptr;
};

namespace {

// The person and the work row the texts go in.
const QString Person = QStringLiteral("T1");

// Columns of 255 characters, as the address and a work's title are.
constexpr int ShortColumn = 255;

// A text of `length` characters (code points, as the database counts them)
// made by repeating `unit`.
QString textOf(const QString &unit, int length)
{
    const QList<uint> points = unit.toUcs4();
    QList<uint> text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text << points.at(i % points.size());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(text.constData()), text.size());
}

// The same length, another text: what a user types over it.
QString changed(const QString &unit, int length)
{
    return length > 0 ? QStringLiteral("!") + textOf(unit, length - 1) : QString();
}

QString hexOf(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex().toUpper());
}

} // namespace

void TestTexts::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_con = new TADOConnection;
    m_con->setDataSourceName(QStringLiteral("Velmoria"));
    m_con->open();
}

void TestTexts::cleanupTestCase()
{
    delete m_con;
    delete m_db;
}

void TestTexts::init()
{
    m_con->execute(QStringLiteral("delete from lavori"));
    m_con->execute(QStringLiteral("delete from persone"));
}

TADOTable *TestTexts::table(const QString &name)
{
    auto *t = new TADOTable(this);
    t->setConnection(m_con);
    t->setTableName(name);
    t->open();
    return t;
}

int TestTexts::rowsWhere(const QString &condition, const QString &text)
{
    TADOQuery q;
    q.setConnection(m_con);
    q.setSql({QStringLiteral("select idpers from persone where ") + condition});
    q.setParameter(0, text);
    q.open();
    return q.recordCount();
}

QString TestTexts::storedHex(const QString &table, const QString &column)
{
    return m_db->sql(QStringLiteral("select hex(%1) from %2 where idpers = '%3'").arg(column, table, Person));
}

void TestTexts::storedAndFoundExactly_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("length");

    const QList<std::pair<const char *, QString>> kinds = {
        {"plain", QStringLiteral("Lorem ipsum dolor sit amet ")},
        {"accented", QStringLiteral("àèéìòùÀÈÉÌÒÙçÇñ")},
        {"euro", QStringLiteral("€")},
        {"emoji", QStringLiteral("😀")},
        {"CJK", QStringLiteral("培训课程")},
        {"quote", QStringLiteral("l'ora ")},
        {"backslash", QStringLiteral("C:\\dati\\")},
        {"all mixed", QStringLiteral("Città € 12,50 😀 培训 l'\"x\" C:\\d ñÈ ")},
    };
    for (const auto &[kind, unit] : kinds) {
        for (int length : {1, 12, 60, 127, 128, 129, 254, 255, 256, 4000, 70000, 200000})
            QTest::addRow("%s, %d", kind, length) << unit << length;
    }
}

// A memo takes every length; a column of 255 characters every length up to
// its own, the last one included.
void TestTexts::storedAndFoundExactly()
{
    QFETCH(QString, unit);
    QFETCH(int, length);
    const QString text = textOf(unit, length);
    const bool fitsShortColumn = length <= ShortColumn;

    TADOTable *people = table(QStringLiteral("persone"));
    people->append();
    people->fieldByName(QStringLiteral("idpers")).setValue(Person);
    people->fieldByName(QStringLiteral("note")).setValue(text);
    if (fitsShortColumn)
        people->fieldByName(QStringLiteral("indirizzo")).setValue(text);
    people->post();
    QCOMPARE(storedHex(QStringLiteral("persone"), QStringLiteral("note")), hexOf(text));
    if (fitsShortColumn)
        QCOMPARE(storedHex(QStringLiteral("persone"), QStringLiteral("indirizzo")), hexOf(text));

    QCOMPARE(rowsWhere(QStringLiteral("note = :t"), text), 1);
    if (fitsShortColumn)
        QCOMPARE(rowsWhere(QStringLiteral("indirizzo = :t"), text), 1);

    // Read again, then changed: the change holds only where the row still
    // holds the text read, compared as bound.
    people->close();
    people->open();
    QCOMPARE(people->fieldByName(QStringLiteral("note")).asString(), text);
    const QString typed = changed(unit, length);
    people->edit();
    people->fieldByName(QStringLiteral("note")).setValue(typed);
    if (fitsShortColumn)
        people->fieldByName(QStringLiteral("indirizzo")).setValue(typed);
    people->post();
    QCOMPARE(storedHex(QStringLiteral("persone"), QStringLiteral("note")), hexOf(typed));
    if (fitsShortColumn)
        QCOMPARE(storedHex(QStringLiteral("persone"), QStringLiteral("indirizzo")), hexOf(typed));

    // A row stored only while its person is there.
    TADOTable *work = table(QStringLiteral("lavori"));
    work->setOwner(QStringLiteral("idpers"), QStringLiteral("persone"), QStringLiteral("idpers"),
                   QStringLiteral("La persona %1 non c'è più"));
    work->append();
    work->fieldByName(QStringLiteral("idpers")).setValue(Person);
    work->fieldByName(QStringLiteral("commenti")).setValue(text);
    if (fitsShortColumn)
        work->fieldByName(QStringLiteral("titolo")).setValue(text);
    work->post();
    QCOMPARE(storedHex(QStringLiteral("lavori"), QStringLiteral("commenti")), hexOf(text));
    if (fitsShortColumn)
        QCOMPARE(storedHex(QStringLiteral("lavori"), QStringLiteral("titolo")), hexOf(text));
}

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
