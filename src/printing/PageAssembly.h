#pragma once
// Page assembly of the print host: the current template's print items (FORMITEM rows) become the
// elements of the page TFormPrt::QuickRep1, data texts bound to the columns A1 … A170 of the print
// rows (DS); multi-column templates repeat their layout across the sheet and get their working
// rows packed several to a print row. Preview, PDF and printer all draw the pages prepared from
// this one page and the print rows.
//
// The page:
//   - the detail band QRBand1 is the report's element list, drawn once per print row; its height
//     is the report's bandHeight;
//   - QRImage000, the scanned picture of the paper form, is the report's background picture;
//   - QRLabel000 is a spare label that never prints (kept first in the element list);
//   - every other element carries the name of the print item it was built from, or the name
//     given to its repetition across the sheet.
// Positions are millimetres; offsets are already added to the elements (the report's own offset
// stays 0), margins are the report's margins.

#include "PrintRequest.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/ReportModel.h"

#include <QHash>
#include <QString>

class TDM;
class TFormPrt;

namespace ds {
class Dataset;
}
namespace processing {
class ChunkedRun;
class WorkingSet;
} // namespace processing
namespace fb {
class Value;
}

namespace printing {

// Names of the two design-time elements of the page.
inline const QString kSpareLabel = QStringLiteral("QRLabel000");
inline const QString kFormPicture = QStringLiteral("QRImage000");

// Gives a new print host its design-time page (A4 portrait, no margins, the spare label) and
// hooks the band events to QRBand1BeforePrint / QRBand1AfterPrint.
void initPageAssembly(TFormPrt& prt);

// AcPrintSetAndLABCreate: builds the page for the current template (FORM row current, its items
// open as AcFormItemShow lists them, its PRINTER row open, selection context set). A preview
// (request._Preview) has no printer offsets; the form picture takes part when
// request._PreviewFormImg is set.
void buildPage(TFormPrt& prt, const PrintRequest& request);

// AcFormReCreate: paper, margins and form picture of the template (when `formPicture`); removes
// the elements of the previous template and creates one element per item; recounts the element
// numbers.
void recreateElements(TFormPrt& prt, bool formPicture);

// AcPTLabel: packs the working rows (DST) _FormSetNum to a print row (DS) for multi-column
// templates. Refuses a layout that needs more than 170 print columns; a print row the database
// refuses stops the packing with a message naming it, and no print row is written.
void packSheetRows(TFormPrt& prt);

// AcSetPaper: the page size and orientation of the print host's page from the data module's
// paper and orientation.
void applyPaper(TFormPrt& prt);
// The same on any page (a run's copy of the page).
void applyPaper(report::Report& page, const TDM& dm);

// The band events: before a band the data module's print rows move to the row about to print and
// the print controls (TFormPrt::printControls) run; after it the page-break rule.
void beforeBand(TFormPrt& prt, report::BandEvent& event);
void afterBand(TFormPrt& prt, report::BandEvent& event);

// The rows of a client dataset as report data: row r is record r + 1, columns by field name
// (without regard to case); a column the dataset does not have reads as empty text.
class DatasetRows : public report::ReportData {
public:
    explicit DatasetRows(const ds::Dataset& dataset) : m_dataset(dataset) {}
    int rowCount() const override;
    QString value(int row, const QString& column) const override;

private:
    const ds::Dataset& m_dataset;
    mutable QHash<QString, int> m_columns;
};

// The print rows of a run processed in this process a chunk at a time (processing::ChunkedRun), as
// report data and as the print controls see the row about to print: the rows come from the working
// set of their chunk, not from DS. Rows are read in order; what the print controls change in a row
// is written to DS with its chunk.
class WorkingSetRows : public report::ReportData {
public:
    explicit WorkingSetRows(processing::ChunkedRun& run) : m_run(run) {}
    int rowCount() const override;
    QString value(int row, const QString& column) const override;

    // Makes print row `row` (0-based) the row about to print.
    void moveTo(int row);
    // No row is about to print (outside a band).
    void leave();
    bool hasRow() const { return m_set != nullptr; }
    // Of the row about to print: its ITEM_NO, print column `column`, and working column `column`
    // of its working row (nullptr when there is no working row with its ITEM_NO).
    qint64 itemNo() const;
    const fb::Value& printValue(int column) const;
    void setPrintValue(int column, const fb::Value& value);
    const fb::Value* workValue(int column) const;

private:
    processing::ChunkedRun& m_run;
    processing::WorkingSet* m_set = nullptr;
    int m_index = -1;
};

// Prepares every page of the built page (or of `sheet`, a run's copy of it) over the print rows DS
// (opened when closed), starting the page-break count at 1. For the preview.
report::PreparedReport preparePages(TFormPrt& prt);
report::PreparedReport preparePages(TFormPrt& prt, const report::Report& sheet);

// Writes the pages of the print rows DS to `fileName` page by page, without keeping them, in full
// or not at all. False, with `error` saying why, when the file cannot be written or holds no page.
bool writePagesPdf(TFormPrt& prt, const QString& fileName, QString* error = nullptr, int* pages = nullptr);

// Whole millimetres of a stored offset: rounded to the nearest, halves to the even neighbour.
int roundHalfEven(double value);

} // namespace printing
