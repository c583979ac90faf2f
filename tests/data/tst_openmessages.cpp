// What the user reads when the database cannot be opened: what went wrong with which file and
// what to do, in Traditional Chinese, with the engine's own text kept on the lines after it for
// support. A program directory without a database names the files looked for and how to make
// one; a database another program holds says so.

#include "TestSupport.h"
#include "data/Database.h"
#include "data/FrmDM_.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text);
}

// The engine's text for an embedded file that does not exist.
QString missingFileText(const QString& file) {
    return QString("I/O error during \"open\" operation for file \"%1\"\nError while trying to open file\n"
                   "No such file or directory")
        .arg(file);
}

} // namespace

class TestOpenMessages : public QObject {
    Q_OBJECT
    QString m_keepDir;

private slots:
    void initTestCase();
    void cleanup();
    void messages_data();
    void messages();
    void programDirWithoutDatabase();
    void databaseHeldByAnotherProgram();
};

void TestOpenMessages::initTestCase() {
    m_keepDir = QDir::currentPath();
}

void TestOpenMessages::cleanup() {
    QDir::setCurrent(m_keepDir);
}

void TestOpenMessages::messages_data() {
    QTest::addColumn<QString>("setup"); // "empty", "blank" (a path with a blank), "file", "server"
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("firstLines"); // what comes before the engine's text
    // %DIR% the program directory, %DB% the database the program looked for, %Q% the program
    // directory as a shell word
    QTest::newRow("no database")
        << "empty" << missingFileText("%DB%")
        << QStringList{"找不到資料庫：程式目錄 %DIR% 裡沒有 QLNS5.FDB，也沒有較舊的 QLNS3.FDB。",
                       "要建立新的資料庫（含範例支票範本），請執行：quillon init-db --demo "
                       "--dir %DIR%"};
    QTest::newRow("no database, a blank in the path")
        << "blank" << missingFileText("%DB%")
        << QStringList{"找不到資料庫：程式目錄 %DIR% 裡沒有 QLNS5.FDB，也沒有較舊的 QLNS3.FDB。",
                       "要建立新的資料庫（含範例支票範本），請執行：quillon init-db --demo --dir '%DIR%'"};
    QTest::newRow("held by another program")
        << "file"
        << "I/O error during \"lock\" operation for file \"%DB%\"\nDatabase already opened with engine "
           "instance, incompatible with current"
        << QStringList{"另一個程式正在使用資料庫 %DB%（例如另一個 Quillon 視窗，或正在執行的 quillon "
                       "命令）；請等它結束或先關閉它，再試一次。"};
    QTest::newRow("not on the server")
        << "server" << missingFileText("/srv/quillon/QLNS3.FDB")
        << QStringList{"找不到資料庫：伺服器上沒有 %DB%；請檢查 %DIR%/online.txt（第 1 行是伺服器，第 2 "
                       "行是伺服器上的目錄）。"};
    QTest::newRow("anything else") << "file"
                                   << "file %DB% is not a valid database"
                                   << QStringList{"無法開啟資料庫 %DB%"};
}

void TestOpenMessages::messages() {
    QFETCH(QString, setup);
    QFETCH(QString, engine);
    QFETCH(QStringList, firstLines);
    QString dir = testsupport::scratchDir();
    if (setup == "blank") {
        dir += "/程式 目錄";
        QVERIFY(QDir().mkpath(dir));
    } else if (setup == "file") {
        writeFile(dir + "/QLNS5.FDB", "not a database");
    } else if (setup == "server") {
        writeFile(dir + "/online.txt", "dbhost\n/srv/quillon\n");
    }
    const data::Location loc = data::databaseLocation(dir);
    auto expand = [&](QString s) { return s.replace("%DB%", loc.database).replace("%DIR%", dir); };
    const QString said = expand(engine);
    const QString message = data::openFailureMessage(dir, loc, fb::DbError(said, 335544344));
    QStringList expected;
    for (const QString& line : firstLines)
        expected << expand(line);
    expected << said.split('\n');
    QCOMPARE(message.split('\n'), expected);
}

void TestOpenMessages::programDirWithoutDatabase() {
    const QString dir = testsupport::scratchDir();
    QVERIFY(QDir::setCurrent(dir));
    TDM dm;
    QVERIFY(!dm.StartUp());
    const QStringList lines = dm.startError().split('\n');
    QVERIFY2(lines.size() >= 3, qPrintable(dm.startError()));
    QCOMPARE(lines[0],
             QString("找不到資料庫：程式目錄 %1 裡沒有 QLNS5.FDB，也沒有較舊的 QLNS3.FDB。").arg(dir));
    QVERIFY2(lines[1].endsWith("quillon init-db --demo --dir " + dir), qPrintable(lines[1]));
    // The engine's own words, for support, after the user's.
    const QString engine = lines.mid(2).join('\n');
    QVERIFY2(engine.contains(dir + "/QLNS3.FDB") && engine.contains("No such file or directory"),
             qPrintable(engine));
    QVERIFY(!QFile::exists(dir + "/QLNS3.FDB"));
    QVERIFY(!QFile::exists(dir + "/QLNS5.FDB"));
}

void TestOpenMessages::databaseHeldByAnotherProgram() {
    const fb::ConnectOptions o = testsupport::newDatabase(false);
    const QString dir = QFileInfo(o.database).absolutePath();
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(), {"--hold", dir});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));

    QVERIFY(QDir::setCurrent(dir));
    TDM dm;
    const bool opened = dm.StartUp();
    holder.write("done\n");
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    if (opened)
        QSKIP("the engine lets several programs open one file; there is no conflict to report");
    const QStringList lines = dm.startError().split('\n');
    QCOMPARE(lines[0], QString("另一個程式正在使用資料庫 %1（例如另一個 Quillon 視窗，或正在執行的 quillon "
                               "命令）；請等它結束或先關閉它，再試一次。")
                           .arg(o.database));
    QVERIFY2(lines.mid(1).join('\n').contains("\"lock\" operation"), qPrintable(dm.startError()));
}

// The other program: `--hold PROGRAMDIR` opens the database there, says "ready" and keeps it open
// until a line arrives on standard input.
static int holderMain(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        fb::Connection c;
        data::openDatabase(c, QString::fromLocal8Bit(argv[2]));
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        return 0;
    } catch (const quillon::Error& e) {
        std::cerr << "holder: " << e.message().toStdString() << std::endl;
        return 1;
    }
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        return holderMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestOpenMessages t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_openmessages.moc"
