// The expression calculator: what it accepts, refuses and computes, row by row. A row gives the
// expression, the variable definitions handed over before it (none when empty), and either the value
// expected (compared exactly, as the 15-digit text it reads from) or the exact error report.
//
// The same source is also built with the address and undefined-behaviour sanitizers.

#include "entry/UnitExpCalc.h"

#include <QLocale>
#include <QtTest>

using entry::ExpCalc;

namespace {

// The refusals, each as it stands in the report.
const QString kBadName = "函数名有误;";
const QString kUnknownName = "无法识别的函数名！;";
const QString kArgCount = "函数参数个数不符！;";
const QString kInvalidChar = "表达式中有无效字符;";
const QString kParenDepth = "表达式中括弧有误！;";
const QString kParenNeighbour = "表达式中括弧前后有误！;";
const QString kParenPairs = "表达式中括弧配对有误！;";
const QString kFirstChar = "表达式中首字符有误！;";
const QString kLastChar = "表达式中尾字符有误！;";
const QString kOpNeighbour = "表达式中运算符前后有误！;";
const QString kPointEnds = "表达式中小数点出现在首尾！;";
const QString kPointsAdjacent = "表达式中小数点相邻有误！;";
const QString kPointRepeated = "表达式中小数点有误！;";
const QString kFactorial = "阶乘计算只能为整数，范围1至150!;";
const QString kDivZero = "除数不能为零!;";
const QString kArcsin = "反正弦函数值必须在-1到1之间!;";
const QString kArccos = "反余弦函数值必须在-1到1之间!;";
const QString kSqrt = "根号内必须为正数!;";
const QString kLog = "对数函数值必须大于0!;";
const QString kLogN = "对数函数值与底数必须大于0，且底数不能等于1!;";
const QString kRoundTo = "数据约位数有误!;";
const QString kMod = "求余必须为正整数!;";
const QString kArcintax = "未交个人所得税时无法反算工资！;";
const QString kTriangleSides = "三边不能构成一个三角形 !;";
const QString kTriangleAngle = "三边不能构成一个三角形!;";
const QString kCircle = "圆半径必须为正数！;";
const QString kEllipse = "椭圆长短半轴值必须为正数！;";
const QString kRectangle = "矩形长宽必须为正数！;";
const QString kPolygon = "正多边形参数有误！;";
const QString kSeries = "等比数列参数输入有误，公比不能为1 !;";
const QString kMortgage = "按揭还款参数输入有误！;";

// The constants after a reset, as Variables() lists them (17 digits).
const QString kConstants =
    "pi=3.1415926535897931,PI=3.1415926535897931,e=2.7182818284590451,E=2.7182818284590451";

void addColumns() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("definitions");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("report");
}

// Qt refuses nothing here, but row names should be told apart in the log, so the definitions are
// appended after " @@" when present; "x*y" appears twice in edgeCases_data and gets two different
// tags this way.
QByteArray tag(const QString& expression, const QString& definitions) {
    return (definitions.isEmpty() ? expression : expression + " @@" + definitions).toUtf8();
}

void yields(const QString& expression, const QString& expected, const QString& definitions = {}) {
    QTest::newRow(tag(expression, definitions).constData())
        << expression << definitions << true << expected << QString();
}

// A refusal row: the expected value column stays empty and unused, since runRow only checks that
// the value is untouched.
void refused(const QString& expression, const QString& report, const QString& definitions = {}) {
    QTest::newRow(tag(expression, definitions).constData())
        << expression << definitions << false << QString() << report;
}

// A run-time fault: failure with an empty report.
void faults(const QString& expression, const QString& definitions = {}) {
    refused(expression, QString(), definitions);
}

// Prints each value with 17 significant digits so that any change in the stored double shows, e.g.
// pi as 3.1415926535897931. The order is that of Variables(), which the defineVariables rows show
// keeps the four constants first and appends new names.
QString listVariables(const ExpCalc& calc) {
    QStringList parts;
    for (const entry::CalcVariable& v : calc.Variables())
        parts << v.name + "=" + QString::number(v.value, 'g', 17);
    return parts.join(",");
}

} // namespace

