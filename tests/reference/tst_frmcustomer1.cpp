// The customer screen offscreen on a real database, through its named controls: a typed existing
// number shows that customer, composed fields, registration numbers, deletes (one refused by the
// database), the name search, closing, a saved customer found by a key-in lookup; PNGs of the pages.

#include "../entry/KeyInFixture.h"
#include "ScreenControls.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "reference/FrmCustomer1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using fb::Value;

using testsupport::control;

// KeyInFixture supplies the database, the data module m_dm, the key-in engine m_keyIn and the
// template helpers used by the last test.
class TestFrmCustomer1 : public QObject, public testsupport::KeyInFixture {
    Q_OBJECT

    static void type(QWidget& screen, const QString& edit, const QString& text) {
        // Focus is given first so the screen sees the edit as the one being typed in.
        auto* e = control<QLineEdit>(screen, edit);
        e->setFocus();
        // As typed (key events carry no Chinese text offscreen).
        e->setText(text);
        // setText does not emit textEdited, so it is emitted by hand to reach the screen's typing
        // handlers.
        emit e->textEdited(text);
    }
    static void focus(QWidget& screen, const QString& edit) {
        control<QWidget>(screen, edit)->setFocus();
        // Processing events lets the focus-out and focus-in handlers run before the test reads any
        // result.
        QApplication::processEvents();
    }
    static QString text(QWidget& screen, const QString& edit) {
        return control<QLineEdit>(screen, edit)->text();
    }
    static void shot(QWidget& screen, const QString& name) {
        // Screenshots go next to the test executable, and their paths are logged with qInfo.
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/" + name;
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));
    }
    void open(TFormCustomer1& screen) {
        screen.show();
        screen.activateWindow();
        // The test waits until the window is active so that focus changes and key clicks reach it.
        // A QVERIFY failure here returns only from this helper.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
    }
    QString count(const QString& where = "1 = 1") {
        return one("SELECT COUNT(*) FROM CUSTOMER WHERE " + where);
    }
    int listed(TFormCustomer1& screen) {
        // Counts the grid's model rows, which is how the tests see appended or dropped customers.
        return control<QTableView>(screen, "DBGCustomer")->model()->rowCount();
    }
    void addCustomer(const QString& no, const QString& name, const QString& accno = {}) {
        insert("CUSTOMER", {{"CUSTNO", Value(no)}, {"CUSTNAME", Value(name)}, {"ACCNO", Value(accno)}});
    }

