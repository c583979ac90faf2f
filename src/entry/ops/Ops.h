#pragma once
// The input operations, by group. Each runs on the key-in (KeyInController) for the field its
// step belongs to; the registry (InputOps.cpp) names them.

#include <QString>

namespace entry {
struct StepContext;
class KeyInController;
} // namespace entry

namespace entry::ops {

// Checks and conversions (CheckOps.cpp).
void AcEKeyNumber(StepContext& c);
void AcEKeyDate(StepContext& c);
void AcLDecimal(StepContext& c);
void AcLHalfWidth(StepContext& c);
void AcLFullWidth(StepContext& c);
void AcLAddSpToVar(StepContext& c); // also AcFAddSpToVar, when the field is entered
void AcAVarToStr(StepContext& c);

// Dates (DateOps.cpp).
void AcDNoDelimiter(StepContext& c);
void AcDNoDelimiterRocDate(StepContext& c);
void AcFAutoAddDate(StepContext& c);
void AcFAutoAddTime(StepContext& c);

// Jumps, choices and copies (FlowOps.cpp).
void AcEJumpAddress(StepContext& c);
void AcEJumpEditNo(StepContext& c);
void AcLChooseOne(StepContext& c);
void AcLRange(StepContext& c);
void AcLCopies(StepContext& c);

// Marks (MarkOps.cpp).
void AcEInputCheckButton(StepContext& c);
void AcEInputRadioButton(StepContext& c);
void AcMCheckButton(StepContext& c);
void AcMRadioButton(StepContext& c);

// Fill-ins (FillOps.cpp).
void AcFDefaultVlue(StepContext& c);
void AcFNullGetAssign(StepContext& c);
void AcFPreviousData(StepContext& c);
void AcLKeepData(StepContext& c);
void AcFKeepData(StepContext& c);
void AcFORGNO(StepContext& c);
void AcFORGName(StepContext& c);
void AcFAccNo(StepContext& c);

// Sums, products, formulas, tax and rounding (SumOps.cpp).
void AcFAMount(StepContext& c);
void AcFAMountD(StepContext& c);
void AcFCalculate(StepContext& c);
void AcFTotal(StepContext& c); // also AcFTimes
void AcFWithoutVAT(StepContext& c);
void AcFIncludeVAT(StepContext& c);
void AcFCalTax(StepContext& c);
void AcFRounding(StepContext& c);

// The calculator (CalcOps.cpp).
void AcShift(StepContext& c);
void AcCalRun(StepContext& c);
void AcFCal(StepContext& c);

// Lookups: "ACSQL..." steps, run when the field is left (LookupOps.cpp).
void lookup(StepContext& c);

// The customer record (CustomerOps.cpp). The writes raise quillon::InputError for refused lookup
// rows and fb::DbError for what the database refuses.
void AcQueryDataSave(KeyInController& k);   // inserts the new customer from the fields
void AcQueryDataUpdate(KeyInController& k); // updates the looked-up customer from the fields
void customerWriteAtPrint(KeyInController& k);
// Field m was left: counts it in the lookup block and writes the customer at its last field.
void lookupBlockLeft(KeyInController& k, int m);
void AcALikeCustomer(StepContext& c);
void AcEFontNumSplit(StepContext& c);

// Serial and form numbers (NumberOps.cpp).
void AcEValuePlus(StepContext& c);
void AcFSerialNumber(StepContext& c);
void AcFDateSN(StepContext& c);
void AcFFormCode(StepContext& c);
// The form code value plus one: a text of up to 7 digits, or the last 7 digits of a longer text,
// counts on at its width; otherwise the last run of digits does, and a text ending in another
// character becomes empty. Digits are ASCII only.
QString incrementedSerial(const QString& s);

} // namespace entry::ops
