// The read-only cursor against a real embedded database: pages come in the statement's order with
// exact values, the count comes from the database without fetching, the snapshot holds until the
// end, and closing (the cursor or its connection) ends it cleanly.

#include "TestSupport.h"
#include "platform/fb/FbCursor.h"

#include <QtTest>

using namespace fb;

namespace {

// Number of rows in R; each later row count expects exactly this many, which is why
// snapshotUntilTheEnd deletes the row it adds before it returns.
constexpr int kRows = 1000;

// Row k of table R as the cursor must return it (ordered by K).
QStringList expectedRow(int k) {
    // Every seventh name starts with a character outside the Basic Multilingual Plane, two UTF-16
    // units long; k = 7 gives "𠀋客戶 7", k = 8 gives "客戶 8", and the "parameters" count case
    // searches for that character with LIKE.
    const QString name = k % 7 == 0 ? QString("𠀋客戶 %1").arg(k) : QString("客戶 %1").arg(k);
    // Odd k gives a positive amount and even k a negative one; for k up to 1000 the product is at
    // most 100000000000037000, below the modulus, so the remainder leaves it unchanged and it
    // stays within 18 digits.
    const Decimal money{qint64(k) * 100000000000037LL % 999999999999999999LL * (k % 2 ? 1 : -1), 2};
    // Every third row has no note and is inserted as NULL; the comparison then relies on a null
    // value's text being empty, like QString().
    const QString note = k % 3 == 0 ? QString() : QString("備註%1").arg(k);
    return {QString::number(k),
            name,
            money.toString(),
            QDate(2024, 1, 1).addDays(k).toString("yyyy/MM/dd"),
            note,
            QString("說明 %1").arg(k)};
}

// Turns a fetched row into the text of each of its values, so rows compare as string lists against
// expectedRow.
QStringList texts(const Row& row) {
    QStringList t;
    for (const Value& v : row)
        t << v.toString();
    return t;
}

} // namespace

class TestFbCursor : public QObject {
    Q_OBJECT
    ConnectOptions m_opts;
    // One connection is shared by every slot, and QtTest runs the slots in declaration order, so
    // what one test leaves in R is what the next one sees.
    Connection m_conn;

    // Transactions of this connection that are active now (the asking one included).
    int activeTransactions() {
        // Counts this attachment's transactions in state 1 through the monitoring tables; the
        // query runs inside a transaction of its own, so tests only compare against an earlier
        // reading. A missing value becomes -1.
        return int(m_conn
                       .execute("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "
                                "CURRENT_CONNECTION AND MON$STATE = 1")
                       .rows[0][0]
                       .toInt64()
                       .value_or(-1));
    }

private slots:
    void initTestCase();
    void pagesInOrder_data();
    void pagesInOrder();
    void nullsStayNull();
    void countWithoutFetching_data();
    void countWithoutFetching();
    void snapshotUntilTheEnd();
    void closeAndFetchAgain();
    void connectionCloseEndsCursors();
    void refusedStatements_data();
    void refusedStatements();
};

void TestFbCursor::initTestCase() {
    m_opts = testsupport::newEmptyDatabase();
    m_conn.open(m_opts);
    m_conn.execute("CREATE TABLE R (K INTEGER, NAME VARCHAR(20), M NUMERIC(18,2), D DATE, N VARCHAR(10), "
                   "B BLOB SUB_TYPE TEXT)");
    // Stored out of order, so that only ORDER BY gives the order.
    Transaction tx(m_conn);
    // Prepared once and executed for all 1000 rows inside the one transaction.
    Statement& insert = m_conn.cached("INSERT INTO R VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kRows; ++i) {
        // Because 379 and 1000 share no factor, i from 0 to 999 reaches each k from 1 to 1000
        // exactly once: i = 0, 1, 2, 3 give k = 1, 380, 759, 138.
        const int k = (i * 379) % kRows + 1;
        const QStringList r = expectedRow(k);
        // The key is bound as a number, the other columns as the texts expectedRow gives, and an
        // empty note becomes NULL.
        insert.execute({Value(k), Value(r[1]), Value(r[2]), Value(r[3]),
                        r[4].isEmpty() ? Value::null() : Value(r[4]), Value(r[5])});
    }
    // Committed before any slot runs, so every cursor opened later sees all kRows rows.
    tx.commit();
}

void TestFbCursor::pagesInOrder_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("one row at a time") << 1;
    QTest::newRow("pages of 7") << 7;
    QTest::newRow("pages of 250") << 250;
    // A page of exactly all rows leaves nothing after it; the next row asks for more rows than
    // exist.
    QTest::newRow("one page, exactly all") << kRows;
    QTest::newRow("one page larger than all") << 5 * kRows;
}

