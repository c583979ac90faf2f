#include "InputOps.h"

namespace entry {

namespace {

// The registry. Shaping steps take effect while the screen is built; the operations that run on
// field events are added here as they are built.
const InputOp kOps[] = {
    {"AcVComboBox", nullptr, nullptr},
    {"AcVMemo", nullptr, nullptr},
};

} // namespace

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
    return ac.startsWith(QLatin1String("ACSQL"));
}

const InputOp* findInputOp(const QString& ac) {
    for (const InputOp& op : kOps)
        if (ac.compare(QLatin1String(op.name), Qt::CaseInsensitive) == 0)
            return &op;
    return nullptr;
}

bool isKnownInputOp(const QString& ac) {
    return isLookup(ac) || findInputOp(ac) != nullptr;
}

QStringList inputOpNames() {
    QStringList names;
    for (const InputOp& op : kOps)
        names << QString::fromLatin1(op.name);
    return names;
}

} // namespace entry
