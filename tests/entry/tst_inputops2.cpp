// The computing input operations on the key-in without widgets, on a real database: sums,
// products, formulas, tax, rounding and the calculator, as one table of steps run on a template of
// six fields (field n writes working column n).

#include "KeyInFixture.h"
#include "entry/InputOps.h"

#include <QtTest>

using testsupport::Field;

namespace {

// Pads the given texts with empty strings up to six entries, so a case lists only its leading
// fields; a list already six or longer comes back unchanged. For example six({"1", "2"}) gives
// {"1", "2", "", "", "", ""}.
QStringList six(const QStringList& given = {}) {
    QStringList t = given;
    while (t.size() < 6)
        t << QString();
    return t;
}

// Expected verbatim as the only message when a sum, formula or product leaves the accepted range.
const QString kRange = QStringLiteral("金額超出計算範圍");
// Expected verbatim when the calculator cannot evaluate a formula, as with a trailing operator or
// a division by zero.
const QString kBadFormula = QStringLiteral("計算式輸入錯誤或超出計算範圍！！");

// One row of the operations table. The defaults describe the common row: a step on field 3 that
// writes its result, shows no message and is not refused.
struct Case {
    // The action stored with the step, passed unchanged to buildStep.
    QString ac;
    QString p1;
    QString p2;
    int field = 3;      // the field the step belongs to
    QStringList before; // the six texts before the event
    QString event;      // "leave" or "enter"
    QString result;     // the step field's text after it
    // The single message expected; empty means no message may be shown at all.
    QString message = {};
    // For leave events operations expects the column written whatever this says, unless the step
    // was refused.
    bool written = true;  // the step wrote its field (its working column holds the result)
    bool refused = false; // leaving was refused
};

} // namespace

// Registers Case with Qt's metatype system so QTest::addColumn<Case> and QFETCH can carry it.
Q_DECLARE_METATYPE(Case)

class TestInputOps2 : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void operations_data();
    void operations();
    void increments_data();
    void increments();
    void serialAfterPrint();
    void dateSerialAcrossRestarts();
    void formNumbers_data();
    void formNumbers();
    void lookups_data();
    void lookups();

private:
    void lookupCase();

private:
    // Replaces every step of template OPS02 with one step on the given field and rebuilds the
    // key-in for account 0012. The field name is QRDBText plus the number padded to three digits,
    // so field 3 becomes QRDBText003.
    void buildStep(const QString& ac, int field, const QString& p1 = {}, const QString& p2 = {}) {
        // Deleting first keeps a step from an earlier row from running alongside the new one.
        db().execute("DELETE FROM INPUTPROC WHERE FORMNO = 'OPS02'");
        addStepWith("OPS02", QString("QRDBText%1").arg(field, 3, 10, QChar('0')), 1, ac, p1, p2);
        build("OPS02", "0012", false);
        // A fixed clock, set after build, keeps any date-based result the same on every run.
        m_keyIn->clock = [] { return QDateTime(QDate(2024, 4, 15), QTime(10, 30)); };
    }
};

// Runs once before all tests: six fields on template OPS02, named the way buildStep names them,
// plus the ACCOUNT row for account 0012 that build and the account lookup read.
void TestInputOps2::initTestCase() {
    startUp();
    addPlainTemplate("OPS02", 6);
    for (int n = 1; n <= 6; ++n)
        addField("OPS02",
                 Field{QString("QRDBText%1").arg(n, 3, 10, QChar('0')), QString("欄%1").arg(n), n, n});
    using fb::Value;
    insert("ACCOUNT", {{"COUNTRYSN", Value("TW")},
                       {"CORPNO", Value("998")},
                       {"ORGNO", Value("ORG1")},
                       {"ORGNAME", Value("青嵐實業")},
                       {"ACCNO", Value("0012")}});
}

