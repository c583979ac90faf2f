// The preview window on pages of the demo cheque prepared from a hand-built page (the picture of
// the blank cheque with a few texts over it): page chooser, zoom in percent, fitting, keys, layout
// and tab order, the "底圖" choice, printing and PDF from the window, and errors of the print shown
// to the user. And the window joined to a print run on the demo database: it prints the previewed
// rows once, and "底圖" redraws the preview and decides whether the PDF and the printed job carry
// the form picture (checked in the files with pdfimages). Screenshots go to the test's directory.

#include "CupsTestServer.h"
#include "PdfText.h"
#include "TestSupport.h"
#include "data/FrmDM_.h"
#include "platform/fb/FbError.h"
#include "platform/print/PrintError.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/FrmPreView.h"
#include "printing/FrmPrt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using printing::PreviewPrintRequest;
using printing::PreviewViewer;

namespace {

const QString kChequePicture = QStringLiteral(QUILLON_TESTS_DIR "/../image/FormImage/TWDEMO01.png");

// Three cheques: payee, amount, date and memo over the blank cheque's picture, one to a page.
report::PreparedReport chequePages() {
    report::Report r;
    r.paperSize = QSizeF(203, 89);
    r.background.file = kChequePicture;
    r.background.visible = true;
    auto text = [&](const QString& name, const QRectF& box, const QString& column, double size) {
        report::Element e = report::Element::dataText(name, box, column);
        e.fontFace = "標楷體";
        e.fontSize = size;
        e.vAlign = report::VAlign::Centre;
        r.elements.append(e);
    };
    text("QRDBText001", QRectF(30, 32, 109, 7), "A1", 14);
    text("QRDBText002", QRectF(26, 44, 168, 7), "A2", 14);
    text("QRDBText003", QRectF(125.5, 20.5, 21, 6.5), "A3", 10);
    text("QRDBText004", QRectF(19, 57.5, 90, 6), "A4", 11);
    report::Element stamp = report::Element::label("QRLabel001", QRectF(157, 31.5, 39, 7.5), "禁止背書轉讓");
    stamp.fontFace = "標楷體";
    stamp.fontSize = 12;
    stamp.bold = true;
    stamp.hAlign = report::HAlign::Centre;
    stamp.frame.setAll(true);
    r.elements.append(stamp);
    const report::TableData rows({"A1", "A2", "A3", "A4"},
                                 {{"王小明", "新臺幣壹萬貳仟參佰肆拾伍元整", "114/03/15", "三月貨款"},
                                  {"陳大同", "新臺幣伍佰元整", "114/03/16", ""},
                                  {"林美華", "新臺幣參拾萬元整", "114/03/17", "訂金"}});
    return report::prepare(r, rows);
}

// The window with its messages and file questions answered by the test.
class Preview : public TFormPreView {
public:
    using TFormPreView::TFormPreView;
    widgets::ScriptedDialogs dialogs;

    QStringList messages() const { return dialogs.messages(); }
    // The files the window proposed when it asked where a PDF goes.
    QStringList proposedPdfs() const {
        QStringList out;
        for (const auto& c : dialogs.calls)
            if (c.kind == widgets::ScriptedDialogs::Kind::SaveFile)
                out << c.text;
        return out;
    }

    template <class T> T* control(const char* name) {
        T* w = findChild<T*>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
};

// Pixels of the page that are neither white nor dark: the form picture's pale fill and colours
// (the texts are black, the paper white).
int colouredPixels(PreviewViewer* viewer) {
    const QImage paper = viewer->widget()->grab().toImage();
    int coloured = 0;
    for (int y = 0; y < paper.height(); y += 2)
        for (int x = 0; x < paper.width(); x += 2) {
            const QColor c = paper.pixelColor(x, y);
            if (c.lightness() >= 80 && c.saturation() > 20)
                ++coloured;
        }
    return coloured;
}

// The pictures in a PDF file as pdfimages lists them; -1 when it cannot be read.
int pdfImages(const QString& file) {
    QProcess p;
    p.start("pdfimages", {"-list", file});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return int(lines.size()) - 2; // two lines of heading
}

// The name of the control that has the focus (an inner part counts as its named control).
QString focusName(const QStringList& names) {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (names.contains(w->objectName()))
            return w->objectName();
    return QApplication::focusWidget() ? "?" + QApplication::focusWidget()->objectName() : QString();
}

} // namespace

class TestFrmPreView : public QObject {
    Q_OBJECT
    QString m_dir;
    std::unique_ptr<TDM> m_dm;
    testsupport::CupsTestServer m_cups;

