// The database on a Firebird server, reached the way the program finds it: online.txt in the
// program directory names the server and its directory, quillon.conf holds the password. Several
// programs share the one database, and each still has working rows of its own.
//
// Needs the test server (QUILLON_TEST_FB_SERVER host/port, QUILLON_TEST_FB_DIR its root);
// scripts/fb-test-server.sh starts it, and CTest does so for this test.

#include "ServerSupport.h"
#include "TestSupport.h"
#include "data/Database.h"
#include "data/FrmDM_.h"
#include "platform/fb/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <QtTest>
#include <cstring>
#include <iostream>
#include <memory>
#include <unistd.h>

using namespace fb;

namespace {

// Sets an environment variable for the life of the object, then restores it.
class EnvOverride {
public:
    EnvOverride(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvOverride() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

QString scalar(Connection& c, const QString& sql) {
    return c.execute(sql).rows.at(0).at(0).toString();
}

} // namespace

class TestDatabaseServer : public QObject {
    Q_OBJECT
    testsupport::TestServer m_srv;
    QString m_server;    // host/port
    QString m_serverDir; // directory on the server holding QLNS3.FDB and QLNS5.FDB
    data::Credentials m_credentials;

    QString newProgramDir(bool qlns5Marker);
    QProcess* startWorker(const QString& programDir, const QString& tag);

private slots:
    void initTestCase();
    void opensTheServerDatabase_data();
    void opensTheServerDatabase();
    void wrongPasswordGivesServerMessage();
    void refusedUserNamedWithItsSource_data();
    void refusedUserNamedWithItsSource();
    void workingRowsArePrivateToEachProgram();
    void upgradedByTwoProgramsAtOnce();
    void failingUpgradeOnTheServer();
};

// A program directory pointing at the server, with the connection setting as init-db writes it
// (or the test server's password when that was given).
QString TestDatabaseServer::newProgramDir(bool qlns5Marker) {
    return m_srv.newProgramDir(m_serverDir, qlns5Marker);
}

void TestDatabaseServer::initTestCase() {
    m_srv = testsupport::TestServer::fromEnvironment();
    if (!m_srv.available())
        QSKIP("no test server (run through CTest, or scripts/fb-test-server.sh and set QUILLON_TEST_FB_*)");
    m_server = m_srv.address;
    // The setting in the program directory is what these tests are about.
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    m_serverDir = m_srv.newDatabaseDir();
    m_credentials = data::loadCredentials(newProgramDir(false));
    // Both database names the program may look for, made by the server with the program's tables.
    for (const QString name : {"QLNS3.FDB", "QLNS5.FDB"})
        m_srv.createDatabase(m_serverDir, name, m_credentials, false);
}

void TestDatabaseServer::opensTheServerDatabase_data() {
    QTest::addColumn<bool>("qlns5Marker");
    QTest::addColumn<QString>("file");
    QTest::newRow("older name") << false << "QLNS3.FDB";
    QTest::newRow("QLNS5.FDB in the program directory") << true << "QLNS5.FDB";
}

void TestDatabaseServer::opensTheServerDatabase() {
    QFETCH(bool, qlns5Marker);
    QFETCH(QString, file);
    const QString dir = newProgramDir(qlns5Marker);
    const ConnectOptions o = data::connectOptions(dir);
    QCOMPARE(o.database, m_server + ":" + m_serverDir + "/" + file);
    // The data module started in that program directory reaches the server through online.txt.
    const QString keep = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir));
    TDM dm;
    QDir::setCurrent(keep);
    QVERIFY2(dm.StartUp(), qPrintable(dm.startError()));
    QCOMPARE(data::databaseLocation(dir).online, m_server + ":" + m_serverDir);
    Connection& c = dm.SQLConnection1;
    // Over the network to the server, on the file the program chose, with the program's tables.
    QCOMPARE(scalar(c, "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                       "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
             QString("TCPv4"));
    const QString opened = scalar(c, "SELECT MON$DATABASE_NAME FROM MON$DATABASE");
    QCOMPARE(QFileInfo(opened).canonicalFilePath(), QFileInfo(m_serverDir + "/" + file).canonicalFilePath());
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM COUNTRY"), QString("3"));
    QCOMPARE(scalar(c, "SELECT NAME FROM COUNTRY WHERE SN = 'CN'"), QString("中國大陸"));
}

void TestDatabaseServer::wrongPasswordGivesServerMessage() {
    const QString dir = newProgramDir(false);
    const EnvOverride wrong("ISC_PASSWORD", "not-" + m_credentials.password.toUtf8());
    Connection c;
    try {
        c.open(data::connectOptions(dir));
        QFAIL("the server accepted a wrong password");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains("Your user name and password are not defined"),
                 qPrintable(e.message()));
    }
    QVERIFY(!c.isOpen());
}

void TestDatabaseServer::refusedUserNamedWithItsSource_data() {
    QTest::addColumn<bool>("fromEnvironment");
    QTest::newRow("ISC_USER") << true;
    QTest::newRow("quillon.conf") << false;
}

