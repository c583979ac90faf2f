// The print run end to end on the demo cheque: preview, PDF and a real (private) CUPS with trays
// and copies, the special templates, the saved key-in record, and the print command line. Output
// is all or nothing: PDF files that would destroy something are refused, a full disk or a device
// that refuses the bytes fails the run, a stop request ends it at a safe point, and in every such
// case nothing is left behind and no record is written.

#include "CupsTestServer.h"
#include "PdfText.h"
#include "ProgramFixture.h"
#include "platform/base/Interrupt.h"
#include "platform/print/PrintJob.h"
#include "printing/FrmPrt.h"
#include "printing/PrintControls.h"
#include "printing/PrintRun.h"

#include <cups/cups.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <memory>

using fb::Value;
using printing::PrintRequest;

namespace {

// Words of a PDF page: text -> top left corner in millimetres.
QMultiMap<QString, QPointF> wordsInMm(const QString& pdf, int page = 1) {
    // Pages are counted from 1. A page past the last gives an empty map, so a caller's contains()
    // check fails instead of crashing. A word printed twice keeps both corners, and value()
    // returns the one inserted last.
    QMultiMap<QString, QPointF> words;
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    if (page <= pages.size())
        for (const testsupport::PdfWord& w : pages[page - 1].words)
            words.insert(w.text, w.mm.topLeft());
    return words;
}

int pdfPages(const QString& pdf) {
    // Parses the whole file just to count its pages. Tests use it both for produced PDFs and to
    // show that a run wrote nothing extra.
    return int(testsupport::readPdf(pdf).size());
}

QByteArray readAll(const QString& file) {
    QFile f(file);
    // A file that cannot be opened reads as empty. Comparing the bytes before and after a run
    // therefore still works for a path that never existed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    // Truncates any existing file. A failed QVERIFY2 or QCOMPARE here returns only from this
    // helper: the failure is recorded, but the calling test goes on.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Entries of a folder, hidden ones (temporary files) included.
QStringList entriesOf(const QString& dir) {
    // Sorted by name, so two listings are equal only when the same entries exist. Hidden and
    // system entries are included, so a leftover temporary file or a changed device node shows up.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Jobs the print server holds or has done, of every printer.
int jobCount() {
    cups_job_t* jobs = nullptr;
    // Counts held and completed jobs on every printer of the default server. Comparing the count
    // before and after a run shows whether the run sent a job. cupsFreeJobs releases the array
    // that cupsGetJobs2 filled.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

QString systemReason(int error) {
    // The C library's text for an errno value, in the local encoding. fullDisk uses it with ENOSPC
    // to match the reason the run reports without hard-coding its wording.
    return QString::fromLocal8Bit(std::strerror(error));
}

// A small tmpfs mounted for one test and unmounted after it.
class SmallDisk {
public:
    explicit SmallDisk(const QString& dir, const QString& size) : m_dir(dir) {
        // The directory is created first so mount has a mount point. Mounting usually needs
        // privileges. On failure, timeout or a nonzero exit, the merged output goes into m_error
        // and the caller skips the test instead of failing it.
        QDir().mkpath(dir);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir});
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            m_error = p.errorString() + " " + QString::fromLocal8Bit(p.readAll());
        else
            m_mounted = true;
    }
    ~SmallDisk() {
        // Unmounts only what this object mounted. Everything the test wrote on the small disk goes
        // with it.
        if (m_mounted)
            QProcess::execute("umount", {m_dir});
    }
    bool mounted() const { return m_mounted; }
    const QString& error() const { return m_error; }

private:
    QString m_dir;
    QString m_error;
    bool m_mounted = false;
};

} // namespace

class TestPrintRun : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT
    QString m_cliDir; // a program directory of its own for the command line (made by commandLine)
    // A private print server that every slot shares. A slot that removes printers must call
    // restorePrinters before it ends.
    testsupport::CupsTestServer m_cups;

