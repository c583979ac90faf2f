// The print records of `quillon print --keyin`: the real program keys in and prints on a program
// directory prepared here, then the test reads what it left in PRTRECORD and DSTRECORD.

#include "../records/RecordsFixture.h"
#include "PdfText.h"
#include "data/Database.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <memory>

namespace {

// Account number the demo database already holds. demoChequeTwoLines prints for it without calling
// prepare, and the DSTRECORD rows must carry it as ACCNO.
const QString kDemoAccount = QStringLiteral("0123-456789-0");
// Account, organisation number and name that prepare adds. The PRTRECORD checks look for '5555'
// and '五五實業' literally, and registerNumbers files the numbers under kOrg.
const QString kAccount = QStringLiteral("5555");
const QString kOrg = QStringLiteral("ORG5");
const QString kOrgName = QStringLiteral("五五實業");

// Outcome of one child run. exit stays -1 and err stays empty when the key-in file cannot be
// written or the program does not finish in time, so every `exit == 0` check fails then.
struct Run {
    int exit = -1;
    QString err;
};

} // namespace

// The fixture base supplies startUp, addAccount, addFieldTemplate, addStep, markFormCodeField,
// registerNumbers, m_dir and the m_dm/m_prt objects that print releases before running the
// program.
class TestKeyInRecords : public QObject, public testsupport::RecordsFixture {
    Q_OBJECT

    // Prepares the program directory on a new demo database; `prepare` adds templates.
    void prepare() {
        startUp();
        // QVERIFY returns only from the function it is in, so a failure inside startUp is caught
        // here, and each caller of prepare checks currentTestFailed again.
        QVERIFY(!QTest::currentTestFailed());
        addAccount(kAccount, kOrg, kOrgName);
    }

