/*
 * Routines shared by the workbook readers and by format detection. numberText and dateCellText
 * produce cell text, serialDate turns a workbook serial day into a date, and isDateFormat decides
 * from a number format whether a numeric cell is shown as that date. readSheet picks a reader
 * through formatOf and hands the path on, allowing sheets other than 1 only for workbooks.
 */
#include "Sheet.h"

#include "platform/base/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace sheet {

QString numberText(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // Zero and negative zero compare equal, so both print as "0".
    if (value == 0)
        return QStringLiteral("0");
    // Shortest round-trip digits in fixed notation: 1.5 gives "1.5", 100.0 gives "100", 1e20 gives
    // "100000000000000000000".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QDate serialDate(double serial, bool date1904) {
    const qint64 days = qint64(std::floor(serial));
    // The whole part of the serial is the day count, so a serial of 3.75 counts 3 days.
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was (day 60): days after it are one
    // too many.
    if (days < 60)
        return QDate(1899, 12, 31).addDays(days);
    // Days 59 and 60 give the same day, and day 61 lands on the day after it through the shifted
    // base below.
    if (days == 60)
        return QDate(1900, 2, 28);
    return QDate(1899, 12, 30).addDays(days);
}

QString dateCellText(const QDate& d) {
    return QString("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
}

bool isDateFormat(int builtinId, const QString& code) {
    // These built-in format ids are treated as dates even when the style has no code of its own.
    if ((builtinId >= 14 && builtinId <= 17) || builtinId == 22 || (builtinId >= 27 && builtinId <= 36) ||
        (builtinId >= 50 && builtinId <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Letters inside quotes, after a backslash or in brackets ([Red], [$-404]) are not codes.
    bool quoted = false;
    // Depth of square brackets. A stray ']' never takes it below zero, so later letters are still
    // checked.
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // These characters take the following character as a literal, so the loop steps over it.
        // "\d" does not count as a day code.
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            ++bracket;
            continue;
        }
        if (c == ']') {
            // With this skipping, "[Red]0.00" gives false, "yyyy/m/d" gives true at its 'y', and
            // "h:mm" reaches the end and gives false.
            bracket = std::max(0, bracket - 1);
            continue;
        }
        if (bracket)
            continue;
        const QChar l = c.toLower();
        if (l == 'y' || l == 'd' || l == 'e' || c == QChar(0x5E74) || c == QChar(0x65E5))
            return true;
        if (l == 'm' || l == 'h' || l == 's') {
            // "m" alone is a month only beside a day or year; a format of hours and minutes is
            // a time, which prints as its number.
            continue;
        }
    }
    return false;
}

Format formatOf(const QString& path) {
    // The extension, matched in any case, decides for text files without opening them. Any other
    // extension goes by content.
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == "TXT")
        return Format::Tabs;
    if (ext == "CSV")
        return Format::Commas;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw quillon::InputError(QString("無法開啟檔案 %1：%2").arg(path, f.errorString()));
    // A file shorter than 8 bytes can still match the two-byte zip prefix, but never the full
    // 8-byte compound-document signature.
    const QByteArray head = f.read(8);
    if (head.startsWith("PK"))
        return Format::Xlsx;
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return Format::Xls;
    throw quillon::InputError(QString("檔案 %1 不是活頁簿（.xlsx、.xls）").arg(path));
}

Rows readSheet(const QString& path, int sheetNumber, const zipfile::Limits& limits) {
    switch (formatOf(path)) {
    case Format::Xlsx:
        return readXlsx(path, sheetNumber, limits);
    case Format::Xls:
        return readXls(path, sheetNumber);
    case Format::Tabs:
    case Format::Commas:
        // Text files hold a single sheet, so any other number is refused before the file is read.
        if (sheetNumber != 1)
            throw quillon::InputError(QString("文字檔 %1 只有一個工作表").arg(path));
        return readText(path, formatOf(path) == Format::Tabs ? QChar('\t') : QChar(','));
    }
    return {};
}

} // namespace sheet
