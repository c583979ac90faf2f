/*
 * Walks a field's steps in order and sets the field's typing limit, letter case or hint from each
 * step whose name matches. Steps with any other name are skipped.
 */
#include "CreationSettings.h"

#include "entry/KeyInController.h"
#include "platform/text/Text.h"

namespace entry {

void applyCreationSettings(FieldState& field, const QList<InputStep>& steps) {
    for (const InputStep& step : steps) {
        const QString& ac = step.ac;
        if (ac == QLatin1String("AcEKeyInLength")) {
            // An empty or unreadable length, or one below 1, sets no limit.
            const auto length = text::readInteger(text::trimmed(step.p1));
            // A readable length is kept only from 1 to 32767: "40" gives 40, while "0", "-3" or
            // "40000" give 0.
            field.maxLength = length && *length > 0 && *length < 32768 ? int(*length) : 0;
        } else if (ac == QLatin1String("AcEUpperCase")) {
            field.letterCase = LetterCase::Upper;
        } else if (ac == QLatin1String("AcELowerCase")) {
            field.letterCase = LetterCase::Lower;
        } else if (ac == QLatin1String("AcFAMount") || ac == QLatin1String("AcFAMountD")) {
            // An empty p1 gives the hint "2".
            field.hint = step.p1.isEmpty() ? QStringLiteral("2") : step.p1;
        } else if (ac == QLatin1String("AcFCalculate")) {
            field.hint = step.p1;
        } else if (ac == QLatin1String("AcEFontNumSplit")) {
            // p2 wins, and p1 is used only when p2 is empty.
            field.hint = step.p2.isEmpty() ? step.p1 : step.p2;
        }
    }
}

} // namespace entry