    // Closes the program's own data module and runs `quillon print --keyin` on the directory.
    Run print(const QString& formNo, const QString& account, const QByteArray& keyin,
              const QStringList& more = {}, const QString& pdf = {}) {
        // Both are released before the child process starts. The test opens its own connection
        // only after the child has exited, so nothing from this process holds the directory's data
        // while the program runs.
        m_prt.reset();
        m_dm.reset();
        const QString file = m_dir + "/keyin.txt";
        QFile f(file);
        // On a write failure the default Run (exit -1) is returned and the program is never
        // started.
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(keyin);
        f.close();
        // Every template here is addressed as country TW, institution 998. Without an explicit pdf
        // the output goes to m_dir/out.pdf, which is the file pdfPages reads; `more` is appended
        // last, e.g. {"--copies", "3"}.
        QStringList args{"print",  "--template", "TW/998/" + formNo,
                         "--user", account,      "--keyin",
                         file,     "--pdf",      pdf.isEmpty() ? m_dir + "/out.pdf" : pdf,
                         "--dir",  m_dir};
        args << more;
        QProcess p;
        p.start(QUILLON_EXE, args);
        // Waits up to 300000 ms (five minutes); on a timeout the default Run with exit -1 is
        // returned.
        if (!p.waitForFinished(300000))
            return {};
        // stderr is decoded as UTF-8 because the cases search it for Chinese messages such as
        // 表格編號不夠使用.
        Run run{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
        // A fresh connection is opened after the child has finished, so the queries below see what
        // the program left. It replaces any connection from an earlier print in the same case.
        m_db = std::make_unique<fb::Connection>();
        m_db->open(data::connectOptions(m_dir));
        return run;
    }

    // First cell of the first row, trimmed; used for COUNT(*) and single-value checks, whose
    // expected values are compared as strings.
    QString value(const QString& sql) {
        return m_db->execute(sql).rows.value(0).value(0).toString().trimmed();
    }

    // Rows of a query, each joined by "|".
    QStringList rowsOf(const QString& sql) {
        QStringList out;
        for (const fb::Row& r : m_db->execute(sql).rows) {
            QStringList cells;
            for (const fb::Value& v : r)
                cells << v.toString().trimmed();
            out << cells.join('|');
        }
        return out;
    }

    // Counts pages of m_dir/out.pdf only, so it is meaningless for a run given another pdf path.
    int pdfPages() { return int(testsupport::readPdf(m_dir + "/out.pdf").size()); }

    // Null until the first print; value, rowsOf and allFieldsKept dereference it, so they may only
    // run after print.
    std::unique_ptr<fb::Connection> m_db;
    // Taken once when the test object is built, in the yyyy/MM/dd form the DATE2 column shows in
    // the results.
    const QString m_today = QDate::currentDate().toString("yyyy/MM/dd");

private slots:
    // Closes the test's connection after each case, so none is left open while the next case
    // prepares its directory.
    void cleanup() { m_db.reset(); }

    void demoChequeTwoLines();
    void copiesAndMonthly_data();
    void copiesAndMonthly();
    void registeredNumbersTyped();
    void registeredCopies_data();
    void registeredCopies();
    void failedPrintKeepsNothing();
    void allFieldsKept();
};

void TestKeyInRecords::demoChequeTwoLines() {
    startUp();
    QVERIFY(!QTest::currentTestFailed());
    // Tab-separated key-in: a header line of field captions, then one line per cheque. The first
    // date is Minguo 113/5/1 (113 + 1911 = 2024) and must be kept as 2024/05/01; the second line's
    // memo cell is empty.
    const Run run = print("TWDEMO01", kDemoAccount,
                          "受款人\t金額\t發票日期\t附註\n"
                          "台灣範例實業股份有限公司\t12345\t113/5/1\t三月份貨款\n"
                          "青嵐貿易有限公司\t678\t2024/06/02\t\n");
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    // One page per key-in line.
    QCOMPARE(pdfPages(), 2);
    // ORDER BY MONEY1 puts 678 before 12345. Amounts come back with two decimals; the organisation
    // name comes from the demo account, not the key-in, and DATE2 is the print date.
    QCOMPARE(rowsOf("SELECT CUSTNAME, MONEY1, DATE1, ACCNO, ORGNAME, DATE2 FROM PRTRECORD "
                    "WHERE FORMNO = 'TWDEMO01' ORDER BY MONEY1"),
             QStringList({"青嵐貿易有限公司|678.00|2024/06/02|" + kDemoAccount +
                              "|青嵐範例實業股份有限公司|" + m_today,
                          "台灣範例實業股份有限公司|12345.00|2024/05/01|" + kDemoAccount +
                              "|青嵐範例實業股份有限公司|" + m_today}));
    // One key-in save of two rows.
    QCOMPARE(value("SELECT COUNT(*) FROM DSTRECORD"), QString("2"));
    // Both saved rows share one ORGNO value, the stamp of the single save.
    QCOMPARE(value("SELECT COUNT(DISTINCT ORGNO) FROM DSTRECORD"), QString("1"));
    QCOMPARE(value("SELECT MIN(ACCNO) FROM DSTRECORD"), kDemoAccount);
}

// option is the command-line flag, mark the step's action on field two, p1 the step's parameter,
// cell what is typed in field two and kept the column values expected across the three forms.
void TestKeyInRecords::copiesAndMonthly_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("kept");
    // With field two left empty and a step of 10, the three copies keep 1, 11 and 21.
    QTest::newRow("copies, numbered by 10") << "--copies"
                                            << "AcIInc"
                                            << "10"
                                            << "" << QStringList{"1", "11", "21"};
    // Each month keeps the day where it can and falls back to the month's last day: 2024/01/31,
    // then 2024/02/29 (a leap year), then 2024/03/31.
    QTest::newRow("monthly from a month's end")
        << "--monthly"
        << "AcMonthly"
        << ""
        << "2024/01/31" << QStringList{"2024/01/31", "2024/02/29", "2024/03/31"};
}