private slots:
    void initTestCase() {
        startUp();
        // A three-field template CUS01 used only by the key-in lookup test.
        addPlainTemplate("CUS01", 3);
        for (int n = 1; n <= 3; ++n)
            addField("CUS01", testsupport::Field{QString("QRDBText%1").arg(n, 3, 10, QChar('0')),
                                                 QString("欄%1").arg(n), n, n});
    }
    void init() {
        // Qt calls init before every test function. The table is emptied and the dataset closed,
        // so each screen opens on C1 and C2 only.
        db().execute("DELETE FROM CUSTOMER");
        m_dm->CDSCustomer->close();
        addCustomer("C1", "甲公司", "1234567");
        addCustomer("C2", "乙商行", "7654321");
    }

    void namedControlsAndPages() {
        widgets::ScriptedDialogs dialogs;
        TFormCustomer1 screen(*m_dm);
        open(screen);
        // The window size is checked exactly.
        QCOMPARE(screen.size(), QSize(655, 711));
        for (const char* name : {"ToButAppend", "ToButDelete", "ToButCancel", "ToButPost",
                                 "ToButCustomerShow", "EditKeyWord", "ToButQuery", "PCBase", "TSBase",
                                 "TSAddress", "TSBank", "TSContact", "DBGCustomer", "LabMessage"})
            QVERIFY2(screen.findChild<QWidget*>(name), name);
        const QStringList columns{
            "CUSTNO",    "VATNUM",  "CUSTNAME",     "CUSTNAME1", "CUSTNAME2", "AREACODE",  "TELNO",
            "ACTELNO",   "FAXNO",   "URL",          "COUNTRYSN", "COUNTRY",   "MAILCODE1", "CITY",
            "DISTRICT",  "VILLAGE", "NEIGHBORHOOD", "ROAD",      "SECTION",   "ALLEY",     "LANE",
            "ADDNO",     "FLOOR",   "ROOM",         "ADDSAREA",  "ADDS",      "ADDRESS1",  "ACCNO",
            "BANKNO",    "BANK",    "SUBBANK",      "BANKFN",    "NAME",      "MOVENO",    "EMAIL",
            "EXTENSION", "IDNO",    "BIRTHDAY",     "MAILCODE2", "ADDRESS2"};
        // edit(c) must return the box bound to column c, and that box must be named "Edit"
        // followed by the column.
        for (const QString& c : columns)
            QVERIFY2(screen.edit(c) && screen.edit(c)->objectName() == "Edit" + c, qPrintable(c));
        auto* pages = control<QTabWidget>(screen, "PCBase");
        QCOMPARE(pages->tabText(0), QString("基本資料"));
        QCOMPARE(pages->tabText(3), QString("聯絡人資料"));
        // The keyword box and its button are not reached by Tab.
        QCOMPARE(control<QWidget>(screen, "EditKeyWord")->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(control<QWidget>(screen, "ToButQuery")->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(listed(screen), 2);
        // The screen opens on the first customer, C1.
        QCOMPARE(text(screen, "EditCUSTNAME"), QString("甲公司"));
        QCOMPARE(control<QLabel>(screen, "LabMessage")->text(), QString("請詳細填妥相關資料"));
        shot(screen, "frmcustomer1-base.png");
        pages->setCurrentIndex(1);
        shot(screen, "frmcustomer1-address.png");
        pages->setCurrentIndex(2);
        shot(screen, "frmcustomer1-bank.png");
        pages->setCurrentIndex(3);
        // Focus on the birthday box shows an example in LabMessage. Moving to another box restores
        // the default prompt.
        focus(screen, "EditBIRTHDAY");
        QVERIFY(control<QLabel>(screen, "LabMessage")->text().startsWith("生日範例： "));
        shot(screen, "frmcustomer1-contact.png");
        focus(screen, "EditNAME");
        QCOMPARE(control<QLabel>(screen, "LabMessage")->text(), QString("請詳細填妥相關資料"));
        // Nothing on this page may raise a dialog.
        QCOMPARE(dialogs.messages(), QStringList());
        screen.reject();
        // Rejecting the screen leaves the customer dataset closed.
        QVERIFY(!m_dm->CDSCustomer->isOpen());
    }

    // Enter moves on in tab order, so a composed box is entered after its parts.
    void enterMovesOnAndComposes() {
        widgets::ScriptedDialogs dialogs;
        TFormCustomer1 screen(*m_dm);
        open(screen);
        type(screen, "EditAREACODE", "02");
        // Return in the area code box moves to the telephone box.
        QTest::keyClick(control<QWidget>(screen, "EditAREACODE"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, "EditTELNO"));
        type(screen, "EditTELNO", "2345-6789");
        QTest::keyClick(control<QWidget>(screen, "EditTELNO"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, "EditACTELNO"));
        // Arriving in the composed box has filled it from the two parts: 02 and 2345-6789 give
        // 02-2345-6789.
        QCOMPARE(text(screen, "EditACTELNO"), QString("02-2345-6789"));
        // Bank and branch: the full name.
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(2);
        type(screen, "EditBANK", "台灣銀行");
        type(screen, "EditSUBBANK", "城中分行");
        QTest::keyClick(control<QWidget>(screen, "EditSUBBANK"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, "EditBANKFN"));
        QCOMPARE(text(screen, "EditBANKFN"), QString("台灣銀行城中分行"));
        // Posting saves C1 with both composed values and reports 資料已存檔.
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(dialogs.messages(), QStringList{"資料已存檔"});
        QCOMPARE(count("CUSTNO = 'C1' AND ACTELNO = '02-2345-6789' AND BANKFN = '台灣銀行城中分行'"),
                 QString("1"));
        screen.reject();
    }

    // "新增", then the number of an existing customer: that customer is shown and nothing is added.
    void typedExistingNumberShowsIt() {
        widgets::ScriptedDialogs dialogs;
        TFormCustomer1 screen(*m_dm);
        open(screen);
        // 新增 appends a row (the grid goes from 2 to 3) and puts focus on the number box.
        control<QPushButton>(screen, "ToButAppend")->click();
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, "EditCUSTNO"));
        QCOMPARE(listed(screen), 3);
        type(screen, "EditCUSTNO", "C2");
        // Leaving the number box with an existing number drops the appended row and shows C2.
        focus(screen, "EditVATNUM");
        QCOMPARE(text(screen, "EditCUSTNAME"), QString("乙商行"));
        QCOMPARE(listed(screen), 2);
        QCOMPARE(m_dm->CDSCustomer->trimmed("CUSTNO"), QString("C2"));
        control<QPushButton>(screen, "ToButPost")->click();
        // Posting then adds nothing.
        QCOMPARE(count(), QString("2"));
        // Leaving the number unchanged does nothing: the change typed before stays pending.
        type(screen, "EditCUSTNAME", "乙商行二");
        focus(screen, "EditCUSTNO");
        focus(screen, "EditCUSTNAME1");
        QCOMPARE(text(screen, "EditCUSTNAME"), QString("乙商行二"));
        QCOMPARE(m_dm->CDSCustomer->trimmed("CUSTNO"), QString("C2"));
        QCOMPARE(listed(screen), 2);
        // A new number appends a customer with it.
        type(screen, "EditCUSTNO", "C3");
        focus(screen, "EditVATNUM");
        QCOMPARE(listed(screen), 3);
        QCOMPARE(text(screen, "EditCUSTNAME"), QString());
        type(screen, "EditCUSTNAME", "丙工作室");
        // Earlier messages are cleared, so only the save's message is compared.
        dialogs.clear();
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(dialogs.messages(), QStringList{"資料已存檔"});
        QCOMPARE(count("CUSTNO = 'C3' AND CUSTNAME = '丙工作室'"), QString("1"));
        // The pending change of C2 was dropped when another number was typed.
        QCOMPARE(count("CUSTNAME = '乙商行'"), QString("1"));
        screen.reject();
    }

    void addressExample() {
        widgets::ScriptedDialogs dialogs;
        TFormCustomer1 screen(*m_dm);
        open(screen);
        // Page index 1 holds the address boxes.
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(1);
        type(screen, "EditCITY", "台北市");
        type(screen, "EditDISTRICT", "中正區");
        type(screen, "EditROAD", "中山路");
        type(screen, "EditSECTION", "1");
        type(screen, "EditADDNO", "10");
        type(screen, "EditFLOOR", "3");
        // The composed boxes are entered in the same order that composedFields composes them.
        focus(screen, "EditADDSAREA");
        focus(screen, "EditADDS");
        focus(screen, "EditADDRESS1");
        QCOMPARE(text(screen, "EditADDSAREA"), QString("台北市中正區"));
        QCOMPARE(text(screen, "EditADDS"), QString("中山路1段10號3樓"));
        QCOMPARE(text(screen, "EditADDRESS1"), QString("台北市中正區中山路1段10號3樓"));
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(count("CUSTNO = 'C1' AND ADDSAREA = '台北市中正區' AND ADDS = '中山路1段10號3樓' AND "
                       "ADDRESS1 = '台北市中正區中山路1段10號3樓'"),
                 QString("1"));
        screen.reject();
    }

    void registrationNumbers_data() {
        // Each row names the box to type in, the page holding it, the text and whether it passes.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("business number") << "EditVATNUM" << 0 << "04595257" << true;
        QTest::newRow("identity number as VAT number") << "EditVATNUM" << 0 << "A123456789" << true;
        // The refused rows differ from accepted ones by one character, or by length, so each hits
        // a different check.
        QTest::newRow("identity number failing") << "EditVATNUM" << 0 << "A123456788" << false;
        QTest::newRow("letter among digits") << "EditVATNUM" << 0 << "0459525X" << false;
        QTest::newRow("digit after letter wrong") << "EditVATNUM" << 0 << "AB23456789" << false;
        QTest::newRow("nine characters") << "EditVATNUM" << 0 << "123456789" << false;
        QTest::newRow("identity number") << "EditIDNO" << 3 << "A123456789" << true;
        // The identity-number box refuses a number that starts with a digit.
        QTest::newRow("identity number from a digit") << "EditIDNO" << 3 << "1123456789" << false;
    }
    void registrationNumbers() {
        QFETCH(QString, edit);
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        widgets::ScriptedDialogs dialogs;
        TFormCustomer1 screen(*m_dm);
        open(screen);
        // Switches to the page holding the box, since a box on a hidden page cannot be focused.
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(page);
        type(screen, edit, typed);
        // Moving to another box on the same page leaves the box and runs its check.
        focus(screen, page == 0 ? "EditCUSTNAME" : "EditBIRTHDAY");
        QApplication::processEvents();
        // Dropping the leading "Edit" gives the column name.
        const QString column = edit.mid(4);
        if (accepted) {
            QCOMPARE(dialogs.messages(), QStringList());
            QCOMPARE(m_dm->CDSCustomer->trimmed(column), typed);
        } else {
            // VAT and identity numbers are both refused with the same message. Focus goes back to
            // the box, and the dataset column stays empty.
            QCOMPARE(dialogs.messages(), QStringList{"統一編號資料檢核錯誤"});
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, edit));
            QCOMPARE(m_dm->CDSCustomer->trimmed(column), QString());
        }
        // A valid number is written at once.
        QCOMPARE(count(column + " = '" + typed + "'"), QString(accepted ? "1" : "0"));
        // A no is queued for a question that closing may ask.
        dialogs.answerQuestions({false});
        screen.reject();
    }

    void deleting() {
        widgets::ScriptedDialogs dialogs;
        TFormCustomer1 screen(*m_dm);
        open(screen);
        // The row is moved in the dataset directly, and the screen follows it.
        m_dm->CDSCustomer->locate({"CUSTNO"}, {"C2"});
        // Cancel keeps the customer.
        dialogs.answerQuestions({false});
        control<QPushButton>(screen, "ToButDelete")->click();
        // The question names the customer, with two blanks on each side.
        QCOMPARE(dialogs.questions().value(0).text, QString("您要刪除客戶  乙商行  的資料嗎?"));
        QCOMPARE(dialogs.questions().value(0).title, QString("確認"));
        QCOMPARE(count(), QString("2"));
        QCOMPARE(listed(screen), 2);
        // Refused by the database (the row locked by another connection): said, and listed again.
        fb::Connection other;
        fb::ConnectOptions o;
        o.database = db().database();
        o.user = "SYSDBA";
        other.open(o);
        other.begin();
        other.execute("UPDATE CUSTOMER SET CUSTNAME = CUSTNAME WHERE CUSTNO = 'C2'");
        dialogs.clear();
        dialogs.answerQuestions({true});
        control<QPushButton>(screen, "ToButDelete")->click();
        other.rollback();
        QCOMPARE(dialogs.messages().size(), 1);
        // The one message shown is the database's refusal, which mentions the lock.
        QVERIFY2(dialogs.messages()[0].contains("lock", Qt::CaseInsensitive),
                 qPrintable(dialogs.messages()[0]));
        // After the refusal, C2 is listed and shown again, and the table is unchanged.
        QCOMPARE(listed(screen), 2);
        QCOMPARE(text(screen, "EditCUSTNO"), QString("C2"));
        QCOMPARE(count(), QString("2"));
        // Now it goes, and the other one too; then nothing is left to delete.
        dialogs.clear();
        // Two yes answers are queued, one for each delete.
        dialogs.answerQuestions({true, true});
        control<QPushButton>(screen, "ToButDelete")->click();
        control<QPushButton>(screen, "ToButDelete")->click();
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(count(), QString("0"));
        QCOMPARE(listed(screen), 0);
        control<QPushButton>(screen, "ToButDelete")->click();
        // With nothing left, a delete only reports 資料已全部刪除.
        QCOMPARE(dialogs.messages(), QStringList{"資料已全部刪除"});
        screen.reject();
    }

    void nameSearchAndList() {
        widgets::ScriptedDialogs dialogs;
        TFormCustomer1 screen(*m_dm);
        open(screen);
        auto* keyword = control<QLineEdit>(screen, "EditKeyWord");
        keyword->setFocus();
        keyword->setText("商");
        // Return in the keyword box runs the name search. Focus stays in the box.
        QTest::keyClick(keyword, Qt::Key_Return);
        QCOMPARE(listed(screen), 1);
        QCOMPARE(text(screen, "EditCUSTNAME"), QString("乙商行"));
        QCOMPARE(QApplication::focusWidget(), keyword);
        // The show button lists every customer again.
        control<QPushButton>(screen, "ToButCustomerShow")->click();
        QCOMPARE(listed(screen), 2);
        // Pending changes before the list is read again: the user is asked.
        type(screen, "EditCUSTNAME", "甲公司二");
        dialogs.answerQuestions({true});
        // With a change pending, the query button first asks whether to save. The yes saves 甲公司二,
        // and the search for 商 still lists one row.
        control<QPushButton>(screen, "ToButQuery")->click();
        QCOMPARE(dialogs.questions().value(0).text, QString("客戶資料尚未存檔，要存檔嗎?"));
        QCOMPARE(count("CUSTNAME = '甲公司二'"), QString("1"));
        QCOMPARE(listed(screen), 1);
        screen.reject();
    }

    // Closing with a change not saved asks; the customer saved here is found by a key-in lookup.
    void savedCustomerFoundByKeyInLookup() {
        widgets::ScriptedDialogs dialogs;
        {
            TFormCustomer1 screen(*m_dm);
            open(screen);
            control<QPushButton>(screen, "ToButAppend")->click();
            type(screen, "EditCUSTNO", "C7");
            focus(screen, "EditVATNUM");
            type(screen, "EditCUSTNAME", "丁企業");
            type(screen, "EditTELNO", "2222-3333");
            dialogs.answerQuestions({true});
            // Escape closes the screen. The pending new customer prompts the save question, and
            // the queued yes stores C7.
            QTest::keyClick(&screen, Qt::Key_Escape);
            QVERIFY(!screen.isVisible());
            QCOMPARE(dialogs.questions().value(0).text, QString("客戶資料尚未存檔，要存檔嗎?"));
        }
        QCOMPARE(count("CUSTNO = 'C7' AND CUSTNAME = '丁企業'"), QString("1"));
        // The CUS01 lookup rows are replaced, so ACSQLCustomer reads CUSTOMER by CUSTNO and copies
        // CUSTNAME into field 2 and TELNO into field 3.
        db().execute("DELETE FROM SQLTXT WHERE FORMNO = 'CUS01'");
        // The counter is incremented before use, so FIELDORDER runs 1 and 2.
        int order = 0;
        for (const auto& [column, target] : QList<std::pair<QString, int>>{{"CUSTNAME", 2}, {"TELNO", 3}})
            insert("SQLTXT", {{"COUNTRYSN", Value("TW")},
                              {"CORPNO", Value(m_corpNo)},
                              {"FORMNO", Value("CUS01")},
                              {"AC", Value("ACSQLCustomer")},
                              {"SQLTYPE", Value(qint64(0))},
                              {"STABLE", Value("CUSTOMER")},
                              {"SFIELDKEY", Value("CUSTNO")},
                              {"SFIELD", Value(column)},
                              {"DFIELD", Value(QString("QRDBText%1").arg(target, 3, 10, QChar('0')))},
                              {"FIELDORDER", Value(qint64(++order))}});
        // A single input step on field 1 runs ACSQLCustomer, and build then prepares CUS01 for
        // key-in.
        db().execute("DELETE FROM INPUTPROC WHERE FORMNO = 'CUS01'");
        addStepWith("CUS01", "QRDBText001", 1, "ACSQLCustomer", {});
        build("CUS01", {}, false);
        // Entering, changing and leaving field 1 with C7 runs the lookup, which fills fields 2 and
        // 3 from the customer saved above.
        m_keyIn->enter(1);
        m_keyIn->change(1, "C7");
        m_keyIn->leave(1);
        QCOMPARE(m_keyIn->fieldText(2), QString("丁企業"));
        QCOMPARE(m_keyIn->fieldText(3), QString("2222-3333"));
    }
};

QTEST_MAIN(TestFrmCustomer1)
#include "tst_frmcustomer1.moc"
