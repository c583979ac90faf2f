// Amounts and numbers in words: capital numerals in three styles, English cheque words, identity
// numbers and the amount text parser. Expected texts are written out by hand.

#include "processing/AmountWords.h"

#include <QtTest>

#include <functional>
#include <limits>

using namespace amountwords;

namespace {

// The rows write amounts as whole units times kUnit, or as raw ten-thousandths such as
// qint64(100500) for 10.05, so each stored amount carries exactly four decimal places.
constexpr qint64 kUnit = 10000; // 1/10000 units per 元
// kMax is 922337203685477.5807 in these units, and kMin is 922337203685477.5808 with a minus sign.
// Their expected texts differ in the last 毫 digit and in how they round.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Dispatches on the style string. Any style other than "TW" or "HK" falls through to the CN form,
// so a misspelt style quietly tests the mainland text.
QString currToCapital(const QString& style, int decimals, qint64 amount) {
    if (style == "TW")
        return CurrToCapitalTW(decimals, amount);
    if (style == "HK")
        return CurrToCapitalHK(decimals, amount);
    return CurrToCapitalCN(decimals, amount);
}

QString numToCapital(const QString& style, double number) {
    if (style == "TW")
        return NumToCapitalTW(number);
    if (style == "HK")
        return NumToCapitalHK(number);
    return NumToCapitalCN(number);
}

// "range", "conversion" or "none", after checking that the message is not empty.
QString errorKind(const std::function<void()>& call) {
    try {
        call();
    } catch (const RangeError& e) {
        return QString::fromUtf8(e.what()).isEmpty() ? "no message" : "range";
    } catch (const ConversionError& e) {
        return QString::fromUtf8(e.what()).isEmpty() ? "no message" : "conversion";
    }
    // A call that returns normally reports "none", and the comparison then fails, showing that
    // text.
    return "none";
}

} // namespace

// Each *_data slot declares typed columns and adds named rows, and the slot of the same name
// without _data runs once per row, fetching the columns by name. QTest checks each streamed value
// against its column type, which is why literals in qint64 columns are wrapped in qint64(...).
class TestAmountWords : public QObject {
    Q_OBJECT

private slots:
    void currToCapital_data();
    void currToCapital();
    void currToCapitalRefusesNegativeDecimals();
    void numToCapital_data();
    void numToCapital();
    void numToCapitalSingleDigits();
    void numToCapitalOutOfRange_data();
    void numToCapitalOutOfRange();
    void numToEnglish_data();
    void numToEnglish();
    void numToEnglishErrors_data();
    void numToEnglishErrors();
    void englishHundreds_data();
    void englishHundreds();
    void englishGroups_data();
    void englishGroups();
    void englishHelpersErrors();
    void reverseText_data();
    void reverseText();
    void zeroPadNumber_data();
    void zeroPadNumber();
    void blankPadText_data();
    void blankPadText();
    void checkIdNumber_data();
    void checkIdNumber();
    void checkBusinessNo_data();
    void checkBusinessNo();
    void amountFromText_data();
    void amountFromText();
    void amountFromTextErrors_data();
    void amountFromTextErrors();
};

