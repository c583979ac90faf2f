#pragma once
// The rules of the customer list (CUSTOMER) that need no window: the composed bank name beside the
// composed telephone and address fields of the organisations, the customer number typed on the
// customer screen, saving and deleting a customer, and key-in's name search.

#include "OrgAccounts.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/FbConnection.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDM;

namespace reference {

// BANKFN: bank name + branch name, both trimmed.
QString composeBankFullName(const QString& bank, const QString& branch);

// The composed boxes of the customer screen, written into the current customer row (which is put
// in edit mode first).
enum class CustomerComposed { Telephone, AddsArea, Adds, Address1, BankFullName };
void composeCustomerInto(ds::Dataset& customers, CustomerComposed field);

// The statement that finds the customer of a number on the free-purpose chain.
QString customerByNumberSql(const QString& custNo);

enum class NumberLeft {
    Unchanged, // blank, or the number the box had when it was entered: nothing done
    Shown,     // a customer has the number: pending changes dropped, that customer is current
    Appended,  // no customer has it: pending changes dropped, a new row with the number appended
};
// Leaving the customer number box with `typed`, entered with `entered` (both trimmed here). The
// customer of an existing number is looked for in the listed customers, and when the list (a name
// search) does not hold it, all customers are listed first.
NumberLeft customerNumberLeft(TDM& dm, const QString& entered, const QString& typed);

// "存檔": the row being edited is posted and every pending change applied (all or nothing; raises
// fb::DbError with the database's message and the changes stay pending).
void saveRows(ds::Dataset& rows);

// Deletes the current row in the database: a row appended and never stored is dropped; otherwise
// the other pending changes are applied first (`applyPending`), then the row is deleted and applied. When the
// database refuses, the error is raised and the list is read again with the row current (nothing
// is left pending that could vanish from the screen unreported). `keyField` finds the row again.
void deleteCurrentRow(ds::Dataset& rows, const QString& keyField, const std::function<void()>& applyPending);

// Key-in's name search: the numbers of at most two customers whose name contains `keyword`, in
// no particular order. Two are enough to tell "exactly one" from "several".
QStringList customersNamedLike(fb::Connection& conn, const QString& keyword);

} // namespace reference
