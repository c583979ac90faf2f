/*
 * Turns a workbook or text file into the template's key-in source rows (DSTSRC), numbers them,
 * prints them, and writes sample workbooks. importLayout reads the template's fields and settings.
 * importFile has checkRows refuse any bad row before fillKeyInSource replaces DSTSRC.
 * assignFormNumbers then writes form numbers into the form-number column, and printImported checks
 * the dates, claims registered numbers, copies the rows to working rows through the TFormDataDPLib
 * and starts the print run. All steps share the TDM's SQLConnection1 and the DSTSRC table, so
 * import comes before numbering and numbering before printing.
 */
#include "ImportRows.h"

#include "data/FrmDM_.h"
#include "data/RowTables.h"
#include "platform/base/Error.h"
#include "platform/base/Interrupt.h"
#include "platform/fb/FbConnection.h"
#include "platform/text/Dates.h"
#include "platform/text/Text.h"
#include "printing/FrmPrt.h"
#include "processing/DateStringOps.h"

#include "records/FormNoClaim.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <limits>

namespace importing {

using quillon::InputError;

namespace {

// Literal values that are built into SQL text, such as the IF_HANDLE digit and the account number,
// pass through here.
QString quotedText(const QString& s) {
    return text::quoted(s);
}

// The template's FORM row: the one of the selected definition when there is one, else the
// standard definition's.
fb::Row formRow(TDM& dm, const QString& columns) {
    // FORMUSER is appended after the requested columns, so row.last() is always it and the
    // requested columns keep indexes 0, 1, ...
    const fb::Result r = dm.SQLConnection1.execute(
        "SELECT " + columns + ", FORMUSER FROM FORM WHERE COUNTRYSN = " + dm.templateFilter());
    fb::Row chosen;
    for (const fb::Row& row : r.rows) {
        const QString user = text::trimmed(row.last().toString());
        // The first row is the fallback. A later row whose FORMUSER matches the selected user
        // replaces it, and with several matches the last one wins. No rows gives an empty Row,
        // which callers check.
        if (chosen.isEmpty() || user == dm.sel._FormUser)
            chosen = row;
    }
    return chosen;
}

// For example, cellName(3, 2) gives "第 3 列 B 欄".
QString cellName(int sheetRow, int column) {
    return QString("第 %1 列 %2 欄").arg(sheetRow).arg(columnLetters(column));
}

} // namespace

// Only builds the path; writeSample and exportCsv create the folder when they need it.
QString importFolder(const QString& programDir) {
    return QDir(programDir).absoluteFilePath("ImportFile");
}

ImportLayout importLayout(TDM& dm) {
    ImportLayout layout;
    // Only fields with a positive order are imported, and their place in this list decides their
    // column: field k is column k + 1.
    for (const processing::InputField& f : processing::inputFields(dm))
        if (f.order > 0)
            layout.fields << f;
    layout.formCodeField = processing::formCodeField(dm);
    layout.registeredNumbers = processing::formNumbersRegistered(dm);
    const fb::Row row = formRow(dm, "IF_HANDLE, FORMBASEPRINT");
    if (!row.isEmpty()) {
        // Indexes follow the requested column order: 0 is IF_HANDLE, 1 is FORMBASEPRINT, 2 is
        // FORMUSER.
        layout.dateType = dateTypeOf(row[0].toString());
        layout.formBasePrint = text::isTrue(text::trimmed(row[1].toString()));
    }
    return layout;
}

int dateTypeOf(const QString& stored) {
    const QString s = text::trimmed(stored);
    // Only one trimmed character from '0' to '3' counts. " 2 " gives 2, while "4" or "12" gives 0.
    if (s.size() == 1 && s[0] >= '0' && s[0] <= '3')
        return s[0].unicode() - '0';
    return 0;
}

void storeDateType(TDM& dm, int type) {
    // Out-of-range types are stored as "0". Every FORM row matching the template filter is
    // updated.
    const int t = type >= 0 && type <= 3 ? type : 0;
    dm.SQLConnection1.execute("UPDATE FORM SET IF_HANDLE = " + quotedText(QString::number(t)) +
                              " WHERE COUNTRYSN = " + dm.templateFilter());
}

int normaliseDateType(TDM& dm) {
    const fb::Row row = formRow(dm, "IF_HANDLE");
    const QString stored = row.isEmpty() ? QString() : text::trimmed(row[0].toString());
    // This is a string comparison: "A" sorts after "9" and is rewritten to "0", while "5" stays in
    // the table but still reads as 0. The result comes from the text as read, through dateTypeOf.
    if (stored.isEmpty() || stored > QStringLiteral("9"))
        storeDateType(dm, 0);
    return dateTypeOf(stored);
}

// k is the 1-based column number. For example, k = 1 gives 512, k = 36 gives 80 and k = 40 gives
// 64.
int sourceColumnWidth(int k) {
    // The row tables' columns: A1, A2 VARCHAR(512); A3 ... A35 VARCHAR(128); A36 VARCHAR(80);
    // the rest VARCHAR(64).
    if (k <= 2)
        return 512;
    if (k <= 35)
        return 128;
    if (k == 36)
        return 80;
    return 64;
}

QString columnLetters(int n) {
    QString s;
    // Bijective base 26. For n = 28: d = 27 % 26 = 1 gives 'B', and n becomes 1; then d = 0
    // prepends 'A', giving "AB". Zero or a negative n gives an empty string.
    while (n > 0) {
        const int d = (n - 1) % 26;
        s.prepend(QChar('A' + d));
        n = (n - 1) / 26;
    }
    return s;
}

ImportedRows checkRows(const sheet::Rows& rows, int fieldCount, const QStringList& captions,
                       const QString& file) {
    // Checked before any row, so a template with too many fields is refused even for an empty
    // file.
    if (fieldCount > rows::kColumnCount)
        throw InputError(
            QString("範本有 %1 個輸入欄位，超過 %2 個，無法匯入").arg(fieldCount).arg(rows::kColumnCount));
    ImportedRows out;
    // Row 1 is kept as headers and never validated.
    if (!rows.isEmpty())
        out.headers = rows.first();
    QHash<qint64, int> rowOfItem;
    // Index i is 0-based, so the loop starts at sheet row 2, and sheetRow is the 1-based row named
    // in messages.
    for (int i = 1; i < rows.size(); ++i) {
        quillon::checkStop();
        const QStringList& row = rows[i];
        const int sheetRow = i + 1;
        const QString first = text::trimmed(row.value(0));
        // The first empty first cell ends reading. Later rows are ignored even when they hold
        // data.
        if (first.isEmpty())
            break;
        const std::optional<qint64> item = text::readInteger(first);
        // Items are stored as int, so values outside the 32-bit range are refused, as is anything
        // readInteger rejects.
        if (!item || *item < std::numeric_limits<qint32>::min() || *item > std::numeric_limits<qint32>::max())
            throw InputError(
                QString("檔案 %1 %2（序號）：「%3」不是整數").arg(file, cellName(sheetRow, 1), first));
        // rowOfItem keeps the sheet row where each item first appeared, so a duplicate's message
        // names both rows.
        if (rowOfItem.contains(*item))
            throw InputError(QString("檔案 %1 %2（序號）：序號 %3 與第 %4 列重複")
                                 .arg(file, cellName(sheetRow, 1))
                                 .arg(*item)
                                 .arg(rowOfItem.value(*item)));
        rowOfItem.insert(*item, sheetRow);
        QStringList values;
        // Field k comes from cell index k, which is column k + 1. A missing cell reads as empty,
        // and cells past fieldCount are ignored.
        for (int k = 1; k <= fieldCount; ++k) {
            const QString v = row.value(k);
            // The length is measured with rows::charLength rather than QString::size and compared
            // with the column's width.
            const int n = rows::charLength(v);
            if (n > sourceColumnWidth(k)) {
                const QString caption = captions.value(k - 1);
                throw InputError(QString("檔案 %1 %2%3：內容太長（%4 個字，這一欄最多 %5 個字）")
                                     .arg(file, cellName(sheetRow, k + 1),
                                          caption.isEmpty() ? QString() : "（" + caption + "）")
                                     .arg(n)
                                     .arg(sourceColumnWidth(k)));
            }
            values << v;
        }
        // The three lists grow together, one entry per accepted row, and only after every check on
        // that row has passed.
        out.items << int(*item);
        out.sheetRows << sheetRow;
        out.values << values;
    }
    return out;
}

QString importNameOf(const QString& importDir, const QString& file) {
    // A file outside the import folder keeps its "../" steps. Separators are turned into
    // backslashes.
    QString rel = QDir(importDir).relativeFilePath(QFileInfo(file).absoluteFilePath());
    rel.replace('/', '\\');
    // IF_NAME holds 40 characters: the end of the path (the file's name) is kept.
    if (rel.size() > 40)
        rel = rel.right(40);
    return rel;
}

void fillKeyInSource(TDM& dm, const ImportedRows& rows, const QString& importName) {
    fb::Connection& c = dm.SQLConnection1;
    // The delete, the inserts and the IF_NAME update are committed together by the single
    // tx.commit at the end.
    fb::Transaction tx(c);
    c.execute("DELETE FROM DSTSRC");
    for (int r = 0; r < rows.size(); ++r) {
        quillon::checkStop();
        QStringList cols{"ITEM_NO"};
        QStringList marks{"?"};
        QList<fb::Value> values{fb::Value(rows.items[r])};
        for (int k = 0; k < rows.values[r].size(); ++k) {
            // Empty values are left out of the insert, so the column list differs from row to row.
            // Each distinct statement text goes through c.cached.
            if (rows.values[r][k].isEmpty())
                continue;
            cols << rows::columnName(k + 1);
            marks << "?";
            values << fb::Value(rows.values[r][k]);
        }
        c.cached("INSERT INTO DSTSRC (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")")
            .execute(values);
    }
    c.execute("UPDATE FORM SET IF_NAME = ? WHERE COUNTRYSN = " + dm.templateFilter(),
              {fb::Value(importName)});
    tx.commit();
}

ImportedRows importFile(TDM& dm, const ImportLayout& layout, const QString& file, int sheetNumber,
                        const QString& importDir) {
    const sheet::Rows rows = sheet::readSheet(file, sheetNumber);
    QStringList captions;
    for (const processing::InputField& f : layout.fields)
        captions << f.caption;
    // Captions line up with layout.fields, so a message for column k + 1 names field k.
    const ImportedRows checked = checkRows(rows, int(layout.fields.size()), captions, file);
    // DSTSRC is touched only after checkRows returns, so a refused file leaves the existing rows
    // as they were.
    fillKeyInSource(dm, checked, importNameOf(importDir, file));
    return checked;
}

QStringList countFrom(const QString& start, int count) {
    const QString s = text::trimmed(start);
    int digitsAt = int(s.size());
    // Only ASCII digits count as the number. "AB0099" splits into prefix "AB" and digits "0099".
    while (digitsAt > 0 && s[digitsAt - 1].isDigit() && s[digitsAt - 1].unicode() < 128)
        --digitsAt;
    // A start with no trailing digit throws, even when count is 0; an empty start throws too.
    if (digitsAt == s.size())
        throw InputError(kNoDigits);
    const QString prefix = s.left(digitsAt);
    QString digits = s.mid(digitsAt);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        out << prefix + digits;
        // One up, in decimal, keeping the width (it grows only past all nines).
        int p = int(digits.size()) - 1;
        // Worked steps: "0099" becomes "0100", and "999" becomes "000" and then "1000". Counting 3
        // from "AB0099" gives AB0099, AB0100, AB0101.
        while (p >= 0 && digits[p] == '9') {
            digits[p] = '0';
            --p;
        }
        if (p < 0)
            digits.prepend('1');
        else
            digits[p] = QChar(digits[p].unicode() + 1);
    }
    return out;
}

