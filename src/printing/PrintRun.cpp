#include "PrintRun.h"

#include "FrmPrt.h"
#include "PageAssembly.h"
#include "PrintControls.h"
#include "data/RowTables.h"
#include "platform/base/Interrupt.h"
#include "platform/print/PrintJob.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"
#include "platform/shell/OutputFile.h"
#include "platform/text/Text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace printing {

using fb::DbError;
using fb::Value;
using print::PrintError;
using text::quoted;

bool isSpecialTemplate(const QString& formNo) {
    return formNo >= QLatin1String("05001") && formNo <= QLatin1String("05005");
}

QString choosePrinter(TFormPrt& prt, const PrintRequest& request) {
    TDM& dm = prt.dm();
    QString name;
    if (dm.tpl._PrtNo == 0) {
        if (!dm.CDSPrt->isOpen())
            dm.AcPrintsetGetInForm();
        name = dm.CDSPrt->trimmed("PNAME");
        dm.tpl._TrayNo = dm.CDSPrt->isNull("TRAY") ? QString() : dm.CDSPrt->text("TRAY");
    }
    if (!request.printerOverride.trimmed().isEmpty())
        name = request.printerOverride.trimmed();
    const QString installed = name.isEmpty() ? QString() : print::findPrinter(name);
    if (!installed.isEmpty())
        return installed;
    // A printer that is not installed here prints on the default printer.
    return print::defaultPrinter();
}

void checkSet3(TFormPrt& prt) {
    TDM& dm = prt.dm();
    const int n = prt._DSTFieldNum;
    ds::Dataset& dsRows = *dm.CDSDS;
    ds::Dataset& work = *dm.CDSDST;
    if (!dsRows.isOpen())
        dm.AcDSShow();
    if (!work.isOpen())
        dm.AcDSTShow();
    dsRows.applyUpdates();
    work.first();
    dsRows.first();
    for (int c = 1; c <= n; ++c)
        work.setValue(rows::columnName(c), dsRows.value(rows::columnName(c)));
    work.post();
    work.applyUpdates();
    QList<Value> first;
    for (int c = 1; c <= n; ++c)
        first << work.value(rows::columnName(c));

    dm.AcDSDelAll();
    dm.AcDSShow();
    for (int i = 1; i <= dm.tpl._FormNum; ++i) {
        dm.CDSDS->append();
        dm.CDSDS->setValue("ITEM_NO", Value(i));
        for (int c = 1; c <= n; ++c)
            dm.CDSDS->setValue(rows::columnName(c), first[c - 1]);
        dm.CDSDS->post();
    }
    dm.CDSDS->applyUpdates();
}

namespace {
// Only the key-in source rows a run printed are filed when it names them.
QString printedItemsFilter(const QList<int>& items) {
    if (items.isEmpty())
        return {};
    QStringList numbers;
    for (const int i : items)
        numbers << QString::number(i);
    return " WHERE ITEM_NO IN (" + numbers.join(',') + ") ";
}
} // namespace

void saveKeyInRecord(TFormPrt& prt) {
    TDM& dm = prt.dm();
    dm._DSTRECTIME = text::dateTimeText(QDateTime::currentDateTime());
    // Every key-in column is filed, and the rows carry their stamp, template and account in the
    // same statement: the key-in rows themselves stay as keyed (the print records read them
    // afterwards), and an UPDATE by time stamp afterwards would also relabel records saved by
    // another print in the same second.
    const QString accno = dm.CDSAcc->isOpen() ? dm.CDSAcc->trimmed("ACCNO") : QString();
    dm.executeWith(dm.CDS, " INSERT INTO DSTRECORD(" + dm._DSTFields170 +
                               " ,ORGNO ,COUNTRYSN ,CORPNO ,FORMNO ,ACCNO)" + " SELECT " + dm._DSTFields170 +
                               " ," + quoted(dm._DSTRECTIME) + " ," + quoted(dm.sel._CountrySN) + " ," +
                               quoted(dm.sel._CorpNO) + " ," + quoted(dm.sel._FormNO) + " ," + quoted(accno) +
                               "  FROM DSTSRC " + printedItemsFilter(prt._PrtRecordItems));
    bool ok = false;
    if (text::trimmed(dm._DSTRecordGetAmount).toInt(&ok) > 0 && ok)
        dm.AcDSTRecShowTop10();
}

