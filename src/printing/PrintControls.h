#pragma once
// The print controls of the print host: small layout steps kept per template in PRTPROC (chosen
// from the catalogue PRTCTRL) that adjust the page's elements to the values of each print row just
// before it prints: a font shrunk until a text fits its box, a text broken over the fixed lines of
// a group, an element placed right after another item's text, texts stacked under a head item,
// extra elements shown when a value is present or absent.
//
// TFormPrt::AcPrtProc runs them from the band's before-print hook (TFormPrt::printControls, set
// when the print host is created). For every row:
//   - every element starts from its state as page assembly built it (TFormPrt::QuickRep1), so
//     nothing a step changed for one row carries over to the next; _AnnexEmpty starts false;
//   - the working row a step reads is the DST row with the print row's ITEM_NO;
//   - a run that processes its rows as it prints (PrintControlRun::rows) has the print row and
//     its working row in memory; otherwise they are the current rows of the data module's DS and
//     DST;
//   - the items' steps run in the order of the FORMITEM list, each step through the print host's
//     one operation registry (an unknown name stops the run with a message).
// The steps of the template are read and checked once per run, before its first row: a step that
// cannot work (a minimum font size that is not a number, a group whose lines would go into other
// items' print columns, an extra element that is not on the page) stops the run before anything
// prints.
//
// The operations are actions of TFormPrt (declared in FrmPrt.h, defined in PrintControls.cpp) and
// are in the same registry as the processing operations, so a processing chain reaches them too;
// there they work on the page as built and on the print row the print rows stand on.
//
// Steps measure in pixels of a 96 dpi page at 3.779 pixels per millimetre (report::TextMeasure),
// whatever the screen, so a test machine and a user's desktop agree.

#include "platform/report/ReportModel.h"
#include "processing/ChainEngine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class TFormPrt;

namespace printing {

class WorkingSetRows;

// Pixels per millimetre of the steps' measurements.
constexpr double kControlPxPerMm = 3.779;

// Millimetres to whole pixels (truncated) and pixels back to millimetres.
int mmToPx(double mm);
double pxToMm(double px);

struct ControlStep {
    QString ac;
    QString p1;
    QString p2;
};

// The steps of one print item, with the item's place in the FORMITEM list.
struct ControlItem {
    int itemRow = 0; // record number in CDSFormItem
    QString name;
    int dst = 0; // DSTSORT
    int ds = 0;  // DSSORT
    QList<ControlStep> steps;
};

// Working state of the print controls while pages are prepared.
struct PrintControlRun {
    bool loaded = false;
    QList<ControlItem> items;
    // The elements of the row about to print; null outside a band (the page as built is used).
    QList<report::Element>* elements = nullptr;
    // DST record by ITEM_NO, for the run.
    QHash<qint64, int> workRows;
    // DST record of the print row about to print; -1 outside a band (found when needed).
    int workRow = -1;
    // The print rows of a run processed in this process: the print row about to print and its
    // working row come from there instead of the data module's DS and DST (null: from those).
    WorkingSetRows* rows = nullptr;
    // Working rows processed at a time by such a run.
    int chunkRows = processing::ChunkedRun::kChunkRows;
};

// Registers the operations in the print host's registry and sets the band hook
// TFormPrt::printControls to AcPrtProc.
void initPrintControls(TFormPrt& prt);

// The smallest font size of AcFAutoRowsHeight: 9 for an empty parameter, else the parameter as a
// whole number of at least 1; nullopt when it is not one.
std::optional<int> minimumFontSize(const QString& p1);

} // namespace printing
