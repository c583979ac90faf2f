// `quillon print --keyin` as an integrator meets it: the real program on copies of the demo
// database, one row per case: the key-in file, more arguments, the exit code, what the messages
// say, and what was printed and saved (PDF pages and where the values landed, DSTRECORD rows of
// one save), or that nothing was kept at all.

#include "PdfText.h"
#include "TestSupport.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

// One row of the table: the run's inputs, its expected exit code, and what must be printed or
// saved. Unnamed members keep their defaults.
struct Case {
    QString setup = {};    // "", "options" (an option box on 附註), "account" (accounts 0012, 0099;
                           // 0012 with its own print items: the payee 20 mm lower), "uncrossed"
                           // (the template without its crossing lines), "numbers" (附註 takes the
                           // registered numbers 000101 ... 000103), "no numbers" (none registered)
    QByteArray file;       // the key-in file
    QStringList more = {}; // further arguments
    int exit = 0;
    QStringList says = {};    // fragments of the messages
    int pages = 0;            // PDF pages when it succeeds
    QStringList onPage1 = {}; // words on page 1
    // The default of 32 mm is the demo layout. Rows using account 0012's own items expect 52 mm,
    // which is 32 + 20.
    double payeeTop = 32;     // where the payee's first word stands (mm)
    QString accno = {};       // ACCNO of the saved rows
    bool rows = false;        // run with --rows instead of --keyin
    QStringList notOnPage1 = {};
    // The first number belongs to the CrossedCheck item and the second to Nonnegotiable. It is
    // read back after the run.
    QString prtno = {};       // PRTNO of the crossing lines and 禁止背書轉讓 afterwards, as "0/1"
    QString saved = {};       // --save-only: the description the lines are filed under (nothing printed)
    // step[0] is the field, step[1] is used as both CAPTION and AC, and step[2] goes into P1. It
    // is inserted with IPSORT 5.
    QString step = {};        // a further input step "ICNAME|AC|P1" on the demo cheque
    QStringList notSaid = {}; // fragments the messages must not hold
};

// The header row by captions, in the order payee, amount, date, memo.
const QByteArray kCaptions = "受款人\t金額\t發票日期\t附註\n";
const QByteArray kNames = "QRDBText001\tQRDBText002\tQRDBText003\tQRDBText004\n";
const QByteArray kLine1 = "台灣範例實業股份有限公司\t12345\t2024/05/01\t三月份貨款\n";
const QByteArray kLine2 = "青嵐貿易有限公司\t678\t113/6/2\t四月份貨款\n";

// Returns the first column of the first row as text, for counts and single values.
QString count(fb::Connection& c, const QString& sql) {
    return c.execute(sql).rows.at(0).at(0).toString();
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestKeyInCommand : public QObject {
    Q_OBJECT
    QString m_demo;

private slots:
    void initTestCase();
    void cases_data();
    void cases();
};

// The demo directory is built once. Every row works on its own copy of it.
void TestKeyInCommand::initTestCase() {
    m_demo = testsupport::scratchDir() + "/demo";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QUILLON_EXE, {"init-db", "--demo", "--dir", m_demo});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
}