// Each row is one Case; e and l are the two event strings that operations compares against.
void TestInputOps2::operations_data() {
    QTest::addColumn<Case>("c");
    const auto row = [](const char* name, const Case& c) { QTest::newRow(name) << c; };
    const QString e = "enter";
    const QString l = "leave";

    // sums
    row("sum: two fields by default", {"AcFAMount", "", "", 3, six({"1,000", "500"}), e, "1500"});
    // "abc" is skipped without a message, and 12.50 is shown without its trailing zero.
    row("sum: non-numbers skipped", {"AcFAMount", "2", "", 3, six({"abc", "12.50"}), e, "12.5"});
    // P1 = 3 on field 4 adds fields 1 to 3; 0.1 + 0.2 - 0.05 comes out as exactly 0.25.
    row("sum: three fields", {"AcFAMount", "3", "", 4, six({"0.1", "0.2", "-0.05"}), e, "0.25"});
    // A total of zero empties the field instead of showing 0, and the empty text is still written
    // to the column.
    row("sum: zero empties", {"AcFAMount", "", "", 3, six({"5", "-5", "x"}), e, ""});
    // Three fields before field 3 would reach past field 1: the text stays "x", nothing is written
    // and the message is shown.
    row("sum: too many fields",
        {"AcFAMount", "3", "", 3, six({"1", "2", "x"}), e, "x", "金額加總「欄位數目」未設定", false});
    // The range check applies to the total as well as to each value; the next row trips it with a
    // single value.
    row("sum: out of range",
        {"AcFAMount", "", "", 3, six({"922337203685477", "922337203685477", "x"}), e, "x", kRange, false});
    row("sum: value out of range",
        {"AcFAMount", "", "", 3, six({"1", "99999999999999999", "x"}), e, "x", kRange, false});
    // With no P1 there are no offsets, so the total is zero and the field's 9 is replaced by an
    // empty text.
    row("offsets: none empties", {"AcFAMountD", "", "", 3, six({"1", "2", "9"}), e, ""});
    // P1 is read in two-digit pairs, so "0103" names two fields whose values 1 and 3 give 4.
    row("offsets: listed", {"AcFAMountD", "0103", "", 4, six({"1", "2", "3", "x"}), e, "4"});
    // Three pairs from field 3, where only two fields precede it, are refused with the position
    // message.
    row("offsets: too many",
        {"AcFAMountD", "010203", "", 3, six({"1", "2", "x"}), e, "x", "金額加總「欄位位置」未設定", false});

    // formulas
    row("formula: (0 + f2) * f1", {"AcFCalculate", "01+02*", "", 3, six({"3", "4"}), e, "12"});
    // The same layout makes "02+01/" compute (0 + f1) / f2: 1 / 3 is shown to four decimals as
    // 0.3333.
    row("formula: division", {"AcFCalculate", "02+01/", "", 3, six({"1", "3"}), e, "0.3333"});
    row("formula: halves", {"AcFCalculate", "02+01/", "", 3, six({"10", "4"}), e, "2.5"});
    // A zero divisor skips the division and leaves (0 + 5) = 5.
    row("formula: zero divisor skipped", {"AcFCalculate", "02+01/", "", 3, six({"5", "0"}), e, "5"});
    // An unknown operator is skipped in the same way, so only the addition of 4 counts.
    row("formula: other operator skipped", {"AcFCalculate", "01+02%", "", 3, six({"7", "4"}), e, "4"});
    row("formula: non-number skipped", {"AcFCalculate", "01+02-", "", 3, six({"a", "4"}), e, "4"});
    row("formula: zero empties", {"AcFCalculate", "01+02-", "", 3, six({"4", "4", "x"}), e, ""});
    // Two terms on field 2, where only field 1 precedes it, are refused: the text stays "x" and
    // nothing is written.
    row("formula: too many terms",
        {"AcFCalculate", "01+02+", "", 2, six({"1", "x"}), e, "x", "未指定欄位計算", false});
    row("formula: out of range",
        {"AcFCalculate", "01+02*", "", 3, six({"99999999999", "99999999999", "x"}), e, "x", kRange, false});

    // products
    row("product", {"AcFTotal", "", "", 3, six({"3", "1,200.5"}), e, "3601.5"});
    // 0.0001 × 0.5 = 0.00005, shown to four decimals with the half rounded up to 0.0001.
    row("product: four decimals", {"AcFTimes", "", "", 3, six({"0.0001", "0.5"}), e, "0.0001"});
    // Unlike a sum, a product of zero is shown as 0 rather than emptied.
    row("product: zero", {"AcFTimes", "", "", 3, six({"0", "5"}), e, "0"});
    // A non-number, or the lack of two fields before the step on field 1, leaves the text alone
    // silently.
    row("product: non-number", {"AcFTotal", "", "", 3, six({"a", "2", "x"}), e, "x", "", false});
    row("product: first field", {"AcFTotal", "", "", 1, six({"x", "2"}), e, "x", "", false});
    row("product: out of range",
        {"AcFTotal", "", "", 3, six({"999999999999999", "1000", "x"}), e, "x", kRange, false});

    // tax
    row("tax added", {"AcFWithoutVAT", "", "", 2, six({"1000"}), e, "50"});
    // 333 × 0.05 = 16.65, rounded to units as 17; P2 = -2 keeps hundredths, 16.65.
    row("tax added: rounded to units", {"AcFWithoutVAT", "", "", 2, six({"333"}), e, "17"});
    row("tax added: hundredths", {"AcFWithoutVAT", "0.05", "-2", 2, six({"333"}), e, "16.65"});
    row("tax added: own rate", {"AcFWithoutVAT", "0.1", "", 2, six({"1,000"}), e, "100"});
    row("tax added: no number", {"AcFWithoutVAT", "", "", 2, six({"abc", "x"}), e, "x", "", false});
    // Tax contained in the amount: 1050 - 1050 / 1.05 = 50; for 100 it is 4.76..., shown as 5 in
    // units or 4.76 with P2 = -2.
    row("tax contained", {"AcFIncludeVAT", "", "", 2, six({"1050"}), e, "50"});
    row("tax contained: rounded", {"AcFIncludeVAT", "", "", 2, six({"100"}), e, "5"});
    row("tax contained: hundredths", {"AcFIncludeVAT", "", "-2", 2, six({"100"}), e, "4.76"});
    row("tax contained: no number", {"AcFIncludeVAT", "", "", 2, six({"", "x"}), e, "x", "", false});
    // AcFCalTax uses P1 "2" for contained tax, empty for the default added tax, and takes any
    // other P1 as the rate of added tax: 1005 × 0.1 = 100.5, rounded to 101.
    row("tax: 2 is contained", {"AcFCalTax", "2", "", 2, six({"1050"}), e, "50"});
    row("tax: default added", {"AcFCalTax", "", "", 2, six({"1000"}), e, "50"});
    row("tax: rate", {"AcFCalTax", "0.1", "", 2, six({"1005"}), e, "101"});

    // rounding
    row("round: units", {"AcFRounding", "", "", 1, six({"2.5"}), e, "3"});
    row("round: away from zero", {"AcFRounding", "", "", 1, six({"-2.5"}), e, "-3"});
    // P1 = -2 rounds to hundredths from the decimal digits, so 1.005 gives 1.01.
    row("round: hundredths", {"AcFRounding", "-2", "", 1, six({"1.005"}), e, "1.01"});
    // Rounding happens once at the third decimal: 0.12345 gives 0.123, where stepwise rounding
    // through 0.1235 would give 0.124.
    row("round: once, from the digits", {"AcFRounding", "-3", "", 1, six({"0.12345"}), e, "0.123"});
    // A positive P1 rounds to tens of that power: 1,250 to hundreds gives 1300.
    row("round: hundreds", {"AcFRounding", "2", "", 1, six({"1,250"}), e, "1300"});
    row("round: no number", {"AcFRounding", "", "", 1, six({"abc"}), e, "abc", "", false});

    // the calculator: references
    row("shift: empty reference is 0", {"AcShift", "@01*@02", "", 3, six({"12", "", "x"}), l, "12*0"});
    // When the field already holds text, that text is kept, trimmed, instead of the template.
    row("shift: typed formula kept", {"AcShift", "@01+@02", "", 3, six({"", "", " 5*3 "}), l, "5*3"});
    // Inserted text is not scanned again, so the "@01" taken from field 1 survives as it is.
    row("shift: inserted text not rescanned", {"AcShift", "@01+1", "", 3, six({"@01", "", "x"}), l, "@01+1"});
    // An @ without two digits after it stays unchanged, while @01 is still replaced.
    row("shift: lone @ stays", {"AcShift", "@x+@01", "", 3, six({"2", "", "x"}), l, "@x+2"});
    // A reference past the six fields becomes 0.
    row("shift: missing field is 0", {"AcShift", "@09+@01", "", 3, six({"2", "", "x"}), l, "0+2"});
    row("shift: every occurrence", {"AcShift", "@01*@01", "", 3, six({"3", "", "x"}), l, "3*3"});

    // the calculator: evaluation
    row("calc", {"AcCalRun", "", "", 2, six({"", "1200*3"}), l, "3600"});
    row("calc: blanks and line breaks", {"AcCalRun", "", "", 2, six({"", " 1200 \r\n* 3"}), l, "3600"});
    // P2 = -2 rounds the result to hundredths with ties to even: 0.125 gives 0.12 but 0.375 gives
    // 0.38, unlike AcFRounding above.
    row("calc: ties to even down", {"AcCalRun", "", "-2", 2, six({"", "0.125"}), l, "0.12"});
    row("calc: ties to even up", {"AcCalRun", "", "-2", 2, six({"", "0.375"}), l, "0.38"});
    // An empty or positive P2 leaves the result unrounded; P2 = 0 rounds to units, the tie 2.5
    // going to the even 2.
    row("calc: unrounded", {"AcCalRun", "", "", 2, six({"", "0.125"}), l, "0.125"});
    row("calc: positive P2 unrounded", {"AcCalRun", "", "2", 2, six({"", "1/8"}), l, "0.125"});
    row("calc: to units", {"AcCalRun", "", "0", 2, six({"", "2.5"}), l, "2"});
    // The result is printed in its shortest form, 0.3, not as the nearest binary double with all
    // its digits.
    row("calc: shortest form", {"AcCalRun", "", "", 2, six({"", "0.1+0.2"}), l, "0.3"});
    // Full-width brackets and the full-width comma are read as their ASCII forms: (1+2)*3 = 9 and
    // max(2,5) = 5.
    row("calc: full-width brackets", {"AcCalRun", "", "", 2, six({"", "（1+2）*3"}), l, "9"});
    row("calc: byte pairs", {"AcCalRun", "", "", 2, six({"", "\u00A3\u00A81+2\u00A3\u00A9*3"}), l, "9"});
    row("calc: full-width comma", {"AcCalRun", "", "", 2, six({"", "max（2，5）"}), l, "5"});
    // Text after "@@" assigns the variables, so a*b with a = 2 and b = 3 gives 6.
    row("calc: variables", {"AcCalRun", "", "", 2, six({"", "a*b@@a=2, b=3"}), l, "6"});
    // A result of zero empties the field, as with sums.
    row("calc: zero empties", {"AcCalRun", "", "", 2, six({"", "1-1"}), l, ""});
    // A formula that cannot be evaluated clears the field, refuses leaving and shows kBadFormula
    // once; the column stays empty.
    row("calc: refused", {"AcCalRun", "", "", 2, six({"", "1200*"}), l, "", kBadFormula, false, true});
    row("calc: division by zero", {"AcCalRun", "", "", 2, six({"", "1/0"}), l, "", kBadFormula, false, true});
    // AcFCal substitutes and evaluates in one step on enter: "@01*@02" with 1200 and 3 gives 3600.
    row("calc on enter", {"AcFCal", "@01*@02", "", 3, six({"1200", "3"}), e, "3600"});
    row("calc on enter: typed", {"AcFCal", "", "", 3, six({"", "", "7*6"}), e, "42"});
    // With no template and an empty field, entering only shows the prompt; nothing is refused.
    row("calc on enter: nothing", {"AcFCal", "", "", 3, six(), e, "", "請輸入計算式！"});
}