    // A demo database with the cheque selected, printing on the held raw queue; `picture` is the
    // stored form picture.
    struct Demo {
        std::unique_ptr<TDM> dm;
        std::unique_ptr<TFormPrt> prt;
    };
    Demo openDemo(const QString& picture);
    static void keyIn(TDM& dm, const QList<QStringList>& rows);
    // The document of a held print job the print server keeps.
    QString jobDocument(const TFormPrt& prt) const;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageChooser();
    void zoomStaysWithinLimits();
    void formPictureChoice_data();
    void formPictureChoice();
    void printErrorsShown_data();
    void printErrorsShown();
    void printToPdf();
    void windowFollowsMainWindow();
    void lookOfThePage();
    void previewWindowSavesThePreviewedRows();
    void zoomShownAsPercent();
    void fitAndCentre();
    void keys();
    void layoutAt1280x800();
    void formPictureSwitch_data();
    void formPictureSwitch();
    void unreadableFormPicture();
    void recordsNotFiledShown();
};

void TestFrmPreView::initTestCase() {
    QVERIFY(QFileInfo::exists(kChequePicture));
    m_dir = testsupport::scratchDir();
    QVERIFY(QDir::setCurrent(m_dir));
    m_dm = std::make_unique<TDM>();
    m_dm->sel._FormNO = "TWDEMO01";
    // A raw queue that holds its jobs: the document submitted stays in the spool.
    const QString error = m_cups.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QString& failed : {m_cups.lpadmin({"-p", "TestRaw", "-E", "-v", "file:///dev/null"}),
                                  m_cups.lpadmin({"-d", "TestRaw"})})
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestFrmPreView::cleanupTestCase() {
    m_cups.stop();
}

TestFrmPreView::Demo TestFrmPreView::openDemo(const QString& picture) {
    const fb::ConnectOptions o = testsupport::newDatabase(true);
    QDir::setCurrent(QFileInfo(o.database).absolutePath());
    Demo d;
    d.dm = std::make_unique<TDM>();
    if (!d.dm->StartUp())
        qFatal("%s", qPrintable(d.dm->startError()));
    d.prt = std::make_unique<TFormPrt>(*d.dm);
    fb::Connection& db = d.dm->SQLConnection1;
    db.execute("UPDATE FORM SET FORMBASEPICTURE = ? WHERE FORMNO = 'TWDEMO01'", {fb::Value(picture)});
    db.execute(
        "UPDATE PRINTER SET PNAME = 'TestRaw', PNOTE = '自動選取', TRAY = 0 WHERE FORMNO = 'TWDEMO01'");
    if (!testsupport::selectTemplate(*d.dm, "TWDEMO01"))
        qFatal("the demo cheque cannot be selected");
    d.dm->AcFormItemShow();
    keyIn(*d.dm, {{"王小明", "12345", "2024/05/01", "三月貨款"}, {"陳大同", "500", "2024/05/02", ""}});
    return d;
}

void TestFrmPreView::keyIn(TDM& dm, const QList<QStringList>& rows) {
    fb::Connection& db = dm.SQLConnection1;
    db.execute("DELETE FROM DST");
    db.execute("DELETE FROM DSTSRC");
    for (int r = 0; r < rows.size(); ++r)
        for (const char* table : {"DST", "DSTSRC"})
            db.execute(QString("INSERT INTO %1 (ITEM_NO, A1, A2, A3, A4) VALUES (?, ?, ?, ?, ?)").arg(table),
                       {fb::Value(r + 1), fb::Value(rows[r][0]), fb::Value(rows[r][1]), fb::Value(rows[r][2]),
                        fb::Value(rows[r][3])});
}

QString TestFrmPreView::jobDocument(const TFormPrt& prt) const {
    const int job = prt.lastRunSummary.split("工作 ").value(1).section(QChar(u'，'), 0, 0).toInt();
    if (job <= 0)
        return QString();
    return m_cups.dir() + QString("/spool/d%1-001").arg(job, 5, 10, QChar('0'));
}

void TestFrmPreView::pageChooser() {
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, false);
    w.show();
    QCOMPARE(w.control<QLabel>("LabPVNum")->text(), QString("3"));
    QCOMPARE(w.control<QLabel>("LabTotle")->text(), QString("共"));
    QCOMPARE(w.control<QLabel>("LabCode")->text(), QString("頁"));
    QCOMPARE(w.control<QLabel>("LabPreviewCode")->text(), QString("預覽頁數"));
    auto* list = w.control<QComboBox>("CBPVNum");
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    QCOMPARE(items, QStringList({"1", "2", "3"}));
    QCOMPARE(list->currentText(), QString("1"));
    auto* viewer = w.control<PreviewViewer>("QRPrv");
    QCOMPARE(viewer->pageNumber(), 1);

    auto* upDown = w.control<QSpinBox>("UpDown1");
    QCOMPARE(upDown->maximum(), 3);
    upDown->stepUp();
    upDown->stepUp();
    QCOMPARE(viewer->pageNumber(), 3);
    QCOMPARE(list->currentText(), QString("3"));
    upDown->stepUp(); // no page 4
    QCOMPARE(viewer->pageNumber(), 3);
    list->setCurrentIndex(1);
    QCOMPARE(viewer->pageNumber(), 2);
    QCOMPARE(upDown->value(), 2);

