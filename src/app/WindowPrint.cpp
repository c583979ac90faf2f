/*
 * Holds the two key-in hooks the window's runtime sets, and runs the print button. runWindowPrint
 * first writes the print options, then either fills DSTSRC through the source hook and files it,
 * or hands off to the print hook.
 */
#include "WindowPrint.h"

#include "ReportSelection.h"
#include "platform/base/Error.h"

namespace app {

namespace {
// Function-local statics, made on first use; they stay empty until the setters run.
KeyInPrint& keyInPrint() {
    static KeyInPrint print;
    return print;
}
KeyInSource& keyInSource() {
    static KeyInSource fill;
    return fill;
}
} // namespace

void setKeyInPrint(KeyInPrint print) {
    keyInPrint() = std::move(print);
}

void setKeyInSource(KeyInSource fill) {
    keyInSource() = std::move(fill);
}

void runKeyInPrint(TDM& dm, TFormPrt* prt, const WindowPrintRequest& request) {
    // An unset hook counts like a missing print host: both refuse to print.
    if (!prt || !keyInPrint())
        throw quillon::Error("這個視窗沒有列印主機，不能列印。");
    keyInPrint()(dm, prt, request);
}

printing::PrintRequest printRequestFor(const WindowPrintRequest& request) {
    printing::PrintRequest r;
    r._Preview = request.preview;
    // The one picture box: "底圖預覽" while previewing, "列印底圖" otherwise.
    r._PreviewFormImg = request.previewFormImage;
    r._QRI000Prt = request.previewFormImage;
    r.pdfFile = request.pdfFile;
    return r;
}

WindowPrintResult runWindowPrint(TDM& dm, TFormPrt* prt, const WindowPrintRequest& request) {
    if (request.check)
        applyPrintOptions(dm, request.crossedCheck, request.nonnegotiable);
    WindowPrintResult result;
    if (request.saveOnly) {
        if (keyInSource())
            keyInSource()();
        // An invalid `now` means the real time at this moment.
        const QDateTime when = request.now.isValid() ? request.now : QDateTime::currentDateTime();
        result.savedRows = saveKeyInRecord(dm, request.description, request.accno, when);
        result.saved = true;
        return result;
    }
    runKeyInPrint(dm, prt, request);
    return result;
}

} // namespace app