    // A template that cannot be selected fails the test, but QVERIFY returns only from this
    // helper, so the caller carries on.
    void selectTemplate(const QString& formNo) { QVERIFY(testsupport::selectTemplate(*m_dm, formNo)); }
    // A print on the template's printer, held in the queue; nothing else connected to the host.
    PrintRequest resetRun() {
        // Clears hooks that an earlier slot set with lambdas capturing its own locals by
        // reference. Otherwise a later run would call into variables that no longer exist. The job
        // option keeps each job held in the queue, so the server never passes it to a device.
        m_prt->showPreview = nullptr;
        m_prt->AcPrtRecordSaveType = nullptr;
        PrintRequest request;
        request.jobOptions = {{"job-hold-until", "indefinite"}};
        return request;
    }
    PrintRequest pdfRequest(const QString& file) {
        PrintRequest request = resetRun();
        request.pdfFile = file;
        return request;
    }
    int savedRecords(const QString& payee) {
        // The payee is pasted into the SQL text, so it must not contain a single quote.
        return one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '" + payee + "'").toInt();
    }
    void restorePrinters() {
        // Deletes both test printers and adds them back: TestTrays through addTrayPrinter, and
        // TestPDF as a queue writing to a file under the server's directory. TestPDF is then made
        // the server's default. Each call returns an error text, and any nonempty one fails the
        // slot.
        m_cups.lpadmin({"-x", "TestTrays"});
        m_cups.lpadmin({"-x", "TestPDF"});
        for (const QString& failed :
             {m_cups.addTrayPrinter(),
              m_cups.lpadmin({"-p", "TestPDF", "-E", "-v", "file://" + m_cups.dir() + "/out/pdf.out"}),
              m_cups.lpadmin({"-d", "TestPDF"})})
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void automaticBin() {
        // Clears the template's printer name and selects the automatic bin with tray 0. Slots that
        // call it do not inherit a printer or tray left by an earlier slot.
        db().execute("UPDATE PRINTER SET PNAME = '', PNOTE = '自動選取', TRAY = 0 WHERE FORMNO = 'TWDEMO01'");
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
    void runLeavesThePageAsBuilt();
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
    void pdfTargetsRefused_data();
    void pdfTargetsRefused();
    void pdfTargetsReplaced_data();
    void pdfTargetsReplaced();
    void pdfToDeviceThatIsFull();
    void fullDisk_data();
    void fullDisk();
    void stopsAtSafePoints_data();
    void stopsAtSafePoints();
    void longPayeeFitsItsLine();
    void processedWhilePrintingPrintsWhatDSPrints();
};

void TestPrintRun::initTestCase() {
    const QString error = m_cups.start();
    // A server that does not start fails here, before any printer is added or the program fixture
    // is started.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    restorePrinters();
    startUp();
}

void TestPrintRun::specialTemplates_data() {
    QTest::addColumn<QString>("formNo");
    QTest::addColumn<bool>("special");
    // Only these three numbers count as special. A shorter prefix, a neighbouring number and the
    // demo template do not.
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
    // Sizes are width by height in millimetres. The custom paper takes the form's own 203 by 89,
    // A3 stays portrait, and orientations 1 and 2 both turn A4 to 297 by 210.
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
    // For the unknown paper name, A3 is applied first so there is a known size to keep. Otherwise
    // the expected size would depend on what the previous data row left behind.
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
    const QString pdf = testsupport::scratchDir() + "/cheques.pdf";
    m_prt->AcGoPrinting(pdfRequest(pdf));
    // The summary names the written file and the page count: one page for each of the two keyed
    // rows.
    QCOMPARE(m_prt->lastRunSummary, QString("已寫入 %1（2 頁）").arg(pdf));
    QCOMPARE(pdfPages(pdf), 2);
    const auto words = wordsInMm(pdf, 1);
    // The payee starts at the item's left edge (30 mm) on the 憑票支付 line (32 … 39 mm).
    QVERIFY(words.contains("台灣範例實業"));
    QVERIFY(qAbs(words.value("台灣範例實業").x() - 30) < 1.0);
    QVERIFY(words.value("台灣範例實業").y() > 31 && words.value("台灣範例實業").y() < 37);
    QVERIFY(words.contains("壹萬貳仟參佰肆拾伍元整"));
    QVERIFY(words.contains("113"));
    // The second row's amount, 800, appears on page 2 written in words.
    QCOMPARE(wordsInMm(pdf, 2).contains("捌佰元整"), true);
}

void TestPrintRun::previewThenPrintPrintsTheRowsOnce() {
    selectTemplate("TWDEMO01");
    keyIn({{"預覽的受款人", "500", "2024/05/01", ""}});
    PrintRequest preview = resetRun();
    // A preview run calls showPreview with the built pages and the request instead of printing.
    // That lets the lambda below count pages and keep the request it was given.
    preview._Preview = true;
    preview.printerOverride = "TestTrays";
    int previewPages = 0;
    PrintRequest shown;
    m_prt->showPreview = [&](const report::PreparedReport& pages, const PrintRequest& request) {
        previewPages = int(pages.pages.size());
        shown = request;
    };
    m_prt->AcGoPrinting(preview);
    QCOMPARE(previewPages, 1);
    QCOMPARE(shown.printerOverride, QString("TestTrays")); // the preview knows what it previews
    QCOMPARE(one("SELECT A1 FROM DS"), QString("預覽的受款人"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '預覽的受款人'"), QString("0")); // nothing saved

    // The working rows change; printing from the preview prints what was previewed, once.
    keyIn({{"改過的受款人", "600", "2024/05/01", ""}});
    PrintRequest fromPreview = pdfRequest(testsupport::scratchDir() + "/from-preview.pdf");
    // fromPreview prints the rows already in DS rather than the new key-in. The PDF therefore
    // shows the previewed payee, not the changed one.
    fromPreview.fromPreview = true;
    m_prt->AcGoPrinting(fromPreview);
    QCOMPARE(pdfPages(fromPreview.pdfFile), 1);
    QVERIFY(wordsInMm(fromPreview.pdfFile).contains("預覽的受款人"));
    // Any other print processes the working rows again (the caller rebuilds them from the key-in).
    keyIn({{"改過的受款人", "600", "2024/05/01", ""}});
    const QString fresh = testsupport::scratchDir() + "/fresh.pdf";
    m_prt->AcGoPrinting(pdfRequest(fresh));
    QVERIFY(wordsInMm(fresh).contains("改過的受款人"));
}

// A run previews or prints a copy of the page: the paper of the preview and the form picture of
// the print do not stay on the page as built.
void TestPrintRun::runLeavesThePageAsBuilt() {
    selectTemplate("TWDEMO01");
    // A4 is set so that the built page differs from the form's own size. After the preview,
    // QuickRep1 must still be A4 portrait, 210 by 297, with its background visible.
    m_dm->tpl._PrtPaper = "A4";
    keyIn({{"複本", "1", "2024/05/01", ""}});
    PrintRequest preview = resetRun();
    preview._Preview = true;
    preview._PreviewFormImg = true;
    QSizeF previewed;
    m_prt->showPreview = [&](const report::PreparedReport& pages, const PrintRequest&) {
        previewed = pages.pageSize;
    };
    m_prt->AcGoPrinting(preview);
    QCOMPARE(previewed, QSizeF(203, 89)); // the form itself
    QCOMPARE(m_prt->QuickRep1.pageSize(), QSizeF(210, 297));
    QVERIFY(m_prt->QuickRep1.background.visible);

    // A print with the form picture on paper, moved by the offsets: the page keeps its picture
    // where page assembly put it, and a print without the picture leaves it as well.
    db().execute("UPDATE PRINTER SET PBTOP = 3, PBLEFT = 4 WHERE FORMNO = 'TWDEMO01'");
    // Selected again so the offsets just written to PRINTER are read from the database.
    selectTemplate("TWDEMO01");
    PrintRequest print = pdfRequest(testsupport::scratchDir() + "/with-picture.pdf");
    print._PreviewFormImg = true;
    print._QRI000Prt = true;
    keyIn({{"複本", "1", "2024/05/01", ""}});
    m_prt->AcGoPrinting(print);
    // The picture stays at the page origin with the form's size, even though the offsets are 3 and
    // 4 mm.
    QCOMPARE(m_prt->QuickRep1.background.rect, QRectF(0, 0, 203, 89));
    QVERIFY(m_prt->QuickRep1.background.visible);
    const qint64 withPicture = QFileInfo(print.pdfFile).size();
    print._QRI000Prt = false;
    print.pdfFile = testsupport::scratchDir() + "/without-picture.pdf";
    keyIn({{"複本", "1", "2024/05/01", ""}});
    m_prt->AcGoPrinting(print);
    QCOMPARE(m_prt->QuickRep1.background.rect, QRectF(0, 0, 203, 89));
    // File size shows whether the picture was drawn. Without it the PDF must be under half the
    // size of the one with it.
    QVERIFY2(QFileInfo(print.pdfFile).size() * 2 < withPicture,
             qPrintable(QString("%1 / %2").arg(QFileInfo(print.pdfFile).size()).arg(withPicture)));
    // Offsets go back to zero so later slots that select TWDEMO01 start from the plain template.
    db().execute("UPDATE PRINTER SET PBTOP = 0, PBLEFT = 0 WHERE FORMNO = 'TWDEMO01'");
}

void TestPrintRun::jobWithTrayAndCopies_data() {
    QTest::addColumn<QString>("bin");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("inputSlot");
    QTest::newRow("tray 2, two copies") << "Tray 2" << 2 << "Tray2";
    // The automatic bin sends no InputSlot option at all, so the attribute reads as empty.
    QTest::newRow("automatic bin") << "自動選取" << 1 << "";
}

void TestPrintRun::jobWithTrayAndCopies() {
    QFETCH(QString, bin);
    QFETCH(int, copies);
    QFETCH(QString, inputSlot);
    // The printer name is stored in other case with surrounding blanks, and the job must still
    // land on TestTrays. The TRAY column is 2 for Tray 2 and 0 for the automatic bin.
    db().execute("UPDATE PRINTER SET PNAME = ' testtrays ', PNOTE = ?, TRAY = ? WHERE FORMNO = 'TWDEMO01'",
                 {Value(bin), Value(bin == "Tray 2" ? 2 : 0)});
    // For this one-across form QRFIELD_NUM is the number of copies. It is set back to 1 at the end
    // of the slot.
    db().execute("UPDATE FORM SET QRFIELD_NUM = ? WHERE FORMNO = 'TWDEMO01'", {Value(copies)});
    selectTemplate("TWDEMO01");
    keyIn({{"甲", "1", "2024/05/01", ""}});
    m_prt->AcGoPrinting(resetRun());
    const QStringList summary = m_prt->lastRunSummary.split("工作 ");
    QVERIFY2(summary.size() == 2, qPrintable(m_prt->lastRunSummary));
    // The job id is the text after the job word up to the full-width comma. For example, a summary
    // containing "工作 12，" gives job 12. The split must find exactly one job word.
    const int job = summary[1].section(QChar(u'，'), 0, 0).toInt();
    const QMap<QString, QString> attrs = print::jobAttributes(job);
    QVERIFY(attrs.value("job-printer-uri").endsWith("/printers/TestTrays"));
    QCOMPARE(attrs.value("copies"), QString::number(copies));
    QCOMPARE(attrs.value("InputSlot"), inputSlot);
    // The form's own 203 by 89 mm size is sent as a custom media name, and no orientation is
    // requested.
    QCOMPARE(attrs.value("media"), QString("custom_203x89mm_203x89mm"));
    QVERIFY(!attrs.contains("orientation-requested"));
    db().execute("UPDATE FORM SET QRFIELD_NUM = 1 WHERE FORMNO = 'TWDEMO01'");
}

void TestPrintRun::printerNotInstalledUsesDefault() {
    db().execute(
        "UPDATE PRINTER SET PNAME = 'Gone Printer', PNOTE = '自動選取', TRAY = 0 WHERE FORMNO = 'TWDEMO01'");
    selectTemplate("TWDEMO01");
    keyIn({{"乙", "2", "2024/05/01", ""}});
    m_prt->AcGoPrinting(resetRun());
    // Gone Printer is not on the server, so the run falls back to the default printer set in
    // restorePrinters. The summary names the printer actually used.
    QVERIFY2(m_prt->lastRunSummary.contains("TestPDF"), qPrintable(m_prt->lastRunSummary));
}

void TestPrintRun::failedPrintSavesNothing() {
    // A bin the printer does not have: refused, and neither key-in record nor print records.
    db().execute(
        "UPDATE PRINTER SET PNAME = 'TestTrays', PNOTE = 'Tray 9', TRAY = 9 WHERE FORMNO = 'TWDEMO01'");
    selectTemplate("TWDEMO01");
    keyIn({{"不該儲存", "3", "2024/05/01", ""}});
    PrintRequest request = resetRun();
    bool recordsWritten = false;
    // The hook only records that the save step was reached. With the DSTRECORD count it shows that
    // neither the key-in record nor the print records were written.
    m_prt->AcPrtRecordSaveType = [&] { recordsWritten = true; };
    try {
        m_prt->AcGoPrinting(request);
        QFAIL("a job for a missing bin was sent");
    } catch (const print::PrintError& e) {
        QVERIFY2(e.message().contains("Tray 9") && e.message().contains("未儲存"), qPrintable(e.message()));
    }
    QVERIFY(!recordsWritten);
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '不該儲存'"), QString("0"));
    // A printer that refuses the job is reported the same way.
    db().execute("UPDATE PRINTER SET PNOTE = '自動選取', TRAY = 0 WHERE FORMNO = 'TWDEMO01'");
    selectTemplate("TWDEMO01");
    keyIn({{"不該儲存", "3", "2024/05/01", ""}});
    request.printerOverride = "TestTrays";
    // With both printers removed, the override included, the server has nowhere to send the job.
    m_cups.lpadmin({"-x", "TestTrays"});
    m_cups.lpadmin({"-x", "TestPDF"});
    try {
        m_prt->AcGoPrinting(request);
        QFAIL("printing without any printer succeeded");
    } catch (const print::PrintError& e) {
        QVERIFY2(e.message().startsWith("列印失敗，未儲存輸入記錄與列印記錄："), qPrintable(e.message()));
    }
    QVERIFY(!recordsWritten);
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '不該儲存'"), QString("0"));
    // Brings back both printers and the default, so later slots print as before.
    restorePrinters();
}

void TestPrintRun::keyInRecordStampsEveryRow() {
    db().execute("UPDATE PRINTER SET PNAME = '', PNOTE = '自動選取', TRAY = 0 WHERE FORMNO = 'TWDEMO01'");
    selectTemplate("TWDEMO01");
    keyIn({{"丙", "10", "2024/05/01", ""}, {"丁", "20", "2024/05/02", ""}, {"戊", "30", "2024/05/03", ""}});
    // Every key-in column is filed, the last one too.
    db().execute("UPDATE DSTSRC SET A101 = 'a101-' || ITEM_NO, A170 = 'a170-' || ITEM_NO");
    // Records saved by another print in the same second keep their own template.
    const QDateTime now = QDateTime::currentDateTime();
    // Three records from another template, stamped with now and the next two seconds in ORGNO, so
    // the run's stamp probably equals one of theirs. The last check shows those records keep their
    // own FORMNO and ACCNO.
    for (int s = 0; s <= 2; ++s)
        db().execute("INSERT INTO DSTRECORD (ITEM_NO, A1, ORGNO, COUNTRYSN, CORPNO, FORMNO, ACCNO) "
                     "VALUES (1, 'other', ?, 'HK', '100', 'HK01', '9')",
                     {Value(now.addSecs(s).toString("yyyy/MM/dd HH:mm:ss"))});
    const PrintRequest request = resetRun();
    bool recordsWritten = false;
    m_prt->AcPrtRecordSaveType = [&] { recordsWritten = true; };
    m_prt->AcGoPrinting(request);
    QVERIFY(recordsWritten);
    // After a successful run _DSTRECTIME holds the stamp written into ORGNO of each saved record.
    const QString stamp = m_dm->_DSTRECTIME;
    QVERIFY(!stamp.isEmpty());
    // The stamp goes into the saved rows only; the key-in rows keep what was keyed.
    QCOMPARE(one("SELECT COUNT(*) FROM DSTSRC WHERE A170 = '" + stamp + "'"), QString("0"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTSRC WHERE A170 LIKE 'a170-%'"), QString("3"));
    // Saved rows are found by their stamp. Ordered by ITEM_NO, the third is the third keyed row,
    // so A101 and A170 read a101-3 and a170-3 from the update above.
    const fb::Result r = db().execute("SELECT A1, COUNTRYSN, CORPNO, FORMNO, A101, A170 FROM DSTRECORD "
                                      "WHERE ORGNO = ? AND A1 IN ('丙', '丁', '戊') ORDER BY ITEM_NO",
                                      {Value(stamp)});
    QCOMPARE(r.rows.size(), 3);
    QCOMPARE(r.rows[2][0].toString(), QString("戊"));
    QCOMPARE(r.rows[0][3].toString(), QString("TWDEMO01"));
    QCOMPARE(r.rows[2][4].toString(), QString("a101-3"));
    QCOMPARE(r.rows[2][5].toString(), QString("a170-3"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD WHERE A1 = 'other' AND FORMNO = 'HK01' AND ACCNO = '9'"),
             QString("3"));
}

// 05003 is one of the special numbers. With QRFIELD_NUM 3 the single keyed row becomes three
// identical rows in DS and three PDF pages.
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
    // Only the first column is keyed; an empty amount and date are accepted for this template.
    keyIn({{"收據", "", "", ""}});
    const QString pdf = testsupport::scratchDir() + "/special.pdf";
    m_prt->AcGoPrinting(pdfRequest(pdf));
    QCOMPARE(one("SELECT COUNT(*) FROM DS WHERE A1 = '收據'"), QString("3"));
    QCOMPARE(pdfPages(pdf), 3);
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
    // QRFIELD_NUM 3 is read as forms across the sheet. Four rows on this three-across form still
    // make one job asking for one copy.
    QCOMPARE(m_dm->tpl._FormNum, 3);
    keyIn({{"一", "", "", ""}, {"二", "", "", ""}, {"三", "", "", ""}, {"四", "", "", ""}});
    m_prt->AcGoPrinting(resetRun());
    const int job = m_prt->lastRunSummary.split("工作 ").value(1).section(QChar(u'，'), 0, 0).toInt();
    QVERIFY2(job > 0, qPrintable(m_prt->lastRunSummary));
    QCOMPARE(print::jobAttributes(job).value("copies"), QString("1"));
}

void TestPrintRun::commandLine() {
    const QString dir = testsupport::scratchDir();
    m_cliDir = dir;
    QProcess init;
    // Builds a separate demo database in a fresh directory with the program's own init-db command,
    // waiting up to a minute.
    init.start(QUILLON_EXE, {"init-db", "--demo", "--dir", dir});
    QVERIFY(init.waitForFinished(60000));
    QCOMPARE(init.exitCode(), 0);
    QFile rows(dir + "/rows.txt");
    QVERIFY(rows.open(QIODevice::WriteOnly));
    // Tab-separated rows. The second has no last column and gives its date in a form other than
    // the first row's.
    rows.write("台灣範例實業股份有限公司\t12345\t2024/05/01\t三月份貨款\n王小明\t800\t113/12/31\t\n");
    rows.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The rows and PDF paths are relative, so they resolve in this directory.
    p.setWorkingDirectory(dir);
    p.start(QUILLON_EXE, {"print", "--template", "TW/998/TWDEMO01", "--rows", "rows.txt", "--pdf", "out.pdf",
                          "--dir", dir});
    QVERIFY(p.waitForFinished(60000));
    // The program's merged output becomes the failure message.
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QCOMPARE(pdfPages(dir + "/out.pdf"), 2);
    const auto words = wordsInMm(dir + "/out.pdf", 1);
    QVERIFY(qAbs(words.value("台灣範例實業股份有限公司").x() - 30) < 1.0);
    QVERIFY(words.contains("壹萬貳仟參佰肆拾伍元整"));
    const auto second = wordsInMm(dir + "/out.pdf", 2);
    // The second row's date is printed as three separate words on page 2.
    QVERIFY(second.contains("113") && second.contains("12") && second.contains("31"));
}

void TestPrintRun::commandLineErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("rowsContent");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Data errors exit with 1. A template key without its three slash-separated parts is a usage
    // error and exits with 2.
    QTest::newRow("unknown template")
        << QStringList{"--template", "TW/998/NOPE"} << QByteArray("a\t1\n") << 1 << "找不到範本";
    // These two bytes are not valid UTF-8. The rows file must be refused with a message naming
    // UTF-8.
    QTest::newRow("not UTF-8") << QStringList{"--template", "TW/998/TWDEMO01"} << QByteArray("\xb1\xe4\t1\n")
                               << 1 << "UTF-8";
    QByteArray wide;
    // Each "x\t" adds a field, giving more fields than the key-in columns A1 to A170 hold, so the
    // error names A170.
    for (int i = 0; i < 171; ++i)
        wide += "x\t";
    QTest::newRow("beyond A170") << QStringList{"--template", "TW/998/TWDEMO01"} << wide << 1 << "A170";
    // A ten-digit amount is refused because it cannot fit the amount boxes.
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
    // "print" goes first, and the rows, PDF and program directory always come after the row's own
    // arguments.
    p.start(QUILLON_EXE, QStringList{"print"} + args +
                             QStringList{"--rows", rowsFile, "--pdf", testsupport::scratchDir() + "/x.pdf",
                                         "--dir", m_cliDir});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(out.contains(message), qPrintable(out));
}

// ---- PDF files that would destroy something -----------------------------------------------------

void TestPrintRun::pdfTargetsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the database") << "database"
                                  << "資料庫檔";
    QTest::newRow("the database by a relative path") << "database relative"
                                                     << "資料庫檔";
    QTest::newRow("the database through a link") << "database link"
                                                 << "資料庫檔";
    QTest::newRow("the settings") << "settings"
                                  << "設定檔";
    QTest::newRow("the database location") << "location"
                                           << "資料庫位置設定檔";
    QTest::newRow("the rows file") << "rows"
                                   << "這次列印讀取的檔案";
    QTest::newRow("the rows file named through a link") << "rows link"
                                                        << "這次列印讀取的檔案";
    QTest::newRow("a file that is not a PDF") << "not a pdf"
                                              << "不是 PDF";
    QTest::newRow("an empty file") << "empty"
                                   << "不是 PDF";
    QTest::newRow("a folder") << "folder"
                              << "資料夾";
}

// Each kind aims the PDF at something the run must not overwrite. The run must throw a PrintError
// that starts with kPrintFailed and names the reason. Afterwards the guarded bytes, both folder
// listings and the database must all be unchanged.
void TestPrintRun::pdfTargetsRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    automaticBin();
    selectTemplate("TWDEMO01");
    keyIn({{"拒絕寫入", "5", "2024/05/01", ""}});
    const QString dir = testsupport::scratchDir();
    const QString database = QFileInfo(m_dm->SQLConnection1.database()).absoluteFilePath();
    const QString rows = dir + "/rows.txt";
    writeFile(rows, "拒絕寫入\t5\t2024/05/01\t\n");
    writeFile(dir + "/notes.pdf", "meeting notes, not a PDF\n");
    writeFile(dir + "/empty.pdf", "");
    QVERIFY(QDir().mkpath(dir + "/sub"));
    // Both links are made before every case, so each case's before-and-after listings include
    // them.
    QVERIFY(QFile::link(database, dir + "/database.pdf"));
    QVERIFY(QFile::link(rows, dir + "/rows-link.txt"));

    PrintRequest request = resetRun();
    // protectedFiles names the files this run reads. In the rows-link case the file is named only
    // through a link, so the check has to resolve links.
    request.protectedFiles = {rows};
    QString guarded; // a file that must keep its bytes
    if (kind == "database") {
        request.pdfFile = database;
    } else if (kind == "database relative") {
        // The database reached from the current directory through sub/.., so the check must
        // compare resolved paths.
        request.pdfFile =
            QDir::current().relativeFilePath(dir + "/sub") + "/../" + QDir(dir).relativeFilePath(database);
    } else if (kind == "database link") {
        request.pdfFile = dir + "/database.pdf";
    } else if (kind == "settings") {
        request.pdfFile = m_dir + "/quillon.conf";
        guarded = request.pdfFile;
    } else if (kind == "location") {
        request.pdfFile = m_dir + "/online.txt";
        guarded = request.pdfFile;
    } else if (kind == "rows") {
        request.pdfFile = dir + "/sub/../rows.txt";
        guarded = rows;
    } else if (kind == "rows link") {
        request.protectedFiles = {dir + "/rows-link.txt"};
        request.pdfFile = rows;
        guarded = rows;
    } else if (kind == "not a pdf") {
        request.pdfFile = dir + "/notes.pdf";
        guarded = request.pdfFile;
    } else if (kind == "empty") {
        request.pdfFile = dir + "/empty.pdf";
        guarded = request.pdfFile;
    } else if (kind == "folder") {
        request.pdfFile = dir + "/sub";
    }
    // Bytes of the guarded file before the run, compared with its bytes afterwards.
    const QByteArray before = guarded.isEmpty() ? QByteArray() : readAll(guarded);
    const QStringList entries = entriesOf(dir);
    const QStringList programEntries = entriesOf(m_dir);
    bool recordsWritten = false;
    m_prt->AcPrtRecordSaveType = [&] { recordsWritten = true; };
    try {
        m_prt->AcGoPrinting(request);
        QFAIL(qPrintable("written: " + m_prt->lastRunSummary));
    } catch (const print::PrintError& e) {
        QVERIFY2(e.message().startsWith(printing::kPrintFailed) && e.message().contains(reason),
                 qPrintable(e.message()));
    }
    QVERIFY(!recordsWritten);
    QCOMPARE(savedRecords("拒絕寫入"), 0);
    if (!guarded.isEmpty())
        QCOMPARE(readAll(guarded), before);
    QCOMPARE(entriesOf(dir), entries);
    QCOMPARE(entriesOf(m_dir), programEntries);
    // The database must not begin with the PDF signature, not even after a partial write.
    QVERIFY(!readAll(database).startsWith("%PDF-"));
    QCOMPARE(one("SELECT COUNT(*) FROM FORM WHERE FORMNO = 'TWDEMO01'"), QString("1")); // still the database
}

void TestPrintRun::pdfTargetsReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a new file by a relative path") << "relative";
    QTest::newRow("an earlier PDF") << "earlier";
    QTest::newRow("a link to a PDF") << "link";
    QTest::newRow("a link that leads nowhere") << "dangling";
}

// What may be written is replaced whole; a symbolic link is replaced by the file, and what it
// pointed to is left alone.
void TestPrintRun::pdfTargetsReplaced() {
    QFETCH(QString, kind);
    automaticBin();
    selectTemplate("TWDEMO01");
    // The payee is unique per data row, so savedRecords counts only this row's save.
    const QString payee = "新的支票" + kind;
    keyIn({{payee, "6", "2024/05/01", ""}});
    const QString dir = testsupport::scratchDir();
    const QString target = dir + "/cheque.pdf";
    writeFile(dir + "/other.pdf", "%PDF-1.4 another document\n");
    QStringList expected{"cheque.pdf"};
    PrintRequest request = resetRun();
    request.pdfFile = target;
    if (kind == "relative") {
        request.pdfFile = QDir::current().relativeFilePath(target);
        QVERIFY(QFileInfo(request.pdfFile).isRelative());
    } else if (kind == "earlier") {
        writeFile(target, "%PDF-1.4 an earlier print\n");
    } else if (kind == "link") {
        QVERIFY(QFile::link(dir + "/other.pdf", target));
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(dir + "/missing.pdf", target));
    }
    // The listing expected afterwards: the target and other.pdf, sorted the same way entriesOf
    // sorts.
    expected << "other.pdf";
    expected.sort();
    m_prt->AcGoPrinting(request);
    QVERIFY2(m_prt->lastRunSummary.startsWith("已寫入"), qPrintable(m_prt->lastRunSummary));
    // A link at the target is replaced by a regular file. The link's own target keeps its bytes,
    // and a dangling link does not create missing.pdf.
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(pdfPages(target), 1);
    QVERIFY(wordsInMm(target).contains(payee));
    QCOMPARE(readAll(dir + "/other.pdf"), QByteArray("%PDF-1.4 another document\n"));
    QVERIFY(!QFileInfo::exists(dir + "/missing.pdf"));
    QCOMPARE(entriesOf(dir), expected); // no temporary file left
    // A successful write saves the key-in record, exactly once.
    QCOMPARE(savedRecords(payee), 1);
}

// ---- output that fails ------------------------------------------------------------------------

// A device that refuses every byte is never written: the run fails, nothing is saved, and the
// device is still what it was.
void TestPrintRun::pdfToDeviceThatIsFull() {
    automaticBin();
    selectTemplate("TWDEMO01");
    keyIn({{"寫不進去", "7", "2024/05/01", ""}});
    const QStringList devices = entriesOf("/dev");
    // /dev/full takes no bytes, so every write fails.
    const PrintRequest request = pdfRequest("/dev/full");
    bool recordsWritten = false;
    m_prt->AcPrtRecordSaveType = [&] { recordsWritten = true; };
    try {
        m_prt->AcGoPrinting(request);
        QFAIL(qPrintable("reported as written: " + m_prt->lastRunSummary));
    } catch (const print::PrintError& e) {
        QVERIFY2(e.message().startsWith(printing::kPrintFailed) && e.message().contains("/dev/full"),
                 qPrintable(e.message()));
    }
    QVERIFY(!recordsWritten);
    QCOMPARE(savedRecords("寫不進去"), 0);
    QVERIFY(m_prt->lastRunSummary.isEmpty());
    QCOMPARE(entriesOf("/dev"), devices);
    // The device node must still exist and not have been turned into a regular file.
    QVERIFY(QFileInfo::exists("/dev/full") && !QFileInfo("/dev/full").isFile());
}

void TestPrintRun::fullDisk_data() {
    QTest::addColumn<bool>("spool");
    QTest::newRow("PDF file") << false;
    QTest::newRow("spool file of a print job") << true;
}

// A disk that fills up while the pages are written: the run fails with the system's reason, the
// partial file is removed (an earlier file stays whole), no job is sent and nothing is saved.
void TestPrintRun::fullDisk() {
    QFETCH(bool, spool);
    const QString small = testsupport::scratchDir() + "/small";
    // 192 KiB is meant to fill up while the 300 rows below are written. Without privileges to
    // mount, the slot is skipped.
    SmallDisk disk(small, "192k");
    if (!disk.mounted())
        QSKIP(qPrintable("a small tmpfs cannot be mounted here: " + disk.error()));
    automaticBin();
    selectTemplate("TWDEMO01");
    QList<QStringList> rows;
    for (int i = 1; i <= 300; ++i)
        rows << QStringList{"磁碟已滿受款人" + QString::number(i), QString::number(1000 + i), "2024/05/01",
                            "備註"};
    keyIn(rows);

    PrintRequest request = resetRun();
    const QByteArray earlier("%PDF-1.4 the earlier file, kept whole\n");
    QStringList left;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    if (spool) {
        // Pointing TMPDIR at the small disk makes the print job's spool file land there. It is
        // restored after the try block, whether or not the run threw.
        qputenv("TMPDIR", QFile::encodeName(small));
    } else {
        request.pdfFile = small + "/cheques.pdf";
        // An earlier file at the target must survive the failed run byte for byte.
        writeFile(request.pdfFile, earlier);
        left << "cheques.pdf";
    }
    const int jobs = jobCount();
    bool recordsWritten = false;
    m_prt->AcPrtRecordSaveType = [&] { recordsWritten = true; };
    QString message;
    try {
        m_prt->AcGoPrinting(request);
    } catch (const print::PrintError& e) {
        message = e.message();
    }
    if (spool)
        qputenv("TMPDIR", tmpdir);
    QVERIFY2(message.startsWith(printing::kPrintFailed) && message.contains(systemReason(ENOSPC)),
             qPrintable(message.isEmpty() ? "reported as done: " + m_prt->lastRunSummary : message));
    QVERIFY(!recordsWritten);
    QCOMPARE(savedRecords("磁碟已滿受款人1"), 0);
    QCOMPARE(jobCount(), jobs);
    // Only the earlier PDF may remain. In the spool case the small disk must be empty.
    QCOMPARE(entriesOf(small), left);
    if (!spool)
        QCOMPARE(readAll(request.pdfFile), earlier);
}

// ---- stop requests --------------------------------------------------------------------------

void TestPrintRun::stopsAtSafePoints_data() {
    QTest::addColumn<bool>("toPrinter");
    QTest::addColumn<int>("stopRow");
    // The stop row is the key-in row whose band event requests the stop: 0 is the first of three
    // rows, 2 the last.
    QTest::newRow("PDF, while the first page is laid out") << false << 0;
    QTest::newRow("PDF, while the last page is laid out") << false << 2;
    QTest::newRow("printer, while the last page is laid out") << true << 2;
}

// A stop requested while the pages are laid out ends the run at the next safe point: the partial
// output is removed, no job is sent, nothing is saved, and the stop reaches the caller.
void TestPrintRun::stopsAtSafePoints() {
    QFETCH(bool, toPrinter);
    QFETCH(int, stopRow);
    automaticBin();
    selectTemplate("TWDEMO01");
    keyIn({{"停止一", "1", "2024/05/01", ""},
           {"停止二", "2", "2024/05/01", ""},
           {"停止三", "3", "2024/05/01", ""}});
    const QString dir = testsupport::scratchDir();
    PrintRequest request = resetRun();
    const QByteArray earlier("%PDF-1.4 kept\n");
    if (!toPrinter) {
        request.pdfFile = dir + "/stopped.pdf";
        writeFile(request.pdfFile, earlier);
    }
    const auto controls = m_prt->printControls;
    // Wraps the existing hook, calling it first, so the run lays out its bands as usual. Then a
    // stop is requested the way a SIGTERM would request it.
    m_prt->printControls = [controls, stopRow](report::BandEvent& event) {
        if (controls)
            controls(event);
        if (event.row == stopRow)
            quillon::requestStop(SIGTERM);
    };
    const int jobs = jobCount();
    bool recordsWritten = false;
    m_prt->AcPrtRecordSaveType = [&] { recordsWritten = true; };
    bool stopped = false;
    try {
        m_prt->AcGoPrinting(request);
    } catch (const quillon::Interrupted& e) {
        // The stop reaches the caller as Interrupted carrying the signal given.
        stopped = e.signal() == SIGTERM;
    }
    // The stop flag and the hook are reset before any check below, since a failing check returns
    // from the slot and would otherwise leave later slots interrupted.
    quillon::clearStop();
    m_prt->printControls = controls;
    QVERIFY2(stopped, qPrintable(m_prt->lastRunSummary));
    QVERIFY(!recordsWritten);
    QCOMPARE(savedRecords("停止一"), 0);
    QCOMPARE(jobCount(), jobs);
    if (!toPrinter) {
        QCOMPARE(readAll(request.pdfFile), earlier);
        // Only the earlier PDF is left in the folder, with its bytes unchanged.
        QCOMPARE(entriesOf(dir), QStringList{"stopped.pdf"});
    }
}

// ---- the demo cheque's payee line -------------------------------------------------------------

// A payee of 66 characters is shrunk to its line (30 … 139 mm, 32 … 39 mm) instead of running
// over the amount and the date.
void TestPrintRun::longPayeeFitsItsLine() {
    automaticBin();
    selectTemplate("TWDEMO01");
    const QString payee = QString("台灣範例實業股份有限公司").repeated(5) + "附屬事業部門";
    // Five copies of a 12-character name plus 6 more characters make 66.
    QCOMPARE(payee.size(), 66);
    keyIn({{payee, "12345", "2024/05/01", "三月份貨款"}});
    const QString pdf = testsupport::scratchDir() + "/long-payee.pdf";
    m_prt->AcGoPrinting(pdfRequest(pdf));
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    QString printed;
    QRectF box;
    // Gathers the PDF words that are pieces of the payee, in page order, and unites their boxes
    // into one rectangle.
    for (const testsupport::PdfWord& w : pages[0].words) {
        if (!payee.contains(w.text))
            continue;
        printed += w.text;
        box = box.isNull() ? w.mm : box.united(w.mm);
    }
    QCOMPARE(printed, payee);
    // The line spans 30 to 139 mm across and 32 to 39 mm down, with 0.3 mm allowed on each side.
    const QRectF line(30, 32, 109, 7);
    QVERIFY2(line.adjusted(-0.3, -0.3, 0.3, 0.3).contains(box), qPrintable(QString("payee at %1, %2 - %3, %4")
                                                                               .arg(box.left())
                                                                               .arg(box.top())
                                                                               .arg(box.right())
                                                                               .arg(box.bottom())));
    // The amount and the date keep their own places.
    QVERIFY(pages[0].word("壹萬貳仟參佰肆拾伍元整"));
    QVERIFY(pages[0].word("113"));
}

QTEST_MAIN(TestPrintRun)
// The demo cheque (import copy, amounts in words and boxes, a payee shrunk to its line) printed to
// PDF with its rows processed a chunk at a time while the pages are written (two rows a chunk)
// prints what its rows made in DS first print: the same print rows, working rows and words.
void TestPrintRun::processedWhilePrintingPrintsWhatDSPrints() {
    automaticBin();
    selectTemplate("TWDEMO01");
    QList<QStringList> rows;
    for (int i = 1; i <= 5; ++i)
        rows << QStringList{QString("受款人%1").arg(i) + (i == 3 ? QString(30, QChar(0x5927)) : QString()),
                            QString::number(1234567 * i + i), QString("2024/05/0%1").arg(i),
                            i % 2 ? QString("備註%1").arg(i) : QString()};
    // Dumps a table ordered by ITEM_NO, one string per row with fields joined by '|' and NULL
    // shown as '~', so whole tables compare as string lists.
    const auto table = [this](const QString& name) {
        QStringList out;
        for (const fb::Row& r : db().execute("SELECT * FROM " + name + " ORDER BY ITEM_NO").rows) {
            QStringList row;
            for (const Value& v : r)
                row << (v.isNull() ? QStringLiteral("~") : v.toString());
            out << row.join('|');
        }
        return out;
    };
    const QString dir = testsupport::scratchDir();

    // The rows made in DS first, then printed from DS.
    keyIn(rows);
    PrintRequest request = pdfRequest(dir + "/whole.pdf");
    // The reference run: prepareRows fills DS and DST for all rows, and only then is the sheet
    // built and delivered to whole.pdf.
    printing::prepareRows(*m_prt, request);
    printing::deliver(*m_prt, request, printing::buildSheet(*m_prt, request));
    const QStringList printRows = table("DS");
    const QStringList workRows = table("DST");
    const QList<testsupport::PdfPage> whole = testsupport::readPdf(request.pdfFile);

    // Keyed again so the chunked run starts from the same key-in as the reference run.
    keyIn(rows);
    request = pdfRequest(dir + "/chunks.pdf");
    // Two rows a chunk, so the five rows are processed as 2, 2 and 1 while the pages are written.
    printInChunks(request, 2);
    QCOMPARE(table("DST"), workRows);
    QCOMPARE(table("DS"), printRows);
    const QList<testsupport::PdfPage> chunks = testsupport::readPdf(request.pdfFile);
    // One page for each keyed row, in both files.
    QCOMPARE(whole.size(), rows.size());
    QCOMPARE(chunks.size(), whole.size());
    // Empty only when every page of the two files matches.
    const QString difference = testsupport::pageDifference(chunks, whole);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

#include "tst_printrun.moc"