    // New pages replace the old ones and start at page 1 again.
    report::PreparedReport one = chequePages();
    one.pages.resize(1);
    w.setPages(std::move(one), 203, 89, false);
    QCOMPARE(w.control<QLabel>("LabPVNum")->text(), QString("1"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(viewer->pageNumber(), 1);
}

void TestFrmPreView::zoomStaysWithinLimits() {
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, false);
    w.show();
    auto* viewer = w.control<PreviewViewer>("QRPrv");
    auto* out = w.control<QToolButton>("SBSmall");
    auto* in = w.control<QToolButton>("SpeedButton3");
    // The tips say what the buttons do.
    QVERIFY(out->toolTip().startsWith("縮小 25 %"));
    QVERIFY(in->toolTip().startsWith("放大 25 %"));
    // The paper form at 4.16 pixels per millimetre, each side truncated.
    QCOMPARE(viewer->zoom(), 100);
    QCOMPARE(viewer->widget()->size(), QSize(844, 370));
    out->click();
    QCOMPARE(viewer->zoom(), 75);
    QCOMPARE(viewer->widget()->size(), QSize(633, 277));
    out->click();
    QCOMPARE(viewer->zoom(), 50);
    for (int i = 0; i < 5; ++i)
        out->click();
    QCOMPARE(viewer->zoom(), 25);
    QCOMPARE(viewer->widget()->size(), QSize(211, 92));
    for (int i = 0; i < 20; ++i)
        in->click();
    QCOMPARE(viewer->zoom(), 400);
    QCOMPARE(viewer->widget()->size(), QSize(3377, 1480));

    // A new preview starts at 100 again.
    w.setPages(chequePages(), 203, 89, false);
    QCOMPARE(viewer->zoom(), 100);
}

void TestFrmPreView::formPictureChoice_data() {
    QTest::addColumn<bool>("printedBefore"); // the run's form picture setting
    QTest::addColumn<int>("choice");         // -1: left as shown, else the item chosen
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("shown as not printed") << false << -1 << false;
    QTest::newRow("shown as printed") << true << -1 << true;
    QTest::newRow("列印 chosen") << false << 1 << true;
    QTest::newRow("不列印 chosen") << true << 0 << false;
}

void TestFrmPreView::formPictureChoice() {
    QFETCH(bool, printedBefore);
    QFETCH(int, choice);
    QFETCH(bool, withPicture);
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, printedBefore);
    w.show();
    QCOMPARE(w.control<QLabel>("Label1")->text(), QString("底圖"));
    auto* group = w.control<QWidget>("RGQRBaseImagePrint");
    auto* print = group->findChild<QRadioButton*>("RGQRBaseImagePrint1");
    auto* noPrint = group->findChild<QRadioButton*>("RGQRBaseImagePrint0");
    QCOMPARE(print->text(), QString("列印"));
    QCOMPARE(noPrint->text(), QString("不列印"));
    QCOMPARE(print->isChecked(), printedBefore);
    if (choice >= 0)
        (choice == 1 ? print : noPrint)->click();

    QList<PreviewPrintRequest> asked;
    w.onPrint = [&](const PreviewPrintRequest& r) { asked << r; };
    QSignalSpy printed(&w, &TFormPreView::printed);
    auto* button = w.control<QPushButton>("BitBtnPrint");
    QCOMPARE(button->text(), QString("列印"));
    button->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].withFormPicture, withPicture);
    QVERIFY(asked[0].pdfFile.isEmpty()); // on the printer
    QCOMPARE(printed.size(), 1);
    QVERIFY(w.messages().isEmpty());
    QVERIFY(w.isVisible()); // the window stays open after printing
}

void TestFrmPreView::printErrorsShown_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("printer refuses") << 0 << "印表機 TestTrays 拒絕列印：client-error-not-possible";
    QTest::newRow("database") << 1 << "無法寫入 DSTRECORD";
    QTest::newRow("other") << 2 << "PDF 無法寫入";
    QTest::newRow("without text") << 3 << "列印失敗";
}

void TestFrmPreView::printErrorsShown() {
    QFETCH(int, kind);
    QFETCH(QString, shown);
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, false);
    w.show();
    w.onPrint = [&](const PreviewPrintRequest&) {
        switch (kind) {
        case 0:
            throw print::PrintError(shown);
        case 1:
            throw fb::DbError(shown);
        case 2:
            throw std::runtime_error(shown.toStdString());
        default:
            throw std::runtime_error("");
        }
    };
    QSignalSpy printed(&w, &TFormPreView::printed);
    w.control<QPushButton>("BitBtnPrint")->click();
    QCOMPARE(w.messages(), QStringList{shown});
    QCOMPARE(w.dialogs.errors(), QStringList{shown}); // with the error icon
    QCOMPARE(printed.size(), 0);
    QVERIFY(w.isVisible());
}