// One ExpCalc member serves every row of every slot, including the function table read while
// building rows, so each row must start by resetting it.
class TestExpCalc : public QObject {
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases() { runRow(); }
    void functions_data();
    void functions() { runRow(); }
    void checkPhases_data();
    void checkPhases() { runRow(); }
    void variables_data();
    void variables() { runRow(); }
    void runtimeFaults_data();
    void runtimeFaults() { runRow(); }
    void mended_data();
    void mended() { runRow(); }
    void argumentCountAndCase_data();
    void argumentCountAndCase() { runRow(); }
    void functionTable();
    void defineVariables_data();
    void defineVariables();
    void resetVariables();
    void checkExpression_data();
    void checkExpression();
    void reportEmptiedFirst();
    void decimalPointWhateverTheLocale();

private:
    // Shared body of all data-driven slots above; each of them only names its own _data function.
    void runRow();
    ExpCalc calc_;
};

// The caller's order: reset, definitions when there are any, evaluation.
void TestExpCalc::runRow() {
    QFETCH(QString, expression);
    QFETCH(QString, definitions);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    QFETCH(QString, report);

    // The reset comes first because calc_ outlives the row; without it a definition such as pi=3
    // would leak into a later "2*pi" row.
    calc_.ResetVariables();
    if (!definitions.isEmpty())
        calc_.DefineVariables(definitions);
    // The sentinel is exactly representable, so the equality on failure proves the calculator left
    // the value alone rather than writing something close.
    const double untouched = -7777.25;
    double value = untouched;
    // Starting from a non-empty text proves the calculator empties the report itself; an expected
    // empty report would otherwise pass trivially.
    QString actualReport = "left over";
    const bool result = calc_.EvaluateExpression(expression, value, actualReport);
    QCOMPARE(actualReport, report);
    QCOMPARE(result, ok);
    if (ok) {
        // Exact double equality: the message shows both numbers with 17 digits when they differ.
        QVERIFY2(value == expected.toDouble(),
                 qPrintable(QString("value %1, expected %2").arg(QString::number(value, 'g', 17), expected)));
    } else {
        QVERIFY2(value == untouched, "the value must stay untouched on failure");
    }
}

