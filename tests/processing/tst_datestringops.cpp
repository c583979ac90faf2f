// The date and string operations over real working and print rows: dates in both calendars in
// one column or three, boxes, pieces, parts, marks and alternative items, each row decided by its
// own value; key-in dates into working dates; and the demo cheque's Minguo date.

#include "ChainFixture.h"
#include "platform/text/Text.h"
#include "processing/DateStringOps.h"

#include <QtTest>
#include <functional>

using fb::Value;

// Checks the date and string steps of processing through ChainFixture. Most cases go through
// runOne, which runs one step on item QRDBText001 with its two parameters, a box count and one
// value per row, and returns the printed columns; the longer tests build items and steps with
// reset, addItem, addStep and setWork, call run and read printed or working columns back. Refusals
// surface as processing::ChainError through errorOf, and the tests check that the message names
// the field, the value or the item and that nothing is left printed or overwritten. The customers
// inserted in initTestCase feed the one-line-or-two rule, and the last tests cover
// AcDateTypeChang, the demo cheque TWDEMO01 and the step catalogue in DATACTRL.
class TestDateStringOps : public QObject {
    Q_OBJECT
    ChainFixture f;

    // Returns the message of a ChainError thrown by run, or an empty string when run finishes; any
    // other exception passes through.
    QString errorOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const processing::ChainError& e) {
            return e.message();
        }
        return {};
    }

private slots:
    void initTestCase();
    void operations_data();
    void operations();
    void refusals_data();
    void refusals();
    void customerNamesOnOneLineOrTwo();
    void longValuesOfTheImportedItem_data();
    void longValuesOfTheImportedItem();
    void markByLastCharacter();
    void markWithoutImportingItemStops();
    void alternativeColumnsByLength_data();
    void alternativeColumnsByLength();
    void alternativeColumnsByPresence();
    void stepAfterPiecesWritesNextColumn();
    void keyInDates();
    void keyInDatesRefused_data();
    void keyInDatesRefused();
    void demoChequeMinguoDate();
    void catalogue();
};

void TestDateStringOps::initTestCase() {
    f.open();
    // Customers whose names have their own line split.
    const QList<QStringList> customers = {
        {"甲公司", "甲股份有限公司甲", ""}, {"乙公司", "乙公司全名", "台北分公司"}, {"丙", "丙商行", ""}};
    // Each customer row is the name matched, then its first and second line; 甲公司 has only a first
    // line.
    for (const QStringList& c : customers)
        f.db().execute("INSERT INTO CUSTOMER (CUSTNAME, CUSTNAME1, CUSTNAME2) VALUES (?, ?, ?)",
                       {Value(c[0]), Value(c[1]), Value(c[2])});
}

