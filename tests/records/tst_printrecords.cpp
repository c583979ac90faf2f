// Print records on a real database: records inserted for templates without registered numbers,
// registered numbers marked and filled, numbers that are not registered, the bank and the
// organisation owner rule, and the records of a print run (none for a print that fails); copies,
// numbered and monthly forms each leaving their own record through the print button's sequence.

#include "RecordsFixture.h"
#include "platform/base/Error.h"
#include "printing/PrintRun.h"
#include "processing/FrmDataDPLib.h"
#include "records/KeyInCopies.h"
#include "records/PrintRecords.h"

#include <QtTest>
#include <memory>

using fb::Value;
using testsupport::Field;

namespace {

// Expected DATE2 of records whose template does not keep DATE2 itself, in the same yyyy/MM/dd form
// that recordRows returns.
const QString kToday = QDate::currentDate().toString("yyyy/MM/dd");

} // namespace

// Every slot uses its own form number (PR01 to PR17, PR13N, PR13M, TWDEMO01), so records left by
// one slot never match another slot's queries.
class TestPrintRecords : public QObject, public testsupport::RecordsFixture {
    Q_OBJECT
    std::unique_ptr<TFormDataDPLib> m_lib;

    // Payee, amount, date and memo kept; the cheque number in field 5 (working column 6).
    void chequeTemplate(const QString& formNo, bool registered, bool numberField = true,
                        const QString& dateColumn = "DATE1") {
        QList<Field> fields{{"受款人", 1, 1, "CUSTNAME"},
                            {"金額", 2, 2, "MONEY1"},
                            {"日期", 3, 3, dateColumn},
                            {"附註", 4, 4, "NOTE1"}};
        // Without the number field, a template has no column that carries form codes. PR09, PR13N
        // and PR13M are built this way.
        if (numberField)
            fields << Field{"支票號碼", 5, 6};
        addFieldTemplate(formNo, fields, registered);
        // Marks working column 6 as the column that carries the cheque number.
        if (numberField)
            markFormCodeField(formNo, 6);
    }

    // The PRTRECORD rows of a template as
    // "FORMCODE|FORMSTATE|CUSTNAME|MONEY1|DATE1|DATE2|NOTE1|ACCNO|ORGNAME".
    QStringList recordRows(const QString& formNo) {
        QStringList out;
        // Rows come in ITEMNO order. Each cell is trimmed, and NULL is written as "null" so it
        // stays apart from an empty string.
        const fb::Result r =
            db().execute("SELECT FORMCODE, FORMSTATE, CUSTNAME, MONEY1, DATE1, DATE2, NOTE1, "
                         "ACCNO, ORGNAME FROM PRTRECORD WHERE FORMNO = ? ORDER BY ITEMNO",
                         {Value(formNo)});
        for (const fb::Row& row : r.rows) {
            QStringList cells;
            for (const Value& v : row)
                cells << (v.isNull() ? QString("null") : v.toString().trimmed());
            out << cells.join('|');
        }
        return out;
    }

    // The default account 1001 and organisation 範例公司 match the first account added in
    // initTestCase.
    QString expectedRecord(const QString& code, const QString& state, const QString& payee,
                           const QString& money, const QString& date1, const QString& date2,
                           const QString& note, const QString& acc = "1001",
                           const QString& org = "範例公司") {
        return QStringList{code, state, payee, money, date1, date2, note, acc, org}.join('|');
    }

private slots:
    void initTestCase();
    void insertsOneRecordPerRow();
    void insertsOnlyThePrintedRows();
    void keptDate2IsNotThePrintDate();
    void valueThatCannotBeStoredWritesNothing();
    void noKeptFieldInsertsNothing();
    void updatesTwoOfFiveRegistered();
    void unregisteredNumberIsNamed();
    void numberTypedOverTheShownOne();
    void numberPrintedTwiceIsNamed();
    void withoutNumberFieldNeverUpdates();
    void bankAndOrganisationOwners();
    void printRunWritesRecords();
    void failingPrintWritesNothing();
    void copiesLeaveOneRecordEach_data();
    void copiesLeaveOneRecordEach();
    void registeredCopiesTakeTheNextNumbers();
    void tooFewNumbersPrintsNothing();
    void printerCopiesForOneField();
    void demoChequeLeavesARecord();
};

