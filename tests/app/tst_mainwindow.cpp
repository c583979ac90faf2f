// The main window on a real embedded database, driven through its named controls: institution,
// template and account, an account's own item layout, "建立副本", the print options and "輸入存檔"
// through the print button, saved records, the menu, restoring the selection after a screen,
// the closing clean-up, a large customer table and screenshots.

#include "ProgramFixture.h"
#include "app/FrmReport_.h"
#include "app/ReportSelection.h"
#include "app/WindowPrint.h"
#include "data/Database.h"
#include "entry/FrmKeyInDP1.h"
#include "platform/dataset/CursorModel.h"
#include "platform/widgets/ScriptedDialogs.h"
#include "printing/CupsPrinterSource.h"
#include "processing/ChainEngine.h"
#include "records/FrmNOReg1.h"
#include "records/FrmPrtRecord.h"
#include "reference/FrmCustomer1.h"
#include "reference/FrmProducts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using fb::Value;

namespace {

// Item texts pad a short number to 12 characters ("998" plus nine spaces) but show this one
// unpadded; the full number is still found through the item data.
const QString kSecondCorp = QStringLiteral("ABCDEFGHIJKLMN"); // longer than the 12 shown characters

} // namespace

class TestMainWindow : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void institutionsKeepTheirKey();
    void accountOwnLayoutThenPattern();
    void otherInstitutionAfterOwnLayout();
    void copyForm_data();
    void copyForm();
    void organisationsShowTheirLastRow();
    void printOptionsAndSaveOnly();
    void printFailureKeepsButtonAlive();
    void textInNumberField_data();
    void textInNumberField();
    void savedRecordRecallAndRemove();
    void menuLabels();
    void customersAndProducts();
    void restoreSelection();
    void restoreWithoutInstitution();
    void printRecordBrowser();
    void keyInDesigner();
    void numberRegistration();
    void restoreAfterOrganisations_data();
    void restoreAfterOrganisations();
    void closingCleanUp();
    void closingCleanUpFailure();
    void narrowLayoutAndProducts();
    void gridHeights_data();
    void gridHeights();
    void enterMovesOn();
    void hundredThousandCustomers();
    void screenshots();

private:
    std::unique_ptr<widgets::ScriptedDialogs> m_dialogs;
    std::unique_ptr<TFormReport> m_w;
    // URLs the window asked to open, in order; the opener installed in openWindow records them and
    // reports success without opening anything.
    QList<QUrl> m_opened;
    printing::CupsPrinterSource m_printers;

    void openWindow() {
        // Unlike the key-in steps test, the print host is passed straight to the constructor.
        m_w = std::make_unique<TFormReport>(*m_dm, m_prt.get(), &m_printers);
        m_w->setUrlOpener([this](const QUrl& u) {
            m_opened << u;
            return true;
        });
        m_w->show();
    }
    // qFatal ends the whole run on a missing control, so every caller gets a non-null pointer.
    template <class T> T* get(const QString& name) {
        T* c = m_w->findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    void chooseInstitution(const QString& corpNo) {
        auto* box = get<QComboBox>("CBForm");
        // The institution's number is the second entry of each item's data list, matched exactly
        // rather than read from the item text.
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i).toStringList().value(1) == corpNo) {
                box->setCurrentIndex(i);
                emit box->activated(i);
                return;
            }
        // QFAIL returns only from this helper; the calling case goes on unless it checks
        // currentTestFailed.
        QFAIL(qPrintable("no institution " + corpNo));
    }
    void clickRow(const QString& grid, int row) {
        auto* v = get<QTableView>(grid);
        // Selects the row in the first column shown, then emits clicked by hand, since
        // setCurrentIndex alone does not.
        v->setCurrentIndex(v->model()->index(row, v->horizontalHeader()->logicalIndex(0)));
        emit v->clicked(v->currentIndex());
    }
    // Every account added here has the deposit type 支票存款.
    void addAccount(const QString& corp, const QString& orgno, const QString& name, const QString& accno) {
        insert("ACCOUNT", {{"COUNTRYSN", Value("TW")},
                           {"CORPNO", Value(corp)},
                           {"ORGNO", Value(orgno)},
                           {"ORGNAME", Value(name)},
                           {"DEPOSITTYPES", Value("支票存款")},
                           {"ACCNO", Value(accno)}});
    }
    // Makes the institution, one PATTERN template of 200 by 90 with key-in handling 'T', and a
    // single item QRDBText001 with value 'x' that is printed (PRTNO 0).
    void addForm(const QString& corp, const QString& corpName, const QString& formNo,
                 const QString& corpType) {
        insert("CORP", {{"COUNTRYSN", Value("TW")},
                        {"CORPNO", Value(corp)},
                        {"CORPNAME", Value(corpName)},
                        {"CORPTYPE", Value(corpType)}});
        insert("FORM", {{"COUNTRYSN", Value("TW")},
                        {"CORPNO", Value(corp)},
                        {"CORP", Value(corpName)},
                        {"FORMNO", Value(formNo)},
                        {"FORMNAME", Value(formNo + " 表格")},
                        {"FORMUSER", Value("PATTERN")},
                        {"FORMWIDTH", Value(200.0)},
                        {"FORMLENGTH", Value(90.0)},
                        {"QRFIELD_NUM", Value(qint64(1))},
                        {"KI_HANDLE", Value("T")}});
        db().execute(
            "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRNAME, QRVALUE, DSTSORT, PRTNO) "
            "VALUES ('TW', ?, ?, 'PATTERN', 'QRDBText001', 'x', 1, 0)",
            {Value(corp), Value(formNo)});
    }
    // Distinct FORMUSER values among the loaded template items, in the order first met. {"1001"}
    // means only that account's own layout is loaded; {"PATTERN"} means only the standard one.
    QStringList itemUsers() {
        QStringList users;
        ds::Dataset* items = m_dm->CDSFormItem;
        for (int r = 1; r <= items->recordCount(); ++r)
            users << items->valueAt(r, items->fieldIndex("FORMUSER")).toString().trimmed();
        users.removeDuplicates();
        return users;
    }
    // Replaces the demo template's input fields. i = 0 gives ICNAME QRDBText001, order 1 and top
    // 20; each further field sits 40 lower.
    void addInputFields(const QStringList& captions) {
        db().execute(
            "DELETE FROM INPUTITEM WHERE COUNTRYSN = 'TW' AND CORPNO = '998' AND FORMNO = 'TWDEMO01'");
        for (int i = 0; i < captions.size(); ++i)
            insert("INPUTITEM", {{"COUNTRYSN", Value("TW")},
                                 {"CORPNO", Value("998")},
                                 {"FORMNO", Value("TWDEMO01")},
                                 {"ICNAME", Value(QString("QRDBText%1").arg(i + 1, 3, 10, QChar('0')))},
                                 {"CAPTION", Value(captions[i])},
                                 {"IIORDER", Value(qint64(i + 1))},
                                 {"DSTSORT", Value(qint64(i + 1))},
                                 {"IIETOP", Value(qint64(20 + 40 * i))}});
    }
};

