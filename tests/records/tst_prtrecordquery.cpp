// The record browser's queries, state change, correction and record check on a real database:
// records of every state, two accounts of one organisation, amounts with cents, and another
// institution's template with the same form number that no query or change may touch.

#include "PrtRecordFixture.h"
#include "platform/base/Error.h"
#include "records/PrtRecordQuery.h"

#include <QMap>
#include <QtTest>

using records::QueryKind;
using records::QueryType;
using records::RecordQuery;
using records::RecordView;
using records::SortKind;

// Registering RecordQuery as a metatype lets queries_data put whole queries in a QTest data column
// and lets queries fetch them back with QFETCH.
Q_DECLARE_METATYPE(records::RecordQuery)

namespace {

// Builds a cheque-view query on template TW/998/PQ01, account 1001 and organisation ORG1. For the
// FormCode kind, from and to stay text in codeFrom/codeTo exactly as passed, blanks included. For
// the date kinds they are parsed as yyyy/MM/dd, and text that does not parse gives an invalid
// QDate. The defaults cover May 2024.
RecordQuery query(QueryKind kind, SortKind sort, const QString& from = "2024/05/01",
                  const QString& to = "2024/05/31") {
    RecordQuery q;
    q.view = RecordView::Cheque;
    q.kind = kind;
    q.sort = sort;
    q.tpl = {"TW", "998", "PQ01"};
    q.accNo = "1001";
    q.orgNo = "ORG1";
    // Leaving the numbers unconverted lets callers pass blanks, empty ends or padded numbers, as
    // reportTexts and stateChangeNeedsBothNumbers do.
    if (kind == QueryKind::FormCode) {
        q.codeFrom = from;
        q.codeTo = to;
    } else {
        q.from = QDate::fromString(from, "yyyy/MM/dd");
        q.to = QDate::fromString(to, "yyyy/MM/dd");
    }
    return q;
}

} // namespace

// Every slot runs against the fixture's database. Qt calls init before each test function, so each
// one starts after addRecords has run.
class TestPrtRecordQuery : public QObject, public testsupport::PrtRecordFixture {
    Q_OBJECT

    // The FORMCODEs the query returns, in its order.
    QStringList codes(const records::Statement& s) {
        // The FORMCODE column is found by name, so the helper works for SELECT * and for the
        // spreadsheet statement's explicit column list alike.
        QStringList out;
        const fb::Result r = db().execute(s.sql, s.params);
        const int c = r.fieldIndex("FORMCODE");
        // Rows are collected in result order, so the ordering rows of queries_data compare exact
        // sequences and not just sets.
        for (const fb::Row& row : r.rows)
            out << row[c].toString();
        return out;
    }

private slots:
    void initTestCase();
    void init();
    void orderTable_data();
    void orderTable();
    void queries_data();
    void queries();
    void spreadsheetQuery();
    void dayCount();
    void reportTexts();
    void stateChange();
    void stateChangeNeedsBothNumbers();
    void stateChangeRefusedChangesNothing();
    void correction();
    void correctionRefusals_data();
    void correctionRefusals();
    void lookups();
    void recordCheck();
    void orderIndexes();
};

void TestPrtRecordQuery::initTestCase() {
    // initTestCase runs once for the whole class. The forms and the customer added here therefore
    // outlive every test function.
    startUp(false);
    // The 998 institution's template, which every query built by query() names.
    addForm("998", "第一銀行", "PATTERN");
    addForm("998", "第一銀行", "1001"); // an account's own copy: the same institution
    // A second institution with its own template under the same form number. Its record 000001
    // shares a number and account with a 998 record, and the tests check that it stays apart.
    addForm("997", "第二銀行", "PATTERN");
    // Customer C07 is what correction writes into a record and what lookups finds by number with
    // customerName.
    insert("CUSTOMER", {{"CUSTNO", fb::Value("C07")}, {"CUSTNAME", fb::Value("七號客戶")}});
}

void TestPrtRecordQuery::init() {
    // Qt calls init before every test function, so each one gets the records added here.
    addRecords();
}

