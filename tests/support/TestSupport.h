#pragma once
// Shared helpers for the Qt Test programs: a scratch directory per test process and a fresh
// embedded database created in it.

#include "platform/fb/FbConnection.h"

#include <QString>

namespace testsupport {

// A new, empty directory private to this test process (under QUILLON_TEST_ROOT, else the temp dir).
QString scratchDir();

// Creates a new program directory with a complete database (with the demo when asked) and
// returns the options to connect to it.
fb::ConnectOptions newDatabase(bool demo = false);

// Creates an empty database file (no tables) in a new scratch directory.
fb::ConnectOptions newEmptyDatabase();

} // namespace testsupport
