// Page assembly and PDF of the demo cheque: the template is selected as the program does, its page
// built from the print items (AcPrintSetAndLABCreate), the print rows read from DS and written to a
// PDF, for 1, 100, 1,000 and 10,000 forms, with and without the form picture. Beside it the floor:
// a bare QPdfWriter loop drawing the same texts (same boxes, fonts and values) and picture.
// Each case runs in its own process on its own database; peak memory is the process's maximum
// resident size (getrusage). Filling DS and reading it back are not timed (they are the
// processing's work); their times are shown apart.
//
//   bench_pageassembly                    every case at every count, then the ratios
//   bench_pageassembly CASE FORMS         one case: floor | floor-picture | assembly | assembly-picture

#include "data/Database.h"
#include "data/FrmDM_.h"
#include "platform/report/Fonts.h"
#include "platform/report/ImageCache.h"
#include "platform/report/ReportModel.h"
#include "platform/shell/Paths.h"
#include "printing/FrmPrt.h"
#include "printing/PageAssembly.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The value printed by a data text in form `row`: a long text in a wide box, one capital
// numeral in a narrow one (the amount boxes).
QString valueFor(int row, const report::Element& e) {
    static const QStringList words = {QStringLiteral("台灣範例實業股份有限公司"),
                                      QStringLiteral("壹萬貳仟參佰肆拾伍元整"), QStringLiteral("三月份貨款"),
                                      QStringLiteral("青嵐範例商業銀行")};
    static const QString digits = QStringLiteral("零壹貳參肆伍陸柒捌玖");
    const int column = e.column.mid(1).toInt();
    if (e.width < 20)
        return digits.at((row + column) % digits.size());
    return words[(row + column) % words.size()] + QString::number(row + 1);
}

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFormPrt> prt;
    printing::PrintRequest request; // the build of every case: with or without the form picture
    double fillMs = 0;
    double fetchMs = 0;
    long rowsPeakKb = 0; // peak once the print rows are read, before assembly and PDF
};

// A database with the demo, the demo cheque selected and built, `forms` print rows in DS.
bool setUp(Setup& s, int forms, bool picture) {
    data::createDatabase(s.dir.path(), true, false);
    QDir::setCurrent(s.dir.path());
    s.dm = std::make_unique<TDM>();
    if (!s.dm->StartUp()) {
        std::fprintf(stderr, "%s\n", qPrintable(s.dm->startError()));
        return false;
    }
    s.prt = std::make_unique<TFormPrt>(*s.dm);
    TDM& dm = *s.dm;
    dm.selectTemplate("TW", "998", "TWDEMO01", "PATTERN");
    s.request._PreviewFormImg = picture;
    s.prt->AcPrintSetAndLABCreate(s.request);

    QElapsedTimer timer;
    timer.start();
    QList<const report::Element*> texts;
    QStringList names{"ITEM_NO"}, marks{"?"};
    for (const report::Element& e : s.prt->QuickRep1.elements) {
        if (e.visible && e.kind == report::ElementKind::DataText && e.column.mid(1).toInt() >= 1) {
            texts << &e;
            names << e.column;
            marks << "?";
        }
    }
    fb::Connection& db = dm.SQLConnection1;
    fb::Transaction tx(db);
    const auto insert =
        db.prepare("INSERT INTO DS (" + names.join(',') + ") VALUES (" + marks.join(',') + ")");
    for (int row = 0; row < forms; ++row) {
        QList<fb::Value> values{fb::Value(qint64(row + 1))};
        for (const report::Element* e : texts)
            values << fb::Value(valueFor(row, *e));
        insert->execute(values);
    }
    tx.commit();
    s.fillMs = timer.nsecsElapsed() / 1e6;
    return true;
}

