// The engine's private configuration root: built complete and private, kept while current,
// rebuilt when incomplete or when the installed engine changes, made by several processes at
// once without harm, and FIREBIRD set only when the user has not set it.

#include "TestSupport.h"
#include "platform/fb/EngineRoot.h"
#include "platform/fb/FbError.h"

#include <QProcess>
#include <QtTest>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace fb;

namespace {

// Creates the parent folders and truncates an existing file. Because QVERIFY returns from the
// function it is in, a failed open ends only this helper, which is why the helper returns void.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A stand-in for an installed engine: the files a root is made of, with small contents.
QString fakeEngine() {
    const QString dir = testsupport::scratchDir() + "/engine";
    writeFile(dir + "/plugins/libEngine12.so", "engine");
    writeFile(dir + "/intl/libfbintl.so", "intl module");
    writeFile(dir + "/intl/fbintl.conf", "intl_module = fbintl {}\n");
    writeFile(dir + "/lib/libib_util.so", "util");
    writeFile(dir + "/firebird.msg", "messages");
    writeFile(dir + "/firebird.conf",
              "#ServerMode = Super\nServerMode = Super\nRemoteBindAddress = localhost\n");
    return dir;
}

// The setting that takes effect in a firebird.conf: its last uncommented ServerMode line.
QString serverMode(const QString& conf) {
    QFile f(conf);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString mode;
    // Later lines overwrite earlier ones, so the last one counts; after trimming, "#ServerMode"
    // does not start with "ServerMode". For the engine conf "#ServerMode = Super" is skipped and
    // "ServerMode = Super" gives "Super". An unreadable file gives an empty string.
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith("ServerMode"))
            mode = t.section('=', 1).trimmed();
    }
    return mode;
}

int modeOf(const QString& path) {
    struct stat st;
    // lstat reports the path itself even when it is a link; the mask keeps the permission bits
    // plus setuid, setgid and sticky, and -1 means the path does not exist.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void touchLater(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The modification time is set a minute ahead so it cannot equal the time the root was built
    // against.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
}

} // namespace

class TestEngineRoot : public QObject {
    Q_OBJECT
private slots:
    void builtCompleteAndKept();
    void rebuiltWhenStale_data();
    void rebuiltWhenStale();
    void rootOfAnotherUserRefused();
    void concurrentSetUp();
    void firebirdVariable_data();
    void firebirdVariable();
};

void TestEngineRoot::builtCompleteAndKept() {
    const QString engine = installedEngineDirectory();
    QVERIFY2(!engine.isEmpty(), "no installed engine found");
    const QString root = testsupport::scratchDir() + "/root";
    QVERIFY(prepareEngineRoot(root, engine));
    QCOMPARE(checkEngineRoot(root, engine), QString());
    QCOMPARE(modeOf(root), 0700);
    // The root's configuration runs in Classic mode whatever the engine's own says; in the engine
    // files written here it says Super.
    QCOMPARE(serverMode(root + "/firebird.conf"), QString("Classic"));
    QCOMPARE(QFileInfo(root + "/plugins").symLinkTarget(), engine + "/plugins");
    // The character set module is a copy: the engine does not load it through a link.
    QVERIFY(QFileInfo(root + "/intl/libfbintl.so").isFile());
    QVERIFY(!QFileInfo(root + "/intl/libfbintl.so").isSymLink());
    // prepareEngineRoot returns false when the root is current and does not touch it.
    QVERIFY(!prepareEngineRoot(root, engine)); // current: left alone
    // Nothing left beside it.
    QCOMPARE(QDir(QFileInfo(root).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"root"});
}

void TestEngineRoot::rebuiltWhenStale_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("engine file changed") << "engine";
    QTest::newRow("configuration changed") << "conf";
    QTest::newRow("link missing") << "link";
    QTest::newRow("character set module missing") << "intl";
    QTest::newRow("stamp rewritten") << "stamp";
    QTest::newRow("open to the group") << "mode";
    QTest::newRow("a file in its place") << "file";
}

