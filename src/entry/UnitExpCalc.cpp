/*
 * Checks and evaluates arithmetic expressions with named variables and a fixed table of functions.
 * EvaluateExpression removes spaces, replaces each variable standing alone by its value written in
 * plain decimals, and runs CheckExpression, which rewrites a copy into plain arithmetic and passes
 * it through five phases; the first phase that fails ends the check. The substituted text then
 * gets its unary signs marked, is put into postfix order with an operator stack, and is run on a
 * stack of value texts, with each intermediate result written back with 15 significant digits. A
 * refusal appends its message and a ";" to the report; any other failure just returns false with
 * no message.
 */
#include "entry/UnitExpCalc.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace entry {

namespace {

// The function table, in its fixed order: name and argument count (0: any number, at least one).
struct FunctionDef {
    const char* name;
    int argCount;
};

// The check looks names up exactly as written here, so "logN" must be typed with its capital,
// while the evaluation compares lower-cased names, hence "logn" in computeFunction.
constexpr FunctionDef kFunctionTable[] = {
    {"sqrt", 1},     {"abs", 1},     {"exp", 1},        {"power", 2},     {"sin", 1},    {"cos", 1},
    {"tan", 1},      {"arcsin", 1},  {"arccos", 1},     {"arctan", 1},    {"degrad", 1}, {"raddeg", 1},
    {"costh", 3},    {"s_tria", 3},  {"s_circ", 1},     {"s_ellip", 2},   {"s_rect", 2}, {"s_poly", 2},
    {"log2", 1},     {"log10", 1},   {"logN", 2},       {"ln", 1},        {"int", 1},    {"trunc", 1},
    {"round", 1},    {"roundto", 2}, {"frac", 1},       {"mod", 2},       {"max", 0},    {"min", 0},
    {"sum", 0},      {"avg", 0},     {"stddev", 0},     {"sn", 3},        {"sqn", 3},    {"intax", 1},
    {"arcintax", 1}, {"morrep", 5},  {"pdisplanes", 4}, {"pdisspace", 6}, {"p_line", 5}, {"p_planes", 7},
};

// Refusals of the check.
constexpr const char* kBadFunctionName = "函数名有误";
constexpr const char* kUnknownFunction = "无法识别的函数名！";
constexpr const char* kArgumentCount = "函数参数个数不符！";
constexpr const char* kInvalidCharacter = "表达式中有无效字符";
constexpr const char* kParenthesisDepth = "表达式中括弧有误！";
constexpr const char* kParenthesisNeighbour = "表达式中括弧前后有误！";
constexpr const char* kParenthesisPairs = "表达式中括弧配对有误！";
constexpr const char* kFirstCharacter = "表达式中首字符有误！";
constexpr const char* kLastCharacter = "表达式中尾字符有误！";
constexpr const char* kOperatorNeighbour = "表达式中运算符前后有误！";
constexpr const char* kPointAtEnds = "表达式中小数点出现在首尾！";
constexpr const char* kPointsAdjacent = "表达式中小数点相邻有误！";
constexpr const char* kPointRepeated = "表达式中小数点有误！";

// Refusals of the evaluation.
constexpr const char* kFactorial = "阶乘计算只能为整数，范围1至150!";
constexpr const char* kDivisionByZero = "除数不能为零!";
constexpr const char* kArcsin = "反正弦函数值必须在-1到1之间!";
constexpr const char* kArccos = "反余弦函数值必须在-1到1之间!";
constexpr const char* kSqrt = "根号内必须为正数!";
constexpr const char* kLog = "对数函数值必须大于0!";
constexpr const char* kLogN = "对数函数值与底数必须大于0，且底数不能等于1!";
constexpr const char* kRoundTo = "数据约位数有误!";
constexpr const char* kMod = "求余必须为正整数!";
constexpr const char* kArcintax = "未交个人所得税时无法反算工资！";
constexpr const char* kNotTriangleSides = "三边不能构成一个三角形 !";
constexpr const char* kNotTriangleAngle = "三边不能构成一个三角形!";
constexpr const char* kCircle = "圆半径必须为正数！";
constexpr const char* kEllipse = "椭圆长短半轴值必须为正数！";
constexpr const char* kRectangle = "矩形长宽必须为正数！";
constexpr const char* kPolygon = "正多边形参数有误！";
constexpr const char* kGeometricSeries = "等比数列参数输入有误，公比不能为1 !";
constexpr const char* kMortgage = "按揭还款参数输入有误！";

// The 15-digit value of pi used by degrad and raddeg.
constexpr double kPi15 = 3.14159265358979;
// 2^63: the first magnitude outside the 64-bit integers.
constexpr double kInt64Limit = 9223372036854775808.0;

// ASCII letters only; letters of any other script are neither letters nor name characters here.
bool isLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isDigit(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9';
}

bool isNameStart(QChar c) {
    return isLetter(c) || c == u'_';
}
bool isNameChar(QChar c) {
    return isLetter(c) || isDigit(c) || c == u'_';
}
bool isOperator(QChar c) {
    return c == u'*' || c == u'+' || c == u'-' || c == u'/';
}
bool isOneOf(QChar c, QStringView set) {
    return set.contains(c);
}

// A variable name must start with a letter; unlike isNameStart, an underscore may not begin it.
bool isValidName(const QString& name) {
    if (name.isEmpty() || !isLetter(name.front()))
        return false;
    for (QChar c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

// Messages pile up, each closed by ";", so one report can hold a malformed-name message followed
// by the unknown-name one.
void refuse(QString& report, const char* message) {
    report += QString::fromUtf8(message);
    report += u';';
}

// A number text read back: finite values only.
std::optional<double> readNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// An intermediate result written with 15 significant digits (exponent form for very large and very
// small magnitudes); nothing for an infinity or NaN.
std::optional<QString> writeNumber(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Both zeros are written as "0".
    if (value == 0)
        return QStringLiteral("0");
    // 'g' with 15 digits switches to exponent form from 1e15 up and below 1e-4: 1e20 is written
    // "1e+20", while 0.5 stays "0.5".
    return QString::number(value, 'g', 15);
}

// A variable's value as it is put into an expression: 15 significant digits in plain decimal
// notation, never an exponent form (the check accepts no letters).
QString plainNumber(double value) {
    // Zero and non-finite values are substituted as "0".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // "-d.dddddddddddddde+XX"
    const QString scientific = QString::number(value, 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    const bool negative = scientific.startsWith(u'-');
    // The sign and the point are stripped to leave the digits, and trailing zeros are trimmed; the
    // exponent then places the point: 1234.5 gives digits 12345 and exponent 3, so "1234.5";
    // 0.00123 gives 123 and -3, so "0.00123"; 5e20 gives 5 and 20, so a 5 followed by 20 zeros.
    QString digits = scientific.left(e).remove(u'-').remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString text;
    if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
        text = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        text = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    }
    return negative ? u'-' + text : text;
}

bool isWhole(double x) {
    return std::trunc(x) == x;
}

// The range [-2^63, 2^63) is where converting to qint64 is defined, so trunc, round and mod test
// it before converting.
bool fitsInt64(double x) {
    return x >= -kInt64Limit && x < kInt64Limit;
}

// Nearest whole number, a tie going to the even neighbour.
double roundHalfEven(double x) {
    const double whole = std::trunc(x);
    const double fraction = x - whole; // exact: same sign as x, smaller in magnitude
    // Ties only reach the code below: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and -3.5 gives -4.
    // Any other fraction goes to std::round, whose own tie rule then never applies.
    if (std::fabs(fraction) != 0.5)
        return std::round(x);
    if (std::fmod(whole, 2.0) == 0)
        return whole;
    return whole + (x > 0 ? 1 : -1);
}

double powerOfTen(int n) {
    // Repeated multiplication; roundto calls it only below 15, where every power of ten is an
    // exact double.
    double p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// What a function or an operator gives: a value, a refusal with its message, or a run-time fault.
struct Outcome {
    // Value carries a result; Refusal carries a message for the report; Fault ends the evaluation
    // without one. A default Outcome is a Fault, which fault() relies on.
    enum Kind { Value, Refusal, Fault };
    Kind kind = Fault;
    double value = 0;
    const char* message = nullptr;
};

Outcome valueOf(double value) {
    return {Outcome::Value, value, nullptr};
}
Outcome refusal(const char* message) {
    return {Outcome::Refusal, 0, message};
}
Outcome fault() {
    return {};
}

bool isTriangle(double a, double b, double c) {
    // Sides must be strictly positive and strictly below the sum of the other two, so flat
    // triangles are refused.
    return a > 0 && b > 0 && c > 0 && a < b + c && b < a + c && c < a + b;
}

Outcome incomeTax(double income) {
    // Tax falls on the amount above 3500, by bracket with a subtracted amount that makes
    // neighbouring brackets agree at their edges: an income of 8000 gives t = 4500 and 4500 × 0.10
    // − 105 = 345, and t = 1500 gives 45 with either bracket's formula.
    const double t = income - 3500;
    if (t <= 0)
        return valueOf(0);
    if (t <= 1500)
        return valueOf(t * 0.03);
    if (t <= 4500)
        return valueOf(t * 0.10 - 105);
    if (t <= 9000)
        return valueOf(t * 0.20 - 555);
    if (t <= 35000)
        return valueOf(t * 0.25 - 1005);
    if (t <= 55000)
        return valueOf(t * 0.30 - 2755);
    if (t <= 80000)
        return valueOf(t * 0.35 - 5505);
    return valueOf(t * 0.45 - 13505);
}

Outcome incomeForTax(double x) {
    // The inverse of incomeTax, whose bracket edges give the taxes 45, 345, 1245 and so on: a tax
    // of 345 gives (345 + 105) / 0.1 + 3500 = 8000. A tax of zero or less has no single income and
    // is refused.
    if (x <= 0)
        return refusal(kArcintax);
    double income;
    if (x <= 45)
        income = x / 0.03;
    else if (x <= 345)
        income = (x + 105) / 0.1;
    else if (x <= 1245)
        income = (x + 555) / 0.2;
    else if (x <= 7745)
        income = (x + 1005) / 0.25;
    else if (x <= 13745)
        income = (x + 2755) / 0.3;
    else if (x <= 22495)
        income = (x + 5505) / 0.35;
    else
        income = (x + 13505) / 0.45;
    return valueOf(income + 3500);
}

Outcome mortgagePayment(double P, double r, double n, double m, double k) {
    if (!(P > 0 && r > 0 && isWhole(n) && n > 0 && isWhole(k) && k > 0 && k <= 12 * n))
        return refusal(kMortgage);
    const double i = r / 12;
    const double N = 12 * n;
    // With m = 1 the result is P / N plus r × P / 12 on the share left after k − 1 periods: P
    // 120000, r 0.12, n 1, k 1 gives 10000 + 1200 = 11200. Any other m uses the annuity formula
    // P·i·g / (g − 1) with g = (1 + i)^N, which does not depend on k.
    if (m == 1)
        return valueOf(P / N + r * P * (1 - (k - 1) / N) / 12);
    const double growth = std::pow(1 + i, N);
    // A rate so small that g rounds to 1 would otherwise divide by zero.
    if (growth - 1 == 0)
        return fault();
    return valueOf(P * i * growth / (growth - 1));
}

Outcome listFunction(const QString& name, const std::vector<double>& x) {
    const double n = double(x.size());
    double sum = 0;
    for (double v : x)
        sum += v;
    // x always has at least one element (see applyFunction), so front() exists.
    if (name == u"max") {
        double m = x.front();
        for (double v : x)
            m = std::max(m, v);
        return valueOf(m);
    }
    if (name == u"min") {
        double m = x.front();
        for (double v : x)
            m = std::min(m, v);
        return valueOf(m);
    }
    if (name == u"sum")
        return valueOf(sum);
    if (name == u"avg")
        return valueOf(sum / n);
    // stddev
    if (x.size() < 2)
        return fault();
    const double mean = sum / n;
    double squares = 0;
    for (double v : x)
        squares += (v - mean) * (v - mean);
    return valueOf(std::sqrt(squares / (n - 1)));
}

// The function `name` (lower case) of the arguments `x`, whose number matches the table.
Outcome computeFunction(const QString& name, const std::vector<double>& x) {
    constexpr double pi = std::numbers::pi;
    if (name == u"max" || name == u"min" || name == u"sum" || name == u"avg" || name == u"stddev")
        return listFunction(name, x);
    // The list functions above take any count; every other call has exactly its table count,
    // checked in applyFunction, so x[0] and the fixed indexes below exist.
    const double a = x[0];
    if (name == u"sqrt")
        return a < 0 ? refusal(kSqrt) : valueOf(std::sqrt(a));
    if (name == u"abs")
        return valueOf(std::fabs(a));
    if (name == u"exp")
        return valueOf(std::exp(a));
    if (name == u"power")
        return valueOf(std::pow(a, x[1]));
    if (name == u"sin")
        return valueOf(std::sin(a));
    if (name == u"cos")
        return valueOf(std::cos(a));
    if (name == u"tan")
        return valueOf(std::tan(a));
    if (name == u"arcsin")
        return (a < -1 || a > 1) ? refusal(kArcsin) : valueOf(std::asin(a));
    if (name == u"arccos")
        return (a < -1 || a > 1) ? refusal(kArccos) : valueOf(std::acos(a));
    if (name == u"arctan")
        return valueOf(std::atan(a));
    // degrad and raddeg use the 15-digit kPi15; the area functions use the full std::numbers::pi.
    if (name == u"degrad")
        return valueOf(a * kPi15 / 180);
    if (name == u"raddeg")
        return valueOf(a * 180 / kPi15);
    if (name == u"costh") {
        const double b = x[1], c = x[2];
        if (!isTriangle(a, b, c))
            return refusal(kNotTriangleSides);
        const double denominator = 2 * a * b;
        if (denominator == 0)
            return fault();
        // The law of cosines for the angle opposite c; a cosine of exactly ±1 means a flat
        // triangle and is refused.
        const double cosine = (a * a + b * b - c * c) / denominator;
        if (cosine >= 1 || cosine <= -1)
            return refusal(kNotTriangleAngle);
        return valueOf(cosine);
    }
    if (name == u"s_tria") {
        const double b = x[1], c = x[2];
        if (!isTriangle(a, b, c))
            return refusal(kNotTriangleSides);
        const double s = (a + b + c) / 2;
        // Heron's formula with the half perimeter s.
        return valueOf(std::sqrt(s * (s - a) * (s - b) * (s - c)));
    }
    if (name == u"s_circ")
        return a <= 0 ? refusal(kCircle) : valueOf(pi * a * a);
    if (name == u"s_ellip")
        return (a <= 0 || x[1] <= 0) ? refusal(kEllipse) : valueOf(pi * a * x[1]);
    if (name == u"s_rect")
        return (a <= 0 || x[1] <= 0) ? refusal(kRectangle) : valueOf(a * x[1]);
    if (name == u"s_poly") {
        const double b = x[1];
        if (a <= 0 || b < 3 || !isWhole(b))
            return refusal(kPolygon);
        // The area of a regular polygon with b sides of length a: b = 4 and a = 2 give 4 × 4 / (4
        // × tan(π/4)) = 4.
        return valueOf(b * a * a / (4 * std::tan(pi / b)));
    }
    if (name == u"log2")
        return a <= 0 ? refusal(kLog) : valueOf(std::log2(a));
    if (name == u"log10")
        return a <= 0 ? refusal(kLog) : valueOf(std::log10(a));
    if (name == u"ln")
        return a <= 0 ? refusal(kLog) : valueOf(std::log(a));
    if (name == u"logn") {
        const double b = x[1];
        if (a <= 0 || a == 1 || b <= 0)
            return refusal(kLogN);
        // The logarithm of b to base a; b = 1 gives an exact 0 instead of a quotient.
        return valueOf(b == 1 ? 0 : std::log(b) / std::log(a));
    }
    // int keeps the truncated double at any size, while trunc and round go through qint64 and fail
    // outside its range.
    if (name == u"int")
        return valueOf(std::trunc(a));
    if (name == u"trunc") {
        const double t = std::trunc(a);
        return fitsInt64(t) ? valueOf(double(qint64(t))) : fault();
    }
    if (name == u"round") {
        const double r = roundHalfEven(a);
        return fitsInt64(r) ? valueOf(double(qint64(r))) : fault();
    }
    if (name == u"roundto") {
        const double b = x[1];
        if (!isWhole(b) || b >= 15 || b <= -15)
            return refusal(kRoundTo);
        const int digits = int(b);
        // A negative b rounds to −b decimals and a positive one to multiples of 10^b, ties to
        // even: roundto(1.25, -1) = 1.2 and roundto(1250, 2) = 1200.
        if (digits < 0) {
            const double factor = powerOfTen(-digits);
            return valueOf(roundHalfEven(a * factor) / factor);
        }
        const double factor = powerOfTen(digits);
        return valueOf(roundHalfEven(a / factor) * factor);
    }
    if (name == u"frac")
        return valueOf(a - std::trunc(a));
    if (name == u"mod") {
        const double b = x[1];
        if (!isWhole(a) || !isWhole(b) || b <= 0)
            return refusal(kMod);
        if (!fitsInt64(a) || !fitsInt64(b))
            return fault();
        // C++ % truncates toward zero, so a negative a gives a negative remainder: mod(-7, 3) =
        // -1.
        return valueOf(double(qint64(a) % qint64(b)));
    }
    if (name == u"sn") {
        const double b = x[1], c = x[2];
        if (b == 1 || c <= 0 || !isWhole(c))
            return refusal(kGeometricSeries);
        // The sum of c terms of a geometric series: sn(1, 2, 3) = 1 × (1 − 8) / (1 − 2) = 7.
        return valueOf(a * (1 - std::pow(b, c)) / (1 - b));
    }
    if (name == u"sqn") {
        const double b = x[1], c = x[2];
        // An invalid term count ends the evaluation here without a message, unlike in sn.
        if (c <= 0 || !isWhole(c))
            return fault();
        // The sum of c terms of an arithmetic series: sqn(1, 2, 3) = 3 + 3 × 2 × 2 / 2 = 9, that
        // is 1 + 3 + 5.
        return valueOf(c * a + c * (c - 1) * b / 2);
    }
    if (name == u"intax")
        return incomeTax(a);
    if (name == u"arcintax")
        return incomeForTax(a);
    if (name == u"morrep")
        return mortgagePayment(a, x[1], x[2], x[3], x[4]);
    if (name == u"pdisplanes") {
        // The distance from (a, x[1]) to (x[2], x[3]); pdisspace does the same with three
        // coordinates each.
        const double dx = x[2] - a, dy = x[3] - x[1];
        return valueOf(std::sqrt(dx * dx + dy * dy));
    }
    if (name == u"pdisspace") {
        const double dx = x[3] - a, dy = x[4] - x[1], dz = x[5] - x[2];
        return valueOf(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    if (name == u"p_line") {
        const double A = x[2], B = x[3], C = x[4];
        // The distance from the point (a, x[1]) to the line A·x + B·y + C = 0; with A and B both
        // zero there is no line.
        const double norm = std::sqrt(A * A + B * B);
        if (norm == 0)
            return fault();
        return valueOf(std::fabs(A * a + B * x[1] + C) / norm);
    }
    if (name == u"p_planes") {
        const double A = x[3], B = x[4], C = x[5], D = x[6];
        const double norm = std::sqrt(A * A + B * B + C * C);
        if (norm == 0)
            return fault();
        // The same for the point (a, x[1], x[2]) and the plane whose coefficients are x[3] to
        // x[6].
        return valueOf(std::fabs(A * a + B * x[1] + C * x[2] + D) / norm);
    }
    return fault();
}

// Argument count of the function whose lower-cased name is `lowerName`, or -1.
int argCountOfLowerName(const QString& lowerName) {
    // Table names are lower-cased here so that the lower-cased call name matches, for example
    // "logN" as "logn".
    for (const FunctionDef& f : kFunctionTable)
        if (QString::fromLatin1(f.name).toLower() == lowerName)
            return f.argCount;
    return -1;
}

// The function `lowerName` applied to the comma-separated argument text `arguments`.
Outcome applyFunction(const QString& lowerName, const QString& arguments) {
    const int count = argCountOfLowerName(lowerName);
    const QStringList pieces = arguments.split(u',');
    // A name outside the table fails. A fixed count must match the number of pieces exactly, while
    // count 0 takes whatever the split gives; split never returns an empty list, and an empty
    // piece fails to read below.
    if (count < 0 || (count > 0 && pieces.size() != count))
        return fault();
    std::vector<double> x;
    x.reserve(pieces.size());
    for (const QString& piece : pieces) {
        const std::optional<double> v = readNumber(piece);
        if (!v)
            return fault();
        x.push_back(*v);
    }
    return computeFunction(lowerName, x);
}

Outcome applyOperator(QChar op, double left, double right) {
    switch (op.unicode()) {
    case u'+':
        return valueOf(left + right);
    case u'-':
        return valueOf(left - right);
    case u'*':
        return valueOf(left * right);
    case u'/':
        // Division by zero is refused. '^' still arrives here because only the check's copy had it
        // replaced by '*'.
        return right == 0 ? refusal(kDivisionByZero) : valueOf(left / right);
    case u'^':
        return valueOf(std::pow(left, right));
    default:
        return fault();
    }
}

Outcome factorial(double v) {
    // Only whole values from 1 to 150; 150! is about 5.7e262 and still fits a double.
    if (!(isWhole(v) && v >= 1 && v <= 150))
        return refusal(kFactorial);
    double product = 1;
    for (int k = int(v); k >= 1; --k)
        product *= k;
    return valueOf(product);
}

// --- The check, phase by phase. Each phase stops at its first refusal. ---

// Phase 2: every function name must be known and called with its number of arguments; a checked
// call's commas become "*" and its name "(1)*", so that the later phases see plain arithmetic.
bool checkFunctionNames(QString& s, QString& report, const std::vector<CalcFunction>& functions) {
    qsizetype i = 0;
    while (i < s.size()) {
        if (!isNameStart(s[i])) {
            ++i;
            continue;
        }
        // The name runs from i to the next "(" anywhere to the right, so "a+(1)" yields the name
        // "a+", which is reported as malformed and then as unknown.
        const qsizetype open = s.indexOf(u'(', i);
        if (open < 0)
            return true; // letters without a call: left to the character check
        const QString name = s.mid(i, open - i);
        bool wellFormed = true;
        for (QChar c : name)
            if (!isNameChar(c))
                wellFormed = false;
        if (!wellFormed)
            refuse(report, kBadFunctionName);
        int count = -1;
        // An exact, case-sensitive comparison with the table names.
        for (const CalcFunction& f : functions)
            if (f.name == name)
                count = f.argCount;
        if (count < 0) {
            refuse(report, kUnknownFunction);
            return false;
        }
        int depth = 0;
        int commas = 0;
        bool closed = false;
        // Only commas at the call's own depth are its separators; those of nested calls are left
        // for their own pass.
        for (qsizetype j = open; j < s.size(); ++j) {
            if (s[j] == u'(') {
                ++depth;
            } else if (s[j] == u')') {
                if (--depth == 0) {
                    closed = true;
                    break;
                }
            } else if (s[j] == u',' && depth == 1) {
                s[j] = u'*';
                ++commas;
            }
        }
        if (!closed || (count != 0 && commas + 1 != count)) {
            refuse(report, kArgumentCount);
            return false;
        }
        // The name becomes "(1)*", so "max(1,2)" reads "(1)*(1*2)". i now points at that "(" and
        // the scan continues from there, reaching names nested in the arguments later.
        s.replace(i, open - i, QStringLiteral("(1)*"));
    }
    return true;
}

// Phase 3: only operators, digits, parentheses and points remain.
bool checkCharacters(const QString& s, QString& report) {
    // This runs after phase 2, so any letter left here stands outside a call, and a comma outside
    // a call is refused here as well.
    for (QChar c : s) {
        if (!(isOperator(c) || isDigit(c) || c == u'(' || c == u')' || c == u'.')) {
            refuse(report, kInvalidCharacter);
            return false;
        }
    }
    return true;
}

// Phase 4: parentheses balance and stand between the right neighbours.
bool checkParentheses(const QString& s, QString& report) {
    const qsizetype n = s.size();
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'(') {
            ++depth;
            // An opening parenthesis follows an operator, another "(" or nothing, and is followed
            // by a digit, "(" or a sign, so "2(3)" and "()" are refused.
            const bool badBefore = i > 0 && !(isOperator(s[i - 1]) || s[i - 1] == u'(');
            const bool badAfter = i + 1 < n && !(isDigit(s[i + 1]) || isOneOf(s[i + 1], u"(+-"));
            if (badBefore || badAfter) {
                refuse(report, kParenthesisNeighbour);
                return false;
            }
        } else if (c == u')') {
            if (--depth < 0) {
                refuse(report, kParenthesisDepth);
                return false;
            }
            // A closing parenthesis follows a digit or ")" and is followed by an operator, ")" or
            // nothing. The "(1)*" from phase 2 and the "*(1*1)" and "/(100)" replacements all meet
            // these rules.
            const bool badBefore = i > 0 && !(isDigit(s[i - 1]) || s[i - 1] == u')');
            const bool badAfter = i + 1 < n && !(isOperator(s[i + 1]) || s[i + 1] == u')');
            if (badBefore || badAfter) {
                refuse(report, kParenthesisNeighbour);
                return false;
            }
        }
    }
    if (depth != 0) {
        refuse(report, kParenthesisPairs);
        return false;
    }
    return true;
}

// Phase 5: operators stand between operands.
bool checkOperators(const QString& s, QString& report) {
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (!isOperator(c))
            continue;
        const bool multiplicative = c == u'*' || c == u'/';
        // Only + and - may open the expression, and no operator may close it.
        if (multiplicative && i == 0) {
            refuse(report, kFirstCharacter);
            return false;
        }
        if (i == n - 1) {
            refuse(report, kLastCharacter);
            return false;
        }
        if (i == 0)
            continue;
        const QChar before = s[i - 1];
        const QChar after = s[i + 1];
        // No operator may be followed by ")", "*", "." or "/", and * or / may not follow an
        // operator, "(" or "."; + and - only refuse a point before them, so "2*-3", "(-3)" and
        // "2--3" pass.
        const bool badAfter = isOneOf(after, u")*./");
        const bool badBefore =
            multiplicative ? (isOperator(before) || isOneOf(before, u"(.")) : before == u'.';
        if (badBefore || badAfter) {
            refuse(report, kOperatorNeighbour);
            return false;
        }
    }
    return true;
}

// Phase 6: decimal points stand inside numbers, one to a number.
bool checkDecimalPoints(const QString& s, QString& report) {
    const qsizetype n = s.size();
    qsizetype previousPoint = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != u'.')
            continue;
        if (i == 0 || i == n - 1) {
            refuse(report, kPointAtEnds);
            return false;
        }
        if (s[i - 1] == u'.') {
            refuse(report, kPointsAdjacent);
            return false;
        }
        // Two points with only digits between them would sit in one number: "1.2.3" is refused,
        // while "1.2+3.4" passes.
        if (previousPoint >= 0) {
            bool digitsOnly = true;
            for (qsizetype j = previousPoint + 1; j < i; ++j)
                if (!isDigit(s[j]))
                    digitsOnly = false;
            if (digitsOnly) {
                refuse(report, kPointRepeated);
                return false;
            }
        }
        previousPoint = i;
    }
    return true;
}

// --- The evaluation. ---

// Unary signs, from the last character to the first: a sign at the start or after one of
// ( * + , - / ^ becomes "~" (minus) or "@" (plus); the "@" are dropped and "#" ends the text.
QString markUnarySigns(QString s) {
    // The scan runs right to left so that each sign is tested against the unchanged character
    // before it: in "--3" the second sign still sees "-" and both signs become "~". Left to right,
    // the first would already be "~" and the second would stay binary.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i] != u'-' && s[i] != u'+')
            continue;
        if (i == 0 || isOneOf(s[i - 1], u"(*+,-/^"))
            s[i] = s[i] == u'-' ? u'~' : u'@';
    }
    // A unary plus is simply dropped; "#" is the end mark toPostfix stops at, the same as its
    // stack's bottom.
    s.remove(u'@');
    s += u'#';
    return s;
}

