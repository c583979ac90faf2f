#pragma once
// A read-only grid model over a query of any size, fetched through an fb::Cursor a page at a time.
//
// open() runs the query and fetches its first page only, so the first screen shows at once
// whatever the size of the result. The database then counts the rows (a COUNT over the same
// query) when the event loop next runs, or at once through totalCount(); from then on the model
// has all the rows, the view's scroll bar has its full length, and a row is fetched when it is
// first shown (rows are fetched in order: showing row n fetches every row before it). Until the
// count is in, views fetch further pages through canFetchMore()/fetchMore() as they scroll.
// The memory held grows with the rows fetched, not with the rows counted. Headers and cell
// texts are those of DatasetModel.
//
// The cursor's snapshot transaction stays open until the last row has been fetched or the model
// is closed, so the count and the rows agree; refresh() shows later changes.

#include "platform/fb/FbCursor.h"

#include <QAbstractTableModel>
#include <QHash>
#include <memory>
#include <optional>

namespace ds {

class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CursorModel(QObject* parent = nullptr);
    ~CursorModel() override;

    // Runs the query and fetches its first page; the count follows on the event loop. Throws
    // fb::DbError with the database's message (the model is then closed).
    void open(fb::Connection& conn, const QString& sql, const QList<fb::Value>& params = {});
    // Runs the same query again (after the data has changed).
    void refresh();
    // Ends the cursor and forgets every row.
    void close();
    bool isOpen() const { return m_cursor != nullptr; }

    // Rows fetched from the database at a time (at least 1; 200 unless set).
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    // Column captions shown instead of field names (field name -> caption).
    void setCaption(const QString& field, const QString& caption);

    const QList<fb::Field>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    // Rows fetched so far.
    int fetchedCount() const { return int(m_rows.size()); }
    // Whether the number of rows is known (counted, or every row fetched).
    bool isCounted() const { return m_total.has_value(); }
    // The number of rows of the query, counted now when it is not known yet.
    int totalCount();
    // A value or a row of the rows the model has, fetched when not yet fetched; NULL or empty
    // beyond them.
    fb::Value value(int row, int column) const;
    fb::Row row(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // Fetching or counting failed (the connection was closed, the database reported an error);
    // the rows not yet fetched stay empty. Sent once per open(), after the call that failed.
    void fetchFailed(const QString& message);

private:
    // Drops the cursor, the rows and what is known of them (inside a model reset).
    void forget();
    // Appends the next page to the fetched rows (no model signals); false at the end or on failure.
    bool fetchPage() const;
    // Fetches pages until `row` has been fetched; false when it cannot be.
    bool ensureFetched(int row) const;
    void fail(const QString& message) const;
    void countLater();

    fb::Connection* m_conn = nullptr;
    QString m_sql;
    QList<fb::Value> m_params;
    QList<fb::Field> m_fields;
    QHash<QString, QString> m_captions;
    int m_pageSize = 200;
    std::optional<int> m_total; // the rows the model has once they are known
    quint64 m_generation = 0;   // tells a pending count which open() it belongs to
    // Fetching happens while the view asks for data: the cursor and the rows fetched so far
    // are a cache behind the const interface.
    mutable std::unique_ptr<fb::Cursor> m_cursor;
    mutable QList<fb::Row> m_rows;
    mutable bool m_failed = false;
};

} // namespace ds
