// Lookups ("ACSQL..." steps): the typed text is looked up by its key column in a reference
// table and the lookup's rows (SQLTXT) copy or merge the found row's columns into fields. Only
// the reference tables ACCOUNT, CUSTOMER and PRODUCTS and their own columns are read; the typed
// text goes in as a parameter.

#include "OpHelpers.h"
#include "Ops.h"
#include "data/FrmDM_.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"

#include <QSet>

namespace entry::ops {

namespace {

struct LookupRow {
    int type = 0; // 0 copy, 1 merge
    QString table;
    QString keyColumn;
    QString column; // SFIELD
    QString target; // DFIELD: the ICNAME of the field it fills
    QString before; // P1, merge rows
    QString after;  // P2, merge rows
};

QList<LookupRow> lookupRows(StepContext& c) {
    const TDM& dm = c.keyIn.dm();
    const fb::Result r = c.keyIn.dm().SQLConnection1.execute(
        "SELECT SQLTYPE, STABLE, SFIELDKEY, SFIELD, DFIELD, P1, P2 FROM SQLTXT WHERE COUNTRYSN = ? AND "
        "CORPNO = ? AND FORMNO = ? AND AC = ? ORDER BY SQLTYPE, FIELDORDER",
        {fb::Value(dm.sel._CountrySN), fb::Value(dm.sel._CorpNO), fb::Value(dm.sel._FormNO),
         fb::Value(text::trimmed(c.step.ac))});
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

// The rows walked: up to the first without a source column.
QList<LookupRow> walked(const QList<LookupRow>& rows) {
    QList<LookupRow> out;
    for (const LookupRow& row : rows) {
        if (row.column.isEmpty())
            break;
        out << row;
    }
    return out;
}

QSet<QString> columnsOf(fb::Connection& conn, const QString& table) {
    const fb::Result r =
        conn.execute("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?",
                     {fb::Value(table)});
    QSet<QString> columns;
    for (const fb::Row& v : r.rows)
        columns.insert(text::trimmed(v[0].toString()));
    return columns;
}

// True when the lookup reads only a reference table and its own columns.
bool isAllowed(fb::Connection& conn, const QList<LookupRow>& rows) {
    static const QSet<QString> tables{QStringLiteral("ACCOUNT"), QStringLiteral("CUSTOMER"),
                                      QStringLiteral("PRODUCTS")};
    const QString table = rows[0].table;
    if (!tables.contains(table))
        return false;
    const QSet<QString> columns = columnsOf(conn, table);
    if (!columns.contains(rows[0].keyColumn))
        return false;
    for (const LookupRow& row : walked(rows))
        if (!columns.contains(row.column))
            return false;
    return true;
}

} // namespace

void lookup(StepContext& c) {
    const QString key = text::trimmed(textOf(c));
    if (key.isEmpty())
        return;
    TDM& dm = c.keyIn.dm();
    fb::Connection& conn = dm.SQLConnection1;
    const QList<LookupRow> rows = lookupRows(c);
    if (rows.isEmpty())
        return;
    const QString name = text::trimmed(c.step.ac);
    if (!isAllowed(conn, rows)) {
        c.keyIn.message("查詢「" + name + "」的設定只能讀取帳號、客戶或產品資料表的欄位，無法執行。");
        c.keyIn._AcErr = true;
        return;
    }
    const LookupRow& first = rows[0];
    QString sql = "SELECT * FROM " + first.table + " WHERE " + first.keyColumn + " = ?";
    QList<fb::Value> params{fb::Value(key)};
    if (first.table == QLatin1String("ACCOUNT") && dm.sel._CorpType == QLatin1String("BANK")) {
        sql += " AND COUNTRYSN = ? AND CORPNO = ?";
        params << fb::Value(dm.sel._CountrySN) << fb::Value(dm.sel._CorpNO);
    }
    const fb::Result found = conn.execute(sql, params);
    const auto targetOf = [&c](const LookupRow& row) {
        return c.keyIn.inputInterface().fieldNumberOf(row.target);
    };
    if (found.rows.isEmpty()) {
        // Nothing found: the fields the lookup fills are emptied; the typed key stays.
        for (const LookupRow& row : rows)
            if (const int n = targetOf(row); n > 0 && n != c.field)
                c.keyIn.writeField(n, QString());
        return;
    }
    QString merged;
    int last = 0;
    bool lastMerged = false;
    for (const LookupRow& row : walked(rows)) {
        const int n = targetOf(row);
        const QString value = text::trimmed(found.value(0, row.column).toString());
        lastMerged = row.type == 1;
        if (lastMerged)
            merged += row.before + value + row.after;
        else if (n > 0)
            c.keyIn.writeField(n, value);
        last = n;
    }
    if (lastMerged) {
        c.keyIn._Mergen = true;
        if (last > 0)
            c.keyIn.writeField(last, merged);
    }
}

} // namespace entry::ops