void TestDateStringOps::operations_data() {
    StepCase::addColumns();
    // Each row gives a name, the step, P1, P2, the box count, one value per row and the expected
    // printed cells of each row.
    const auto row = &StepCase::addRow;
    // A date in one column.
    row("Minguo 年 月", "AcDateSymbol", "年", "月", 0, {"2015/8/31"}, {{"104年8月31日"}});
    // Empty parameters fall back to dashes, with no day mark.
    row("Minguo, empty parameters", "AcDateSymbol", "", "", 0, {"2015/8/31"}, {{"104-8-31"}});
    // With only 年 the month still takes a dash and the day gets no 日.
    row("Minguo, 年 and empty", "AcDateSymbol", "年", "", 0, {"2015/8/31"}, {{"104年8-31"}});
    row("Minguo, slashes", "AcDateSymbol", "/", "/", 0, {"2015-08-31"}, {{"104/8/31"}});
    // A date keyed as 年月日 is already Minguo, so 113 stays 113.
    row("Minguo from 年月日 input", "AcDateSymbol", "/", "/", 0, {"113年4月15日"}, {{"113/4/15"}});
    // Blank parameters act as empty ones.
    row("Minguo, blank parameters", "AcDateSymbol", " ", " ", 0, {"2024/05/01"}, {{"113-5-1"}});
    row("Gregorian slashes", "AcDateSymbolAD", "/", "/", 0, {"2015/8/31"}, {{"2015/8/31"}});
    row("Gregorian 年 月", "AcDateSymbolAD", "年", "月", 0, {"2015-8-31"}, {{"2015年8月31日"}});
    row("Gregorian, empty parameters", "AcDateSymbolAD", "", "", 0, {"2024/02/29"}, {{"2024-2-29"}});
    // 1912/1/1 is Minguo year 1, the first date that has a Minguo year.
    row("Minguo from its first day", "AcDateSymbol", "年", "月", 0, {"1912/1/1"}, {{"1年1月1日"}});
    // The Gregorian step has no such lower bound.
    row("Gregorian before 1912", "AcDateSymbolAD", "/", "/", 0, {"1900/01/01"}, {{"1900/1/1"}});
    // Years of one to three digits are read as Minguo and turned back: 113 + 1911 = 2024, 12 gives
    // 1923, 1 gives 1912.
    row("Gregorian of Minguo years of 3, 2 and 1 digits", "AcDateSymbolAD", "/", "/", 0,
        {"113/4/15", "12/1/5", "1/1/1"}, {{"2024/4/15"}, {"1923/1/5"}, {"1912/1/1"}});
    // Empty, <null> and blank values print empty while the rows around them convert; 113-2-29 is
    // valid because Minguo 113 is the leap year 2024.
    row("rows without a date between dates", "AcDateSymbol", "", "", 0,
        {"2015/8/31", "", "<null>", "  ", "113-2-29"}, {{"104-8-31"}, {""}, {""}, {""}, {"113-2-29"}});
    // Year, month and day in three columns.
    row("three columns Minguo", "AcD0003", "", "", 0, {"2015/8/31"}, {{"104", "8", "31"}});
    row("three columns, dashes then slashes", "AcD0003", "", "", 0, {"2015-08-31", "2024/5/1"},
        {{"104", "8", "31"}, {"113", "5", "1"}});
    // AcD0005 gives the Gregorian year, reading 104-8-31 as Minguo and turning it into 2015.
    row("three columns Gregorian", "AcD0005", "", "", 0, {"2015/8/31", "104-8-31"},
        {{"2015", "8", "31"}, {"2015", "8", "31"}});
    row("three columns Gregorian before 1912", "AcD0005", "", "", 0, {"1900/01/01"}, {{"1900", "1", "1"}});
    row("three columns, first row empty, years of 3, 2, 1 digits", "AcD0003", "", "", 0,
        {"", "113/4/15", "12/1/5", "1年1月1日"},
        {{"", "", ""}, {"113", "4", "15"}, {"12", "1", "5"}, {"1", "1", "1"}});
    // Characters into boxes, closing text in the last.
    row("boxes with closing text", "AcS0001", "", "元", 4, {"123", "", "12345"},
        {{"1", "2", "3", "元"}, {"", "", "", ""}, {"1", "2", "3", "4元"}});
    // Fixed-length pieces.
    row("pieces as integers", "AcSFontNumSplit", "5", "Y", 2, {"0012345678"}, {{"123", "45678"}});
    // 00007 is one piece printing as 7, and boxes beyond the pieces stay empty.
    row("pieces as integers, short value", "AcSFontNumSplit", "5", "y", 3, {"0012345678", "00007", ""},
        {{"123", "45678", ""}, {"7", "", ""}, {"", "", ""}});
    // Without P2 the pieces stay text, each Chinese character counts as one, and the last piece
    // may be shorter.
    row("pieces as text", "AcSFontNumSplit", "3", "", 3, {"ABCDEFG", "台北市中正區"},
        {{"ABC", "DEF", "G"}, {"台北市", "中正區", ""}});
    // Part of the value.
    row("leading characters", "AcSGetStrPart", "4", "", 0, {"ABCDEFGHIJ"}, {{"ABCD"}});
    row("trailing characters", "AcSGetStrPart", "", "3", 0, {"ABCDEFGHIJ"}, {{"HIJ"}});
    row("trailing of leading", "AcSGetStrPart", "6", "2", 0, {"ABCDEFGHIJ"}, {{"EF"}});
    // A count beyond the value's length takes the whole value.
    row("more than the value", "AcSGetStrPart", "20", "", 0, {"ABC"}, {{"ABC"}});
    row("part, empty row between", "AcSGetStrPart", "3", "", 0, {"ABCDEF", "", "台北市中正區"},
        {{"ABC"}, {""}, {"台北市"}});
    // With neither count nothing is taken and the row prints empty.
    row("part without parameters", "AcSGetStrPart", "", "", 0, {"ABC"}, {{""}});
    // Pieces between delimiters.
    row("three pieces", "AcSKeyWordSplit", ",", "", 3, {"台北市,中正區,重慶南路"},
        {{"台北市", "中正區", "重慶南路"}});
    row("boxes after the last piece stay empty", "AcSKeyWordSplit", ",", "", 3, {"台北市,中正區"},
        {{"台北市", "中正區", ""}});
    // A row holding only the delimiter gives empty pieces, as an empty row does.
    row("pieces, empty and delimiter-only rows between", "AcSKeyWordSplit", ",", "", 3, {"a,b", "", ",", "c"},
        {{"a", "b", ""}, {"", "", ""}, {"", "", ""}, {"c", "", ""}});
    // Last character.
    row("without last character", "AcSMoveLastValue", "", "", 0, {"12號", "", "ABC"}, {{"12"}, {""}, {"AB"}});
    // AcSMoveLastValue2 drops it only when it appears in P1, so 12巷 stays whole.
    row("without a listed last character", "AcSMoveLastValue2", "號樓", "", 0, {"12號", "12巷", "", "3樓"},
        {{"12"}, {"12巷"}, {""}, {"3"}});
    // With 號 listed twice, a value ending in 號 loses two characters, so 123號 prints 12.
    row("listed twice, two removed", "AcSMoveLastValue2", "號號", "", 0, {"123號"}, {{"12"}});
    // Marks.
    row("mark in numbered box", "AcSelectOnly", "V", "", 3, {"2", "", "abc", "4", "0", "1"},
        {{"", "V", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"V", "", ""}});
    // One line or two by length (P1 6, P2 10).
    row("one line or two", "AcSFontNumPrtType", "6", "10", 0,
        {"王小明", "台灣省政府研究所", "", "中華民國全國工業總會附設機構"},
        {{"王小明", "", ""},
         {"", "", "台灣省政府研究所"},
         {"", "", ""},
         {"", "中華民國全國工", "業總會附設機構"}});
}

