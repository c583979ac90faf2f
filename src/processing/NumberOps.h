#pragma once
// The number and amount operations of the processing chain: thousands separators, amounts in
// capital numerals of three styles and in English words, digits into the boxes of a form.

#include <QString>
#include <optional>

namespace processing {

class ChainEngine;

void registerNumberOperations(ChainEngine& engine);

// Pure parts, usable without a database.

// An amount text read exactly as a count of 1/10000 (ties at the fifth decimal go to even).
// Throws std::invalid_argument (with the value in the message) for text that is not a number.
qint64 amountFromText(const QString& text);

// Thousands-separated number: "#,##0" with `decimals` places (rounded half away from zero), or,
// without decimals given, "#,##0.####" (up to four places, trailing zeros dropped).
QString formatThousands(const QString& number, std::optional<int> decimals);

// The Taiwan amount text of an integer amount written for the wide field above the last five
// boxes: the part before 萬 (壹佰貳拾參 for 1234567). When the ten-thousands group is empty the
// text has no 萬; the field then gets the capitals of the amount divided by ten thousand.
QString tenThousandsText(const QString& amount);

// Each digit of `digits` as a capital ("." skipped): style "TW", "CN" or "HK".
QString digitCapitals(const QString& digits, const QString& style);

} // namespace processing
