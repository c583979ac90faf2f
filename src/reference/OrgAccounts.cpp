/*
 * Implements the organisation and account rules on ds::Dataset rows and on direct statements over
 * an fb::Connection. Saving is one fb::Transaction: the organisation row is posted and applied
 * first; then either the current account row or every listed account of the organisation gets the
 * copied organisation columns. The account changes are applied only when the outcome is Saved.
 * Deleting sends one DELETE per table, dependent tables before ORG, inside a transaction. The
 * composed fields come from string helpers, and composeInto writes their results into the current
 * row.
 */
#include "OrgAccounts.h"

#include "platform/text/Dates.h"
#include "platform/text/Text.h"
#include "processing/AmountWords.h"

namespace reference {

namespace {

// Gives an empty string when the dataset is on no row (recNo 0) and not inserting, instead of
// reading a field.
QString cell(const ds::Dataset& d, const QString& field) {
    return d.recNo() > 0 || d.state() == ds::Dataset::State::Insert ? d.trimmed(field) : QString();
}

// Drops the row being edited and every posted change not applied yet.
void dropPending(ds::Dataset& d) {
    if (!d.isOpen())
        return;
    d.cancel();
    d.cancelUpdates();
}

bool hasCurrentRow(const ds::Dataset& d) {
    return d.isOpen() && (d.recNo() > 0 || d.state() == ds::Dataset::State::Insert);
}

void saveAccountRow(const ds::Dataset& org, ds::Dataset& acc, const std::optional<QString>& orgNo) {
    copyOrganisationInto(org, acc, orgNo);
}

} // namespace

// ---- registration numbers -------------------------------------------------------------------

bool vatNumberAccepted(const QString& text) {
    // The trimmed length chooses the check: 8 characters get the business-number check and 10 the
    // identity-number check, so a 9-character entry is refused unchecked.
    const QString t = text::trimmed(text);
    if (t.isEmpty())
        return true;
    if (t.size() == 8)
        return amountwords::CheckBusinessNo(t);
    if (t.size() == 10)
        return amountwords::CheckIdNumber(t);
    return false;
}

bool idNumberAccepted(const QString& text) {
    const QString t = text::trimmed(text);
    return t.isEmpty() || amountwords::CheckIdNumber(t);
}

// ---- birthday -------------------------------------------------------------------------------

std::optional<QString> storeBirthday(ds::Dataset& d, const QString& typed) {
    const QString t = text::trimmed(typed);
    if (t.isEmpty()) {
        // A blank entry stores NULL and gives an empty display text.
        d.setValue("BIRTHDAY", fb::Value());
        return QString();
    }
    const text::DateReading reading = text::readDate(t, "生日");
    // Unreadable text returns nullopt and leaves BIRTHDAY untouched.
    if (!reading.ok())
        return std::nullopt;
    d.setValue("BIRTHDAY", reading.date);
    // The box shows the date as dateText writes it, not as it was typed.
    return text::dateText(reading.date);
}

// ---- composed fields ------------------------------------------------------------------------

std::optional<QString> composeTelephone(const QString& areaCode, const QString& number) {
    const QString area = text::trimmed(areaCode);
    const QString no = text::trimmed(number);
    // A single blank side still composes: area "02" with a blank number gives "02-".
    if (area.isEmpty() && no.isEmpty())
        return std::nullopt;
    return area + "-" + no;
}

QString composeAddsArea(const QString& city, const QString& district) {
    return text::trimmed(city) + text::trimmed(district);
}

QString composeAdds(const StreetAddress& p) {
    // Each blank part is dropped together with its suffix: neighborhood "5" and addNo "12", with
    // every other part blank, give "5鄰12號".
    const QList<std::pair<QString, QString>> parts{
        {p.village, ""}, {p.neighborhood, "鄰"}, {p.road, ""},    {p.section, "段"}, {p.alley, "巷"},
        {p.lane, "弄"},  {p.addNo, "號"},        {p.floor, "樓"}, {p.room, "室"},
    };
    QString out;
    for (const auto& [value, suffix] : parts) {
        const QString t = text::trimmed(value);
        if (!t.isEmpty())
            out += t + suffix;
    }
    return out;
}

QString composeAddress1(const QString& addsArea, const QString& adds) {
    return text::trimmed(addsArea) + text::trimmed(adds);
}

void composeInto(ds::Dataset& org, ComposedField field) {
    // Nothing is written when there is no current row.
    if (!hasCurrentRow(org))
        return;
    switch (field) {
    case ComposedField::Telephone:
        // ACTELNO is set only when composeTelephone returns a value, so it keeps its old value
        // when both parts are blank.
        if (const auto tel = composeTelephone(org.text("AREACODE"), org.text("TELNO")))
            org.setValue("ACTELNO", *tel);
        break;
    case ComposedField::AddsArea:
        org.setValue("ADDSAREA", composeAddsArea(org.text("CITY"), org.text("DISTRICT")));
        break;
    case ComposedField::Adds:
        org.setValue("ADDS", composeAdds({org.text("VILLAGE"), org.text("NEIGHBORHOOD"), org.text("ROAD"),
                                          org.text("SECTION"), org.text("ALLEY"), org.text("LANE"),
                                          org.text("ADDNO"), org.text("FLOOR"), org.text("ROOM")}));
        break;
    case ComposedField::Address1:
        // ADDRESS1 reads ADDSAREA and ADDS as they are stored, so it shows the current city and
        // street only after those two have been composed.
        org.setValue("ADDRESS1", composeAddress1(org.text("ADDSAREA"), org.text("ADDS")));
        break;
    }
}

// ---- saving ---------------------------------------------------------------------------------

const QStringList& accountCopiedColumns() {
    static const QStringList columns{
        "ORGNAME",   "ORGNAME1", "ORGNAME2", "VATNUM",    "IDNO",         "NAME",   "BIRTHDAY",
        "AREACODE",  "TELNO",    "ACTELNO",  "EXTENSION", "FAXNO",        "MOVENO", "MAILCODE1",
        "MAILCODE2", "EMAIL",    "URL",      "PICTURE",   "ADDSAREA",     "ADDS",   "ADDRESS1",
        "ADDRESS2",  "CITY",     "DISTRICT", "VILLAGE",   "NEIGHBORHOOD", "ROAD",   "SECTION",
        "LANE",      "ALLEY",    "ADDNO",    "FLOOR",     "ROOM",
    };
    return columns;
}

QString saveMessage(SaveOutcome outcome) {
    switch (outcome) {
    case SaveOutcome::NoCodeOrName:
        return "請輸入套印者代號及名稱。";
    case SaveOutcome::AccountIncomplete:
        return "銀行帳號相關資料不完整，無法存檔";
    case SaveOutcome::Saved:
        break;
    }
    return "資料已存檔";
}

bool accountComplete(const ds::Dataset& acc) {
    if (!hasCurrentRow(acc))
        return false;
    // A blank in any of the five fields makes the account incomplete.
    for (const char* field : {"COUNTRYSN", "CORPNO", "CORP", "CORPSUB", "ACCNO"})
        if (cell(acc, field).isEmpty())
            return false;
    return true;
}

void copyOrganisationInto(const ds::Dataset& org, ds::Dataset& acc, const std::optional<QString>& orgNo) {
    // post only moves the row into the dataset's pending changes; applying them is left to the
    // caller.
    acc.edit();
    if (orgNo)
        acc.setValue("ORGNO", *orgNo);
    for (const QString& column : accountCopiedColumns())
        acc.setValue(column, org.value(column));
    acc.post();
}

QString accountListSql(const QString& orgNo) {
    return "SELECT * FROM ACCOUNT  WHERE ORGNO = " + text::quoted(text::trimmed(orgNo));
}

SaveOutcome saveOrganisation(ds::Dataset& org, ds::Dataset& acc, bool accountPage, QString& currentOrgNo) {
    // Code and name are read only from a current row; with no row both stay blank and the save is
    // refused.
    const QString code = hasCurrentRow(org) ? cell(org, "ORGNO") : QString();
    const QString name = hasCurrentRow(org) ? cell(org, "ORGNAME") : QString();
    if (code.isEmpty() || name.isEmpty()) {
        // Without a saved organisation its accounts would take another organisation's code.
        dropPending(org);
        return SaveOutcome::NoCodeOrName;
    }
    fb::Connection& conn = *org.connection();
    SaveOutcome outcome = SaveOutcome::Saved;
    // Everything from here to commit runs inside tx.
    fb::Transaction tx(conn);
    // The organisation is applied before the account dataset is opened on the same code.
    org.post();
    org.applyUpdates();
    if (!acc.isOpen())
        acc.open(accountListSql(code));
    if (accountPage) {
        // On the account page only the current account row is written, and it takes this code. An
        // incomplete row, or an edit or insert with no row, gives AccountIncomplete, but the
        // organisation stays saved. With no row and no edit, nothing more is done.
        if (hasCurrentRow(acc) && accountComplete(acc)) {
            saveAccountRow(org, acc, code);
        } else if (hasCurrentRow(acc) || acc.state() != ds::Dataset::State::Browse) {
            outcome = SaveOutcome::AccountIncomplete;
        }
    } else {
        // Every account of the organisation, also when another list is shown.
        if (acc.sql() != accountListSql(code)) {
            dropPending(acc);
            acc.open(accountListSql(code));
        }
        // post ends any open edit before the cursor moves. The loop rewrites rows 1 to recordCount
        // whose ORGNO equals the code, then returns to the row that was current.
        acc.post();
        const int keep = acc.recNo();
        for (int r = 1; r <= acc.recordCount(); ++r) {
            acc.moveTo(r);
            if (acc.trimmed("ORGNO") == code)
                saveAccountRow(org, acc, std::nullopt);
        }
        if (keep > 0)
            acc.moveTo(keep);
    }
    // With AccountIncomplete the account changes stay pending, yet the commit still writes the
    // organisation.
    if (outcome == SaveOutcome::Saved)
        acc.applyUpdates();
    tx.commit();
    // currentOrgNo changes only after the commit succeeds.
    currentOrgNo = code;
    return outcome;
}

// ---- closing --------------------------------------------------------------------------------

qint64 addMissingAccounts(fb::Connection& conn) {
    // The same list serves both sides, so each column, ITEMNO and ACCNO included, is taken from
    // the ORG column of that name. Institution columns are not listed and get nothing from ORG.
    const QString columns = "ITEMNO,ORGNO,ORGNAME,ORGNAME1,ORGNAME2,VATNUM,PICTURE,AREACODE,TELNO,ACTELNO,"
                            "EXTENSION,FAXNO,URL,ACCNO,NAME,IDNO,BIRTHDAY,MOVENO,EMAIL,MAILCODE1,ADDSAREA,"
                            "ADDS,ADDRESS1,MAILCODE2,ADDRESS2,CITY,DISTRICT,VILLAGE,NEIGHBORHOOD,ROAD,"
                            "SECTION,LANE,ALLEY,ADDNO,FLOOR,ROOM";
    // affected is the number of rows inserted: 0 when every organisation already has an account.
    return conn
        .execute("INSERT INTO ACCOUNT (" + columns + ") SELECT " + columns +
                 " FROM ORG WHERE NOT EXISTS (SELECT ORGNO FROM ACCOUNT WHERE ORG.ORGNO = ACCOUNT.ORGNO)")
        .affected;
}

// ---- deleting -------------------------------------------------------------------------------

void deleteOrganisation(fb::Connection& conn, const QString& orgNo) {
    const QList<fb::Value> code{fb::Value(text::trimmed(orgNo))};
    fb::Transaction tx(conn);
    // Each table is cleared with the trimmed code, dependent tables first and ORG last.
    for (const char* table : {"FORMNOREG", "PRTRECORD", "ACCOUNT", "ORG"})
        conn.execute(QString("DELETE FROM ") + table + " WHERE ORGNO = ?", code);
    tx.commit();
}

void deleteAccount(fb::Connection& conn, const AccountKey& key) {
    const QList<fb::Value> params{fb::Value(text::trimmed(key.orgNo)), fb::Value(text::trimmed(key.accNo)),
                                  fb::Value(text::trimmed(key.countrySn)),
                                  fb::Value(text::trimmed(key.corpNo))};
    // ORGNO and ACCNO must match exactly. COUNTRYSN and CORPNO are trimmed and a NULL reads as
    // empty, so a blank key value matches both blank and NULL columns.
    const QString where = " WHERE ORGNO = ? AND ACCNO = ? AND COALESCE(TRIM(COUNTRYSN), '') = ?"
                          " AND COALESCE(TRIM(CORPNO), '') = ?";
    fb::Transaction tx(conn);
    for (const char* table : {"FORMNOREG", "PRTRECORD", "ACCOUNT"})
        conn.execute(QString("DELETE FROM ") + table + where, params);
    tx.commit();
}

} // namespace reference