void TestDateStringOps::operations() {
    const StepCase c = StepCase::fetch();
    // The number of columns to read back is taken from the first expected row.
    QCOMPARE(f.runOne(c.ac, c.p1, c.p2, c.boxes, c.values, int(c.expected.first().size())), c.expected);
}

void TestDateStringOps::refusals_data() {
    QTest::addColumn<QString>("ac");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<QString>("p2");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("messageParts");
    // Each refusal must name the caption 發票日期 and the value, and some also the item QRDBText001 or
    // 民國.
    QTest::newRow("impossible Minguo date")
        << "AcDateSymbol"
        << ""
        << "" << 0 << "113/2/30" << QStringList{"發票日期", "113/2/30", "QRDBText001"};
    // 2023 has no February 29.
    QTest::newRow("no leap day") << "AcD0003"
                                 << ""
                                 << "" << 0 << "2023/2/29" << QStringList{"發票日期", "2023/2/29"};
    QTest::newRow("not a date") << "AcDateSymbolAD"
                                << ""
                                << "" << 0 << "即期" << QStringList{"發票日期", "即期"};
    // A date before 1912-01-01 has no Minguo year.
    QTest::newRow("Minguo year of 1900")
        << "AcDateSymbol"
        << ""
        << "" << 0 << "1900/01/01" << QStringList{"發票日期", "1900/01/01", "QRDBText001", "民國"};
    QTest::newRow("Minguo year of the day before 1912")
        << "AcDateSymbol"
        << "年"
        << "月" << 0 << "1911/12/31" << QStringList{"發票日期", "1911/12/31"};
    QTest::newRow("Minguo year in three columns")
        << "AcD0003"
        << ""
        << "" << 0 << "1900-1-1" << QStringList{"發票日期", "1900-1-1"};
    QTest::newRow("piece length not a number") << "AcSFontNumSplit"
                                               << "x"
                                               << "" << 2 << "123" << QStringList{"x"};
    // In integer mode the first three-character piece of 12A456 is 12A, which is no integer, and
    // the message names it.
    QTest::newRow("piece not an integer") << "AcSFontNumSplit"
                                          << "3"
                                          << "Y" << 2 << "12A456" << QStringList{"12A"};
    QTest::newRow("part count not a number") << "AcSGetStrPart"
                                             << "abc"
                                             << "" << 0 << "123" << QStringList{"abc"};
    // P2 alone is not enough: the missing P1 stops the step with the item named.
    QTest::newRow("length limit missing") << "AcSFontNumPrtType"
                                          << ""
                                          << "10" << 0 << "王小明" << QStringList{"QRDBText001"};
}

