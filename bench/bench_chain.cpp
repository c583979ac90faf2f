// The processing chain on this machine: a template of 10 data items, each with its own step
// (copies, amounts in capitals and in English, thousands, digits into boxes; the amount digit
// boxes hold the amount in cents), run over 1,000 and 10,000 working rows as the print run does
// (new print rows made with the results); wall time and the process's CPU time.
//   build/bench/bench_chain

#include "data/Database.h"
#include "data/FrmDM_.h"
#include "printing/FrmPrt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct ItemDef {
    const char* ac;
    int boxes;
};

const ItemDef kItems[] = {
    {"AcS0002", 0},         {"AcICurrencyToTaiwan", 0},
    {"AcI0001", 0},         {"AcICurrencyToTaiwanSplit", 9},
    {"AcI0005", 0},         {"AcI0004", 10},
    {"AcICurrencyToHK", 0}, {"AcINum2TWNum", 0},
    {"AcS0002", 0},         {"AcICurrencyToChinese", 0},
};

// CPU seconds of this process so far (the embedded database runs in it), to read beside the wall
// time on a machine shared with other work.
double cpuSeconds() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing runOnce(TDM& dm, TFormPrt& prt, int rows) {
    auto& c = dm.SQLConnection1;
    c.execute("DELETE FROM DS");
    c.execute("DELETE FROM DST");
    fb::Transaction tx(c);
    auto ins = c.prepare("INSERT INTO DST (ITEM_NO, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= rows; ++i) {
        const QString amount = QString::number(1000 + (i * 7919) % 9000000);
        QList<fb::Value> v{fb::Value(i), fb::Value(QString("受款人 %1").arg(i))};
        for (int k = 2; k <= 10; ++k)
            v << fb::Value(k == 9 ? QString("備註 %1").arg(i) : amount);
        ins->execute(v);
    }
    tx.commit();
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    dm.AcFormItemShow();
    prt.AcDataProcIntoNewRows();
    return {t.elapsed() / 1000.0, cpuSeconds() - cpu0};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    data::createDatabase(tmp.path(), false);
    QDir::setCurrent(tmp.path());
    TDM dm;
    if (!dm.StartUp()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.startError()));
        return 1;
    }
    TFormPrt prt(dm);
    dm.sel._CountrySN = "TW";
    dm.sel._CorpNO = "B";
    dm.sel._FormNO = "BENCH";
    dm.sel._FormUser = "PATTERN";
    int ds = 1;
    for (int i = 0; i < 10; ++i) {
        const QString name = QString("QRDBText%1").arg(i + 1, 3, 10, QChar('0'));
        dm.SQLConnection1.execute(
            "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRNAME, DSTSORT, DSSORT, "
            "QRGROUPNUMBER) VALUES ('TW', 'B', 'BENCH', 'PATTERN', ?, ?, ?, ?)",
            {fb::Value(name), fb::Value(i + 1), fb::Value(ds),
             kItems[i].boxes ? fb::Value(kItems[i].boxes) : fb::Value::null()});
        dm.SQLConnection1.execute(
            "INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, DPSORT, AC, P1, P2) "
            "VALUES ('TW', 'B', 'BENCH', ?, 1, ?, '', '')",
            {fb::Value(name), fb::Value(kItems[i].ac)});
        ds += std::max(1, kItems[i].boxes);
    }
    const Timing t1 = runOnce(dm, prt, 1000);
    const Timing t10 = runOnce(dm, prt, 10000);
    std::printf("10-item chain over 1,000 rows: %.2f s (%.0f rows/s; %.2f s CPU)\n", t1.wall, 1000 / t1.wall,
                t1.cpu);
    std::printf("10-item chain over 10,000 rows: %.2f s (%.0f rows/s; %.2f s CPU)\n", t10.wall,
                10000 / t10.wall, t10.cpu);
    std::printf("T(10,000) / T(1,000) = %.1f\n", t10.wall / t1.wall);
    return 0;
}
