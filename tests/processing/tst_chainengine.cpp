// The processing chain over real working and print rows: the engine's rules, every number and
// amount operation, the per-row decisions, and the stops that keep a wrong cheque from printing.

#include "ChainFixture.h"
#include "platform/base/Interrupt.h"
#include "platform/text/Text.h"
#include "processing/NumberOps.h"

#include <QtTest>
#include <csignal>
#include <optional>

using fb::Value;

namespace {

// The amount (in 1/10000) that Taiwan capitals with money units say: 壹億零貳仟參佰肆拾伍元整 is
// 100002345 元. Nothing for a text that is not such an amount.
std::optional<qint64> amountOfWords(const QString& words) {
    // Reads cheque words back into ten-thousandths, apart from the code that writes them. For
    // 壹億零貳仟參佰肆拾伍元整: 億 adds 1 × 10^8 to whole, and 零 leaves digit 0. 貳仟參佰肆拾 build group 2340, and 元
    // adds 2340 + 5, giving 100002345 × 10000.
    const QString digits = QStringLiteral("零壹貳參肆伍陸柒捌玖");
    // 拾, 佰 and 仟 scale a digit within a group, the group words scale the accumulated group, and
    // the fraction units are already in ten-thousandths (角 = 1000).
    const QHash<QChar, qint64> inGroup{{u'拾', 10}, {u'佰', 100}, {u'仟', 1000}};
    const QHash<QChar, qint64> groups{{u'萬', 10000LL}, {u'億', 100000000LL}, {u'兆', 1000000000000LL}};
    const QHash<QChar, qint64> fraction{{u'角', 1000}, {u'分', 100}, {u'厘', 10}, {u'毫', 1}};
    QString w = words;
    const bool negative = w.startsWith(u'負');
    if (negative)
        w.remove(0, 1);
    // 整 is accepted only as the final character.
    if (w.endsWith(u'整'))
        w.chop(1);
    // whole holds the finished value, group the part below the next group word, and digit the last
    // digit not yet given a unit.
    qint64 whole = 0, group = 0, digit = 0, parts = 0;
    bool afterUnit = false;
    for (const QChar c : w) {
        if (digits.contains(c)) {
            // 零 sets digit to 0, so it adds nothing when the next unit arrives.
            digit = digits.indexOf(c);
        } else if (inGroup.contains(c)) {
            group += digit * inGroup[c];
            digit = 0;
        } else if (groups.contains(c)) {
            // The group word multiplies the pending group plus any bare digit. In 壹拾貳億, group 10
            // plus digit 2 is multiplied by 10^8.
            whole += (group + digit) * groups[c];
            group = digit = 0;
        } else if (c == u'元') {
            whole += group + digit;
            group = digit = 0;
            afterUnit = true;
        } else if (fraction.contains(c)) {
            parts += digit * fraction[c];
            digit = 0;
            afterUnit = true;
        } else {
            // Any other character makes the text unreadable, including a blank, mainland
            // characters and 負 anywhere but first.
            return std::nullopt;
        }
    }
    // The text must contain 元 or a fraction unit and must leave no digit or group without a unit,
    // so a bare 壹 is refused.
    if (!afterUnit || digit != 0 || group != 0)
        return std::nullopt;
    const qint64 amount = whole * 10000 + parts;
    return negative ? -amount : amount;
}

// The amount (in 1/10000) that the digit boxes say, one Taiwan capital per box from the highest;
// boxes before the first digit are blank. Nothing for anything else.
std::optional<qint64> amountOfBoxes(const QStringList& boxes) {
    // Leading boxes that trim to empty are skipped. After the first digit, every box must be
    // exactly one Taiwan digit capital, so a blank in the middle gives nothing.
    const QString digits = QStringLiteral("零壹貳參肆伍陸柒捌玖");
    qint64 amount = 0;
    bool started = false;
    for (const QString& b : boxes) {
        if (!started && text::trimmed(b).isEmpty())
            continue;
        if (b.size() != 1 || !digits.contains(b[0]))
            return std::nullopt;
        started = true;
        amount = amount * 10 + digits.indexOf(b[0]);
    }
    // All-blank boxes say no amount, so they give nothing rather than zero.
    if (!started)
        return std::nullopt;
    // The boxes hold whole units only, so the digit count is scaled to ten-thousandths for
    // comparison with the words.
    return amount * 10000;
}

} // namespace

// One ChainFixture serves every slot. initTestCase opens it once, and each database test calls
// f.reset() before adding its own items, steps and working values.
// bareWorkerStartsWithNothingSelected depends on state left by an earlier runOne.
class TestChainEngine : public QObject {
    Q_OBJECT
    ChainFixture f;

