/*
 * Locates the program directory's database and builds its connection options from online.txt,
 * quillon.conf and the ISC_USER and ISC_PASSWORD variables. openDatabase opens it, turns engine
 * errors into user messages with openFailureMessage, and brings the schema up to date.
 * createDatabase builds a new file under a temporary name through the resource scripts and
 * upgrades, and moves it into place only at the end. On any failure it closes the connection and
 * removes that file.
 */
#include "Database.h"

#include "FileOps.h"
#include "platform/base/Interrupt.h"
#include "platform/fb/SqlScript.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace data {

namespace {

// The engine's status code for a user name and password it does not accept.
constexpr long kLoginRefused = 335544472;

// Reads a built-in resource whole as UTF-8; a missing one is an error, never an empty text.
QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw quillon::Error(QString("讀不到內建檔案 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

QStringList resourceFiles(const QString& dir, const QString& pattern) {
    // Sorted by name, so the scripts run in the order of their file names.
    QStringList files = QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
    for (QString& f : files)
        f = dir + "/" + f;
    return files;
}

void copyDemoPictures(const QString& programDir) {
    const QString target = programDir + "/image/FormImage";
    QDir().mkpath(target);
    for (const QString& src : resourceFiles(":/image/FormImage", "*")) {
        const QString dst = target + "/" + QFileInfo(src).fileName();
        // Pictures already in the program directory are kept, never overwritten.
        if (QFileInfo::exists(dst))
            continue;
        if (!QFile::copy(src, dst))
            throw quillon::InputError(QString("無法寫入圖檔 %1").arg(dst));
        QFile::setPermissions(dst, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
    }
}

// A path as one word for a shell command line.
QString shellWord(const QString& path) {
    // Any of these characters, or an empty path, makes the path need quoting.
    static const QString special = QStringLiteral(" \t\n'\"\\$`*?[]{}()<>|&;#~!");
    bool plain = !path.isEmpty();
    for (const QChar c : path)
        plain = plain && !special.contains(c);
    if (plain)
        return path;
    QString quoted = path;
    // Each ' becomes '\'' (close, escaped quote, reopen): e.g. a b's becomes 'a b'\''s'.
    quoted.replace("'", "'\\''");
    return "'" + quoted + "'";
}

bool isLockConflict(const QString& engineText) {
    return engineText.contains("\"lock\" operation") || engineText.contains("already opened");
}

} // namespace

// The file is read first and the environment overrides it; an unreadable or missing file just
// leaves the fields empty.
Credentials loadCredentials(const QString& programDir) {
    Credentials c;
    const QString path = programDir + "/quillon.conf";
    QFile f(path);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            // Keys are trimmed and case-insensitive, lines without "=" are skipped, and a later
            // line overrides an earlier one.
            const QString line = in.readLine().trimmed();
            if (line.startsWith('#'))
                continue;
            const qsizetype eq = line.indexOf('=');
            if (eq < 0)
                continue;
            const QString key = line.left(eq).trimmed().toLower();
            const QString value = line.mid(eq + 1).trimmed();
            if (key == "user") {
                c.user = value;
                // userSource names the file only when the file gave the user; ISC_USER replaces it
                // below.
                c.userSource = QDir(programDir).absoluteFilePath("quillon.conf");
            } else if (key == "password") {
                c.password = value;
            }
        }
    }
    if (!qEnvironmentVariableIsEmpty("ISC_USER")) {
        c.user = qEnvironmentVariable("ISC_USER");
        c.userSource = "ISC_USER";
    }
    if (!qEnvironmentVariableIsEmpty("ISC_PASSWORD"))
        c.password = qEnvironmentVariable("ISC_PASSWORD");
    return c;
}

void writeDefaultSettings(const QString& programDir) {
    const QString path = programDir + "/quillon.conf";
    if (QFileInfo::exists(path))
        return;
    const QString text = readResource(":/db/quillon.conf.default");
    QFile f(path);
    // Create it private from the start so that the password is never readable by others.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // NewOnly fails instead of overwriting a file made after the exists check; the second argument
    // creates the file as 0600.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw quillon::InputError(QString("無法寫入設定檔 %1").arg(path));
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString settingsFileWarning(const QString& programDir) {
    const QString path = QDir(programDir).absoluteFilePath("quillon.conf");
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Only read access by group or others counts; write access alone gives no warning.
    if (!(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return {};
    return QString("警告：設定檔 %1 含有資料庫密碼，但其他使用者也能讀取；請執行 chmod 600 %1").arg(path);
}

void checkProgramDir(const QString& programDir) {
    if (programDir.contains(':'))
        throw quillon::InputError(
            QString("程式目錄的路徑不能含有「:」（資料庫引擎會把「:」前面當成主機名稱）：%1")
                .arg(programDir));
}

Location databaseLocation(const QString& programDir) {
    Location loc;
    QString host, dir;
    QFile f(programDir + "/online.txt");
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        host = in.readLine().trimmed();
        dir = in.readLine().trimmed();
    }
    // QLNS5.FDB wins only when it exists locally; otherwise QLNS3.FDB is named, whether it exists
    // or not, even for a server.
    const QString file = QFileInfo::exists(programDir + "/QLNS5.FDB") ? "QLNS5.FDB" : "QLNS3.FDB";
    if (!host.isEmpty()) {
        loc.remote = true;
        loc.online = host + ":" + dir;
        // The directory is on the server; "/" separates on every server platform.
        QString path = dir;
        // E.g. host srv, directory /data gives srv:/data/QLNS5.FDB; an empty directory gives
        // srv:QLNS5.FDB.
        if (!path.isEmpty() && !path.endsWith('/') && !path.endsWith('\\'))
            path += '/';
        loc.database = host + ":" + path + file;
    } else {
        loc.online = programDir;
        loc.database = QDir(programDir).absoluteFilePath(file);
    }
    return loc;
}

fb::ConnectOptions connectOptions(const QString& programDir) {
    const Location loc = databaseLocation(programDir);
    // A remote name contains ":" by design, so only a local path is checked.
    if (!loc.remote)
        checkProgramDir(loc.database);
    const Credentials c = loadCredentials(programDir);
    fb::ConnectOptions o;
    o.database = loc.database;
    o.user = c.user;
    o.password = c.password;
    return o;
}

QString openFailureMessage(const QString& programDir, const Location& loc, const fb::DbError& e) {
    // The credentials are read again only to name where the user came from; the password is never
    // put in the text.
    if (e.gdsCode() == kLoginRefused) {
        const Credentials c = loadCredentials(programDir);
        QString who;
        if (c.user.isEmpty())
            who = QString("資料庫拒絕了連線：沒有設定使用者（環境變數 ISC_USER，或設定檔 %1 的 user=）")
                      .arg(QDir(programDir).absoluteFilePath("quillon.conf"));
        else if (c.userSource == "ISC_USER")
            who = QString("資料庫拒絕了使用者 %1（取自環境變數 ISC_USER）").arg(c.user);
        else
            who = QString("資料庫拒絕了使用者 %1（取自設定檔 %2）").arg(c.user, c.userSource);
        return QString("無法開啟資料庫 %1\n%2\n%3").arg(loc.database, who, e.message());
    }
    // A missing local file is tested before the lock text, so the advice is to run init-db.
    if (!loc.remote && !QFileInfo::exists(loc.database)) {
        const QString dir = QDir(programDir).absolutePath();
        return QString("找不到資料庫：程式目錄 %1 裡沒有 QLNS5.FDB，也沒有較舊的 QLNS3.FDB。\n"
                       "要建立新的資料庫（含範例支票範本），請執行：quillon init-db --demo --dir %2\n%3")
            .arg(dir, shellWord(dir), e.message());
    }
    // Matched on the engine's text, since no status code is tested for this case.
    if (isLockConflict(e.message()))
        return QString("另一個程式正在使用資料庫 %1（例如另一個 Quillon 視窗，或正在執行的 quillon "
                       "命令）；請等它結束或先關閉它，再試一次。\n%2")
            .arg(loc.database, e.message());
    if (loc.remote && e.message().contains("No such file or directory"))
        return QString("找不到資料庫：伺服器上沒有 %1；請檢查 %2（第 1 行是伺服器，第 2 "
                       "行是伺服器上的目錄）。\n%3")
            .arg(loc.database, QDir(programDir).absoluteFilePath("online.txt"), e.message());
    return QString("無法開啟資料庫 %1\n%2").arg(loc.database, e.message());
}

UpgradeResult openDatabase(fb::Connection& conn, const QString& programDir) {
    return openDatabase(conn, programDir, builtInUpgrades());
}

UpgradeResult openDatabase(fb::Connection& conn, const QString& programDir, const QList<Upgrade>& upgrades) {
    const Location loc = databaseLocation(programDir);
    const fb::ConnectOptions o = connectOptions(programDir);
    try {
        conn.open(o);
    } catch (const fb::DbError& e) {
        // The message is replaced while the engine's codes are kept, so callers can still test
        // gdsCode.
        throw fb::DbError(openFailureMessage(programDir, loc, e), e.gdsCode(), e.sqlCode());
    }
    try {
        return bringUpToDate(conn, o, !loc.remote, upgrades);
    } catch (...) {
        try {
            conn.close();
        } catch (const quillon::Error&) {
        }
        throw;
    }
}

void createDatabase(const QString& programDir, bool demo, bool forcedWrites) {
    checkProgramDir(programDir);
    const QDir dir(programDir);
    const QString path = dir.absoluteFilePath("QLNS5.FDB");
    // Both refusals come before the directory or quillon.conf is touched, so a refused run changes
    // nothing.
    if (QFileInfo::exists(path))
        throw quillon::InputError(QString("資料庫檔案已存在，不會覆蓋：%1").arg(path));
    // The program would open a new QLNS5.FDB instead of the older file, hiding its data.
    const QString older = dir.absoluteFilePath("QLNS3.FDB");
    if (QFileInfo::exists(older))
        throw quillon::InputError(QString("資料庫檔案已存在，不另建 QLNS5.FDB：%1").arg(older));
    quillon::checkStop();
    if (!QDir().mkpath(programDir))
        throw quillon::InputError(QString("無法建立目錄 %1").arg(programDir));
    writeDefaultSettings(programDir);
    const Credentials c = loadCredentials(programDir);
    // Eight hex digits from a random UUID keep parallel runs in one directory from sharing a
    // building file.
    const QString building =
        dir.absoluteFilePath("QLNS5.FDB.building-" + QUuid::createUuid().toString(QUuid::Id128).left(8));
    fb::ConnectOptions o;
    o.database = building;
    o.user = c.user;
    o.password = c.password;

    fb::Connection conn;
    try {
        conn.create(o);
        // Building the tables commits hundreds of times: do it without waiting for the disk
        // each time, then switch write-through on for the database's working life.
        conn.close();
        fb::ConnectOptions unsynced = o;
        unsynced.forcedWrites = false;
        // From here to the last close, commits are not synced to disk.
        conn.open(unsynced);
        for (const QString& s : resourceFiles(":/db", "*.sql")) {
            quillon::checkStop();
            fb::runSqlScript(conn, readResource(s), QFileInfo(s).fileName());
        }
        // A new database starts at the newest version: version 1, then every upgrade.
        applyUpgrades(conn, builtInUpgrades());
        if (demo) {
            for (const QString& s : resourceFiles(":/db/demo", "*.sql")) {
                quillon::checkStop();
                fb::runSqlScript(conn, readResource(s), QFileInfo(s).fileName());
            }
        }
        conn.close();
        fb::ConnectOptions finished = o;
        finished.forcedWrites = forcedWrites;
        // Opened once with the requested forcedWrites and closed, before the file gets its final
        // name.
        conn.open(finished);
        conn.close();
        if (demo)
            copyDemoPictures(programDir);
        quillon::checkStop();
        // The rename comes last: until then only the building file exists, so an interrupted run
        // leaves no QLNS5.FDB.
        moveIntoPlace(building, path, "資料庫檔案已存在，不會覆蓋：%1");
    } catch (...) {
        // Nothing half-built is left behind, so that init-db can run again.
        try {
            conn.close();
        } catch (const quillon::Error&) {
        }
        // The building file is removed on every failure, including a stop, so init-db can run
        // again.
        QFile::remove(building);
        throw;
    }
}

} // namespace data
