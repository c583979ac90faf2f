/*
 * Builds and checks this user's Firebird configuration root: a folder of links to the installed
 * engine's files, a copied intl folder, its own firebird.conf and a stamp file recording the
 * sizes, times and file numbers of what it was built from. prepareEngineRoot() runs rounds of
 * checkEngineRoot(), moving a stale root aside and calling buildAndPlace(), which fills a
 * temporary folder and renames it into place, so processes setting up together never see a
 * half-built root. ensureEngineRoot() does this once per process under a mutex and then points
 * FIREBIRD at the root; engineEnvironment() hands the same settings to child programs.
 */
#include "EngineRoot.h"

#include "FbConnection.h"
#include "FbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fb {

namespace {

// The stamp file; it is written last, so a root whose stamp matches has every other entry already
// in place.
const QString kStampName = ".quillon-root";
// The first line of every signature; changing it makes each existing root fail the check and be
// rebuilt.
const QByteArray kStampFormat = "quillon engine root 1";
const QString kEngineModule = "plugins/libEngine12.so";

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

bool hasEngine(const QString& dir) {
    // An empty directory counts as no engine; otherwise the module would be looked up from the
    // file-system root.
    return !dir.isEmpty() && QFileInfo(dir + "/" + kEngineModule).isFile();
}

// The names in a directory, sorted, links and hidden entries included.
QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                               QDir::Name);
}

// Size, modification time and file number of a file, or of a link to a folder (a folder such as
// `include` -> /usr/include changes with unrelated packages). Links to files are followed.
QByteArray fileStamp(const QString& path) {
    const QByteArray p = nativePath(path);
    struct stat st;
    // A path that cannot be read stamps as "missing", so a file that appears later still changes
    // the signature.
    if (::lstat(p.constData(), &st) != 0)
        return "missing";
    struct stat target;
    // Only a link to a regular file takes its target's stamp; a link to a folder keeps the link's
    // own stamp.
    if (S_ISLNK(st.st_mode) && ::stat(p.constData(), &target) == 0 && S_ISREG(target.st_mode))
        st = target;
    return QByteArray::number(qint64(st.st_size)) + " " + QByteArray::number(qint64(st.st_mtim.tv_sec)) +
           "." + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + " " +
           QByteArray::number(quint64(st.st_ino));
}

// What the root was built from: a package upgrade changes the stamp of a file or folder here.
QByteArray signature(const QString& engineDir) {
    // The engine directory is part of the signature, so a root built over another installation
    // fails the check.
    QByteArray s = kStampFormat + "\nengine " + nativePath(engineDir) + "\n";
    for (const QString& name : entriesOf(engineDir))
        s += nativePath(name) + " " + fileStamp(engineDir + "/" + name) + "\n";
    for (const QString& name : entriesOf(engineDir + "/intl"))
        s += "intl/" + nativePath(name) + " " + fileStamp(engineDir + "/intl/" + name) + "\n";
    // The engine module is stamped through its full path, so a change to the module itself shows
    // even though only its folder is listed at the top level.
    s += nativePath(kEngineModule) + " " + fileStamp(engineDir + "/" + kEngineModule) + "\n";
    return s;
}

// The installed firebird.conf with every ServerMode line put out of use and Classic mode added.
QByteArray classicConfiguration(const QString& engineDir) {
    QByteArray conf;
    QFile installed(engineDir + "/firebird.conf");
    if (installed.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : installed.readAll().split('\n')) {
            const QByteArray t = line.trimmed();
            // t.mid(10) is what follows the ten letters of ServerMode; requiring '=' next leaves
            // keys that merely begin with ServerMode alone. Example: "ServerMode = Super" becomes
            // "# ServerMode = Super".
            if (t.startsWith("ServerMode") && t.mid(10).trimmed().startsWith('='))
                conf += "# " + line + "\n";
            else
                conf += line + "\n";
        }
    }
    // Appended after the installed lines so it is the one active ServerMode setting; when the
    // installed file cannot be read, the result holds only this block.
    conf += "\n# Every process of the program opens embedded databases in Classic mode, so that\n"
            "# several of them can use one database file at once (they share FIREBIRD_LOCK).\n"
            "ServerMode = Classic\n";
    return conf;
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    // A short write counts as a failure too, so a truncated file is reported instead of passing
    // silently.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw DbError(QString("無法寫入 %1：%2").arg(path, f.errorString()));
}

