#pragma once
// The input operations, by group. Each runs on the key-in (KeyInController) for the field its
// step belongs to; the registry (InputOps.cpp) names them.

namespace entry {
struct StepContext;
}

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

} // namespace entry::ops
