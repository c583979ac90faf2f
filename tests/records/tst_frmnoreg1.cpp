// The form number registration screen offscreen on a real database, driven through its named
// controls: the last number when the count field is left, "登錄" with the focus still in the count
// field, leaving the last-number field, refusals, showing and deleting a range, and a screenshot
// at its size in the build directory.

#include "RecordsFixture.h"
#include "ScreenControls.h"
#include "platform/dataset/Dataset.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "records/FrmNOReg1.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using testsupport::control;

class TestFrmNOReg1 : public QObject, public testsupport::RecordsFixture {
    Q_OBJECT

    static void type(QWidget& screen, const char* name, const QString& text) {
        auto* e = control<QLineEdit>(screen, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    QStringList blank(const QString& accNo) {
        QStringList out;
        for (const fb::Row& r : db().execute("SELECT TRIM(FORMCODE) FROM PRTRECORD WHERE FORMNO = 'NS01' AND "
                                             "ACCNO = ? AND FORMSTATE = '空白' ORDER BY ITEMNO",
                                             {fb::Value(accNo)})
                                    .rows)
            out << r[0].toString();
        return out;
    }
    static QStringList gridRow(QWidget& screen, int row) {
        auto* g = control<QTableWidget>(screen, "DBGrid1");
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            out << (g->item(row, c) ? g->item(row, c)->text() : QString());
        return out;
    }

private slots:
    void initTestCase();
    void controlsAndLabels();
    void registerWithFocusInCount();
    void leavingLastNumberRegisters();
    void refusalsAndAdvice();
    void showAndDelete();
};

void TestFrmNOReg1::initTestCase() {
    startUp();
    addFieldTemplate("NS01", {{"受款人", 1, 1}, {"票號", 2, 2}}, true);
    addAccount("7001", "ORGC", "丙公司");
    db().execute("UPDATE CORP SET CORPTYPE = 'BANK' WHERE CORPNO = '998'");
    QVERIFY(selectFor("NS01", "7001"));
    m_dm->AcAccount();
}

void TestFrmNOReg1::controlsAndLabels() {
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormNOReg1 screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.size(), QSize(459, 711));
    for (const char* name : {"LabTitle", "ToButAppend", "SBDelete", "SBSave", "LabCorp", "LabCorpSub",
                             "LabNO", "LabORGName", "LabFormNO", "LabFormName", "PageControl1", "TabSheet1",
                             "EditFormNOS", "EditFormNum", "EditFormNOE", "DBGrid1"})
        QVERIFY2(screen.findChild<QWidget*>(name), name);
    QCOMPARE(control<QLabel>(screen, "LabTitle")->text(), QString("表格領用登錄管理"));
    QCOMPARE(control<QLabel>(screen, "LabNOCaption")->text(), QString("帳　　號"));
    QCOMPARE(control<QLabel>(screen, "LabNO")->text(), QString("7001"));
    QCOMPARE(control<QLabel>(screen, "LabORGName")->text(), QString("丙公司"));
    QCOMPARE(control<QLabel>(screen, "LabFormNO")->text(), QString("NS01"));
    QVERIFY(control<QLabel>(screen, "LabCorp")->isVisible());
    QVERIFY(control<QLineEdit>(screen, "EditFormNOE")->isReadOnly());
    QCOMPARE(screen.windowTitle(), QString());
    // Tab order and Enter: first number, count, last number.
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(screen, "EditFormNOS"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(screen, "EditFormNum"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(screen, "EditFormNOE"));
    // Nothing typed: leaving the last-number field asks for the numbers.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(dialogs.informations(), QStringList{"請輸入票號及張數"});
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(screen, "EditFormNOS"));
    // Nothing clipped: every label shows its whole text.
    for (QLabel* l : screen.findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            QVERIFY2(l->width() >= l->sizeHint().width() || l->wordWrap(), qPrintable(l->objectName()));
    QTest::keyClick(&screen, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
}

void TestFrmNOReg1::registerWithFocusInCount() {
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormNOReg1 screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // An earlier exit of the count field computed another range; "登錄" registers the one shown.
    type(screen, "EditFormNOS", "000101");
    type(screen, "EditFormNum", "3");
    type(screen, "EditFormNOS", "000101");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // to the count: 000101 ... 000103
    QCOMPARE(control<QLineEdit>(screen, "EditFormNOE")->text(), QString("000103"));
    type(screen, "EditFormNum", "5"); // the focus stays in the count field
    control<QToolButton>(screen, "SBSave")->click();
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join('\n')));
    QCOMPARE(blank("7001"), QStringList({"000101", "000102", "000103", "000104", "000105"}));
    QCOMPARE(control<QLineEdit>(screen, "EditFormNOE")->text(), QString("000105"));
    QCOMPARE(control<QTableWidget>(screen, "DBGrid1")->rowCount(), 1);
    QCOMPARE(gridRow(screen, 0),
             QStringList({QDate::currentDate().toString("yyyy/MM/dd"), "5", "000101", "000105"}));
    const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/frmnoreg1.png";
    QVERIFY(screen.grab().save(png));
}

void TestFrmNOReg1::leavingLastNumberRegisters() {
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormNOReg1 screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    control<QToolButton>(screen, "ToButAppend")->click();
    type(screen, "EditFormNOS", "000201");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // count left: last number shown
    QCOMPARE(control<QLineEdit>(screen, "EditFormNOE")->text(), QString("000202"));
    QCOMPARE(blank("7001").size(), 5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // last number left: registered
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join('\n')));
    QCOMPARE(blank("7001").mid(5), QStringList({"000201", "000202"}));
    QCOMPARE(control<QTableWidget>(screen, "DBGrid1")->rowCount(), 2);
}

