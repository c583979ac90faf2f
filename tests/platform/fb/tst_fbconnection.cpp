// The Firebird client layer against a real embedded database: values go in and come back
// exactly, bad values are refused with a message, transactions nest and lock time-outs behave,
// files and the lock directory are private, processes of ours share a file.

#include "TestSupport.h"
#include "platform/fb/EngineRoot.h"
#include "platform/fb/FbConnection.h"
#include "platform/fb/SqlScript.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace fb;

class TestFbConnection : public QObject {
    Q_OBJECT
    ConnectOptions m_opts;
    Connection m_conn;

    QString count(const QString& where = "1 = 1") {
        return m_conn.execute("SELECT COUNT(*) FROM T WHERE " + where).rows[0][0].toString();
    }
    QString keys() {
        QStringList k;
        for (const Row& r : m_conn.execute("SELECT K FROM T ORDER BY K").rows)
            k << r[0].toString();
        return k.join(",");
    }

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void textKeepsWhatWasStored();
    void nullsAndParametersOfEveryKind();
    void refusedValues_data();
    void refusedValues();
    void rowCountsAndReturning();
    void columnsOfATable();
    void explicitTransaction();
    void nestedLevels_data();
    void nestedLevels();
    void innerRollbackKeepsOuterUsable();
    void scopedTransactionsNest();
    void exceptionThroughNestedScopes();
    void lostSavepointAbandonsTransaction();
    void commitHooks();
    void rollbackHooks();
    void cachedStatements();
    void lockConflictTimesOut();
    void missingDatabaseFile();
    void fileHeldByAnotherProcess_data();
    void fileHeldByAnotherProcess();
    void clientProgramSharesFile();
    void createRefusesExistingFile();
    void newDatabaseFollowsUmask_data();
    void newDatabaseFollowsUmask();
    void lockDirectoryChecks_data();
    void lockDirectoryChecks();
    void lockDirectoryFromEnvironment();
    void scriptSplitting_data();
    void scriptSplitting();
};

void TestFbConnection::initTestCase() {
    m_opts = testsupport::newEmptyDatabase();
    m_opts.lockTimeoutSeconds = 1;
    m_conn.open(m_opts);
    m_conn.execute("CREATE TABLE T (K INTEGER, C CHAR(5), V VARCHAR(10), S SMALLINT, I INTEGER, B BIGINT, "
                   "M NUMERIC(18,2), F DOUBLE PRECISION, D DATE, TM TIME, TS TIMESTAMP)");
}

// Each value is written through a typed parameter into its column and read back.
void TestFbConnection::roundTrip_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<Value>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("money exact") << "M" << Value(Decimal{123456789012345678, 2}) << "1234567890123456.78";
    QTest::newRow("money largest of 18 digits")
        << "M" << Value("9999999999999999.99") << "9999999999999999.99";
    QTest::newRow("money half up") << "M" << Value("0.125") << "0.13";
    QTest::newRow("money negative half") << "M" << Value("-0.125") << "-0.13";
    QTest::newRow("money from integer") << "M" << Value(qint64(42)) << "42.00";
    QTest::newRow("money text with blanks") << "M" << Value(" 12.5 ") << "12.50";
    QTest::newRow("smallint edge") << "S" << Value(qint64(32767)) << "32767";
    QTest::newRow("smallint from text") << "S" << Value("-32768") << "-32768";
    QTest::newRow("integer from 12.00") << "I" << Value("12.00") << "12";
    QTest::newRow("bigint") << "B" << Value(qint64(9223372036854775807LL)) << "9223372036854775807";
    QTest::newRow("double") << "F" << Value(0.1) << "0.1";
    QTest::newRow("double from text") << "F" << Value("2.5e3") << "2500";
    QTest::newRow("date from QDate") << "D" << Value(QDate(2024, 2, 29)) << "2024/02/29";
    QTest::newRow("date from text") << "D" << Value("2024/2/9") << "2024/02/09";
    QTest::newRow("time") << "TM" << Value("13:05:09") << "13:05:09";
    QTest::newRow("timestamp") << "TS" << Value("2024-12-31 23:59:58") << "2024/12/31 23:59:58";
    QTest::newRow("CJK in char") << "C" << Value("台灣銀行") << "台灣銀行";
    QTest::newRow("quote in varchar") << "V" << Value("O'Brien") << "O'Brien";
    QTest::newRow("4-byte character") << "V" << Value("𠀋𡈽") << "𠀋𡈽";
}

