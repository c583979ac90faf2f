#include "FbCursor.h"

#include "FbStatementImpl.h"

#include <algorithm>

namespace fb {

using detail::raise;

struct Cursor::Handles {
    explicit Handles(Connection& c) : statement(c) {}
    Statement::Impl statement;
    isc_tr_handle tx = 0;
};

namespace {

struct Word {
    QString text; // upper case
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The words of a statement outside brackets, texts, quoted names and comments.
std::vector<Word> topLevelWords(const QString& sql) {
    std::vector<Word> words;
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == '\'' || c == '"') {
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c)
                        ++i; // a doubled quote stays inside
                    else
                        break;
                }
            }
            ++i;
        } else if (c == '-' && next == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && next == '*') {
            const qsizetype close = sql.indexOf("*/", i + 2);
            i = close < 0 ? n : close + 2;
        } else if (isWordChar(c)) {
            const qsizetype begin = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            if (depth == 0)
                words.push_back({sql.mid(begin, i - begin).toUpper(), begin, i});
        } else {
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            ++i;
        }
    }
    return words;
}

// The SELECT without its own ORDER BY clause: the order does not change the count, and sorting
// (or walking an index in order) would cost the count more than the counting. Clauses after it
// that limit the rows (ROWS, OFFSET, FETCH) stay.
QString withoutOrder(const QString& sql) {
    const std::vector<Word> words = topLevelWords(sql);
    std::optional<std::size_t> order;
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].text == "ORDER" && words[i + 1].text == "BY")
            order = i;
    if (!order)
        return sql;
    qsizetype end = sql.size();
    for (std::size_t i = *order + 2; i < words.size(); ++i) {
        const QString& w = words[i].text;
        if (w == "ROWS" || w == "OFFSET" || w == "FETCH" || w == "FOR" || w == "WITH") {
            end = words[i].begin;
            break;
        }
    }
    return sql.left(words[*order].begin) + "\n" + sql.mid(end);
}

// The SELECT's text without the terminators and blanks that may follow it.
QString bareSelect(const QString& sql) {
    QString s = sql.trimmed();
    while (s.endsWith(';'))
        s = s.chopped(1).trimmed();
    return s;
}

// COUNT(*) over a SELECT as a derived table. Its columns are renamed, so that columns without
// a name or with the same name (a join's) do not stop the count.
QString countSelect(const QString& sql, int columns) {
    QStringList names;
    for (int i = 1; i <= columns; ++i)
        names << QString("C%1").arg(i);
    return QString("SELECT COUNT(*) FROM (\n%1\n) QUILLON_ROWS (%2)")
        .arg(withoutOrder(bareSelect(sql)), names.join(", "));
}

} // namespace

Cursor::Cursor(Connection& conn, const QString& sql, const QList<Value>& params)
    : m_conn(&conn), m_sql(sql), m_params(params) {
    conn.requireUsable();
    auto h = std::make_unique<Handles>(conn);
    // A snapshot that only reads: the count and the rows agree, and nothing waits for locks.
    const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    ISC_STATUS_ARRAY st;
    isc_db_handle db = conn.m_db;
    if (isc_start_transaction(st, &h->tx, 1, &db, short(sizeof tpb), tpb))
        raise(st);
    try {
        h->statement.prepare(sql, h->tx);
        if (!h->statement.isSelect())
            throw DbError("查詢游標只能執行 SELECT：" + sql.trimmed().left(60));
        h->statement.open(params, h->tx);
    } catch (...) {
        h->statement.drop();
        ISC_STATUS_ARRAY st2;
        isc_rollback_transaction(st2, &h->tx);
        throw;
    }
    m_columns = h->statement.cols;
    m_handles = std::move(h);
    conn.m_cursors.push_back(this);
}

Cursor::~Cursor() {
    release();
}

void Cursor::requireOpen() const {
    if (m_closed)
        throw DbError("查詢游標已關閉");
}

QList<Row> Cursor::fetch(int n) {
    requireOpen();
    QList<Row> rows;
    if (m_end || n <= 0)
        return rows;
    rows.reserve(n);
    Statement::Impl& s = m_handles->statement;
    const int columns = s.out->sqld;
    while (rows.size() < n) {
        ISC_STATUS_ARRAY st;
        const ISC_STATUS r = isc_dsql_fetch(st, &s.stmt, SQL_DIALECT_V6, s.out);
        if (r == 100) {
            finish();
            break;
        }
        if (r != 0) {
            release();
            raise(st);
        }
        Row row;
        row.reserve(columns);
        try {
            for (int i = 0; i < columns; ++i)
                row << s.read(i, m_handles->tx);
        } catch (...) {
            release();
            throw;
        }
        rows << row;
        ++m_fetched;
    }
    return rows;
}

qint64 Cursor::count() {
    requireOpen();
    if (m_end)
        return m_fetched;
    if (m_count)
        return *m_count;
    Statement::Impl counter(*m_conn);
    counter.prepare(countSelect(m_sql, int(m_columns.size())), m_handles->tx);
    counter.open(m_params, m_handles->tx);
    ISC_STATUS_ARRAY st;
    if (isc_dsql_fetch(st, &counter.stmt, SQL_DIALECT_V6, counter.out) != 0)
        raise(st);
    m_count = counter.read(0, m_handles->tx).toInt64().value_or(0);
    return *m_count;
}

void Cursor::close() {
    release();
}

// After the last row: the statement and the transaction are no longer needed.
void Cursor::finish() {
    m_end = true;
    m_count = m_fetched;
    if (!m_handles)
        return;
    m_handles->statement.drop();
    ISC_STATUS_ARRAY st;
    if (isc_commit_transaction(st, &m_handles->tx)) {
        ISC_STATUS_ARRAY st2;
        isc_rollback_transaction(st2, &m_handles->tx);
    }
    m_handles.reset();
    std::erase(m_conn->m_cursors, this);
}

void Cursor::release() {
    m_closed = true;
    if (!m_handles)
        return;
    m_handles->statement.drop();
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &m_handles->tx);
    m_handles.reset();
    std::erase(m_conn->m_cursors, this);
}

} // namespace fb
