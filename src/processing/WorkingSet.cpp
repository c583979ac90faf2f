#include "WorkingSet.h"

#include "data/RowTables.h"

#include <QStringList>

namespace processing {

namespace {

QString allColumns() {
    QStringList c{QStringLiteral("ITEM_NO")};
    for (int i = 1; i <= rows::kColumnCount; ++i)
        c << rows::columnName(i);
    return c.join(QStringLiteral(", "));
}

std::vector<WorkingSet::Row> readRows(fb::Connection& conn, const QString& sql) {
    fb::Result r = conn.execute(sql);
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

} // namespace

WorkingSet WorkingSet::load(fb::Connection& conn) {
    WorkingSet ws;
    ws.m_work = readRows(conn, "SELECT " + allColumns() + " FROM DST ORDER BY ITEM_NO");
    ws.m_print = readRows(conn, "SELECT " + allColumns() + " FROM DS ORDER BY ITEM_NO");
    for (int i = 0; i < int(ws.m_work.size()); ++i)
        ws.m_workByItem[ws.m_work[i].itemNo] << i;
    for (int i = 0; i < int(ws.m_print.size()); ++i)
        ws.m_printByItem[ws.m_print[i].itemNo] << i;
    return ws;
}

void WorkingSet::setWork(qint64 itemNo, int column, const fb::Value& v) {
    const auto it = m_workByItem.constFind(itemNo);
    if (it == m_workByItem.constEnd())
        return;
    for (int r : it.value())
        setWorkAt(r, column, v);
}

void WorkingSet::setWorkAt(int row, int column, const fb::Value& v) {
    m_work[row].values[column - 1] = v;
    m_workDirty[column] = true;
}

void WorkingSet::setPrint(qint64 itemNo, int column, const fb::Value& v) {
    const auto it = m_printByItem.constFind(itemNo);
    if (it == m_printByItem.constEnd())
        return;
    for (int r : it.value())
        m_print[r].values[column - 1] = v;
}

int WorkingSet::workRowOf(qint64 itemNo) const {
    const auto it = m_workByItem.constFind(itemNo);
    return it == m_workByItem.constEnd() ? -1 : it.value().first();
}

void WorkingSet::flush(fb::Connection& conn) const {
    fb::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM DS"));
    if (!m_print.empty()) {
        QStringList marks;
        for (int c = 0; c <= rows::kColumnCount; ++c)
            marks << QStringLiteral("?");
        const auto insert =
            conn.prepare("INSERT INTO DS (" + allColumns() + ") VALUES (" + marks.join(", ") + ")");
        QList<fb::Value> params;
        for (const Row& r : m_print) {
            params.clear();
            params.reserve(rows::kColumnCount + 1);
            params << fb::Value(r.itemNo);
            for (const fb::Value& v : r.values)
                params << v;
            insert->execute(params);
        }
    }
    QList<int> dirty;
    QStringList sets;
    for (int c = 1; c <= rows::kColumnCount; ++c) {
        if (m_workDirty[c]) {
            dirty << c;
            sets << rows::columnName(c) + " = ?";
        }
    }
    if (!dirty.isEmpty() && !m_work.empty()) {
        // Rows of one ITEM_NO hold the same rewritten values: each is written once.
        const auto update = conn.prepare("UPDATE DST SET " + sets.join(", ") + " WHERE ITEM_NO = ?");
        QList<fb::Value> params;
        for (auto it = m_workByItem.cbegin(); it != m_workByItem.cend(); ++it) {
            const Row& r = m_work[it.value().first()];
            params.clear();
            for (int c : dirty)
                params << r.values[c - 1];
            params << fb::Value(r.itemNo);
            update->execute(params);
        }
    }
    tx.commit();
}

} // namespace processing