void TestFbConnection::roundTrip() {
    QFETCH(QString, column);
    QFETCH(Value, in);
    QFETCH(QString, out);
    m_conn.execute("DELETE FROM T");
    m_conn.execute(QString("INSERT INTO T (K, %1) VALUES (1, ?)").arg(column), {in});
    const Result r = m_conn.execute(QString("SELECT %1 FROM T WHERE K = 1").arg(column));
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows[0][0].toString(), out);
    // The same value must find its row again when used as a parameter.
    const Result again =
        m_conn.execute(QString("SELECT COUNT(*) FROM T WHERE %1 = ?").arg(column), {r.rows[0][0]});
    QCOMPARE(again.rows[0][0].toString(), QString("1"));
}

void TestFbConnection::textKeepsWhatWasStored() {
    m_conn.execute("DELETE FROM T");
    m_conn.execute("INSERT INTO T (K, C, V) VALUES (2, ?, ?)", {Value("ab"), Value("ab  ")});
    const Result r = m_conn.execute("SELECT C, V, K, M FROM T");
    QCOMPARE(r.rows[0][0].toString(), QString("ab"));   // CHAR comes back without its padding
    QCOMPARE(r.rows[0][1].toString(), QString("ab  ")); // VARCHAR exactly as stored
    QCOMPARE(r.fields[0].type, FieldType::Char);
    QCOMPARE(r.fields[0].charLength, 5);
    QCOMPARE(r.fields[1].type, FieldType::VarChar);
    QCOMPARE(r.fields[1].charLength, 10);
    QCOMPARE(r.fields[2].name, QString("K"));
    QCOMPARE(r.fields[3].type, FieldType::Numeric);
    QCOMPARE(r.fields[3].scale, 2);
    QVERIFY(std::holds_alternative<Decimal>(r.rows[0][3].storage()) || r.rows[0][3].isNull());
    // A full-width space is text, not padding.
    m_conn.execute("UPDATE T SET C = ?", {Value(QString::fromUtf8("甲\u3000"))});
    QCOMPARE(m_conn.execute("SELECT C FROM T").rows[0][0].toString(), QString::fromUtf8("甲\u3000"));
}

void TestFbConnection::nullsAndParametersOfEveryKind() {
    m_conn.execute("DELETE FROM T");
    m_conn.execute(
        "INSERT INTO T (K, C, V, S, M, D, TS) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {Value(3), Value::null(), Value::null(), Value::null(), Value::null(), Value::null(), Value::null()});
    const Result r = m_conn.execute("SELECT C, V, S, M, D, TS FROM T WHERE K = 3");
    for (const Value& v : r.rows[0])
        QVERIFY(v.isNull());
    // NULL-safe matching with a NULL parameter.
    const Result n = m_conn.execute("SELECT COUNT(*) FROM T WHERE V IS NOT DISTINCT FROM ?", {Value::null()});
    QCOMPARE(n.rows[0][0].toString(), QString("1"));
    // Too few parameters is an error of ours, before the database sees anything.
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn.execute("SELECT * FROM T WHERE K = ?"));
}

void TestFbConnection::refusedValues_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("impossible date") << "D" << Value("2024-02-30") << "不是有效的日期";
    QTest::newRow("Minguo-looking date") << "D" << Value("113/4/15") << "不是有效的日期";
    QTest::newRow("smallint overflow") << "S" << Value(qint64(70000)) << "out of range";
    QTest::newRow("smallint overflow as text") << "S" << Value("70000") << "out of range";
    QTest::newRow("word into integer") << "I" << Value("abc") << "不是數字";
    QTest::newRow("fraction into integer") << "I" << Value("1.5") << "不是整數";
    QTest::newRow("double fraction into integer") << "I" << Value(1.5) << "不是整數";
    QTest::newRow("comma decimal into double") << "F" << Value("1,5") << "不是數字";
    QTest::newRow("money too large") << "M" << Value("100000000000000000") << "out of range";
    QTest::newRow("money of 19 digits") << "M" << Value("92233720368547758.08") << "不是數字";
    QTest::newRow("text longer than column") << "V" << Value("12345678901") << "truncation";
    QTest::newRow("CJK text longer than column") << "C" << Value("一二三四五六") << "truncation";
    QTest::newRow("empty text into date") << "D" << Value("") << "不是有效的日期";
}