void TestDatabaseServer::refusedUserNamedWithItsSource() {
    QFETCH(bool, fromEnvironment);
    const QString dir = newProgramDir(false);
    std::unique_ptr<EnvOverride> env;
    if (fromEnvironment) {
        env = std::make_unique<EnvOverride>("ISC_USER", "NOBODY_HERE");
    } else {
        QFile conf(dir + "/quillon.conf");
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("user=NOBODY_HERE\npassword=" + m_credentials.password.toUtf8() + "\n");
    }
    const QString keep = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir));
    TDM dm;
    QDir::setCurrent(keep);
    QVERIFY(!dm.StartUp());
    const QString where = fromEnvironment ? QString("ISC_USER") : dir + "/quillon.conf";
    QVERIFY2(dm.startError().contains("NOBODY_HERE") && dm.startError().contains(where),
             qPrintable(dm.startError()));
    // The server's own words stay in the message.
    QVERIFY2(dm.startError().contains("Your user name and password are not defined"),
             qPrintable(dm.startError()));
}

// Another program: `--worker PROGRAMDIR TAG` (see workerMain).
QProcess* TestDatabaseServer::startWorker(const QString& programDir, const QString& tag) {
    auto* p = new QProcess(this);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), {"--worker", programDir, tag});
    return p;
}

void TestDatabaseServer::workingRowsArePrivateToEachProgram() {
    const QString dir = newProgramDir(false);
    QProcess* a = startWorker(dir, "first");
    QProcess* b = startWorker(dir, "second");
    // Both programs are attached and have written their rows before either reads.
    for (QProcess* p : {a, b}) {
        QVERIFY(p->waitForStarted());
        QVERIFY(p->waitForReadyRead(30000));
        QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
    }
    Connection mine;
    mine.open(data::connectOptions(dir));
    QCOMPARE(scalar(mine, "SELECT COUNT(*) FROM DST"), QString("0"));
    mine.execute("INSERT INTO DST (ITEM_NO, A1) VALUES (1, 'third')");

    for (QProcess* p : {a, b}) {
        p->write("list\n");
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(a->readAll().trimmed(), QByteArray("first"));
    QCOMPARE(b->readAll().trimmed(), QByteArray("second"));
    QCOMPARE(scalar(mine, "SELECT LIST(A1) FROM DST"), QString("third"));
}

// Two programs open an older database on the server at the same moment: one upgrades it, the
// other waits for it and finds it up to date. No copy is made of a server's file.
void TestDatabaseServer::upgradedByTwoProgramsAtOnce() {
    const QString serverDir = m_srv.newDatabaseDir();
    m_srv.createDatabase(serverDir, "QLNS3.FDB", m_credentials, false);
    const QString dir = m_srv.newProgramDir(serverDir, false);
    QProcess* a = startWorker(dir, "first");
    QProcess* b = startWorker(dir, "second");
    for (QProcess* p : {a, b}) {
        QVERIFY(p->waitForStarted());
        QVERIFY(p->waitForReadyRead(60000));
        QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        p->closeWriteChannel();
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
    }
    Connection c;
    c.open(data::connectOptions(dir));
    QCOMPARE(data::schemaVersion(c), data::newestSchemaVersion());
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM SCHEMA_VERSION"),
             QString::number(data::newestSchemaVersion() - 1));
    QCOMPARE(QDir(serverDir).entryList({"*.before-v*"}, QDir::Files), QStringList());
    QCOMPARE(QDir(dir).entryList({"*.before-v*"}, QDir::Files), QStringList());
}

// A failing upgrade of a server's database is rolled back; no copy is mentioned.
void TestDatabaseServer::failingUpgradeOnTheServer() {
    const QString serverDir = m_srv.newDatabaseDir();
    m_srv.createDatabase(serverDir, "QLNS3.FDB", m_credentials, false);
    const QString dir = m_srv.newProgramDir(serverDir, false);
    QList<data::Upgrade> upgrades = data::builtInUpgrades();
    const int next = data::newestVersion(upgrades) + 1;
    upgrades << data::Upgrade{next, "broken.sql", "CREATE INDEX IDX_NOWHERE ON NO_SUCH_TABLE (X);"};
    Connection c;
    try {
        data::openDatabase(c, dir, upgrades);
        QFAIL("the upgrade went through");
    } catch (const quillon::Error& e) {
        QVERIFY2(e.message().startsWith(
                     QString("無法把資料庫 %1 的結構從版本 1 更新到版本 %2，資料庫沒有任何改變。")
                         .arg(data::connectOptions(dir).database)
                         .arg(next)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains("broken.sql") && !e.message().contains("複本"),
                 qPrintable(e.message()));
    }
    QVERIFY(!c.isOpen());
    c.open(data::connectOptions(dir));
    QCOMPARE(data::schemaVersion(c), 1);
    QCOMPARE(scalar(c, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_FORMITEM_TEMPLATE'"),
             QString("0"));
}

// The worker: opens the database as the program would from PROGRAMDIR, puts one working row TAG
// into DST, says "ready", and on a line from standard input prints the working rows it sees.
static int workerMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
        TDM dm;
        dm.AcDBStart();
        Connection& c = dm.SQLConnection1;
        c.execute("INSERT INTO DST (ITEM_NO, A1) VALUES (1, ?)", {Value(QString::fromLocal8Bit(argv[3]))});
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        for (const Row& row : c.execute("SELECT A1 FROM DST ORDER BY A1").rows)
            std::cout << row.at(0).toString().toStdString() << std::endl;
        return 0;
    } catch (const DbError& e) {
        std::cerr << "worker: " << e.message().toStdString() << std::endl;
        return 1;
    }
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--worker") == 0)
        return workerMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestDatabaseServer t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_database_server.moc"
