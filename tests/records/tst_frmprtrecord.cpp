// The print record browser offscreen on a real database, driven through its named controls: both
// views, an account clicked, queries run, a row corrected, a range changed, the record check, the
// grid fetching more rows as it scrolls, the selection as before after closing, and screenshots
// of both views in the build directory.

#include "PrtRecordFixture.h"
#include "ScreenControls.h"
#include "platform/dataset/CursorModel.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "records/FrmPrtRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using testsupport::control;

class TestFrmPrtRecord : public QObject, public testsupport::PrtRecordFixture {
    Q_OBJECT

    // The texts of one column of a grid, by the caption shown, for every row.
    static QStringList column(QWidget& screen, const char* grid, const QString& caption) {
        // Returns an empty list when no visible column carries the caption, after a warning naming
        // the grid and caption, so a caller's QCOMPARE fails on the list instead of indexing a
        // missing column.
        auto* view = control<QTableView>(screen, grid);
        QAbstractItemModel* m = view->model();
        // Hidden columns are skipped even when their header matches, and the first visible match
        // wins.
        for (int c = 0; c < m->columnCount(); ++c)
            if (!view->isColumnHidden(c) && m->headerData(c, Qt::Horizontal).toString() == caption) {
                QStringList out;
                for (int r = 0; r < m->rowCount(); ++r)
                    out << m->index(r, c).data().toString();
                return out;
            }
        qWarning("%s has no column %s", grid, qPrintable(caption));
        return {};
    }

    // Clicks the row of a grid whose column `caption` shows `text`.
    static void clickRow(QWidget& screen, const char* grid, const QString& caption, const QString& text) {
        auto* view = control<QTableView>(screen, grid);
        // indexOf gives -1 when no row shows the text; QVERIFY2 then fails and returns from this
        // helper only, so no click is sent.
        const int row = column(screen, grid, caption).indexOf(text);
        QVERIFY2(row >= 0, qPrintable(QString("%1 shows no %2").arg(grid, text)));
        // The click goes to the first visible column of the row, because a hidden column has no
        // area on screen to click.
        int c = 0;
        while (view->isColumnHidden(c))
            ++c;
        const QModelIndex i = view->model()->index(row, c);
        // Scrolling first puts the cell inside the viewport, so the centre of its visual rect is a
        // point the click can reach.
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
    }

    // Only sets the two date edits; callers click BtnQuery themselves to run the query over the
    // new range.
    static void setDates(QWidget& screen, const QDate& from, const QDate& to) {
        control<QDateEdit>(screen, "DTPS")->setDate(from);
        control<QDateEdit>(screen, "DTPE")->setDate(to);
    }

    // Focusing, selecting everything and then sending keystrokes replaces the old text through the
    // edit's own key handling, as a user would, rather than by setText.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Joins the data module's shared selection fields with the current row numbers of CDSForm and
    // CDSAcc into one string, so a single QCOMPARE before opening and after closing a screen shows
    // any part it changed.
    QString selection() const {
        const TDM::Selection& s = m_dm->sel;
        return QStringList{s._CountrySN, s._CorpNO, s._FormNO,  s._FormUser,
                           s._ACCNO,     s._ORGNO,  s._ORGNAME, s._CorpType}
                   .join('|') +
               QString("|form row %1|account row %2").arg(m_dm->CDSForm->recNo()).arg(m_dm->CDSAcc->recNo());
    }

    // The main window's selection: the template PQ01 of institution 998 and the account 1001.
    void selectCheque(const QString& corpType) {
        m_dm->sel._CountrySN = "TW";
        m_dm->sel._CorpNO = "998";
        m_dm->sel._FormUser = "PATTERN";
        // The tests pass "BANK" here for the cheque view and an empty type for the invoice view,
        // which invoiceView checks through view().
        m_dm->sel._CorpType = corpType;
        m_dm->AcAccount();
        // QVERIFY fails the test if account 1001 or template PQ01 cannot be located, so the
        // cursors stand on those rows before the screen opens.
        QVERIFY(m_dm->CDSAcc->locate({"ACCNO"}, {"1001"}));
        m_dm->AcFormShow();
        QVERIFY(m_dm->CDSForm->locate({"FORMNO"}, {"PQ01"}));
        // The template number and organisation are set directly after the locates, alongside the
        // fields set above.
        m_dm->sel._FormNO = "PQ01";
        m_dm->sel._ORGNO = "ORG1";
        m_dm->sel._ORGNAME = "甲公司";
    }

