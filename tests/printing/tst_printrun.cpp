// The print run end to end on the demo cheque: preview, PDF and a real (private) CUPS with trays
// and copies, the special templates, the saved key-in record, and the print command line.

#include "CupsTestServer.h"
#include "PdfText.h"
#include "TestSupport.h"
#include "data/FrmDM_.h"
#include "platform/print/PrintJob.h"
#include "printing/FrmPreView.h"
#include "printing/FrmPrt.h"
#include "printing/PrintRun.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using fb::Value;

namespace {

const QString kTraysPpd = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../support/trays.ppd";

// Words of a PDF page: text -> top left corner in millimetres.
QMultiMap<QString, QPointF> wordsInMm(const QString& pdf, int page = 1) {
    QMultiMap<QString, QPointF> words;
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    if (page <= pages.size())
        for (const testsupport::PdfWord& w : pages[page - 1].words)
            words.insert(w.text, w.mm.topLeft());
    return words;
}

int pdfPages(const QString& pdf) {
    return int(testsupport::readPdf(pdf).size());
}

} // namespace

class TestPrintRun : public QObject {
    Q_OBJECT
    QString m_dir;
    QString m_cliDir; // a program directory of its own for the command line (made by commandLine)
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFormPrt> m_prt;
    testsupport::CupsTestServer m_cups;

    fb::Connection& db() { return m_dm->SQLConnection1; }
    QString one(const QString& sql) { return db().execute(sql).rows.value(0).value(0).toString(); }

    void selectTemplate(const QString& formNo) {
        m_dm->sel._FormUser = "PATTERN";
        m_dm->sel._CountrySN = "TW";
        m_dm->sel._CorpNO = "998";
        m_dm->AcFormShow();
        QVERIFY(m_dm->CDSForm->locate({"FORMNO"}, {formNo}));
        m_dm->AcFormAttribSet();
        m_dm->AcFormItemShow();
    }
    void keyIn(const QList<QStringList>& rows) {
        db().execute("DELETE FROM DST");
        db().execute("DELETE FROM DSTSRC");
        for (int r = 0; r < rows.size(); ++r)
            for (const char* table : {"DST", "DSTSRC"})
                db().execute(
                    QString("INSERT INTO %1 (ITEM_NO, A1, A2, A3, A4) VALUES (?, ?, ?, ?, ?)").arg(table),
                    {Value(r + 1), Value(rows[r][0]), Value(rows[r][1]), Value(rows[r][2]),
                     Value(rows[r][3])});
    }
    void resetRun() {
        m_prt->_Preview = false;
        m_prt->pdfOutput.clear();
        m_prt->printerOverride.clear();
        m_prt->jobOptions = {{"job-hold-until", "indefinite"}};
        m_prt->showPreview = nullptr;
        m_prt->AcPrtRecordSaveType = nullptr;
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { m_cups.stop(); }
    void specialTemplates_data();
    void specialTemplates();
    void paperAndOrientation_data();
    void paperAndOrientation();
    void pdfOfTheDemoCheque();
    void previewThenPrintPrintsTheRowsOnce();
    void previewWindowSavesThePreviewedRows();
    void jobWithTrayAndCopies_data();
    void jobWithTrayAndCopies();
    void printerNotInstalledUsesDefault();
    void failedPrintSavesNothing();
    void keyInRecordStampsEveryRow();
    void specialTemplateCopies();
    void multiColumnAsksForOneCopy();
    void commandLine();
    void commandLineErrors_data();
    void commandLineErrors();
};

void TestPrintRun::initTestCase() {
    const QString error = m_cups.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QStringList& args : QList<QStringList>{
             {"-p", "TestTrays", "-E", "-v", "file://" + m_cups.dir() + "/out/trays.ps", "-P", kTraysPpd},
             {"-p", "TestPDF", "-E", "-v", "file://" + m_cups.dir() + "/out/pdf.out"},
             {"-d", "TestPDF"}}) {
        const QString failed = m_cups.lpadmin(args);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    const fb::ConnectOptions o = testsupport::newDatabase(true);
    m_dir = QFileInfo(o.database).absolutePath();
    QDir::setCurrent(m_dir);
    m_dm = std::make_unique<TDM>();
    QVERIFY(m_dm->StartUp());
    m_prt = std::make_unique<TFormPrt>(*m_dm);
}

void TestPrintRun::specialTemplates_data() {
    QTest::addColumn<QString>("formNo");
    QTest::addColumn<bool>("special");
    for (const char* s : {"05001", "05003", "05005"})
        QTest::newRow(s) << s << true;
    for (const char* s : {"0500", "05006", "TWDEMO01", "05000"})
        QTest::newRow(s) << s << false;
}

void TestPrintRun::specialTemplates() {
    QFETCH(QString, formNo);
    QFETCH(bool, special);
    QCOMPARE(printing::isSpecialTemplate(formNo), special);
}

void TestPrintRun::paperAndOrientation_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QSizeF>("page");
    QTest::newRow("form size") << "自訂"
                               << "0" << QSizeF(203, 89);
    QTest::newRow("A3") << "A3"
                        << "0" << QSizeF(297, 420);
    QTest::newRow("A4 landscape 1") << "A4"
                                    << "1" << QSizeF(297, 210);
    QTest::newRow("A4 landscape 2") << "A4"
                                    << "2" << QSizeF(297, 210);
    QTest::newRow("other name keeps the page") << "Letter"
                                               << "0" << QSizeF(297, 420);
}