void TestFbConnection::refusedValues() {
    QFETCH(QString, column);
    QFETCH(Value, value);
    QFETCH(QString, messagePart);
    m_conn.execute("DELETE FROM T");
    try {
        m_conn.execute(QString("INSERT INTO T (K, %1) VALUES (9, ?)").arg(column), {value});
        QFAIL("the value was accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
    }
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(), QString("0"));
}

void TestFbConnection::rowCountsAndReturning() {
    m_conn.execute("DELETE FROM T");
    const Result ins = m_conn.execute("INSERT INTO T (K, M) VALUES (5, ?) RETURNING K, M", {Value("1.005")});
    QCOMPARE(ins.affected, 1);
    QCOMPARE(ins.rows[0][1].toString(), QString("1.01"));
    const Result none = m_conn.execute("UPDATE T SET M = 1 WHERE K = 99 RETURNING K");
    QCOMPARE(none.affected, 0); // Firebird still hands back a row of NULLs here
    m_conn.execute("INSERT INTO T (K) VALUES (6)");
    QCOMPARE(m_conn.execute("UPDATE T SET S = 1").affected, 2);
    QCOMPARE(m_conn.execute("DELETE FROM T").affected, 2);
}

void TestFbConnection::columnsOfATable() {
    const QStringList columns = m_conn.columnsOf("T");
    QVERIFY(columns.size() > 3);
    QCOMPARE(columns.mid(0, 3), (QStringList{"K", "C", "V"}));
    QCOMPARE(m_conn.columnsOf("NO_SUCH_TABLE"), QStringList());
    // The name is a value, never part of the statement.
    QCOMPARE(m_conn.columnsOf("T' OR 1=1 --"), QStringList());
    QCOMPARE(m_conn.columnsOf("t"), QStringList());
}

void TestFbConnection::explicitTransaction() {
    m_conn.execute("DELETE FROM T");
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K) VALUES (10)");
    m_conn.execute("INSERT INTO T (K) VALUES (11)");
    m_conn.rollback();
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(), QString("0"));
    QVERIFY(!m_conn.inTransaction());
    QCOMPARE(m_conn.transactionDepth(), 0);
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K) VALUES (12)");
    // A second begin() nests instead of failing; committing it keeps its work in the outer one.
    m_conn.begin();
    QCOMPARE(m_conn.transactionDepth(), 2);
    m_conn.execute("INSERT INTO T (K) VALUES (13)");
    m_conn.commit();
    QVERIFY(m_conn.inTransaction());
    QCOMPARE(m_conn.transactionDepth(), 1);
    m_conn.commit();
    QVERIFY(!m_conn.inTransaction());
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(), QString("2"));
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn.commit()); // nothing left to commit
    m_conn.rollback();                                  // nor to roll back: no effect
    m_conn.execute("DELETE FROM T WHERE K = 13");
    // A prepared statement runs many times with new values.
    auto st = m_conn.prepare("INSERT INTO T (K, V) VALUES (?, ?)");
    QCOMPARE(st->parameters().size(), 2);
    for (int i = 0; i < 3; ++i)
        st->execute({Value(20 + i), Value(QString::number(i))});
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(), QString("4"));
}

// Three levels, each inserting its own row and then committing or rolling back: a row survives
// exactly when its level and every enclosing one committed.
void TestFbConnection::nestedLevels_data() {
    QTest::addColumn<QString>("ends"); // how levels 3, 2 and 1 end: c(ommit) or r(ollback)
    QTest::addColumn<QString>("kept");
    QTest::newRow("all commit") << "ccc"
                                << "1,2,3";
    QTest::newRow("innermost rolled back") << "rcc"
                                           << "1,2";
    QTest::newRow("middle rolled back") << "crc"
                                        << "1";
    QTest::newRow("middle and innermost rolled back") << "rrc"
                                                      << "1";
    QTest::newRow("outermost rolled back") << "ccr"
                                           << "";
    QTest::newRow("all rolled back") << "rrr"
                                     << "";
}

