#pragma once
// The rows of one processing run held in memory: the working rows (DST, in ITEM_NO order) read
// with one SELECT and the print rows (DS) as the run found them. The chain operations read and
// write these; flush() writes them back in one transaction, one INSERT per row: the print rows
// always, the working rows when an operation rewrote one of their columns.
//
// A working set may hold only the rows of a range of ITEM_NO (a chunk of a run that is processed
// and printed a part at a time); flush() then replaces only the rows of that range.

#include "platform/fb/FbConnection.h"
#include "platform/fb/FbValue.h"

#include <QHash>
#include <QList>
#include <array>
#include <optional>
#include <vector>

namespace processing {

class WorkingSet {
public:
    // One row of DST or DS: ITEM_NO and the values of A1 ... A170 (index 0 is A1).
    struct Row {
        qint64 itemNo = 0;
        std::vector<fb::Value> values;
    };

    // ITEM_NO from `first` to `last`, both included.
    struct ItemRange {
        qint64 first = 0;
        qint64 last = 0;
    };

    // Reads DST (ordered by ITEM_NO) and DS, all rows or those of `range`; with `newPrintRows`,
    // one empty print row per working row is added to the print rows read (what INSERT INTO DS
    // (ITEM_NO) SELECT ITEM_NO FROM DST would add), to be written with the others.
    static WorkingSet load(fb::Connection& conn, bool newPrintRows = false,
                           std::optional<ItemRange> range = std::nullopt);

    // A working set of rows made in memory, without column width limits and without a database:
    // operations run on it read and write these rows only.
    static WorkingSet fromRows(std::vector<Row> work, std::vector<Row> print);

    const std::vector<Row>& workRows() const { return m_work; }
    const std::vector<Row>& printRows() const { return m_print; }

    const fb::Value& work(int row, int column) const { return m_work[row].values[column - 1]; }
    // Sets working column `column` of every working row with ITEM_NO `itemNo`.
    void setWork(qint64 itemNo, int column, const fb::Value& v);
    void setWorkAt(int row, int column, const fb::Value& v);
    // Sets print column `column` of every print row with ITEM_NO `itemNo`.
    void setPrint(qint64 itemNo, int column, const fb::Value& v);
    // Sets print column `column` of print row `row` (index into printRows()).
    void setPrintAt(int row, int column, const fb::Value& v);
    // The first working row with ITEM_NO `itemNo`, or -1.
    int workRowOf(qint64 itemNo) const;
    // Sets print column `column` of every print row to valueOf(its working row, or nullptr when
    // no working row has its ITEM_NO).
    template <typename F> void fillPrintColumn(int column, F valueOf) {
        for (Row& p : m_print) {
            const int w = workRowOf(p.itemNo);
            fb::Value v = valueOf(w < 0 ? nullptr : &m_work[w]);
            checkWidth(m_printWidth, column, v);
            p.values[column - 1] = std::move(v);
        }
    }

    // Replaces DS by the print rows, and DST by the working rows when a column was rewritten (the
    // rows of the range only, for a working set of a range).
    void flush(fb::Connection& conn) const;

private:
    std::optional<ItemRange> m_range;
    std::vector<Row> m_work;
    std::vector<Row> m_print;
    QHash<qint64, QList<int>> m_workByItem;
    QHash<qint64, QList<int>> m_printByItem;
    // A value longer than its column is refused as the database refuses it (fb::DbError).
    void checkWidth(const std::array<int, 171>& widths, int column, const fb::Value& v) const;

    fb::Connection* m_conn = nullptr;
    std::array<bool, 171> m_workDirty{};
    std::array<int, 171> m_workWidth{}; // characters; 0 when not limited
    std::array<int, 171> m_printWidth{};
};

} // namespace processing
