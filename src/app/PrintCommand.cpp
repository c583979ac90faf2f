#include "PrintCommand.h"

#include "RowsFile.h"
#include "data/FrmDM_.h"
#include "data/RowTables.h"
#include "entry/KeyInBatch.h"
#include "entry/KeyInController.h"
#include "entry/KeyInPrint.h"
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

namespace {

// Chooses the template as the main window does: listed under "PATTERN", the account (when given)
// with its own print items when it has them.
void chooseForPrint(TDM& dm, entry::KeyInController& keyIn, const CommandLine& cl) {
    const QStringList key = cl.templateKey.split('/');
    entry::chooseTemplate(dm, key[0], key[1], key[2], cl.user);
    keyIn._FormItemShowNum = 1; // no designer to offer
    keyIn.AcFormDBGrid();
}

printing::PrintRequest requestOf(const CommandLine& cl, const QString& pdf, const QString& inputFile) {
    printing::PrintRequest request;
    request._Preview = cl.preview;
    request._PreviewFormImg = cl.formPicture;
    request._QRI000Prt = cl.formPicture;
    request.pdfFile = pdf;
    request.printerOverride = cl.printer;
    request.protectedFiles = {inputFile};
    return request;
}

// Puts the rows of every keyed-in line into the working and key-in source rows, ITEM_NO 1, 2, ...
void loadKeyInRows(TDM& dm, const entry::KeyInRows& rows) {
    fb::Connection& c = dm.SQLConnection1;
    dm.AcDSDelAll();
    c.execute("DELETE FROM DST");
    c.execute("DELETE FROM DSTSRC");
    const auto insertAll = [&c](const QString& table, const QList<QStringList>& values) {
        for (int r = 0; r < values.size(); ++r) {
            quillon::checkStop();
            QStringList cols{"ITEM_NO"};
            QStringList marks{"?"};
            QList<fb::Value> params{fb::Value(r + 1)};
            for (int k = 0; k < values[r].size(); ++k) {
                if (values[r][k].isEmpty())
                    continue;
                cols << rows::columnName(k + 1);
                marks << "?";
                params << fb::Value(values[r][k]);
            }
            c.cached("INSERT INTO " + table + " (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")")
                .execute(params);
        }
    };
    insertAll("DST", rows.working);
    insertAll("DSTSRC", rows.source);
}

// `quillon print --keyin`: every line keyed in, all printed in one run, in one transaction.
int runKeyIn(const CommandLine& cl, TDM& dm, TFormPrt& prt, const QString& inputFile, const QString& pdf,
             const QList<QStringList>& lines, const std::function<void(TFormPrt&)>& beforeRun) {
    QStringList notices;
    bool written = false;
    try {
        fb::Transaction tx(dm.SQLConnection1);
        entry::KeyInController keyIn(dm, &prt);
        keyIn.setPersistent(false);
        keyIn.notice = [&notices](const QString& m) { notices << m; };
        chooseForPrint(dm, keyIn, cl);
        keyIn.AcCreateItem();
        for (const QString& n : notices)
            std::fprintf(stderr, "%s\n", qPrintable("警告：" + n));
        if (keyIn.fieldCount() == 0)
            throw quillon::InputError(QString("範本 %1 沒有輸入欄位，不能用 --keyin").arg(cl.templateKey));
        const QList<int> columns = entry::keyInColumns(keyIn.inputInterface(), lines.first());
        const entry::KeyInRows rows =
            entry::keyInLines(keyIn, columns, lines.mid(1), 2, [](int k) { return workingColumnWidth(k); });
        for (const QString& w : rows.warnings)
            std::fprintf(stderr, "%s\n", qPrintable("警告：" + w));
        loadKeyInRows(dm, rows);
        dm._DSTRecordGetAmount = "10";
        const printing::PrintRequest request = requestOf(cl, pdf, inputFile);
        if (beforeRun)
            beforeRun(prt);
        dm._Printed = false;
        prt.AcGoPrinting(request);
        written = !pdf.isEmpty();
        tx.commit();
    } catch (const quillon::Error& e) {
        // Nothing of a refused or failed run is kept: the database rolled back, the PDF goes.
        if (written)
            QFile::remove(pdf);
        return reportFailure(e);
    }
    std::printf("%s\n", qPrintable(prt.lastRunSummary));
    for (const QString& w : prt.lastRunWarnings)
        std::fprintf(stderr, "%s\n", qPrintable(w));
    return 0;
}

} // namespace

int runPrint(const CommandLine& cl, const std::function<void(TFormPrt&)>& beforeRun) {
    const bool keyin = !cl.keyinFile.isEmpty();
    // Files named on the command line are relative to where the command was given.
    const QString inputFile = QFileInfo(keyin ? cl.keyinFile : cl.rowsFile).absoluteFilePath();
    const QString pdf = cl.pdf.isEmpty() ? QString() : QFileInfo(cl.pdf).absoluteFilePath();
    if (!cl.dir.isEmpty() && !QDir::setCurrent(cl.dir)) {
        std::fprintf(stderr, "%s\n", qPrintable(QString("無法進入目錄 %1").arg(cl.dir)));
        return kExitFailed;
    }
    warnAboutSettings(QDir::currentPath());
    // The rows come first: a file that cannot be printed leaves the database untouched.
    QList<QStringList> rows;
    try {
        rows = readRowsFile(inputFile);
        if (rows.size() < (keyin ? 2 : 1))
            throw quillon::InputError(QString("資料檔 %1 沒有資料").arg(inputFile));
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
    if (keyin)
        return runKeyIn(cl, dm, prt, inputFile, pdf, rows, beforeRun);
    try {
        if (cl.user.isEmpty()) {
            const QStringList key = cl.templateKey.split('/');
            dm.selectTemplate(key[0], key[1], key[2]);
        } else {
            entry::KeyInController keyIn(dm, &prt);
            chooseForPrint(dm, keyIn, cl);
        }
        loadWorkingRows(dm, inputFile, rows);
        rows = {}; // in the database now; the print needs no copy of its own
        dm._DSTRecordGetAmount = "10";
        const printing::PrintRequest request = requestOf(cl, pdf, inputFile);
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
