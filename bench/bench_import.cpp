// `quillon import` of a 10,000-row .xlsx of the demo cheque to PDF beside `quillon print --rows` of
// the same rows (one run each: wall time and peak memory), then each reader alone at 1,000 and
// 10,000 rows and the ratio T(10,000) / T(1,000).
//   build/bench/bench_import
// Goals: the import (saved rows and records included) adds at most 50 % to the print time, its
// peak memory at most the print's plus the rows read, a reader's ratio at most 11.

#include "platform/sheet/Sheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TimedRun.h"

#include <cstdio>

namespace {

const QString kExe = QStringLiteral(QUILLON_EXE);

sheet::Rows demoRows(int n) {
    sheet::Rows rows{{"序號", "受款人", "金額", "發票日期", "附註"}};
    for (int i = 1; i <= n; ++i)
        rows << QStringList{QString::number(i), QString("受款人 %1 股份有限公司").arg(i),
                            QString::number(1000 + (i * 7919) % 90000000),
                            QString("2024/05/%1").arg(1 + i % 28, 2, 10, QChar('0')),
                            QString("第 %1 張").arg(i)};
    return rows;
}

void writeText(const QString& path, const sheet::Rows& rows, QChar sep, int from) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (int r = from; r < rows.size(); ++r) {
        QStringList cells = rows[r];
        if (sep == ',')
            for (QString& c : cells)
                c = "\"" + c + "\"";
        f.write((cells.join(sep) + "\n").toUtf8());
    }
}

double readerSeconds(const QString& path) {
    QElapsedTimer t;
    t.start();
    const sheet::Rows rows = sheet::readSheet(path);
    const double s = t.nsecsElapsed() / 1e9;
    if (rows.isEmpty())
        std::fprintf(stderr, "%s: no rows\n", qPrintable(path));
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    if (QProcess::execute(kExe, {"init-db", "--demo", "--dir", dir}) != 0)
        return 1;
    const sheet::Rows rows = demoRows(10000);
    sheet::writeXlsx(dir + "/rows.xlsx", rows);
    // The same rows as working rows (no item number) for quillon print.
    QFile f(dir + "/rows.txt");
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    for (int r = 1; r < rows.size(); ++r)
        f.write((rows[r].mid(1).join('\t') + "\n").toUtf8());
    f.close();
    const auto [printSecs, printMb] =
        bench::timed(kExe, {"print", "--template", "TW/998/TWDEMO01", "--rows", dir + "/rows.txt", "--pdf",
                            dir + "/p.pdf", "--dir", dir});
    const auto [importSecs, importMb] =
        bench::timed(kExe, {"import", "--template", "TW/998/TWDEMO01", "--file", dir + "/rows.xlsx", "--pdf",
                            dir + "/i.pdf", "--dir", dir});
    std::printf("10000 forms: quillon print %.2f s (peak %.0f MB); quillon import %.2f s (peak %.0f MB); "
                "import / print %.2f (goal <= 1.5), memory +%.0f MB\n",
                printSecs, printMb, importSecs, importMb, importSecs / printSecs, importMb - printMb);

    for (const char* kind : {"xlsx", "csv", "txt"}) {
        double t[2] = {0, 0};
        int i = 0;
        for (const int n : {1000, 10000}) {
            const sheet::Rows r = demoRows(n);
            const QString path = dir + QString("/r%1.%2").arg(n).arg(kind);
            if (QString(kind) == "xlsx")
                sheet::writeXlsx(path, r);
            else
                writeText(path, r, QString(kind) == "csv" ? QChar(',') : QChar('\t'), 0);
            readerSeconds(path); // warm
            t[i++] = readerSeconds(path);
        }
        std::printf(
            "reader %-4s: 1,000 rows %.3f s, 10,000 rows %.3f s, T(10,000) / T(1,000) = %.1f (goal <= 11)\n",
            kind, t[0], t[1], t[1] / t[0]);
    }
    return 0;
}