// The floor: the assembled page's texts and picture drawn straight onto a QPdfWriter.
void floorLoop(Setup& s, const QString& file, int forms, bool picture) {
    const report::Report& page = s.prt->QuickRep1;
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(QPageSize(page.pageSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const double k = writer.logicalDpiX() / 25.4;
    const QString pictureFile =
        shell::resolveStoredPath(s.dm->_PATH, s.dm->CDSForm->trimmed("FORMBASEPICTURE"));
    const QImage image = picture ? report::cachedImage(pictureFile) : QImage();
    struct Text {
        const report::Element* e;
        QFont font;
        int flags;
    };
    QList<Text> texts;
    for (const report::Element& e : page.elements) {
        if (!e.visible || (e.kind != report::ElementKind::Label && e.kind != report::ElementKind::DataText))
            continue;
        QFont font(report::resolveFontFamily(e.fontFace));
        font.setPointSizeF(e.fontSize);
        font.setBold(e.bold);
        const int h = e.hAlign == report::HAlign::Left    ? Qt::AlignLeft
                      : e.hAlign == report::HAlign::Right ? Qt::AlignRight
                                                          : Qt::AlignHCenter;
        const int v = e.vAlign == report::VAlign::Top      ? Qt::AlignTop
                      : e.vAlign == report::VAlign::Bottom ? Qt::AlignBottom
                                                           : Qt::AlignVCenter;
        texts << Text{&e, font, h | v};
    }
    QPainter p(&writer);
    for (int f = 0; f < forms; ++f) {
        if (f > 0)
            writer.newPage();
        if (picture)
            p.drawImage(QRectF(0, 0, s.dm->tpl._FormWidth * k, s.dm->tpl._FormLength * k), image);
        for (const Text& t : texts) {
            const report::Element& e = *t.e;
            p.setFont(t.font);
            p.drawText(QRectF(e.left * k, e.top * k, e.width * k, e.height * k), t.flags,
                       e.kind == report::ElementKind::Label ? e.text : valueFor(f, e));
        }
    }
}

int runCase(const QString& name, int forms) {
    const bool picture = name.endsWith("-picture");
    Setup s;
    if (!setUp(s, forms, picture))
        return 1;
    const QString file = s.dir.filePath("out.pdf");
    QElapsedTimer timer;
    timer.start();
    if (name.startsWith("floor")) {
        floorLoop(s, file, forms, picture);
    } else if (name.startsWith("assembly")) {
        // Reading the print rows belongs to the processing; timed apart.
        s.dm->AcDSShow();
        s.fetchMs = timer.nsecsElapsed() / 1e6;
        s.rowsPeakKb = peakKb();
        timer.restart();
        s.prt->AcPrintSetAndLABCreate(s.request);
        QString error;
        int pages = 0;
        if (!printing::writePagesPdf(*s.prt, file, &error, &pages) || pages != forms)
            std::fprintf(stderr, "%s (%d pages)\n", qPrintable(error), pages);
    } else {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(name));
        return 2;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%-17s %6d forms %9.1f ms %7.0f forms/s %7.3f ms/form %7.1f MB PDF %5ld MB peak"
                " (%ld MB with the rows read)  (untimed: filling DS %.0f ms, reading it %.0f ms)\n",
                qPrintable(name), forms, ms, forms / (ms / 1000), ms / forms, QFileInfo(file).size() / 1e6,
                peakKb() / 1024, (s.rowsPeakKb ? s.rowsPeakKb : peakKb()) / 1024, s.fillMs, s.fetchMs);
    std::fflush(stdout);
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

    // Every case in its own process; the ms column of each child's line gives the ratios.
    QHash<QString, double> ms;
    for (int forms : {1, 100, 1000, 10000}) {
        for (const char* name : {"floor", "assembly", "floor-picture", "assembly-picture"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(app.applicationFilePath(), {QString(name), QString::number(forms)});
            child.waitForFinished(-1);
            const QString line = QString::fromUtf8(child.readAllStandardOutput());
            std::printf("%s", qPrintable(line));
            std::fflush(stdout);
            const QStringList parts = line.simplified().split(' ');
            const qsizetype at = parts.indexOf("ms");
            if (at > 0)
                ms.insert(QString("%1/%2").arg(name).arg(forms), parts[at - 1].toDouble());
        }
    }
    for (const char* kind : {"", "-picture"}) {
        const QString key = QString("%1/10000").arg(kind);
        const double floor = ms.value("floor" + key), assembly = ms.value("assembly" + key);
        if (floor > 0)
            std::printf("assembly%s / floor%s at 10,000 forms: %.2f (goal at most 2)\n", kind, kind,
                        assembly / floor);
    }
    return 0;
}
