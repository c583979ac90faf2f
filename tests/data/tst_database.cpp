// A new database as init-db makes it: every table with its columns in order, the row-number
// triggers, the private working rows of each connection, the column descriptions; and where the
// program looks for its database.

#include "TestSupport.h"
#include "data/Database.h"
#include "platform/base/Interrupt.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

using namespace fb;

// Every slot shares m_conn, opened once in initTestCase on a database built by newDatabase(false).
// Several slots delete the rows they insert, so later slots start from the same contents.
class TestDatabase : public QObject {
    Q_OBJECT
    ConnectOptions m_opts;
    Connection m_conn;

    QStringList columnsOf(const QString& table);
    QString count(const QString& sql, const QList<Value>& params = {});

private slots:
    void initTestCase();
    void tableColumnCounts_data();
    void tableColumnCounts();
    void columnOrderAndTypes();
    void rowNumbersFromGenerators();
    void workingRowsArePrivateToConnection();
    void catalogueRows();
    void columnDescriptions();
    void initDbRefusesExistingDatabase();
    void newDatabaseLeavesNothingElse();
    void programDirWithColonRefused();
    void settingsFileIsPrivate();
    void credentialsFromEnvironmentWin();
    void location_data();
    void location();
};

QStringList TestDatabase::columnsOf(const QString& table) {
    // RDB$RELATION_FIELDS lists each column of a table. TRIM drops the blank padding of the stored
    // name, and ORDER BY RDB$FIELD_POSITION gives declaration order. An unknown or wrongly cased
    // table name yields an empty list, not an error.
    const Result r =
        m_conn.execute("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                       "ORDER BY RDB$FIELD_POSITION",
                       {Value(table)});
    QStringList cols;
    for (const Row& row : r.rows)
        cols << row[0].toString();
    return cols;
}

QString TestDatabase::count(const QString& sql, const QList<Value>& params) {
    // Takes the first column of the first row as text, so the statement must return at least one
    // row.
    return m_conn.execute(sql, params).rows.at(0).at(0).toString();
}

void TestDatabase::initTestCase() {
    // false builds the database without template rows, which catalogueRows relies on when it
    // expects FORM to be empty.
    m_opts = testsupport::newDatabase(false);
    m_conn.open(m_opts);
}

void TestDatabase::tableColumnCounts_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columns");
    // DS, DST and DSTSRC have 171 columns: ITEM_NO plus A1 to A170, the list columnOrderAndTypes
    // builds. DSTRECORD's 179 begin with those same 171.
    const QList<QPair<QString, int>> tables = {
        {"COUNTRY", 2},        {"CORP", 6},          {"FORMKIND", 6},   {"FORM", 38},      {"FORMTEMP", 38},
        {"FORMITEM", 44},      {"FORMITEMTEMP", 44}, {"INPUTCTRL", 8},  {"INPUTITEM", 23}, {"INPUTPROC", 16},
        {"INPUTPROCITEM", 11}, {"SQLTXT", 16},       {"DATACTRL", 8},   {"DATAPROC", 12},  {"PRTCTRL", 8},
        {"PRTPROC", 12},       {"DSTSRC", 171},      {"DST", 171},      {"DS", 171},       {"DSTRECORD", 179},
        {"PRINTER", 22},       {"PRTRECORD", 26},    {"INTERFACE", 11}, {"FORMNOREG", 15}, {"ORG", 36},
        {"ACCOUNT", 41},       {"CUSTOMER", 42},     {"PRODUCTS", 4},
    };
    // Each data row is named after its table, so a failure report says which table's count is off.
    for (const auto& [t, n] : tables)
        QTest::newRow(qPrintable(t)) << t << n;
}

void TestDatabase::tableColumnCounts() {
    QFETCH(QString, table);
    QFETCH(int, columns);
    QCOMPARE(columnsOf(table).size(), columns);
}