    // Runs one step on item QRDBText001 (working column 1, print columns from 1) over the values.
    Rows runOne(const QString& ac, const QString& p1, const QString& p2, int boxes,
                const QStringList& values) {
        // The last argument is the box count, but never below 1.
        return f.runOne(ac, p1, p2, boxes, values, std::max(1, boxes));
    }
    QString runError(const QString& ac, const QString& p1, const QString& p2, int boxes,
                     const QStringList& values) {
        // Returns the ChainError message, or an empty text when the step was accepted. Other
        // exceptions pass through to the test.
        try {
            runOne(ac, p1, p2, boxes, values);
        } catch (const processing::ChainError& e) {
            return e.message();
        }
        return {};
    }

private slots:
    void initTestCase() { f.open(); }
    void operations_data();
    void operations();
    void pureHelpers_data();
    void pureHelpers();
    void rulesOverRowsInMemory_data();
    void rulesOverRowsInMemory();
    void refusals_data();
    void refusals();
    void printRowsEmptiedOnError();
    void failedRunLeavesWorkingRowsAsTheyWere();
    void writesSeenByLaterStepsAndItems();
    void valueLongerThanItsColumnStopsTheStep();
    void stepAfterBoxSplitWritesNextColumn();
    void contextSetAfreshPerItem();
    void itemsWithoutWorkingColumnRunNothing();
    void columnOutOfRangeOnlyMattersWithSteps();
    void bareWorkerStartsWithNothingSelected();
    void formattedNumberIsNoLongerANumber();
    void oneChainForEveryDefinition();
    void importedValuesCopied();
    void demoCheque();
    void demoChequeWordsAndBoxesAgree();
    void stopRequestEndsTheRunBetweenItems();
    void actionsByName();
};

