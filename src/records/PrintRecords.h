#pragma once
// Print records: after a print, which form (which registered form number) was used for whom,
// with the values of the fields the template keeps (save settings, INPUTITEM.STOREFIELD).
//
// The records are written from the printed key-in source rows (DSTSRC; `items` are their
// ITEM_NOs, every row when empty). A kept field is read from its own key-in column, A + IIORDER,
// and converted to its column's type: dates through text::readDate, amounts exactly
// (processing::amountFromText, at most two decimals), empty values as NULL.
//
//   AcPrtRecordSaveType  per row, by the number the form carries (the key-in column of the
//                        template's form-number field): a number that has a record of this
//                        template and owner is updated; on a template with registered numbers
//                        a number without one is not recorded and named in the raised message
//                        "票號未事先登錄，套印記錄不會存檔：…" after the other rows are written;
//                        every other row is inserted. A number carried by two printed rows is
//                        recorded with the first row's values and named (kPrintedTwice). A template without a
//                        form-number field only inserts (on a registered one nothing can be matched: the
//                        message).
//   AcPrtRecordInsert    one new record per row: the template, ORGNO, ORGNAME and ACCNO of the
//                        owner, DATE2 the print date unless a kept field is stored there,
//                        FORMCODE the form number unless a kept field is stored there, and the
//                        kept values. Nothing when the template keeps no field.
//   AcPrtRecordUpdate    the record of each row's number becomes "已簽發" with DATE2 the print
//                        date (unless a kept field is stored there) and the row's non-empty kept
//                        values, also when no kept field has a value.
//
// Owner: a bank's records are matched by the account, every other institution's by the
// organisation (processing::RecordOwner). All rows are written in one transaction: a failure
// writes nothing and is raised (fb::DbError from the database, quillon::InputError for a value
// that cannot be stored); nothing is ignored.

#include "processing/FrmDataDPLib.h"

#include <QList>
#include <QString>

class TFormPrt;

namespace records {

inline const QString kNotRegistered = QStringLiteral("票號未事先登錄，套印記錄不會存檔");
inline const QString kPrintedTwice = QStringLiteral("同一票號印了不只一張，只記錄第一張");
inline const QString kIssued = QStringLiteral("已簽發");
inline const QString kBlank = QStringLiteral("空白");

void AcPrtRecordSaveType(TDM& dm, const QList<int>& items = {});
void AcPrtRecordInsert(TDM& dm, const QList<int>& items = {});
void AcPrtRecordUpdate(TDM& dm, const QList<int>& items = {});

// Sets the print host's hook AcPrtRecordSaveType (run by the print run after a print, for the
// rows of the run's request) and adds the three operations to its actions by name.
void installPrintRecords(TFormPrt& prt);

// The PRTRECORD columns a kept field may be stored in, and whether the column holds a date or an
// amount.
enum class ColumnKind { Text, Date, Money };
std::optional<ColumnKind> keptColumnKind(const QString& column);

} // namespace records