    static void screenshot(QWidget& screen, const QString& name) {
        // Saved next to the test executable, the directory of QUILLON_EXE; QVERIFY fails if the
        // PNG cannot be written, and the path is logged.
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/" + name;
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));
    }

private slots:
    void initTestCase();
    void init();
    void chequeView();
    void stateChangeAndRecordCheck();
    void gridFetchesAsItScrolls();
    void invoiceView();
};

void TestFrmPrtRecord::initTestCase() {
    startUp(false);
    // Two templates under the same user at institutions 998 and 997; the name given with 998 is
    // the value the record check later counts in NOTE2.
    addForm("998", "第一銀行", "PATTERN");
    addForm("997", "第二銀行", "PATTERN");
    // Accounts 1001 and 1002 share organisation ORG1, while 3001 is the only one in ORG3, which
    // the invoice view relies on when it groups by organisation.
    addAccount("998", "1001", "ORG1", "甲公司");
    addAccount("998", "1002", "ORG1", "甲公司");
    addAccount("998", "3001", "ORG3", "丙公司");
    // C07 exists only so the customer lookup in chequeView has a known number whose name it can
    // fill.
    insert("CUSTOMER", {{"CUSTNO", fb::Value("C07")}, {"CUSTNAME", fb::Value("七號客戶")}});
}

void TestFrmPrtRecord::init() {
    // QtTest calls init before every test function, so addRecords runs again ahead of each one.
    addRecords();
}

