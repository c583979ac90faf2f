// Print controls on a real database: a template of our own with print-control steps, processed by
// its chains and printed to PDF over several print rows of different lengths; what printed is read
// back with pdftotext -bbox (millimetres) and compared with the elements each row printed with.
// Also the catalogue and the steps that are refused before anything prints.

#include "TemplateFixture.h"
#include "platform/report/Fonts.h"
#include "printing/PrintControls.h"
#include "printing/PrintRun.h"

#include <QtTest>

using fb::Value;
using report::Element;
using namespace testsupport;

namespace {

// Stacked texts are placed on the steps' pixel grid: within one pixel of a millimetre position.
constexpr double kPixel = 1 / 3.779;

struct Step {
    QString item;
    QString ac;
    QString p1 = {};
    QString p2 = {};
};

Value num(qint64 n) {
    return Value(n);
}

// A data text with its working and print column.
Item dataItem(int n, const QRectF& box, QHash<QString, Value> more = {}) {
    more.insert("DSTSORT", num(n));
    more.insert("DSSORT", num(n));
    return Item{QString("QRDBText%1").arg(n, 3, 10, QLatin1Char('0')), box, more};
}

const QString kLongName = QStringLiteral("台灣範例實業股份有限公司");
const QString kTooLongName = QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(3);
const QString kAddress = QStringLiteral("台北市中正區重慶南路一段一二三號四樓之五");

} // namespace

class TestPrintControls : public QObject, protected testsupport::TemplateFixture {
    Q_OBJECT
    // The main template printed once: its pages and the elements each row printed with.
    QList<PdfPage> m_pages;
    QList<QList<Element>> m_printed;
    QList<QStringList> m_printRows; // DS A1 … A3 after printing
    int m_serial = 0;

    // A template whose data items print their working values as they are, with these print-control
    // steps.
    void addTemplate(const QString& formNo, const QList<Item>& items, const QList<Step>& steps) {
        TemplateFixture::addTemplate(Template{formNo}, items);
        for (const Item& item : items) {
            if (item.columns.contains("DSTSORT"))
                insert("DATAPROC", {{"COUNTRYSN", Value("TW")},
                                    {"CORPNO", Value(m_corpNo)},
                                    {"FORMNO", Value(formNo)},
                                    {"DCFIELDNAME", Value(item.name)},
                                    {"DPSORT", num(1)},
                                    {"AC", Value("AcS0002")}});
        }
        for (int i = 0; i < steps.size(); ++i)
            insert("PRTPROC", {{"COUNTRYSN", Value("TW")},
                               {"CORPNO", Value(m_corpNo)},
                               {"FORMNO", Value(formNo)},
                               {"PCFIELDNAME", Value(steps[i].item)},
                               {"PPSORT", num(i + 1)},
                               {"AC", Value(steps[i].ac)},
                               {"P1", Value(steps[i].p1)},
                               {"P2", Value(steps[i].p2)}});
    }

    // Selects the template as the main window does, builds its page and processes the working
    // rows (one list of A1, A2, … per row) into print rows.
    void prepare(const QString& formNo, const QList<QStringList>& work) {
        if (!select(formNo))
            return;
        db().execute("DELETE FROM DS");
        setRows("DST", work);
        m_dm->AcDSTShow();
        m_prt->AcInsDSItenNo();
        m_prt->AcDataProc();
        printing::PrintRequest preview;
        preview._Preview = true;
        m_prt->AcPrintSetAndLABCreate(preview);
    }

    // Prints the print rows to PDF, keeping the elements every row printed with.
    QList<PdfPage> print(const QString& name, QList<QList<Element>>& printed) {
        const auto controls = m_prt->printControls;
        m_prt->printControls = [&printed, controls](report::BandEvent& event) {
            controls(event);
            printed << event.elements;
        };
        QList<PdfPage> pages;
        try {
            pages = printPdf(name);
        } catch (...) {
            m_prt->printControls = controls;
            throw;
        }
        m_prt->printControls = controls;
        return pages;
    }

