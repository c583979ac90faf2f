#include "NumberOps.h"

#include "AmountWords.h"
#include "ChainEngine.h"
#include "platform/fb/FbValue.h"
#include "platform/text/Text.h"

#include <stdexcept>

namespace processing {

using fb::Decimal;
using fb::Value;

namespace {

[[noreturn]] void notANumber(const QString& text) {
    throw std::invalid_argument(QString("「%1」不是數字").arg(text).toStdString());
}

Decimal parseNumber(const QString& text) {
    const auto d = Decimal::parse(text.trimmed());
    if (!d)
        notANumber(text);
    return *d;
}

double numberFromText(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        notANumber(text);
    return d;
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

} // namespace

qint64 amountFromText(const QString& text) {
    Decimal d = parseNumber(text);
    if (d.scale > 4) {
        // Ties at the fifth decimal round to even, as the four-decimal amount type does.
        qint64 f = 1;
        for (int i = 4; i < d.scale; ++i)
            f *= 10;
        qint64 q = d.units / f;
        const qint64 rem = d.units % f;
        const qint64 twice = (rem < 0 ? -rem : rem) * 2;
        if (twice > f || (twice == f && (q % 2 != 0)))
            q += d.units < 0 ? -1 : 1;
        d = Decimal{q, 4};
    }
    const auto a = d.rescaled(4);
    if (!a)
        throw std::invalid_argument(QString("「%1」超出金額範圍").arg(text).toStdString());
    return a->units;
}

QString formatThousands(const QString& number, std::optional<int> decimals) {
    const Decimal d = parseNumber(number);
    if (decimals) {
        const auto r = d.rescaled(std::max(0, *decimals));
        if (!r)
            throw std::invalid_argument(QString("「%1」超出範圍").arg(number).toStdString());
        return grouped(*r);
    }
    auto r = d.rescaled(std::min(d.scale, 4));
    if (!r)
        throw std::invalid_argument(QString("「%1」超出範圍").arg(number).toStdString());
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
            throw std::invalid_argument(QString("「%1」含有非數字的字元「%2」").arg(digits, c).toStdString());
        out += QChar(table[c.unicode() - '0']);
    }
    return out;
}

QString tenThousandsText(const QString& amount) {
    const QString v = amount.trimmed();
    bool ok = false;
    const qint64 whole = v.toLongLong(&ok);
    if (!ok || v.startsWith('+'))
        throw std::invalid_argument(QString("「%1」不是整數金額").arg(amount).toStdString());
    const QString full = amountwords::CurrToCapitalTW(4, whole * 10000).trimmed();
    const qsizetype wan = full.indexOf(QChar(u'萬'));
    if (wan >= 0)
        return full.left(wan);
    // No 萬 group (such as 100,002,345): the capitals of the amount in ten thousands.
    QString upper = amountwords::CurrToCapitalTW(4, (whole / 10000) * 10000).trimmed();
    if (upper.endsWith(QChar(u'元')))
        upper.chop(1);
    return upper;
}

namespace {

// Whole-value worker: converts each non-empty working value by _AcValue, then copies the
// working column into the print column.
void wholeValueWorker(ChainEngine& e) {
    QList<WorkValue> changed;
    for (WorkValue w : e.readWorkColumn()) {
        if (ChainEngine::isEmptyValue(w.value))
            continue;
        const QString v = text::trimmed(w.text());
        QString out;
        if (e._AcValue == "AcICurrencyToTaiwan")
            out = e._P1 + amountwords::CurrToCapitalTW(4, amountFromText(v)).trimmed() + e._P2;
        else if (e._AcValue == "AcICurrencyToChinese")
            out = e._P1 + amountwords::CurrToCapitalCN(4, amountFromText(v)).trimmed() + e._P2;
        else if (e._AcValue == "AcICurrencyToHK")
            out = e._P1 + amountwords::CurrToCapitalHK(4, amountFromText(v)).trimmed() + e._P2;
        else if (e._AcValue == "AcINum2TWNum")
            out = e._P1 + amountwords::NumToCapitalTW(numberFromText(v)).trimmed() + e._P2;
        else if (e._AcValue == "AcI0005")
            out = amountwords::NumToEnglish(v);
        else if (e._AcValue == "AcICurrencyToTaiwan2")
            out = tenThousandsText(v);
        else
            continue; // nothing selected: the value stays
        w.value = Value(out);
        changed << w;
    }
    e.writeWorkColumn(changed);
    e.AcDSTFToDSF();
}

QString splitStyle(const QString& acValue) {
    if (acValue == "AcICurrencyToChineseSplit")
        return "CN";
    if (acValue == "AcICurrencyToHKSplit")
        return "HK";
    return "TW";
}

bool isSplitConversion(const QString& acValue) {
    return acValue == "AcICurrencyToTaiwanSplit" || acValue == "AcICurrencyToTaiwanSplit2" ||
           acValue == "AcICurrencyToChineseSplit" || acValue == "AcICurrencyToHKSplit";
}

// Digit worker: each digit as a capital, padded to the box count and split into the boxes.
void digitWorker(ChainEngine& e) {
    QList<WorkValue> changed;
    for (WorkValue w : e.readWorkColumn()) {
        if (ChainEngine::isEmptyValue(w.value))
            continue;
        QString s = text::trimmed(w.text());
        if (e._AcValue == "AcICurrencyToTaiwanSplit2") {
            e._Value = s;
            e._Value5 = s.size() > 5 ? s.right(5) : s;
            s = e._Value5;
        }
        const QString t =
            isSplitConversion(e._AcValue) ? digitCapitals(s, splitStyle(e._AcValue)) : QString();
        if (ChainEngine::charLength(t) > e.groupNumber())
            e.fail(QString("「%1」有 %2 位數，放不進 %3 格")
                       .arg(s)
                       .arg(ChainEngine::charLength(t))
                       .arg(e.groupNumber()));
        w.value = Value(t);
        changed << w;
    }
    e.padWorkColumn(true, changed);
    e.splitIntoBoxes(e.groupNumber());
}

void thousands(ChainEngine& e) {
    // P2 is the number of places when it is a number (then a whole one), else a suffix.
    std::optional<int> places;
    if (const auto d = Decimal::parse(e._P2.trimmed()); d && !e._P2.trimmed().isEmpty()) {
        const auto whole = d->rescaled(0);
        if (!whole || !(Decimal{whole->units, 0} == *d))
            e.fail(QString("小數位數「%1」不是整數").arg(e._P2));
        places = int(whole->units);
    }
    QList<WorkValue> changed;
    for (WorkValue w : e.readWorkColumn()) {
        if (ChainEngine::isEmptyValue(w.value))
            continue;
        const QString v = w.text();
        QString out;
        if (v.contains(',')) // already formatted: only wrapped
            out = e._P1 + v + (places ? QString() : e._P2);
        else if (places)
            out = e._P1 + formatThousands(v, places);
        else
            out = e._P1 + formatThousands(v, std::nullopt) + e._P2;
        w.value = Value(out);
        changed << w;
    }
    e.writeWorkColumn(changed);
    e.AcDSTFToDSF();
}

void digitsIntoBoxes(ChainEngine& e) {
    QList<WorkValue> changed;
    for (WorkValue w : e.readWorkColumn()) {
        if (ChainEngine::isEmptyValue(w.value))
            continue;
        QString v = w.text();
        if (!v.contains('.'))
            continue;
        v.remove('.');
        w.value = Value(v);
        changed << w;
    }
    e.padWorkColumn(true, changed);
    e.splitIntoBoxes(e.groupNumber());
}

void tenThousandsSplit(ChainEngine& e) {
    e._AcValue = "AcICurrencyToTaiwanSplit2";
    e._GroupFND = e._FND;
    const int firstColumn = e._QRDS;
    const QList<WorkValue> original = e.readWorkColumn();
    for (const WorkValue& w : original) {
        if (ChainEngine::isEmptyValue(w.value))
            continue;
        const QString v = text::trimmed(w.text());
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok || n < 0 || n > 2147483647 || v.startsWith('+'))
            e.fail(QString("「%1」不是 0 到 2147483647 之間的整數金額").arg(v));
    }
    digitWorker(e);
    // Amounts above ten thousand: the wide first field gets the part above the last five digits.
    QList<WorkValue> upper;
    for (WorkValue w : original) {
        if (ChainEngine::isEmptyValue(w.value))
            continue;
        const QString v = text::trimmed(w.text());
        if (v.size() <= 5)
            continue;
        w.value = Value(tenThousandsText(v));
        upper << w;
    }
    e.writeWorkColumn(upper);
    e.writePrintColumn(firstColumn, upper);
    e._FND = e._GroupFND;
}

} // namespace

