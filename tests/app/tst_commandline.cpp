// The command line as a user meets it: the real quillon program run on a copy of a demo database
// (init-db --demo), one row per case: the arguments and the rows file, the exit code, what the
// messages must (and must never) say, the files that must be left as they were and the files that
// must not exist afterwards. Signal cases send SIGINT, SIGTERM or SIGHUP at a point of the run and
// then check that nothing half-done was left: no database under its name after init-db, no PDF and
// no saved rows after a print, and a database that still opens.

#include "TestSupport.h"
#include "app/RowsFile.h"
#include "data/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <functional>
#include <sys/stat.h>

namespace {

struct Case {
    QString setup = "demo";     // program directory: "demo", "empty", "qlns3" (only QLNS3.FDB),
                                // "colon" (a demo copy under a path with ':'), "openconf",
                                // "newer" (a demo copy whose schema version is beyond the program's)
    QStringList args;           // %DIR% program directory, %ROWS% rows file, %OUT% PDF file
    QByteArray rows = {};       // the rows file, or "@zero" (/dev/zero), "@2000" / "@20000" (rows),
                                // "@fifo" (2,000 rows through a named pipe)
    int exit = 0;               // the exit code
    QList<int> orExit = {};     // also accepted: the signal came when the work was done
    QStringList says = {};      // fragments of the messages
    QStringList never = {};     // fragments the messages must not have
    QStringList unchanged = {}; // files (in the program directory, or %ROWS%) left as they were
    QStringList absent = {};    // file patterns (in the program directory, or %OUT%) that must not exist
    int umask = -1;             // the umask quillon runs under
    int fileMode = -1;          // the mode QLNS5.FDB must have afterwards
    int signal = 0;             // a signal to send ...
    QString signalAt = {};      // ... "start" (stop signals taken), "reading" (rows half sent),
                                // "ms:N" (N ms after start), "pdf" (PDF being written)
};

const QString kTemplate = "TW/998/TWDEMO01";
const QByteArray kRow = "台灣範例實業股份有限公司\t12345\t2024/05/01\t三月份貨款\n";

QStringList printArgs(const QStringList& more = {}) {
    return QStringList{"print", "--template", kTemplate, "--rows", "%ROWS%",
                       "--pdf", "%OUT%",      "--dir",   "%DIR%"} +
           more;
}

QByteArray manyRows(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += QString("受款人%1\t%1\t2024/05/01\t第 %1 張\n").arg(i).toUtf8();
    return text;
}

// The signals the process has blocked, from /proc (the stop signals are taken once they are).
bool blocks(qint64 pid, int signal) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

bool waitUntil(const std::function<bool()>& ready, QProcess& p, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && p.state() == QProcess::Running) {
        if (ready())
            return true;
        QThread::msleep(2);
    }
    return false;
}

