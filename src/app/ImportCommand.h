#pragma once
// `quillon import`: the rows of a workbook or text file printed as forms of a template, as the
// import screen's "全部" prints them: the template and account chosen as `quillon print` chooses
// them, the template's import layout (input fields in field order, field k in column k + 1, the
// date format IF_HANDLE, the form-number field, FORMBASEPRINT), all rows or none.

#include "CommandLine.h"

#include <functional>

class TFormPrt;

namespace app {

// Runs the import command; `beforeRun` may adjust the print host (the preview window). Returns
// the process exit code; messages go to standard output and error.
int runImport(const CommandLine& cl, const std::function<void(TFormPrt&)>& beforeRun = {});

} // namespace app
