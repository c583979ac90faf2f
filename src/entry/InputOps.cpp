/*
 * Holds the fixed table of named key-in steps and answers questions about step names. A step's
 * timing comes from its name's prefix alone, while whether a name is known comes from the table,
 * matched without regard to case, or from the lookup prefix. Each table entry also records its
 * parameter form and the function that runs it, null for entries with no run of their own.
 */
#include "InputOps.h"

#include "ops/Ops.h"

namespace entry {

namespace {

// The registry, by group. Steps whose run is null only shape the field while the screen is built
// (see applyCreationSettings) or, as AcEJumpSave, do nothing.
using P = OpParams;
// Some names share one function: AcFAddSpToVar runs the AcLAddSpToVar function at enter rather
// than exit timing, and AcFTimes runs the AcFTotal function.
const InputOp kOps[] = {
    // checks and conversions
    {"AcEKeyNumber", ops::AcEKeyNumber, P::None},
    {"AcEKeyDate", ops::AcEKeyDate, P::None},
    {"AcLDecimal", ops::AcLDecimal, P::P1},
    {"AcLHalfWidth", ops::AcLHalfWidth, P::None},
    {"AcLFullWidth", ops::AcLFullWidth, P::None},
    {"AcLAddSpToVar", ops::AcLAddSpToVar, P::P1P2},
    {"AcFAddSpToVar", ops::AcLAddSpToVar, P::P1P2},
    {"AcAVarToStr", ops::AcAVarToStr, P::P1},
    // dates
    {"AcDNoDelimiter", ops::AcDNoDelimiter, P::None},
    {"AcDNoDelimiterRocDate", ops::AcDNoDelimiterRocDate, P::None},
    {"AcFAutoAddDate", ops::AcFAutoAddDate, P::P1P2},
    {"AcFAutoAddTime", ops::AcFAutoAddTime, P::None},
    // jumps, choices and copies
    {"AcEJumpAddress", ops::AcEJumpAddress, P::P1},
    {"AcEJumpEditNo", ops::AcEJumpEditNo, P::P1},
    {"AcEJumpSave", nullptr, P::None},
    {"AcLChooseOne", ops::AcLChooseOne, P::None},
    {"AcLRange", ops::AcLRange, P::P1P2},
    {"AcLCopies", ops::AcLCopies, P::None},
    // marks
    {"AcEInputCheckButton", ops::AcEInputCheckButton, P::P1},
    {"AcEInputRadioButton", ops::AcEInputRadioButton, P::P1P2},
    {"AcMCheckButton", ops::AcMCheckButton, P::P1},
    {"AcMRadioButton", ops::AcMRadioButton, P::P1P2},
    // fill-ins
    {"AcFDefaultVlue", ops::AcFDefaultVlue, P::P1},
    {"AcFNullGetAssign", ops::AcFNullGetAssign, P::P1},
    {"AcFPreviousData", ops::AcFPreviousData, P::None},
    {"AcLKeepData", ops::AcLKeepData, P::None},
    {"AcFKeepData", ops::AcFKeepData, P::None},
    {"AcFORGNO", ops::AcFORGNO, P::None},
    {"AcFORGName", ops::AcFORGName, P::None},
    {"AcFAccNo", ops::AcFAccNo, P::None},
    {"AcALikeCustomer", ops::AcALikeCustomer, P::None},
    {"AcEFontNumSplit", ops::AcEFontNumSplit, P::P1P2},
    // sums, products, formulas and tax
    {"AcFAMount", ops::AcFAMount, P::P1},
    {"AcFAMountD", ops::AcFAMountD, P::P1},
    {"AcFCalculate", ops::AcFCalculate, P::P1},
    {"AcFTotal", ops::AcFTotal, P::None},
    {"AcFTimes", ops::AcFTotal, P::None},
    {"AcFWithoutVAT", ops::AcFWithoutVAT, P::P1P2},
    {"AcFIncludeVAT", ops::AcFIncludeVAT, P::P1P2},
    {"AcFCalTax", ops::AcFCalTax, P::P1},
    {"AcFRounding", ops::AcFRounding, P::P1},
    // the calculator
    {"AcShift", ops::AcShift, P::P1},
    {"AcCalRun", ops::AcCalRun, P::P1P2},
    {"AcFCal", ops::AcFCal, P::P1P2},
    // serial and form numbers
    {"AcEValuePlus", ops::AcEValuePlus, P::None},
    {"AcFSerialNumber", ops::AcFSerialNumber, P::None},
    {"AcFDateSN", ops::AcFDateSN, P::P1},
    {"AcFFormCode", ops::AcFFormCode, P::None},
    // shaping
    {"AcEKeyInLength", nullptr, P::P1},
    {"AcEUpperCase", nullptr, P::None},
    {"AcELowerCase", nullptr, P::None},
    {"AcVComboBox", nullptr, P::None},
    {"AcVMemo", nullptr, P::None},
};

} // namespace

// The prefix alone decides, case-sensitively: AcF enter, AcA change, AcM click, AcV shaping,
// anything else exit. AcFDefaultVlue thus runs on enter, AcMCheckButton on click, and AcShift,
// AcCalRun and lookups on exit.
StepTiming timingOf(const QString& ac) {
    if (ac.startsWith(QLatin1String("AcF")))
        return StepTiming::Enter;
    if (ac.startsWith(QLatin1String("AcA")))
        return StepTiming::Change;
    if (ac.startsWith(QLatin1String("AcM")))
        return StepTiming::Click;
    if (ac.startsWith(QLatin1String("AcV")))
        return StepTiming::Shaping;
    return StepTiming::Exit;
}

bool isLookup(const QString& ac) {
    // Lookups are not in the table; any name starting with upper-case ACSQL is one.
    return ac.startsWith(QLatin1String("ACSQL"));
}

const InputOp* findInputOp(const QString& ac) {
    // A linear scan taking the first match and ignoring case: "acekeynumber" finds AcEKeyNumber.
    for (const InputOp& op : kOps)
        if (ac.compare(QLatin1String(op.name), Qt::CaseInsensitive) == 0)
            return &op;
    return nullptr;
}

bool isKnownInputOp(const QString& ac) {
    // Table names or lookups; loadInputInterface uses this to collect unknown step names.
    return isLookup(ac) || findInputOp(ac) != nullptr;
}

QStringList inputOpNames() {
    // Names in table order.
    QStringList names;
    for (const InputOp& op : kOps)
        names << QString::fromLatin1(op.name);
    return names;
}

} // namespace entry
