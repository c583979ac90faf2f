// The organisation screen offscreen on a real database, through its named controls: registration
// numbers refused with the focus kept, a typed existing code showing that organisation, saving
// into the accounts, the account page's rules, deleting and closing; PNGs of the three pages.

#include "ProgramFixture.h"
#include "ScreenControls.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "reference/FrmORG1.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using testsupport::control;

// Drives TFormORG1 offscreen against a database that init clears and reseeds before every test:
// organisations A1 and B2, two accounts for A1 and one for B2. Each test opens a screen with open,
// finds controls by object name, and simulates a user with type (fill an edit) and focus (leave
// one field for another). It then checks what ScriptedDialogs recorded and the rows that count,
// one and snapshot read back. Answers to questions are queued with answerQuestions before the
// click that asks them. Screens end with reject, or with accept where the test checks what closing
// writes to ACCOUNT.
class TestFrmOrg1 : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    static void type(QWidget& screen, const QString& edit, const QString& text) {
        auto* e = control<QLineEdit>(screen, edit);
        // Focus comes first because the screen's handlers can depend on which edit has it;
        // institutionSearchAsYouType shows the same edit ignored once it has lost focus.
        e->setFocus();
        // As typed (key events carry no Chinese text offscreen).
        e->setText(text);
        // setText alone does not emit textEdited, which Qt emits only for user edits, so it is
        // emitted here to reach the screen's as-you-type handlers.
        emit e->textEdited(text);
    }
    static void focus(QWidget& screen, const QString& edit) {
        control<QWidget>(screen, edit)->setFocus();
        // processEvents delivers the focus-out and focus-in events, which is when the screen
        // checks or completes the field that was left.
        QApplication::processEvents();
    }
    static void shot(QWidget& screen, const QString& name) {
        // The PNG is written into the directory of the QUILLON_EXE path, overwriting any earlier
        // file of the same name.
        const QString png = QFileInfo(QUILLON_EXE).absolutePath() + "/" + name;
        QVERIFY(screen.grab().save(png));
        qInfo("screenshot: %s", qPrintable(png));
    }
    void open(TFormORG1& screen) {
        // A fixed size keeps the three screenshots comparable between runs.
        screen.resize(1280, 800);
        screen.show();
        screen.activateWindow();
        // Waiting for activation matters: focus changes and the focus-out checks do not happen on
        // a window that is not active.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
    }
    QString count(const QString& table, const QString& where = "1 = 1") {
        // Returns the count as text from one(). The where clause is pasted into the SQL unchanged,
        // so callers quote their own literals; the default "1 = 1" counts every row.
        return one("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }
    // Every row of the organisations and accounts but B2's.
    QString snapshot() {
        QStringList out;
        // Rows are ordered by ITEMNO so two snapshots of unchanged tables compare equal. Cells are
        // joined with '|' and rows with newlines.
        for (const char* table : {"ORG", "ACCOUNT"})
            for (const fb::Row& r :
                 db().execute(QString("SELECT * FROM ") + table + " WHERE ORGNO <> 'B2' ORDER BY ITEMNO")
                     .rows) {
                QStringList cells;
                for (const fb::Value& v : r)
                    cells << v.toString();
                out << cells.join('|');
            }
        return out.join('\n');
    }
    void addOrg(const QString& code, const QString& name) {
        insert("ORG", {{"ORGNO", fb::Value(code)}, {"ORGNAME", fb::Value(name)}});
    }
    void addAccount(const QString& org, const QString& acc) {
        // Every seeded account has country, institution code, institution name and branch filled
        // in, the fields accountPage shows the save requires.
        insert("ACCOUNT", {{"ORGNO", fb::Value(org)},
                           {"ACCNO", fb::Value(acc)},
                           {"COUNTRYSN", fb::Value("TW")},
                           {"CORPNO", fb::Value("004")},
                           {"CORP", fb::Value("台灣銀行")},
                           {"CORPSUB", fb::Value("城中")}});
    }

private slots:
    // Runs once for the class; the per-test state comes from init.
    void initTestCase() { startUp(false); }
    void init() {
        // Runs before each test, so every test starts from the same two organisations and three
        // accounts whatever the previous test changed.
        for (const char* table : {"FORMNOREG", "PRTRECORD", "ACCOUNT", "ORG"})
            db().execute(QString("DELETE FROM ") + table);
        // The two datasets are closed after the deletes so that nothing from an earlier test's
        // screen remains open in them when the next screen is built.
        m_dm->CDSAcc->close();
        m_dm->CDSORG->close();
        addOrg("A1", "甲公司");
        addOrg("B2", "乙公司");
        addAccount("A1", "111");
        addAccount("A1", "222");
        addAccount("B2", "333");
    }

    void namedControlsAndPages() {
        widgets::ScriptedDialogs dialogs;
        TFormORG1 screen(*m_dm);
        open(screen);
        // QVERIFY2 reports the missing name, so a renamed control is identified directly.
        for (const char* name :
             {"ToButAppend",  "ToButDelete",  "ToButCancel", "ToButPost",  "PCBase",     "TSBASE",
              "DBGORG",       "TSNAME",       "TSBank",      "LabORGName", "CBCountry",  "CBCORP",
              "ButCountry",   "Button1",      "DBGACC",      "EditORGNO",  "EditVATNUM", "EditIDNO",
              "EditBIRTHDAY", "EditADDRESS1", "EditCORPSUB", "EditACCNO"})
            QVERIFY2(screen.findChild<QWidget*>(name), name);
        // The first organisation, A1, is current on opening, so its name and its two accounts are
        // what the base page shows.
        QCOMPARE(control<QTableView>(screen, "DBGORG")->model()->rowCount(), 2);
        QCOMPARE(control<QLineEdit>(screen, "EditORGNAME")->text(), QString("甲公司"));
        QCOMPARE(control<QTableView>(screen, "DBGACC")->model()->rowCount(), 2);
        // The code edit stays disabled while browsing; typedExistingCodeShowsIt shows it enabled
        // after the append button.
        QVERIFY(!control<QLineEdit>(screen, "EditORGNO")->isEnabled());
        QVERIFY(control<QComboBox>(screen, "CBCountry")->count() > 0);
        shot(screen, "frmorg1-base.png");
        // Focus is put on EditBIRTHDAY before and after switching to page 1, and the hint label is
        // then expected to start with the sample prefix.
        focus(screen, "EditBIRTHDAY");
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(1);
        focus(screen, "EditBIRTHDAY");
        QVERIFY(control<QLabel>(screen, "LabBirthdayHint")->text().startsWith("範例： "));
        shot(screen, "frmorg1-contact.png");
        // Page 2 is the bank page; its label repeats the current organisation's name.
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(2);
        QApplication::processEvents();
        QCOMPARE(control<QLabel>(screen, "LabORGName")->text(), QString("甲公司"));
        shot(screen, "frmorg1-bank.png");
        // Opening, switching pages and focusing must produce no message at all.
        QCOMPARE(dialogs.messages(), QStringList());
        screen.reject();
    }

    // Page 0 holds EditVATNUM and page 1 holds EditIDNO, so each row names the page to show before
    // typing. The rows cover a valid number, a wrong check digit, a letter, a wrong length and an
    // ID that starts with a digit.
    void registrationNumberRefusedKeepsFocus_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("vat valid") << "EditVATNUM" << 0 << "04595257" << true;
        QTest::newRow("vat check digit") << "EditVATNUM" << 0 << "04595258" << false;
        QTest::newRow("vat letter") << "EditVATNUM" << 0 << "0459525X" << false;
        QTest::newRow("vat length") << "EditVATNUM" << 0 << "123" << false;
        QTest::newRow("id valid") << "EditIDNO" << 1 << "A123456789" << true;
        QTest::newRow("id digit first") << "EditIDNO" << 1 << "1123456789" << false;
    }
    void registrationNumberRefusedKeepsFocus() {
        QFETCH(QString, edit);
        QFETCH(int, page);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        widgets::ScriptedDialogs dialogs;
        TFormORG1 screen(*m_dm);
        open(screen);
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(page);
        type(screen, edit, text);
        // Focus moves to another field on the same page, which triggers the check on the edit just
        // left.
        focus(screen, page == 0 ? "EditORGNAME" : "EditNAME");
        QApplication::processEvents();
        // Removing the four-letter "Edit" prefix gives the column, for example "EditVATNUM"
        // becomes "VATNUM".
        const QString column = edit.mid(4);
        if (accepted) {
            QCOMPARE(dialogs.messages(), QStringList());
            QCOMPARE(m_dm->CDSORG->trimmed(column), text);
        } else {
            // A refusal shows exactly one message, keeps the focus in the edit and leaves the
            // dataset field empty.
            QCOMPARE(dialogs.messages(), QStringList{"統一編號資料檢核錯誤"});
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, edit));
            QCOMPARE(m_dm->CDSORG->trimmed(column), QString());
        }
        screen.reject();
        // After reject the accepted number is found in ORG exactly once, and a refused one never.
        QCOMPARE(count("ORG", column + " = '" + text + "'"), QString(accepted ? "1" : "0"));
    }

    // "新增", then the code of an existing organisation: that organisation is shown, and "存檔"
    // changes nothing.
    void typedExistingCodeShowsIt() {
        widgets::ScriptedDialogs dialogs;
        TFormORG1 screen(*m_dm);
        open(screen);
        const QString before = snapshot();
        control<QPushButton>(screen, "ToButAppend")->click();
        QVERIFY(control<QLineEdit>(screen, "EditORGNO")->isEnabled());
        // Typing an existing code after append does not add a record: the count stays 2 and the
        // screen moves to B2, which has one account.
        type(screen, "EditORGNO", "B2");
        focus(screen, "EditORGNAME");
        QCOMPARE(control<QLineEdit>(screen, "EditORGNAME")->text(), QString("乙公司"));
        QCOMPARE(m_dm->CDSORG->recordCount(), 2);
        QCOMPARE(control<QTableView>(screen, "DBGACC")->model()->rowCount(), 1);
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(dialogs.messages(), QStringList{"資料已存檔"});
        // The other organisation and its accounts as they were; B2's account repeats B2.
        QCOMPARE(snapshot(), before);
        QCOMPARE(count("ORG"), QString("2"));
        // Saving B2 writes its organisation name onto its single account row.
        QCOMPARE(count("ACCOUNT", "ORGNO = 'B2' AND ORGNAME = '乙公司'"), QString("1"));
        screen.reject();
    }

    void newOrganisationAndAddressReachesAccounts() {
        widgets::ScriptedDialogs dialogs;
        TFormORG1 screen(*m_dm);
        open(screen);
        // The address parts are combined into EditADDRESS1 once focus passes through the following
        // fields: city, road, then the number with the suffix 號 appended.
        type(screen, "EditCITY", "高雄市");
        type(screen, "EditROAD", "中華路");
        type(screen, "EditADDNO", "7");
        focus(screen, "EditADDSAREA");
        focus(screen, "EditADDS");
        focus(screen, "EditADDRESS1");
        QCOMPARE(control<QLineEdit>(screen, "EditADDRESS1")->text(), QString("高雄市中華路7號"));
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(dialogs.messages(), QStringList{"資料已存檔"});
        // Saving copies the address and the organisation name onto both of A1's accounts; B2's
        // account keeps no address.
        QCOMPARE(count("ACCOUNT", "ORGNO = 'A1' AND ADDRESS1 = '高雄市中華路7號' AND ORGNAME = '甲公司'"),
                 QString("2"));
        QCOMPARE(count("ACCOUNT", "ORGNO = 'B2' AND ADDRESS1 IS NULL"), QString("1"));
        // A new organisation with a code and name.
        dialogs.clear();
        control<QPushButton>(screen, "ToButAppend")->click();
        type(screen, "EditORGNO", "C3");
        type(screen, "EditORGNAME", "丙公司");
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(dialogs.messages(), QStringList{"資料已存檔"});
        QCOMPARE(count("ORG", "ORGNO = 'C3' AND ORGNAME = '丙公司'"), QString("1"));
        // The saved new organisation becomes the one recorded in sel.
        QCOMPARE(m_dm->sel._ORGNO, QString("C3"));
        // Closing gives it one account row; closing again none.
        screen.accept();
        // Accepting gives the new organisation C3, which has no account, one account row with no
        // institution code. A second screen that is opened and accepted adds nothing, leaving the
        // three seeded accounts plus C3's, 4 in total.
        QCOMPARE(count("ACCOUNT", "ORGNO = 'C3' AND CORPNO IS NULL"), QString("1"));
        TFormORG1 again(*m_dm);
        open(again);
        again.accept();
        QCOMPARE(count("ACCOUNT"), QString("4"));
    }

    void accountPage() {
        widgets::ScriptedDialogs dialogs;
        TFormORG1 screen(*m_dm);
        open(screen);
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(2);
        control<QPushButton>(screen, "ToButAppend")->click();
        auto* country = control<QComboBox>(screen, "CBCountry");
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // signal is emitted by hand; that is what fills EditCOUNTRYSN.
        const int tw = country->findData("TW");
        QVERIFY(tw >= 0);
        country->setCurrentIndex(tw);
        emit country->activated(tw);
        QCOMPARE(control<QLineEdit>(screen, "EditCOUNTRYSN")->text(), QString("TW"));
        type(screen, "EditCORP", "某銀行");
        type(screen, "EditCORPNO", "999");
        type(screen, "EditACCNO", "444");
        control<QPushButton>(screen, "ToButPost")->click();
        // Without a branch the account is refused and nothing is written.
        QCOMPARE(dialogs.messages(), QStringList{"銀行帳號相關資料不完整，無法存檔"});
        QCOMPARE(count("ACCOUNT", "ACCNO = '444'"), QString("0"));
        type(screen, "EditCORPSUB", "前鎮");
        dialogs.clear();
        control<QPushButton>(screen, "ToButPost")->click();
        QCOMPARE(dialogs.messages(), QStringList{"資料已存檔"});
        QCOMPARE(
            count("ACCOUNT", "ACCNO = '444' AND ORGNO = 'A1' AND ORGNAME = '甲公司' AND CORPSUB = '前鎮'"),
            QString("1"));
        // Deleting an account asks first; Cancel keeps it.
        QVERIFY(m_dm->CDSAcc->locate({"ACCNO"}, {"444"}));
        // The answers are used in order: no for the first delete, which keeps 444, and yes for the
        // second.
        dialogs.answerQuestions({false, true});
        control<QPushButton>(screen, "ToButDelete")->click();
        QCOMPARE(count("ACCOUNT", "ACCNO = '444'"), QString("1"));
        QVERIFY(m_dm->CDSAcc->locate({"ACCNO"}, {"444"}));
        dialogs.clear();
        control<QPushButton>(screen, "ToButDelete")->click();
        QCOMPARE(dialogs.questions().value(0).text, QString("確定要刪除帳號：444？"));
        QCOMPARE(dialogs.messages(), QStringList{"已刪除套印者「A1  甲公司」的帳號「444」資料"});
        QCOMPARE(count("ACCOUNT", "ACCNO = '444'"), QString("0"));
        // Only the three seeded accounts remain.
        QCOMPARE(count("ACCOUNT"), QString("3"));
        screen.reject();
    }

    void deletingAnOrganisation() {
        // Linked rows are added for A1 in PRTRECORD and FORMNOREG, and for B2 in PRTRECORD, so the
        // test can see that only A1's rows are removed.
        insert("PRTRECORD", {{"ORGNO", fb::Value("A1")}, {"ACCNO", fb::Value("111")}});
        insert("FORMNOREG", {{"ORGNO", fb::Value("A1")}, {"ACCNO", fb::Value("111")}});
        insert("PRTRECORD", {{"ORGNO", fb::Value("B2")}, {"ACCNO", fb::Value("333")}});
        widgets::ScriptedDialogs dialogs;
        // The one question is answered yes in advance.
        dialogs.answerQuestions({true});
        TFormORG1 screen(*m_dm);
        open(screen);
        control<QPushButton>(screen, "ToButDelete")->click();
        QCOMPARE(dialogs.questions().value(0).text, QString("確定要刪除套印者：甲公司 及其相關帳戶資料？"));
        QCOMPARE(dialogs.questions().value(0).title, QString("刪除確認"));
        QCOMPARE(dialogs.messages(), QStringList{"已刪除套印者「A1  甲公司」及其相關資料"});
        // None of the four tables keeps an A1 row; B2's rows stay, and the screen moves on to B2.
        for (const char* table : {"FORMNOREG", "PRTRECORD", "ACCOUNT", "ORG"})
            QCOMPARE(count(table, "ORGNO = 'A1'"), QString("0"));
        QCOMPARE(count("PRTRECORD", "ORGNO = 'B2'"), QString("1"));
        QCOMPARE(count("ACCOUNT", "ORGNO = 'B2'"), QString("1"));
        QCOMPARE(control<QLineEdit>(screen, "EditORGNAME")->text(), QString("乙公司"));
        screen.reject();
    }

    // Typing an institution code searches the account's country by prefix: exactly one match
    // fills the name, several leave it; without a country the code box says so.
    void institutionSearchAsYouType() {
        widgets::ScriptedDialogs dialogs;
        // Two TW codes share the prefix 987, and a US code 9873 also starts with it but belongs to
        // another country.
        insert("CORP", {{"COUNTRYSN", fb::Value("TW")},
                        {"CORPNO", fb::Value("9871")},
                        {"CORPNAME", fb::Value("第一測試銀行")}});
        insert("CORP", {{"COUNTRYSN", fb::Value("TW")},
                        {"CORPNO", fb::Value("9872")},
                        {"CORPNAME", fb::Value("第二測試銀行")}});
        insert("CORP", {{"COUNTRYSN", fb::Value("US")},
                        {"CORPNO", fb::Value("9873")},
                        {"CORPNAME", fb::Value("外國銀行")}});
        TFormORG1 screen(*m_dm);
        open(screen);
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(2);
        control<QPushButton>(screen, "ToButAppend")->click();
        // Entering the code box on a new account with no country selected gives the message at
        // once.
        focus(screen, "EditCORPNO");
        QCOMPARE(dialogs.messages(), QStringList{"請先選擇區域"});
        dialogs.clear();
        auto* country = control<QComboBox>(screen, "CBCountry");
        const int tw = country->findData("TW");
        country->setCurrentIndex(tw);
        emit country->activated(tw);
        // Leaving the box and entering it again, now with TW selected, must give no message.
        focus(screen, "EditACCNO");
        focus(screen, "EditCORPNO");
        QCOMPARE(dialogs.messages(), QStringList());
        // "987" matches two TW codes, so the name stays empty. "9873" exists only under US, so the
        // TW search finds nothing. "9872" matches exactly one code and fills its name.
        type(screen, "EditCORPNO", "987");
        QCOMPARE(control<QLineEdit>(screen, "EditCORP")->text(), QString());
        type(screen, "EditCORPNO", "9873");
        QCOMPARE(control<QLineEdit>(screen, "EditCORP")->text(), QString());
        type(screen, "EditCORPNO", "9872");
        QCOMPARE(control<QLineEdit>(screen, "EditCORP")->text(), QString("第二測試銀行"));
        // Away from the code box typing there is not a search.
        focus(screen, "EditACCNO");
        auto* code = control<QLineEdit>(screen, "EditCORPNO");
        code->setText("9871");
        emit code->textEdited("9871");
        // The name stays unchanged because the edit no longer has focus.
        QCOMPARE(control<QLineEdit>(screen, "EditCORP")->text(), QString("第二測試銀行"));
        screen.reject();
    }

    // The list editor buttons open their editors and refill the drop-downs afterwards.
    void listEditorButtonsRefill() {
        widgets::ScriptedDialogs dialogs;
        TFormORG1 screen(*m_dm);
        QStringList opened;
        // The hook runs in place of the editor dialog: it records the editor's class and inserts
        // the row that editor would add, a country on the first call and a TW institution on the
        // later ones.
        screen.showEditor = [&](QDialog& editor) {
            opened << editor.metaObject()->className();
            if (opened.size() == 1)
                insert("COUNTRY", {{"SN", fb::Value("ZZ")}, {"NAME", fb::Value("測試國")}});
            else
                insert("CORP", {{"COUNTRYSN", fb::Value("TW")},
                                {"CORPNO", fb::Value("9999")},
                                {"CORPNAME", fb::Value("新測試銀行")}});
        };
        open(screen);
        control<QTabWidget>(screen, "PCBase")->setCurrentIndex(2);
        auto* country = control<QComboBox>(screen, "CBCountry");
        QCOMPARE(country->findData("ZZ"), -1);
        control<QPushButton>(screen, "ButCountry")->click();
        QCOMPARE(opened, QStringList{"TFormCountry"});
        QVERIFY(country->findData("ZZ") >= 0);
        QVERIFY(country->itemText(country->findData("ZZ")).contains("測試國"));
        // The current account is at TW: the institution editor lists TW's and the drop-down refills.
        auto* corp = control<QComboBox>(screen, "CBCORP");
        // MatchStartsWith is used because each item's text starts with the institution code.
        QVERIFY(corp->findText("9999", Qt::MatchStartsWith) < 0);
        control<QPushButton>(screen, "Button1")->click();
        QCOMPARE(opened, (QStringList{"TFormCountry", "TFormCorp"}));
        QVERIFY(corp->findText("9999", Qt::MatchStartsWith) >= 0);
        QCOMPARE(dialogs.messages(), QStringList());
        // A new account without a country: the institution button says so and opens nothing.
        control<QPushButton>(screen, "ToButAppend")->click();
        // The institution button on a country-less new account only shows the message; opened
        // stays at two.
        control<QPushButton>(screen, "Button1")->click();
        QCOMPARE(dialogs.messages(), QStringList{"請先選擇區域"});
        QCOMPARE(opened.size(), 2);
        screen.reject();
    }
};

QTEST_MAIN(TestFrmOrg1)
#include "tst_frmorg1.moc"