// One item of the postfix order.
struct Item {
    enum Kind { Number, Function, Operator };
    Kind kind;
    QString text;
};

int priority(const QString& entry) {
    // Function names rank -1, so the precedence loop in toPostfix never pops them, and "(" at 1
    // stops every pop by an operator.
    const QChar c = entry.front();
    if (isNameStart(c))
        return -1;
    switch (c.unicode()) {
    case u'#':
        return 0;
    case u'(':
        return 1;
    case u',':
        return 2;
    case u'+':
    case u'-':
        return 3;
    case u'*':
    case u'/':
        return 5;
    case u'~':
    case u'@':
        return 7;
    case u'^':
    case u'!':
    case u'%':
        return 9;
    case u')':
        return 10;
    default:
        return -1;
    }
}

bool isSignOrFunction(const QString& entry) {
    return entry == u"~" || entry == u"@" || isNameStart(entry.front());
}

// Postfix order of a marked expression (ending with "#"), by an operator stack whose bottom is "#".
// Nothing for a character the conversion does not know.
std::optional<std::vector<Item>> toPostfix(const QString& s) {
    // The size guards never pop the bottom "#", so every search down the stack stops at it.
    std::vector<QString> stack{QStringLiteral("#")};
    std::vector<Item> out;
    auto moveTop = [&] {
        const QString top = stack.back();
        stack.pop_back();
        out.push_back({isNameStart(top.front()) ? Item::Function : Item::Operator, top});
    };
    QString number;
    QString name;
    for (QChar c : s) {
        if (!number.isEmpty()) {
            if (isDigit(c) || c == u'.') {
                number += c;
                continue;
            }
            out.push_back({Item::Number, number});
            number.clear();
            // A finished number pulls any pending unary signs right after it, so a sign binds to
            // that number alone: "~2^2" gives 2 ~ 2 ^, that is (−2)^2 = 4.
            while (stack.back() == u"~" || stack.back() == u"@")
                moveTop();
        } else if (!name.isEmpty()) {
            if (isNameChar(c)) {
                name += c;
                continue;
            }
            // A name is complete at the next non-name character, the "(" of its call, and waits on
            // the stack until the matching ")".
            stack.push_back(name);
            name.clear();
        }
        if (isDigit(c) || c == u'.') {
            number = c;
            continue;
        }
        if (isNameStart(c)) {
            name = c;
            continue;
        }
        switch (c.unicode()) {
        case u'!':
        case u'%':
            // ! and % follow their operand, which is already in the output, so they go straight
            // out.
            out.push_back({Item::Operator, QString(c)});
            break;
        case u'(':
        case u'~':
            stack.push_back(QString(c));
            break;
        case u')':
            while (stack.back() != u"(" && stack.back() != u"#")
                moveTop();
            if (stack.back() == u"(")
                stack.pop_back();
            // After a ")" the signs and the function waiting before its "(" apply to the whole
            // bracket.
            while (stack.size() > 1 && isSignOrFunction(stack.back()))
                moveTop();
            break;
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'^': {
            const int p = priority(QString(c));
            while (stack.size() > 1 && priority(stack.back()) >= p)
                moveTop();
            stack.push_back(QString(c));
            break;
        }
        case u',':
            // Commas go onto the stack like low-priority operators: "max(1,2,3)" gives 1 2 3 , ,
            // max, and the two commas join the texts into "1,2,3" for max.
            while (stack.back() != u"(" && stack.back() != u"," && stack.back() != u"#")
                moveTop();
            stack.push_back(QString(c));
            break;
        case u'#':
            while (stack.size() > 1)
                moveTop();
            return out;
        default:
            // Any character not handled above ends the conversion.
            return std::nullopt;
        }
    }
    return std::nullopt; // no closing "#"
}

