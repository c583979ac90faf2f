// Check and radio marks: typed (on leaving) or clicked.

#include "OpHelpers.h"
#include "Ops.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"

namespace entry::ops {

namespace {

// Empties each field that P2 names by two-digit field number; with exceptCurrent set, the step's
// own field keeps its text.
void emptyGroup(StepContext& c, bool exceptCurrent) {
    for (const int n : fieldRefs(c, c.step.p2, Ref::Number))
        if (!exceptCurrent || n != c.field)
            c.keyIn.writeField(n, QString());
}

} // namespace

void AcEInputCheckButton(StepContext& c) {
    setText(c, isBlank(textOf(c)) ? QString() : markOf(c.step));
}

void AcEInputRadioButton(StepContext& c) {
    if (isBlank(textOf(c)))
        return;
    setText(c, markOf(c.step));
    emptyGroup(c, true);
}

void AcMCheckButton(StepContext& c) {
    setText(c, textOf(c).isEmpty() ? markOf(c.step) : QString());
}

void AcMRadioButton(StepContext& c) {
    // Read before the group is emptied, since that also empties this field: a marked field clicked
    // again ends empty, an empty one gets the mark.
    const bool wasEmpty = textOf(c).isEmpty();
    emptyGroup(c, false);
    setText(c, wasEmpty ? markOf(c.step) : QString());
}

} // namespace entry::ops