void TestPrintRecords::initTestCase() {
    startUp();
    m_lib = std::make_unique<TFormDataDPLib>(*m_dm);
    records::installPrintRecords(*m_prt);
    // installPrintRecords must have registered all three actions; later slots call
    // AcPrtRecordUpdate by name through runAction.
    for (const char* a : {"AcPrtRecordSaveType", "AcPrtRecordInsert", "AcPrtRecordUpdate"})
        QVERIFY(m_prt->hasAction(a));
    // Two accounts of ORG1 and one of ORG3, used by bankAndOrganisationOwners to tell owners by
    // account apart from owners by organisation.
    addAccount("1001", "ORG1", "範例公司");
    addAccount("1002", "ORG1", "範例公司");
    addAccount("3001", "ORG3", "丙公司");
}

void TestPrintRecords::insertsOneRecordPerRow() {
    chequeTemplate("PR01", false);
    QVERIFY(selectFor("PR01", "1001"));
    setRows("DSTSRC",
            {{"台北公司", "12345", "2024/05/01", "貨款", "000007"}, {"高雄公司", "10.5", "", "", ""}});
    records::AcPrtRecordSaveType(*m_dm);
    QCOMPARE(
        recordRows("PR01"),
        QStringList({expectedRecord("000007", "null", "台北公司", "12345.00", "2024/05/01", kToday, "貨款"),
                     expectedRecord("null", "null", "高雄公司", "10.50", "null", kToday, "null")}));
}

void TestPrintRecords::insertsOnlyThePrintedRows() {
    chequeTemplate("PR02", false);
    QVERIFY(selectFor("PR02", "1001"));
    setRows("DSTSRC", {{"一", "1"}, {"二", "2"}, {"三", "3"}});
    // {2} picks only the second row, so the single record holds 二.
    records::AcPrtRecordSaveType(*m_dm, {2});
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR02'"), QString("1"));
    QCOMPARE(one("SELECT TRIM(CUSTNAME) FROM PRTRECORD WHERE FORMNO = 'PR02'"), QString("二"));
}

void TestPrintRecords::keptDate2IsNotThePrintDate() {
    chequeTemplate("PR03", false, true, "DATE2");
    QVERIFY(selectFor("PR03", "1001"));
    // A Minguo date is read as one.
    setRows("DSTSRC", {{"甲", "1", "113/4/15"}, {"乙", "2", ""}});
    records::AcPrtRecordSaveType(*m_dm);
    const fb::Result r = db().execute("SELECT DATE2 FROM PRTRECORD WHERE FORMNO = 'PR03' ORDER BY ITEMNO");
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows[0][0].toString(), QString("2024/04/15"));
    QVERIFY(r.rows[1][0].isNull());
}

void TestPrintRecords::valueThatCannotBeStoredWritesNothing() {
    chequeTemplate("PR04", false);
    QVERIFY(selectFor("PR04", "1001"));
    // An impossible date, a thousands separator and a third decimal. The good first row shares the
    // batch with each bad one, yet nothing is written for either.
    const QList<QStringList> cases{{"甲", "1", "2024/02/30"}, {"甲", "1,000", ""}, {"甲", "1.005", ""}};
    for (const QStringList& bad : cases) {
        setRows("DSTSRC", {{"好", "1", "2024/01/01"}, bad});
        QVERIFY_THROWS_EXCEPTION(quillon::Error, records::AcPrtRecordSaveType(*m_dm));
        QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR04'"), QString("0"));
    }
}

