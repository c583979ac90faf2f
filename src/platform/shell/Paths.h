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
// the missing file (for messages). An empty stored path gives an empty result, and so does one
// that names ".." anywhere: no stored path leads out of the program directory.
QString resolveStoredPath(const QString& programDir, const QString& storedPath);

// The stored form of `chosenFile`, a file the user picked: its path relative to `programDir`,
// beginning with a backslash and separated by backslashes ("\image\FormImage\A.png"). Raises
// quillon::InputError, naming the file, when it does not lie under the program directory or when
// the stored path would be longer than `maxLength` characters (the column it goes into).
QString storedPathOf(const QString& programDir, const QString& chosenFile, int maxLength);

} // namespace shell
