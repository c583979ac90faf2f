// Page assembly on a real database: templates of our own (and the demo cheque) are selected as the
// program does, their print items become the page, print rows are printed to PDF and read back
// with pdftotext -bbox (millimetres, tolerance 0.1 mm). Also the packing of several forms to a
// print row, the form picture and item pictures, stored paths and the page-break rule.
//
// The demo cheque is rendered and compared pixel by pixel with the reference picture
// tests/printing/demo_cheque.png (also there for people to look at); run with
// QUILLON_UPDATE_REFERENCE=1 to write it again after the cheque changed.

#include "TemplateFixture.h"
#include "platform/report/ImageCache.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"
#include "platform/shell/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <cstdlib>

using fb::Value;
using namespace testsupport;

namespace {

// Built at compile time from QUILLON_TESTS_DIR; demoCheque reads it and writes it only when
// QUILLON_UPDATE_REFERENCE is 1.
const QString kReference = QStringLiteral(QUILLON_TESTS_DIR "/printing/demo_cheque.png");

// Pixels that match no pixel of the other picture at the same place or one pixel away, within
// `tolerance` in every colour channel, counted both ways (what one picture has and the other
// lacks): antialiased edges that move by a pixel with another font version match, a text or line
// that is missing, added or moved does not. `diff` shows them in red over the image.
int differingPixels(const QImage& image, const QImage& reference, int tolerance, QImage* diff) {
    // Both pictures become RGB32 so every scan line can be read as an array of QRgb, whatever
    // format the files had.
    const QImage a = image.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    *diff = a.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    // Each colour channel must differ by at most tolerance; alpha is ignored. With 48,
    // (100,100,100) and (140,60,100) match, since 40 and 40 are both within it.
    const auto close = [tolerance](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(q)) <= tolerance;
    };
    // Searches the 3 x 3 neighbourhood in `in` around each pixel of `from`; neighbours outside
    // `in` are skipped, so pictures of different sizes can be compared.
    const auto unmatched = [&close](const QImage& from, const QImage& in, QImage* marks) {
        int count = 0;
        for (int y = 0; y < from.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(from.constScanLine(y));
            for (int x = 0; x < from.width(); ++x) {
                bool matched = false;
                // Both loops stop at the first match, so a matched pixel costs at most nine
                // comparisons.
                for (int dy = -1; dy <= 1 && !matched; ++dy) {
                    const int ry = y + dy;
                    if (ry < 0 || ry >= in.height())
                        continue;
                    const QRgb* other = reinterpret_cast<const QRgb*>(in.constScanLine(ry));
                    for (int dx = -1; dx <= 1 && !matched; ++dx) {
                        const int rx = x + dx;
                        matched = rx >= 0 && rx < in.width() && close(row[x], other[rx]);
                    }
                }
                if (!matched) {
                    ++count;
                    // The second pass runs over the reference, which can be larger than diff, so
                    // marks outside diff are counted but not drawn.
                    if (x < marks->width() && y < marks->height())
                        marks->setPixel(x, y, qRgb(255, 0, 0));
                }
            }
        }
        return count;
    };
    // A line moved by three pixels is counted twice, once where the image has it and once where
    // the reference has it; a line that is only one pixel off counts nothing.
    return unmatched(a, b, diff) + unmatched(b, a, diff);
}

} // namespace

// Built on TemplateFixture, whose m_dm, m_prt, m_dir and helpers addTemplate, select, printPdf,
// insert, near and at these tests use.
class TestPageAssembly : public QObject, protected testsupport::TemplateFixture {
    Q_OBJECT
    QList<PdfPage> m_ordinary; // the ordinary template's page, printed once
    // Gives every data row its own form number, so templates that earlier rows added to FORM and
    // FORMITEM do not clash.
    int m_serial = 0;

    // The counter is raised before use, so the first call gives prefix + "1".
    QString nextFormNo(const QString& prefix) { return prefix + QString::number(++m_serial); }

    report::Report& page() { return m_prt->QuickRep1; }

    // Only the two flags are set on the request; everything else comes from the template selected
    // before.
    void build(bool preview = false, bool formPicture = false) {
        printing::PrintRequest request;
        request._Preview = preview;
        request._PreviewFormImg = formPicture;
        m_prt->AcPrintSetAndLABCreate(request);
    }

    // Print rows: one list of column values A1, A2, … per row.
    void setPrintRows(const QList<QStringList>& rows) {
        // Each inner list gives A1, A2, … of one DS row in order; AcDSShow follows the write,
        // before anything prints.
        setRows("DS", rows);
        m_dm->AcDSShow();
    }

private slots:
    void initTestCase();
    void storedPaths_data();
    void storedPaths();
    void roundingHalfToEven_data();
    void roundingHalfToEven();
    void ordinaryTemplate_data();
    void ordinaryTemplate();
    void itemColumns_data();
    void itemColumns();
    void conversionErrors_data();
    void conversionErrors();
    void offsetsAndMargins_data();
    void offsetsAndMargins();
    void pageBreaks_data();
    void pageBreaks();
    void multiColumn();
    void packingRefused_data();
    void packingRefused();
    void lineBreaking_data();
    void lineBreaking();
    void itemPictures_data();
    void itemPictures();
    void formPicture_data();
    void formPicture();
    void printControlsHook();
    void rebuildReplacesElements();
    void demoCheque();
};

void TestPageAssembly::initTestCase() {
    startUp();
    // A failing QVERIFY inside startUp returns from startUp only, so the failure is checked here
    // to stop setup.
    if (QTest::currentTestFailed())
        return;

    // Pictures for the picture items: the demo picture under other letter cases, and a file
    // that is no picture.
    QDir(m_dir).mkpath("Pictures/Items");
    // Seal.png is the demo form picture under another name; itemPictures looks it up in other
    // letter cases.
    QVERIFY(QFile::copy(m_dir + "/image/FormImage/TWDEMO01.png", m_dir + "/Pictures/Items/Seal.png"));
    // Broken.png has a picture's name but text content, for the case of a file that cannot be
    // read.
    QFile broken(m_dir + "/Pictures/Items/Broken.png");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
}

// ---- stored paths -------------------------------------------------------------------------