QString assignFormNumbers(TDM& dm, TFormDataDPLib& lib, const ImportLayout& layout,
                          const QString& startNumber) {
    // With no usable form-number column, _FormCodeNO is marked not set and DSTSRC is left alone.
    if (layout.formCodeField <= 0 || !rows::isColumnNumber(layout.formCodeField)) {
        lib._FormCodeNO = TFormDataDPLib::kNotSet;
        return {};
    }
    lib._FormCodeNO = QString::number(layout.formCodeField);
    // Registered numbers come from the library's two calls, and its _FormCode is returned;
    // startNumber is not used.
    if (layout.registeredNumbers) {
        lib._FormCode.clear();
        lib.AcGetEmptyFormState();
        lib.AcCheckPrtRecordCount();
        return lib._FormCode;
    }
    // Without a registered series, a blank start leaves DSTSRC unchanged and returns empty.
    if (text::trimmed(startNumber).isEmpty())
        return {};
    fb::Connection& c = dm.SQLConnection1;
    // Rows are numbered in ITEM_NO order: items 5, 7 and 9 with start "X08" get X08, X09 and X10.
    const fb::Result items = c.execute("SELECT ITEM_NO FROM DSTSRC ORDER BY ITEM_NO");
    const QStringList numbers = countFrom(startNumber, int(items.rows.size()));
    // The read happens before the transaction; all the updates commit together.
    fb::Transaction tx(c);
    const QString update =
        "UPDATE DSTSRC SET " + rows::columnName(layout.formCodeField) + " = ? WHERE ITEM_NO = ?";
    for (int i = 0; i < items.rows.size(); ++i)
        c.cached(update).execute({fb::Value(numbers[i]), items.rows[i][0]});
    tx.commit();
    // Empty when DSTSRC has no rows.
    return numbers.value(0);
}