void TestFrmPreView::printToPdf() {
    m_dm->_PATH = m_dir;
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, true);
    w.show();
    auto* button = w.control<QPushButton>("BitBtnPDF");

    // Nothing happens while no print is connected, or when the user cancels.
    button->click();
    QVERIFY(w.proposedPdfs().isEmpty());
    int runs = 0;
    QString error;
    QString asked;
    w.onPrint = [&](const PreviewPrintRequest& r) {
        ++runs;
        asked = r.pdfFile;
        QVERIFY(r.withFormPicture);
        if (!report::writePdf(w.pages(), r.pdfFile, &error))
            throw std::runtime_error(error.toStdString());
    };
    button->click(); // not answered: cancelled
    QCOMPARE(w.proposedPdfs(), QStringList{m_dir + "/PrintToPDF/TWDEMO01.PDF"});
    QCOMPARE(runs, 0);
    QVERIFY(w.messages().isEmpty());
    QVERIFY(QFileInfo(m_dir + "/PrintToPDF").isDir());

    // The proposed file, and a file of the user's choice without a suffix.
    for (const QString& answer : {w.proposedPdfs().first(), m_dir + "/out/cheques"}) {
        w.dialogs.answerFiles({answer});
        w.dialogs.clear();
        button->click();
        const QString file = answer.endsWith(".PDF") ? answer : answer + ".pdf";
        QVERIFY2(QFileInfo(file).size() > 1000, qPrintable(error));
        QCOMPARE(w.dialogs.informations(), QStringList{"已存成 PDF：" + file});
        QCOMPARE(asked, file); // the file goes with the request
    }
    QCOMPARE(runs, 2);
}

void TestFrmPreView::windowFollowsMainWindow() {
    m_dm->iTFormWidth = 900;
    m_dm->iTFormHeight = 600;
    Preview w(*m_dm);
    QCOMPARE(w.windowTitle(), QString("預覽列印"));
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.setPages(chequePages(), 203, 89, false);
    w.show();
    QCOMPARE(w.size(), QSize(900, 600));
    w.close();
    m_dm->iTFormWidth = 0;
    m_dm->iTFormHeight = 0;
}

// Writes the window with page 2 to a PNG for a look, and checks that the page shows the picture
// of the cheque and the texts: the picture's pale fill and dark text pixels inside the paper.
void TestFrmPreView::lookOfThePage() {
    m_dm->iTFormWidth = 1000;
    m_dm->iTFormHeight = 560;
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, true);
    w.show();
    w.control<QSpinBox>("UpDown1")->stepUp();
    const QString png = m_dir + "/preview.png";
    QVERIFY(w.grab().save(png));
    qInfo("preview written to %s", qPrintable(png));

    const QImage paper = w.control<PreviewViewer>("QRPrv")->widget()->grab().toImage();
    QCOMPARE(paper.size(), QSize(844, 370));
    int dark = 0;
    int coloured = 0;
    for (int y = 0; y < paper.height(); y += 2) {
        for (int x = 0; x < paper.width(); x += 2) {
            const QColor c = paper.pixelColor(x, y);
            if (c.lightness() < 80)
                ++dark;
            else if (c.saturation() > 20)
                ++coloured;
        }
    }
    QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    QVERIFY2(coloured > 1000, qPrintable(QString::number(coloured)));
    m_dm->iTFormWidth = 0;
    m_dm->iTFormHeight = 0;
}