    // The element as row `row` printed it; a missing one fails the test.
    const Element& printedElement(int row, const QString& name) const {
        static const Element missing;
        if (row < m_printed.size()) {
            for (const Element& e : m_printed[row]) {
                if (e.name == name)
                    return e;
            }
        }
        QTest::qFail(qPrintable(QString("no element %1 on row %2").arg(name).arg(row + 1)), __FILE__,
                     __LINE__);
        return missing;
    }

    // The word on page `page`; a missing one fails the test.
    const PdfWord& word(int page, const QString& text) const {
        static const PdfWord missing{QString(), QRectF(-1000, -1000, 0, 0)};
        const PdfWord* w = page < m_pages.size() ? m_pages[page].word(text) : nullptr;
        if (!w)
            QTest::qFail(qPrintable(QString("\"%1\" not printed on page %2").arg(text).arg(page + 1)),
                         __FILE__, __LINE__);
        return w ? *w : missing;
    }

    // Size of the font a word printed in, from its height and that of a word printed at `size`.
    static double sizeBy(const PdfWord& word, const PdfWord& reference, double size) {
        return size * word.mm.height() / reference.mm.height();
    }

public:
    TestPrintControls() : TemplateFixture(QStringLiteral("997")) {}

private slots:
    void initTestCase();
    void catalogue();
    void shrinkToWidth();
    void fixedLines();
    void stackUnderHead();
    void extras();
    void alignAfterPrevious();
    void refused_data();
    void refused();
    void processedWhilePrinting();
};

void TestPrintControls::initTestCase() {
    startUp();
    if (QTest::currentTestFailed())
        return;

    const auto group = [](const QString& head, int sort, int lines = 0) {
        QHash<QString, Value> c{{"GROUPFIELD", Value(head)}, {"QRGROUPSORT", num(sort)}};
        if (lines > 0)
            c.insert("QRGROUPNUMBER", num(lines));
        return c;
    };
    QHash<QString, Value> head2 = group("QRDBText002", 0, 2);
    QHash<QString, Value> box3 = group("QRDBText002", 1);
    box3.insert("DSSORT", num(3));
    QList<Item> items = {
        // A name shrunk to its 40 mm, centred.
        dataItem(1, QRectF(10, 5, 40, 8), {{"QRLALIGNMENT", Value("2")}}),
        // An address over the two fixed lines of a head and its box.
        dataItem(2, QRectF(10, 15, 40, 7), head2),
        Item{"QRDBText003", QRectF(10, 22, 40, 7), box3},
        // Texts stacked under a narrow head.
        dataItem(4, QRectF(150, 5, 7, 8)),
        dataItem(5, QRectF(150, 60, 20, 8)),
        dataItem(6, QRectF(150, 70, 20, 8)),
        // Extras shown for a value present or absent; page assembly leaves them out.
        dataItem(7, QRectF(10, 40, 30, 8)),
        Item{"QRLabel001",
             QRectF(50, 40, 20, 8),
             {{"QRVALUE", Value(QStringLiteral("附註"))}, {"PRTNO", num(1)}}},
        Item{"QRLabel002",
             QRectF(50, 50, 20, 8),
             {{"QRVALUE", Value(QStringLiteral("無附註"))}, {"PRTNO", num(1)}}},
        // A title placed right after the name before it.
        dataItem(8, QRectF(10, 70, 60, 8)),
        dataItem(9, QRectF(90, 70, 30, 8)),
    };
    const QList<Step> steps = {
        {"QRDBText001", "AcFAutoRowsHeight"},
        {"QRDBText002", "AcFixRows"},
        {"QRDBText004", "AcFAlignGroupTop", "Y"},
        {"QRDBText005", "AcFAlignGroupTop"},
        {"QRDBText006", "AcFAlignGroupTop"},
        {"QRDBText007", "AcFAnnexTrueShow", "QRLabel001"},
        {"QRDBText007", "AcFAnnexFalseShow", "QRLabel002"},
        {"QRDBText009", "AcFAlignGroupLeft"},
    };
    addTemplate("CTL", items, steps);
    // Working rows of different lengths: A1 … A9 (A3 is the box's print column only).
    prepare("CTL", {{kLongName, kAddress, "", QStringLiteral("台北"), "", "X1", QStringLiteral("附"),
                     QStringLiteral("王小明"), QStringLiteral("先生")},
                    {QStringLiteral("王大明"), QStringLiteral("台北市中正區"), "", QStringLiteral("台北"),
                     "A123", "X1", "", QStringLiteral("歐陽"), QStringLiteral("先生")},
                    {kTooLongName, "", "", QStringLiteral("台北"), QStringLiteral("甲乙丙"), "X1", "", "",
                     QStringLiteral("先生")}});
    // Wherever the working rows stand, each print row reads its own working row.
    m_dm->CDSDST->last();
    m_pages = print("controls", m_printed);
    QCOMPARE(m_pages.size(), 3);
    QCOMPARE(m_printed.size(), 3);
    for (const fb::Row& r : db().execute("SELECT A1, A2, A3 FROM DS ORDER BY ITEM_NO").rows) {
        QStringList row;
        for (const Value& v : r)
            row << v.toString();
        m_printRows << row;
    }
}