void TestChainEngine::operations_data() {
    // Each StepCase row gives a name, the operation, P1, P2, the box count, one input value per
    // working row, and the expected print columns per row.
    StepCase::addColumns();
    const auto row = &StepCase::addRow;
    // Plain copy and its other names.
    row("copy", "AcS0002", "NT$", "元", 0, {"100", "<null>", ""}, {{"NT$100元"}, {""}, {"NT$元"}});
    row("copy as date", "AcD0004", "", "", 0, {"2024/05/01"}, {{"2024/05/01"}});
    row("copy as number", "AcI0007", "", "", 0, {"12345"}, {{"12345"}});
    // Thousands separators.
    row("places 2", "AcI0001", "", "2", 0, {"1234567"}, {{"1,234,567.00"}});
    // Thousands formatting rounds a tie away from zero (1234.5 becomes 1,235), unlike the
    // half-to-even rounding of the capital amounts.
    row("places 0, tie away from zero", "AcI0001", "", "0", 0, {"1234.5"}, {{"1,235"}});
    // A P2 that is not a number is a suffix, and the fraction is kept as written.
    row("prefix and suffix", "AcI0001", "NT$", "元", 0, {"1234.5"}, {{"NT$1,234.5元"}});
    row("suffix on a round number", "AcI0001", "", "元", 0, {"100000"}, {{"100,000元"}});
    row("negative", "AcI0001", "", "", 0, {"-1234567.125"}, {{"-1,234,567.125"}});
    // A value that already holds separators is not reformatted, and places are not appended to it.
    row("already formatted, suffix", "AcI0001", "NT$", "元", 0, {"1,234"}, {{"NT$1,234元"}});
    row("already formatted, places not appended", "AcI0001", "", "2", 0, {"1,234"}, {{"1,234"}});
    // Empty and blank rows pass through as they are, so one bad row does not stop its neighbours.
    row("per row with an empty row", "AcI0001", "", "0", 0, {"", "1000", "  "}, {{""}, {"1,000"}, {"  "}});
    // Amounts in capitals.
    row("Taiwan", "AcICurrencyToTaiwan", "", "", 0, {"1234567"}, {{"壹佰貳拾參萬肆仟伍佰陸拾柒元"}});
    row("Taiwan cents", "AcICurrencyToTaiwan", "", "", 0, {"10.05"}, {{"壹拾元零伍分"}});
    row("Taiwan negative", "AcICurrencyToTaiwan", "", "", 0, {"-50"}, {{"負伍拾元"}});
    row("Taiwan zero", "AcICurrencyToTaiwan", "", "", 0, {"0"}, {{"零元"}});
    row("Taiwan zero group", "AcICurrencyToTaiwan", "", "", 0, {"100002345"}, {{"壹億零貳仟參佰肆拾伍元"}});
    row("Taiwan with suffix", "AcICurrencyToTaiwan", "新臺幣", "整", 0, {"100"}, {{"新臺幣壹佰元整"}});
    // With P2 "元整" the 元 is not doubled, so the text ends in 元整.
    row("old Taiwan, 元整 becomes 整", "AcI0003", "", "元整", 0, {"100"}, {{"壹佰元整"}});
    row("Taiwan, rows differ", "AcICurrencyToTaiwan", "", "", 0, {"", "2500", "100"},
        {{""}, {"貳仟伍佰元"}, {"壹佰元"}});
    row("mainland", "AcICurrencyToChinese", "", "", 0, {"123456789.12"},
        {{"壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"}});
    row("Hong Kong", "AcICurrencyToHK", "", "", 0, {"1234567.8"}, {{"壹佰貳拾叁萬肆仟伍佰陸拾柒元捌角"}});
    row("number in capitals", "AcINum2TWNum", "", "", 0, {"12.5"}, {{"壹拾貳點伍"}});
    row("English", "AcI0005", "", "", 0, {"1234.50"},
        {{"ONE THOUSAND TWO HUNDRED THIRTY-FOUR  AND FIFTY CENT ONLY"}});
    // 922337203685477.58 has more digits than a double holds exactly, and the words are still
    // exact, so the conversion uses the fixed-point amount.
    row("exact beyond 15 digits", "AcICurrencyToTaiwan", "", "", 0, {"922337203685477.58"},
        {{"玖佰貳拾貳兆參仟參佰柒拾貳億零參佰陸拾捌萬伍仟肆佰柒拾柒元伍角捌分"}});
    // Digits into boxes.
    row("Taiwan digits, dashes", "AcICurrencyToTaiwanSplit", "-", "", 8, {"12345"},
        {{"-", "-", "-", "壹", "貳", "參", "肆", "伍"}});
    row("Taiwan digits of 100", "AcICurrencyToTaiwanSplit", "", "", 3, {"100"}, {{"壹", "零", "零"}});
    row("mainland digits", "AcICurrencyToChineseSplit", "", "", 3, {"123"}, {{"壹", "贰", "参"}});
    row("Hong Kong digits", "AcICurrencyToHKSplit", "", "", 3, {"123"}, {{"壹", "貳", "叁"}});
    row("old digit boxes", "AcI0002", "", "", 3, {"305"}, {{"參", "零", "伍"}});
    // Each row is laid out by its own length. "12" gets blank leading boxes, and an empty value
    // leaves every box empty.
    row("digits, each row its own length", "AcICurrencyToTaiwanSplit", "", "", 4, {"1234", "12", ""},
        {{"壹", "貳", "參", "肆"}, {" ", " ", "壹", "貳"}, {"", "", "", ""}});
    // AcI0004 writes the amount in cents as ASCII digits, so 1234.50 becomes 123450 in the last
    // six boxes.
    row("amount digits with dashes", "AcI0004", "-", "", 8, {"1234.50"},
        {{"-", "-", "1", "2", "3", "4", "5", "0"}});
    // Boxes hold the amount itself: a zero fraction is the whole amount, the amount digit boxes
    // end with 角 and 分.
    row("Taiwan digits of 100.00", "AcICurrencyToTaiwanSplit", "", "", 3, {"100.00"}, {{"壹", "零", "零"}});
    row("Taiwan digits without leading zeros", "AcICurrencyToTaiwanSplit", "", "", 4, {"0012"},
        {{" ", " ", "壹", "貳"}});
    row("mainland digits of 12.0", "AcICurrencyToChineseSplit", "", "", 2, {"12.0"}, {{"壹", "贰"}});
    // 1.5 is 150 cents, so the five boxes read two blanks, then 1, 5, 0.
    row("amount digits in cents, half", "AcI0004", "", "", 5, {"1.5"}, {{" ", " ", "1", "5", "0"}});
    row("amount digits in cents, whole", "AcI0004", "", "", 5, {"100", "100.00"},
        {{"1", "0", "0", "0", "0"}, {"1", "0", "0", "0", "0"}});
    // 0.05 is 5 cents, and the whole and 角 places are filled with 0 instead of blanks.
    row("amount digits in cents, below one", "AcI0004", "", "", 3, {"0.05"}, {{"0", "0", "5"}});
    // The first box holds the amount divided by 10000 in capitals (123 for 1234567), and the
    // remaining five boxes hold the lowest five digits.
    row("ten thousands split, zero fraction", "AcICurrencyToTaiwanSplit2", "", "", 6, {"1234567.00"},
        {{"壹佰貳拾參", "參", "肆", "伍", "陸", "柒"}});
    // Characters beyond the box count are dropped, and missing ones leave empty boxes.
    row("characters into boxes, cut", "AcI0006", "", "", 4, {"ABCDEFG", "AB"},
        {{"A", "B", "C", "D"}, {"A", "B", "", ""}});
    row("ten thousands split", "AcICurrencyToTaiwanSplit2", "", "", 6, {"1234567"},
        {{"壹佰貳拾參", "參", "肆", "伍", "陸", "柒"}});
    // 34567 has nothing above ten thousand, so the first box is a blank.
    row("ten thousands split, short", "AcICurrencyToTaiwanSplit2", "", "", 6, {"34567"},
        {{" ", "參", "肆", "伍", "陸", "柒"}});
    // 100002345 divided by 10000 is 10000, written 壹萬, and the lowest five digits are 02345.
    row("ten thousands split, empty group", "AcICurrencyToTaiwanSplit2", "", "", 6, {"100002345"},
        {{"壹萬", "零", "貳", "參", "肆", "伍"}});
    row("markers do nothing", "AcIInc", "", "", 0, {"5"}, {{""}});
}

void TestChainEngine::operations() {
    const StepCase c = StepCase::fetch();
    QCOMPARE(runOne(c.ac, c.p1, c.p2, c.boxes, c.values), c.expected);
}

