/*
 * TFormPrt is a processing chain engine whose print steps are looked up by name and run through
 * runAction. The constructor registers the number and date-string operations and fills the name
 * table. Between those insertions, initPageAssembly and initPrintControls are given the engine.
 * The page-assembly and print-run members each forward to a function in the printing namespace,
 * passing the engine itself. AcGoPrinting also keeps the last run's warnings and a one-line
 * summary.
 */
#include "FrmPrt.h"

#include "PageAssembly.h"
#include "PrintControls.h"
#include "PrintRun.h"
#include "platform/text/Text.h"
#include "processing/DateStringOps.h"
#include "processing/NumberOps.h"

TFormPrt::TFormPrt(TDM& dm, QObject* parent) : QObject(parent), processing::ChainEngine(dm) {
    setObjectName("FormPrt");
    processing::registerNumberOperations(*this);
    processing::registerDateStringOperations(*this);

    m_actions.insert("AcDataProc", [this] { AcDataProc(); });
    m_actions.insert("AcDPShow", [this] { AcDPShow(); });
    m_actions.insert("AcInsDSItenNo", [this] { AcInsDSItenNo(); });
    m_actions.insert("AcDSTFToDSF", [this] { AcDSTFToDSF(); });
    m_actions.insert("AcDST2DST", [this] { AcDST2DST(); });

    printing::initPageAssembly(*this);
    m_actions.insert("AcPrintSetAndLABCreate", [this] { AcPrintSetAndLABCreate(); });
    m_actions.insert("AcFormReCreate", [this] { AcFormReCreate(); });
    m_actions.insert("AcPTLabel", [this] { AcPTLabel(); });
    m_actions.insert("AcSetPaper", [this] { AcSetPaper(); });
    // Run by name, the print run always gets a default-constructed PrintRequest.
    m_actions.insert("AcGoPrinting", [this] { AcGoPrinting(printing::PrintRequest{}); });
    m_actions.insert("AcGetPrintSet", [this] { AcGetPrintSet(); });
    m_actions.insert("AcChcekSet3", [this] { AcChcekSet3(); });

    printing::initPrintControls(*this);
    m_actions.insert("AcPPShow", [this] { AcPPShow(); });
    m_actions.insert("AcPPGroupShow", [this] { AcPPGroupShow(); });
}

void TFormPrt::runAction(const QString& name) {
    // The name is trimmed before the lookup, so " AcSetPaper " finds AcSetPaper. An unknown name
    // throws DbError quoting the untrimmed name.
    const auto it = m_actions.constFind(text::trimmed(name));
    if (it == m_actions.constEnd())
        throw fb::DbError(QString("列印程序沒有動作 %1").arg(name));
    it.value()();
}

// ---- page assembly ----------------------------------------------------------------------------

void TFormPrt::AcPrintSetAndLABCreate(const printing::PrintRequest& request) {
    printing::buildPage(*this, request);
}

void TFormPrt::AcFormReCreate(bool formPicture) {
    printing::recreateElements(*this, formPicture);
}

void TFormPrt::AcPTLabel() {
    printing::packSheetRows(*this);
}

void TFormPrt::AcSetPaper() {
    printing::applyPaper(*this);
}

void TFormPrt::QRBand1BeforePrint(report::BandEvent& event) {
    printing::beforeBand(*this, event);
}

void TFormPrt::QRBand1AfterPrint(report::BandEvent& event) {
    printing::afterBand(*this, event);
}

// ---- print run ----------------------------------------------------------------------------

void TFormPrt::AcGoPrinting(const printing::PrintRequest& request) {
    // Both are cleared first, so a goPrinting that throws leaves no warnings or summary from an
    // earlier run.
    lastRunWarnings.clear();
    lastRunSummary.clear();
    const printing::RunOutcome out = printing::goPrinting(*this, request);
    lastRunWarnings = out.warnings;
    // The summary takes the first case that holds: preview, then PDF file, then printer. For
    // example, a previewed run of 3 pages gives "預覽 3 頁".
    if (out.previewed)
        lastRunSummary = QString("預覽 %1 頁").arg(out.pages);
    else if (!out.pdfFile.isEmpty())
        lastRunSummary = QString("已寫入 %1（%2 頁）").arg(out.pdfFile).arg(out.pages);
    else
        lastRunSummary =
            QString("已送往印表機 %1（工作 %2，%3 頁）").arg(out.printer).arg(out.jobId).arg(out.pages);
}

void TFormPrt::AcGetPrintSet() {
    printing::choosePrinter(*this);
}

void TFormPrt::AcChcekSet3() {
    printing::checkSet3(*this);
}