void TestKeyInRecords::copiesAndMonthly() {
    QFETCH(QString, option);
    QFETCH(QString, mark);
    QFETCH(QString, p1);
    QFETCH(QString, cell);
    QFETCH(QStringList, kept);
    prepare();
    QVERIFY(!QTest::currentTestFailed());
    // Counted copies are kept in the text column NOTES1, monthly dates in DATE1.
    const QString column = mark == "AcIInc" ? "NOTES1" : "DATE1";
    addFieldTemplate("TWCOPY", {{"受款人", 1, 1, "CUSTNAME"}, {"欄二", 2, 2, column}});
    addStep("TWCOPY", 2, mark, p1);
    // Either "--copies 3" or "--monthly 3": three forms from one key-in line.
    const Run run = print("TWCOPY", kAccount, "受款人\t欄二\n甲公司\t" + cell.toUtf8() + "\n", {option, "3"});
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    QCOMPARE(pdfPages(), 3);
    // NOTES1 sorts as text, but "1", "11", "21" happen to sort the same way as numbers.
    QCOMPARE(rowsOf("SELECT " + column + " FROM PRTRECORD WHERE FORMNO = 'TWCOPY' ORDER BY " + column), kept);
    // All three forms share the keyed customer and the account's number and organisation name.
    QCOMPARE(value("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'TWCOPY' AND CUSTNAME = '甲公司' AND "
                   "ACCNO = '5555' AND ORGNAME = '五五實業'"),
             QString("3"));
    // One kept row per form printed, not per key-in line.
    QCOMPARE(value("SELECT COUNT(*) FROM DSTRECORD"), QString("3"));
}

void TestKeyInRecords::registeredNumbersTyped() {
    prepare();
    QVERIFY(!QTest::currentTestFailed());
    // Field 1 (票號) has no storage column of its own; markFormCodeField makes it the form-code
    // field.
    addFieldTemplate("TWREG", {{"票號", 1, 1}, {"受款人", 2, 2, "CUSTNAME"}, {"金額", 3, 3, "MONEY1"}}, true);
    markFormCodeField("TWREG", 1);
    // Registers numbers 101 to 105, which appear in PRTRECORD as six-digit codes 000101 to 000105.
    registerNumbers("TWREG", kAccount, kOrg, 101, 105);
    const Run run =
        print("TWREG", kAccount, "票號\t受款人\t金額\n000101\t甲\t100\n000102\t乙\t200.5\n000103\t丙\t300\n");
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    QCOMPARE(pdfPages(), 3);
    // Typed numbers become 已簽發 with customer, amount and today's date; 000104 and 000105 stay 空白
    // with empty columns.
    QCOMPARE(rowsOf("SELECT FORMCODE, FORMSTATE, CUSTNAME, MONEY1, DATE2 FROM PRTRECORD "
                    "WHERE FORMNO = 'TWREG' ORDER BY FORMCODE"),
             QStringList({"000101|已簽發|甲|100.00|" + m_today, "000102|已簽發|乙|200.50|" + m_today,
                          "000103|已簽發|丙|300.00|" + m_today, "000104|空白|||", "000105|空白|||"}));
    // The lowest number still blank is the next one free: 000104.
    QCOMPARE(value("SELECT FIRST 1 FORMCODE FROM PRTRECORD WHERE FORMNO = 'TWREG' AND FORMSTATE = '空白' "
                   "ORDER BY FORMCODE"),
             QString("000104"));
}

void TestKeyInRecords::registeredCopies_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("issued");
    QTest::addColumn<QString>("says");
    // Each typed number also issues the next blank one: 000101 and 000102 for 甲, 000103 and 000104
    // for 乙.
    QTest::newRow("two lines, two copies each")
        << QByteArray("000101\t甲\n000103\t乙\n") << 0
        << QStringList{"000101|甲", "000102|甲", "000103|乙", "000104|乙"} << QString();
    // 甲's second copy takes 000102, which 乙 then types again. The run must exit 1, issue nothing
    // and name 000103 in its message.
    QTest::newRow("a number twice in one run")
        << QByteArray("000101\t甲\n000102\t乙\n") << 1 << QStringList{} << QString("000103");
    // 000105's second copy would need 000106, beyond the registered 105, so the run is refused.
    QTest::newRow("too few blank numbers")
        << QByteArray("000104\t甲\n000105\t乙\n") << 1 << QStringList{} << QString("表格編號不夠使用");
}