void TestFbCursor::pagesInOrder() {
    QFETCH(int, page);
    Cursor c(m_conn, "SELECT K, NAME, M, D, N, B FROM R ORDER BY K");
    QCOMPARE(c.columns().size(), 6);
    QCOMPARE(c.columns()[2].type, FieldType::Numeric);
    // Opening the cursor fetches nothing.
    QCOMPARE(c.fetched(), qint64(0));
    int k = 0;
    // With pages of 7 this reads 142 full pages and a last one of 6 (1000 = 142 × 7 + 6); with 250
    // or kRows the last full page may leave atEnd false, and the following fetch must then return
    // no rows and set it.
    while (!c.atEnd()) {
        const QList<Row> rows = c.fetch(page);
        QVERIFY(rows.size() <= page);
        for (const Row& r : rows) {
            ++k;
            QCOMPARE(texts(r), expectedRow(k));
        }
        QCOMPARE(c.fetched(), qint64(k));
        // A short page, an empty one included, means the result is used up.
        if (rows.size() < page)
            QVERIFY(c.atEnd());
    }
    QCOMPARE(k, kRows);
    // Past the end: nothing more, and the cursor stays usable.
    QVERIFY(c.fetch(page).isEmpty());
    QVERIFY(c.fetch(1).isEmpty());
    QVERIFY(c.isOpen());
    // count() after a full read still gives the total.
    QCOMPARE(c.count(), qint64(kRows));
}

void TestFbCursor::nullsStayNull() {
    // Row 3 has a NULL note because 3 is divisible by 3, and the two CASTs give typed NULLs, so
    // all three values must report null.
    Cursor c(m_conn, "SELECT N, CAST(NULL AS NUMERIC(18,2)), CAST(NULL AS DATE) FROM R WHERE K = ?",
             {Value(3)});
    const QList<Row> rows = c.fetch(10);
    QCOMPARE(rows.size(), 1);
    for (const Value& v : rows[0])
        QVERIFY(v.isNull());
    // Exact NUMERIC at the edge of 18 digits comes back as it went in.
    Cursor edge(m_conn, "SELECT CAST(? AS NUMERIC(18,2)) FROM RDB$DATABASE", {Value("-9999999999999999.99")});
    // value(0) yields a default value on an empty list, so a missing row fails the comparison
    // instead of crashing.
    QCOMPARE(edge.fetch(1).value(0).value(0).toString(), QString("-9999999999999999.99"));
}

void TestFbCursor::countWithoutFetching_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<Value>>("params");
    QTest::newRow("whole table") << "SELECT * FROM R" << QList<Value>{};
    QTest::newRow("ordered, terminator") << "SELECT K, NAME FROM R ORDER BY NAME DESC;" << QList<Value>{};
    // Keys 501 to 1000 hold 71 multiples of 7 (504 to 994), so this count is 71.
    QTest::newRow("parameters") << "SELECT K FROM R WHERE K > ? AND NAME LIKE ? ORDER BY K"
                                << QList<Value>{Value(500), Value("%𠀋%")};
    // No key is below 0: the cursor must count and report zero rows.
    QTest::newRow("no row") << "SELECT * FROM R WHERE K < ?" << QList<Value>{Value(0)};
    QTest::newRow("same column names from a join")
        << "SELECT A.K, B.K FROM R A JOIN R B ON B.K = A.K + 1 WHERE A.K <= 10" << QList<Value>{};
    // Notes are NULL for every third key, 3 to 999: 333 rows.
    QTest::newRow("unnamed expressions")
        << "SELECT K + 1, UPPER(NAME) FROM R WHERE N IS NULL" << QList<Value>{};
    QTest::newRow("grouped") << "SELECT MOD(K, 10), COUNT(*) FROM R GROUP BY 1" << QList<Value>{};
    QTest::newRow("first rows, line comment at the end")
        << "SELECT K FROM R ORDER BY K ROWS 25 -- first page" << QList<Value>{};
    QTest::newRow("order words in a text and a comment")
        << "SELECT K FROM R WHERE NAME <> 'a ORDER BY b' /* ORDER BY */ ORDER BY K DESC ROWS 3 TO 7"
        << QList<Value>{};
    // Keys 1 to 4 and 996 to 1000: 9 rows.
    QTest::newRow("ordered union")
        << "SELECT K FROM R WHERE K < 5 UNION ALL SELECT K FROM R WHERE K > ? ORDER BY 1"
        << QList<Value>{Value(995)};
    // The derived table keeps 50 rows; the offset and fetch then leave 4.
    QTest::newRow("ordered derived table, offset and fetch")
        << "SELECT * FROM (SELECT K FROM R ORDER BY K DESC ROWS 50) ORDER BY K OFFSET 10 ROWS FETCH NEXT 4 "
           "ROWS ONLY"
        << QList<Value>{};
}

void TestFbCursor::countWithoutFetching() {
    QFETCH(QString, sql);
    QFETCH(QList<Value>, params);
    // The reference count comes from running the statement directly, with a trailing ';' cut off
    // for that call only; the cursor gets the statement as written.
    const qint64 expected = m_conn.execute(sql.chopped(sql.endsWith(';') ? 1 : 0), params).rows.size();
    Cursor c(m_conn, sql, params);
    // Asked before any fetch, and it leaves fetched() at 0.
    QCOMPARE(c.count(), expected);
    QCOMPARE(c.fetched(), qint64(0));
    QCOMPARE(c.count(), expected); // counted once, the same answer again
    qint64 got = 0;
    // After counting, fetching still returns every counted row.
    while (!c.atEnd())
        got += c.fetch(64).size();
    QCOMPARE(got, expected);
}