namespace {

// The registered numbers the printed rows carry (handed out at import) are claimed before anything
// prints; a number another station has taken since is replaced by the next blank one.
void claimImportedNumbers(TDM& dm, records::FormNoClaims& claims, const ImportPrint& print) {
    // The field and the registered setting are read again from the TDM, not from an ImportLayout.
    const int k = processing::formCodeField(dm);
    if (!rows::isColumnNumber(k) || !processing::formNumbersRegistered(dm))
        return;
    fb::Connection& c = dm.SQLConnection1;
    const QString column = rows::columnName(k);
    const fb::Result r = c.execute("SELECT ITEM_NO, " + column + " FROM DSTSRC ORDER BY ITEM_NO");
    // Every number the rows carry first, so that a replacement is never one another row carries.
    QList<fb::Value> taken;
    for (const fb::Row& row : r.rows) {
        // For a single-row print only the row with ITEM_NO == print.item is claimed; a NULL
        // ITEM_NO reads as 0.
        if (!print.all && row[0].toInt64().value_or(0) != print.item)
            continue;
        // A row whose carried number claimCarried does not grant is kept by ITEM_NO for the second
        // pass.
        if (!claims.claimCarried(row[1].toString()))
            taken << row[0];
    }
    for (const fb::Value& item : taken) {
        const std::optional<QString> next = claims.claimNext();
        // When the blank numbers run out, kTooFewNumbers is thrown.
        if (!next)
            throw InputError(TFormDataDPLib::kTooFewNumbers);
        c.execute("UPDATE DSTSRC SET " + column + " = ? WHERE ITEM_NO = ?", {fb::Value(*next), item});
    }
}

} // namespace