void TestPageAssembly::storedPaths_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("relative"); // expected, under the program directory
    // Backslash paths as stored are resolved under the program directory to the real letter case
    // of the folders and files that exist.
    QTest::newRow("as stored") << "\\image\\FormImage\\TWDEMO01.png"
                               << "image/FormImage/TWDEMO01.png";
    QTest::newRow("other folder case") << "\\Image\\FormImage\\TWDEMO01.png"
                                       << "image/FormImage/TWDEMO01.png";
    QTest::newRow("every name in other case") << "\\IMAGE\\formimage\\twdemo01.PNG"
                                              << "image/FormImage/TWDEMO01.png";
    QTest::newRow("blanks and slashes") << "  /image//FormImage/TWDEMO01.png  "
                                        << "image/FormImage/TWDEMO01.png";
    // Existing folders get their real case; a file that is not there keeps its name as stored.
    QTest::newRow("missing file keeps its name") << "\\Image\\FormImage\\Missing.png"
                                                 << "image/FormImage/Missing.png";
    // When the first folder is missing, the rest keeps its stored case; only the leading separator
    // goes.
    QTest::newRow("missing folder keeps its name") << "\\Nowhere\\x.png"
                                                   << "Nowhere/x.png";
    // Blanks resolve to an empty string, not to the program directory.
    QTest::newRow("empty") << "   "
                           << "";
}

void TestPageAssembly::storedPaths() {
    QFETCH(QString, stored);
    QFETCH(QString, relative);
    // The expected path is absolute under m_dir, except for the empty case.
    const QString expected = relative.isEmpty() ? QString() : m_dir + "/" + relative;
    QCOMPARE(shell::resolveStoredPath(m_dir, stored), expected);
}

// Halves go to the even neighbour: 0.5 to 0, 2.5 to 2, 3.5 to 4, -2.5 to -2; other values round to
// the nearest, so 2.49 gives 2 and 2.51 gives 3.
void TestPageAssembly::roundingHalfToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("whole");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("5.5") << 5.5 << 6;
    QTest::newRow("2.49") << 2.49 << 2;
    QTest::newRow("2.51") << 2.51 << 3;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("4") << 4.0 << 4;
}

void TestPageAssembly::roundingHalfToEven() {
    QFETCH(double, value);
    QFETCH(int, whole);
    QCOMPARE(printing::roundHalfEven(value), whole);
}

// ---- an ordinary template on the cheque-sized page ----------------------------------------

// Nine data texts in every alignment, framed labels, and items left out by PRTNO 1, printed
// with the offsets 2.5 (top) and 3.5 (left): every element moves 2 mm down and 4 mm right.
void TestPageAssembly::ordinaryTemplate_data() {
    // The data function also builds and prints the template, once, because the expected boxes come
    // from the same loop that makes the items.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QRectF>("box"); // as designed
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<bool>("printed");

    QList<Item> items;
    const QStringList hs = {"left", "right", "centre"};
    const QStringList vs = {"top", "centre", "bottom"};
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            // n runs from 1 to 9; h = 2, v = 1 gives n = 8 and the box x = 8 + 128 = 136, y = 6 +
            // 24 = 30.
            const int n = h * 3 + v + 1;
            // Boxes 58 mm wide placed 64 mm apart, 14 high placed 24 apart, so no two overlap.
            const QRectF box(8 + 64 * h, 6 + 24 * v, 58, 14);
            // Data texts of an ordinary template read column A + DSSORT; DSTSORT points elsewhere.
            items << Item{QString("QRDBText%1").arg(n, 3, 10, QLatin1Char('0')),
                          box,
                          {{"DSSORT", Value(qint64(n))},
                           {"DSTSORT", Value(qint64(n + 20))},
                           {"QRLALIGNMENT", Value(QString::number(h))},
                           {"QRVALIGNMENT", Value(QString::number(v))},
                           {"QRFRAME", Value(n == 5 ? "T" : "F")}}};
            QTest::addRow("data text %s/%s", qPrintable(hs[h]), qPrintable(vs[v]))
                << QString("值%1號").arg(n) << box << h << v << true;
        }
    }
    // The stored label has blanks around it; the expected text is trimmed.
    items << Item{
        "QRLabel001", QRectF(8, 78, 60, 8), {{"QRVALUE", Value(QStringLiteral("  禁止背書轉讓  "))}}};
    QTest::newRow("label, trimmed") << QStringLiteral("禁止背書轉讓") << QRectF(8, 78, 60, 8) << 0 << 0
                                    << true;
    items << Item{"QRLabel002",
                  QRectF(80, 78, 60, 8),
                  {{"QRVALUE", Value(QStringLiteral("平行線"))}, {"PRTNO", Value(qint64(1))}}};
    QTest::newRow("label with PRTNO 1")
        << QStringLiteral("平行線") << QRectF(80, 78, 60, 8) << 0 << 0 << false;
    items << Item{
        "QRDBText010", QRectF(150, 78, 40, 8), {{"DSSORT", Value(qint64(10))}, {"PRTNO", Value(qint64(1))}}};
    QTest::newRow("data text with PRTNO 1") << "值10號" << QRectF(150, 78, 40, 8) << 0 << 0 << false;

    // The guard keeps the template from being added and printed a second time.
    if (m_ordinary.isEmpty()) {
        // Print type 0, one form, 203 x 89 on custom paper, top offset 2.5 and left offset 3.5.
        addTemplate(Template{"ORD01", 0, 1, 203, 89, QStringLiteral("自訂"), 2.5, 3.5}, items);
        select("ORD01");
        build();
        QStringList row;
        // Thirty columns, each holding its own number, so finding 值n號 proves item n read A +
        // DSSORT; DSTSORT would have led to column n + 20.
        for (int c = 1; c <= 30; ++c)
            row << QString("值%1號").arg(c);
        setPrintRows({row});
        m_ordinary = printPdf("ordinary");
    }
}