// Evaluates the postfix items on a stack of value texts; the refusal's message goes to `report`.
std::optional<double> runPostfix(const std::vector<Item>& items, QString& report) {
    // The stack holds value texts rather than numbers, because "," joins its operands into one
    // argument text.
    std::vector<QString> stack;
    auto pop = [&](QString& text) {
        if (stack.empty())
            return false;
        text = stack.back();
        stack.pop_back();
        return true;
    };
    auto popNumber = [&](double& value) {
        QString text;
        if (!pop(text))
            return false;
        const std::optional<double> v = readNumber(text);
        if (!v)
            return false;
        value = *v;
        return true;
    };
    for (const Item& item : items) {
        Outcome outcome;
        if (item.kind == Item::Number) {
            stack.push_back(item.text);
            continue;
        }
        if (item.kind == Item::Function) {
            QString arguments;
            if (!pop(arguments))
                return std::nullopt;
            // A function pops one text, the joined argument list, which applyFunction splits
            // again.
            outcome = applyFunction(item.text.toLower(), arguments);
        } else {
            const QChar op = item.text.front();
            if (op == u',') {
                QString right, left;
                if (!pop(right) || !pop(left))
                    return std::nullopt;
                stack.push_back(left + u',' + right);
                continue;
            }
            double v = 0;
            if (op == u'!' || op == u'%' || op == u'~') {
                if (!popNumber(v))
                    return std::nullopt;
                outcome = op == u'!' ? factorial(v) : valueOf(op == u'%' ? v * 0.01 : v * -1);
            } else {
                double right = 0, left = 0;
                // The right operand is on top of the stack.
                if (!popNumber(right) || !popNumber(left))
                    return std::nullopt;
                outcome = applyOperator(op, left, right);
            }
        }
        if (outcome.kind == Outcome::Refusal) {
            refuse(report, outcome.message);
            return std::nullopt;
        }
        if (outcome.kind == Outcome::Fault)
            return std::nullopt;
        // Each result is written back with 15 significant digits, which is the precision carried
        // between steps; an infinite or NaN result ends the evaluation.
        const std::optional<QString> text = writeNumber(outcome.value);
        if (!text)
            return std::nullopt;
        stack.push_back(*text);
    }
    if (stack.empty())
        return std::nullopt;
    // The top entry is the result.
    return readNumber(stack.back());
}

} // namespace