void TestFbConnection::nestedLevels() {
    QFETCH(QString, ends);
    QFETCH(QString, kept);
    m_conn.execute("DELETE FROM T");
    for (int level = 1; level <= 3; ++level) {
        m_conn.begin();
        QCOMPARE(m_conn.transactionDepth(), level);
        m_conn.execute("INSERT INTO T (K) VALUES (?)", {Value(level)});
    }
    for (int level = 3; level >= 1; --level) {
        if (ends[3 - level] == 'c')
            m_conn.commit();
        else
            m_conn.rollback();
        QCOMPARE(m_conn.transactionDepth(), level - 1);
        // The enclosing levels still see their own rows.
        if (level > 1)
            QCOMPARE(count(QString("K < %1").arg(level)), QString::number(level - 1));
    }
    QCOMPARE(keys(), kept);
    // What was committed is visible to another attachment.
    Connection other;
    other.open(m_opts);
    QCOMPARE(other.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(),
             QString::number(kept.isEmpty() ? 0 : kept.split(',').size()));
}

void TestFbConnection::innerRollbackKeepsOuterUsable() {
    m_conn.execute("DELETE FROM T");
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K, V) VALUES (1, 'outer')");
    m_conn.begin();
    m_conn.execute("UPDATE T SET V = 'inner' WHERE K = 1");
    m_conn.execute("INSERT INTO T (K) VALUES (2)");
    m_conn.rollback();
    QCOMPARE(m_conn.execute("SELECT V FROM T WHERE K = 1").rows[0][0].toString(), QString("outer"));
    // A statement the database refuses inside a savepoint leaves the transaction usable too.
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K) VALUES (3)");
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn.execute("INSERT INTO T (K, S) VALUES (4, 70000)"));
    m_conn.rollback();
    // The same savepoint level can be used again.
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K) VALUES (5)");
    m_conn.commit();
    m_conn.commit();
    QCOMPARE(keys(), QString("1,5"));
    // Statements outside any transaction still commit on their own.
    m_conn.execute("INSERT INTO T (K) VALUES (6)");
    Connection other;
    other.open(m_opts);
    QCOMPARE(other.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(), QString("3"));
}

void TestFbConnection::scopedTransactionsNest() {
    m_conn.execute("DELETE FROM T");
    {
        Transaction outer(m_conn);
        m_conn.execute("INSERT INTO T (K) VALUES (1)");
        {
            Transaction inner(m_conn);
            m_conn.execute("INSERT INTO T (K) VALUES (2)");
            QCOMPARE(m_conn.transactionDepth(), 2);
        } // not committed: rolled back to its savepoint
        QCOMPARE(m_conn.transactionDepth(), 1);
        {
            Transaction inner(m_conn);
            m_conn.execute("INSERT INTO T (K) VALUES (3)");
            inner.commit();
        }
        outer.commit();
    }
    QCOMPARE(keys(), QString("1,3"));
    {
        Transaction outer(m_conn);
        m_conn.execute("INSERT INTO T (K) VALUES (4)");
        Transaction inner(m_conn);
        m_conn.execute("INSERT INTO T (K) VALUES (5)");
        inner.commit();
    } // the outer scope ends without commit: everything of it goes
    QVERIFY(!m_conn.inTransaction());
    QCOMPARE(keys(), QString("1,3"));
}

void TestFbConnection::exceptionThroughNestedScopes() {
    m_conn.execute("DELETE FROM T");
    // Through every scope: nothing is kept.
    try {
        Transaction outer(m_conn);
        m_conn.execute("INSERT INTO T (K) VALUES (1)");
        Transaction middle(m_conn);
        m_conn.execute("INSERT INTO T (K) VALUES (2)");
        Transaction inner(m_conn);
        m_conn.execute("INSERT INTO T (K, S) VALUES (3, 70000)"); // refused by the database
        inner.commit();
        middle.commit();
        outer.commit();
        QFAIL("the refused value was accepted");
    } catch (const quillon::Error&) {
    }
    QCOMPARE(m_conn.transactionDepth(), 0);
    QCOMPARE(keys(), QString());
    // Caught between the scopes: the inner work goes, the outer scope carries on and commits.
    {
        Transaction outer(m_conn);
        m_conn.execute("INSERT INTO T (K) VALUES (1)");
        try {
            Transaction inner(m_conn);
            m_conn.execute("INSERT INTO T (K) VALUES (2)");
            throw quillon::InputError("stop");
        } catch (const quillon::InputError&) {
        }
        m_conn.execute("INSERT INTO T (K) VALUES (3)");
        outer.commit();
    }
    QCOMPARE(keys(), QString("1,3"));
}