void TestDateStringOps::refusals() {
    QFETCH(QString, ac);
    QFETCH(QString, p1);
    QFETCH(QString, p2);
    QFETCH(int, boxes);
    QFETCH(QString, value);
    QFETCH(QStringList, messageParts);
    // The refused value is the second row after a valid date, so the count below also covers the
    // row that did convert.
    const QString msg = errorOf([&] { f.runOne(ac, p1, p2, boxes, {"2024/1/1", value}, 1); });
    QVERIFY2(!msg.isEmpty(), "the step was accepted");
    for (const QString& part : messageParts)
        QVERIFY2(msg.contains(part), qPrintable(msg));
    // Nothing half-converted is left to print.
    QCOMPARE(f.db().execute("SELECT COUNT(*) FROM DS").rows[0][0].toString(), QString("0"));
}

// 甲公司's single line of eight characters lands in column 3 by length, 乙公司 puts its two lines in
// columns 2 and 3, 丙 becomes its three-character line 丙商行 in column 1, and 丁, with no customer
// row, prints as itself.
void TestDateStringOps::customerNamesOnOneLineOrTwo() {
    // A customer's own split wins over the length rule; other names go by length (P1 6, P2 10).
    QCOMPARE(f.runOne("AcSFontNumPrtType", "6", "10", 0, {"甲公司", "乙公司", "丙", "丁"}, 3),
             (Rows{{"", "", "甲股份有限公司甲"},
                   {"", "乙公司全名", "台北分公司"},
                   {"丙商行", "", ""},
                   {"丁", "", ""}}));
}

void TestDateStringOps::longValuesOfTheImportedItem_data() {
    QTest::addColumn<QString>("ac");
    QTest::addColumn<Rows>("expected");
    // Print columns 1 (the source item), 2 and 3 (this item's two lines).
    QTest::newRow("over two lines") << "AcS0003"
                                    << Rows{{"短名", "", ""}, {"", "", ""}, {"", "中華民國全", "國工業總會"}};
    QTest::newRow("moved here") << "AcS0004"
                                << Rows{{"短名", "", ""}, {"", "", ""}, {"", "中華民國全國工業總會", ""}};
}

void TestDateStringOps::longValuesOfTheImportedItem() {
    QFETCH(QString, ac);
    QFETCH(Rows, expected);
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1));
    // Item 2 takes its values from item 1 through PATTERN and QRDBText001.
    f.addItem("QRDBText002", Value(2), Value(2), 0, "PATTERN", "QRDBText001");
    // AcS0002 without parameters prints item 1's value unchanged.
    f.addStep("QRDBText001", 1, "AcS0002");
    // P1 5 is the length limit: 短名 stays in item 1's column 1, while the ten-character 中華民國全國工業總會
    // is taken out of it; AcS0003 splits it five and five over columns 2 and 3, AcS0004 moves it
    // whole to column 2.
    f.addStep("QRDBText002", 1, ac, "5");
    f.setWork(1, {"短名", "", "中華民國全國工業總會"});
    f.run();
    QCOMPARE(f.printed(1, 3), expected);
}

void TestDateStringOps::markByLastCharacter() {
    // QRDBText001 writes the box number into the working column of the item importing it, whose
    // own chain marks that box; a last character not in the list marks nothing.
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1));
    // Item 2 has three boxes and imports item 1's values.
    f.addItem("QRDBText002", Value(2), Value(2), 3, "PATTERN", "QRDBText001");
    // The box number is the last character's place in P1: 王小明乙 ends in 乙, second, so 2; 張三甲 gives
    // 1; 李四丁 ends in 丁, not listed, so nothing.
    f.addStep("QRDBText001", 1, "AcSelectOnlyByLastValue", "甲乙丙");
    f.addStep("QRDBText002", 1, "AcSelectOnly", "V");
    const QStringList values{"王小明乙", "", "李四丁", "張三甲"};
    f.setWork(1, values);
    f.setWork(2, values); // as the copy of imported values leaves it
    f.run();
    QCOMPARE(f.working(2, 2), (Rows{{"2"}, {""}, {""}, {"1"}}));
    QCOMPARE(f.printed(2, 4), (Rows{{"", "V", ""}, {"", "", ""}, {"", "", ""}, {"V", "", ""}}));
}