void TestExpCalc::edgeCases_data() {
    addColumns();
    yields("1+2*3", "7");
    yields("(1+2)*3", "9");
    // Powers chain left to right: (2^3)^2 = 64, not 2^9 = 512.
    yields("2^3^2", "64");
    // The leading minus binds before the power: (-2)^2 = 4, and likewise -(3)^2 = 9 below.
    yields("-2^2", "4");
    yields("-(1+2)^2", "9");
    yields("1--2", "3");
    yields("+5", "5");
    yields("2*-3", "-6");
    yields("2^-1", "0.5");
    yields("5!", "120");
    refused("0!", kFactorial);
    refused("2.5!", kFactorial);
    refused("151!", kFactorial);
    // The factorial applies again to its own result: 3! = 6, then 6! = 720.
    yields("3!!", "720");
    yields("50%", "0.5");
    // Percent is only a postfix; followed by an operand it is refused by the parenthesis-neighbour
    // check.
    refused("5%3", kParenNeighbour);
    // 1/3*3 is not 1 here: the intermediate quotient does not carry full double precision, so the
    // product falls just short.
    yields("1/3*3", "0.999999999999999");
    yields("2*pi", "6.28318530717958");
    yields("exp(1)", "2.71828182845905");
    // Function names are case-sensitive: SIN and logn are unknown, while logN is the real name.
    refused("SIN(1)", kUnknownName);
    refused("logn(2,8)", kUnknownName);
    yields("logN(2,8)", "3");
    // A comma is accepted only inside a function's own parentheses; inside the bare inner pair it
    // counts as an invalid character.
    refused("max(1,(2,3))", kInvalidChar);
    yields("max(1,sum(2,3))", "5");
    refused("sin(1,2)", kArgCount);
    // An empty argument list is caught by the parenthesis-neighbour check before any argument
    // count is compared.
    refused("max()", kParenNeighbour);
    refused("1.2.3", kPointRepeated);
    refused("1..2", kPointsAdjacent);
    refused(".5", kPointEnds);
    refused("1+.5", kOpNeighbour);
    refused("2(3)", kParenNeighbour);
    refused("(1+2", kParenPairs);
    refused(")1(", kParenDepth);
    // Expressions take no exponent notation: the e of 2e3 is an invalid character, though
    // definitions do accept 1e3.
    refused("2e3", kInvalidChar);
    yields("mod(7,3)", "1");
    // Only the divisor must be a positive integer; a negative dividend passes and the remainder
    // keeps its sign: -7 = -2*3 - 1.
    yields("mod(-7,3)", "-1");
    refused("mod(7,0)", kMod);
    refused("mod(7.5,2)", kMod);
    // A negative digit count keeps that many decimals; a positive one rounds to that power of ten.
    // Ties go to the even digit: 1250 to hundreds is 1200, 2.5 to units is 2.
    yields("roundto(1234.5678,-2)", "1234.57");
    yields("roundto(1250,2)", "1200");
    yields("roundto(2.5,0)", "2");
    // The two-value row fits the n-1 form: mean 3, squared deviations sum to 2, divided by 1, root
    // 1.4142…; with one value that divisor is 0, and the row expects a fault, not a refusal.
    faults("stddev(5)");
    yields("stddev(2,4)", "1.4142135623731");
    // Tax falls on the part above 3500: 5000 leaves 1500, at 3 percent 45. arcintax inverts this,
    // so a tax of 0 cannot give back one salary and is refused.
    yields("intax(3500)", "0");
    yields("intax(5000)", "45");
    yields("arcintax(45)", "5000");
    refused("arcintax(0)", kArcintax);
    // A side of 1 with 4 sides gives area 1; fewer than three sides or a non-integer count is
    // refused.
    yields("s_poly(1,4)", "1");
    refused("s_poly(1,2)", kPolygon);
    refused("s_poly(1,3.5)", kPolygon);
    // The numbers fit point (0,0,0) against x+2y+2z+3=0: |3|/sqrt(9) = 1; p_line likewise gives
    // 5/sqrt(9+16) = 1.
    yields("p_planes(0,0,0,1,2,2,3)", "1");
    yields("p_line(0,0,3,4,5)", "1");
    // The numbers fit equal principal repayments: 120000 over 120 months is 1000 a month plus
    // 120000*0.06/12 = 600 interest in month 1. Month 121 is past the term and refused.
    yields("morrep(120000,0.06,10,1,1)", "1600");
    refused("morrep(120000,0.06,10,1,121)", kMortgage);
    yields("x*y", "6", "x=2,y=3");
    // 1y is not a valid name, so only x is defined and y stays in the text as an invalid
    // character.
    refused("x*y", kInvalidChar, "x=2,1y=3");
}

