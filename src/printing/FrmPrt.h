#pragma once
// TFormPrt, the print host: owns the processing chain engine and its step context, and (as they
// are built) page assembly, the print run and the print controls. A QObject without a window.
// Its actions are reached by name through runAction().

#include "PrintRequest.h"
#include "platform/report/PreparedPages.h"
#include "platform/report/ReportModel.h"
#include "processing/ChainEngine.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

namespace printing {
struct PrintControlRun;
}

class TFormPrt : public QObject, public processing::ChainEngine {
    Q_OBJECT
public:
    explicit TFormPrt(TDM& dm, QObject* parent = nullptr);

    bool hasAction(const QString& name) const { return m_actions.contains(name); }
    // Runs a named action of the print host; an unknown name raises fb::DbError naming it.
    void runAction(const QString& name);

    // ---- page assembly (PageAssembly.h) ---------------------------------------------------
    // Builds QuickRep1 for the current template, as a run with `request` sees it (preview: no
    // offsets; _PreviewFormImg: with the form picture).
    void AcPrintSetAndLABCreate(const printing::PrintRequest& request = {});
    // One element per print item of the template; the form picture when `formPicture`.
    void AcFormReCreate(bool formPicture = false);
    void AcPTLabel();  // packs _FormSetNum working rows into each print row
    void AcSetPaper(); // page size and orientation from _PrtPaper and _Orientation
    void QRBand1BeforePrint(report::BandEvent& event); // the print controls of the row
    void QRBand1AfterPrint(report::BandEvent& event);  // the page-break rule

    // The page: the detail band QRBand1 (its elements), the form picture QRImage000 (its
    // background), paper, margins. Preview, PDF and printer prepare their pages from it.
    report::Report QuickRep1;
    // Run by QRBand1BeforePrint for the row about to print (the print controls set it).
    std::function<void(report::BandEvent&)> printControls;

    int _FormSetNum = 1; // forms across the sheet
    int _PLTop = 0;      // whole-millimetre offsets added to every element
    int _PLLeft = 0;
    int _QRLNUM = 0; // highest element numbers in use: labels, data texts, images, data images
    int _QRDBTNUM = 0;
    int _QRINUM = 0;
    int _QRDBINUM = 0;
    int _PrtNum = 1; // band counter of the page-break rule

    // ---- print run (PrintRun.h) -----------------------------------------------------------
    // The run as `request` asks: preview, PDF or printer. By name ("AcGoPrinting") it runs with a
    // request of its defaults: a print on the template's printer.
    void AcGoPrinting(const printing::PrintRequest& request);
    void AcGetPrintSet();
    void AcChcekSet3();
    bool _Prt00000 = false; // start from a fixed A4 page (single reprint)
    int _DSTFieldNum = 0;   // columns copied by the special templates' copy step
    bool _Prt = false;      // set after a print (read by the key-in)
    // Shows the prepared pages of a preview run in the preview window, with the run's request
    // (set by the screens).
    std::function<void(const report::PreparedReport&, const printing::PrintRequest&)> showPreview;
    // Writes the print records after a print (set by the print-record module), of the key-in
    // rows in _PrtRecordItems (all when empty), which the run sets from its request just before.
    std::function<void()> AcPrtRecordSaveType;
    QList<int> _PrtRecordItems;
    // Adds an action reached by name (the print-record module adds its own).
    void addAction(const QString& name, std::function<void()> handler) {
        m_actions.insert(name, std::move(handler));
    }
    // What the last run did (pages, job, PDF file, warnings of the steps after printing).
    QString lastRunSummary;
    QStringList lastRunWarnings;

    // ---- print controls (PrintControls.h) -------------------------------------------------
    void AcPrtProc(report::BandEvent& event); // the steps of every item, for the row about to print
    void AcPPShow();                          // the current item's steps into CDSPP
    void AcPPGroupShow();                     // the current item's group members into CDS
    void AcFixRows();                         // a text over the group's fixed lines
    void AcFAutoRowsHeight();                 // a one-line text shrunk to its box
    void AcFAlignGroupLeft();                 // right after the previous item's text
    void AcFAlignGroupTop();                  // stacked under a head item
    void AcFAnnexTrueShow();                  // extra elements when the value is present
    void AcFAnnexFalseShow();                 // extra elements when the value is absent
    int _AddCenter = 0;                       // pixels, kept between the stacking steps of a row
    int _AddTop = 0;
    int _L = 0;
    int _W = 0;
    int _H = 0;
    bool _AnnexEmpty = false; // the extras of an empty value are shown (for the row)
    report::Element LabStr;   // the measuring label: the head's font while stacking
    std::shared_ptr<printing::PrintControlRun> printControlRun;

private:
    QHash<QString, std::function<void()>> m_actions;
};
