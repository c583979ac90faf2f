// The rules of organisations and their accounts on a real database: registration numbers, the
// composed address, saving an organisation into its accounts, the closing account rows and the
// deletes of an organisation or an account.

#include "ProgramFixture.h"
#include "platform/fb/FbError.h"
#include "reference/OrgAccounts.h"

#include <QtTest>

using reference::SaveOutcome;

// Each test function starts from empty ORG, ACCOUNT, FORMNOREG and PRTRECORD tables (see init), so
// every row it checks was put in by the helpers below or by the code under test.
class TestOrgAccounts : public QObject, public testsupport::ProgramFixture {
    Q_OBJECT

    void addOrg(const QString& code, const QString& name) {
        // Only code, name and a CITY of 台北市 are stored; closingAddsOneAccountPerOrganisation later
        // expects that CITY to be copied into the account row it creates.
        insert("ORG",
               {{"ORGNO", fb::Value(code)}, {"ORGNAME", fb::Value(name)}, {"CITY", fb::Value("台北市")}});
    }
    // ORGNAME is always 舊名 here, so a test can tell an account rewritten by saving, which then
    // carries the organisation's own name, from one that was left alone.
    void addAccount(const QString& org, const QString& acc, const fb::Value& country, const fb::Value& corp) {
        insert("ACCOUNT", {{"ORGNO", fb::Value(org)},
                           {"ORGNAME", fb::Value("舊名")},
                           {"ACCNO", fb::Value(acc)},
                           {"COUNTRYSN", country},
                           {"CORPNO", corp},
                           {"CORP", fb::Value("銀行")},
                           {"CORPSUB", fb::Value("分行")}});
    }
    // Each call adds two rows, one in FORMNOREG and one in PRTRECORD, with the same organisation,
    // account, country and institution.
    void addRecords(const QString& org, const QString& acc, const fb::Value& country, const fb::Value& corp) {
        for (const char* table : {"FORMNOREG", "PRTRECORD"})
            insert(table, {{"ORGNO", fb::Value(org)},
                           {"ACCNO", fb::Value(acc)},
                           {"COUNTRYSN", country},
                           {"CORPNO", corp}});
    }
    // table and where are pasted into the statement as written, so where must be SQL with
    // single-quoted literals. The count comes back as text, hence the comparisons with
    // QString("1") and the like.
    QString count(const QString& table, const QString& where = "1 = 1") {
        return one("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }
    // AcOrgShow opens the organisation dataset and locate moves it onto the row; false when the
    // code is not there, which the tests turn into a failure with QVERIFY.
    bool openOrg(const QString& code) {
        m_dm->AcOrgShow();
        return m_dm->CDSORG->locate({"ORGNO"}, {code});
    }

private slots:
    void initTestCase() { startUp(false); }
    // This runs before every test function and every data row. It deletes the record and account
    // tables before ORG.
    void init() {
        for (const char* table : {"FORMNOREG", "PRTRECORD", "ACCOUNT", "ORG"})
            db().execute(QString("DELETE FROM ") + table);
        // Closing both datasets drops rows read by the previous test, so openOrg and
        // accountListSql read the database afresh.
        m_dm->CDSAcc->close();
        m_dm->CDSORG->close();
    }

    // Rows with identityBox true go to idNumberAccepted, the others to vatNumberAccepted. Blank
    // text is accepted by both. The business-number box also takes a ten-character identity
    // number, in lower case too, but the identity box refuses an eight-digit business number.
    void registrationNumbers_data() {
        QTest::addColumn<bool>("identityBox"); // "身分證號" (else "統編證號")
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("vat empty") << false << "" << true;
        QTest::newRow("vat blanks") << false << "   " << true;
        QTest::newRow("vat sum divisible by 5") << false << "04595257" << true;
        QTest::newRow("vat trimmed") << false << " 22099131 " << true;
        // Going by the row names, a seventh digit of 7 also lets a sum leaving 4 pass. "00000074"
        // and "00000071" differ only in their last digit, yet only the first is accepted.
        QTest::newRow("vat seventh 7, sum leaves 4") << false << "12345675" << true;
        QTest::newRow("vat seventh 7, sum 14") << false << "00000074" << true;
        QTest::newRow("vat seventh 7, sum leaves 1") << false << "00000071" << false;
        QTest::newRow("vat sum leaves 4, seventh not 7") << false << "00000004" << false;
        QTest::newRow("vat sum leaves 2") << false << "12345678" << false;
        // Length and non-digit rows are refused before any sum matters.
        QTest::newRow("vat letter in a digit") << false << "0459525A" << false;
        QTest::newRow("vat 7 digits") << false << "0459525" << false;
        QTest::newRow("vat 9 digits") << false << "045952570" << false;
        QTest::newRow("vat identity number") << false << "A123456789" << true;
        QTest::newRow("vat identity lower case") << false << "a123456789" << true;
        QTest::newRow("vat identity wrong check") << false << "A123456788" << false;
        QTest::newRow("vat identity from a digit") << false << "1123456789" << false;
        QTest::newRow("id empty") << true << "" << true;
        QTest::newRow("id valid") << true << "A123456789" << true;
        QTest::newRow("id wrong check") << true << "A123456780" << false;
        QTest::newRow("id starts with a digit") << true << "0123456789" << false;
        QTest::newRow("id letter in a digit") << true << "A12345678X" << false;
        QTest::newRow("id too short") << true << "A12345678" << false;
        QTest::newRow("id too long") << true << "A1234567890" << false;
        QTest::newRow("id business number") << true << "04595257" << false;
    }
    void registrationNumbers() {
        QFETCH(bool, identityBox);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // identityBox only chooses which of the two checks runs.
        QCOMPARE(identityBox ? reference::idNumberAccepted(text) : reference::vatNumberAccepted(text),
                 accepted);
    }

    // The birthday box: what is stored (after saving) and what the box shows; a refused text
    // leaves the stored birthday as it was.
    void birthday_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // "-" when refused
        QTest::addColumn<QString>("stored"); // "NULL" when blank
        // A real leap day is shown zero-padded with slashes and stored as ISO yyyy-mm-dd.
        QTest::newRow("gregorian") << "1980/2/29"
                                   << "1980/02/29"
                                   << "1980-02-29";
        // Minguo year 69 plus 1911 gives 1980. The surrounding blanks are trimmed and dashes are
        // read as separators.
        QTest::newRow("minguo") << " 69-02-29 "
                                << "1980/02/29"
                                << "1980-02-29";
        QTest::newRow("minguo with 年月日") << "69年3月1日"
                                            << "1980/03/01"
                                            << "1980-03-01";
        QTest::newRow("blank clears") << "  "
                                      << ""
                                      << "NULL";
        // Minguo 70 is 1981, not a leap year, so 2/29 is refused and the 1970-01-01 set by the
        // test stays stored.
        QTest::newRow("day that does not exist") << "70/2/29"
                                                 << "-"
                                                 << "1970-01-01";
        QTest::newRow("not a date") << "明天"
                                    << "-"
                                    << "1970-01-01";
    }
    // BIRTHDAY is set to a known value first, so a refused text can be seen leaving it unchanged.
    void birthday() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        addOrg("A1", "甲公司");
        db().execute("UPDATE ORG SET BIRTHDAY = '1970-01-01' WHERE ORGNO = 'A1'");
        QVERIFY(openOrg("A1"));
        ds::Dataset& org = *m_dm->CDSORG;
        // storeBirthday is called with the dataset already in edit state.
        org.edit();
        const std::optional<QString> result = reference::storeBirthday(org, typed);
        // value_or("-") turns a refused text (nullopt) into "-", the convention of the shown
        // column.
        QCOMPARE(result.value_or("-"), shown);
        QString current;
        // false is passed for the page flag, so no account row is involved. current is an
        // out-parameter that saving sets to the saved code.
        QCOMPARE(reference::saveOrganisation(org, *m_dm->CDSAcc, false, current), SaveOutcome::Saved);
        // COALESCE makes a cleared birthday compare as the text "NULL".
        QCOMPARE(one("SELECT COALESCE(CAST(BIRTHDAY AS VARCHAR(10)), 'NULL') FROM ORG WHERE ORGNO = 'A1'"),
                 stored);
    }