void TestPageAssembly::ordinaryTemplate() {
    QFETCH(QString, value);
    QFETCH(QRectF, box);
    QFETCH(int, h);
    QFETCH(int, v);
    QFETCH(bool, printed);
    QCOMPARE(m_ordinary.size(), 1);
    // The page size may be off by up to 0.36 mm.
    QVERIFY(std::abs(m_ordinary[0].sizeMm.width() - 203) < 0.36);
    QVERIFY(std::abs(m_ordinary[0].sizeMm.height() - 89) < 0.36);
    const PdfWord* w = m_ordinary[0].word(value);
    // An item left out must print nowhere; the message gives the place where it was found.
    if (!printed) {
        QVERIFY2(!w, qPrintable(value + " printed at " + (w ? at(w->mm) : QString())));
        return;
    }
    QVERIFY2(w, qPrintable(value + " not printed"));
    // Half-even rounding makes the offsets 4 mm right (3.5) and 2 mm down (2.5).
    const QRectF moved = box.translated(4, 2);
    // The word's edge on the side of its alignment is compared with the box's: for h = 1, v = 2
    // the box x = 72 and y = 54 give a right edge of 72 + 58 + 4 = 134 and a bottom of 54 + 14 + 2
    // = 70.
    const double x = h == 0 ? w->mm.left() : h == 1 ? w->mm.right() : w->mm.center().x();
    const double boxX = h == 0 ? moved.left() : h == 1 ? moved.right() : moved.center().x();
    const double y = v == 0 ? w->mm.top() : v == 1 ? w->mm.center().y() : w->mm.bottom();
    const double boxY = v == 0 ? moved.top() : v == 1 ? moved.center().y() : moved.bottom();
    QVERIFY2(near(x, boxX) && near(y, boxY),
             qPrintable(QString("word at %1, box %2").arg(at(w->mm), at(moved))));
}

// What each FORMITEM column makes of its element.
void TestPageAssembly::itemColumns_data() {
    // The flag columns differ in which letters count as true: frame and bold only T, auto size
    // also Y and t.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");

    QTest::newRow("frame T") << "QRFRAME"
                             << "T"
                             << "frame"
                             << "1";
    QTest::newRow("frame F") << "QRFRAME"
                             << "F"
                             << "frame"
                             << "0";
    QTest::newRow("frame empty") << "QRFRAME"
                                 << ""
                                 << "frame"
                                 << "0";
    QTest::newRow("frame N") << "QRFRAME"
                             << "N"
                             << "frame"
                             << "0";
    QTest::newRow("frame t") << "QRFRAME"
                             << "t"
                             << "frame"
                             << "0";
    QTest::newRow("bold T") << "QRFONTSTYLEBOLD"
                            << "T"
                            << "bold"
                            << "1";
    QTest::newRow("bold Y") << "QRFONTSTYLEBOLD"
                            << "Y"
                            << "bold"
                            << "0";
    QTest::newRow("bold t") << "QRFONTSTYLEBOLD"
                            << "t"
                            << "bold"
                            << "0";
    QTest::newRow("auto size Y") << "QRAUTOSIZE"
                                 << "Y"
                                 << "autoSize"
                                 << "1";
    QTest::newRow("auto size t") << "QRAUTOSIZE"
                                 << "t"
                                 << "autoSize"
                                 << "1";
    QTest::newRow("auto size F") << "QRAUTOSIZE"
                                 << "F"
                                 << "autoSize"
                                 << "0";
    QTest::newRow("font colour") << "QRFONTCOLOR"
                                 << "16711680"
                                 << "fontColor"
                                 << "16711680";
    QTest::newRow("background") << "QRCOLOR"
                                << "255"
                                << "backColor"
                                << "255";
    QTest::newRow("align right") << "QRLALIGNMENT"
                                 << "1"
                                 << "hAlign"
                                 << "1";
    // Blanks around the number are ignored.
    QTest::newRow("align centre") << "QRLALIGNMENT"
                                  << " 2 "
                                  << "hAlign"
                                  << "2";
    QTest::newRow("vertical bottom") << "QRVALIGNMENT"
                                     << "2"
                                     << "vAlign"
                                     << "2";
    // An empty vertical alignment is top, an empty line breaking is anywhere.
    QTest::newRow("vertical empty is top") << "QRVALIGNMENT"
                                           << ""
                                           << "vAlign"
                                           << "0";
    QTest::newRow("wrap at spaces") << "QRWRAPSTYLE"
                                    << "0"
                                    << "wrap"
                                    << "0";
    QTest::newRow("wrap empty is anywhere") << "QRWRAPSTYLE"
                                            << ""
                                            << "wrap"
                                            << "1";
    QTest::newRow("rotation") << "EXTRANUMBER"
                              << "900"
                              << "rotation"
                              << "900";
    QTest::newRow("font") << "QRFONTNAME"
                          << "細明體"
                          << "font"
                          << "細明體";
    QTest::newRow("size") << "QRFONTSIZE"
                          << "9"
                          << "size"
                          << "9";
    // DSSORT 42 makes the element read print column A42.
    QTest::newRow("print column is DSSORT") << "DSSORT"
                                            << "42"
                                            << "column"
                                            << "A42";
}

void TestPageAssembly::itemColumns() {
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    const QString formNo = nextFormNo("COL");
    // The numeric columns are stored as integers, all others as text.
    Value v = column == "EXTRANUMBER" || column == "QRFONTSIZE" || column == "DSSORT"
                  ? Value(qint64(stored.toInt()))
                  : Value(stored);
    addTemplate(Template{formNo}, {Item{"QRDBText001", QRectF(10, 10, 50, 8), {{column, v}}}});
    select(formNo);
    build();
    const report::Element* e = page().element("QRDBText001");
    QVERIFY(e);
    QString actual;
    // The background row expects just "255", so the element must also be transparent; an opaque
    // one would add " opaque".
    if (property == "frame")
        actual = QString::number(e->frame.any());
    else if (property == "bold")
        actual = QString::number(e->bold);
    else if (property == "autoSize")
        actual = QString::number(e->autoSize);
    else if (property == "fontColor")
        actual = QString::number(e->fontColor);
    else if (property == "backColor")
        actual = QString::number(e->backColor) + (e->transparent ? "" : " opaque");
    else if (property == "hAlign")
        actual = QString::number(int(e->hAlign));
    else if (property == "vAlign")
        actual = QString::number(int(e->vAlign));
    else if (property == "wrap")
        actual = QString::number(int(e->wrapStyle));
    else if (property == "rotation")
        actual = QString::number(e->rotation);
    else if (property == "font")
        actual = e->fontFace;
    else if (property == "size")
        actual = QString::number(e->fontSize);
    else if (property == "column")
        actual = e->column;
    QCOMPARE(actual, expected);

    // Empty line breaking and vertical alignment get their defaults in the item row in memory
    // only; the database keeps what was stored.
    if (stored.isEmpty() && (column == "QRWRAPSTYLE" || column == "QRVALIGNMENT")) {
        QCOMPARE(m_dm->CDSFormItem->text(column), QString(column == "QRWRAPSTYLE" ? "1" : "0"));
        const fb::Result r =
            db().execute("SELECT " + column + " FROM FORMITEM WHERE FORMNO = ?", {Value(formNo)});
        // The table keeps a null or blanks, whichever was written.
        QVERIFY(r.rows.value(0).value(0).isNull() || r.rows.value(0).value(0).toString().trimmed().isEmpty());
    }
}

