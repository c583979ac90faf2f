/*
 * Customer-list operations on ds::Dataset and the connection, with no window involved.
 * composeCustomerInto fills one composed field of the current row, and customerNumberLeft decides
 * what leaving the number box does. saveRows and deleteCurrentRow push pending changes to the
 * database, and customersNamedLike serves the name search. Each works on the dataset's cursor and
 * edit state, so callers reload any boxes bound to it afterwards.
 */
#include "Customers.h"

#include "data/FrmDM_.h"
#include "platform/text/Text.h"

namespace reference {

namespace {

bool hasCurrentRow(const ds::Dataset& d) {
    // A row counts as current when the cursor is on a record (recNo above 0) or a new row is being
    // inserted.
    return d.isOpen() && (d.recNo() > 0 || d.state() == ds::Dataset::State::Insert);
}

} // namespace

QString composeBankFullName(const QString& bank, const QString& branch) {
    return text::trimmed(bank) + text::trimmed(branch);
}

void composeCustomerInto(ds::Dataset& customers, CustomerComposed field) {
    if (!hasCurrentRow(customers))
        return;
    // Only a row in Browse is switched to edit; a row already in Insert or Edit is written as it
    // is.
    if (customers.state() == ds::Dataset::State::Browse)
        customers.edit();
    switch (field) {
    case CustomerComposed::Telephone:
        composeInto(customers, ComposedField::Telephone);
        break;
    case CustomerComposed::AddsArea:
        composeInto(customers, ComposedField::AddsArea);
        break;
    case CustomerComposed::Adds:
        composeInto(customers, ComposedField::Adds);
        break;
    case CustomerComposed::Address1:
        composeInto(customers, ComposedField::Address1);
        break;
    case CustomerComposed::BankFullName:
        // For example, " 第一銀行 " and "信義分行" give "第一銀行信義分行", with no separator.
        customers.setValue("BANKFN", composeBankFullName(customers.text("BANK"), customers.text("SUBBANK")));
        break;
    }
}

QString customerByNumberSql(const QString& custNo) {
    return " SELECT * FROM CUSTOMER  WHERE CUSTNO = " + text::quoted(custNo) + " ORDER BY CUSTNO ";
}

NumberLeft customerNumberLeft(TDM& dm, const QString& entered, const QString& typed) {
    const QString number = text::trimmed(typed);
    // The comparison uses both values trimmed, so " A01" left after entering with "A01" counts as
    // unchanged.
    if (number.isEmpty() || number == text::trimmed(entered))
        return NumberLeft::Unchanged;
    ds::Dataset* customers = dm.CDSCustomer;
    if (!customers->isOpen())
        dm.AcCustomerShow();
    // The row being edited or appended is cancelled first, so the typed number is never written
    // into the customer that was current.
    customers->cancel();
    // Existence is checked on the separate dm.CDS dataset, so a list that holds only name-search
    // results cannot hide an existing customer.
    dm.openWith(dm.CDS, customerByNumberSql(number));
    if (dm.CDS->isEmpty()) {
        customers->append();
        customers->setValue("CUSTNO", number);
        return NumberLeft::Appended;
    }
    customers->first();
    // The customer exists but may lie outside the list; then every customer is listed and the
    // locate is repeated.
    if (!customers->locate({"CUSTNO"}, {number})) {
        dm.AcCustomerShow();
        customers->locate({"CUSTNO"}, {number});
    }
    return NumberLeft::Shown;
}

void saveRows(ds::Dataset& rows) {
    if (!rows.isOpen())
        return;
    // Posting first makes the row still in edit part of what applyUpdates sends.
    rows.post();
    rows.applyUpdates();
}

void deleteCurrentRow(ds::Dataset& rows, const QString& keyField, const std::function<void()>& applyPending) {
    // A row appended and never stored exists only in memory, so cancelling it is the whole delete.
    if (rows.state() == ds::Dataset::State::Insert) {
        rows.cancel();
        return;
    }
    rows.cancel();
    // With recNo 0 there is no record to delete.
    if (rows.recNo() == 0)
        return;
    // The key and position are taken before applyPending, which may move the cursor.
    const QString key = rows.trimmed(keyField);
    const int at = rows.recNo();
    // The other changes are applied first because a failed delete ends in cancelUpdates, which
    // would otherwise discard them as well.
    if (rows.changeCount() > 0) {
        applyPending();
        // The row again after the apply (a blank row may have been dropped before it).
        if (!rows.locate({keyField}, {key}))
            return;
    }
    rows.remove();
    try {
        rows.applyUpdates();
    } catch (const quillon::Error&) {
        // The refused delete is dropped and the list is read again. The cursor returns to the key,
        // or else to the nearest position: a row that was fifth in a list now three long leaves
        // the cursor on the third. The error then goes on to the caller.
        rows.cancelUpdates();
        rows.open(rows.sql());
        if (!rows.locate({keyField}, {key}))
            rows.moveTo(std::min(at, rows.recordCount()));
        throw;
    }
}

QStringList customersNamedLike(fb::Connection& conn, const QString& keyword) {
    // FIRST 2 caps the rows. The keyword is wrapped in % on both sides, and any % or _ inside it
    // keeps its LIKE meaning. An empty keyword matches any name, so up to two numbers come back.
    const fb::Result r = conn.execute("SELECT FIRST 2 CUSTNO FROM CUSTOMER WHERE CUSTNAME LIKE ?",
                                      {fb::Value("%" + text::trimmed(keyword) + "%")});
    QStringList numbers;
    for (const fb::Row& row : r.rows)
        numbers << text::trimmed(row.value(0).toString());
    return numbers;
}

} // namespace reference