namespace {

bool dsIsEmpty(TDM& dm) {
    dm.openWith(dm.CDSS, "SELECT COUNT(*) AS N FROM DS");
    return dm.CDSS->asInt("N") == 0;
}

void processRows(TFormPrt& prt) {
    TDM& dm = prt.dm();
    const bool special = isSpecialTemplate(dm.sel._FormNO);
    if (dm.tpl._PrintType == 0) {
        prt.AcDataProcIntoNewRows();
        if (special) {
            prt.AcInsDSItenNo();
            // The working rows are open on the first row since the chains ran.
            for (int c = 1; c <= 20; ++c)
                if (!dm.CDSDST->trimmed(rows::columnName(c)).isEmpty())
                    prt._DSTFieldNum = c;
            dm.AcDSShow();
            dm.CDSDS->applyUpdates();
            prt.AcDataProc();
            checkSet3(prt);
        }
    } else if (dm.tpl._PrintType == 1) {
        prt.AcDataProc();
        prt.AcPTLabel();
    }
}

// A PDF or a print job of an ordinary one-form template whose print rows are still to be made
// processes its rows a chunk at a time while the pages are written: memory stays the same however
// many rows there are. A preview keeps every page and needs DS whole; the special and the
// multi-form templates make their print rows from DS as a whole.
// How the output gets its print rows: from DS, or made while it writes the pages (and then the
// working and print rows reopened afterwards for a caller that had the working rows open).
struct RowSource {
    bool processWhileWriting = false;
    bool reopen = false;
    QList<processing::ChainEngine::ColumnCopy> importCopies; // made in each chunk
};

bool processesWhileWriting(TDM& dm, const PrintRequest& request) {
    return !request._Preview && dm.tpl._PrintType == 0 && !isSpecialTemplate(dm.sel._FormNO) &&
           processing::ChunkedRun::fits(dm.SQLConnection1);
}

int formItemCount(TDM& dm) {
    if (!dm.CDSFormItem->isOpen())
        dm.AcFormItemShow();
    return dm.CDSFormItem->recordCount();
}

// The file of a database on this machine: the path itself for an embedded database, the path
// after "host[/port]:" for one opened through a server (it may be this machine).
QString databaseFile(const QString& database) {
    static const QRegularExpression server(QStringLiteral("^[^/:]+(/[0-9]+)?:(/.*)$"));
    const QRegularExpressionMatch m = server.match(database);
    return m.hasMatch() ? m.captured(2) : database;
}

// Writes the sheet's pages over the print rows into `pdf` and completes it (not yet in place).
// Stops at a stop request before every page.
int writePages(TFormPrt& prt, const Sheet& sheet, report::PdfOutput& pdf, const report::ReportData& rows) {
    prt._PrtNum = 1;
    report::prepare(sheet.page, rows,
                    [&pdf](const report::PreparedPage& page, const report::PageResources& resources) {
                        quillon::checkStop();
                        if (!pdf.addPage(page, resources))
                            throw PrintError(kPrintFailed + pdf.errorString());
                    });
    if (!pdf.finish())
        throw PrintError(kPrintFailed + pdf.errorString());
    return pdf.pageCount();
}

// The pages of the print rows in DS.
int writePages(TFormPrt& prt, const Sheet& sheet, report::PdfOutput& pdf) {
    TDM& dm = prt.dm();
    if (!dm.CDSDS->isOpen())
        dm.AcDSShow();
    return writePages(prt, sheet, pdf, DatasetRows(*dm.CDSDS));
}

// The pages of the working rows, processed a chunk at a time as the pages need them, in one
// transaction: the print rows (and rewritten working rows) of the chunks are written as the pages
// move past them and kept only when every page has been written. On any failure or stop nothing
// is kept and DS is left empty. With `reopen` the working and print rows are reopened afterwards
// in the data module's datasets, as a run over DS leaves them.
int processAndWritePages(TFormPrt& prt, const Sheet& sheet, report::PdfOutput& pdf, const RowSource& source) {
    TDM& dm = prt.dm();
    printing::PrintControlRun& controls = *prt.printControlRun;
    int pages = 0;
    try {
        fb::Transaction tx(dm.SQLConnection1);
        processing::ChunkedRun run(prt, controls.chunkRows, source.importCopies);
        WorkingSetRows rows(run);
        controls.rows = &rows;
        struct Release {
            printing::PrintControlRun& controls;
            ~Release() { controls.rows = nullptr; }
        } release{controls};
        pages = writePages(prt, sheet, pdf, rows);
        rows.leave();
        run.finish();
        quillon::checkStop();
        tx.commit();
    } catch (...) {
        prt.discardPrintRows();
        throw;
    }
    if (source.reopen) {
        dm.AcDSTShow();
        dm.AcDSShow();
    }
    return pages;
}

// The bin of a print: nothing for the automatic bin (a PNOTE beginning with the first character
// of "自動選取") or when the template names no bin number; else the printer's bin of that name.
std::optional<print::PaperBin> binOfPrint(TDM& dm, const QString& printer) {
    const QString note = dm.CDSPrt->trimmed("PNOTE");
    if (dm.tpl._TrayNo.isEmpty() || note.startsWith(print::kAutoBinName.front()))
        return std::nullopt;
    const auto bin = print::findBin(print::paperBins(printer), note);
    if (!bin)
        throw PrintError(kPrintFailed + QString("印表機「%1」沒有紙匣「%2」").arg(printer, note));
    return bin;
}

RunOutcome preview(TFormPrt& prt, const PrintRequest& request, const Sheet& sheet) {
    RunOutcome out;
    const report::PreparedReport pages = preparePages(prt, sheet.page);
    out.pages = pages.pageCount();
    out.previewed = true;
    if (prt.showPreview)
        prt.showPreview(pages, request);
    return out;
}

RunOutcome writePdfFile(TFormPrt& prt, const PrintRequest& request, const Sheet& sheet, RowSource rows) {
    checkPdfTarget(prt, request);
    RunOutcome out;
    report::PdfOutput pdf(request.pdfFile, sheet.page.pageSize());
    out.pages =
        rows.processWhileWriting ? processAndWritePages(prt, sheet, pdf, rows) : writePages(prt, sheet, pdf);
    quillon::checkStop();
    if (!pdf.commit())
        throw PrintError(kPrintFailed + pdf.errorString());
    out.pdfFile = request.pdfFile;
    out.printed = true;
    return out;
}

RunOutcome submitJob(TFormPrt& prt, const PrintRequest& request, const Sheet& sheet, RowSource rows) {
    TDM& dm = prt.dm();
    if (sheet.printer.isEmpty())
        throw PrintError(kPrintFailed + "這台電腦沒有安裝任何印表機");
    print::PrintJob job;
    job.printer = sheet.printer;
    job.title = dm.sel._FormNO;
    job.pageSizeMm = sheet.page.pageSize();
    job.copies = sheet.copies;
    if (const auto bin = binOfPrint(dm, sheet.printer))
        job.bin = *bin;
    job.moreOptions = request.jobOptions;

    RunOutcome out;
    QTemporaryDir spool;
    if (!spool.isValid())
        throw PrintError(kPrintFailed + "無法建立暫存資料夾：" + spool.errorString());
    job.pdfFile = spool.filePath(dm.sel._FormNO + ".pdf");
    report::PdfOutput pdf(job.pdfFile, job.pageSizeMm);
    out.pages =
        rows.processWhileWriting ? processAndWritePages(prt, sheet, pdf, rows) : writePages(prt, sheet, pdf);
    if (!pdf.commit())
        throw PrintError(kPrintFailed + pdf.errorString());
    quillon::checkStop();
    try {
        out.jobId = print::submitPdf(job);
    } catch (const PrintError& e) {
        throw PrintError(kPrintFailed + e.message());
    }
    out.printer = sheet.printer;
    out.printed = true;
    return out;
}

} // namespace