int printImported(TDM& dm, TFormPrt& prt, TFormDataDPLib& lib, const ImportPrint& print) {
    fb::Connection& c = dm.SQLConnection1;
    if (!print.all) {
        // A single-row print first needs its row in the DSTSRC dataset; otherwise it stops before
        // anything is claimed or copied.
        dm.AcDSTSRCShow();
        if (!dm.CDSDSTSRC->locate({"ITEM_NO"}, {QString::number(print.item)}))
            throw InputError(QString("找不到序號 %1 的資料").arg(print.item));
    }
    // The dates of the date fields are read before anything is changed or printed.
    if (print.dateType > 0) {
        for (const processing::InputField& f : processing::inputFields(dm)) {
            // Only fields stored as DATE... with a valid column are checked, and every row's value
            // is read, not only the printed one.
            if (!text::trimmed(f.storeField).startsWith("DATE") || !rows::isColumnNumber(f.order))
                continue;
            const QString caption = f.caption.isEmpty() ? f.icName : f.caption;
            const fb::Result r =
                c.execute("SELECT ITEM_NO, " + rows::columnName(f.order) + " FROM DSTSRC ORDER BY ITEM_NO");
            for (const fb::Row& row : r.rows) {
                if (rows::isEmptyValue(row[1]))
                    continue;
                // A refused date names the item and the field; the caption falls back to icName.
                const text::DateReading d = text::readDate(row[1].toString(), caption);
                if (!d.ok())
                    throw InputError(QString("序號 %1 的「%2」：%3")
                                         .arg(row[0].toInt64().value_or(0))
                                         .arg(caption, d.error));
            }
        }
    }
    // Claimed before the rows become working rows; put back unless the print goes out.
    records::FormNoClaims claims(dm);
    // The claims object lives only in this call; keep() is reached only when the print run reports
    // success.
    claimImportedNumbers(dm, claims, print);
    // Note the inverted encoding: 0 means all rows, 1 means the single row.
    lib._PrtAll = print.all ? 0 : 1;
    lib.AcDSTSrcToDST();
    if (print.dateType > 0)
        processing::AcDateTypeChang(prt);
    const fb::Result count = c.execute("SELECT COUNT(*) FROM DST");
    const int forms = int(count.rows.value(0).value(0).toInt64().value_or(0));
    // Working rows are counted after the copy; none throws kNoRows before any printing or claim is
    // kept.
    if (forms == 0)
        throw InputError(kNoRows);
    printing::PrintRequest request = print.request;
    // A single-row print restricts the request's records to that item.
    if (!print.all)
        request.recordItems = {print.item};
    dm._Printed = false;
    const bool before = prt._Prt;
    // _Prt is cleared so that, after AcGoPrinting, it shows whether this run printed; it is then
    // OR-ed with its earlier value so an earlier print's flag is not lost.
    prt._Prt = false;
    prt.AcGoPrinting(request);
    if (prt._Prt)
        claims.keep();
    prt._Prt = prt._Prt || before;
    return forms;
}

