/*
 * Writes exact money amounts and numbers as Chinese capital numerals or English cheque words, and
 * checks and pads short texts. currToCapital takes a magnitude in 1/10000 units and rounds it half
 * to even to the wanted decimals. It then fills a fixed buffer from the end, one position (digit
 * plus unit) at a time. numToCapital first turns the double into plain decimal text through
 * numberText, then writes it in groups of four digits. NumToEnglish splits text into integer and
 * cents and passes each to EnglishGroups, which calls EnglishHundreds for each group of three.
 * AmountFromText produces the same 1/10000 count that the CurrToCapital functions take.
 */
#include "processing/AmountWords.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace amountwords {

namespace {

// ---- Capital numerals -------------------------------------------------------------------------

// Positions of a four-decimal amount count from the smallest unit: 0 is 1/10000, 4 is the unit (元),
// 8 ten thousand (萬), 12 hundred million (億), 16 10^12 (兆), 18 10^14.
constexpr int kUnitPosition = 4;
// The largest qint64 magnitude, about 9.2 × 10^14 元, has its top digit at 10^14 元, which is
// position 18.
constexpr int kLastPosition = 18;

// The units string has one character per position, indexed by position, so units[4] is 元 and
// units[8] is the ten-thousand unit.
struct AmountStyle {
    const char16_t* digits; // 10 characters
    const char16_t* units;  // kLastPosition + 1 characters
    char16_t minus;
};

// Holds only digits, group names, point and sign; the in-group units and 兆 below are shared by all
// three styles.
struct NumberStyle {
    const char16_t* digits;
    char16_t tenThousand;
    char16_t hundredMillion;
    char16_t point;
    char16_t minus;
};

constexpr AmountStyle kAmountTW{u"零壹貳參肆伍陸柒捌玖", u"毫厘分角元拾佰仟萬拾佰仟億拾佰仟兆拾佰", u'負'};
constexpr AmountStyle kAmountHK{u"零壹貳叁肆伍陸柒捌玖", u"毫厘分角元拾佰仟萬拾佰仟億拾佰仟兆拾佰", u'負'};
constexpr AmountStyle kAmountCN{u"零壹贰叁肆伍陆柒捌玖", u"毫厘分角元拾佰仟万拾佰仟亿拾佰仟兆拾佰", u'负'};

constexpr NumberStyle kNumberTW{u"零壹貳參肆伍陸柒捌玖", u'萬', u'億', u'點', u'負'};
constexpr NumberStyle kNumberHK{u"零壹貳叁肆伍陸柒捌玖", u'萬', u'億', u'點', u'負'};
constexpr NumberStyle kNumberCN{u"零壹贰参肆伍陆柒捌玖", u'万', u'亿', u'点', u'负'};

// Units inside a group of four digits, by place (1 is the lowest) and the name of the fourth group.
constexpr char16_t kInGroupUnits[] = u" 拾佰仟";
constexpr char16_t kTrillion = u'兆';

// Divisors for dropping 1 to 4 decimal places; index 0 is never used.
constexpr std::array<quint64, 5> kPowersOfTen{1, 10, 100, 1000, 10000};

// Longest result: sign plus 19 positions of digit and unit.
constexpr int kAmountBufferSize = 1 + 2 * (kLastPosition + 1);

// Divides by `divisor`, rounding the remainder half to even.
quint64 divideHalfEven(quint64 value, quint64 divisor) {
    // For example, 125/10 gives 12 (12 is even), 135/10 gives 14 and 126/10 gives 13. The
    // remainder is below a divisor of at most 10000, so doubling it cannot overflow.
    quint64 quotient = value / divisor;
    const quint64 remainder = value % divisor;
    const quint64 twice = remainder * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 == 1))
        ++quotient;
    return quotient;
}

bool isNonZeroDigit(const AmountStyle& style, char16_t c) {
    for (int d = 1; d <= 9; ++d)
        if (style.digits[d] == c)
            return true;
    return false;
}

