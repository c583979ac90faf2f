#pragma once
// Exact decimal arithmetic for the computed values: money in ten-thousandths held in 64 bits
// (products and quotients through a 128-bit intermediate), rounding of decimal texts at a power
// of ten, and the shortest decimal form of a result. A value or result that does not fit raises
// MoneyRange instead of wrapping.

#include "platform/base/Error.h"
#include "platform/text/Text.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace entry::ops {

// A value or result beyond the 64-bit ten-thousandths range.
class MoneyRange : public quillon::Error {
public:
    MoneyRange();
};
inline const QString kMoneyRangeMessage = QStringLiteral("金額超出計算範圍");

enum class Tie { AwayFromZero, ToEven };

// The value rounded to a multiple of 10^power, counted in those multiples; MoneyRange when the
// count does not fit 64 bits.
qint64 scaledOf(const text::DecimalText& d, int power, Tie tie = Tie::AwayFromZero);
// A count of 10^power in its shortest decimal form ("1500", "12.5", "-0.03"; zero is "0").
QString scaledText(qint64 units, int power);

// Money: ten-thousandths.
using Money = qint64;
inline Money moneyOf(const text::DecimalText& d) {
    return scaledOf(d, -4);
}
inline QString moneyText(Money m) {
    return scaledText(m, -4);
}
// A field text read as money; nothing when it is no number.
std::optional<Money> readMoney(const QString& s);
Money add(Money a, Money b);
Money sub(Money a, Money b);
Money mul(Money a, Money b); // rounded half away from zero to ten-thousandths
Money div(Money a, Money b); // the same; b must not be 0
// Rounded half away from zero at 10^digits (0 units, -2 hundredths, 2 hundreds).
Money roundAt(Money m, int digits);

} // namespace entry::ops
