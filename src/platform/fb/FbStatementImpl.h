#pragma once
// Inside the Firebird client layer only: a prepared statement's handles and buffers, shared by
// Statement and Cursor. Not for use outside src/platform/fb.

#include "FbConnection.h"

#include <ibase.h>

#include <vector>

namespace fb {

namespace detail {
// Turns a failed status vector into a DbError with the database's own text.
[[noreturn]] void raise(const ISC_STATUS* status, const QString& context = {});
} // namespace detail

struct Statement::Impl {
    Connection& conn;
    isc_stmt_handle stmt = 0;
    XSQLDA* in = nullptr;
    XSQLDA* out = nullptr;
    int type = 0;
    QList<Field> params;
    QList<Field> cols;
    std::vector<XSQLVAR> inTemplate; // parameter descriptions as the database gave them
    std::vector<std::vector<char>> outBuf;
    std::vector<short> outInd;

    explicit Impl(Connection& c) : conn(c) {}
    ~Impl() { drop(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Prepares `sql` in transaction `tx` (the statement may run in any other transaction later).
    void prepare(const QString& sql, isc_tr_handle tx);
    void bind(const QList<Value>& values, std::vector<std::vector<char>>& bufs, std::vector<short>& inds);
    // Runs the prepared SELECT with `params` in `tx`; its rows are then fetched.
    void open(const QList<Value>& params, isc_tr_handle& tx);
    bool isSelect() const {
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }
    // Column i of the row fetched last; blobs are read in transaction `tx`.
    Value read(int i, isc_tr_handle tx);
    QByteArray readBlob(ISC_QUAD id, isc_tr_handle tx);
    qint64 affectedRows();
    // Frees the statement's handle and buffers (the handle while the attachment still exists).
    void drop();
};

} // namespace fb