// Builds the text from its end: the lowest non-zero digit first, then each higher digit with its
// unit, zeros collapsed into one 零 and the unit of an all-zero ten-thousand group left out.
QString currToCapital(const AmountStyle& style, int decimals, qint64 amount) {
    if (decimals < 0)
        throw RangeError(QStringLiteral("decimals must be 0 to 4, got %1").arg(decimals));
    // With decimals 2, two places are dropped: 123456 (12.3456) divided by 100 leaves remainder
    // 56, twice is 112 > 100, so 1235 (12.35).
    const int dropped = decimals >= 4 ? 0 : 4 - decimals;
    const bool negative = amount < 0;
    // Unsigned magnitude: the most negative amount has no positive counterpart in qint64.
    quint64 magnitude = negative ? 0 - static_cast<quint64>(amount) : static_cast<quint64>(amount);
    if (dropped > 0)
        magnitude = divideHalfEven(magnitude, kPowersOfTen[dropped]);
    if (magnitude == 0) {
        const char16_t zeroText[] = {style.digits[0], style.units[kUnitPosition], u' '};
        return QString(reinterpret_cast<const QChar*>(zeroText), 3);
    }

    char16_t buffer[kAmountBufferSize];
    int start = kAmountBufferSize;
    auto prepend = [&](char16_t c) { buffer[--start] = c; };
    const char16_t zero = style.digits[0];

    // The rounded magnitude's lowest digit stands for 10^dropped units, so counting starts there;
    // 2 is 分. Trailing zeros are skipped, and the loop ends because magnitude is non-zero.
    int position = dropped;
    int digit = static_cast<int>(magnitude % 10);
    while (digit == 0) {
        magnitude /= 10;
        ++position;
        digit = static_cast<int>(magnitude % 10);
    }
    magnitude /= 10;

    // The blank is added when the lowest digit is 角 or higher. A lowest digit above 元 needs 元
    // after it. If that digit also sits inside the 萬, 億 or 兆 group but not at its bottom, it needs
    // the group's name too. For example, position 10 gives …佰萬元 followed by the blank. Trace for
    // 150.00 with decimals 2: 15000 gives 伍 at position 5, so "伍拾元 ", then 壹 at 6 gives "壹佰伍拾元 ".
    if (position >= 3)
        prepend(u' ');
    if (position > kUnitPosition)
        prepend(style.units[kUnitPosition]);
    if (position > 16)
        prepend(style.units[16]);
    else if (position > 12 && position < 16)
        prepend(style.units[12]);
    else if (position > 8 && position < 12)
        prepend(style.units[8]);
    prepend(style.units[position]);
    prepend(style.digits[digit]);

    // 1: zeros seen since the last digit written; -1: the current group has been all zeros so far.
    int zeroState = 0;
    while (magnitude > 0) {
        ++position;
        digit = static_cast<int>(magnitude % 10);
        magnitude /= 10;
        // At a group boundary (元, 萬, 億, 兆) the unit is written even for a zero digit, with any
        // pending 零 between it and the text below. For example, 10.05 with decimals 2 gives
        // 壹拾元零伍分.
        if (position % 4 == 0) {
            if (zeroState == 1) {
                prepend(zero);
            } else if (zeroState == -1 && position > 8) {
                // State -1 means the last character prepended is the unit of a group whose digits
                // were all zero, so stepping start forward removes it. For 100001000 元, 萬 is
                // removed and 零 added because the next character, 壹, is a non-zero digit: 壹億零壹仟元.
                // For 100000001 元 the next character is already 零, so none is added. Requiring
                // position > 8 keeps the 元 at position 4.
                ++start; // the unit of the all-zero group below
                if (isNonZeroDigit(style, buffer[start]))
                    prepend(zero);
            }
            prepend(style.units[position]);
            if (digit != 0) {
                prepend(style.digits[digit]);
                zeroState = 0;
            } else {
                zeroState = -1;
            }
        } else if (digit != 0) {
            if (zeroState == 1)
                prepend(zero);
            prepend(style.units[position]);
            prepend(style.digits[digit]);
            zeroState = 0;
        } else if (zeroState == 0) {
            zeroState = 1;
        }
    }
    if (negative)
        prepend(style.minus);
    return QString(reinterpret_cast<const QChar*>(buffer + start), kAmountBufferSize - start);
}