void TestInputOps2::operations() {
    QFETCH(Case, c);
    buildStep(c.ac, c.field, c.p1, c.p2);
    QStringList messages;
    // Every message shown during the case is collected so the row can check that there is exactly
    // one or none.
    m_keyIn->onMessage = [&messages](const QString& m) { messages << m; };
    // Texts are set before entering, so the step sees them; the test also expects these calls to
    // leave every working column empty.
    for (int n = 1; n <= 6; ++n)
        m_keyIn->setFieldText(n, c.before[n - 1]);
    entry::LeaveResult left;
    // Enter comes first in every case; for enter rows left keeps its default, so refused is
    // expected false there.
    m_keyIn->enter(c.field);
    if (c.event == "leave")
        left = m_keyIn->leave(c.field);
    // Only the step field may change its text; every other field keeps what it held before.
    for (int n = 1; n <= 6; ++n) {
        const QString text = n == c.field ? c.result : c.before[n - 1];
        QCOMPARE(m_keyIn->fieldText(n), text);
        // Only the step field's column may hold the result, and only when the step wrote it or the
        // event was a leave that was not refused.
        const bool column = n == c.field && (c.written || c.event == "leave") && !c.refused;
        QCOMPARE(m_keyIn->workingRow()[n - 1], column ? c.result : QString());
    }
    QCOMPARE(left.refused, c.refused);
    if (c.message.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
    } else {
        QCOMPARE(messages, QStringList{c.message});
    }
    // _AcErr must stay false after every row, refused rows included.
    QVERIFY(!m_keyIn->_AcErr);
}