void TestChainEngine::pureHelpers_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("amount exact") << "amount"
                                  << "12345678901234.5678"
                                  << "123456789012345678";
    // processing::amountFromText rounds a fifth decimal half to even. 0.00005 goes to 0 and
    // 0.00015 to 2, whereas amountwords::AmountFromText refuses a fifth decimal.
    QTest::newRow("amount fifth decimal tie to even") << "amount"
                                                      << "0.00005"
                                                      << "0";
    QTest::newRow("amount fifth decimal tie up") << "amount"
                                                 << "0.00015"
                                                 << "2";
    // Without a place count, the value keeps at most four decimals, rounded (1234.56789 becomes
    // 1,234.5679), and trailing zeros are dropped.
    QTest::newRow("thousands four places") << "thousands"
                                           << "1234.56789"
                                           << "1,234.5679";
    QTest::newRow("thousands drops zeros") << "thousands"
                                           << "1000.1000"
                                           << "1,000.1";
    QTest::newRow("above ten thousand") << "tenk"
                                        << "1234567"
                                        << "壹佰貳拾參";
    QTest::newRow("above ten thousand, hundred millions") << "tenk"
                                                          << "1234000000"
                                                          << "壹拾貳億參仟肆佰";
    QTest::newRow("above ten thousand, empty group") << "tenk"
                                                     << "100002345"
                                                     << "壹萬";
}

void TestChainEngine::pureHelpers() {
    QFETCH(QString, what);
    QFETCH(QString, in);
    QFETCH(QString, out);
    if (what == "amount")
        QCOMPARE(QString::number(processing::amountFromText(in)), out);
    else if (what == "thousands")
        QCOMPARE(processing::formatThousands(in, std::nullopt), out);
    else
        QCOMPARE(processing::tenThousandsText(in), out);
}

// The row rules of the operations, on rows made in memory (no database): working rows as
// "ITEM_NO=value" ("~" for NULL) in working column A1, print rows by ITEM_NO, the steps as
// "AC|P1|P2" run in order over A1 into print column A2; then A2 of every print row and A1 of every
// working row.
void TestChainEngine::rulesOverRowsInMemory_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("work");
    QTest::addColumn<QList<int>>("print");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("worked");
    const auto row = [](const char* name, const QStringList& steps, const QStringList& work,
                        const QList<int>& print, const QStringList& printed, const QStringList& worked) {
        QTest::newRow(name) << steps << work << print << printed << worked;
    };
    // Row 1 wraps "a" into "<a>". Row 2 is NULL and stays NULL, row 3 is empty and becomes "<>",
    // and print row 4 has no working row and gets NULL.
    row("NULL stays NULL, an empty value is wrapped, a print row without working row gets NULL",
        {"AcS0002|<|>"}, {"1=a", "2=~", "3="}, {1, 2, 3, 4}, {"<a>", "~", "<>", "~"}, {"a", "~", ""});
    // Two working rows share ITEM_NO 1. Only the first, "x", is printed, and on both print rows.
    row("the first working row of an ITEM_NO prints, on every print row of that ITEM_NO", {"AcS0002||"},
        {"1=x", "1=y"}, {1, 1}, {"x", "x"}, {"x", "y"});
    // AcI0001 without places rewrites the working value to 1,234,567, and the following copy reads
    // that rewritten text.
    row("a rewritten working column is what the next step reads", {"AcI0001||", "AcS0002|$|"},
        {"1=1234567", "2=~"}, {1, 2}, {"$1,234,567", "~"}, {"1,234,567", "~"});
    // " ab " prints "a" and "c" prints an empty text, while the empty value is skipped and leaves
    // NULL. The working values are not rewritten.
    row("each row by its own value; empty values are left out", {"AcSMoveLastValue||"},
        {"1= ab ", "2=c", "3="}, {1, 2, 3}, {"a", "", "~"}, {" ab ", "c", ""});
    // Both steps read "xyz", and the second step's print overwrites the first step's "axyz".
    row("every step reads the working column, and a later step's print replaces an earlier one's",
        {"AcS0002|a|", "AcSMoveLastValue||"}, {"1=xyz"}, {1}, {"xy"}, {"xyz"});
}

void TestChainEngine::rulesOverRowsInMemory() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, work);
    QFETCH(QList<int>, print);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, worked);
    // "~" stands for NULL both in the inputs and in the compared outputs.
    const auto value = [](const QString& v) { return v == "~" ? Value::null() : Value(v); };
    const auto shown = [](const Value& v) { return v.isNull() ? QStringLiteral("~") : v.toString(); };
    std::vector<processing::WorkingSet::Row> workRows;
    for (const QString& w : work)
        workRows.push_back({w.section('=', 0, 0).toLongLong(), {value(w.section('=', 1))}});
    std::vector<processing::WorkingSet::Row> printRows;
    for (int itemNo : print)
        printRows.push_back({itemNo, {}});
    processing::WorkingSet set = processing::WorkingSet::fromRows(std::move(workRows), std::move(printRows));
    processing::ChainEngine& e = f.prt();
    // Each step gets the same context from working column A1 of T2 into print column A2 of T1.
    // Only P1, P2 and the operation name change between steps.
    for (const QString& step : steps) {
        e._QRDST = 1;
        e._QRDS = 2;
        e._FNS = "T2.A1";
        e._FND = "T1.A2";
        e._FNDST = "A1";
        e._P1 = step.section('|', 1, 1);
        e._P2 = step.section('|', 2, 2);
        e.runOperationOn(set, step.section('|', 0, 0));
    }
    QStringList printedNow;
    for (const processing::WorkingSet::Row& r : set.printRows())
        printedNow << shown(r.values[1]);
    QStringList workedNow;
    for (const processing::WorkingSet::Row& r : set.workRows())
        workedNow << shown(r.values[0]);
    QCOMPARE(printedNow, printed);
    QCOMPARE(workedNow, worked);
}

