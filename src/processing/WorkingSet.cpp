/*
 * Loads the DST and DS rows of a run (all of them, or one ITEM_NO range) into memory. The chain
 * operations then read and set columns by row index or by ITEM_NO, and flush() writes everything
 * back. load() first reads the character widths of both tables from the system tables, so every
 * later set checks the value against its target column before storing it. Two hashes map each
 * ITEM_NO to the indices of its rows and are built once, after the rows are read. Setting a
 * working column marks it dirty, and only that makes flush() rewrite DST as well as DS.
 */
#include "WorkingSet.h"

#include "data/RowTables.h"
#include "platform/fb/FbError.h"

#include <QStringList>
#include <algorithm>

namespace processing {

namespace {

// ITEM_NO comes first, then data columns 1 … kColumnCount in order; readRows depends on this
// layout, taking result column 0 as ITEM_NO and result column c as data column c.
QString allColumns() {
    QStringList c{QStringLiteral("ITEM_NO")};
    for (int i = 1; i <= rows::kColumnCount; ++i)
        c << rows::columnName(i);
    return c.join(QStringLiteral(", "));
}

// A NULL or non-integer ITEM_NO is read as 0. Values are moved out of the result rows, which are
// not used afterwards.
std::vector<WorkingSet::Row> readRows(fb::Connection& conn, const QString& sql,
                                      const QList<fb::Value>& params) {
    fb::Result r = conn.execute(sql, params);
    std::vector<WorkingSet::Row> out;
    out.reserve(r.rows.size());
    for (fb::Row& row : r.rows) {
        WorkingSet::Row w;
        w.itemNo = row[0].toInt64().value_or(0);
        w.values.reserve(rows::kColumnCount);
        for (int c = 1; c <= rows::kColumnCount; ++c)
            w.values.push_back(std::move(row[c]));
        out.push_back(std::move(w));
    }
    return out;
}

// " WHERE ITEM_NO BETWEEN ? AND ?" and its parameters for a range; nothing for all rows.
QString rangeFilter(const std::optional<WorkingSet::ItemRange>& range, QList<fb::Value>& params) {
    if (!range)
        return {};
    params << fb::Value(range->first) << fb::Value(range->last);
    return QStringLiteral(" WHERE ITEM_NO BETWEEN ? AND ?");
}

} // namespace

WorkingSet WorkingSet::load(fb::Connection& conn, bool newPrintRows, std::optional<ItemRange> range) {
    WorkingSet ws;
    ws.m_conn = &conn;
    ws.m_range = range;
    QList<fb::Value> params;
    const QString where = rangeFilter(range, params);
    // Columns without a character length give NULL here and end up as width 0, which checkWidth
    // treats as unlimited. Names that columnNumber does not recognise, such as ITEM_NO, are
    // skipped.
    const fb::Result widths = conn.execute(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME IN ('DS', 'DST')");
    for (const fb::Row& r : widths.rows) {
        const std::optional<int> c = rows::columnNumber(r[1].toString());
        if (c)
            (r[0].toString() == QLatin1String("DS") ? ws.m_printWidth : ws.m_workWidth)[*c] =
                int(r[2].toInt64().value_or(0));
    }
    // Both SELECTs bind the same range parameters, since their filter text is identical.
    ws.m_work = readRows(conn, "SELECT " + allColumns() + " FROM DST" + where + " ORDER BY ITEM_NO", params);
    ws.m_print = readRows(conn, "SELECT " + allColumns() + " FROM DS" + where + " ORDER BY ITEM_NO", params);
    // The added rows get into the ITEM_NO hashes only when those are built below, and flush()
    // writes them with the rows read.
    if (newPrintRows) {
        ws.m_print.reserve(ws.m_print.size() + ws.m_work.size());
        for (const Row& w : ws.m_work)
            ws.m_print.push_back(Row{w.itemNo, std::vector<fb::Value>(rows::kColumnCount)});
    }
    // One ITEM_NO may be on several rows, so each maps to the list of its row indices in row
    // order.
    for (int i = 0; i < int(ws.m_work.size()); ++i)
        ws.m_workByItem[ws.m_work[i].itemNo] << i;
    for (int i = 0; i < int(ws.m_print.size()); ++i)
        ws.m_printByItem[ws.m_print[i].itemNo] << i;
    return ws;
}

// m_conn stays null and both width arrays stay zero, so checkWidth returns before it could reach
// the database. m_range is empty, so flush() on such a set replaces whole tables.
WorkingSet WorkingSet::fromRows(std::vector<Row> work, std::vector<Row> print) {
    WorkingSet ws;
    ws.m_work = std::move(work);
    ws.m_print = std::move(print);
    // Short rows are padded so that values[column - 1] is valid for every column.
    for (std::vector<Row>* rowList : {&ws.m_work, &ws.m_print})
        for (Row& r : *rowList)
            r.values.resize(rows::kColumnCount);
    for (int i = 0; i < int(ws.m_work.size()); ++i)
        ws.m_workByItem[ws.m_work[i].itemNo] << i;
    for (int i = 0; i < int(ws.m_print.size()); ++i)
        ws.m_printByItem[ws.m_print[i].itemNo] << i;
    return ws;
}

// An ITEM_NO without working rows is ignored without an error.
void WorkingSet::setWork(qint64 itemNo, int column, const fb::Value& v) {
    const auto it = m_workByItem.constFind(itemNo);
    if (it == m_workByItem.constEnd())
        return;
    for (int r : it.value())
        setWorkAt(r, column, v);
}

// The cheap size() test runs first, so charLength is computed only for values longer than the
// width. Example: with width 10 and a 12-character value, the CAST to VARCHAR(10) makes the
// database raise its own error. The throw after it covers the case where that statement returns.
void WorkingSet::checkWidth(const std::array<int, 171>& widths, int column, const fb::Value& v) const {
    const int width = widths[column];
    if (width <= 0 || v.isNull())
        return;
    const QString s = v.toString();
    if (s.size() <= width || rows::charLength(s) <= width)
        return;
    // The database's own refusal, as a statement writing the value into the column gets it.
    m_conn->execute(QString("SELECT CAST(? AS VARCHAR(%1)) FROM RDB$DATABASE").arg(width), {v});
    throw fb::DbError(QString("「%1」超過欄位 %2 的 %3 個字").arg(s, rows::columnName(column)).arg(width));
}

void WorkingSet::setWorkAt(int row, int column, const fb::Value& v) {
    checkWidth(m_workWidth, column, v);
    m_work[row].values[column - 1] = v;
    // The dirty flag is per column, not per row: any set marks DST for a full rewrite in flush().
    m_workDirty[column] = true;
}

void WorkingSet::setPrint(qint64 itemNo, int column, const fb::Value& v) {
    const auto it = m_printByItem.constFind(itemNo);
    if (it == m_printByItem.constEnd())
        return;
    // The width is checked once, before any row is touched, so a refused value leaves every row of
    // the item unchanged.
    checkWidth(m_printWidth, column, v);
    for (int r : it.value())
        m_print[r].values[column - 1] = v;
}

void WorkingSet::setPrintAt(int row, int column, const fb::Value& v) {
    checkWidth(m_printWidth, column, v);
    m_print[row].values[column - 1] = v;
}

int WorkingSet::workRowOf(qint64 itemNo) const {
    const auto it = m_workByItem.constFind(itemNo);
    return it == m_workByItem.constEnd() ? -1 : it.value().first();
}

namespace {

// Inserts the rows into `table`, naming only the columns that hold a value in some row: the others
// are NULL anyway, and a row of 171 parameters costs several times one of the few columns a
// template fills.
void insertRows(fb::Connection& conn, const QString& table, const std::vector<WorkingSet::Row>& rowList) {
    // An empty list returns before anything is prepared.
    if (rowList.empty())
        return;
    QList<int> filled;
    // Example: if only columns 3 and 7 hold a value in some row, the statement names ITEM_NO and
    // those two columns with three markers, and each row binds three values.
    for (int c = 1; c <= rows::kColumnCount; ++c) {
        for (const WorkingSet::Row& r : rowList) {
            if (!r.values[c - 1].isNull()) {
                filled << c;
                break;
            }
        }
    }
    QStringList names{QStringLiteral("ITEM_NO")};
    QStringList marks{QStringLiteral("?")};
    for (int c : filled) {
        names << rows::columnName(c);
        marks << QStringLiteral("?");
    }
    const auto insert = conn.prepare("INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" +
                                     marks.join(", ") + ")");
    QList<fb::Value> params;
    for (const WorkingSet::Row& r : rowList) {
        params.clear();
        params.reserve(filled.size() + 1);
        params << fb::Value(r.itemNo);
        for (int c : filled)
            params << r.values[c - 1];
        insert->execute(params);
    }
}

} // namespace

// Everything runs in one transaction. The range (or the whole table) of DS is deleted and inserted
// again, then DST the same way only when a column was set. The commit is reached only after every
// insert succeeded.
void WorkingSet::flush(fb::Connection& conn) const {
    fb::Transaction tx(conn);
    QList<fb::Value> params;
    const QString where = rangeFilter(m_range, params);
    conn.execute("DELETE FROM DS" + where, params);
    insertRows(conn, QStringLiteral("DS"), m_print);
    // Working rows whose columns were rewritten are replaced as a whole: inserting a row of the
    // columns in use costs less than updating a row of 171 columns in place.
    if (std::find(m_workDirty.begin(), m_workDirty.end(), true) != m_workDirty.end()) {
        // params still holds the range bounds filled by rangeFilter, so the second DELETE reuses
        // them.
        conn.execute("DELETE FROM DST" + where, params);
        insertRows(conn, QStringLiteral("DST"), m_work);
    }
    tx.commit();
}

} // namespace processing
