#pragma once
// Where the database is, how to reach it, and how a new one is made.

#include "platform/fb/FbConnection.h"

#include <QString>

namespace data {

struct Credentials {
    QString user;
    QString password;
};

// The connection setting: ISC_USER / ISC_PASSWORD when set, else quillon.conf in the program
// directory ("user=" and "password=" lines). Values are never logged or shown.
Credentials loadCredentials(const QString& programDir);

// Writes quillon.conf (mode 0600) with the initial connection setting, unless it exists.
void writeDefaultSettings(const QString& programDir);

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

// Creates QLNS5.FDB in the program directory with every table and the catalogue rows, and with
// the demo template and its picture when `demo` is set. Refuses when the file already exists.
// `forcedWrites` false leaves every commit unsynced (scratch databases of tests only).
void createDatabase(const QString& programDir, bool demo, bool forcedWrites = true);

} // namespace data