// When a savepoint can be neither released nor undone, its work cannot be kept out of a commit:
// the whole transaction is rolled back and its open levels refuse work until they are ended.
void TestFbConnection::lostSavepointAbandonsTransaction() {
    m_conn.execute("DELETE FROM T");
    QStringList log;
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K) VALUES (1)");
    m_conn.afterRollback([&log] { log << "outer undone"; });
    m_conn.afterCommit([&log] { log << "committed"; });
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K) VALUES (2)");
    m_conn.execute("RELEASE SAVEPOINT QUILLON_SP_2"); // behind the connection's back
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn.commit());
    QCOMPARE(m_conn.transactionDepth(), 1);
    QCOMPARE(log, QStringList{"outer undone"});
    try {
        m_conn.execute("INSERT INTO T (K) VALUES (3)");
        QFAIL("a statement ran in an abandoned transaction");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains("整個交易已經復原"), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn.begin());
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn.commit()); // ends the level, and says so
    QCOMPARE(m_conn.transactionDepth(), 0);
    QCOMPARE(log, QStringList{"outer undone"});
    QCOMPARE(keys(), QString());
    m_conn.execute("INSERT INTO T (K) VALUES (4)");
    QCOMPARE(keys(), QString("4"));
}

void TestFbConnection::commitHooks() {
    QStringList log;
    auto hook = [&log](const QString& name) { return [&log, name] { log << name; }; };
    m_conn.afterCommit(hook("now")); // no transaction: at once
    QCOMPARE(log, QStringList{"now"});
    log.clear();

    m_conn.begin();
    m_conn.afterCommit(hook("outer"));
    m_conn.begin();
    m_conn.afterCommit(hook("kept inner"));
    m_conn.commit();
    m_conn.begin();
    m_conn.afterCommit(hook("undone inner"));
    m_conn.begin();
    m_conn.afterCommit(hook("inside undone"));
    m_conn.commit();
    m_conn.rollback();
    QVERIFY(log.isEmpty()); // nothing before the outermost commit
    m_conn.commit();
    QCOMPARE(log, (QStringList{"outer", "kept inner"}));
    log.clear();

    m_conn.begin();
    m_conn.afterCommit(hook("outer"));
    m_conn.begin();
    m_conn.afterCommit(hook("inner"));
    m_conn.commit();
    m_conn.rollback();
    QVERIFY(log.isEmpty());
    // The hooks of a rolled-back transaction do not come back with the next one.
    m_conn.begin();
    m_conn.commit();
    QVERIFY(log.isEmpty());

    // A commit the database refuses runs no hook.
    m_conn.execute("DELETE FROM T");
    m_conn.execute("INSERT INTO T (K, V) VALUES (30, 'a')");
    Connection other;
    other.open(m_opts);
    other.begin();
    other.execute("UPDATE T SET V = 'b' WHERE K = 30");
    other.afterCommit(hook("other"));
    other.close(); // closing rolls back
    QVERIFY(log.isEmpty());
    QCOMPARE(m_conn.execute("SELECT V FROM T WHERE K = 30").rows[0][0].toString(), QString("a"));
}

void TestFbConnection::rollbackHooks() {
    QStringList log;
    auto hook = [&log](const QString& name) { return [&log, name] { log << name; }; };
    m_conn.afterRollback(hook("nothing to undo"));
    m_conn.begin();
    m_conn.afterRollback(hook("outer"));
    m_conn.begin();
    m_conn.afterRollback(hook("inner 1"));
    m_conn.afterRollback(hook("inner 2"));
    m_conn.rollback(); // the inner level's hooks, newest first
    QCOMPARE(log, (QStringList{"inner 2", "inner 1"}));
    log.clear();
    m_conn.begin();
    m_conn.afterRollback(hook("released"));
    m_conn.commit();
    QVERIFY(log.isEmpty());
    m_conn.rollback(); // the released level's hooks go with the outer level
    QCOMPARE(log, (QStringList{"released", "outer"}));
    log.clear();
    m_conn.begin();
    m_conn.afterRollback(hook("committed"));
    m_conn.commit();
    m_conn.begin();
    m_conn.rollback();
    QVERIFY(log.isEmpty());
}