// Fills the empty folder `dir` with a root over `engineDir`; the stamp is written last.
void buildRoot(const QString& dir, const QString& engineDir) {
    for (const QString& name : entriesOf(engineDir)) {
        const QString source = engineDir + "/" + name;
        const QString target = dir + "/" + name;
        // firebird.conf is written at the end rather than linked, since the root needs its own
        // mode setting.
        if (name == "firebird.conf")
            continue;
        if (name == "intl" && QFileInfo(source).isDir()) {
            // The copied modules live in a real folder of mode 0700; only regular files are
            // copied, other entries in intl are skipped.
            if (::mkdir(nativePath(target).constData(), 0700) != 0)
                throw DbError(QString("無法建立 %1：%2").arg(target, errnoText()));
            for (const QString& module : entriesOf(source)) {
                const QString from = source + "/" + module;
                if (QFileInfo(from).isFile() && !QFile::copy(from, target + "/" + module))
                    throw DbError(QString("無法複製 %1 到 %2").arg(from, target));
            }
            continue;
        }
        // Every other entry, file or folder, becomes a link to the installed one, so the root
        // follows the installation without copying it.
        if (::symlink(nativePath(source).constData(), nativePath(target).constData()) != 0)
            throw DbError(QString("無法建立連結 %1：%2").arg(target, errnoText()));
    }
    writeFile(dir + "/firebird.conf", classicConfiguration(engineDir));
    // The stamp goes last; together with the temporary folder this means no build that failed
    // midway is ever renamed into place.
    writeFile(dir + "/" + kStampName, signature(engineDir));
}

// What stands at `root` is ours to replace, or a reason why it is not.
QString foreignReason(const QString& root) {
    struct stat st;
    // Nothing at the path is no obstacle: the empty reason lets the caller build.
    if (::lstat(nativePath(root).constData(), &st) != 0)
        return {};
    if (st.st_uid != geteuid())
        return QString("Firebird 引擎設定目錄 %1 屬於其他使用者（使用者代號 %2），不能使用")
            .arg(root)
            .arg(st.st_uid);
    return {};
}

void removeAside(const QString& path) {
    QFileInfo info(path);
    // Links and plain files are removed as themselves; only a real folder is removed recursively,
    // so removal never follows a link into the installation.
    if (info.isSymLink() || !info.isDir())
        QFile::remove(path);
    else
        QDir(path).removeRecursively();
}

enum class Outcome { Placed, Lost };

// Builds a root in a temporary folder beside `root` and renames it into place. Lost when another
// process placed its root first.
Outcome buildAndPlace(const QString& root, const QString& engineDir) {
    // mkdtemp() replaces XXXXXX in place and creates the folder with mode 0700, which meets
    // checkEngineRoot()'s owner-only rule after the rename.
    QByteArray pattern = nativePath(root + ".tmp-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        throw DbError(QString("無法在 %1 建立 Firebird 引擎設定目錄：%2")
                          .arg(QFileInfo(root).absolutePath(), errnoText()));
    const QString temp = QFile::decodeName(pattern);
    try {
        buildRoot(temp, engineDir);
    } catch (...) {
        QDir(temp).removeRecursively();
        throw;
    }
    // rename() puts a folder over a missing or empty one, but fails with EEXIST or ENOTEMPTY when
    // the target has entries, which is how a root placed first by another process shows.
    if (::rename(pattern.constData(), nativePath(root).constData()) == 0)
        return Outcome::Placed;
    const int err = errno;
    QDir(temp).removeRecursively();
    if (err == EEXIST || err == ENOTEMPTY)
        return Outcome::Lost;
    // errno is restored because removeRecursively() may have changed it before errnoText() reads
    // it.
    errno = err;
    throw DbError(QString("無法建立 Firebird 引擎設定目錄 %1：%2").arg(root, errnoText()));
}

struct State {
    std::mutex mutex;
    bool done = false;
};

// A function-local static is built on first use, before any thread takes the mutex inside it.
State& state() {
    static State s;
    return s;
}

} // namespace

QString engineRoot() {
    // The effective user id keeps the roots of different users apart in a shared temp folder.
    return QDir::tempPath() + "/quillon-firebird-" + QString::number(geteuid());
}