// Every function once with a result and once with each of its refusals.
void TestExpCalc::functions_data() {
    addColumns();
    yields("sqrt(2)", "1.4142135623731");
    yields("sqrt(0)", "0");
    refused("sqrt(-1)", kSqrt);
    yields("abs(-2.5)", "2.5");
    yields("exp(1)", "2.71828182845905");
    yields("power(2,10)", "1024");
    yields("power(-2,3)", "-8");
    yields("sin(1)", "0.841470984807897");
    yields("cos(0)", "1");
    yields("tan(1)", "1.5574077246549");
    yields("arcsin(1)", "1.5707963267949");
    refused("arcsin(1.5)", kArcsin);
    refused("arcsin(-1.5)", kArcsin);
    yields("arccos(0)", "1.5707963267949");
    refused("arccos(2)", kArccos);
    refused("arccos(-2)", kArccos);
    yields("arctan(1)", "0.785398163397448");
    yields("degrad(180)", "3.14159265358979");
    yields("raddeg(3.14159265358979)", "180");
    yields("costh(3,3,3)", "0.5");
    yields("costh(3,4,5)", "0");
    refused("costh(0,1,1)", kTriangleSides);
    refused("costh(1,2,3)", kTriangleSides);
    // These sides pass as a triangle but draw the second triangle message, which differs from the
    // first only by the space before "!".
    refused("costh(100000000,100000000,0.00000001)", kTriangleAngle);
    yields("s_tria(3,4,5)", "6");
    refused("s_tria(1,2,3)", kTriangleSides);
    refused("s_tria(-1,2,2)", kTriangleSides);
    yields("s_circ(2)", "12.5663706143592");
    refused("s_circ(0)", kCircle);
    yields("s_ellip(1,2)", "6.28318530717959"); // pi at full precision, 2*pi gives ...958
    refused("s_ellip(1,0)", kEllipse);
    yields("s_rect(2,3)", "6");
    refused("s_rect(0,3)", kRectangle);
    yields("s_poly(2,6)", "10.3923048454133");
    refused("s_poly(0,4)", kPolygon);
    yields("log2(8)", "3");
    refused("log2(0)", kLog);
    yields("log10(1000)", "3");
    refused("log10(-1)", kLog);
    yields("ln(10)", "2.30258509299405");
    refused("ln(0)", kLog);
    yields("logN(10,1000)", "3");
    refused("logN(0,8)", kLogN);
    refused("logN(-2,8)", kLogN);
    refused("logN(2,0)", kLogN);
    refused("logN(2,-8)", kLogN);
    // int and trunc both cut toward zero, so -2.7 gives -2 under either.
    yields("int(-2.7)", "-2");
    yields("int(2.7)", "2");
    yields("trunc(-2.7)", "-2");
    yields("trunc(123456789012.9)", "123456789012");
    // Ties go to the even neighbour, on both signs: 2.5 and -2.5 give ±2, 3.5 gives 4.
    yields("round(2.5)", "2");
    yields("round(3.5)", "4");
    yields("round(-2.5)", "-2");
    yields("round(2.6)", "3");
    yields("roundto(0.375,-2)", "0.38");
    yields("roundto(0.125,-2)", "0.12");
    yields("roundto(-1250,2)", "-1200");
    // The digit count must be an integer from -14 to 14; rounding 123.456 to 10^14 gives 0.
    refused("roundto(1,0.5)", kRoundTo);
    refused("roundto(1,15)", kRoundTo);
    refused("roundto(1,-15)", kRoundTo);
    yields("roundto(123.456,14)", "0");
    // The fractional part keeps the sign of the argument.
    yields("frac(2.75)", "0.75");
    yields("frac(-2.75)", "-0.75");
    yields("mod(7,3)", "1");
    refused("mod(7,2.5)", kMod);
    refused("mod(7,-3)", kMod);
    yields("max(3,-1,7)", "7");
    yields("min(3,-1,7)", "-1");
    yields("max(4)", "4");
    yields("sum(1,2,3.5)", "6.5");
    yields("avg(1,2,3,4)", "2.5");
    yields("stddev(2,4)", "1.4142135623731");
    yields("stddev(1,2,3,4)", "1.29099444873581");
    // Geometric sum 1*(2^10-1)/(2-1) = 1023; a ratio of 1, a count of 0 or a non-integer count is
    // refused.
    yields("sn(1,2,10)", "1023");
    refused("sn(1,1,3)", kSeries);
    refused("sn(1,2,0)", kSeries);
    refused("sn(1,2,2.5)", kSeries);
    // Arithmetic sum of ten terms from 1 in steps of 1 is 55; bad counts here fault instead of
    // being refused.
    yields("sqn(1,1,10)", "55");
    faults("sqn(1,1,0)");
    faults("sqn(1,1,2.5)");
    // Rows walk the brackets: 8000 leaves 4500 above 3500, taxed 1500*3% + 3000*10% = 45 + 300 =
    // 345.
    yields("intax(3000)", "0");
    yields("intax(6000)", "145");
    yields("intax(8000)", "345");
    yields("intax(12500)", "1245");
    yields("intax(38500)", "7745");
    yields("intax(58500)", "13745");
    yields("intax(83500)", "22495");
    yields("intax(100000)", "29920");
    yields("arcintax(145)", "6000");
    yields("arcintax(345)", "8000");
    yields("arcintax(1245)", "12500");
    yields("arcintax(7745)", "38500");
    yields("arcintax(13745)", "58500");
    yields("arcintax(22495)", "83500");
    yields("arcintax(29920)", "100000");
    refused("arcintax(-5)", kArcintax);
    yields("morrep(120000,0.06,10,1,1)", "1600");
    // Month 120 is the last one: principal 1000 plus interest on the remaining 1000 at 0.005 =
    // 1005. Method 2 gives the constant instalment.
    yields("morrep(120000,0.06,10,1,120)", "1005");
    yields("morrep(120000,0.06,10,2,1)", "1332.24602329981");
    refused("morrep(0,0.06,10,1,1)", kMortgage);
    refused("morrep(120000,0,10,1,1)", kMortgage);
    refused("morrep(120000,0.06,0,1,1)", kMortgage);
    refused("morrep(120000,0.06,1.5,1,1)", kMortgage);
    refused("morrep(120000,0.06,10,1,0)", kMortgage);
    refused("morrep(120000,0.06,10,1,1.5)", kMortgage);
    refused("morrep(120000,0.06,10,2,121)", kMortgage);
    // Plain distances: sqrt(3²+4²) = 5 and sqrt(2²+3²+6²) = 7.
    yields("pdisplanes(0,0,3,4)", "5");
    yields("pdisspace(0,0,0,2,3,6)", "7");
    yields("p_line(0,0,3,4,5)", "1");
    yields("p_planes(0,0,0,1,2,2,3)", "1");
}