void TestFbConnection::cachedStatements() {
    m_conn.execute("DELETE FROM T");
    const QString insert = "INSERT INTO T (K, V) VALUES (?, ?)";
    Statement& first = m_conn.cached(insert);
    QCOMPARE(&m_conn.cached(insert), &first);
    QVERIFY(&m_conn.cached("SELECT K FROM T") != &first);
    first.execute({Value(1), Value("a")}); // outside a transaction: commits on its own
    {
        Transaction tx(m_conn);
        m_conn.cached(insert).execute({Value(2), Value("b")});
    } // rolled back
    {
        Transaction tx(m_conn);
        m_conn.cached(insert).execute({Value(3), Value("c")});
        tx.commit();
    }
    QCOMPARE(m_conn.cached("SELECT LIST(K, ',') FROM T").execute().rows[0][0].toString(), QString("1,3"));
    // The cache keeps a bounded number of statements, dropping the least recently used.
    for (int i = 0; i < Connection::kCachedStatements; ++i)
        m_conn.cached(QString("SELECT %1 FROM RDB$DATABASE").arg(i)).execute();
    QCOMPARE(m_conn.cached("SELECT 7 FROM RDB$DATABASE").execute().rows[0][0].toString(), QString("7"));
    QCOMPARE(m_conn.cached(insert).execute({Value(4), Value("d")}).affected, 1);
    // The table can still be changed while statements on it are cached.
    m_conn.execute("ALTER TABLE T ADD EXTRA INTEGER");
    m_conn.execute("ALTER TABLE T DROP EXTRA");
    // A cached statement does not survive closing; the next one is prepared anew.
    m_conn.close();
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn.cached(insert));
    m_conn.open(m_opts);
    QCOMPARE(m_conn.cached(insert).execute({Value(5), Value("e")}).affected, 1);
    QCOMPARE(keys(), QString("1,3,4,5"));
}

void TestFbConnection::lockConflictTimesOut() {
    m_conn.execute("DELETE FROM T");
    m_conn.execute("INSERT INTO T (K, V) VALUES (30, 'a')");
    Connection other;
    other.open(m_opts);
    m_conn.begin();
    m_conn.execute("UPDATE T SET V = 'b' WHERE K = 30");
    QElapsedTimer t;
    t.start();
    try {
        other.execute("UPDATE T SET V = 'c' WHERE K = 30");
        m_conn.rollback();
        QFAIL("the second writer was not stopped");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains("lock"), qPrintable(e.message()));
    }
    QVERIFY(t.elapsed() < 10000);
    m_conn.commit();
    QCOMPARE(other.execute("SELECT V FROM T WHERE K = 30").rows[0][0].toString(), QString("b"));
}

void TestFbConnection::missingDatabaseFile() {
    ConnectOptions o = m_opts;
    o.database = testsupport::scratchDir() + "/NOPE.FDB";
    Connection c;
    try {
        c.open(o);
        QFAIL("opened a file that does not exist");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains("NOPE.FDB"), qPrintable(e.message()));
        QVERIFY(e.gdsCode() != 0);
    }
    QVERIFY(!c.isOpen());
    QVERIFY_THROWS_EXCEPTION(DbError, c.execute("SELECT 1 FROM RDB$DATABASE"));
}

// Every process of ours loads the engine in Classic mode from the private root, so a second
// process opens a file that another one holds; a process on the engine's own configuration
// (one process per file) is refused, and the file is free again once it has gone.
void TestFbConnection::fileHeldByAnotherProcess_data() {
    QTest::addColumn<bool>("engineOwnConfiguration");
    QTest::addColumn<bool>("shared");
    QTest::newRow("both on the private root") << false << true;
    QTest::newRow("holder on the engine's own configuration") << true << false;
}

void TestFbConnection::fileHeldByAnotherProcess() {
    QFETCH(bool, engineOwnConfiguration);
    QFETCH(bool, shared);
    const ConnectOptions o = testsupport::newEmptyDatabase();
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (engineOwnConfiguration)
        env.insert("FIREBIRD", installedEngineDirectory());
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(), {"--hold", o.database});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    Connection c;
    try {
        c.open(o);
        QVERIFY2(shared, "a second process opened a database that a process in Super mode holds");
        QCOMPARE(c.execute("SELECT COUNT(*) FROM RDB$DATABASE").rows[0][0].toString(), QString("1"));
    } catch (const DbError& e) {
        QVERIFY2(!shared, qPrintable(e.message()));
        QVERIFY2(e.message().contains("incompatible"), qPrintable(e.message()));
    }
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
    c.open(o); // free for anyone once the other process is gone
    QVERIFY(c.isOpen());
}