// Trailing digits are counted up with their width kept, or widened on carry: 0099 → 0100, 9999 →
// 10000, X9 → X10. A leading sign counts as a prefix (-5 → -6), text without trailing ASCII digits
// gives an empty value, and in "AB１2" only the last ASCII digit counts up.
void TestInputOps2::increments_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QList<std::pair<const char*, const char*>> cases{
        {"0099", "0100"},           {"9999", "10000"}, {"7", "8"},   {"AB1234567", "AB1234568"},
        {"12345678", "12345679"},   {"X9", "X10"},     {"A-", ""},   {"A12-0099", "A12-0100"},
        {"AB-123456", "AB-123457"}, {"-5", "-6"},      {"+5", "+6"}, {"１２", ""},
        {"AB１2", "AB１3"},         {"", ""},
    };
    // Each row is named by its starting value; the last row's name is empty.
    for (const auto& [before, after] : cases)
        QTest::newRow(before) << QString(before) << QString(after);
}

// Leaving a field with AcEValuePlus counts up _PrtRecordFormCode, while the field keeps the typed
// "x" and leaving is not refused.
void TestInputOps2::increments() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    buildStep("AcEValuePlus", 2);
    m_dm->_PrtRecordFormCode = before;
    m_keyIn->enter(2);
    m_keyIn->change(2, "x");
    QVERIFY(!m_keyIn->leave(2).refused);
    QCOMPARE(m_dm->_PrtRecordFormCode, after);
    QCOMPARE(m_keyIn->fieldText(2), QString("x"));
}

