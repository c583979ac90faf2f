#include "WindowPrint.h"

#include "ReportSelection.h"
#include "platform/base/Error.h"

namespace app {

namespace {
KeyInPrint& keyInPrint() {
    static KeyInPrint print;
    return print;
}
} // namespace

void setKeyInPrint(KeyInPrint print) {
    keyInPrint() = std::move(print);
}

void runKeyInPrint(TDM& dm, TFormPrt* prt, const WindowPrintRequest& request) {
    // >>> The key-in print sequence (copies, monthly rows, DSTSRC, print run, records) joins here.
    if (!keyInPrint())
        throw quillon::Error("按鍵輸入的列印程序尚未接上，這一版只能「輸入存檔」。");
    keyInPrint()(dm, prt, request);
}

WindowPrintResult runWindowPrint(TDM& dm, TFormPrt* prt, const WindowPrintRequest& request) {
    if (request.check)
        applyPrintOptions(dm, request.crossedCheck, request.nonnegotiable);
    WindowPrintResult result;
    if (request.saveOnly) {
        const QDateTime when = request.now.isValid() ? request.now : QDateTime::currentDateTime();
        result.savedRows = saveKeyInRecord(dm, request.description, request.accno, when);
        result.saved = true;
        return result;
    }
    runKeyInPrint(dm, prt, request);
    return result;
}

} // namespace app