// The preview window of a run: its PDF button writes the previewed rows once, without running the
// chains again, and the window then stays open for another print; the print host keeps nothing
// of the window's request.
void TestFrmPreView::previewWindowSavesThePreviewedRows() {
    const QString keep = QDir::currentPath();
    const fb::ConnectOptions o = testsupport::newDatabase(true);
    QVERIFY(QDir::setCurrent(QFileInfo(o.database).absolutePath()));
    TDM dm;
    QVERIFY2(dm.StartUp(), qPrintable(dm.startError()));
    TFormPrt prt(dm);
    dm.sel._FormUser = "PATTERN";
    dm.sel._CountrySN = "TW";
    dm.sel._CorpNO = "998";
    dm.AcFormShow();
    QVERIFY(dm.CDSForm->locate({"FORMNO"}, {"TWDEMO01"}));
    dm.AcFormAttribSet();
    dm.AcFormItemShow();
    auto keyIn = [&dm](const QList<QStringList>& rows) {
        fb::Connection& db = dm.SQLConnection1;
        db.execute("DELETE FROM DST");
        db.execute("DELETE FROM DSTSRC");
        for (int r = 0; r < rows.size(); ++r)
            for (const char* table : {"DST", "DSTSRC"})
                db.execute(
                    QString("INSERT INTO %1 (ITEM_NO, A1, A2, A3, A4) VALUES (?, ?, ?, ?, ?)").arg(table),
                    {fb::Value(r + 1), fb::Value(rows[r][0]), fb::Value(rows[r][1]), fb::Value(rows[r][2]),
                     fb::Value(rows[r][3])});
    };
    keyIn({{"視窗預覽受款人", "700", "2024/05/01", ""}, {"第二張", "800", "2024/05/02", ""}});

    Preview view(dm);
    const QString pdf = testsupport::scratchDir() + "/from-window.pdf";
    view.dialogs.answerFiles({pdf});
    connectPreview(view, prt);
    printing::PrintRequest preview;
    preview._Preview = true;
    bool clicked = false;
    QTimer::singleShot(0, &view, [&] {
        clicked = true;
        QCOMPARE(view.control<QLabel>("LabPVNum")->text(), QString("2"));
        // The working rows change meanwhile: the window prints what it shows.
        keyIn({{"不該出現", "1", "2024/05/01", ""}});
        view.control<QPushButton>("BitBtnPDF")->click();
        view.reject();
    });
    prt.AcGoPrinting(preview); // opens the window until the timer closes it
    QVERIFY(clicked);
    QVERIFY2(view.messages().size() == 1 && view.messages()[0].contains("from-window.pdf"),
             qPrintable(view.messages().join('\n')));
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].word("視窗預覽受款人"));
    QVERIFY(!pages[1].word("不該出現"));

    // The next preview is a preview again: nothing of the window's print stayed behind.
    int previewed = 0;
    prt.showPreview = [&](const report::PreparedReport& p, const printing::PrintRequest&) {
        previewed = p.pageCount();
    };
    keyIn({{"再預覽", "1", "2024/05/01", ""}});
    prt.AcGoPrinting(preview);
    QCOMPARE(previewed, 1);
    QVERIFY(prt.lastRunSummary.startsWith("預覽"));
    QVERIFY(QDir::setCurrent(keep));
}

// The zoom is shown in percent after every change, and can be chosen from the list or typed.
void TestFrmPreView::zoomShownAsPercent() {
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, false);
    w.show();
    auto* viewer = w.control<PreviewViewer>("QRPrv");
    auto* zoom = w.control<QComboBox>("CBZoom");
    QCOMPARE(zoom->currentText(), QString("100 %"));
    w.control<QToolButton>("SBSmall")->click();
    QCOMPARE(zoom->currentText(), QString("75 %"));

    struct Typed {
        const char* keys;
        int zoom;
    };
    // Typed numbers with or without "%"; letters cannot be typed; beyond the limits is the limit.
    for (const Typed& t :
         {Typed{"150", 150}, Typed{"60 %", 60}, Typed{"x", 60}, Typed{"999", 400}, Typed{"5", 25}}) {
        zoom->lineEdit()->selectAll();
        QTest::keyClicks(zoom->lineEdit(), t.keys);
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        QCOMPARE(viewer->zoom(), t.zoom);
        QCOMPARE(zoom->currentText(), QString("%1 %").arg(t.zoom));
        QVERIFY(w.isVisible()); // Enter in the box does not close or print
    }
    const int i = zoom->findText("200 %");
    QVERIFY(i >= 0);
    zoom->setCurrentIndex(i);
    emit zoom->activated(i);
    QCOMPARE(viewer->zoom(), 200);
    QCOMPARE(viewer->widget()->size(), QSize(1688, 740));
}

