// The report layer on real output: PDFs read back with pdftotext -bbox / pdfimages / pdffonts
// (positions in millimetres, tolerance 0.1 mm), pages counted by the page-break rule, band hooks,
// and pages rendered to images at preview scale.

#include "PdfText.h"
#include "TestSupport.h"
#include "platform/report/Fonts.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRenderer.h"

#include <QProcess>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

using namespace report;

namespace {

constexpr double kMmPerPt = 25.4 / 72.0;
// Positions read back from a PDF must match the layout within this many millimetres.
constexpr double kTolerance = 0.1; // mm

using testsupport::PdfPage;
using testsupport::PdfWord;
using testsupport::readPdf;

// Runs a tool and returns its standard output; a timeout after 60 s or a nonzero exit is only
// logged, so the caller's check on the output is what fails.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << program << args << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The cheque-sized form: 203 x 89 mm custom paper.
Report chequeReport() {
    // Paper of 203 x 89 mm; every other setting keeps Report's defaults.
    Report r;
    r.paperSize = QSizeF(203, 89);
    return r;
}

// A text element bound to `column`, with face and size set; by default 標楷體 at 12 pt.
Element text(const QString& name, const QRectF& rect, const QString& column, double size = 12,
             const QString& face = QStringLiteral("標楷體")) {
    Element e = Element::dataText(name, rect, column);
    e.fontFace = face;
    e.fontSize = size;
    return e;
}

// Bounding box of the non-white pixels inside `area` of an image.
QRect inkBox(const QImage& image, const QRect& area) {
    QRect box;
    // The loops are clipped to the image, so parts of `area` outside it are skipped; a pixel is
    // ink when its gray value is below 160, and the box is the union of those pixels, empty when
    // there are none.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
    QString m_dir;

    // Each case writes its own file, named from its data tag where it has one, so the PDFs stay in
    // the scratch directory.
    QString pdfPath(const QString& name) const { return m_dir + "/" + name + ".pdf"; }
    // Writes the PDF and logs any error, then reads whatever file is there, so a failed write
    // shows up as wrong pages in the caller's checks.
    QList<PdfPage> writeAndRead(const Report& report, const ReportData& data, const QString& name) {
        QString error;
        const QString file = pdfPath(name);
        if (!writePdf(report, data, file, &error))
            qWarning() << error;
        return readPdf(file);
    }

private slots:
    void initTestCase();
    void fontFamilies_data();
    void fontFamilies();
    void fontsInPdf_data();
    void fontsInPdf();
    void colours_data();
    void colours();
    void textInItsBox_data();
    void textInItsBox();
    void marginsAndOffsets();
    void pageSize_data();
    void pageSize();
    void pageBreakRule_data();
    void pageBreakRule();
    void beforeBandHook();
    void afterBandHook();
    void lineBreaking_data();
    void lineBreaking();
    void wordWrapInPdf_data();
    void wordWrapInPdf();
    void autoSize_data();
    void autoSize();
    void backgroundPicture_data();
    void backgroundPicture();
    void picturesAndFrames();
    void rotatedText();
    void previewScale();
    void pdfFailures();
};

void TestReport::initTestCase() {
    m_dir = testsupport::scratchDir();
}

void TestReport::fontFamilies_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("family");
    QTest::newRow("kai") << "標楷體"
                         << "AR PL UKai TW";
    QTest::newRow("ming") << "細明體"
                          << "AR PL UMing TW";
    QTest::newRow("new ming") << "新細明體"
                              << "AR PL UMing TW";
    // Blanks around a face are ignored.
    QTest::newRow("blanks around") << " 標楷體 "
                                   << "AR PL UKai TW";
    // An installed family is found whatever its case and returned in its own spelling.
    QTest::newRow("installed, other case") << "ar pl ukai tw"
                                           << "AR PL UKai TW";
    // An unknown face, and the empty one, fall back to AR PL UMing TW.
    QTest::newRow("unknown") << "Arial Unicode MS"
                             << "AR PL UMing TW";
    QTest::newRow("empty") << ""
                           << "AR PL UMing TW";
}

void TestReport::fontFamilies() {
    QFETCH(QString, face);
    QFETCH(QString, family);
    QCOMPARE(resolveFontFamily(face), family);
}

// Chinese text in each face comes back from the PDF's text layer as written, in the mapped font.
void TestReport::fontsInPdf_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("pdfFont");
    QTest::newRow("kai") << "標楷體"
                         << "UKaiTW";
    QTest::newRow("ming") << "新細明體"
                          << "UMingTW";
    QTest::newRow("unknown face") << "NoSuchFace"
                                  << "UMingTW";
}

