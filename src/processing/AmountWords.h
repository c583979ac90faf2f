#pragma once
// Amounts and numbers written out in words for financial forms (cheques): Chinese capital numerals
// with money units in three regional styles, plain numbers in capital numerals, and English words in
// the cheque style ending with "ONLY". Also a few small text and identity-number helpers.
//
// Amounts are exact: a signed 64-bit count of 1/10000 units (12.34 is 123400). No function here turns
// an amount into floating point.

#include <QString>
#include <QtGlobal>

#include "platform/base/Error.h"

namespace amountwords {

// Base of every error raised here; what() is a UTF-8 message naming the offending value.
class Error : public quillon::Error {
public:
    using quillon::Error::Error;
};

// A character that is not a digit where a digit is read, or text that is not a decimal number.
class ConversionError : public Error {
public:
    using Error::Error;
};

// A well-formed value that cannot be written: too large, too small, negative where no sign is
// supported, more decimals than can be expressed.
class RangeError : public Error {
public:
    using Error::Error;
};

// Amount in capital numerals with money units (元, 角, 分, 厘, 毫), rounded half to even to
// `decimals` places (0 ... 4; more than 4 keeps all four). A result without 分, 厘 or 毫 ends with one
// blank; zero (or an amount that rounds to zero) gives "零元 ". Raises RangeError for decimals < 0.
QString CurrToCapitalTW(int decimals, qint64 amount);
QString CurrToCapitalHK(int decimals, qint64 amount);
QString CurrToCapitalCN(int decimals, qint64 amount);

// A number in capital numerals, 點 (点) for the decimal point, e.g. 12.5 -> 壹拾貳點伍. The number is
// first written with up to 15 significant digits. Raises RangeError for magnitudes of 10^15 or more,
// below 0.00001 (other than 0), and for NaN or infinity.
QString NumToCapitalTW(double number);
QString NumToCapitalHK(double number);
QString NumToCapitalCN(double number);

// Amount text ("1234.50") in English cheque words: "ONE THOUSAND TWO HUNDRED THIRTY-FOUR  AND FIFTY
// CENT ONLY". The fraction is read as tenths and hundredths ("0.5" is FIFTY CENT); zero in any form
// gives an empty text. Raises ConversionError for text that is not digits with at most one ".",
// RangeError for a minus sign, more than twelve integer digits, or a non-zero digit after the cents.
QString NumToEnglish(const QString& amount);

// Words of the integer part of `text` by groups of three (each group followed by a blank and its
// group name), then the words of its fraction digits as one group.
QString EnglishGroups(const QString& text);

// Words of one group of up to three digits; `group` counts groups from the right (1 is the last),
// `groupCount` is the number of groups of the whole number. Leading zeros are ignored.
QString EnglishHundreds(const QString& digits, int group, int groupCount);

// The characters of `text` in reverse order (a surrogate pair stays one character).
QString ReverseText(const QString& text);

// Decimal text of `value` with "0" put in front (after a minus sign) until it is at least `length`
// long.
QString ZeroPadNumber(qint64 value, qint64 length);

// `text` with blanks appended until it is at least `length` long.
QString BlankPadText(const QString& text, qint64 length);

// Taiwan national identification number: a letter and nine digits with a check digit. Lower-case
// letters are accepted. Anything malformed gives false.
bool CheckIdNumber(const QString& text);

// Taiwan unified business number: eight digits with a weighted checksum. Anything malformed gives
// false.
bool CheckBusinessNo(const QString& text);

// Parses decimal text ("12345.67", "-0.125", "+3", ".5"; read by text::readDecimal) into a count of
// 1/10000 units. Digits beyond the fourth decimal must be zeros. Raises ConversionError for anything else
// (blanks, separators, exponents, empty text) and RangeError for values outside the signed 64-bit count.
qint64 AmountFromText(const QString& text);

} // namespace amountwords