void TestEngineRoot::rebuiltWhenStale() {
    QFETCH(QString, change);
    const QString engine = fakeEngine();
    const QString root = QFileInfo(engine).absolutePath() + "/root";
    // Each row first builds a good root, spoils one thing, expects checkEngineRoot to give a
    // non-empty reason, then expects prepare to rebuild.
    QVERIFY(prepareEngineRoot(root, engine));
    QCOMPARE(serverMode(root + "/firebird.conf"), QString("Classic"));
    if (change == "engine")
        touchLater(engine + "/plugins/libEngine12.so");
    else if (change == "conf")
        writeFile(engine + "/firebird.conf", "ServerMode = SuperClassic\nDefaultDbCachePages = 1024\n");
    else if (change == "link")
        QVERIFY(QFile::remove(root + "/lib"));
    else if (change == "intl")
        QVERIFY(QFile::remove(root + "/intl/libfbintl.so"));
    else if (change == "stamp")
        writeFile(root + "/.quillon-root", "something else");
    else if (change == "mode")
        QCOMPARE(::chmod(QFile::encodeName(root).constData(), 0750), 0);
    else if (change == "file") {
        QVERIFY(QDir(root).removeRecursively());
        // A plain file stands where the root folder should be.
        writeFile(root, "not a folder");
    }
    QVERIFY(!checkEngineRoot(root, engine).isEmpty());
    QVERIFY(prepareEngineRoot(root, engine));
    QCOMPARE(checkEngineRoot(root, engine), QString());
    QCOMPARE(modeOf(root), 0700);
    QCOMPARE(serverMode(root + "/firebird.conf"), QString("Classic"));
    if (change == "conf") {
        QFile conf(root + "/firebird.conf");
        QVERIFY(conf.open(QIODevice::ReadOnly));
        // The rebuilt root carries the engine's other settings while keeping its own Classic
        // ServerMode.
        QVERIFY(conf.readAll().contains("DefaultDbCachePages = 1024"));
    }
    QCOMPARE(QDir(QFileInfo(root).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"engine", "root"}));
}

void TestEngineRoot::rootOfAnotherUserRefused() {
    // Giving a folder to another user with lchown needs an effective uid of 0.
    if (geteuid() != 0)
        QSKIP("needs root to give a folder to another user");
    const QString engine = fakeEngine();
    const QString root = QFileInfo(engine).absolutePath() + "/root";
    QVERIFY(prepareEngineRoot(root, engine));
    // 65534 is the uid and gid the folder is handed to; the rest of the test only needs it to
    // differ from ours.
    QCOMPARE(::lchown(QFile::encodeName(root).constData(), 65534, 65534), 0);
    try {
        prepareEngineRoot(root, engine);
        QFAIL("a root of another user was used or replaced");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(root) && e.message().contains("其他使用者"), qPrintable(e.message()));
    }
    // The refused root is left as found, still owned by the other user.
    QCOMPARE(QFileInfo(root).ownerId(), 65534u);
}

// Several processes that find no root at the same moment all end with the same complete one.
void TestEngineRoot::concurrentSetUp() {
    const QString engine = installedEngineDirectory();
    const QString root = testsupport::scratchDir() + "/root";
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < 6; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same test binary in its --prepare mode, which main handles before any test
        // runs.
        p->start(QCoreApplication::applicationFilePath(), {"--prepare", root, engine});
        procs.push_back(std::move(p));
    }
    int built = 0;
    for (auto& p : procs) {
        QVERIFY(p->waitForFinished(30000));
        const QByteArray out = p->readAll().trimmed();
        QVERIFY2(p->exitCode() == 0, out.constData());
        built += out == "built" ? 1 : 0;
    }
    // At least one process has to report built; the others may report built or kept, depending on
    // timing.
    QVERIFY(built >= 1);
    QCOMPARE(checkEngineRoot(root, engine), QString());
    QCOMPARE(QDir(QFileInfo(root).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"root"});
}

// FIREBIRD after the first connection's set-up, in a fresh process.
void TestEngineRoot::firebirdVariable_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unset: the private root") << QString() << engineRoot();
    QTest::newRow("the user's own root is kept") << "/opt/own-firebird-root"
                                                 << "/opt/own-firebird-root";
    QTest::newRow("the private root named") << engineRoot() << engineRoot();
}

void TestEngineRoot::firebirdVariable() {
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD is removed first, so an empty given leaves the child without it, whatever this
    // shell had set.
    env.remove("FIREBIRD");
    if (!given.isEmpty())
        env.insert("FIREBIRD", given);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"--environment"});
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAll()).trimmed();
    QVERIFY2(p.exitCode() == 0, qPrintable(out));
    // The child prints engineEnvironment() joined by spaces; FIREBIRD must come first, followed by
    // FIREBIRD_LOCK.
    QVERIFY2(out.startsWith("FIREBIRD=" + expected + " FIREBIRD_LOCK="), qPrintable(out));
    if (expected == engineRoot())
        QCOMPARE(checkEngineRoot(engineRoot(), installedEngineDirectory()), QString());
}

int main(int argc, char** argv) {
    // `--prepare ROOT ENGINE`: set up ROOT once; says "built" or "kept".
    if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0) {
        try {
            const bool built =
                prepareEngineRoot(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
            std::cout << (built ? "built" : "kept") << std::endl;
            return 0;
        } catch (const DbError& e) {
            std::cout << e.message().toStdString() << std::endl;
            return 1;
        }
    }
    // `--environment`: what engineEnvironment() gives in a fresh process.
    if (argc == 2 && std::strcmp(argv[1], "--environment") == 0) {
        try {
            std::cout << engineEnvironment().join(' ').toStdString() << std::endl;
            return 0;
        } catch (const DbError& e) {
            std::cout << e.message().toStdString() << std::endl;
            return 1;
        }
    }
    // Only the test run creates the application object; the helper modes above print one line and
    // exit without it.
    QCoreApplication app(argc, argv);
    TestEngineRoot t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_engineroot.moc"
