#pragma once
// The embedded engine's private configuration root.
//
// The engine's own configuration runs one process per database file (ServerMode = Super): while
// the window holds a file, a `quillon` command on the same file is refused. Every process of ours
// therefore loads the engine from a private root of this user whose firebird.conf says
// `ServerMode = Classic`; processes that share that mode and the lock directory (FIREBIRD_LOCK)
// open one file at once. The root holds links to the installed engine's files, its own
// firebird.conf and a copy of the character set modules (the engine refuses to load them through
// a link). It is rebuilt when it is incomplete or when the installed engine's files change.
//
// The client library reads FIREBIRD once, when it is first used: Connection::open() and create()
// call ensureEngineRoot() before they attach. A FIREBIRD the user has set is kept as it is.

#include <QString>
#include <QStringList>

namespace fb {

// This user's private root: <temp>/quillon-firebird-<uid> (the temp folder as in TMPDIR).
QString engineRoot();

// The installed engine's directory (the one holding plugins/libEngine12.so), found next to the
// client library; empty when the engine is not installed.
QString installedEngineDirectory();

// Makes engineRoot() ready and points FIREBIRD at it, unless FIREBIRD names another directory.
// Runs once per process; later calls return at once. Throws DbError when the root cannot be made.
void ensureEngineRoot();

// The settings a client program (isql-fb, gbak) needs to open the program's embedded files while
// the program runs, after making both ready: {"FIREBIRD=<root>", "FIREBIRD_LOCK=<lock directory>"}.
QStringList engineEnvironment();

// Makes `root` a private configuration root over the engine installed in `engineDir`: leaves a
// complete, current root alone, otherwise builds a new one in a temporary folder beside it and
// renames it into place, so that processes setting up at the same moment all end with one
// complete root. Returns whether this call built it. Throws DbError when `root` belongs to
// another user or cannot be made.
bool prepareEngineRoot(const QString& root, const QString& engineDir);

// Why `root` is not a complete, current root over `engineDir`, or an empty text when it is.
QString checkEngineRoot(const QString& root, const QString& engineDir);

} // namespace fb