// Each table row is a query kind (0 due date, 1 print date, 2 number) and each column a sort kind
// (0 to 3). The spacing is compared exactly: kind 2 with sort 2 has a blank after the comma that
// kind 0 with sort 2 lacks.
void TestPrtRecordQuery::orderTable_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("order");
    const QList<QStringList> table{
        // query kind: "到期日", "套印日", "表格編號"; per sort "到期日", "套印日", "表格編號", "客戶代號"
        {" ORDER BY DATE1, FORMCODE ", " ORDER BY DATE2, FORMCODE ", " ORDER BY FORMCODE,DATE1 ",
         " ORDER BY CUSTNO,DATE1 "},
        {" ORDER BY DATE1, FORMCODE ", " ORDER BY DATE2, FORMCODE ", " ORDER BY FORMCODE,DATE2 ",
         " ORDER BY CUSTNO,DATE2 "},
        {" ORDER BY DATE1, FORMCODE ", " ORDER BY DATE2, FORMCODE ", " ORDER BY FORMCODE, DATE1 ",
         " ORDER BY CUSTNO,FORMCODE "},
    };
    // The loop casts plain ints to the enums, so it relies on QueryKind 0..2 and SortKind 0..3
    // matching the table's positions. Each pair yields three rows: plain, details and daycount.
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 4; ++s) {
            // For example, kind 1 with sort 2 expects " ORDER BY FORMCODE,DATE2 ".
            QTest::addRow("plain %d %d", k, s) << int(QueryType::Plain) << k << s << table[k][s];
            // Details keeps the table except for "到期日", which always sorts by date, number, customer.
            QTest::addRow("details %d %d", k, s)
                << int(QueryType::Details) << k << s
                << (k == 0 ? " ORDER BY DATE1, FORMCODE, CUSTNO " : table[k][s]);
            // DayCount ignores both kind and sort. Every one of its twelve rows expects grouping
            // and ordering by DATE1.
            QTest::addRow("daycount %d %d", k, s)
                << int(QueryType::DayCount) << k << s << " GROUP BY DATE1 ORDER BY DATE1 ";
        }
}

// Only type, kind and sort are set, so the clause must depend on nothing else in the query.
void TestPrtRecordQuery::orderTable() {
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(int, sort);
    QFETCH(QString, order);
    RecordQuery q;
    q.type = QueryType(type);
    q.kind = QueryKind(kind);
    q.sort = SortKind(sort);
    QCOMPARE(records::orderClause(q), order);
    // endsWith checks that the full statement places the order clause last, with nothing after it.
    QVERIFY(records::AcPrtRecordQuery(q).sql.endsWith(order));
}

