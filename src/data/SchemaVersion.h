#pragma once
// The schema version a database carries, and the upgrade scripts that bring an older database up
// to date when it is opened.
//
// Version 1 is the schema the scripts of db/ make; a database without the table SCHEMA_VERSION,
// or without rows in it, is version 1. Every later version is one script db/upgrade/NNNN_name.sql
// (NNNN the version it leads to, without gaps); SCHEMA_VERSION keeps one row per version reached.

#include "platform/fb/FbConnection.h"

#include <QList>
#include <QString>

namespace data {

struct Upgrade {
    int version = 0; // the version the script brings the database to
    QString name;    // the script's file name, for messages and SCHEMA_VERSION.SCRIPT
    QString sql;
};

// The upgrade scripts built into the program, in order.
QList<Upgrade> builtInUpgrades();
// The version `upgrades` end at (1 when there are none). Raises quillon::Error when their
// versions do not run 2, 3, ... without a gap.
int newestVersion(const QList<Upgrade>& upgrades);
// The newest version of the built-in upgrades: what a new database gets.
int newestSchemaVersion();

// The version of the database on `conn`.
int schemaVersion(fb::Connection& conn);

// Applies every upgrade above the database's version in one transaction, together with the rows
// of SCHEMA_VERSION that record them; the SCHEMA_VERSION table, when missing, is created on its
// own first. A failing script raises fb::DbError naming the script and the statement (the
// transaction is rolled back); a stop request is honoured between scripts (quillon::Interrupted).
// Returns the version the database had.
int applyUpgrades(fb::Connection& conn, const QList<Upgrade>& upgrades);

struct UpgradeResult {
    int from = 0;   // the database's version when it was opened
    int to = 0;     // its version now
    QString backup; // the copy of an embedded file made before the upgrade; empty when none
};

// Brings the database just opened on `conn` with `options` up to date; `embedded` when the file
// is opened inside this process (not through a server). A database newer than `upgrades` know is
// refused (fb::DbError; nothing is changed). An older one is upgraded by applyUpgrades; for an
// embedded file a copy "<file>.before-v<newest>" is made first (from the closed file) and kept,
// and the upgrade is refused while another program is attached to the file. When the upgrade
// fails, the transaction is rolled back, an embedded file is put back from the copy byte for byte,
// and the error says that nothing was changed, with the script's failure as its last lines.
UpgradeResult bringUpToDate(fb::Connection& conn, const fb::ConnectOptions& options, bool embedded,
                            const QList<Upgrade>& upgrades);

// A sentence for the user about an upgrade that was made; empty when there was none.
QString upgradeNote(const UpgradeResult& result, const QString& database);

} // namespace data