// Fit width and fit page follow the window's size until the zoom is changed by hand; zooming keeps
// the point at the centre of the view where it is.
void TestFrmPreView::fitAndCentre() {
    m_dm->iTFormWidth = 1280;
    m_dm->iTFormHeight = 800;
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, true);
    w.show();
    QCOMPARE(w.size(), QSize(1280, 800));
    auto* viewer = w.control<PreviewViewer>("QRPrv");
    auto* zoom = w.control<QComboBox>("CBZoom");
    auto* fitWidth = w.control<QToolButton>("SBFitWidth");
    auto* fitPage = w.control<QToolButton>("SBFitPage");
    auto* in = w.control<QToolButton>("SpeedButton3");
    auto* out = w.control<QToolButton>("SBSmall");

    const auto fitsAcross = [viewer] {
        const int room = viewer->viewport()->width();
        const int paper = viewer->widget()->width();
        return paper <= room && paper > room - 40 && !viewer->horizontalScrollBar()->isVisible();
    };
    fitWidth->click();
    QCOMPARE(viewer->fit(), PreviewViewer::Fit::Width);
    QVERIFY(fitWidth->isChecked());
    QVERIFY(!fitPage->isChecked());
    QVERIFY2(fitsAcross(), qPrintable(QString::number(viewer->zoom())));
    QCOMPARE(zoom->currentText(), QString("%1 %").arg(viewer->zoom()));
    QVERIFY(w.grab().save(m_dir + "/preview-fit-width.png"));
    const int wide = viewer->zoom();
    w.resize(900, 800);
    QTRY_VERIFY(viewer->zoom() < wide);
    QVERIFY(fitsAcross());

    // A low window: the whole page fits, its height fills the view.
    w.resize(1280, 400);
    fitPage->click();
    QCOMPARE(viewer->fit(), PreviewViewer::Fit::Page);
    QVERIFY(fitPage->isChecked());
    QVERIFY(!fitWidth->isChecked());
    const QSize room = viewer->viewport()->size();
    const QSize paper = viewer->widget()->size();
    QVERIFY(paper.width() <= room.width() && paper.height() <= room.height());
    QVERIFY(paper.height() > room.height() - 40);
    QVERIFY(w.grab().save(m_dir + "/preview-fit-page.png"));

    // The zoom changed by hand ends the fit.
    const int fitted = viewer->zoom();
    in->click();
    QCOMPARE(viewer->zoom(), fitted + 25);
    QCOMPARE(viewer->fit(), PreviewViewer::Fit::None);
    QVERIFY(!fitPage->isChecked());

    // Zooming keeps the centre of the view.
    w.resize(1280, 800);
    viewer->setZoom(300);
    QApplication::processEvents();
    viewer->horizontalScrollBar()->setValue(viewer->horizontalScrollBar()->maximum() / 3);
    viewer->verticalScrollBar()->setValue(viewer->verticalScrollBar()->maximum() * 2 / 3);
    for (QToolButton* b : {in, out, out, out}) {
        const QPointF before = viewer->viewCentre();
        b->click();
        const QPointF after = viewer->viewCentre();
        QVERIFY2(qAbs(after.x() - before.x()) < 0.01 && qAbs(after.y() - before.y()) < 0.02,
                 qPrintable(QString("zoom %1: %2,%3 -> %4,%5")
                                .arg(viewer->zoom())
                                .arg(before.x())
                                .arg(before.y())
                                .arg(after.x())
                                .arg(after.y())));
    }
    QCOMPARE(viewer->zoom(), 250);

    // A new preview starts at 100 without a fit.
    fitWidth->click();
    QVERIFY(viewer->zoom() != 100);
    w.setPages(chequePages(), 203, 89, true);
    QCOMPARE(viewer->zoom(), 100);
    QCOMPARE(viewer->fit(), PreviewViewer::Fit::None);
    QVERIFY(!fitWidth->isChecked());
    QCOMPARE(zoom->currentText(), QString("100 %"));
    m_dm->iTFormWidth = 0;
    m_dm->iTFormHeight = 0;
}