void TestDatabase::columnOrderAndTypes() {
    const QStringList form = columnsOf("FORM");
    QCOMPARE(form.first(), QString("ITEM_NO"));
    QCOMPARE(form.mid(1, 4), (QStringList{"COUNTRYSN", "CORPNO", "CORP", "FORMNO"}));
    QCOMPARE(form.last(), QString("DEPOSITTYPES"));
    // Each TEMP table must match its base table column for column. That is what lets
    // rowNumbersFromGenerators copy rows with INSERT ... SELECT *.
    QCOMPARE(columnsOf("FORMTEMP"), form);
    QCOMPARE(columnsOf("FORMITEMTEMP"), columnsOf("FORMITEM"));
    const QStringList inputItem = columnsOf("INPUTITEM");
    QCOMPARE(inputItem.mid(3, 3), (QStringList{"FORMNO", "FORMID", "FORMVER"}));

    QStringList rowCols{"ITEM_NO"};
    for (int i = 1; i <= 170; ++i)
        rowCols << QString("A%1").arg(i);
    QCOMPARE(columnsOf("DS"), rowCols);
    QCOMPARE(columnsOf("DST"), rowCols);
    QCOMPARE(columnsOf("DSTRECORD").mid(0, 171), rowCols);

    // Widths and kinds as the statements see them.
    const Result ds = m_conn.execute("SELECT FIRST 0 A1, A2, A3, A35, A36, A37, A170 FROM DS");
    // FIRST 0 returns no rows but still describes the result columns. The widths are character
    // lengths paired by index with the seven columns selected: A1 and A2 are 512, A3 and A35 are
    // 128, A36 is 80, and A37 and A170 are 64.
    const QList<int> widths{512, 512, 128, 128, 80, 64, 64};
    for (int i = 0; i < widths.size(); ++i) {
        QCOMPARE(ds.fields[i].type, FieldType::VarChar);
        QCOMPARE(ds.fields[i].charLength, widths[i]);
    }
    const Result pr = m_conn.execute("SELECT FIRST 0 MONEY1, MONEY6, DATE1, ACCNO FROM PRTRECORD");
    QCOMPARE(pr.fields[0].type, FieldType::Numeric);
    // Scale 2 means two digits after the decimal point, for both MONEY1 and MONEY6.
    QCOMPARE(pr.fields[0].scale, 2);
    QCOMPARE(pr.fields[1].scale, 2);
    QCOMPARE(pr.fields[2].type, FieldType::Date);
    QCOMPARE(pr.fields[3].type, FieldType::Char);
    QCOMPARE(pr.fields[3].charLength, 30);
    const Result f = m_conn.execute("SELECT FIRST 0 FORMWIDTH, CORPNO, FORMBASEPICTURE FROM FORM");
    QCOMPARE(f.fields[0].type, FieldType::Double);
    QCOMPARE(f.fields[1].type, FieldType::VarChar);
    QCOMPARE(f.fields[1].charLength, 20);
    QCOMPARE(f.fields[2].type, FieldType::Char);
    QCOMPARE(f.fields[2].charLength, 80);
}