// The catalogue offers the six operations under one group, each reachable by its name.
void TestPrintControls::catalogue() {
    const fb::Result groups = db().execute("SELECT DISTINCT(PCTYPE),PCNAME FROM PRTCTRL ");
    QCOMPARE(groups.rows.size(), 1);
    QCOMPARE(groups.rows[0][1].toString(), QStringLiteral("列印前"));
    QStringList names;
    for (const fb::Row& r : db().execute("SELECT AC, CAPTION FROM PRTCTRL ORDER BY PCTYPESORT").rows) {
        names << r[0].toString().trimmed();
        QVERIFY(!r[1].toString().trimmed().isEmpty());
    }
    QCOMPARE(names, QStringList({"AcFAutoRowsHeight", "AcFixRows", "AcFAlignGroupLeft", "AcFAlignGroupTop",
                                 "AcFAnnexTrueShow", "AcFAnnexFalseShow"}));
    for (const QString& name : names)
        QVERIFY2(m_prt->operations().contains(name), qPrintable(name));
}

// A long name shrinks to the largest size that fits its box; the next row's short name prints
// at the full 14 points again, centred; a text that fits at no size down to 9 prints at 8,
// left-aligned.
void TestPrintControls::shrinkToWidth() {
    const Element& shrunk = printedElement(0, "QRDBText001");
    const Element& full = printedElement(1, "QRDBText001");
    const Element& smallest = printedElement(2, "QRDBText001");
    const int widthPx = printing::mmToPx(40);
    QCOMPARE(widthPx, 151);
    const auto widthAt = [](const QString& text, double size) {
        return report::TextMeasure(QStringLiteral("標楷體"), size, false).width(text);
    };
    QVERIFY(shrunk.fontSize < 14 && shrunk.fontSize >= 9);
    QVERIFY(widthAt(kLongName, shrunk.fontSize) <= widthPx);
    QVERIFY(widthAt(kLongName, shrunk.fontSize + 1) > widthPx);
    QCOMPARE(shrunk.hAlign, report::HAlign::Centre);
    QCOMPARE(full.fontSize, 14.0);
    QCOMPARE(full.hAlign, report::HAlign::Centre);
    QCOMPARE(smallest.fontSize, 8.0);
    QCOMPARE(smallest.hAlign, report::HAlign::Left);

    // On paper: the shrunk name on one line inside its box, in the smaller size.
    const PdfWord& name = word(0, kLongName);
    const PdfWord& shortName = word(1, QStringLiteral("王大明"));
    QVERIFY2(name.mm.left() >= 10 - kTolerance && name.mm.right() <= 50 + kTolerance,
             qPrintable(at(name.mm)));
    QVERIFY2(near(sizeBy(name, shortName, 14), shrunk.fontSize, 0.3),
             qPrintable(QString("printed at %1 pt").arg(sizeBy(name, shortName, 14))));
    QVERIFY2(near(shortName.mm.center().x(), 30), qPrintable(at(shortName.mm)));
    const PdfWord* longest = m_pages[2].startingWith("ABC");
    QVERIFY(longest);
    QVERIFY2(near(longest->mm.left(), 10), qPrintable(at(longest->mm)));
}

