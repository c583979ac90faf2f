#pragma once
// The program's one reader of keyed-in dates, and the date texts printed on forms.
//
// Dates are read here, never by the database: a database cast guesses from the raw text and gets
// Minguo dates wrong (113/4/15 would become the year 113, 12/1/5 the year 3916 or 12).
//
// Accepted forms, after trimming (full-width digits and separators are read as half-width):
//   year/month/day, year-month-day   e.g. 2024/4/15, 113-04-15
//   year年month月day日                e.g. 113年4月15日 (the closing 日 may be left off)
// A year of 1 to 3 digits is a Minguo year (Gregorian year = year + 1911, Minguo 1 is 1912); a year
// of 4 digits is Gregorian (1000 or later). Month and day have 1 or 2 digits. The date must exist in the
// Gregorian calendar (113/2/29 is 2024-02-29, 112/2/29 does not exist).

#include <QDate>
#include <QString>

namespace text {

enum class Calendar { Gregorian, Minguo };

// Minguo years count from 1912: Gregorian year = Minguo year + minguoOffset.
constexpr int minguoOffset = 1911;

struct DateReading {
    QDate date;                              // valid only when ok()
    Calendar calendar = Calendar::Gregorian; // how the year was written
    QString error;                           // when not ok(): a message naming the field
    bool ok() const { return date.isValid(); }
};

// Reads a keyed-in date. `field` names the field in the error message (e.g. 發票日期). An empty
// text is not a date either; callers that allow empty values test for that first.
DateReading readDate(const QString& text, const QString& field);

// Reads the compact key-in forms without separators: 7 digits are a Minguo date (three-digit year,
// two-digit month and day: 1130415), 8 digits a Gregorian one (20240415).
DateReading readCompactDate(const QString& text, const QString& field);

// The Minguo year of a date (2024 -> 113). Only dates from 1912-01-01 (Minguo 1/1/1) on have one
// (hasMinguoYear); for earlier dates the number is 0 or below and names no year.
int minguoYear(const QDate& d);
bool hasMinguoYear(const QDate& d);

// A date written year, month and day with the separators given; month and day without leading
// zeros. minguoDateText(2024-04-15, "/", "/") is 113/4/15; gregorianDateText with "-" and "-" is
// 2024-4-15; `suffix` follows the day (日 for 113年4月15日).
QString minguoDateText(const QDate& d, const QString& afterYear = "/", const QString& afterMonth = "/",
                       const QString& suffix = {});
QString gregorianDateText(const QDate& d, const QString& afterYear = "/", const QString& afterMonth = "/",
                          const QString& suffix = {});

// Today's example texts for date messages: 1130415 (Minguo, seven digits) and 20240415.
QString minguoCompactText(const QDate& d);
QString gregorianCompactText(const QDate& d);

} // namespace text