void TestDateStringOps::markWithoutImportingItemStops() {
    // No item imports QRDBText001 here, so there is nowhere to write the box number and the
    // message names the item.
    const QString msg = errorOf([&] { f.runOne("AcSelectOnlyByLastValue", "甲乙", "", 0, {"王甲"}, 1); });
    QVERIFY2(msg.contains("QRDBText001"), qPrintable(msg));
}

void TestDateStringOps::alternativeColumnsByLength_data() {
    QTest::addColumn<QString>("ac");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<QString>("p2");
    QTest::addColumn<int>("boxes");
    // Empty parameters behave like given 2 and 2.
    QTest::newRow("defaults 2 and 2") << "AcInpFontNumToPrtItem"
                                      << ""
                                      << "" << 0;
    QTest::newRow("given 2 and 2") << "AcInpFontNumToPrtItem"
                                   << "2"
                                   << "2" << 0;
    // The _Backup variant takes the column count from the item's two boxes instead of P2.
    QTest::newRow("count from the item") << "AcInpFontNumToPrtItem_Backup"
                                         << "2"
                                         << "" << 2;
}

void TestDateStringOps::alternativeColumnsByLength() {
    QFETCH(QString, ac);
    QFETCH(QString, p1);
    QFETCH(QString, p2);
    QFETCH(int, boxes);
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1), boxes);
    f.addStep("QRDBText001", 1, ac, p1, p2);
    const QStringList values{"王小", "王小明", "", "歐陽小明", "歐陽小明明", "王"};
    // The same values preloaded in all three working columns show which cells the step clears.
    for (int c = 1; c <= 3; ++c)
        f.setWork(c, values);
    f.run();
    // A two-character value stays in column 1, three characters go to column 2, four to column 3,
    // and values of one or five characters, outside that range, clear all three, as the empty one
    // does.
    QCOMPARE(f.working(1, 3), (Rows{{"王小", "", ""},
                                    {"", "王小明", ""},
                                    {"", "", ""},
                                    {"", "", "歐陽小明"},
                                    {"", "", ""},
                                    {"", "", ""}}));
}

void TestDateStringOps::alternativeColumnsByPresence() {
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1));
    f.addItem("QRDBText008", Value(8), Value(8));
    f.addStep("QRDBText001", 1, "AcInpItemToPrtItem");
    f.addStep("QRDBText008", 1, "AcInpItemToPrtItemNoGroup");
    // Columns 1-3: b, b + 1, b + 2 of the first item.
    f.setWork(1, {"x", "x", "", "x"});
    f.setWork(2, {"y", "y", "y", "y"});
    f.setWork(3, {"z", "", "z", ""});
    // Columns 8-14: b .. b + 6 of the second item.
    f.setWork(8, {"v", "v", ""});
    f.setWork(9, {"1", "1", "1"});
    f.setWork(10, {"2", "2", "2"});
    f.setWork(11, {"3", "3", "3"});
    f.setWork(14, {"", "w", ""});
    f.run();
    // Row 1, with all three present, keeps x and z; rows 2 and 4, lacking z, keep only y; row 3,
    // lacking x, keeps y and z.
    QCOMPARE(f.working(1, 3), (Rows{{"x", "", "z"}, {"", "y", ""}, {"", "y", "z"}, {"", "y", ""}}));
    // Where v is present and w absent, as in row 1, v moves to columns 11 to 13 and columns 8 to
    // 10 are cleared; row 2, with w present, and row 3, without v, stay as they were; row 4 exists
    // only because the first item's columns have four rows.
    QCOMPARE(f.working(8, 14), (Rows{{"", "", "", "v", "v", "v", ""},
                                     {"v", "1", "2", "3", "", "", "w"},
                                     {"", "1", "2", "3", "", "", ""},
                                     {"", "", "", "", "", "", ""}}));
}