void TestPrintRecords::noKeptFieldInsertsNothing() {
    // Neither field names a column to keep, so no record is inserted.
    addFieldTemplate("PR05", {{"受款人", 1, 1}, {"金額", 2, 2}});
    QVERIFY(selectFor("PR05", "1001"));
    setRows("DSTSRC", {{"甲", "1"}});
    records::AcPrtRecordSaveType(*m_dm);
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR05'"), QString("0"));
}

void TestPrintRecords::updatesTwoOfFiveRegistered() {
    chequeTemplate("PR06", true);
    // Numbers 101 to 105 are registered, and each becomes a six-digit FORMCODE from 000101 to
    // 000105 in the blank state.
    registerNumbers("PR06", "1001", "ORG1", 101, 105);
    QVERIFY(selectFor("PR06", "1001"));
    // The second row keeps no value at all: its number is still issued, with the print date.
    setRows("DSTSRC", {{"台北公司", "500", "2024/05/01", "", "000102"}, {"", "", "", "", "000104"}});
    records::AcPrtRecordSaveType(*m_dm);
    // %1 is filled with each untouched number below.
    const QString blank =
        expectedRecord("%1", "空白", "null", "null", "null", "null", "null", "1001", "null");
    QCOMPARE(recordRows("PR06"), QStringList({blank.arg("000101"),
                                              expectedRecord("000102", "已簽發", "台北公司", "500.00",
                                                             "2024/05/01", kToday, "null", "1001", "null"),
                                              blank.arg("000103"),
                                              expectedRecord("000104", "已簽發", "null", "null", "null",
                                                             kToday, "null", "1001", "null"),
                                              blank.arg("000105")}));
    // The next number handed out is the first blank one.
    QCOMPARE(one("SELECT FIRST 1 FORMCODE FROM PRTRECORD WHERE FORMNO = 'PR06' AND FORMSTATE = '空白' "
                 "ORDER BY FORMCODE"),
             QString("000101"));
}

void TestPrintRecords::unregisteredNumberIsNamed() {
    chequeTemplate("PR07", true);
    registerNumbers("PR07", "1001", "ORG1", 101, 102);
    QVERIFY(selectFor("PR07", "1001"));
    // 000101 is registered and 000999 is not.
    setRows("DSTSRC", {{"甲", "1", "", "", "000101"}, {"乙", "2", "", "", "000999"}});
    try {
        records::AcPrtRecordSaveType(*m_dm);
        QFAIL("an unregistered number was recorded silently");
    } catch (const quillon::InputError& e) {
        // The error names the unregistered number after the message.
        QCOMPARE(e.message(), records::kNotRegistered + "：000999");
    }
    // The registered one is recorded; nothing is made up for the other.
    QCOMPARE(one("SELECT FORMSTATE FROM PRTRECORD WHERE FORMNO = 'PR07' AND FORMCODE = '000101'"),
             QString("已簽發"));
    // Two rows: the two registered numbers, one of them now issued. No row is added for 000999.
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR07'"), QString("2"));
}

void TestPrintRecords::numberTypedOverTheShownOne() {
    chequeTemplate("PR08", true);
    registerNumbers("PR08", "1001", "ORG1", 201, 203);
    QVERIFY(selectFor("PR08", "1001"));
    // The key-in showed 000201; the user typed 000203 on the form.
    m_dm->_PrtRecordFormCode = "000201";
    setRows("DSTSRC", {{"甲", "1", "", "", "000203"}});
    records::AcPrtRecordSaveType(*m_dm);
    QCOMPARE(one("SELECT FORMSTATE FROM PRTRECORD WHERE FORMNO = 'PR08' AND FORMCODE = '000203'"),
             QString("已簽發"));
    QCOMPARE(one("SELECT FORMSTATE FROM PRTRECORD WHERE FORMNO = 'PR08' AND FORMCODE = '000201'"),
             QString("空白"));
}

