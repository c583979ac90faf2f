// Values computed when a field is entered: sums of other fields, products, formulas over other
// fields, tax on the amount before the field, and rounding. The arithmetic is exact money
// (Money.h); a value or result out of its range is told and leaves the field as it was.

#include "Money.h"
#include "OpHelpers.h"
#include "Ops.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"

namespace entry::ops {

namespace {

const QString kDefaultRate = QStringLiteral("0.05");

// Runs `compute`; a value out of range is told instead.
template <typename F> void guarded(StepContext& c, F compute) {
    try {
        compute();
    } catch (const MoneyRange& e) {
        c.keyIn.alert(e.message());
    }
}

// The value of field `n` read as money; nothing when it is no field or no number.
std::optional<Money> fieldMoney(const StepContext& c, int n) {
    if (!c.keyIn.hasField(n))
        return std::nullopt;
    return readMoney(c.keyIn.fieldText(n));
}

// A sum or formula result: zero empties the field, anything else is written in shortest form.
void writeResult(StepContext& c, Money total) {
    setText(c, total == 0 ? QString() : moneyText(total));
}

// A digits parameter: 0 when empty or unreadable.
int digitsOf(const QString& p) {
    const auto d = readCount(p);
    return d && *d > -40 && *d < 40 ? int(*d) : 0;
}

// The rate parameter: the default when empty, nothing when it is no number.
std::optional<Money> rateOf(const QString& p) {
    return readMoney(isBlank(p) ? kDefaultRate : p);
}

Money exclusiveTax(Money amount, Money rate, int digits) {
    return roundAt(mul(amount, rate), digits);
}

Money inclusiveTax(Money amount, Money rate, int digits) {
    const Money net = roundAt(div(amount, add(10000, rate)), digits);
    return roundAt(sub(amount, net), digits);
}

// The amount of field n - 1 taxed by `tax`; a non-number amount stops silently.
void taxOn(StepContext& c, Money (*tax)(Money, Money, int), const QString& rateParam, int digits) {
    guarded(c, [&] {
        const auto amount = fieldMoney(c, c.field - 1);
        const auto rate = rateOf(rateParam);
        if (!amount || !rate)
            return;
        if (add(10000, *rate) == 0 && tax == inclusiveTax)
            return;
        setText(c, moneyText(tax(*amount, *rate, digits)));
    });
}

} // namespace

void AcFAMount(StepContext& c) {
    const QString& hint = c.keyIn.field(c.field).hint;
    const auto count = readCount(hint);
    if (!count || c.field - *count <= 0) {
        c.keyIn.alert(QStringLiteral("金額加總「欄位數目」未設定"));
        return;
    }
    guarded(c, [&] {
        Money total = 0;
        for (qint64 n = c.field - *count; n < c.field; ++n)
            if (const auto v = fieldMoney(c, int(n)))
                total = add(total, *v);
        writeResult(c, total);
    });
}

void AcFAMountD(StepContext& c) {
    const QString hint = text::trimmed(c.keyIn.field(c.field).hint);
    if (c.field <= hint.size() / 2) {
        c.keyIn.alert(QStringLiteral("金額加總「欄位位置」未設定"));
        return;
    }
    guarded(c, [&] {
        Money total = 0;
        for (const int n : fieldRefs(c, hint, Ref::Offset))
            if (const auto v = fieldMoney(c, n))
                total = add(total, *v);
        writeResult(c, total);
    });
}

void AcFCalculate(StepContext& c) {
    const QString hint = text::trimmed(c.keyIn.field(c.field).hint);
    const int terms = int(hint.size() / 3);
    if (c.field <= terms) {
        c.keyIn.alert(QStringLiteral("未指定欄位計算"));
        return;
    }
    guarded(c, [&] {
        Money total = 0;
        for (int i = 0; i < terms; ++i) {
            const QString term = hint.mid(i * 3, 3);
            const int n = fieldRefs(c, term.left(2), Ref::Offset).value(0);
            const auto v = fieldMoney(c, n);
            if (!v)
                continue;
            switch (term[2].unicode()) {
            case '+':
                total = add(total, *v);
                break;
            case '-':
                total = sub(total, *v);
                break;
            case '*':
                total = mul(total, *v);
                break;
            case '/':
                if (*v != 0) // a zero divisor is skipped like a non-number
                    total = div(total, *v);
                break;
            default:
                break;
            }
        }
        writeResult(c, total);
    });
}

void AcFTotal(StepContext& c) {
    guarded(c, [&] {
        const auto a = fieldMoney(c, c.field - 2);
        const auto b = fieldMoney(c, c.field - 1);
        if (a && b)
            setText(c, moneyText(mul(*a, *b)));
    });
}

void AcFWithoutVAT(StepContext& c) {
    taxOn(c, exclusiveTax, c.step.p1, digitsOf(c.step.p2));
}

void AcFIncludeVAT(StepContext& c) {
    taxOn(c, inclusiveTax, c.step.p1, digitsOf(c.step.p2));
}

void AcFCalTax(StepContext& c) {
    // "2" chooses the tax contained in the amount at the default rate; any other P1 is the rate
    // of the tax added to it.
    if (text::trimmed(c.step.p1) == QLatin1String("2"))
        taxOn(c, inclusiveTax, QString(), 0);
    else
        taxOn(c, exclusiveTax, c.step.p1, 0);
}

void AcFRounding(StepContext& c) {
    const auto value = readNumber(textOf(c));
    if (!value)
        return;
    const int digits = digitsOf(c.step.p1);
    guarded(c, [&] { setText(c, scaledText(scaledOf(*value, digits), digits)); });
}

} // namespace entry::ops