void TestDateStringOps::stepAfterPiecesWritesNextColumn() {
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1), 2);
    f.addStep("QRDBText001", 1, "AcSKeyWordSplit", ",");
    // Only two boxes remain, so 乙 is dropped and the closing 。 joins the comma in box 4.
    f.addStep("QRDBText001", 2, "AcS0001", "", "。");
    f.setWork(1, {"甲,乙"});
    f.run();
    // The second step starts after the two pieces: characters of 甲,乙 into boxes 3 and 4.
    QCOMPARE(f.printed(1, 4), (Rows{{"甲", "乙", "甲", ",。"}}));
    // The three-column date leaves the current print column where it was.
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1));
    f.addStep("QRDBText001", 1, "AcD0003");
    f.addStep("QRDBText001", 2, "AcS0002", "(", ")");
    f.setWork(1, {"2015/8/31"});
    f.run();
    // Column 1 holds the working value wrapped by the second step, in place of the year the date
    // step put there; month and day stay in columns 2 and 3.
    QCOMPARE(f.printed(1, 3), (Rows{{"(2015/8/31)", "8", "31"}}));
}

void TestDateStringOps::keyInDates() {
    f.reset();
    // The date is field 2 (key-in column A2) feeding working column 1; DSTFIELD (its place in the
    // list of kept fields) does not choose the column read.
    auto input = [&](const QString& name, const QString& caption, int order, int dstsort,
                     const QString& dstField, const QString& storeField) {
        f.db().execute(
            "INSERT INTO INPUTITEM (COUNTRYSN, CORPNO, FORMNO, ICNAME, CAPTION, IIORDER, DSTSORT, "
            "DSTFIELD, STOREFIELD) VALUES ('TW', 'T01', 'CHAIN', ?, ?, ?, ?, ?, ?)",
            {Value(name), Value(caption), Value(order), Value(dstsort), Value(dstField), Value(storeField)});
    };
    input("QRDBText001", "發票日期", 2, 1, "A1", "DATE1");
    input("QRDBText002", "受款人", 1, 2, "A2", "PAYEE");
    f.setColumn("DSTSRC", 1, {"王小明", "李四", "張三", "陳五"});
    // 104/8/31 and 12/1/5 are Minguo and become 2015/8/31 and 1923/1/5; 2015-8-31 is rewritten
    // with slashes; the empty value leaves its cell empty.
    f.setColumn("DSTSRC", 2, {"104/8/31", "", "2015-8-31", "12/1/5"});
    f.setWork(1, {"old", "", "old", "old"});
    f.setWork(2, {"王小明", "李四", "張三", "陳五"});
    // The input fields are loaded before the conversion reads them.
    f.dm().AcInputItemShow();
    processing::AcDateTypeChang(f.prt());
    // Column 2 keeps the payees, so only the date field's working column is written.
    QCOMPARE(f.working(1, 2),
             (Rows{{"2015/8/31", "王小明"}, {"", "李四"}, {"2015/8/31", "張三"}, {"1923/1/5", "陳五"}}));
}

void TestDateStringOps::keyInDatesRefused_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("dstsort");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("impossible date") << 2 << 1 << "113/2/30"
                                     << "113/2/30";
    // IIORDER 171 names key-in column A171, past the last column A170.
    QTest::newRow("source column beyond A170") << 171 << 1 << "113/2/1"
                                               << "A171";
    QTest::newRow("field without a number") << 0 << 1 << "113/2/1"
                                            << "A0";
    // DSTSORT 171 names a working column past 170.
    QTest::newRow("working column beyond 170") << 2 << 171 << "113/2/1"
                                               << "171";
}

void TestDateStringOps::keyInDatesRefused() {
    QFETCH(int, order);
    QFETCH(int, dstsort);
    QFETCH(QString, value);
    QFETCH(QString, messagePart);
    f.reset();
    f.db().execute(
        "INSERT INTO INPUTITEM (COUNTRYSN, CORPNO, FORMNO, ICNAME, CAPTION, IIORDER, DSTSORT, DSTFIELD, "
        "STOREFIELD) VALUES ('TW', 'T01', 'CHAIN', 'QRDBText001', '發票日期', ?, ?, 'A1', 'DATE1')",
        {Value(order), Value(dstsort)});
    // The value sits in key-in column A2, read only when IIORDER is 2.
    f.setColumn("DSTSRC", 2, {value});
    f.setWork(1, {"old"});
    f.dm().AcInputItemShow();
    const QString msg = errorOf([&] { processing::AcDateTypeChang(f.prt()); });
    QVERIFY2(msg.contains("發票日期") && msg.contains(messagePart), qPrintable(msg));
    // The refusal leaves the working value old in place.
    QCOMPARE(f.working(1, 1), (Rows{{"old"}}));
}

