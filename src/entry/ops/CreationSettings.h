#pragma once
// What a field's steps set while the screen builds it (their names compared exactly): the most
// characters that may be typed (AcEKeyInLength), the case typed letters take (AcEUpperCase,
// AcELowerCase) and the hint some operations read when they run (AcFAMount, AcFAMountD,
// AcFCalculate, AcEFontNumSplit). Later steps override earlier ones.

#include <QList>

namespace entry {

struct FieldState;
struct InputStep;

void applyCreationSettings(FieldState& field, const QList<InputStep>& steps);

} // namespace entry