void TestChainEngine::refusals_data() {
    QTest::addColumn<QString>("ac");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("messageParts");
    QTest::newRow("unknown name") << "AcNoSuch"
                                  << "" << 0 << "1" << QStringList{"TW/T01/CHAIN", "QRDBText001", "AcNoSuch"};
    // A catalogue separator entry is refused as an operation, and the message names it by its
    // leading text.
    QTest::newRow("separator") << "AcD日期_____________________"
                               << "" << 0 << "1" << QStringList{"AcD日期"};
    QTest::newRow("print-run action") << "AcGoPrinting"
                                      << "" << 0 << "1" << QStringList{"AcGoPrinting"};
    QTest::newRow("not a number") << "AcICurrencyToTaiwan"
                                  << "" << 0 << "12a" << QStringList{"QRDBText001", "12a"};
    QTest::newRow("digits overflow boxes") << "AcICurrencyToTaiwanSplit"
                                           << "" << 3 << "12345" << QStringList{"QRDBText001", "12345", "3"};
    // 12 is 1200 cents, and with the prefix "NT$1200" needs seven boxes but only six exist.
    QTest::newRow("prefix makes it overflow") << "AcI0004"
                                              << "NT$" << 6 << "12" << QStringList{"NT$1200", "6"};
    QTest::newRow("letters in digit boxes") << "AcICurrencyToTaiwanSplit"
                                            << "" << 5 << "12x" << QStringList{"12x"};
    QTest::newRow("split of a fraction") << "AcICurrencyToTaiwanSplit2"
                                         << "" << 6 << "12345.5" << QStringList{"12345.5"};
    // No box for a fraction or a sign: refused, never written as other digits.
    QTest::newRow("fraction in digit boxes")
        << "AcICurrencyToTaiwanSplit"
        << "" << 9 << "1.5" << QStringList{"TW/T01/CHAIN", "QRDBText001", "1.5"};
    QTest::newRow("Hong Kong digits of cents") << "AcICurrencyToHKSplit"
                                               << "" << 9 << "12.05" << QStringList{"QRDBText001", "12.05"};
    QTest::newRow("old digit boxes of a half") << "AcI0002"
                                               << "" << 9 << "3.5" << QStringList{"QRDBText001", "3.5"};
    QTest::newRow("negative in digit boxes") << "AcICurrencyToTaiwanSplit"
                                             << "" << 5 << "-5" << QStringList{"QRDBText001", "-5"};
    QTest::newRow("amount digits below a cent") << "AcI0004"
                                                << "" << 8 << "1.005" << QStringList{"QRDBText001", "1.005"};
    QTest::newRow("amount digits negative") << "AcI0004"
                                            << "" << 8 << "-12.50" << QStringList{"-12.50"};
    QTest::newRow("amount digits not a number") << "AcI0004"
                                                << "" << 8 << "12a" << QStringList{"12a"};
}

// The working values are "1" and then the tested value. The first row converts without error, so
// the refusal must come from the second row and cannot be masked by the first.
void TestChainEngine::refusals() {
    QFETCH(QString, ac);
    QFETCH(QString, p1);
    QFETCH(int, boxes);
    QFETCH(QString, value);
    QFETCH(QStringList, messageParts);
    const QString msg = runError(ac, p1, "", boxes, {"1", value});
    QVERIFY2(!msg.isEmpty(), "the step was accepted");
    for (const QString& part : messageParts)
        QVERIFY2(msg.contains(part), qPrintable(msg));
}

// The second item fails after the first has worked. DS then holds no rows at all, so no partial
// cheque is left.
void TestChainEngine::printRowsEmptiedOnError() {
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1));
    f.addItem("QRDBText002", Value(2), Value(2));
    f.addStep("QRDBText001", 1, "AcS0002");
    f.addStep("QRDBText002", 1, "AcICurrencyToTaiwan");
    f.setWork(1, {"payee"});
    f.setWork(2, {"not money"});
    QVERIFY_THROWS_EXCEPTION(processing::ChainError, f.run());
    QCOMPARE(f.db().execute("SELECT COUNT(*) FROM DS").rows[0][0].toString(), QString("0"));
}

void TestChainEngine::failedRunLeavesWorkingRowsAsTheyWere() {
    f.reset();
    // The first item rewrites its working value in place before the second one fails.
    f.addItem("QRDBText001", Value(1), Value(1));
    f.addItem("QRDBText002", Value(2), Value(2));
    f.addStep("QRDBText001", 1, "AcI0001", "", "0");
    f.addStep("QRDBText002", 1, "AcICurrencyToTaiwan");
    f.setWork(1, {"1234.5", "99"});
    f.setWork(2, {"12", "not money"});
    // Item 1 reformats working column 1 in place before item 2 fails. The snapshot of columns 1 to
    // 3 must come back unchanged.
    const Rows before = f.working(1, 3);
    QVERIFY_THROWS_EXCEPTION(processing::ChainError, f.run());
    QCOMPARE(f.db().execute("SELECT COUNT(*) FROM DS").rows[0][0].toString(), QString("0"));
    QCOMPARE(f.working(1, 3), before);
}

