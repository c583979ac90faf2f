// Registered form-number ranges on a real database: the number helper, registering and deleting
// ranges for a bank account and for an organisation, refused overlaps, and claiming numbers (a
// claim stays committed when the print's transaction rolls back; a failed run puts it back).

#include "RecordsFixture.h"
#include "platform/base/Error.h"
#include "records/FormNoClaim.h"
#include "records/FormNoRange.h"
#include "records/FormNoReg.h"

#include <QtTest>

// Tests range reading, registration, deletion and claiming on NR01, switching CORP.CORPTYPE to
// make ranges belong to an account or to an organisation.
class TestFormNoReg : public QObject, public testsupport::RecordsFixture {
    Q_OBJECT

    // The numbers of the template's records of an owner column value, in registration order.
    QStringList codes(const QString& formNo, const QString& ownerColumn, const QString& owner,
                      const QString& state = {}) {
        QStringList out;
        // The owner column is ACCNO or ORGNO, and the optional state is pasted into the SQL.
        // Ordering by ITEMNO lists the records in the order they were inserted.
        const QString sql = "SELECT TRIM(FORMCODE) FROM PRTRECORD WHERE FORMNO = ? AND " + ownerColumn +
                            " = ?" + (state.isEmpty() ? QString() : " AND FORMSTATE = '" + state + "'") +
                            " ORDER BY ITEMNO";
        for (const fb::Row& r : db().execute(sql, {fb::Value(formNo), fb::Value(owner)}).rows)
            out << r[0].toString();
        return out;
    }
    // Reads the first value of the query as an int, used for COUNT(*) queries.
    int count(const QString& sql) { return one(sql).toInt(); }
    // "BANK" makes ranges belong to the account and "ORG" to the organisation, as registerForBank
    // and registerForOrganisation show. Tests that change it set "BANK" back.
    void setType(const QString& type) {
        db().execute("UPDATE CORP SET CORPTYPE = ? WHERE CORPNO = '998'", {fb::Value(type)});
    }
    // Registration must throw InputError with a message starting with startsWith. A registration
    // that succeeds fails the test.
    void refused(const QString& first, const QString& n, const QString& startsWith) {
        try {
            records::registerRange(*m_dm, first, n, QDate(2024, 5, 2));
            QFAIL(qPrintable("registered " + first + " + " + n));
        } catch (const quillon::InputError& e) {
            QVERIFY2(e.message().startsWith(startsWith), qPrintable(e.message()));
        }
    }

private slots:
    void initTestCase();
    void numberHelper_data();
    void numberHelper();
    void overlapsAndIntervals();
    void registerForBank();
    void registerForOrganisation();
    void failurePartWayWritesNothing();
    void deleteRanges();
    void claimsSurviveRollbackAndGoBack();
};

void TestFormNoReg::initTestCase() {
    // NR01 uses registered numbers. Accounts 5001 and 5002 share organisation ORGA, while 6001
    // belongs to ORGB.
    startUp();
    addFieldTemplate("NR01", {{"受款人", 1, 1}, {"票號", 2, 2}}, true);
    addAccount("5001", "ORGA", "甲公司");
    addAccount("5002", "ORGA", "甲公司");
    addAccount("6001", "ORGB", "乙公司");
}

