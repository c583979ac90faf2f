// The item designer through its named controls on the demo database: a batch of data texts
// placed on the page, the property controls reaching their columns, display names kept unique,
// the zoom (refused outside 25-400, positions and font sizes kept in millimetres and points),
// deleting with undo, the number-key filter, and screenshots at zoom 100 and 150 beside the
// preview's page of the same template.

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "design/FrmItem.h"
#include "design/PrintItemCommands.h"
#include "design/widgets/ItemPageView.h"
#include "platform/report/ReportRenderer.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/FrmPrt.h"
#include "printing/PageAssembly.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

QString screenshotDir(const QString& fallback) {
    QString dir = qEnvironmentVariable("QUILLON_TEST_ROOT");
    dir = dir.isEmpty() ? fallback : QFileInfo(dir).absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestFrmItem : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT
    std::unique_ptr<widgets::ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormItem> m_w;

    void open(const QString& user = "PATTERN") {
        if (!testsupport::selectTemplate(*m_dm, "TWDEMO01", "998", user))
            qFatal("template not chosen");
        m_w = std::make_unique<TFormItem>(*m_dm);
        m_w->resize(1280, 800);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    template <class T> T* get(const QString& name) {
        T* c = m_w->findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // A click on the page at `px` (page pixels), as the user releases the mouse there.
    void releaseOnPage(QPoint px) {
        auto* page = get<design::ItemPageView>("QuickRep1");
        QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, px);
    }
    QString column(const QString& name, const QString& col) {
        return one("SELECT " + col +
                   " FROM FORMITEM WHERE FORMNO = 'TWDEMO01' AND FORMUSER = 'PATTERN' AND QRNAME = '" + name +
                   "'")
            .trimmed();
    }
    // Typed over the field's text, then the field is left.
    void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        emit edit->editingFinished();
    }

private slots:
    void initTestCase() { QApplication::setFont(QFont("Noto Sans CJK TC", 10)); }
    void init() {
        startUp(true);
        m_dialogs = std::make_unique<widgets::ScriptedDialogs>();
    }
    void cleanup() {
        m_w.reset();
        m_dialogs.reset();
        m_prt.reset();
        m_dm.reset();
    }

    void aBatchOfDataTextsIsOneGroup();
    void propertiesReachTheirColumns();
    void displayNamesStayUnique();
    void zoomKeepsMillimetresAndPoints();
    void deleteAndUndo();
    void numberKeysOnly();
    void contentReference();
    void escapeClosesAndSaves();
    void clearAnAccountsItemsOrTheTemplate();
    void pictures();
    void screenshots();
};

void TestFrmItem::aBatchOfDataTextsIsOneGroup() {
    open();
    get<QToolButton>("BBtnQRDBT")->click();
    QVERIFY(m_w->armed());
    get<QComboBox>("CBsegmentNum")->setCurrentText("3");
    releaseOnPage(QPoint(208, 104)); // 50 mm, 25 mm
    QVERIFY(!m_w->armed());
    QCOMPARE(get<QComboBox>("CBsegmentNum")->currentText(), QString("1"));
    QCOMPARE(get<QLineEdit>("EditQRName")->text(), QString("QRDBText021"));
    QCOMPARE(column("QRDBText019", "QRGROUPNUMBER"), QString("3"));
    QCOMPARE(column("QRDBText019", "DSTSORT"), QString("19"));
    for (int k = 0; k < 3; ++k) {
        const QString name = QString("QRDBText0%1").arg(19 + k);
        QCOMPARE(column(name, "GROUPFIELD"), QString("QRDBText019"));
        QCOMPARE(column(name, "QRGROUPSORT"), QString::number(k));
        QCOMPARE(column(name, "QRTOP").toDouble(), 25.0);
    }
    QCOMPARE(column("QRDBText020", "QRLEFT").toDouble() * 4.16, 208.0 + 12);
    // Continuous adding stays armed.
    get<QCheckBox>("CBAutoQRIns")->setChecked(true);
    get<QToolButton>("BBtnQRLab")->click();
    releaseOnPage(QPoint(100, 300));
    releaseOnPage(QPoint(100, 330));
    QVERIFY(m_w->armed());
    QCOMPARE(column("QRLabel004", "QRVALUE"), QString("4"));
}

