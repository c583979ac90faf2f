/*
 * Works on form numbers as a text prefix plus a decimal digit string of any length. Addition and
 * comparison go digit by digit on strings, so neither a count nor a long number overflows an
 * integer. readFormNoRange builds a FormNoRange, which then yields its codes, whether it overlaps
 * another range, and its codes grouped into text intervals per length.
 */
#include "FormNoRange.h"

#include "platform/text/Text.h"

#include <algorithm>

namespace records {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// At least one character is kept: "000" gives "0".
QString withoutLeadingZeros(const QString& digits) {
    int i = 0;
    while (i < digits.size() - 1 && digits[i] == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

QString padded(const QString& value, int width) {
    return value.size() >= width ? value : QString(width - value.size(), QLatin1Char('0')) + value;
}

QString nines(int n) {
    return QString(n, QLatin1Char('9'));
}

QString lowestOfLength(int n) {
    return QLatin1Char('1') + QString(n - 1, QLatin1Char('0'));
}

} // namespace

// Each step adds the lowest remaining digit of `add` plus carry, and any carry left over is
// prepended. Example "0998" + 5: 8+5=13 writes 3 and carries 1; the two 9+1 steps write 0 and
// carry; 0+1 writes 1, giving "1003".
QString addToDigits(const QString& digits, qint64 add) {
    QString out = digits.isEmpty() ? QStringLiteral("0") : digits;
    // Adds `add` from the last digit on, carrying as needed.
    quint64 carry = quint64(add);
    for (int i = int(out.size()) - 1; i >= 0 && carry > 0; --i) {
        const quint64 sum = quint64(out[i].unicode() - '0') + carry % 10;
        carry = carry / 10 + sum / 10;
        out[i] = QChar(char16_t('0' + sum % 10));
    }
    while (carry > 0) {
        out.prepend(QChar(char16_t('0' + carry % 10)));
        carry /= 10;
    }
    return out;
}

// After leading zeros are stripped, the longer string is the larger value. Equal lengths compare
// as text, which matches numeric order for digit strings.
int compareDigits(const QString& a, const QString& b) {
    const QString x = withoutLeadingZeros(a);
    const QString y = withoutLeadingZeros(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

// Example: digits "098" with k = 5 gives "103"; digits "99" with k = 1 gives "100", one digit
// longer than the width.
QString FormNoRange::code(qint64 k) const {
    return prefix + padded(withoutLeadingZeros(addToDigits(digits, k)), int(digits.size()));
}

QStringList FormNoRange::codes() const {
    QStringList out;
    out.reserve(int(count));
    for (qint64 k = 0; k < count; ++k)
        out << code(k);
    return out;
}

bool FormNoRange::overlaps(const FormNoRange& other) const {
    if (prefix != other.prefix)
        return false;
    return compareDigits(digits, other.lastValue()) <= 0 && compareDigits(other.digits, lastValue()) <= 0;
}

// Example: digits "98" with count 5 has last value 102, giving "98" … "99" of length 2 and "100" …
// "102" of length 3, each with the prefix in front.
QList<FormNoRange::TextInterval> FormNoRange::textIntervals() const {
    const int width = int(digits.size());
    const QString high = withoutLeadingZeros(lastValue());
    QList<TextInterval> out;
    // Values of up to `width` digits are padded to it; longer ones take their own length.
    const int longest = std::max(width, int(high.size()));
    for (int n = width; n <= longest; ++n) {
        const QString low = n == width ? digits : lowestOfLength(n);
        const QString top = n == longest ? padded(high, n) : nines(n);
        out << TextInterval{int(prefix.size()) + n, prefix + low, prefix + top};
    }
    return out;
}

FormNoReading readFormNoRange(const QString& firstText, const QString& countText) {
    FormNoReading r;
    const QString first = text::trimmed(firstText);
    const QString count = text::trimmed(countText);
    const bool countDigits =
        !count.isEmpty() && std::all_of(count.begin(), count.end(), [](QChar c) { return isAsciiDigit(c); });
    bool ok = false;
    const qint64 n = countDigits ? count.toLongLong(&ok) : 0;
    // The digit-only check makes signs and spaces fail before toLongLong is called, and a count
    // too large for qint64 fails through ok.
    if (!ok || n < 1) {
        r.error = kCountNotNumber;
        return r;
    }
    int split = int(first.size());
    while (split > 0 && isAsciiDigit(first[split - 1]))
        --split;
    // Also reached for an empty first number. Example: "A0050" with count 3 gives prefix "A",
    // digits "0050" and last "A0052".
    if (split == first.size()) {
        r.error = kNoDigits;
        return r;
    }
    FormNoRange range;
    range.first = first;
    range.prefix = first.left(split);
    range.digits = first.mid(split);
    range.count = n;
    range.last = range.code(n - 1);
    r.range = range;
    return r;
}

} // namespace records
