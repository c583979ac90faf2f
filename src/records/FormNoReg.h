#pragma once
// Registered form-number ranges of the current template and owner (FORMNOREG), and their blank
// print records (PRTRECORD rows in the state "空白", one per number), without widgets.
//
// The owner is the one the print records use (processing::currentRecordOwner): a bank's ranges
// and records by account number, every other institution's by organisation number.
//
// Registering reads the range afresh from the typed first number and count (FormNoRange.h),
// refuses a range that shares a number with a registered range of the same template and owner,
// and writes the range row and its blank records in one transaction. Deleting removes exactly the
// numbers the range registered, in every state, and its range row, in one transaction.

#include "FormNoRange.h"

#include <QDate>
#include <QList>
#include <QString>

class TDM;

namespace records {

// The longest number a print record keeps (PRTRECORD.FORMCODE, FORMNOREG.FORMNOS/FORMNOE).
inline constexpr int kFormNoMaxLength = 20;
// The most numbers one registration writes.
inline constexpr qint64 kFormNoMaxCount = 100000;
inline const QString kEnterNumberAndCount = QStringLiteral("請輸入票號及張數");

struct RegisteredRange {
    int itemNo = 0;
    QDate dateReg;
    QString first; // FORMNOS
    QString last;  // FORMNOE
    int count = 0; // FORMNUM
    QString orgName;
    QString accNo;

    // The range its first number and count describe; empty for a row that does not read as one.
    std::optional<FormNoRange> range() const;
};

// The ranges of the current template and owner in registration order (DATEREG, ITEMNO).
QList<RegisteredRange> listRanges(TDM& dm);

// The refusal naming a registered range that shares a number with a new one.
QString refusalFor(const RegisteredRange& existing);

// Registers the range of `first` and `count`. Raises quillon::InputError with the message to show
// (kEnterNumberAndCount, kCountNotNumber, kNoDigits, a number too long, the refusal of an
// overlapping range) before anything is written; fb::DbError when the database refuses a write
// (then nothing is written). Returns the range registered.
FormNoRange registerRange(TDM& dm, const QString& first, const QString& count, const QDate& today);

// Deletes the range's numbers (every state) and its row.
void deleteRange(TDM& dm, const RegisteredRange& range);

// The statement of the print records of a range, in FORMNO, ITEMNO order.
QString rangeRecordsSql(TDM& dm, const RegisteredRange& range);

} // namespace records
