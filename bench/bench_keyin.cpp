// `quillon print --keyin` of the demo cheque to PDF, 1,000 and 10,000 lines, beside `--rows` of the
// same values in the same run: wall time and peak memory of each print process.
//   build/bench/bench_keyin

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TimedRun.h"

#include <cstdio>

namespace {

const QString kExe = QStringLiteral(QUILLON_EXE);

// Writes `header` and then one tab-separated line per form, numbered from 1. It returns false only
// when the file can't be opened for writing. For example, i = 1 gives the amount 1000 + 7919 =
// 8919 and the day 1 + 1 % 28 = 2, padded to "02".
bool write(const QString& file, const QByteArray& header, int lines) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(header);
    for (int i = 1; i <= lines; ++i)
        f.write(QString("受款人 %1 股份有限公司\t%2\t2024/05/%3\t第 %1 張\n")
                    .arg(i)
                    .arg(1000 + (i * 7919) % 90000000)
                    .arg(1 + i % 28, 2, 10, QChar('0'))
                    .toUtf8());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    if (QProcess::execute(kExe, {"init-db", "--demo", "--dir", dir}) != 0)
        return 1;
    // Holds the key-in time of the 1,000-line run. The loop runs 1,000 first, so it is set before
    // the 10,000-line run divides by it.
    double k1 = 0;
    for (int lines : {1000, 10000}) {
        // Both files carry the same `lines` values. Only keyin.txt begins with a line of column
        // names.
        if (!write(dir + "/rows.txt", {}, lines) ||
            !write(dir + "/keyin.txt", "受款人\t金額\t發票日期\t附註\n", lines))
            return 1;
        const QStringList common{"print", "--template", "TW/998/TWDEMO01", "--pdf", dir + "/out.pdf",
                                 "--dir", dir};
        const auto [rowsSecs, rowsMb] = bench::timed(kExe, common + QStringList{"--rows", dir + "/rows.txt"});
        const auto [keySecs, keyMb] = bench::timed(kExe, common + QStringList{"--keyin", dir + "/keyin.txt"});
        // A ratio above 1 means the key-in print took longer than the rows print.
        std::printf("%6d forms: --rows %.2f s (peak %.0f MB); --keyin %.2f s (peak %.0f MB); ratio %.2f\n",
                    lines, rowsSecs, rowsMb, keySecs, keyMb, keySecs / rowsSecs);
        if (lines == 1000)
            k1 = keySecs;
        else
            std::printf("--keyin T(10,000) / T(1,000) = %.1f\n", keySecs / k1);
    }
    return 0;
}