void TestKeyInCommand::cases_data() {
    QTest::addColumn<Case>("c");
    // The date 2024/05/01 prints with the year 113, so the page shows the Minguo form of the date.
    QTest::newRow("by captions") << Case{
        .file = kCaptions + kLine1 + kLine2,
        .pages = 2,
        .onPage1 = {"台灣範例實業股份有限公司", "壹萬貳仟參佰肆拾伍元整", "113"}};
    // Header names may be field names instead of captions, in any order. Columns the header leaves
    // out stay empty.
    QTest::newRow("by ICNAMEs, columns in any order")
        << Case{.file = "QRDBText002\tQRDBText001\tQRDBText003\n12345\t台灣範例實業股份有限公司\t113/5/1\n",
                .pages = 1,
                .onPage1 = {"台灣範例實業股份有限公司", "壹萬貳仟參佰肆拾伍元整", "113"}};
    QTest::newRow("missing cells are empty")
        << Case{.file = kCaptions + "台灣範例實業股份有限公司\t12345\n", .pages = 1};
    QTest::newRow("unknown name in the header")
        << Case{.file = "受款人\t收款人\n甲\t乙\n", .exit = 1, .says = {"第 1 行", "第 2 欄", "收款人"}};
    QTest::newRow("repeated name in the header")
        << Case{.file = "受款人\tQRDBText001\n甲\t乙\n", .exit = 1, .says = {"第 1 行", "重複"}};
    QTest::newRow("extra cells") << Case{.file = kCaptions + kLine1 + "甲\t1\t2024/05/01\t附註\t多的\n",
                                         .exit = 1,
                                         .says = {"第 3 行", "比標題列"}};
    // 200 characters overflow the memo's saved column A4, and the message names that column.
    QTest::newRow("value too long for its column")
        << Case{.file = kCaptions + "甲\t1\t2024/05/01\t" + QByteArray(200, 'x') + "\n",
                .exit = 1,
                .says = {"第 2 行「附註」", "A4"}};
    QTest::newRow("an option") << Case{
        .setup = "options", .file = kCaptions + kLine1 + kLine2, .pages = 2, .onPage1 = {"三月份貨款"}};
    QTest::newRow("line 3: an unknown option")
        << Case{.setup = "options",
                .file = kCaptions + kLine1 + "乙公司\t5\t2024/05/01\t五月份貨款\n" + kLine2,
                .exit = 1,
                .says = {"第 3 行「附註」", "五月份貨款"}};
    // Account 0012 has its own copy of the print items with the payee moved down, so it lands at
    // 52 mm.
    QTest::newRow("account with its own items") << Case{.setup = "account",
                                                        .file = kCaptions + kLine1,
                                                        .more = {"--user", "0012"},
                                                        .pages = 1,
                                                        .payeeTop = 52,
                                                        .accno = "0012"};
    // Account 0099 has no items of its own, so the demo layout is used and the payee stays at the
    // default 32 mm.
    QTest::newRow("account without own items") << Case{.setup = "account",
                                                       .file = kCaptions + kLine1,
                                                       .more = {"--user", "0099"},
                                                       .pages = 1,
                                                       .accno = "0099"};
    // In --rows mode the file has no header line, yet the account's own layout still applies.
    QTest::newRow("rows with an account's own items") << Case{.setup = "account",
                                                              .file = kLine1,
                                                              .more = {"--user", "0012"},
                                                              .pages = 1,
                                                              .payeeTop = 52,
                                                              .accno = "0012",
                                                              .rows = true};
    // An account that is not registered is refused (exit 1), not treated as a usage error.
    QTest::newRow("unknown account") << Case{.setup = "account",
                                             .file = kCaptions + kLine1,
                                             .more = {"--user", "7777"},
                                             .exit = 1,
                                             .says = {"找不到帳號 7777"}};
    QTest::newRow("header only") << Case{.file = kCaptions, .exit = 1, .says = {"沒有資料"}};
    // Two lines at two copies each give 4 pages.
    QTest::newRow("two copies of each line")
        << Case{.file = kCaptions + kLine1 + kLine2, .more = {"--copies", "2"}, .pages = 4};
    // These options mean something only in key-in mode. Combining them with --rows, with each
    // other, or using a count of 0 is a usage error (2).
    QTest::newRow("copies only with --keyin") << Case{.file = kLine1,
                                                      .more = {"--copies", "2"},
                                                      .exit = 2,
                                                      .says = {"--copies", "--keyin", "用法"},
                                                      .rows = true};
    QTest::newRow("monthly only with --keyin") << Case{.file = kLine1,
                                                       .more = {"--monthly", "2"},
                                                       .exit = 2,
                                                       .says = {"--monthly", "--keyin", "用法"},
                                                       .rows = true};
    QTest::newRow("copies and monthly together") << Case{.file = kCaptions + kLine1,
                                                         .more = {"--copies", "2", "--monthly", "2"},
                                                         .exit = 2,
                                                         .says = {"--copies", "--monthly", "用法"}};
    QTest::newRow("copies not a count") << Case{
        .file = kCaptions + kLine1, .more = {"--copies", "0"}, .exit = 2, .says = {"--copies", "用法"}};
    // The demo template has no monthly step, so the option is refused at the first data line (exit
    // 1), not as a usage error.
    QTest::newRow("monthly without a monthly step") << Case{
        .file = kCaptions + kLine1, .more = {"--monthly", "2"}, .exit = 1, .says = {"第 2 行", "每月一張"}};
    // Left unset, both print options keep their stored state: both items have PRTNO 0, and the
    // text prints.
    QTest::newRow("print options as stored")
        << Case{.file = kCaptions + kLine1, .pages = 1, .onPage1 = {"禁止背書轉讓"}, .prtno = "0/0"};
    // "no" is accepted in either case. Both items then have PRTNO 1 and the text is missing from
    // the page.
    QTest::newRow("print options off") << Case{.file = kCaptions + kLine1,
                                               .more = {"--crossed-check", "no", "--nonnegotiable", "NO"},
                                               .pages = 1,
                                               .notOnPage1 = {"禁止背書轉讓"},
                                               .prtno = "1/1"};
    QTest::newRow("one print option off, the other kept") << Case{.file = kCaptions + kLine1,
                                                                  .more = {"--crossed-check", "no"},
                                                                  .pages = 1,
                                                                  .onPage1 = {"禁止背書轉讓"},
                                                                  .prtno = "1/0"};
    // With the crossing lines deleted from the template, asking for them is refused and names the
    // option.
    QTest::newRow("an option the template lacks") << Case{.setup = "uncrossed",
                                                          .file = kCaptions + kLine1,
                                                          .more = {"--crossed-check", "yes"},
                                                          .exit = 1,
                                                          .says = {"平行線", "--crossed-check"}};
    // Only yes or no is accepted. "1" is a usage error.
    QTest::newRow("option neither yes nor no") << Case{.file = kCaptions + kLine1,
                                                       .more = {"--nonnegotiable", "1"},
                                                       .exit = 2,
                                                       .says = {"yes 或 no", "用法"}};
    QTest::newRow("options only with --keyin") << Case{.file = kLine1,
                                                       .more = {"--crossed-check", "yes"},
                                                       .exit = 2,
                                                       .says = {"--crossed-check", "--keyin"},
                                                       .rows = true};
    // With --save-only, `pages` counts the saved rows, because nothing is printed.
    QTest::newRow("save only") << Case{.setup = "account",
                                       .file = kCaptions + kLine1 + kLine2,
                                       .more = {"--save-only", "三月份票據", "--user", "0099"},
                                       .pages = 2,
                                       .accno = "0099",
                                       .saved = "三月份票據"};
    // --save-only cannot be combined with an output or with copies. Both are usage errors that
    // name the two options.
    QTest::newRow("save only refuses an output") << Case{.file = kCaptions + kLine1,
                                                         .more = {"--save-only", "說明", "--pdf", "x.pdf"},
                                                         .exit = 2,
                                                         .says = {"--save-only", "--pdf"}};
    QTest::newRow("save only refuses copies") << Case{.file = kCaptions + kLine1,
                                                      .more = {"--save-only", "說明", "--copies", "2"},
                                                      .exit = 2,
                                                      .says = {"--save-only", "--copies"}};
    QTest::newRow("save only: a bad line saves nothing")
        << Case{.file = kCaptions + kLine1 + "甲\t1\t2024/05/01\t" + QByteArray(200, 'x') + "\n",
                .more = {"--save-only", "說明"},
                .exit = 1,
                .says = {"第 3 行"}};
    // Seven digits are read as a Minguo date: 1130415 means year 113, month 4, day 15.
    QTest::newRow("a date as seven Minguo digits")
        << Case{.file = kCaptions + "台灣範例實業股份有限公司\t12345\t1130415\t\n",
                .pages = 1,
                .onPage1 = {"113", "4", "15"}};
    QTest::newRow("line 2: an amount that is no number")
        << Case{.file = kCaptions + "台灣範例實業股份有限公司\t一萬\t2024/05/01\t\n" + kLine2,
                .exit = 1,
                .says = {"第 2 行", "金額", "請輸入數字"},
                .notSaid = {"第 3 行"}};
    // With the choose-one step on the amount, a value typed for the date is refused. The next row
    // shows that an empty date cell passes.
    QTest::newRow("a cell for a hidden field") << Case{.file = kCaptions + "甲\t2\t2024/05/01\t附註\n",
                                                       .exit = 1,
                                                       .says = {"第 2 行「發票日期」", "到不了"},
                                                       .step = "QRDBText002|AcLChooseOne|"};
    QTest::newRow("a hidden field left empty")
        << Case{.file = kCaptions + "台灣範例實業股份有限公司\t2\t\t附註\n",
                .pages = 1,
                .step = "QRDBText002|AcLChooseOne|"};
    // The step limits the memo to 4 characters. "三月份貨款" has 5, so it is refused.
    QTest::newRow("a cell longer than the field takes")
        << Case{.file = kCaptions + "甲\t1\t2024/05/01\t三月份貨款\n",
                .exit = 1,
                .says = {"第 2 行「附註」", "最多 4 個字"},
                .step = "QRDBText004|AcEKeyInLength|4"};
    // With a check-mark step, any non-empty memo cell prints the step's P1 text.
    QTest::newRow("a mark") << Case{.file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\tx\n",
                                    .pages = 1,
                                    .onPage1 = {"已付訖"},
                                    .step = "QRDBText004|AcMCheckButton|已付訖"};
    QTest::newRow("copies set by a step")
        << Case{.file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\t3\n" +
                        "青嵐貿易有限公司\t678\t113/6/2\t\n",
                .pages = 4,
                .step = "QRDBText004|AcLCopies|"};
    // The fill-in writes the chosen account number, 0012, into the memo.
    QTest::newRow("a fill-in reads the chosen account")
        << Case{.setup = "account",
                .file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\n",
                .more = {"--user", "0012"},
                .pages = 1,
                .onPage1 = {"0012"},
                .payeeTop = 52,
                .accno = "0012",
                .step = "QRDBText004|AcFAccNo|"};
    // Without an account the line is still printed (exit 0), and the warning appears on standard
    // error.
    QTest::newRow("a fill-in without an account warns")
        << Case{.file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\n",
                .says = {"警告", "第 2 行「附註」", "先設定「常用 > 基本資料 > 銀行帳號」"},
                .pages = 1,
                .step = "QRDBText004|AcFAccNo|"};
    // The memo cell is worked out, 1200 × 3 = 3600, and only the result is printed.
    QTest::newRow("a formula cell is worked out")
        << Case{.file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\t1200*3\n",
                .pages = 1,
                .onPage1 = {"3600"},
                .notOnPage1 = {"1200*3"},
                .step = "QRDBText004|AcCalRun|"};
    QTest::newRow("line 3: a formula the calculator refuses")
        << Case{.file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\t5*5\n" +
                        "台灣範例實業股份有限公司\t1\t2024/05/01\t1200*\n",
                .exit = 1,
                .says = {"第 3 行「附註」", "計算式輸入錯誤或超出計算範圍！！"},
                .step = "QRDBText004|AcCalRun|"};
    // An amount-sum step with P1 9 is refused on the line, with a message saying its field count
    // is not set.
    QTest::newRow("a sum set up wrongly refuses the line")
        << Case{.file = kCaptions + kLine1,
                .exit = 1,
                .says = {"第 2 行「附註」", "金額加總「欄位數目」未設定"},
                .step = "QRDBText004|AcFAMount|9"};
    // The payee cell is empty, and the customer lookup on the memo fills it from customer C01.
    QTest::newRow("a customer found by number fills the payee")
        << Case{.setup = "customer",
                .file = kCaptions + "\t1\t2024/05/01\tC01\n",
                .pages = 1,
                .onPage1 = {"台灣範例實業股份有限公司"},
                .step = "QRDBText004|ACSQLCust|"};
    // Two empty memo cells take the first two blank registered numbers, 000101 and 000102.
    QTest::newRow("registered numbers: empty cells take the next blank ones")
        << Case{.setup = "numbers",
                .file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\t\n" +
                        "青嵐貿易有限公司\t2\t2024/05/01\t\n",
                .more = {"--user", "0123-456789-0"},
                .pages = 2,
                .onPage1 = {"000101"},
                .accno = "0123-456789-0"};
    // A number typed in the cell is used instead, and 000101 is not printed.
    QTest::newRow("registered numbers: a typed number replaces the handed-out one")
        << Case{.setup = "numbers",
                .file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\t000103\n",
                .more = {"--user", "0123-456789-0"},
                .pages = 1,
                .onPage1 = {"000103"},
                .accno = "0123-456789-0",
                .notOnPage1 = {"000101"}};
    // No registered numbers exist, so the line is refused outright, not passed with a warning.
    QTest::newRow("registered numbers: none left refuses the line")
        << Case{.setup = "no numbers",
                .file = kCaptions + "台灣範例實業股份有限公司\t1\t2024/05/01\t\n",
                .more = {"--user", "0123-456789-0"},
                .exit = 1,
                .says = {"第 2 行「附註」", "已無票號可用"},
                .notSaid = {"警告"}};
    // --preview cannot be used with --keyin, so the run is a usage error.
    QTest::newRow("not with --preview")
        << Case{.file = kCaptions + kLine1, .more = {"--preview"}, .exit = 2, .says = {"--preview", "用法"}};
}

