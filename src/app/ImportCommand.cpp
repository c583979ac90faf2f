/*
 * Runs the import from file to forms. The sheet is read before the data module starts, so an
 * unreadable file never touches the database. After that, one transaction takes the run through
 * these steps: choose the template, take its import layout, check the rows against the layout's
 * field count and captions, fill the key-in source, assign form numbers and print every row. It
 * commits only at the end. A failure anywhere rolls back, removes a PDF this run wrote and returns
 * reportFailure's exit code. On success the counts and the print host's summary go to standard
 * output and its warnings to standard error.
 */
#include "ImportCommand.h"

#include "PrintCommand.h"
#include "data/FrmDM_.h"
#include "entry/KeyInController.h"
#include "importing/ImportRows.h"
#include "platform/base/Error.h"
#include "platform/fb/FbConnection.h"
#include "printing/CupsPrinterSource.h"
#include "printing/FrmPrt.h"
#include "processing/FrmDataDPLib.h"
#include "records/PrintRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace app {

int runImport(const CommandLine& cl, const std::function<void(TFormPrt&)>& beforeRun) {
    // Files named on the command line are relative to where the command was given.
    const QString inputFile = QFileInfo(cl.importFile).absoluteFilePath();
    // Both paths are made absolute before enterProgramDir may change the current directory; after
    // the change, relative names would resolve against the program directory instead.
    const QString pdf = cl.pdf.isEmpty() ? QString() : QFileInfo(cl.pdf).absoluteFilePath();
    if (!enterProgramDir(cl))
        return kExitFailed;
    // Read after the directory change, so this is the directory the command ended up in, which the
    // import folder is taken from.
    const QString programDir = QDir::currentPath();
    // The file comes first: one that cannot be read leaves the database untouched.
    sheet::Rows sheetRows;
    try {
        sheetRows = sheet::readSheet(inputFile, cl.sheet);
    } catch (const quillon::Error& e) {
        return reportFailure(e);
    }
    TDM dm;
    printing::CupsPrinterSource printers;
    if (const int failed = startDataModule(dm, printers))
        return failed;
    TFormPrt prt(dm);
    // A printed run files its key-in record and print records.
    records::installPrintRecords(prt);
    int rowsRead = 0;
    int forms = 0;
    bool written = false;
    try {
        fb::Transaction tx(dm.SQLConnection1);
        entry::KeyInController keyIn(dm, &prt);
        keyIn.setPersistent(false);
        chooseForPrint(dm, keyIn, cl);
        const importing::ImportLayout layout = importing::importLayout(dm);
        // A template without input fields leaves no column to map; refusing it here throws inside
        // the transaction, so nothing is kept.
        if (layout.fields.isEmpty())
            throw quillon::InputError(QString("範本 %1 沒有輸入欄位，無法匯入").arg(cl.templateKey));
        QStringList captions;
        for (const processing::InputField& f : layout.fields)
            captions << f.caption;
        const importing::ImportedRows rows =
            importing::checkRows(sheetRows, int(layout.fields.size()), captions, inputFile);
        // The checked rows are in `rows` now; the raw sheet is dropped before printing.
        sheetRows = {};
        if (rows.size() == 0)
            throw quillon::InputError(QString("檔案 %1 沒有資料（第 2 列起，第一欄是序號）").arg(inputFile));
        rowsRead = rows.size();
        importing::fillKeyInSource(dm, rows,
                                   importing::importNameOf(importing::importFolder(programDir), inputFile));
        TFormDataDPLib lib(dm);
        importing::assignFormNumbers(dm, lib, layout, {});
        dm._DSTRecordGetAmount = "10";
        importing::ImportPrint print;
        print.all = true;
        print.dateType = layout.dateType;
        print.request = requestOf(cl, pdf, inputFile);
        // FORMBASEPRINT from the layout decides both form-picture flags, replacing what requestOf
        // took from the command line.
        print.request._QRI000Prt = layout.formBasePrint;
        print.request._PreviewFormImg = layout.formBasePrint;
        if (beforeRun)
            beforeRun(prt);
        forms = importing::printImported(dm, prt, lib, print);
        // Set before the commit, so a failing commit still removes the PDF; a preview leaves no
        // file to remove.
        written = !pdf.isEmpty() && !cl.preview;
        tx.commit();
    } catch (const quillon::Error& e) {
        // Nothing of a refused or failed run is kept: the database rolled back, the PDF goes.
        if (written)
            QFile::remove(pdf);
        return reportFailure(e);
    }
    std::printf("%s\n", qPrintable(QString("已讀入 %1 筆，印出 %2 張表單").arg(rowsRead).arg(forms)));
    if (!prt.lastRunSummary.isEmpty())
        std::printf("%s\n", qPrintable(prt.lastRunSummary));
    for (const QString& w : prt.lastRunWarnings)
        std::fprintf(stderr, "%s\n", qPrintable(w));
    return 0;
}

} // namespace app
