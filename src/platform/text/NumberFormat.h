#pragma once
// Numbers shown in grids and printed on reports by a picture such as "#,##0.##".
//
// A picture is literal text, the number part and literal text again: "$#,##0-" prints "$", the
// number and "-". The number part is made of "#", "0", "," and one ".":
//   - a "," among the integer digits groups them by three;
//   - "0" before the point is a digit always shown ("0" shows zero as 0, "#" shows it as nothing
//     more than the other digits need);
//   - after the point, each "0" is a fraction digit always shown and each "#" one shown only when
//     it is not a trailing zero.
// The value is rounded to the fraction digits the picture has, halves away from zero. A negative
// value gets a "-" before everything (the literal text included); a value that rounds to zero is
// never negative.
//
//   formatNumber(1234.5, "#,##0.##")  -> "1,234.5"
//   formatNumber(1234.5, "#,##0")     -> "1,235"
//   formatNumber(1234.5, "$#,##0-")   -> "$1,235-"

#include "platform/fb/FbValue.h"

#include <QString>

namespace text {

QString formatNumber(const fb::Decimal& value, const QString& picture);
QString formatNumber(qint64 value, const QString& picture);

} // namespace text