// Each row pairs a query with the FORMCODEs it must return, in order, from the fixture's records.
void TestPrtRecordQuery::queries_data() {
    QTest::addColumn<RecordQuery>("q");
    QTest::addColumn<QStringList>("expected");
    auto add = [](const char* name, const RecordQuery& q, const QStringList& expected) {
        QTest::newRow(name) << q << expected;
    };
    // From dayCount's figures, 000002 is due on May 1 and both 000001 and 000003 on May 3. The tie
    // on DATE1 is broken by FORMCODE, which puts 000001 before 000003.
    add("due date, by due date", query(QueryKind::Date1, SortKind::Date1), {"000002", "000001", "000003"});
    add("due date, by print date", query(QueryKind::Date1, SortKind::Date2), {"000003", "000002", "000001"});
    add("due date, by number", query(QueryKind::Date1, SortKind::FormCode), {"000001", "000002", "000003"});
    // CUSTNO, then DATE1. The customer row further down shows 000002 and 000003 belong to C01, so
    // they come out together ahead of 000001.
    add("due date, by customer", query(QueryKind::Date1, SortKind::CustNo), {"000002", "000003", "000001"});
    // The print-date range also takes in 000005, which the due-date range does not.
    add("print date, by print date", query(QueryKind::Date2, SortKind::Date2),
        {"000003", "000002", "000005", "000001"});
    add("print date, by due date", query(QueryKind::Date2, SortKind::Date1),
        {"000002", "000001", "000003", "000005"});
    // Both ends of the number range are included: 000002 to 000005 gives four records.
    add("numbers, by number", query(QueryKind::FormCode, SortKind::FormCode, "000002", "000005"),
        {"000002", "000003", "000004", "000005"});
    // With the number kind, the customer sort orders by CUSTNO and then FORMCODE, as orderTable's
    // kind 2, sort 3 entry says.
    add("numbers, by customer", query(QueryKind::FormCode, SortKind::CustNo, "000001", "000006"),
        {"000004", "000002", "000003", "000001", "000006", "000005"});
    // One number only: no range, every record of the account and template.
    add("one number only", query(QueryKind::FormCode, SortKind::FormCode, "000002", ""),
        {"000001", "000002", "000003", "000004", "000005", "000006"});
    // A range with no records returns an empty list rather than an error.
    add("empty month", query(QueryKind::Date1, SortKind::Date1, "2024/07/01", "2024/07/31"), {});
    RecordQuery all = query(QueryKind::Date1, SortKind::Date1);
    // allAccounts drops the account condition, which adds 000010 and 000011 from other accounts of
    // the same template.
    all.allAccounts = true;
    add("every account of the template", all, {"000002", "000010", "000001", "000003", "000011"});
    RecordQuery other = query(QueryKind::Date1, SortKind::Date1);
    // Changing only the institution selects the 997 template's record, so its 000001 and the 998
    // one are never mixed.
    other.tpl.corp = "997";
    add("the other institution's template", other, {"000001"});
    RecordQuery invoice = query(QueryKind::Date1, SortKind::Date1);
    // The invoice view selects by organisation, so the placeholder account number has no effect.
    // 000011, which allAccounts brought in, is absent, so it lies outside ORG1.
    invoice.view = RecordView::Invoice;
    invoice.accNo = "none";
    add("invoice view: the organisation", invoice, {"000002", "000010", "000001", "000003"});
    RecordQuery issued = query(QueryKind::Date1, SortKind::Date1);
    // With withFilters false, the state is ignored and the void 000003 still appears.
    issued.state = "已簽發";
    add("state filter off the first page", issued, {"000002", "000001", "000003"});
    // Turning the filters on applies the state, and 000003 drops out.
    issued.withFilters = true;
    add("state filter", issued, {"000002", "000001"});
    // The note test widens to the whole year so that 000005, outside May's due dates, can match.
    RecordQuery note = query(QueryKind::Date1, SortKind::Date1, "2024/01/01", "2024/12/31");
    note.withFilters = true;
    // 房租 is the whole note of 000001 (see lookups) and only part of 000005's, so the match is on
    // part of the text.
    note.note = "房租";
    add("part of the note", note, {"000001", "000005"});
    RecordQuery cust = query(QueryKind::Date1, SortKind::Date1);
    cust.withFilters = true;
    cust.custNo = "C01";
    add("customer", cust, {"000002", "000003"});
    // The number sort is given on purpose: with the due-date kind, Details replaces it with DATE1,
    // FORMCODE, CUSTNO.
    RecordQuery details = query(QueryKind::Date1, SortKind::FormCode);
    details.type = QueryType::Details;
    add("details by due date", details, {"000002", "000001", "000003"});
    // With the print-date kind, Details keeps the number sort: FORMCODE, then DATE2.
    details.kind = QueryKind::Date2;
    add("details by print date keeps the sort", details, {"000001", "000002", "000003", "000005"});
}

void TestPrtRecordQuery::queries() {
    QFETCH(RecordQuery, q);
    QFETCH(QStringList, expected);
    const records::Statement s = records::AcPrtRecordQuery(q);
    // On failure, QVERIFY2 prints the statement, so a wrong prefix shows the SQL that was built.
    QVERIFY2(s.sql.startsWith("SELECT * FROM PRTRECORD "), qPrintable(s.sql));
    QCOMPARE(codes(s), expected);
}

void TestPrtRecordQuery::spreadsheetQuery() {
    // The spreadsheet variant lists its columns explicitly instead of using SELECT *.
    const records::Statement s = records::AcPrtRecordQueryTW(query(QueryKind::Date1, SortKind::Date1));
    QVERIFY(s.sql.startsWith("SELECT ITEMNO, COUNTRYSN, CORPNO, FORMNO, FORMCODE, FORMSTATE, USERNO, "));
    const fb::Result r = db().execute(s.sql, s.params);
    // 26 columns come back, and the rows and their order match the plain due-date query.
    QCOMPARE(r.fields.size(), 26);
    QCOMPARE(codes(s), QStringList({"000002", "000001", "000003"}));
}

