// The main window ends cleanly on SIGTERM, SIGINT and SIGHUP: the real program is started on a
// demo database (offscreen), the signal is sent once the window is up (or while it starts, or
// while its error message is shown), and the program must close its windows, detach from the
// database and exit with 128 + the signal within a few seconds; the database opens afterwards.

#include "TestSupport.h"
#include "data/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <functional>

namespace {

struct Case {
    bool database = true; // a demo database in the program directory, or none (the error box)
    int signal = SIGTERM;
    QString at; // "start" (signals taken), "window" (database attached), "ms:N"
};

// Bit `signal` of a signal mask line of /proc/PID/status ("SigBlk:", "SigCgt:").
bool maskHas(qint64 pid, const QByteArray& field, int signal) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return (line.mid(field.size()).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

bool hasOpen(qint64 pid, const QString& file) {
    const QString wanted = QFileInfo(file).canonicalFilePath();
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == wanted)
            return true;
    return false;
}

bool waitUntil(const std::function<bool()>& ready, QProcess& p, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && p.state() == QProcess::Running) {
        if (ready())
            return true;
        QThread::msleep(5);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestWindowSignals : public QObject {
    Q_OBJECT
private slots:
    void endsCleanly_data();
    void endsCleanly();
};

void TestWindowSignals::endsCleanly_data() {
    QTest::addColumn<Case>("c");
    QTest::newRow("SIGTERM, window up") << Case{.signal = SIGTERM, .at = "window"};
    QTest::newRow("SIGINT, window up") << Case{.signal = SIGINT, .at = "window"};
    QTest::newRow("SIGHUP, window up") << Case{.signal = SIGHUP, .at = "window"};
    QTest::newRow("SIGTERM as the window starts") << Case{.signal = SIGTERM, .at = "start"};
    QTest::newRow("SIGTERM, error message shown")
        << Case{.database = false, .signal = SIGTERM, .at = "ms:1500"};
}

void TestWindowSignals::endsCleanly() {
    QFETCH(Case, c);
    QString dir = testsupport::scratchDir();
    if (c.database)
        dir = QFileInfo(testsupport::newDatabase(true).database).absolutePath();
    const QString file = dir + "/QLNS5.FDB";

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QUILLON_EXE, {"--dir", dir});
    QVERIFY(p.waitForStarted());
    const qint64 pid = p.processId();
    QVERIFY2(waitUntil([&] { return maskHas(pid, "SigBlk:", c.signal); }, p),
             "the stop signals were never taken");
    if (c.at == "window") {
        // Attached: the file is open and the database client has put its own handlers in.
        QVERIFY2(waitUntil([&] { return hasOpen(pid, file) && maskHas(pid, "SigCgt:", SIGTERM); }, p),
                 "the window never opened its database");
        QThread::msleep(300);
    } else if (c.at.startsWith("ms:")) {
        QThread::msleep(c.at.mid(3).toULong());
    }
    QVERIFY2(p.state() == QProcess::Running, p.readAll().constData());
    ::kill(pid_t(pid), c.signal);
    QElapsedTimer t;
    t.start();
    QVERIFY2(p.waitForFinished(10000), "the window did not end");
    const QString said = QString::fromUtf8(p.readAll());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable("crashed:\n" + said));
    QCOMPARE(p.exitCode(), 128 + c.signal);
    QVERIFY2(!said.contains("再次收到中止訊號"), qPrintable(said));
    qInfo("ended %lld ms after the signal", t.elapsed());

    if (!c.database) {
        QVERIFY(!QFile::exists(file));
        return;
    }
    // Detached: the database opens at once and holds what it held.
    fb::Connection db;
    db.open(data::connectOptions(dir));
    QCOMPARE(db.execute("SELECT COUNT(*) FROM FORM").rows.at(0).at(0).toString(), QString("1"));
}

QTEST_GUILESS_MAIN(TestWindowSignals)
#include "tst_windowsignals.moc"