// Every expected text that ends in 元 or 角 carries one trailing blank, while texts ending in 分, 厘
// or 毫 carry none. The comparison is exact, so the blank is part of what is tested.
void TestAmountWords::currToCapital_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("expected");

    // Worked examples
    QTest::newRow("1") << "TW" << 4 << 1 * kUnit << "壹元 ";
    QTest::newRow("10") << "TW" << 4 << 10 * kUnit << "壹拾元 ";
    // 101 has a zero tens digit between the hundreds and the units, and it is spoken once as 零.
    QTest::newRow("101") << "TW" << 4 << 101 * kUnit << "壹佰零壹元 ";
    QTest::newRow("1010") << "TW" << 4 << 1010 * kUnit << "壹仟零壹拾元 ";
    // 10001 splits into the 萬 group 1 and the lower group 0001. The three zero digits of the lower
    // group collapse into a single 零 after 萬.
    QTest::newRow("10,001") << "TW" << 4 << 10001 * kUnit << "壹萬零壹元 ";
    QTest::newRow("100,010") << "TW" << 4 << 100010 * kUnit << "壹拾萬零壹拾元 ";
    QTest::newRow("100,000,000") << "TW" << 4 << 100000000 * kUnit << "壹億元 ";
    QTest::newRow("100,000,100") << "TW" << 4 << 100000100 * kUnit << "壹億零壹佰元 ";
    // 100500 is 10.05. The zero 角 digit between 元 and 伍分 becomes 零, and the text ends in 分, so no
    // blank follows.
    QTest::newRow("10.05") << "TW" << 4 << qint64(100500) << "壹拾元零伍分";
    QTest::newRow("0.5") << "TW" << 4 << qint64(5000) << "伍角 ";
    QTest::newRow("5.5") << "TW" << 4 << qint64(55000) << "伍元伍角 ";
    // The four fraction digits of 12345678 (.5678) map in order to 角, 分, 厘 and 毫.
    QTest::newRow("1234.5678") << "TW" << 4 << qint64(12345678) << "壹仟貳佰參拾肆元伍角陸分柒厘捌毫";
    QTest::newRow("-50") << "TW" << 4 << -50 * kUnit << "負伍拾元 ";
    // (10^13 + 1) * 10000 = 10^17, which is still far below kMax, so the product does not
    // overflow.
    QTest::newRow("10^13+1") << "TW" << 4 << (10000000000000 + 1) * kUnit << "壹拾兆零壹元 ";
    // 922337203685477 is the largest whole amount whose product with kUnit fits in qint64. Its 萬
    // group 0368 starts with a zero digit, so 零 follows 億.
    QTest::newRow("922,337,203,685,477") << "TW" << 4 << 922337203685477 * kUnit
                                         << "玖佰貳拾貳兆參仟參佰柒拾貳億零參佰陸拾捌萬伍仟肆佰柒拾柒元 ";
    QTest::newRow("CN 123456789.12") << "CN" << 4 << qint64(1234567891200)
                                     << "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分";
    QTest::newRow("HK 1234567.8") << "HK" << 4 << qint64(12345678000) << "壹佰貳拾叁萬肆仟伍佰陸拾柒元捌角 ";
    // With two decimals, 1234.5678 becomes 1234.57, because .5678 lies above the halfway point
    // .565. So the 角 and 分 are 伍 and 柒, and 厘 and 毫 are dropped.
    QTest::newRow("2 decimals 1234.5678") << "TW" << 2 << qint64(12345678) << "壹仟貳佰參拾肆元伍角柒分";

    // Edge cases
    QTest::newRow("zero") << "TW" << 4 << qint64(0) << "零元 ";
    QTest::newRow("zero, 0 decimals") << "TW" << 0 << qint64(0) << "零元 ";
    // 4 is 0.0004. When the whole part is zero and a fraction remains, only the fraction is
    // written, with no leading 零元. The same holds for 0.5 giving 伍角.
    QTest::newRow("0.0004") << "TW" << 4 << qint64(4) << "肆毫";
    QTest::newRow("10^12") << "TW" << 4 << 1000000000000 * kUnit << "壹兆元 ";
    // 10000100000000 splits into 10 兆, an 億 group of 0001 and empty lower groups. The 億 group's
    // thousands digit is zero, so 零 precedes 壹億.
    QTest::newRow("10^13+10^8") << "TW" << 4 << 10000100000000 * kUnit << "壹拾兆零壹億元 ";
    QTest::newRow("10^14") << "TW" << 4 << 100000000000000 * kUnit << "壹佰兆元 ";
    QTest::newRow("1,000,001,000") << "TW" << 4 << 1000001000 * kUnit << "壹拾億零壹仟元 ";
    QTest::newRow("10^12+10^6") << "TW" << 4 << 1000001000000 * kUnit << "壹兆零壹佰萬元 ";
    QTest::newRow("10^12+10^9") << "TW" << 4 << 1001000000000 * kUnit << "壹兆零壹拾億元 ";
    QTest::newRow("100,000,000.05") << "TW" << 4 << qint64(1000000000500) << "壹億元零伍分";
    QTest::newRow("10,000.5") << "TW" << 4 << qint64(100005000) << "壹萬元伍角 ";
    QTest::newRow("1,000,000.5") << "TW" << 4 << qint64(10000005000) << "壹佰萬元伍角 ";

    // Empty ten-thousand group above a group with a non-zero thousands digit
    QTest::newRow("100,002,345") << "TW" << 4 << 100002345 * kUnit << "壹億零貳仟參佰肆拾伍元 ";
    QTest::newRow("CN 100,002,345") << "CN" << 4 << 100002345 * kUnit << "壹亿零贰仟叁佰肆拾伍元 ";
    // 100000000.5: the lower groups are all zero and the 角 digit is non-zero, so 伍角 follows 元
    // directly without 零.
    QTest::newRow("100,000,000.5") << "TW" << 4 << qint64(1000000005000) << "壹億元伍角 ";
    QTest::newRow("10^12+2345") << "TW" << 4 << 1000000002345 * kUnit << "壹兆零貳仟參佰肆拾伍元 ";
    QTest::newRow("10^12+2345*10^4") << "TW" << 4 << 1000023450000 * kUnit << "壹兆零貳仟參佰肆拾伍萬元 ";
    // 120000003000 splits into 1200 | 0000 | 3000. The empty 萬 group gives 零 before 參仟, and the
    // trailing 拾 and units zeros are dropped.
    QTest::newRow("120,000,003,000") << "TW" << 4 << 120000003000 * kUnit << "壹仟貳佰億零參仟元 ";

    // Rounding half to even at each number of decimals
    QTest::newRow("4: 1.2345") << "TW" << 4 << qint64(12345) << "壹元貳角參分肆厘伍毫";
    // Asking for five decimals keeps the four stored places, so the text matches the four-decimal
    // row above.
    QTest::newRow("5 keeps 4: 1.2345") << "TW" << 5 << qint64(12345) << "壹元貳角參分肆厘伍毫";
    // At three decimals, 0.0005 is exactly halfway between 0.000 and 0.001. The even neighbour 0
    // wins, so the result is 零元.
    QTest::newRow("3: 0.0005 to 0") << "TW" << 3 << qint64(5) << "零元 ";
    // 0.0015 ties between 0.001 and 0.002 and goes to the even 0.002, while 0.0025 in the next row
    // also lands on 0.002, because 2 is already even.
    QTest::newRow("3: 0.0015 up") << "TW" << 3 << qint64(15) << "貳厘";
    QTest::newRow("3: 0.0025 down") << "TW" << 3 << qint64(25) << "貳厘";
    QTest::newRow("3: 0.0026 up") << "TW" << 3 << qint64(26) << "參厘";
    QTest::newRow("2: 0.125 down") << "TW" << 2 << qint64(1250) << "壹角貳分";
    QTest::newRow("2: 0.135 up") << "TW" << 2 << qint64(1350) << "壹角肆分";
    // 0.1251 lies above the tie 0.125, so it rounds up to 0.13 whatever the parity.
    QTest::newRow("2: 0.1251 up") << "TW" << 2 << qint64(1251) << "壹角參分";
    QTest::newRow("2: 0.005 to 0") << "TW" << 2 << qint64(50) << "零元 ";
    QTest::newRow("2: 0.0049 to 0") << "TW" << 2 << qint64(49) << "零元 ";
    QTest::newRow("2: 0.015 up") << "TW" << 2 << qint64(150) << "貳分";
    QTest::newRow("1: 0.25 down") << "TW" << 1 << qint64(2500) << "貳角 ";
    QTest::newRow("1: 0.35 up") << "TW" << 1 << qint64(3500) << "肆角 ";
    QTest::newRow("1: 0.05 to 0") << "TW" << 1 << qint64(500) << "零元 ";
    // At one decimal, 0.95 ties between 0.9 and 1.0. The even digit 0 wins, and the carry turns
    // the text into 壹元.
    QTest::newRow("1: 0.95 carries") << "TW" << 1 << qint64(9500) << "壹元 ";
    QTest::newRow("0: 2.5 down") << "TW" << 0 << qint64(25000) << "貳元 ";
    QTest::newRow("0: 3.5 up") << "TW" << 0 << qint64(35000) << "肆元 ";
    QTest::newRow("0: 0.5 to 0") << "TW" << 0 << qint64(5000) << "零元 ";
    QTest::newRow("0: 2.5001 up") << "TW" << 0 << qint64(25001) << "參元 ";
    // 9999.5 ties to the even 10000, and the carry crosses into the 萬 group, giving 壹萬元.
    QTest::newRow("0: 9999.5 carries") << "TW" << 0 << qint64(99995000) << "壹萬元 ";
    QTest::newRow("0: -2.5") << "TW" << 0 << qint64(-25000) << "負貳元 ";
    // -0.5 rounds to zero, and a zero result is written without 負.
    QTest::newRow("0: -0.5 loses sign") << "TW" << 0 << qint64(-5000) << "零元 ";

    // Largest and smallest magnitude
    QTest::newRow("max, 4") << "TW" << 4 << kMax
                            << "玖佰貳拾貳兆參仟參佰柒拾貳億零參佰陸拾捌萬伍仟肆佰柒拾柒元伍角捌分零柒毫";
    // At zero decimals, .5807 lies above half, so the whole part rounds up from 477 to 478.
    QTest::newRow("max, 0") << "TW" << 0 << kMax
                            << "玖佰貳拾貳兆參仟參佰柒拾貳億零參佰陸拾捌萬伍仟肆佰柒拾捌元 ";
    // kMin's magnitude is one larger than kMax's, and it ends in 捌毫. So the negative extreme is
    // written without negating it into an overflow.
    QTest::newRow("min, 4") << "TW" << 4 << kMin
                            << "負玖佰貳拾貳兆參仟參佰柒拾貳億零參佰陸拾捌萬伍仟肆佰柒拾柒元伍角捌分零捌毫";
    // At two decimals, kMin's .5808 rounds toward zero magnitude to .58, because the dropped 08 is
    // below half.
    QTest::newRow("min, 2") << "TW" << 2 << kMin
                            << "負玖佰貳拾貳兆參仟參佰柒拾貳億零參佰陸拾捌萬伍仟肆佰柒拾柒元伍角捌分";
    QTest::newRow("min, 0") << "TW" << 0 << kMin
                            << "負玖佰貳拾貳兆參仟參佰柒拾貳億零參佰陸拾捌萬伍仟肆佰柒拾捌元 ";
    // The CN form uses 负, 贰, 叁, 亿 and 万 but keeps 兆 for 10^12.
    QTest::newRow("CN min, 4")
        << "CN" << 4 << kMin << "负玖佰贰拾贰兆叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分零捌毫";

    // Negative amounts
    QTest::newRow("-0.01") << "TW" << 4 << qint64(-100) << "負壹分";
    QTest::newRow("-10.05") << "TW" << 4 << qint64(-100500) << "負壹拾元零伍分";

    // The three styles side by side
    QTest::newRow("TW 123456789.12") << "TW" << 4 << qint64(1234567891200)
                                     << "壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖元壹角貳分";
    QTest::newRow("HK 123456789.12") << "HK" << 4 << qint64(1234567891200)
                                     << "壹億貳仟叁佰肆拾伍萬陸仟柒佰捌拾玖元壹角貳分";
    QTest::newRow("TW -3.3") << "TW" << 4 << qint64(-33000) << "負參元參角 ";
    QTest::newRow("HK -3.3") << "HK" << 4 << qint64(-33000) << "負叁元叁角 ";
    QTest::newRow("CN -3.3") << "CN" << 4 << qint64(-33000) << "负叁元叁角 ";
    QTest::newRow("TW 30,003") << "TW" << 4 << 30003 * kUnit << "參萬零參元 ";
    QTest::newRow("HK 30,003") << "HK" << 4 << 30003 * kUnit << "叁萬零叁元 ";
    QTest::newRow("CN 30,003") << "CN" << 4 << 30003 * kUnit << "叁万零叁元 ";
    QTest::newRow("CN zero") << "CN" << 4 << qint64(0) << "零元 ";
}

