#pragma once
// A read-only cursor for browsing a large result: rows come from the database in pages as they
// are asked for, instead of all at once.
//
// The cursor runs its SELECT in a read-only snapshot transaction of its own, apart from the
// connection's other work, and keeps the statement and that transaction open until the last row
// has been fetched or close() is called: the rows and count() see the same committed data, however
// long the browsing takes. Until then the transaction holds back the database's clean-up of old
// row versions; close a cursor that is no longer browsed. Closing the connection closes its cursors.

#include "FbConnection.h"

#include <memory>
#include <optional>

namespace fb {

class Cursor {
public:
    // Prepares and runs `sql` (a SELECT) with typed parameters; no row is fetched yet. Throws
    // DbError with the database's message, or when the statement is not a SELECT.
    Cursor(Connection& conn, const QString& sql, const QList<Value>& params = {});
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const QList<Field>& columns() const { return m_columns; }
    const QString& sql() const { return m_sql; }

    // The next rows in the statement's order, at most `n` of them; fewer at the end and none past
    // it. The last row ends the statement and the transaction. Throws DbError on a closed cursor.
    QList<Row> fetch(int n);
    // Every row has been fetched.
    bool atEnd() const { return m_end; }
    // Rows fetched so far.
    qint64 fetched() const { return m_fetched; }
    // The number of rows of the whole result, without fetching them: SELECT COUNT(*) over the
    // same SELECT and parameters in the cursor's transaction. Counted once; after the last row
    // it is the number fetched.
    qint64 count();

    // Ends the statement and the transaction; fetch() and count() refuse afterwards.
    void close();
    // Not closed (a cursor that has fetched its last row stays open and returns no more rows).
    bool isOpen() const { return !m_closed; }

private:
    friend class Connection;
    struct Handles;

    void release();
    void finish();
    void requireOpen() const;

    Connection* m_conn;
    QString m_sql;
    QList<Value> m_params;
    QList<Field> m_columns;
    std::unique_ptr<Handles> m_handles; // statement and transaction while rows remain
    qint64 m_fetched = 0;
    std::optional<qint64> m_count;
    bool m_end = false;
    bool m_closed = false;
};

} // namespace fb