// For every function of the table: its name in upper case is unknown, and a fixed argument count
// that is not met is refused.
void TestExpCalc::argumentCountAndCase_data() {
    addColumns();
    // Functions() is read while rows are built, so the table must be filled on construction. An
    // argCount of 0 marks a variadic entry, tried with one argument.
    for (const entry::CalcFunction& f : calc_.Functions()) {
        const int count = f.argCount == 0 ? 1 : f.argCount;
        QStringList args;
        for (int i = 1; i <= count; ++i)
            args << QString::number(i);
        refused(f.name.toUpper() + "(" + args.join(",") + ")", kUnknownName);
        if (f.argCount == 0)
            continue;
        refused(f.name + "(" + args.join(",") + ",1)", kArgCount);
        // One fewer argument is tried only when at least one remains, since "f()" would be refused
        // by the parenthesis check instead, as the sqrt() row shows.
        if (f.argCount > 1)
            refused(f.name + "(" + args.mid(1).join(",") + ")", kArgCount);
    }
}

// The messages of every phase of the check; a phase stops at its first refusal and no later phase
// runs.
void TestExpCalc::checkPhases_data() {
    addColumns();
    // Blanks and the empty text.
    faults("");
    faults("   ");
    yields(" 1 + 2 ", "3");
    // Function names.
    refused("a+b(1)", kBadName + kUnknownName);
    refused("x+sin(2)", kBadName + kUnknownName);
    refused("foo(1)", kUnknownName);
    refused("_sin(1)", kUnknownName);
    // Several unknown names still give the message once.
    refused("sin(1)+foo(2)+bar(3)", kUnknownName);
    // The unclosed call is caught in the name phase as a count mismatch, before the parentheses
    // phase could complain about pairs.
    refused("sin(1", kArgCount);
    refused("power(1)", kArgCount);
    refused("sqrt(1,2)", kArgCount);
    refused("sqrt()", kParenNeighbour);
    yields("sqrt(sqrt(16))+power(2,sqrt(4))", "6");
    // Characters.
    refused("1+a", kInvalidChar);
    refused("1&2", kInvalidChar);
    refused("1,2", kInvalidChar);
    refused("1#2", kInvalidChar);
    refused("1~2", kInvalidChar);
    refused("1@2", kInvalidChar);
    // A full-width digit is not a digit to the character check.
    refused("１+2", kInvalidChar);
    refused("sin(1)+2a", kInvalidChar);
    // Parentheses.
    refused("(1))", kParenDepth);
    refused("(*2)", kParenNeighbour);
    refused("(1+)", kParenNeighbour);
    refused("(1)2", kParenNeighbour);
    refused("()", kParenNeighbour);
    // A factorial sign at the start falls to the parenthesis-neighbour check, not the
    // first-character check.
    refused("!5", kParenNeighbour);
    refused("((1)", kParenPairs);
    refused("1+(", kParenPairs);
    // Operators.
    refused("*2", kFirstChar);
    refused("/2", kFirstChar);
    refused("2+", kLastChar);
    refused("2*", kLastChar);
    // A lone minus passes the first-character check, since a leading sign is allowed, and fails
    // the last-character one.
    refused("-", kLastChar);
    refused("2+*3", kOpNeighbour);
    refused("2*/3", kOpNeighbour);
    refused("2^*3", kOpNeighbour);
    refused("2-*3", kOpNeighbour);
    // A point beside an operator falls to the operator phase, before the decimal-point phase runs.
    refused("2.+3", kOpNeighbour);
    refused("2*.5", kOpNeighbour);
    refused("2+*3*/4", kOpNeighbour);
    yields("+-2", "-2");
    yields("(+2)*(-3)", "-6");
    // Decimal points.
    refused("5.", kPointEnds);
    refused("1.5.", kPointEnds);
    refused("1.2*3..4", kPointsAdjacent);
    refused("1.23.4+1", kPointRepeated);
    yields("1.2+3.4", "4.6");
    yields("(1.5)*max(1.5,0.5)", "2.25");
    // Only the first phase that refuses reports.
    refused("1..2+a", kInvalidChar);
    refused("(1..2", kParenPairs);
    refused("*1..2", kFirstChar);
    refused("foo(1..2", kUnknownName);
}

