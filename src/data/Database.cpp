#include "Database.h"

#include "platform/fb/SqlScript.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

namespace data {

namespace {

QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::DbError(QString("讀不到內建檔案 %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

QStringList resourceFiles(const QString& dir, const QString& pattern) {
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
        if (QFileInfo::exists(dst))
            continue;
        if (!QFile::copy(src, dst))
            throw fb::DbError(QString("無法寫入圖檔 %1").arg(dst));
        QFile::setPermissions(dst, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
    }
}

} // namespace

Credentials loadCredentials(const QString& programDir) {
    Credentials c;
    QFile f(programDir + "/quillon.conf");
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith('#'))
                continue;
            const qsizetype eq = line.indexOf('=');
            if (eq < 0)
                continue;
            const QString key = line.left(eq).trimmed().toLower();
            const QString value = line.mid(eq + 1).trimmed();
            if (key == "user")
                c.user = value;
            else if (key == "password")
                c.password = value;
        }
    }
    if (!qEnvironmentVariableIsEmpty("ISC_USER"))
        c.user = qEnvironmentVariable("ISC_USER");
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
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw fb::DbError(QString("無法寫入設定檔 %1").arg(path));
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    const QString file = QFileInfo::exists(programDir + "/QLNS5.FDB") ? "QLNS5.FDB" : "QLNS3.FDB";
    if (!host.isEmpty()) {
        loc.remote = true;
        loc.online = host + ":" + dir;
        // The directory is on the server; "/" separates on every server platform.
        QString path = dir;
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
    const Credentials c = loadCredentials(programDir);
    fb::ConnectOptions o;
    o.database = databaseLocation(programDir).database;
    o.user = c.user;
    o.password = c.password;
    return o;
}

void createDatabase(const QString& programDir, bool demo, bool forcedWrites) {
    QDir().mkpath(programDir);
    const QString path = QDir(programDir).absoluteFilePath("QLNS5.FDB");
    if (QFileInfo::exists(path))
        throw fb::DbError(QString("資料庫檔案已存在，不會覆蓋：%1").arg(path));
    writeDefaultSettings(programDir);
    const Credentials c = loadCredentials(programDir);
    fb::ConnectOptions o;
    o.database = path;
    o.user = c.user;
    o.password = c.password;

    fb::Connection conn;
    conn.create(o);
    try {
        // Building the tables commits hundreds of times: do it without waiting for the disk
        // each time, then switch write-through on for the database's working life.
        conn.close();
        fb::ConnectOptions building = o;
        building.forcedWrites = false;
        conn.open(building);
        QStringList scripts = resourceFiles(":/db", "*.sql");
        if (demo)
            scripts += resourceFiles(":/db/demo", "*.sql");
        for (const QString& s : scripts)
            fb::runSqlScript(conn, readResource(s), QFileInfo(s).fileName());
        conn.close();
        fb::ConnectOptions finished = o;
        finished.forcedWrites = forcedWrites;
        conn.open(finished);
        conn.close();
    } catch (...) {
        // A half-built database is worse than none: remove it so that init-db can run again.
        try {
            conn.close();
        } catch (const fb::DbError&) {
        }
        QFile::remove(path);
        throw;
    }
    if (demo)
        copyDemoPictures(programDir);
}

} // namespace data