void TestPrtRecordQuery::dayCount() {
    // The customer sort is irrelevant here, because DayCount always groups and orders by DATE1.
    RecordQuery q = query(QueryKind::Date1, SortKind::CustNo);
    q.type = QueryType::DayCount;
    const records::Statement s = records::AcPrtRecordQuery(q);
    const fb::Result r = db().execute(s.sql, s.params);
    // Three columns: the day, then SUM and COUNT, looked up by name.
    QCOMPARE(r.fields.size(), 3);
    QCOMPARE(r.fields[1].name, QString("SUM"));
    QCOMPARE(r.fields[2].name, QString("COUNT"));
    QStringList days;
    // Each row becomes "day sum count" text, so the amount's two decimals are compared exactly.
    for (const fb::Row& row : r.rows)
        days << row[0].toString() + " " + row[1].toString() + " " + row[2].toString();
    // The void form of the 3rd has no amount but is counted.
    QCOMPARE(days, QStringList({"2024/05/01 300.00 1", "2024/05/03 1200.50 2"}));
}

void TestPrtRecordQuery::reportTexts() {
    // For the date kinds, the range texts are the query's from and to dates in yyyy/MM/dd form.
    const RecordQuery dates = query(QueryKind::Date2, SortKind::Date1);
    QCOMPARE(records::rangeStart(dates), QString("2024/05/01"));
    QCOMPARE(records::rangeEnd(dates), QString("2024/05/31"));
    // For the number kind, the blanks passed around the numbers are trimmed from the range texts.
    const RecordQuery numbers = query(QueryKind::FormCode, SortKind::FormCode, " 000002", "000009 ");
    QCOMPARE(records::rangeStart(numbers), QString("000002"));
    QCOMPARE(records::rangeEnd(numbers), QString("000009"));
    // The captions are compared exactly, full-width colon included.
    QCOMPARE(records::queryCaption(QueryKind::Date1), QString("開票日："));
    QCOMPARE(records::queryCaption(QueryKind::Date2), QString("到期日："));
    QCOMPARE(records::queryCaption(QueryKind::FormCode), QString("票號："));
}

void TestPrtRecordQuery::stateChange() {
    // States are captured first, so every record the changes should leave alone, the 997 one
    // included, must still match at the end.
    const QStringList before = states();
    // Issued forms 000001 to 000003 of account 1001 become void; 000003 already is; the other
    // institution's 000001 of the same account number stays issued.
    QCOMPARE(records::changeState(db(), query(QueryKind::FormCode, SortKind::FormCode, "000001", "000003"),
                                  "已簽發", "作廢"),
             2);
    QStringList expected = before;
    expected[0] = "998/000001/作廢";
    expected[1] = "998/000002/作廢";
    QCOMPARE(states(), expected);
    // By due date in May: only the void ones of the account become lost.
    QCOMPARE(records::changeState(db(), query(QueryKind::Date1, SortKind::Date1), "作廢", "遺失"), 3);
    expected[0] = "998/000001/遺失";
    expected[1] = "998/000002/遺失";
    expected[2] = "998/000003/遺失";
    QCOMPARE(states(), expected);
    // The invoice view changes the organisation's records (both of its accounts).
    RecordQuery org = query(QueryKind::Date2, SortKind::Date1);
    org.view = RecordView::Invoice;
    org.accNo.clear();
    QCOMPARE(records::changeState(db(), org, "已簽發", "已承兌"), 1);
    expected[6] = "998/000010/已承兌";
    QCOMPARE(states(), expected);
}

void TestPrtRecordQuery::stateChangeNeedsBothNumbers() {
    // Each pair below lacks one end or both, and a blank end counts as missing.
    const QStringList before = states();
    for (const auto& [from, to] :
         QList<std::pair<QString, QString>>{{"000001", ""}, {"", "000009"}, {" ", " "}}) {
        try {
            records::changeState(db(), query(QueryKind::FormCode, SortKind::FormCode, from, to), "已簽發",
                                 "作廢");
            QFAIL("a range without both numbers was accepted");
        } catch (const quillon::InputError& e) {
            // The refusal is an InputError carrying kEnterFormCode. The unchanged states
            // afterwards show it is raised before any row is written.
            QCOMPARE(e.message(), records::kEnterFormCode);
        }
    }
    QCOMPARE(states(), before);
}

void TestPrtRecordQuery::stateChangeRefusedChangesNothing() {
    const QStringList before = states();
    // Thirty characters are more than the state column takes, so the database itself refuses the
    // update.
    const QString tooLong(30, QChar(u'作'));
    QVERIFY_THROWS_EXCEPTION(
        fb::DbError, records::changeState(db(), query(QueryKind::Date1, SortKind::Date1), "已簽發", tooLong));
    // No matching row may keep the new state, so a refused change leaves nothing half done.
    QCOMPARE(states(), before);
}