void TestAmountWords::currToCapital() {
    QFETCH(QString, style);
    QFETCH(int, decimals);
    QFETCH(qint64, amount);
    QFETCH(QString, expected);
    // The global-scope qualifier is needed because the slot currToCapital hides the helper of the
    // same name in the anonymous namespace.
    QCOMPARE(::currToCapital(style, decimals, amount), expected);
}

void TestAmountWords::currToCapitalRefusesNegativeDecimals() {
    // A negative number of decimals is refused as a RangeError that carries a message. The amount
    // 10000 is one whole unit.
    QCOMPARE(errorKind([] { CurrToCapitalTW(-1, 10000); }), QString("range"));
}

// Plain numbers take no money units. A fraction follows 點, and its digits are read one by one.
void TestAmountWords::numToCapital_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("expected");

    // Worked examples
    QTest::newRow("0") << "TW" << 0.0 << "零";
    QTest::newRow("10") << "TW" << 10.0 << "壹拾";
    // 1005 has zero hundreds and tens digits, which become a single 零 between 壹仟 and 伍.
    QTest::newRow("1005") << "TW" << 1005.0 << "壹仟零伍";
    QTest::newRow("10,100") << "TW" << 10100.0 << "壹萬零壹佰";
    QTest::newRow("100,000") << "TW" << 100000.0 << "壹拾萬";
    QTest::newRow("100,001") << "TW" << 100001.0 << "壹拾萬零壹";
    // 1010000 splits into 101 | 0000. The lower group is empty, so nothing follows 萬, and the zero
    // inside 101 gives 壹佰零壹.
    QTest::newRow("1,010,000") << "TW" << 1010000.0 << "壹佰零壹萬";
    QTest::newRow("101,000,000") << "TW" << 101000000.0 << "壹億零壹佰萬";
    QTest::newRow("1,000,000,001") << "TW" << 1000000001.0 << "壹拾億零壹";
    // 12.5 writes the whole part with units and the fraction digit after 點.
    QTest::newRow("12.5") << "TW" << 12.5 << "壹拾貳點伍";
    QTest::newRow("0.5") << "TW" << 0.5 << "零點伍";
    QTest::newRow("-3") << "TW" << -3.0 << "負參";
    QTest::newRow("20,000") << "TW" << 20000.0 << "貳萬";

    // Zeros across groups, largest and rounding to 15 significant digits
    QTest::newRow("100,001,000") << "TW" << 100001000.0 << "壹億零壹仟";
    // 110000000 splits into 1 | 1000 | 0000. The 萬 group's thousands digit is 1, so no 零 is needed
    // after 億.
    QTest::newRow("110,000,000") << "TW" << 110000000.0 << "壹億壹仟萬";
    QTest::newRow("10^12") << "TW" << 1e12 << "壹兆";
    QTest::newRow("10^12+1") << "TW" << 1000000000001.0 << "壹兆零壹";
    QTest::newRow("10^14") << "TW" << 1e14 << "壹佰兆";
    // 999999999999999 has fifteen digits, the most this function accepts. 10^15 is refused as out
    // of range in numToCapitalOutOfRange.
    QTest::newRow("largest") << "TW" << 999999999999999.0
                             << "玖佰玖拾玖兆玖仟玖佰玖拾玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖";
    // 0.1 + 0.2 is the double 0.30000000000000004. Rounding to 15 significant digits leaves 0.3,
    // which is written as 零點參.
    QTest::newRow("0.1+0.2") << "TW" << 0.1 + 0.2 << "零點參";
    QTest::newRow("123456789.123") << "TW" << 123456789.123 << "壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖點壹貳參";
    QTest::newRow("0.00001") << "TW" << 0.00001 << "零點零零零零壹";
    // 0.000015 keeps both significant digits, giving six fraction digits, while 0.000001 is
    // refused in numToCapitalOutOfRange.
    QTest::newRow("0.000015") << "TW" << 0.000015 << "零點零零零零壹伍";
    // Negative zero is written as plain 零, while -0.5 in the next row keeps 負.
    QTest::newRow("-0.0") << "TW" << -0.0 << "零";
    QTest::newRow("-0.5") << "TW" << -0.5 << "負零點伍";

    // The three styles side by side
    QTest::newRow("TW 3.3") << "TW" << 3.3 << "參點參";
    QTest::newRow("HK 3.3") << "HK" << 3.3 << "叁點叁";
    // NumToCapitalCN writes three as 参 and the point as 点. The CN currency form writes 叁.
    QTest::newRow("CN 3.3") << "CN" << 3.3 << "参点参";
    QTest::newRow("TW 30,003") << "TW" << 30003.0 << "參萬零參";
    QTest::newRow("HK 30,003") << "HK" << 30003.0 << "叁萬零叁";
    QTest::newRow("CN 30,003") << "CN" << 30003.0 << "参万零参";
    QTest::newRow("CN 100,000,000") << "CN" << 100000000.0 << "壹亿";
    QTest::newRow("CN 10^12") << "CN" << 1e12 << "壹兆";
    QTest::newRow("CN -0.5") << "CN" << -0.5 << "负零点伍";
    QTest::newRow("CN 0.62") << "CN" << 0.62 << "零点陆贰";
}