// A client program given engineEnvironment() works on a file this process holds, and sees and
// leaves committed rows (the character set modules work under the root too).
void TestFbConnection::clientProgramSharesFile() {
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty())
        QSKIP("isql-fb is not installed (firebird3.0-utils)");
    m_conn.execute("DELETE FROM T");
    m_conn.execute("INSERT INTO T (K, V) VALUES (1, '青嵐')");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : engineEnvironment())
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql, {"-q", "-b", "-ch", "UTF8", "-u", "SYSDBA", m_opts.database});
    QVERIFY(p.waitForStarted());
    p.write("SELECT 'seen ' || V FROM T WHERE K = 1;\n"
            "CREATE TABLE B5 (S VARCHAR(4) CHARACTER SET BIG_5);\nCOMMIT;\n"
            "INSERT INTO B5 VALUES ('台灣');\nINSERT INTO T (K, V) VALUES (2, '範例');\nCOMMIT;\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAll());
    QVERIFY2(p.exitCode() == 0, qPrintable(out));
    QVERIFY2(out.contains("seen 青嵐"), qPrintable(out));
    QCOMPARE(m_conn.execute("SELECT V FROM T WHERE K = 2").rows.value(0).value(0).toString(),
             QString("範例"));
    QCOMPARE(m_conn.execute("SELECT S FROM B5").rows.value(0).value(0).toString(), QString("台灣"));
    m_conn.execute("DROP TABLE B5");
}

void TestFbConnection::createRefusesExistingFile() {
    Connection c;
    try {
        c.create(m_opts);
        QFAIL("an existing database was overwritten");
    } catch (const DbError& e) {
        QVERIFY(e.message().contains("已存在"));
    }
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T'")
                 .rows[0][0]
                 .toString(),
             QString("1"));
}

// The engine makes new files group-writable; the program gives them the user's umask instead.
void TestFbConnection::newDatabaseFollowsUmask_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 077 << 0600;
    QTest::newRow("group reads") << 027 << 0640;
    QTest::newRow("everyone reads") << 022 << 0644;
    QTest::newRow("group writes") << 007 << 0660;
}

void TestFbConnection::newDatabaseFollowsUmask() {
    QFETCH(int, mask);
    QFETCH(int, mode);
    ConnectOptions o = m_opts;
    o.database = testsupport::scratchDir() + "/NEW.FDB";
    const mode_t before = ::umask(mode_t(mask));
    Connection c;
    try {
        c.create(o);
    } catch (...) {
        ::umask(before);
        throw;
    }
    ::umask(before);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(o.database).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(c.execute("SELECT 1 FROM RDB$DATABASE").rows[0][0].toString(), QString("1"));
    c.close();
    c.open(o); // the file stays usable by its owner
    QVERIFY(c.isOpen());
}

void TestFbConnection::lockDirectoryChecks_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("refusal"); // part of the message, empty when accepted
    QTest::newRow("private") << "dir" << 0700 << "";
    QTest::newRow("others may read") << "dir" << 0755 << "";
    QTest::newRow("group writes") << "dir" << 0770 << "可被群組或其他使用者寫入";
    QTest::newRow("others write") << "dir" << 0707 << "可被群組或其他使用者寫入";
    QTest::newRow("everyone writes") << "dir" << 0777 << "可被群組或其他使用者寫入";
    QTest::newRow("sticky but everyone writes") << "dir" << 01777 << "可被群組或其他使用者寫入";
    QTest::newRow("another user's") << "foreign" << 0700 << "屬於其他使用者";
    QTest::newRow("another user's link") << "foreign link" << 0700 << "其他使用者建立的連結";
    QTest::newRow("own link to a private directory") << "link" << 0700 << "";
    QTest::newRow("a file") << "file" << 0600 << "不是目錄";
    QTest::newRow("missing") << "missing" << 0 << "無法使用鎖定檔目錄";
}

