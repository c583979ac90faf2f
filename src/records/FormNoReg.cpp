/*
 * Keeps the FORMNOREG ranges of the current template and owner and the blank PRTRECORD rows behind
 * them. It lists ranges, registers and deletes them, and builds the statement that shows a range's
 * records. Every statement starts with templateWhere and the owner's filter from
 * processing::currentRecordOwner, so all functions see the same rows. registerRange checks the
 * typed text first, then checks for overlaps and writes both tables inside one fb::Transaction.
 * deleteRange removes rows from both tables inside one transaction. Stored ranges are compared
 * through RegisteredRange::range, which reads only the first number and the count, not FORMNOE.
 */
#include "FormNoReg.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/FbConnection.h"
#include "platform/text/Text.h"
#include "processing/FrmDataDPLib.h"

namespace records {

using fb::Value;

namespace {

// Puts COUNTRYSN = in front of whatever dm.templateFilter() returns; each WHERE built here begins
// with it.
QString templateWhere(TDM& dm) {
    return "COUNTRYSN = " + dm.templateFilter();
}

// " AND ((CHAR_LENGTH(FORMCODE) = n AND FORMCODE BETWEEN 'a' AND 'b') OR ...)": exactly the
// numbers of the range.
QString codesCondition(const FormNoRange& range) {
    // One clause per text interval of the range. CHAR_LENGTH holds each clause to codes of one
    // length, because BETWEEN compares text. With low '08' and high '12', the three-character code
    // '100' sorts between them but fails the length test.
    QStringList parts;
    for (const FormNoRange::TextInterval& t : range.textIntervals())
        parts << QString("(CHAR_LENGTH(FORMCODE) = %1 AND FORMCODE BETWEEN %2 AND %3)")
                     .arg(t.length)
                     .arg(text::quoted(t.low), text::quoted(t.high));
    return " AND (" + parts.join(" OR ") + ")";
}

// The CORP value written into NOTE2 of each new print record. It comes from the current CDSForm
// row when that row is the selected template, otherwise from the first FORM row of the template,
// and is empty when there is no such row.
QString templateCorp(TDM& dm) {
    const ds::Dataset& form = *dm.CDSForm;
    if (form.isOpen() && !form.isEmpty() && form.trimmed("FORMNO") == dm.sel._FormNO)
        return form.trimmed("CORP");
    const fb::Result r =
        dm.SQLConnection1.execute("SELECT FIRST 1 CORP FROM FORM WHERE " + templateWhere(dm));
    return r.rows.isEmpty() ? QString() : text::trimmed(r.rows[0][0].toString());
}

} // namespace

// Turns count back into text and reads it with first, the same reading registerRange applies to
// typed input, so stored and new ranges compare on equal terms; the reading's error text is
// dropped.
std::optional<FormNoRange> RegisteredRange::range() const {
    const FormNoReading r = readFormNoRange(first, QString::number(count));
    return r.range;
}

// Null integer columns become 0 and text columns are trimmed. The owner filter keeps out other
// owners' rows, so registerRange's overlap check only compares ranges of the same owner.
QList<RegisteredRange> listRanges(TDM& dm) {
    const processing::RecordOwner owner = processing::currentRecordOwner(dm);
    const fb::Result r = dm.SQLConnection1.execute(
        "SELECT ITEMNO, DATEREG, FORMNOS, FORMNOE, FORMNUM, ORGNAME, ACCNO FROM FORMNOREG WHERE " +
        templateWhere(dm) + owner.filter() + " ORDER BY DATEREG, ITEMNO");
    QList<RegisteredRange> out;
    for (const fb::Row& row : r.rows) {
        RegisteredRange g;
        g.itemNo = int(row[0].toInt64().value_or(0));
        g.dateReg = row[1].toDate();
        g.first = text::trimmed(row[2].toString());
        g.last = text::trimmed(row[3].toString());
        g.count = int(row[4].toInt64().value_or(0));
        g.orgName = text::trimmed(row[5].toString());
        g.accNo = text::trimmed(row[6].toString());
        out << g;
    }
    return out;
}

// Names the registration date, organisation and account of the range already holding the number;
// registerRange throws it as an InputError.
QString refusalFor(const RegisteredRange& existing) {
    return "登錄失敗，這個票號已經於 「" + existing.dateReg.toString("yyyy/MM/dd") + "被" + existing.orgName +
           "，以：" + existing.accNo + "」帳號完成登錄";
}

// Every input check runs before the transaction opens, so a refused range never reaches the
// database. The count cap limits one call to kFormNoMaxCount PRTRECORD inserts.
FormNoRange registerRange(TDM& dm, const QString& firstText, const QString& countText, const QDate& today) {
    const QString first = text::trimmed(firstText);
    const QString count = text::trimmed(countText);
    if (first.isEmpty() || count.isEmpty())
        throw quillon::InputError(kEnterNumberAndCount);
    const FormNoReading reading = readFormNoRange(first, count);
    if (!reading.range)
        throw quillon::InputError(reading.error);
    const FormNoRange range = *reading.range;
    if (range.count > kFormNoMaxCount)
        throw quillon::InputError(QString("張數太多：一次最多登錄 %1 張").arg(kFormNoMaxCount));
    // Both ends are checked against kFormNoMaxLength, the column width; the message shows the last
    // number.
    if (range.last.size() > kFormNoMaxLength || range.first.size() > kFormNoMaxLength)
        throw quillon::InputError(QString("票號最長 %1 個字：%2").arg(kFormNoMaxLength).arg(range.last));

    const processing::RecordOwner owner = processing::currentRecordOwner(dm);
    fb::Connection& conn = dm.SQLConnection1;
    fb::Transaction tx(conn);
    // Inside the transaction: a range registered meanwhile by another station is seen.
    for (const RegisteredRange& existing : listRanges(dm)) {
        const std::optional<FormNoRange> other = existing.range();
        // A stored row that no longer reads as a range can only be compared by its first number.
        const bool shares = other ? other->overlaps(range) : existing.first == range.first;
        if (shares)
            throw quillon::InputError(refusalFor(existing));
    }
    // FORMNOS, FORMNOE and FORMNUM come from the freshly read range, not from the typed text; the
    // row also stores today and the owner's organisation and account.
    conn.execute("INSERT INTO FORMNOREG (COUNTRYSN, CORPNO, FORMNO, ORGNO, ORGNAME, ACCNO, DATEREG, FORMNOS, "
                 "FORMNOE, FORMNUM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {Value(dm.sel._CountrySN), Value(dm.sel._CorpNO), Value(dm.sel._FormNO), Value(owner.orgNo),
                  Value(owner.orgName), Value(owner.accNo), Value(today), Value(range.first),
                  Value(range.last), Value(range.count)});
    // Read once, before the loop, so every blank record of this range gets the same NOTE2.
    const QString corp = templateCorp(dm);
    // Prepared once and executed per number. A count of 3 executes it three times, with
    // range.code(0), code(1) and code(2) as FORMCODE, each in the state 空白.
    fb::Statement& insert = conn.cached(
        "INSERT INTO PRTRECORD (COUNTRYSN, CORPNO, FORMNO, ORGNO, ORGNAME, ACCNO, FORMSTATE, NOTE2, "
        "FORMCODE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (qint64 k = 0; k < range.count; ++k)
        insert.execute({Value(dm.sel._CountrySN), Value(dm.sel._CorpNO), Value(dm.sel._FormNO),
                        Value(owner.orgNo), Value(owner.orgName), Value(owner.accNo),
                        Value(QStringLiteral("空白")), Value(corp), Value(range.code(k))});
    // Reached only after every insert; an exception above skips the commit.
    tx.commit();
    return range;
}

// Print records go first, matched by the exact codes of the range in any FORMSTATE. A row whose
// numbers no longer read as a range loses only its FORMNOREG row; its print records are kept.
void deleteRange(TDM& dm, const RegisteredRange& registered) {
    const processing::RecordOwner owner = processing::currentRecordOwner(dm);
    fb::Connection& conn = dm.SQLConnection1;
    fb::Transaction tx(conn);
    if (const std::optional<FormNoRange> range = registered.range())
        conn.execute("DELETE FROM PRTRECORD WHERE " + templateWhere(dm) + owner.filter() +
                     codesCondition(*range));
    // The range row is matched by ITEMNO alone.
    conn.execute("DELETE FROM FORMNOREG WHERE ITEMNO = ?", {Value(registered.itemNo)});
    tx.commit();
}

// Returns SQL text for the caller to open. A row that does not read as a range matches only the
// code equal to its first number.
QString rangeRecordsSql(TDM& dm, const RegisteredRange& registered) {
    const processing::RecordOwner owner = processing::currentRecordOwner(dm);
    const std::optional<FormNoRange> range = registered.range();
    const QString codes =
        range ? codesCondition(*range) : " AND FORMCODE = " + text::quoted(registered.first);
    return " SELECT * FROM PRTRECORD  WHERE " + templateWhere(dm) + owner.filter() + codes +
           " ORDER BY FORMNO,ITEMNO ";
}

} // namespace records