void TestReport::fontsInPdf() {
    QFETCH(QString, face);
    QFETCH(QString, pdfFont);
    // The value has no blanks, so pdftotext must return it as one word; it mixes Chinese
    // characters and digits.
    const QString value = QStringLiteral("新臺幣壹萬貳仟參佰肆拾伍元整角人小0123456789");
    Report r = chequeReport();
    r.elements.append(text("t", QRectF(20, 30, 170, 10), "A1", 14, face));
    // Data tags contain blanks, turned into dashes for the file name.
    const QString name = "font-" + QString(QTest::currentDataTag()).replace(' ', '-');
    const QList<PdfPage> pages = writeAndRead(r, TableData({"A1"}, {{value}}), name);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].words.size(), 1);
    QCOMPARE(pages[0].words[0].text, value);
    // pdffonts lists the fonts in the file; the mapped font's name must be among them.
    QVERIFY(run("pdffonts", {pdfPath(name)}).contains(pdfFont));
}

void TestReport::colours_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("black") << qint64(0) << QColor(0, 0, 0);
    // The low byte is red, the next green, the next blue: 0x102030 gives red 0x30, green 0x20,
    // blue 0x10.
    QTest::newRow("red") << qint64(255) << QColor(255, 0, 0);
    QTest::newRow("green") << qint64(256 * 255) << QColor(0, 255, 0);
    QTest::newRow("blue") << qint64(65536 * 255) << QColor(0, 0, 255);
    QTest::newRow("mixed") << qint64(0x102030) << QColor(0x30, 0x20, 0x10);
    QTest::newRow("white") << qint64(16777215) << QColor(255, 255, 255);
    // With the top bit set the value is not split into bytes: -2147483643 is 0x80000005 in 32
    // bits, and it and 0x80000008 each give the fixed colour the row names.
    QTest::newRow("system window") << qint64(-2147483643) << QColor(255, 255, 255);
    QTest::newRow("system window text") << qint64(0x80000008) << QColor(0, 0, 0);
}

void TestReport::colours() {
    QFETCH(qint64, value);
    QFETCH(QColor, colour);
    QCOMPARE(colorFromInt(value), colour);
}

// Each alignment puts the text's edge (or middle) on the box's edge (or middle).
void TestReport::textInItsBox_data() {
    // Indices 0, 1, 2 stand for left, right, centre and for top, centre, bottom, as in hs and vs;
    // each of the 9 pairs runs once with Latin and once with Chinese text.
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("value");
    const QStringList hs = {"left", "right", "centre"};
    const QStringList vs = {"top", "centre", "bottom"};
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            QTest::addRow("%s/%s latin", qPrintable(hs[h]), qPrintable(vs[v])) << h << v << "NT$12,345";
            QTest::addRow("%s/%s chinese", qPrintable(hs[h]), qPrintable(vs[v])) << h << v << "壹萬貳仟";
        }
    }
}

void TestReport::textInItsBox() {
    QFETCH(int, h);
    QFETCH(int, v);
    QFETCH(QString, value);
    // Edges at fractions of a millimetre, so rounding the box to whole units would move the text
    // beyond the tolerance.
    const QRectF box(31.5, 22.25, 60, 15);
    Report r = chequeReport();
    Element e = text("t", box, "A1", 14);
    e.hAlign = HAlign(h);
    e.vAlign = VAlign(v);
    e.frame.setAll(true);
    r.elements.append(e);
    const QList<PdfPage> pages = writeAndRead(r, TableData({"A1"}, {{value}}),
                                              QString("align-%1-%2-%3").arg(h).arg(v).arg(value.size()));
    QCOMPARE(pages.size(), 1);
    const PdfWord* w = pages[0].word(value);
    QVERIFY(w);
    // Takes the word's edge named by the alignment: left for 0, right for 1, middle for 2;
    // vertically top, middle, bottom.
    const double x = h == 0 ? w->mm.left() : h == 1 ? w->mm.right() : w->mm.center().x();
    const double boxX = h == 0 ? box.left() : h == 1 ? box.right() : box.center().x();
    const double y = v == 0 ? w->mm.top() : v == 1 ? w->mm.center().y() : w->mm.bottom();
    const double boxY = v == 0 ? box.top() : v == 1 ? box.center().y() : box.bottom();
    QVERIFY2(std::abs(x - boxX) < kTolerance, qPrintable(QString("x %1, box %2").arg(x).arg(boxX)));
    QVERIFY2(std::abs(y - boxY) < kTolerance, qPrintable(QString("y %1, box %2").arg(y).arg(boxY)));
}

