#pragma once
// Worksheets as rows of text, read from and written to files:
//   .xlsx  read with the zip layer and QXmlStreamReader (XlsxReader.cpp), written with libxlsxwriter
//   .xls   read with libfreexl (XlsReader.cpp)
//   .txt   one row a line, cells split at tab characters only
//   .csv   one row a line, cells split at commas, double quotes around a cell that needs them
//
// Cells read as a spreadsheet shows them: text as stored; numbers in their shortest form without
// exponent or trailing ".0"; numbers with a date format as yyyy/M/d; booleans as TRUE/FALSE;
// formulas by their cached result. Rows keep their sheet position (row i of the list is sheet row
// i + 1; missing rows and cells are empty), trailing empty cells may be left off.
//
// Every failure is a quillon::InputError whose message names the file (and line or part).

#include "platform/zip/ZipReader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace sheet {

using Rows = QList<QStringList>;

enum class Format { Xlsx, Xls, Tabs, Commas };

// The reader of a file: ".txt" tabs, ".csv" commas, otherwise a workbook told by its first bytes
// (a zip archive is .xlsx, a compound document .xls). Throws for a file that is neither.
Format formatOf(const QString& path);

// Worksheet `sheetNumber` (1 = the first in workbook order) of a workbook, or the rows of a text
// file (which has only sheet 1).
Rows readSheet(const QString& path, int sheetNumber = 1, const zipfile::Limits& limits = {});

Rows readXlsx(const QString& path, int sheetNumber = 1, const zipfile::Limits& limits = {});
Rows readXls(const QString& path, int sheetNumber = 1);
// Text files: encoding by byte-order mark (UTF-8, UTF-16 LE/BE), else UTF-8 when the whole file
// is valid UTF-8, else CP950 (Big5); a line valid in none is refused, naming its number. Lines end
// in LF or CRLF.
Rows readText(const QString& path, QChar separator);
// The same on bytes (the fuzz driver and tests); `name` stands for the file in messages.
Rows readTextBytes(const QByteArray& bytes, QChar separator, const QString& name);

// A number as a spreadsheet shows it without a format: shortest, no exponent, no ".0".
QString numberText(double value);
// The date of a serial day number of a workbook (1900 or 1904 date system), as yyyy/M/d; the
// fraction (time of day) is dropped.
QDate serialDate(double serial, bool date1904);
QString dateCellText(const QDate& d);
// True when a number format (its code, or a built-in number) shows a date.
bool isDateFormat(int builtinId, const QString& code);

// Writes the rows as a workbook with one worksheet, every cell a text cell; column widths follow
// the longest text. Throws when the file cannot be written.
void writeXlsx(const QString& path, const Rows& rows, const QString& sheetName = QStringLiteral("Sheet1"));

// One CSV line: each value in double quotes (a double quote inside doubled), separated by
// commas; `formula` writes ="value" so that a spreadsheet keeps leading zeros.
QString csvLine(const QStringList& values, bool formula);
// Writes the lines as UTF-8 with a byte-order mark, CRLF line ends.
void writeCsv(const QString& path, const QStringList& titles, const Rows& rows);

} // namespace sheet
