// The row multiplication library on a real database: key-in source rows into working rows, copies,
// numbered and monthly rows, and registered blank numbers handed to an import's rows.

#include "../records/RecordsFixture.h"
#include "platform/base/Error.h"
#include "processing/FrmDataDPLib.h"

#include <QtTest>
#include <memory>

using testsupport::Field;

// Runs TFormDataDPLib against a real database prepared by RecordsFixture. The tests write a field
// template and sometimes processing steps, select the form, fill DSTSRC or DST rows, set the
// library's public fields such as _PrtAll, _Copies, _Monthly and _FormCodeNO, call its actions and
// read whole columns back. One library object is built in initTestCase over the fixture's data
// module and shared by all tests, so a field set in one test stays set for the next unless a test
// resets it. Refusals are expected as quillon::InputError carrying one of the library's message
// constants, and the rows are then checked to be unchanged.
class TestDataDPLib : public QObject, public testsupport::RecordsFixture {
    Q_OBJECT
    std::unique_ptr<TFormDataDPLib> m_lib;

    // Payee (A1), number (A2, numbered), date (A3, monthly); A5 is fed by no field.
    void numberedTemplate(const QString& formNo, const QString& step, bool withSteps = true) {
        // Each triple is caption, key-in column and working column (IIORDER and DSTSORT), so here
        // each field keeps its own number: payee A1, number A2, date A3.
        addFieldTemplate(formNo, {{"受款人", 1, 1}, {"編號", 2, 2}, {"日期", 3, 3}});
        if (withSteps) {
            // The AcIInc step on field 2 carries the numbering step as its parameter and the
            // AcMonthly step sits on field 3; withoutSteps shows what the copy actions do when
            // neither is added.
            addStep(formNo, 2, "AcIInc", step);
            addStep(formNo, 3, "AcMonthly");
        }
    }

private slots:
    void initTestCase();
    void sourceToWorkingRows();
    void statementBuiltAtEveryUse();
    void copies_data();
    void copies();
    void withoutSteps();
    void badDateChangesNothing();
    void blankNumbers_data();
    void blankNumbers();
    void blankNumbersOfTheOwner();
};

void TestDataDPLib::initTestCase() {
    startUp();
    m_lib = std::make_unique<TFormDataDPLib>(*m_dm);
    // Confirms by name that each action the tests call is registered, so a missing one fails here
    // rather than inside a later test.
    QVERIFY(m_lib->hasAction("AcDSTSrcToDSTExecute"));
    for (const char* a :
         {"AcCopiesDST", "AcMonthlyDST", "AcIIncDST", "AcGetEmptyFormState", "AcCheckPrtRecordCount"})
        QVERIFY(m_lib->hasAction(a));
}

void TestDataDPLib::sourceToWorkingRows() {
    // 甲 goes from key-in A1 to working A3, 乙 from A2 to A1, and 丙 with working column 0 is carried
    // nowhere, which is why the statement below names only two columns after ITEM_NO.
    addFieldTemplate("DP01", {{"甲", 1, 3}, {"乙", 2, 1}, {"丙", 3, 0}});
    QVERIFY(select("DP01"));
    setRows("DSTSRC", {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}});
    // With _PrtAll at 0 every key-in source row is copied; with 1, further down, only the current
    // one.
    m_lib->_PrtAll = 0;
    m_lib->AcDSTSrcToDST();
    // _SQLTXT1 holds the statement the action built, so the mapping is checked apart from the
    // data.
    QCOMPARE(m_lib->_SQLTXT1, QString("INSERT INTO DST (ITEM_NO,A3,A1) SELECT ITEM_NO,A1,A2 FROM DSTSRC"));
    QCOMPARE(column("DST", "A3"), QStringList({"a1", "a2", "a3"}));
    QCOMPARE(column("DST", "A1"), QStringList({"b1", "b2", "b3"}));
    // No field feeds A2, so its cells stay empty.
    QCOMPARE(column("DST", "A2"), QStringList({"", "", ""}));

    // Only the current key-in source row, with its item number.
    m_dm->AcDSTSRCShow();
    // The row moved to is the one with ITEM_NO 2 and value a2.
    m_dm->CDSDSTSRC->moveTo(2);
    m_lib->_PrtAll = 1;
    m_lib->AcDSTSrcToDST();
    // The earlier three rows are gone, so the action replaces the working rows instead of adding
    // to them.
    QCOMPARE(column("DST", "ITEM_NO"), QStringList({"2"}));
    QCOMPARE(column("DST", "A3"), QStringList({"a2"}));
    QVERIFY(m_dm->CDSDST->isOpen());
}

