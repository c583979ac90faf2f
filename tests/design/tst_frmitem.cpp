// The item designer through its named controls on the demo database: a batch of data texts
// placed on the page, the property controls reaching their columns, display names kept unique,
// the zoom (refused outside 25-400, positions and font sizes kept in millimetres and points),
// deleting with undo, the number-key filter, and screenshots at zoom 100 and 150 beside the
// preview's page of the same template. The placement tools: items dragged and resized with the
// mouse (one undo step each), values typed at zoom 150, the group tools, the snap grid, arrow keys,
// and a screenshot with handles and grid.

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "design/FrmItem.h"
#include "design/Placement.h"
#include "design/PrintItemCommands.h"
#include "design/widgets/ItemPageView.h"
#include "platform/report/ReportRenderer.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/FrmPrt.h"
#include "printing/PageAssembly.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// With QUILLON_TEST_ROOT set to /x/build/tests, screenshots go to /x/build/screenshots, beside
// that path; otherwise into the given directory; the directory is created either way.
QString screenshotDir(const QString& fallback) {
    QString dir = qEnvironmentVariable("QUILLON_TEST_ROOT");
    dir = dir.isEmpty() ? fallback : QFileInfo(dir).absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

} // namespace

// The fixture supplies the data module, the printing module, the program directory and the one()
// and db() query helpers that these tests use.
class TestFrmItem : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT
    std::unique_ptr<widgets::ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormItem> m_w;

    void open(const QString& user = "PATTERN") {
        // Template TWDEMO01 of the demo database; a template that cannot be chosen stops the whole
        // run.
        if (!testsupport::selectTemplate(*m_dm, "TWDEMO01", "998", user))
            qFatal("template not chosen");
        m_w = std::make_unique<TFormItem>(*m_dm);
        // A fixed window size keeps page pixels and screenshots the same from run to run.
        m_w->resize(1280, 800);
        m_w->show();
        // Waits until the window is shown, so geometry, focus and grabs are real.
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    template <class T> T* get(const QString& name) {
        // Controls are found by object name; a missing name stops the run at once rather than
        // failing later on a null pointer.
        T* c = m_w->findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // A click on the page at `px` (page pixels), as the user releases the mouse there.
    void releaseOnPage(QPoint px) {
        // Only a release is sent, because an armed tool places its items when the mouse is
        // released.
        auto* page = get<design::ItemPageView>("QuickRep1");
        QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, px);
    }
    QString column(const QString& name, const QString& col) {
        // The value is trimmed, so padded text compares equal to the plain string.
        return one("SELECT " + col +
                   " FROM FORMITEM WHERE FORMNO = 'TWDEMO01' AND FORMUSER = 'PATTERN' AND QRNAME = '" + name +
                   "'")
            .trimmed();
    }
    // A mouse event as the pointer gives it, at `pos` in `w`.
    static void mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
        // Built by hand so move events can carry the held button, which a drag on the page needs;
        // it is delivered at once.
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Pixels on the page at the screen's zoom for a point in millimetres.
    QPointF onPage(QPointF mm) { return mm * 4.16 * m_w->zoom() / 100.0; }
    // A press at `from` and moves in `steps` steps to `to`, released there (page pixels).
    void dragOnPage(QPointF from, QPointF to, int steps) {
        auto* page = get<design::ItemPageView>("QuickRep1");
        mouse(page, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // The last move lands exactly on `to`: from (0, 0) to (50, 25) in 25 steps moves by (2, 1)
        // each time.
        for (int i = 1; i <= steps; ++i)
            mouse(page, QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
        mouse(page, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // A handle pulled to `to` (page pixels) in `steps` moves; the handle follows the item.
    void pullHandle(const QString& code, QPointF to, int steps) {
        // The handle is a child widget named DragSpot plus its code, such as BR or TL.
        auto* spot = get<QWidget>("DragSpot" + code);
        QVERIFY(spot->isVisible());
        // Taken in the page's coordinates; each event subtracts the handle's current position,
        // because the handle moves with the item while it is pulled.
        const QPointF from = spot->geometry().center();
        mouse(spot, QEvent::MouseButtonPress, from - spot->pos(), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i)
            mouse(spot, QEvent::MouseMove, from + (to - from) * i / steps - QPointF(spot->pos()),
                  Qt::NoButton, Qt::LeftButton);
        mouse(spot, QEvent::MouseButtonRelease, to - QPointF(spot->pos()), Qt::LeftButton, Qt::NoButton);
    }
    double real(const QString& name, const QString& col) { return column(name, col).toDouble(); }
    // Typed over the field's text, then the field is left.
    void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // setText alone does not end editing, so editingFinished is sent by hand as leaving the
        // field would.
        edit->setText(text);
        emit edit->editingFinished();
    }

private slots:
    // One font for all runs, so the Chinese texts and the screenshots come out the same.
    void initTestCase() { QApplication::setFont(QFont("Noto Sans CJK TC", 10)); }
    void init() {
        // A fresh program start for each test, so items added or deleted by one test never reach
        // the next.
        startUp(true);
        m_dialogs = std::make_unique<widgets::ScriptedDialogs>();
    }
    void cleanup() {
        // The window goes first, before the dialogs, printing module and data module it works
        // with.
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
    void dragAndHandlesOnThePage();
    void typedValuesAtZoom150();
    void groupToolsMoveOnlyTheGroup();
    void buttonsWorkWithThePointerOffTheItems();
    void arrowKeysAndUndoOnThePage();
    void snapGridOnTheScreen();
    void resizeHandlesEndWhenTheFocusLeavesThePage();
    void leavingASizeBoxEndsSizeToContent();
    void placementScreenshot();
};

void TestFrmItem::aBatchOfDataTextsIsOneGroup() {
    open();
    // Arms the data-text tool; the count box then sets how many items one release places.
    get<QToolButton>("BBtnQRDBT")->click();
    QVERIFY(m_w->armed());
    get<QComboBox>("CBsegmentNum")->setCurrentText("3");
    // 208 / 4.16 = 50 and 104 / 4.16 = 25 at zoom 100.
    releaseOnPage(QPoint(208, 104)); // 50 mm, 25 mm
    QVERIFY(!m_w->armed());
    // After placing, the count goes back to 1 and the last item placed is the one selected.
    QCOMPARE(get<QComboBox>("CBsegmentNum")->currentText(), QString("1"));
    QCOMPARE(get<QLineEdit>("EditQRName")->text(), QString("QRDBText021"));
    // The demo template already holds QRDBText001-018, so the three new items are 019-021, and the
    // first one carries the group's size and order.
    QCOMPARE(column("QRDBText019", "QRGROUPNUMBER"), QString("3"));
    QCOMPARE(column("QRDBText019", "DSTSORT"), QString("19"));
    for (int k = 0; k < 3; ++k) {
        const QString name = QString("QRDBText0%1").arg(19 + k);
        // Each member points at the first member and keeps its own place in the group, from 0 to
        // 2.
        QCOMPARE(column(name, "GROUPFIELD"), QString("QRDBText019"));
        QCOMPARE(column(name, "QRGROUPSORT"), QString::number(k));
        QCOMPARE(column(name, "QRTOP").toDouble(), 25.0);
    }
    // The second member stands 12 px to the right of the first, so its left is 220 / 4.16 ≈ 52.9
    // mm.
    QCOMPARE(column("QRDBText020", "QRLEFT").toDouble() * 4.16, 208.0 + 12);
    // Continuous adding stays armed.
    get<QCheckBox>("CBAutoQRIns")->setChecked(true);
    get<QToolButton>("BBtnQRLab")->click();
    releaseOnPage(QPoint(100, 300));
    releaseOnPage(QPoint(100, 330));
    QVERIFY(m_w->armed());
    // Two labels from one arming; the fourth label holds the value "4".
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
    // Queued answers for the two colour dialogs, in the order the buttons are clicked.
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
    // Colours are stored as red + green × 256 + blue × 65536, so blue is 255 × 65536.
    QCOMPARE(column("QRDBText001", "QRFONTCOLOR"), QString::number(255 * 65536));
    // Yellow (255, 255, 0) is 255 + 255 × 256.
    QCOMPARE(column("QRDBText001", "QRCOLOR"), QString::number(255 + 255 * 256));
    // Right alignment is stored as 1, bottom as 2 and word wrap at spaces as 0.
    QCOMPARE(column("QRDBText001", "QRLALIGNMENT"), QString("1"));
    QCOMPARE(column("QRDBText001", "QRVALIGNMENT"), QString("2"));
    QCOMPARE(column("QRDBText001", "QRWRAPSTYLE"), QString("0"));
    QCOMPARE(column("QRDBText001", "EXTRANUMBER"), QString("900"));
    // The frame centres the text.
    get<QToolButton>("SBQRFrame")->click();
    QCOMPARE(column("QRDBText001", "QRFRAME"), QString("T"));
    // Turning the frame on moves the alignment to 2 and checks the centre button.
    QCOMPARE(column("QRDBText001", "QRLALIGNMENT"), QString("2"));
    QVERIFY(get<QToolButton>("SBQRCenter")->isChecked());
    // Content and "列印".
    typeInto(get<QLineEdit>("EditQRLValue"), "受款人");
    QCOMPARE(column("QRDBText001", "QRVALUE"), QString("受款人"));
    get<QCheckBox>("CBPrint")->click();
    // Ticking the print box stores 9 in PRTNO.
    QCOMPARE(column("QRDBText001", "PRTNO"), QString("9"));
    // A bad angle is refused and the row keeps its angle.
    typeInto(get<QLineEdit>("EditFontOri"), "abc");
    // One error for the bad angle; the field shows the stored angle again.
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(column("QRDBText001", "EXTRANUMBER"), QString("900"));
    QCOMPARE(get<QLineEdit>("EditFontOri")->text(), QString("900"));
}

void TestFrmItem::displayNamesStayUnique() {
    open();
    m_w->selectItem("QRDBText002");
    const QString before = column("QRDBText002", "QRCAPTION");
    typeInto(get<QLineEdit>("EditQRCaption"), column("QRDBText001", "QRCAPTION"));
    // A caption already used by QRDBText001 is refused with an information message, and both the
    // field and the row keep the old caption.
    QCOMPARE(m_dialogs->informations(), QStringList{"顯示名稱已存在，請重新命名"});
    QCOMPARE(get<QLineEdit>("EditQRCaption")->text(), before);
    QCOMPARE(column("QRDBText002", "QRCAPTION"), before);
    typeInto(get<QLineEdit>("EditQRCaption"), "金額欄");
    QCOMPARE(column("QRDBText002", "QRCAPTION"), QString("金額欄"));
}

void TestFrmItem::zoomKeepsMillimetresAndPoints() {
    open();
    auto* zoom = get<QComboBox>("CBZoom");
    // Zero, negative, non-numeric, just above 400 and fractional values are each refused with an
    // error, and the zoom and the box go back to 100.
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
    // 203 mm at zoom 150 is 203 × 6.24 = 1266.72 px, cut to 1266.
    QCOMPARE(get<design::ItemPageView>("QuickRep1")->width(), int(203 * 4.16 * 1.5));
    // An item placed at zoom 150 keeps its millimetres; the size chosen is the size printed.
    get<QToolButton>("BBtnQRDBT")->click();
    // At zoom 150, 312 px and 156 px are again 50 mm and 25 mm.
    releaseOnPage(QPoint(312, 156));
    auto* size = get<QComboBox>("CBQRFontSize");
    size->setCurrentText("14");
    emit size->activated(size->currentIndex());
    zoom->setCurrentText("100");
    emit zoom->activated(zoom->currentIndex());
    // Read back after returning to zoom 100: the row holds millimetres and points, not pixels.
    QCOMPARE(column("QRDBText019", "QRLEFT").toDouble(), 50.0);
    QCOMPARE(column("QRDBText019", "QRTOP").toDouble(), 25.0);
    QCOMPARE(column("QRDBText019", "QRFONTSIZE"), QString("14"));
}

void TestFrmItem::deleteAndUndo() {
    open();
    const QString before = column("QRLabel001", "QRVALUE");
    m_w->selectItem("QRLabel001");
    get<QPushButton>("ButQRDel")->click();
    // The row goes as soon as the item is deleted, and nothing stays selected.
    QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE QRNAME = 'QRLabel001'"), QString("0"));
    QVERIFY(m_w->selectedName().isEmpty());
    QTest::keyClick(m_w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(column("QRLabel001", "QRVALUE"), before);
    QTest::keyClick(m_w.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE QRNAME = 'QRLabel001'"), QString("0"));
    get<QPushButton>("ButUndo")->click();
    QCOMPARE(column("QRLabel001", "QRVALUE"), before);
    // Delete, undo, redo, undo leave the stack at its start: nothing to undo, one step to redo.
    QVERIFY(!get<QPushButton>("ButUndo")->isEnabled());
    QVERIFY(get<QPushButton>("ButRedo")->isEnabled());
}

void TestFrmItem::numberKeysOnly() {
    open();
    auto* count = get<QComboBox>("CBsegmentNum");
    count->setFocus();
    count->lineEdit()->selectAll();
    // The digit is kept; the letter is refused with a warning.
    QTest::keyClicks(count->lineEdit(), "2a");
    QCOMPARE(count->currentText(), QString("2"));
    QCOMPARE(m_dialogs->calls.size(), 1);
    QCOMPARE(m_dialogs->calls[0].title, QString("waring"));
    // Title and text exactly as the window passes them to the dialog, trailing carriage return
    // included.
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
    // Copies the selected item's font size and alignment and the typed content to every member of
    // its group; QRDBText001, outside the group, keeps its value.
    get<QPushButton>("ButStrGroup")->click();
    for (const QString name : {"QRDBText019", "QRDBText020", "QRDBText021"}) {
        QCOMPARE(column(name, "QRFONTSIZE"), QString("16"));
        QCOMPARE(column(name, "QRLALIGNMENT"), QString("1"));
        QCOMPARE(column(name, "QRVALUE"), QString("甲"));
    }
    QCOMPARE(column("QRDBText001", "QRVALUE") == "甲", false);
    // One step undoes the whole group.
    get<QPushButton>("ButUndo")->click();
    // The group change was one step: undone, 020 is back at size 12.
    QCOMPARE(column("QRDBText020", "QRFONTSIZE"), QString("12"));
    // "全部" asks first; cancelled, nothing changes; confirmed, every data text changes.
    get<QLineEdit>("EditQRGV")->clear();
    // No answer is queued, so the question is declined and nothing changes.
    get<QPushButton>("ButStrAll")->click();
    QCOMPARE(m_dialogs->questions().value(0).text, QString("要修改所有「套印項目」的內容屬性嗎?"));
    QCOMPARE(column("QRDBText001", "QRFONTSIZE") == "16", false);
    m_dialogs->answerQuestions({true});
    get<QPushButton>("ButStrAll")->click();
    QCOMPARE(column("QRDBText001", "QRFONTSIZE"), QString("16"));
    // Confirmed, every data text takes the selected look, while labels keep theirs.
    QCOMPARE(column("QRDBText005", "QRFONTSIZE"), QString("16"));
    QCOMPARE(column("QRLabel001", "QRFONTSIZE") == "16", false);
}

void TestFrmItem::escapeClosesAndSaves() {
    open();
    const QRectF before = m_w->model().geometry("QRDBText001");
    // A move pushed straight onto the undo stack changes the model but not the row until the
    // window closes.
    m_w->undoStack().push(
        new design::GeometryCommand(m_w->model(), {{"QRDBText001", before.translated(5, 0)}}, 1));
    QCOMPARE(column("QRDBText001", "QRLEFT").toDouble(), before.left());
    // Escape closes the window and writes the model's geometry to the row.
    QTest::keyClick(m_w.get(), Qt::Key_Escape);
    QVERIFY(!m_w->isVisible());
    QCOMPARE(column("QRDBText001", "QRLEFT").toDouble(), before.left() + 5);
}

void TestFrmItem::clearAnAccountsItemsOrTheTemplate() {
    const QString account = "0123-456789-0";
    // Gives an account its own copy of the template's items, so clearing it can be told apart from
    // clearing the template.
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
    // Counts rows of TWDEMO01 in a table, with an optional extra condition.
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
    // No answer queued: the question is declined and the account's items stay.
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
    // Deleting everything is not an undo step.
    QVERIFY(!get<QPushButton>("ButUndo")->isEnabled());

    // The library definition: its own definitions go too; the template itself stays.
    m_w.reset();
    open("PATTERN");
    m_dialogs->answerQuestions({true});
    get<QPushButton>("ButQRDelAll")->click();
    QCOMPARE(count("FORMITEM", " AND FORMUSER = 'PATTERN'"), 0);
    // Clearing the template also removes its DATAPROC and INPUTITEM rows; its FORM row stays and
    // the zoom returns to 100.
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
    // The picture outside is refused with an error and nothing is stored.
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(column(name, "QRVALUE"), QString());
    // One inside is stored relative to it.
    get<QPushButton>("ButImage")->click();
    // The inside picture is stored relative to the program directory, with backslashes.
    QCOMPARE(column(name, "QRVALUE"), QString("\\Image\\PrintImage\\logo.png"));
    QCOMPARE(m_dialogs->calls.last().kind, widgets::ScriptedDialogs::Kind::OpenFile);
}

void TestFrmItem::screenshots() {
    open();
    const QString dir = screenshotDir(m_dir);
    m_w->selectItem("QRDBText002");
    // Lets the selection paint before the window is grabbed.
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
    // One row of data for the DST data set, so the preview page has text to print.
    setRows("DST", {{"台灣範例實業股份有限公司", "12345", "2024/05/01", "三月份貨款"}});
    printing::PrintRequest request;
    request._Preview = true;
    request._PreviewFormImg = true;
    report::PreparedReport pages;
    // The preview is captured instead of shown, so its first page can be saved as an image.
    m_prt->showPreview = [&](const report::PreparedReport& p, const printing::PrintRequest&) { pages = p; };
    m_prt->AcGoPrinting(request);
    QVERIFY(pages.pageCount() > 0);
    // Page 0 rendered at zoom 100, for comparison with the zoom-100 screenshot.
    QVERIFY(report::renderPageImage(pages, 0, report::previewPxPerMm(100))
                .save(dir + "/item-designer-preview.png"));
}

void TestFrmItem::dragAndHandlesOnThePage() {
    open();
    const QRectF start = m_w->model().geometry("QRDBText001");
    // A drag of 25 moves keeps the grab point under the pointer and is one undo step.
    const QPointF press = onPage(start.topLeft() + QPointF(10, 3));
    dragOnPage(press, press + QPointF(50, 25), 25);
    QCOMPARE(m_w->selectedName(), QString("QRDBText001"));
    const QRectF moved = m_w->model().geometry("QRDBText001");
    // 50 px and 25 px at zoom 100 are 50 / 4.16 ≈ 12.02 mm and 25 / 4.16 ≈ 6.01 mm, so the item
    // moved exactly as far as the pointer.
    QCOMPARE(moved.topLeft(), start.topLeft() + QPointF(50 / 4.16, 25 / 4.16));
    QCOMPARE(moved.size(), start.size());
    // Twenty-five moves make one undo step.
    QCOMPARE(m_w->undoStack().count(), 1);
    QTest::keyClick(m_w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_w->model().geometry("QRDBText001"), start);
    QTest::keyClick(m_w.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_w->model().geometry("QRDBText001"), moved);

    // A new data text is sized to its content; pulling its bottom right handle sizes it by hand
    // and turns "自動縮放" off, all in one step.
    get<QToolButton>("BBtnQRDBT")->click();
    releaseOnPage(QPoint(208, 104));
    QCOMPARE(m_w->selectedName(), QString("QRDBText019"));
    QVERIFY(get<QCheckBox>("CBQRLAutoSize")->isChecked());
    // Handles show only while the resize box is ticked.
    QVERIFY(!get<QWidget>("DragSpotBR")->isVisible());
    get<QCheckBox>("CBQRReSet")->click();
    // Counted after ticking the box, so only the handle pull is measured.
    const int steps = m_w->undoStack().count();
    // Pulled to 110 mm, 37 mm, the item becomes 60 × 12 mm from its corner at 50, 25.
    pullHandle("BR", onPage(QPointF(50 + 60, 25 + 12)), 10);
    QCOMPARE(m_w->model().geometry("QRDBText019"), QRectF(50, 25, 60, 12));
    QVERIFY(!get<QCheckBox>("CBQRLAutoSize")->isChecked());
    QCOMPARE(column("QRDBText019", "QRAUTOSIZE"), QString("F"));
    QCOMPARE(m_w->undoStack().count(), steps + 1);
    // The handles stand around the new size.
    QCOMPARE(get<QWidget>("DragSpotBR")->geometry(),
             design::handleRectPx("BR", QRectF(50, 25, 60, 12), 4.16));
    // The top left handle pulled below the bottom: no height, the top follows the pointer.
    pullHandle("TL", onPage(QPointF(52, 45)), 4);
    // Pulled to a top of 45, below the bottom at 37: the height is 0, and the left of 52 leaves a
    // width of 110 − 52 = 58.
    QCOMPARE(m_w->model().geometry("QRDBText019"), QRectF(52, 45, 58, 0));
    // The first undo takes back the top-left pull; the second takes back the bottom-right pull
    // together with turning size-to-content off.
    get<QPushButton>("ButUndo")->click();
    QCOMPARE(m_w->model().geometry("QRDBText019"), QRectF(50, 25, 60, 12));
    get<QPushButton>("ButUndo")->click();
    QCOMPARE(column("QRDBText019", "QRAUTOSIZE"), QString("T"));
    QVERIFY(get<QCheckBox>("CBQRLAutoSize")->isChecked());
    QCOMPARE(m_w->model().geometry("QRDBText019").topLeft(), QPointF(50, 25));
}

void TestFrmItem::typedValuesAtZoom150() {
    open();
    auto* zoom = get<QComboBox>("CBZoom");
    zoom->setCurrentText("150");
    emit zoom->activated(zoom->currentIndex());
    m_w->selectItem("QRDBText002");
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    QVERIFY(get<QGroupBox>("GBItemValue")->isVisible());
    QVERIFY(get<QGroupBox>("GBGroupPos")->isVisible());
    get<QPushButton>("ButGetItemValue")->click();
    // The boxes show millimetres even at zoom 150.
    QCOMPARE(get<QLineEdit>("EditTempTop")->text(), QString("44"));
    QCOMPARE(get<QLineEdit>("EditTempLeft")->text(), QString("26"));
    QCOMPARE(get<QLineEdit>("EditTempWidth")->text(), QString("168"));
    QCOMPARE(get<QLineEdit>("EditTempHeight")->text(), QString("7"));
    // "設定" writes the typed millimetres at once; the page shows them 1.5 times larger.
    get<QLineEdit>("EditTempLeft")->setText("30");
    get<QPushButton>("ButSetLeft")->click();
    // Written at once, without leaving the window.
    QCOMPARE(column("QRDBText002", "QRLEFT"), QString("30"));
    get<QCheckBox>("CBQRReSet")->setChecked(true);
    QCOMPARE(get<QWidget>("DragSpotTL")->pos(),
             QPoint(qRound(30 * 4.16 * 1.5) - 2, qRound(44 * 4.16 * 1.5) - 2));
    // The page box shows the left at zoom scale: 30 × 1.5 = 45.
    QCOMPARE(get<QLineEdit>("EditQRLeft")->text(), QString("45.00"));
    // A typed width is the item's own size: "自動縮放" goes off with it, in one step.
    get<QLineEdit>("EditTempWidth")->setText("80.5");
    get<QPushButton>("ButSetWidth")->click();
    QCOMPARE(real("QRDBText002", "QRWIDTH"), 80.5);
    QCOMPARE(column("QRDBText002", "QRAUTOSIZE"), QString("F"));
    QVERIFY(!get<QCheckBox>("CBQRLAutoSize")->isChecked());
    get<QPushButton>("ButUndo")->click();
    // One undo brings back the width and size-to-content, while the earlier left of 30 stays.
    QCOMPARE(real("QRDBText002", "QRWIDTH"), 168.0);
    QCOMPARE(column("QRDBText002", "QRLEFT"), QString("30"));
    // A blank box does nothing; a pasted word is refused and nothing moves.
    get<QLineEdit>("EditTempTop")->clear();
    // A blank box: no error and no change.
    get<QPushButton>("ButSetTop")->click();
    get<QLineEdit>("EditTempTop")->setText("abc");
    get<QPushButton>("ButSetTop")->click();
    // The word is refused with one error and the top stays at 44.
    QCOMPARE(m_dialogs->errors().size(), 1);
    QCOMPARE(real("QRDBText002", "QRTOP"), 44.0);
    // The boxes take digits and the full stop only.
    auto* top = get<QLineEdit>("EditTempTop");
    top->clear();
    top->setFocus();
    QTest::keyClicks(top, "12.5x");
    QCOMPARE(top->text(), QString("12.5"));
    // The letter x is refused with an information message; digits and the full stop stay.
    QCOMPARE(m_dialogs->informations(), QStringList{"請輸入數字\r"});
    // Closed at zoom 150: the row holds exactly what was typed.
    QTest::keyClick(m_w.get(), Qt::Key_Escape);
    // Closed at zoom 150, the rows hold the typed millimetres, not scaled values.
    QCOMPARE(column("QRDBText002", "QRLEFT"), QString("30"));
    QCOMPARE(real("QRDBText002", "QRTOP"), 44.0);
}

void TestFrmItem::groupToolsMoveOnlyTheGroup() {
    open();
    get<QToolButton>("BBtnQRDBT")->click();
    get<QComboBox>("CBsegmentNum")->setCurrentText("3");
    releaseOnPage(QPoint(208, 104)); // QRDBText019-021
    get<QToolButton>("BBtnQRDBT")->click();
    get<QComboBox>("CBsegmentNum")->setCurrentText("2");
    releaseOnPage(QPoint(208, 300)); // QRDBText022-023
    const QStringList group{"QRDBText019", "QRDBText020", "QRDBText021"};
    const QRectF other = m_w->model().geometry("QRDBText022");
    const QRectF first = m_w->model().geometry("QRDBText001");
    // Returns the members of QRDBText019's group, so the second batch is a group of its own.
    QCOMPARE(m_w->AcQRGroupShow("QRDBText019"), group);
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);

    // "╞": the members of the selected item's group take its left; nothing else moves.
    m_w->selectItem("QRDBText020");
    const double left = m_w->model().geometry("QRDBText020").left();
    // Every member takes the left of the selected QRDBText020; the other group and QRDBText001
    // stay.
    get<QToolButton>("ButGroupLeft")->click();
    for (const QString& name : group)
        QCOMPARE(real(name, "QRLEFT"), left);
    QCOMPARE(m_w->model().geometry("QRDBText022"), other);
    QCOMPARE(m_w->model().geometry("QRDBText001"), first);
    get<QPushButton>("ButUndo")->click();
    // Undone, the first member is back at its placed 50 mm.
    QCOMPARE(real("QRDBText019", "QRLEFT"), 50.0);

    // "╥": the selected item's top.
    get<QLineEdit>("EditTempTop")->setText("40");
    // QRDBText020 is still selected, so its top becomes 40 and the group then takes that top.
    get<QPushButton>("ButSetTop")->click();
    get<QToolButton>("ButGroupTop")->click();
    for (const QString& name : group)
        QCOMPARE(real(name, "QRTOP"), 40.0);
    QCOMPARE(m_w->model().geometry("QRDBText022"), other);

    // "↹": spread between the first member's left and the last's, moved to 100 mm.
    get<QToolButton>("BBtnDivide")->click(); // no end points yet: nothing
    // Without both end points the tool does nothing; the third member keeps its place at 50 + 25 /
    // 4.16 mm.
    QCOMPARE(real("QRDBText021", "QRLEFT"), 50 + 25 / 4.16);
    m_w->selectItem("QRDBText019");
    // Records the left end from QRDBText019's left.
    get<QToolButton>("BitBtn1")->click();
    m_w->selectItem("QRDBText021");
    get<QLineEdit>("EditTempLeft")->setText("100");
    get<QPushButton>("ButSetLeft")->click();
    // QRDBText021 is moved to 100 mm first, then recorded as the right end.
    get<QToolButton>("BitBtn2")->click();
    QCOMPARE(m_w->leftEndMm(), std::optional<double>(50));
    QCOMPARE(m_w->rightEndMm(), std::optional<double>(100));
    m_w->selectItem("QRDBText020");
    get<QToolButton>("BBtnDivide")->click();
    // Three members spread evenly between 50 and 100: (100 − 50) / 2 = 25 apart, so 50, 75 and
    // 100; tops stay at 40.
    QCOMPARE(real("QRDBText019", "QRLEFT"), 50.0);
    QCOMPARE(real("QRDBText020", "QRLEFT"), 75.0);
    QCOMPARE(real("QRDBText021", "QRLEFT"), 100.0);
    QCOMPARE(real("QRDBText020", "QRTOP"), 40.0);
    QCOMPARE(m_w->model().geometry("QRDBText022"), other);
    // A data text of a group of one: nothing to spread.
    m_w->selectItem("QRDBText001");
    get<QToolButton>("BBtnDivide")->click();
    QCOMPARE(m_w->model().geometry("QRDBText001"), first);
    // The group position tools are for data texts.
    m_w->selectItem("QRLabel001");
    QVERIFY(!get<QGroupBox>("GBGroupPos")->isVisible());
}

void TestFrmItem::buttonsWorkWithThePointerOffTheItems() {
    open();
    auto* page = get<design::ItemPageView>("QuickRep1");
    // The pointer passes over the item and off the page before the buttons are used, as a user's
    // would.
    const QPointF over = onPage(m_w->model().geometry("QRDBText001").center());
    QTest::mouseMove(page, over.toPoint());
    m_w->selectItem("QRDBText001");
    QTest::mouseMove(page, QPoint(3, 3));
    QTest::mouseMove(get<QPushButton>("ButQRDel"));
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    QTest::mouseClick(get<QPushButton>("ButGetItemValue"), Qt::LeftButton);
    // The value buttons act on the selected item wherever the pointer is.
    QCOMPARE(get<QLineEdit>("EditTempLeft")->text(), QString("30"));
    get<QTabWidget>("PageControl1")->setCurrentIndex(0);
    QTest::mouseClick(get<QToolButton>("BBtnQRLab"), Qt::LeftButton);
    QVERIFY(m_w->armed());
    QTest::mouseClick(get<QPushButton>("ButQRDel"), Qt::LeftButton);
    // Delete removes the selected item even while the label tool is armed.
    QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE QRNAME = 'QRDBText001'"), QString("0"));
}

void TestFrmItem::arrowKeysAndUndoOnThePage() {
    open();
    auto* page = get<design::ItemPageView>("QuickRep1");
    const QPointF at = onPage(QPointF(35, 34)); // inside QRDBText001 (30, 32, 109 x 7)
    mouse(page, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(page, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m_w->selectedName(), QString("QRDBText001"));
    QCOMPARE(m_w->undoStack().count(), 0); // a click moves nothing
    page->setFocus();
    // A plain arrow moves 0.1 mm and Shift with an arrow 1 mm: 30 + 0.3 − 1 = 29.3 and 32 + 1 =
    // 33.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(page, Qt::Key_Right);
    QTest::keyClick(page, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(page, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(m_w->model().geometry("QRDBText001"), QRectF(29.3, 33, 109, 7));
    // Five key presses on one item make one undo step.
    QCOMPARE(m_w->undoStack().count(), 1);
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_w->model().geometry("QRDBText001"), QRectF(30, 32, 109, 7));
    QTest::keyClick(page, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_Up);
    // Redone, then Up takes 0.1 mm off the top: 32.9.
    QCOMPARE(m_w->model().geometry("QRDBText001"), QRectF(29.3, 32.9, 109, 7));
    // Another item starts another run.
    m_w->selectItem("QRDBText002");
    QTest::keyClick(page, Qt::Key_Up);
    // A different item starts a new step, and QRDBText002's top goes from 44 to 43.9.
    QCOMPARE(m_w->undoStack().count(), 2);
    QCOMPARE(m_w->model().geometry("QRDBText002").top(), 43.9);
    // After closing the rows hold the millimetres placed.
    m_w->close();
    // Closing writes the nudged millimetres to the rows.
    QCOMPARE(real("QRDBText001", "QRLEFT"), 29.3);
    QCOMPARE(real("QRDBText001", "QRTOP"), 32.9);
    QCOMPARE(real("QRDBText002", "QRTOP"), 43.9);
}

void TestFrmItem::snapGridOnTheScreen() {
    open();
    get<QCheckBox>("CBSnap")->setChecked(true);
    auto* step = get<QComboBox>("CBSnapStep");
    QCOMPARE(step->currentText(), QString("1"));
    step->setCurrentIndex(step->findText("0.5"));
    get<QToolButton>("BBtnQRDBT")->click();
    releaseOnPage(QPoint(130, 77)); // 31.25, 18.51 mm
    // With a 0.5 mm grid, 31.25 rounds to 31.5 and 18.51 to 18.5.
    QCOMPARE(m_w->model().geometry("QRDBText019").topLeft(), QPointF(31.5, 18.5));
    const QPointF press = onPage(QPointF(32, 19.5));
    dragOnPage(press, press + QPointF(37, 23), 7); // by 8.89, 5.53 mm
    // 31.5 + 8.89 = 40.39 snaps to 40.5 and 18.5 + 5.53 = 24.03 snaps to 24.
    QCOMPARE(m_w->model().geometry("QRDBText019").topLeft(), QPointF(40.5, 24));
    // Nudges stay exact.
    QTest::keyClick(get<design::ItemPageView>("QuickRep1"), Qt::Key_Right);
    // An arrow nudge adds exactly 0.1 mm and is not snapped.
    QCOMPARE(m_w->model().geometry("QRDBText019").left(), 40.6);
    // Off: the pointer's own millimetres.
    get<QCheckBox>("CBSnap")->setChecked(false);
    dragOnPage(onPage(QPointF(41, 25)), onPage(QPointF(41, 25)) + QPointF(10, 0), 2);
    // With snapping off the item moves by the pointer's own distance: 10 px = 10 / 4.16 mm.
    QCOMPARE(m_w->model().geometry("QRDBText019").left(), 40.6 + 10 / 4.16);
}

void TestFrmItem::resizeHandlesEndWhenTheFocusLeavesThePage() {
    open();
    m_w->activateWindow();
    // The window must be active for focus changes to reach the page and the boxes.
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    m_w->selectItem("QRDBText001");
    auto* resize = get<QCheckBox>("CBQRReSet");
    get<QComboBox>("CBsegmentNum")->setFocus();
    resize->setChecked(true);
    QVERIFY(get<QWidget>("DragSpotTL")->isVisible());
    // To the page itself (the arrow keys): the handles stay.
    get<design::ItemPageView>("QuickRep1")->setFocus();
    // Focus going to the page, and from there to the spacing box, keeps the handles.
    get<QComboBox>("CBSPACE")->setFocus();
    QVERIFY(resize->isChecked());
    // Anywhere else: they go.
    get<QLineEdit>("EditQRCaption")->setFocus();
    // Focus on any other control unticks the resize box and hides the handles.
    QVERIFY(!resize->isChecked());
    QVERIFY(!get<QWidget>("DragSpotTL")->isVisible());
    // Showing the other page ends them too.
    resize->setChecked(true);
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Switching to the other tab also unticks it.
    QVERIFY(!resize->isChecked());
}

void TestFrmItem::leavingASizeBoxEndsSizeToContent() {
    open();
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    get<QToolButton>("BBtnQRDBT")->click();
    releaseOnPage(QPoint(208, 104));
    const QRectF box = m_w->model().geometry("QRDBText019");
    QCOMPARE(column("QRDBText019", "QRAUTOSIZE"), QString("T"));
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Leaving the top box changes nothing; leaving a filled width box ends size-to-content, the
    // item keeping its size.
    get<QPushButton>("ButGetItemValue")->click();
    get<QLineEdit>("EditTempTop")->setFocus();
    get<QLineEdit>("EditTempLeft")->setFocus();
    QCOMPARE(column("QRDBText019", "QRAUTOSIZE"), QString("T"));
    get<QLineEdit>("EditTempWidth")->setFocus();
    get<QLineEdit>("EditTempHeight")->setFocus();
    // Focus moving from the width box to the height box ends size-to-content, and the item keeps
    // its size.
    QCOMPARE(column("QRDBText019", "QRAUTOSIZE"), QString("F"));
    QVERIFY(!get<QCheckBox>("CBQRLAutoSize")->isChecked());
    QCOMPARE(m_w->model().geometry("QRDBText019"), box);
}

void TestFrmItem::placementScreenshot() {
    open();
    const QString dir = screenshotDir(m_dir);
    get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    m_w->selectItem("QRDBText002");
    get<QPushButton>("ButGetItemValue")->click();
    get<QCheckBox>("CBQRReSet")->setChecked(true);
    // Handles and grid both show in the screenshot.
    get<QCheckBox>("CBSnap")->setChecked(true);
    QCoreApplication::processEvents();
    QVERIFY(m_w->grab().save(dir + "/item-designer-placement.png"));
    // The handles close up, twice as large.
    auto* page = get<design::ItemPageView>("QuickRep1");
    // A crop from 16, 38 mm to 80, 58 mm around the left end of QRDBText002 and its handles.
    const QRect around = QRectF(onPage(QPointF(16, 38)), onPage(QPointF(80, 58))).toRect();
    const QImage close = page->grab(around).toImage();
    // Saved at twice its size, so the handles can be seen clearly.
    QVERIFY(close.scaled(close.size() * 2).save(dir + "/item-designer-handles.png"));
}

QTEST_MAIN(TestFrmItem)
#include "tst_frmitem.moc"