void checkPdfTarget(TFormPrt& prt, const PrintRequest& request) {
    TDM& dm = prt.dm();
    const QString target = request.pdfFile;
    const auto refuse = [&target](const QString& why) {
        throw PrintError(kPrintFailed + QString("不能寫入 PDF 檔 %1：%2").arg(target, why));
    };
    if (target.trimmed().isEmpty())
        refuse("沒有檔名");

    struct Guarded {
        QString file;
        QString what;
    };
    QList<Guarded> guarded;
    const QString database = databaseFile(dm.SQLConnection1.database());
    if (!database.isEmpty())
        guarded << Guarded{database, "這是資料庫檔"};
    guarded << Guarded{QDir(dm._PATH).filePath("quillon.conf"), "這是程式的設定檔"}
            << Guarded{QDir(dm._PATH).filePath("online.txt"), "這是資料庫位置設定檔"};
    for (const QString& file : request.protectedFiles)
        guarded << Guarded{file, "這是這次列印讀取的檔案"};
    for (const Guarded& g : guarded) {
        if (shell::sameFile(target, g.file))
            refuse(g.what);
    }

    // What is there already (through a symbolic link too) is replaced only when it is a PDF.
    const QFileInfo existing(target);
    if (!existing.exists())
        return;
    if (existing.isDir())
        refuse("這是資料夾");
    if (!existing.isFile())
        refuse("這不是一般檔案");
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        refuse("無法讀取原有的檔案（" + file.errorString() + "），不會覆蓋");
    if (file.read(5) != QByteArrayLiteral("%PDF-"))
        refuse("原有的檔案不是 PDF 檔，不會覆蓋");
}

