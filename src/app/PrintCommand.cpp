#include "PrintCommand.h"

#include "RowsFile.h"
#include "data/FrmDM_.h"
#include "data/RowTables.h"
#include "platform/base/Interrupt.h"
#include "platform/fb/FbError.h"
#include "platform/text/Text.h"
#include "printing/CupsPrinterSource.h"
#include "printing/FrmPrt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace app {

using fb::DbError;

namespace {

// The caption of the print item that takes each working column, from the selected template's
// items (the first item of a column when several take it).
QHash<int, QString> workingColumnCaptions(TDM& dm) {
    QHash<int, QString> captions;
    const ds::Dataset* items = dm.CDSFormItem;
    if (!items->isOpen())
        return captions;
    const int sortAt = items->fieldIndex("DSTSORT");
    const int captionAt = items->fieldIndex("QRCAPTION");
    if (sortAt < 0 || captionAt < 0)
        return captions;
    for (int r = 1; r <= items->recordCount(); ++r) {
        const auto k = items->valueAt(r, sortAt).toInt64();
        const QString caption = text::trimmed(items->valueAt(r, captionAt).toString());
        if (k && *k >= 1 && *k <= rows::kColumnCount && !caption.isEmpty() && !captions.contains(int(*k)))
            captions.insert(int(*k), caption);
    }
    return captions;
}

void loadWorkingRows(TDM& dm, const QString& path, const QList<QStringList>& rows) {
    checkValueWidths(path, rows, workingColumnCaptions(dm));
    fb::Connection& c = dm.SQLConnection1;
    dm.AcDSDelAll();
    fb::Transaction tx(c);
    c.execute("DELETE FROM DST");
    for (int r = 0; r < rows.size(); ++r) {
        quillon::checkStop();
        QStringList cols{"ITEM_NO"};
        QStringList marks{"?"};
        QList<fb::Value> values{fb::Value(r + 1)};
        for (int k = 0; k < rows[r].size(); ++k) {
            cols << rows::columnName(k + 1);
            marks << "?";
            values << fb::Value(rows[r][k]);
        }
        try {
            c.cached("INSERT INTO DST (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")")
                .execute(values);
        } catch (const DbError& e) {
            throw DbError(QString("第 %1 行無法放入工作資料：%2").arg(r + 1).arg(e.message()));
        }
    }
    tx.commit();
}

} // namespace

int runPrint(const CommandLine& cl, const std::function<void(TFormPrt&)>& beforeRun) {
    // Files named on the command line are relative to where the command was given.
    const QString rowsFile = QFileInfo(cl.rowsFile).absoluteFilePath();
    const QString pdf = cl.pdf.isEmpty() ? QString() : QFileInfo(cl.pdf).absoluteFilePath();
    if (!cl.dir.isEmpty() && !QDir::setCurrent(cl.dir)) {
        std::fprintf(stderr, "%s\n", qPrintable(QString("無法進入目錄 %1").arg(cl.dir)));
        return kExitFailed;
    }
    warnAboutSettings(QDir::currentPath());
    // The rows come first: a file that cannot be printed leaves the database untouched.
    QList<QStringList> rows;
    try {
        rows = readRowsFile(rowsFile);
        if (rows.isEmpty())
            throw quillon::InputError(QString("資料檔 %1 沒有資料").arg(rowsFile));
    } catch (const quillon::Error& e) {
        return reportFailure(e);
    }
    TDM dm;
    printing::CupsPrinterSource printers;
    dm.setPrinterSource(&printers);
    if (!dm.StartUp())
        return reportFailure(quillon::Error(dm.startError()));
    if (!dm.startNote().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(dm.startNote()));
    TFormPrt prt(dm);
    try {
        const QStringList key = cl.templateKey.split('/');
        dm.selectTemplate(key[0], key[1], key[2], cl.user);
        loadWorkingRows(dm, rowsFile, rows);
        rows = {}; // in the database now; the print needs no copy of its own
        dm._DSTRecordGetAmount = "10";
        printing::PrintRequest request;
        request._Preview = cl.preview;
        request._PreviewFormImg = cl.formPicture;
        request._QRI000Prt = cl.formPicture;
        request.pdfFile = pdf;
        request.printerOverride = cl.printer;
        request.protectedFiles = {rowsFile};
        if (beforeRun)
            beforeRun(prt);
        prt.AcGoPrinting(request);
    } catch (const quillon::Error& e) {
        return reportFailure(e);
    }
    std::printf("%s\n", qPrintable(prt.lastRunSummary));
    for (const QString& w : prt.lastRunWarnings)
        std::fprintf(stderr, "%s\n", qPrintable(w));
    return 0;
}

} // namespace app
