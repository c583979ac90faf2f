// The lazy grid model against a real embedded database: it shows what DatasetModel shows, opens
// with one page, grows through fetchMore, counts without fetching, fetches pages only as rows are
// asked for, and closes, reopens and survives its connection closing.

#include "TestSupport.h"
#include "platform/dataset/CursorModel.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using fb::Value;

class TestCursorModel : public QObject {
    Q_OBJECT
    fb::ConnectOptions m_opts;
    fb::Connection m_conn;
    static constexpr int kRows = 1000;
    const QString m_sql = "SELECT * FROM PRTRECORD ORDER BY ITEMNO";

private slots:
    void initTestCase();
    void showsWhatDatasetModelShows();
    void opensWithOnePageAndCountsLater();
    void fetchMoreBeforeTheCount();
    void fetchesPagesAsRowsAreAsked();
    void beyondTheLastRow();
    void closeReopenAndRefresh();
    void connectionClosedUnderTheModel();
    void refusedQueryLeavesModelEmpty();
};

void TestCursorModel::initTestCase() {
    m_opts = testsupport::newDatabase(false);
    m_conn.open(m_opts);
    fb::Transaction tx(m_conn);
    fb::Statement& insert =
        m_conn.cached("INSERT INTO PRTRECORD (ITEMNO, CORPNO, CUSTNAME, DATE1, MONEY1, NOTES1) "
                      "VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kRows; ++i) {
        const int k = (i * 613) % kRows + 1;
        insert.execute({Value(k), Value("998"), Value(QString("台灣範例實業 %1").arg(k)),
                        k % 5 ? Value(QDate(2024, 5, 1).addDays(k)) : Value::null(),
                        Value(fb::Decimal{qint64(k) * 99999999999LL + 1, 2}),
                        k % 4 ? Value(QString("備註 %1").arg(k)) : Value::null()});
    }
    tx.commit();
}

// Same rows, columns, headers (captions too) and cell texts as the dataset's model.
void TestCursorModel::showsWhatDatasetModelShows() {
    ds::Dataset d("CDSPrtRecord");
    d.setConnection(&m_conn);
    d.setReadOnly(true);
    d.open(m_sql);
    ds::DatasetModel full(&d);
    ds::CursorModel lazy;
    lazy.setPageSize(64);
    lazy.open(m_conn, m_sql);
    QCOMPARE(lazy.totalCount(), kRows);
    // Checks the model's answers from here on (its calls to fetchMore would nest insertions
    // inside its own reset and insert checks before the count).
    QAbstractItemModelTester tester(&lazy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    full.setCaption("CUSTNAME", "客戶名稱");
    lazy.setCaption("custname", "客戶名稱");
    QCOMPARE(lazy.rowCount(), full.rowCount());
    QCOMPARE(lazy.columnCount(), full.columnCount());
    for (int c = 0; c < full.columnCount(); ++c)
        QCOMPARE(lazy.headerData(c, Qt::Horizontal), full.headerData(c, Qt::Horizontal));
    QCOMPARE(lazy.headerData(41, Qt::Vertical), full.headerData(41, Qt::Vertical));
    QCOMPARE(lazy.headerData(lazy.fieldIndex("CUSTNAME"), Qt::Horizontal).toString(), QString("客戶名稱"));
    for (int r = 0; r < full.rowCount(); ++r)
        for (int c = 0; c < full.columnCount(); ++c)
            QCOMPARE(lazy.data(lazy.index(r, c)), full.data(full.index(r, c)));
    QCOMPARE(lazy.data(lazy.index(0, lazy.fieldIndex("ITEMNO"))).toString(), QString("1"));
    QCOMPARE(lazy.data(lazy.index(4, lazy.fieldIndex("DATE1"))).toString(), QString()); // NULL
    QCOMPARE(lazy.value(9, lazy.fieldIndex("MONEY1")).toString(), QString("9999999999.91"));
    QVERIFY(!(lazy.flags(lazy.index(0, 0)) & Qt::ItemIsEditable));
}

// The first page is there at once; the count arrives when the event loop runs, fetching nothing.
void TestCursorModel::opensWithOnePageAndCountsLater() {
    ds::CursorModel m;
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    m.setPageSize(50);
    m.open(m_conn, m_sql);
    QCOMPARE(m.fetchedCount(), 50);
    QCOMPARE(m.rowCount(), 50);
    QVERIFY(!m.isCounted());
    QCOMPARE(m.data(m.index(49, 0)).toString(), QString("50"));
    QTRY_VERIFY(m.isCounted());
    QCOMPARE(m.rowCount(), kRows);
    QCOMPARE(m.fetchedCount(), 50);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 50);
    QCOMPARE(inserted.at(0).at(2).toInt(), kRows - 1);
    QVERIFY(!m.canFetchMore({}));
}