// Fixed-notation text of `number` rounded to 15 significant digits, without trailing zeros.
QString numberText(double number) {
    if (!std::isfinite(number))
        throw RangeError(QStringLiteral("cannot write %1 in capital numerals").arg(number));
    if (number == 0)
        return QStringLiteral("0");
    char text[64];
    // Precision 14 in scientific form gives 15 significant digits. For example, 12.5 becomes
    // "1.25000000000000e+01", giving digits 125 and exponent 1, then "12.5".
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::scientific, 14);
    // Shape: [-]d.dddddddddddddde[+-]xx
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::string digits;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    ++p;
    // from_chars for an int accepts a leading minus but not a plus, so the plus is stepped over.
    if (*p == '+')
        ++p;
    int exponent = 0;
    std::from_chars(p, written.ptr, exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // The check comes after rounding to 15 digits, so 999999999999999.9 rounds to exponent 15 and
    // is refused.
    if (exponent > 14 || exponent < -5)
        throw RangeError(
            QStringLiteral("%1 is outside the range of capital numerals (0.00001 to below 10^15)")
                .arg(number, 0, 'g', 17));

    std::string result = negative ? "-" : "";
    // For example, 0.00123 has exponent -3, giving "0.", two zeros, then "123".
    if (exponent < 0) {
        result += "0.";
        result.append(static_cast<size_t>(-exponent - 1), '0');
        result += digits;
    } else {
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        // When the digits do not fill the integer part, zeros follow: 1.5e3 has digits "15" and 4
        // integer digits, giving "1500".
        if (digits.size() <= integerDigits) {
            result += digits;
            result.append(integerDigits - digits.size(), '0');
        } else {
            result += digits.substr(0, integerDigits);
            result += '.';
            result += digits.substr(integerDigits);
        }
    }
    return QString::fromLatin1(result);
}

int digitValue(QChar c, const QString& text) {
    if (c < u'0' || c > u'9')
        throw ConversionError(QStringLiteral("\"%1\" is not a digit in \"%2\"").arg(QString(c), text));
    return c.unicode() - u'0';
}

QString numToCapital(const NumberStyle& style, double number) {
    QString text = numberText(number);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype pointAt = text.indexOf(u'.');
    const QString integer = pointAt < 0 ? text : text.left(pointAt);
    const char16_t zero = style.digits[0];
    // Indexed by group from the right; group 0 takes no name.
    const char16_t groupNames[] = {0, style.tenThousand, style.hundredMillion, kTrillion};

    QString result;
    // Starting true means trailing zeros of the lowest group write no 零.
    bool lastWasZero = true; // carries over from group to group
    // Four groups hold 16 digits, more than the 15 numberText can give.
    const qsizetype groupCount = std::min<qsizetype>((integer.size() + 3) / 4, 4);
    for (qsizetype group = 0; group < groupCount; ++group) {
        QString words;
        for (int place = 1; place <= 4; ++place) {
            const qsizetype index = integer.size() - 1 - (group * 4 + place - 1);
            if (index < 0)
                break;
            const int digit = digitValue(integer[index], text);
            // A zero writes 零 only when a non-zero digit already stands to its right and it is not
            // its group's lowest place. For example, 10010 gives 壹萬零壹拾.
            if (digit == 0) {
                if (!lastWasZero && place != 1)
                    words.prepend(QChar(zero));
                lastWasZero = true;
            } else {
                if (place != 1)
                    words.prepend(QChar(kInGroupUnits[place - 1]));
                words.prepend(QChar(style.digits[digit]));
                lastWasZero = false;
            }
        }
        // An all-zero group writes no name; it adds 零 unless the result is empty or already starts
        // with 零. So 100001000 gives 壹億零壹仟 and 100000 gives 壹拾萬.
        if (words.isEmpty()) {
            if (!result.isEmpty() && !result.startsWith(QChar(zero)))
                result.prepend(QChar(zero));
        } else if (group == 0) {
            result = words;
        } else {
            result = words + QChar(groupNames[group]) + result;
        }
    }
    // Fraction digits are written one by one, without units.
    if (pointAt >= 0) {
        result += QChar(style.point);
        for (qsizetype i = pointAt + 1; i < text.size(); ++i)
            result += QChar(style.digits[digitValue(text[i], text)]);
    }
    // For example, 0.5 gives no integer words, then 點伍, then 零點伍.
    if (result.isEmpty())
        result = QChar(zero);
    else if (result.startsWith(QChar(style.point)))
        result.prepend(QChar(zero));
    if (negative)
        result.prepend(QChar(style.minus));
    return result;
}