    void addressComposition_data() {
        // The eleven parts line up one to one with the columns list in addressComposition.
        QTest::addColumn<QStringList>("parts"); // city, district, village, 鄰, road, 段, 巷, 弄, 號, 樓, 室
        QTest::addColumn<QString>("addsArea");
        QTest::addColumn<QString>("adds");
        QTest::addColumn<QString>("address1");
        // City and district make up ADDSAREA. The rest get their suffixes (鄰, 段, 巷, 弄, 號, 樓, 室) in
        // ADDS, and ADDRESS1 is ADDSAREA followed by ADDS.
        QTest::newRow("all parts") << QStringList{"台北市", "中正區", "東門里", "5", "信義路", "二",
                                                  "10",     "3",      "12",     "4", "401"}
                                   << "台北市中正區"
                                   << "東門里5鄰信義路二段10巷3弄12號4樓401室"
                                   << "台北市中正區東門里5鄰信義路二段10巷3弄12號4樓401室";
        // Parts are trimmed. A blank part, even a single space, is left out together with its
        // suffix, e.g. only 中山路 and 8號 remain.
        QTest::newRow("blank parts left out")
            << QStringList{" 新北市 ", "", "", " ", "中山路", "", "", "", "8", "", ""} << "新北市"
            << "中山路8號"
            << "新北市中山路8號";
        // Without a city or district, ADDSAREA is empty and ADDRESS1 equals ADDS.
        QTest::newRow("no city") << QStringList{"", "", "", "", "", "", "", "", "1", "2", ""} << ""
                                 << "1號2樓"
                                 << "1號2樓";
        // All parts empty gives three empty fields.
        QTest::newRow("nothing") << QStringList(11, QString()) << ""
                                 << ""
                                 << "";
    }
    void addressComposition() {
        QFETCH(QStringList, parts);
        QFETCH(QString, addsArea);
        QFETCH(QString, adds);
        QFETCH(QString, address1);
        addOrg("A1", "甲");
        QVERIFY(openOrg("A1"));
        ds::Dataset& org = *m_dm->CDSORG;
        const QStringList columns{"CITY",  "DISTRICT", "VILLAGE", "NEIGHBORHOOD", "ROAD", "SECTION",
                                  "ALLEY", "LANE",     "ADDNO",   "FLOOR",        "ROOM"};
        // parts[i] is written to columns[i], so both lists must keep the same order.
        for (int i = 0; i < columns.size(); ++i)
            org.setValue(columns[i], parts[i]);
        reference::composeInto(org, reference::ComposedField::AddsArea);
        reference::composeInto(org, reference::ComposedField::Adds);
        reference::composeInto(org, reference::ComposedField::Address1);
        QCOMPARE(org.text("ADDSAREA"), addsArea);
        QCOMPARE(org.text("ADDS"), adds);
        QCOMPARE(org.text("ADDRESS1"), address1);
    }