// ---- sample --------------------------------------------------------------------------------

QString sampleFileName(TDM& dm) {
    const fb::Row row = formRow(dm, "FORMNAME");
    const QString formName = row.isEmpty() ? QString() : text::trimmed(row[0].toString());
    QString name = text::trimmed(dm.sel._CountrySN) + text::trimmed(dm.sel._CorpNO) +
                   text::trimmed(dm.sel._FormNO) + formName;
    for (QChar& ch : name)
        if (ch.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(ch))
            ch = '_';
    if (name.startsWith('.'))
        name[0] = '_';
    return name + kSampleSuffix;
}

sheet::Rows sampleRows(TDM& dm, const QString& group) {
    QList<processing::InputField> fields;
    for (const processing::InputField& f : processing::inputFields(dm))
        if (f.order > 0)
            fields << f;
    QStringList header{kSampleHeader};
    for (const processing::InputField& f : fields)
        header << f.caption;
    sheet::Rows rows{header};
    QString accno = text::trimmed(dm.sel._ACCNO);
    // The selected account is used, else the current ACCNO of CDSAcc when it is open and has
    // records.
    if (accno.isEmpty() && dm.CDSAcc->isOpen() && dm.CDSAcc->recordCount() > 0)
        accno = dm.CDSAcc->trimmed("ACCNO");
    QStringList cols;
    // One column A1 ... An per field, capped at kColumnCount.
    for (int k = 1; k <= int(fields.size()) && k <= rows::kColumnCount; ++k)
        cols << rows::columnName(k);
    // With no fields the sample is the header alone and no query runs.
    if (cols.isEmpty())
        return rows;
    // FIRST 10000 caps the rows, and ORDER BY ORGNO DESC puts the newest first; the lines are
    // numbered 1, 2, ... in that order.
    QString sql = " SELECT FIRST 10000 " + cols.join(',') +
                  " FROM DSTRECORD WHERE COUNTRYSN = " + dm.templateFilter() +
                  " AND ACCNO = " + quotedText(accno);
    if (!text::trimmed(group).isEmpty())
        sql += " AND ORGNAME = " + quotedText(text::trimmed(group));
    sql += " ORDER BY ORGNO DESC ";
    const fb::Result r = dm.SQLConnection1.execute(sql);
    int n = 0;
    for (const fb::Row& row : r.rows) {
        QStringList line{QString::number(++n)};
        for (const fb::Value& v : row)
            line << (v.isNull() ? QString() : text::trimmed(v.toString()));
        rows << line;
    }
    return rows;
}

