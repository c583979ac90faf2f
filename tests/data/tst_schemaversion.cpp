// The schema version a database carries and the upgrades made when an older one is opened: a
// database made by the version-1 scripts alone is brought to the newest version on start-up, with
// a copy of the file kept beside it; a failing upgrade leaves the file exactly as the copy; a
// database newer than the program is refused; a new database is at the newest version.

#include "TestSupport.h"
#include "data/Database.h"
#include "data/FrmDM_.h"
#include "data/SchemaVersion.h"
#include "platform/base/Interrupt.h"
#include "platform/fb/SqlScript.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <csignal>

using namespace fb;

namespace {

// Returns the first column of the first row as text, so the query must yield at least one row; the
// callers only use it for COUNT, LIST or a row they know is there.
QString scalar(Connection& c, const QString& sql) {
    return c.execute(sql).rows.at(0).at(0).toString();
}

// Counts matching rows in the engine's relation catalogue and answers whether that count is
// non-zero; the name must be given in upper case, as unquoted names are stored.
bool hasTable(Connection& c, const QString& table) {
    return c.execute("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", {Value(table)})
               .rows.at(0)
               .at(0)
               .toString() != "0";
}

// Same count-based check as hasTable, against the index catalogue, so an index name written in
// upper case is found whether it came from a script or an upgrade.
bool hasIndex(Connection& c, const QString& index) {
    return c.execute("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {Value(index)})
               .rows.at(0)
               .at(0)
               .toString() != "0";
}

// A program directory holding a database as the version-1 scripts of db/ make it (no version
// table), with one template row and one account of its own.
QString makeVersion1Database() {
    // Settings are written first because loadCredentials reads the user and password from the
    // directory they were written to.
    const QString dir = testsupport::scratchDir();
    data::writeDefaultSettings(dir);
    const data::Credentials who = data::loadCredentials(dir);
    ConnectOptions o;
    // The same file name that connectOptions(dir) opens later in the tests, so start-up and
    // openDatabase find this database.
    o.database = dir + "/QLNS5.FDB";
    o.user = who.user;
    o.password = who.password;
    // Writes are not forced to disk, which only matters if the machine stops while the test runs.
    o.forcedWrites = false;
    Connection c;
    c.create(o);
    // Every .sql script of the :/db resource runs in name order, so the numbered scripts build on
    // each other; other files are skipped.
    for (const QString& name : QDir(":/db").entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile f(":/db/" + name);
        // An unreadable script ends the whole test run, since no later check would mean anything
        // without it.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(name));
        runSqlScript(c, QString::fromUtf8(f.readAll()), name);
    }
    // One template row and one account give the upgrade tests data to find again after the
    // upgrade, at the FORM and ACCOUNT checks.
    c.execute("INSERT INTO FORM (COUNTRYSN, CORPNO, FORMNO, FORMNAME, FORMUSER) "
              "VALUES ('TW', '001', 'OLD01', '舊表單', 'PATTERN')");
    c.execute("INSERT INTO ACCOUNT (ORGNO, ACCNO, COUNTRYSN, CORPNO) VALUES ('01', '123', 'TW', '001')");
    // Closed before returning, because an upgrade refuses to run while another connection is
    // attached (see upgradeWaitsForTheOnlyAttachment).
    c.close();
    return dir;
}

// Tables and columns with their types, indexes with their columns, triggers and the catalogue rows
// of INTERFACE: what a schema is.
QStringList schemaOf(Connection& c) {
    // Each query yields one text column per row, and all four are concatenated in a fixed order,
    // so two databases with the same schema give equal lists.
    QStringList lines;
    const QString fields =
        "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE || "
        "'/' || "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0) || '/' || COALESCE(F.RDB$FIELD_SCALE, 0) || ' @' || "
        "RF.RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
        "RF.RDB$FIELD_SOURCE WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1";
    // Index names the engine generates for keys start with RDB$ and differ between two databases,
    // so they collapse to "(key)" and only the table, columns, position and uniqueness are
    // compared.
    const QString indexes =
        "SELECT TRIM(I.RDB$RELATION_NAME) || ' ' || IIF(I.RDB$INDEX_NAME STARTING WITH 'RDB$', '(key)', "
        "TRIM(I.RDB$INDEX_NAME)) || ' ' || TRIM(S.RDB$FIELD_NAME) || ' ' || S.RDB$FIELD_POSITION || ' ' || "
        "COALESCE(I.RDB$UNIQUE_FLAG, 0) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
        "I.RDB$INDEX_NAME WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1";
    const QString triggers =
        "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1";
    // Catalogue rows that upgrades add.
    const QString catalogue =
        "SELECT 'INTERFACE ' || ITEM || ' ' || TRIM(COUNTRYSN) || ' ' || TRIM(TARGET) || ' ' || "
        "TRIM(NAME) || ' ' || TRIM(CAPTION) || ' ' || COALESCE(TRIM(FORMTYPE), '-') "
        "FROM INTERFACE ORDER BY 1";
    // Each query is sorted by its own text, so the list does not depend on the order in which the
    // objects were created.
    for (const QString& sql : {fields, indexes, triggers, catalogue})
        for (const Row& row : c.execute(sql).rows)
            lines << row.at(0).toString();
    return lines;
}

// One "VERSION SCRIPT" line per applied upgrade, lowest version first.
QStringList versionRows(Connection& c) {
    QStringList rows;
    for (const Row& row : c.execute("SELECT VERSION, SCRIPT FROM SCHEMA_VERSION ORDER BY VERSION").rows)
        rows << row.at(0).toString() + " " + row.at(1).toString();
    return rows;
}

// Copies are named like QLNS5.FDB.before-v7; hidden files are listed too, so any copy in the
// directory is counted.
QStringList backupsIn(const QString& dir) {
    return QDir(dir).entryList({"*.before-v*"}, QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Lets QList<data::Upgrade> be a column of QTest data, as failingUpgradeChangesNothing_data needs.
Q_DECLARE_METATYPE(data::Upgrade)

class TestSchemaVersion : public QObject {
    Q_OBJECT
    int m_newest = 0;
    // Several tests change the working directory to a scratch directory; cleanup goes back to this
    // one.
    QString m_keepDir;

private slots:
    void initTestCase();
    void cleanup();
    void builtInUpgradesRunWithoutGaps();
    void versionsMustRunWithoutGaps_data();
    void versionsMustRunWithoutGaps();
    void ddlInOneTransaction();
    void newDatabaseIsAtTheNewestVersion();
    void versionOneDatabaseUpgradedOnStartUp();
    void upgradedSchemaIsTheNewSchema();
    void failingUpgradeChangesNothing_data();
    void failingUpgradeChangesNothing();
    void stopDuringUpgradeChangesNothing();
    void upgradeWaitsForTheOnlyAttachment();
    void newerDatabaseRefused();
};

void TestSchemaVersion::initTestCase() {
    // Read once, so each test compares against the version the program itself reports.
    m_newest = data::newestSchemaVersion();
    m_keepDir = QDir::currentPath();
}

void TestSchemaVersion::cleanup() {
    // Runs after every test function, so a stop request left by stopDuringUpgradeChangesNothing
    // cannot interrupt a later test.
    quillon::clearStop();
    QDir::setCurrent(m_keepDir);
}

void TestSchemaVersion::builtInUpgradesRunWithoutGaps() {
    const QList<data::Upgrade> upgrades = data::builtInUpgrades();
    QVERIFY(!upgrades.isEmpty());
    // Version 1 is what the db/ scripts make and every built-in upgrade adds one, so with four
    // upgrades the newest version is 5.
    QCOMPARE(m_newest, upgrades.size() + 1);
    for (int i = 0; i < upgrades.size(); ++i) {
        QCOMPARE(upgrades[i].version, i + 2);
        // The name starts with the version padded to four digits: version 2 needs the prefix
        // "0002_".
        QVERIFY(upgrades[i].name.startsWith(QString("%1_").arg(i + 2, 4, 10, QChar('0'))));
        QVERIFY(upgrades[i].name.size() <= 80); // SCHEMA_VERSION.SCRIPT
        // An upgrade must split into at least one statement to count as doing something.
        QVERIFY(!splitSqlScript(upgrades[i].sql).isEmpty());
    }
}

void TestSchemaVersion::versionsMustRunWithoutGaps_data() {
    QTest::addColumn<QList<int>>("versions");
    QTest::addColumn<int>("newest"); // 0: refused
    // No upgrades leave a database at version 1; a list must start at 2 and rise by one, so a gap,
    // a start at 3 and a repeated 2 all throw.
    QTest::newRow("none") << QList<int>{} << 1;
    QTest::newRow("2, 3") << QList<int>{2, 3} << 3;
    QTest::newRow("a gap") << QList<int>{2, 4} << 0;
    QTest::newRow("starting at 3") << QList<int>{3} << 0;
    QTest::newRow("twice the same") << QList<int>{2, 2} << 0;
}

void TestSchemaVersion::versionsMustRunWithoutGaps() {
    QFETCH(QList<int>, versions);
    QFETCH(int, newest);
    QList<data::Upgrade> upgrades;
    // Only the version numbers vary; the name follows the four-digit rule and the statement
    // changes nothing.
    for (const int v : versions)
        upgrades << data::Upgrade{v, QString("%1_x.sql").arg(v, 4, 10, QChar('0')),
                                  "SELECT 1 FROM RDB$DATABASE;"};
    if (newest)
        QCOMPARE(data::newestVersion(upgrades), newest);
    else
        QVERIFY_THROWS_EXCEPTION(quillon::Error, data::newestVersion(upgrades));
}

// DDL inside one of our transactions: several statements building on each other are undone
// together by a rollback and kept together by a commit; rows cannot go into a table made in the
// same transaction (the engine applies DDL when the transaction commits).
void TestSchemaVersion::ddlInOneTransaction() {
    Connection c;
    c.open(testsupport::newEmptyDatabase());
    // T0 and its row exist before any transaction, so the rollback below must leave exactly one
    // row and one column.
    c.execute("CREATE TABLE T0 (A INTEGER)");
    c.execute("INSERT INTO T0 VALUES (1)");
    // Each statement builds on an earlier one: the index on T1 needs T1, the trigger needs GEN_T1,
    // and the insert into T0 must take the new column's default.
    const QStringList ddl{
        "CREATE TABLE T1 (A INTEGER, B VARCHAR(10))",
        "CREATE INDEX IDX_T1_A ON T1 (A)",
        "ALTER TABLE T0 ADD C VARCHAR(10) DEFAULT 'x' NOT NULL",
        "CREATE INDEX IDX_T0_C ON T0 (C)",
        "CREATE SEQUENCE GEN_T1",
        "CREATE TRIGGER T1_BI FOR T1 ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
        "IF (NEW.A IS NULL) THEN NEW.A = NEXT VALUE FOR GEN_T1; END",
        "INSERT INTO T0 (A) VALUES (2)",
    };
    {
        // Without a commit, leaving this scope rolls every statement back.
        Transaction tx(c);
        for (const QString& sql : ddl)
            c.execute(sql);
        // T1 was created in this transaction and only exists once it commits, so the engine
        // refuses the row.
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute("INSERT INTO T1 (B) VALUES ('new')"));
        // Dropped with the rollback of the scope.
    }
    QVERIFY(!hasTable(c, "T1"));
    QVERIFY(!hasIndex(c, "IDX_T0_C"));
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM T0"), QString("1"));
    // FIRST 0 returns no rows but still reports the columns, so 1 means the added column C was
    // undone.
    QCOMPARE(c.execute("SELECT FIRST 0 * FROM T0").fields.size(), 1);
    {
        Transaction tx(c);
        for (const QString& sql : ddl)
            c.execute(sql);
        // The same list, committed this time.
        tx.commit();
    }
    // B alone is given; the trigger fills A from GEN_T1, whose first value is 1.
    c.execute("INSERT INTO T1 (B) VALUES ('new')");
    QCOMPARE(scalar(c, "SELECT A FROM T1"), QString("1"));
    // The committed row got C by default and the row inserted in the transaction took it too, so
    // the list is "x,x".
    QCOMPARE(scalar(c, "SELECT LIST(C) FROM T0"), QString("x,x"));
    QVERIFY(hasIndex(c, "IDX_T1_A") && hasIndex(c, "IDX_T0_C"));
}

void TestSchemaVersion::newDatabaseIsAtTheNewestVersion() {
    const ConnectOptions o = testsupport::newDatabase(true);
    Connection c;
    c.open(o);
    // A new database records one SCHEMA_VERSION row per built-in upgrade, as if each had been
    // applied.
    QCOMPARE(data::schemaVersion(c), m_newest);
    QStringList expected;
    for (const data::Upgrade& u : data::builtInUpgrades())
        expected << QString::number(u.version) + " " + u.name;
    QCOMPARE(versionRows(c), expected);
    // An index the version-1 scripts do not make (see the backup checks), so it comes from an
    // upgrade.
    QVERIFY(hasIndex(c, "IDX_FORMITEM_TEMPLATE"));
    c.close();
    // Opening it changes nothing and copies nothing.
    const QString dir = QFileInfo(o.database).absolutePath();
    const data::UpgradeResult r = data::openDatabase(c, dir);
    // from equal to to means no upgrade ran, so there is nothing to note and no copy.
    QCOMPARE(r.from, m_newest);
    QCOMPARE(r.to, m_newest);
    QCOMPARE(data::upgradeNote(r, o.database), QString());
    QCOMPARE(backupsIn(dir), QStringList());
}

void TestSchemaVersion::versionOneDatabaseUpgradedOnStartUp() {
    const QString dir = makeVersion1Database();
    const QString file = dir + "/QLNS5.FDB";
    // Owner-only access, so the check on the copy can show that it carries the same permissions.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        Connection c;
        c.open(data::connectOptions(dir));
        // A database without the SCHEMA_VERSION table reads as version 1.
        QCOMPARE(data::schemaVersion(c), 1);
        QVERIFY(!hasTable(c, "SCHEMA_VERSION"));
    }
    // StartUp is run from inside the program directory; cleanup restores the previous working
    // directory.
    QVERIFY(QDir::setCurrent(dir));
    TDM dm;
    QVERIFY2(dm.StartUp(), qPrintable(dm.startError()));
    // The copy is named after the target version, not the source: with 5 as the newest it would be
    // QLNS5.FDB.before-v5.
    const QString backup = QString("%1.before-v%2").arg(file).arg(m_newest);
    // The start-up note must name the copy and both the old and the new version.
    QVERIFY2(dm.startNote().contains(backup) && dm.startNote().contains("版本 1") &&
                 dm.startNote().contains(QString("版本 %1").arg(m_newest)),
             qPrintable(dm.startNote()));
    Connection& c = dm.SQLConnection1;
    QCOMPARE(data::schemaVersion(c), m_newest);
    // One row per upgrade from 2 to the newest.
    QCOMPARE(versionRows(c).size(), m_newest - 1);
    QCOMPARE(scalar(c, "SELECT FORMNAME FROM FORM WHERE FORMNO = 'OLD01'"), QString("舊表單"));
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM ACCOUNT"), QString("1"));
    // The data module works on the upgraded database.
    dm.AcAccount();
    QCOMPARE(dm.CDSAcc->recordCount(), 1);
    // Closed so the file and its copy can be opened and compared below.
    dm.SQLConnection1.close();

    // The copy made first: private like the database, and the database as it was.
    QCOMPARE(backupsIn(dir), QStringList{QFileInfo(backup).fileName()});
    // The copy must not be readable by more users than the database itself.
    QCOMPARE(QFile::permissions(backup), QFile::permissions(file));
    {
        ConnectOptions o = data::connectOptions(dir);
        o.database = backup;
        Connection old;
        old.open(o);
        // The copy is still the version-1 database: no version table, no new index, the same rows.
        QCOMPARE(data::schemaVersion(old), 1);
        QVERIFY(!hasTable(old, "SCHEMA_VERSION"));
        QVERIFY(!hasIndex(old, "IDX_FORMITEM_TEMPLATE"));
        QCOMPARE(scalar(old, "SELECT FORMNAME FROM FORM WHERE FORMNO = 'OLD01'"), QString("舊表單"));
    }
    // Up to date now: the next start changes nothing and copies nothing.
    TDM again;
    QVERIFY2(again.StartUp(), qPrintable(again.startError()));
    // An empty note and still one copy: an up-to-date database is neither upgraded nor copied
    // again.
    QCOMPARE(again.startNote(), QString());
    QCOMPARE(backupsIn(dir).size(), 1);
}

void TestSchemaVersion::upgradedSchemaIsTheNewSchema() {
    const QString dir = makeVersion1Database();
    Connection upgraded;
    // Upgraded from version 1 with the built-in upgrades.
    data::openDatabase(upgraded, dir);
    Connection fresh;
    fresh.open(testsupport::newDatabase(false));
    const QStringList a = schemaOf(upgraded);
    const QStringList b = schemaOf(fresh);
    // Guards against both lists being equal only because a query returned nothing.
    QVERIFY(a.size() > 1000);
    QCOMPARE(a, b);
    QCOMPARE(versionRows(upgraded), versionRows(fresh));
}

void TestSchemaVersion::failingUpgradeChangesNothing_data() {
    QTest::addColumn<QList<data::Upgrade>>("upgrades");
    QTest::addColumn<QString>("script"); // the script the message names
    QTest::addColumn<QString>("engine"); // what the engine said
    const QList<data::Upgrade> builtIn = data::builtInUpgrades();
    // One past the newest built-in version, so the added upgrades follow without a gap.
    const int next = data::newestVersion(builtIn) + 1;
    auto named = [](int v, const QString& what) {
        // For example named(7, "broken") gives "0007_broken.sql".
        return QString("%1_%2.sql").arg(v, 4, 10, QChar('0')).arg(what);
    };
    // The first statement succeeds and the second names a missing table; the check that
    // IDX_COUNTRY_NAME is absent shows that both are undone.
    QTest::newRow("a statement refused") << (builtIn +
                                             QList<data::Upgrade>{
                                                 {next, named(next, "broken"),
                                                  "CREATE INDEX IDX_COUNTRY_NAME ON COUNTRY (NAME);\n"
                                                  "CREATE INDEX IDX_NOWHERE ON NO_SUCH_TABLE (X);\n"},
                                             })
                                         << named(next, "broken") << "Unknown columns in index";
    // Each statement succeeds on its own; the unique index is refused only at commit, because
    // DATACTRL holds repeated DCTYPE values, and the column added by the earlier script must go
    // too.
    QTest::newRow("refused at commit")
        << (builtIn +
            QList<data::Upgrade>{
                {next, named(next, "good"), "ALTER TABLE COUNTRY ADD REGION VARCHAR(20);"},
                {next + 1, named(next + 1, "unique"),
                 "CREATE UNIQUE INDEX IDX_DC_TYPE ON DATACTRL (DCTYPE);"},
            })
        << named(next + 1, "unique") << "duplicate";
    // All upgrades of one run share a transaction, so a table created by one script cannot take
    // rows in the next.
    QTest::newRow("rows into a table of the same run")
        << (builtIn +
            QList<data::Upgrade>{
                {next, named(next, "table"), "CREATE TABLE NEWS (A INTEGER);"},
                {next + 1, named(next + 1, "rows"), "INSERT INTO NEWS VALUES (1);"},
            })
        << named(next + 1, "rows") << "Table unknown";
}

void TestSchemaVersion::failingUpgradeChangesNothing() {
    QFETCH(QList<data::Upgrade>, upgrades);
    QFETCH(QString, script);
    QFETCH(QString, engine);
    const QString dir = makeVersion1Database();
    const QString file = dir + "/QLNS5.FDB";
    // The newest version of this list, for example the built-in newest plus 2 in the last two
    // rows.
    const int target = data::newestVersion(upgrades);
    const QString backup = QString("%1.before-v%2").arg(file).arg(target);
    Connection c;
    try {
        // The overload with an explicit list applies these upgrades instead of the built-in ones.
        data::openDatabase(c, dir, upgrades);
        QFAIL("the upgrade went through");
    } catch (const quillon::Error& e) {
        const QString m = e.message();
        // The first line names the file and both versions and states that the database was not
        // changed.
        QVERIFY2(m.startsWith(QString("無法把資料庫 %1 的結構從版本 1 更新到版本 %2，資料庫沒有任何改變")
                                  .arg(file)
                                  .arg(target)),
                 qPrintable(m));
        QVERIFY2(m.contains(backup), qPrintable(m));
        QVERIFY2(m.contains(engine) && m.contains(script), qPrintable(m));
        // The engine's words follow on lines of their own.
        QVERIFY2(m.split('\n').size() >= 2 && !m.split('\n').first().contains(engine), qPrintable(m));
    }
    // A failed upgrade leaves the connection closed.
    QVERIFY(!c.isOpen());
    // The file is the copy made before anything was done, byte for byte.
    QVERIFY(QFile::exists(backup));
    // The database file must equal the copy made before the first statement, byte for byte.
    QCOMPARE(testsupport::fileChecksum(file), testsupport::fileChecksum(backup));
    c.open(data::connectOptions(dir));
    QVERIFY(!hasTable(c, "SCHEMA_VERSION"));
    QVERIFY(!hasIndex(c, "IDX_FORMITEM_TEMPLATE"));
    QVERIFY(!hasIndex(c, "IDX_COUNTRY_NAME"));
    // COUNTRY still has its two columns, so the REGION column of the "refused at commit" row is
    // gone.
    QCOMPARE(c.execute("SELECT FIRST 0 * FROM COUNTRY").fields.size(), 2);
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM FORM"), QString("1"));
    c.close();
    // The program's own upgrades still go through afterwards.
    const data::UpgradeResult r = data::openDatabase(c, dir);
    QCOMPARE(r.from, 1);
    QCOMPARE(data::schemaVersion(c), m_newest);
}

void TestSchemaVersion::stopDuringUpgradeChangesNothing() {
    const QString dir = makeVersion1Database();
    const QString file = dir + "/QLNS5.FDB";
    // A stop is requested as if SIGTERM had arrived, before openDatabase starts.
    quillon::requestStop(SIGTERM);
    Connection c;
    QVERIFY_THROWS_EXCEPTION(quillon::Interrupted, data::openDatabase(c, dir));
    // Cleared at once, so opening the database below is not interrupted.
    quillon::clearStop();
    QVERIFY(!c.isOpen());
    const QStringList backups = backupsIn(dir);
    // The copy exists, so it is made before the stop is noticed, and the file still equals it.
    QCOMPARE(backups.size(), 1);
    QCOMPARE(testsupport::fileChecksum(file), testsupport::fileChecksum(dir + "/" + backups.first()));
    c.open(data::connectOptions(dir));
    QCOMPARE(data::schemaVersion(c), 1);
    QVERIFY(!hasTable(c, "SCHEMA_VERSION"));
}

void TestSchemaVersion::upgradeWaitsForTheOnlyAttachment() {
    const QString dir = makeVersion1Database();
    Connection other;
    // A second attachment to the same file while the upgrade is tried.
    other.open(data::connectOptions(dir));
    Connection c;
    try {
        data::openDatabase(c, dir);
        QFAIL("upgraded while another connection was attached");
    } catch (const fb::DbError& e) {
        // The message starts by naming the database file the other connection holds.
        QVERIFY2(e.message().startsWith("另一個程式正在使用資料庫 " + dir + "/QLNS5.FDB"),
                 qPrintable(e.message()));
    }
    QVERIFY(!c.isOpen());
    // Refused before anything was copied, and the other connection still sees version 1.
    QCOMPARE(backupsIn(dir), QStringList());
    QCOMPARE(data::schemaVersion(other), 1);
    other.close();
    // With the other connection closed, the same call upgrades to the newest version.
    data::openDatabase(c, dir);
    QCOMPARE(data::schemaVersion(c), m_newest);
}

void TestSchemaVersion::newerDatabaseRefused() {
    const ConnectOptions o = testsupport::newDatabase(false);
    const QString dir = QFileInfo(o.database).absolutePath();
    {
        Connection c;
        c.open(o);
        // A version row one above what the program knows marks the database as newer.
        c.execute("INSERT INTO SCHEMA_VERSION (VERSION, SCRIPT) VALUES (?, '9999_future.sql')",
                  {Value(m_newest + 1)});
    }
    QVERIFY(QDir::setCurrent(dir));
    TDM dm;
    // Start-up fails and leaves no connection open.
    QVERIFY(!dm.StartUp());
    QVERIFY(!dm.isConnected());
    const QString expected = QString("資料庫 %1 的結構版本是 %2，比這個程式認得的版本 %3 新")
                                 .arg(o.database)
                                 .arg(m_newest + 1)
                                 .arg(m_newest);
    QVERIFY2(dm.startError().startsWith(expected), qPrintable(dm.startError()));
    // Refused before any copy is made; the database keeps its newer version.
    QCOMPARE(backupsIn(dir), QStringList());
    Connection c;
    c.open(o);
    QCOMPARE(data::schemaVersion(c), m_newest + 1);
}

QTEST_GUILESS_MAIN(TestSchemaVersion)
#include "tst_schemaversion.moc"