// ---- English words ----------------------------------------------------------------------------

const char* const kOnes[] = {"",         "ONE",     "TWO",     "THREE",     "FOUR",     "FIVE",    "SIX",
                             "SEVEN",    "EIGHT",   "NINE",    "TEN",       "ELEVEN",   "TWELVE",  "THIRTEEN",
                             "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char* const kTens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                             "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
// Indexed by group counted from the right; entries 0 and 1 are empty, so fraction digits and the
// last group get no name. Each name's trailing blank separates it from the next group.
const char* const kGroupNames[] = {"", "", "THOUSAND ", "MILLION ", "BILLION "};
// Four groups of three digits give the twelve-digit limit.
constexpr int kMaxGroups = 4;

// Throws ConversionError at the first character that is not a digit.
void requireDigits(const QString& text) {
    for (QChar c : text)
        digitValue(c, text);
}

} // namespace

QString CurrToCapitalTW(int decimals, qint64 amount) {
    return currToCapital(kAmountTW, decimals, amount);
}
QString CurrToCapitalHK(int decimals, qint64 amount) {
    return currToCapital(kAmountHK, decimals, amount);
}
QString CurrToCapitalCN(int decimals, qint64 amount) {
    return currToCapital(kAmountCN, decimals, amount);
}

QString NumToCapitalTW(double number) {
    return numToCapital(kNumberTW, number);
}
QString NumToCapitalHK(double number) {
    return numToCapital(kNumberHK, number);
}
QString NumToCapitalCN(double number) {
    return numToCapital(kNumberCN, number);
}

QString EnglishHundreds(const QString& digits, int group, int groupCount) {
    requireDigits(digits);
    if (digits.size() > 3)
        throw RangeError(QStringLiteral("\"%1\" has more than three digits").arg(digits));
    QStringView rest(digits);
    // Leading zeros go first: "007" becomes "7", and "000" gives an empty text.
    while (!rest.isEmpty() && rest.front() == u'0')
        rest = rest.mid(1);
    if (rest.isEmpty())
        return {};
    QString words;
    // Three digits left means a hundreds digit. For example, "305" gives THREE HUNDRED, then its
    // remaining zeros are stripped to "5", giving THREE HUNDRED FIVE.
    if (rest.size() == 3) {
        words = QLatin1String(kOnes[rest[0].unicode() - u'0']);
        words += QLatin1String(" HUNDRED");
        rest = rest.mid(1);
        while (!rest.isEmpty() && rest.front() == u'0')
            rest = rest.mid(1);
        if (rest.isEmpty())
            return words;
    }
    if (!words.isEmpty())
        words += u' ';
    // The last group of a number of several groups, without hundreds, starts with a blank.
    if (group == 1 && groupCount != 1 && words.isEmpty())
        words += u' ';
    // One or two digits remain. For example, 15 gives FIFTEEN, 40 gives FORTY and 34 gives
    // THIRTY-FOUR.
    const int n = rest.toInt();
    if (n < 20)
        words += QLatin1String(kOnes[n]);
    else if (n % 10 == 0)
        words += QLatin1String(kTens[n / 10]);
    else {
        words += QLatin1String(kTens[n / 10]);
        words += u'-';
        words += QLatin1String(kOnes[n % 10]);
    }
    return words;
}

