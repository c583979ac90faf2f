// The preview window on pages of the demo cheque prepared from a hand-built page (the picture of
// the blank cheque with a few texts over it): page chooser, zoom, the "底圖" choice, printing and
// PDF from the window, and errors of the print shown to the user. And the window joined to a
// print run on the demo database: it prints the previewed rows once.

#include "PdfText.h"
#include "TestSupport.h"
#include "data/FrmDM_.h"
#include "platform/fb/FbError.h"
#include "platform/print/PrintError.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"
#include "printing/FrmPreView.h"
#include "printing/FrmPrt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using printing::PreviewPrintRequest;
using printing::PreviewViewer;

namespace {

const QString kChequePicture =
    QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../image/FormImage/TWDEMO01.png";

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
    QStringList messages;
    QString answerPdf;   // given to the file question
    QString proposedPdf; // what the window proposed
    bool askedPdf = false;

    template <class T> T* control(const char* name) {
        T* w = findChild<T*>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

protected:
    void message(const QString& text) override { messages << text; }
    QString askPdfFile(const QString& proposed) override {
        askedPdf = true;
        proposedPdf = proposed;
        return answerPdf;
    }
};

} // namespace

class TestFrmPreView : public QObject {
    Q_OBJECT
    QString m_dir;
    std::unique_ptr<TDM> m_dm;

private slots:
    void initTestCase();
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
};

void TestFrmPreView::initTestCase() {
    QVERIFY(QFileInfo::exists(kChequePicture));
    m_dir = testsupport::scratchDir();
    QVERIFY(QDir::setCurrent(m_dir));
    m_dm = std::make_unique<TDM>();
    m_dm->sel._FormNO = "TWDEMO01";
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
    QCOMPARE(out->toolTip(), QString("80 %"));
    QCOMPARE(in->toolTip(), QString("150 %"));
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
    QVERIFY(w.messages.isEmpty());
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
    QCOMPARE(w.messages, QStringList{shown});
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
    QVERIFY(!w.askedPdf);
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
    button->click();
    QVERIFY(w.askedPdf);
    QCOMPARE(runs, 0);
    QCOMPARE(w.proposedPdf, m_dir + "/PrintToPDF/TWDEMO01.PDF");
    QVERIFY(QFileInfo(m_dir + "/PrintToPDF").isDir());

    // The proposed file, and a file of the user's choice without a suffix.
    for (const QString& answer : {w.proposedPdf, m_dir + "/out/cheques"}) {
        w.answerPdf = answer;
        w.messages.clear();
        button->click();
        const QString file = answer.endsWith(".PDF") ? answer : answer + ".pdf";
        QVERIFY2(QFileInfo(file).size() > 1000, qPrintable(error));
        QCOMPARE(w.messages, QStringList{"已存成 PDF：" + file});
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
    view.answerPdf = testsupport::scratchDir() + "/from-window.pdf";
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
    QVERIFY2(view.messages.size() == 1 && view.messages[0].contains("from-window.pdf"),
             qPrintable(view.messages.join('\n')));
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(view.answerPdf);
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

QTEST_MAIN(TestFrmPreView)
#include "tst_frmpreview.moc"