void TestPrintRun::paperAndOrientation() {
    QFETCH(QString, paper);
    QFETCH(QString, orientation);
    QFETCH(QSizeF, page);
    selectTemplate("TWDEMO01");
    if (QString(QTest::currentDataTag()) == "other name keeps the page") {
        m_dm->tpl._PrtPaper = "A3";
        m_prt->AcSetPaper();
    }
    m_dm->tpl._PrtPaper = paper;
    m_dm->tpl._Orientation = orientation;
    m_prt->AcSetPaper();
    QCOMPARE(m_prt->QuickRep1.pageSize(), page);
}

void TestPrintRun::pdfOfTheDemoCheque() {
    selectTemplate("TWDEMO01");
    keyIn({{"台灣範例實業", "12345", "2024/05/01", "三月份貨款"}, {"王小明", "800", "2024/12/31", ""}});
    resetRun();
    m_prt->pdfOutput = testsupport::scratchDir() + "/cheques.pdf";
    m_prt->AcGoPrinting();
    QCOMPARE(pdfPages(m_prt->pdfOutput), 2);
    const auto words = wordsInMm(m_prt->pdfOutput, 1);
    // The payee starts at the item's left edge (30 mm) on the 憑票支付 line (32 … 39 mm).
    QVERIFY(words.contains("台灣範例實業"));
    QVERIFY(qAbs(words.value("台灣範例實業").x() - 30) < 1.0);
    QVERIFY(words.value("台灣範例實業").y() > 31 && words.value("台灣範例實業").y() < 37);
    QVERIFY(words.contains("壹萬貳仟參佰肆拾伍元整"));
    QVERIFY(words.contains("113"));
    QCOMPARE(wordsInMm(m_prt->pdfOutput, 2).contains("捌佰元整"), true);
}