void TestDateStringOps::demoChequeMinguoDate() {
    f.reset();
    f.dm().sel._CorpNO = "998";
    f.dm().AcFormShow();
    QVERIFY(f.dm().CDSForm->locate({"FORMNO"}, {"TWDEMO01"}));
    f.dm().AcFormAttribSet();
    f.setWork(1, {"台灣範例實業股份有限公司", "王小明"});
    f.setWork(2, {"12345", "100"});
    f.setWork(3, {"2024/05/01", "2024/12/25"});
    f.setWork(4, {"三月份貨款", ""});
    f.dm().AcFormItemShow();
    f.prt().AcDST2DST();
    f.prt().AcInsDSItenNo();
    f.prt().AcDataProc();
    // 2024/05/01 prints as Minguo 113, 5 and 1 in columns 3 to 5, and the memo in column 6 stays
    // as keyed.
    QCOMPARE(f.printed(3, 6), (Rows{{"113", "5", "1", "三月份貨款"}, {"113", "12", "25", ""}}));
    // The month and day are box items of the date item, in their gaps of the cheque.
    const fb::Result boxes = f.db().execute("SELECT QRNAME, GROUPFIELD, QRGROUPSORT, DSTSORT, DSSORT, QRLEFT "
                                            "FROM FORMITEM WHERE FORMNO = 'TWDEMO01' "
                                            "AND GROUPFIELD = 'QRDBText003' ORDER BY DSSORT");
    // The group of QRDBText003 has three rows; QRDBText005 and QRDBText006 sit at DSSORT 4 and 5,
    // matching the month and day columns above, and QRDBText005 has no DSTSORT of its own.
    QCOMPARE(boxes.rows.size(), 3);
    QCOMPARE(text::trimmed(boxes.rows[1][0].toString()), QString("QRDBText005"));
    QVERIFY(boxes.rows[1][3].isNull());
    QCOMPARE(boxes.rows[1][4].toString(), QString("4"));
    QCOMPARE(text::trimmed(boxes.rows[2][0].toString()), QString("QRDBText006"));
    QCOMPARE(boxes.rows[2][4].toString(), QString("5"));
}

void TestDateStringOps::catalogue() {
    const QStringList names{"AcDateSymbol",
                            "AcDateSymbolAD",
                            "AcD0003",
                            "AcD0005",
                            "AcS0001",
                            "AcSFontNumSplit",
                            "AcSGetStrPart",
                            "AcSKeyWordSplit",
                            "AcSMoveLastValue",
                            "AcSMoveLastValue2",
                            "AcSelectOnly",
                            "AcSelectOnlyByLastValue",
                            "AcSFontNumPrtType",
                            "AcS0003",
                            "AcS0004",
                            "AcInpFontNumToPrtItem",
                            "AcInpFontNumToPrtItem_Backup",
                            "AcInpItemToPrtItem",
                            "AcInpItemToPrtItemNoGroup"};
    for (const QString& n : names) {
        QVERIFY2(f.prt().operations().contains(n), qPrintable(n));
        // Each name must have exactly one DATACTRL row, its DCTYPE AcD for names beginning AcD and
        // AcS for the rest, so AcDateSymbol counts as AcD.
        const fb::Result r = f.db().execute("SELECT DCTYPE, CAPTION FROM DATACTRL WHERE AC = ?", {Value(n)});
        QVERIFY2(r.rows.size() == 1, qPrintable(n));
        QCOMPARE(text::trimmed(r.rows[0][0].toString()),
                 n.startsWith("AcD") ? QString("AcD") : QString("AcS"));
    }
    // These two are registered operations but are left out of the DATACTRL check.
    QVERIFY(f.prt().operations().contains("AcDateYear"));
    QVERIFY(f.prt().operations().contains("AcDateTypeChang"));
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestDateStringOps)
#include "tst_datestringops.moc"