// The serial field starts empty; after "A0099" is typed and left, AcButPrintAdd with _Prt still
// false offers A0099 again on entry.
void TestInputOps2::serialAfterPrint() {
    buildStep("AcFSerialNumber", 2);
    m_prt->_Prt = false;
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString());
    m_keyIn->change(2, "A0099");
    m_keyIn->leave(2);
    // Nothing printed since: the previous value again.
    m_keyIn->AcButPrintAdd();
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("A0099"));
    m_keyIn->leave(2);
    // Printed: the next serial, once.
    m_prt->_Prt = true;
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("A0100"));
    QCOMPARE(m_keyIn->workingRow()[1], QString("A0100"));
    QCOMPARE(m_dm->_PrtRecordFormCode, QString("A0100"));
    QVERIFY(!m_prt->_Prt);
    m_keyIn->leave(2);
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("A0100"));
}

// A date serial is the clock's date as eight digits followed by a counter whose width P1 holds,
// three by default; P3 keeps the last serial shown.
void TestInputOps2::dateSerialAcrossRestarts() {
    buildStep("AcFDateSN", 2);
    // Reads one column of the step's stored row, trimmed, to check what survives a rebuild.
    const auto stored = [this](const char* column) {
        return one(QString("SELECT TRIM(%1) FROM INPUTPROC WHERE FORMNO = 'OPS02'").arg(column));
    };
    QDate today(2024, 4, 15);
    // Rebuilds the key-in as a restart would; the clock reads today by reference, so changing
    // today moves it, and _Prt is cleared.
    const auto restart = [&] {
        build("OPS02", "0012", false);
        m_keyIn->clock = [&today] { return QDateTime(today, QTime(10, 30)); };
        m_prt->_Prt = false;
    };
    restart();
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("20240415001"));
    // The default width is stored in P1 on the first entry.
    QCOMPARE(stored("P1"), QString("3"));
    QCOMPARE(stored("P3"), QString("20240415001"));
    m_keyIn->leave(2);
    // Marking a print before entering advances the counter by one: 001 becomes 002.
    m_prt->_Prt = true; // printed
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("20240415002"));
    QCOMPARE(stored("P3"), QString("20240415002"));
    m_keyIn->leave(2);
    m_prt->_Prt = true; // printed
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("20240415003"));
    // Two restarts on the same day: the last serial shown is offered, never an earlier one.
    for (int i = 0; i < 2; ++i) {
        restart();
        m_keyIn->enter(2);
        QCOMPARE(m_keyIn->fieldText(2), QString("20240415003"));
        QCOMPARE(stored("P3"), QString("20240415003"));
    }
    // The next day starts again at 1.
    today = QDate(2024, 4, 16);
    restart();
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("20240416001"));
    QCOMPARE(stored("P3"), QString("20240416001"));

    // Four digits as set.
    db().execute("UPDATE INPUTPROC SET P1 = '4', P3 = NULL WHERE FORMNO = 'OPS02'");
    restart();
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("202404160001"));
}

