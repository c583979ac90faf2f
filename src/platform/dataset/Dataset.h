#pragma once
// A client dataset: the whole result of a query held in memory with a cursor, edited row by row
// and written back in one transaction.
//
// open() fetches every row and ends the read transaction; execute() runs a statement on its own
// and leaves the dataset closed. Edits are kept in a change log with one net entry per row; an
// applyUpdates() writes them all or nothing, matching each changed row by every column as it was
// read, and takes back the values as the database stored them.
//
// Inside a transaction the caller opened, applyUpdates() works in a savepoint of it: a failure
// undoes only its own statements and leaves the dataset as it was. The dataset takes over the
// stored values (and forgets the applied changes) when the caller's outermost commit succeeds;
// when the caller rolls back, the changes are pending again as if they had never been applied.
// Until then a further applyUpdates() writes only what was changed since.

#include "platform/fb/FbConnection.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>

namespace ds {

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(const QString& name = {}, QObject* parent = nullptr);

    void setConnection(fb::Connection* conn) { m_conn = conn; }
    fb::Connection* connection() const { return m_conn; }
    // Free-purpose datasets are read-only: they hold joins and counts, not rows of one table.
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool isReadOnly() const { return m_readOnly; }
    const QString& name() const { return m_name; }

    void open(const QString& sql, const QList<fb::Value>& params = {});
    void execute(const QString& sql, const QList<fb::Value>& params = {});
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    const QString& sql() const { return m_sql; }
    // The table the rows come from (empty for a result without one).
    const QString& tableName() const { return m_table; }

    // Fields
    int fieldCount() const { return int(m_fields.size()); }
    const QList<fb::Field>& fields() const { return m_fields; }
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Cursor (row numbers count from 1; 0 when there is no current row)
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recNo() const { return m_cur + 1; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int recNo);
    // Moves to the first row whose fields equal the values (both compared trimmed).
    bool locate(const QStringList& fields, const QStringList& values);

    // Values of the current row (NULL, "" or 0 when there is none). A missing field raises.
    fb::Value value(const QString& field) const;
    fb::Value value(int index) const;
    // A value of any row without moving the cursor (the row being edited shows its edits).
    fb::Value valueAt(int recNo, int index) const;
    QString text(const QString& field) const;    // as stored (CHAR already without padding)
    QString trimmed(const QString& field) const; // trimmed before use
    qint64 asInt(const QString& field) const;    // 0 for NULL or a non-number
    double asFloat(const QString& field) const;
    bool flag(const QString& field) const; // T, t, Y or y first
    bool isNull(const QString& field) const { return value(field).isNull(); }

    // Editing in memory
    void edit();
    void append();
    void setValue(const QString& field, const fb::Value& v); // starts an edit when browsing
    void post();
    void cancel();
    void remove();           // deletes the current row
    int changeCount() const; // changes not yet committed to the database
    void applyUpdates();     // all or nothing; raises fb::DbError with the database's message
    void cancelUpdates();    // forgets the changes not yet applied

signals:
    void reset();                   // opened, closed or reloaded
    void currentChanged(int recNo); // the cursor moved
    void rowChanged(int recNo);     // values of a row changed
    void rowInserted(int recNo);
    void rowRemoved(int recNo);

private:
    // Status against the rows as committed in the database.
    enum class Status { Unchanged, Modified, Inserted };
    // A row as an applyUpdates() sent it and as the database then held it, in a transaction
    // that is not committed yet.
    struct Written {
        fb::Row sent;
        fb::Row stored;
    };
    struct RowRec {
        fb::Row values;
        fb::Row original; // as committed
        Status status = Status::Unchanged;
        quint64 id = 0;                 // names the row for the transaction's hooks
        std::optional<Written> written; // applied, awaiting the caller's commit
        bool deleteWritten = false;     // rows in m_deleted: the delete is applied, awaiting commit
    };
    // What one applyUpdates() changed in a row's transaction state, to be undone on rollback.
    struct Step {
        quint64 id = 0;
        std::optional<Written> before;
        bool deleteBefore = false;
        std::optional<Written> after;
        bool deleteAfter = false;
    };

    void requireOpen() const;
    void requireWritable() const;
    void setCurrent(int index);
    int requireField(const QString& name) const;
    QList<int> tableColumns() const;
    QString whereEvery(const QList<int>& cols, const fb::Row& original, QList<fb::Value>& params) const;
    QString returningList(const QList<int>& cols) const;
    RowRec newRow(const fb::Row& values, Status status);
    QHash<quint64, RowRec*> rowsById(); // valid until rows are added or removed
    bool hasWorkToApply() const;
    void setWritten(const QList<Step>& steps, bool undo);
    void takeOverCommitted();
    // In the database, as the open transaction sees it.
    static bool exists(const RowRec& r) { return r.written || r.status != Status::Inserted; }
    // The row as the database holds it now, and as this dataset last sent or read it.
    static const fb::Row& inDatabase(const RowRec& r) { return r.written ? r.written->stored : r.original; }
    static const fb::Row& lastSent(const RowRec& r) { return r.written ? r.written->sent : r.original; }

    QString m_name;
    fb::Connection* m_conn = nullptr;
    bool m_readOnly = false;
    State m_state = State::Inactive;
    QString m_sql;
    QString m_table;
    QList<fb::Field> m_fields;
    QList<RowRec> m_rows;
    QList<RowRec> m_deleted;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    fb::Row m_editBuffer; // values of the row being edited or inserted
    quint64 m_nextRowId = 0;
};

} // namespace ds