    void telephone() {
        // Both parts are trimmed and joined with a dash. A missing area code still leaves the
        // leading dash, and only both parts blank give nullopt.
        QCOMPARE(reference::composeTelephone(" 02 ", " 2345678 "), std::optional<QString>("02-2345678"));
        QCOMPARE(reference::composeTelephone("", "2345678"), std::optional<QString>("-2345678"));
        QCOMPARE(reference::composeTelephone(" ", ""), std::nullopt);
        addOrg("A1", "甲");
        QVERIFY(openOrg("A1"));
        // With AREACODE and TELNO both blank, composing must not touch ACTELNO, so "keep"
        // survives.
        m_dm->CDSORG->setValue("ACTELNO", "keep");
        reference::composeInto(*m_dm->CDSORG, reference::ComposedField::Telephone);
        QCOMPARE(m_dm->CDSORG->text("ACTELNO"), QString("keep"));
        m_dm->CDSORG->setValue("AREACODE", "04");
        m_dm->CDSORG->setValue("TELNO", "1234");
        reference::composeInto(*m_dm->CDSORG, reference::ComposedField::Telephone);
        QCOMPARE(m_dm->CDSORG->text("ACTELNO"), QString("04-1234"));
    }

    // A new address saved on the organisation pages reaches every account of the organisation,
    // and no other organisation's.
    void savingReachesAllAccounts() {
        addOrg("A1", "甲公司");
        addOrg("B2", "乙公司");
        // A1's two accounts are at different institutions, and B2's account shares bank 004 with
        // A1, so the test shows the update is keyed by organisation, not by bank.
        addAccount("A1", "111", fb::Value("TW"), fb::Value("004"));
        addAccount("A1", "222", fb::Value("TW"), fb::Value("005"));
        addAccount("B2", "333", fb::Value("TW"), fb::Value("004"));
        QVERIFY(openOrg("A1"));
        ds::Dataset& org = *m_dm->CDSORG;
        org.setValue("CITY", "高雄市");
        org.setValue("ROAD", "中華路");
        org.setValue("ADDNO", "7");
        reference::composeInto(org, reference::ComposedField::AddsArea);
        reference::composeInto(org, reference::ComposedField::Adds);
        reference::composeInto(org, reference::ComposedField::Address1);
        QString current;
        QCOMPARE(reference::saveOrganisation(org, *m_dm->CDSAcc, false, current), SaveOutcome::Saved);
        // saveOrganisation reports the saved code through current.
        QCOMPARE(current, QString("A1"));
        QCOMPARE(count("ORG", "ORGNO = 'A1' AND ADDRESS1 = '高雄市中華路7號'"), QString("1"));
        // Both A1 accounts now carry 甲公司 in place of 舊名 and the new address.
        QCOMPARE(count("ACCOUNT", "ORGNO = 'A1' AND ADDRESS1 = '高雄市中華路7號' AND ORGNAME = '甲公司'"),
                 QString("2"));
        // B2's account keeps its old name and a NULL address.
        QCOMPARE(count("ACCOUNT", "ORGNO = 'B2' AND ORGNAME = '舊名' AND ADDRESS1 IS NULL"), QString("1"));
        // Still three accounts: saving updated the accounts and added none.
        QCOMPARE(count("ACCOUNT"), QString("3"));
    }

