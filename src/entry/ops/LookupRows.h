#pragma once
// The rows of a lookup (SQLTXT) of the selected template and the checks every statement built from
// them passes: only the reference tables ACCOUNT, CUSTOMER and PRODUCTS and their own columns.
// Lookup rows come from the template's designer and from downloaded template archives, so their
// table and column names are never put into a statement unchecked; values always go in as
// parameters.

#include "platform/fb/FbConnection.h"

#include <QList>
#include <QString>

class TDM;

namespace entry::ops {

struct LookupRow {
    int type = 0;      // SQLTYPE: 0 copy, 1 merge
    QString table;     // STABLE
    QString keyColumn; // SFIELDKEY
    QString column;    // SFIELD
    QString target;    // DFIELD: the ICNAME of the field it fills
    QString before;    // P1, merge rows
    QString after;     // P2, merge rows
};

// The template's rows of lookup `ac`, by SQLTYPE and FIELDORDER (a lookup's reading).
QList<LookupRow> lookupRows(TDM& dm, const QString& ac);
// The template's rows of lookup `ac` on `table` by `keyColumn`, by FIELDORDER (AcSQLTXTQuery).
QList<LookupRow> AcSQLTXTQuery(TDM& dm, const QString& ac, const QString& table, const QString& keyColumn);
// The rows walked: up to the first without a source column.
QList<LookupRow> walked(const QList<LookupRow>& rows);
// AcCheckQueryData: the reference row whose key column holds `key` (rows already allowed); for a
// bank template an ACCOUNT row of the template's institution only.
fb::Result AcCheckQueryData(TDM& dm, const QList<LookupRow>& rows, const QString& key);
// True when the first row names a reference table and one of its columns as the key, and every row
// walked reads a column of that table.
bool isAllowed(TDM& dm, const QList<LookupRow>& rows);
// The message of a lookup whose rows are refused.
QString refusedLookup(const QString& ac);

} // namespace entry::ops
