/*
 * Builds print-record data on top of ProgramFixture for the record browser's tests. addForm and
 * addAccount insert the FORM and ACCOUNT rows of form PQ01 under a given institution. addRecords
 * empties PRTRECORD and inserts a fixed set of ten rows through addRecord. states and record then
 * read the table back as short strings that a test can compare. RecordRow carries each row as
 * text, and empty text is stored as NULL. key builds the template key of institution 998 by
 * default, or of 997 when asked, so a query can be aimed at either PQ01.
 */
#pragma once
// Print records of every state for the browser's tests: two accounts of one organisation and one
// of another, amounts with cents, and a template of another institution with the same form
// number (PQ01 of institutions 998 and 997) whose records must never be mixed in.

#include "ProgramFixture.h"
#include "records/PrtRecordQuery.h"

#include <QtTest>

namespace testsupport {

// Every column is text. corp chooses the institution, code is the FORMCODE, and cust also gives
// CUSTNAME. An empty state, cust, note, date or money is stored as NULL.
struct RecordRow {
    QString corp;
    QString code;
    QString state;
    QString acc;
    QString org;
    QString cust;
    QString date1; // yyyy/MM/dd or empty
    QString date2;
    QString money; // empty: NULL
    QString note;
};

class PrtRecordFixture : public ProgramFixture {
protected:
    static inline const QString kForm = QStringLiteral("PQ01");

    static records::TemplateKey key(const QString& corp = QStringLiteral("998")) {
        return {QStringLiteral("TW"), corp, kForm};
    }

    // Empty text becomes NULL instead of '', so the blank cells of RecordRow read back as "null"
    // in record().
    static fb::Value textValue(const QString& s) { return s.isEmpty() ? fb::Value() : fb::Value(s); }
    static fb::Value dateValue(const QString& s) {
        // Parses with the same "yyyy/MM/dd" pattern that RecordRow uses, so "2024/05/03" is stored
        // as that date.
        return s.isEmpty() ? fb::Value() : fb::Value(QDate::fromString(s, "yyyy/MM/dd"));
    }

    // COUNTRYSN and FORMNO are fixed, so rows differ by CORPNO and the other fields. CUSTNAME is
    // "客戶" plus cust, so "C02" gives "客戶C02". The parsed Decimal is dereferenced, so money must be
    // text that fb::Decimal::parse accepts.
    void addRecord(const RecordRow& r) {
        insert("PRTRECORD",
               {{"COUNTRYSN", fb::Value("TW")},
                {"CORPNO", fb::Value(r.corp)},
                {"FORMNO", fb::Value(kForm)},
                {"FORMCODE", fb::Value(r.code)},
                {"FORMSTATE", textValue(r.state)},
                {"ACCNO", fb::Value(r.acc)},
                {"ORGNO", fb::Value(r.org)},
                {"CUSTNO", textValue(r.cust)},
                {"CUSTNAME", textValue(r.cust.isEmpty() ? QString() : "客戶" + r.cust)},
                {"DATE1", dateValue(r.date1)},
                {"DATE2", dateValue(r.date2)},
                {"MONEY1", r.money.isEmpty() ? fb::Value() : fb::Value(*fb::Decimal::parse(r.money))},
                {"NOTES1", textValue(r.note)}});
    }

    void addForm(const QString& corp, const QString& corpName, const QString& user) {
        insert("FORM", {{"COUNTRYSN", fb::Value("TW")},
                        {"CORPNO", fb::Value(corp)},
                        {"CORP", fb::Value(corpName)},
                        {"FORMNO", fb::Value(kForm)},
                        {"FORMNAME", fb::Value("測試支票")},
                        {"FORMUSER", fb::Value(user)}});
    }

    void addAccount(const QString& corp, const QString& accNo, const QString& orgNo, const QString& orgName) {
        insert("ACCOUNT", {{"COUNTRYSN", fb::Value("TW")},
                           {"CORPNO", fb::Value(corp)},
                           {"CORPSUB", fb::Value("信義分行")},
                           {"ACCNO", fb::Value(accNo)},
                           {"ORGNO", fb::Value(orgNo)},
                           {"ORGNAME", fb::Value(orgName)}});
    }