void TestFormNoReg::numberHelper_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("count");
    // For a refused reading this column holds the expected error message instead of the last code.
    QTest::addColumn<QString>("last"); // or the message
    QTest::addColumn<bool>("advice");
    QTest::addColumn<QString>("codes"); // joined by ","; "…" stands for the codes in between

    // Padded input keeps its width, so no length advice is given.
    QTest::newRow("padded 001+100") << "001"
                                    << "100"
                                    << "100" << false << "001,002,…,100";
    // "1" grows to "100", changing length, so advice is expected.
    QTest::newRow("unpadded 1+100") << "1"
                                    << "100"
                                    << "100" << true << "1,2,…,100";
    QTest::newRow("prefix AB0991") << "AB0991"
                                   << "10"
                                   << "AB1000" << false << "AB0991,AB0992,…,AB1000";
    // The carry widens the digits: AB999 plus one is AB1000, so advice is expected.
    QTest::newRow("carry past width") << "AB999"
                                      << "2"
                                      << "AB1000" << true << "AB999,AB1000";
    QTest::newRow("one number") << "000123"
                                << "1"
                                << "000123" << false << "000123";
    // Both inputs are trimmed before reading: "0098" plus 3 ends at "0100".
    QTest::newRow("trimmed") << "  0098 "
                             << " 3 "
                             << "0100" << false << "0098,0099,0100";
    // These values lie beyond 64-bit integers, yet the helper must still count on through the
    // carry.
    QTest::newRow("longer than 19 digits")
        << "99999999999999999998"
        << "3"
        << "100000000000000000000" << true
        << "99999999999999999998,99999999999999999999,100000000000000000000";
    // Only the last run of digits counts up. "A12-" is kept as the prefix.
    QTest::newRow("digits between others") << "A12-B07"
                                           << "3"
                                           << "A12-B09" << false << "A12-B07,A12-B08,A12-B09";
    // Only the trailing "3" counts, reaching "10", so the length changes and advice is expected.
    QTest::newRow("digits before a dash") << "12-3"
                                          << "8"
                                          << "12-10" << true << "12-3,12-4,…,12-10";
    // The digits must end the text. "AB12X" and "ABC" both give kNoDigits.
    QTest::newRow("no trailing digit") << "AB12X"
                                       << "3" << records::kNoDigits << false << "";
    QTest::newRow("no digit at all") << "ABC"
                                     << "3" << records::kNoDigits << false << "";
    // The count must be a positive whole number in ASCII digits. 0, -1, 3.5 and a full-width digit
    // are all refused.
    QTest::newRow("count 0") << "001"
                             << "0" << records::kCountNotNumber << false << "";
    QTest::newRow("count -1") << "001"
                              << "-1" << records::kCountNotNumber << false << "";
    QTest::newRow("count 3.5") << "001"
                               << "3.5" << records::kCountNotNumber << false << "";
    QTest::newRow("count full-width") << "001"
                                      << "３" << records::kCountNotNumber << false << "";
    // "ABC" has no digits, yet the count error is reported, so the count is checked before the
    // digits.
    QTest::newRow("count before digits") << "ABC"
                                         << "x" << records::kCountNotNumber << false << "";
}

void TestFormNoReg::numberHelper() {
    QFETCH(QString, first);
    QFETCH(QString, count);
    QFETCH(QString, last);
    QFETCH(bool, advice);
    QFETCH(QString, codes);
    const records::FormNoReading r = records::readFormNoRange(first, count);
    // A failed reading has no range, so only its message is compared.
    if (!r.range) {
        QCOMPARE(r.error, last);
        return;
    }
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.range->last, last);
    QCOMPARE(r.range->lengthAdvice(), advice);
    const QStringList all = r.range->codes();
    // codes() must produce exactly count entries and end with last.
    QCOMPARE(all.size(), int(r.range->count));
    QCOMPARE(all.last(), last);
    const QStringList expected = codes.split(',');
    // For elided rows only the first two codes and the last one are compared.
    if (expected.contains("…")) {
        QCOMPARE(all.mid(0, 2), expected.mid(0, 2));
        QCOMPARE(all.last(), expected.last());
    } else {
        QCOMPARE(all, expected);
    }
    // The text intervals hold exactly the codes.
    int inIntervals = 0;
    // Within one length, text order matches number order. Each code is matched by length and text
    // bounds, and the number of matches must equal the number of codes.
    for (const QString& c : all)
        for (const auto& t : r.range->textIntervals())
            if (c.size() == t.length && c >= t.low && c <= t.high)
                ++inIntervals;
    QCOMPARE(inIntervals, all.size());
}