ExpCalc::ExpCalc() {
    // The functions the check accepts are copied from the table; the variables start as pi, PI, e
    // and E.
    for (const FunctionDef& f : kFunctionTable)
        functions_.push_back({QString::fromLatin1(f.name), f.argCount});
    ResetVariables();
}

void ExpCalc::ResetVariables() {
    variables_.clear();
    variables_.push_back({QStringLiteral("pi"), std::numbers::pi});
    variables_.push_back({QStringLiteral("PI"), std::numbers::pi});
    variables_.push_back({QStringLiteral("e"), std::numbers::e});
    variables_.push_back({QStringLiteral("E"), std::numbers::e});
}

int ExpCalc::DefineVariables(const QString& definitions) {
    // A text shorter than three characters cannot hold a definition such as "a=1".
    if (definitions.size() <= 2)
        return 0;
    int taken = 0;
    qsizetype nameStart = 0;
    qsizetype valueStart = -1; // after the last "=" of the current definition
    QString name;
    for (qsizetype i = 0; i <= definitions.size(); ++i) {
        const bool end = i == definitions.size();
        if (!end && definitions[i] == u'=') {
            // A second "=" in the same piece takes everything up to it as the name, which then
            // contains "=" and is refused, so "a=b=1" defines nothing.
            name = definitions.mid(nameStart, i - nameStart);
            valueStart = i + 1;
            continue;
        }
        if (!end && definitions[i] != u',')
            continue;
        // Each piece ends at a comma or at the end of the text; an invalid name or a value that
        // does not read as a finite number skips only that piece: "x=2,y=abc,1z=3" defines x and
        // returns 1.
        if (valueStart >= 0 && isValidName(name)) {
            const std::optional<double> value = readNumber(definitions.mid(valueStart, i - valueStart));
            if (value) {
                auto it = std::find_if(variables_.begin(), variables_.end(),
                                       [&](const CalcVariable& v) { return v.name == name; });
                // A name that is already defined, pi or e included, takes the new value in place.
                if (it != variables_.end())
                    it->value = *value;
                else
                    variables_.push_back({name, *value});
                ++taken;
            }
        }
        nameStart = i + 1;
        valueStart = -1;
        name.clear();
    }
    return taken;
}