QString installedEngineDirectory() {
    // The engine installed with the client library this program uses: <libdir>/firebird/3.0.
    if (void* symbol = ::dlsym(RTLD_DEFAULT, "isc_attach_database")) {
        Dl_info info;
        if (::dladdr(symbol, &info) && info.dli_fname) {
            const QString library = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
            const QString dir = QFileInfo(library).absolutePath() + "/firebird/3.0";
            if (hasEngine(dir))
                return dir;
        }
    }
    QStringList candidates;
    // Fallbacks when the library cannot be traced: each folder under /usr/lib in name order, then
    // the fixed paths; the first holding the engine module wins.
    for (const QString& arch : QDir("/usr/lib").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        candidates << "/usr/lib/" + arch + "/firebird/3.0";
    candidates << "/usr/lib/firebird/3.0"
               << "/usr/lib64/firebird/3.0"
               << "/opt/firebird";
    for (const QString& dir : candidates)
        if (hasEngine(dir))
            return dir;
    return {};
}

QString checkEngineRoot(const QString& root, const QString& engineDir) {
    struct stat st;
    // lstat() is used so that a link standing at the root's path is refused as not a directory.
    if (::lstat(nativePath(root).constData(), &st) != 0)
        return QString("%1 不存在").arg(root);
    if (!S_ISDIR(st.st_mode))
        return QString("%1 不是目錄").arg(root);
    if (st.st_uid != geteuid())
        return QString("%1 屬於其他使用者").arg(root);
    // Any group or other permission bit refuses the root, since its firebird.conf decides how
    // every process opens databases.
    if (st.st_mode & 077)
        return QString("%1 不是只有擁有者可以使用").arg(root);
    QFile stamp(root + "/" + kStampName);
    // A stamp that cannot be read or differs in any byte, as after an upgrade changed a file's
    // size or time, marks the root as outdated.
    if (!stamp.open(QIODevice::ReadOnly) || stamp.readAll() != signature(engineDir))
        return QString("%1 不是依目前安裝的 Firebird 引擎建立的").arg(root);
    for (const QString& name : entriesOf(engineDir)) {
        const QString source = engineDir + "/" + name;
        const QString target = root + "/" + name;
        const QFileInfo made(target);
        // Each installed entry must have its counterpart in the root: firebird.conf a real file,
        // intl a real folder holding copies of matching size, and anything else a link to exactly
        // the installed path.
        bool complete = false;
        if (name == "firebird.conf") {
            complete = made.isFile() && !made.isSymLink();
        } else if (name == "intl" && QFileInfo(source).isDir()) {
            complete = made.isDir() && !made.isSymLink();
            for (const QString& module : entriesOf(source)) {
                const QFileInfo from(source + "/" + module);
                const QFileInfo copy(target + "/" + module);
                if (from.isFile() && (!copy.isFile() || copy.isSymLink() || copy.size() != from.size()))
                    complete = false;
            }
        } else {
            complete = made.isSymLink() && made.symLinkTarget() == QFileInfo(source).absoluteFilePath();
        }
        if (!complete)
            return QString("%1 缺少 %2").arg(root, name);
    }
    // Checked apart from the loop because an installation without firebird.conf adds no such entry
    // to it, while buildRoot() always writes one.
    if (!QFileInfo(root + "/firebird.conf").isFile())
        return QString("%1 缺少 firebird.conf").arg(root);
    return {};
}

bool prepareEngineRoot(const QString& root, const QString& engineDir) {
    if (!hasEngine(engineDir))
        throw DbError(QString("找不到 Firebird 嵌入式引擎（%1/%2）；請安裝 firebird3.0-server-core")
                          .arg(engineDir, kEngineModule));
    bool built = false;
    // Each round either finds a complete root or replaces what stands there; a process that set
    // up at the same moment may win a round, and the next round checks what it placed.
    for (int round = 0; round < 8; ++round) {
        // Eight rounds bound the loop when other processes keep replacing the root; each round
        // starts by checking again.
        if (checkEngineRoot(root, engineDir).isEmpty())
            return built;
        const QString foreign = foreignReason(root);
        // A root of another user is never moved or replaced.
        if (!foreign.isEmpty())
            throw DbError(foreign);
        struct stat st;
        if (::lstat(nativePath(root).constData(), &st) == 0) {
            // Out of the way first: rename() cannot put a folder over a folder that has entries.
            const QString aside = QString("%1.old-%2-%3").arg(root).arg(getpid()).arg(round);
            if (::rename(nativePath(root).constData(), nativePath(aside).constData()) == 0)
                removeAside(aside);
            else if (errno != ENOENT)
                throw DbError(QString("無法更新 Firebird 引擎設定目錄 %1：%2").arg(root, errnoText()));
        }
        // Lost leaves built as it was: the next round checks the root the other process placed.
        if (buildAndPlace(root, engineDir) == Outcome::Placed)
            built = true;
    }
    // A root placed in the last round is still checked and accepted here before anything is
    // thrown.
    const QString reason = checkEngineRoot(root, engineDir);
    if (!reason.isEmpty())
        throw DbError(QString("無法準備 Firebird 引擎設定目錄：%1").arg(reason));
    return built;
}

void ensureEngineRoot() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // done is set only on success or when the user's own root is kept, so a thrown DbError lets a
    // later call try again.
    if (s.done)
        return;
    const QString root = engineRoot();
    const QString given = qEnvironmentVariable("FIREBIRD");
    // A FIREBIRD that names this same root is not taken as the user's own, so the root is still
    // prepared.
    if (!given.isEmpty() && QFileInfo(given).absoluteFilePath() != QFileInfo(root).absoluteFilePath()) {
        s.done = true; // the user's own configuration root
        return;
    }
    const QString engineDir = installedEngineDirectory();
    if (engineDir.isEmpty())
        throw DbError("找不到 Firebird 嵌入式引擎（plugins/libEngine12.so）；請安裝 firebird3.0-server-core");
    prepareEngineRoot(root, engineDir);
    // Set only when unset; a FIREBIRD that already names this root is left as given.
    if (given.isEmpty())
        qputenv("FIREBIRD", nativePath(root));
    s.done = true;
}

QStringList engineEnvironment() {
    // Both are made ready first, so the values handed to a child program name folders that exist
    // and have passed their checks.
    ensureEngineRoot();
    Connection::ensureLockDirectory();
    return {"FIREBIRD=" + qEnvironmentVariable("FIREBIRD"),
            "FIREBIRD_LOCK=" + qEnvironmentVariable("FIREBIRD_LOCK")};
}

} // namespace fb