void TestChainEngine::writesSeenByLaterStepsAndItems() {
    f.reset();
    // Two steps of one item over working column 1: the wrap sees the thousands the first wrote
    // (both write the item's print column; the later write wins).
    f.addItem("QRDBText001", Value(1), Value(1));
    f.addStep("QRDBText001", 1, "AcI0001", "", "0");
    f.addStep("QRDBText001", 2, "AcS0002", "[", "]");
    // A later item pads the same working column in place, and a third one reads the padding.
    f.addItem("QRDBText002", Value(1), Value(2), 7);
    f.addStep("QRDBText002", 1, "AcSPAD", "-");
    f.addItem("QRDBText003", Value(1), Value(3));
    f.addStep("QRDBText003", 1, "AcS0002", "<", ">");
    f.setWork(1, {"1234.5", "1000000"});
    f.run();
    // Print column 2 stays empty because padding only rewrites the working column.
    QCOMPARE(f.printed(1, 3), (Rows{{"[1,235]", "", "<--1,235>"}, {"[1,000,000]", "", "<1,000,000>"}}));
    // The working rows keep the last rewrite, for the print records and the callers.
    QCOMPARE(f.working(1, 1), (Rows{{"--1,235"}, {"1,000,000"}}));
}

void TestChainEngine::valueLongerThanItsColumnStopsTheStep() {
    f.reset();
    // Print column A40 holds 64 characters: the database's refusal, told with the step.
    f.addItem("QRDBText001", Value(1), Value(40));
    f.addStep("QRDBText001", 1, "AcS0002", "[", "]");
    f.setWork(1, {QString(63, u'字')});
    try {
        f.run();
        QFAIL("the step was accepted");
    } catch (const fb::DbError& e) {
        for (const QString& part :
             {QStringLiteral("QRDBText001"), QStringLiteral("AcS0002"), QStringLiteral("truncation")})
            QVERIFY2(e.message().contains(part), qPrintable(e.message()));
    }
    // As with a ChainError, the failure leaves DS empty.
    QCOMPARE(f.db().execute("SELECT COUNT(*) FROM DS").rows[0][0].toString(), QString("0"));
}

void TestChainEngine::stepAfterBoxSplitWritesNextColumn() {
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1), 3);
    f.addStep("QRDBText001", 1, "AcICurrencyToTaiwanSplit");
    f.addStep("QRDBText001", 2, "AcS0002", "[", "]");
    f.setWork(1, {"123"});
    f.run();
    // The copy sees the working value as the split left it.
    QCOMPARE(f.printed(1, 4), (Rows{{"壹", "貳", "參", "[壹貳參]"}}));
}

void TestChainEngine::contextSetAfreshPerItem() {
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1), 3);
    f.addItem("QRDBText002", Value(2), Value(4));
    f.addItem("QRDBText003", Value(3), Value(5));
    f.addStep("QRDBText001", 1, "AcICurrencyToTaiwanSplit");
    f.addStep("QRDBText002", 1, "AcS0002");
    f.addStep("QRDBText003", 1, "AcICurrencyToTaiwan");
    f.setWork(1, {"12", "345"});
    f.setWork(2, {"甲", "乙"});
    f.setWork(3, {"1", "20"});
    f.run();
    // 12 in three boxes gives a blank, then 壹 and 貳. Each item writes from its own print column.
    QCOMPARE(f.printed(1, 5), (Rows{{" ", "壹", "貳", "甲", "壹元"}, {"參", "肆", "伍", "乙", "貳拾元"}}));
    // After the run, the context still holds the last item's values: working column 3 and print
    // column A5.
    QCOMPARE(f.prt()._QRDST, 3);
    QCOMPARE(f.prt()._FND, QString("T1.A5"));
    // Both row tables are open afterwards, ordered by ITEM_NO.
    QCOMPARE(f.dm().CDSDS->recordCount(), 2);
    QCOMPARE(f.dm().CDSDST->recordCount(), 2);
}

void TestChainEngine::itemsWithoutWorkingColumnRunNothing() {
    f.reset();
    f.addItem("QRLabel001", Value::null(), Value(1));
    f.addStep("QRLabel001", 1, "AcS0002", "x");
    f.setWork(1, {"a", "b"});
    f.run();
    // An item with a NULL working column runs none of its steps, so its print column stays empty.
    // The print rows are still created.
    QCOMPARE(f.printed(1, 1), (Rows{{""}, {""}}));
    QCOMPARE(f.db().execute("SELECT COUNT(*) FROM DS").rows[0][0].toString(), QString("2"));
}