void TestAmountWords::numToCapital() {
    QFETCH(QString, style);
    QFETCH(double, number);
    QFETCH(QString, expected);
    // The global-scope qualifier is needed here for the same reason as in the currency slot.
    QCOMPARE(::numToCapital(style, number), expected);
}

void TestAmountWords::numToCapitalSingleDigits() {
    // Each string holds the ten digit capitals in order, so indexing with d gives the capital for
    // digit d in that style.
    const QString tw = "零壹貳參肆伍陸柒捌玖";
    const QString hk = "零壹貳叁肆伍陸柒捌玖";
    const QString cn = "零壹贰参肆伍陆柒捌玖";
    for (int d = 0; d <= 9; ++d) {
        // The int d converts to double, so the digits 0 to 9 go through the number path.
        QCOMPARE(NumToCapitalTW(d), QString(tw[d]));
        QCOMPARE(NumToCapitalHK(d), QString(hk[d]));
        QCOMPARE(NumToCapitalCN(d), QString(cn[d]));
    }
}

// These inputs have too many digits, round up to too many, fall below the smallest fraction shown,
// or are not finite. All of them are refused with a RangeError; NaN and infinity are reported as
// range errors, not conversion errors.
void TestAmountWords::numToCapitalOutOfRange_data() {
    QTest::addColumn<double>("number");
    QTest::newRow("10^15") << 1e15;
    QTest::newRow("-10^15") << -1e15;
    // 999999999999999.9 rounds at 15 significant digits up to 10^15, which has sixteen digits.
    QTest::newRow("rounds up to 10^15") << 999999999999999.9;
    QTest::newRow("0.000001") << 0.000001;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

void TestAmountWords::numToCapitalOutOfRange() {
    QFETCH(double, number);
    // The [=] capture copies number into the lambda, which errorKind then runs.
    QCOMPARE(errorKind([=] { NumToCapitalTW(number); }), QString("range"));
}

// The input is decimal text. A non-zero result ends in " ONLY", and a fraction becomes "AND ...
// CENT". The double blanks in the expected texts are exact, not typing slips.
void TestAmountWords::numToEnglish_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");

    // Worked examples
    QTest::newRow("1") << "1"
                       << "ONE ONLY";
    QTest::newRow("15") << "15"
                        << "FIFTEEN ONLY";
    QTest::newRow("123") << "123"
                         << "ONE HUNDRED TWENTY-THREE ONLY";
    QTest::newRow("1000") << "1000"
                          << "ONE THOUSAND ONLY";
    // "1005" splits into the groups 1 and 005. EnglishHundreds turns 005 as the last of two groups
    // into " FIVE" with a leading blank, and joined after "THOUSAND " that gives two blanks.
    QTest::newRow("1005") << "1005"
                          << "ONE THOUSAND  FIVE ONLY";
    QTest::newRow("1234567") << "1234567"
                             << "ONE MILLION TWO HUNDRED THIRTY-FOUR THOUSAND FIVE HUNDRED SIXTY-SEVEN ONLY";
    QTest::newRow("25.00") << "25.00"
                           << "TWENTY-FIVE ONLY";
    QTest::newRow("12.34") << "12.34"
                           << "TWELVE  AND THIRTY-FOUR CENT ONLY";
    // A zero whole part writes no words, so only "FIFTY CENT ONLY" remains.
    QTest::newRow("0.50") << "0.50"
                          << "FIFTY CENT ONLY";
    QTest::newRow("1000.50") << "1000.50"
                             << "ONE THOUSAND  AND FIFTY CENT ONLY";

    // Zero in any form
    QTest::newRow("0") << "0"
                       << "";
    QTest::newRow("0.00") << "0.00"
                          << "";
    QTest::newRow("0.000") << "0.000"
                           << "";
    QTest::newRow("0.0") << "0.0"
                         << "";
    QTest::newRow("00") << "00"
                        << "";
    QTest::newRow("000.0000") << "000.0000"
                              << "";

    // One fraction digit is tenths
    QTest::newRow("1234.5") << "1234.5"
                            << "ONE THOUSAND TWO HUNDRED THIRTY-FOUR  AND FIFTY CENT ONLY";
    QTest::newRow("0.5") << "0.5"
                         << "FIFTY CENT ONLY";
    QTest::newRow("0.05") << "0.05"
                          << "FIVE CENT ONLY";
    // "1.500" is accepted because the digits beyond cents are zeros. "1.234" is refused as a range
    // error in numToEnglishErrors.
    QTest::newRow("1.500") << "1.500"
                           << "ONE  AND FIFTY CENT ONLY";
    QTest::newRow("10.0") << "10.0"
                          << "TEN ONLY";
    // A missing integer part (".75") and a missing fraction ("5.") are both accepted. A lone "."
    // is refused as a conversion error.
    QTest::newRow(".75") << ".75"
                         << "SEVENTY-FIVE CENT ONLY";
    QTest::newRow("5.") << "5."
                        << "FIVE ONLY";

    // Groups, zeros and the largest
    QTest::newRow("100") << "100"
                         << "ONE HUNDRED ONLY";
    QTest::newRow("101") << "101"
                         << "ONE HUNDRED ONE ONLY";
    QTest::newRow("110") << "110"
                         << "ONE HUNDRED TEN ONLY";
    // 2019 splits into 2 and 019. The last group has a zero hundreds digit, so its words "
    // NINETEEN" start with a blank after "THOUSAND ".
    QTest::newRow("2019") << "2019"
                          << "TWO THOUSAND  NINETEEN ONLY";
    QTest::newRow("40.01") << "40.01"
                           << "FORTY  AND ONE CENT ONLY";
    QTest::newRow("70080") << "70080"
                           << "SEVENTY THOUSAND  EIGHTY ONLY";
    // An all-zero lower group adds nothing, not even the separating blank.
    QTest::newRow("300000") << "300000"
                            << "THREE HUNDRED THOUSAND ONLY";
    // In 1000001 the middle group 000 adds nothing, and the last group 001 brings its leading
    // blank, giving two blanks after MILLION.
    QTest::newRow("1000001") << "1000001"
                             << "ONE MILLION  ONE ONLY";
    QTest::newRow("1000000.10") << "1000000.10"
                                << "ONE MILLION  AND TEN CENT ONLY";
    QTest::newRow("1000000000") << "1000000000"
                                << "ONE BILLION ONLY";
    QTest::newRow("leading zeros") << "007"
                                   << "SEVEN ONLY";
    // Thirteen characters are accepted when the value is small. The limit is on the integer value,
    // since "1234567890123" is refused.
    QTest::newRow("13 digits, 1 significant") << "0000000000001"
                                              << "ONE ONLY";
    // Twelve integer digits are the most accepted, so BILLION is the highest group word.
    QTest::newRow("largest") << "999999999999.99"
                             << "NINE HUNDRED NINETY-NINE BILLION NINE HUNDRED NINETY-NINE MILLION "
                                "NINE HUNDRED NINETY-NINE THOUSAND NINE HUNDRED NINETY-NINE  AND "
                                "NINETY-NINE CENT ONLY";
}

