#include "PrintRun.h"

#include "FrmPrt.h"
#include "PageAssembly.h"
#include "platform/print/PrintJob.h"
#include "platform/text/Text.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

namespace printing {

using fb::DbError;
using fb::Value;
using text::quoted;

bool isSpecialTemplate(const QString& formNo) {
    return formNo >= QLatin1String("05001") && formNo <= QLatin1String("05005");
}

QString choosePrinter(TFormPrt& prt) {
    TDM& dm = prt.dm();
    QString name;
    if (dm.tpl._PrtNo == 0) {
        if (!dm.CDSPrt->isOpen())
            dm.AcPrintsetGetInForm();
        name = dm.CDSPrt->trimmed("PNAME");
        dm.tpl._TrayNo = dm.CDSPrt->isNull("TRAY") ? QString() : dm.CDSPrt->text("TRAY");
    }
    if (!prt.printerOverride.isEmpty())
        name = prt.printerOverride.trimmed();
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
        work.setValue("A" + QString::number(c), dsRows.value("A" + QString::number(c)));
    work.post();
    work.applyUpdates();
    QList<Value> first;
    for (int c = 1; c <= n; ++c)
        first << work.value("A" + QString::number(c));

    dm.AcDSDelAll();
    dm.AcDSShow();
    for (int i = 1; i <= dm.tpl._FormNum; ++i) {
        dm.CDSDS->append();
        dm.CDSDS->setValue("ITEM_NO", Value(i));
        for (int c = 1; c <= n; ++c)
            dm.CDSDS->setValue("A" + QString::number(c), first[c - 1]);
        dm.CDSDS->post();
    }
    dm.CDSDS->applyUpdates();
}

void saveKeyInRecord(TFormPrt& prt) {
    TDM& dm = prt.dm();
    dm._DSTRECTIME = text::dateTimeText(QDateTime::currentDateTime());
    auto run = [&](const QString& sql) {
        dm._SQLQuery = false;
        dm._SQLTXT = sql;
        dm.AcSQLQ();
    };
    // Every key-in row carries the stamp, so every saved row can be found again.
    run("UPDATE DSTSRC SET A170 = " + quoted(dm._DSTRECTIME));
    // The rows are filed with their template and account in the same statement: an UPDATE by
    // time stamp afterwards would also relabel records saved by another print in the same second.
    const QString accno = dm.CDSAcc->isOpen() ? dm.CDSAcc->trimmed("ACCNO") : QString();
    run(" INSERT INTO DSTRECORD(" + dm._DSTFields70 + " ,ORGNO ,COUNTRYSN ,CORPNO ,FORMNO ,ACCNO)" +
        " SELECT " + dm._DSTFields70 + " ,A170 ," + quoted(dm.sel._CountrySN) + " ," + quoted(dm.sel._CorpNO) + " ," +
        quoted(dm.sel._FormNO) + " ," + quoted(accno) + "  FROM DSTSRC ");
    bool ok = false;
    if (text::trimmed(dm._DSTRecordGetAmount).toInt(&ok) > 0 && ok)
        dm.AcDSTRecShowTop10();
}

namespace {

bool dsIsEmpty(TDM& dm) {
    dm._SQLQuery = true;
    dm._SQLTXT = "SELECT COUNT(*) AS N FROM DS";
    dm.AcSQLQS();
    return dm.CDSS->asInt("N") == 0;
}

void processRows(TFormPrt& prt) {
    TDM& dm = prt.dm();
    const bool special = isSpecialTemplate(dm.sel._FormNO);
    if (dm.tpl._PrintType == 0) {
        prt.AcInsDSItenNo();
        prt.AcDataProc();
        if (special) {
            prt.AcInsDSItenNo();
            // The working rows are open on the first row since the chains ran.
            for (int c = 1; c <= 20; ++c)
                if (!dm.CDSDST->trimmed("A" + QString::number(c)).isEmpty())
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

int formItemCount(TDM& dm) {
    if (!dm.CDSFormItem->isOpen())
        dm.AcFormItemShow();
    return dm.CDSFormItem->recordCount();
}

} // namespace

RunOutcome goPrinting(TFormPrt& prt, bool fromPreview) {
    TDM& dm = prt.dm();
    RunOutcome out;
    if (prt._Prt00000) {
        prt.QuickRep1.paperSize = QSizeF(210, 297);
        prt.QuickRep1.orientation = report::Orientation::Portrait;
    }
    if (!fromPreview)
        dm.AcDSDelAll();
    if (!isSpecialTemplate(dm.sel._FormNO))
        prt.AcDST2DST();
    prt.AcPrintSetAndLABCreate();
    if (dsIsEmpty(dm))
        processRows(prt);
    if (formItemCount(dm) == 0)
        throw DbError("找不到表格設定資料，請進行「表格匯出(入)」作業");

    const QString printer = choosePrinter(prt);
    prt.AcSetPaper();
    prt._PrtNum = 1;

    if (prt._Preview) {
        // The preview shows the form itself, not the whole sheet.
        prt.QuickRep1.paperSize = QSizeF(dm.tpl._FormWidth, dm.tpl._FormLength);
        prt.QuickRep1.orientation = report::Orientation::Portrait;
        const report::PreparedReport pages = preparePages(prt);
        out.pages = int(pages.pages.size());
        out.previewed = true;
        if (prt.showPreview)
            prt.showPreview(pages);
        return out;
    }

    prt.AcSetPaper();
    // The form picture prints only when asked for, moved by the printer offsets like the data.
    const report::BackgroundPicture keep = prt.QuickRep1.background;
    prt.QuickRep1.background.visible = prt._QRI000Prt && !keep.file.isEmpty();
    prt.QuickRep1.background.rect = keep.rect.translated(prt._PLLeft, prt._PLTop);
    const int copies = dm.tpl._PrintType == 1 ? 1 : std::max(1, dm.tpl._FormNum);

    QTemporaryDir spool;
    QString pdf = prt.pdfOutput;
    if (pdf.isEmpty() && dm._PDF) {
        QDir(dm._PATH).mkpath("PrintToPDF");
        pdf = QDir(dm._PATH).filePath("PrintToPDF/" + dm.sel._FormNO + ".PDF");
    }
    const bool toPdf = !pdf.isEmpty();
    if (!toPdf)
        pdf = spool.filePath(dm.sel._FormNO + ".pdf");

    QString error;
    prt._PrtNum = 1;
    const bool written = writePagesPdf(prt, pdf, &error, &out.pages);
    prt.QuickRep1.background = keep;
    if (!written)
        throw DbError("列印失敗，未儲存輸入記錄與列印記錄：" + error);

    if (toPdf) {
        out.pdfFile = pdf;
    } else {
        if (printer.isEmpty())
            throw DbError("列印失敗，未儲存輸入記錄與列印記錄：這台電腦沒有安裝任何印表機");
        print::PrintJob job;
        job.printer = printer;
        job.pdfFile = pdf;
        job.title = dm.sel._FormNO;
        job.pageSizeMm = prt.QuickRep1.pageSize();
        job.copies = copies;
        const QString note = dm.CDSPrt->trimmed("PNOTE");
        if (!dm.tpl._TrayNo.isEmpty() && !note.startsWith(QChar(u'自'))) {
            const auto bin = print::findBin(print::paperBins(printer), note);
            if (!bin)
                throw DbError(QString("列印失敗，未儲存輸入記錄與列印記錄：印表機「%1」沒有紙匣「%2」")
                                  .arg(printer, note));
            job.bin = *bin;
        }
        job.moreOptions = prt.jobOptions;
        try {
            out.jobId = print::submitPdf(job);
        } catch (const print::PrintError& e) {
            throw DbError("列印失敗，未儲存輸入記錄與列印記錄：" + e.message());
        }
        out.printer = printer;
    }
    out.printed = true;
    prt._Prt = true;

    try {
        saveKeyInRecord(prt);
    } catch (const DbError& e) {
        out.warnings << "輸入記錄未能儲存：" + e.message();
    }
    if (prt.AcPrtRecordSaveType) {
        try {
            prt.AcPrtRecordSaveType();
        } catch (const DbError& e) {
            out.warnings << "列印記錄未能儲存：" + e.message();
        }
    }
    return out;
}

} // namespace printing