// A colour or alignment that is not a number stops the build, naming the item and the column.
void TestPageAssembly::conversionErrors_data() {
    // An empty background is refused, whereas an empty vertical alignment falls back to top in
    // itemColumns.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("font colour") << "QRFONTCOLOR"
                                 << "red";
    QTest::newRow("background empty") << "QRCOLOR"
                                      << "";
    QTest::newRow("alignment") << "QRLALIGNMENT"
                               << "left";
    QTest::newRow("vertical alignment") << "QRVALIGNMENT"
                                        << "x";
}

void TestPageAssembly::conversionErrors() {
    QFETCH(QString, column);
    QFETCH(QString, stored);
    const QString formNo = nextFormNo("CNV");
    addTemplate(Template{formNo}, {Item{"QRLabel001", QRectF(10, 10, 50, 8), {{column, Value(stored)}}}});
    select(formNo);
    // The build must throw fb::DbError whose message names both the item and the column.
    try {
        build();
        QFAIL("the build went on");
    } catch (const fb::DbError& e) {
        QVERIFY2(e.message().contains("QRLabel001") && e.message().contains(column), qPrintable(e.message()));
    }
}

// Offsets of ordinary templates are added to every element (none in a preview); multi-column
// templates are shifted by margins instead. Halves round to the even millimetre.
void TestPageAssembly::offsetsAndMargins_data() {
    QTest::addColumn<int>("printType");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("prtNo");
    QTest::addColumn<QPointF>("offset");  // left, top added to elements
    QTest::addColumn<QPointF>("margins"); // left, top of the page
    // An ordinary template moves elements by the rounded offsets (4, 2); a preview adds none; with
    // printer number 1 the values 7 and 9 set before the build stay. Multi-column templates get
    // margins 4 and 6, rounded from 3.5 and 5.5, in print and preview alike.
    QTest::newRow("ordinary") << 0 << false << 0 << QPointF(4, 2) << QPointF(0, 0);
    QTest::newRow("ordinary preview") << 0 << true << 0 << QPointF(0, 0) << QPointF(0, 0);
    QTest::newRow("ordinary, other printer keeps offsets")
        << 0 << false << 1 << QPointF(7, 9) << QPointF(0, 0);
    QTest::newRow("multi-column") << 1 << false << 0 << QPointF(0, 0) << QPointF(4, 6);
    QTest::newRow("multi-column preview") << 1 << true << 0 << QPointF(0, 0) << QPointF(4, 6);
}

void TestPageAssembly::offsetsAndMargins() {
    QFETCH(int, printType);
    QFETCH(bool, preview);
    QFETCH(int, prtNo);
    QFETCH(QPointF, offset);
    QFETCH(QPointF, margins);
    const QString formNo = nextFormNo("OFS");
    // Positional fields: print type, forms per sheet, 60 x 40, A4, top 5.5 and left 3.5, the
    // values that become the multi-column margins.
    Template t{formNo, printType, 1, 60, 40, "A4", 5.5, 3.5};
    if (printType == 0) {
        t.pbTop = 2.5;
        t.pbLeft = 3.5;
    }
    addTemplate(t, {Item{"QRDBText001", QRectF(10, 20, 30, 8), {{"DSSORT", Value(qint64(1))}}}});
    select(formNo);
    // The earlier offsets are set before the build; the rows show that only printer number 1 keeps
    // them.
    m_prt->_PLLeft = 7; // from an earlier run
    m_prt->_PLTop = 9;
    // Set for this build only and reset at once, so later rows start from printer 0.
    m_dm->tpl._PrtNo = prtNo;
    build(preview);
    m_dm->tpl._PrtNo = 0;
    const report::Element* e = page().element("QRDBText001");
    QVERIFY(e);
    QCOMPARE(e->rect(), QRectF(10 + offset.x(), 20 + offset.y(), 30, 8));
    QCOMPARE(QPointF(page().margins.left, page().margins.top), margins);
    // The page offset stays zero; every shift is in the element rects or the margins.
    QCOMPARE(page().offset, QPointF());
}

// Without PHOLD every print row ends its page; with it forms follow each other while they fit
// (band as high as the form when the template has several forms per sheet). Ordinary templates
// use QRFIELD_NUM as copies and never repeat their items across the sheet.
void TestPageAssembly::pageBreaks_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("fieldNum");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("formsPerPage");
    // Custom paper is the form's own 203 x 89, so the band fills the page and even with PHOLD each
    // page holds one form.
    QTest::newRow("no hold, 5 rows") << QStringLiteral("自訂") << 1 << false << 5
                                     << QList<int>{1, 1, 1, 1, 1};
    QTest::newRow("hold, band as high as the page")
        << QStringLiteral("自訂") << 1 << true << 3 << QList<int>{1, 1, 1};
    // Three forms of 89 mm fit A4's 297 mm: with PHOLD 7 rows give 3, 3 and 1; without it every
    // row has its own page.
    QTest::newRow("no hold, A4, 3 per sheet") << "A4" << 3 << false << 4 << QList<int>{1, 1, 1, 1};
    QTest::newRow("hold, A4, 3 per sheet") << "A4" << 3 << true << 7 << QList<int>{3, 3, 1};
    QTest::newRow("one row") << QStringLiteral("自訂") << 1 << false << 1 << QList<int>{1};
}