// Copies on a template with registered numbers: the forms after the first of a line take the
// blank numbers after the one typed; a number issued twice in one run refuses the run.
void TestKeyInRecords::registeredCopies() {
    QFETCH(QByteArray, lines);
    QFETCH(int, exit);
    QFETCH(QStringList, issued);
    QFETCH(QString, says);
    prepare();
    QVERIFY(!QTest::currentTestFailed());
    addFieldTemplate("TWREG", {{"票號", 1, 1}, {"受款人", 2, 2, "CUSTNAME"}}, true);
    markFormCodeField("TWREG", 1);
    registerNumbers("TWREG", kAccount, kOrg, 101, 105);
    const Run run = print("TWREG", kAccount, "票號\t受款人\n" + lines, {"--copies", "2"});
    QVERIFY2(run.exit == exit, qPrintable(run.err));
    // For the successful row `says` is empty, and QString::contains of an empty string is always
    // true.
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // Pages are only counted on success; a refused run is not expected to leave a PDF.
    if (exit == 0)
        QCOMPARE(pdfPages(), 4);
    QCOMPARE(rowsOf("SELECT FORMCODE, CUSTNAME FROM PRTRECORD WHERE FORMSTATE = '已簽發' ORDER BY FORMCODE"),
             issued);
    // A refused run keeps no DSTRECORD rows, matching the empty issued list.
    QCOMPARE(value("SELECT COUNT(*) FROM DSTRECORD"), QString::number(issued.size()));
}

void TestKeyInRecords::failedPrintKeepsNothing() {
    prepare();
    QVERIFY(!QTest::currentTestFailed());
    addFieldTemplate("TWREG", {{"票號", 1, 1}, {"受款人", 2, 2, "CUSTNAME"}}, true);
    markFormCodeField("TWREG", 1);
    registerNumbers("TWREG", kAccount, kOrg, 101, 105);
    // The PDF path lies in a folder that does not exist, so writing the output fails after the
    // key-in has been read.
    const Run run =
        print("TWREG", kAccount, "票號\t受款人\n000101\t甲\n", {}, m_dir + "/no such folder/out.pdf");
    QVERIFY2(run.exit != 0, qPrintable(run.err));
    QVERIFY(!run.err.isEmpty());
    // All five registered numbers are still present and still blank: the failed print issued none
    // of them.
    QCOMPARE(value("SELECT COUNT(*) FROM PRTRECORD"), QString("5"));
    QCOMPARE(
        value(
            "SELECT COUNT(*) FROM PRTRECORD WHERE FORMSTATE = '空白' AND CUSTNAME IS NULL AND DATE2 IS NULL"),
        QString("5"));
    QCOMPARE(value("SELECT COUNT(*) FROM DSTRECORD"), QString("0"));
}

void TestKeyInRecords::allFieldsKept() {
    prepare();
    QVERIFY(!QTest::currentTestFailed());
    QList<testsupport::Field> fields;
    QStringList header, cells;
    // 170 fields named 欄1 to 欄170, keyed as v1 to v170 on one line.
    for (int i = 1; i <= 170; ++i) {
        // Ten fields print; the others are keyed in and kept only.
        fields << testsupport::Field{QString("欄%1").arg(i), i, i <= 10 ? i : 0};
        header << QString("欄%1").arg(i);
        cells << QString("v%1").arg(i);
    }
    addFieldTemplate("TW170", fields);
    const Run run = print("TW170", kAccount, (header.join('\t') + "\n" + cells.join('\t') + "\n").toUtf8());
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    // SELECT * with lookup by name, so the check holds whatever the column order of DSTRECORD is.
    const fb::Result saved = m_db->execute("SELECT * FROM DSTRECORD");
    QCOMPARE(saved.rows.size(), 1);
    for (int i = 1; i <= 170; ++i)
        QCOMPARE(saved.rows[0][saved.fieldIndex(QString("A%1").arg(i))].toString().trimmed(), cells[i - 1]);
    // ORGNO holds the save's time stamp; only its leading year is checked.
    const QString stamp = saved.rows[0][saved.fieldIndex("ORGNO")].toString().trimmed();
    QVERIFY2(stamp.startsWith(QDate::currentDate().toString("yyyy")), qPrintable(stamp));
}

QTEST_MAIN(TestKeyInRecords)
#include "tst_keyinrecords.moc"
