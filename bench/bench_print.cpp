// `quillon print` of the demo cheque to PDF, 1,000, 10,000 and 100,000 rows: wall time, forms per
// second and peak memory of the print process (processing, page assembly and PDF included), beside
// the floor of a bare QPdfWriter loop drawing the same page (bench_pageassembly's "floor" case).
//   build/bench/bench_print

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TimedRun.h"

#include <cstdio>

namespace {

const QString kExe = QStringLiteral(QUILLON_EXE);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString floorBench = QCoreApplication::applicationDirPath() + "/bench_pageassembly";
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    if (QProcess::execute(kExe, {"init-db", "--demo", "--dir", dir}) != 0)
        return 1;
    double t1 = 0;
    double t10 = 0;
    for (int rows : {1000, 10000, 100000}) {
        QFile f(dir + "/rows.txt");
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 1; i <= rows; ++i)
            f.write(QString("受款人 %1 股份有限公司\t%2\t2024/05/%3\t第 %1 張\n")
                        .arg(i)
                        .arg(1000 + (i * 7919) % 90000000)
                        .arg(1 + i % 28, 2, 10, QChar('0'))
                        .toUtf8());
        f.close();
        const auto [secs, mb] =
            bench::timed(kExe, {"print", "--template", "TW/998/TWDEMO01", "--rows", dir + "/rows.txt",
                                "--pdf", dir + "/out.pdf", "--dir", dir});
        const auto [floorSecs, floorMb] = bench::timed(floorBench, {"floor", QString::number(rows)});
        std::printf(
            "%6d forms: quillon print %.2f s (%.0f forms/s, peak %.0f MB); floor %.2f s (peak %.0f MB); "
            "ratio %.1f\n",
            rows, secs, rows / secs, mb, floorSecs, floorMb, secs / floorSecs);
        if (rows == 1000) {
            t1 = secs;
        } else if (rows == 10000) {
            t10 = secs;
            std::printf("T(10,000) / T(1,000) = %.1f\n", secs / t1);
        } else {
            std::printf("T(100,000) / T(10,000) = %.1f\n", secs / t10);
        }
    }
    return 0;
}
