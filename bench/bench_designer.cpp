// The print item designer on a template of 500 items: opening it (the items read, the page with
// its form picture prepared and drawn) and changing the zoom (every item saved, the page prepared
// and drawn again at 150 % and back at 100 %). Goal: each under 0.5 s.
//
//   bench_designer

#include "data/Database.h"
#include "data/FrmDM_.h"
#include "design/FrmItem.h"
#include "design/widgets/ItemPageView.h"
#include "platform/fb/FbConnection.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 500 data texts and labels in a grid over the demo cheque.
void addItems(fb::Connection& c) {
    fb::Transaction tx(c);
    for (int i = 0; i < 500; ++i) {
        const bool data = i % 2 == 0;
        const int n = 100 + i / 2;
        c.execute(
            "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRTYPE, QRNAME, QRCAPTION, QRVALUE, "
            "QRLEFT, QRTOP, QRWIDTH, QRHEIGHT, QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRCOLOR, QRLALIGNMENT, "
            "QRVALIGNMENT, QRWRAPSTYLE, QRFRAME, QRAUTOSIZE, PRTNO) VALUES ('TW', '998', 'TWDEMO01', "
            "'PATTERN', ?, ?, ?, ?, ?, ?, 9, 4, '標楷體', 10, '0', '16777215', '0', '0', '1', 'F', 'F', 0)",
            {fb::Value(data ? "1" : "0"), fb::Value(QString(data ? "QRDBText%1" : "QRLabel%1").arg(n)),
             fb::Value(QString("項目%1").arg(i)), fb::Value(QString::number(i)),
             fb::Value(double(5 + (i % 20) * 9.8)), fb::Value(double(3 + (i / 20) * 3.4))});
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    data::createDatabase(dir.path(), true, false);
    QDir::setCurrent(dir.path());
    TDM dm;
    if (!dm.StartUp()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.startError()));
        return 1;
    }
    addItems(dm.SQLConnection1);
    dm.selectTemplate("TW", "998", "TWDEMO01", "PATTERN");

    QElapsedTimer t;
    t.start();
    TFormItem designer(dm);
    designer.resize(1280, 800);
    designer.show();
    QCoreApplication::processEvents();
    designer.QuickRep1->grab(); // drawn, whatever the platform does with paint events
    const double openMs = t.nsecsElapsed() / 1e6;
    std::printf("items: %d\n", int(designer.model().items().size()));
    std::printf("open                 %8.1f ms\n", openMs);
    for (const char* zoom : {"150", "100", "200"}) {
        t.restart();
        designer.CBZoom->setCurrentText(zoom);
        designer.CBZoomChange();
        QCoreApplication::processEvents();
        designer.QuickRep1->grab();
        std::printf("zoom to %-4s %%       %8.1f ms\n", zoom, t.nsecsElapsed() / 1e6);
    }
    return 0;
}
