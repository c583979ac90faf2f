// The Firebird client layer against a real embedded database: values go in and come back
// exactly, bad values are refused with a message, transactions and lock time-outs behave.

#include "TestSupport.h"
#include "platform/fb/FbConnection.h"
#include "platform/fb/SqlScript.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <cstring>
#include <iostream>

using namespace fb;

class TestFbConnection : public QObject {
    Q_OBJECT
    ConnectOptions m_opts;
    Connection m_conn;

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void textKeepsWhatWasStored();
    void nullsAndParametersOfEveryKind();
    void refusedValues_data();
    void refusedValues();
    void rowCountsAndReturning();
    void explicitTransaction();
    void lockConflictTimesOut();
    void missingDatabaseFile();
    void fileHeldByAnotherProcess();
    void createRefusesExistingFile();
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

void TestFbConnection::explicitTransaction() {
    m_conn.execute("DELETE FROM T");
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K) VALUES (10)");
    m_conn.execute("INSERT INTO T (K) VALUES (11)");
    m_conn.rollback();
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(), QString("0"));
    m_conn.begin();
    m_conn.execute("INSERT INTO T (K) VALUES (12)");
    QVERIFY_THROWS_EXCEPTION(DbError, m_conn.begin());
    m_conn.commit();
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(), QString("1"));
    // A prepared statement runs many times with new values.
    auto st = m_conn.prepare("INSERT INTO T (K, V) VALUES (?, ?)");
    QCOMPARE(st->parameters().size(), 2);
    for (int i = 0; i < 3; ++i)
        st->execute({Value(20 + i), Value(QString::number(i))});
    QCOMPARE(m_conn.execute("SELECT COUNT(*) FROM T").rows[0][0].toString(), QString("4"));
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

void TestFbConnection::fileHeldByAnotherProcess() {
    const ConnectOptions o = testsupport::newEmptyDatabase();
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {"--hold", o.database});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    Connection c;
    try {
        c.open(o);
        QFAIL("a second process opened a database that another process holds");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains("lock") || e.message().contains("opened"), qPrintable(e.message()));
    }
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
    c.open(o); // free again once the other process is gone
    QVERIFY(c.isOpen());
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
