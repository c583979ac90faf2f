#pragma once
// The number and amount operations of the processing chain: thousands separators, amounts in
// capital numerals of three styles and in English words, digits into the boxes of a form.
//
// Numbers are read exactly (text::readDecimal, blanks around allowed), never through floating
// point, except for the capital numerals of a plain number (AcINum2TWNum). Boxes hold digits only:
// an amount split into boxes is never turned into other digits. Boxes without a place for a
// fraction take the whole amount (100.00 fills 壹零零) and refuse a fraction that is not zero;
// the amount digit boxes of AcI0004 end with the 角 and 分 boxes and take the amount in cents.

#include <QString>
#include <optional>

namespace processing {

class ChainEngine;

void registerNumberOperations(ChainEngine& engine);

// Pure parts, usable without a database. Text that is not a number raises
// amountwords::ConversionError, a number out of range amountwords::RangeError; both messages name
// the value.

// An amount text read exactly as a count of 1/10000 (ties at the fifth decimal go to even).
qint64 amountFromText(const QString& text);

// Thousands-separated number: "#,##0" with `decimals` places (rounded half away from zero), or,
// without decimals given, "#,##0.####" (up to four places, trailing zeros dropped).
QString formatThousands(const QString& number, std::optional<int> decimals);

// The Taiwan amount text of a whole amount written for the wide field above the last five
// boxes: the part before 萬 (壹佰貳拾參 for 1234567). When the ten-thousands group is empty the
// text has no 萬; the field then gets the capitals of the amount divided by ten thousand. A zero
// fraction is accepted (1234567.00); any other fraction raises ConversionError.
QString tenThousandsText(const QString& amount);

// Each digit of `digits` as a capital ("." skipped): style "TW", "CN" or "HK".
QString digitCapitals(const QString& digits, const QString& style);

// The digits of an amount for boxes without a place for a fraction: the whole amount without
// leading zeros ("0012" and "12.00" give "12", zero gives "0"). A negative amount (no box for the
// sign) or a fraction that is not zero (no box for it) raises RangeError.
QString wholeAmountDigits(const QString& amount);

// The digits of an amount in cents, for boxes that end with 角 and 分: "12.5" gives "1250", "100"
// gives "10000", "0.05" gives "005". A negative amount or a non-zero digit after the cents raises
// RangeError.
QString centsDigits(const QString& amount);

} // namespace processing
