#pragma once
// Our thin layer over the Firebird client library: attach (embedded file or host:path), create a
// database, run statements with typed parameters and strict conversion, fetch whole results.
//
// Every statement commits on its own unless the caller has opened a transaction with begin().
// Lock conflicts wait at most lockTimeoutSeconds and then fail with the database's message.

#include "FbError.h"
#include "FbValue.h"

#include <QString>
#include <memory>
#include <optional>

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

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Attaches with UTF8 and dialect 3. Throws DbError with the database's message.
    void open(const ConnectOptions& options);
    // Creates a new database (page size 16384, UTF8) and stays attached to it. Refuses to
    // overwrite an existing file.
    void create(const ConnectOptions& options);
    void close();
    bool isOpen() const;
    const QString& database() const { return m_options.database; }

    Result execute(const QString& sql, const QList<Value>& params = {});
    std::unique_ptr<Statement> prepare(const QString& sql);

    // Explicit transactions: statements between begin() and commit()/rollback() share one.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_explicitTx; }

    // Makes sure FIREBIRD_LOCK names a directory private to this user (set once per process).
    static void ensureLockDirectory();

private:
    friend class Statement;
    void startTransaction();
    void commitTransaction();
    void rollbackTransaction();
    void requireOpen() const;

    ConnectOptions m_options;
    unsigned int m_db = 0; // isc_db_handle
    unsigned int m_tx = 0; // isc_tr_handle
    bool m_explicitTx = false;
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
    struct Impl;
    Statement(Connection& c, const QString& sql);
    std::unique_ptr<Impl> d;
};

} // namespace fb