    // On the account page an account with an empty branch name is not saved; the organisation is.
    void incompleteAccountOnTheAccountPage() {
        addOrg("A1", "甲公司");
        QVERIFY(openOrg("A1"));
        ds::Dataset& org = *m_dm->CDSORG;
        ds::Dataset& acc = *m_dm->CDSAcc;
        // The account list of A1 is opened before append, so the new row belongs to the dataset
        // that saveOrganisation receives with the page flag true.
        acc.open(reference::accountListSql("A1"));
        org.setValue("ORGNAME", "甲公司新");
        acc.append();
        // Every required column except CORPSUB is filled, which is enough for the save to refuse
        // the account.
        for (const auto& [field, value] : QList<std::pair<QString, QString>>{
                 {"COUNTRYSN", "TW"}, {"CORPNO", "004"}, {"CORP", "台灣銀行"}, {"ACCNO", "999"}})
            acc.setValue(field, value);
        // current starts as "OLD" to show it is set to A1 even when the outcome is
        // AccountIncomplete.
        QString current = "OLD";
        QCOMPARE(reference::saveOrganisation(org, acc, true, current), SaveOutcome::AccountIncomplete);
        QCOMPARE(reference::saveMessage(SaveOutcome::AccountIncomplete),
                 QString("銀行帳號相關資料不完整，無法存檔"));
        QCOMPARE(current, QString("A1"));
        QCOMPARE(count("ORG", "ORGNAME = '甲公司新'"), QString("1"));
        // The organisation row was renamed, but no account was written.
        QCOMPARE(count("ACCOUNT"), QString("0"));
        // Completed, it is saved with the organisation's code and columns.
        acc.setValue("CORPSUB", "城中分行");
        // The same pending row, once CORPSUB is set, saves and picks up ORGNO and the new ORGNAME
        // from the organisation.
        QCOMPARE(reference::saveOrganisation(org, acc, true, current), SaveOutcome::Saved);
        QCOMPARE(count("ACCOUNT", "ORGNO = 'A1' AND ORGNAME = '甲公司新' AND CORPSUB = '城中分行'"),
                 QString("1"));
    }