// Definitions handed over before the expression, and their substitution where a name stands alone.
void TestExpCalc::variables_data() {
    addColumns();
    yields("x*y", "6", "x=2,y=3");
    yields("x+x_1", "7", "x=2,x_1=5");
    // Substitution replaces only a whole name, so xx and x_1 stay as letters and are invalid
    // characters.
    refused("xx+1", kInvalidChar, "x=2");
    refused("x_1+1", kInvalidChar, "x=2");
    // s is replaced only where it stands alone, not inside sqrt or s_rect: 1 + 2 + 1*1 = 4.
    yields("s+sqrt(4)+s_rect(s,1)", "4", "s=1");
    yields("2*pi", "6", "pi=3");
    yields("PI*2", "6.28318530717958");
    yields("E", "2.71828182845905");
    yields("e^2", "7.38905609893068"); // e put in with 15 digits; exp(2) is ...065
    yields("x^2", "9", "x=-3");
    yields("2-x", "5", "x=-3");
    yields("x", "0.123456789012346", "x=0.1234567890123456789");
    yields("rate*100%", "0.05", "rate=0.05");
    // A variable named like a function is substituted, turning the call into 2(1), which the
    // parenthesis check refuses.
    refused("sin(1)", kParenNeighbour, "sin=2");
}

// Faults at run time: failure, empty report, no crash.
void TestExpCalc::runtimeFaults_data() {
    addColumns();
    faults("stddev(5)");
    // Values too large to become whole numbers fault; they get no refusal message.
    faults("trunc(10000000000000000000)");
    faults("trunc(9223372036854775808)");
    faults("round(-10000000000000000000)");
    faults("mod(100000000000000000000,3)");
    faults("mod(7,100000000000000000000)");
    faults("p_line(1,1,0,0,1)");
    faults("p_planes(1,1,1,0,0,0,1)");
    faults("morrep(1,0.0000000000000000001,1,2,1)");
    faults("exp(1000)");
    faults("10^400");
    faults("power(0,-1)");
    faults("0^-1");
    faults("power(-8,0.5)");
    faults("(-8)^0.5");
    faults("150!*150!");
    faults("x+x", "x=1e308");
    faults("1" + QString(400, '0'));
    faults("sqn(1,1,-1)");
    // Division by zero is the one run-time case with its own refusal, whether the zero is written
    // or computed.
    refused("1/0", kDivZero);
    refused("1/(1-1)", kDivZero);
    refused("sin(1)/0", kDivZero);
    // 150!/150! stays finite and gives 1, while 150!*150! overflows and faults.
    yields("150!/150!", "1");
}