void TestReport::marginsAndOffsets() {
    Report r = chequeReport();
    r.margins.left = 5;
    r.margins.top = 3;
    r.offset = QPointF(2, 4);
    r.elements.append(text("t", QRectF(20, 30, 50, 8), "A1"));
    const QList<PdfPage> pages = writeAndRead(r, TableData({"A1"}, {{"OFFSET"}}), "offsets");
    QCOMPARE(pages.size(), 1);
    const PdfWord* w = pages[0].word("OFFSET");
    QVERIFY(w);
    // Margin and offset both shift the element: 20 + 5 + 2 = 27 mm from the left, 30 + 3 + 4 = 37
    // mm from the top.
    QVERIFY(std::abs(w->mm.left() - 27) < kTolerance);
    QVERIFY(std::abs(w->mm.top() - 37) < kTolerance);
}

void TestReport::pageSize_data() {
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("page");
    QTest::newRow("cheque 203 x 89") << QSizeF(203, 89) << 0 << QSizeF(203, 89);
    QTest::newRow("A4 portrait") << QSizeF(210, 297) << 0 << QSizeF(210, 297);
    // Landscape swaps the sheet's sides: 210 x 297 becomes 297 x 210.
    QTest::newRow("A4 landscape") << QSizeF(210, 297) << 1 << QSizeF(297, 210);
}