void TestDataDPLib::statementBuiltAtEveryUse() {
    addFieldTemplate("DP02", {{"甲", 1, 1}, {"乙", 2, 2}});
    QVERIFY(select("DP02"));
    setRows("DSTSRC", {{"x", "y"}});
    m_lib->_PrtAll = 0;
    // The flag is false here and still false after both runs, yet the second run follows the
    // changed working column, so the statement is rebuilt from INPUTITEM on each call.
    m_lib->_DSTSrvToDSTDP = false;
    m_lib->AcDSTSrcToDST();
    QCOMPARE(column("DST", "A2"), QStringList({"y"}));
    // The input interface changes without anyone announcing it: the rows still land right.
    db().execute("UPDATE INPUTITEM SET DSTSORT = 4 WHERE FORMNO = 'DP02' AND IIORDER = 2");
    m_lib->AcDSTSrcToDST();
    QCOMPARE(column("DST", "A2"), QStringList({""}));
    QCOMPARE(column("DST", "A4"), QStringList({"y"}));
    QVERIFY(!m_lib->_DSTSrvToDSTDP);
}

void TestDataDPLib::copies_data() {
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("monthly");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("dates");
    const QString d = "2024/01/31";
    // An empty step, like the blank one below, numbers from 1 in steps of 1 and replaces the keyed
    // value kept.
    QTest::newRow("1 copy, step empty") << 1 << false << QString() << d << QStringList{"1"} << QStringList{d};
    QTest::newRow("3 copies, step empty")
        << 3 << false << QString() << d << QStringList{"1", "2", "3"} << QStringList{d, d, d};
    QTest::newRow("3 copies, step blank")
        << 3 << false << QString("  ") << d << QStringList{"1", "2", "3"} << QStringList{d, d, d};
    // With step 10 numbering still starts at 1: 1, 1 + 10, 1 + 20.
    QTest::newRow("3 copies, step 10")
        << 3 << false << QString("10") << d << QStringList{"1", "11", "21"} << QStringList{d, d, d};
    QTest::newRow("4 copies, step 10")
        << 4 << false << QString("10") << d << QStringList{"1", "11", "21", "31"} << QStringList{d, d, d, d};
    QTest::newRow("1 copy, monthly") << 1 << true << QString() << d << QStringList{"kept"} << QStringList{d};
    // Each copy is the keyed date plus n months, clamped to the month's last day: Jan 31 gives Feb
    // 29 in 2024 and then Mar 31, not Mar 29, so months are counted from the keyed date, not from
    // the previous copy.
    QTest::newRow("3 copies, monthly, 31st")
        << 3 << true << QString() << d << QStringList{"kept", "kept", "kept"}
        << QStringList{"2024/01/31", "2024/02/29", "2024/03/31"};
    QTest::newRow("4 copies, monthly, 31st")
        << 4 << true << QString() << d << QStringList{"kept", "kept", "kept", "kept"}
        << QStringList{"2024/01/31", "2024/02/29", "2024/03/31", "2024/04/30"};
    // Nov 30 plus two months crosses into 2025 and keeps day 30.
    QTest::newRow("monthly over the year end")
        << 3 << true << QString() << QString("2024/11/30") << QStringList{"kept", "kept", "kept"}
        << QStringList{"2024/11/30", "2024/12/30", "2025/01/30"};
    QTest::newRow("monthly keeps the time")
        << 2 << true << QString() << QString("2024/01/31 10:20:30") << QStringList{"kept", "kept"}
        << QStringList{"2024/01/31 10:20:30", "2024/02/29 10:20:30"};
    // An empty date gives empty dates rather than a refusal.
    QTest::newRow("monthly, empty date") << 3 << true << QString() << QString()
                                         << QStringList{"kept", "kept", "kept"} << QStringList{"", "", ""};
}