void TestFrmItem::propertiesReachTheirColumns() {
    open();
    m_w->selectItem("QRDBText001");
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* font = get<QComboBox>("CBQRFont");
    font->setCurrentText("細明體");
    emit font->activated(font->currentIndex());
    auto* size = get<QComboBox>("CBQRFontSize");
    size->setCurrentText("16");
    emit size->activated(size->currentIndex());
    get<QToolButton>("SBQRFontBold")->click();
    m_dialogs->answerColors({QColor(0, 0, 255), QColor(255, 255, 0)});
    get<QToolButton>("LabQRFontColor")->click();
    get<QToolButton>("EdQRColor")->click();
    get<QToolButton>("SBQRRight")->click();
    get<QToolButton>("SBQRBottom")->click();
    get<QRadioButton>("RBWrapSpace")->click();
    typeInto(get<QLineEdit>("EditFontOri"), "900");
    QCOMPARE(column("QRDBText001", "QRFONTNAME"), QString("細明體"));
    QCOMPARE(column("QRDBText001", "QRFONTSIZE"), QString("16"));
    QCOMPARE(column("QRDBText001", "QRFONTSTYLEBOLD"), QString("T"));
    QCOMPARE(column("QRDBText001", "QRFONTCOLOR"), QString::number(255 * 65536));
    QCOMPARE(column("QRDBText001", "QRCOLOR"), QString::number(255 + 255 * 256));
    QCOMPARE(column("QRDBText001", "QRLALIGNMENT"), QString("1"));
    QCOMPARE(column("QRDBText001", "QRVALIGNMENT"), QString("2"));
    QCOMPARE(column("QRDBText001", "QRWRAPSTYLE"), QString("0"));
    QCOMPARE(column("QRDBText001", "EXTRANUMBER"), QString("900"));
    // The frame centres the text.
    get<QToolButton>("SBQRFrame")->click();
    QCOMPARE(column("QRDBText001", "QRFRAME"), QString("T"));
    QCOMPARE(column("QRDBText001", "QRLALIGNMENT"), QString("2"));
    QVERIFY(get<QToolButton>("SBQRCenter")->isChecked());
    // Content and "列印".
    typeInto(get<QLineEdit>("EditQRLValue"), "受款人");
    QCOMPARE(column("QRDBText001", "QRVALUE"), QString("受款人"));
    get<QCheckBox>("CBPrint")->click();
    QCOMPARE(column("QRDBText001", "PRTNO"), QString("9"));
    // A bad angle is refused and the row keeps its angle.
    typeInto(get<QLineEdit>("EditFontOri"), "abc");
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(column("QRDBText001", "EXTRANUMBER"), QString("900"));
    QCOMPARE(get<QLineEdit>("EditFontOri")->text(), QString("900"));
}

void TestFrmItem::displayNamesStayUnique() {
    open();
    m_w->selectItem("QRDBText002");
    const QString before = column("QRDBText002", "QRCAPTION");
    typeInto(get<QLineEdit>("EditQRCaption"), column("QRDBText001", "QRCAPTION"));
    QCOMPARE(m_dialogs->informations(), QStringList{"顯示名稱已存在，請重新命名"});
    QCOMPARE(get<QLineEdit>("EditQRCaption")->text(), before);
    QCOMPARE(column("QRDBText002", "QRCAPTION"), before);
    typeInto(get<QLineEdit>("EditQRCaption"), "金額欄");
    QCOMPARE(column("QRDBText002", "QRCAPTION"), QString("金額欄"));
}

void TestFrmItem::zoomKeepsMillimetresAndPoints() {
    open();
    auto* zoom = get<QComboBox>("CBZoom");
    for (const QString bad : {"0", "-50", "abc", "401", "150.5"}) {
        zoom->setCurrentText(bad);
        emit zoom->lineEdit()->editingFinished();
        QCOMPARE(m_w->zoom(), 100);
        QCOMPARE(zoom->currentText(), QString("100"));
    }
    QCOMPARE(m_dialogs->errors().size(), 5);
    zoom->setCurrentText("150");
    emit zoom->activated(zoom->currentIndex());
    QCOMPARE(m_w->zoom(), 150);
    QCOMPARE(get<design::ItemPageView>("QuickRep1")->width(), int(203 * 4.16 * 1.5));
    // An item placed at zoom 150 keeps its millimetres; the size chosen is the size printed.
    get<QToolButton>("BBtnQRDBT")->click();
    releaseOnPage(QPoint(312, 156));
    auto* size = get<QComboBox>("CBQRFontSize");
    size->setCurrentText("14");
    emit size->activated(size->currentIndex());
    zoom->setCurrentText("100");
    emit zoom->activated(zoom->currentIndex());
    QCOMPARE(column("QRDBText019", "QRLEFT").toDouble(), 50.0);
    QCOMPARE(column("QRDBText019", "QRTOP").toDouble(), 25.0);
    QCOMPARE(column("QRDBText019", "QRFONTSIZE"), QString("14"));
}