void TestFormNoReg::overlapsAndIntervals() {
    // Every input here is valid, so the range is dereferenced directly.
    auto range = [](const char* first, const char* n) { return *records::readFormNoRange(first, n).range; };
    const records::FormNoRange base = range("0100", "10"); // 0100 ... 0109
    QVERIFY(base.overlaps(range("0100", "10")));           // the same
    QVERIFY(base.overlaps(range("0102", "3")));            // inside
    QVERIFY(base.overlaps(range("0050", "100")));          // around
    QVERIFY(base.overlaps(range("0105", "20")));           // partly over, after
    QVERIFY(base.overlaps(range("0095", "6")));            // partly over, before
    // "105" falls inside 0100 to 0109 by value even though its width differs, so overlap is judged
    // by number.
    QVERIFY(base.overlaps(range("105", "1")));             // unpadded
    // Ranges that only touch, 0110 after 0109 and 0099 before 0100, do not overlap.
    QVERIFY(!base.overlaps(range("0110", "5")));           // right after
    QVERIFY(!base.overlaps(range("0095", "5")));           // right before
    // A different prefix never overlaps, whatever its digits.
    QVERIFY(!base.overlaps(range("A0100", "10")));         // another prefix
    // An unpadded range's numbers of each length.
    const auto t = range("8", "5").textIntervals(); // 8 ... 12
    QCOMPARE(t.size(), 2);
    QCOMPARE(t[0].low + "-" + t[0].high, QString("8-9"));
    QCOMPARE(t[1].low + "-" + t[1].high, QString("10-12"));
}

void TestFormNoReg::registerForBank() {
    setType("BANK");
    QVERIFY(selectFor("NR01", "5001"));
    // The first number is trimmed, so " 000101 " plus 5 ends at 000105.
    const records::FormNoRange r = records::registerRange(*m_dm, " 000101 ", "5", QDate(2024, 5, 1));
    QCOMPARE(r.last, QString("000105"));
    const QList<records::RegisteredRange> list = records::listRanges(*m_dm);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].first, QString("000101"));
    QCOMPARE(list[0].last, QString("000105"));
    QCOMPARE(list[0].count, 5);
    QCOMPARE(list[0].dateReg, QDate(2024, 5, 1));
    QCOMPARE(list[0].accNo, QString("5001"));
    QCOMPARE(list[0].orgName, QString("甲公司"));
    // The registration row records the account's organisation ORGA along with country and
    // institution.
    QCOMPARE(one("SELECT TRIM(ORGNO) || '|' || TRIM(COUNTRYSN) || '|' || TRIM(CORPNO) FROM FORMNOREG WHERE "
                 "FORMNO = 'NR01' AND ACCNO = '5001'"),
             QString("ORGA|TW|998"));
    QCOMPARE(codes("NR01", "ACCNO", "5001", "空白"),
             QStringList({"000101", "000102", "000103", "000104", "000105"}));
    // Every registered record carries ORGA, 甲公司, and the form's CORP in NOTE2.
    QCOMPARE(
        one("SELECT LIST(DISTINCT TRIM(ORGNO) || '|' || TRIM(ORGNAME) || '|' || TRIM(NOTE2)) FROM PRTRECORD "
            "WHERE FORMNO = 'NR01' AND ACCNO = '5001'"),
        QString("ORGA|甲公司|") + one("SELECT TRIM(CORP) FROM FORM WHERE FORMNO = 'NR01'"));

    // The same range, one inside, around, partly over, unpadded: refused, nothing written.
    const int records = count("SELECT COUNT(*) FROM PRTRECORD");
    // The refusal names the existing range's registration date, organisation and account.
    const QString refusal = "登錄失敗，這個票號已經於 「2024/05/01被甲公司，以：5001」帳號完成登錄";
    // "99" plus 3 reaches 101 and "105" plus 1 is 105. Both overlap 000101 to 000105 by value, so
    // both are refused.
    for (const auto& [first, n] : QList<QPair<QString, QString>>{
             {"000101", "5"}, {"000102", "2"}, {"000100", "10"}, {"000104", "5"}, {"99", "3"}, {"105", "1"}})
        refused(first, n, refusal);
    QCOMPARE(count("SELECT COUNT(*) FROM PRTRECORD"), records);
    QCOMPARE(count("SELECT COUNT(*) FROM FORMNOREG"), 1);
    // Input refused before anything is written.
    refused("", "3", records::kEnterNumberAndCount);
    refused("000200", "", records::kEnterNumberAndCount);
    refused("0002X", "3", records::kNoDigits);
    refused("000200", "3.5", records::kCountNotNumber);
    // This reading succeeds in numberHelper, ending at a 21-digit number, but registration refuses
    // a number that long.
    refused("99999999999999999999", "2", "票號最長");
    QCOMPARE(count("SELECT COUNT(*) FROM PRTRECORD"), records);

    // Another account of the same organisation keeps its own ranges.
    QVERIFY(selectFor("NR01", "5002"));
    // Under BANK, account 5002 of the same organisation may register the same numbers, and its
    // list holds only its own range.
    records::registerRange(*m_dm, "000101", "5", QDate(2024, 5, 3));
    QCOMPARE(codes("NR01", "ACCNO", "5002").size(), 5);
    QCOMPARE(records::listRanges(*m_dm).size(), 1);
}