void TestDataDPLib::copies() {
    QFETCH(int, copies);
    QFETCH(bool, monthly);
    QFETCH(QString, step);
    QFETCH(QString, date);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, dates);
    // Each data row re-adds form DPC, so the previous data row's entries are removed first from
    // all four tables.
    db().execute("DELETE FROM FORM WHERE FORMNO = 'DPC'");
    db().execute("DELETE FROM FORMITEM WHERE FORMNO = 'DPC'");
    db().execute("DELETE FROM INPUTITEM WHERE FORMNO = 'DPC'");
    db().execute("DELETE FROM DATAPROC WHERE FORMNO = 'DPC'");
    numberedTemplate("DPC", step);
    QVERIFY(select("DPC"));
    // The working row as keyed in; A5 is fed by no input field.
    setRows("DST", {{"台北", "kept", date, "", "unfed"}});
    m_dm->AcDSTShow();
    // AcCopiesDST reads _Copies and _Monthly; the monthly flag then picks which follow-up action
    // shapes the copies.
    m_lib->_Copies = copies;
    m_lib->_Monthly = monthly;
    m_lib->AcCopiesDST();
    if (monthly)
        m_lib->AcMonthlyDST();
    else
        m_lib->AcIIncDST();
    QStringList items;
    for (int i = 1; i <= copies; ++i)
        items << QString::number(i);
    // Copies are numbered 1 to copies by ITEM_NO, and the payee is repeated in each.
    QCOMPARE(column("DST", "ITEM_NO"), items);
    QCOMPARE(column("DST", "A1"), QStringList(copies, "台北"));
    QCOMPARE(column("DST", "A2"), numbers);
    QCOMPARE(column("DST", "A3"), dates);
    // Copies hold the input values only; a single row is left as it was.
    QCOMPARE(column("DST", "A5"), QStringList(copies, copies > 1 ? "" : "unfed"));
}

void TestDataDPLib::withoutSteps() {
    // The template is written without AcIInc or AcMonthly steps.
    numberedTemplate("DP03", {}, false);
    QVERIFY(select("DP03"));
    setRows("DST", {{"台北", "7", "2024/01/31"}});
    m_dm->AcDSTShow();
    m_lib->_Copies = 2;
    m_lib->_Monthly = false;
    m_lib->AcCopiesDST();
    m_lib->AcIIncDST();
    // Without an AcIInc step the keyed number 7 is copied unchanged rather than renumbered.
    QCOMPARE(column("DST", "A2"), QStringList({"7", "7"}));
    m_lib->_Monthly = true;
    try {
        m_lib->AcMonthlyDST();
        QFAIL("monthly rows without an AcMonthly step were made");
    } catch (const quillon::InputError& e) {
        QCOMPARE(e.message(), TFormDataDPLib::kNoMonthlyStep);
    }
    // The refusal leaves both copies' dates as keyed.
    QCOMPARE(column("DST", "A3"), QStringList({"2024/01/31", "2024/01/31"}));
}

void TestDataDPLib::badDateChangesNothing() {
    numberedTemplate("DP04", {});
    QVERIFY(select("DP04"));
    // 2024/02/30 is no real date, so no month can be added to it.
    setRows("DST", {{"台北", "", "2024/02/30"}});
    m_dm->AcDSTShow();
    m_lib->_Copies = 3;
    m_lib->_Monthly = true;
    m_lib->AcCopiesDST();
    QVERIFY_THROWS_EXCEPTION(quillon::InputError, m_lib->AcMonthlyDST());
    // All three copies already exist when the step refuses, and each still holds the keyed date.
    QCOMPARE(column("DST", "A3"), QStringList(3, "2024/02/30"));
}

void TestDataDPLib::blankNumbers_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("formCodeNo");
    QTest::addColumn<QStringList>("handed");
    // The blank numbers are 000101 to 000105, five in all, since 000099 is marked issued, so three
    // rows take 000101 to 000103.
    QTest::newRow("three rows") << 3 << "2" << QStringList{"000101", "000102", "000103"};
    QTest::newRow("exactly five") << 5 << "2"
                                  << QStringList{"000101", "000102", "000103", "000104", "000105"};
    // Six rows against five blank numbers; the empty list marks the refusal case.
    QTest::newRow("one too many") << 6 << "2" << QStringList();
    // With no form-number field the rows keep their own A2 value k, though _FormCode is still
    // expected to be 000101 below.
    QTest::newRow("no form-number field") << 2 << TFormDataDPLib::kNotSet << QStringList{"k", "k"};
}