void TestPageAssembly::pageBreaks() {
    QFETCH(QString, paper);
    QFETCH(int, fieldNum);
    QFETCH(bool, hold);
    QFETCH(int, rows);
    QFETCH(QList<int>, formsPerPage);
    const QString formNo = nextFormNo("BRK");
    Template t{formNo, 0, fieldNum, 203, 89, paper};
    t.hold = hold ? Value(qint64(1)) : Value::null();
    addTemplate(t, {Item{"QRDBText001", QRectF(20, 30, 100, 8), {{"DSSORT", Value(qint64(1))}}},
                    Item{"QRLabel001", QRectF(20, 50, 60, 8), {{"QRVALUE", Value(QStringLiteral("標記"))}}}});
    select(formNo);
    build();
    // The spare label plus the two items: three per sheet does not repeat the items.
    QCOMPARE(page().elements.size(), 3); // the spare label and the two items: nothing repeated
    QList<QStringList> data;
    for (int r = 1; r <= rows; ++r)
        data << QStringList{QString("第%1份").arg(r)};
    setPrintRows(data);
    const QList<PdfPage> pages = printPdf(QString("breaks-%1").arg(formNo));
    QCOMPARE(pages.size(), formsPerPage.size());
    int row = 1;
    for (int p = 0; p < pages.size(); ++p) {
        // Each form on a page sits 89 mm lower: row 5 is the second form of page 2, with its text
        // top at 30 + 89 = 119.
        for (int f = 0; f < formsPerPage[p]; ++f, ++row) {
            const PdfWord* w = pages[p].word(QString("第%1份").arg(row));
            QVERIFY2(w, qPrintable(QString("row %1 not on page %2").arg(row).arg(p + 1)));
            QVERIFY2(near(w->mm.top(), 30 + 89 * f) && near(w->mm.left(), 20), qPrintable(at(w->mm)));
        }
        // The label prints once for each form on the page.
        QCOMPARE(pages[p].all(QStringLiteral("標記")).size(), formsPerPage[p]);
    }
}

// Three forms across an A4 sheet: 7 working rows packed into 3 print rows; the texts of the
// second and third form read their columns further along the row, one and two form widths to
// the right; the sheet is shifted by the rounded printer offsets as margins (5.5 -> 6, 3.5 -> 4).
void TestPageAssembly::multiColumn() {
    // Print type 1, three forms per sheet, each 65 x 40 on A4, top offset 5.5 and left 3.5.
    Template t{"MULTI", 1, 3, 65, 40, "A4", 5.5, 3.5};
    QList<Item> items;
    // Data text n reads working column n (DSTSORT) and print column n + 10 (DSSORT), at y 13, 22
    // and 31.
    for (int n = 1; n <= 3; ++n)
        items << Item{QString("QRDBText%1").arg(n, 3, 10, QLatin1Char('0')),
                      QRectF(5, 4 + 9 * n, 50, 8),
                      {{"DSTSORT", Value(qint64(n))}, {"DSSORT", Value(qint64(n + 10))}}};
    items << Item{"QRLabel001", QRectF(5, 2, 40, 8), {{"QRVALUE", Value(QStringLiteral("收據"))}}};
    items << Item{"QRLabel002",
                  QRectF(5, 32, 40, 6),
                  {{"QRVALUE", Value(QStringLiteral("不印"))}, {"PRTNO", Value(qint64(1))}}};
    addTemplate(t, items);
    select("MULTI");
    build();
    // Three forms per sheet and data texts numbered up to 3 before repetition.
    QCOMPARE(m_prt->_FormSetNum, 3);
    QCOMPARE(m_prt->_QRDBTNUM, 3);
    // The band is as high as one form.
    QCOMPARE(page().bandHeight, 40.0);

    // Repetitions: data texts H = m + k x 3; labels take the next numbers, the counter growing by
    // k at the k-th repetition (items QRLabel001, QRLabel002 give 3, 5 and 6, 8).
    QStringList names;
    for (const report::Element& e : page().elements)
        names << e.name + ":" + e.column;
    // QRLabel000 is the spare label; the repeated items follow the numbering rule above.
    const QStringList expected = {"QRLabel000:",    "QRDBText001:A1", "QRDBText002:A2", "QRDBText003:A3",
                                  "QRLabel001:",    "QRLabel002:",    "QRDBText004:A4", "QRDBText007:A7",
                                  "QRDBText005:A5", "QRDBText008:A8", "QRDBText006:A6", "QRDBText009:A9",
                                  "QRLabel003:",    "QRLabel005:",    "QRLabel006:",    "QRLabel008:"};
    // Only the set of names is compared, not their order.
    QStringList sortedNames = names, sortedExpected = expected;
    sortedNames.sort();
    sortedExpected.sort();
    QCOMPARE(sortedNames, sortedExpected);
    // The repetition of the PRTNO 1 label stays invisible.
    const report::Element* repeatedHidden = page().element("QRLabel008");
    QVERIFY(repeatedHidden && !repeatedHidden->visible);
    // The second form's copy sits 65 mm right; QRDBText009, the third text of the third form, sits
    // 130 mm right at 4 + 27 = 31.
    QCOMPARE(page().element("QRLabel003")->rect(), QRectF(5 + 65, 2, 40, 8));
    QCOMPARE(page().element("QRDBText009")->rect(), QRectF(5 + 130, 31, 50, 8));

    db().execute("DELETE FROM DS");
    db().execute("DELETE FROM DST");
    for (int r = 1; r <= 7; ++r)
        insert("DST", {{"ITEM_NO", Value(qint64(r))},
                       {"A1", Value(QString("R%1C1").arg(r))},
                       {"A2", Value(QString("R%1C2").arg(r))},
                       {"A3", Value(QString("R%1C3").arg(r))},
                       {"A4", Value(QString("R%1C4").arg(r))}});
    m_dm->AcDSTShow();
    // AcPTLabel packs the seven DST rows into DS.
    m_prt->AcPTLabel();

    // Form f of print row p takes working row p × 3 + f + 1, its columns moved 3 × f along:
    // working row 2's A1 lands in A4, row 3's A3 in A9, and A10 stays empty.
    const fb::Result ds = db().execute("SELECT ITEM_NO, A1, A3, A4, A9, A10 FROM DS ORDER BY ITEM_NO");
    QCOMPARE(ds.rows.size(), 3);
    QCOMPARE(m_dm->CDSDS->recordCount(), 3);
    // The third print row holds working row 7 only; the columns of its other forms stay empty.
    const QList<QStringList> packed = {{"1", "R1C1", "R1C3", "R2C1", "R3C3", ""},
                                       {"2", "R4C1", "R4C3", "R5C1", "R6C3", ""},
                                       {"3", "R7C1", "R7C3", "", "", ""}};
    for (int r = 0; r < 3; ++r) {
        QStringList row;
        for (const Value& v : ds.rows[r])
            row << v.toString();
        QCOMPARE(row, packed[r]);
    }

    const QList<PdfPage> pages = printPdf("multi-column");
    QCOMPARE(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        for (int f = 0; f < 3; ++f) {
            // For page 3, form 2, work is 8, beyond the seven working rows, so nothing may print
            // there.
            const int work = p * 3 + f + 1;
            for (int c = 1; c <= 3; ++c) {
                const PdfWord* w = pages[p].word(QString("R%1C%2").arg(work).arg(c));
                if (work > 7) {
                    QVERIFY(!w);
                    continue;
                }
                QVERIFY2(w, qPrintable(QString("R%1C%2 missing").arg(work).arg(c)));
                // Margins 4 left and 6 top plus the item box: 5 + 65 × f across and 4 + 9 × c
                // down.
                const QPointF expectedAt(4 + 5 + 65 * f, 6 + 4 + 9 * c);
                QVERIFY2(near(w->mm.left(), expectedAt.x()) && near(w->mm.top(), expectedAt.y()),
                         qPrintable(QString("R%1C%2 at %3").arg(work).arg(c).arg(at(w->mm))));
            }
            // No data text reads working column 4, so R…C4 prints nowhere.
            QVERIFY(!pages[p].word(QString("R%1C4").arg(work)));
        }
        const QList<PdfWord> heads = pages[p].all(QStringLiteral("收據"));
        QCOMPARE(heads.size(), 3);
        for (int f = 0; f < 3; ++f)
            QVERIFY2(near(heads[f].mm.left(), 4 + 5 + 65 * f) && near(heads[f].mm.top(), 6 + 2),
                     qPrintable(at(heads[f].mm)));
        // The PRTNO 1 label prints on no page.
        QVERIFY(!pages[p].word(QStringLiteral("不印")));
    }
}