void TestKeyInCommand::cases() {
    QFETCH(Case, c);
    const QString scratch = testsupport::scratchDir();
    const QString dir = scratch + "/program";
    // QFile::copy will not overwrite an existing file, so this relies on scratchDir giving a fresh
    // directory for each row.
    for (const QString f : {"QLNS5.FDB", "quillon.conf", "image/FormImage/TWDEMO01.png"}) {
        QDir().mkpath(QFileInfo(dir + "/" + f).absolutePath());
        QVERIFY(QFile::copy(m_demo + "/" + f, dir + "/" + f));
    }
    QFile::setPermissions(dir + "/quillon.conf", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // The setup connection lives only inside this block, which ends before the program is
        // started.
        fb::Connection db;
        db.open(data::connectOptions(dir));
        if (c.setup == "options") {
            db.execute(
                "INSERT INTO INPUTPROC (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, IPSORT, CAPTION, AC, PL3) "
                "VALUES ('TW', '998', 'TWDEMO01', 'QRDBText004', 1, '選項', 'AcVComboBox', '1')");
            // The counter gives the two options IPSORT 0 and 1, in list order.
            int i = 0;
            for (const QString option : {"三月份貨款", "四月份貨款"})
                db.execute(
                    "INSERT INTO INPUTPROCITEM (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, AC, IPSORT, IPITEM) "
                    "VALUES ('TW', '998', 'TWDEMO01', 'QRDBText004', 'AcVComboBox', ?, ?)",
                    {fb::Value(i++), fb::Value(option)});
        }
        if (c.setup == "customer") {
            // Customer C01; the lookup on 附註 copies its number there and its name into 受款人
            // (the line leaves 受款人 empty).
            db.execute("INSERT INTO CUSTOMER (CUSTNO, CUSTNAME) VALUES ('C01', '台灣範例實業股份有限公司')");
            // FIELDORDER runs 1, 2: the number is copied to the memo first, then the name to the
            // payee.
            int order = 0;
            for (const auto& [column, target] :
                 QList<QPair<QString, QString>>{{"CUSTNO", "QRDBText004"}, {"CUSTNAME", "QRDBText001"}})
                db.execute(
                    "INSERT INTO SQLTXT (COUNTRYSN, CORPNO, FORMNO, AC, SQLTYPE, STABLE, SFIELDKEY, SFIELD, "
                    "DFIELD, FIELDORDER) VALUES ('TW', '998', 'TWDEMO01', 'ACSQLCust', 0, 'CUSTOMER', "
                    "'CUSTNO', ?, ?, ?)",
                    {fb::Value(column), fb::Value(target), fb::Value(++order)});
        }
        // Both setups install the form-code step on the memo. Only "numbers" also registers three
        // blank numbers for account 0123-456789-0.
        if (c.setup == "numbers" || c.setup == "no numbers") {
            // 附註 takes the next blank registered number of the demo account.
            db.execute("UPDATE FORM SET FORMCODE = 'T' WHERE FORMNO = 'TWDEMO01'");
            db.execute("INSERT INTO INPUTPROC (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, IPSORT, CAPTION, AC) "
                       "VALUES ('TW', '998', 'TWDEMO01', 'QRDBText004', 1, '表格編號', 'AcFFormCode')");
            for (const QString number : {"000101", "000102", "000103"})
                if (c.setup == "numbers")
                    db.execute(
                        "INSERT INTO PRTRECORD (COUNTRYSN, CORPNO, FORMNO, FORMCODE, FORMSTATE, ACCNO, "
                        "ORGNO) VALUES ('TW', '998', 'TWDEMO01', ?, '空白', '0123-456789-0', 'DEMO01')",
                        {fb::Value(number)});
        }
        if (c.setup == "uncrossed")
            db.execute("DELETE FROM FORMITEM WHERE QRCAPTION = 'CrossedCheck'");
        if (!c.step.isEmpty()) {
            const QStringList step = c.step.split('|');
            db.execute(
                "INSERT INTO INPUTPROC (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, IPSORT, CAPTION, AC, P1) "
                "VALUES ('TW', '998', 'TWDEMO01', ?, 5, ?, ?, ?)",
                {fb::Value(step[0]), fb::Value(step[1]), fb::Value(step[1]), fb::Value(step[2])});
        }
        // Registers two accounts. Then every pattern item of the demo template is copied under
        // FORMUSER 0012, with only QRDBText001's QRTOP changed to 52.
        if (c.setup == "account") {
            for (const QString accno : {"0012", "0099"})
                db.execute("INSERT INTO ACCOUNT (COUNTRYSN, CORPNO, ORGNO, ORGNAME, ACCNO) "
                           "VALUES ('TW', '998', 'ORG1', '青嵐實業', ?)",
                           {fb::Value(accno)});
            // The account's own layout: its print items only, the payee 20 mm lower.
            const fb::Result items =
                db.execute("SELECT * FROM FORMITEM WHERE FORMUSER = 'PATTERN' AND FORMNO = 'TWDEMO01'");
            QStringList names, marks;
            // The column list and its placeholders are taken from the result itself, so the insert
            // matches every column of FORMITEM.
            for (const fb::Field& f : items.fields) {
                names << f.name;
                marks << "?";
            }
            // Each row is taken by value, so the changes made before inserting do not touch the
            // query result.
            for (fb::Row row : items.rows) {
                row[items.fieldIndex("FORMUSER")] = fb::Value("0012");
                if (row[items.fieldIndex("QRNAME")].toString().trimmed() == "QRDBText001")
                    row[items.fieldIndex("QRTOP")] = fb::Value(52.0);
                db.execute("INSERT INTO FORMITEM (" + names.join(',') + ") VALUES (" + marks.join(',') + ")",
                           row);
            }
        }
    }
    const QString file = scratch + "/keyin.txt";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(c.file);
    f.close();
    const QString pdf = scratch + "/out.pdf";
    QStringList args{"print", "--template", "TW/998/TWDEMO01", c.rows ? "--rows" : "--keyin", file,
                     "--dir", dir};
    // No --pdf is added for --preview or --save-only. The "save only refuses an output" row passes
    // its own --pdf through `more`.
    if (!c.more.contains("--preview") && !c.more.contains("--save-only"))
        args << "--pdf" << pdf;
    args << c.more;
    QProcess p;
    p.start(QUILLON_EXE, args);
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitCode() == c.exit, qPrintable(QString("exit %1\n%2%3").arg(p.exitCode()).arg(out, err)));
    // Messages are looked up only in standard error, on success as well. That is where the warning
    // row expects its text.
    for (const QString& s : c.says)
        QVERIFY2(err.contains(s), qPrintable(QString("「%1」 not in:\n%2").arg(s, err)));
    for (const QString& s : c.notSaid)
        QVERIFY2(!err.contains(s), qPrintable(QString("「%1」 in:\n%2").arg(s, err)));

    fb::Connection db;
    db.open(data::connectOptions(dir));
    // A refused run must keep no file, no saved or printed rows, no customer or source rows, and
    // no changed PRTNO on any print item.
    if (c.exit != 0) {
        // Nothing of a refused run is kept.
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM DSTRECORD"), QString("0"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM PRTRECORD"), QString("0"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM CUSTOMER"), QString("0"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM DSTSRC"), QString("0"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM FORMITEM WHERE PRTNO <> 0"), QString("0"));
        return;
    }
    if (!c.prtno.isEmpty())
        QCOMPARE(count(db, "SELECT PRTNO FROM FORMITEM WHERE QRCAPTION = 'CrossedCheck'") + "/" +
                     count(db, "SELECT PRTNO FROM FORMITEM WHERE QRCAPTION = 'Nonnegotiable'"),
                 c.prtno);
    // A save-only run prints nothing and records no printing. All its lines are filed under the
    // description and the account, with one time stamp.
    if (!c.saved.isEmpty()) {
        // Filed as one saved record under its description; nothing printed or recorded as printed.
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM PRTRECORD"), QString("0"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM DSTRECORD WHERE ORGNAME = '" + c.saved + "' AND ACCNO = '" +
                               c.accno + "'"),
                 QString::number(c.pages));
        QCOMPARE(count(db, "SELECT COUNT(DISTINCT ORGNO) FROM DSTRECORD"), QString("1"));
        QCOMPARE(count(db, "SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '青嵐貿易有限公司' AND A2 = '678'"),
                 QString("1"));
        return;
    }
    const QList<testsupport::PdfPage> pages = testsupport::readPdf(pdf);
    QCOMPARE(pages.size(), c.pages);
    for (const QString& w : c.onPage1)
        QVERIFY2(pages[0].word(w), qPrintable(w));
    for (const QString& w : c.notOnPage1)
        QVERIFY2(!pages[0].startingWith(w), qPrintable(w));
    // Every printed case has a payee beginning "台灣範例" on page 1, placed 30 mm from the left and at
    // payeeTop.
    const testsupport::PdfWord* payee = pages[0].startingWith("台灣範例");
    QVERIFY(payee);
    {
        QVERIFY2(std::abs(payee->mm.left() - 30) < 1.5, qPrintable(QString::number(payee->mm.left())));
        QVERIFY2(std::abs(payee->mm.top() - c.payeeTop) < 3, qPrintable(QString::number(payee->mm.top())));
    }
    // With --rows the saved-row checks below are not made.
    if (c.rows)
        return;
    // One save: a saved row per line, one time stamp.
    QCOMPARE(count(db, "SELECT COUNT(*) FROM DSTRECORD"), QString::number(c.pages));
    // All saved rows of one run share a single ORGNO. The first line is saved as item 1.
    QCOMPARE(count(db, "SELECT COUNT(DISTINCT ORGNO) FROM DSTRECORD"), QString("1"));
    QCOMPARE(
        count(db, "SELECT COUNT(*) FROM DSTRECORD WHERE A1 = '台灣範例實業股份有限公司' AND ITEM_NO = 1"),
        QString("1"));
    // The saved ACCNO is compared after trimming spaces.
    if (!c.accno.isEmpty())
        QCOMPARE(count(db, "SELECT MIN(ACCNO) FROM DSTRECORD").trimmed(), c.accno);
    // Two pages issue 000101 and 000102. The single typed line issues only 000103, and the numbers
    // not printed stay blank.
    if (c.setup == "numbers")
        // The numbers printed, and only those, are issued.
        QCOMPARE(count(db,
                       "SELECT LIST(TRIM(FORMCODE)) FROM (SELECT FORMCODE FROM PRTRECORD WHERE FORMSTATE = "
                       "'已簽發' ORDER BY FORMCODE)"),
                 QString(c.pages == 2 ? "000101,000102" : "000103"));
}

QTEST_MAIN(TestKeyInCommand)
#include "tst_keyincommand.moc"