void TestFrmPrtRecord::chequeView() {
    selectCheque("BANK");
    // Captured before the screen exists and compared after its block ends, so neither the screen's
    // work nor its destruction may leave the selection changed.
    const QString before = selection();
    widgets::ScriptedDialogs dialogs;
    // For as long as this guard lives, the screen's messages and questions go to the scripted
    // object, which records them for the checks below instead of showing them.
    widgets::DialogsOverride use(dialogs);
    {
        // The screen lives inside this block so its destructor has run before the final selection
        // check.
        TFormPrtRecord screen(*m_dm);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.windowTitle(), QString("套印記錄管理"));
        QVERIFY(control<QTableView>(screen, "DBGrid1")->isVisible());
        QVERIFY(!control<QTableView>(screen, "DBGInvoice")->isVisible());
        QVERIFY(control<QCheckBox>(screen, "CBAccNOALL")->isVisible());
        QCOMPARE(control<QLabel>(screen, "LabAcc")->text(), QString("帳號"));
        QCOMPARE(column(screen, "DBGACC", "帳號"), QStringList({"1001", "1002", "3001"}));
        QVERIFY(control<QRadioButton>(screen, "RBDateQuery")->isChecked());
        QVERIFY(control<QRadioButton>(screen, "RBSDate")->isChecked());
        const QDate today = QDate::currentDate();
        // The default range starts on the first day of the current month and ends with the query's
        // end date.
        QCOMPARE(control<QDateEdit>(screen, "DTPS")->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(control<QDateEdit>(screen, "DTPDate1")->date(), today);
        QVERIFY(!control<QPushButton>(screen, "btnDayDetailCount")->isEnabled());
        QVERIFY(!control<QPushButton>(screen, "ButSingPrt")->isEnabled());

        // Nothing this month.
        control<QPushButton>(screen, "BtnQuery")->click();
        // Errors are checked first, so a failing query shows up as an error rather than as a
        // missing information message.
        QCOMPARE(dialogs.errors(), QStringList());
        QCOMPARE(dialogs.informations(), QStringList{records::kNothingFound});

        setDates(screen, QDate(2024, 5, 1), QDate(2024, 5, 31));
        control<QPushButton>(screen, "BtnQuery")->click();
        // 000002 comes before 000001 because RBSDate is checked and the rows follow the date sort,
        // not the number.
        QCOMPARE(column(screen, "DBGrid1", "表格編號"), QStringList({"000002", "000001", "000003"}));
        // The grid shows amounts grouped and without trailing zeros, e.g. 1,200.5, while the
        // correction page shows 1200.50; a record with no amount gives an empty cell.
        QCOMPARE(column(screen, "DBGrid1", "金額"), QStringList({"300", "1,200.5", ""}));
        QCOMPARE(column(screen, "DBGrid1", "收款人名稱"), QStringList({"客戶C01", "客戶C02", "客戶C01"}));
        // The state filter of the first page; "不限帳號" widens to every account of the template.
        control<QComboBox>(screen, "CBAttrib")->setCurrentText("已簽發");
        control<QCheckBox>(screen, "CBAccNOALL")->setChecked(true);
        control<QPushButton>(screen, "BtnQuery")->click();
        // Under the state filter 000003 drops out, while 000010 and 000011 from the other two
        // accounts come in.
        QCOMPARE(column(screen, "DBGrid1", "表格編號"),
                 QStringList({"000002", "000010", "000001", "000011"}));
        // Both filters are reset so the account clicks below show each account's records
        // unfiltered.
        control<QCheckBox>(screen, "CBAccNOALL")->setChecked(false);
        control<QComboBox>(screen, "CBAttrib")->setCurrentIndex(0);

        // Another account: its records by date.
        clickRow(screen, "DBGACC", "帳號", "1002");
        // The click updates the screen's public _AccNO as well as the grid.
        QCOMPARE(screen._AccNO, QString("1002"));
        QCOMPARE(column(screen, "DBGrid1", "表格編號"), QStringList({"000010"}));
        clickRow(screen, "DBGACC", "帳號", "1001");
        QCOMPARE(column(screen, "DBGrid1", "表格編號"), QStringList({"000002", "000001", "000003"}));

        // A record clicked fills the correction page; the amount and date emptied store none.
        auto* pages = control<QTabWidget>(screen, "PageControl1");
        pages->setCurrentWidget(control<QWidget>(screen, "TSContent"));
        clickRow(screen, "DBGrid1", "表格編號", "000001");
        QCOMPARE(control<QLineEdit>(screen, "EditFormCode")->text(), QString("000001"));
        QCOMPARE(control<QLineEdit>(screen, "EditMoney")->text(), QString("1200.50"));
        QCOMPARE(control<QComboBox>(screen, "CBFormState")->currentText(), QString("已簽發"));
        QCOMPARE(control<QDateEdit>(screen, "DTPDate1")->date(), QDate(2024, 5, 3));
        screenshot(screen, "frmprtrecord_content.png");
        type(control<QLineEdit>(screen, "EditMoney"), "12.345");
        // Three decimals are refused: the message begins with the typed amount and the stored
        // record still holds 1200.50.
        control<QPushButton>(screen, "ButCCSave")->click();
        QVERIFY2(dialogs.informations().last().startsWith("金額「12.345」"),
                 qPrintable(dialogs.informations().last()));
        QCOMPARE(record("998", "000001"), QString("已簽發|C02|客戶C02|房租|1200.50|2024/05/03|2024/05/04"));
        // An unknown customer empties the name; a known one fills it.
        type(control<QLineEdit>(screen, "EditCustNo"), "C99");
        QTest::keyClick(control<QLineEdit>(screen, "EditCustNo"), Qt::Key_Return);
        QCOMPARE(dialogs.informations().last(), records::kCustomerUnknown);
        QCOMPARE(control<QLineEdit>(screen, "EditCustName")->text(), QString());
        type(control<QLineEdit>(screen, "EditCustNo"), "C07");
        QTest::keyClick(control<QLineEdit>(screen, "EditCustNo"), Qt::Key_Return);
        QCOMPARE(control<QLineEdit>(screen, "EditCustName")->text(), QString("七號客戶"));
        control<QLineEdit>(screen, "EditMoney")->clear();
        control<QDateEdit>(screen, "DTPDate1")->setDate(records::kNoDate);
        control<QComboBox>(screen, "CBFormState")->setCurrentText("作廢");
        // A successful save adds no information message, so the count taken here must stay the
        // same after the click.
        const int messages = dialogs.informations().size();
        control<QPushButton>(screen, "ButCCSave")->click();
        QCOMPARE(dialogs.informations().size(), messages);
        // The emptied amount and the kNoDate date are stored as null; the record with the same
        // number at 997 keeps its values, so the save touches only institution 998.
        QCOMPARE(record("998", "000001"), QString("作廢|C07|七號客戶|房租|null|null|2024/05/04"));
        QCOMPARE(record("997", "000001"), QString("已簽發|C09|客戶C09|null|777.00|2024/05/02|2024/05/02"));
        // An unknown number typed and left.
        type(control<QLineEdit>(screen, "EditFormCode"), "999999");
        QTest::keyClick(control<QLineEdit>(screen, "EditFormCode"), Qt::Key_Return);
        QCOMPARE(dialogs.informations().last(), records::kFormCodeUnknown);
        // Typed and left, a number fills the page.
        type(control<QLineEdit>(screen, "EditFormCode"), "000005");
        QTest::keyClick(control<QLineEdit>(screen, "EditFormCode"), Qt::Key_Return);
        QCOMPARE(control<QLineEdit>(screen, "EditNote")->text(), QString("房租六月"));
        // Reset empties the page, the number included.
        control<QPushButton>(screen, "ButCCReset")->click();
        QCOMPARE(control<QLineEdit>(screen, "EditFormCode")->text(), QString());

        pages->setCurrentIndex(0);
        // The first page is made current and a row selected before the screenshot of the cheque
        // view.
        clickRow(screen, "DBGrid1", "表格編號", "000002");
        screenshot(screen, "frmprtrecord_cheque.png");
        // Escape closes.
        QTest::keyClick(&screen, Qt::Key_Escape);
        QVERIFY(!screen.isVisible());
    }
    QCOMPARE(selection(), before);
}