void TestPrtRecordQuery::correction() {
    // The key combines the fixture's template key, the account and the form number.
    const records::RecordKey k{key(), "1001", "000002"};
    // The fields are state, customer number, customer name, note, amount, due date and whether to
    // clear the print date. The blanks around C07 are trimmed when stored.
    records::Correction c{"已承兌", " C07 ", "七號客戶", "改過", "", "", false};
    records::correctRecord(db(), k, c);
    // No amount and no date: both NULL.
    QCOMPARE(record("998", "000002"), QString("已承兌|C07|七號客戶|改過|null|null|2024/05/02"));
    c.amount = "1234.5";
    // 113/5/20 is stored as 2024/05/20 (113 + 1911 = 2024). The amount 1234.5 is stored with two
    // decimals.
    c.date1 = "113/5/20";
    records::correctRecord(db(), k, c);
    QCOMPARE(record("998", "000002"), QString("已承兌|C07|七號客戶|改過|1234.50|2024/05/20|2024/05/02"));
    // The picker's empty value and earlier dates are no date; the print date is cleared when
    // the record had none.
    c.date1 = "1901/12/30";
    c.clearDate2 = true;
    // Both dates become null: the due date because 1901/12/30 counts as no date, the print date
    // because clearDate2 is set.
    records::correctRecord(db(), k, c);
    QCOMPARE(record("998", "000002"), QString("已承兌|C07|七號客戶|改過|1234.50|null|null"));
    // A dashed yyyy-MM-dd date and a negative amount in cents are also accepted. clearDate2 is
    // still set, so 000001 loses its print date too.
    c.date1 = "2024-06-01";
    c.amount = "-0.05";
    records::correctRecord(db(), {key(), "1001", "000001"}, c);
    QCOMPARE(record("998", "000001"), QString("已承兌|C07|七號客戶|改過|-0.05|2024/06/01|null"));
    // The other institution's record of the same number and account is untouched.
    QCOMPARE(record("997", "000001"), QString("已簽發|C09|客戶C09|null|777.00|2024/05/02|2024/05/02"));
}

void TestPrtRecordQuery::correctionRefusals_data() {
    // Each row is a correction of 000002 that must be refused, unless the number itself is the bad
    // value.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("name");
    // A non-empty message is a prefix that the InputError text must start with.
    QTest::addColumn<QString>("message"); // empty: the database's refusal
    const QString ok = "2024/05/01";
    // A blank number is refused like a missing one, with kEnterFormCode.
    QTest::newRow("no number") << " "
                               << "1" << ok << "甲" << records::kEnterFormCode;
    // A well-formed number with no record behind it gets kFormCodeUnknown.
    QTest::newRow("unknown number") << "999999"
                                    << "1" << ok << "甲" << records::kFormCodeUnknown;
    // Amounts with letters, group separators, three decimals or seventeen integer digits are
    // refused. The message quotes the amount as typed.
    QTest::newRow("letters") << "000002"
                             << "abc" << ok << "甲"
                             << "金額「abc」";
    QTest::newRow("grouped") << "000002"
                             << "1,234" << ok << "甲"
                             << "金額「1,234」";
    QTest::newRow("three places") << "000002"
                                  << "12.345" << ok << "甲"
                                  << "金額「12.345」";
    QTest::newRow("too large") << "000002"
                               << "12345678901234567" << ok << "甲"
                               << "金額「12345678901234567」";
    // 2024/02/30 does not exist and 明天 is not a date. Both are refused with a message starting
    // 到期日.
    QTest::newRow("no such day") << "000002"
                                 << "1"
                                 << "2024/02/30"
                                 << "甲"
                                 << "到期日";
    QTest::newRow("not a date") << "000002"
                                << "1"
                                << "明天"
                                << "甲"
                                << "到期日";
    // Fifty characters are more than the name column takes, so only the database refuses this one.
    QTest::newRow("name too long") << "000002"
                                   << "1" << ok << QString(50, QChar(u'名')) << "";
}