void TestAmountWords::numToEnglish() {
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    QCOMPARE(NumToEnglish(amount), expected);
}

void TestAmountWords::numToEnglishErrors_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("kind");
    // A minus sign is a range error even for a fraction such as -0.50. In the helpers, "-1" is a
    // conversion error.
    QTest::newRow("minus") << "-5"
                           << "range";
    QTest::newRow("minus with cents") << "-0.50"
                                      << "range";
    QTest::newRow("13 integer digits") << "1234567890123"
                                       << "range";
    // Digits below a cent are refused instead of rounded.
    QTest::newRow("below a cent") << "1.234"
                                  << "range";
    QTest::newRow("letter") << "12a"
                            << "conversion";
    QTest::newRow("two points") << "1.2.3"
                                << "conversion";
    QTest::newRow("empty") << ""
                           << "conversion";
    QTest::newRow("point only") << "."
                                << "conversion";
    // A leading blank and a thousands separator are not tolerated and count as conversion errors.
    QTest::newRow("blank") << " 12"
                           << "conversion";
    QTest::newRow("separator") << "1,000"
                               << "conversion";
}

void TestAmountWords::numToEnglishErrors() {
    QFETCH(QString, amount);
    QFETCH(QString, kind);
    QCOMPARE(errorKind([=] { NumToEnglish(amount); }), kind);
}