// A BANK company owns numbers by account, here 0012, the account the key-in is built for; other
// types own them by organisation, here ORG1 from the ACCOUNT row. In each row only one owner key
// matches.
void TestInputOps2::formNumbers_data() {
    QTest::addColumn<QString>("corpType");
    QTest::addColumn<QString>("accNo");
    QTest::addColumn<QString>("orgNo");
    QTest::newRow("bank: by account") << "BANK"
                                      << "0012"
                                      << "OTHER";
    QTest::newRow("other: by organisation") << "INVOICE"
                                            << "9999"
                                            << "ORG1";
}

void TestInputOps2::formNumbers() {
    QFETCH(QString, corpType);
    QFETCH(QString, accNo);
    QFETCH(QString, orgNo);
    using fb::Value;
    // The CORP row is replaced so this row's company type applies.
    db().execute("DELETE FROM CORP WHERE COUNTRYSN = 'TW' AND CORPNO = '998'");
    insert("CORP", {{"COUNTRYSN", Value("TW")}, {"CORPNO", Value("998")}, {"CORPTYPE", Value(corpType)}});
    // FORMCODE 'T' makes the template use registered numbers, which _FormCodeReg confirms after
    // the build.
    db().execute("UPDATE FORM SET FORMCODE = 'T' WHERE FORMNO = 'OPS02'");
    db().execute("DELETE FROM PRTRECORD WHERE FORMNO = 'OPS02'");
    const auto number = [&](int item, const QString& code, const QString& state, const QString& acc,
                            const QString& org) {
        insert("PRTRECORD", {{"ITEMNO", Value(qint64(item))},
                             {"COUNTRYSN", Value("TW")},
                             {"CORPNO", Value("998")},
                             {"FORMNO", Value("OPS02")},
                             {"FORMCODE", Value(code)},
                             {"FORMSTATE", Value(state)},
                             {"ACCNO", Value(acc)},
                             {"ORGNO", Value(org)}});
    };
    // 000100 is already used, 000200 belongs to another owner and 000102 was inserted earlier, so
    // 000101 is the number expected.
    number(1, "000100", "已簽發", accNo, orgNo); // used
    number(2, "000200", "空白", "7777", "ORG9"); // another owner's
    number(4, "000102", "空白", accNo, orgNo);   // registered later
    number(3, "000101", "空白", accNo, orgNo);   // the next one
    buildStep("AcFFormCode", 2);
    QVERIFY(m_dm->_FormCodeReg);
    QStringList messages;
    m_keyIn->onMessage = [&messages](const QString& m) { messages << m; };
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("000101"));
    QCOMPARE(m_keyIn->workingRow()[1], QString("000101"));
    QCOMPARE(m_dm->_PrtRecordFormCode, QString("000101"));
    QVERIFY(messages.isEmpty());

    // None left: the field is emptied and the message is shown once.
    db().execute("UPDATE PRTRECORD SET FORMSTATE = '已簽發' WHERE FORMNO = 'OPS02' AND FORMCODE <> '000200'");
    // _FormCodeMsgOK is cleared so the message may show; the first entry sets it, so the second
    // entry empties the field without showing it again.
    m_dm->_FormCodeMsgOK = false;
    for (int i = 0; i < 2; ++i) {
        m_keyIn->enter(2);
        QCOMPARE(m_keyIn->fieldText(2), QString());
        QCOMPARE(m_dm->_PrtRecordFormCode, QString());
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].startsWith("已無票號可用，請執行「記錄 > \n\r領用登錄」"));
    QVERIFY(m_dm->_FormCodeMsgOK);

    // A template without registered numbers counts on like a serial.
    db().execute("UPDATE FORM SET FORMCODE = 'F' WHERE FORMNO = 'OPS02'");
    buildStep("AcFFormCode", 2);
    QVERIFY(!m_dm->_FormCodeReg);
    m_keyIn->setPrevious(2, "000105");
    m_prt->_Prt = true;
    m_keyIn->enter(2);
    QCOMPARE(m_keyIn->fieldText(2), QString("000106"));
    // _Prt and the CORP row are reset so later tests do not see them.
    m_prt->_Prt = false;
    db().execute("DELETE FROM CORP WHERE COUNTRYSN = 'TW' AND CORPNO = '998'");
}