// A view that scrolls before the count is in grows the model a page at a time; the end of the
// rows is the count.
void TestCursorModel::fetchMoreBeforeTheCount() {
    ds::CursorModel m;
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    m.setPageSize(300);
    m.open(m_conn, m_sql);
    while (m.canFetchMore({})) {
        const int before = m.rowCount();
        m.fetchMore({});
        QCOMPARE(m.rowCount(), std::min(before + 300, kRows));
    }
    QVERIFY(m.isCounted());
    QCOMPARE(m.rowCount(), kRows);
    QCOMPARE(m.fetchedCount(), kRows);
    QCOMPARE(m.totalCount(), kRows);
    QCOMPARE(inserted.count(), 3); // 300 + 300 + 300 + 100, the first page with the open
    for (int i = 0; i < inserted.count(); ++i) {
        QCOMPARE(inserted.at(i).at(1).toInt(), 300 * (i + 1));
        QCOMPARE(inserted.at(i).at(2).toInt(), std::min(300 * (i + 2), kRows) - 1);
    }
    QCOMPARE(m.data(m.index(kRows - 1, 0)).toString(), QString::number(kRows));
    m.fetchMore({}); // nothing more
    QCOMPARE(m.rowCount(), kRows);
    QTest::qWait(20); // no count arrives to add rows
    QCOMPARE(m.rowCount(), kRows);
    QCOMPARE(inserted.count(), 3);
}

// Once counted, a row is fetched when it is asked for, with the rows before it, a page at a time.
void TestCursorModel::fetchesPagesAsRowsAreAsked() {
    ds::CursorModel m;
    m.setPageSize(50);
    m.open(m_conn, m_sql);
    QCOMPARE(m.totalCount(), kRows); // counted by the database
    QCOMPARE(m.rowCount(), kRows);
    QCOMPARE(m.fetchedCount(), 50);
    QCOMPARE(m.data(m.index(10, 0)).toString(), QString("11"));
    QCOMPARE(m.fetchedCount(), 50);
    QCOMPARE(m.data(m.index(50, 0)).toString(), QString("51"));
    QCOMPARE(m.fetchedCount(), 100);
    QCOMPARE(m.row(120).value(0).toString(), QString("121"));
    QCOMPARE(m.fetchedCount(), 150);
    QCOMPARE(m.data(m.index(0, 0)).toString(), QString("1")); // fetched rows stay
    QCOMPARE(m.value(kRows - 1, 0).toString(), QString::number(kRows));
    QCOMPARE(m.fetchedCount(), kRows);
}

void TestCursorModel::beyondTheLastRow() {
    ds::CursorModel m;
    m.setPageSize(300);
    m.open(m_conn, "SELECT ITEMNO, CUSTNAME FROM PRTRECORD WHERE ITEMNO <= ? ORDER BY ITEMNO", {Value(7)});
    QVERIFY(m.isCounted()); // the first page held every row
    QCOMPARE(m.rowCount(), 7);
    QVERIFY(!m.index(7, 0).isValid());
    QVERIFY(m.value(7, 0).isNull());
    QVERIFY(m.value(100000, 1).isNull());
    QVERIFY(m.value(0, 2).isNull()); // no such column
    QVERIFY(m.row(-1).isEmpty());
    QCOMPARE(m.value(6, 1).toString(), QString("台灣範例實業 7"));
    QCOMPARE(m.fetchedCount(), 7);
    QVERIFY(m.value(7, 0).isNull());
}

void TestCursorModel::closeReopenAndRefresh() {
    ds::CursorModel m;
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    m.open(m_conn, m_sql);
    const QString first = m.data(m.index(0, 2)).toString();
    m.close();
    QVERIFY(!m.isOpen());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 0);
    QCOMPARE(m.fetchedCount(), 0);
    m.open(m_conn, m_sql);
    QCOMPARE(m.data(m.index(0, 2)).toString(), first);
    m_conn.execute("INSERT INTO PRTRECORD (ITEMNO, CUSTNAME) VALUES (0, '最前面')");
    QCOMPARE(m.totalCount(), kRows); // the snapshot of the open query
    m.refresh();
    QCOMPARE(m.totalCount(), kRows + 1);
    QCOMPARE(m.value(0, m.fieldIndex("CUSTNAME")).toString(), QString("最前面"));
    QCOMPARE(resets.count(), 4);
    m_conn.execute("DELETE FROM PRTRECORD WHERE ITEMNO = 0");
}

void TestCursorModel::connectionClosedUnderTheModel() {
    fb::Connection conn;
    conn.open(m_opts);
    ds::CursorModel m;
    QSignalSpy failed(&m, &ds::CursorModel::fetchFailed);
    m.setPageSize(20);
    m.open(conn, m_sql);
    QCOMPARE(m.totalCount(), kRows);
    QCOMPARE(m.data(m.index(5, 0)).toString(), QString("6"));
    conn.close();
    QCOMPARE(m.data(m.index(5, 0)).toString(), QString("6")); // fetched rows are kept
    QCOMPARE(m.data(m.index(500, 0)).toString(), QString());
    QCOMPARE(m.data(m.index(501, 0)).toString(), QString());
    QVERIFY(failed.wait(5000));
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    conn.open(m_opts);
    m.refresh();
    QCOMPARE(m.totalCount(), kRows);
    QCOMPARE(m.data(m.index(500, 0)).toString(), QString("501"));
}

void TestCursorModel::refusedQueryLeavesModelEmpty() {
    ds::CursorModel m;
    m.open(m_conn, m_sql);
    QVERIFY_THROWS_EXCEPTION(fb::DbError, m.open(m_conn, "SELECT NOSUCH FROM PRTRECORD"));
    QVERIFY(!m.isOpen());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 0);
}

QTEST_GUILESS_MAIN(TestCursorModel)
#include "tst_cursormodel.moc"
