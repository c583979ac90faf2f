#include "NumberOps.h"

#include "AmountWords.h"
#include "ChainEngine.h"
#include "platform/fb/FbValue.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace processing {

using amountwords::ConversionError;
using amountwords::RangeError;
using fb::Decimal;
using fb::Value;

namespace {

// ---- reading numbers ----------------------------------------------------------------------

// Digits an exact decimal holds (a 64-bit count of units).
constexpr int kMaxDigits = 18;

[[noreturn]] void notANumber(const QString& text) {
    throw ConversionError(QString("「%1」不是數字").arg(text));
}

[[noreturn]] void outOfRange(const QString& text) {
    throw RangeError(QString("「%1」超出範圍").arg(text));
}

// A number as written; blanks around it are allowed.
text::DecimalText numberParts(const QString& text) {
    const auto d = text::readDecimal(text::trimmed(text));
    if (!d)
        notANumber(text);
    return *d;
}

// The exact value of a number text.
Decimal exactNumber(const QString& text) {
    const text::DecimalText d = numberParts(text);
    QString fraction = d.fraction;
    // Trailing zeros of the fraction carry no value; drop them before giving up.
    while (d.integer.size() + fraction.size() > kMaxDigits && fraction.endsWith('0'))
        fraction.chop(1);
    if (d.integer.size() + fraction.size() > kMaxDigits)
        outOfRange(text);
    const QString digits = d.integer + fraction;
    Decimal r{digits.isEmpty() ? 0 : digits.toLongLong(), int(fraction.size())};
    if (d.negative)
        r.units = -r.units;
    return r;
}

// A number for the floating-point conversions: read exactly, then written as a double.
double numberFromText(const QString& text) {
    const text::DecimalText d = numberParts(text);
    const QString plain = (d.negative ? "-" : "") + (d.integer.isEmpty() ? QString("0") : d.integer) +
                          (d.fraction.isEmpty() ? QString() : "." + d.fraction);
    return plain.toDouble();
}

// `d` with at most `scale` places, a tie going to the even neighbour.
Decimal roundedHalfEven(const Decimal& d, int scale) {
    if (d.scale <= scale)
        return d;
    qint64 f = 1;
    for (int i = scale; i < d.scale; ++i)
        f *= 10;
    qint64 q = d.units / f;
    const qint64 rem = d.units % f;
    const qint64 twice = (rem < 0 ? -rem : rem) * 2;
    if (twice > f || (twice == f && (q % 2 != 0)))
        q += d.units < 0 ? -1 : 1;
    return Decimal{q, scale};
}

QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// Plain text of a decimal with its scale, thousands grouped.
QString grouped(const Decimal& d) {
    QString t = d.toString();
    const bool neg = t.startsWith('-');
    if (neg)
        t.remove(0, 1);
    const qsizetype dot = t.indexOf('.');
    QString intPart = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot);
    QString r = groupThousands(intPart) + frac;
    if (neg && d.units != 0)
        r.prepend('-');
    return r;
}

const char16_t* digitTable(const QString& style) {
    if (style == "CN")
        return u"零壹贰参肆伍陆柒捌玖";
    if (style == "HK")
        return u"零壹貳叁肆伍陸柒捌玖";
    return u"零壹貳參肆伍陸柒捌玖";
}

// Boxes have no place for a sign.
void refuseNegative(const text::DecimalText& d, const QString& amount) {
    if (d.negative && !d.isZero())
        throw RangeError(QString("「%1」是負數，方格裡沒有負號的位置").arg(text::trimmed(amount)));
}

} // namespace

qint64 amountFromText(const QString& text) {
    // Ties at the fifth decimal round to even, as the four-decimal amount type does.
    const auto a = roundedHalfEven(exactNumber(text), 4).rescaled(4);
    if (!a)
        throw RangeError(QString("「%1」超出金額範圍").arg(text));
    return a->units;
}

