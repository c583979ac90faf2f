#pragma once
// File steps the database's creation and upgrades rely on: a copy that is complete on disk before
// it carries its name, and renames that never replace a file by accident. Failures raise
// quillon::InputError naming the file and the system's reason.

#include <QString>

namespace data {

// Moves `from` to `to`; never replaces a file that exists at `to` (raises `existsMessage`, "%1"
// standing for `to`, when one does).
void moveIntoPlace(const QString& from, const QString& to,
                   const QString& existsMessage = QStringLiteral("檔案已存在，不會覆蓋：%1"));

// Moves `from` to `to` in one step, replacing what is at `to`.
void replaceFile(const QString& from, const QString& to);

// Copies `from` to the new file `to` (refused when `to` exists) with the same permission bits, and
// flushes it to disk. The copy is written under a temporary name beside `to` and takes its name
// only when complete; nothing is left behind when it fails.
void copyFileSynced(const QString& from, const QString& to);

} // namespace data
