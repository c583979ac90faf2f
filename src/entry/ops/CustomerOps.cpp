// The customer record kept from the key-in. A customer lookup that finds nothing starts a new
// customer, one that finds a row may update it; the lookup block (LookupOps.cpp) counts the
// fields left after the lookup and writes the customer when its last field is left, and the
// print writes it otherwise. AcALikeCustomer finds a customer number from part of a name, and
// AcEFontNumSplit splits a new customer's name over the two fields after it.
//
// The customer is written with the lookup's own rows: table and columns checked against the
// database (LookupRows.h), every value a parameter.

#include "LookupRows.h"
#include "OpHelpers.h"
#include "Ops.h"
#include "data/FrmDM_.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"
#include "platform/base/Error.h"
#include "reference/Customers.h"

namespace entry::ops {

namespace {

const QString kCustomer = QStringLiteral("CUSTOMER");
const QString kCustNo = QStringLiteral("CUSTNO");
constexpr int kMostSplit = 100;

// The copy rows walked: the columns a customer write sets from the fields they fill.
QList<LookupRow> copyRows(const QList<LookupRow>& rows) {
    QList<LookupRow> out;
    for (const LookupRow& row : walked(rows))
        if (row.type == 0)
            out << row;
    return out;
}

QString targetText(KeyInController& k, const LookupRow& row) {
    const int n = k.inputInterface().fieldNumberOf(row.target);
    return n > 0 ? text::trimmed(k.fieldText(n)) : QString();
}

// A field's text as the customer's column takes it: an empty field leaves the column empty
// (NULL), which every column type takes, a date column too.
fb::Value columnValue(KeyInController& k, const LookupRow& row) {
    const QString t = targetText(k, row);
    return t.isEmpty() ? fb::Value() : fb::Value(t);
}

void customersChanged(KeyInController& k) {
    if (k.onCustomersChanged)
        k.onCustomersChanged();
}

} // namespace

void AcQueryDataSave(KeyInController& k) {
    TDM& dm = k.dm();
    const QList<LookupRow> rows = copyRows(AcSQLTXTQuery(dm, k._AC, kCustomer, kCustNo));
    if (rows.isEmpty())
        return;
    if (!isAllowed(dm, rows))
        throw quillon::InputError(refusedLookup(k._AC));
    k._AddQuery = false;
    QStringList columns;
    QStringList marks;
    QList<fb::Value> values;
    for (const LookupRow& row : rows) {
        columns << row.column;
        marks << QStringLiteral("?");
        values << columnValue(k, row);
    }
    dm.SQLConnection1.execute(
        "INSERT INTO CUSTOMER (" + columns.join(',') + ") VALUES (" + marks.join(',') + ")", values);
    k._SQLQueryData1.clear();
    k._SQLQueryData2.clear();
    customersChanged(k);
}

void AcQueryDataUpdate(KeyInController& k) {
    TDM& dm = k.dm();
    const fb::Result lookups = dm.SQLConnection1.execute(
        "SELECT DISTINCT STABLE, SFIELDKEY FROM SQLTXT WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? "
        "AND AC = ? AND SQLTYPE = 0",
        {fb::Value(dm.sel._CountrySN), fb::Value(dm.sel._CorpNO), fb::Value(dm.sel._FormNO),
         fb::Value(text::trimmed(k._AC))});
    bool written = false;
    for (const fb::Row& l : lookups.rows) {
        if (text::trimmed(l[0].toString()).toUpper() != kCustomer)
            continue;
        const QList<LookupRow> rows = copyRows(AcSQLTXTQuery(dm, k._AC, l[0].toString(), l[1].toString()));
        if (rows.isEmpty())
            continue;
        if (!isAllowed(dm, rows))
            throw quillon::InputError(refusedLookup(k._AC));
        // The customer is the one whose key the field filled from the key column holds.
        const QString keyColumn = rows[0].keyColumn;
        QString key;
        for (const LookupRow& row : rows)
            if (row.column == keyColumn) {
                key = targetText(k, row);
                break;
            }
        if (key.isEmpty())
            continue;
        QStringList sets;
        QList<fb::Value> values;
        for (const LookupRow& row : rows) {
            sets << row.column + " = ?";
            values << columnValue(k, row);
        }
        values << fb::Value(key);
        dm.SQLConnection1.execute("UPDATE CUSTOMER SET " + sets.join(", ") + " WHERE " + keyColumn + " = ?",
                                  values);
        written = true;
    }
    if (written)
        customersChanged(k);
}

void customerWriteAtPrint(KeyInController& k) {
    if (k._Mergen)
        return;
    if (k._SQLQueryData1.isEmpty())
        AcQueryDataUpdate(k);
    else if (k._IIKeyValue > 2)
        AcQueryDataSave(k);
}

void lookupBlockLeft(KeyInController& k, int m) {
    if (k._IIKeyNum <= 0)
        return;
    k._EditEnterNo = m;
    if (m > k._IIKeyNum && m <= k._IIItemNum) {
        ++k._IIKeyValue;
        if (m < k._IIItemNum)
            return;
        k._IIKeyNum = 0;
        k._IIKeyValue = 0;
        if (!k._SQLQueryData1.isEmpty())
            AcQueryDataSave(k);
        else
            AcQueryDataUpdate(k);
    } else if (m != k._IIKeyNum) {
        k._IIKeyNum = 0;
        k._IIKeyValue = 0;
    }
}

void AcALikeCustomer(StepContext& c) {
    KeyInController& k = c.keyIn;
    TDM& dm = k.dm();
    const InputField* f = k.inputInterface().field(c.field);
    if (!f)
        return;
    const fb::Result dest = dm.SQLConnection1.execute(
        "SELECT FIRST 1 1 FROM SQLTXT WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? AND DFIELD = ?",
        {fb::Value(dm.sel._CountrySN), fb::Value(dm.sel._CorpNO), fb::Value(dm.sel._FormNO),
         fb::Value(f->row.icname)});
    if (dest.rows.isEmpty())
        return;
    const int number = c.field - 1;
    const QString name = text::trimmed(textOf(c));
    if (!k.hasField(number) || !isBlank(k.fieldText(number)) || name.isEmpty())
        return;
    const QStringList found = reference::customersNamedLike(dm.SQLConnection1, name);
    if (found.size() != 1)
        return;
    k.writeField(number, found[0]);
    k.requestFocus(number);
    k.leave(number);
    k.requestFocus(number);
}

void AcEFontNumSplit(StepContext& c) {
    KeyInController& k = c.keyIn;
    if (!k._AddQuery)
        return;
    const QString name = text::trimmed(textOf(c));
    // A hint that is no number splits nothing.
    const auto most = readCount(k.field(c.field).hint);
    if (most && name.size() > *most) {
        const qsizetype first = (name.size() + 1) / 2;
        k.writeField(c.field + 1, name.left(first).left(kMostSplit));
        k.writeField(c.field + 2, name.mid(first).left(kMostSplit));
    } else {
        k.writeField(c.field + 1, name.left(kMostSplit));
        k.writeField(c.field + 2, QString());
    }
}

} // namespace entry::ops
