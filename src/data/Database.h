#pragma once
// Where the database is, how to reach it, and how a new one is made.

#include "SchemaVersion.h"
#include "platform/fb/FbConnection.h"

#include <QString>

namespace data {

struct Credentials {
    QString user;
    QString password;
    // Where the user name came from: "ISC_USER", the settings file's path, or empty (none given).
    QString userSource;
};

// The connection setting: ISC_USER / ISC_PASSWORD when set, else quillon.conf in the program
// directory ("user=" and "password=" lines). Values are never logged or shown.
Credentials loadCredentials(const QString& programDir);

// Writes quillon.conf (mode 0600) with the initial connection setting, unless it exists.
void writeDefaultSettings(const QString& programDir);

// A warning when quillon.conf (which holds the password) can be read by the group or by others;
// empty otherwise.
QString settingsFileWarning(const QString& programDir);

// Refuses (quillon::InputError) a program directory the database engine cannot be given: a path
// with ":" is read by the engine as "host:path".
void checkProgramDir(const QString& programDir);

// The database location as the program finds it: online.txt in the program directory names a
// server (line 1 host, line 2 directory on it); otherwise the program directory itself. The file is
// QLNS5.FDB when it exists in the program directory, else the older QLNS3.FDB.
struct Location {
    QString online;   // the directory, or host:directory
    QString database; // what the client library is given
    bool remote = false;
};
Location databaseLocation(const QString& programDir);

fb::ConnectOptions connectOptions(const QString& programDir);

// Opens the program directory's database on `conn` and brings it up to date with `upgrades`
// (the built-in ones when not given; see bringUpToDate). Every error it raises is a complete
// message for the user, with the engine's own text as its last lines; `conn` is then closed.
UpgradeResult openDatabase(fb::Connection& conn, const QString& programDir);
UpgradeResult openDatabase(fb::Connection& conn, const QString& programDir, const QList<Upgrade>& upgrades);

// What to tell the user when the engine refused to open the database at `loc` with `e`: what went
// wrong and what to do, in the user's terms, then the engine's text for support. A missing
// embedded file names the files looked for and how to make one (init-db); a file another program
// holds says so; a refused user is named with where the name came from (ISC_USER or quillon.conf).
QString openFailureMessage(const QString& programDir, const Location& loc, const fb::DbError& e);

// Creates QLNS5.FDB in the program directory with every table and the catalogue rows at the
// newest schema version (the scripts of version 1, then every upgrade), and with the demo
// template and its picture when `demo` is set. The database is built under a temporary
// name in the same directory and renamed into place only when complete; the file's mode follows
// the process's umask. Refuses (quillon::InputError) when the directory already holds QLNS5.FDB
// or QLNS3.FDB. Stops between scripts when a stop was requested (quillon::Interrupted), leaving
// nothing behind. `forcedWrites` false leaves every commit unsynced (scratch databases of tests).
void createDatabase(const QString& programDir, bool demo, bool forcedWrites = true);

} // namespace data