// PageUp/PageDown and Home/End change the page, Ctrl+P prints, Ctrl++ and Ctrl+- zoom, Enter
// presses only the focused button, Escape closes the window.
void TestFrmPreView::keys() {
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, false);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* viewer = w.control<PreviewViewer>("QRPrv");
    QTRY_VERIFY(viewer->hasFocus()); // the page has the focus: arrows scroll it
    int prints = 0;
    w.onPrint = [&](const PreviewPrintRequest& r) {
        ++prints;
        QVERIFY(r.pdfFile.isEmpty());
    };

    struct Step {
        Qt::Key key;
        int page;
    };
    const auto walk = [&](const QList<Step>& steps) {
        for (const Step& s : steps) {
            QTest::keyClick(QApplication::focusWidget(), s.key);
            QCOMPARE(viewer->pageNumber(), s.page);
            QCOMPARE(w.control<QComboBox>("CBPVNum")->currentText(), QString::number(s.page));
            QCOMPARE(w.control<QSpinBox>("UpDown1")->value(), s.page);
        }
    };
    walk({{Qt::Key_PageDown, 2},
          {Qt::Key_PageDown, 3},
          {Qt::Key_PageDown, 3},
          {Qt::Key_PageUp, 2},
          {Qt::Key_Home, 1},
          {Qt::Key_PageUp, 1},
          {Qt::Key_End, 3}});
    // The same from the page chooser.
    w.control<QComboBox>("CBPVNum")->setFocus();
    QTRY_VERIFY(w.control<QComboBox>("CBPVNum")->hasFocus());
    walk({{Qt::Key_Home, 1}, {Qt::Key_PageDown, 2}});

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(viewer->zoom(), 125);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(viewer->zoom(), 75);
    QCOMPARE(w.control<QComboBox>("CBZoom")->currentText(), QString("75 %"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(prints, 1);
    viewer->setFocus();
    QTRY_VERIFY(viewer->hasFocus());
    QTest::keyClick(viewer, Qt::Key_Return);
    QCOMPARE(prints, 1); // Enter on the page prints nothing
    auto* print = w.control<QPushButton>("BitBtnPrint");
    print->setFocus();
    QTRY_VERIFY(print->hasFocus());
    QTest::keyClick(print, Qt::Key_Return);
    QCOMPARE(prints, 2);
    QVERIFY(w.isVisible());
    QTest::keyClick(print, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(w.messages().isEmpty());
}

// At 1280 x 800 every control of the bar is whole and in view, none over another; every button
// says what it does; Tab goes along the bar and then to the page.
void TestFrmPreView::layoutAt1280x800() {
    m_dm->iTFormWidth = 1280;
    m_dm->iTFormHeight = 800;
    Preview w(*m_dm);
    w.setPages(chequePages(), 203, 89, true);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.size(), QSize(1280, 800));
    QVERIFY(w.grab().save(m_dir + "/preview-1280x800.png"));

    const QStringList bar{"SBSmall",
                          "CBZoom",
                          "SpeedButton3",
                          "SBFitWidth",
                          "SBFitPage",
                          "LabPreviewCode",
                          "CBPVNum",
                          "UpDown1",
                          "LabTotle",
                          "LabPVNum",
                          "LabCode",
                          "Label1",
                          "RGQRBaseImagePrint",
                          "BitBtnPrint",
                          "BitBtnPDF"};
    int right = -1;
    for (const QString& name : bar) {
        auto* c = w.control<QWidget>(qPrintable(name));
        QVERIFY2(c->isVisible(), qPrintable(name));
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        QVERIFY2(w.rect().contains(r), qPrintable(name));
        QVERIFY2(c->width() >= c->minimumSizeHint().width() && c->height() >= c->minimumSizeHint().height(),
                 qPrintable(name));
        QVERIFY2(r.left() > right, qPrintable(name)); // left to right, none over another
        right = r.right();
    }
    const QRect page(w.control<QWidget>("QRPrv")->mapTo(&w, QPoint(0, 0)),
                     w.control<QWidget>("QRPrv")->size());
    QVERIFY(w.rect().contains(page));
    QVERIFY(page.height() > 600);

    for (const char* name : {"SBSmall", "CBZoom", "SpeedButton3", "SBFitWidth", "SBFitPage", "CBPVNum",
                             "UpDown1", "RGQRBaseImagePrint", "BitBtnPrint", "BitBtnPDF"})
        QVERIFY2(!w.control<QWidget>(name)->toolTip().isEmpty(), name);
    QVERIFY(w.control<QWidget>("BitBtnPrint")->toolTip().contains("Ctrl+P"));

    const QStringList order{"SBSmall",     "CBZoom",    "SpeedButton3", "SBFitWidth",
                            "SBFitPage",   "CBPVNum",   "UpDown1",      "RGQRBaseImagePrint1",
                            "BitBtnPrint", "BitBtnPDF", "QRPrv",        "SBSmall"};
    QStringList names = order;
    names << "RGQRBaseImagePrint0";
    w.control<QWidget>("SBSmall")->setFocus();
    QTRY_COMPARE(focusName(names), QString("SBSmall"));
    QStringList visited{focusName(names)};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName(names);
    }
    QCOMPARE(visited.join(","), order.join(","));
    // Within "底圖" the arrow keys choose.
    auto* chosen = w.control<QRadioButton>("RGQRBaseImagePrint1");
    chosen->setFocus();
    QTRY_VERIFY(chosen->hasFocus());
    QTest::keyClick(chosen, Qt::Key_Left);
    QVERIFY(w.control<QRadioButton>("RGQRBaseImagePrint0")->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(names), QString("BitBtnPrint"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(focusName(names), QString("RGQRBaseImagePrint0"));
    m_dm->iTFormWidth = 0;
    m_dm->iTFormHeight = 0;
}

void TestFrmPreView::formPictureSwitch_data() {
    QTest::addColumn<bool>("openedWithPicture"); // the run's form picture setting
    QTest::newRow("opened without the picture") << false;
    QTest::newRow("opened with the picture") << true;
}

// "底圖" redraws the preview with or without the form picture, keeping page and zoom, and the PDF
// and the printed job carry the picture exactly when it says "列印": both ways, on real files.
void TestFrmPreView::formPictureSwitch() {
    QFETCH(bool, openedWithPicture);
    const QString keep = QDir::currentPath();
    Demo d = openDemo("\\image\\FormImage\\TWDEMO01.png");
    Preview view(*d.dm);
    connectPreview(view, *d.prt);
    printing::PrintRequest preview;
    preview._Preview = true;
    preview._PreviewFormImg = openedWithPicture;
    preview._QRI000Prt = openedWithPicture;
    preview.jobOptions = {{"job-hold-until", "indefinite"}};
    const QString tag = openedWithPicture ? "opened-with" : "opened-without";

    bool checked = false;
    const auto check = [&] {
        auto* viewer = view.control<PreviewViewer>("QRPrv");
        auto* print = view.control<QRadioButton>("RGQRBaseImagePrint1");
        auto* noPrint = view.control<QRadioButton>("RGQRBaseImagePrint0");
        QCOMPARE(print->isChecked(), openedWithPicture);
        QCOMPARE(view.control<QLabel>("LabPVNum")->text(), QString("2"));
        view.control<QSpinBox>("UpDown1")->stepUp();
        view.control<QToolButton>("SBSmall")->click();
        QCOMPARE(colouredPixels(viewer) > 1000, openedWithPicture);
        QVERIFY(view.grab().save(m_dir + "/preview-" + tag + ".png"));

        for (bool withPicture : {!openedWithPicture, openedWithPicture}) {
            (withPicture ? print : noPrint)->click();
            QCOMPARE(view.dialogs.errors(), QStringList());
            // Drawn again on the same page at the same zoom.
            QCOMPARE(viewer->pageNumber(), 2);
            QCOMPARE(viewer->zoom(), 75);
            const int coloured = colouredPixels(viewer);
            QVERIFY2(withPicture ? coloured > 1000 : coloured < 50, qPrintable(QString::number(coloured)));
            const QString shot =
                QString("/preview-%1-then-%2.png").arg(tag, withPicture ? "with" : "without");
            QVERIFY(view.grab().save(m_dir + shot));

            const QString pdf = m_dir + QString("/%1-%2.pdf").arg(tag).arg(withPicture);
            view.dialogs.answerFiles({pdf});
            view.control<QPushButton>("BitBtnPDF")->click();
            QCOMPARE(view.dialogs.informations().last(), "已存成 PDF：" + pdf);
            QCOMPARE(pdfImages(pdf) > 0, withPicture);
            QCOMPARE(pdfImages(pdf) >= 0, true);

            view.control<QPushButton>("BitBtnPrint")->click();
            QCOMPARE(view.dialogs.errors(), QStringList());
            const QString job = jobDocument(*d.prt);
            QVERIFY2(QFileInfo::exists(job), qPrintable(d.prt->lastRunSummary + " " + job));
            QCOMPARE(pdfImages(job) > 0, withPicture);
            QCOMPARE(pdfImages(job) >= 0, true);
        }
        checked = true;
    };
    QTimer::singleShot(0, &view, [&] {
        check();
        view.reject();
    });
    d.prt->AcGoPrinting(preview); // opens the window until the timer closes it
    QVERIFY(checked);
    QVERIFY(QDir::setCurrent(keep));
}

// A form picture that cannot be read: "列印" is refused with a message and "底圖" goes back; a
// print asked with the picture is refused before anything is written; a run asking for the
// picture opens with "不列印".
void TestFrmPreView::unreadableFormPicture() {
    const QString keep = QDir::currentPath();
    Demo d = openDemo("\\image\\FormImage\\NOSUCH.png");
    Preview view(*d.dm);
    connectPreview(view, *d.prt);
    printing::PrintRequest preview;
    preview._Preview = true;
    preview._PreviewFormImg = true;
    preview._QRI000Prt = true;
    const QString refusal = "這個表單沒有底圖，或底圖檔案無法讀取";
    const QString pdf = m_dir + "/unreadable.pdf";
    bool checked = false;
    const auto check = [&] {
        auto* print = view.control<QRadioButton>("RGQRBaseImagePrint1");
        auto* noPrint = view.control<QRadioButton>("RGQRBaseImagePrint0");
        QVERIFY(noPrint->isChecked());
        print->click();
        QCOMPARE(view.dialogs.errors(), QStringList{refusal});
        QVERIFY(noPrint->isChecked());
        // Tab still enters the choice at the item chosen.
        QCOMPARE(noPrint->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(print->focusPolicy(), Qt::ClickFocus);

        view.dialogs.clear();
        print->setChecked(true); // as if the picture had gone since
        view.dialogs.answerFiles({pdf});
        view.control<QPushButton>("BitBtnPDF")->click();
        QCOMPARE(view.dialogs.errors(), QStringList{refusal});
        QVERIFY(!QFileInfo::exists(pdf));
        checked = true;
    };
    QTimer::singleShot(0, &view, [&] {
        check();
        view.reject();
    });
    d.prt->AcGoPrinting(preview);
    QVERIFY(checked);
    QVERIFY(QDir::setCurrent(keep));
}

// A print from the window whose print records cannot be filed: the PDF is there and said so, and
// the records that are missing are shown as an error.
void TestFrmPreView::recordsNotFiledShown() {
    const QString keep = QDir::currentPath();
    Demo d = openDemo("\\image\\FormImage\\TWDEMO01.png");
    Preview view(*d.dm);
    connectPreview(view, *d.prt);
    d.prt->AcPrtRecordSaveType = [] { throw fb::DbError("記錄表已滿"); };
    printing::PrintRequest preview;
    preview._Preview = true;
    const QString pdf = m_dir + "/records.pdf";
    bool checked = false;
    QTimer::singleShot(0, &view, [&] {
        view.dialogs.answerFiles({pdf});
        view.control<QPushButton>("BitBtnPDF")->click();
        checked = true;
        view.reject();
    });
    d.prt->AcGoPrinting(preview);
    QVERIFY(checked);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QCOMPARE(view.dialogs.errors(), QStringList{"列印記錄未能儲存：記錄表已滿"});
    QCOMPARE(view.dialogs.informations(), QStringList{"已存成 PDF：" + pdf});
    QVERIFY(QDir::setCurrent(keep));
}

QTEST_MAIN(TestFrmPreView)
#include "tst_frmpreview.moc"