void TestMainWindow::initTestCase() {
    QApplication::setFont(QFont("Noto Sans CJK TC", 10));
}

void TestMainWindow::init() {
    // The flag's meaning is not shown here; every case starts from a new demo directory.
    startUp(true);
    // The cases count the accounts they add: the demo's own account would be one more.
    db().execute("DELETE FROM ACCOUNT");
    // A new recorder each case, so message, question and error lists start empty.
    m_dialogs = std::make_unique<widgets::ScriptedDialogs>();
    m_opened.clear();
}

void TestMainWindow::cleanup() {
    m_w.reset();
    m_dialogs.reset();
    // An empty function drops any print routine a case installed, so a throwing replacement cannot
    // reach the next case.
    app::setKeyInPrint({});
    // The print host is released before the data module.
    m_prt.reset();
    m_dm.reset();
}

void TestMainWindow::institutionsKeepTheirKey() {
    addForm(kSecondCorp, "第二範例銀行", "F2", "BANK");
    openWindow();
    auto* box = get<QComboBox>("CBForm");
    // The demo institution plus the second one; none is chosen at first, and the box shows its
    // placeholder text.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->placeholderText(), QString("請選擇表格來源"));
    chooseInstitution(kSecondCorp);
    QCOMPARE(box->currentText(), kSecondCorp + "第二範例銀行");
    QCOMPARE(m_dm->sel._CorpNO, kSecondCorp);
    QCOMPARE(m_dm->sel._CorpType, QString("BANK"));
    // Choosing an institution selects its only template, F2, at once.
    QCOMPARE(m_dm->sel._FormNO, QString("F2"));
    QCOMPARE(get<QTableView>("DBGForm")->model()->rowCount(), 1);
    chooseInstitution("998");
    // The demo number is padded to 12 characters before the name.
    QCOMPARE(box->currentText(), QString("998         青嵐範例商業銀行"));
    QCOMPARE(m_dm->sel._FormNO, QString("TWDEMO01"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::accountOwnLayoutThenPattern() {
    addAccount("998", "A01", "甲公司", "1001");
    addAccount("998", "A02", "乙公司", "1002");
    openWindow();
    chooseInstitution("998");
    QCOMPARE(get<QTableView>("DBGAcc")->model()->rowCount(), 2);
    // Account 1001 gets its own layout.
    clickRow("DBGAcc", 0);
    // Answers yes to the one question the copy command asks.
    m_dialogs->answerQuestions({true});
    get<QPushButton>("LabCopyForm")->click();
    QCOMPARE(m_dialogs->questions().value(0).text, QString("要產生： 1001 這個帳號專用的表格設定檔? "));
    // Marks the account's own items so the loaded layout can be told apart from the pattern.
    db().execute("UPDATE FORMITEM SET QRVALUE = 'own' WHERE FORMUSER = '1001'");
    const int patternItems =
        one("SELECT COUNT(*) FROM FORMITEM WHERE FORMNO = 'TWDEMO01' AND FORMUSER = 'PATTERN'").toInt();

    // The form row is clicked again before the account, so the items are loaded afresh for the
    // account selected.
    clickRow("DBGForm", 0);
    clickRow("DBGAcc", 0);
    QCOMPARE(m_dm->sel._FormUser, QString("1001"));
    QCOMPARE(itemUsers(), QStringList{"1001"});
    QCOMPARE(m_dm->CDSFormItem->trimmed("QRVALUE"), QString("own"));
    // The account without a layout of its own prints the standard items again.
    clickRow("DBGAcc", 1);
    QCOMPARE(m_dm->sel._FormUser, QString("PATTERN"));
    QCOMPARE(m_dm->sel._ACCNO, QString("1002"));
    QCOMPARE(m_dm->sel._ORGNAME, QString("乙公司"));
    QCOMPARE(itemUsers(), QStringList{"PATTERN"});
    QCOMPARE(m_dm->CDSFormItem->recordCount(), patternItems);
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::otherInstitutionAfterOwnLayout() {
    addForm(kSecondCorp, "第二範例銀行", "F2", "BANK");
    addAccount("998", "A01", "甲公司", "1001");
    openWindow();
    chooseInstitution("998");
    clickRow("DBGAcc", 0);
    m_dialogs->answerQuestions({true});
    get<QPushButton>("LabCopyForm")->click();
    clickRow("DBGAcc", 0);
    QCOMPARE(m_dm->sel._FormUser, QString("1001"));
    // Another institution drops the account's own layout and goes back to PATTERN.
    chooseInstitution(kSecondCorp);
    QCOMPARE(m_dm->sel._FormUser, QString("PATTERN"));
    QCOMPARE(get<QTableView>("DBGForm")->model()->rowCount(), 1);
    QCOMPARE(m_dm->sel._FormNO, QString("F2"));
}

void TestMainWindow::copyForm_data() {
    QTest::addColumn<QString>("accno");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("copied");
    // An account with no number gets no question, only an information.
    QTest::newRow("account row without an account number") << QString() << true << 0;
    QTest::newRow("cancelled") << QString("1001") << false << 0;
    QTest::newRow("copied") << QString("1001") << true << 1;
}

void TestMainWindow::copyForm() {
    QFETCH(QString, accno);
    QFETCH(bool, answer);
    QFETCH(int, copied);
    addAccount("998", "A01", "甲公司", accno);
    // An old copy of the account is replaced, not added to.
    db().execute("INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRNAME) "
                 "VALUES ('TW', '998', 'TWDEMO01', '1001', 'QRLabel999')");
    openWindow();
    // Without a template list the command asks for one.
    get<QPushButton>("LabCopyForm")->click();
    QCOMPARE(m_dialogs->informations().value(0), app::kNeedsTemplate);
    // Cleared so the following checks count only dialogs from the second use of the command.
    m_dialogs->clear();
    chooseInstitution("998");
    clickRow("DBGAcc", 0);
    m_dialogs->answerQuestions({answer});
    get<QPushButton>("LabCopyForm")->click();
    const int pattern =
        one("SELECT COUNT(*) FROM FORMITEM WHERE FORMNO = 'TWDEMO01' AND FORMUSER = 'PATTERN'").toInt();
    const int own =
        one("SELECT COUNT(*) FROM FORMITEM WHERE FORMNO = 'TWDEMO01' AND FORMUSER = '1001'").toInt();
    if (accno.isEmpty()) {
        QCOMPARE(m_dialogs->questions().size(), 0);
        QCOMPARE(m_dialogs->informations().size(), 1);
    }
    if (copied) {
        QCOMPARE(own, pattern);
        QCOMPARE(one("SELECT COUNT(*) FROM FORMITEM WHERE FORMUSER = '1001' AND QRNAME = 'QRLabel999'"),
                 QString("0"));
        // Every copied item has a number of its own.
        QCOMPARE(one("SELECT COUNT(DISTINCT FINO) FROM FORMITEM"), one("SELECT COUNT(*) FROM FORMITEM"));
        QCOMPARE(m_dm->sel._FormUser, QString("1001"));
        QCOMPARE(itemUsers(), QStringList{"1001"});
    } else {
        // Without a copy, the stale row is the only item of user 1001.
        QCOMPARE(own, 1);
    }
    // The connection stays open and holds no temporary rows.
    QVERIFY(m_dm->isConnected());
    QCOMPARE(one("SELECT COUNT(*) FROM FORMITEMTEMP"), QString("0"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::organisationsShowTheirLastRow() {
    // Type CORP: the account grid lists one row per organisation.
    addForm("996", "範例公司", "F6", "CORP");
    addAccount("996", "O1", "丙公司", "x1");
    addAccount("996", "O1", "丙公司", "x2");
    addAccount("996", "O2", "丁公司", "y1");
    addAccount("996", "O1", "丙公司", "x3");
    // After this, O1 has x2, x3 and x4 and O2 has y1: four accounts, two grid rows.
    db().execute("DELETE FROM ACCOUNT WHERE ACCNO = 'x1'");
    addAccount("996", "O1", "丙公司", "x4"); // may take the freed record slot
    openWindow();
    chooseInstitution("996");
    QVERIFY(m_w->templateState().accountsPerOrganisation);
    auto* grid = get<QTableView>("DBGAcc");
    QCOMPARE(grid->model()->rowCount(), 2);
    // O1's row shows x4, the account added last, even though it may be stored in x1's old slot.
    QCOMPARE(m_dm->CDSAcc->valueAt(1, m_dm->CDSAcc->fieldIndex("ACCNO")).toString().trimmed(), QString("x4"));
    QCOMPARE(m_dm->CDSAcc->valueAt(2, m_dm->CDSAcc->fieldIndex("ACCNO")).toString().trimmed(), QString("y1"));
    // Per organisation the deposit type and account number columns are hidden.
    QVERIFY(grid->isColumnHidden(m_dm->CDSAcc->fieldIndex("ACCNO")));
    QVERIFY(grid->isColumnHidden(m_dm->CDSAcc->fieldIndex("DEPOSITTYPES")));
    QVERIFY(!grid->isColumnHidden(m_dm->CDSAcc->fieldIndex("ORGNAME")));
    // A bank's accounts show them.
    addAccount("998", "A01", "甲公司", "1001");
    chooseInstitution("998");
    // The demo institution is a bank, so its accounts are listed one by one.
    QVERIFY(!m_w->templateState().accountsPerOrganisation);
    QVERIFY(!grid->isColumnHidden(m_dm->CDSAcc->fieldIndex("ACCNO")));
}

void TestMainWindow::printOptionsAndSaveOnly() {
    // PRTNO 1 on the crossed-cheque item leaves it off the paper, so its box starts unchecked;
    // PRTNO 0 on the non-negotiable item starts its box checked.
    db().execute(
        "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRNAME, QRCAPTION, QRVALUE, PRTNO) "
        "VALUES ('TW', '998', 'TWDEMO01', 'PATTERN', 'QRLabel050', 'CrossedCheck', '', 1)");
    db().execute(
        "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRNAME, QRCAPTION, QRVALUE, PRTNO) "
        "VALUES ('TW', '998', 'TWDEMO01', 'PATTERN', 'QRLabel051', 'Nonnegotiable', '禁止背書轉讓字樣', 0)");
    addAccount("998", "A01", "甲公司", "1001");
    addInputFields({"受款人", "金額"});
    openWindow();
    chooseInstitution("998");
    clickRow("DBGAcc", 0);
    QVERIFY(m_w->_Check);
    QVERIFY(!get<QGroupBox>("GBCheck")->isHidden());
    auto* crossed = get<QCheckBox>("CBCrossedCheck");
    auto* nonneg = get<QCheckBox>("CBNonnegotiable");
    QVERIFY(!crossed->isHidden());
    QVERIFY(!crossed->isChecked()); // PRTNO 1: off the paper
    QVERIFY(nonneg->isChecked());
    QCOMPARE(nonneg->text(), QString("禁止背書轉讓"));

    crossed->setChecked(true);
    nonneg->setChecked(false);
    // With save-to-record checked, the print button only files the key-in rows.
    get<QCheckBox>("CBKeyInSaveToDSTRecord")->setChecked(true);
    get<QLineEdit>("EditDSTSRC_ORGName")->setText("三月份貨款");
    // Two identical rows; both are kept, none is merged.
    setRows("DSTSRC", {{"台灣範例實業", "12345"}, {"台灣範例實業", "12345"}});
    get<QPushButton>("ButPrint")->click();
    QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join("\n")));
    QVERIFY(!m_w->_Printing);
    // Pressing print writes the boxes back: crossed now prints (0), non-negotiable no longer (1).
    QCOMPARE(one("SELECT PRTNO FROM FORMITEM WHERE QRCAPTION = 'CrossedCheck'"), QString("0"));
    QCOMPARE(one("SELECT PRTNO FROM FORMITEM WHERE QRCAPTION = 'Nonnegotiable'"), QString("1"));
    // Both key-in rows filed under one stamp with the description; nothing printed.
    const fb::Result rec = db().execute("SELECT ORGNO, ORGNAME, COUNTRYSN, CORPNO, FORMNO, ACCNO, A1, A2 "
                                        "FROM DSTRECORD ORDER BY ITEM_NO");
    QCOMPARE(rec.rows.size(), 2);
    for (const fb::Row& r : rec.rows) {
        QCOMPARE(r[0].toString(), rec.rows[0][0].toString());
        // The stamp has the form yyyy/MM/dd HH:mm:ss, and both rows carry the same one.
        QVERIFY(QDateTime::fromString(r[0].toString(), "yyyy/MM/dd HH:mm:ss").isValid());
        QCOMPARE(r[1].toString().trimmed(), QString("三月份貨款"));
        QCOMPARE(r[2].toString().trimmed() + "/" + r[3].toString() + "/" + r[4].toString(),
                 QString("TW/998/TWDEMO01"));
        QCOMPARE(r[5].toString().trimmed(), QString("1001"));
        QCOMPARE(r[6].toString(), QString("台灣範例實業"));
    }
    // The key-in did not go through DS.
    QCOMPARE(one("SELECT COUNT(*) FROM DS"), QString("0"));
    auto* records = get<QTableView>("DBGDSTRECORD");
    QCOMPARE(records->model()->rowCount(), 2);
    // The record grid's columns: the time, then the captions of the input fields.
    QCOMPARE(records->model()->headerData(m_dm->CDSDSTRec->fieldIndex("ORGNO"), Qt::Horizontal).toString(),
             QString("列印記錄時間"));
    QCOMPARE(records->model()->headerData(m_dm->CDSDSTRec->fieldIndex("A2"), Qt::Horizontal).toString(),
             QString("金額"));
    // Only two input fields exist, so A3 and the description column ORGNAME are hidden.
    QVERIFY(records->isColumnHidden(m_dm->CDSDSTRec->fieldIndex("A3")));
    QVERIFY(records->isColumnHidden(m_dm->CDSDSTRec->fieldIndex("ORGNAME")));
    // Another description lists none of them.
    get<QLineEdit>("EditDSTSRC_ORGName")->setText("四月份");
    get<QPushButton>("ButDSTRecordQuery")->click();
    // The record list is filtered by the description, and no record has 四月份.
    QCOMPARE(records->model()->rowCount(), 0);
}

void TestMainWindow::printFailureKeepsButtonAlive() {
    openWindow();
    chooseInstitution("998");
    auto* print = get<QPushButton>("ButPrint");
    // The key-in print fails: its own message, and the button works again.
    print->click();
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors()[0] != app::kTextInNumberField);
    QVERIFY(!m_w->_Printing);
    int runs = 0;
    // Replaces the key-in print routine; runs counts calls, and each version throws a different
    // kind of error.
    app::setKeyInPrint([&](TDM&, TFormPrt*, const app::WindowPrintRequest& r) {
        ++runs;
        QCOMPARE(r.copies, 3);
        // Code 335544334 is the database conversion error, which the window turns into
        // kTextInNumberField.
        throw fb::DbError("conversion error from string \"abc\"", 335544334);
    });
    // Zero copies are raised to 1 in the copies box.
    m_w->setCopies(0);
    QCOMPARE(get<QSpinBox>("EditCopies")->value(), 1);
    m_w->setCopies(3);
    print->click();
    QCOMPARE(runs, 1);
    QCOMPARE(m_dialogs->errors().value(1), app::kTextInNumberField);
    QVERIFY(!m_w->_Printing);
    app::setKeyInPrint([&](TDM&, TFormPrt*, const app::WindowPrintRequest&) {
        ++runs;
        // A ChainError's own text is shown as it is.
        throw processing::ChainError("金額太長");
    });
    print->click();
    QCOMPARE(runs, 2);
    QCOMPARE(m_dialogs->errors().value(2), QString("金額太長"));
    QVERIFY(!m_w->_Printing);
    app::setKeyInPrint([&](TDM&, TFormPrt*, const app::WindowPrintRequest&) {
        ++runs;
        // Any other exception shows its what() text.
        throw std::runtime_error("out of paper memory");
    });
    print->click();
    QCOMPARE(runs, 3);
    QCOMPARE(m_dialogs->errors().value(3), QString("out of paper memory"));
    // After every failure the printing flag is cleared, so the button accepts the next click.
    QVERIFY(!m_w->_Printing);
}

void TestMainWindow::textInNumberField_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<long>("gds");
    QTest::addColumn<bool>("numberField");
    // Kind 0 builds a database error from message and code, kind 1 an input error. Only the
    // database error with code 335544334 and the two parameter messages refused before the
    // database count as text in a number field; the lock conflict does not.
    QTest::newRow("database conversion") << 0 << "conversion error from string \"abc\"" << 335544334L << true;
    QTest::newRow("refused before the database") << 0 << "第 1 個參數的值 'abc' 不是數字" << 0L << true;
    QTest::newRow("not a whole number") << 0 << "第 2 個參數的值 1.5 不是整數" << 0L << true;
    QTest::newRow("lock conflict") << 0 << "lock conflict on no wait transaction" << 335544345L << false;
    // An input error keeps its own text even though it also says 不是數字.
    QTest::newRow("file") << 1 << "不是數字" << 0L << false;
}

void TestMainWindow::textInNumberField() {
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(long, gds);
    QFETCH(bool, numberField);
    if (kind == 0) {
        const fb::DbError e(message, gds);
        QCOMPARE(app::isTextInNumberField(e), numberField);
        // A database error is replaced by kTextInNumberField only when classified as one;
        // otherwise its message stays.
        QCOMPARE(app::printFailureMessage(e), numberField ? app::kTextInNumberField : message);
    } else {
        const quillon::InputError e(message);
        QCOMPARE(app::isTextInNumberField(e), numberField);
        QCOMPARE(app::printFailureMessage(e), message);
    }
}

void TestMainWindow::savedRecordRecallAndRemove() {
    addAccount("998", "A01", "甲公司", "1001");
    openWindow();
    chooseInstitution("998");
    clickRow("DBGAcc", 0);
    get<QCheckBox>("CBKeyInSaveToDSTRecord")->setChecked(true);
    setRows("DSTSRC", {{"甲", "100"}});
    get<QPushButton>("ButPrint")->click();
    setRows("DSTSRC", {{"乙", "200"}});
    // A second save in the same second would share the first one's stamp.
    QTest::qWait(1100);
    get<QPushButton>("ButPrint")->click();
    auto* records = get<QTableView>("DBGDSTRECORD");
    QCOMPARE(records->model()->rowCount(), 2);
    // The newest save lists first, so grid row 0 is 乙.
    QCOMPARE(m_dm->CDSDSTRec->valueAt(1, m_dm->CDSDSTRec->fieldIndex("A1")).toString(), QString("乙"));
    // Recalling empties the key-in rows and keeps the record current.
    int recalled = 0;
    app::KeyInHooks hooks;
    hooks.recallRecord = [&] { ++recalled; };
    m_w->setKeyInHooks(hooks);
    // Grid row 1 is the older save, 甲.
    clickRow("DBGDSTRECORD", 1);
    QCOMPARE(recalled, 1);
    // _DSTRECTIME takes the clicked record's stamp from ORGNO.
    QCOMPARE(m_dm->_DSTRECTIME, m_dm->CDSDSTRec->trimmed("ORGNO"));
    QCOMPARE(m_dm->CDSDSTRec->trimmed("A1"), QString("甲"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTSRC"), QString("0"));
    // Removing asks first; Cancel keeps it.
    m_dialogs->answerQuestions({false, true});
    emit records->doubleClicked(records->currentIndex());
    // The question joins the record's first two fields with " ~ ".
    QCOMPARE(m_dialogs->questions().value(0).text, QString("確定要將 甲 ~ 100記錄移除?"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), QString("2"));
    emit records->doubleClicked(records->currentIndex());
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), QString("1"));
    QCOMPARE(one("SELECT A1 FROM DSTRECORD"), QString("乙"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::menuLabels() {
    openWindow();
    auto* menu = get<QTabWidget>("PCMenu");
    QStringList tabs;
    // Only visible tabs are collected; hidden ones are left out of the expected list.
    for (int i = 0; i < menu->count(); ++i)
        if (menu->isTabVisible(i))
            tabs << menu->tabText(i);
    QCOMPARE(tabs, (QStringList{"常用", "檔案", "表格", "紀錄", "支援"}));
    QCOMPARE(menu->currentIndex(), 0);
    QCOMPARE(get<QTabWidget>("PC1")->tabText(get<QTabWidget>("PC1")->currentIndex()), QString("可用表格"));
    // Screens not in this version: shown, disabled, saying so.
    for (const char* name : {"LabExchange", "LabDataIO"}) {
        auto* b = get<QPushButton>(name);
        QVERIFY2(!b->isEnabled(), qPrintable(name));
        QVERIFY2(!b->toolTip().isEmpty(), qPrintable(name));
    }
    // The record browser needs a template that keeps a field.
    QVERIFY(!get<QPushButton>("LabPrtRecord")->isEnabled());
    QVERIFY(get<QPushButton>("LabCopyForm")->isEnabled());
    QVERIFY(get<QPushButton>("LabManage")->isEnabled());
    // The web button goes through the URL opener, whose first recorded URL must be kWebSite.
    get<QPushButton>("LabWeb")->click();
    QCOMPARE(m_opened.value(0), QUrl(TFormReport::kWebSite));
    // "?" opens the help document of the program directory.
    const QString built = QFileInfo(QUILLON_EXE).absolutePath() + "/Help/Getting Started.pdf";
    QFile pdf(built);
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(built));
    QVERIFY(pdf.read(4) == "%PDF");
    QDir(m_dir).mkpath("Help");
    // The copy under m_dir is what "?" must open, not the built one.
    QVERIFY(QFile::copy(built, m_dir + "/Help/Getting Started.pdf"));
    get<QPushButton>("BBtnHelp")->click();
    QCOMPARE(m_opened.value(1), QUrl::fromLocalFile(m_dir + "/Help/Getting Started.pdf"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

// "客戶管理" always, "物品管理" for a template with a product lookup; the window's lists show what
// the screens changed.
void TestMainWindow::customersAndProducts() {
    addAccount("998", "A01", "甲公司", "1001");
    openWindow();
    chooseInstitution("998");
    QVERIFY(get<QPushButton>("LabCustomer")->isEnabled());
    // The demo template has no product lookup yet, so 物品管理 starts disabled.
    QVERIFY(!get<QPushButton>("LabProducts")->isEnabled());
    const int customers = get<QTableView>("DBGCus")->model()->rowCount();
    QString opened;
    // The screen runs modally, so this zero-delay timer fires inside its event loop. If the modal
    // widget is not the customer screen, nothing happens and the title check below fails.
    QTimer::singleShot(0, this, [&] {
        auto* screen = qobject_cast<TFormCustomer1*>(QApplication::activeModalWidget());
        if (!screen)
            return;
        opened = screen->windowTitle();
        m_dm->CDSCustomer->append();
        m_dm->CDSCustomer->setValue("CUSTNO", Value("NEW01"));
        m_dm->CDSCustomer->setValue("CUSTNAME", Value("新客戶"));
        // Posts the new customer and then closes with reject; the posted row must still show in
        // the window's list.
        screen->ToButPostClick();
        screen->reject();
    });
    get<QPushButton>("LabCustomer")->click();
    QCOMPARE(opened, QString("客戶管理"));
    QCOMPARE(get<QTableView>("DBGCus")->model()->rowCount(), customers + 1);
    // A SQLTXT row with STABLE PRODUCTS gives the template a product lookup; clicking the form row
    // again reloads that state.
    insert("SQLTXT", {{"COUNTRYSN", Value("TW")},
                      {"CORPNO", Value("998")},
                      {"FORMNO", Value("TWDEMO01")},
                      {"STABLE", Value("PRODUCTS")}});
    clickRow("DBGForm", 0);
    QVERIFY(get<QPushButton>("LabProducts")->isEnabled());
    opened.clear();
    QTimer::singleShot(0, this, [&] {
        auto* screen = qobject_cast<TFormProducts*>(QApplication::activeModalWidget());
        if (!screen)
            return;
        opened = screen->windowTitle();
        screen->ToButAppendClick();
        // The new product's first column gets P77, which the window's product grid must show after
        // the screen closes.
        screen->DBGProducts->model()->setData(screen->DBGProducts->currentIndex(), "P77");
        screen->ToButPostClick();
        screen->reject();
    });
    get<QPushButton>("LabProducts")->click();
    QCOMPARE(opened, QString("物品管理"));
    QCOMPARE(get<QTableView>("DBGProducts")->model()->rowCount(), 1);
    QCOMPARE(get<QTableView>("DBGProducts")->model()->index(0, 0).data().toString().trimmed(),
             QString("P77"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::restoreSelection() {
    addForm(kSecondCorp, "第二範例銀行", "F2", "BANK");
    addAccount(kSecondCorp, "A01", "甲公司", "2001");
    addAccount(kSecondCorp, "A02", "乙公司", "2002");
    db().execute("INSERT INTO FORM (COUNTRYSN, CORPNO, CORP, FORMNO, FORMNAME, FORMUSER, KI_HANDLE) "
                 "VALUES ('TW', ?, '第二範例銀行', 'F3', 'F3 表格', 'PATTERN', 'T')",
                 {Value(kSecondCorp)});
    openWindow();
    chooseInstitution(kSecondCorp);
    // Form row 1 is F3 and account row 1 is 2002.
    clickRow("DBGForm", 1);
    clickRow("DBGAcc", 1);
    QCOMPARE(m_dm->sel._FormNO, QString("F3"));
    for (const bool exchange : {false, true}) {
        m_w->AcRememberSelection();
        QCOMPARE(m_w->_FormNOValue, QString("F3"));
        // Account record numbers count from 1, so the second account is 2.
        QCOMPARE(m_w->_RecNO, 2);
        // The screen adds a template that sorts before the current one.
        db().execute(QString("INSERT INTO FORM (COUNTRYSN, CORPNO, CORP, FORMNO, FORMNAME, FORMUSER) "
                             "VALUES ('TW', ?, '第二範例銀行', 'F0%1', 'new', 'PATTERN')")
                         .arg(int(exchange)),
                     {Value(kSecondCorp)});
        // F00 or F01 sorts before F3 and shifts the form rows, yet F3 and the second account must
        // be chosen again.
        m_w->AcRestoreSelection(exchange);
        QCOMPARE(get<QComboBox>("CBForm")->currentText(), kSecondCorp + "第二範例銀行");
        QCOMPARE(m_dm->CDSForm->trimmed("FORMNO"), QString("F3"));
        QCOMPARE(m_dm->sel._FormNO, QString("F3"));
        QCOMPARE(m_dm->CDSAcc->recNo(), 2);
        QCOMPARE(m_dm->sel._ACCNO, QString("2002"));
    }
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestMainWindow::restoreWithoutInstitution() {
    openWindow();
    m_w->AcRememberSelection();
    // With no institution remembered, restoring only informs, and the form and account lists stay
    // closed.
    m_w->AcRestoreSelection(false);
    QCOMPARE(m_dialogs->informations(), QStringList{app::kChooseInstitution});
    QVERIFY(!m_dm->CDSForm->isOpen());
    QVERIFY(!m_dm->CDSAcc->isOpen());
    QCOMPARE(get<QComboBox>("CBForm")->currentIndex(), -1);
}

void TestMainWindow::printRecordBrowser() {
    addForm(kSecondCorp, "第二範例銀行", "F2", "BANK");
    addAccount(kSecondCorp, "A01", "甲公司", "2001");
    addAccount(kSecondCorp, "A02", "乙公司", "2002");
    openWindow();
    chooseInstitution(kSecondCorp);
    clickRow("DBGForm", 0);
    clickRow("DBGAcc", 1);
    // Enabled only when an input field of the template keeps a value.
    QVERIFY(!get<QPushButton>("LabPrtRecord")->isEnabled());
    // An input field stored in PRTRECORD.MONEY1 makes the browser available once the form is
    // clicked again.
    insert("INPUTITEM", {{"COUNTRYSN", Value("TW")},
                         {"CORPNO", Value(kSecondCorp)},
                         {"FORMNO", Value("F2")},
                         {"ICNAME", Value("QRDBText001")},
                         {"CAPTION", Value("金額")},
                         {"IIORDER", Value(qint64(1))},
                         {"DSTSORT", Value(qint64(1))},
                         {"STOREFIELD", Value("MONEY1")},
                         {"STORETABLE", Value("PRTRECORD")}});
    clickRow("DBGForm", 0);
    clickRow("DBGAcc", 1);
    QVERIFY(get<QPushButton>("LabPrtRecord")->isEnabled());
    const TDM::Selection before = m_dm->sel;
    QString opened;
    // The browser is modal: clicking another account there changes the selection until it closes.
    QTimer::singleShot(0, this, [&] {
        auto* screen = qobject_cast<TFormPrtRecord*>(QApplication::activeModalWidget());
        if (!screen)
            return;
        opened = screen->windowTitle();
        // The browser's own account list changes the selection while it is open; the title gets
        // the account number then selected.
        screen->DBGACCClick(1);
        opened += " " + m_dm->sel._ACCNO;
        screen->reject();
    });
    get<QPushButton>("LabPrtRecord")->click();
    QCOMPARE(opened, QString("套印記錄管理 2001"));
    // After the browser closes, the account, institution, template and grid positions are back as
    // they were before.
    QCOMPARE(m_dm->sel._ACCNO, before._ACCNO);
    QCOMPARE(m_dm->sel._CorpNO, before._CorpNO);
    QCOMPARE(m_dm->sel._FormNO, QString("F2"));
    QCOMPARE(m_dm->CDSAcc->recNo(), 2);
    QCOMPARE(m_dm->CDSForm->trimmed("FORMNO"), QString("F2"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::keyInDesigner() {
    addForm(kSecondCorp, "第二範例銀行", "F2", "BANK");
    // F2's first item gets a caption and a second item 金額 is added, so the designer has two fields
    // to create.
    db().execute("UPDATE FORMITEM SET QRCAPTION = '受款人' WHERE FORMNO = 'F2'");
    db().execute(
        "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRNAME, QRCAPTION, QRVALUE, DSTSORT, "
        "PRTNO) VALUES ('TW', ?, 'F2', 'PATTERN', 'QRDBText002', '金額', 'x', 2, 0)",
        {Value(kSecondCorp)});
    openWindow();
    QVERIFY(get<QPushButton>("LabKeyInDP")->isEnabled());
    // A template without input rows opens the designer by itself, which creates its fields.
    QStringList shown;
    auto closeDesigner = [&](const std::function<void(TFormKeyInDP1&)>& work) {
        // work is captured by value: the lambda passed to closeDesigner is a temporary that is
        // gone before the timer fires.
        QTimer::singleShot(0, this, [&, work] {
            auto* screen = qobject_cast<TFormKeyInDP1*>(QApplication::activeModalWidget());
            if (!screen)
                return;
            shown << screen->windowTitle();
            work(*screen);
            screen->reject();
        });
    };
    closeDesigner([](TFormKeyInDP1&) {});
    chooseInstitution(kSecondCorp);
    QCOMPARE(shown, QStringList{"輸入介面設計"});
    QCOMPARE(m_dm->sel._FormNO, QString("F2"));
    // The captions follow the items' DSTSORT order, 1 then 2.
    QCOMPARE(m_w->templateState().inputCaptions, (QStringList{"受款人", "金額"}));
    // "輸入介面": the second field moved to the top; the key-in follows the new order.
    closeDesigner([](TFormKeyInDP1& screen) { screen.design().moveField(1, 0); });
    get<QPushButton>("LabKeyInDP")->click();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(m_w->templateState().inputCaptions, (QStringList{"金額", "受款人"}));
    // The designer was closed with reject, yet QRDBText002's new order 1 is already in INPUTITEM.
    QCOMPARE(one("SELECT IIORDER FROM INPUTITEM WHERE FORMNO = 'F2' AND ICNAME = 'QRDBText002'"),
             QString("1"));
    QCOMPARE(m_dm->sel._FormNO, QString("F2"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::numberRegistration() {
    db().execute("DELETE FROM ACCOUNT");
    addForm("000", "自家表格", "F9", "CORP");
    addForm(kSecondCorp, "第二範例銀行", "F2", "BANK");
    openWindow();
    bool registered = false;
    app::KeyInHooks hooks;
    // The hook decides whether the template registers numbers. The button follows it only after
    // the form row is clicked again.
    hooks.formCodeReg = [&] { return registered; };
    m_w->setKeyInHooks(hooks);
    QString shown;
    auto closeScreen = [&] {
        QTimer::singleShot(0, this, [&] {
            auto* screen = qobject_cast<TFormNOReg1*>(QApplication::activeModalWidget());
            if (!screen)
                return;
            shown = screen->findChild<QLabel*>("LabNO")->text() + " " +
                    screen->findChild<QLabel*>("LabFormNO")->text();
            screen->reject();
        });
    };
    // Institution "000" without an account: the account comes first.
    chooseInstitution("000");
    clickRow("DBGForm", 0);
    QVERIFY(!get<QPushButton>("LabNOReg")->isEnabled());
    registered = true;
    clickRow("DBGForm", 0);
    QVERIFY(get<QPushButton>("LabNOReg")->isEnabled());
    QVERIFY(m_dm->CDSAcc->isEmpty());
    closeScreen();
    // With no account, the command only informs and the registration screen never opens.
    get<QPushButton>("LabNOReg")->click();
    QCOMPARE(m_dialogs->informations(), QStringList{"請先執行「常用 > 基本資料」增加帳號內容。"});
    QVERIFY(shown.isEmpty());
    // Lets the still-pending timer from the first closeScreen fire while no screen is open, so it
    // cannot act during the second command.
    QTest::qWait(10);

    // A bank's template with an account: the screen for that account.
    addAccount(kSecondCorp, "A01", "甲公司", "2001");
    chooseInstitution(kSecondCorp);
    clickRow("DBGForm", 0);
    clickRow("DBGAcc", 0);
    QVERIFY(get<QPushButton>("LabNOReg")->isEnabled());
    closeScreen();
    get<QPushButton>("LabNOReg")->click();
    // The screen's labels show the account number and the template number.
    QCOMPARE(shown, QString("2001 F2"));
    QCOMPARE(m_dialogs->informations().size(), 1);
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::restoreAfterOrganisations_data() {
    QTest::addColumn<QString>("corp");
    QTest::addColumn<QString>("type");
    QTest::newRow("bank: by account number") << QString("998") << QString("BANK");
    QTest::newRow("company: by organisation") << QString("996") << QString("CORP");
}

void TestMainWindow::restoreAfterOrganisations() {
    QFETCH(QString, corp);
    QFETCH(QString, type);
    // 998 is already in the demo database; only the company institution 996 is added.
    if (corp != "998")
        addForm(corp, "範例公司", "F6", type);
    addAccount(corp, "B01", "乙公司", "5001");
    addAccount(corp, "C01", "丙公司", "6001");
    openWindow();
    chooseInstitution(corp);
    clickRow("DBGAcc", 1);
    QCOMPARE(m_dm->sel._ACCNO, QString("6001"));
    // The organisation screen adds an account that sorts first.
    addAccount(corp, "A01", "甲公司", "4001");
    m_w->AcRestoreAfterOrganisations();
    QCOMPARE(get<QTableView>("DBGAcc")->model()->rowCount(), 3);
    QCOMPARE(m_dm->CDSAcc->recNo(), 3);
    // Restoring finds the same account again (6001, organisation C01) instead of keeping the old
    // row number.
    QCOMPARE(m_dm->sel._ACCNO, QString("6001"));
    QCOMPARE(m_dm->sel._ORGNO, QString("C01"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::closingCleanUp() {
    // A customer with an empty number and a template item with an empty country are what closing
    // removes; C1 must stay.
    insert("CUSTOMER", {{"CUSTNO", Value("")}, {"CUSTNAME", Value("空白")}});
    insert("CUSTOMER", {{"CUSTNO", Value("C1")}, {"CUSTNAME", Value("客戶")}});
    insert("FORMITEM", {{"COUNTRYSN", Value("")}, {"QRNAME", Value("QRLabel001")}});
    const QString file = m_dm->SQLConnection1.database();
    openWindow();
    QVERIFY(m_w->close());
    QVERIFY(!m_w->isVisible());
    // Closing also disconnects, so the checks below use a connection of their own.
    QVERIFY(!m_dm->isConnected());
    QVERIFY(m_dialogs->errors().isEmpty());
    fb::Connection c;
    c.open(data::connectOptions(m_dir));
    QCOMPARE(c.execute("SELECT COUNT(*) FROM CUSTOMER").rows[0][0].toString(), QString("1"));
    QCOMPARE(c.execute("SELECT COUNT(*) FROM FORMITEM WHERE COUNTRYSN = ''").rows[0][0].toString(),
             QString("0"));
    c.close();
    Q_UNUSED(file);
}

void TestMainWindow::closingCleanUpFailure() {
    // The trigger makes every customer delete raise E_KEEP, so the closing clean-up fails partway.
    db().execute("CREATE EXCEPTION E_KEEP '客戶資料受保護'");
    db().execute("CREATE TRIGGER CUSTOMER_KEEP FOR CUSTOMER ACTIVE BEFORE DELETE POSITION 0 AS "
                 "BEGIN EXCEPTION E_KEEP; END");
    insert("CUSTOMER", {{"CUSTNO", Value("")}, {"CUSTNAME", Value("空白")}});
    insert("FORMITEM", {{"COUNTRYSN", Value("")}, {"QRNAME", Value("QRLabel001")}});
    openWindow();
    // The window still closes and disconnects, and shows one error holding the exception's text.
    QVERIFY(m_w->close());
    QVERIFY(!m_w->isVisible());
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY2(m_dialogs->errors()[0].contains("客戶資料受保護"), qPrintable(m_dialogs->errors()[0]));
    QVERIFY(!m_dm->isConnected());
    // One transaction: nothing of the clean-up was kept.
    fb::Connection c;
    c.open(data::connectOptions(m_dir));
    QCOMPARE(c.execute("SELECT COUNT(*) FROM FORMITEM WHERE COUNTRYSN = ''").rows[0][0].toString(),
             QString("1"));
    c.close();
}

void TestMainWindow::narrowLayoutAndProducts() {
    addAccount("998", "A01", "甲公司", "1001");
    openWindow();
    chooseInstitution("998");
    auto* pages = get<QTabWidget>("PC1");
    const int products = pages->indexOf(m_w->findChild<QWidget*>("TSProducts"));
    QVERIFY(!pages->isTabVisible(products));
    QVERIFY(!m_dm->_StaticText);
    // Without fixed texts on the input screen the right panel is 672 wide and the form grid 636.
    QCOMPARE(get<QWidget>("PanRight")->width(), 672);
    QCOMPARE(get<QTableView>("DBGForm")->width(), 636);
    // Fixed texts on the input screen: the narrow layout; a product lookup: the products page.
    db().execute("DELETE FROM INPUTITEM WHERE COUNTRYSN = 'TW' AND CORPNO = '998' AND FORMNO = 'TWDEMO01'");
    insert("INPUTITEM", {{"COUNTRYSN", Value("TW")},
                         {"CORPNO", Value("998")},
                         {"FORMNO", Value("TWDEMO01")},
                         {"ICNAME", Value("StaticText001")},
                         {"CAPTION", Value("說明")},
                         {"IIORDER", Value(qint64(1))},
                         {"IIETOP", Value(qint64(900))}});
    insert("SQLTXT", {{"COUNTRYSN", Value("TW")},
                      {"CORPNO", Value("998")},
                      {"FORMNO", Value("TWDEMO01")},
                      {"STABLE", Value("PRODUCTS")}});
    insert("PRODUCTS", {{"PNO", Value("P01")},
                        {"PNAME", Value("影印紙")},
                        {"PNUNIT", Value("包")},
                        {"PRICE", Value(120.0)}});
    clickRow("DBGForm", 0);
    QVERIFY(m_dm->_StaticText);
    QVERIFY(pages->isTabVisible(products));
    // With fixed texts the panel narrows to 416 and each of the four grids to 376.
    QCOMPARE(get<QWidget>("PanRight")->width(), 416);
    for (const char* grid : {"DBGForm", "DBGAcc", "DBGCus", "DBGProducts"})
        QCOMPARE(get<QTableView>(grid)->width(), 376);
    auto* form = get<QTableView>("DBGForm");
    QVERIFY(form->isColumnHidden(m_dm->CDSForm->fieldIndex("CORP")));
    QVERIFY(!form->isColumnHidden(m_dm->CDSForm->fieldIndex("FORMNAME")));
    auto* acc = get<QTableView>("DBGAcc");
    // The narrow layout also hides the account number and deposit type columns.
    QVERIFY(acc->isColumnHidden(m_dm->CDSAcc->fieldIndex("ACCNO")));
    QVERIFY(acc->isColumnHidden(m_dm->CDSAcc->fieldIndex("DEPOSITTYPES")));
    // The last field lies below the area: the panel grows and the area scrolls.
    QCOMPARE(get<QWidget>("Panel1")->height(), 1000);
    // A product clicked goes to the key-in runtime's product field.
    QString put;
    app::KeyInHooks hooks;
    hooks.putProduct = [&](const QString& v) { put = v; };
    m_w->setKeyInHooks(hooks);
    pages->setCurrentIndex(products);
    clickRow("DBGProducts", 0);
    // Product row 0 hands its number P01 to the putProduct hook.
    QCOMPARE(put, QString("P01"));
    QString dir = qEnvironmentVariable("QUILLON_TEST_ROOT");
    // Screenshots go beside the directory named by QUILLON_TEST_ROOT, or into m_dir when it is
    // unset.
    dir = dir.isEmpty() ? m_dir : QFileInfo(dir).absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    pages->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // The panel fills the viewport's width exactly, so the area needs no horizontal scroll bar.
    QCOMPARE(get<QWidget>("Panel1")->width(), get<QScrollArea>("ScrollBox1")->viewport()->width());
    QVERIFY(m_w->grab().save(dir + "/main-window-1280x800-narrow.png"));
    QVERIFY(m_dialogs->errors().isEmpty());
}

void TestMainWindow::gridHeights_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("accounts");
    QTest::addColumn<int>("customers");
    QTest::addColumn<int>("products");
    // At 737 and below the heights stay at 240, 536 and 568. From 738 the rows expect height −
    // 496, height − 200 and height − 168: 800 gives 304, 600 and 632.
    QTest::newRow("small") << 600 << 240 << 536 << 568;
    QTest::newRow("737") << 737 << 240 << 536 << 568;
    QTest::newRow("738") << 738 << 242 << 538 << 570;
    QTest::newRow("800") << 800 << 304 << 600 << 632;
    QTest::newRow("1000") << 1000 << 504 << 800 << 832;
}

void TestMainWindow::gridHeights() {
    QFETCH(int, height);
    QFETCH(int, accounts);
    QFETCH(int, customers);
    QFETCH(int, products);
    const app::GridHeights h = app::gridHeightsFor(height);
    QCOMPARE(h.accounts, accounts);
    QCOMPARE(h.customers, customers);
    QCOMPARE(h.products, products);
    openWindow();
    m_w->resize(1280, height);
    // The window's real account grid must match the computed height, and the data module records
    // the window's height.
    QCOMPARE(get<QTableView>("DBGAcc")->height(), accounts);
    QCOMPARE(m_dm->iTFormHeight, height);
}

void TestMainWindow::enterMovesOn() {
    openWindow();
    QApplication::setActiveWindow(m_w.get());
    get<QTabWidget>("PC1")->setCurrentIndex(2);
    auto* edit = get<QLineEdit>("EditDSTSRC_ORGName");
    edit->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    // Enter in the description field moves focus to the query button instead of doing anything in
    // the field.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), get<QPushButton>("ButDSTRecordQuery"));
}

void TestMainWindow::hundredThousandCustomers() {
    // 100000 customers numbered 000000 to 099999 by LPAD to six digits, named 客戶0 to 客戶99999.
    db().execute(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
        "WHILE (I < 100000) DO BEGIN "
        "INSERT INTO CUSTOMER (CUSTNO, CUSTNAME, ACCNO) VALUES (LPAD(:I, 6, '0'), '客戶' || :I, :I); "
        "I = I + 1; END END");
    QElapsedTimer t;
    t.start();
    openWindow();
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    // Opening the window with them must take under a second, events included.
    QVERIFY2(ms < 1000, qPrintable(QString("%1 ms").arg(ms)));
    auto* grid = get<QTableView>("DBGCus");
    QVERIFY(grid->model()->rowCount() > 0);
    auto* model = qobject_cast<ds::CursorModel*>(grid->model());
    QCOMPARE(model->totalCount(), 100000);
    // The model knows the full count but has fetched only part of the rows.
    QVERIFY(model->fetchedCount() < 100000);
    // The keyword narrows the list.
    get<QLineEdit>("EditKeyWord")->setText("客戶9999");
    get<QPushButton>("ButtonCustomerShowKeyWord")->click();
    QCOMPARE(model->totalCount(), 11); // 9999 and 99990 … 99999
    get<QPushButton>("ButtonCustomerShow")->click();
    // The show-all button clears the keyword filter.
    QCOMPARE(model->totalCount(), 100000);
    // A customer clicked goes to the key-in runtime's current field.
    QString put;
    app::KeyInHooks hooks;
    hooks.putCustomer = [&](const QString& v) { put = v; };
    m_w->setKeyInHooks(hooks);
    get<QTabWidget>("PC1")->setCurrentIndex(1);
    // Rows follow customer number from 000000, so row 2 hands 000002 to the putCustomer hook.
    clickRow("DBGCus", 2);
    QCOMPARE(put, QString("000002"));
}

void TestMainWindow::screenshots() {
    addAccount("998", "A01", "台灣範例實業股份有限公司", "0123-456-789012");
    addAccount("998", "A02", "青嵐貿易有限公司", "0123-456-789013");
    insert("CUSTOMER", {{"CUSTNO", Value("C001")},
                        {"CUSTNAME", Value("台灣範例實業股份有限公司")},
                        {"ACCNO", Value("1001")}});
    db().execute(
        "INSERT INTO FORMITEM (COUNTRYSN, CORPNO, FORMNO, FORMUSER, QRNAME, QRCAPTION, QRVALUE, PRTNO) "
        "VALUES ('TW', '998', 'TWDEMO01', 'PATTERN', 'QRLabel050', 'CrossedCheck', '', 1)");
    addInputFields({"受款人", "金額", "日期", "備註"});
    openWindow();
    chooseInstitution("998");
    clickRow("DBGAcc", 0);
    QString dir = qEnvironmentVariable("QUILLON_TEST_ROOT");
    dir = dir.isEmpty() ? m_dir : QFileInfo(dir).absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    // Each size gets one picture per PC1 page, e.g. main-window-1280x800-page1.png.
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        m_w->resize(size);
        QCoreApplication::processEvents();
        for (int page = 0; page < 3; ++page) {
            get<QTabWidget>("PC1")->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QString file = QString("%1/main-window-%2x%3-page%4.png")
                                     .arg(dir)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(page + 1);
            QVERIFY(m_w->grab().save(file));
        }
        // Nothing sticks out of the window.
        for (QWidget* c : m_w->findChildren<QWidget*>())
            if (c->isVisible() && c->parentWidget() == m_w->centralWidget())
                QVERIFY2(c->geometry().right() < size.width(), qPrintable(c->objectName()));
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