// Packing never loses a form: a layout beyond 170 print columns is refused, and a print row the
// database refuses is named; no print row is written then.
void TestPageAssembly::packingRefused_data() {
    // 57 forms of three columns need 171 print columns, one beyond the limit of 170.
    QTest::addColumn<int>("fieldNum");
    QTest::addColumn<QString>("longValue"); // A1 of working row 2
    QTest::addColumn<QString>("message");
    QTest::newRow("57 x 3 columns") << 57 << ""
                                    << "170";
    // Working row 2 packs into print row 1, which the message must name; its 200-character value
    // is too long for its print column.
    QTest::newRow("value too long for its print column")
        << 3 << QString(200, QChar(u'長')) << "列印資料第 1 列";
}

void TestPageAssembly::packingRefused() {
    QFETCH(int, fieldNum);
    QFETCH(QString, longValue);
    QFETCH(QString, message);
    const QString formNo = nextFormNo("PACK");
    QList<Item> items;
    for (int n = 1; n <= 3; ++n)
        items << Item{QString("QRDBText%1").arg(n, 3, 10, QLatin1Char('0')),
                      QRectF(5, 9 * n, 50, 8),
                      {{"DSTSORT", Value(qint64(n))}}};
    addTemplate(Template{formNo, 1, fieldNum, 65, 40, "A4"}, items);
    select(formNo);
    build();
    db().execute("DELETE FROM DS");
    db().execute("DELETE FROM DST");
    for (int r = 1; r <= 4; ++r)
        insert("DST", {{"ITEM_NO", Value(qint64(r))},
                       {"A1", Value(r == 2 && !longValue.isEmpty() ? longValue : QString("R%1").arg(r))}});
    m_dm->AcDSTShow();
    // Both DST and DS are shown before packing, with DS empty.
    m_dm->AcDSShow();
    try {
        m_prt->AcPTLabel();
        QFAIL("packing went on");
    } catch (const fb::DbError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // A refused packing leaves DS with no rows at all.
    QCOMPARE(db().execute("SELECT COUNT(*) FROM DS").rows[0][0].toString(), QString("0"));
}

// Chinese text in a narrow box: line breaking anywhere (also when the column is empty) breaks
// between characters; at spaces only it stays one line, wider than the box.
void TestPageAssembly::lineBreaking_data() {
    QTest::addColumn<QString>("wrapStyle");
    QTest::addColumn<bool>("broken");
    QTest::newRow("anywhere") << "1" << true;
    QTest::newRow("empty is anywhere") << "" << true;
    QTest::newRow("at spaces") << "0" << false;
}

void TestPageAssembly::lineBreaking() {
    QFETCH(QString, wrapStyle);
    QFETCH(bool, broken);
    const QString formNo = nextFormNo("WRAP");
    // A 40 mm box for 17 characters, too narrow for one line.
    const QRectF box(20, 10, 40, 30);
    addTemplate(
        Template{formNo},
        {Item{"QRDBText001", box, {{"DSSORT", Value(qint64(1))}, {"QRWRAPSTYLE", Value(wrapStyle)}}}});
    select(formNo);
    build();
    const QString value = QStringLiteral("台灣範例實業股份有限公司附設托兒所");
    setPrintRows({{value}});
    const QList<PdfPage> pages = printPdf("wrap-" + formNo);
    QCOMPARE(pages.size(), 1);
    const QList<PdfWord>& words = pages[0].words;
    QString joined;
    // The words joined again must give the whole value, so no character is lost by breaking.
    for (const PdfWord& w : words)
        joined += w.text;
    QCOMPARE(joined, value);
    if (broken) {
        QVERIFY(words.size() >= 2);
        for (int i = 0; i < words.size(); ++i) {
            QVERIFY2(words[i].mm.left() >= box.left() - kTolerance &&
                         words[i].mm.right() <= box.right() + kTolerance,
                     qPrintable(at(words[i].mm)));
            // Each word must lie more than 1 mm below the one before, so each stands on a line of
            // its own.
            if (i > 0)
                QVERIFY(words[i].mm.top() > words[i - 1].mm.top() + 1);
        }
    } else {
        QCOMPARE(words.size(), 1);
        // Breaking only at spaces keeps the value on one line, wider than the box.
        QVERIFY(words[0].mm.width() > box.width());
    }
}

// An item picture that is missing or cannot be read stops the build naming the file; folder and
// file names are matched without regard to case.
void TestPageAssembly::itemPictures_data() {
    // The empty case has no file to name, so the error must name the item.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error"); // empty: builds
    QTest::newRow("found") << "\\Pictures\\Items\\Seal.png"
                           << "";
    QTest::newRow("found in other case") << "\\pictures\\ITEMS\\seal.PNG"
                                         << "";
    QTest::newRow("missing") << "\\Pictures\\Items\\Nope.png"
                             << "Nope.png";
    QTest::newRow("not a picture") << "\\Pictures\\Items\\Broken.png"
                                   << "Broken.png";
    QTest::newRow("empty") << ""
                           << "QRImage001";
}

void TestPageAssembly::itemPictures() {
    QFETCH(QString, stored);
    QFETCH(QString, error);
    const QString formNo = nextFormNo("PIC");
    // QRSTRETCH T fits the picture to the box, so the draw operation must cover exactly the item's
    // rect.
    addTemplate(Template{formNo}, {Item{"QRImage001",
                                        QRectF(150, 60, 20, 20),
                                        {{"QRVALUE", Value(stored)}, {"QRSTRETCH", Value("T")}}}});
    select(formNo);
    if (!error.isEmpty()) {
        try {
            build();
            QFAIL("the build went on");
        } catch (const fb::DbError& e) {
            QVERIFY2(e.message().contains(error) && e.message().contains("QRImage001"),
                     qPrintable(e.message()));
        }
        return;
    }
    build();
    QCOMPARE(m_prt->_QRINUM, 1);
    setPrintRows({{"x"}});
    // The prepared pages are searched for an image drawn at the item's rect instead of printing to
    // PDF.
    const report::PreparedReport prepared = printing::preparePages(*m_prt);
    QCOMPARE(prepared.pageCount(), 1);
    bool drawn = false;
    for (const report::DrawOp& op : prepared.pages[0].ops)
        drawn = drawn || (op.kind == report::OpKind::Image && op.rect == QRectF(150, 60, 20, 20));
    QVERIFY(drawn);
}

// Which form picture the page gets; a missing one never stops the build.
void TestPageAssembly::formPicture_data() {
    // Each row gives print type, user, the form-picture flag, and the background file and rect
    // expected.
    QTest::addColumn<int>("printType");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("standard layout") << 0 << "PATTERN" << true << "\\image\\FormImage\\TWDEMO01.png"
                                     << QRectF(0, 0, 203, 89);
    // Not shown: no file, but the rect is still set.
    QTest::newRow("not shown") << 0 << "PATTERN" << false << "" << QRectF(0, 0, 203, 89);
    QTest::newRow("account's own picture")
        << 0 << "ACC01" << true << "\\Image\\FormImage\\TW998FPICACC01.png" << QRectF(0, 0, 203, 89);
    // ACC02 has no picture of its own and gets the template's picture.
    QTest::newRow("account without own picture")
        << 0 << "ACC02" << true << "\\image\\FormImage\\TWDEMO01.png" << QRectF(0, 0, 203, 89);
    // Multi-column templates use the second picture, stretched over the A4 page.
    QTest::newRow("multi-column: second picture, page size")
        << 1 << "PATTERN" << true << "\\IMAGE\\FormImage\\TWDEMO01.png" << QRectF(0, 0, 210, 297);
    QTest::newRow("missing picture") << 2 << "PATTERN" << true << "" << QRectF(0, 0, 210, 297);
}

void TestPageAssembly::formPicture() {
    QFETCH(int, printType);
    QFETCH(QString, user);
    QFETCH(bool, shown);
    QFETCH(QString, picture);
    QFETCH(QRectF, rect);
    // The account picture for the ACC01 row, copied before every row.
    QFile::copy(m_dir + "/image/FormImage/TWDEMO01.png", m_dir + "/image/FormImage/TW998FPICACC01.png");
    const QString formNo = "FPIC";
    Template t{formNo, printType, 1, 203, 89, printType == 0 ? QStringLiteral("自訂") : QStringLiteral("A4")};
    t.user = user;
    t.picture = printType == 2 ? "\\image\\FormImage\\Gone.png" : "\\image\\FormImage\\TWDEMO01.png";
    t.picture2 = "\\IMAGE\\FormImage\\TWDEMO01.png";
    // Every row reuses the form number FPIC, so its old FORM and FORMITEM rows are deleted first.
    db().execute("DELETE FROM FORM WHERE FORMNO = ?", {Value(formNo)});
    db().execute("DELETE FROM FORMITEM WHERE FORMNO = ?", {Value(formNo)});
    addTemplate(t, {Item{"QRDBText001", QRectF(10, 10, 50, 8), {{"DSSORT", Value(qint64(1))}}}});
    // Selected as the given user, which decides whether an account picture applies.
    select(formNo, user);
    build(false, shown);
    QCOMPARE(page().background.file, picture);
    QCOMPARE(page().background.visible, shown);
    QCOMPARE(page().background.rect, rect);
}

// The band's before-print hook runs the print controls with the print rows standing on the row
// about to print; what they change prints.
void TestPageAssembly::printControlsHook() {
    addTemplate(Template{"HOOK"},
                {Item{"QRDBText001", QRectF(20, 30, 100, 8), {{"DSSORT", Value(qint64(1))}}}});
    select("HOOK");
    build();
    setPrintRows({{"甲"}, {"乙"}, {"丙"}});
    QList<qint64> seen;
    // The callback runs before each band; event.row counts from 0, so row 1 is the second print
    // row, 乙, which prints at 60 while the others print at 20.
    m_prt->printControls = [&](report::BandEvent& event) {
        seen << m_dm->CDSDS->asInt("ITEM_NO");
        event.element("QRDBText001")->left = event.row == 1 ? 60 : 20;
    };
    const QList<PdfPage> pages = printPdf("hook");
    // Cleared because the callback holds a reference to the local `seen`, which ends with this
    // test.
    m_prt->printControls = nullptr;
    QCOMPARE(seen, (QList<qint64>{1, 2, 3}));
    QCOMPARE(pages.size(), 3);
    QVERIFY(near(pages[1].word(QStringLiteral("乙"))->mm.left(), 60));
    QVERIFY(near(pages[2].word(QStringLiteral("丙"))->mm.left(), 20));
}

// Building another template removes the elements of the previous one and recounts the numbers.
void TestPageAssembly::rebuildReplacesElements() {
    // The counters are the highest number of each kind: QRLabel012 gives 12 and QRDBText007 gives
    // 7.
    addTemplate(
        Template{"RB1"},
        {Item{"QRDBText007", QRectF(1, 1, 10, 5)}, Item{"QRLabel012", QRectF(1, 9, 10, 5)},
         Item{"QRImage003", QRectF(1, 20, 10, 10), {{"QRVALUE", Value("\\Pictures\\Items\\Seal.png")}}},
         Item{"QRDBImage004", QRectF(1, 40, 10, 10)}, Item{"QRShape001", QRectF(1, 60, 10, 10)}});
    addTemplate(Template{"RB2"}, {Item{"QRDBText002", QRectF(1, 1, 10, 5)}});
    select("RB1");
    build();
    QCOMPARE(QList<int>({m_prt->_QRLNUM, m_prt->_QRDBTNUM, m_prt->_QRINUM, m_prt->_QRDBINUM}),
             QList<int>({12, 7, 3, 4}));
    // The shape makes no element; the spare label comes first and is hidden.
    QCOMPARE(page().elements.size(), 5); // the spare label and four items; shapes make nothing
    QVERIFY(!page().elements[0].visible);
    select("RB2");
    build();
    // Kinds that RB2 lacks are counted 0 again, and only the spare label and RB2's item remain.
    QCOMPARE(QList<int>({m_prt->_QRLNUM, m_prt->_QRDBTNUM, m_prt->_QRINUM, m_prt->_QRDBINUM}),
             QList<int>({0, 2, 0, 0}));
    QCOMPARE(page().elements.size(), 2);
    QCOMPARE(page().elements[0].name, printing::kSpareLabel);
    QCOMPARE(page().elements[1].name, QString("QRDBText002"));
}

// The demo cheque through its processing chains, with its form picture: the payee and memo land
// in their boxes, and the page is rendered for people to look at.
void TestPageAssembly::demoCheque() {
    // The steps run in the program's order: show the working rows, AcDST2DST, build as a preview
    // with the form picture, number the print rows, then AcDataProc.
    select("TWDEMO01");
    db().execute("DELETE FROM DS");
    db().execute("DELETE FROM DST");
    insert("DST", {{"ITEM_NO", Value(qint64(1))},
                   {"A1", Value(QStringLiteral("台灣範例實業股份有限公司"))},
                   {"A2", Value("12345")},
                   {"A3", Value("2024/05/01")},
                   {"A4", Value(QStringLiteral("三月份貨款"))}});
    m_dm->AcDSTShow();
    m_prt->AcDST2DST();
    build(true, true);
    m_prt->AcInsDSItenNo();
    m_prt->AcDataProc();
    QCOMPARE(m_dm->CDSDS->recordCount(), 1);

    const QList<PdfPage> pages = printPdf("demo-cheque");
    QCOMPARE(pages.size(), 1);
    const PdfWord* payee = pages[0].word(QStringLiteral("台灣範例實業股份有限公司"));
    QVERIFY(payee);
    // Positions are in millimetres from the page's top left corner, compared within the tolerance
    // of near.
    QVERIFY2(near(payee->mm.left(), 30) && near(payee->mm.center().y(), 32 + 3.5), qPrintable(at(payee->mm)));
    const PdfWord* memo = pages[0].word(QStringLiteral("三月份貨款"));
    QVERIFY(memo);
    QVERIFY2(near(memo->mm.left(), 19) && near(memo->mm.center().y(), 57.5 + 3), qPrintable(at(memo->mm)));

    const QImage image = report::renderPageImage(printing::preparePages(*m_prt), 0, 8);
    // Always saved next to the database so people can look at it.
    QVERIFY(image.save(m_dir + "/demo_cheque.png"));
    // The reference is written before it is loaded, so an update run compares the image with
    // itself.
    if (qEnvironmentVariableIntValue("QUILLON_UPDATE_REFERENCE") == 1)
        QVERIFY(image.save(kReference));
    const QImage reference(kReference);
    QVERIFY2(!reference.isNull(), qPrintable("no reference picture " + kReference +
                                             "; run with QUILLON_UPDATE_REFERENCE=1 to write it"));
    QCOMPARE(reference.size(), image.size());
    // A missing or moved payee alone changes several thousand pixels.
    QImage diff;
    // Up to 48 per channel and 300 unmatched pixels in all are allowed.
    const int differing = differingPixels(image, reference, 48, &diff);
    if (differing > 0)
        QVERIFY(diff.save(m_dir + "/demo_cheque_diff.png"));
    qInfo("%d pixels differ from the reference", differing);
    QVERIFY2(differing <= 300, qPrintable(QString("%1 pixels differ from the reference; see %2")
                                              .arg(differing)
                                              .arg(m_dir + "/demo_cheque_diff.png")));
}

QTEST_MAIN(TestPageAssembly)
#include "tst_pageassembly.moc"