// group counts down, so group equals groupCount for the highest group and 1 for the last, and 0 is
// used for a fraction. A leading blank appears only in the rows where the last of several groups
// has a zero hundreds digit.
void TestAmountWords::englishHundreds_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("groupCount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("000") << "000" << 1 << 1 << "";
    // Empty digits give empty words, like "000".
    QTest::newRow("empty") << "" << 1 << 1 << "";
    QTest::newRow("5") << "5" << 1 << 1 << "FIVE";
    QTest::newRow("005, last of two") << "005" << 1 << 2 << " FIVE";
    QTest::newRow("005, first of two") << "005" << 2 << 2 << "FIVE";
    QTest::newRow("100") << "100" << 2 << 2 << "ONE HUNDRED";
    QTest::newRow("105, last of two") << "105" << 1 << 2 << "ONE HUNDRED FIVE";
    QTest::newRow("019") << "019" << 1 << 1 << "NINETEEN";
    // With group 0, the two fraction digits "40" are read as FORTY.
    QTest::newRow("40 as fraction") << "40" << 0 << 1 << "FORTY";
    QTest::newRow("999") << "999" << 3 << 3 << "NINE HUNDRED NINETY-NINE";
}

void TestAmountWords::englishHundreds() {
    QFETCH(QString, digits);
    QFETCH(int, group);
    QFETCH(int, groupCount);
    QFETCH(QString, expected);
    QCOMPARE(EnglishHundreds(digits, group, groupCount), expected);
}

