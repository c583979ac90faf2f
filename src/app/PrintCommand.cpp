#include "PrintCommand.h"

#include "ReportSelection.h"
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
#include "processing/FrmDataDPLib.h"
#include "records/FormNoClaim.h"
#include "records/KeyInCopies.h"
#include "records/PrintRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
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
    // The rows are working rows, not keyed in: no key-in source row of an earlier run may be
    // filed as this run's key-in or print record.
    c.execute("DELETE FROM DSTSRC");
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

namespace {

// The forms of the keyed-in lines: working rows and key-in source rows (A1 ... A170, no ITEM_NO),
// one of each per printed form, and the file line of each form.
struct KeyInForms {
    QList<QList<fb::Value>> working;
    QList<QList<fb::Value>> source;
    QList<int> line;
    int formNum = 1; // copies the printer makes of each form
};

QList<fb::Value> valuesOf(const QStringList& texts) {
    QList<fb::Value> values;
    values.reserve(texts.size());
    for (const QString& t : texts)
        values << fb::Value(t);
    return values;
}

// Rows into a row table as ITEM_NO 1, 2, ...; empty values are left out.
void insertRows(fb::Connection& c, const QString& table, const QList<QList<fb::Value>>& values) {
    for (int r = 0; r < values.size(); ++r) {
        quillon::checkStop();
        QStringList cols{"ITEM_NO"};
        QStringList marks{"?"};
        QList<fb::Value> params{fb::Value(r + 1)};
        for (int k = 0; k < values[r].size() && k < rows::kColumnCount; ++k) {
            const fb::Value& v = values[r][k];
            if (v.isNull() || v.toString().isEmpty())
                continue;
            cols << rows::columnName(k + 1);
            marks << "?";
            params << v;
        }
        c.cached("INSERT INTO " + table + " (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")")
            .execute(params);
    }
}

void loadKeyInForms(TDM& dm, const KeyInForms& forms) {
    fb::Connection& c = dm.SQLConnection1;
    dm.AcDSDelAll();
    c.execute("DELETE FROM DST");
    c.execute("DELETE FROM DSTSRC");
    insertRows(c, "DST", forms.working);
    insertRows(c, "DSTSRC", forms.source);
}

// A1 ... A170 of every row of a row table, in ITEM_NO order.
QList<QList<fb::Value>> readRows(TDM& dm, const QString& table) {
    QStringList cols;
    for (int k = 1; k <= rows::kColumnCount; ++k)
        cols << rows::columnName(k);
    return dm.SQLConnection1.execute("SELECT " + cols.join(',') + " FROM " + table + " ORDER BY ITEM_NO")
        .rows;
}

// With --copies or --monthly, or a numbered field, each line goes through the copies as a print
// button press does: its forms are collected here and all lines print in one run afterwards.
KeyInForms formsOfLines(TDM& dm, const CommandLine& cl, const entry::KeyInRows& rows) {
    KeyInForms forms;
    const bool perLine = cl.copies > 1 || cl.monthly || processing::markedColumn(dm, "AcIInc").column > 0 ||
                         std::any_of(rows.copies.begin(), rows.copies.end(), [](int n) { return n > 0; });
    if (!perLine) {
        for (int l = 0; l < rows.working.size(); ++l) {
            forms.working << valuesOf(rows.working[l]);
            forms.source << valuesOf(rows.source[l]);
            forms.line << l + 2;
        }
        forms.formNum = dm.tpl._FormNum;
        return forms;
    }
    TFormDataDPLib lib(dm);
    for (int l = 0; l < rows.working.size(); ++l) {
        quillon::checkStop();
        // A step of the line may have set its copies.
        const records::CopiesRequest copies{rows.copies.value(l) > 0 ? rows.copies.value(l) : cl.copies,
                                            cl.monthly};
        const int line = l + 2;
        KeyInForms one;
        one.working.append(valuesOf(rows.working[l]));
        one.source.append(valuesOf(rows.source[l]));
        loadKeyInForms(dm, one);
        dm.AcDSTShow();
        records::KeyInPrintSteps steps;
        // The key-in source row is already there; the print collects the forms.
        steps.print = [&] {
            const QList<QList<fb::Value>> working = readRows(dm, "DST");
            const QList<QList<fb::Value>> source = readRows(dm, "DSTSRC");
            forms.working += working;
            forms.source += source;
            for (int i = 0; i < source.size(); ++i)
                forms.line << line;
            forms.formNum = dm.tpl._FormNum;
        };
        try {
            records::printKeyInCopies(lib, copies, steps);
        } catch (const quillon::InputError& e) {
            throw quillon::InputError(QString("第 %1 行：%2").arg(line).arg(e.message()));
        }
    }
    return forms;
}

// On a template with registered numbers a number is issued once: two forms of the run carrying
// the same number are refused before anything prints.
void checkFormNumbersOnce(TDM& dm, const KeyInForms& forms) {
    const int k = processing::formCodeField(dm);
    if (k <= 0 || !processing::formNumbersRegistered(dm))
        return;
    QHash<QString, int> lineOf;
    for (int r = 0; r < forms.source.size(); ++r) {
        if (k > forms.source[r].size())
            continue;
        const QString number = text::trimmed(forms.source[r][k - 1].toString());
        if (number.isEmpty())
            continue;
        if (lineOf.contains(number))
            throw quillon::InputError(QString("第 %1 行：表格編號 %2 在第 %3 行已經用過")
                                          .arg(forms.line[r])
                                          .arg(number)
                                          .arg(lineOf.value(number)));
        lineOf.insert(number, forms.line[r]);
    }
}

// A number a form carries that was not handed out in this run (typed) is claimed before anything
// prints; a registered number that is no longer blank stops the run. A number without a record
// is left to the print records, which name it.
void claimCarriedNumbers(TDM& dm, const KeyInForms& forms, records::FormNoClaims& claims) {
    const int k = processing::formCodeField(dm);
    if (k <= 0 || !processing::formNumbersRegistered(dm))
        return;
    for (int r = 0; r < forms.source.size(); ++r) {
        if (k > forms.source[r].size())
            continue;
        const QString number = text::trimmed(forms.source[r][k - 1].toString());
        if (claims.claimCarried(number))
            continue;
        throw quillon::InputError(QString("第 %1 行：票號 %2 已經不是空白（已簽發或作廢），不能再印")
                                      .arg(forms.line[r])
                                      .arg(number));
    }
}

// --crossed-check and --nonnegotiable: the template's print options stored as the window's boxes
// store them (an option not given keeps what the template has). Asking for an option the template
// does not have is refused: the cheque would come out other than asked.
void applyCommandPrintOptions(TDM& dm, const CommandLine& cl) {
    if (!cl.crossedCheck && !cl.nonnegotiable)
        return;
    const StoredPrintOptions stored = storedPrintOptions(dm);
    if (cl.crossedCheck && !stored.crossedCheck.present)
        throw quillon::InputError(
            QString("範本 %1 沒有「平行線」選項，不能用 --crossed-check").arg(cl.templateKey));
    if (cl.nonnegotiable && !stored.nonnegotiable.present)
        throw quillon::InputError(
            QString("範本 %1 沒有「禁止背書轉讓」選項，不能用 --nonnegotiable").arg(cl.templateKey));
    applyPrintOptions(dm, cl.crossedCheck.value_or(stored.crossedCheck.checked),
                      cl.nonnegotiable.value_or(stored.nonnegotiable.checked));
}

// --save-only: the keyed-in lines filed as one saved record ("輸入存檔"), nothing printed.
int saveKeyInLines(const CommandLine& cl, TDM& dm, const entry::KeyInRows& rows) {
    KeyInForms forms;
    for (int l = 0; l < rows.working.size(); ++l) {
        forms.working << valuesOf(rows.working[l]);
        forms.source << valuesOf(rows.source[l]);
    }
    loadKeyInForms(dm, forms);
    return saveKeyInRecord(dm, *cl.saveOnly, cl.user, QDateTime::currentDateTime());
}

// `quillon print --keyin`: every line keyed in, all printed in one run, in one transaction.
int runKeyIn(const CommandLine& cl, TDM& dm, TFormPrt& prt, const QString& inputFile, const QString& pdf,
             const QList<QStringList>& lines, const std::function<void(TFormPrt&)>& beforeRun) {
    QStringList notices;
    bool written = false;
    try {
        // Before the transaction: a refused or failed run puts its numbers back after rolling back.
        records::FormNoClaims claims(dm);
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
        const entry::KeyInRows rows = entry::keyInLines(
            keyIn, columns, lines.mid(1), 2, [](int k) { return workingColumnWidth(k); },
            !cl.saveOnly.has_value());
        for (const QString& w : rows.warnings)
            std::fprintf(stderr, "%s\n", qPrintable("警告：" + w));
        applyCommandPrintOptions(dm, cl);
        if (cl.saveOnly) {
            const int saved = saveKeyInLines(cl, dm, rows);
            tx.commit();
            std::printf(
                "%s\n",
                qPrintable(QString("已存入輸入存檔 %1 筆（%2），沒有列印").arg(saved).arg(*cl.saveOnly)));
            return 0;
        }
        const KeyInForms forms = formsOfLines(dm, cl, rows);
        checkFormNumbersOnce(dm, forms);
        claimCarriedNumbers(dm, forms, claims);
        loadKeyInForms(dm, forms);
        dm._DSTRecordGetAmount = "10";
        const printing::PrintRequest request = requestOf(cl, pdf, inputFile);
        if (beforeRun)
            beforeRun(prt);
        dm._Printed = false;
        // The printer copies of one form hold for this run only.
        const int formNum = dm.tpl._FormNum;
        dm.tpl._FormNum = forms.formNum;
        try {
            prt.AcGoPrinting(request);
        } catch (...) {
            dm.tpl._FormNum = formNum;
            throw;
        }
        dm.tpl._FormNum = formNum;
        written = !pdf.isEmpty();
        tx.commit();
        claims.keep();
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

bool enterProgramDir(const CommandLine& cl) {
    if (!cl.dir.isEmpty() && !QDir::setCurrent(cl.dir)) {
        std::fprintf(stderr, "%s\n", qPrintable(QString("無法進入目錄 %1").arg(cl.dir)));
        return false;
    }
    warnAboutSettings(QDir::currentPath());
    return true;
}

int startDataModule(TDM& dm, data::PrinterSource& printers) {
    dm.setPrinterSource(&printers);
    if (!dm.StartUp())
        return reportFailure(quillon::Error(dm.startError()));
    if (!dm.startNote().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(dm.startNote()));
    return 0;
}

int runPrint(const CommandLine& cl, const std::function<void(TFormPrt&)>& beforeRun) {
    const bool keyin = !cl.keyinFile.isEmpty();
    // Files named on the command line are relative to where the command was given.
    const QString inputFile = QFileInfo(keyin ? cl.keyinFile : cl.rowsFile).absoluteFilePath();
    const QString pdf = cl.pdf.isEmpty() ? QString() : QFileInfo(cl.pdf).absoluteFilePath();
    if (!enterProgramDir(cl))
        return kExitFailed;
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
    if (const int failed = startDataModule(dm, printers))
        return failed;
    TFormPrt prt(dm);
    // A printed run files its print records (which registered form numbers were used).
    records::installPrintRecords(prt);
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