// The address needs three lines at 14 points: it shrinks until two do, the head and its box print
// one line each in that size. The next row's short address prints on the head's line at 14.
void TestPrintControls::fixedLines() {
    const Element& head = printedElement(0, "QRDBText002");
    const Element& box = printedElement(0, "QRDBText003");
    QVERIFY(head.fontSize < 14);
    QCOMPARE(box.fontSize, head.fontSize);
    const int widthPx = printing::mmToPx(40);
    const auto linesAt = [widthPx](double size) {
        return report::TextMeasure(QStringLiteral("標楷體"), size, false)
            .breakLines(kAddress, widthPx, report::WrapStyle::Anywhere)
            .size();
    };
    QVERIFY(linesAt(14) > 2);
    QCOMPARE(linesAt(head.fontSize), 2);
    QVERIFY(linesAt(head.fontSize + 1) > 2);
    QCOMPARE(m_printRows[0][1] + m_printRows[0][2], kAddress);
    QVERIFY(!m_printRows[0][2].isEmpty());

    const PdfWord& first = word(0, m_printRows[0][1]);
    const PdfWord& second = word(0, m_printRows[0][2]);
    QVERIFY2(near(first.mm.left(), 10) && near(first.mm.top(), 15), qPrintable(at(first.mm)));
    QVERIFY2(near(second.mm.left(), 10) && near(second.mm.top(), 22), qPrintable(at(second.mm)));
    const PdfWord& shortAddress = word(1, QStringLiteral("台北市中正區"));
    QVERIFY(near(shortAddress.mm.top(), 15));
    QVERIFY2(near(sizeBy(first, shortAddress, 14), head.fontSize, 0.3),
             qPrintable(QString("printed at %1 pt").arg(sizeBy(first, shortAddress, 14))));
    QCOMPARE(printedElement(1, "QRDBText002").fontSize, 14.0);
    QCOMPARE(printedElement(1, "QRDBText003").fontSize, 14.0);
    QCOMPARE(m_printRows[1][1], QStringLiteral("台北市中正區"));
}

// Under a head printed as a column (台北): a follower empty on row 1 is left out and the next one
// moves up under the head; on row 2 it prints (A123, centred under the head) and the next one
// follows below it; on row 3 its Chinese value prints as a column of characters.
void TestPrintControls::stackUnderHead() {
    for (int row = 0; row < 3; ++row) {
        const PdfWord& tai = word(row, QStringLiteral("台"));
        const PdfWord& bei = word(row, QStringLiteral("北"));
        QVERIFY2(near(tai.mm.left(), bei.mm.left()) && bei.mm.top() > tai.mm.bottom() - kTolerance,
                 qPrintable(at(tai.mm) + at(bei.mm)));
    }
    QVERIFY(!printedElement(0, "QRDBText005").visible);
    QVERIFY(printedElement(1, "QRDBText005").visible);

    const double headBottom = printedElement(0, "QRDBText004").rect().bottom();
    const PdfWord& x1First = word(0, "X1");
    QVERIFY2(x1First.mm.top() >= word(0, QStringLiteral("北")).mm.bottom() - kTolerance &&
                 near(x1First.mm.top(), headBottom, kPixel),
             qPrintable(at(x1First.mm)));

    const PdfWord& a123 = word(1, "A123");
    QVERIFY2(near(a123.mm.top(), headBottom, kPixel), qPrintable(at(a123.mm)));
    QVERIFY2(std::abs(a123.mm.center().x() - (150 + 3.5)) < 1, qPrintable(at(a123.mm)));
    const PdfWord& x1Second = word(1, "X1");
    QVERIFY2(x1Second.mm.top() >= a123.mm.bottom() - kTolerance &&
                 near(x1Second.mm.top(), printedElement(1, "QRDBText005").rect().bottom(), kPixel),
             qPrintable(at(x1Second.mm)));

    QString column;
    double top = 0;
    for (const QString& c : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}) {
        const PdfWord& w = word(2, c);
        QVERIFY2(near(w.mm.left(), 150, kPixel) && w.mm.top() > top, qPrintable(c + at(w.mm)));
        top = w.mm.top();
    }
    QVERIFY(word(2, "X1").mm.top() > top);
}

