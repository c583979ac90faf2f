// Printers, paper bins and print jobs against a private print server with three queues: a PDF
// printer (the default), a PostScript printer with trays that writes what it would print into a
// file, and a queue without a driver. Jobs that only need to be read back are held in the queue.

#include "CupsTestServer.h"
#include "platform/print/PrintJob.h"
#include "platform/print/Printers.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtTest>

using namespace print;

namespace {

// A one-page PDF whose page is widthMm x heightMm as given (no turning into portrait).
QString writePdf(const QString& path, double widthMm, double heightMm) {
    // A custom size in millimetres keeps width and height as given; with zero margins the page is
    // the whole sheet.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // Some text so the page is not blank; the point is in the writer's device units, not
    // millimetres.
    painter.drawText(QPointF(100, 200), "12345");
    painter.end();
    return path;
}

// Waits until the job has ended and returns its final state.
QString waitForEnd(int jobId) {
    // Polls the job's state every 200 ms for at most 60 seconds and stops at completed, aborted or
    // canceled; after a timeout it returns the last state read, which then fails the caller's
    // comparison.
    QElapsedTimer clock;
    clock.start();
    QString state;
    while (clock.elapsed() < 60000) {
        state = jobAttributes(jobId).value("job-state");
        if (state == "completed" || state == "aborted" || state == "canceled")
            break;
        QThread::msleep(200);
    }
    return state;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
    testsupport::CupsTestServer m_server;
    // Path of the 203 x 89 mm PDF written in initTestCase and sent by most jobs.
    QString m_pdf;

    // A job for the 203 x 89 mm PDF whose job-hold-until of indefinite keeps it pending-held in
    // the queue, so its attributes can be read back without it being printed.
    PrintJob heldJob(const QString& printer) const {
        PrintJob job;
        job.printer = printer;
        job.pdfFile = m_pdf;
        job.pageSizeMm = QSizeF(203, 89);
        job.moreOptions = {{"job-hold-until", "indefinite"}};
        return job;
    }

private slots:
    void initTestCase();
    // Stops the private server after the last slot.
    void cleanupTestCase() { m_server.stop(); }
    void printersAndDefault();
    void binsOfPrinters_data();
    void binsOfPrinters();
    void storedBinFoundByName_data();
    void storedBinFoundByName();
    void mediaNames_data();
    void mediaNames();
    void jobRecordedAsAsked_data();
    void jobRecordedAsAsked();
    void sheetPrintedAtItsSize_data();
    void sheetPrintedAtItsSize();
    void refusedJobs_data();
    void refusedJobs();
    void serverNotRunning();
};

void TestPrint::initTestCase() {
    // start() returns an error text, empty on success.
    const QString error = m_server.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // TestPDF goes on the cups-pdf backend with its PPD, TestRaw on a file device with no -m and
    // so no driver, and -d makes TestPDF the default; -E enables each queue and lets it accept
    // jobs.
    const QList<QStringList> admin = {
        {"-p", "TestPDF", "-E", "-v", "cups-pdf:/", "-m", "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"},
        {"-p", "TestRaw", "-E", "-v", "file:///dev/null"},
        {"-d", "TestPDF"},
    };
    for (const QStringList& args : admin) {
        const QString failed = m_server.lpadmin(args);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    // The third queue, TestTrays, is added by the server helper rather than by these lpadmin
    // calls.
    const QString failed = m_server.addTrayPrinter();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The sample PDF is written under the server's out directory.
    m_pdf = writePdf(m_server.dir() + "/out/cheque.pdf", 203, 89);
}

void TestPrint::printersAndDefault() {
    const QStringList printers = installedPrinters();
    // Exactly the three queues set up in initTestCase.
    QCOMPARE(printers.size(), 3);
    for (const char* name : {"TestPDF", "TestTrays", "TestRaw"})
        QVERIFY2(printers.contains(name), name);
    QCOMPARE(defaultPrinter(), QString("TestPDF"));
    // Blanks around the name are dropped and case is ignored; the installed spelling comes back.
    QCOMPARE(findPrinter("  testtrays "), QString("TestTrays"));
    // A prefix is no match, and an empty name finds nothing either.
    QCOMPARE(findPrinter("TestTray"), QString());
    QCOMPARE(findPrinter(""), QString());
}

using Bins = QList<PaperBin>;

void TestPrint::binsOfPrinters_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<Bins>("expected");
    // The automatic entry has number 0 and neither option nor choice.
    const PaperBin automatic{kAutoBinName, 0, {}, {}};
    // The PPD's own "Auto" choice is the automatic entry; a choice without text is named by its
    // keyword; a long text is cut to the stored length.
    const Bins trays{automatic,
                     {"Tray 1", 1, "InputSlot", "Tray1"},
                     {"Tray 2", 2, "InputSlot", "Tray2"},
                     {"Manual Feed", 3, "InputSlot", "Manual"},
                     {"Envelope", 4, "InputSlot", "Envelope"},
                     {"Large Capacity Feeder Tr", 5, "InputSlot", "LargeCapacity"}};
    // After the automatic entry the trays are numbered from 1; the cut name keeps 24 characters.
    QTest::newRow("trays") << "TestTrays" << trays;
    // The printer is found whatever the case of its name.
    QTest::newRow("name in other case") << "testtrays" << trays;
    // A PPD without InputSlot choices, or no PPD at all, still yields the automatic bin alone.
    QTest::newRow("PPD without trays") << "TestPDF" << Bins{automatic};
    QTest::newRow("queue without driver") << "TestRaw" << Bins{automatic};
    // An unknown printer yields no bins, not even the automatic one.
    QTest::newRow("not installed") << "NoSuch" << Bins{};
}

void TestPrint::binsOfPrinters() {
    QFETCH(QString, printer);
    QFETCH(Bins, expected);
    const Bins bins = paperBins(printer);
    QCOMPARE(bins.size(), expected.size());
    for (int i = 0; i < bins.size(); ++i) {
        QCOMPARE(bins[i].name, expected[i].name);
        QCOMPARE(bins[i].number, expected[i].number);
        QCOMPARE(bins[i].option, expected[i].option);
        QCOMPARE(bins[i].choice, expected[i].choice);
    }
}

void TestPrint::storedBinFoundByName_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("choice"); // "-" when no bin is found
    QTest::newRow("automatic") << kAutoBinName << "";
    // A name stored padded with trailing blanks still finds its bin.
    QTest::newRow("name with the column's blanks") << "Tray 2                                  "
                                                   << "Tray2";
    QTest::newRow("cut long name") << "Large Capacity Feeder Tr"
                                   << "LargeCapacity";
    // A stored keyword in lower case finds the bin by its choice.
    QTest::newRow("keyword") << "manual"
                             << "Manual";
    QTest::newRow("unknown") << "Tray 9"
                             << "-";
    // Blanks alone find nothing.
    QTest::newRow("empty") << "  "
                           << "-";
}