void TestFrmItem::deleteAndUndo() {
    open();
    const QString before = column("QRLabel001", "QRVALUE");
    m_w->selectItem("QRLabel001");
    get<QPushButton>("ButQRDel")->click();
    QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE QRNAME = 'QRLabel001'"), QString("0"));
    QVERIFY(m_w->selectedName().isEmpty());
    QTest::keyClick(m_w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(column("QRLabel001", "QRVALUE"), before);
    QTest::keyClick(m_w.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE QRNAME = 'QRLabel001'"), QString("0"));
    get<QPushButton>("ButUndo")->click();
    QCOMPARE(column("QRLabel001", "QRVALUE"), before);
    QVERIFY(!get<QPushButton>("ButUndo")->isEnabled());
    QVERIFY(get<QPushButton>("ButRedo")->isEnabled());
}

void TestFrmItem::numberKeysOnly() {
    open();
    auto* count = get<QComboBox>("CBsegmentNum");
    count->setFocus();
    count->lineEdit()->selectAll();
    QTest::keyClicks(count->lineEdit(), "2a");
    QCOMPARE(count->currentText(), QString("2"));
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].title, QString("waring"));
    QCOMPARE(m_dialogs->calls[0].text, QString("請輸入數字\r"));
}

void TestFrmItem::contentReference() {
    open();
    get<QToolButton>("BBtnQRDBT")->click();
    get<QComboBox>("CBsegmentNum")->setCurrentText("3");
    releaseOnPage(QPoint(208, 104));
    m_w->selectItem("QRDBText019");
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* size = get<QComboBox>("CBQRFontSize");
    size->setCurrentText("16");
    emit size->activated(size->currentIndex());
    get<QToolButton>("SBQRRight")->click();
    // "群組": the group takes the selected item's look and the content typed for it.
    get<QLineEdit>("EditQRGV")->setText("甲");
    get<QPushButton>("ButStrGroup")->click();
    for (const QString name : {"QRDBText019", "QRDBText020", "QRDBText021"}) {
        QCOMPARE(column(name, "QRFONTSIZE"), QString("16"));
        QCOMPARE(column(name, "QRLALIGNMENT"), QString("1"));
        QCOMPARE(column(name, "QRVALUE"), QString("甲"));
    }
    QCOMPARE(column("QRDBText001", "QRVALUE") == "甲", false);
    // One step undoes the whole group.
    get<QPushButton>("ButUndo")->click();
    QCOMPARE(column("QRDBText020", "QRFONTSIZE"), QString("12"));
    // "全部" asks first; cancelled, nothing changes; confirmed, every data text changes.
    get<QLineEdit>("EditQRGV")->clear();
    get<QPushButton>("ButStrAll")->click();
    QCOMPARE(m_dialogs->questions().value(0).text, QString("要修改所有「套印項目」的內容屬性嗎?"));
    QCOMPARE(column("QRDBText001", "QRFONTSIZE") == "16", false);
    m_dialogs->answerQuestions({true});
    get<QPushButton>("ButStrAll")->click();
    QCOMPARE(column("QRDBText001", "QRFONTSIZE"), QString("16"));
    QCOMPARE(column("QRDBText005", "QRFONTSIZE"), QString("16"));
    QCOMPARE(column("QRLabel001", "QRFONTSIZE") == "16", false);
}

void TestFrmItem::escapeClosesAndSaves() {
    open();
    const QRectF before = m_w->model().geometry("QRDBText001");
    m_w->undoStack().push(
        new design::GeometryCommand(m_w->model(), {{"QRDBText001", before.translated(5, 0)}}, 1));
    QCOMPARE(column("QRDBText001", "QRLEFT").toDouble(), before.left());
    QTest::keyClick(m_w.get(), Qt::Key_Escape);
    QVERIFY(!m_w->isVisible());
    QCOMPARE(column("QRDBText001", "QRLEFT").toDouble(), before.left() + 5);
}

