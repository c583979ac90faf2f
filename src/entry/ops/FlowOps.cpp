// Jumps over fields, choices that show, hide, enable and disable fields, and the copies.

#include "OpHelpers.h"
#include "Ops.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"
#include "platform/base/Error.h"

namespace entry::ops {

namespace {

// On a non-empty text the jump is off; on an empty field it is on and the focus goes to `target`
// (when set and a field of the key-in).
void jump(StepContext& c, int target) {
    if (!textOf(c).isEmpty()) {
        c.keyIn.blAcEJumpAddress = false;
        return;
    }
    c.keyIn.blAcEJumpAddress = true;
    if (c.keyIn.hasField(target))
        c.keyIn.requestFocus(target);
}

// A whole number typed into the field; "請輸入數字" and a failed step (the field is emptied) for
// anything else.
qint64 typedCount(StepContext& c, qint64 whenEmpty) {
    const QString t = text::trimmed(textOf(c));
    if (t.isEmpty())
        return whenEmpty;
    const auto v = text::readInteger(t);
    if (!v) {
        c.keyIn.message(kNotANumber);
        throw quillon::InputError(kNotANumber);
    }
    return *v;
}

void enableAll(StepContext& c, const QList<int>& fields, bool enabled) {
    for (const int n : fields)
        c.keyIn.setFieldEnabled(n, enabled);
}

} // namespace

void AcEJumpAddress(StepContext& c) {
    const auto count = readCount(c.step.p1);
    jump(c, count ? int(c.field + std::clamp<qint64>(*count, -100000, 100000)) : 0);
}

void AcEJumpEditNo(StepContext& c) {
    jump(c, fieldRef(c, c.step.p1, Ref::Number));
}

void AcLChooseOne(StepContext& c) {
    const qint64 choice = typedCount(c, 1);
    const int n = c.field;
    if (choice == 1 || choice == 2) {
        const int shown = choice == 1 ? n + 1 : n + 2;
        c.keyIn.setFieldVisible(choice == 1 ? n + 2 : n + 1, false);
        c.keyIn.setFieldVisible(shown, true);
        if (c.keyIn.hasField(shown))
            c.keyIn.requestFocus(shown);
    }
    if (!c.keyIn.field(n).visible)
        c.keyIn.requestFocus(c.keyIn.nextField(n));
}

void AcLRange(StepContext& c) {
    const QString t = text::trimmed(textOf(c));
    // Only texts that sort between "1" and "2" choose.
    if (t.compare(QLatin1String("1")) < 0 || t.compare(QLatin1String("2")) > 0)
        return;
    const QList<int> first = fieldRefs(c, c.step.p1, Ref::Number);
    const QList<int> second = fieldRefs(c, c.step.p2, Ref::Number);
    const bool chooseFirst = t == QLatin1String("1");
    const QList<int>& on = chooseFirst ? first : second;
    enableAll(c, chooseFirst ? second : first, false);
    enableAll(c, on, true);
    if (!on.isEmpty() && c.keyIn.field(on.first()).enabled)
        c.keyIn.requestFocus(on.first());
}

void AcLCopies(StepContext& c) {
    const qint64 copies = typedCount(c, 1);
    if (copies < 1 || copies > 9999) {
        c.keyIn.message(QStringLiteral("份數須為 1 到 9999"));
        throw quillon::InputError(QStringLiteral("份數須為 1 到 9999"));
    }
    c.keyIn.setCopies(int(copies));
}

} // namespace entry::ops
