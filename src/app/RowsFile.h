#pragma once
// The rows file of `quillon print`: UTF-8 text, one working row per line, fields separated by
// tabs, field k going to working column Ak.

#include "data/RowTables.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace app {

// The width in characters of working column Ak (1 <= k <= 170), as the row tables declare it.
int workingColumnWidth(int k);

// The longest line a rows file may have, in bytes: every column filled to its width with the
// longest UTF-8 characters, and the tabs between them.
qsizetype maxRowsLineBytes();

// Reads the rows file line by line. A line ends at LF, CR LF or a lone CR; a UTF-8 byte order
// mark at the start is skipped; blank (or whitespace-only) lines at the end are dropped. Throws
// quillon::InputError naming the line for a line longer than maxRowsLineBytes(), a line that is
// not UTF-8, more than 170 fields, or a blank line before or between rows. Honours a stop request
// (quillon::Interrupted) between lines.
QList<QStringList> readRowsFile(const QString& path);

// Refuses (quillon::InputError) the first value longer than its working column, naming the line,
// the column and, where `captions` has one for the column number, the item caption.
void checkValueWidths(const QString& path, const QList<QStringList>& rows,
                      const QHash<int, QString>& captions);

} // namespace app
