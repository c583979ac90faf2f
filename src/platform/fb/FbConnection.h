#pragma once
// Our thin layer over the Firebird client library: attach (embedded file or host:path), create a
// database, run statements with typed parameters and strict conversion, fetch whole results.
//
// Every statement commits on its own unless the caller has opened a transaction with begin().
// Transactions nest: an inner begin() sets a savepoint of the one transaction, so an inner
// rollback() undoes only the work since its own begin() and the enclosing levels carry on.
// Lock conflicts wait at most lockTimeoutSeconds and then fail with the database's message.

#include "FbError.h"
#include "FbValue.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace fb {

struct ConnectOptions {
    QString database; // a file path (embedded) or host[/port]:path (server)
    QString user;
    QString password;
    int lockTimeoutSeconds = 10;
    // Changes the database's forced-writes setting (write-through of every commit) on attach;
    // unset leaves it as it is. New databases are built with it off and switched on at the end.
    std::optional<bool> forcedWrites;
};

struct Result {
    QList<Field> fields;
    QList<Row> rows;
    qint64 affected = 0; // rows inserted, updated or deleted by the statement

    // Position of a column by name (case-insensitive, blanks ignored), or -1.
    int fieldIndex(const QString& name) const;
    // Value of a named column in a row; throws DbError when the column does not exist.
    const Value& value(int row, const QString& name) const;
};

class Statement;
class Cursor;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Attaches with UTF8 and dialect 3. Throws DbError with the database's message. Before the
    // process first attaches, the engine's private configuration root is made ready (EngineRoot.h).
    void open(const ConnectOptions& options);
    // Creates a new database (page size 16384, UTF8) and stays attached to it. Refuses to
    // overwrite an existing file.
    void create(const ConnectOptions& options);
    // Detaches; cursors still open on this connection are closed first.
    void close();
    bool isOpen() const;
    const QString& database() const { return m_options.database; }

    Result execute(const QString& sql, const QList<Value>& params = {});
    std::unique_ptr<Statement> prepare(const QString& sql);
    // The column names of a table or view (upper case, as stored), in their order; empty when the
    // database has no such relation. The name is compared exactly (Firebird stores unquoted names in
    // upper case).
    QStringList columnsOf(const QString& table);
    // The connection's own prepared statement for this text, prepared on first use and kept until
    // close(). The reference stays valid until close() or until kCachedStatements other texts have
    // been asked for since (the least recently used statement is dropped first).
    Statement& cached(const QString& sql);
    static constexpr int kCachedStatements = 256;

    // Explicit transactions: statements between begin() and commit()/rollback() share one.
    // The outermost begin() starts the transaction; each inner begin() sets a savepoint that its
    // commit() releases (the work stays part of the enclosing level) and its rollback() undoes.
    // The outermost commit() or rollback() ends the transaction. A rollback() without an open
    // transaction does nothing.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return !m_levels.empty(); }
    // 0 without a transaction, 1 inside the outermost begin(), 2 inside one savepoint, ...
    int transactionDepth() const { return int(m_levels.size()); }

    // Runs `hook` once the outermost commit has succeeded. A hook registered inside a level that
    // is rolled back (or inside one enclosed by it) is dropped with that level's work. Without an
    // open transaction the hook runs at once.
    void afterCommit(std::function<void()> hook);
    // Runs `hook` when the level it was registered in, or one enclosing it, is rolled back (also
    // when the outermost commit fails); hooks run newest first. Dropped once the outermost commit
    // has succeeded. Without an open transaction there is nothing to undo and the hook is dropped.
    void afterRollback(std::function<void()> hook);

    // Makes sure FIREBIRD_LOCK names a directory private to this user: an unset variable gets a
    // directory of our own in the temp folder (created with mode 0700); a directory owned by
    // another user or writable by group or others is refused with a DbError.
    static void ensureLockDirectory();
    // Why `dir` may not serve as the lock directory, or an empty text when it may.
    static QString checkLockDirectory(const QString& dir);

private:
    friend class Statement;
    friend class Cursor;
    struct Level {
        std::vector<std::function<void()>> onCommit;
        std::vector<std::function<void()>> onRollback;
    };
    struct CachedStatement {
        std::unique_ptr<Statement> statement;
        quint64 lastUse = 0;
    };

    void startTransaction();
    void commitTransaction();
    void rollbackTransaction();
    void executeSavepointCommand(const QString& sql);
    void abandonTransaction();
    void endTransaction(bool committed);
    void requireOpen() const;
    void requireUsable() const;
    bool ownTransaction() const { return m_levels.empty(); }
    void clearCache();

    ConnectOptions m_options;
    unsigned int m_db = 0;       // isc_db_handle
    unsigned int m_tx = 0;       // isc_tr_handle
    std::vector<Level> m_levels; // one per begin() not yet ended, outermost first
    // Set when a savepoint could not be undone and the whole transaction was rolled back: the
    // levels still open refuse work until commit() or rollback() has ended each of them.
    bool m_abandoned = false;
    std::map<QString, CachedStatement> m_cache;
    quint64 m_cacheClock = 0;
    std::vector<Cursor*> m_cursors; // open cursors, closed before the connection detaches
};

// A transaction for the lifetime of a scope: begin() on construction, rolled back on destruction
// unless commit() was called. Nested scopes become savepoints of the outer transaction.
class Transaction {
public:
    explicit Transaction(Connection& c) : m_conn(c) { m_conn.begin(); }
    ~Transaction() {
        if (!m_done) {
            try {
                m_conn.rollback();
            } catch (...) {
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        m_done = true;
        m_conn.commit();
    }

private:
    Connection& m_conn;
    bool m_done = false;
};

// A prepared statement, bound to its connection; run it as often as needed.
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Result execute(const QList<Value>& params = {});
    const QList<Field>& parameters() const;
    const QList<Field>& columns() const;

private:
    friend class Connection;
    friend class Cursor;
    struct Impl;
    Statement(Connection& c, const QString& sql);
    std::unique_ptr<Impl> d;
};

} // namespace fb