void TestFrmPrtRecord::stateChangeAndRecordCheck() {
    selectCheque("BANK");
    const QString before = selection();
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormPrtRecord screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* pages = control<QTabWidget>(screen, "PageControl1");
    pages->setCurrentWidget(control<QWidget>(screen, "TSAttrib"));
    // The filter panel is hidden while the state-change page is current.
    QVERIFY(!control<QWidget>(screen, "PanFilter")->isVisible());
    // Entering the first number chooses the number range and its sort; leaving the second puts
    // the two in order; Enter moves on.
    auto* first = control<QLineEdit>(screen, "EditFormCodeS");
    type(first, "000003");
    QVERIFY(control<QRadioButton>(screen, "RBFormCodeQuery")->isChecked());
    QVERIFY(control<QRadioButton>(screen, "RBSFormcode")->isChecked());
    // Without the second number nothing changes.
    control<QComboBox>(screen, "CBAttribOld")->setCurrentText("已簽發");
    control<QComboBox>(screen, "CBAttribNew")->setCurrentText("作廢");
    const QStringList unchanged = states();
    // With only the first number entered the change is refused and every state stays as captured.
    control<QPushButton>(screen, "Button1")->click();
    QCOMPARE(dialogs.informations(), QStringList{records::kEnterFormCode});
    QCOMPARE(states(), unchanged);
    // Enter moves the focus on to the second number.
    QTest::keyClick(first, Qt::Key_Return);
    auto* last = control<QLineEdit>(screen, "EditFormCodeE");
    QCOMPARE(QApplication::focusWidget(), last);
    QTest::keyClicks(last, "000001");
    // Leaving the second number swaps the pair when it is lower: 000003 and 000001 become 000001
    // and 000003.
    QTest::keyClick(last, Qt::Key_Return);
    QCOMPARE(first->text(), QString("000001"));
    QCOMPARE(last->text(), QString("000003"));
    control<QPushButton>(screen, "Button1")->click();
    QCOMPARE(dialogs.informations().last(), records::kStateChanged);
    // Only entries 0 and 1 change, 000001 and 000002 of 998 from 已簽發 to 作廢; 000003 already showed
    // 作廢, so the grid below shows all three as 作廢.
    QStringList expected = unchanged;
    expected[0] = "998/000001/作廢";
    expected[1] = "998/000002/作廢";
    QCOMPARE(states(), expected);
    // The grid shows the range again.
    QCOMPARE(column(screen, "DBGrid1", "表格狀態"), QStringList({"作廢", "作廢", "作廢"}));

    pages->setCurrentWidget(control<QWidget>(screen, "TSSign"));
    control<QPushButton>(screen, "Button3")->click();
    QCOMPARE(dialogs.informations().last(), records::kRecordsChecked);
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE NOTE2 = '第一銀行'"), QString("8"));
    // reject closes the dialog without Escape; the selection must still match.
    screen.reject();
    QCOMPARE(selection(), before);
}

