#pragma once
// Half-width and full-width forms of text, by a fixed table (the same on every machine):
//   U+0021 ... U+007E  <->  U+FF01 ... U+FF5E   (ASCII punctuation, digits and letters)
//   U+0020             <->  U+3000              (space, ideographic space)
//   ¢ £ ¬ ¯ ¦ ¥        <->  U+FFE0 ... U+FFE5
// Every other character stays as it is. The result is never cut.

#include <QString>

namespace text {

QString toHalfWidth(const QString& s);
QString toFullWidth(const QString& s);

} // namespace text
