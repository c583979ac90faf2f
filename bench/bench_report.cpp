// Writes cheque-sized forms (203 x 89 mm, 12 Chinese texts each, optionally the form picture
// behind them) to PDF through the report layer, beside the floor: a bare QPdfWriter loop drawing
// the same texts and picture. Prints time, forms per second, file size and peak memory.
//
//   bench_report                  every case at 10,000 forms, each in its own process
//   bench_report CASE FORMS       one case: floor | floor-picture | report | report-picture

#include "platform/report/Fonts.h"
#include "platform/report/ImageCache.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRenderer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace report;

namespace {

const QString kPicture = QStringLiteral(":/image/FormImage/TWDEMO01.png");
constexpr int kTexts = 12;

// Twelve boxes spread over the form, wide enough for their texts, like the items of a cheque.
QRectF box(int i) {
    return QRectF(5 + (i % 2) * 98, 8 + (i / 2) * 13, 95, 8);
}

QString value(int form, int i) {
    static const QStringList words = {"台灣範例實業股份有限公司",
                                      "新臺幣壹萬貳仟參佰肆拾伍元整",
                                      "中華民國一一三年五月一日",
                                      "三月份貨款",
                                      "禁止背書轉讓",
                                      "青嵐範例商業銀行"};
    return words[(form + i) % words.size()] + QString::number(form);
}

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void floorLoop(const QString& file, int forms, bool picture) {
    QPdfWriter writer(file);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(203, 89), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const double k = writer.logicalDpiX() / 25.4;
    const QImage image = picture ? cachedImage(kPicture) : QImage();
    QPainter p(&writer);
    QFont font(resolveFontFamily("標楷體"));
    font.setPointSizeF(14);
    p.setFont(font);
    for (int f = 0; f < forms; ++f) {
        if (f > 0)
            writer.newPage();
        if (picture)
            p.drawImage(QRectF(0, 0, 203 * k, 89 * k), image);
        for (int i = 0; i < kTexts; ++i) {
            const QRectF b = box(i);
            p.drawText(QRectF(b.x() * k, b.y() * k, b.width() * k, b.height() * k),
                       Qt::AlignLeft | Qt::AlignVCenter, value(f, i));
        }
    }
}

// Rows are produced on demand, like the floor's texts, so both sides do the same text work.
class Rows : public ReportData {
public:
    explicit Rows(int forms) : m_forms(forms) {}
    int rowCount() const override { return m_forms; }
    QString value(int row, const QString& column) const override {
        return ::value(row, column.mid(1).toInt() - 1);
    }

private:
    int m_forms;
};

bool reportLoop(const QString& file, int forms, bool picture) {
    Report r;
    r.paperSize = QSizeF(203, 89);
    r.background.file = kPicture;
    r.background.visible = picture;
    for (int i = 0; i < kTexts; ++i) {
        Element e = Element::dataText(QString("QRDBText%1").arg(i + 1, 3, 10, QLatin1Char('0')), box(i),
                                      QString("A%1").arg(i + 1));
        e.fontFace = "標楷體";
        e.fontSize = 14;
        e.vAlign = VAlign::Centre;
        r.elements.append(e);
    }
    QString error;
    int pages = 0;
    const bool ok = writePdf(r, Rows(forms), file, &error, &pages);
    if (!ok || pages != forms)
        std::fprintf(stderr, "%s (%d pages)\n", qPrintable(error), pages);
    return ok;
}

int runCase(const QString& name, int forms) {
    QTemporaryDir dir;
    const QString file = dir.filePath("out.pdf");
    QElapsedTimer timer;
    timer.start();
    if (name == "floor")
        floorLoop(file, forms, false);
    else if (name == "floor-picture")
        floorLoop(file, forms, true);
    else if (name == "report")
        reportLoop(file, forms, false);
    else if (name == "report-picture")
        reportLoop(file, forms, true);
    else {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(name));
        return 2;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%-15s %6d forms %9.0f ms %7.0f forms/s %6.3f ms/form %8.1f MB PDF %6ld MB peak\n",
                qPrintable(name), forms, ms, forms / (ms / 1000), ms / forms, QFileInfo(file).size() / 1e6,
                peakKb() / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3)
        return runCase(args[1], args[2].toInt());

    for (const char* name : {"floor", "report", "floor-picture", "report-picture"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QString(name), QStringLiteral("10000")});
        child.waitForFinished(-1);
    }
    return 0;
}