// Where the calculator deliberately departs from its first design.
void TestExpCalc::mended_data() {
    addColumns();
    // logN: a base of 1 is refused with its own message; the logarithm of 1 is 0.
    refused("logN(1,8)", kLogN);
    // The logarithm of 1 is 0 for any allowed base, including one below 1; log base 0.5 of 4 is
    // -2.
    yields("logN(5,1)", "0");
    yields("logN(0.5,1)", "0");
    yields("logN(0.5,4)", "-2");
    // Variables are put in as plain decimals, so small and large magnitudes pass the check.
    yields("x*2", "0.00002", "x=0.00001");
    yields("x", "0.0000123456789012346", "x=0.000012345678901234567");
    yields("x/1000", "1000000000000", "x=1e15");
    yields("x", "-1e20", "x=-1e20");
    // The value is put in with 15 digits, so 123456789012345678 becomes 1.23456789012346e17 and
    // adding 1 is lost.
    yields("x+1", "1.23456789012346e17", "x=123456789012345678");
    yields("x*1", "1e-300", "x=1e-300");
}

void TestExpCalc::functionTable() {
    // Each entry is name and argument count, 0 for the variadic functions; order and count must
    // match the table exactly.
    const char* expected[] = {
        "sqrt(1)",   "abs(1)",      "exp(1)",    "power(2)",      "sin(1)",       "cos(1)",    "tan(1)",
        "arcsin(1)", "arccos(1)",   "arctan(1)", "degrad(1)",     "raddeg(1)",    "costh(3)",  "s_tria(3)",
        "s_circ(1)", "s_ellip(2)",  "s_rect(2)", "s_poly(2)",     "log2(1)",      "log10(1)",  "logN(2)",
        "ln(1)",     "int(1)",      "trunc(1)",  "round(1)",      "roundto(2)",   "frac(1)",   "mod(2)",
        "max(0)",    "min(0)",      "sum(0)",    "avg(0)",        "stddev(0)",    "sn(3)",     "sqn(3)",
        "intax(1)",  "arcintax(1)", "morrep(5)", "pdisplanes(4)", "pdisspace(6)", "p_line(5)", "p_planes(7)",
    };
    const std::vector<entry::CalcFunction>& table = calc_.Functions();
    QCOMPARE(int(table.size()), 42);
    for (int i = 0; i < 42; ++i)
        QCOMPARE(table[i].name + "(" + QString::number(table[i].argCount) + ")", QString(expected[i]));
}

void TestExpCalc::defineVariables_data() {
    QTest::addColumn<QString>("definitions");
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("variables");

    const QString c = kConstants;
    // Each row gives the text handed over, how many pairs DefineVariables reports as taken, and
    // the list afterwards.
    QTest::newRow("two") << "x=2,y=3" << 2 << c + ",x=2,y=3";
    QTest::newRow("invalid name skipped") << "x=2,1y=3" << 1 << c + ",x=2";
    QTest::newRow("invalid value skipped") << "x=abc,y=1.5" << 1 << c + ",y=1.5";
    // The row names count characters; x=5, three characters, is the shortest text taken.
    QTest::newRow("two characters") << "x=" << 0 << c;
    QTest::newRow("one character") << "x" << 0 << c;
    QTest::newRow("empty") << "" << 0 << c;
    QTest::newRow("three characters") << "x=5" << 1 << c + ",x=5";
    // A redefinition counts as taken and keeps the first position of the name, constants included.
    QTest::newRow("redefined in place") << "x=1,y=2,x=5" << 3 << c + ",x=5,y=2";
    QTest::newRow("constant redefined in place")
        << "PI=3" << 1 << "pi=3.1415926535897931,PI=3,e=2.7182818284590451,E=2.7182818284590451";
    QTest::newRow("underscore and digits") << "x_1=5,Ab9=-2.5" << 2 << c + ",x_1=5,Ab9=-2.5";
    // Names must start with a letter; later characters may be letters, digits or underscores.
    QTest::newRow("underscore first") << "_x=1" << 0 << c;
    QTest::newRow("bad character") << "x-y=1" << 0 << c;
    // A pair with two equals signs is skipped whole, and the rest of the text is still read.
    QTest::newRow("two equals") << "x=1=2,y=3" << 1 << c + ",y=3";
    QTest::newRow("no equals") << "x=1,y" << 1 << c + ",x=1";
    // An empty pair is skipped without being counted.
    QTest::newRow("empty pair") << "x=1,,y=2" << 2 << c + ",x=1,y=2";
    QTest::newRow("empty name") << "=1,y=2" << 1 << c + ",y=2";
    QTest::newRow("empty value") << "x=,y=2" << 1 << c + ",y=2";
    // Definitions accept exponent notation, unlike expressions; infinity and NaN are not taken.
    QTest::newRow("exponent form") << "x=1e3" << 1 << c + ",x=1000";
    QTest::newRow("infinity") << "x=inf,y=nan" << 0 << c;
    // The comma always separates pairs, so "5" becomes a pair with no equals sign and is skipped.
    QTest::newRow("comma as decimal point") << "x=1,5" << 1 << c + ",x=1";
}