void TestPrintRun::previewThenPrintPrintsTheRowsOnce() {
    selectTemplate("TWDEMO01");
    keyIn({{"預覽的受款人", "500", "2024/05/01", ""}});
    resetRun();
    int previewPages = 0;
    m_prt->_Preview = true;
    m_prt->showPreview = [&](const report::PreparedReport& pages) { previewPages = int(pages.pages.size()); };
    m_prt->AcGoPrinting();
    QCOMPARE(previewPages, 1);
    QCOMPARE(one("SELECT A1 FROM DS"), QString("預覽的受款人"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '預覽的受款人'"), QString("0")); // nothing saved

    // The working rows change; printing from the preview prints what was previewed, once.
    keyIn({{"改過的受款人", "600", "2024/05/01", ""}});
    m_prt->_Preview = false;
    m_prt->pdfOutput = testsupport::scratchDir() + "/from-preview.pdf";
    m_prt->AcGoPrinting(/*fromPreview=*/true);
    QCOMPARE(pdfPages(m_prt->pdfOutput), 1);
    QVERIFY(wordsInMm(m_prt->pdfOutput).contains("預覽的受款人"));
    // Any other print processes the working rows again (the caller rebuilds them from the key-in).
    keyIn({{"改過的受款人", "600", "2024/05/01", ""}});
    m_prt->pdfOutput = testsupport::scratchDir() + "/fresh.pdf";
    m_prt->AcGoPrinting();
    QVERIFY(wordsInMm(m_prt->pdfOutput).contains("改過的受款人"));
}

// The preview window of a run: its PDF button writes the previewed rows once, without running the
// chains again, and the window then stays open for another print.
class SilentPreview : public TFormPreView {
public:
    using TFormPreView::TFormPreView;
    QString pdf;
    QStringList messages;

protected:
    void message(const QString& text) override { messages << text; }
    QString askPdfFile(const QString&) override { return pdf; }
};

void TestPrintRun::previewWindowSavesThePreviewedRows() {
    selectTemplate("TWDEMO01");
    keyIn({{"視窗預覽受款人", "700", "2024/05/01", ""}, {"第二張", "800", "2024/05/02", ""}});
    resetRun();
    SilentPreview view(*m_dm);
    view.pdf = testsupport::scratchDir() + "/from-window.pdf";
    connectPreview(view, *m_prt);
    m_prt->_Preview = true;
    bool clicked = false;
    QTimer::singleShot(0, &view, [&] {
        clicked = true;
        QCOMPARE(view.findChild<QLabel*>("LabPVNum")->text(), QString("2"));
        // The working rows change meanwhile: the window prints what it shows.
        keyIn({{"不該出現", "1", "2024/05/01", ""}});
        view.findChild<QPushButton*>("BitBtnPDF")->click();
        view.reject();
    });
    m_prt->AcGoPrinting(); // opens the window until the timer closes it
    QVERIFY(clicked);
    QVERIFY2(view.messages.size() == 1 && view.messages[0].contains("from-window.pdf"),
             qPrintable(view.messages.join('\n')));
    QCOMPARE(pdfPages(view.pdf), 2);
    QVERIFY(wordsInMm(view.pdf, 1).contains("視窗預覽受款人"));
    QVERIFY(m_prt->_Preview); // ready for the next preview
    QVERIFY(m_prt->pdfOutput.isEmpty());
}

void TestPrintRun::jobWithTrayAndCopies_data() {
    QTest::addColumn<QString>("bin");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("inputSlot");
    QTest::newRow("tray 2, two copies") << "Tray 2" << 2 << "Tray2";
    QTest::newRow("automatic bin") << "自動選取" << 1 << "";
}

void TestPrintRun::jobWithTrayAndCopies() {
    QFETCH(QString, bin);
    QFETCH(int, copies);
    QFETCH(QString, inputSlot);
    db().execute("UPDATE PRINTER SET PNAME = ' testtrays ', PNOTE = ?, TRAY = ? WHERE FORMNO = 'TWDEMO01'",
                 {Value(bin), Value(bin == "Tray 2" ? 2 : 0)});
    db().execute("UPDATE FORM SET QRFIELD_NUM = ? WHERE FORMNO = 'TWDEMO01'", {Value(copies)});
    selectTemplate("TWDEMO01");
    keyIn({{"甲", "1", "2024/05/01", ""}});
    resetRun();
    m_prt->AcGoPrinting();
    const QStringList summary = m_prt->lastRunSummary.split("工作 ");
    QVERIFY2(summary.size() == 2, qPrintable(m_prt->lastRunSummary));
    const int job = summary[1].section(QChar(u'，'), 0, 0).toInt();
    const QMap<QString, QString> attrs = print::jobAttributes(job);
    QVERIFY(attrs.value("job-printer-uri").endsWith("/printers/TestTrays"));
    QCOMPARE(attrs.value("copies"), QString::number(copies));
    QCOMPARE(attrs.value("InputSlot"), inputSlot);
    QCOMPARE(attrs.value("media"), QString("custom_203x89mm_203x89mm"));
    QVERIFY(!attrs.contains("orientation-requested"));
    db().execute("UPDATE FORM SET QRFIELD_NUM = 1 WHERE FORMNO = 'TWDEMO01'");
}

void TestPrintRun::printerNotInstalledUsesDefault() {
    db().execute(
        "UPDATE PRINTER SET PNAME = 'Gone Printer', PNOTE = '自動選取', TRAY = 0 WHERE FORMNO = 'TWDEMO01'");
    selectTemplate("TWDEMO01");
    keyIn({{"乙", "2", "2024/05/01", ""}});
    resetRun();
    m_prt->AcGoPrinting();
    QVERIFY2(m_prt->lastRunSummary.contains("TestPDF"), qPrintable(m_prt->lastRunSummary));
}

void TestPrintRun::failedPrintSavesNothing() {
    // A bin the printer does not have: refused, and neither key-in record nor print records.
    db().execute(
        "UPDATE PRINTER SET PNAME = 'TestTrays', PNOTE = 'Tray 9', TRAY = 9 WHERE FORMNO = 'TWDEMO01'");
    selectTemplate("TWDEMO01");
    keyIn({{"不該儲存", "3", "2024/05/01", ""}});
    resetRun();
    bool recordsWritten = false;
    m_prt->AcPrtRecordSaveType = [&] { recordsWritten = true; };
    try {
        m_prt->AcGoPrinting();
        QFAIL("a job for a missing bin was sent");
    } catch (const fb::DbError& e) {
        QVERIFY2(e.message().contains("Tray 9") && e.message().contains("未儲存"), qPrintable(e.message()));
    }
    QVERIFY(!recordsWritten);
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '不該儲存'"), QString("0"));
    // A printer that refuses the job is reported the same way.
    db().execute("UPDATE PRINTER SET PNOTE = '自動選取', TRAY = 0 WHERE FORMNO = 'TWDEMO01'");
    selectTemplate("TWDEMO01");
    keyIn({{"不該儲存", "3", "2024/05/01", ""}});
    m_prt->printerOverride = "TestTrays";
    m_cups.lpadmin({"-x", "TestTrays"});
    m_cups.lpadmin({"-x", "TestPDF"});
    try {
        m_prt->AcGoPrinting();
        QFAIL("printing without any printer succeeded");
    } catch (const fb::DbError& e) {
        QVERIFY2(e.message().contains("未儲存"), qPrintable(e.message()));
    }
    QVERIFY(!recordsWritten);
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '不該儲存'"), QString("0"));
    m_cups.lpadmin(
        {"-p", "TestTrays", "-E", "-v", "file://" + m_cups.dir() + "/out/trays.ps", "-P", kTraysPpd});
    m_cups.lpadmin({"-p", "TestPDF", "-E", "-v", "file://" + m_cups.dir() + "/out/pdf.out"});
    m_cups.lpadmin({"-d", "TestPDF"});
}

void TestPrintRun::keyInRecordStampsEveryRow() {
    db().execute("UPDATE PRINTER SET PNAME = '', PNOTE = '自動選取', TRAY = 0 WHERE FORMNO = 'TWDEMO01'");
    selectTemplate("TWDEMO01");
    keyIn({{"丙", "10", "2024/05/01", ""}, {"丁", "20", "2024/05/02", ""}, {"戊", "30", "2024/05/03", ""}});
    // Records saved by another print in the same second keep their own template.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s <= 2; ++s)
        db().execute("INSERT INTO DSTRECORD (ITEM_NO, A1, ORGNO, COUNTRYSN, CORPNO, FORMNO, ACCNO) "
                     "VALUES (1, 'other', ?, 'HK', '100', 'HK01', '9')",
                     {Value(now.addSecs(s).toString("yyyy/MM/dd HH:mm:ss"))});
    resetRun();
    bool recordsWritten = false;
    m_prt->AcPrtRecordSaveType = [&] { recordsWritten = true; };
    m_prt->AcGoPrinting();
    QVERIFY(recordsWritten);
    const QString stamp = m_dm->_DSTRECTIME;
    QVERIFY(!stamp.isEmpty());
    QCOMPARE(one("SELECT COUNT(*) FROM DSTSRC WHERE A170 = '" + stamp + "'"), QString("3"));
    const fb::Result r = db().execute("SELECT A1, COUNTRYSN, CORPNO, FORMNO FROM DSTRECORD WHERE ORGNO = ? "
                                      "AND A1 IN ('丙', '丁', '戊') ORDER BY ITEM_NO",
                                      {Value(stamp)});
    QCOMPARE(r.rows.size(), 3);
    QCOMPARE(r.rows[2][0].toString(), QString("戊"));
    QCOMPARE(r.rows[0][3].toString(), QString("TWDEMO01"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = 'other' AND FORMNO = 'HK01' AND ACCNO = '9'"),
             QString("3"));
}

void TestPrintRun::specialTemplateCopies() {
    // A special template: no import copy, and as many identical print rows as copies.
    db().execute(
        "INSERT INTO FORM (COUNTRYSN, CORPNO, FORMNO, FORMNAME, FORMUSER, FORMWIDTH, FORMLENGTH, PRINTTYPE, "
        "QRFIELD_NUM, PRTPAPER) VALUES ('TW', '998', '05003', 'special', 'PATTERN', 100, 50, 0, 3, '自訂')");
    db().execute(
        "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRTYPE, QRNAME, DSTSORT, DSSORT, QRLEFT, "
        "QRTOP, QRWIDTH, QRHEIGHT, QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRCOLOR, QRLALIGNMENT, QRVALIGNMENT) "
        "VALUES ('TW', '998', '05003', 'PATTERN', '1', 'QRDBText001', 1, 1, 10, 10, 50, 8, '標楷體', 12, "
        "'0', '16777215', '0', '0')");
    db().execute("INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, DPSORT, AC) "
                 "VALUES ('TW', '998', '05003', 'QRDBText001', 1, 'AcS0002')");
    selectTemplate("05003");
    keyIn({{"收據", "", "", ""}});
    resetRun();
    m_prt->pdfOutput = testsupport::scratchDir() + "/special.pdf";
    m_prt->AcGoPrinting();
    QCOMPARE(one("SELECT COUNT(*) FROM DS WHERE A1 = '收據'"), QString("3"));
    QCOMPARE(pdfPages(m_prt->pdfOutput), 3);
}

void TestPrintRun::multiColumnAsksForOneCopy() {
    // Three forms across the sheet: QRFIELD_NUM is forms per sheet, not copies.
    db().execute(
        "INSERT INTO FORM (COUNTRYSN, CORPNO, FORMNO, FORMNAME, FORMUSER, FORMWIDTH, FORMLENGTH, PRINTTYPE, "
        "QRFIELD_NUM, PRTPAPER, PRINTNAME1) VALUES ('TW', '998', 'LABEL3', 'labels', 'PATTERN', 70, 40, 1, "
        "3, "
        "'A4', 'TestTrays')");
    db().execute(
        "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRTYPE, QRNAME, DSTSORT, DSSORT, QRLEFT, "
        "QRTOP, QRWIDTH, QRHEIGHT, QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRCOLOR, QRLALIGNMENT, QRVALIGNMENT) "
        "VALUES ('TW', '998', 'LABEL3', 'PATTERN', '1', 'QRDBText001', 1, 1, 5, 5, 60, 8, '標楷體', 12, "
        "'0', '16777215', '0', '0')");
    selectTemplate("LABEL3");
    QCOMPARE(m_dm->tpl._FormNum, 3);
    keyIn({{"一", "", "", ""}, {"二", "", "", ""}, {"三", "", "", ""}, {"四", "", "", ""}});
    resetRun();
    m_prt->AcGoPrinting();
    const int job = m_prt->lastRunSummary.split("工作 ").value(1).section(QChar(u'，'), 0, 0).toInt();
    QVERIFY2(job > 0, qPrintable(m_prt->lastRunSummary));
    QCOMPARE(print::jobAttributes(job).value("copies"), QString("1"));
}

void TestPrintRun::commandLine() {
    const QString dir = testsupport::scratchDir();
    m_cliDir = dir;
    QProcess init;
    init.start(QUILLON_EXE, {"init-db", "--demo", "--dir", dir});
    QVERIFY(init.waitForFinished(60000));
    QCOMPARE(init.exitCode(), 0);
    QFile rows(dir + "/rows.txt");
    QVERIFY(rows.open(QIODevice::WriteOnly));
    rows.write("台灣範例實業股份有限公司\t12345\t2024/05/01\t三月份貨款\n王小明\t800\t113/12/31\t\n");
    rows.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(dir);
    p.start(QUILLON_EXE, {"print", "--template", "TW/998/TWDEMO01", "--rows", "rows.txt", "--pdf", "out.pdf",
                          "--dir", dir});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QCOMPARE(pdfPages(dir + "/out.pdf"), 2);
    const auto words = wordsInMm(dir + "/out.pdf", 1);
    QVERIFY(qAbs(words.value("台灣範例實業股份有限公司").x() - 30) < 1.0);
    QVERIFY(words.contains("壹萬貳仟參佰肆拾伍元整"));
    const auto second = wordsInMm(dir + "/out.pdf", 2);
    QVERIFY(second.contains("113") && second.contains("12") && second.contains("31"));
}

void TestPrintRun::commandLineErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("rowsContent");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown template")
        << QStringList{"--template", "TW/998/NOPE"} << QByteArray("a\t1\n") << 1 << "找不到範本";
    QTest::newRow("not UTF-8") << QStringList{"--template", "TW/998/TWDEMO01"} << QByteArray("\xb1\xe4\t1\n")
                               << 1 << "UTF-8";
    QByteArray wide;
    for (int i = 0; i < 171; ++i)
        wide += "x\t";
    QTest::newRow("beyond A170") << QStringList{"--template", "TW/998/TWDEMO01"} << wide << 1 << "A170";
    QTest::newRow("amount too wide for the boxes")
        << QStringList{"--template", "TW/998/TWDEMO01"} << QByteArray("a\t1234567890\t2024/05/01\t\n") << 1
        << "放不進";
    QTest::newRow("bad template key")
        << QStringList{"--template", "TWDEMO01"} << QByteArray("a\n") << 2 << "用法";
}

void TestPrintRun::commandLineErrors() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, rowsContent);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString rowsFile = testsupport::scratchDir() + "/rows.txt";
    QFile f(rowsFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(rowsContent);
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QUILLON_EXE, QStringList{"print"} + args +
                             QStringList{"--rows", rowsFile, "--pdf", testsupport::scratchDir() + "/x.pdf",
                                         "--dir", m_cliDir});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(out.contains(message), qPrintable(out));
}

QTEST_MAIN(TestPrintRun)
#include "tst_printrun.moc"
