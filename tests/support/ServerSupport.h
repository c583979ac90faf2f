#pragma once
// The private Firebird server of the tests (started by the CTest fixture `fbserver`, see
// scripts/fb-test-server.sh): databases made through it with the program's own scripts, and
// program directories whose online.txt points at them.

#include "TestSupport.h"
#include "data/Database.h"
#include "platform/fb/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <unistd.h>

namespace testsupport {

struct TestServer {
    QString address; // host/port
    QString root;    // the server's root directory

    static TestServer fromEnvironment() {
        return {qEnvironmentVariable("QUILLON_TEST_FB_SERVER"), qEnvironmentVariable("QUILLON_TEST_FB_DIR")};
    }
    bool available() const { return !address.isEmpty() && !root.isEmpty(); }

    // A new directory under the server's database directory, owned like it so that the server may
    // create files there.
    QString newDatabaseDir() const {
        const QString dbRoot = root + "/db";
        const QString dir = dbRoot + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        QDir().mkpath(dir);
        const QFileInfo owner(dbRoot);
        if (::chown(QFile::encodeName(dir).constData(), owner.ownerId(), owner.groupId()) != 0)
            qWarning("cannot hand %s to the server's user", qPrintable(dir));
        return dir;
    }

    // Creates `name` in `dir` through the server and applies the program's scripts (and the demo).
    void createDatabase(const QString& dir, const QString& name, const data::Credentials& who,
                        bool demo) const {
        fb::ConnectOptions o;
        o.database = address + ":" + dir + "/" + name;
        o.user = who.user;
        o.password = who.password;
        fb::Connection c;
        c.create(o);
        QStringList scripts;
        for (const QString& s : QDir(":/db").entryList({"*.sql"}, QDir::Files, QDir::Name))
            scripts << ":/db/" + s;
        if (demo)
            for (const QString& s : QDir(":/db/demo").entryList({"*.sql"}, QDir::Files, QDir::Name))
                scripts << ":/db/demo/" + s;
        for (const QString& s : scripts) {
            QFile f(s);
            if (!f.open(QIODevice::ReadOnly))
                throw fb::DbError("cannot read " + s);
            fb::runSqlScript(c, QString::fromUtf8(f.readAll()), s);
        }
    }

    // A program directory whose online.txt names the server and `dbDir`, with the connection
    // setting as init-db writes it (or the test server's password when one was given).
    QString newProgramDir(const QString& dbDir, bool qlns5Marker) const {
        const QString dir = scratchDir();
        auto write = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(text);
        };
        write(dir + "/online.txt", (address + "\n" + dbDir + "\n").toUtf8());
        const QByteArray password = qgetenv("QUILLON_TEST_FB_PASSWORD");
        if (password.isEmpty())
            data::writeDefaultSettings(dir);
        else
            write(dir + "/quillon.conf", "user=SYSDBA\npassword=" + password + "\n");
        if (qlns5Marker)
            write(dir + "/QLNS5.FDB", {});
        return dir;
    }
};

} // namespace testsupport
