// The calculator steps: AcShift puts other fields' texts into a formula, AcCalRun evaluates the
// field's text with the expression calculator, AcFCal does both when the field is entered.

#include "Money.h"
#include "OpHelpers.h"
#include "Ops.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"
#include "entry/UnitExpCalc.h"

#include <cmath>

namespace entry::ops {

namespace {

const QString kNoFormula = QStringLiteral("請輸入計算式！");
const QString kBadFormula = QStringLiteral("計算式輸入錯誤或超出計算範圍！！");

bool isAsciiDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// U+00A3 followed by `second`: how some input methods hand over a bracket or a comma.
QString pair(char16_t second) {
    return QString(QChar(0x00A3)) + QChar(second);
}

// The calculator's text: line breaks as blanks, the brackets and commas of Chinese input methods
// as their ASCII forms, then every blank removed.
QString calculatorText(const QString& s) {
    QString t = s;
    t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(pair(0x00A8), QStringLiteral("( "));
    t.replace(pair(0x00A9), QStringLiteral(") "));
    t.replace(pair(0x00AC), QStringLiteral(", "));
    t.replace(QChar(0xFF08), QLatin1Char('('));
    t.replace(QChar(0xFF09), QLatin1Char(')'));
    t.replace(QChar(0xFF0C), QLatin1Char(','));
    QString out;
    for (const QChar ch : t)
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t') && ch != QChar(0x3000))
            out += ch;
    return out;
}

// A calculated value as the field shows it: the shortest form, or rounded to `places` decimals
// with ties to the even neighbour. Empty when the value has no decimal form.
QString valueText(double value, std::optional<int> places) {
    if (!std::isfinite(value))
        return QString();
    const auto d = text::readDecimal(QString::number(value, 'f', 15));
    if (!d)
        return QString();
    try {
        // Fifteen significant digits, as the calculator itself works.
        const int exponent = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
        const int power = places ? -*places : std::max(exponent - 14, -15);
        return scaledText(scaledOf(*d, power, places ? Tie::ToEven : Tie::AwayFromZero), power);
    } catch (const MoneyRange&) {
        return QString::number(value, 'f', 0);
    }
}

} // namespace

void AcShift(StepContext& c) {
    const QString formula = text::trimmed(c.step.p1);
    QString f;
    bool referenced = false;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        if (formula[i] == QLatin1Char('@') && i + 2 < formula.size() && isAsciiDigit(formula[i + 1]) &&
            isAsciiDigit(formula[i + 2])) {
            const int n = formula.mid(i + 1, 2).toInt();
            const QString value = c.keyIn.hasField(n) ? c.keyIn.fieldText(n) : QString();
            referenced = referenced || !value.isEmpty();
            f += value.isEmpty() ? QStringLiteral("0") : value;
            i += 2;
        } else {
            f += formula[i];
        }
    }
    if (referenced || isBlank(textOf(c)))
        setText(c, f);
    else
        setText(c, text::trimmed(textOf(c)));
}

namespace {

// Evaluates the field's text; `leaving` refuses the entry when the expression is refused.
void calculate(StepContext& c, bool leaving) {
    if (textOf(c).isEmpty()) {
        c.keyIn.alert(kNoFormula, QStringLiteral("提示"), true);
    } else {
        const QString text = calculatorText(textOf(c));
        setText(c, text);
        ExpCalc calc;
        calc.ResetVariables();
        QString expression = text;
        if (const qsizetype at = text.indexOf(QLatin1String("@@")); at >= 0) {
            expression = text.left(at);
            calc.DefineVariables(text.mid(at + 2));
        }
        double value = 0;
        QString report;
        QString shown;
        if (calc.EvaluateExpression(expression, value, report)) {
            const auto p2 = readCount(c.step.p2);
            std::optional<int> places;
            if (p2 && *p2 <= 0 && *p2 > -16)
                places = int(-*p2);
            shown = valueText(value, places);
        }
        if (shown.isEmpty()) {
            c.keyIn.alert(kBadFormula, QStringLiteral("出錯"), true);
            setText(c, QString());
            if (leaving)
                c.keyIn._AcErr = true;
        } else {
            setText(c, shown);
        }
    }
    if (textOf(c) == QLatin1String("0"))
        setText(c, QString());
}

} // namespace

void AcCalRun(StepContext& c) {
    calculate(c, true);
}

void AcFCal(StepContext& c) {
    AcShift(c);
    calculate(c, false);
}

} // namespace entry::ops