// An extra prints only on the rows whose value is present, the other only on the rows whose
// value is absent: on each such row, not only the first.
void TestPrintControls::extras() {
    const QList<bool> present = {true, false, false};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(m_pages[row].word(QStringLiteral("附註")) != nullptr, present[row]);
        QCOMPARE(m_pages[row].word(QStringLiteral("無附註")) != nullptr, !present[row]);
    }
    const PdfWord& note = word(0, QStringLiteral("附註"));
    QVERIFY2(near(note.mm.left(), 50) && near(note.mm.top(), 40), qPrintable(at(note.mm)));
}

// The title starts where the previous item's text ends, so that both read as one word (one pixel
// after an empty text).
void TestPrintControls::alignAfterPrevious() {
    const QStringList names = {QStringLiteral("王小明"), QStringLiteral("歐陽")};
    for (int row = 0; row < 2; ++row) {
        const PdfWord& both = word(row, names[row] + QStringLiteral("先生"));
        QVERIFY2(near(both.mm.left(), 10), qPrintable(at(both.mm)));
        QVERIFY(!m_pages[row].word(QStringLiteral("先生")));
    }
    const PdfWord& alone = word(2, QStringLiteral("先生"));
    QVERIFY2(near(alone.mm.left(), 10 + kPixel), qPrintable(at(alone.mm)));
}

// Steps that cannot work stop the run before its first row prints, naming the template and item.
void TestPrintControls::refused_data() {
    QTest::addColumn<QString>("ac");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<int>("dssort");
    QTest::addColumn<int>("lines");     // QRGROUPNUMBER of the item, 0: none
    QTest::addColumn<double>("width");  // of the item's box, mm
    QTest::addColumn<QString>("named"); // what the message names besides template and item
    QTest::newRow("minimum size not a number")
        << "AcFAutoRowsHeight" << QStringLiteral("九") << 1 << 0 << 40.0 << QStringLiteral("九");
    QTest::newRow("unknown operation") << "AcFNoSuchStep"
                                       << "" << 1 << 0 << 40.0 << "AcFNoSuchStep";
    QTest::newRow("lines into another item's column") << "AcFixRows"
                                                      << "" << 1 << 2 << 40.0 << "QRDBText002";
    QTest::newRow("lines beyond A170") << "AcFixRows"
                                       << "" << 170 << 2 << 40.0 << "A171";
    QTest::newRow("text over its lines at any size")
        << "AcFixRows"
        << "" << 1 << 1 << 2.0 << QStringLiteral("一二三四五六七八九十");
    QTest::newRow("extra not on the page") << "AcFAnnexTrueShow"
                                           << "QRLabel099" << 1 << 0 << 40.0 << "QRLabel099";
}

