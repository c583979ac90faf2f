/*
 * Holds a query's whole result in memory as rows with a current position and an edit buffer, and
 * writes changes back to the one table the rows came from. edit(), append() and setValue() fill
 * m_editBuffer, and post() or any move copies it into the current row. applyUpdates() sends
 * deletes, then inserts and updates, inside a transaction, and records per row id what it wrote
 * through setWritten(). The connection's commit hook then makes those rows the rows as read
 * (takeOverCommitted()), and its rollback hook forgets the writes again.
 */
#include "Dataset.h"

#include "platform/text/Text.h"

#include <QPointer>

namespace ds {

using fb::DbError;
using fb::Value;

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

void Dataset::requireOpen() const {
    if (m_state == State::Inactive)
        throw DbError(QString("資料集 %1 尚未開啟").arg(m_name));
}

void Dataset::requireWritable() const {
    requireOpen();
    if (m_readOnly)
        throw DbError(QString("資料集 %1 是唯讀的").arg(m_name));
}

void Dataset::open(const QString& sql, const QList<Value>& params) {
    // Closing first means a failed query or a missing connection leaves the dataset Inactive, with
    // no rows from an earlier query.
    close();
    if (!m_conn)
        throw DbError(QString("資料集 %1 沒有資料庫連線").arg(m_name));
    const fb::Result r = m_conn->execute(sql, params);
    m_sql = sql;
    m_fields = r.fields;
    m_rows.reserve(r.rows.size());
    for (const fb::Row& row : r.rows)
        m_rows.append(newRow(row, Status::Unchanged));
    // The rows belong to one table only when every column that has a table names the same one.
    m_table.clear();
    // Example: columns from CUSTOMERS plus a computed column with no relation give CUSTOMERS.
    // Columns from two tables give no table, and applyUpdates() then refuses to write.
    for (const fb::Field& f : m_fields) {
        if (f.relation.isEmpty())
            continue;
        if (m_table.isEmpty()) {
            m_table = f.relation;
        } else if (m_table != f.relation) {
            m_table.clear();
            break;
        }
    }
    m_state = State::Browse;
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit reset();
    emit currentChanged(recNo());
}

void Dataset::execute(const QString& sql, const QList<Value>& params) {
    // The statement's result is not kept, and the dataset stays closed afterwards.
    close();
    if (!m_conn)
        throw DbError(QString("資料集 %1 沒有資料庫連線").arg(m_name));
    m_sql = sql;
    m_conn->execute(sql, params);
}

void Dataset::close() {
    const bool wasOpen = m_state != State::Inactive;
    m_state = State::Inactive;
    m_fields.clear();
    m_rows.clear();
    m_deleted.clear();
    m_editBuffer.clear();
    m_table.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    if (wasOpen)
        emit reset();
}

QStringList Dataset::fieldNames() const {
    QStringList names;
    for (const fb::Field& f : m_fields)
        names << f.name;
    return names;
}

int Dataset::fieldIndex(const QString& name) const {
    const QString n = text::trimmed(name);
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Dataset::requireField(const QString& name) const {
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QString("資料集 %1 沒有欄位 %2").arg(m_name, name));
    return i;
}

// ---- cursor ------------------------------------------------------------------------------

void Dataset::setCurrent(int index) {
    // A pending edit or insert is posted before the position changes, even when index is the
    // current row, so a move never loses the edit buffer.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    const int before = m_cur;
    m_cur = index;
    if (before != m_cur)
        emit currentChanged(recNo());
}

void Dataset::first() {
    requireOpen();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void Dataset::last() {
    requireOpen();
    // On an empty dataset this makes the current row -1 and sets both bof and eof.
    setCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void Dataset::next() {
    requireOpen();
    // At the last row the position stays where it is: only eof is set, after posting a pending
    // edit.
    if (m_cur + 1 < m_rows.size()) {
        setCurrent(m_cur + 1);
        m_bof = false;
        m_eof = false;
    } else {
        if (m_state != State::Browse)
            post();
        m_eof = true;
    }
}

void Dataset::prior() {
    requireOpen();
    if (m_cur > 0) {
        setCurrent(m_cur - 1);
        m_bof = false;
        m_eof = false;
    } else {
        if (m_state != State::Browse)
            post();
        m_bof = true;
    }
}

bool Dataset::moveTo(int rec) {
    requireOpen();
    // Record numbers count from 1, so record 1 is row index 0. Out of range, nothing moves and
    // nothing is posted.
    if (rec < 1 || rec > m_rows.size())
        return false;
    setCurrent(rec - 1);
    m_bof = m_eof = false;
    return true;
}

bool Dataset::locate(const QStringList& fields, const QStringList& values) {
    requireOpen();
    QList<int> idx;
    // Every field is checked before anything is posted or moved, so an unknown name throws with
    // the dataset unchanged. Rows are compared as text after text::trimmed on both sides, and the
    // first matching row becomes current.
    for (const QString& f : fields)
        idx << requireField(f);
    if (m_state != State::Browse)
        post();
    for (int r = 0; r < m_rows.size(); ++r) {
        bool match = true;
        for (int k = 0; k < idx.size() && match; ++k)
            match = text::trimmed(m_rows[r].values[idx[k]].toString()) == text::trimmed(values.value(k));
        if (match) {
            setCurrent(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// ---- values ------------------------------------------------------------------------------

Value Dataset::value(int index) const {
    requireOpen();
    if (index < 0 || index >= m_fields.size())
        throw DbError(QString("資料集 %1 沒有第 %2 個欄位").arg(m_name).arg(index + 1));
    // While editing or inserting, reads return the edit buffer, so values that are set but not yet
    // posted are seen.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_editBuffer.value(index);
    if (m_cur < 0)
        return Value::null();
    return m_rows[m_cur].values[index];
}

Value Dataset::valueAt(int rec, int index) const {
    requireOpen();
    // The current record goes through value(), so it shows the edit buffer and throws on a bad
    // column. Any other record out of range gives NULL.
    if (rec - 1 == m_cur)
        return value(index);
    if (rec < 1 || rec > m_rows.size() || index < 0 || index >= m_fields.size())
        return Value::null();
    return m_rows[rec - 1].values[index];
}

Value Dataset::value(const QString& field) const {
    return value(requireField(field));
}

QString Dataset::text(const QString& field) const {
    return value(field).toString();
}

QString Dataset::trimmed(const QString& field) const {
    return text::trimmed(text(field));
}

qint64 Dataset::asInt(const QString& field) const {
    // A value that gives no number reads as 0, here and in asFloat().
    return value(field).toInt64().value_or(0);
}

double Dataset::asFloat(const QString& field) const {
    return value(field).toDouble().value_or(0.0);
}

bool Dataset::flag(const QString& field) const {
    return text::isTrue(text(field));
}

// ---- editing -----------------------------------------------------------------------------

void Dataset::edit() {
    requireWritable();
    if (m_state != State::Browse)
        return;
    if (m_cur < 0)
        throw DbError(QString("資料集 %1 沒有可修改的資料列").arg(m_name));
    m_editBuffer = m_rows[m_cur].values;
    m_state = State::Edit;
}

void Dataset::append() {
    requireWritable();
    if (m_state != State::Browse)
        post();
    fb::Row nulls;
    for (int i = 0; i < m_fields.size(); ++i)
        nulls << Value::null();
    // The new row is all NULL, appended last and made current at once. m_cur is set directly
    // because a pending edit was already posted above.
    const RowRec rec = newRow(nulls, Status::Inserted);
    m_rows.append(rec);
    m_cur = int(m_rows.size()) - 1;
    m_editBuffer = rec.values;
    m_state = State::Insert;
    m_bof = false;
    m_eof = true;
    emit rowInserted(recNo());
    emit currentChanged(recNo());
}

void Dataset::setValue(const QString& field, const Value& v) {
    const int i = requireField(field);
    // Setting a value in Browse starts an edit of the current row, so it throws on a read-only
    // dataset or when there is no current row.
    if (m_state == State::Browse)
        edit();
    m_editBuffer[i] = v;
}

void Dataset::post() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    RowRec& rec = m_rows[m_cur];
    // An Edit that changed nothing leaves the row and its status alone, while an Insert is always
    // copied. An inserted row keeps Status::Inserted and a read row becomes Modified. rowChanged
    // is sent in every case.
    if (rec.values != m_editBuffer || m_state == State::Insert) {
        rec.values = m_editBuffer;
        if (rec.status == Status::Unchanged)
            rec.status = Status::Modified;
    }
    m_state = State::Browse;
    m_editBuffer.clear();
    emit rowChanged(recNo());
}

void Dataset::cancel() {
    if (m_state == State::Insert) {
        const int rec = recNo();
        m_rows.removeAt(m_cur);
        m_state = State::Browse;
        m_editBuffer.clear();
        // append() puts new rows last, so removing one makes the new last row current, or none
        // when the dataset is empty. Example: three rows plus the inserted fourth leave row index
        // 2 current.
        m_cur = std::min<int>(m_cur, int(m_rows.size()) - 1);
        emit rowRemoved(rec);
        emit currentChanged(recNo());
    } else if (m_state == State::Edit) {
        m_state = State::Browse;
        m_editBuffer.clear();
        emit rowChanged(recNo());
    }
}

void Dataset::remove() {
    requireWritable();
    // An inserted row that was never posted is only dropped, and an edit in progress is discarded
    // before the row is removed.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_cur < 0)
        throw DbError(QString("資料集 %1 沒有可刪除的資料列").arg(m_name));
    const RowRec rec = m_rows.takeAt(m_cur);
    // A row inserted since the last apply never reached the database: nothing to delete there.
    if (exists(rec))
        m_deleted.append(rec);
    // The current index now names the following row. Only when the last row was removed does it
    // step back to the new last row.
    const int removed = m_cur + 1;
    if (m_cur >= m_rows.size())
        m_cur = int(m_rows.size()) - 1;
    m_eof = m_rows.isEmpty();
    emit rowRemoved(removed);
    emit currentChanged(recNo());
}

int Dataset::changeCount() const {
    // Example: one read row deleted, one row inserted and posted, and an edit in progress that
    // changes an unchanged row give 3.
    int n = 0;
    for (const RowRec& r : m_deleted)
        if (r.status != Status::Inserted)
            ++n;
    for (const RowRec& r : m_rows)
        if (r.status != Status::Unchanged)
            ++n;
    if (m_state == State::Edit && m_cur >= 0 && m_rows[m_cur].status == Status::Unchanged &&
        m_rows[m_cur].values != m_editBuffer)
        ++n;
    return n;
}

void Dataset::cancelUpdates() {
    requireOpen();
    if (m_state != State::Browse)
        cancel();
    // Rows go back to what was last applied: what was read, or what an apply awaiting the
    // caller's commit sent.
    auto restore = [](RowRec& r) {
        // Rows written by an apply that awaits commit keep their status; all other rows become
        // Unchanged.
        r.values = lastSent(r);
        if (!r.written)
            r.status = Status::Unchanged;
    };
    QList<RowRec> kept;
    for (RowRec& r : m_rows) {
        // Rows never written to the database are dropped. Deleted rows whose delete was not yet
        // sent come back at the end of the rows. The first row becomes current.
        if (!exists(r))
            continue;
        restore(r);
        kept.append(r);
    }
    QList<RowRec> deleted;
    for (RowRec& r : m_deleted) {
        if (r.deleteWritten) {
            deleted.append(r);
            continue;
        }
        restore(r);
        kept.append(r);
    }
    m_rows = kept;
    m_deleted = deleted;
    m_cur = m_rows.isEmpty() ? -1 : 0;
    emit reset();
    emit currentChanged(recNo());
}

// ---- writing back ------------------------------------------------------------------------

QList<int> Dataset::tableColumns() const {
    QList<int> cols;
    // Blob columns, and columns of another table or of none, are never compared, set, inserted or
    // returned by applyUpdates().
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].relation == m_table && m_fields[i].type != fb::FieldType::Blob &&
            m_fields[i].type != fb::FieldType::TextBlob)
            cols << i;
    return cols;
}

QString Dataset::whereEvery(const QList<int>& cols, const fb::Row& original, QList<Value>& params) const {
    QStringList parts;
    for (int i : cols) {
        // IS NOT DISTINCT FROM lets a NULL column match NULL, which = would not. Parameters are
        // appended after any already in params, in placeholder order. Example: NAME and CITY give
        // NAME IS NOT DISTINCT FROM ? AND CITY IS NOT DISTINCT FROM ?.
        parts << m_fields[i].name + " IS NOT DISTINCT FROM ?";
        params << original[i];
    }
    return parts.join(" AND ");
}

QString Dataset::returningList(const QList<int>& cols) const {
    QStringList names;
    for (int i : cols)
        names << m_fields[i].name;
    return names.join(", ");
}

Dataset::RowRec Dataset::newRow(const fb::Row& values, Status status) {
    RowRec rec;
    rec.values = values;
    rec.original = values;
    rec.status = status;
    // close() does not reset the counter, so rows read by a later open() get ids different from
    // earlier rows, and steps from an earlier apply do not find them.
    rec.id = ++m_nextRowId;
    return rec;
}

QHash<quint64, Dataset::RowRec*> Dataset::rowsById() {
    QHash<quint64, RowRec*> rows;
    rows.reserve(m_rows.size() + m_deleted.size());
    // The pointers point into m_rows and m_deleted and stay valid only until either list changes;
    // setWritten() uses them at once.
    for (RowRec& r : m_rows)
        rows.insert(r.id, &r);
    for (RowRec& r : m_deleted)
        rows.insert(r.id, &r);
    return rows;
}

bool Dataset::hasWorkToApply() const {
    for (const RowRec& r : m_deleted)
        if (!r.deleteWritten && exists(r))
            return true;
    for (const RowRec& r : m_rows) {
        if (!exists(r))
            return true;
        // A row already written counts again only when it changed since it was sent. Any other row
        // counts when it is not Unchanged.
        if (r.written ? r.values != r.written->sent : r.status != Status::Unchanged)
            return true;
    }
    return false;
}

// Records what an apply wrote in the open transaction, or (undo) forgets it again when that
// transaction or savepoint is rolled back.
void Dataset::setWritten(const QList<Step>& steps, bool undo) {
    const QHash<quint64, RowRec*> rows = rowsById();
    if (undo) {
        for (auto s = steps.crbegin(); s != steps.crend(); ++s) {
            if (RowRec* r = rows.value(s->id)) {
                r->written = s->before;
                r->deleteWritten = s->deleteBefore;
            }
        }
        // A row inserted by the undone apply and deleted since never existed.
        m_deleted.removeIf([](const RowRec& r) { return !exists(r); });
    } else {
        for (const Step& s : steps) {
            if (RowRec* r = rows.value(s.id)) {
                r->written = s.after;
                r->deleteWritten = s.deleteAfter;
            }
        }
    }
}

// The transaction is committed: what was written is now the rows as read. A column changed again
// since its apply keeps that change pending.
void Dataset::takeOverCommitted() {
    // Example: NAME sent as a and stored by a trigger as A becomes A, and the row becomes
    // Unchanged. Had NAME been changed to b after the apply, b stays and the row is Modified
    // against A.
    for (int r = 0; r < m_rows.size(); ++r) {
        RowRec& rec = m_rows[r];
        if (!rec.written)
            continue;
        const Written w = *rec.written;
        rec.written.reset();
        // Columns not changed since the apply show what the database stored.
        for (int i = 0; i < rec.values.size() && i < w.sent.size(); ++i)
            if (rec.values[i] == w.sent[i])
                rec.values[i] = w.stored[i];
        if (r == m_cur && m_state == State::Edit)
            for (int i = 0; i < m_editBuffer.size() && i < w.sent.size(); ++i)
                if (m_editBuffer[i] == w.sent[i])
                    m_editBuffer[i] = w.stored[i];
        rec.original = w.stored;
        rec.status = rec.values == rec.original ? Status::Unchanged : Status::Modified;
        emit rowChanged(r + 1);
    }
    QList<RowRec> deleted;
    // Rows whose delete was written are gone from the database and are dropped; the rest stay
    // pending.
    for (RowRec& rec : m_deleted) {
        if (rec.deleteWritten)
            continue;
        if (rec.written) {
            // Written by an apply, deleted from the dataset afterwards: still to be deleted.
            rec.original = rec.written->stored;
            rec.status = Status::Modified;
            rec.written.reset();
        }
        deleted.append(rec);
    }
    m_deleted = deleted;
}

namespace {

// A row as sent, with the table's columns as the database gave them back.
fb::Row withStored(fb::Row sent, const QList<int>& cols, const fb::Row& back) {
    // Example: cols {0, 2} and returned values (7, X) put 7 in column 0 and X in column 2. Other
    // columns keep what was sent, and an empty back leaves the row as sent.
    for (int k = 0; k < cols.size() && k < back.size(); ++k)
        sent[cols[k]] = back[k];
    return sent;
}

} // namespace

void Dataset::applyUpdates() {
    requireOpen();
    // Posting first makes an edit in progress part of this apply. With nothing to write, the call
    // returns before the read-only and single-table checks.
    if (m_state != State::Browse)
        post();
    if (!hasWorkToApply())
        return;
    requireWritable();
    if (m_table.isEmpty())
        throw DbError(QString("資料集 %1 的資料不屬於單一資料表，無法寫回").arg(m_name));
    const QList<int> cols = tableColumns();
    const QString changedMsg =
        QString("資料表 %1 的資料列在讀取後已被修改或刪除，未寫入任何變更。請重新讀取後再試。").arg(m_table);

    // Rows changed alike share one statement text, prepared once on the connection.
    QList<Step> steps;
    fb::Transaction tx(*m_conn);
    for (const RowRec& rec : m_deleted) {
        if (rec.deleteWritten || !exists(rec))
            continue;
        QList<Value> params;
        const QString sql =
            QString("DELETE FROM %1 WHERE %2 ROWS 1").arg(m_table, whereEvery(cols, inDatabase(rec), params));
        // Each delete matches every table column to the row as the database holds it. A count
        // other than 1 means the row was changed elsewhere, and the throw leaves tx uncommitted
        // with no row marked written.
        if (m_conn->cached(sql).execute(params).affected != 1)
            throw DbError(changedMsg);
        steps << Step{rec.id, rec.written, false, rec.written, true};
    }
    for (const RowRec& rec : m_rows) {
        if (!exists(rec)) {
            QStringList names;
            QStringList marks;
            QList<Value> params;
            for (int i : cols) {
                // A column left NULL is not named, so the table's defaults and triggers fill it.
                // With every column NULL the insert uses DEFAULT VALUES. RETURNING gives back the
                // stored row.
                if (rec.values[i].isNull())
                    continue; // left to the table's defaults and triggers
                names << m_fields[i].name;
                marks << "?";
                params << rec.values[i];
            }
            QString sql;
            if (names.isEmpty())
                sql = QString("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(m_table, returningList(cols));
            else
                sql = QString("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                          .arg(m_table, names.join(", "), marks.join(", "), returningList(cols));
            const fb::Result res = m_conn->cached(sql).execute(params);
            steps << Step{rec.id, std::nullopt, false,
                          Written{rec.values, withStored(rec.values, cols, res.rows.value(0))}, false};
            continue;
        }
        // A row unchanged since it was read, or since an apply still awaiting commit last sent it,
        // needs no statement.
        if (rec.written ? rec.values == rec.written->sent : rec.status == Status::Unchanged)
            continue;
        const fb::Row& sentBefore = lastSent(rec);
        QStringList sets;
        QList<Value> params;
        for (int i : cols) {
            // Only columns that differ from what the database last got are set. Example: last sent
            // NAME a, CITY x and now NAME b, CITY x give SET NAME = ?. The SET parameters come
            // before the WHERE ones, as their placeholders do.
            if (rec.values[i] == sentBefore[i])
                continue;
            sets << m_fields[i].name + " = ?";
            params << rec.values[i];
        }
        fb::Row back;
        if (sets.isEmpty()) {
            // When only columns outside the table changed, nothing is sent, and the stored values
            // are the row as the database has it.
            for (int i : cols)
                back << inDatabase(rec)[i];
        } else {
            const QString sql = QString("UPDATE %1 SET %2 WHERE %3 ROWS 1 RETURNING %4")
                                    .arg(m_table, sets.join(", "), whereEvery(cols, inDatabase(rec), params),
                                         returningList(cols));
            const fb::Result res = m_conn->cached(sql).execute(params);
            if (res.affected != 1)
                throw DbError(changedMsg);
            back = res.rows.value(0);
        }
        steps << Step{rec.id, rec.written, false, Written{rec.values, withStored(rec.values, cols, back)},
                      false};
    }

    // Every statement went through. The rows take over the stored values once the outermost
    // commit has succeeded: at once below without a caller's transaction, at its commit with one.
    setWritten(steps, false);
    // The hooks are registered before the commit and hold a QPointer, so a dataset destroyed
    // before the transaction ends is skipped. A rollback undoes the setWritten() call above.
    const QPointer<Dataset> self(this);
    m_conn->afterRollback([self, steps] {
        if (self)
            self->setWritten(steps, true);
    });
    m_conn->afterCommit([self] {
        if (self)
            self->takeOverCommitted();
    });
    tx.commit();
}

} // namespace ds