// Group words are joined without ONLY. The integer and fraction of "12.34" are joined by one blank
// with no AND or CENT; those come from NumToEnglish. "1005" keeps a trailing blank.
void TestAmountWords::englishGroups_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1005") << "1005"
                          << "ONE THOUSAND  FIVE ";
    QTest::newRow("12.34") << "12.34"
                           << "TWELVE THIRTY-FOUR";
    QTest::newRow("0") << "0"
                       << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAmountWords::englishGroups() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(EnglishGroups(text), expected);
}

void TestAmountWords::englishHelpersErrors() {
    // The helpers treat a minus sign as a non-digit, a conversion error. Four digits exceed one
    // hundreds group, and thirteen digits exceed the groups, both as range errors.
    QCOMPARE(errorKind([] { EnglishHundreds("1a", 1, 1); }), QString("conversion"));
    QCOMPARE(errorKind([] { EnglishHundreds("-1", 1, 1); }), QString("conversion"));
    QCOMPARE(errorKind([] { EnglishHundreds("1234", 1, 1); }), QString("range"));
    QCOMPARE(errorKind([] { EnglishGroups("1000000000000"); }), QString("range"));
    QCOMPARE(errorKind([] { EnglishGroups("1x5"); }), QString("conversion"));
}

// Reversal keeps each surrogate pair whole. Reversing "a😀b" by UTF-16 units would swap the emoji's
// two halves.
void TestAmountWords::reverseText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("latin") << "abc"
                           << "cba";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("han") << "壹貳參"
                         << "參貳壹";
    QTest::newRow("surrogate pair") << "a😀b"
                                    << "b😀a";
}

void TestAmountWords::reverseText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ReverseText(text), expected);
}

// The minus sign counts toward the length, so -5 at length 4 gives "-005". A value already as long
// as or longer than length is returned as written.
void TestAmountWords::zeroPadNumber_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << qint64(5) << qint64(3) << "005";
    QTest::newRow("longer already") << qint64(12345) << qint64(3) << "12345";
    QTest::newRow("zero") << qint64(0) << qint64(1) << "0";
    QTest::newRow("length 0") << qint64(7) << qint64(0) << "7";
    QTest::newRow("negative") << qint64(-5) << qint64(4) << "-005";
    // kMin has no positive counterpart in qint64, yet its full text comes back.
    QTest::newRow("smallest") << kMin << qint64(1) << "-9223372036854775808";
}

void TestAmountWords::zeroPadNumber() {
    QFETCH(qint64, value);
    QFETCH(qint64, length);
    QFETCH(QString, expected);
    QCOMPARE(ZeroPadNumber(value, length), expected);
}

// Blanks are added on the right up to length. Longer text is never cut, and a negative length
// leaves the text as it is.
void TestAmountWords::blankPadText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << "ab" << qint64(4) << "ab  ";
    QTest::newRow("longer already") << "abcdef" << qint64(4) << "abcdef";
    QTest::newRow("empty") << "" << qint64(2) << "  ";
    QTest::newRow("negative length") << "ab" << qint64(-1) << "ab";
}

void TestAmountWords::blankPadText() {
    QFETCH(QString, text);
    QFETCH(qint64, length);
    QFETCH(QString, expected);
    QCOMPARE(BlankPadText(text, length), expected);
}

