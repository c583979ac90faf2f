// One main window per program file: the lock itself (held, refused, released, taken over from a
// process that has ended), and the real program started twice, killed and started again, with a
// command of the command line beside a window.

#include "TestSupport.h"
#include "platform/shell/SingleInstance.h"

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

// Polls ready every 10 ms until it returns true or ms runs out, and returns false on timeout. A
// condition that never holds costs the full 60 s default. It keeps polling even after the watched
// process has exited, because it never looks at any process.
bool waitFor(const std::function<bool()>& ready, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (ready())
            return true;
        QThread::msleep(10);
    }
    return false;
}

// The process id written in a lock file (its first line).
qint64 lockOwner(const QString& file) {
    // Returns 0 when the file can't be opened, which covers both a missing lock and one not yet
    // written. It also returns 0 when the first line isn't a number, since toLongLong yields 0 on
    // failure. A caller comparing against a real pid therefore just sees a mismatch and keeps
    // waiting.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readLine().trimmed().toLongLong();
}

} // namespace

// The last two slots start the real program binary (QUILLON_EXE). They set QUILLON_LOCK_DIR in its
// environment, so its lock file lands in a scratch directory the test can inspect.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void lockIsHeldAndRefused();
    void lockOfEndedProcessIsTakenOver();
    void secondWindowEndsAtOnce();
    void lockAfterKillIsTakenOver();
};

void TestSingleInstance::lockIsHeldAndRefused() {
    const QString dir = testsupport::scratchDir() + "/locks";
    {
        // The inner block scopes first, second and other, so their destructors run before the
        // check below that the lock file is gone.
        shell::SingleInstance first("quillon", dir);
        QVERIFY2(first.acquire(), qPrintable(first.error()));
        QVERIFY(first.isHeld());
        // The path is the directory, then the name, then ".lock": "quillon" in dir gives
        // dir/quillon.lock. The process tests build their expected path by the same rule from the
        // executable's file name.
        QCOMPARE(first.lockPath(), dir + "/quillon.lock");
        QVERIFY(QFile::exists(first.lockPath()));
        QVERIFY(first.error().isEmpty());

        shell::SingleInstance second("quillon", dir);
        // Same name and directory while first still holds the lock, so acquire fails even within
        // one process, and error() carries the refusal text.
        QVERIFY(!second.acquire());
        QVERIFY2(second.error().contains("已經開啟"), qPrintable(second.error()));
        // Another program file name has a lock of its own.
        shell::SingleInstance other("quillon-copy", dir);
        // A different name gets a separate lock file, so acquire succeeds even while first holds
        // "quillon".
        QVERIFY(other.acquire());
    }
    // Released with the object.
    QVERIFY(!QFile::exists(dir + "/quillon.lock"));
    // Once the block has ended the name is free again, and a fresh object can take it.
    shell::SingleInstance again("quillon", dir);
    QVERIFY(again.acquire());
}