void TestDataDPLib::blankNumbers() {
    QFETCH(int, rows);
    QFETCH(QString, formCodeNo);
    QFETCH(QStringList, handed);
    // Each data row re-adds form DPN and its numbers, so earlier entries, PRTRECORD included, are
    // removed first.
    db().execute("DELETE FROM FORM WHERE FORMNO = 'DPN'");
    db().execute("DELETE FROM FORMITEM WHERE FORMNO = 'DPN'");
    db().execute("DELETE FROM INPUTITEM WHERE FORMNO = 'DPN'");
    db().execute("DELETE FROM PRTRECORD WHERE FORMNO = 'DPN'");
    addFieldTemplate("DPN", {{"受款人", 1, 1}, {"支票號碼", 2, 2}}, true);
    db().execute("DELETE FROM ACCOUNT WHERE ACCNO = '1001'");
    addAccount("1001", "ORG1", "範例公司");
    // Registered in two ranges; a printed number before them is not handed out again.
    registerNumbers("DPN", "1001", "ORG1", 99, 99);
    db().execute("UPDATE PRTRECORD SET FORMSTATE = '已簽發' WHERE FORMNO = 'DPN' AND FORMCODE = '000099'");
    registerNumbers("DPN", "1001", "ORG1", 101, 103);
    registerNumbers("DPN", "1001", "ORG1", 104, 105);
    QVERIFY(selectFor("DPN", "1001"));
    QList<QStringList> source;
    for (int i = 1; i <= rows; ++i)
        source << QStringList{QString("payee %1").arg(i), "k"};
    setRows("DSTSRC", source);
    // _FormCodeNO 2 names the field whose key-in column A2 receives the numbers.
    m_lib->_FormCodeNO = formCodeNo;
    // The shared library and data module keep the last handed number between data rows, so both
    // are cleared before each run.
    m_lib->_FormCode.clear();
    m_dm->_PrtRecordFormCode.clear();
    m_lib->AcGetEmptyFormState();
    if (handed.isEmpty()) {
        try {
            m_lib->AcCheckPrtRecordCount();
            QFAIL("more rows than blank numbers were accepted");
        } catch (const quillon::InputError& e) {
            QCOMPARE(e.message(), TFormDataDPLib::kTooFewNumbers);
        }
        // The refusal hands out nothing: A2 keeps k and _FormCode stays empty.
        QCOMPARE(column("DSTSRC", "A2"), QStringList(rows, "k"));
        QVERIFY(m_lib->_FormCode.isEmpty());
        return;
    }
    m_lib->AcCheckPrtRecordCount();
    QCOMPARE(column("DSTSRC", "A2"), handed);
    // The first number handed out is kept both in the library and in the data module.
    QCOMPARE(m_lib->_FormCode, QString("000101"));
    QCOMPARE(m_dm->_PrtRecordFormCode, QString("000101"));
    // The records stay blank until printed.
    QCOMPARE(one("SELECT COUNT(*) FROM PRTRECORD WHERE FORMNO = 'DPN' AND FORMSTATE = '空白'"), QString("5"));
}

void TestDataDPLib::blankNumbersOfTheOwner() {
    addFieldTemplate("DPO", {{"受款人", 1, 1}, {"支票號碼", 2, 2}}, true);
    addAccount("2001", "ORGA", "甲公司");
    addAccount("2002", "ORGB", "乙公司");
    registerNumbers("DPO", "2002", "ORGB", 1, 2); // another account's numbers, registered first
    registerNumbers("DPO", "2001", "ORGA", 11, 12);
    // Account 2001 gets its own 000011 and 000012 although 2002's numbers were registered first.
    QVERIFY(selectFor("DPO", "2001"));
    setRows("DSTSRC", {{"a", ""}, {"b", ""}});
    m_lib->_FormCodeNO = "2";
    m_lib->AcGetEmptyFormState();
    m_lib->AcCheckPrtRecordCount();
    QCOMPARE(column("DSTSRC", "A2"), QStringList({"000011", "000012"}));

    // An institution that is no bank: the organisation's numbers, whichever account it chose.
    db().execute("UPDATE CORP SET CORPTYPE = 'ORG' WHERE CORPNO = '998'");
    // Account 2003 has no numbers of its own but belongs to ORGB, so it is handed ORGB's 000001
    // and 000002 registered under account 2002.
    addAccount("2003", "ORGB", "乙公司");
    QVERIFY(selectFor("DPO", "2003"));
    setRows("DSTSRC", {{"a", ""}, {"b", ""}});
    m_lib->AcGetEmptyFormState();
    m_lib->AcCheckPrtRecordCount();
    QCOMPARE(column("DSTSRC", "A2"), QStringList({"000001", "000002"}));
    // Puts the corporation type back to BANK once the organisation case is checked.
    db().execute("UPDATE CORP SET CORPTYPE = 'BANK' WHERE CORPNO = '998'");
}

QTEST_MAIN(TestDataDPLib)
#include "tst_datadplib.moc"