void TestPrint::storedBinFoundByName() {
    QFETCH(QString, stored);
    QFETCH(QString, choice);
    // Looked up among the bins of TestTrays.
    const std::optional<PaperBin> bin = findBin(paperBins("TestTrays"), stored);
    if (choice == "-") {
        QVERIFY(!bin);
        return;
    }
    QVERIFY(bin);
    QCOMPARE(bin->choice, choice);
    // An empty choice is expected exactly for the automatic bin.
    QCOMPARE(bin->isAutomatic(), choice.isEmpty());
}

void TestPrint::mediaNames_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("name");
    // A size with no standard name becomes "custom_" with width x height in millimetres twice;
    // fractions are written without trailing zeros.
    QTest::newRow("cheque") << QSizeF(203, 89) << "custom_203x89mm_203x89mm";
    QTest::newRow("fraction of a millimetre") << QSizeF(203.5, 89.25) << "custom_203.5x89.25mm_203.5x89.25mm";
    // 210 x 297 gets the standard PWG name; turned to 297 x 210 it is not matched to A4 and stays
    // custom, so the orientation is kept.
    QTest::newRow("A4") << QSizeF(210, 297) << "iso_a4_210x297mm";
    QTest::newRow("A4 lying stays lying") << QSizeF(297, 210) << "custom_297x210mm_297x210mm";
    // A zero width gives an empty name.
    QTest::newRow("no size") << QSizeF(0, 89) << "";
}