void TestDatabase::rowNumbersFromGenerators() {
    // Left empty, a row number comes from the table's generator; copies keep theirs.
    m_conn.execute("INSERT INTO FORMITEM (COUNTRYSN, QRNAME) VALUES ('TW', 'QRLabel001')");
    m_conn.execute("INSERT INTO FORMITEM (COUNTRYSN, QRNAME) VALUES ('TW', 'QRLabel002')");
    const Result r = m_conn.execute("SELECT FINO FROM FORMITEM ORDER BY QRNAME");
    QVERIFY(!r.rows[0][0].isNull());
    QVERIFY(*r.rows[1][0].toInt64() > *r.rows[0][0].toInt64());
    // An explicit FINO of 777 is kept, so the trigger only fills the number when it is empty.
    m_conn.execute("INSERT INTO FORMITEM (FINO, QRNAME) VALUES (777, 'QRLabel003')");
    QCOMPARE(count("SELECT FINO FROM FORMITEM WHERE QRNAME = 'QRLabel003'"), QString("777"));
    // All three rows are copied with their FINO values. The copy must not trip a generator clash,
    // and the count must be 3.
    m_conn.execute("INSERT INTO FORMITEMTEMP SELECT * FROM FORMITEM");
    QCOMPARE(count("SELECT COUNT(*) FROM FORMITEMTEMP"), QString("3"));

    // Accounts always get a new, growing number, so the one stored last has the largest.
    m_conn.execute("INSERT INTO ACCOUNT (ITEMNO, ORGNO, ACCNO) VALUES (500, '01', 'A')");
    // ACCOUNT behaves differently: the given ITEMNO values (500, then 1) are replaced. Ordered by
    // ACCNO, 'A' comes before 'B', so row 1 is the later insert, and it must carry the larger
    // number even though it asked for 1.
    m_conn.execute("INSERT INTO ACCOUNT (ITEMNO, ORGNO, ACCNO) VALUES (1, '01', 'B')");
    const Result acc = m_conn.execute("SELECT ITEMNO FROM ACCOUNT ORDER BY ACCNO");
    QVERIFY(*acc.rows[1][0].toInt64() > *acc.rows[0][0].toInt64());
    QVERIFY(*acc.rows[0][0].toInt64() != 500);
    // Empties FORMITEM and ACCOUNT so later slots find them as initTestCase left them.
    m_conn.execute("DELETE FROM FORMITEM");
    m_conn.execute("DELETE FROM ACCOUNT");
}

void TestDatabase::workingRowsArePrivateToConnection() {
    // A second connection sees none of m_conn's DST rows. Its own insert in turn stays out of
    // m_conn, which still reads only 'mine'.
    m_conn.execute("INSERT INTO DST (ITEM_NO, A1) VALUES (1, 'mine')");
    Connection other;
    other.open(m_opts);
    QCOMPARE(other.execute("SELECT COUNT(*) FROM DST").rows[0][0].toString(), QString("0"));
    other.execute("INSERT INTO DST (ITEM_NO, A1) VALUES (1, 'theirs')");
    // A count of 1 shows two things: the other connection's row is invisible here, and m_conn's
    // own row outlived the commit of each earlier statement.
    QCOMPARE(count("SELECT A1 FROM DST"), QString("mine"));
    // Rows survive each statement's commit for the rest of the connection.
    QCOMPARE(count("SELECT COUNT(*) FROM DST"), QString("1"));
    m_conn.execute("DELETE FROM DST");
}

void TestDatabase::catalogueRows() {
    const Result r = m_conn.execute("SELECT SN, NAME FROM COUNTRY ORDER BY SN");
    // Exactly three countries, ordered by SN, with CN first.
    QCOMPARE(r.rows.size(), 3);
    QCOMPARE(r.rows[0][0].toString(), QString("CN"));
    QCOMPARE(r.rows[0][1].toString(), QString("中國大陸"));
    QCOMPARE(r.rows[2][1].toString(), QString("台灣"));
    // Without --demo there is no template.
    QCOMPARE(count("SELECT COUNT(*) FROM FORM"), QString("0"));
}

void TestDatabase::columnDescriptions() {
    // In each table every column must have a non-blank description of at most 30 characters. seen
    // holds the descriptions already met, so no text may repeat within one table.
    for (const QString table : {"ACCOUNT", "CUSTOMER", "PRODUCTS"}) {
        const Result r =
            m_conn.execute("SELECT TRIM(RDB$FIELD_NAME), RDB$DESCRIPTION FROM RDB$RELATION_FIELDS "
                           "WHERE RDB$RELATION_NAME = ?",
                           {Value(table)});
        QSet<QString> seen;
        for (const Row& row : r.rows) {
            const QString d = row[1].toString();
            QVERIFY2(!d.trimmed().isEmpty(), qPrintable(table + "." + row[0].toString()));
            QVERIFY(d.size() <= 30);
            QVERIFY2(!seen.contains(d), qPrintable(table + " repeats " + d));
            seen.insert(d);
        }
    }
}

