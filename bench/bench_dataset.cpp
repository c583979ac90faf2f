// Client dataset and lazy grid model on this machine.
//   build/bench/bench_dataset
//
// 1. Open 10,000 working rows into a dataset; edit 1,000 of them and apply.
// 2. Large tables (100,000 customers, 120,000 print records): the whole result loaded into a
//    dataset, beside the lazy grid model's first screen (open, 40 rows of every column), its
//    count and its scroll through every row, and the cursor's steps alone (BENCH_INDEX=1 first
//    makes indexes on the ordering columns). Each measurement runs in a process of its own, so that
//    the memory figures (resident set growth) do not include another measurement's.

#include "data/Database.h"
#include "platform/dataset/CursorModel.h"
#include "platform/dataset/Dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

// This is one screen of the grid: the lazy measurement reads every column of this many rows to
// stand for the first display.
constexpr int kScreenRows = 40;

// Gives the resident set of this process in MB, taken from the VmRSS line of /proc/self/status,
// which is in kB; "VmRSS: 204800 kB" gives 200.0. If the file cannot be read or has no such line,
// the result is 0.
double residentMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // mid(6) drops "VmRSS:", trimmed() removes the padding, and the first space-separated field is
    // the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void fillCustomers(fb::Connection& c, int n) {
    fb::Transaction tx(c);
    fb::Statement& insert = c.cached("INSERT INTO CUSTOMER (ITEMNO, CUSTNO, CUSTNAME, VATNUM, TELNO, ACCNO, "
                                     "NAME, ADDRESS1, CITY, BANK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= n; ++i) {
        // 7919 shares no factor with 100,000, so k runs through every number from 1 to n exactly
        // once; i = 1 gives 7920 and i = 2 gives 15839.
        const int k = int((qint64(i) * 7919) % n) + 1; // stored out of CUSTNO order
        insert.execute({fb::Value(k), fb::Value(QString("C%1").arg(k, 7, 10, QChar('0'))),
                        fb::Value(QString("台灣範例實業股份有限公司第 %1 分公司").arg(k)),
                        fb::Value(QString::number(10000000 + k)),
                        fb::Value(QString("02-2%1").arg(k, 7, 10, QChar('0'))),
                        fb::Value(QString("0123-456-%1").arg(k)), fb::Value(QString("王小明%1").arg(k % 100)),
                        fb::Value(QString("臺北市中正區重慶南路一段 %1 號").arg(k % 500)),
                        fb::Value("臺北市"), fb::Value("青嵐範例商業銀行")});
    }
    tx.commit();
}

void fillPrintRecords(fb::Connection& c, int n) {
    fb::Transaction tx(c);
    fb::Statement& insert =
        c.cached("INSERT INTO PRTRECORD (ITEMNO, COUNTRYSN, CORPNO, FORMNO, USERNO, CUSTNO, CUSTNAME, DATE1, "
                 "MONEY1, NOTES1, NOTE1) VALUES (?, 'TW', '998', 'TWDEMO01', 'PATTERN', ?, ?, ?, ?, ?, ?)");
    // Unlike the customers, these rows go in ITEMNO order. CUSTNO repeats every 5,000 rows, DATE1
    // cycles over 366 days, and MONEY1 is i × 12345 at scale 2, so i = 3 gives 370.35.
    for (int i = 1; i <= n; ++i)
        insert.execute(
            {fb::Value(i), fb::Value(QString("C%1").arg(i % 5000)), fb::Value(QString("受款人 %1").arg(i)),
             fb::Value(QDate(2024, 1, 1).addDays(i % 366)), fb::Value(fb::Decimal{qint64(i) * 12345, 2}),
             fb::Value(QString("第 %1 批").arg(i / 1000)), fb::Value(QString("三月份貨款 %1").arg(i))});
    tx.commit();
}

