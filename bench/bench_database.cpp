// Database round trip on this machine: create a database with every table, insert 10,000 working
// rows in one transaction with a prepared statement, read them all back.
//   build/bench/bench_database [DIR]

#include "data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // With a DIR argument the database stays there after the run; without one it goes in the
    // temporary directory, which is removed when tmp goes out of scope.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    constexpr int kRows = 10000;

    QElapsedTimer t;
    t.start();
    // createMs covers making the database file and every table.
    data::createDatabase(dir, false);
    const qint64 createMs = t.elapsed();

    fb::Connection c;
    c.open(data::connectOptions(dir));
    // The timer is restarted after the connection is opened, so connecting is not counted in the
    // insert time.
    t.restart();
    {
        fb::Transaction tx(c);
        // The statement is prepared once here and executed for each row, and everything is
        // committed inside the timed scope, so insertMs includes the commit.
        fb::Statement& insert =
            c.cached("INSERT INTO DST (ITEM_NO, A1, A2, A3, A4, A170) VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 1; i <= kRows; ++i)
            insert.execute({fb::Value(i), fb::Value(QString("受款人 %1 股份有限公司").arg(i)),
                            fb::Value(QString::number(i * 37)), fb::Value("2024/05/01"),
                            fb::Value("三月份貨款"), fb::Value("末欄")});
        tx.commit();
    }
    const qint64 insertMs = t.elapsed();

    t.restart();
    const fb::Result r = c.execute("SELECT * FROM DST ORDER BY ITEM_NO");
    const qint64 readMs = t.elapsed();
    // Both the row count and the text of the last row in ITEM_NO order are checked; for kRows =
    // 10000 that text is "受款人 10000 股份有限公司". On a mismatch the program returns 1 before printing
    // any time.
    if (r.rows.size() != kRows ||
        r.rows.last().at(1).toString() != QString("受款人 %1 股份有限公司").arg(kRows)) {
        std::fprintf(stderr, "read back %lld rows, expected %d\n", static_cast<long long>(r.rows.size()),
                     kRows);
        return 1;
    }
    std::printf("create database with all tables: %lld ms\n", static_cast<long long>(createMs));
    std::printf("insert %d DST rows in one transaction: %lld ms (%.1f us/row)\n", kRows,
                static_cast<long long>(insertMs), insertMs * 1000.0 / kRows);
    // The 171 in this line is fixed text and is not taken from r.
    std::printf("read back %d rows x 171 columns: %lld ms\n", kRows, static_cast<long long>(readMs));
    return 0;
}
