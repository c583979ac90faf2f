#pragma once
// The print run of the print host: the working rows become print rows through the template's
// chains, the page is built, and it is previewed, written to PDF or printed on the template's
// printer, paper, bin and copies; after printing the key-in rows are filed as a saved key-in
// record and the print records are written.

#include <QString>
#include <QStringList>

class TFormPrt;

namespace printing {

// What the run did, for the caller to show.
struct RunOutcome {
    bool previewed = false;
    bool printed = false;
    QString pdfFile; // written PDF, when the run wrote one
    QString printer; // printer the job went to
    int jobId = 0;   // the print system's job id
    int pages = 0;
    QStringList warnings; // steps after a successful print that failed (reported, not fatal)
};

// AcGoPrinting. `fromPreview` is set only by the preview window's print button: it alone may
// print the print rows already there; every other run empties them first. Errors of building,
// processing and printing are raised (fb::DbError, print::PrintError); a failed print writes no
// key-in record and no print records.
RunOutcome goPrinting(TFormPrt& prt, bool fromPreview);

// AcGetPrintSet: the printer (trimmed PNAME of the template's printer row, matched without
// regard to case among the installed printers, else the default printer) and _TrayNo.
QString choosePrinter(TFormPrt& prt);

// AcChcekSet3: the copy step of the special templates.
void checkSet3(TFormPrt& prt);

// Special templates: FORMNO from "05001" to "05005", compared as text.
bool isSpecialTemplate(const QString& formNo);

// Saves the key-in rows (DSTSRC) as a saved key-in record stamped with the current time.
void saveKeyInRecord(TFormPrt& prt);

} // namespace printing
