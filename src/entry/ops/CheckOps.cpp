// Checks and conversions of a field's text.

#include "OpHelpers.h"
#include "Ops.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"
#include "platform/text/Dates.h"
#include "platform/text/Width.h"
#include "processing/NumberOps.h"

namespace entry::ops {

// A number is rewritten in numberText's form. Anything else keeps its typed text, posts
// kNotANumber, sets _AcErr and asks for the focus back on the field.
void AcEKeyNumber(StepContext& c) {
    if (!readNumber(textOf(c))) {
        c.keyIn.message(kNotANumber);
        c.keyIn._AcErr = true;
        c.keyIn.requestFocus(c.field);
        return;
    }
    setText(c, numberText(textOf(c)));
}

// Only checks the date and never rewrites the text. A bad date takes the same error path as a bad
// number.
void AcEKeyDate(StepContext& c) {
    if (!text::readDate(textOf(c), {}).ok()) {
        c.keyIn.message(QStringLiteral("日期格式錯誤"));
        c.keyIn._AcErr = true;
        c.keyIn.requestFocus(c.field);
    }
}

void AcLDecimal(StepContext& c) {
    // A missing or unreadable p1 means 0 decimals.
    const auto decimals = readCount(c.step.p1);
    // Not a number: the formatting fails and the field is emptied.
    QString t = processing::formatThousands(numberText(textOf(c)), int(decimals.value_or(0)));
    // Any grouping commas are dropped, so the field keeps plain digits.
    t.remove(QLatin1Char(','));
    setText(c, text::trimmed(t));
}

void AcLHalfWidth(StepContext& c) {
    setText(c, text::toHalfWidth(textOf(c)));
}

void AcLFullWidth(StepContext& c) {
    setText(c, text::toFullWidth(textOf(c)));
}

void AcLAddSpToVar(StepContext& c) {
    const auto width = readCount(c.step.p1);
    const QString t = textOf(c);
    // A negative width is refused too, since any size is at least it.
    if (!width || *width > 4096 || t.size() >= *width)
        return;
    const QString zeros(int(*width) - int(t.size()), QLatin1Char('0'));
    // Pads with zeros up to the width: width 6 and "42" give "000042", or "420000" when p2 is "1".
    setText(c, text::trimmed(c.step.p2) == QLatin1String("1") ? t + zeros : zeros + t);
}

// Any non-blank text is replaced by the trimmed p1. Blank text stays as it is.
void AcAVarToStr(StepContext& c) {
    if (!isBlank(textOf(c)))
        setText(c, text::trimmed(c.step.p1));
}

} // namespace entry::ops