    void withoutCodeOrNameNothingIsSaved() {
        addOrg("A1", "甲公司");
        addAccount("A1", "111", fb::Value("TW"), fb::Value("004"));
        QVERIFY(openOrg("A1"));
        ds::Dataset& org = *m_dm->CDSORG;
        // A name of only blanks counts as no name.
        org.setValue("ORGNAME", " ");
        QString current = "A1";
        QCOMPARE(reference::saveOrganisation(org, *m_dm->CDSAcc, false, current), SaveOutcome::NoCodeOrName);
        QCOMPARE(reference::saveMessage(SaveOutcome::NoCodeOrName), QString("請輸入套印者代號及名稱。"));
        // After the refusal the dataset shows the original name again, so the unsaved change is
        // discarded as well.
        QCOMPARE(org.text("ORGNAME"), QString("甲公司"));
        QCOMPARE(count("ORG", "ORGNAME = '甲公司'"), QString("1"));
        // Its account still has 舊名, so nothing reached ACCOUNT either.
        QCOMPARE(count("ACCOUNT", "ORGNAME = '舊名'"), QString("1"));
    }

    void closingAddsOneAccountPerOrganisation() {
        addOrg("A1", "甲公司");
        addOrg("B2", "乙公司");
        addAccount("B2", "333", fb::Value("TW"), fb::Value("004"));
        // Only A1 lacks an account, so exactly one row is added. The return value is the number of
        // rows inserted.
        QCOMPARE(reference::addMissingAccounts(db()), qint64(1));
        // The new row copies the organisation's code, name and city, leaves every bank column NULL
        // and gets an ITEMNO.
        QCOMPARE(count("ACCOUNT",
                       "ORGNO = 'A1' AND ORGNAME = '甲公司' AND CITY = '台北市' AND COUNTRYSN IS NULL"
                       " AND CORPNO IS NULL AND CORP IS NULL AND ACCNO IS NULL AND ITEMNO IS NOT NULL"),
                 QString("1"));
        // A second run finds every organisation covered, so it adds nothing and creates no
        // duplicates.
        QCOMPARE(reference::addMissingAccounts(db()), qint64(0));
        QCOMPARE(count("ACCOUNT"), QString("2"));
    }

    void deletingAnOrganisation() {
        addOrg("A1", "甲公司");
        // A10 begins with A1, so a delete that matched by prefix would also remove A10's rows.
        addOrg("A10", "丙公司");
        addAccount("A1", "111", fb::Value("TW"), fb::Value("004"));
        addAccount("A10", "111", fb::Value("TW"), fb::Value("004"));
        addRecords("A1", "111", fb::Value("TW"), fb::Value("004"));
        addRecords("A10", "111", fb::Value("TW"), fb::Value("004"));
        reference::deleteOrganisation(db(), "A1");
        for (const char* table : {"FORMNOREG", "PRTRECORD", "ACCOUNT", "ORG"}) {
            QCOMPARE(count(table, "ORGNO = 'A1'"), QString("0"));
            // Each of the four tables keeps exactly A10's one row.
            QCOMPARE(count(table, "ORGNO = 'A10'"), QString("1"));
        }
    }

