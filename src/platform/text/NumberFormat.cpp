/*
 * Formats a fb::Decimal by a picture such as "$#,##0.00". readPicture splits the picture into
 * prefix, number pattern and suffix, and records grouping plus minimum and maximum digit counts.
 * formatNumber rescales the value to the maximum fraction digits, splits the unit digits into
 * integer and fraction parts, trims or pads each to the picture's limits, groups with commas and
 * rejoins the pieces.
 */
#include "NumberFormat.h"

namespace text {

namespace {

bool isNumberChar(QChar c) {
    return c == '#' || c == '0' || c == ',' || c == '.';
}

struct Picture {
    QString prefix;
    QString suffix;
    bool grouped = false;
    int minInteger = 0;  // integer digits always shown
    int minFraction = 0; // fraction digits always shown
    int maxFraction = 0; // fraction digits shown at most
};

// "$#,##0.00#" gives prefix "$", grouping on, one minimum integer digit, three maximum fraction
// digits, and two minimum, because the last '0' in the fraction sits at position 2.
Picture readPicture(const QString& picture) {
    Picture p;
    int i = 0;
    while (i < picture.size() && !isNumberChar(picture[i]))
        p.prefix += picture[i++];
    bool fraction = false;
    for (; i < picture.size() && isNumberChar(picture[i]); ++i) {
        const QChar c = picture[i];
        if (c == '.') {
            // A second '.' ends the number part; it and everything after it become the suffix.
            if (fraction)
                break;
            fraction = true;
        } else if (c == ',') {
            if (!fraction)
                p.grouped = true;
        } else if (fraction) {
            ++p.maxFraction;
            if (c == '0')
                p.minFraction = p.maxFraction;
        } else if (c == '0') {
            ++p.minInteger;
        }
    }
    p.suffix = picture.mid(i);
    return p;
}

QString grouped(const QString& digits) {
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose count from the right is a multiple of three:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatNumber(const fb::Decimal& value, const QString& picture) {
    const Picture p = readPicture(picture);
    const std::optional<fb::Decimal> rounded = value.rescaled(p.maxFraction);
    if (!rounded) // too large for the digits asked: shown as it is
        return p.prefix + value.toString() + p.suffix;
    const bool negative = rounded->units < 0;
    QString digits = QString::number(negative ? -rounded->units : rounded->units);
    // The units are read as having maxFraction decimals. Units 5 with two fraction digits become
    // "005", giving integer "0" and fraction "05", so there is always at least one integer digit.
    if (p.maxFraction > 0 && digits.size() <= p.maxFraction)
        digits = QString(p.maxFraction - digits.size() + 1, '0') + digits;
    QString integer = digits.left(digits.size() - p.maxFraction);
    QString fraction = digits.right(p.maxFraction);
    // Trailing fraction zeros beyond the minimum go: "0.50" with a minimum of one becomes "0.5".
    while (fraction.size() > p.minFraction && fraction.endsWith('0'))
        fraction.chop(1);
    // Leading zeros only as many as the picture's "0" digits ask for.
    while (integer.startsWith('0') && integer.size() > p.minInteger)
        integer.remove(0, 1);
    while (integer.size() < p.minInteger)
        integer.prepend('0');
    QString number = p.grouped ? grouped(integer) : integer;
    if (!fraction.isEmpty())
        number += '.' + fraction;
    // The minus sign is placed before the prefix.
    return (negative ? QStringLiteral("-") : QString()) + p.prefix + number + p.suffix;
}

QString formatNumber(qint64 value, const QString& picture) {
    return formatNumber(fb::Decimal{value, 0}, picture);
}

} // namespace text