QString formatThousands(const QString& number, std::optional<int> decimals) {
    const Decimal d = exactNumber(number);
    if (decimals) {
        const auto r = d.rescaled(std::max(0, *decimals));
        if (!r)
            outOfRange(number);
        return grouped(*r);
    }
    auto r = d.rescaled(std::min(d.scale, 4));
    if (!r)
        outOfRange(number);
    // Up to four places, trailing zero places and a trailing point dropped.
    while (r->scale > 0 && r->units % 10 == 0) {
        r->units /= 10;
        --r->scale;
    }
    return grouped(*r);
}

QString digitCapitals(const QString& digits, const QString& style) {
    const char16_t* table = digitTable(style);
    QString out;
    for (const QChar c : digits) {
        if (c == '.')
            continue;
        if (c < '0' || c > '9')
            throw ConversionError(QString("「%1」含有非數字的字元「%2」").arg(digits, c));
        out += QChar(table[c.unicode() - '0']);
    }
    return out;
}

QString wholeAmountDigits(const QString& amount) {
    const text::DecimalText d = numberParts(amount);
    refuseNegative(d, amount);
    if (!d.isWhole())
        throw RangeError(QString("「%1」的小數不是零，方格裡沒有小數的位置").arg(text::trimmed(amount)));
    return d.integer.isEmpty() ? QString("0") : d.integer;
}

QString centsDigits(const QString& amount) {
    const text::DecimalText d = numberParts(amount);
    refuseNegative(d, amount);
    for (qsizetype i = 2; i < d.fraction.size(); ++i)
        if (d.fraction[i] != '0')
            throw RangeError(QString("「%1」有分以下的小數，方格只到分").arg(text::trimmed(amount)));
    const QString cents = (d.fraction.left(2) + "00").left(2);
    return (d.integer.isEmpty() ? QString("0") : d.integer) + cents;
}

QString tenThousandsText(const QString& amount) {
    const Decimal d = exactNumber(amount);
    const auto whole = d.rescaled(0);
    if (!whole || !(Decimal{whole->units, 0} == d))
        throw ConversionError(QString("「%1」不是整數金額").arg(amount));
    // The amount in 1/10000 units must fit the amount type.
    if (whole->units > 922337203685477 || whole->units < -922337203685477)
        throw RangeError(QString("「%1」超出金額範圍").arg(amount));
    const QString full = text::trimmed(amountwords::CurrToCapitalTW(4, whole->units * 10000));
    const qsizetype wan = full.indexOf(QChar(u'萬'));
    if (wan >= 0)
        return full.left(wan);
    // No 萬 group (such as 100,002,345): the capitals of the amount in ten thousands.
    QString upper = text::trimmed(amountwords::CurrToCapitalTW(4, (whole->units / 10000) * 10000));
    if (upper.endsWith(QChar(u'元')))
        upper.chop(1);
    return upper;
}