QString EnglishGroups(const QString& text) {
    const qsizetype pointAt = text.indexOf(u'.');
    QString integer = pointAt < 0 ? text : text.left(pointAt);
    // Zeros are added in front to make whole groups: "1234" becomes "001234", which has two
    // groups.
    while (integer.size() % 3 != 0)
        integer.prepend(u'0');
    const int groupCount = static_cast<int>(integer.size() / 3);
    if (groupCount > kMaxGroups)
        throw RangeError(QStringLiteral("\"%1\" has more than twelve integer digits").arg(text));
    QString words;
    for (int i = 0; i < groupCount; ++i) {
        const int group = groupCount - i;
        const QString digits = integer.mid(i * 3, 3);
        words += EnglishHundreds(digits, group, groupCount);
        // An all-zero group gets no name, so 1000000 gives "ONE MILLION ".
        if (digits != QLatin1String("000")) {
            words += u' ';
            words += QLatin1String(kGroupNames[group]);
        }
    }
    // The fraction is one group numbered 0, without a name. More than three fraction digits make
    // EnglishHundreds throw RangeError.
    if (pointAt >= 0 && pointAt + 1 < text.size())
        words += EnglishHundreds(text.mid(pointAt + 1), 0, groupCount);
    return words;
}

QString NumToEnglish(const QString& amount) {
    // The minus sign is tested before parsing, so it raises RangeError. A plus sign, which
    // readDecimal accepts, is refused below as ConversionError.
    if (amount.startsWith(u'-'))
        throw RangeError(
            QStringLiteral("negative amount \"%1\" cannot be written in English words").arg(amount));
    const std::optional<text::DecimalText> number = text::readDecimal(amount);
    if (!number || amount.startsWith(u'+'))
        throw ConversionError(QStringLiteral("\"%1\" is not a decimal number").arg(amount));
    const QString& integer = number->integer;
    const QString& fraction = number->fraction;
    if (integer.size() > 3 * kMaxGroups)
        throw RangeError(QStringLiteral("\"%1\" has more than twelve integer digits").arg(amount));
    for (qsizetype i = 2; i < fraction.size(); ++i)
        if (fraction[i] != u'0')
            throw RangeError(QStringLiteral("\"%1\" has a fraction smaller than a cent").arg(amount));
    // Tenths and hundredths: "5" is 50 cents.
    const QString cents = (fraction.left(2) + QLatin1String("00")).left(2);

    // Trace for "1234.50": the integer part gives "ONE THOUSAND TWO HUNDRED THIRTY-FOUR ". " AND "
    // is added, then "FIFTY " from the cents, then "CENT ONLY".
    const QString integerWords = integer.isEmpty() ? QString() : EnglishGroups(integer);
    if (cents == QLatin1String("00"))
        return integerWords.isEmpty() ? QString() : integerWords + QLatin1String("ONLY");
    QString words = integerWords;
    if (!words.isEmpty())
        words += QLatin1String(" AND ");
    return words + EnglishGroups(cents) + QLatin1String("CENT ONLY");
}

// ---- Text helpers -----------------------------------------------------------------------------