void TestSingleInstance::lockOfEndedProcessIsTakenOver() {
    const QString dir = testsupport::scratchDir();
    // A lock file left by a process that has ended, as QLockFile writes it.
    QProcess ended;
    // `true` exits at once, so its pid belongs to a process that has ended. If processId() reports
    // 0 after the finish, the code falls back to 999999.
    ended.start("true");
    QVERIFY(ended.waitForFinished());
    const qint64 deadPid = ended.processId() ? ended.processId() : 999999;
    {
        QFile f(shell::instanceLockPath("quillon", dir));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes pid, application name and host name, one per line. The pid is on the first line,
        // which is where lockOwner reads it.
        f.write(QByteArray::number(deadPid) + "\nquillon\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // An old lock of a living process stays refused: only the process's end makes it stale.
    shell::SingleInstance live("quillon-live", dir);
    QVERIFY(live.acquire());
    {
        QFile f(live.lockPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Backdating the held lock file by three days makes it old, yet the lock must still be
        // refused below. Age alone doesn't free a lock while its holder (this test process) is
        // alive.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }
    shell::SingleInstance later("quillon-live", dir);
    QVERIFY(!later.acquire());

    shell::SingleInstance next("quillon", dir);
    // The lock left by the ended pid is taken over, and the file is rewritten to name this test
    // process.
    QVERIFY2(next.acquire(), qPrintable(next.error()));
    QCOMPARE(lockOwner(next.lockPath()), QCoreApplication::applicationPid());
}

void TestSingleInstance::secondWindowEndsAtOnce() {
    const fb::ConnectOptions o = testsupport::newDatabase(true);
    const QString dir = QFileInfo(o.database).absolutePath();
    const QString locks = testsupport::scratchDir();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILLON_LOCK_DIR", locks);
    // Same rule as lockIsHeldAndRefused: the lock is named after the executable's file name plus
    // ".lock", inside QUILLON_LOCK_DIR.
    const QString lock = locks + "/" + QFileInfo(QUILLON_EXE).fileName() + ".lock";

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QUILLON_EXE, {"--dir", dir});
    QVERIFY(first.waitForStarted());
    // The test waits until the file names first's pid, not merely until the file exists. Otherwise
    // the second start could race ahead before the first process has written its lock.
    QVERIFY2(waitFor([&] { return lockOwner(lock) == first.processId(); }),
             "the first window takes the lock");

    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    second.start(QUILLON_EXE, {"--dir", dir});
    QVERIFY(second.waitForFinished(10000));
    // The second start must end within 5 s, well inside the 10 s wait. It must exit normally with
    // code 3, and first must keep running and still own the lock.
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 3);
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(lockOwner(lock), first.processId());

    // The command line takes no lock: it runs beside the window.
    QProcess init;
    init.setProcessEnvironment(env);
    // init-db runs with the same lock directory while the window holds the lock, and must still
    // exit with 0.
    init.start(QUILLON_EXE, {"init-db", "--dir", testsupport::scratchDir()});
    QVERIFY(init.waitForFinished(60000));
    QCOMPARE(init.exitCode(), 0);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(30000));
    // SIGTERM, unlike QProcess::kill, lets the window shut down itself. It must report exit code
    // 128 + SIGTERM (143 where SIGTERM is 15) and must have removed its lock file.
    QCOMPARE(first.exitCode(), 128 + SIGTERM);
    QVERIFY(!QFile::exists(lock));
}

void TestSingleInstance::lockAfterKillIsTakenOver() {
    const fb::ConnectOptions o = testsupport::newDatabase(true);
    const QString dir = QFileInfo(o.database).absolutePath();
    const QString locks = testsupport::scratchDir();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILLON_LOCK_DIR", locks);
    const QString lock = locks + "/" + QFileInfo(QUILLON_EXE).fileName() + ".lock";

    QProcess crashed;
    crashed.setProcessEnvironment(env);
    crashed.start(QUILLON_EXE, {"--dir", dir});
    QVERIFY(crashed.waitForStarted());
    QVERIFY(waitFor([&] { return lockOwner(lock) == crashed.processId(); }));
    const qint64 oldPid = crashed.processId();
    // On Unix QProcess::kill sends SIGKILL, so the program gets no chance to remove its lock. The
    // file it leaves behind is the stale case under test.
    crashed.kill();
    QVERIFY(crashed.waitForFinished(30000));
    QVERIFY(QFile::exists(lock)); // left behind

    QProcess next;
    next.setProcessEnvironment(env);
    next.start(QUILLON_EXE, {"--dir", dir});
    QVERIFY(next.waitForStarted());
    // next must rewrite the lock with its own pid. The failure message shows which pid the file
    // still names if the takeover never happens.
    QVERIFY2(waitFor([&] { return lockOwner(lock) == next.processId(); }),
             qPrintable(QString("lock still names %1").arg(lockOwner(lock))));
    // If the new process reused the killed one's pid, the lockOwner match above would pass without
    // any takeover.
    QVERIFY(next.processId() != oldPid);
    ::kill(pid_t(next.processId()), SIGTERM);
    QVERIFY(next.waitForFinished(30000));
    QCOMPARE(next.exitCode(), 128 + SIGTERM);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