// An identity number is one letter, upper or lower case, followed by nine digits, the last of
// which must agree with the others. Exactly ten characters are required.
void TestAmountWords::checkIdNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid A") << "A123456789" << true;
    QTest::newRow("lower-case letter") << "a123456789" << true;
    QTest::newRow("valid I (34)") << "I100000003" << true;
    QTest::newRow("valid O (35)") << "O100000004" << true;
    QTest::newRow("valid W (32)") << "W100000001" << true;
    QTest::newRow("valid Z (33)") << "Z100000002" << true;
    QTest::newRow("wrong check digit") << "A123456788" << false;
    QTest::newRow("9 characters") << "A12345678" << false;
    QTest::newRow("11 characters") << "A1234567890" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("first is a digit") << "1123456789" << false;
    QTest::newRow("first is @") << "@123456789" << false;
    // ß and the full-width ９ count as a letter and a digit in Unicode, yet both are refused, so
    // only ASCII letters and digits are accepted.
    QTest::newRow("first is ß") << "ß123456789" << false;
    QTest::newRow("letter among digits") << "A12345678X" << false;
    QTest::newRow("full-width digit") << "A12345678９" << false;
}

void TestAmountWords::checkIdNumber() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(CheckIdNumber(text), valid);
}

// A business number is eight ASCII digits, the last a check digit. When the seventh digit is 7,
// the rows show an extra way to be accepted that a seventh digit 6 with the same remainder does
// not get.
void TestAmountWords::checkBusinessNo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << "04595257" << true;
    QTest::newRow("wrong check digit") << "04595258" << false;
    QTest::newRow("seventh 7, only valid as 1") << "12345675" << true;
    QTest::newRow("seventh 7, invalid either way") << "12345674" << false;
    QTest::newRow("seventh 7, sum 14") << "00000074" << true;
    QTest::newRow("seventh 6, same remainder") << "00000063" << false;
    QTest::newRow("7 characters") << "1234567" << false;
    QTest::newRow("9 characters") << "123456789" << false;
    QTest::newRow("letter") << "1234567a" << false;
    QTest::newRow("full-width digit") << "0459525７" << false;
}

void TestAmountWords::checkBusinessNo() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(CheckBusinessNo(text), valid);
}

// Text becomes an exact count of ten-thousandths: 12345.67 gives 123456700. A sign may be + or -,
// "-0" gives 0, and trailing zero decimals beyond four are accepted when they are zero.
void TestAmountWords::amountFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("12345.67") << "12345.67" << qint64(123456700);
    QTest::newRow("-0.125") << "-0.125" << qint64(-1250);
    QTest::newRow("0") << "0" << qint64(0);
    QTest::newRow("-0") << "-0" << qint64(0);
    QTest::newRow("+3") << "+3" << qint64(30000);
    QTest::newRow(".5") << ".5" << qint64(5000);
    QTest::newRow("5.") << "5." << qint64(50000);
    QTest::newRow("leading zeros") << "007.10" << qint64(71000);
    QTest::newRow("trailing zero decimals") << "1.23450" << qint64(12345);
    QTest::newRow("0.0001") << "0.0001" << qint64(1);
    QTest::newRow("largest") << "922337203685477.5807" << kMax;
    // The smallest text maps to kMin exactly, one unit further from zero than the largest.
    QTest::newRow("smallest") << "-922337203685477.5808" << kMin;
}

void TestAmountWords::amountFromText() {
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(AmountFromText(text), expected);
}

void TestAmountWords::amountFromTextErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    // One ten-thousandth beyond either extreme is a range error.
    QTest::newRow("above largest") << "922337203685477.5808"
                                   << "range";
    QTest::newRow("below smallest") << "-922337203685477.5809"
                                    << "range";
    // 922337203685478 as a whole part already exceeds kMax / kUnit.
    QTest::newRow("integer too large") << "922337203685478"
                                       << "range";
    // Twenty digits are reported as a range error, not a conversion error.
    QTest::newRow("20 digits") << "99999999999999999999"
                               << "range";
    // A non-zero fifth decimal is refused, not rounded.
    QTest::newRow("five decimals") << "1.23456"
                                   << "range";
    QTest::newRow("empty") << ""
                           << "conversion";
    QTest::newRow("sign only") << "-"
                               << "conversion";
    QTest::newRow("point only") << "."
                                << "conversion";
    QTest::newRow("letter") << "12a"
                            << "conversion";
    QTest::newRow("separator") << "1,000"
                               << "conversion";
    QTest::newRow("blank") << " 1"
                           << "conversion";
    // Exponent notation is not accepted; only plain decimal digits are.
    QTest::newRow("exponent") << "1e5"
                              << "conversion";
    QTest::newRow("two points") << "1.2.3"
                                << "conversion";
    QTest::newRow("two signs") << "--1"
                               << "conversion";
}

void TestAmountWords::amountFromTextErrors() {
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QCOMPARE(errorKind([=] { AmountFromText(text); }), kind);
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object, so nothing here needs
// an event loop.
QTEST_APPLESS_MAIN(TestAmountWords)
#include "tst_amountwords.moc"
