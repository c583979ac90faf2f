/*
 * Writes rows out as a text-only .xlsx workbook through libxlsxwriter, or as a UTF-8 CSV.
 * writeXlsx sizes each column from the widest text in it, using textWidth. On any library error it
 * removes the file at `path` and throws. writeCsv quotes every value with csvLine and writes
 * through QSaveFile, so the target changes only when commit succeeds.
 */
#include "Sheet.h"

#include "platform/base/Error.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <xlsxwriter.h>

namespace sheet {

namespace {

// Columns a text takes in a spreadsheet cell: East Asian characters take two.
int textWidth(const QString& s) {
    int w = 0;
    // Counts UTF-16 code units: "ab" plus one unit at or above 0x1100 gives 1 + 1 + 2 = 4. A
    // surrogate pair counts 4.
    for (const QChar c : s)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

} // namespace

void writeXlsx(const QString& path, const Rows& rows, const QString& sheetName) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        throw quillon::InputError(QString("無法建立檔案 %1").arg(path));
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
    lxw_format* textFormat = workbook_add_format(wb);
    // The "@" format keeps each value as text, so the spreadsheet does not reinterpret values such
    // as "007" as numbers.
    format_set_num_format(textFormat, "@");
    QList<int> widths;
    lxw_error failed = LXW_NO_ERROR;
    for (int r = 0; r < rows.size() && failed == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& v = rows[r][c];
            // Empty cells still add their column to `widths`, so every column up to the widest row
            // gets a width.
            if (widths.size() <= c)
                widths.append(0);
            widths[c] = std::max(widths[c], textWidth(v));
            // Empty values are not written and stay blank cells.
            if (v.isEmpty())
                continue;
            failed =
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toUtf8().constData(), textFormat);
            if (failed != LXW_NO_ERROR)
                break;
        }
    }
    // Width is the longest text plus 2, clamped to 8..255. A longest text of 10 gives 12, and a
    // longest text of 3 gives 8.
    for (int c = 0; c < widths.size() && failed == LXW_NO_ERROR; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(255, std::max(8, widths[c] + 2)),
                             textFormat);
    // workbook_close is called even after a failed write, so the workbook is released either way.
    // The write error takes precedence in the message.
    const lxw_error closed = workbook_close(wb);
    if (failed != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        QFile::remove(path);
        throw quillon::InputError(
            QString("無法儲存檔案 %1：%2")
                .arg(path, QString::fromUtf8(lxw_strerror(failed != LXW_NO_ERROR ? failed : closed))));
    }
}

QString csvLine(const QStringList& values, bool formula) {
    QStringList cells;
    for (QString v : values) {
        v.replace('"', "\"\"");
        // Each quote is doubled before wrapping: a"b becomes "a""b", or ="a""b" with `formula`.
        cells << (formula ? "=\"" : "\"") + v + "\"";
    }
    return cells.join(',');
}

void writeCsv(const QString& path, const QStringList& titles, const Rows& rows) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw quillon::InputError(QString("無法建立檔案 %1：%2").arg(path, f.errorString()));
    // The UTF-8 byte-order mark comes first, then the titles as plain quoted values.
    QByteArray out("\xEF\xBB\xBF");
    out += csvLine(titles, false).toUtf8() + "\r\n";
    // Data rows use the ="value" form, which keeps leading zeros when a spreadsheet opens the
    // file.
    for (const QStringList& row : rows)
        out += csvLine(row, true).toUtf8() + "\r\n";
    f.write(out);
    // QSaveFile also reports a failed write at commit, so an unchecked write error still ends in
    // this throw and the target is left as it was.
    if (!f.commit())
        throw quillon::InputError(QString("無法儲存檔案 %1：%2").arg(path, f.errorString()));
}

} // namespace sheet