namespace {

// ---- conversions --------------------------------------------------------------------------

// The two shared workers: the whole value converted in one piece, or digit by digit into boxes.
enum class Worker { WholeValue, Digits };

// One conversion that _AcValue selects: the text of one working value (trimmed, not empty).
using Convert = QString (*)(const ChainEngine& e, const QString& value);

struct Conversion {
    const char* name; // the value of _AcValue that selects it
    Worker worker;    // the worker that applies it
    Convert convert;  // whole value: the new working value; digits: the capitals for the boxes
    bool ownStep;     // an operation of the same name selects it and runs its worker
};

// The conversion named `acValue`, nothing for any other value.
const Conversion* findConversion(const QString& acValue);

// The conversion selected in _AcValue when `worker` applies it; nothing otherwise (then the
// whole-value worker leaves the values as they are and the digit worker empties them).
const Conversion* selectedConversion(const ChainEngine& e, Worker worker) {
    const Conversion* c = findConversion(e._AcValue);
    return c && c->worker == worker ? c : nullptr;
}

QString taiwanAmount(const ChainEngine& e, const QString& v) {
    return e._P1 + text::trimmed(amountwords::CurrToCapitalTW(4, amountFromText(v))) + e._P2;
}

QString mainlandAmount(const ChainEngine& e, const QString& v) {
    return e._P1 + text::trimmed(amountwords::CurrToCapitalCN(4, amountFromText(v))) + e._P2;
}

QString hongKongAmount(const ChainEngine& e, const QString& v) {
    return e._P1 + text::trimmed(amountwords::CurrToCapitalHK(4, amountFromText(v))) + e._P2;
}

QString taiwanNumber(const ChainEngine& e, const QString& v) {
    return e._P1 + text::trimmed(amountwords::NumToCapitalTW(numberFromText(v))) + e._P2;
}

// English cheque words, without prefix or suffix and not trimmed.
QString englishWords(const ChainEngine&, const QString& v) {
    return amountwords::NumToEnglish(v);
}

QString partAboveTenThousand(const ChainEngine&, const QString& v) {
    return tenThousandsText(v);
}

QString taiwanDigits(const ChainEngine&, const QString& v) {
    return digitCapitals(wholeAmountDigits(v), "TW");
}

// The last five digits of the amount (_Value5): the boxes of the ten-thousands split.
QString lastFiveTaiwanDigits(const ChainEngine&, const QString& v) {
    return digitCapitals(wholeAmountDigits(v).right(5), "TW");
}

QString mainlandDigits(const ChainEngine&, const QString& v) {
    return digitCapitals(wholeAmountDigits(v), "CN");
}

QString hongKongDigits(const ChainEngine&, const QString& v) {
    return digitCapitals(wholeAmountDigits(v), "HK");
}

// ---- workers ------------------------------------------------------------------------------

// Whole-value worker (AcINumToWord): converts each non-empty working value by _AcValue, then
// copies the working column into the print column.
void wholeValueWorker(ChainEngine& e) {
    if (const Conversion* c = selectedConversion(e, Worker::WholeValue))
        e.writeWorkColumn(
            eachRowOfWorkColumn(e, [&](const QString& v) { return c->convert(e, text::trimmed(v)); }));
    e.AcDSTFToDSF();
}

// Digit worker (AcINumToWordSplit): each digit as a capital, padded to the box count and split
// into the boxes.
void digitWorker(ChainEngine& e) {
    const Conversion* c = selectedConversion(e, Worker::Digits);
    const int boxes = e.groupNumber();
    const QList<WorkValue> capitals = eachRowOfWorkColumn(e, [&](const QString& v) {
        if (!c)
            return QString();
        const QString t = c->convert(e, text::trimmed(v));
        if (rows::charLength(t) > boxes)
            e.fail(QString("「%1」有 %2 位數，放不進 %3 格")
                       .arg(text::trimmed(v))
                       .arg(rows::charLength(t))
                       .arg(boxes));
        return t;
    });
    e.padWorkColumn(true, capitals);
    e.splitIntoBoxes(boxes);
}

// ---- operations ---------------------------------------------------------------------------

// Thousands separators (AcI0001). P2 is the number of places when it is a number (then a whole
// one), else a suffix.
void thousands(ChainEngine& e) {
    std::optional<int> places;
    if (text::readDecimal(text::trimmed(e._P2))) {
        const Decimal d = exactNumber(e._P2);
        const auto whole = d.rescaled(0);
        if (!whole || !(Decimal{whole->units, 0} == d))
            e.fail(QString("小數位數「%1」不是整數").arg(e._P2));
        places = int(whole->units);
    }
    e.writeWorkColumn(eachRowOfWorkColumn(e, [&](const QString& v) {
        if (v.contains(',')) // already formatted: only wrapped
            return e._P1 + v + (places ? QString() : e._P2);
        if (places)
            return e._P1 + formatThousands(v, places);
        return e._P1 + formatThousands(v, std::nullopt) + e._P2;
    }));
    e.AcDSTFToDSF();
}

// Amount digits into boxes (AcI0004): the amount in cents, padded and split.
void centsIntoBoxes(ChainEngine& e) {
    e.padWorkColumn(true, eachRowOfWorkColumn(e, centsDigits));
    e.splitIntoBoxes(e.groupNumber());
}

// Ten-thousands split (AcICurrencyToTaiwanSplit2): the last five digits into the boxes, the part
// above ten thousand in words into the first print column of the step.
void tenThousandsSplit(ChainEngine& e) {
    e._AcValue = "AcICurrencyToTaiwanSplit2";
    const QString groupFND = e._FND; // _GroupFND
    const int firstColumn = e._QRDS;
    // Every amount is checked before anything is written.
    const QList<WorkValue> amounts = eachRowOfWorkColumn(e, [&e](const QString& v) {
        const QString digits = wholeAmountDigits(v);
        if (digits.size() > 10 || digits.toLongLong() > 2147483647)
            e.fail(QString("「%1」不是 0 到 2147483647 之間的整數金額").arg(text::trimmed(v)));
        return digits;
    });
    digitWorker(e);
    // Amounts above ten thousand: the wide first field gets the part above the last five digits.
    QList<WorkValue> upper;
    for (const WorkValue& w : amounts)
        if (w.text().size() > 5)
            upper << WorkValue{w.itemNo, Value(tenThousandsText(w.text()))};
    e.writeWorkColumn(upper);
    e.writePrintColumn(firstColumn, upper);
    e._FND = groupFND;
}

// Selects the conversion (_AcValue) and runs its worker.
void selectAndRun(ChainEngine& e, const Conversion& c) {
    e._AcValue = QString::fromLatin1(c.name);
    if (c.worker == Worker::WholeValue)
        wholeValueWorker(e);
    else
        digitWorker(e);
}

ChainRegistry::Handler selecting(const char* conversion) {
    return [conversion](ChainEngine& e) { selectAndRun(e, *findConversion(conversion)); };
}

// ---- registration -------------------------------------------------------------------------

const Conversion kConversions[] = {
    {"AcICurrencyToTaiwan", Worker::WholeValue, taiwanAmount, true},
    {"AcICurrencyToChinese", Worker::WholeValue, mainlandAmount, true},
    {"AcICurrencyToHK", Worker::WholeValue, hongKongAmount, true},
    {"AcINum2TWNum", Worker::WholeValue, taiwanNumber, true},
    {"AcI0005", Worker::WholeValue, englishWords, true},
    {"AcICurrencyToTaiwan2", Worker::WholeValue, partAboveTenThousand, false},
    {"AcICurrencyToTaiwanSplit", Worker::Digits, taiwanDigits, true},
    {"AcICurrencyToTaiwanSplit2", Worker::Digits, lastFiveTaiwanDigits, false},
    {"AcICurrencyToChineseSplit", Worker::Digits, mainlandDigits, true},
    {"AcICurrencyToHKSplit", Worker::Digits, hongKongDigits, true},
};

const Conversion* findConversion(const QString& acValue) {
    for (const Conversion& c : kConversions)
        if (acValue == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace

void registerNumberOperations(ChainEngine& engine) {
    ChainRegistry& r = engine.operations();
    for (const Conversion& c : kConversions)
        if (c.ownStep)
            r.add(c.name, selecting(c.name));
    // Older names of two conversions.
    r.add("AcI0002", selecting("AcICurrencyToTaiwanSplit"));
    r.add("AcI0003", [](ChainEngine& e) {
        if (e._P2 == "元整")
            e._P2 = "整";
        selectAndRun(e, *findConversion("AcICurrencyToTaiwan"));
    });
    r.add("AcICurrencyToTaiwanSplit2", tenThousandsSplit);
    r.add("AcINumToWord", wholeValueWorker);
    r.add("AcINumToWordSplit", digitWorker);
    r.add("AcI0001", thousands);
    r.add("AcI0004", centsIntoBoxes);
    r.add("AcI0006", [](ChainEngine& e) { e.splitIntoBoxes(e.groupNumber()); });
    r.add("AcSPAD", [](ChainEngine& e) { e.padWorkColumn(false); });
}

} // namespace processing
