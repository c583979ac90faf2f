// Client dataset on this machine: open 10,000 working rows; edit 1,000 of them and apply.
//   build/bench/bench_dataset

#include "data/Database.h"
#include "platform/dataset/Dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    return 0;
}
