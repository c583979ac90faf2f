#pragma once
// Paths as the database stores them: relative to the program directory, written with backslashes
// ("\image\FormImage\TWDEMO01.png"), folder and file names in any letter case. Everything that
// opens a stored path turns it into a real path here.

#include <QString>

namespace shell {

// The real path of `storedPath` under `programDir`. The stored path is trimmed; backslashes and
// slashes both separate names, and a leading separator still means the program directory. Each
// name is taken as written when it exists, else the entry of that directory whose name equals it
// without regard to case; a name that matches nothing is kept as written, so the result names
// the missing file (for messages). An empty stored path gives an empty result.
QString resolveStoredPath(const QString& programDir, const QString& storedPath);

} // namespace shell
