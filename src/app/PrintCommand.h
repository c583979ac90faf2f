#pragma once
// `quillon print`: reads working rows from a tab-separated UTF-8 file (RowsFile.h), selects a
// template as the program does, and runs the print run to a PDF file, a printer or the preview.
// With --keyin the file names input fields in its first line and each further line is keyed in
// as on the key-in screen (entry/KeyInBatch.h); all lines print in one run, all or nothing.

#include "CommandLine.h"

#include <functional>

class TDM;
class TFormPrt;

namespace data {
class PrinterSource;
}
namespace entry {
class KeyInController;
}
namespace printing {
struct PrintRequest;
}

namespace app {

// Runs the print command; `beforeRun` may adjust the print host (the preview window hooks itself
// in there). Returns the process exit code; messages go to standard output and error.
// Chooses the template of --template and the account of --user as the main window does (the
// account's own print items when it has them); `quillon import` chooses the same way.
void chooseForPrint(TDM& dm, entry::KeyInController& keyIn, const CommandLine& cl);
// The run's request for the output options (--pdf, --printer, --preview, --form-picture); the
// input file is never replaced by the PDF.
printing::PrintRequest requestOf(const CommandLine& cl, const QString& pdf, const QString& inputFile);

// Makes --dir the current directory and warns about a settings file others can read; false (after
// saying why) when the directory cannot be entered.
bool enterProgramDir(const CommandLine& cl);
// Starts the data module of a command on `printers`, saying the start note; 0, or the exit code of
// a start that failed (after saying why).
int startDataModule(TDM& dm, data::PrinterSource& printers);

int runPrint(const CommandLine& cl, const std::function<void(TFormPrt&)>& beforeRun = {});

} // namespace app