    // Records of the same account number at another institution (or with no institution) stay.
    void deletingAnAccount_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("corp");
        QTest::newRow("bank") << "TW"
                              << "004";
        // Empty strings are passed to deleteAccount, while v stores NULL columns, so empty must
        // match NULL.
        QTest::newRow("no institution") << ""
                                        << "";
    }
    void deletingAnAccount() {
        QFETCH(QString, country);
        QFETCH(QString, corp);
        // An empty text becomes a NULL column value.
        const auto v = [](const QString& s) { return s.isEmpty() ? fb::Value() : fb::Value(s); };
        addOrg("A1", "甲公司");
        addAccount("A1", "111", v(country), v(corp));
        // The same account number at institution 812 must survive the delete.
        addAccount("A1", "111", fb::Value("TW"), fb::Value("812"));
        addAccount("A1", "222", v(country), v(corp));
        addRecords("A1", "111", v(country), v(corp));
        addRecords("A1", "111", fb::Value("TW"), fb::Value("812"));
        // The same number and institution under country HK must survive as well.
        addRecords("A1", "111", fb::Value("HK"), v(corp));
        addRecords("A1", "222", v(country), v(corp));
        // The trailing blank in "111 " must not stop the match.
        reference::deleteAccount(db(), {"A1", "111 ", country, corp});
        // The one 111 account left is the 812 one.
        QCOMPARE(count("ACCOUNT", "ACCNO = '111'"), QString("1"));
        QCOMPARE(count("ACCOUNT", "ACCNO = '111' AND CORPNO = '812'"), QString("1"));
        QCOMPARE(count("ACCOUNT", "ACCNO = '222'"), QString("1"));
        for (const char* table : {"FORMNOREG", "PRTRECORD"}) {
            // Of the 111 records, only the 812 and HK ones remain, one of each per table.
            QCOMPARE(count(table, "ACCNO = '111'"), QString("2"));
            QCOMPARE(count(table, "ACCNO = '111' AND (CORPNO = '812' OR COUNTRYSN = 'HK')"), QString("2"));
            QCOMPARE(count(table, "ACCNO = '222'"), QString("1"));
        }
        QCOMPARE(count("ORG"), QString("1"));
    }

    // A delete refused by the database part-way leaves every row.
    void aFailingDeleteLeavesEverything() {
        addOrg("A1", "甲公司");
        addAccount("A1", "111", fb::Value("TW"), fb::Value("004"));
        addRecords("A1", "111", fb::Value("TW"), fb::Value("004"));
        db().execute("CREATE EXCEPTION E_KEEP 'kept'");
        // The trigger refuses every delete from ACCOUNT, so both calls fail once they try to
        // delete an account.
        db().execute("CREATE TRIGGER ACCOUNT_KEEP FOR ACCOUNT ACTIVE BEFORE DELETE POSITION 0 AS "
                     "BEGIN EXCEPTION E_KEEP; END");
        QVERIFY_THROWS_EXCEPTION(fb::DbError, reference::deleteOrganisation(db(), "A1"));
        QVERIFY_THROWS_EXCEPTION(fb::DbError, reference::deleteAccount(db(), {"A1", "111", "TW", "004"}));
        // Dropped before init runs for the next test, whose DELETE FROM ACCOUNT the trigger would
        // refuse.
        db().execute("DROP TRIGGER ACCOUNT_KEEP");
        db().execute("DROP EXCEPTION E_KEEP");
        // Every table still holding its A1 row shows that a failed call leaves no part of its
        // delete behind.
        for (const char* table : {"FORMNOREG", "PRTRECORD", "ACCOUNT", "ORG"})
            QCOMPARE(count(table, "ORGNO = 'A1'"), QString("1"));
    }

    void lookupIndexes() {
        // Each index name must appear exactly once in Firebird's RDB$INDICES system table.
        for (const char* index : {"IDX_ORG_ORGNO", "IDX_ACCOUNT_ORGNO", "IDX_ACCOUNT_ACCNO"})
            QCOMPARE(count("RDB$INDICES", QString("RDB$INDEX_NAME = '%1'").arg(index)), QString("1"));
    }
};

// This runs the tests with a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestOrgAccounts)
#include "tst_orgaccounts.moc"
