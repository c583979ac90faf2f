/*
 * Serves a query's rows to Qt views a page at a time from an fb::Cursor, keeping every fetched row
 * in m_rows. open() fetches the first page and schedules a count. Before the count is in,
 * fetchMore() grows the model page by page with insert signals. After it, totalCount() inserts all
 * remaining rows at once, and ensureFetched() fills them in order as value() or data() reaches
 * them. m_generation ties deferred counts and failure signals to the open() that started them, and
 * m_failed stops further fetching after the first error.
 */
#include "CursorModel.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace ds {

CursorModel::CursorModel(QObject* parent) : QAbstractTableModel(parent) {}

CursorModel::~CursorModel() = default;

void CursorModel::forget() {
    // Raising the generation makes any count or fetchFailed signal still queued from an earlier
    // open() do nothing. m_conn, m_sql and m_params are kept, so refresh() after close() runs the
    // last query again.
    ++m_generation;
    m_cursor.reset();
    m_rows.clear();
    m_fields.clear();
    m_total.reset();
    m_failed = false;
}

void CursorModel::open(fb::Connection& conn, const QString& sql, const QList<fb::Value>& params) {
    beginResetModel();
    forget();
    m_conn = &conn;
    m_sql = sql;
    m_params = params;
    try {
        auto cursor = std::make_unique<fb::Cursor>(conn, sql, params);
        m_rows = cursor->fetch(m_pageSize);
        m_fields = cursor->columns();
        // A result that fits in the first page is already complete: its total is the rows fetched,
        // and no count is scheduled.
        if (cursor->atEnd())
            m_total = int(m_rows.size());
        m_cursor = std::move(cursor);
    } catch (...) {
        m_rows.clear();
        m_fields.clear();
        m_total.reset();
        endResetModel();
        throw;
    }
    endResetModel();
    if (!m_total)
        countLater();
}

void CursorModel::refresh() {
    if (m_conn)
        open(*m_conn, m_sql, m_params);
}

void CursorModel::close() {
    beginResetModel();
    forget();
    endResetModel();
}

void CursorModel::setPageSize(int rows) {
    m_pageSize = std::max(1, rows);
}

void CursorModel::setCaption(const QString& field, const QString& caption) {
    // Keys are stored upper-cased and headerData() looks them up upper-cased, so a caption matches
    // its field name in any case.
    m_captions.insert(field.toUpper(), caption);
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int CursorModel::fieldIndex(const QString& name) const {
    const QString n = name.trimmed();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CursorModel::countLater() {
    // A zero-delay timer lets open() return after the first page. The captured generation skips
    // the count when the model was reopened or closed in the meantime.
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation)
            totalCount();
    });
}

int CursorModel::totalCount() {
    if (m_total)
        return *m_total;
    const int fetched = int(m_rows.size());
    if (!m_cursor || m_failed)
        return fetched;
    qint64 counted = 0;
    try {
        counted = m_cursor->count();
    } catch (const quillon::Error& e) {
        fail(e.message());
        return fetched;
    }
    // The count is capped at the largest int and never falls below what was fetched. Example: 200
    // fetched and 5000 counted inserts rows 200 to 4999 empty, to be fetched when shown. 150
    // counted with 150 fetched means every row is already here.
    const int total = std::max(fetched, int(std::min<qint64>(counted, std::numeric_limits<int>::max())));
    if (total > fetched) {
        beginInsertRows({}, fetched, total - 1);
        m_total = total;
        endInsertRows();
    } else {
        m_total = total;
        m_cursor->close(); // every row is here: end the snapshot
    }
    return total;
}

void CursorModel::fail(const QString& message) const {
    // Only the first failure after an open() is reported, and forget() clears the flag. The signal
    // is queued so it is sent after the const read that failed has returned. It is dropped if the
    // model was reopened before delivery.
    if (m_failed)
        return;
    m_failed = true;
    auto* self = const_cast<CursorModel*>(this);
    QTimer::singleShot(0, self, [self, message, generation = m_generation] {
        if (generation == self->m_generation)
            emit self->fetchFailed(message);
    });
}

bool CursorModel::fetchPage() const {
    if (!m_cursor || m_failed || m_cursor->atEnd())
        return false;
    QList<fb::Row> page;
    try {
        page = m_cursor->fetch(m_pageSize);
    } catch (const quillon::Error& e) {
        fail(e.message());
        return false;
    }
    // After the count, a page longer than the rows still missing is cut. Example: 500 counted and
    // 400 fetched, a page of 200 keeps 100, which completes the rows and closes the cursor.
    if (m_total) {
        // Rows beyond the count are not shown (the snapshot makes them agree).
        page = page.mid(0, std::max<qsizetype>(0, *m_total - m_rows.size()));
        if (m_rows.size() + page.size() >= *m_total)
            m_cursor->close(); // every row counted is here: end the snapshot
    }
    m_rows.append(page);
    return !page.isEmpty();
}

bool CursorModel::ensureFetched(int row) const {
    // Without a count, rowCount() equals the rows fetched, so the loop only runs after
    // totalCount() has inserted the rest. Example: page size 200 with 200 fetched, row 650 takes
    // three pages, reaching 800 rows.
    if (row < 0 || row >= rowCount())
        return false;
    while (row >= m_rows.size())
        if (!fetchPage())
            return false;
    return true;
}

fb::Value CursorModel::value(int row, int column) const {
    if (column < 0 || column >= m_fields.size() || !ensureFetched(row))
        return fb::Value::null();
    return m_rows.at(row).value(column);
}

fb::Row CursorModel::row(int row) const {
    if (!ensureFetched(row))
        return {};
    return m_rows.at(row);
}

int CursorModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_total ? *m_total : int(m_rows.size());
}

int CursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

bool CursorModel::canFetchMore(const QModelIndex& parent) const {
    // Once the number of rows is known, every row is already in the model and is fetched on
    // demand, so views stop asking.
    return !parent.isValid() && !m_total && m_cursor && !m_failed && !m_cursor->atEnd();
}

void CursorModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const int before = int(m_rows.size());
    QList<fb::Row> page;
    try {
        page = m_cursor->fetch(m_pageSize);
    } catch (const quillon::Error& e) {
        fail(e.message());
        return;
    }
    if (!page.isEmpty()) {
        // A page that reaches the end of the cursor fixes the total inside the insert, so a count
        // still scheduled returns at once.
        beginInsertRows({}, before, before + int(page.size()) - 1);
        m_rows.append(page);
        if (m_cursor->atEnd())
            m_total = int(m_rows.size());
        endInsertRows();
    } else if (m_cursor->atEnd()) {
        m_total = before;
    }
}

QVariant CursorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column()).toString();
}

Qt::ItemFlags CursorModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) & ~Qt::ItemIsEditable;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_fields.size())
        return {};
    const QString name = m_fields.at(section).name;
    return m_captions.value(name.toUpper(), name);
}

} // namespace ds