QString writeSample(TDM& dm, const QString& importDir, const QString& group) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(importDir))
        throw InputError(QString("無法建立資料夾 %1").arg(importDir));
    const QString path = QDir(importDir).absoluteFilePath(sampleFileName(dm));
    sheet::writeXlsx(path, sampleRows(dm, group));
    return path;
}

// ---- shared routines -----------------------------------------------------------------------

int worksheetToKeyInSource(TDM& dm, const QString& file, int sheetNumber, int columns) {
    const sheet::Rows rows = sheet::readSheet(file, sheetNumber);
    // Columns beyond kColumnCount are never read.
    const int c = std::min(columns, rows::kColumnCount);
    // Every row is checked, row 1 included, with no stop at an empty cell. Cell j - 1 is named as
    // column j.
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 1; j <= c; ++j) {
            const QString v = rows[i].value(j - 1);
            if (rows::charLength(v) > sourceColumnWidth(j))
                throw InputError(QString("檔案 %1 %2：內容太長（%3 個字，這一欄最多 %4 個字）")
                                     .arg(file, cellName(i + 1, j))
                                     .arg(rows::charLength(v))
                                     .arg(sourceColumnWidth(j)));
        }
    ImportedRows imported;
    for (int i = 0; i < rows.size(); ++i) {
        QStringList values;
        for (int j = 1; j <= c; ++j)
            values << rows[i].value(j - 1);
        // Sheet row 1 becomes ITEM_NO 0, so unlike checkRows no header row is skipped.
        imported.items << i;
        imported.sheetRows << i + 1;
        imported.values << values;
    }
    fb::Connection& conn = dm.SQLConnection1;
    fb::Transaction tx(conn);
    // The same delete-then-insert pattern as fillKeyInSource, but without the IF_NAME update or
    // the per-row checkStop.
    conn.execute("DELETE FROM DSTSRC");
    for (int r = 0; r < imported.size(); ++r) {
        QStringList cols{"ITEM_NO"};
        QStringList marks{"?"};
        QList<fb::Value> values{fb::Value(imported.items[r])};
        for (int k = 0; k < imported.values[r].size(); ++k) {
            if (imported.values[r][k].isEmpty())
                continue;
            cols << rows::columnName(k + 1);
            marks << "?";
            values << fb::Value(imported.values[r][k]);
        }
        conn.cached("INSERT INTO DSTSRC (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")")
            .execute(values);
    }
    tx.commit();
    return imported.size();
}

QString exportCsv(const QString& programDir, const QStringList& titles, const sheet::Rows& rows,
                  const QDate& today) {
    const QString dir = importFolder(programDir);
    if (!QDir().mkpath(dir))
        throw InputError(QString("無法建立資料夾 %1").arg(dir));
    // The name carries only today's date (yyyy-MM-dd), so a second export on the same day gets the
    // same path.
    const QString path = QDir(dir).absoluteFilePath("客戶資料" + today.toString("yyyy-MM-dd") + ".csv");
    sheet::writeCsv(path, titles, rows);
    return path;
}

} // namespace importing