namespace {

// prepareRows; with `leaveToOutput` an ordinary template's print rows are left for the output to
// make while it writes the pages (as the result says), and the working rows are not reopened.
RowSource prepareRows(TFormPrt& prt, const PrintRequest& request, bool leaveToOutput) {
    TDM& dm = prt.dm();
    if (prt._Prt00000) {
        // The single reprint starts from a fixed A4 page; the template's paper applies over it.
        prt.QuickRep1.paperSize = QSizeF(210, 297);
        prt.QuickRep1.orientation = report::Orientation::Portrait;
    }
    if (!request.fromPreview)
        dm.AcDSDelAll();
    const bool leave = leaveToOutput && processesWhileWriting(dm, request) && dsIsEmpty(dm);
    RowSource source{leave, leave && dm.CDSDST->isOpen(), {}};
    if (leave) {
        // The import copy is made in memory with each chunk.
        source.importCopies = prt.importCopies();
        dm.AcFormItemShow();
    } else if (!isSpecialTemplate(dm.sel._FormNO)) {
        prt.AcDST2DST();
    }
    prt.AcPrintSetAndLABCreate(request);
    if (!leave && dsIsEmpty(dm))
        processRows(prt);
    if (formItemCount(dm) == 0)
        throw DbError("找不到表格設定資料，請進行「表格匯出(入)」作業");
    return source;
}

RunOutcome deliver(TFormPrt& prt, const PrintRequest& request, const Sheet& sheet, RowSource rows) {
    if (request._Preview)
        return preview(prt, request, sheet);
    if (!request.pdfFile.isEmpty())
        return writePdfFile(prt, request, sheet, rows);
    return submitJob(prt, request, sheet, rows);
}

} // namespace

void prepareRows(TFormPrt& prt, const PrintRequest& request) {
    prepareRows(prt, request, false);
}

Sheet buildSheet(TFormPrt& prt, const PrintRequest& request) {
    TDM& dm = prt.dm();
    Sheet sheet;
    sheet.printer = choosePrinter(prt, request);
    sheet.page = prt.QuickRep1;
    applyPaper(sheet.page, dm);
    prt._PrtNum = 1;
    if (request._Preview) {
        // The preview shows the form itself, not the whole sheet.
        sheet.page.paperSize = QSizeF(dm.tpl._FormWidth, dm.tpl._FormLength);
        sheet.page.orientation = report::Orientation::Portrait;
        return sheet;
    }
    // The form picture prints only when asked for, moved by the printer offsets like the data.
    const report::BackgroundPicture& built = prt.QuickRep1.background;
    sheet.page.background.visible = request._QRI000Prt && !built.file.isEmpty();
    sheet.page.background.rect = built.rect.translated(prt._PLLeft, prt._PLTop);
    // Several forms across the sheet are one copy of the sheet; ordinary templates count copies.
    sheet.copies = dm.tpl._PrintType == 1 ? 1 : std::max(1, dm.tpl._FormNum);
    return sheet;
}

RunOutcome deliver(TFormPrt& prt, const PrintRequest& request, const Sheet& sheet) {
    return deliver(prt, request, sheet, RowSource{});
}

void fileRecords(TFormPrt& prt, RunOutcome& outcome, const QList<int>& recordItems) {
    prt._Prt = true;
    prt._PrtRecordItems = recordItems;
    try {
        saveKeyInRecord(prt);
    } catch (const quillon::Interrupted&) {
        throw;
    } catch (const quillon::Error& e) {
        outcome.warnings << "輸入記錄未能儲存：" + e.message();
    }
    if (prt.AcPrtRecordSaveType) {
        try {
            prt.AcPrtRecordSaveType();
        } catch (const quillon::Interrupted&) {
            throw;
        } catch (const quillon::Error& e) {
            outcome.warnings << "列印記錄未能儲存：" + e.message();
        }
    }
}

RunOutcome goPrinting(TFormPrt& prt, const PrintRequest& request) {
    // A PDF file that must not be written is refused before anything is processed.
    if (!request._Preview && !request.pdfFile.isEmpty())
        checkPdfTarget(prt, request);
    const RowSource rows = prepareRows(prt, request, true);
    const Sheet sheet = buildSheet(prt, request);
    RunOutcome outcome = deliver(prt, request, sheet, rows);
    if (outcome.printed)
        fileRecords(prt, outcome, request.recordItems);
    return outcome;
}

} // namespace printing