void TestInputOps2::lookups_data() {
    QTest::addColumn<QString>("ac");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after"); // fields 1 ... 4 after leaving field 1
    QTest::addColumn<bool>("merged");
    QTest::addColumn<bool>("refused");
    // C01 copies its name and phone into fields 2 and 3, and the type-1 row wraps the key in its
    // P1 and P2, giving "(C01)" in field 4 and setting _Mergen.
    QTest::newRow("customer: copy and merge")
        << "ACSQLCust"
        << "C01" << QStringList{"C01", "甲公司", "02-1234", "(C01)"} << true << false;
    // A key holding an apostrophe still finds its row.
    QTest::newRow("customer: apostrophe in the key")
        << "ACSQLCust"
        << "O'B" << QStringList{"O'B", "O'Brien", "", "(O'B)"} << true << false;
    // When no row is found, every target field, the merged one included, is emptied and _Mergen
    // stays false.
    QTest::newRow("customer: nothing found empties its fields")
        << "ACSQLCust"
        << "C99" << QStringList{"C99", "", "", ""} << false << false;
    // Products fill only fields 2 and 3, so field 4 keeps its placeholder.
    QTest::newRow("products: copy") << "ACSQLProd"
                                    << "P1" << QStringList{"P1", "螺絲", "盒", "舊4"} << false << false;
    QTest::newRow("account: copy") << "ACSQLAcc"
                                   << "0012" << QStringList{"0012", "青嵐實業", "舊3", "舊4"} << false
                                   << false;
    // Reading FORM, a column list naming a second column, or a key with extra SQL text is refused:
    // field 1 is emptied, the other fields keep their placeholders and one message names the
    // action.
    QTest::newRow("refused: other table") << "ACSQLForm"
                                          << "OPS02" << QStringList{"", "舊2", "舊3", "舊4"} << false << true;
    QTest::newRow("refused: other column") << "ACSQLBadCol"
                                           << "C01" << QStringList{"", "舊2", "舊3", "舊4"} << false << true;
    QTest::newRow("refused: key column") << "ACSQLBadKey"
                                         << "C01" << QStringList{"", "舊2", "舊3", "舊4"} << false << true;
}

// Turns a thrown quillon::Error into a test failure, its line feeds replaced by " | " so the
// message fits one line.
void TestInputOps2::lookups() {
    try {
        lookupCase();
    } catch (const quillon::Error& e) {
        QFAIL(qPrintable(QString(e.message()).replace(QChar(10), " | ")));
    }
}