void TestPrintRecords::numberPrintedTwiceIsNamed() {
    chequeTemplate("PR17", true);
    registerNumbers("PR17", "1001", "ORG1", 1, 2);
    QVERIFY(selectFor("PR17", "1001"));
    setRows("DSTSRC", {{"甲", "1", "", "", "000001"}, {"乙", "2", "", "", "000001"}});
    try {
        // Runs the update on its own, through the registered action name.
        m_prt->runAction("AcPrtRecordUpdate");
        QFAIL("a number printed twice was recorded silently");
    } catch (const quillon::InputError& e) {
        QCOMPARE(e.message(), records::kPrintedTwice + "：000001");
    }
    // The first form's values are kept, once.
    QCOMPARE(one("SELECT TRIM(CUSTNAME) || '/' || FORMSTATE FROM PRTRECORD WHERE FORMNO = 'PR17' "
                 "AND FORMCODE = '000001'"),
             QString("甲/已簽發"));
    QCOMPARE(one("SELECT FORMSTATE FROM PRTRECORD WHERE FORMNO = 'PR17' AND FORMCODE = '000002'"),
             QString("空白"));
}

void TestPrintRecords::withoutNumberFieldNeverUpdates() {
    chequeTemplate("PR09", false, false);
    registerNumbers("PR09", "1001", "ORG1", 1, 1);
    QVERIFY(selectFor("PR09", "1001"));
    // The shown number is set, yet without a number field no registered row is touched. The two
    // rows are the registered 000001, still blank, and one inserted record.
    m_dm->_PrtRecordFormCode = "000001";
    setRows("DSTSRC", {{"甲", "1"}});
    records::AcPrtRecordSaveType(*m_dm);
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR09' AND FORMSTATE = '空白'"),
             QString("1"));
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR09'"), QString("2"));
    // Registered numbers but no field that carries them: nothing can be matched, and it is said.
    db().execute("UPDATE FORM SET FORMCODE = 'T' WHERE FORMNO = 'PR09'");
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, records::AcPrtRecordSaveType(*m_dm));
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, records::AcPrtRecordUpdate(*m_dm));
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR09'"), QString("2"));
}

void TestPrintRecords::bankAndOrganisationOwners() {
    chequeTemplate("PR10", true);
    // The same number registered for two accounts of one organisation and for another organisation.
    registerNumbers("PR10", "1001", "ORG1", 7, 7);
    // Number 8 is registered for account 1002 in ORG1 and for account 3001 in ORG3; number 7 is
    // registered for 1001 in ORG1 and for 3001 in ORG3. Account 1002 is selected.
    registerNumbers("PR10", "1002", "ORG1", 8, 8);
    registerNumbers("PR10", "3001", "ORG3", 7, 8);
    QVERIFY(selectFor("PR10", "1002"));
    setRows("DSTSRC", {{"甲", "1", "", "", "000008"}});
    // While CORPNO 998 has type BANK, a number is matched by account: 000008 of 1002 is issued.
    records::AcPrtRecordSaveType(*m_dm); // a bank: by the account
    QCOMPARE(one("SELECT LIST(TRIM(ACCNO)) FROM PRTRECORD WHERE FORMNO = 'PR10' AND FORMSTATE = '已簽發'"),
             QString("1002"));
    setRows("DSTSRC", {{"乙", "1", "", "", "000007"}});
    // 000007 is not registered for account 1002, so matching by account fails.
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, records::AcPrtRecordSaveType(*m_dm));

    db().execute("UPDATE CORP SET CORPTYPE = 'ORG' WHERE CORPNO = '998'");
    // Matched by organisation ORG1, 000007 of account 1001 is issued, while the 000007 of ORG3's
    // account 3001 stays blank.
    records::AcPrtRecordSaveType(*m_dm); // any other type: by the organisation
    // Puts the type back to BANK for the slots that follow.
    db().execute("UPDATE CORP SET CORPTYPE = 'BANK' WHERE CORPNO = '998'");
    QCOMPARE(one("SELECT LIST(TRIM(ACCNO), ',') FROM (SELECT ACCNO FROM PRTRECORD WHERE FORMNO = 'PR10' "
                 "AND FORMSTATE = '已簽發' ORDER BY ACCNO)"),
             QString("1001,1002"));
    QCOMPARE(one("SELECT FORMSTATE FROM PRTRECORD WHERE FORMNO = 'PR10' AND ACCNO = '3001' AND FORMCODE = "
                 "'000007'"),
             QString("空白"));
}

