/*
 * Splits and checks plain text without converting it: trimming, one-character flags, the decimal
 * reader, SQL literals and the date and time texts. readDecimal only takes a number apart into
 * sign, integer digits and fraction digits. readInteger runs the same reader, so it accepts the
 * same spellings, and then narrows them to whole numbers that fit in 64 bits.
 */
#include "Text.h"

namespace text {

QString trimmed(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    // Compares UTF-16 code units, so every control character and the blank are cut. U+3000 lies
    // above U+0020 and stays.
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

bool isTrue(const QString& s) {
    if (s.isEmpty())
        return false;
    const QChar c = s[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

bool DecimalText::isZero() const {
    return integer.isEmpty() && isWhole();
}

bool DecimalText::isWhole() const {
    for (const QChar c : fraction)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

std::optional<DecimalText> readDecimal(const QString& s) {
    DecimalText d;
    qsizetype i = 0;
    // At most one sign is read. "+" leaves negative false, and "-" sets it even when every digit
    // after it is zero.
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        d.negative = s[i] == QLatin1Char('-');
        ++i;
    }
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const qsizetype intStart = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    QString integer = s.mid(intStart, i - intStart);
    qsizetype fracStart = i;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        fracStart = ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    // Anything left unread, such as a blank, a second point or a letter, rejects the whole text.
    if (i != s.size())
        return std::nullopt;
    d.fraction = s.mid(fracStart, i - fracStart);
    // A lone sign or "." has no digit and gives nothing. ".5" and "5." are both accepted.
    if (integer.isEmpty() && d.fraction.isEmpty())
        return std::nullopt;
    // "007" keeps "7" and "000" keeps an empty integer, which isZero counts as zero.
    qsizetype zeros = 0;
    while (zeros < integer.size() && integer[zeros] == QLatin1Char('0'))
        ++zeros;
    d.integer = integer.mid(zeros);
    return d;
}

std::optional<qint64> readInteger(const QString& s) {
    const std::optional<DecimalText> d = readDecimal(s);
    // readDecimal gives "12." an empty fraction, so the text itself is searched for a point to
    // refuse it.
    if (!d || !d->fraction.isEmpty() || s.contains(QLatin1Char('.')))
        return std::nullopt;
    if (d->integer.isEmpty())
        return 0;
    bool ok = false;
    // The sign is put back before converting, so "-9223372036854775808" still fits; toLongLong
    // fails on anything past the 64-bit range.
    const qint64 v = (d->negative ? QLatin1Char('-') + d->integer : d->integer).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString quoted(const QString& s) {
    QString q = s;
    q.replace('\'', "''");
    return "'" + q + "'";
}

QString dateText(const QDate& d) {
    return d.isValid() ? d.toString("yyyy/MM/dd") : QString();
}
QString timeText(const QTime& t) {
    return t.isValid() ? t.toString("HH:mm:ss") : QString();
}
QString dateTimeText(const QDateTime& t) {
    return t.isValid() ? t.toString("yyyy/MM/dd HH:mm:ss") : QString();
}

} // namespace text