QString savedRows(const QString& dir) {
    fb::Connection c;
    c.open(data::connectOptions(dir));
    return c.execute("SELECT COUNT(*) FROM DSTRECORD").rows.at(0).at(0).toString();
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestCommandLine : public QObject {
    Q_OBJECT
    QString m_demo; // the program directory init-db --demo made

    QString programDir(const QString& setup, const QString& scratch);

private slots:
    void initTestCase();
    void widestRowMatchesTheSchema();
    void cases_data();
    void cases();
};

void TestCommandLine::initTestCase() {
    // A program that stops reading the named pipe early must not end this test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    m_demo = testsupport::scratchDir() + "/demo";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QUILLON_EXE, {"init-db", "--demo", "--dir", m_demo});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QVERIFY(QFile::exists(m_demo + "/QLNS5.FDB"));
}

// The longest line the rows file takes comes from the working columns' widths: they must be the
// widths the database has.
void TestCommandLine::widestRowMatchesTheSchema() {
    fb::Connection c;
    c.open(data::connectOptions(m_demo));
    const fb::Result r = c.execute("SELECT FIRST 0 * FROM DST");
    QCOMPARE(r.fields.size(), rows::kColumnCount + 1);
    for (int k = 1; k <= rows::kColumnCount; ++k)
        QCOMPARE(r.fields[k].charLength, app::workingColumnWidth(k));
    QCOMPARE(app::maxRowsLineBytes(), qsizetype(4 * (2 * 512 + 33 * 128 + 80 + 134 * 64) + 169));
}

QString TestCommandLine::programDir(const QString& setup, const QString& scratch) {
    const QString dir = scratch + (setup == "colon" ? "/a:b" : "/program");
    QDir().mkpath(dir);
    if (setup == "empty")
        return dir;
    if (setup == "qlns3") {
        QFile::copy(m_demo + "/QLNS5.FDB", dir + "/QLNS3.FDB");
        QFile::copy(m_demo + "/quillon.conf", dir + "/quillon.conf");
        return dir;
    }
    for (const QString f : {"QLNS5.FDB", "quillon.conf", "image/FormImage/TWDEMO01.png"}) {
        QDir().mkpath(QFileInfo(dir + "/" + f).absolutePath());
        QFile::copy(m_demo + "/" + f, dir + "/" + f);
    }
    QFile::setPermissions(dir + "/quillon.conf", setup == "openconf"
                                                     ? QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (setup == "newer") {
        fb::Connection c;
        c.open(data::connectOptions(dir));
        c.execute("INSERT INTO SCHEMA_VERSION (VERSION, SCRIPT) VALUES (?, 'future.sql')",
                  {fb::Value(data::newestSchemaVersion() + 1)});
    }
    return dir;
}

void TestCommandLine::cases_data() {
    QTest::addColumn<Case>("c");
    const QStringList initDb{"init-db", "--demo", "--dir", "%DIR%"};
    QByteArray tooWide = kRow;
    tooWide += QByteArray(app::maxRowsLineBytes() + 1, 'x') + "\n";
    const QByteArray payee513 = kRow + QByteArray(513, 'x') + "\t1\t2024/05/01\t\n";
    const QByteArray a7Long = kRow + "a\t1\t2024/05/01\t\t\t\t" + QByteArray(129, 'y') + "\n";

    // Options: every empty value is refused before anything is touched.
    for (const QString option : {"--pdf", "--rows", "--template", "--dir", "--user", "--printer"}) {
        QStringList args = printArgs();
        const qsizetype at = args.indexOf(option);
        if (at >= 0)
            args[at + 1] = "";
        else
            args << option << "";
        QTest::newRow(qPrintable(option + QString(" \"\""))) << Case{
            .args = args,
            .rows = kRow,
            .exit = 2,
            .says = {option + " 的值不可為空白", "用法"},
            .unchanged = {"QLNS5.FDB", "%ROWS%"},
            .absent = {"%OUT%"},
        };
    }
    QTest::newRow("--dir= empty, init-db") << Case{
        .setup = "empty",
        .args = {"init-db", "--dir="},
        .exit = 2,
        .says = {"--dir 的值不可為空白"},
        .absent = {"QLNS5.FDB*", "quillon.conf"},
    };
    QTest::newRow("print --help") << Case{
        .args = {"print", "--help"},
        .exit = 0,
        .says = {"用法：quillon print", "--template 國別/機構/表單", "--form-picture", "-h, --help"},
        .unchanged = {"QLNS5.FDB"},
    };
    QTest::newRow("import --help") << Case{
        .args = {"import", "--help"},
        .exit = 0,
        .says = {"用法：quillon import", "--file 檔案", "--sheet N", "-h, --help"},
        .unchanged = {"QLNS5.FDB"},
    };
    QTest::newRow("import --pdf and --printer") << Case{
        .args = {"import", "--template", "TW/998/TWDEMO01", "--file", "x.xlsx", "--pdf", "o.pdf", "--printer",
                 "p"},
        .exit = 2,
        .says = {"只能選一個", "用法：quillon import"},
        .unchanged = {"QLNS5.FDB"},
    };
    QTest::newRow("init-db --help") << Case{
        .args = {"init-db", "--help"},
        .exit = 0,
        .says = {"用法：quillon init-db", "--demo"},
        .unchanged = {"QLNS5.FDB"},
    };
    QTest::newRow("unknown option") << Case{
        .args = printArgs({"--colour"}),
        .rows = kRow,
        .exit = 2,
        .says = {"無法辨識的參數：--colour", "用法"},
        .unchanged = {"QLNS5.FDB"},
    };
    QTest::newRow("a switch given a value") << Case{
        .args = printArgs({"--form-picture=yes"}),
        .rows = kRow,
        .exit = 2,
        .says = {"--form-picture 不接受值"},
        .unchanged = {"QLNS5.FDB"},
    };
    QTest::newRow("template key with an empty part") << Case{
        .args = {"print", "--template", "TW//TWDEMO01", "--rows", "%ROWS%", "--pdf", "%OUT%", "--dir",
                 "%DIR%"},
        .rows = kRow,
        .exit = 2,
        .says = {"國別/機構/表單"},
        .unchanged = {"QLNS5.FDB"},
    };
    QTest::newRow("--opt=VALUE forms") << Case{
        .args = {"print", "--template=" + kTemplate, "--rows=%ROWS%", "--pdf=%OUT%", "--dir=%DIR%"},
        .rows = kRow,
        .exit = 0,
        .says = {"（1 頁）"},
    };

    // The rows file, read line by line.
    QTest::newRow("rows from /dev/zero") << Case{
        .args = printArgs(),
        .rows = "@zero",
        .exit = 1,
        .says = {"第 1 行超過", QString::number(app::maxRowsLineBytes())},
        .unchanged = {"QLNS5.FDB"},
        .absent = {"%OUT%"},
    };
    QTest::newRow("a line wider than the widest row") << Case{
        .args = printArgs(),
        .rows = tooWide,
        .exit = 1,
        .says = {"第 2 行超過"},
        .unchanged = {"QLNS5.FDB", "%ROWS%"},
        .absent = {"%OUT%"},
    };
    QTest::newRow("blank line between rows") << Case{
        .args = printArgs(),
        .rows = kRow + "\n" + kRow,
        .exit = 1,
        .says = {"第 2 行是空白行"},
        .unchanged = {"QLNS5.FDB", "%ROWS%"},
        .absent = {"%OUT%"},
    };
    QTest::newRow("whitespace-only line before the rows") << Case{
        .args = printArgs(),
        .rows = " \t \r\n" + kRow,
        .exit = 1,
        .says = {"第 1 行是空白行"},
        .unchanged = {"QLNS5.FDB", "%ROWS%"},
        .absent = {"%OUT%"},
    };
    QTest::newRow("blank lines at the end are dropped") << Case{
        .args = printArgs(),
        .rows = kRow + "\n \n\t\n",
        .exit = 0,
        .says = {"（1 頁）"},
    };
    QTest::newRow("a lone CR ends a line") << Case{
        .args = printArgs(),
        .rows = QByteArray(kRow).replace('\n', '\r') + kRow.left(kRow.size() - 1) + "\r",
        .exit = 0,
        .says = {"（2 頁）"},
    };
    QTest::newRow("value too long for its column, with the item's caption") << Case{
        .args = printArgs(),
        .rows = payee513,
        .exit = 1,
        .says = {"第 2 行 A1（受款人）的值有 513 個字", "最多 512 個字"},
        .never = {"個參數", "expected length"},
        .absent = {"%OUT%"},
    };
    QTest::newRow("value too long for a column without an item") << Case{
        .args = printArgs(),
        .rows = a7Long,
        .exit = 1,
        .says = {"第 2 行 A7 的值有 129 個字", "最多 128 個字"},
        .never = {"個參數", "expected length"},
        .absent = {"%OUT%"},
    };

    // The program directory and the database in it.
    QTest::newRow("init-db beside QLNS3.FDB") << Case{
        .setup = "qlns3",
        .args = initDb,
        .exit = 1,
        .says = {"%DIR%/QLNS3.FDB"},
        .unchanged = {"QLNS3.FDB"},
        .absent = {"QLNS5.FDB*"},
    };
    QTest::newRow("init-db in a path with ':'") << Case{
        .setup = "empty",
        .args = {"init-db", "--dir", "%DIR%/x:y"},
        .exit = 1,
        .says = {"「:」", "%DIR%/x:y"},
        .absent = {"x:y"},
    };
    QTest::newRow("print in a path with ':'") << Case{
        .setup = "colon",
        .args = printArgs(),
        .rows = kRow,
        .exit = 1,
        .says = {"「:」"},
        .absent = {"%OUT%"},
    };
    QTest::newRow("init-db under umask 077") << Case{
        .setup = "empty",
        .args = initDb,
        .exit = 0,
        .says = {"已建立資料庫 %DIR%/QLNS5.FDB"},
        .absent = {"QLNS5.FDB.*"},
        .umask = 077,
        .fileMode = 0600,
    };
    QTest::newRow("init-db under umask 022") << Case{
        .setup = "empty",
        .args = initDb,
        .exit = 0,
        .absent = {"QLNS5.FDB.*"},
        .umask = 022,
        .fileMode = 0644,
    };
    QTest::newRow("database newer than the program") << Case{
        .setup = "newer",
        .args = printArgs(),
        .rows = kRow,
        .exit = 1,
        .says = {"資料庫 %DIR%/QLNS5.FDB 的結構版本是", "請改用較新版本的 Quillon"},
        .absent = {"%OUT%", "QLNS5.FDB.before-v*"},
    };
    QTest::newRow("program directory without a database") << Case{
        .setup = "empty",
        .args = printArgs(),
        .rows = kRow,
        .exit = 1,
        .says = {"找不到資料庫：程式目錄 %DIR% 裡沒有 QLNS5.FDB", "quillon init-db --demo --dir %DIR%",
                 "No such file or directory"},
        .absent = {"%OUT%", "QLNS*"},
    };
    QTest::newRow("quillon.conf others can read") << Case{
        .setup = "openconf",
        .args = printArgs(),
        .rows = kRow,
        .exit = 0,
        .says = {"%DIR%/quillon.conf", "chmod 600", "（1 頁）"},
    };

    // Signals: a stop is honoured at the next safe point, never a crash, nothing half-done kept.
    QTest::newRow("SIGTERM as init-db starts")
        << Case{.setup = "empty", .args = initDb, .exit = 143, .signal = SIGTERM, .signalAt = "start"};
    QTest::newRow("SIGINT as init-db starts")
        << Case{.setup = "empty", .args = initDb, .exit = 130, .signal = SIGINT, .signalAt = "start"};
    QTest::newRow("SIGHUP as init-db starts")
        << Case{.setup = "empty", .args = initDb, .exit = 129, .signal = SIGHUP, .signalAt = "start"};
    for (const int ms : {60, 150, 300, 600, 1000})
        QTest::newRow(qPrintable(QString("SIGTERM %1 ms into init-db").arg(ms))) << Case{
            .setup = "empty",
            .args = initDb,
            .exit = 143,
            .orExit = {0},
            .signal = SIGTERM,
            .signalAt = QString("ms:%1").arg(ms),
        };
    QTest::newRow("SIGTERM as a print starts")
        << Case{.args = printArgs(), .rows = "@2000", .exit = 143, .signal = SIGTERM, .signalAt = "start"};
    QTest::newRow("SIGINT while the rows are read")
        << Case{.args = printArgs(), .rows = "@fifo", .exit = 130, .signal = SIGINT, .signalAt = "reading"};
    // Enough rows that the print is still running 1.5 s in.
    QTest::newRow("SIGTERM 1.5 s into a print")
        << Case{.args = printArgs(), .rows = "@20000", .exit = 143, .signal = SIGTERM, .signalAt = "ms:1500"};
    QTest::newRow("SIGTERM while the PDF is written")
        << Case{.args = printArgs(), .rows = "@2000", .exit = 143, .signal = SIGTERM, .signalAt = "pdf"};
}

void TestCommandLine::cases() {
    QFETCH(Case, c);
    const QString scratch = testsupport::scratchDir();
    const QString dir = programDir(c.setup, scratch);
    const QString out = scratch + "/out.pdf";
    QString rowsFile = scratch + "/rows.txt";
    const bool fifo = c.rows == "@fifo";
    if (c.rows == "@zero") {
        rowsFile = "/dev/zero";
    } else if (fifo) {
        QVERIFY(::mkfifo(QFile::encodeName(rowsFile).constData(), 0600) == 0);
    } else {
        QFile f(rowsFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.rows == "@2000" ? manyRows(2000) : c.rows == "@20000" ? manyRows(20000) : c.rows);
    }
    auto expand = [&](QString s) {
        return s.replace("%DIR%", dir).replace("%ROWS%", rowsFile).replace("%OUT%", out);
    };
    auto inDir = [&](const QString& f) { return f.startsWith('%') ? expand(f) : dir + "/" + f; };
    QStringList args;
    for (const QString& a : c.args)
        args << expand(a);
    QHash<QString, QByteArray> before;
    for (const QString& f : c.unchanged)
        before.insert(f, testsupport::fileChecksum(inDir(f)));
    const bool printing = c.args.value(0) == "print";
    const QString saved = printing && c.signal ? savedRows(dir) : QString();

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(dir);
    const mode_t keepMask = c.umask >= 0 ? ::umask(mode_t(c.umask)) : 0;
    p.start(QUILLON_EXE, args);
    if (c.umask >= 0)
        ::umask(keepMask);
    QVERIFY(p.waitForStarted());

    if (c.signal) {
        const qint64 pid = p.processId();
        QVERIFY2(waitUntil([&] { return blocks(pid, c.signal); }, p), "the stop signals were never taken");
        bool send = true;
        if (c.signalAt.startsWith("ms:")) {
            QThread::msleep(c.signalAt.mid(3).toULong());
        } else if (c.signalAt == "pdf") {
            // The PDF is written to a temporary file beside the target and renamed at the end.
            const QFileInfo target(out);
            send = waitUntil(
                [&] {
                    const QFileInfoList partial = target.dir().entryInfoList(
                        {"." + target.fileName() + ".*.tmp"}, QDir::Files | QDir::Hidden);
                    return !partial.isEmpty() && partial.first().size() > 0;
                },
                p, 120000);
        } else if (c.signalAt == "reading") {
            QFile pipe(rowsFile);
            QVERIFY(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray all = manyRows(2000);
            pipe.write(all.left(all.indexOf("受款人11\t")));
            QThread::msleep(200);
            ::kill(pid_t(pid), c.signal);
            send = false;
            pipe.write(all.mid(all.indexOf("受款人11\t")));
        }
        if (send && p.state() == QProcess::Running)
            ::kill(pid_t(pid), c.signal);
    }
    QVERIFY2(p.waitForFinished(300000), "quillon did not end");
    const QString said = QString::fromUtf8(p.readAll());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable("crashed:\n" + said));
    const int code = p.exitCode();
    QVERIFY2(code == c.exit || c.orExit.contains(code),
             qPrintable(QString("exit %1, expected %2:\n%3").arg(code).arg(c.exit).arg(said)));
    for (const QString& s : c.says)
        QVERIFY2(said.contains(expand(s)), qPrintable("no \"" + expand(s) + "\" in:\n" + said));
    for (const QString& s : c.never)
        QVERIFY2(!said.contains(s), qPrintable("\"" + s + "\" in:\n" + said));
    for (const QString& f : c.unchanged)
        QVERIFY2(testsupport::fileChecksum(inDir(f)) == before.value(f), qPrintable(f + " changed"));
    for (const QString& pattern : c.absent) {
        const QString path = inDir(pattern);
        const QStringList found =
            QDir(QFileInfo(path).absolutePath())
                .entryList({QFileInfo(path).fileName()}, QDir::AllEntries | QDir::Hidden);
        QVERIFY2(found.isEmpty(), qPrintable(pattern + " exists: " + found.join(", ")));
    }
    if (c.fileMode >= 0) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir + "/QLNS5.FDB").constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), c.fileMode);
    }
    if (!c.signal)
        return;

    // After a signal: stopped with nothing kept, or done in full.
    const bool stopped = code >= 128;
    if (stopped)
        QVERIFY2(said.contains("中止訊號"), qPrintable(said));
    if (printing) {
        QCOMPARE(savedRows(dir), saved); // the database opens, and nothing was recorded
        QCOMPARE(QFile::exists(out), !stopped);
        const QFileInfo target(out);
        QVERIFY2(target.dir()
                     .entryList({"." + target.fileName() + ".*.tmp"}, QDir::Files | QDir::Hidden)
                     .isEmpty(),
                 "a partial PDF was left behind");
        if (!stopped)
            QVERIFY2(said.contains("（2000 頁）"), qPrintable(said));
        return;
    }
    QCOMPARE(QDir(dir).entryList({"QLNS5*"}, QDir::Files | QDir::Hidden).size(), stopped ? 0 : 1);
    if (stopped) {
        // Nothing half-built stands in the way of the next init-db.
        QProcess again;
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.start(QUILLON_EXE, args);
        QVERIFY(again.waitForFinished(120000));
        QVERIFY2(again.exitCode() == 0, again.readAll().constData());
    }
    fb::Connection db;
    db.open(data::connectOptions(dir));
    QCOMPARE(db.execute("SELECT COUNT(*) FROM COUNTRY").rows.at(0).at(0).toString(), QString("3"));
    QCOMPARE(db.execute("SELECT COUNT(*) FROM FORM").rows.at(0).at(0).toString(), QString("1"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