void TestPrintRecords::printRunWritesRecords() {
    chequeTemplate("PR11", false);
    QVERIFY(selectFor("PR11", "1001"));
    keyIn({{"台北公司", "100", "2024/05/01", "一"}, {"高雄公司", "200", "2024/05/02", "二"}});
    printing::PrintRequest request;
    request.pdfFile = m_dir + "/pr11.pdf";
    // Only the second keyed row is recorded, so the single record is 高雄公司's.
    request.recordItems = {2};
    m_prt->AcGoPrinting(request);
    QVERIFY2(m_prt->lastRunWarnings.isEmpty(), qPrintable(m_prt->lastRunWarnings.join('\n')));
    QCOMPARE(recordRows("PR11"),
             QStringList({expectedRecord("null", "null", "高雄公司", "200.00", "2024/05/02", kToday, "二")}));
}

void TestPrintRecords::failingPrintWritesNothing() {
    chequeTemplate("PR12", true);
    registerNumbers("PR12", "1001", "ORG1", 1, 2);
    QVERIFY(selectFor("PR12", "1001"));
    keyIn({{"甲", "1", "", "", "000001"}});
    const QString before = one("SELECT COUNT(*) FROM DSTRECORD");
    printing::PrintRequest request;
    // The PDF cannot be written into a missing folder, so the run throws.
    request.pdfFile = m_dir + "/no such folder/pr12.pdf";
    QVERIFY_THROWS_EXCEPTION(quillon::Error, m_prt->AcGoPrinting(request));
    // Both numbers are still blank, and DSTRECORD has no new rows.
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR12' AND FORMSTATE = '空白'"),
             QString("2"));
    QCOMPARE(one("SELECT COUNT(*) FROM DSTRECORD"), before);
}

void TestPrintRecords::copiesLeaveOneRecordEach_data() {
    QTest::addColumn<bool>("monthly");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QStringList>("dates");
    // Numbered copies get the notes 1, 11, 21, ten apart as given to AcIInc, and the same date
    // each time. Monthly copies keep note 9 while the date moves from month end to month end;
    // February gives 2024/02/29 because 2024 is a leap year.
    QTest::newRow("numbered") << false << QStringList{"1", "11", "21"}
                              << QStringList{"2024/01/31", "2024/01/31", "2024/01/31"};
    QTest::newRow("monthly") << true << QStringList{"9", "9", "9"}
                             << QStringList{"2024/01/31", "2024/02/29", "2024/03/31"};
}

