#pragma once
// Import printing without widgets: a workbook's or text file's rows become key-in source rows
// (DSTSRC), are numbered, and print as forms. The import screen and `quillon import` share it.
//
// The layout of an import file (worksheet N of a workbook, or a .txt/.csv file):
//   row 1            headers: "序號", then the caption of field k in column k + 1
//   rows 2, 3, ...   the item number (ITEM_NO) in column 1, field k's value in column k + 1
// Reading stops at the first row whose first cell, trimmed, is empty. Every row is checked
// before anything is written; a refusal names the sheet row, the column and the reason.

#include "platform/sheet/Sheet.h"
#include "printing/PrintRequest.h"
#include "processing/FrmDataDPLib.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDM;
class TFormPrt;

namespace importing {

inline const QString kDone = QStringLiteral("本項工作已完成");
inline const QString kNoRows = QStringLiteral("沒有資料可供處理");
inline const QString kNoDigits = QStringLiteral("您沒有輸入數值");
inline const QString kFormatAdjusted = QStringLiteral("已完成資料格式調整");
inline const QString kSampleHeader = QStringLiteral("序號");
inline const QString kSampleSuffix = QStringLiteral("_匯入格式範例.xlsx");
// The file dialog's filter.
inline const QString kFileFilter =
    QStringLiteral("Excel (*.xlsx *.xls);;CSV (*.csv);;文字檔(TAB 字元分隔) (*.txt);;all file (*)");
// The date formats of IF_HANDLE 0 ... 3.
inline const QStringList kDateTypes{"2015/8/23", "2015-8-23", "104/8/23", "104-8-23"};

// The folder of import files below the program directory.
QString importFolder(const QString& programDir);

// The template's import layout, as the screen and the command line use it.
struct ImportLayout {
    QList<processing::InputField> fields; // input fields in field order: field k is column k + 1
    int formCodeField = 0;                // field number of the form number; 0: none
    bool registeredNumbers = false;       // FORM.FORMCODE
    int dateType = 0;                     // IF_HANDLE read as 0 ... 3
    bool formBasePrint = false;           // FORM.FORMBASEPRINT
};
ImportLayout importLayout(TDM& dm);

// IF_HANDLE as a date type: "0" ... "3", anything else 0.
int dateTypeOf(const QString& stored);
// Stores IF_HANDLE of the selected template (every definition of it).
void storeDateType(TDM& dm, int type);
// At opening: an empty IF_HANDLE, or one that sorts after "9", becomes "0". Returns the type.
int normaliseDateType(TDM& dm);

// The rows of an import file, checked.
struct ImportedRows {
    QStringList headers;       // row 1
    QList<int> items;          // ITEM_NO of each row
    QList<int> sheetRows;      // the sheet row each came from (2, 3, ...)
    QList<QStringList> values; // field 1 ... N of each row
    int size() const { return int(items.size()); }
};

// The width in characters of key-in source column Ak.
int sourceColumnWidth(int k);
// "A", "B", ..., "Z", "AA", ...: the spreadsheet name of column n (1-based).
QString columnLetters(int n);

// Takes the rows from the second on, up to the first with an empty first cell, and checks them:
// the item number a unique whole number, every value within its column. `fieldCount` values are
// taken per row; `captions` name the fields in messages. Throws quillon::InputError naming the
// file, sheet row, column and reason.
ImportedRows checkRows(const sheet::Rows& rows, int fieldCount, const QStringList& captions,
                       const QString& file);

// The file's path relative to the import folder as IF_NAME keeps it: cut to its 40 characters.
QString importNameOf(const QString& importDir, const QString& file);

// Replaces every key-in source row by the imported rows and stores IF_NAME, in one transaction.
void fillKeyInSource(TDM& dm, const ImportedRows& rows, const QString& importName);

// Reads, checks and stores worksheet `sheetNumber` of `file` for the selected template. Returns
// the rows read; throws (and changes nothing) when any row is refused.
ImportedRows importFile(TDM& dm, const ImportLayout& layout, const QString& file, int sheetNumber,
                        const QString& importDir);

// The numbers S, S + 1, ...: a whole number keeps its width by zero-padding, a number after a
// prefix keeps the prefix and the digits' width. Throws quillon::InputError(kNoDigits) for a
// start without digits at its end.
QStringList countFrom(const QString& start, int count);

// AcAddACCNo: the form numbers into key-in source column A + the form-number field, rows in
// ITEM_NO order. Registered numbers come from the account's blank numbers (throws
// quillon::InputError with the too-few message); otherwise a non-empty `startNumber` counts up.
// Nothing happens without a form-number field. Returns the first number handed out (or empty).
QString assignFormNumbers(TDM& dm, TFormDataDPLib& lib, const ImportLayout& layout,
                          const QString& startNumber);

// Printing the imported rows ("列印"): every row, or only the row `item` when `all` is false.
struct ImportPrint {
    bool all = true;
    int item = 0;
    int dateType = 0;
    printing::PrintRequest request;
};
// Key-in source rows to working rows, the dates of the date fields converted (IF_HANDLE > 0),
// then the print run with its records for the printed rows. A date the parser refuses stops it
// before anything prints, naming the row and the field; no working rows: kNoRows. Returns the
// number of forms (working rows) printed.
int printImported(TDM& dm, TFormPrt& prt, TFormDataDPLib& lib, const ImportPrint& print);

// ---- the sample workbook -------------------------------------------------------------------

// country + institution + form number + form name + "_匯入格式範例.xlsx", characters a file name
// cannot hold replaced by "_".
QString sampleFileName(TDM& dm);
// "序號" and the field captions, then up to 10000 saved key-in rows of the template and account
// (newest first, numbered 1, 2, ...), only those filed under `group` when it is not empty.
sheet::Rows sampleRows(TDM& dm, const QString& group);
// Writes the sample into the import folder (made when missing) and returns its path; throws
// quillon::InputError when it cannot be saved.
QString writeSample(TDM& dm, const QString& importDir, const QString& group);

// ---- shared with the external data screen --------------------------------------------------

// Worksheet `sheetNumber` into key-in source rows: sheet row i becomes ITEM_NO i - 1 with A1 ...
// A`columns` from its cells, in one transaction after every value is checked. Returns the rows.
int worksheetToKeyInSource(TDM& dm, const QString& file, int sheetNumber, int columns);

// Rows as a CSV file in the import folder, "客戶資料" + today (YYYY-MM-DD) + ".csv": the titles
// in double quotes, every value as ="value" (UTF-8 with a byte-order mark). Returns its path.
QString exportCsv(const QString& programDir, const QStringList& titles, const sheet::Rows& rows,
                  const QDate& today);

} // namespace importing