// The cursor reads one snapshot: rows committed by others after it opened are not counted or
// fetched. Its transaction stays open until the last row, then ends by itself.
void TestFbCursor::snapshotUntilTheEnd() {
    // Read before the cursor opens, so the next check measures only the transaction the cursor
    // starts.
    const int before = activeTransactions();
    Cursor c(m_conn, "SELECT K FROM R ORDER BY K");
    QCOMPARE(activeTransactions(), before + 1);
    QCOMPARE(c.fetch(10).size(), 10);
    {
        Connection other;
        other.open(m_opts);
        // The insert runs on a separate connection, which is closed when the block ends.
        other.execute("INSERT INTO R (K, NAME) VALUES (?, 'later')", {Value(kRows + 1)});
    }
    // Still 1000, although the other connection has added K = 1001 and 10 rows were already
    // fetched.
    QCOMPARE(c.count(), qint64(kRows));
    qint64 rest = 0;
    while (!c.atEnd())
        rest += c.fetch(300).size();
    // The remaining 990 rows come from the same snapshot.
    QCOMPARE(rest, qint64(kRows - 10));
    // Reading the last row ended the cursor's transaction without any close().
    QCOMPARE(activeTransactions(), before);
    Cursor fresh(m_conn, "SELECT K FROM R");
    // A cursor opened now sees the added row: 1001.
    QCOMPARE(fresh.count(), qint64(kRows + 1));
    // Removes K = 1001 so the later slots find exactly kRows rows again.
    m_conn.execute("DELETE FROM R WHERE K > ?", {Value(kRows)});
}

void TestFbCursor::closeAndFetchAgain() {
    const int before = activeTransactions();
    Cursor c(m_conn, "SELECT K, NAME FROM R ORDER BY K");
    const QList<Row> first = c.fetch(5);
    // close() must end the cursor's transaction, as the count below checks.
    c.close();
    QVERIFY(!c.isOpen());
    QCOMPARE(activeTransactions(), before);
    // After close, both fetch() and count() throw DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, c.fetch(1));
    QVERIFY_THROWS_EXCEPTION(DbError, c.count());
    c.close(); // twice is fine
    // A new cursor on the same connection starts again at K = 1 and returns the same five rows as
    // before the close.
    Cursor again(m_conn, "SELECT K, NAME FROM R ORDER BY K");
    const QList<Row> second = again.fetch(5);
    QCOMPARE(second.size(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(texts(second[i]), texts(first[i]));
}

void TestFbCursor::connectionCloseEndsCursors() {
    // A connection of its own, so closing it leaves m_conn and the other slots alone.
    Connection conn;
    conn.open(m_opts);
    // Held by unique_ptr so it can be destroyed only after its connection has closed, at
    // open.reset().
    auto open = std::make_unique<Cursor>(conn, "SELECT K FROM R ORDER BY K");
    QCOMPARE(open->fetch(3).size(), 3);
    // This cursor has counted but never fetched, and is still open when the connection closes.
    Cursor counted(conn, "SELECT K FROM R");
    QCOMPARE(counted.count(), qint64(kRows));
    conn.close(); // detaches although two cursors were open
    QVERIFY(!open->isOpen());
    QVERIFY(!counted.isOpen());
    QVERIFY_THROWS_EXCEPTION(DbError, open->fetch(1));
    open.reset(); // destroyed after its connection closed
    // The same Connection object opens again, and a new cursor reads from K = 1.
    conn.open(m_opts);
    Cursor c(conn, "SELECT K FROM R ORDER BY K");
    QCOMPARE(c.fetch(1).value(0).value(0).toString(), QString("1"));
}

void TestFbCursor::refusedStatements_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // The message must name what was refused: "SELECT" for a statement of another kind, the
    // table's name for an unknown table.
    QTest::newRow("not a SELECT") << "UPDATE R SET K = K"
                                  << "SELECT";
    QTest::newRow("unknown table") << "SELECT * FROM NO_SUCH_TABLE"
                                   << "NO_SUCH_TABLE";
}

void TestFbCursor::refusedStatements() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    const int before = activeTransactions();
    try {
        // The constructor itself must throw; reaching QFAIL means the statement was accepted.
        Cursor c(m_conn, sql);
        QFAIL("the cursor ran a statement it must refuse");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // A refused cursor leaves no transaction open behind it.
    QCOMPARE(activeTransactions(), before);
    // The table still holds kRows rows.
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM R").rows[0][0].toString(), QString::number(kRows));
}

QTEST_GUILESS_MAIN(TestFbCursor)
#include "tst_fbcursor.moc"
