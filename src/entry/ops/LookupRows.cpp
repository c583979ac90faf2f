/*
 * Reads a template's lookup rows from SQLTXT, filtered by the selected country, institution and
 * form, and builds the one statement that fetches the reference row. isAllowed must pass before
 * AcCheckQueryData, because that call splices the first row's table and key column into the SQL
 * text. walked decides which rows count, stopping at the first row with no source column.
 */
#include "LookupRows.h"

#include "data/FrmDM_.h"
#include "platform/text/Text.h"

#include <QSet>

namespace entry::ops {

namespace {

// Table and column names are trimmed and upper-cased so they compare with the upper-case allowed
// tables. An unreadable SQLTYPE becomes 0 (copy), and P1 and P2 keep their blanks for merged text.
QList<LookupRow> rowsOf(const fb::Result& r) {
    QList<LookupRow> rows;
    for (const fb::Row& v : r.rows)
        rows << LookupRow{int(v[0].toInt64().value_or(0)),
                          text::trimmed(v[1].toString()).toUpper(),
                          text::trimmed(v[2].toString()).toUpper(),
                          text::trimmed(v[3].toString()).toUpper(),
                          text::trimmed(v[4].toString()),
                          v[5].toString(),
                          v[6].toString()};
    return rows;
}

// Ends inside the WHERE clause so callers can append more conditions and an ORDER BY.
const QString kColumns =
    QStringLiteral("SELECT SQLTYPE, STABLE, SFIELDKEY, SFIELD, DFIELD, P1, P2 FROM SQLTXT "
                   "WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? AND AC = ?");

} // namespace

QList<LookupRow> lookupRows(TDM& dm, const QString& ac) {
    return rowsOf(dm.SQLConnection1.execute(kColumns + " ORDER BY SQLTYPE, FIELDORDER",
                                            {fb::Value(dm.sel._CountrySN), fb::Value(dm.sel._CorpNO),
                                             fb::Value(dm.sel._FormNO), fb::Value(text::trimmed(ac))}));
}

QList<LookupRow> AcSQLTXTQuery(TDM& dm, const QString& ac, const QString& table, const QString& keyColumn) {
    // Ordered by FIELDORDER alone, so copy and merge rows interleave.
    return rowsOf(dm.SQLConnection1.execute(
        kColumns + " AND STABLE = ? AND SFIELDKEY = ? ORDER BY FIELDORDER",
        {fb::Value(dm.sel._CountrySN), fb::Value(dm.sel._CorpNO), fb::Value(dm.sel._FormNO),
         fb::Value(text::trimmed(ac)), fb::Value(table), fb::Value(keyColumn)}));
}

fb::Result AcCheckQueryData(TDM& dm, const QList<LookupRow>& rows, const QString& key) {
    // rows must not be empty.
    const LookupRow& first = rows.at(0);
    QString sql = "SELECT * FROM " + first.table + " WHERE " + first.keyColumn + " = ?";
    QList<fb::Value> params{fb::Value(key)};
    // Only on bank templates is ACCOUNT limited to the template's country and institution.
    if (first.table == QLatin1String("ACCOUNT") && dm.sel._CorpType == QLatin1String("BANK")) {
        sql += " AND COUNTRYSN = ? AND CORPNO = ?";
        params << fb::Value(dm.sel._CountrySN) << fb::Value(dm.sel._CorpNO);
    }
    return dm.SQLConnection1.execute(sql, params);
}

QList<LookupRow> walked(const QList<LookupRow>& rows) {
    QList<LookupRow> out;
    for (const LookupRow& row : rows) {
        // Stops rather than skips: for columns A, "", B only A is walked.
        if (row.column.isEmpty())
            break;
        out << row;
    }
    return out;
}

bool isAllowed(TDM& dm, const QList<LookupRow>& rows) {
    static const QSet<QString> tables{QStringLiteral("ACCOUNT"), QStringLiteral("CUSTOMER"),
                                      QStringLiteral("PRODUCTS")};
    if (rows.isEmpty())
        return false;
    const QString table = rows[0].table;
    if (!tables.contains(table))
        return false;
    // The key column is checked on the first row only, because the statement uses only that row's
    // table and key.
    const QStringList columns = dm.SQLConnection1.columnsOf(table);
    if (!columns.contains(rows[0].keyColumn))
        return false;
    // Only walked rows are checked, matching walked's cut-off.
    for (const LookupRow& row : walked(rows))
        if (!columns.contains(row.column))
            return false;
    return true;
}

QString refusedLookup(const QString& ac) {
    return "查詢「" + text::trimmed(ac) + "」的設定只能讀取帳號、客戶或產品資料表的欄位，無法執行。";
}

} // namespace entry::ops