void TestChainEngine::columnOutOfRangeOnlyMattersWithSteps() {
    f.reset();
    // Column 171 lies beyond A170. With no steps it is never checked.
    f.addItem("QRDBText001", Value(1), Value(171)); // no steps: left alone
    f.addItem("QRDBText002", Value(2), Value(2));
    f.addStep("QRDBText002", 1, "AcS0002");
    f.setWork(2, {"ok"});
    f.run();
    QCOMPARE(f.printed(2, 2), (Rows{{"ok"}}));
    // Once it has a step, the same item is refused with its name and column number.
    f.addStep("QRDBText001", 1, "AcS0002");
    try {
        f.run();
        QFAIL("a print column beyond A170 was accepted");
    } catch (const processing::ChainError& e) {
        QVERIFY2(e.message().contains("QRDBText001") && e.message().contains("171"), qPrintable(e.message()));
    }
}

// The earlier conversion must not stay selected in the shared engine. AcINumToWord with nothing
// selected copies 12 unchanged.
void TestChainEngine::bareWorkerStartsWithNothingSelected() {
    // An earlier run selects a conversion ...
    runOne("AcICurrencyToTaiwan", "", "", 0, {"5"});
    // ... which a later run's bare worker must not reuse: the value is copied unchanged.
    QCOMPARE(runOne("AcINumToWord", "", "", 0, {"12"}), (Rows{{"12"}}));
}

void TestChainEngine::formattedNumberIsNoLongerANumber() {
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1));
    // Formatting rewrites the working value to "1,235", which the next step cannot read as an
    // amount. The error message quotes that formatted text.
    f.addStep("QRDBText001", 1, "AcI0001", "", "0");
    f.addStep("QRDBText001", 2, "AcICurrencyToTaiwan");
    f.setWork(1, {"1234.5"});
    try {
        f.run();
        QFAIL("a formatted number was read as an amount");
    } catch (const processing::ChainError& e) {
        QVERIFY2(e.message().contains("1,235"), qPrintable(e.message()));
    }
}

void TestChainEngine::oneChainForEveryDefinition() {
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1), 0, "0012-345678");
    f.addStep("QRDBText001", 1, "AcICurrencyToTaiwan");
    f.setWork(1, {"30"});
    // The run picks the chain of the definition set in sel._FormUser, which is the one the item
    // was added under.
    f.dm().sel._FormUser = "0012-345678";
    f.run();
    QCOMPARE(f.printed(1, 1), (Rows{{"參拾元"}}));
}

void TestChainEngine::importedValuesCopied() {
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1));
    f.addItem("QRDBText002", Value(2), Value(2), 0, "PATTERN", "QRDBText001");
    f.addStep("QRDBText001", 1, "AcS0002");
    f.addStep("QRDBText002", 1, "AcICurrencyToTaiwan");
    f.setWork(1, {"700", "80"});
    // AcFormItemShow loads the items before AcDST2DST copies QRDBText001's values to the item that
    // imports them, so QRDBText002 converts 700 and 80.
    f.dm().AcFormItemShow();
    f.prt().AcDST2DST();
    f.run();
    QCOMPARE(f.printed(1, 2), (Rows{{"700", "柒佰元"}, {"80", "捌拾元"}}));
    // Importing a name no item carries is refused with that name.
    f.addItem("QRDBText003", Value(3), Value(3), 0, "PATTERN", "QRGhost");
    try {
        // An import naming no existing item is refused, and the message names it.
        f.prt().AcDST2DST();
        QFAIL("an import of a missing item was accepted");
    } catch (const processing::ChainError& e) {
        QVERIFY2(e.message().contains("QRGhost"), qPrintable(e.message()));
    }
}

// Two working rows are inserted directly. The calls then run in order: select the form, load its
// attributes and items, copy imported values, create the print rows, and run the processing.
void TestChainEngine::demoCheque() {
    f.db().execute("DELETE FROM DST");
    f.db().execute("DELETE FROM DS");
    f.db().execute(
        "INSERT INTO DST (ITEM_NO, A1, A2, A3, A4) VALUES (1, '台灣範例實業股份有限公司', '12345', "
        "'2024/05/01', '三月份貨款')");
    f.db().execute(
        "INSERT INTO DST (ITEM_NO, A1, A2, A3, A4) VALUES (2, '王小明', '100002345', '2024/05/02', '')");
    f.dm().sel._FormUser = "PATTERN";
    f.dm().sel._CountrySN = "TW";
    f.dm().sel._CorpNO = "998";
    f.dm().AcFormShow();
    QVERIFY(f.dm().CDSForm->locate({"FORMNO"}, {"TWDEMO01"}));
    f.dm().AcFormAttribSet();
    f.dm().AcFormItemShow();
    f.prt().AcDST2DST();
    f.prt().AcInsDSItenNo();
    f.prt().AcDataProc();
    const Rows payee = f.printed(1, 2);
    // 12345 is written in words with 整 and no 零, while 100002345 needs 零 for its empty 萬 group.
    QCOMPARE(payee[0], (QStringList{"台灣範例實業股份有限公司", "壹萬貳仟參佰肆拾伍元整"}));
    QCOMPARE(payee[1], (QStringList{"王小明", "壹億零貳仟參佰肆拾伍元整"}));
    // Print columns 11 to 19 are nine digit boxes. 12345 leaves four leading blanks, and 100002345
    // fills all nine.
    QCOMPARE(f.printed(11, 19), (Rows{{" ", " ", " ", " ", "壹", "貳", "參", "肆", "伍"},
                                      {"壹", "零", "零", "零", "零", "貳", "參", "肆", "伍"}}));
}

