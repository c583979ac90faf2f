/*
 * Builds the statements and parameter lists for querying print records, and runs the record edits.
 * build joins the select, the scope and the range by issue date, due date or form code. It then
 * adds the optional filters and the order. Each part appends its parameters in the order of its
 * markers. changeState, correctRecord and AcRecordCheck each run their update in their own
 * transaction. findRecord and customerName read single rows, and contentOf maps a result row by
 * column name.
 */
#include "PrtRecordQuery.h"

#include "platform/base/Error.h"
#include "platform/text/Dates.h"
#include "platform/text/Text.h"

namespace records {

namespace {

using fb::Value;

const QString kSelectAll = QStringLiteral("SELECT * FROM PRTRECORD ");
// One row per DATE1 with the sum of MONEY1 and the row count; used for DayCount queries whatever
// select the caller passes.
const QString kSelectDays = QStringLiteral("SELECT DATE1,SUM(MONEY1),COUNT(DATE1) FROM PRTRECORD ");
const QString kSelectColumns = QStringLiteral(
    "SELECT ITEMNO, COUNTRYSN, CORPNO, FORMNO, FORMCODE, FORMSTATE, USERNO, USERNAME, ORGNO, ORGNAME, "
    "ACCNO, CUSTNO, CUSTNAME, CUSTACCNO, DATE1, DATE2, MONEY1, MONEY2, MONEY3, MONEY4, MONEY5, MONEY6, "
    "NOTES1, NOTES2, NOTE1, NOTE2 FROM PRTRECORD ");

// " AND COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? ": the whole template key, so that another
// institution's template with the same form number stays apart.
QString templateCondition(const TemplateKey& t, QList<Value>& params) {
    // Always appends three trimmed parameters, in the order of its markers.
    params << Value(text::trimmed(t.country)) << Value(text::trimmed(t.corp)) << Value(text::trimmed(t.form));
    return QStringLiteral(" COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? ");
}

QString scope(const RecordQuery& q, QList<Value>& params) {
    // allAccounts drops the owner condition. Otherwise the Cheque view matches by account and
    // every other view by organisation, with the owner parameter appended before the template's
    // three.
    if (q.allAccounts)
        return " WHERE" + templateCondition(q.tpl, params);
    QString sql;
    if (q.view == RecordView::Cheque) {
        sql = " WHERE ACCNO = ? AND";
        params << Value(text::trimmed(q.accNo));
    } else {
        sql = " WHERE ORGNO = ? AND";
        params << Value(text::trimmed(q.orgNo));
    }
    return sql + templateCondition(q.tpl, params);
}

bool hasCodeRange(const RecordQuery& q) {
    return !text::trimmed(q.codeFrom).isEmpty() && !text::trimmed(q.codeTo).isEmpty();
}

QString range(const RecordQuery& q, QList<Value>& params) {
    // Date bounds are inclusive at both ends. A form-code range needs both ends; if either is
    // blank, no code condition and no parameters are added.
    switch (q.kind) {
    case QueryKind::Date1:
        params << Value(q.from) << Value(q.to);
        return " AND  (DATE1 >= ? AND   DATE1 <= ?) ";
    case QueryKind::Date2:
        params << Value(q.from) << Value(q.to);
        return " AND  (DATE2 >= ? AND   DATE2 <= ?) ";
    case QueryKind::FormCode:
        if (!hasCodeRange(q))
            return {};
        params << Value(text::trimmed(q.codeFrom)) << Value(text::trimmed(q.codeTo));
        return " AND  (FORMCODE >= ? AND   FORMCODE <= ?) ";
    }
    return {};
}

QString filters(const RecordQuery& q, QList<Value>& params) {
    // Without withFilters every filter field is ignored, and blank fields are skipped. Customer
    // number and state must match exactly, while the note may appear anywhere in NOTES1: note rent
    // becomes %rent%.
    if (!q.withFilters)
        return {};
    QString sql;
    const QString custNo = text::trimmed(q.custNo);
    const QString note = text::trimmed(q.note);
    const QString state = text::trimmed(q.state);
    if (!custNo.isEmpty()) {
        sql += " AND CUSTNO  = ?";
        params << Value(custNo);
    }
    if (!note.isEmpty()) {
        sql += " AND NOTES1  LIKE  ?";
        params << Value("%" + note + "%");
    }
    if (!state.isEmpty()) {
        sql += " AND  FORMSTATE  = ?";
        params << Value(state);
    }
    return sql;
}

Statement build(const RecordQuery& q, const QString& select) {
    Statement s;
    // One part after the other: each appends its parameters in the order of its markers.
    s.sql = q.type == QueryType::DayCount ? kSelectDays : select;
    s.sql += scope(q, s.params);
    s.sql += range(q, s.params);
    s.sql += filters(q, s.params);
    s.sql += orderClause(q);
    return s;
}

} // namespace

SortKind sortOf(QueryKind kind) {
    switch (kind) {
    case QueryKind::Date1:
        return SortKind::Date1;
    case QueryKind::Date2:
        return SortKind::Date2;
    case QueryKind::FormCode:
        return SortKind::FormCode;
    }
    return SortKind::Date1;
}

QString orderClause(const RecordQuery& q) {
    if (q.type == QueryType::DayCount)
        return " GROUP BY DATE1 ORDER BY DATE1 ";
    // Details on issue dates always sort by date, form code and customer, whatever sort was
    // picked.
    if (q.type == QueryType::Details && q.kind == QueryKind::Date1)
        return " ORDER BY DATE1, FORMCODE, CUSTNO ";
    // Otherwise the sort picks the first key and the kind the second: sort CustNo with kind Date2
    // gives ORDER BY CUSTNO,DATE2.
    switch (q.sort) {
    case SortKind::Date1:
        return " ORDER BY DATE1, FORMCODE ";
    case SortKind::Date2:
        return " ORDER BY DATE2, FORMCODE ";
    case SortKind::FormCode:
        switch (q.kind) {
        case QueryKind::Date1:
            return " ORDER BY FORMCODE,DATE1 ";
        case QueryKind::Date2:
            return " ORDER BY FORMCODE,DATE2 ";
        case QueryKind::FormCode:
            return " ORDER BY FORMCODE, DATE1 ";
        }
        break;
    case SortKind::CustNo:
        switch (q.kind) {
        case QueryKind::Date1:
            return " ORDER BY CUSTNO,DATE1 ";
        case QueryKind::Date2:
            return " ORDER BY CUSTNO,DATE2 ";
        case QueryKind::FormCode:
            return " ORDER BY CUSTNO,FORMCODE ";
        }
        break;
    }
    return " ORDER BY DATE1, FORMCODE ";
}

Statement AcPrtRecordQuery(const RecordQuery& q) {
    return build(q, kSelectAll);
}

Statement AcPrtRecordQueryTW(const RecordQuery& q) {
    return build(q, kSelectColumns);
}

QString queryCaption(QueryKind kind) {
    switch (kind) {
    case QueryKind::Date1:
        return QStringLiteral("開票日：");
    case QueryKind::Date2:
        return QStringLiteral("到期日：");
    case QueryKind::FormCode:
        return QStringLiteral("票號：");
    }
    return {};
}

QString rangeStart(const RecordQuery& q) {
    // Form-code queries show the trimmed code ends; date queries show the dates as text.
    return q.kind == QueryKind::FormCode ? text::trimmed(q.codeFrom) : text::dateText(q.from);
}

QString rangeEnd(const RecordQuery& q) {
    return q.kind == QueryKind::FormCode ? text::trimmed(q.codeTo) : text::dateText(q.to);
}

int changeState(fb::Connection& conn, const RecordQuery& q, const QString& oldState,
                const QString& newState) {
    // A form-code change needs both ends, so it never runs over every record of the template and
    // owner.
    if (q.kind == QueryKind::FormCode && !hasCodeRange(q))
        throw quillon::InputError(kEnterFormCode);
    QList<Value> params{Value(text::trimmed(newState))};
    QString sql = " UPDATE PRTRECORD SET  FORMSTATE = ?";
    // Unlike the query, this always applies the owner condition, whatever allAccounts holds.
    if (q.view == RecordView::Cheque) {
        sql += " WHERE (ACCNO = ?)";
        params << Value(text::trimmed(q.accNo));
    } else {
        sql += " WHERE (ORGNO = ?)";
        params << Value(text::trimmed(q.orgNo));
    }
    sql += " AND" + templateCondition(q.tpl, params);
    sql += " AND (FORMSTATE = ?) ";
    // Only records still in oldState change, so running the call again changes nothing; the count
    // of rows touched is returned.
    params << Value(text::trimmed(oldState));
    RecordQuery r = q;
    r.allAccounts = false;
    sql += range(r, params);
    fb::Transaction tx(conn);
    const fb::Result result = conn.execute(sql, params);
    tx.commit();
    return int(result.affected);
}

RecordContent contentOf(const QList<fb::Field>& fields, const fb::Row& row) {
    auto value = [&](const char* name) -> Value {
        // Looks each column up by name, ignoring case; a name the result lacks gives a default
        // Value.
        for (int i = 0; i < fields.size() && i < row.size(); ++i)
            if (fields[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return row[i];
        return Value();
    };
    RecordContent c;
    c.formCode = text::trimmed(value("FORMCODE").toString());
    c.state = text::trimmed(value("FORMSTATE").toString());
    c.custNo = text::trimmed(value("CUSTNO").toString());
    c.custName = text::trimmed(value("CUSTNAME").toString());
    c.note = text::trimmed(value("NOTES1").toString());
    // The amount keeps its text form, untrimmed; null dates become invalid QDates.
    c.amount = value("MONEY1").toString();
    c.date1 = value("DATE1").isNull() ? QDate() : value("DATE1").toDate();
    c.date2 = value("DATE2").isNull() ? QDate() : value("DATE2").toDate();
    return c;
}

namespace {

QString keyCondition(const RecordKey& key, QList<Value>& params) {
    // A record is identified by template, form code and account, whatever view is used.
    QString sql = " WHERE" + templateCondition(key.tpl, params) + " AND FORMCODE  = ? AND ACCNO  = ? ";
    params << Value(text::trimmed(key.formCode)) << Value(text::trimmed(key.accNo));
    return sql;
}

} // namespace

std::optional<RecordContent> findRecord(fb::Connection& conn, const RecordKey& key) {
    QList<Value> params;
    const QString sql = " SELECT * FROM PRTRECORD " + keyCondition(key, params);
    const fb::Result r = conn.execute(sql, params);
    if (r.rows.isEmpty())
        return std::nullopt;
    // Only the first matching row is returned; with no match the result is nullopt.
    return contentOf(r.fields, r.rows.first());
}

std::optional<QString> customerName(fb::Connection& conn, const QString& custNo) {
    const fb::Result r = conn.execute("SELECT FIRST 1 CUSTNAME FROM CUSTOMER WHERE CUSTNO = ?",
                                      {Value(text::trimmed(custNo))});
    if (r.rows.isEmpty())
        return std::nullopt;
    // The trimmed name of the first matching customer; an unknown number gives nullopt.
    return text::trimmed(r.rows.first().value(0).toString());
}

namespace {

Value amountValue(const QString& typed) {
    const QString s = text::trimmed(typed);
    if (s.isEmpty())
        return Value();
    // The typed amount must equal itself at two decimals: 12.5 is stored as 12.50, while 1.234
    // raises.
    const std::optional<fb::Decimal> d = fb::Decimal::parse(s);
    const std::optional<fb::Decimal> cents = d ? d->rescaled(2) : std::nullopt;
    // NUMERIC(18,2): at most sixteen digits before the point.
    constexpr qint64 kLimit = 1'000'000'000'000'000'000;
    // The limit counts cents: 10^18 cents is 10^16 whole, so 9999999999999999.99 still fits and
    // one more digit before the point raises.
    if (!cents || !(*cents == *d) || cents->units >= kLimit || cents->units <= -kLimit)
        throw quillon::InputError(QString("金額「%1」不是正確的金額：請輸入數字，最多兩位小數。").arg(s));
    return Value(*cents);
}

Value dateValue(const QString& typed) {
    const QString s = text::trimmed(typed);
    if (s.isEmpty())
        return Value();
    const text::DateReading r = text::readDate(s, QStringLiteral("到期日"));
    if (!r.ok())
        throw quillon::InputError(r.error);
    // Dates on or before kNoDate are treated like a blank entry.
    if (r.date <= kNoDate)
        return Value();
    return Value(r.date);
}

} // namespace

void correctRecord(fb::Connection& conn, const RecordKey& key, const Correction& c) {
    // A blank form code is refused before anything is parsed; amount and date are checked before
    // the transaction opens.
    if (text::trimmed(key.formCode).isEmpty())
        throw quillon::InputError(kEnterFormCode);
    const Value amount = amountValue(c.amount);
    const Value date1 = dateValue(c.date1);
    QList<Value> params{Value(text::trimmed(c.state)), Value(text::trimmed(c.custNo)),
                        Value(text::trimmed(c.custName)), Value(text::trimmed(c.note)), amount};
    QString sql = " UPDATE PRTRECORD SET  FORMSTATE = ?,  CUSTNO = ?,  CUSTNAME = ?,  NOTES1 = ?, MONEY1 = ?";
    // DATE2 is cleared only on request. State, customer, note, amount and DATE1 are always
    // overwritten, blank ones included.
    if (c.clearDate2)
        sql += ", DATE2 = NULL ";
    sql += ", DATE1 = ?";
    params << date1;
    sql += keyCondition(key, params);
    fb::Transaction tx(conn);
    const fb::Result r = conn.execute(sql, params);
    // No record with that key raises before commit, so nothing is committed.
    if (r.affected == 0)
        throw quillon::InputError(kFormCodeUnknown);
    tx.commit();
}

void AcRecordCheck(fb::Connection& conn) {
    // A template has one FORM row per owner of its items: they share the institution's name.
    fb::Transaction tx(conn);
    // Every record's NOTE2 is overwritten. MAX picks one name when a template has several FORM
    // rows, and a record with no matching FORM row gets NULL.
    conn.execute("UPDATE PRTRECORD P SET P.NOTE2 = (SELECT MAX(F.CORP) FROM FORM F WHERE P.COUNTRYSN = "
                 "F.COUNTRYSN AND P.CORPNO =  F.CORPNO AND P.FORMNO = F.FORMNO)");
    tx.commit();
}

} // namespace records