void TestPrintControls::refused() {
    QFETCH(QString, ac);
    QFETCH(QString, p1);
    QFETCH(int, dssort);
    QFETCH(int, lines);
    QFETCH(double, width);
    QFETCH(QString, named);
    const QString formNo = "REFUSE" + QString::number(++m_serial);
    QHash<QString, Value> columns{{"DSTSORT", num(1)}, {"DSSORT", num(dssort)}};
    if (lines > 0) {
        columns.insert("GROUPFIELD", Value("QRDBText001"));
        columns.insert("QRGROUPSORT", num(0));
        columns.insert("QRGROUPNUMBER", num(lines));
    }
    addTemplate(formNo,
                {Item{"QRDBText001", QRectF(10, 10, width, 8), columns},
                 Item{"QRDBText002", QRectF(10, 30, 40, 8), {{"DSTSORT", num(2)}, {"DSSORT", num(2)}}}},
                {{"QRDBText001", ac, p1}});
    prepare(formNo, {{QStringLiteral("一二三四五六七八九十"), "B"}});
    QList<QList<Element>> printed;
    try {
        print("refused", printed);
        QFAIL("the run went on");
    } catch (const quillon::Error& e) {
        for (const QString& part : {formNo, QStringLiteral("QRDBText001"), named})
            QVERIFY2(e.message().contains(part), qPrintable(e.message()));
    }
    QVERIFY(printed.isEmpty());

    if (ac == QLatin1String("AcFAutoRowsHeight")) {
        // Loading the item's steps refuses them too, and leaves them open for mending.
        QVERIFY(m_dm->CDSFormItem->locate({"QRNAME"}, {"QRDBText001"}));
        QVERIFY_THROWS_EXCEPTION(processing::ChainError, m_prt->AcPPShow());
        QCOMPARE(m_dm->CDSPP->recordCount(), 1);
    }
}

QTEST_MAIN(TestPrintControls)
// A print to PDF that processes its working rows a chunk at a time while it writes the pages
// (two rows a chunk here) prints what a run over the print rows in DS prints: the same print rows
// (the fixed lines written back included), the same working rows, the same words in the same
// places on every page.
void TestPrintControls::processedWhilePrinting() {
    QVERIFY(select("CTL"));
    QList<QStringList> work;
    for (int copy = 0; copy < 2; ++copy) {
        work << QStringList{kLongName,
                            kAddress,
                            "",
                            QStringLiteral("台北"),
                            "",
                            "X1",
                            QStringLiteral("附"),
                            QStringLiteral("王小明"),
                            QStringLiteral("先生")}
             << QStringList{QStringLiteral("王大明"),
                            QStringLiteral("台北市中正區"),
                            "",
                            QStringLiteral("台北"),
                            "A123",
                            "X1",
                            "",
                            QStringLiteral("歐陽"),
                            QStringLiteral("先生")}
             << QStringList{kTooLongName, "", "", QStringLiteral("台北"), QStringLiteral("甲乙丙"),
                            "X1",         "", "", QStringLiteral("先生")};
    }
    const auto table = [this](const QString& name) {
        QList<QStringList> rows;
        for (const fb::Row& r : db().execute("SELECT * FROM " + name + " ORDER BY ITEM_NO").rows) {
            QStringList row;
            for (const Value& v : r)
                row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << row;
        }
        return rows;
    };
    printing::PrintRequest request;
    request.pdfFile = m_dir + "/whole.pdf";

    // Over DS: the print rows made first, then printed as a print from the preview prints them.
    prepare("CTL", work);
    request.fromPreview = true;
    m_prt->AcGoPrinting(request);
    const QList<QStringList> printRows = table("DS");
    const QList<QStringList> workRows = table("DST");
    const QList<PdfPage> whole = readPdf(request.pdfFile);

    // Processed while printing, in chunks.
    setRows("DST", work);
    request.fromPreview = false;
    request.pdfFile = m_dir + "/chunks.pdf";
    printInChunks(request, 2);
    QCOMPARE(table("DS"), printRows);
    QCOMPARE(table("DST"), workRows);
    const QList<PdfPage> chunks = readPdf(request.pdfFile);
    QCOMPARE(whole.size(), work.size());
    QCOMPARE(chunks.size(), whole.size());
    const QString difference = pageDifference(chunks, whole);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(printRows[3][2] + printRows[3][3], kAddress);
}

#include "tst_printcontrols.moc"