QString ExpCalc::substituteVariables(const QString& expression) const {
    QString s = expression;
    for (const CalcVariable& variable : variables_) {
        const QString text = plainNumber(variable.value);
        const qsizetype length = variable.name.size();
        qsizetype from = 0;
        qsizetype at;
        while ((at = s.indexOf(variable.name, from)) >= 0) {
            const qsizetype end = at + length;
            // Only whole names are replaced: with a = 2, "a+ab" becomes "2+ab", and the e inside
            // "exp" or "1e5" is left alone.
            const bool alone =
                (at == 0 || !isNameChar(s[at - 1])) && (end == s.size() || !isNameChar(s[end]));
            if (alone) {
                s.replace(at, length, text);
                // The search resumes after the inserted digits. A negative value such as -3 turns
                // "2-a" into "2--3", which the checks accept and the evaluation reads as a unary
                // minus.
                from = at + text.size();
            } else {
                from = at + 1;
            }
        }
    }
    return s;
}

// Called directly, this substitutes no variables, so a variable name outside a call is refused as
// an invalid character.
bool ExpCalc::CheckExpression(const QString& expression, QString& report) const {
    report.clear();
    QString s = expression;
    s.remove(u' ');
    // An empty or all-space text fails with an empty report.
    if (s.isEmpty())
        return false;
    // These replacements only prepare the copy for the character checks: "5!" becomes "5*(1*1)",
    // "50%" becomes "50/(100)" and "^" becomes "*", each shaped to pass the parenthesis and
    // operator rules.
    s.replace(u'%', QStringLiteral("/(100)"));
    s.replace(u'^', u'*');
    s.replace(u'!', QStringLiteral("*(1*1)"));
    return checkFunctionNames(s, report, functions_) && checkCharacters(s, report) &&
           checkParentheses(s, report) && checkOperators(s, report) && checkDecimalPoints(s, report);
}

bool ExpCalc::EvaluateExpression(const QString& expression, double& value, QString& report) const {
    report.clear();
    QString s = expression;
    s.remove(u' ');
    if (s.isEmpty())
        return false;
    // Variables are substituted before the check, because its character phase refuses letters
    // outside a function call.
    s = substituteVariables(s);
    if (!CheckExpression(s, report))
        return false;
    // The checked copy is discarded; the postfix conversion works on the substituted text with its
    // "^", "!" and "%" intact.
    const std::optional<std::vector<Item>> postfix = toPostfix(markUnarySigns(s));
    if (!postfix)
        return false;
    const std::optional<double> result = runPostfix(*postfix, report);
    if (!result)
        return false;
    // value is written only on success.
    value = *result;
    return true;
}

} // namespace entry