void TestFormNoReg::registerForOrganisation() {
    setType("ORG");
    QVERIFY(selectFor("NR01", "6001"));
    // An unpadded range: registered as typed.
    records::registerRange(*m_dm, "8", "5", QDate(2024, 5, 1));
    QCOMPARE(codes("NR01", "ORGNO", "ORGB"), QStringList({"8", "9", "10", "11", "12"}));
    QCOMPARE(records::listRanges(*m_dm).size(), 1);
    // "010" plus 2 covers 10 and 11, which overlap 8 to 12 by value.
    refused("010", "2", "登錄失敗，這個票號已經於 「2024/05/01被乙公司，以：6001」");
    // The bank ranges of organisation A are another owner's.
    QVERIFY(selectFor("NR01", "5001"));
    // Under ORG the list goes by organisation, so ORGA shows the ranges of both 5001 and 5002.
    QCOMPARE(records::listRanges(*m_dm).size(), 2); // both accounts of ORGA: by organisation
    setType("BANK");
}

void TestFormNoReg::failurePartWayWritesNothing() {
    setType("BANK");
    QVERIFY(selectFor("NR01", "5001"));
    db().execute("CREATE EXCEPTION E_NR_TEST 'refused by the test'");
    // The trigger fails the fourth of the ten inserts, 000304. The unchanged counts afterwards
    // show that the earlier inserts and the range row were undone together.
    db().execute("CREATE TRIGGER NR_TEST_BI FOR PRTRECORD BEFORE INSERT AS BEGIN "
                 "IF (NEW.FORMCODE = '000304') THEN EXCEPTION E_NR_TEST; END");
    const int records = count("SELECT COUNT(*) FROM PRTRECORD");
    const int ranges = count("SELECT COUNT(*) FROM FORMNOREG");
    QVERIFY_THROWS_EXCEPTION(fb::DbError, records::registerRange(*m_dm, "000301", "10", QDate(2024, 5, 4)));
    QCOMPARE(count("SELECT COUNT(*) FROM PRTRECORD"), records);
    QCOMPARE(count("SELECT COUNT(*) FROM FORMNOREG"), ranges);
    // The trigger and exception are dropped so later tests insert normally.
    db().execute("DROP TRIGGER NR_TEST_BI");
    db().execute("DROP EXCEPTION E_NR_TEST");
}