void TestPrint::mediaNames() {
    QFETCH(QSizeF, size);
    QFETCH(QString, name);
    QCOMPARE(mediaName(size), name);
}

void TestPrint::jobRecordedAsAsked_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("binName");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("inputSlot"); // empty: none recorded
    QTest::newRow("tray 2, two copies") << "TestTrays"
                                        << "Tray 2" << 2 << "Tray2";
    QTest::newRow("automatic bin") << "TestTrays" << kAutoBinName << 1 << "";
    QTest::newRow("PDF printer") << "TestPDF" << kAutoBinName << 3 << "";
}

void TestPrint::jobRecordedAsAsked() {
    QFETCH(QString, printer);
    QFETCH(QString, binName);
    QFETCH(int, copies);
    QFETCH(QString, inputSlot);
    PrintJob job = heldJob(printer);
    job.copies = copies;
    // The dereference needs the bin to be found; "Tray 2" and kAutoBinName are among these
    // printers' bins, as binsOfPrinters shows.
    job.bin = *findBin(paperBins(printer), binName);
    // submitPdf returns the job id, positive when the server accepted the job.
    const int id = submitPdf(job);
    QVERIFY(id > 0);

    const QMap<QString, QString> attrs = jobAttributes(id);
    // Held by the job-hold-until option heldJob sets.
    QCOMPARE(attrs.value("job-state"), QString("pending-held"));
    QVERIFY2(attrs.value("job-printer-uri").endsWith("/printers/" + printer),
             qPrintable(attrs.value("job-printer-uri")));
    QCOMPARE(attrs.value("copies"), QString::number(copies));
    // Taken from the 203 x 89 page size, as mediaName names it.
    QCOMPARE(attrs.value("media"), QString("custom_203x89mm_203x89mm"));
    QCOMPARE(attrs.value("print-scaling"), QString("none"));
    // InputSlot is recorded only for a bin with a choice; the automatic bin records none.
    QCOMPARE(attrs.value("InputSlot"), inputSlot);
    // Neither orientation nor media-source is sent, so the page goes out as laid out.
    QVERIFY(!attrs.contains("orientation-requested"));
    QVERIFY(!attrs.contains("media-source"));
    // The job is named after the PDF's file name.
    QCOMPARE(attrs.value("job-name"), QString("cheque.pdf"));
}

// The printer receives a sheet of exactly the page's size, upright as given.
void TestPrint::sheetPrintedAtItsSize_data() {
    QTest::addColumn<QSizeF>("sizeMm");
    QTest::newRow("cheque") << QSizeF(203, 89);
    QTest::newRow("A4 lying") << QSizeF(297, 210);
    QTest::newRow("A4") << QSizeF(210, 297);
}