void TestFrmItem::clearAnAccountsItemsOrTheTemplate() {
    const QString account = "0123-456789-0";
    db().execute(
        "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRNAME, QRTYPE, QRCAPTION, QRVALUE, "
        "QRLEFT, QRTOP, QRWIDTH, QRHEIGHT) SELECT COUNTRYSN, CORPNO, FORMNO, ?, QRNAME, QRTYPE, "
        "QRCAPTION, QRVALUE, QRLEFT, QRTOP, QRWIDTH, QRHEIGHT FROM FORMITEM WHERE FORMNO = 'TWDEMO01' "
        "AND FORMUSER = 'PATTERN'",
        {fb::Value(account)});
    // The account's own copy of the template, as "建立副本" makes it.
    db().execute(
        "INSERT INTO FORM (COUNTRYSN, CORPNO, CORP, FORMNO, FORMNAME, FORMUSER, FORMWIDTH, FORMLENGTH, "
        "FORMBASEPICTURE) SELECT COUNTRYSN, CORPNO, CORP, FORMNO, FORMNAME, ?, FORMWIDTH, FORMLENGTH, "
        "FORMBASEPICTURE FROM FORM WHERE FORMNO = 'TWDEMO01' AND FORMUSER = 'PATTERN'",
        {fb::Value(account)});
    auto count = [this](const QString& table, const QString& more = {}) {
        return one("SELECT COUNT(*) FROM " + table + " WHERE FORMNO = 'TWDEMO01'" + more).toInt();
    };
    const int items = count("FORMITEM", " AND FORMUSER = 'PATTERN'");
    const int steps = count("DATAPROC");
    const int inputs = count("INPUTITEM");
    QVERIFY(steps > 0 && inputs > 0);

    // Asked, and cancelled: nothing goes.
    open(account);
    QCOMPARE(m_w->model().owner().formUser, account);
    get<QPushButton>("ButQRDelAll")->click();
    QCOMPARE(m_dialogs->questions().value(0).text, QString("要將這個表格的資料全部刪掉嗎?"));
    QCOMPARE(count("FORMITEM", " AND FORMUSER = '" + account + "'"), items);

    // An account's items: only they go; the template's chains and inputs stay.
    m_dialogs->answerQuestions({true});
    get<QPushButton>("ButQRDelAll")->click();
    QCOMPARE(count("FORMITEM", " AND FORMUSER = '" + account + "'"), 0);
    QCOMPARE(count("FORMITEM", " AND FORMUSER = 'PATTERN'"), items);
    QCOMPARE(count("DATAPROC"), steps);
    QCOMPARE(count("INPUTITEM"), inputs);
    QVERIFY(m_w->model().items().isEmpty());
    QVERIFY(!get<QPushButton>("ButUndo")->isEnabled());

    // The library definition: its own definitions go too; the template itself stays.
    m_w.reset();
    open("PATTERN");
    m_dialogs->answerQuestions({true});
    get<QPushButton>("ButQRDelAll")->click();
    QCOMPARE(count("FORMITEM", " AND FORMUSER = 'PATTERN'"), 0);
    QCOMPARE(count("DATAPROC"), 0);
    QCOMPARE(count("INPUTITEM"), 0);
    QCOMPARE(count("FORM", " AND FORMUSER = 'PATTERN'"), 1);
    QCOMPARE(m_w->zoom(), 100);
}

void TestFrmItem::pictures() {
    QDir(m_dir).mkpath("Image/PrintImage");
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(m_dir + "/Image/PrintImage/logo.png"));
    const QString outside = testsupport::scratchDir() + "/elsewhere.png";
    QVERIFY(logo.save(outside));
    open();
    get<QToolButton>("BBTnQRIma")->click();
    releaseOnPage(QPoint(40, 40));
    const QString name = m_w->selectedName();
    QCOMPARE(name, QString("QRImage001"));
    // A picture outside the program directory cannot be stored.
    m_dialogs->answerFiles({outside, m_dir + "/Image/PrintImage/logo.png"});
    get<QPushButton>("ButImage")->click();
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(column(name, "QRVALUE"), QString());
    // One inside is stored relative to it.
    get<QPushButton>("ButImage")->click();
    QCOMPARE(column(name, "QRVALUE"), QString("\\Image\\PrintImage\\logo.png"));
    QCOMPARE(m_dialogs->calls.last().kind, widgets::ScriptedDialogs::Kind::OpenFile);
}

void TestFrmItem::screenshots() {
    open();
    const QString dir = screenshotDir(m_dir);
    m_w->selectItem("QRDBText002");
    QCoreApplication::processEvents();
    QVERIFY(m_w->grab().save(dir + "/item-designer-zoom100.png"));
    auto* zoom = get<QComboBox>("CBZoom");
    zoom->setCurrentText("150");
    emit zoom->activated(zoom->currentIndex());
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QVERIFY(m_w->grab().save(dir + "/item-designer-zoom150.png"));
    // The preview's page of the same template, for comparing.
    m_w.reset();
    QVERIFY(testsupport::selectTemplate(*m_dm, "TWDEMO01"));
    setRows("DST", {{"台灣範例實業股份有限公司", "12345", "2024/05/01", "三月份貨款"}});
    printing::PrintRequest request;
    request._Preview = true;
    request._PreviewFormImg = true;
    report::PreparedReport pages;
    m_prt->showPreview = [&](const report::PreparedReport& p, const printing::PrintRequest&) { pages = p; };
    m_prt->AcGoPrinting(request);
    QVERIFY(pages.pageCount() > 0);
    QVERIFY(report::renderPageImage(pages, 0, report::previewPxPerMm(100))
                .save(dir + "/item-designer-preview.png"));
}

QTEST_MAIN(TestFrmItem)
#include "tst_frmitem.moc"