    // The records every test starts from.
    void addRecords() {
        // Deleting first means every call starts from exactly these ten rows instead of piling up
        // duplicates.
        db().execute("DELETE FROM PRTRECORD");
        // Account 1001 of 998 holds one number in each state. 000004 is blank, so every column
        // after its account stays NULL. Rows of 997 reuse code 000001 and account 1001 to catch
        // queries that ignore CORPNO.
        const QList<RecordRow> rows{
            {"998", "000001", "已簽發", "1001", "ORG1", "C02", "2024/05/03", "2024/05/04", "1200.50", "房租"},
            {"998", "000002", "已簽發", "1001", "ORG1", "C01", "2024/05/01", "2024/05/02", "300.00", "水費"},
            {"998", "000003", "作廢", "1001", "ORG1", "C01", "2024/05/03", "2024/05/01", "", ""},
            {"998", "000004", "空白", "1001", "ORG1", "", "", "", "", ""},
            {"998", "000005", "已承兌", "1001", "ORG1", "C03", "2024/06/10", "2024/05/03", "99.99",
             "房租六月"},
            {"998", "000006", "遺失", "1001", "ORG1", "C02", "2024/04/30", "2024/04/28", "10.05", ""},
            {"998", "000010", "已簽發", "1002", "ORG1", "C01", "2024/05/02", "2024/05/01", "5000", ""},
            {"998", "000011", "已簽發", "3001", "ORG3", "C05", "2024/05/04", "2024/05/04", "1", ""},
            // Another institution's template with the same form number, even the same account
            // number at that bank.
            {"997", "000001", "已簽發", "1001", "ORG1", "C09", "2024/05/02", "2024/05/02", "777", ""},
            {"997", "000007", "已簽發", "9001", "ORG9", "C09", "2024/05/05", "2024/05/05", "8", ""},
        };
        for (const RecordRow& r : rows)
            addRecord(r);
    }

    // The records' rows of the day "yyyy/MM/dd" form: "CORP/FORMCODE/FORMSTATE" in ITEMNO order.
    QStringList states() {
        QStringList out;
        // Each row is formatted as, for example, "998/000001/已簽發".
        for (const fb::Row& r :
             db().execute("SELECT CORPNO, FORMCODE, FORMSTATE FROM PRTRECORD ORDER BY ITEMNO").rows)
            out << r[0].toString() + "/" + r[1].toString() + "/" + r[2].toString();
        return out;
    }

    // One record as "FORMSTATE|CUSTNO|CUSTNAME|NOTES1|MONEY1|DATE1|DATE2" (NULL as "null").
    QString record(const QString& corp, const QString& code, const QString& acc = QStringLiteral("1001")) {
        // The filter uses institution, code and account together, so 998/000001 and 997/000001 of
        // account 1001 are kept apart.
        const fb::Result r =
            db().execute("SELECT FORMSTATE, CUSTNO, CUSTNAME, NOTES1, MONEY1, DATE1, DATE2 FROM PRTRECORD "
                         "WHERE CORPNO = ? AND FORMCODE = ? AND ACCNO = ?",
                         {fb::Value(corp), fb::Value(code), fb::Value(acc)});
        // A count such as "0 rows" or "2 rows" replaces the record, so a missing or duplicated
        // record fails the comparison visibly.
        if (r.rows.size() != 1)
            return QString("%1 rows").arg(r.rows.size());
        QStringList cells;
        // Values are trimmed of surrounding blanks. For 998/000004 the result is
        // "空白|null|null|null|null|null|null".
        for (const fb::Value& v : r.rows[0])
            cells << (v.isNull() ? QString("null") : v.toString().trimmed());
        return cells.join('|');
    }
};

} // namespace testsupport