void TestPrtRecordQuery::correctionRefusals() {
    QFETCH(QString, code);
    QFETCH(QString, amount);
    QFETCH(QString, date);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Every row must leave record 000002 exactly as it was, including the row the database
    // refuses.
    const QString before = record("998", "000002");
    try {
        // Besides the row's values, the correction also sets the state to void and the customer to
        // C01. Those changes must not land either.
        records::correctRecord(db(), {key(), "1001", code}, {"作廢", "C01", name, "", amount, date, false});
        QFAIL("the correction was accepted");
    } catch (const quillon::InputError& e) {
        // An InputError passes only when the row expects a message and the text starts with it.
        QVERIFY2(!message.isEmpty() && e.message().startsWith(message), qPrintable(e.message()));
    } catch (const fb::DbError& e) {
        // A DbError passes only when the row expects the database to refuse. Any other exception
        // escapes and fails the test.
        QVERIFY2(message.isEmpty(), qPrintable(e.message()));
    }
    QCOMPARE(record("998", "000002"), before);
}

void TestPrtRecordQuery::lookups() {
    // findRecord returns an empty optional when nothing matches. Its amount comes back as
    // two-decimal text.
    const std::optional<records::RecordContent> r = records::findRecord(db(), {key(), "1001", "000001"});
    QVERIFY(r);
    QCOMPARE(r->custName, QString("客戶C02"));
    QCOMPARE(r->amount, QString("1200.50"));
    QCOMPARE(r->date1, QDate(2024, 5, 3));
    QCOMPARE(r->note, QString("房租"));
    // Each part of the key selects on its own: another account (1002), another number (000009) or
    // another institution each change the outcome.
    QVERIFY(!records::findRecord(db(), {key(), "1002", "000001"}));
    QVERIFY(!records::findRecord(db(), {key(), "1001", "000009"}));
    // The 997 key finds that institution's own 000001, whose customer is C09.
    QCOMPARE(records::findRecord(db(), {key("997"), "1001", "000001"})->custNo, QString("C09"));
    // customerName also returns an optional: the name for C07, empty for an unknown number.
    QCOMPARE(records::customerName(db(), "C07"), std::optional<QString>("七號客戶"));
    QVERIFY(!records::customerName(db(), "C99"));
}

void TestPrtRecordQuery::recordCheck() {
    // After the check, every record's NOTE2 holds the name that initTestCase gave its institution.
    records::AcRecordCheck(db());
    QStringList notes;
    for (const fb::Row& r : db().execute("SELECT CORPNO, NOTE2 FROM PRTRECORD ORDER BY ITEMNO").rows)
        notes << r[0].toString() + " " + r[1].toString().trimmed();
    // All ten fixture records are read, in ITEMNO order.
    QCOMPARE(notes.size(), 10);
    for (const QString& n : notes)
        QCOMPARE(n, n.startsWith("998") ? QString("998 第一銀行") : QString("997 第二銀行"));
}

void TestPrtRecordQuery::orderIndexes() {
    // Every order the browser asks for leads an index of a new database (version 5 on).
    QMap<QString, QStringList> segments;
    // Reads the database's own catalogue tables, RDB$INDICES and RDB$INDEX_SEGMENTS. It collects
    // each PRTRECORD index's columns in key position order, keyed by index name.
    for (const fb::Row& r :
         db().execute("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                      "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                      "WHERE I.RDB$RELATION_NAME = 'PRTRECORD' "
                      "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION")
             .rows)
        segments[r[0].toString()] << r[1].toString();
    // Each index becomes its column list joined by commas, such as "DATE1,FORMCODE".
    QStringList indexes;
    for (const QStringList& fields : segments)
        indexes << fields.join(',');
    // Every kind and sort is tried for Plain and Details. DayCount is not tried, because its
    // clause also holds a GROUP BY.
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 4; ++s)
            for (const QueryType type : {QueryType::Plain, QueryType::Details}) {
                RecordQuery q;
                q.type = type;
                q.kind = QueryKind(k);
                q.sort = SortKind(s);
                // " ORDER BY FORMCODE, DATE1 " becomes "FORMCODE,DATE1" once the keyword and all
                // blanks are removed.
                const QString order = records::orderClause(q).remove(" ORDER BY ").remove(' ').trimmed();
                bool led = false;
                for (const QString& i : indexes)
                    led = led || i == order || i.startsWith(order + ",");
                QVERIFY2(led, qPrintable(order + " leads no index: " + indexes.join(" / ")));
            }
}

// The class is declared in this file with Q_OBJECT, so the generated moc file must be included
// here.
QTEST_MAIN(TestPrtRecordQuery)
#include "tst_prtrecordquery.moc"