void TestFrmPrtRecord::gridFetchesAsItScrolls() {
    selectCheque("BANK");
    {
        fb::Transaction tx(db());
        // One transaction, committed before the screen opens; numbers run from 100000 to 100449
        // and dates cycle through 1 to 28 August, e.g. i=28 gives 2024/08/01.
        for (int i = 0; i < 450; ++i)
            addRecord({"998", QString("1%1").arg(i, 5, 10, QChar('0')), "已簽發", "1001", "ORG1", "C01",
                       QDate(2024, 8, 1 + i % 28).toString("yyyy/MM/dd"), "", QString::number(i), ""});
        tx.commit();
    }
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormPrtRecord screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    setDates(screen, QDate(2024, 8, 1), QDate(2024, 8, 31));
    control<QPushButton>(screen, "BtnQuery")->click();
    auto* grid = control<QTableView>(screen, "DBGrid1");
    auto* model = qobject_cast<ds::CursorModel*>(grid->model());
    QVERIFY(model);
    // The first fetch holds 200 rows.
    QCOMPARE(model->fetchedCount(), 200);
    QCoreApplication::processEvents();
    // After events are processed the model reports all 450 rows while still holding only the first
    // 200.
    QTRY_COMPARE(model->rowCount(), 450);
    QCOMPARE(model->fetchedCount(), 200);
    grid->scrollToBottom();
    // Scrolling to the bottom makes the model fetch the rest, up to all 450.
    QTRY_COMPARE(model->fetchedCount(), 450);
    // The last row's number must be filled, so the rows fetched last carry data and not empty
    // cells.
    QCOMPARE(column(screen, "DBGrid1", "表格編號").last().isEmpty(), false);
    screen.reject();
}

void TestFrmPrtRecord::invoiceView() {
    // An empty type opens the invoice view.
    selectCheque("");
    const QString before = selection();
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    {
        TFormPrtRecord screen(*m_dm);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.view(), records::RecordView::Invoice);
        QVERIFY(!control<QTableView>(screen, "DBGrid1")->isVisible());
        QVERIFY(control<QTableView>(screen, "DBGInvoice")->isVisible());
        QVERIFY(!control<QCheckBox>(screen, "CBAccNOALL")->isVisible());
        QVERIFY(!control<QWidget>(screen, "GBReport")->isVisible());
        auto* pages = control<QTabWidget>(screen, "PageControl1");
        // The correction page's tab is hidden in this view, not just disabled.
        QVERIFY(!pages->isTabVisible(pages->indexOf(control<QWidget>(screen, "TSContent"))));
        QCOMPARE(control<QLabel>(screen, "LabAcc")->text(), QString("套印者資料"));
        setDates(screen, QDate(2024, 5, 1), QDate(2024, 5, 31));
        control<QPushButton>(screen, "BtnQuery")->click();
        // The rows cover both accounts of ORG1, so 000010 of account 1002 is listed with the
        // records of 1001.
        QCOMPARE(column(screen, "DBGInvoice", "票號"), QStringList({"000002", "000010", "000001", "000003"}));
        QCOMPARE(column(screen, "DBGInvoice", "合計"), QStringList({"300", "5,000", "1,200.5", ""}));
        QCOMPARE(column(screen, "DBGInvoice", "日期").first(), QString("2024/05/01"));
        // The other organisation.
        clickRow(screen, "DBGACC", "代號", "ORG3");
        // Clicking another organisation writes it into the shared selection while the screen is
        // open; the check after the block shows the earlier value is back once it closes.
        QCOMPARE(m_dm->sel._ORGNO, QString("ORG3"));
        QCOMPARE(column(screen, "DBGInvoice", "票號"), QStringList({"000011"}));
        screenshot(screen, "frmprtrecord_invoice.png");
        // Closed with close(), where the other tests use Escape or reject.
        screen.close();
    }
    QCOMPARE(selection(), before);
}

QTEST_MAIN(TestFrmPrtRecord)
#include "tst_frmprtrecord.moc"
