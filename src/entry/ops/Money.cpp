/*
 * Implements the exact money arithmetic. Each operation widens its 64-bit operands to a 128-bit
 * value and computes there, and narrow brings the result back, raising MoneyRange outside ±qint64
 * max. Products and quotients are rescaled by 10000 through divRound, which rounds half away from
 * zero. scaledOf rounds a decimal text's digit string at a power of ten. It picks a cut point and
 * a round-up flag, then accumulates the kept digits. scaledText turns a count back into its
 * shortest text.
 */
#include "Money.h"

#include "OpHelpers.h"

#include <limits>

namespace entry::ops {

namespace {

using Wide = __int128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

qint64 narrow(Wide v) {
    // The range is symmetric: qint64's minimum is refused too, so negating any result stays in
    // range.
    if (v > Wide(kMax) || v < -Wide(kMax))
        throw MoneyRange();
    return qint64(v);
}

Wide pow10(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// |a| / b rounded half away from zero (b > 0), the sign of a kept.
Wide divRound(Wide a, Wide b) {
    const bool negative = a < 0;
    const Wide m = negative ? -a : a;
    Wide q = m / b;
    // Twice the remainder at or above b means half or more: a = -25, b = 10 gives 2 remainder 5,
    // so 3, then -3.
    if ((m % b) * 2 >= b)
        ++q;
    return negative ? -q : q;
}

} // namespace

MoneyRange::MoneyRange() : quillon::Error(kMoneyRangeMessage) {}

qint64 scaledOf(const text::DecimalText& d, int power, Tie tie) {
    const QString digits = d.integer + d.fraction;
    // The digit at index i stands for 10^(integer digits - 1 - i); keep those at 10^power and up.
    const qsizetype keep = d.integer.size() - power;
    QString kept;
    bool up = false;
    // Worked example for 12.3 at power -4: keep is 6, digits "123" are padded to "123000". A
    // negative keep leaves kept empty and up false, so the result is 0.
    if (keep >= digits.size()) {
        kept = digits + QString(keep - digits.size(), QLatin1Char('0'));
    } else if (keep >= 0) {
        kept = digits.left(keep);
        const QChar first = digits[keep];
        if (tie == Tie::AwayFromZero) {
            up = first >= QLatin1Char('5');
        } else {
            bool beyondHalf = first > QLatin1Char('5');
            if (first == QLatin1Char('5'))
                for (qsizetype i = keep + 1; i < digits.size() && !beyondHalf; ++i)
                    beyondHalf = digits[i] != QLatin1Char('0');
            const bool odd = !kept.isEmpty() && (kept.back().digitValue() % 2) == 1;
            // Only an exact half goes to the even neighbour: "2.5" at power 0 stays 2 and "3.5"
            // becomes 4. An empty kept counts as even, so "0.5" gives 0.
            up = beyondHalf || (first == QLatin1Char('5') && !beyondHalf && odd);
        }
    }
    Wide units = 0;
    for (const QChar ch : kept) {
        // Leading zeros are skipped so the overflow check below runs on the value, one digit at a
        // time.
        if (units == 0 && ch == QLatin1Char('0'))
            continue;
        units = units * 10 + ch.digitValue();
        if (units > Wide(kMax))
            throw MoneyRange();
    }
    if (up)
        ++units;
    return narrow(d.negative ? -units : units);
}

QString scaledText(qint64 units, int power) {
    if (units == 0)
        return QStringLiteral("0");
    const bool negative = units < 0;
    QString digits = QString::number(negative ? -units : units);
    if (power >= 0) {
        digits += QString(power, QLatin1Char('0'));
    } else {
        const int places = -power;
        if (digits.size() <= places)
            digits = QString(places - digits.size() + 1, QLatin1Char('0')) + digits;
        QString fraction = digits.right(places);
        const QString integer = digits.left(digits.size() - places);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        digits = fraction.isEmpty() ? integer : integer + QLatin1Char('.') + fraction;
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

std::optional<Money> readMoney(const QString& s) {
    const auto d = readNumber(s);
    if (!d)
        return std::nullopt;
    return moneyOf(*d);
}

Money add(Money a, Money b) {
    return narrow(Wide(a) + b);
}

Money sub(Money a, Money b) {
    return narrow(Wide(a) - b);
}

Money mul(Money a, Money b) {
    return narrow(divRound(Wide(a) * b, 10000));
}

Money div(Money a, Money b) {
    // The dividend is scaled up by 10000 first: 3 (30000) / 2 (20000) is 300000000 / 20000 =
    // 15000, that is 1.5.
    const Wide n = Wide(a) * 10000;
    // divRound needs a positive divisor, so a negative b flips both signs.
    return narrow(b < 0 ? divRound(-n, -Wide(b)) : divRound(n, b));
}

Money roundAt(Money m, int digits) {
    // The shift counts in ten-thousandths: digits -2 gives unit 100, so 1.2345 (12345) becomes
    // 12300. Past 10^19 every qint64 is below half a unit, so the result is 0.
    const int shift = digits + 4;
    if (shift <= 0)
        return m;
    if (shift > 19)
        return 0;
    const Wide unit = pow10(shift);
    return narrow(divRound(m, unit) * unit);
}

} // namespace entry::ops
