#pragma once
// Shared helpers for the Qt Test programs: a scratch directory per test process, a fresh
// embedded database created in it, and template selection on the data module.

#include "platform/fb/FbConnection.h"

#include <QString>

class TDM;

namespace testsupport {

// A new, empty directory private to this test process (under QUILLON_TEST_ROOT, else the temp dir).
QString scratchDir();

// Creates a new program directory with a complete database (with the demo when asked) and
// returns the options to connect to it.
fb::ConnectOptions newDatabase(bool demo = false);

// Creates an empty database file (no tables) in a new scratch directory.
fb::ConnectOptions newEmptyDatabase();

// Selects a template of TW/corpNo as the main window does (TDM::selectTemplate): the templates
// listed, the one asked for made current, its attributes and printer row set, its items listed.
// A missing template fails the test and returns false.
bool selectTemplate(TDM& dm, const QString& formNo, const QString& corpNo = QStringLiteral("998"),
                    const QString& user = QStringLiteral("PATTERN"));

// The SHA-256 of a file's contents in hex, or "missing" when it cannot be read.
QByteArray fileChecksum(const QString& file);

} // namespace testsupport
