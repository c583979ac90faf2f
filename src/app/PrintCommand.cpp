#include "PrintCommand.h"

#include "data/FrmDM_.h"
#include "platform/fb/FbError.h"
#include "printing/CupsPrinterSource.h"
#include "printing/FrmPrt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>

namespace app {

using fb::DbError;

QList<QStringList> readRowsFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QString("無法讀取資料檔 %1：%2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    QList<QStringList> rows;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(line);
        if (utf8.hasError())
            throw DbError(QString("資料檔 %1 第 %2 行不是 UTF-8 文字").arg(path).arg(i + 1));
        rows << text.split('\t');
        if (rows.last().size() > 170)
            throw DbError(QString("資料檔 %1 第 %2 行有 %3 個欄位，最多只能到 A170")
                              .arg(path)
                              .arg(i + 1)
                              .arg(rows.last().size()));
    }
    while (!rows.isEmpty() && rows.last().size() == 1 && rows.last().first().trimmed().isEmpty())
        rows.removeLast();
    return rows;
}

namespace {

void loadWorkingRows(TDM& dm, const QList<QStringList>& rows) {
    fb::Connection& c = dm.SQLConnection1;
    dm.AcDSDelAll();
    c.begin();
    try {
        c.execute("DELETE FROM DST");
        for (int r = 0; r < rows.size(); ++r) {
            QStringList cols{"ITEM_NO"};
            QStringList marks{"?"};
            QList<fb::Value> values{fb::Value(r + 1)};
            for (int k = 0; k < rows[r].size(); ++k) {
                cols << "A" + QString::number(k + 1);
                marks << "?";
                values << fb::Value(rows[r][k]);
            }
            try {
                c.execute("INSERT INTO DST (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")",
                          values);
            } catch (const DbError& e) {
                throw DbError(QString("第 %1 行無法放入工作資料：%2").arg(r + 1).arg(e.message()));
            }
        }
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

void selectTemplate(TDM& dm, const CommandLine& cl) {
    const QStringList key = cl.templateKey.split('/');
    dm.sel._CountrySN = key[0].trimmed();
    dm.sel._CorpNO = key[1].trimmed();
    dm.sel._FormNO = key[2].trimmed();
    dm.sel._FormUser = cl.user.isEmpty() ? QString("PATTERN") : cl.user.trimmed();
    dm.sel._FormShowAll = false;
    dm.AcFormShow();
    if (!dm.CDSForm->locate({"FORMNO"}, {dm.sel._FormNO}))
        throw DbError(QString("找不到範本 %1（%2）").arg(cl.templateKey, dm.sel._FormUser));
    dm.AcFormAttribSet();
    dm.AcFormItemShow();
}

} // namespace

int runPrint(const CommandLine& cl, const std::function<void(TFormPrt&)>& beforeRun) {
    // Files named on the command line are relative to where the command was given.
    const QString rowsFile = QFileInfo(cl.rowsFile).absoluteFilePath();
    const QString pdf = cl.pdf.isEmpty() ? QString() : QFileInfo(cl.pdf).absoluteFilePath();
    if (!cl.dir.isEmpty() && !QDir::setCurrent(cl.dir)) {
        std::fprintf(stderr, "%s\n", qPrintable(QString("無法進入目錄 %1").arg(cl.dir)));
        return 1;
    }
    TDM dm;
    printing::CupsPrinterSource printers;
    dm.setPrinterSource(&printers);
    if (!dm.StartUp()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.startError()));
        return 1;
    }
    TFormPrt prt(dm);
    try {
        const QList<QStringList> rows = readRowsFile(rowsFile);
        if (rows.isEmpty())
            throw DbError(QString("資料檔 %1 沒有資料").arg(rowsFile));
        selectTemplate(dm, cl);
        loadWorkingRows(dm, rows);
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
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(prt.lastRunSummary));
    for (const QString& w : prt.lastRunWarnings)
        std::fprintf(stderr, "%s\n", qPrintable(w));
    return 0;
}

} // namespace app