void TestInputOps2::lookupCase() {
    QFETCH(QString, ac);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    QFETCH(bool, merged);
    QFETCH(bool, refused);
    using fb::Value;
    // Definitions and rows from earlier rows are removed first; 'O''B' is the SQL quoting of O'B.
    db().execute("DELETE FROM SQLTXT WHERE FORMNO = 'OPS02'");
    db().execute("DELETE FROM CUSTOMER WHERE CUSTNO IN ('C01', 'O''B')");
    db().execute("DELETE FROM PRODUCTS WHERE PNO = 'P1'");
    insert("CUSTOMER",
           {{"CUSTNO", Value("C01")}, {"CUSTNAME", Value("甲公司")}, {"TELNO", Value("02-1234")}});
    insert("CUSTOMER", {{"CUSTNO", Value("O'B")}, {"CUSTNAME", Value("O'Brien")}});
    insert("PRODUCTS", {{"PNO", Value("P1")}, {"PNAME", Value("螺絲")}, {"PNUNIT", Value("盒")}});
    // Each definition gets the next FIELDORDER, in insertion order.
    int order = 0;
    const auto sqlRow = [&](const QString& name, int type, const QString& table, const QString& key,
                            const QString& column, int target, const QString& p1 = {},
                            const QString& p2 = {}) {
        insert("SQLTXT", {{"COUNTRYSN", Value("TW")},
                          {"CORPNO", Value("998")},
                          {"FORMNO", Value("OPS02")},
                          {"AC", Value(name)},
                          {"SQLTYPE", Value(qint64(type))},
                          {"STABLE", Value(table)},
                          {"SFIELDKEY", Value(key)},
                          {"SFIELD", Value(column)},
                          {"DFIELD", Value(QString("QRDBText%1").arg(target, 3, 10, QChar('0')))},
                          {"FIELDORDER", Value(qint64(++order))},
                          {"P1", Value(p1)},
                          {"P2", Value(p2)}});
    };
    // The type-1 definition carries "(" and ")" as P1 and P2, which produce the "(C01)" in field
    // 4.
    sqlRow("ACSQLCust", 1, "CUSTOMER", "CUSTNO", "CUSTNO", 4, "(", ")");
    sqlRow("ACSQLCust", 0, "CUSTOMER", "CUSTNO", "CUSTNAME", 2);
    sqlRow("ACSQLCust", 0, "CUSTOMER", "CUSTNO", "TELNO", 3);
    sqlRow("ACSQLProd", 0, "PRODUCTS", "PNO", "PNAME", 2);
    sqlRow("ACSQLProd", 0, "PRODUCTS", "PNO", "PNUNIT", 3);
    sqlRow("ACSQLAcc", 0, "ACCOUNT", "ACCNO", "ORGNAME", 2);
    sqlRow("ACSQLForm", 0, "FORM", "FORMNO", "FORMNAME", 2);
    sqlRow("ACSQLBadCol", 0, "CUSTOMER", "CUSTNO", "CUSTNAME,FORMNO", 2);
    sqlRow("ACSQLBadKey", 0, "CUSTOMER", "1=1 OR CUSTNO", "CUSTNAME", 2);
    // All nine definitions exist, but only those whose AC matches the step's action change the
    // fields, as the expected texts show.
    buildStep(ac, 1);
    QStringList messages;
    m_keyIn->onMessage = [&messages](const QString& m) { messages << m; };
    // The placeholders show apart a field that was kept from one the lookup filled or emptied.
    for (int n = 2; n <= 4; ++n)
        m_keyIn->setFieldText(n, QString("舊%1").arg(n));
    m_keyIn->enter(1);
    m_keyIn->change(1, typed);
    const entry::LeaveResult left = m_keyIn->leave(1);
    QCOMPARE(left.refused, refused);
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(m_keyIn->fieldText(n), after[n - 1]);
        // Every field the lookup filled or emptied wrote its working column.
        const bool written = n == 1 || after[n - 1] != QString("舊%1").arg(n);
        QCOMPARE(m_keyIn->workingRow()[n - 1], written ? after[n - 1] : QString());
    }
    QCOMPARE(m_keyIn->_Mergen, merged);
    // A refused lookup shows exactly one message, and that message names its action.
    if (refused) {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(ac), qPrintable(messages[0]));
    } else {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
    }
}

// QTEST_MAIN supplies main for this class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestInputOps2)
#include "tst_inputops2.moc"
