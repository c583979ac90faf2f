#pragma once
// The print button of the main window, without the window: the options the window's controls
// give, the window's own steps (print options into PRTNO, "輸入存檔") and the key-in print.

#include "printing/PrintRequest.h"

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
    QString pdfFile;               // write the pages to this PDF instead of printing, when set
};

// What the print sequence did.
struct WindowPrintResult {
    bool saved = false; // filed as a saved record (nothing printed)
    int savedRows = 0;
};

// Runs the print button: the print options into the items' PRTNO, then either files the key-in
// rows as a saved record (after the key-in has copied its fields into them) or prints them
// through runKeyInPrint. Throws quillon::Error.
WindowPrintResult runWindowPrint(TDM& dm, TFormPrt* prt, const WindowPrintRequest& request);

// The key-in print of the window: copies and monthly rows, the key-in rows, the print run and
// the records. The key-in runtime joined to the window provides it (setKeyInPrint); a window
// without one, or without a print host, cannot print (quillon::Error).
using KeyInPrint = std::function<void(TDM&, TFormPrt*, const WindowPrintRequest&)>;
void setKeyInPrint(KeyInPrint print);
void runKeyInPrint(TDM& dm, TFormPrt* prt, const WindowPrintRequest& request);

// The key-in's fields into the key-in source row DSTSRC, before "輸入存檔" files it; nothing is
// copied while no key-in runtime is joined to the window.
using KeyInSource = std::function<void()>;
void setKeyInSource(KeyInSource fill);

// The print run's request for the window's controls: preview, form picture, PDF output.
printing::PrintRequest printRequestFor(const WindowPrintRequest& request);

} // namespace app
