#pragma once
// Small text rules shared by every layer.

#include <QDate>
#include <QString>
#include <optional>

namespace text {

// "Trimmed before use": removes characters up to U+0020 from both ends, never the full-width
// space U+3000 (it is part of Chinese text).
QString trimmed(const QString& s);

// Flags stored as one character read true when it is T, t, Y or y.
bool isTrue(const QString& s);

// A decimal number as written, taken apart: "-007.50" is {negative, "7", "50"}. The program's one
// reader of decimal text (amounts, numbers, counts): an optional sign, digits with at most one
// ".", at least one digit. Nothing else is accepted: no blanks (callers trim first when a blank
// around the value is allowed), no thousands separators, no exponent, no full-width digits.
struct DecimalText {
    bool negative = false; // a "-" was written (also for "-0")
    QString integer;       // the integer digits without leading zeros; empty for zero
    QString fraction;      // the digits after the point as written, trailing zeros kept
    // True when every digit is zero.
    bool isZero() const;
    // True when the fraction has no digit other than zero ("12", "12.", "12.00").
    bool isWhole() const;
};
std::optional<DecimalText> readDecimal(const QString& s);

// A whole number written without a point ("12", "-3", "+007"), read by readDecimal; nothing for
// any other text or a value outside the 64-bit range.
std::optional<qint64> readInteger(const QString& s);

// Quoted as an SQL string literal: wrapped in single quotes, quotes inside doubled.
QString quoted(const QString& s);

// The program's date and time texts: "yyyy/MM/dd" and 24-hour "HH:mm:ss".
QString dateText(const QDate& d);
QString timeText(const QTime& t);
QString dateTimeText(const QDateTime& t);

} // namespace text