void TestDatabase::initDbRefusesExistingDatabase() {
    const QString dir = QFileInfo(m_opts.database).absolutePath();
    // createDatabase on a directory that already holds the database must throw quillon::Error with
    // the existing-database message. COUNTRY still holding 3 rows afterwards proves the file was
    // left as it was.
    try {
        data::createDatabase(dir, false);
        QFAIL("an existing database was replaced");
    } catch (const quillon::Error& e) {
        QVERIFY(e.message().contains("已存在"));
    }
    QCOMPARE(count("SELECT COUNT(*) FROM COUNTRY"), QString("3"));

    // A folder with only the older database: a new QLNS5.FDB would hide it.
    const QString older = testsupport::scratchDir();
    // A folder holding only QLNS3.FDB must be refused with an InputError that names that file's
    // full path. The location cases show QLNS5.FDB is chosen whenever it exists, so creating one
    // here would switch the program away from the older file.
    QFile::copy(m_opts.database, older + "/QLNS3.FDB");
    try {
        data::createDatabase(older, false);
        QFAIL("a QLNS5.FDB was made beside QLNS3.FDB");
    } catch (const quillon::InputError& e) {
        QVERIFY2(e.message().contains(older + "/QLNS3.FDB"), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(older + "/QLNS5.FDB"));
}

void TestDatabase::newDatabaseLeavesNothingElse() {
    const QString dir = testsupport::scratchDir();
    // The file's mode follows the umask, as any file the user makes.
    const mode_t keep = ::umask(027);
    data::createDatabase(dir, false, false);
    ::umask(keep);
    // Hidden is included so no dot file escapes the check. The Name sort makes the list compare in
    // a fixed order: exactly the database and quillon.conf.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"QLNS5.FDB", "quillon.conf"}));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(dir + "/QLNS5.FDB").constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
    // A stop requested while building: no database, no half-built file, and init-db can run again.
    const QString stopped = testsupport::scratchDir();
    // A stop requested before the call makes createDatabase throw Interrupted. clearStop resets it
    // so that the retry below can build the database normally.
    quillon::requestStop(SIGTERM);
    QVERIFY_THROWS_EXCEPTION(quillon::Interrupted, data::createDatabase(stopped, false, false));
    quillon::clearStop();
    // The QLNS5* pattern catches the database file and any side file starting with that name that
    // an interrupted build might leave.
    QCOMPARE(QDir(stopped).entryList({"QLNS5*"}, QDir::Files | QDir::Hidden), QStringList());
    data::createDatabase(stopped, false, false);
    QVERIFY(QFile::exists(stopped + "/QLNS5.FDB"));
}

void TestDatabase::programDirWithColonRefused() {
    // A ':' in the directory must be refused both by createDatabase and by connectOptions. The
    // refusal message must name the colon and the path, and no database file may be made.
    const QString dir = testsupport::scratchDir() + "/a:b";
    try {
        data::createDatabase(dir, false, false);
        QFAIL("a database was made under a path the engine reads as host:path");
    } catch (const quillon::InputError& e) {
        QVERIFY2(e.message().contains("「:」") && e.message().contains(dir), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(dir + "/QLNS5.FDB"));
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, data::connectOptions(dir));
}

void TestDatabase::settingsFileIsPrivate() {
    const QString conf = QFileInfo(m_opts.database).absolutePath() + "/quillon.conf";
    QVERIFY(QFile::exists(conf));
    // Masked with group and other read and write bits, the permissions must be empty, so only the
    // owner can read or write the file.
    QCOMPARE(QFile::permissions(conf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                         QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    const data::Credentials c = data::loadCredentials(QFileInfo(conf).absolutePath());
    QCOMPARE(c.user, QString("SYSDBA"));
    // userSource records where the user name came from: the conf file's path here, and "ISC_USER"
    // when it is taken from the environment.
    QCOMPARE(c.userSource, conf);
    QVERIFY(!c.password.isEmpty());
    // Private: no warning. Readable by others: a warning naming the file.
    const QString dir = QFileInfo(conf).absolutePath();
    QCOMPARE(data::settingsFileWarning(dir), QString());
    // Making the file readable by others must produce a warning that names the file.
    QFile::setPermissions(conf, QFile::permissions(conf) | QFileDevice::ReadOther);
    QVERIFY(data::settingsFileWarning(dir).contains(conf));
    // Restores owner-only access so the conf file is private again for later slots.
    QFile::setPermissions(conf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestDatabase::credentialsFromEnvironmentWin() {
    const QString dir = QFileInfo(m_opts.database).absolutePath();
    // ISC_USER and ISC_PASSWORD take precedence over the conf file. They are unset right after
    // loadCredentials so that no other slot sees them.
    qputenv("ISC_USER", "CLERK");
    qputenv("ISC_PASSWORD", "s3cret");
    const data::Credentials c = data::loadCredentials(dir);
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    QCOMPARE(c.user, QString("CLERK"));
    QCOMPARE(c.userSource, QString("ISC_USER"));
    QCOMPARE(c.password, QString("s3cret"));
}

void TestDatabase::location_data() {
    QTest::addColumn<QString>("onlineTxt"); // "-" for no file
    QTest::addColumn<bool>("haveQlns5");
    QTest::addColumn<QString>("expected"); // %1 stands for the program directory
    // Without online.txt the choice is local: QLNS5.FDB when that file exists in the program
    // directory, otherwise QLNS3.FDB.
    QTest::newRow("no file, no database") << "-" << false << "%1/QLNS3.FDB";
    QTest::newRow("no file, new database") << "-" << true << "%1/QLNS5.FDB";
    QTest::newRow("empty file") << "" << true << "%1/QLNS5.FDB";
    QTest::newRow("blank host line") << "  \n/srv/db\n" << true << "%1/QLNS5.FDB";
    // The first line names the server and the second its directory, both trimmed. " dbhost \n
    // /srv/quillon \n" becomes dbhost:/srv/quillon/QLNS5.FDB. A trailing slash is not doubled
    // ("/srv/q/" gives "/srv/q/QLNS5.FDB"), a Windows directory keeps its backslashes and is
    // joined with '/', and a blank host line falls back to the local file.
    QTest::newRow("server, unix dir") << " dbhost \n /srv/quillon \n"
                                      << true << "dbhost:/srv/quillon/QLNS5.FDB";
    QTest::newRow("server, windows dir") << "dbhost\nD:\\Quillon\n"
                                         << false << "dbhost:D:\\Quillon/QLNS3.FDB";
    QTest::newRow("server with port") << "dbhost/3051\n/srv/q/\n" << true << "dbhost/3051:/srv/q/QLNS5.FDB";
}

void TestDatabase::location() {
    QFETCH(QString, onlineTxt);
    QFETCH(bool, haveQlns5);
    QFETCH(QString, expected);
    const QString dir = testsupport::scratchDir();
    // "-" writes no file at all, while "" writes an empty online.txt. The two are separate cases.
    if (onlineTxt != "-") {
        QFile f(dir + "/online.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(onlineTxt.toUtf8());
    }
    if (haveQlns5) {
        // An empty QLNS5.FDB is enough here: for the file name, only the file's presence in the
        // program directory matters, even when the database is on a server.
        QFile f(dir + "/QLNS5.FDB");
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Only the local expectations contain %1. Server expectations are compared as written, with no
    // arg() applied to them.
    if (expected.contains("%1"))
        expected = expected.arg(dir);
    QCOMPARE(data::databaseLocation(dir).database, expected);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
