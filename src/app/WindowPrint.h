#pragma once
// The print button of the main window, without the window: the options the window's controls
// give, the window's own steps (print options into PRTNO, "輸入存檔") and the key-in print.

#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;
class TDM;
class TFormPrt;

namespace app {

// The window's controls at the moment "列印" is pressed.
struct WindowPrintRequest {
    bool check = false; // the template has a "CrossedCheck" or "Nonnegotiable" item
    bool crossedCheck = false;
    bool nonnegotiable = false;
    bool preview = false;          // CBPreview
    bool previewFormImage = false; // CBPreviewFormImg
    bool previewClear = true;      // chePreViewClear
    int copies = 1;                // EditCopies
    bool monthly = false;          // CBMonthly
    bool saveOnly = false;         // CBKeyInSaveToDSTRecord: file the key-in rows, print nothing
    QString description;           // EditDSTSRC_ORGName
    QString accno;                 // the current account row's ACCNO
    QDateTime now;                 // the time stamp of a saved record
};

// What the print sequence did.
struct WindowPrintResult {
    bool saved = false; // filed as a saved record (nothing printed)
    int savedRows = 0;
};

// Runs the print button: the print options into the items' PRTNO, then either files the key-in
// rows as a saved record or prints them through runKeyInPrint. Throws quillon::Error.
WindowPrintResult runWindowPrint(TDM& dm, TFormPrt* prt, const WindowPrintRequest& request);

// The key-in print of the window: copies and monthly rows, the key-in rows, the print run and
// the records. The key-in runtime provides it (setKeyInPrint); until then a print is refused
// with a message.
using KeyInPrint = std::function<void(TDM&, TFormPrt*, const WindowPrintRequest&)>;
void setKeyInPrint(KeyInPrint print);
void runKeyInPrint(TDM& dm, TFormPrt* prt, const WindowPrintRequest& request);

} // namespace app
