#pragma once
// The input operations of the key-in fields: one closed registry, found by name without regard to
// case, each run at the moment the first characters of its name give (compared exactly):
//
//   "AcF..."   when the field is entered          "AcM..."  when the field is clicked
//   "AcA..."   when the field's text changes      "AcV..."  never: shaping steps, read while the
//   anything else, lookups ("ACSQL...") too:                 controls are built (option boxes,
//              when the field is left                        memos)
//
// A step whose name is neither in the registry nor a lookup is skipped; the key-in lists such
// names once per template selection.
//
// An operation is a function of its group's file under ops/ (declared in ops/Ops.h) working on
// the key-in through StepContext, with the helpers of ops/OpHelpers.h; adding one means that
// function, a row of the registry (InputOps.cpp) and its row in the INPUTCTRL catalogue.

#include <QString>
#include <QStringList>

namespace entry {

class KeyInController;
struct InputStep;

enum class StepTiming { Enter, Change, Click, Exit, Shaping };

// When a step of this name runs.
StepTiming timingOf(const QString& ac);

// A lookup step: its name begins with "ACSQL" (compared exactly).
bool isLookup(const QString& ac);

// Shaping steps the screen reads while building.
inline const QString kComboBoxOp = QStringLiteral("AcVComboBox");
inline const QString kMemoOp = QStringLiteral("AcVMemo");
// Steps other code finds by name.
inline const QString kRocDateOp = QStringLiteral("AcDNoDelimiterRocDate");
inline const QString kFormCodeOp = QStringLiteral("AcFFormCode");
inline const QString kCopiesOp = QStringLiteral("AcLCopies");

// The context a running step works in: the key-in (its fields, working row and state fields), the
// field the step belongs to and the step itself.
struct StepContext {
    KeyInController& keyIn;
    int field;
    const InputStep& step;
};

// The parameters a step of an operation reads (the designer shows boxes for these).
enum class OpParams { None, P1, P1P2 };

struct InputOp {
    const char* name;
    // Runs the step; nullptr for the steps that only shape the field (read while the screen is
    // built) and for AcEJumpSave, which do nothing when run.
    void (*run)(StepContext&);
    OpParams params;
};

// The registered operation of this name (case-insensitive), or nullptr.
const InputOp* findInputOp(const QString& ac);

// True for a name the key-in knows: a registered operation or a lookup.
bool isKnownInputOp(const QString& ac);

// Every registered name, in registry order.
QStringList inputOpNames();

} // namespace entry
