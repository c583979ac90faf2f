#pragma once
// The print run of the print host: the working rows become print rows through the template's
// chains, the page is built, and it is previewed, written to PDF or printed on the template's
// printer, paper, bin and copies; after printing the key-in rows are filed as a saved key-in
// record and the print records are written.
//
// A PDF or a print job of an ordinary one-form template processes its working rows a chunk at a
// time while the pages are written (processing::ChunkedRun), in one transaction, so that memory
// does not grow with the number of rows; a preview, a print of the previewed rows and the special
// and multi-form templates print the rows of DS made beforehand.
//
// A run is four steps, each a function below: prepareRows (page assembly and the print rows),
// buildSheet (a copy of the built page with this run's paper and form picture), deliver (preview,
// PDF or print job) and fileRecords. Nothing of the run's request is left behind in the print
// host: the request is a value, and the page as built stays as page assembly left it.
//
// Output is all or nothing: a PDF file or a spool file is written to a temporary file, every write
// checked, and put in place only when complete. Any failure of the output removes what was
// written, submits no job and writes no records, and is raised as print::PrintError with the
// reason. A stop request (quillon::checkStop) is honoured between pages while the output is
// written and once more when the output is complete, just before the job is submitted or the
// PDF is put in place; a print that has gone out always has its records filed.

#include "PrintRequest.h"
#include "platform/report/ReportModel.h"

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

// The sheet a run previews or prints: a copy of the page as built, with this run's paper and form
// picture, and the printer and copies of a print.
struct Sheet {
    report::Report page;
    QString printer; // empty when no printer is installed
    int copies = 1;
};

// AcGoPrinting: the four steps. Errors of building and processing are raised as they come
// (fb::DbError, processing::ChainError, ...); errors of the output as print::PrintError, a stop
// as quillon::Interrupted. A failed or stopped print writes no key-in record and no print records.
RunOutcome goPrinting(TFormPrt& prt, const PrintRequest& request);

// Steps 1 to 5 of the run: the print rows are emptied (unless the request comes from the preview),
// the import copy runs (unless the template is special), the page is built, the print rows are
// processed when there are none; a template without print items stops the run.
void prepareRows(TFormPrt& prt, const PrintRequest& request);

// Step 6 and the page of step 7 or 8: printer and bin (AcGetPrintSet), paper and orientation
// (AcSetPaper) on a copy of the page; a preview shows the form itself, a print shows the form
// picture only when it is printed, moved by the printer offsets like the data.
Sheet buildSheet(TFormPrt& prt, const PrintRequest& request);

// Shows the preview, writes the PDF file or submits the print job.
RunOutcome deliver(TFormPrt& prt, const PrintRequest& request, const Sheet& sheet);

// After a print: the key-in record and the print records (of the key-in rows `recordItems`, all
// when empty). A failure of either is reported in the outcome's warnings; the print has gone out.
void fileRecords(TFormPrt& prt, RunOutcome& outcome, const QList<int>& recordItems = {});

// Refuses (print::PrintError) a PDF file that would destroy something: the database file, the
// settings (quillon.conf, online.txt in the program directory), a protected file of the request,
// or an existing file that is not a PDF. Paths are compared after resolving relative paths and
// symbolic links.
void checkPdfTarget(TFormPrt& prt, const PrintRequest& request);

// AcGetPrintSet: the printer (trimmed PNAME of the template's printer row, or the request's
// printer, matched without regard to case among the installed printers, else the default
// printer) and _TrayNo.
QString choosePrinter(TFormPrt& prt, const PrintRequest& request = {});

// AcChcekSet3: the copy step of the special templates.
void checkSet3(TFormPrt& prt);

// Special templates: FORMNO from "05001" to "05005", compared as text.
bool isSpecialTemplate(const QString& formNo);

// Saves the key-in rows (DSTSRC, all 170 columns) as a saved key-in record stamped with the
// current time in ORGNO, only the rows of _PrtRecordItems when it names any; the key-in rows
// are not changed.
void saveKeyInRecord(TFormPrt& prt);

// Start of the message of a print that failed before anything was saved.
inline const QString kPrintFailed = QStringLiteral("列印失敗，未儲存輸入記錄與列印記錄：");

} // namespace printing
