#pragma once
// The vocabulary of the row tables and of the steps that work on them.
//
// The key-in source rows DSTSRC, the working rows DST and the print rows DS share one layout:
// ITEM_NO and the text columns A1 ... A170. A print item names its working column and its print
// column by number (DSTSORT, DSSORT); its processing steps (DATAPROC) and print-control steps
// (PRTPROC) name an operation in AC and give it two text parameters P1 and P2.
//
//   rows::kColumnCount            170, the number of data columns of a row table
//   rows::columnName(7)           "A7"
//   rows::isColumnNumber(171)     false
//   rows::isColumn("A7")          true; "a7", "A07", "A0", "A171", " A7" are not columns
//   rows::columnNumber("A7")      7 (nothing for a text that is not a column)
//   rows::isEmptyValue(v)         NULL, or nothing but blanks (U+3000 is text, not a blank)
//   rows::parameterText(" 5  ")   " 5": a step parameter as stored, trailing blanks removed
//   rows::charLength("台北")      2: characters as the database counts them (code points)
//   rows::readSteps(conn, rows::StepTable::DataProc, {"TW", "998", "TWDEMO01", "QRDBText002"})
//                                 the item's steps in step order

#include "platform/fb/FbConnection.h"
#include "platform/fb/FbValue.h"

#include <QList>
#include <QString>
#include <optional>

namespace rows {

// Data columns A1 ... A170 of DSTSRC, DST and DS.
constexpr int kColumnCount = 170;

// The name of data column n: "A" followed by n in decimal. Callers check the number first
// (isColumnNumber); the name of a number outside 1 ... 170 names no column.
QString columnName(int n);
bool isColumnNumber(int n);
// True for exactly "A1" ... "A170": upper-case A, no leading zero, no blanks.
bool isColumn(const QString& name);
// The number of a column name (isColumn), nothing for any other text.
std::optional<int> columnNumber(const QString& name);

// A working or print value counts as empty when it is NULL or nothing but characters up to
// U+0020 (text::trimmed); the full-width space U+3000 is part of Chinese text and not blank.
bool isEmptyValue(const fb::Value& v);
bool isBlank(const QString& s);

// A step parameter (P1, P2) as the steps use it: as stored, trailing blanks (U+0020) removed;
// leading blanks are part of a prefix.
QString parameterText(const QString& stored);

// The length of a text in characters as the database counts them: one per code point, so a
// character outside the basic plane (a surrogate pair) is one character.
int charLength(const QString& s);

// The two tables of steps: processing steps (DATAPROC, item in DCFIELDNAME, order DPSORT) and
// print-control steps (PRTPROC, item in PCFIELDNAME, order PPSORT).
enum class StepTable { DataProc, PrtProc };

// The print item whose steps are read: the template key and the item's QRNAME. Steps belong to
// the template, not to one definition of it (FORMUSER plays no part).
struct ItemKey {
    QString countrySN;
    QString corpNO;
    QString formNO;
    QString qrName;
};

// One step of an item's chain.
struct Step {
    QString item;    // QRNAME of the item (DCFIELDNAME / PCFIELDNAME), trimmed
    int sort = 0;    // DPSORT / PPSORT; 0 when empty
    QString caption; // CAPTION as the chain editor shows it, trimmed; not used when running
    QString ac;      // the operation's action name, trimmed
    QString p1;      // parameters: parameterText of P1 and P2
    QString p2;
};

// The steps of one item in ascending sort order; steps of equal sort come in the order the
// database returns them. Raises fb::DbError when the database refuses the query.
QList<Step> readSteps(fb::Connection& conn, StepTable table, const ItemKey& item);

} // namespace rows