void TestPrint::sheetPrintedAtItsSize() {
    QFETCH(QSizeF, sizeMm);
    const QString output = m_server.dir() + "/out/trays.ps";
    // The tray printer writes its output into this file; removing it first keeps an earlier job's
    // output from being read.
    QFile::remove(output);
    PrintJob job;
    job.printer = "TestTrays";
    // Each size gets a fresh PDF of exactly that size, overwriting sheet.pdf.
    job.pdfFile = writePdf(m_server.dir() + "/out/sheet.pdf", sizeMm.width(), sizeMm.height());
    job.pageSizeMm = sizeMm;
    job.bin = *findBin(paperBins("TestTrays"), "Tray 1");
    // No hold option here, so the job runs and the test waits until it has completed.
    QCOMPARE(waitForEnd(submitPdf(job)), QString("completed"));

    QFile f(output);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray ps = f.readAll();
    // The PostScript carries the PPD feature for Tray 1's choice.
    QVERIFY(ps.contains("*InputSlot Tray1"));
    // The page box starts at 0 0; its width and height in whole points are captured.
    const QRegularExpression box("%%PageBoundingBox: 0 0 (\\d+) (\\d+)");
    const auto match = box.match(QString::fromLatin1(ps));
    QVERIFY2(match.hasMatch(), "no page in the output");
    // Exactly one page.
    QCOMPARE(ps.count("%%PageBoundingBox:"), 1);
    // Millimetres to points at 72 per inch: 203 x 89 mm is 575.43 x 252.28 pt, A4 lying 841.89 x
    // 595.28 pt.
    const double widthPt = sizeMm.width() * 72 / 25.4;
    const double heightPt = sizeMm.height() * 72 / 25.4;
    // Up to 1 pt off is allowed for the whole-point box; a swapped width and height would fail for
    // each of the three sizes.
    QVERIFY2(qAbs(match.captured(1).toDouble() - widthPt) < 1.0, qPrintable(match.captured(0)));
    QVERIFY2(qAbs(match.captured(2).toDouble() - heightPt) < 1.0, qPrintable(match.captured(0)));
}

void TestPrint::refusedJobs_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("message"); // the start of the message
    // Marks rows that send the sample PDF; refusedJobs swaps in m_pdf for it.
    const QString pdf = "<pdf>";
    // Messages are compared by their start only, so whatever follows is not checked.
    QTest::newRow("printer not installed")
        << "NoSuch" << pdf << QSizeF(203, 89) << 1
        << "印表機「NoSuch」無法列印：The printer or class does not exist.";
    // A name of blanks alone counts as no printer.
    QTest::newRow("no printer") << " " << pdf << QSizeF(203, 89) << 1 << "沒有可以使用的印表機";
    QTest::newRow("no file") << "TestTrays"
                             << "/nonexistent/x.pdf" << QSizeF(203, 89) << 1
                             << "找不到要列印的檔案：/nonexistent/x.pdf";
    // An invalid QSizeF and zero copies are each refused with their own message.
    QTest::newRow("no size") << "TestTrays" << pdf << QSizeF() << 1 << "紙張大小不正確";
    QTest::newRow("no copies") << "TestTrays" << pdf << QSizeF(203, 89) << 0 << "列印份數不正確：0";
}

void TestPrint::refusedJobs() {
    QFETCH(QString, printer);
    QFETCH(QString, file);
    QFETCH(QSizeF, size);
    QFETCH(int, copies);
    QFETCH(QString, message);
    // Held as well, so a job accepted by mistake would only wait in the queue.
    PrintJob job = heldJob(printer);
    job.pdfFile = file == "<pdf>" ? m_pdf : file;
    job.pageSizeMm = size;
    job.copies = copies;
    try {
        // Must throw PrintError; returning means the job was accepted.
        submitPdf(job);
        QFAIL("the job was accepted");
    } catch (const PrintError& e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

// Without a print server there are no printers and a job fails with a message naming the printer.
void TestPrint::serverNotRunning() {
    quint16 port = 0;
    {
        // Listening on port 0 takes a free port; once the probe closes at the end of the block
        // nothing listens there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    // Points the client library at the dead port.
    cupsSetServer(QString("127.0.0.1:%1").arg(port).toUtf8().constData());
    // All three results are gathered first and checked only after the server address is restored,
    // so a failing check cannot leave later slots aimed at the dead port.
    const QStringList printers = installedPrinters();
    const QList<PaperBin> bins = paperBins("TestTrays");
    QString message;
    try {
        submitPdf(heldJob("TestTrays"));
    } catch (const PrintError& e) {
        message = e.message();
    }
    // Back to the private server.
    cupsSetServer(m_server.address().toUtf8().constData());

    QVERIFY(printers.isEmpty());
    QVERIFY(bins.isEmpty());
    const QString expected =
        QString("印表機「TestTrays」無法列印：無法連線到列印服務 127.0.0.1:%1（").arg(port);
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    // Three printers again show the client is back on the test server.
    QCOMPARE(installedPrinters().size(), 3); // back on the test server
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