void TestFrmNOReg1::refusalsAndAdvice() {
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormNOReg1 screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const int records = one("SELECT COUNT(*) FROM PRTRECORD").toInt();
    // A count that is not a whole number, when the count field is left and at "登錄".
    type(screen, "EditFormNOS", "000301");
    type(screen, "EditFormNum", "3.5");
    type(screen, "EditFormNOS", "000301"); // the count field is left
    control<QToolButton>(screen, "SBSave")->click();
    QCOMPARE(dialogs.informations(), QStringList({"張數輸入錯誤，請輸入數字", "張數輸入錯誤，請輸入數字"}));
    dialogs.clear();
    // A first number without a trailing digit.
    type(screen, "EditFormNOS", "A01X");
    type(screen, "EditFormNum", "3");
    control<QToolButton>(screen, "SBSave")->click();
    QCOMPARE(dialogs.informations(), QStringList{"您沒有輸入數值"});
    dialogs.clear();
    // Partly over a registered range.
    type(screen, "EditFormNOS", "000104"); // leaving the count field with A01X: "您沒有輸入數值"
    QCOMPARE(dialogs.informations(), QStringList{"您沒有輸入數值"});
    dialogs.clear();
    type(screen, "EditFormNum", "10");
    control<QToolButton>(screen, "SBSave")->click();
    QCOMPARE(dialogs.informations().size(), 1);
    QVERIFY2(dialogs.informations()[0].startsWith("登錄失敗，這個票號已經於 「"),
             qPrintable(dialogs.informations()[0]));
    QVERIFY(dialogs.informations()[0].endsWith("被丙公司，以：7001」帳號完成登錄"));
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD").toInt(), records);
    // An unpadded first number: the advice when the count field is left, the focus back on it.
    type(screen, "EditFormNOS", "1");
    dialogs.clear();
    type(screen, "EditFormNum", "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(dialogs.informations(),
             QStringList{"假設要登錄1~100號，為了讓票號的長度(位數)一致， \n\r票號起號應輸入'001'(補2個00)"});
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(screen, "EditFormNOS"));
    QCOMPARE(control<QLineEdit>(screen, "EditFormNOE")->text(), QString("100"));
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD").toInt(), records); // not registered on the way back
}

void TestFrmNOReg1::showAndDelete() {
    widgets::ScriptedDialogs dialogs;
    widgets::DialogsOverride use(dialogs);
    TFormNOReg1 screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* grid = control<QTableWidget>(screen, "DBGrid1");
    QCOMPARE(grid->rowCount(), 2);
    db().execute("UPDATE PRTRECORD SET FORMSTATE = '已簽發' WHERE FORMNO = 'NS01' AND FORMCODE = '000102'");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 2)).center());
    QCOMPARE(control<QLineEdit>(screen, "EditFormNOS")->text(), QString("000101"));
    QCOMPARE(control<QLineEdit>(screen, "EditFormNum")->text(), QString("5"));
    QCOMPARE(control<QLineEdit>(screen, "EditFormNOE")->text(), QString("000105"));
    QCOMPARE(m_dm->CDSPrtRecord->recordCount(), 5);
    // Cancel keeps it; OK removes it with its printed number.
    dialogs.answerQuestions({false, true});
    control<QToolButton>(screen, "SBDelete")->click();
    QCOMPARE(grid->rowCount(), 2);
    control<QToolButton>(screen, "SBDelete")->click();
    QStringList questions;
    for (const auto& call : dialogs.calls)
        if (call.kind == widgets::ScriptedDialogs::Kind::Question)
            questions << call.title + " " + call.text;
    QCOMPARE(questions, QStringList(2, "確認 確定要將 000101 ~ 000105 所有記錄移除?"));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(one("SELECT LIST(TRIM(FORMCODE)) FROM PRTRECORD WHERE FORMNO = 'NS01'"),
             QString("000201,000202"));
}

QTEST_MAIN(TestFrmNOReg1)
#include "tst_frmnoreg1.moc"