void TestPrintRecords::copiesLeaveOneRecordEach() {
    QFETCH(bool, monthly);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, dates);
    const QString formNo = monthly ? "PR13M" : "PR13N";
    chequeTemplate(formNo, false, false);
    addStep(formNo, 4, "AcIInc", "10");
    addStep(formNo, 3, "AcMonthly");
    QVERIFY(selectFor(formNo, "1001"));
    // One printer copy is set, so the three copies must come from the key-in sequence, not from
    // the printer count.
    m_dm->tpl._FormNum = 1;
    setRows("DST", {{"台北公司", "100", "2024/01/31", "9"}});
    m_dm->AcDSTShow();
    int printerCopies = 0;
    records::KeyInPrintSteps steps;
    steps.fillSource = [&] { setRows("DSTSRC", {{"台北公司", "100", "2024/01/31", "9"}}); };
    steps.print = [&] {
        printerCopies = m_dm->tpl._FormNum;
        printing::PrintRequest request;
        request.pdfFile = m_dir + "/" + formNo + ".pdf";
        m_prt->AcGoPrinting(request);
    };
    records::printKeyInCopies(*m_lib, {3, monthly}, steps);
    // The printer was asked for one copy, yet the PDF has three pages and three records were
    // written, each with its own note and date.
    QCOMPARE(printerCopies, 1);
    QCOMPARE(testsupport::readPdf(m_dir + "/" + formNo + ".pdf").size(), 3);
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << expectedRecord("null", "null", "台北公司", "100.00", dates[i], kToday, notes[i]);
    QCOMPARE(recordRows(formNo), expected);
}

void TestPrintRecords::registeredCopiesTakeTheNextNumbers() {
    chequeTemplate("PR14", true);
    registerNumbers("PR14", "1001", "ORG1", 101, 105);
    QVERIFY(selectFor("PR14", "1001"));
    m_dm->tpl._FormNum = 1;
    // The shown number sits in working column A6; copies take the numbers that follow it.
    setRows("DST", {{"台北公司", "100", "2024/01/31", "", "", "000102"}});
    m_dm->AcDSTShow();
    QStringList printedNumbers;
    records::KeyInPrintSteps steps;
    steps.fillSource = [&] { setRows("DSTSRC", {{"台北公司", "100", "2024/01/31", "", "000102"}}); };
    steps.print = [&] {
        // Captured at print time: 000102, 000103 and 000104, all three consecutive and all issued.
        printedNumbers = column("DST", "A6");
        printing::PrintRequest request;
        request.pdfFile = m_dir + "/pr14.pdf";
        m_prt->AcGoPrinting(request);
    };
    records::printKeyInCopies(*m_lib, {3, false}, steps);
    QCOMPARE(printedNumbers, QStringList({"000102", "000103", "000104"}));
    QCOMPARE(one("SELECT LIST(FORMCODE, ',') FROM (SELECT FORMCODE FROM PRTRECORD WHERE FORMNO = 'PR14' "
                 "AND FORMSTATE = '已簽發' ORDER BY FORMCODE)"),
             QString("000102,000103,000104"));
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR14' AND CUSTNAME = '台北公司'"),
             QString("3"));
}

void TestPrintRecords::tooFewNumbersPrintsNothing() {
    chequeTemplate("PR15", true);
    // Starting at 000101, three copies would need 000101 to 000103, but only two numbers exist.
    // The refusal comes before the print step, and both numbers stay blank.
    registerNumbers("PR15", "1001", "ORG1", 101, 102);
    QVERIFY(selectFor("PR15", "1001"));
    m_dm->tpl._FormNum = 1;
    setRows("DST", {{"甲", "1", "", "", "", "000101"}});
    m_dm->AcDSTShow();
    bool printed = false;
    records::KeyInPrintSteps steps;
    steps.fillSource = [&] { setRows("DSTSRC", {{"甲", "1", "", "", "000101"}}); };
    steps.print = [&] { printed = true; };
    try {
        records::printKeyInCopies(*m_lib, {3, false}, steps);
        QFAIL("three forms were printed on two numbers");
    } catch (const quillon::InputError& e) {
        QCOMPARE(e.message(), TFormDataDPLib::kTooFewNumbers);
    }
    QVERIFY(!printed);
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'PR15' AND FORMSTATE = '空白'"),
             QString("2"));
}