void TestChainEngine::demoChequeWordsAndBoxesAgree() {
    // Whole amounts of every length up to the nine boxes, halves, cents, zero fractions, the
    // largest that fits and one more, a negative one and leading zeros.
    QStringList amounts{"0",
                        "0.00",
                        "0.01",
                        "0.5",
                        "1",
                        "1.5",
                        "1.05",
                        "10.50",
                        "100",
                        "100.00",
                        "100.0000",
                        "00123",
                        "12345",
                        "12345.67",
                        "12345.00",
                        "100002345",
                        "100002345.5",
                        "999999999",
                        "999999999.00",
                        "1000000000",
                        "1000000000.00",
                        "-5",
                        "2147483647"};
    // A fixed sequence supplies one amount per length. The first step gives 7 × 7919 + 13 = 55446,
    // whose first digit 5 is the one-digit case.
    qint64 n = 7;
    for (int digits = 1; digits <= 9; ++digits) {
        n = (n * 7919 + 13) % 1000000000;
        const QString whole = QString::number(n).left(digits);
        amounts << whole << whole + ".5" << whole + ".05" << whole + ".00";
    }
    for (const QString& amount : amounts) {
        const qint64 exact = processing::amountFromText(amount);
        // Only a whole, non-negative amount of at most nine digits has its boxes.
        const bool fits = exact >= 0 && exact % 10000 == 0 && exact / 10000 < 1000000000;
        bool refused = false;
        try {
            f.runDemoCheque({{"王小明", amount, "2024/05/01", ""}});
        } catch (const processing::ChainError& e) {
            refused = true;
            // A refusal must name the definition, the boxes item and the amount as given.
            for (const QString& part : {QString("TW/998/TWDEMO01"), QString("QRDBText010"), amount})
                QVERIFY2(e.message().contains(part), qPrintable(amount + ": " + e.message()));
        }
        // Exactly one of refused and fits holds for each amount: a fitting amount must print, and
        // any other must be refused.
        QVERIFY2(refused != fits, qPrintable(amount + (refused ? " was refused" : " was printed")));
        if (refused)
            continue;
        const Rows printed = f.printed(2, 2);
        // Words and boxes are decoded separately, and each must equal the exact amount.
        const std::optional<qint64> words = amountOfWords(printed[0][0]);
        const std::optional<qint64> boxes = amountOfBoxes(f.printed(11, 19)[0]);
        QVERIFY2(words && *words == exact, qPrintable(amount + ": " + printed[0][0]));
        QVERIFY2(boxes && *boxes == *words, qPrintable(amount + ": boxes " + f.printed(11, 19)[0].join('|') +
                                                       ", words " + printed[0][0]));
    }
}

void TestChainEngine::stopRequestEndsTheRunBetweenItems() {
    // The operations are captureless lambdas, so the flag is static and reachable from them. Both
    // operations stay registered in the shared engine afterwards.
    static bool secondRan = false;
    f.prt().operations().add("AcTestRequestStop",
                             [](processing::ChainEngine&) { quillon::requestStop(SIGTERM); });
    f.prt().operations().add("AcTestMark", [](processing::ChainEngine&) { secondRan = true; });
    f.reset();
    f.addItem("QRDBText001", Value(1), Value(1));
    f.addItem("QRDBText002", Value(2), Value(2));
    f.addStep("QRDBText001", 1, "AcS0002");
    f.addStep("QRDBText001", 2, "AcTestRequestStop");
    f.addStep("QRDBText002", 1, "AcTestMark");
    f.setWork(1, {"a", "b"});
    QVERIFY_THROWS_EXCEPTION(quillon::Interrupted, f.run());
    // The stop request is cleared so that later tests run normally.
    quillon::clearStop();
    QVERIFY(!secondRan);
    // As on any error, nothing half-processed is left to print.
    QCOMPARE(f.db().execute("SELECT COUNT(*) FROM DS").rows[0][0].toString(), QString("0"));
}

void TestChainEngine::actionsByName() {
    // AcGoPrinting is refused as a step in refusals and is absent from the operation registry.
    // hasAction covers the engine's actions, and operations() covers the step operations.
    QVERIFY(f.prt().hasAction("AcDataProc"));
    QVERIFY(f.prt().operations().contains("AcICurrencyToTaiwanSplit2"));
    QVERIFY(!f.prt().operations().contains("AcGoPrinting"));
    // Every catalogue row names an operation of the registry.
    for (const fb::Row& r : f.db().execute("SELECT AC FROM DATACTRL").rows)
        QVERIFY2(f.prt().operations().contains(text::trimmed(r[0].toString())), qPrintable(r[0].toString()));
    QVERIFY(f.db()
                .execute("SELECT COUNT(*) FROM DATACTRL WHERE AC = 'AcICurrencyToTaiwan'")
                .rows[0][0]
                .toString() == "1");
}

// QTEST_GUILESS_MAIN creates a core application without a GUI before running the slots.
QTEST_GUILESS_MAIN(TestChainEngine)
#include "tst_chainengine.moc"