void TestFormNoReg::deleteRanges() {
    setType("BANK");
    QVERIFY(selectFor("NR01", "5001"));
    // 000110 to 000112 sits next to 000101 to 000105 and must survive the deletion.
    records::registerRange(*m_dm, "000110", "3", QDate(2024, 5, 5)); // a neighbour
    db().execute("UPDATE PRTRECORD SET FORMSTATE = '已簽發' WHERE FORMNO = 'NR01' AND ACCNO = '5001' "
                 "AND FORMCODE = '000102'");
    const QList<records::RegisteredRange> list = records::listRanges(*m_dm);
    QCOMPARE(list.size(), 2);
    // Showing a range lists exactly its records.
    QCOMPARE(db().execute(records::rangeRecordsSql(*m_dm, list[0])).rows.size(), 5);
    records::deleteRange(*m_dm, list[0]);
    // The issued 000102 is deleted along with the range's blank numbers.
    QCOMPARE(codes("NR01", "ACCNO", "5001"), QStringList({"000110", "000111", "000112"}));
    QCOMPARE(codes("NR01", "ACCNO", "5002").size(), 5); // another account's same numbers stay
    QCOMPARE(records::listRanges(*m_dm).size(), 1);

    // An unpadded range of an organisation: every number goes (as texts, "8" ... "12" is no
    // interval at all), and none of its neighbour 13 ... 102.
    setType("ORG");
    QVERIFY(selectFor("NR01", "6001"));
    // 13 plus 90 ends at 102, so this neighbour's numbers overlap 8 to 12 as text intervals but
    // not by value.
    records::registerRange(*m_dm, "13", "90", QDate(2024, 5, 6)); // 13 ... 102, a neighbour
    const QList<records::RegisteredRange> org = records::listRanges(*m_dm);
    const auto unpadded = std::find_if(org.begin(), org.end(), [](const auto& g) { return g.first == "8"; });
    QVERIFY(unpadded != org.end());
    QCOMPARE(db().execute(records::rangeRecordsSql(*m_dm, *unpadded)).rows.size(), 5);
    records::deleteRange(*m_dm, *unpadded);
    // All 90 of the neighbour's records remain, starting at "13".
    QCOMPARE(codes("NR01", "ORGNO", "ORGB").size(), 90);
    QCOMPARE(codes("NR01", "ORGNO", "ORGB").first(), QString("13"));
    // ORGA's 8 remaining records are 5001's three and 5002's five.
    QCOMPARE(codes("NR01", "ORGNO", "ORGA").size(), 8); // the other organisation's records stay
    setType("BANK");
}

void TestFormNoReg::claimsSurviveRollbackAndGoBack() {
    setType("BANK");
    QVERIFY(selectFor("NR01", "5002")); // 000101 ... 000105, blank
    {
        records::FormNoClaims claims(*m_dm);
        // active() returns the live claims object for this data module while it exists, and
        // nullptr after it is destroyed.
        QCOMPARE(records::FormNoClaims::active(*m_dm), &claims);
        {
            // The transaction is rolled back when it leaves scope, yet the claims made inside it
            // persist.
            fb::Transaction tx(db());
            QCOMPARE(claims.claimNext().value_or("-"), QString("000101"));
            QCOMPARE(claims.claimNext().value_or("-"), QString("000102"));
            QVERIFY(claims.claim("000104"));
            // 000999 is not a registered blank number, so the claim fails.
            QVERIFY(!claims.claim("000999"));
            // Rolled back: the claims were committed on their own.
        }
        QCOMPARE(codes("NR01", "ACCNO", "5002", "已簽發"), QStringList({"000101", "000102", "000104"}));
        // claimNext skips the claimed 000101, 000102 and 000104 and returns the lowest blank
        // number, 000103.
        QCOMPARE(claims.claimNext().value_or("-"), QString("000103"));
        // release puts 000102 back to blank, leaving 000102 and 000105 blank.
        claims.release("000102");
        QCOMPARE(codes("NR01", "ACCNO", "5002", "空白"), QStringList({"000102", "000105"}));
    } // not kept: every claim goes back
    // Destroying the claims without keep() returns every claim, so all five numbers are blank
    // again.
    QCOMPARE(records::FormNoClaims::active(*m_dm), nullptr);
    QCOMPARE(codes("NR01", "ACCNO", "5002", "空白").size(), 5);
    {
        records::FormNoClaims claims(*m_dm);
        for (int i = 0; i < 5; ++i)
            QVERIFY(claims.claimNext());
        // All five numbers are claimed, so a sixth claimNext returns an empty optional.
        QVERIFY(!claims.claimNext()); // none left
        // keep() makes the claims outlast the object, so all five stay issued.
        claims.keep();
    }
    QCOMPARE(codes("NR01", "ACCNO", "5002", "已簽發").size(), 5);
}

QTEST_MAIN(TestFormNoReg)
#include "tst_formnoreg.moc"
