#pragma once
// `quillon print`: selects a template as the program does, loads working rows from a
// tab-separated UTF-8 file, and runs the print run to a PDF file, a printer or the preview.

#include "CommandLine.h"

#include <QList>
#include <QStringList>
#include <functional>

class TFormPrt;

namespace app {

// Reads a rows file: UTF-8 (anything else is refused), one working row per line, fields separated
// by tabs; field k goes to column Ak. Blank lines at the end are ignored. Throws fb::DbError with
// the line number for a bad encoding or more than 170 fields.
QList<QStringList> readRowsFile(const QString& path);

// Runs the print command; `beforeRun` may adjust the print host (the preview window hooks itself
// in there). Returns the process exit code; messages go to standard output and error.
int runPrint(const CommandLine& cl, const std::function<void(TFormPrt&)>& beforeRun = {});

} // namespace app