namespace {

// A path of the given kind in `base`; for other users' files and links this needs root, else an
// existing directory of another user stands in.
QString makeLockCandidate(const QString& base, const QString& kind, int mode) {
    const QString path = base + "/lock";
    const QByteArray p = QFile::encodeName(path);
    if (kind == "missing")
        return path;
    if (kind == "file") {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        ::chmod(p.constData(), mode_t(mode));
        return path;
    }
    const QString target = base + "/target";
    const QByteArray t = QFile::encodeName(target);
    const bool link = kind.endsWith("link");
    ::mkdir(link ? t.constData() : p.constData(), 0700);
    ::chmod(link ? t.constData() : p.constData(), mode_t(mode));
    if (link && ::symlink(t.constData(), p.constData()) != 0)
        return {};
    if (kind.startsWith("foreign")) {
        if (::geteuid() != 0)
            return link ? QString() : QString("/");
        if (::lchown(p.constData(), 65534, 65534) != 0)
            return {};
    }
    return path;
}

} // namespace

void TestFbConnection::lockDirectoryChecks() {
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(QString, refusal);
    const QString dir = makeLockCandidate(testsupport::scratchDir(), kind, mode);
    if (dir.isEmpty())
        QSKIP("needs root to make a link of another user");
    const QString why = Connection::checkLockDirectory(dir);
    if (refusal.isEmpty()) {
        QVERIFY2(why.isEmpty(), qPrintable(why));
    } else {
        QVERIFY2(why.contains(refusal), qPrintable(why));
        QVERIFY2(why.contains(dir), qPrintable(why));
    }
}

// FIREBIRD_LOCK is read by the engine once per process; the program's own check runs on every
// attach and can be seen through a directory named in the variable for a moment.
void TestFbConnection::lockDirectoryFromEnvironment() {
    const QByteArray saved = qgetenv("FIREBIRD_LOCK");
    const QString base = testsupport::scratchDir();
    const QString shared = base + "/shared";
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
    const QString fresh = base + "/fresh/lock";
    const mode_t mask = ::umask(0);
    QString refused;
    bool freshPrivate = false;
    try {
        qputenv("FIREBIRD_LOCK", QFile::encodeName(shared));
        try {
            Connection c;
            c.open(m_opts);
        } catch (const DbError& e) {
            refused = e.message();
        }
        // A directory that is not there yet is made, private to its owner whatever the umask.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(fresh));
        Connection::ensureLockDirectory();
        struct stat st;
        freshPrivate = ::stat(QFile::encodeName(fresh).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                       (st.st_mode & 07777) == 0700;
    } catch (...) {
    }
    ::umask(mask);
    qputenv("FIREBIRD_LOCK", saved);
    QVERIFY2(refused.contains(shared) && refused.contains("可被群組或其他使用者寫入"), qPrintable(refused));
    QVERIFY(freshPrivate);
    Connection::ensureLockDirectory(); // the directory in use passes
    QCOMPARE(m_conn.execute("SELECT 1 FROM RDB$DATABASE").rows[0][0].toString(), QString("1"));
}

void TestFbConnection::scriptSplitting_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("plain") << "A;\nB ;\n" << QStringList{"A", "B"};
    QTest::newRow("terminator in quotes")
        << "INSERT INTO X VALUES ('a;b', 'it''s;');" << QStringList{"INSERT INTO X VALUES ('a;b', 'it''s;')"};
    QTest::newRow("comments") << "-- c1; still comment\nA; /* x; y */ B;\n-- tail" << QStringList{"A", "B"};
    QTest::newRow("set term and commit")
        << "SET TERM ^ ;\nCREATE TRIGGER T AS BEGIN X = 1; END^\nSET TERM ; ^\nCOMMIT;\nC;"
        << QStringList{"CREATE TRIGGER T AS BEGIN X = 1; END", "C"};
    QTest::newRow("no final terminator") << "A;\nB" << QStringList{"A", "B"};
}

void TestFbConnection::scriptSplitting() {
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(splitSqlScript(script), statements);
}

// `--hold FILE`: attach to FILE, say "held", and keep it until standard input closes.
static int holdDatabase(const char* path) {
    Connection c;
    ConnectOptions o;
    o.database = QString::fromLocal8Bit(path);
    o.user = "SYSDBA";
    c.open(o);
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        return holdDatabase(argv[2]);
    QCoreApplication app(argc, argv);
    TestFbConnection t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fbconnection.moc"