QString ReverseText(const QString& text) {
    QString result;
    result.reserve(text.size());
    // For a surrogate pair, the high then the low half is emitted, so the pair stays valid.
    for (qsizetype i = text.size(); i > 0;) {
        --i;
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) {
            result += text[i - 1];
            result += text[i];
            --i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The length counts the sign: -5 with length 3 gives "-05". Text already long enough comes back
// unchanged.
QString ZeroPadNumber(qint64 value, qint64 length) {
    QString digits = QString::number(value);
    if (digits.size() >= length)
        return digits;
    const qsizetype signLength = value < 0 ? 1 : 0;
    digits.insert(signLength, QString(length - digits.size(), u'0'));
    return digits;
}

QString BlankPadText(const QString& text, qint64 length) {
    if (text.size() >= length)
        return text;
    return text + QString(length - text.size(), u' ');
}

bool CheckIdNumber(const QString& text) {
    // Letter codes A ... Z.
    static constexpr int kLetterCodes[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                                             22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};
    if (text.size() != 10)
        return false;
    char16_t letter = text[0].unicode();
    if (letter >= u'a' && letter <= u'z')
        letter = static_cast<char16_t>(letter - u'a' + u'A');
    if (letter < u'A' || letter > u'Z')
        return false;
    // The letter's two-digit code adds its tens digit plus nine times its units digit; a code of
    // 10 adds 1 + 9×0 = 1.
    const int code = kLetterCodes[letter - u'A'];
    int sum = code / 10 + 9 * (code % 10);
    // The first eight digits weigh 8 down to 1, and the check digit weighs 1. The number is valid
    // when the total is a multiple of 10.
    static constexpr int kWeights[9] = {8, 7, 6, 5, 4, 3, 2, 1, 1};
    for (int i = 0; i < 9; ++i) {
        const QChar c = text[i + 1];
        if (c < u'0' || c > u'9')
            return false;
        sum += kWeights[i] * (c.unicode() - u'0');
    }
    return sum % 10 == 0;
}

bool CheckBusinessNo(const QString& text) {
    if (text.size() != 8)
        return false;
    static constexpr int kWeights[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        const int product = kWeights[i] * (c.unicode() - u'0');
        // Each product counts as the sum of its digits: 7 × 4 = 28 adds 2 + 8 = 10.
        sum += product / 10 + product % 10;
    }
    if (sum % 5 == 0)
        return true;
    // With 7 in the seventh place the product 28 may also count as 1 instead of 10.
    return text[6] == u'7' && (sum - 9) % 5 == 0;
}

qint64 AmountFromText(const QString& text) {
    const std::optional<text::DecimalText> number = text::readDecimal(text);
    if (!number)
        throw ConversionError(QStringLiteral("\"%1\" is not a decimal number").arg(text));
    // Magnitude in 1/10000 units; the negative limit is one larger than the positive one.
    const quint64 limit = number->negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                           : quint64(std::numeric_limits<qint64>::max());
    const auto tooLarge = [&text]() {
        return RangeError(QStringLiteral("\"%1\" is outside the amount range "
                                         "-922337203685477.5808 to 922337203685477.5807")
                              .arg(text));
    };
    quint64 units = 0;
    for (const QChar c : number->integer) {
        const quint64 digit = c.unicode() - u'0';
        // Testing before multiplying guarantees that units × 10 + digit stays at or below the
        // limit.
        if (units > (limit - digit) / 10)
            throw tooLarge();
        units = units * 10 + digit;
    }
    // The integer part must leave room for scaling by 10000, so 922337203685478 is refused.
    if (units > limit / 10000)
        throw tooLarge();
    units *= 10000;
    // Fraction digits weigh 1000, 100, 10 and 1: "12.34" gives 120000 + 3000 + 400 = 123400. After
    // the fourth digit the scale is 0, and only zeros pass.
    quint64 scale = 1000;
    for (const QChar c : number->fraction) {
        const quint64 digit = c.unicode() - u'0';
        if (scale == 0) {
            if (digit != 0)
                throw RangeError(QStringLiteral("\"%1\" has more than four decimals").arg(text));
            continue;
        }
        if (digit * scale > limit - units)
            throw tooLarge();
        units += digit * scale;
        scale /= 10;
    }
    // For the negative limit 2^63, 0 - units as unsigned, cast to qint64, gives the most negative
    // value.
    if (number->negative)
        return units == 0 ? 0 : static_cast<qint64>(0 - units);
    return static_cast<qint64>(units);
}

} // namespace amountwords
