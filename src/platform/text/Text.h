#pragma once
// Small text rules shared by every layer.

#include <QDate>
#include <QString>

namespace text {

// "Trimmed before use": removes characters up to U+0020 from both ends, never the full-width
// space U+3000 (it is part of Chinese text).
QString trimmed(const QString& s);

// Flags stored as one character read true when it is T, t, Y or y.
bool isTrue(const QString& s);

// Quoted as an SQL string literal: wrapped in single quotes, quotes inside doubled.
QString quoted(const QString& s);

// The program's date and time texts: "yyyy/MM/dd" and 24-hour "HH:mm:ss".
QString dateText(const QDate& d);
QString timeText(const QTime& t);
QString dateTimeText(const QDateTime& t);

} // namespace text
