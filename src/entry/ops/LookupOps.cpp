// Lookups ("ACSQL..." steps): the typed text is looked up by its key column in a reference table
// and the lookup's rows (SQLTXT) copy or merge the found row's columns into fields. A customer
// lookup also opens the lookup block over the fields it fills, through which the customer is
// written (CustomerOps.cpp).

#include "LookupRows.h"
#include "OpHelpers.h"
#include "Ops.h"
#include "data/FrmDM_.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"

namespace entry::ops {

void lookup(StepContext& c) {
    const QString key = text::trimmed(textOf(c));
    if (key.isEmpty())
        return;
    KeyInController& k = c.keyIn;
    TDM& dm = k.dm();
    const QString name = text::trimmed(c.step.ac);
    k._EditRange = c.field;
    const QList<LookupRow> rows = lookupRows(dm, name);
    if (rows.isEmpty())
        return;
    if (!isAllowed(dm, rows)) {
        k.alert(refusedLookup(name));
        k._AcErr = true;
        return;
    }
    const LookupRow& first = rows[0];
    k._AC = name;
    const fb::Result found = AcCheckQueryData(dm, rows, key);
    const bool customer = first.table == QLatin1String("CUSTOMER");
    const int r = int(rows.size());
    const auto targetOf = [&k](const LookupRow& row) { return k.inputInterface().fieldNumberOf(row.target); };
    if (found.rows.isEmpty()) {
        k._GetCustomer = false;
        if (customer) {
            // A new customer is being keyed in: the block covers the fields its rows fill.
            k._AddQuery = true;
            k._SQLQueryData1 = name;
            k._SQLQueryData2 = "EditII" + QString::number(c.field);
            k._IIKeyNum = c.field;
            k._IIItemNum = c.field + r - 1;
            k._IIKeyValue = 1;
        }
        // The fields the lookup fills are emptied; the typed key stays.
        for (const LookupRow& row : rows)
            if (const int n = targetOf(row); n > 0 && n != c.field)
                k.writeField(n, QString());
        return;
    }
    k._GetCustomer = true;
    if (customer) {
        k._AddQuery = false;
        k._SQLQueryData1.clear();
        k._IIKeyNum = c.field;
        k._IIItemNum = c.field + r;
        k._IIKeyValue = 1;
    }
    QString merged;
    int last = 0;
    bool lastMerged = false;
    for (const LookupRow& row : walked(rows)) {
        const int n = targetOf(row);
        const QString value = text::trimmed(found.value(0, row.column).toString());
        lastMerged = row.type == 1;
        if (lastMerged)
            merged += row.before + value + row.after;
        else if (n > 0)
            k.writeField(n, value);
        last = n;
    }
    if (lastMerged) {
        k._Mergen = true;
        if (last > 0)
            k.writeField(last, merged);
    }
}

} // namespace entry::ops