void registerNumberOperations(ChainEngine& engine) {
    ChainRegistry& r = engine.operations();
    auto selectThen = [](const QString& conversion, void (*worker)(ChainEngine&)) {
        return [conversion, worker](ChainEngine& e) {
            e._AcValue = conversion;
            worker(e);
        };
    };
    r.add("AcINumToWord", wholeValueWorker);
    r.add("AcINumToWordSplit", digitWorker);
    r.add("AcICurrencyToTaiwan", selectThen("AcICurrencyToTaiwan", wholeValueWorker));
    r.add("AcICurrencyToChinese", selectThen("AcICurrencyToChinese", wholeValueWorker));
    r.add("AcICurrencyToHK", selectThen("AcICurrencyToHK", wholeValueWorker));
    r.add("AcINum2TWNum", selectThen("AcINum2TWNum", wholeValueWorker));
    r.add("AcI0005", selectThen("AcI0005", wholeValueWorker));
    r.add("AcI0003", [](ChainEngine& e) {
        if (e._P2 == "元整")
            e._P2 = "整";
        e._AcValue = "AcICurrencyToTaiwan";
        wholeValueWorker(e);
    });
    r.add("AcICurrencyToTaiwanSplit", selectThen("AcICurrencyToTaiwanSplit", digitWorker));
    r.add("AcICurrencyToChineseSplit", selectThen("AcICurrencyToChineseSplit", digitWorker));
    r.add("AcICurrencyToHKSplit", selectThen("AcICurrencyToHKSplit", digitWorker));
    r.add("AcI0002", selectThen("AcICurrencyToTaiwanSplit", digitWorker));
    r.add("AcICurrencyToTaiwanSplit2", tenThousandsSplit);
    r.add("AcI0001", thousands);
    r.add("AcI0004", digitsIntoBoxes);
    r.add("AcI0006", [](ChainEngine& e) { e.splitIntoBoxes(e.groupNumber()); });
    r.add("AcSPAD", [](ChainEngine& e) { e.padWorkColumn(false); });
}

} // namespace processing