void TestPrintRecords::printerCopiesForOneField() {
    addFieldTemplate("PR16", {{"受款人", 1, 1, "CUSTNAME"}});
    addStep("PR16", 1, "AcMonthly");
    QVERIFY(selectFor("PR16", "1001"));
    m_dm->tpl._FormNum = 1;
    int printerCopies = 0;
    int workingRows = 0;
    records::KeyInPrintSteps steps;
    steps.fillSource = [&] { setRows("DSTSRC", {{"甲"}}); };
    steps.print = [&] {
        printerCopies = m_dm->tpl._FormNum;
        // The working rows are counted in the print step to see whether copies were made as rows
        // or as a printer count.
        workingRows = column("DST", "ITEM_NO").size();
    };
    setRows("DST", {{"甲"}});
    m_dm->AcDSTShow();
    records::printKeyInCopies(*m_lib, {3, false}, steps);
    // Without monthly, a one-field template is printed as three printer copies of one working row,
    // and DSTSRC still gets one row for each copy.
    QCOMPARE(printerCopies, 3);
    QCOMPARE(workingRows, 1);
    QCOMPARE(column("DSTSRC", "A1"), QStringList(3, "甲")); // one record for each copy
    QCOMPARE(m_dm->tpl._FormNum, 1);                        // the copies held for that print only

    // Monthly copies of a one-field template are still multiplied (the date is the field).
    setRows("DST", {{"2024/01/31"}});
    m_dm->AcDSTShow();
    steps.fillSource = [&] { setRows("DSTSRC", {{"2024/01/31"}}); };
    // Monthly with two copies gives two working rows, 2024/01/31 and 2024/02/29, each printed
    // once.
    records::printKeyInCopies(*m_lib, {2, true}, steps);
    QCOMPARE(printerCopies, 1);
    QCOMPARE(workingRows, 2);
    QCOMPARE(column("DST", "A1"), QStringList({"2024/01/31", "2024/02/29"}));
    QCOMPARE(column("DSTSRC", "A1"), QStringList({"2024/01/31", "2024/02/29"}));

    // A print that fails gives the copies back too.
    steps.print = [&] {
        printerCopies = m_dm->tpl._FormNum;
        throw quillon::InputError("印表機離線");
    };
    setRows("DST", {{"甲"}});
    m_dm->AcDSTShow();
    steps.fillSource = [&] { setRows("DSTSRC", {{"甲"}}); };
    // The print step throws after seeing four copies, and _FormNum is still put back to 1
    // afterwards.
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, records::printKeyInCopies(*m_lib, {4, false}, steps));
    QCOMPARE(printerCopies, 4);
    QCOMPARE(m_dm->tpl._FormNum, 1);
}

void TestPrintRecords::demoChequeLeavesARecord() {
    // The demo: an account of the demo bank, and the cheque keeps payee, amount and date.
    QVERIFY(selectFor("TWDEMO01", "0123-456789-0"));
    keyIn({{"台灣範例實業股份有限公司", "12345", "2024/05/01", "三月份貨款"},
           {"王小明", "100", "2024/12/25", ""}});
    printing::PrintRequest request;
    request.pdfFile = m_dir + "/demo.pdf";
    m_prt->AcGoPrinting(request);
    QVERIFY2(m_prt->lastRunWarnings.isEmpty(), qPrintable(m_prt->lastRunWarnings.join('\n')));
    const QString org = "青嵐範例實業股份有限公司";
    // The memo 三月份貨款 is not kept, so NOTE1 is null. The organisation name comes with the account.
    QCOMPARE(recordRows("TWDEMO01"),
             QStringList({expectedRecord("null", "null", "台灣範例實業股份有限公司", "12345.00", "2024/05/01",
                                         kToday, "null", "0123-456789-0", org),
                          expectedRecord("null", "null", "王小明", "100.00", "2024/12/25", kToday, "null",
                                         "0123-456789-0", org)}));
    // The record also carries the organisation number DEMO01.
    QCOMPARE(one("SELECT TRIM(ORGNO) FROM PRTRECORD WHERE FORMNO = 'TWDEMO01' ROWS 1"), QString("DEMO01"));
}

QTEST_MAIN(TestPrintRecords)
#include "tst_printrecords.moc"