void TestExpCalc::defineVariables() {
    QFETCH(QString, definitions);
    QFETCH(int, taken);
    QFETCH(QString, variables);

    calc_.ResetVariables();
    QCOMPARE(calc_.DefineVariables(definitions), taken);
    QCOMPARE(listVariables(calc_), variables);
}

// A fresh calculator already holds the constants, and a reset puts pi back and drops x.
void TestExpCalc::resetVariables() {
    ExpCalc calc;
    QCOMPARE(listVariables(calc), kConstants);
    calc.DefineVariables("pi=4,x=1");
    calc.ResetVariables();
    QCOMPARE(listVariables(calc), kConstants);
}

void TestExpCalc::checkExpression_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("report");

    QTest::newRow("plain") << "1+2" << true << "";
    QTest::newRow("functions") << "logN(2,8)*max(1,2,3)" << true << "";
    QTest::newRow("postfix and power") << "2^3!+50%" << true << "";
    // CheckExpression does not substitute variables, so pi stays as letters and is refused as
    // invalid characters.
    QTest::newRow("no substitution") << "2*pi" << false << kInvalidChar;
    QTest::newRow("two messages") << "a+b(1)" << false << kBadName + kUnknownName;
    // Empty text fails with an empty report here too.
    QTest::newRow("empty") << "" << false << "";
}

void TestExpCalc::checkExpression() {
    QFETCH(QString, expression);
    QFETCH(bool, ok);
    QFETCH(QString, report);

    QString actual = "left over";
    QCOMPARE(calc_.CheckExpression(expression, actual), ok);
    QCOMPARE(actual, report);
}

// Each evaluation starts from an empty report and keeps nothing but the variables.
void TestExpCalc::reportEmptiedFirst() {
    // A fresh local calculator, so the sequence depends only on these three calls: the division
    // message must not survive into the next success, and the later fault leaves the report empty.
    ExpCalc calc;
    double value = 0;
    QString report;
    QVERIFY(!calc.EvaluateExpression("1/0", value, report));
    QCOMPARE(report, kDivZero);
    QVERIFY(calc.EvaluateExpression("1/4", value, report));
    QCOMPARE(report, QString());
    QCOMPARE(value, 0.25);
    QVERIFY(!calc.EvaluateExpression("stddev(1)", value, report));
    QCOMPARE(report, QString());
}

void TestExpCalc::decimalPointWhateverTheLocale() {
    // The default locale is swapped to one whose decimal separator is a comma, to show the
    // calculator still reads only '.' both in definitions and in expressions.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExpCalc calc;
    QCOMPARE(calc.DefineVariables("x=1.5"), 1);
    double value = 0;
    QString report;
    QVERIFY(calc.EvaluateExpression("x*2+1/4+sum(0.5,0.25)", value, report));
    QCOMPARE(value, 4.0);
    // Under that locale the comma is still no decimal point; outside a function call it is an
    // invalid character.
    QVERIFY(!calc.EvaluateExpression("1,5*2", value, report));
    QCOMPARE(report, kInvalidChar);
    // The saved default is put back so later slots run under the locale they started with.
    QLocale::setDefault(saved);
}

// Runs the slots with a QCoreApplication only; no GUI is created.
QTEST_GUILESS_MAIN(TestExpCalc)
#include "tst_expcalc.moc"