// One measurement in this process: "full" loads the dataset, "lazy" shows the first screen and
// then scrolls through every row.
int measure(const QString& mode, const QString& dir, const QString& sql) {
    // Each measurement runs in a child process started by measureApart, so it opens a connection
    // of its own.
    fb::Connection c;
    c.open(data::connectOptions(dir));
    c.execute("SELECT 1 FROM RDB$DATABASE"); // the engine loaded before the first figure
    const double before = residentMb();
    QElapsedTimer t;
    t.start();
    // Any mode other than "full" or "stages" falls through to the lazy model.
    if (mode == "full") {
        ds::Dataset d("CDS");
        d.setConnection(&c);
        d.setReadOnly(true);
        d.open(sql);
        std::printf("  dataset, every row loaded: %6lld ms %7.1f MB  (%d rows)\n",
                    static_cast<long long>(t.elapsed()), residentMb() - before, d.recordCount());
        return 0;
    }
    if (mode == "stages") {
        // Building the cursor runs the query; `run` is the time that takes.
        fb::Cursor cursor(c, sql);
        const qint64 run = t.elapsed();
        const qint64 total = cursor.count();
        // Each stage is read from the timer's running total minus the stages before it; totals of
        // 5, 125 and 140 ms give run 5, count 120 and first page 15.
        const qint64 count = t.elapsed() - run;
        cursor.fetch(200);
        const qint64 page = t.elapsed() - run - count;
        std::printf("  cursor: run %lld ms, count %lld ms (%lld rows), first 200 rows %lld ms\n",
                    static_cast<long long>(run), static_cast<long long>(count), static_cast<long long>(total),
                    static_cast<long long>(page));
        return 0;
    }
    ds::CursorModel m;
    m.open(c, sql);
    // The loop stops early when the model reports fewer than kScreenRows rows.
    for (int r = 0; r < kScreenRows && r < m.rowCount(); ++r)
        for (int col = 0; col < m.columnCount(); ++col)
            m.data(m.index(r, col));
    std::printf("  lazy model, first screen:  %6lld ms %7.1f MB  (%d rows fetched)\n",
                static_cast<long long>(t.elapsed()), residentMb() - before, m.fetchedCount());
    // Each time is for its own step, but every MB figure is growth since `before`, so memory adds
    // up over the steps.
    t.restart();
    const int total = m.totalCount();
    std::printf("  lazy model, rows counted:  %6lld ms %7.1f MB  (%d rows)\n",
                static_cast<long long>(t.elapsed()), residentMb() - before, total);
    t.restart();
    // rowCount() is read on every pass; only column 0 is touched.
    for (int r = 0; r < m.rowCount(); ++r)
        m.data(m.index(r, 0));
    std::printf("  lazy model, every row:     %6lld ms %7.1f MB\n", static_cast<long long>(t.elapsed()),
                residentMb() - before);
    return 0;
}

// Starts this same program again with "--measure mode dir sql" and waits without a time limit. The
// child's output is forwarded, so it mixes with the parent's; its exit status is not read.
void measureApart(const QString& mode, const QString& dir, const QString& sql) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"--measure", mode, dir, sql});
    p.waitForFinished(-1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // This is the child's entry point. The SQL is decoded from UTF-8 and the directory in the
    // local 8-bit encoding.
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argv[2], QString::fromLocal8Bit(argv[3]), QString::fromUtf8(argv[4]));

    // Parent and children share this database; it is removed only when main returns, after the
    // last child has finished.
    QTemporaryDir tmp;
    data::createDatabase(tmp.path(), false);
    fb::Connection c;
    c.open(data::connectOptions(tmp.path()));
    {
        fb::Transaction tx(c);
        fb::Statement& insert = c.cached("INSERT INTO DST (ITEM_NO, A1, A2, A3) VALUES (?, ?, ?, ?)");
        for (int i = 1; i <= 10000; ++i)
            insert.execute({fb::Value(i), fb::Value(QString("受款人 %1").arg(i)),
                            fb::Value(QString::number(i * 37)), fb::Value("2024/05/01")});
        tx.commit();
    }

    ds::Dataset d("CDSDST");
    d.setConnection(&c);
    QElapsedTimer t;
    t.start();
    d.open("SELECT * FROM DST ORDER BY ITEM_NO");
    const qint64 openMs = t.elapsed();

    // The loop edits A4 of the first 1,000 rows in ITEM_NO order. The edits stay in the dataset
    // until applyUpdates writes them.
    d.first();
    for (int i = 0; i < 1000; ++i) {
        d.setValue("A4", fb::Value(QString("備註 %1").arg(i)));
        d.next();
    }
    t.restart();
    d.applyUpdates();
    const qint64 applyMs = t.elapsed();
    std::printf("open 10,000 DST rows of 171 columns: %lld ms\n", static_cast<long long>(openMs));
    std::printf("apply 1,000 edited DST rows (one transaction): %lld ms\n", static_cast<long long>(applyMs));
    d.close();

    // The large tables are filled only after the DST figures are taken, so those figures come from
    // a database holding only DST rows.
    fillCustomers(c, 100000);
    fillPrintRecords(c, 120000);
    // Flushing before a child starts keeps the parent's buffered text from appearing after the
    // child's output; the same holds for each query header.
    std::fflush(stdout);
    // PRTRECORD is read both unordered and ordered by ITEMNO, so the cost of sorting shows as the
    // difference.
    QStringList queries = {"SELECT * FROM CUSTOMER ORDER BY CUSTNO", "SELECT * FROM PRTRECORD",
                           "SELECT * FROM PRTRECORD ORDER BY ITEMNO"};
    // Only whether BENCH_INDEX is set is checked. The indexes are made before any child starts, so
    // every measurement in the loop sees them.
    if (qEnvironmentVariableIsSet("BENCH_INDEX")) {
        c.execute("CREATE INDEX BENCH_CUSTNO ON CUSTOMER (CUSTNO)");
        c.execute("CREATE INDEX BENCH_ITEMNO ON PRTRECORD (ITEMNO)");
    }
    for (const QString& sql : queries) {
        std::printf("%s\n", qPrintable(sql));
        std::fflush(stdout);
        // Each query gets three fresh processes, one for each mode.
        measureApart("full", tmp.path(), sql);
        measureApart("lazy", tmp.path(), sql);
        measureApart("stages", tmp.path(), sql);
    }
    return 0;
}