// The PDF page is the sheet itself, in its final orientation (sizes are kept in whole points).
void TestReport::pageSize() {
    QFETCH(QSizeF, paper);
    QFETCH(int, orientation);
    QFETCH(QSizeF, page);
    Report r;
    r.paperSize = paper;
    r.orientation = Orientation(orientation);
    r.elements.append(text("t", QRectF(10, 10, 50, 8), "A1"));
    QCOMPARE(r.pageSize(), page);
    const QList<PdfPage> pages = writeAndRead(
        r, TableData({"A1"}, {{"X"}}), QString("size-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    QCOMPARE(pages.size(), 1);
    // 0.36 mm is a little more than one point (25.4 / 72 = 0.353 mm), as much as a size kept in
    // whole points can differ.
    QVERIFY(std::abs(pages[0].sizeMm.width() - page.width()) < 0.36);
    QVERIFY(std::abs(pages[0].sizeMm.height() - page.height()) < 0.36);
}

// Without page hold every row starts its own page; with it, bands follow each other on a page as
// far as the page's height (inside the margins) allows. No empty page follows the last row.
void TestReport::pageBreakRule_data() {
    QTest::addColumn<bool>("hold");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("bandHeight");
    QTest::addColumn<double>("topMargin");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::newRow("no hold, 5 rows") << false << 5 << 0.0 << 0.0 << QList<int>{1, 1, 1, 1, 1};
    // A band height of 0 makes the band as high as the page, so holding changes nothing.
    QTest::newRow("hold, band as high as the page") << true << 5 << 0.0 << 0.0 << QList<int>{1, 1, 1, 1, 1};
    QTest::newRow("no hold, short bands") << false << 4 << 89.0 << 0.0 << QList<int>{1, 1, 1, 1};
    // A4's 297 mm hold three bands of 89 mm (267 mm); a fourth would end at 356 mm, so 7 rows give
    // pages of 3, 3 and 1.
    QTest::newRow("hold, short bands") << true << 7 << 89.0 << 0.0 << QList<int>{3, 3, 1};
    // The 40 mm top margin leaves 257 mm: two bands of 89 fit, three would need 267, so pages of
    // 2, 2, 2 and 1.
    QTest::newRow("hold, top margin") << true << 7 << 89.0 << 40.0 << QList<int>{2, 2, 2, 1};
    QTest::newRow("one row") << false << 1 << 0.0 << 0.0 << QList<int>{1};
}

void TestReport::pageBreakRule() {
    QFETCH(bool, hold);
    QFETCH(int, rows);
    QFETCH(double, bandHeight);
    QFETCH(double, topMargin);
    QFETCH(QList<int>, rowsPerPage);

    Report r; // A4 portrait
    r.pageHold = hold;
    r.bandHeight = bandHeight;
    r.margins.top = topMargin;
    r.elements.append(text("t", QRectF(10, 5, 50, 8), "A1", 12, "細明體"));
    TableData data({"A1"});
    for (int i = 1; i <= rows; ++i)
        data.appendRow({QString("ROW%1").arg(i)});

    // prepare() counts the pages without writing a file, and its count must agree with the PDF.
    QCOMPARE(prepare(r, data).pageCount(), int(rowsPerPage.size()));
    const QList<PdfPage> pages =
        writeAndRead(r, data, QString("pages-%1").arg(QTest::currentDataTag()).replace(' ', '-').remove(','));
    QCOMPARE(pages.size(), rowsPerPage.size());
    // The step between consecutive bands on one page.
    const double band = r.effectiveBandHeight();
    int row = 1;
    for (int p = 0; p < pages.size(); ++p) {
        QCOMPARE(pages[p].words.size(), rowsPerPage[p]);
        for (int k = 0; k < rowsPerPage[p]; ++k, ++row) {
            const PdfWord* w = pages[p].word(QString("ROW%1").arg(row));
            QVERIFY2(w, qPrintable(QString("row %1 not on page %2").arg(row).arg(p + 1)));
            // A row's word sits at the top margin, plus one band for each earlier row on its page,
            // plus the element's own 5 mm: in the top-margin case row 6 is second on page 3, at 40
            // + 89 + 5 = 134 mm.
            QVERIFY(std::abs(w->mm.top() - (topMargin + k * band + 5)) < kTolerance);
        }
    }
}

// The before-band hook changes elements per row (visibility, font size) or leaves a row out; its
// changes stay for the following rows, and the report's own elements are left as they were.
void TestReport::beforeBandHook() {
    Report r = chequeReport();
    r.elements.append(text("name", QRectF(10, 10, 100, 12), "NAME"));
    r.elements.append(text("memo", QRectF(10, 40, 100, 8), "MEMO"));
    r.elements.append(text("note", QRectF(10, 60, 100, 8), "NOTE"));
    QList<int> seen;
    // The hook gets one BandEvent per row, can change that row's elements, and its print flag
    // decides whether the row is drawn.
    r.beforeBand = [&seen](BandEvent& e) {
        seen.append(e.row);
        QCOMPARE(e.rowCount, 5);
        // Set for every row, so row 1 hides memo and row 2 shows it again.
        e.element("memo")->visible = e.row != 1; // hidden for row 1 only
        // Also set for every row, so the larger size applies to row 2 alone.
        e.element("name")->fontSize = e.row == 2 ? 24 : 12;
        if (e.row == 2)
            e.element("note")->visible = false; // stays hidden from here on
        // Row 3 is not printed, leaving four pages for five rows.
        e.print = e.row != 3;
    };
    TableData data({"NAME", "MEMO", "NOTE"});
    for (int i = 0; i < 5; ++i)
        data.appendRow({QString("N%1").arg(i), QString("M%1").arg(i), QString("T%1").arg(i)});

    const QList<PdfPage> pages = writeAndRead(r, data, "before-hook");
    // The hook runs for every row, the one left out included.
    QCOMPARE(seen, QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(pages.size(), 4); // row 3 left out
    const QList<int> rowOfPage = {0, 1, 2, 4};
    for (int p = 0; p < 4; ++p) {
        const int row = rowOfPage[p];
        QVERIFY(pages[p].word(QString("N%1").arg(row)));
        QCOMPARE(bool(pages[p].word(QString("M%1").arg(row))), row != 1);
        // The note shows only on rows 0 and 1: hidden at row 2 and not shown again.
        QCOMPARE(bool(pages[p].word(QString("T%1").arg(row))), row < 2);
    }
    const double normal = pages[0].word("N0")->mm.height();
    const double large = pages[2].word("N2")->mm.height();
    // Doubling 12 pt to 24 pt doubles the word's height, within 5 %.
    QVERIFY2(std::abs(large / normal - 2.0) < 0.05, qPrintable(QString::number(large / normal)));
    // Row 4 is back at the normal height because the hook sets the size anew for each row.
    QCOMPARE(pages[3].word("N4")->mm.height(), normal);

    // After the run the report's own elements are still visible and name is still 12 pt.
    QVERIFY(r.element("memo")->visible && r.element("note")->visible);
    QCOMPARE(r.element("name")->fontSize, 12.0);
}

// The after-band hook sees every row with the page-break rule's choice, and may change it.
void TestReport::afterBandHook() {
    Report r;
    r.bandHeight = 50;
    r.elements.append(text("t", QRectF(10, 5, 50, 8), "A1"));
    TableData data({"A1"}, {{"a"}, {"b"}, {"c"}, {"d"}});
    QList<bool> presets, printed;
    // The before hook leaves row 1 out, so the after hook sees print false for it.
    r.beforeBand = [](BandEvent& e) { e.print = e.row != 1; };
    r.afterBand = [&](BandEvent& e) {
        // newPage as the page-break rule set it: true after rows 0 to 2, false after the last row
        // because no empty page follows it.
        presets.append(e.newPage);
        printed.append(e.print);
        // Only row 2 asks for a break: rows 0 and 2 share page 1 (row 1 is not printed) and row 3
        // takes page 2.
        e.newPage = e.row == 2; // hold rows 0 and 2 together, then break
    };
    QCOMPARE(prepare(r, data).pageCount(), 2);
    QCOMPARE(presets, QList<bool>({true, true, true, false}));
    QCOMPARE(printed, QList<bool>({true, false, true, true}));
}

// Where lines break, measured at 96 dpi: 12 pt is 16 px, one Chinese character is 16 px wide.
void TestReport::lineBreaking_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("widthPx");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("lines");
    const int anywhere = int(WrapStyle::Anywhere), spaces = int(WrapStyle::AtSpaces);
    // Five characters of 16 px fill 80 px exactly and still fit on one line.
    QTest::newRow("fits") << "一二三四五" << 80.0 << anywhere << QStringList{"一二三四五"};
    // A sixth character would need 96 px, so the line breaks after five.
    QTest::newRow("anywhere") << "一二三四五六七" << 80.0 << anywhere << QStringList{"一二三四五", "六七"};
    QTest::newRow("anywhere, three lines")
        << "一二三四五六七八九十壹" << 64.0 << anywhere << QStringList{"一二三四", "五六七八", "九十壹"};
    // With no space to break at, the line stays whole although it is wider than 80 px.
    QTest::newRow("spaces, no space") << "一二三四五六七" << 80.0 << spaces << QStringList{"一二三四五六七"};
    // "一二 三四" fits in 80 px with its space, adding " 五六七" would not, so the break falls at the
    // second space and that space is dropped.
    QTest::newRow("spaces") << "一二 三四 五六七" << 80.0 << spaces << QStringList{"一二 三四", "五六七"};
    // A word wider than the line stands on a line of its own, uncut.
    QTest::newRow("long word alone") << "一 二三四五六七 八" << 80.0 << spaces
                                     << QStringList{"一", "二三四五六七", "八"};
    // CR LF and LF both end a line, and "四五六七八九" then breaks after five characters.
    QTest::newRow("own line breaks") << "一二\r\n三\n四五六七八九" << 80.0 << anywhere
                                     << QStringList{"一二", "三", "四五六七八", "九"};
    // An empty value still gives one empty line.
    QTest::newRow("empty") << "" << 80.0 << anywhere << QStringList{""};
    // Below one character's width each character still gets a line of its own.
    QTest::newRow("narrower than one character") << "一二" << 10.0 << anywhere << QStringList{"一", "二"};
}

void TestReport::lineBreaking() {
    QFETCH(QString, value);
    QFETCH(double, widthPx);
    QFETCH(int, style);
    QFETCH(QStringList, lines);
    const TextMeasure m("標楷體", 12, false);
    // Confirms the 16 px per character the widths above assume.
    QCOMPARE(m.width("一"), 16.0);
    QCOMPARE(m.breakLines(value, widthPx, WrapStyle(style)), lines);
}

// In the PDF: breaking anywhere gives two lines, one line height apart; breaking only at spaces
// keeps Chinese text on one line; without word wrap nothing breaks.
void TestReport::wordWrapInPdf_data() {
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("lines");
    const QString value = "青嵐範例實業股份有限公司";
    // 30 mm holds seven characters of 16 px at 96 dpi (about 4.23 mm each, 7 × 4.23 = 29.6 mm), so
    // the twelve-character name breaks after the seventh.
    QTest::newRow("anywhere") << true << int(WrapStyle::Anywhere)
                              << QStringList{"青嵐範例實業股", "份有限公司"};
    // The name has no space, so breaking only at spaces keeps it on one line, wider than its box.
    QTest::newRow("at spaces") << true << int(WrapStyle::AtSpaces) << QStringList{value};
    QTest::newRow("no wrap") << false << int(WrapStyle::Anywhere) << QStringList{value};
}

void TestReport::wordWrapInPdf() {
    QFETCH(bool, wrap);
    QFETCH(int, style);
    QFETCH(QStringList, lines);
    Report r = chequeReport();
    Element e = text("t", QRectF(20, 20, 30, 20), "A1", 12);
    e.wordWrap = wrap;
    e.wrapStyle = WrapStyle(style);
    r.elements.append(e);
    const QList<PdfPage> pages =
        writeAndRead(r, TableData({"A1"}, {{"青嵐範例實業股份有限公司"}}),
                     QString("wrap-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].words.size(), lines.size());
    // lineHeight is in measure pixels; dividing by kMeasurePxPerMm gives millimetres.
    const double lineHeight = TextMeasure("標楷體", 12, false).lineHeight() / kMeasurePxPerMm;
    for (int i = 0; i < lines.size(); ++i) {
        const PdfWord* w = pages[0].word(lines[i]);
        QVERIFY2(w, qPrintable(lines[i]));
        // Every line starts at the box's left edge, 20 mm.
        QVERIFY(std::abs(w->mm.left() - 20) < kTolerance);
        // Line i sits i line heights below the box's top; the tolerance here is 0.2 mm, twice
        // kTolerance.
        QVERIFY(std::abs(w->mm.top() - (20 + i * lineHeight)) < 0.2);
    }
}

// An auto-sized text box follows its text: without word wrap its width (keeping the edge or
// middle its alignment names), with word wrap only its height.
void TestReport::autoSize_data() {
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("h");
    QTest::addColumn<QRectF>("expected");
    // Five characters of 16 px, in millimetres.
    const double w = 5 * 16 / kMeasurePxPerMm; // five characters at 12 pt
    const double lh = TextMeasure("標楷體", 12, false).lineHeight() / kMeasurePxPerMm;
    QTest::newRow("left") << false << 0 << QRectF(20, 10, w, lh);
    // Right alignment keeps the right edge at 20 + 60 = 80 mm and moves the left one.
    QTest::newRow("right") << false << 1 << QRectF(80 - w, 10, w, lh);
    // Centre alignment keeps the middle at 20 + 30 = 50 mm.
    QTest::newRow("centre") << false << 2 << QRectF(50 - w / 2, 10, w, lh);
    // With word wrap the 60 mm width stays and only the height shrinks to one line.
    QTest::newRow("word wrap") << true << 0 << QRectF(20, 10, 60, lh);
}

void TestReport::autoSize() {
    QFETCH(bool, wrap);
    QFETCH(int, h);
    QFETCH(QRectF, expected);
    Report r = chequeReport();
    Element e = text("t", QRectF(20, 10, 60, 30), "A1", 12);
    e.autoSize = true;
    e.wordWrap = wrap;
    e.hAlign = HAlign(h);
    e.frame.setAll(true);
    r.elements.append(e);
    const PreparedReport prepared = prepare(r, TableData({"A1"}, {{"一二三四五"}}));
    QCOMPARE(prepared.pageCount(), 1);
    bool framed = false;
    // Every drawing operation of the element, text and frame alike, must use the adjusted box
    // within 1e-6 mm.
    for (const DrawOp& op : prepared.pages[0].ops) {
        QVERIFY(std::abs(op.rect.left() - expected.left()) < 1e-6);
        QVERIFY(std::abs(op.rect.top() - expected.top()) < 1e-6);
        QVERIFY(std::abs(op.rect.width() - expected.width()) < 1e-6);
        QVERIFY(std::abs(op.rect.height() - expected.height()) < 1e-6);
        framed |= op.kind == OpKind::Frame;
    }
    // At least one of them is the frame.
    QVERIFY(framed);
}

// The background picture is drawn stretched to its millimetre box (the form's size when none is
// given) behind every band, and stored in the PDF once for all pages.
void TestReport::backgroundPicture_data() {
    QTest::addColumn<bool>("visible");
    QTest::newRow("drawn") << true;
    QTest::newRow("not drawn") << false;
}

void TestReport::backgroundPicture() {
    QFETCH(bool, visible);
    // Left half red, right half blue.
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 400; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    const QString file = m_dir + "/form.png";
    QVERIFY(picture.save(file));

    Report r = chequeReport();
    // The name is relative; resolvePicture turns it into a path in the scratch directory.
    r.background.file = "form.png";
    r.background.visible = visible;
    r.resolvePicture = [this](const QString& name) { return m_dir + "/" + name; };
    r.elements.append(text("t", QRectF(20, 20, 60, 8), "A1"));
    const TableData data({"A1"}, {{"一"}, {"二"}, {"三"}});

    const QString pdf = pdfPath(QString("background-%1").arg(visible));
    QVERIFY(writePdf(r, data, pdf));
    // pdfimages -list prints two header lines, then one line per image drawn.
    const QStringList listed = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    QSet<QString> objects;
    for (const QString& line : listed)
        objects.insert(line.simplified().section(' ', 10, 10));
    // Three rows give three pages, each drawing the picture once when it is visible.
    QCOMPARE(listed.size(), visible ? 3 : 0);
    QCOMPARE(objects.size(), visible ? 1 : 0);

    // Page 0 at 10 px per mm: 203 x 89 mm becomes 2030 x 890 px.
    const QImage page = renderPageImage(prepare(r, data), 0, 10);
    QCOMPARE(page.size(), QSize(2030, 890));
    // Stretched to 203 mm, the picture changes colour at 101.5 mm (x = 1015); 1005 and 1025 lie
    // just either side, and 2028, 888 is near the bottom-right corner.
    const QRgb left = page.pixel(1005, 445), right = page.pixel(1025, 445), corner = page.pixel(2028, 888);
    if (visible) {
        QCOMPARE(QColor(left), QColor(Qt::red));
        QCOMPARE(QColor(right), QColor(Qt::blue));
        QCOMPARE(QColor(corner), QColor(Qt::blue));
    } else {
        QCOMPARE(QColor(left), QColor(Qt::white));
        QCOMPARE(QColor(corner), QColor(Qt::white));
    }
}

// Pictures from a file and from a column, stretched or at their own size, frames on chosen sides,
// a filled background, a shape; checked on an image of the page at 10 px/mm.
void TestReport::picturesAndFrames() {
    QImage green(50, 50, QImage::Format_RGB32); // 50 px at 96 dpi = 13.23 mm
    green.fill(Qt::green);
    QVERIFY(green.save(m_dir + "/green.png"));

    Report r = chequeReport();
    r.resolvePicture = [this](const QString& name) { return m_dir + "/" + name; };
    // Drawn stretched over its whole 30 x 20 mm box.
    Element stretched = Element::image("i1", QRectF(10, 10, 30, 20), "green.png");
    stretched.stretch = true;
    // Takes its file name from column PIC and, not stretched, keeps its own size.
    Element natural = Element::dataImage("i2", QRectF(50, 10, 30, 20), "PIC");
    Element framed = Element::label("l1", QRectF(100, 10, 30, 20), "");
    framed.frame.left = framed.frame.bottom = true;
    framed.frame.width = 0.5;
    // 255 is red, as colours shows.
    framed.frame.color = 255;
    Element filled = Element::label("l2", QRectF(140, 10, 20, 20), "");
    filled.transparent = false;
    // 65536 × 255 is blue.
    filled.backColor = 65536 * 255;
    Element circle = Element::shapeElement("s1", QRectF(170, 10, 20, 20), ShapeKind::Circle);
    circle.penWidth = 0.5;
    r.elements = {stretched, natural, framed, filled, circle};
    const PreparedReport prepared = prepare(r, TableData({"PIC"}, {{"green.png"}}));
    const QImage page = renderPageImage(prepared, 0, 10);
    page.save(m_dir + "/pictures.png");

    // Samples the page at a position in millimetres, at 10 px per mm.
    auto at = [&page](double xMm, double yMm) { return QColor(page.pixel(int(xMm * 10), int(yMm * 10))); };
    // Near the stretched box's bottom-right corner at (40, 30).
    QCOMPARE(at(39.5, 29.5), QColor(Qt::green));           // stretched to the whole box
    // 13.0 mm lies inside the 13.23 mm picture, 13.5 mm outside it.
    QCOMPARE(at(50 + 13.0, 10 + 13.0), QColor(Qt::green)); // own size ...
    QCOMPARE(at(50 + 13.5, 10 + 5), QColor(Qt::white));    // ... not beyond it
    QCOMPARE(at(100, 20), QColor(Qt::red));                // left side
    QCOMPARE(at(115, 30), QColor(Qt::red));                // bottom side
    QCOMPARE(at(130, 20), QColor(Qt::white));              // no right side
    QCOMPARE(at(115, 10), QColor(Qt::white));              // no top side
    QCOMPARE(at(150, 20), QColor(Qt::blue));
    // The circle's leftmost point: x 170 mm, halfway down its box at y 20 mm.
    QVERIFY(qGray(page.pixel(1700, 200)) < 100); // circle's left point
    // 180, 20 is the circle's centre.
    QCOMPARE(at(180, 20), QColor(Qt::white));    // not filled
}

// Rotated 90 degrees, a line of text runs upwards through the middle of a tall box.
void TestReport::rotatedText() {
    Report r = chequeReport();
    Element e = text("t", QRectF(100, 10, 10, 70), "A1", 14);
    // 900 gives the 90 degrees named above, so rotation is in tenths of a degree.
    e.rotation = 900;
    e.hAlign = HAlign::Centre;
    e.vAlign = VAlign::Centre;
    r.elements.append(e);
    const QImage page = renderPageImage(prepare(r, TableData({"A1"}, {{"中華民國壹佰年"}})), 0, 10);
    const QRect ink = inkBox(page, page.rect());
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.height() > 4 * ink.width(),
             qPrintable(QString("%1 x %2").arg(ink.width()).arg(ink.height())));
    // The box spans 100 to 110 mm by 10 to 80 mm, which is 1000 to 1100 by 100 to 800 px.
    QVERIFY(QRect(1000, 100, 100, 700).contains(ink));
    // The box's centre is 105, 45 mm, or 1050, 450 px; the ink's centre must be within 10 px of
    // it.
    QVERIFY(std::abs(ink.center().x() - 1050) < 10 && std::abs(ink.center().y() - 450) < 10);
}

// The preview draws at 4.16 px/mm x zoom whatever the device's resolution: the same page drawn on
// a plain 96 dpi image and on an image of the preview's own resolution puts the ink in the same
// place, inside the element boxes. The page is also saved for a look by eye.
void TestReport::previewScale() {
    // At zoom 100 the scale is 4.16 px per mm: 203 × 4.16 = 844.48 and 89 × 4.16 = 370.24, cut to
    // 844 x 370.
    QCOMPARE(previewPageSize(QSizeF(203, 89), 100), QSize(844, 370));
    // At zoom 75 it is 3.12 px per mm: 633.36 and 277.68 become 633 and 277, so fractions are
    // dropped rather than rounded.
    QCOMPARE(previewPageSize(QSizeF(203, 89), 75), QSize(633, 277));
    // 4.16 × 150 / 100.
    QCOMPARE(previewPxPerMm(150), 6.24);

    Report r = chequeReport();
    r.background.file = ":/image/FormImage/TWDEMO01.png";
    r.background.visible = true;
    r.elements.append(text("payee", QRectF(30, 32, 109, 7), "A1", 14));
    r.elements.append(text("amount", QRectF(26, 44, 168, 7), "A2", 14));
    Element date = text("date", QRectF(125.5, 20.5, 21, 6.5), "A3", 10);
    date.hAlign = HAlign::Centre;
    date.vAlign = VAlign::Centre;
    r.elements.append(date);
    Element stamp = Element::label("stamp", QRectF(157, 31.5, 39, 7.5), "禁止背書轉讓");
    stamp.fontFace = "標楷體";
    stamp.fontSize = 12;
    stamp.bold = true;
    stamp.hAlign = HAlign::Centre;
    stamp.vAlign = VAlign::Centre;
    stamp.frame.setAll(true);
    r.elements.append(stamp);
    const TableData data({"A1", "A2", "A3"},
                         {{"台灣範例實業股份有限公司", "新臺幣壹萬貳仟參佰肆拾伍元整", "113"}});
    const PreparedReport prepared = prepare(r, data);
    // The form picture is read from a Qt resource; an empty image list means it was not loaded.
    QVERIFY2(!prepared.resources.images.empty(), "form picture not loaded");

    const int zoom = 150;
    const QSize size = previewPageSize(prepared.pageSize, zoom);
    // This image keeps the default resolution, while renderPageImage below draws at the preview's
    // own scale.
    QImage plain(size, QImage::Format_RGB32); // the offscreen default resolution
    plain.fill(Qt::white);
    {
        QPainter p(&plain);
        // The painter ends with the block, before the image is saved.
        renderPreviewPage(p, prepared, 0, zoom);
    }
    const QImage matched = renderPageImage(prepared, 0, previewPxPerMm(zoom));
    plain.save(m_dir + "/preview.png");
    qInfo("preview page: %s", qPrintable(m_dir + "/preview.png"));

    const double s = previewPxPerMm(zoom);
    // Each element is checked alone: its ink must stay in its box and both renderings must put it
    // in the same place.
    for (const Element& e : std::as_const(r.elements)) {
        const QRectF box(e.left * s, e.top * s, e.width * s, e.height * s);
        // Ink is searched in the box widened by 3 mm on each side.
        const QRect area = box.adjusted(-3 * s, -3 * s, 3 * s, 3 * s).toRect();
        // Compare the text itself, without the picture: render it again on white.
        Report alone = r;
        alone.background.visible = false;
        alone.elements = {e};
        // The frame is removed so only the text's ink is measured.
        alone.elements[0].frame.setAll(false);
        const PreparedReport one = prepare(alone, data);
        QImage a(size, QImage::Format_RGB32);
        a.fill(Qt::white);
        {
            QPainter p(&a);
            renderPreviewPage(p, one, 0, zoom);
        }
        const QRect inkPlain = inkBox(a, area);
        const QRect inkMatched = inkBox(renderPageImage(one, 0, s), area);
        QVERIFY2(!inkPlain.isEmpty(), qPrintable(e.name));
        // The ink must lie within the element's box plus one pixel.
        QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(inkPlain), qPrintable(e.name));
        // Left, right and top edges of the two renderings may differ by at most 2 px.
        QVERIFY2(std::abs(inkPlain.left() - inkMatched.left()) <= 2 &&
                     std::abs(inkPlain.right() - inkMatched.right()) <= 2 &&
                     std::abs(inkPlain.top() - inkMatched.top()) <= 2,
                 qPrintable(e.name));
    }
    // renderPageImage rounds up: 203 × 6.24 = 1266.72 and 89 × 6.24 = 555.36 give 1267 x 556,
    // where previewPageSize would cut to 1266 x 555.
    QVERIFY(matched.size() == QSize(int(std::ceil(203 * s)), int(std::ceil(89 * s))));
}

void TestReport::pdfFailures() {
    Report r = chequeReport();
    r.elements.append(text("t", QRectF(10, 10, 50, 8), "A1"));
    QString error;
    const QString unwritable = m_dir + "/no/such/dir/out.pdf";
    // A path in a directory that does not exist fails, and the message names the path.
    QVERIFY(!writePdf(r, TableData({"A1"}, {{"X"}}), unwritable, &error));
    QVERIFY(error.contains(unwritable));

    int pages = -1;
    error.clear();
    // Columns without rows make no pages: writePdf fails, reports 0 pages and an error, and leaves
    // no file behind.
    QVERIFY(!writePdf(r, TableData({"A1"}), m_dir + "/empty.pdf", &error, &pages));
    QCOMPARE(pages, 0);
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(m_dir + "/empty.pdf"));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
