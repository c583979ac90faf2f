/*
 * Implements the shared helpers. Field texts are read and written through the key-in controller.
 * Field references turn parameter texts into field numbers, with 0 meaning no field. The number
 * readers strip commas and spaces before the text reaches the decimal or integer parser.
 */
#include "OpHelpers.h"

#include "entry/InputInterface.h"
#include "entry/KeyInController.h"
#include "platform/text/Dates.h"

namespace entry::ops {

QString textOf(const StepContext& c) {
    return c.keyIn.fieldText(c.field);
}

void setText(StepContext& c, const QString& text) {
    c.keyIn.writeField(c.field, text);
}

bool isBlank(const QString& s) {
    return text::trimmed(s).isEmpty();
}

namespace {

int refOf(const StepContext& c, qint64 value, Ref kind) {
    // An offset counts back from the step's field (field 10, offset 3: field 7). A number outside
    // int, or one naming no field of the key-in, gives 0.
    const qint64 n = kind == Ref::Offset ? c.field - value : value;
    return c.keyIn.hasField(int(n)) && n == int(n) ? int(n) : 0;
}

} // namespace

int fieldRef(const StepContext& c, const QString& reference, Ref kind) {
    const auto v = readCount(reference);
    return v ? refOf(c, *v, kind) : 0;
}

QList<int> fieldRefs(const StepContext& c, const QString& list, Ref kind) {
    const QString s = text::trimmed(list);
    QList<int> out;
    // Pairing starts after trimming, so leading spaces in the parameter do not shift the pairs.
    for (int i = 0; i + 2 <= s.size(); i += 2) {
        const QString pair = s.mid(i, 2);
        if (!pair[0].isDigit() || !pair[1].isDigit())
            continue;
        if (const int n = refOf(c, pair.toInt(), kind))
            out << n;
    }
    return out;
}

QString numberText(const QString& s) {
    QString t = s;
    t.remove(QLatin1Char(','));
    return text::trimmed(t);
}

std::optional<text::DecimalText> readNumber(const QString& s) {
    return text::readDecimal(numberText(s));
}

std::optional<qint64> readCount(const QString& s) {
    const QString t = text::trimmed(s);
    if (t.isEmpty())
        return std::nullopt;
    return text::readInteger(t);
}

QString markOf(const InputStep& step) {
    return step.p1.isEmpty() ? QStringLiteral("√") : step.p1;
}

void dateMessage(StepContext& c) {
    const QDate today = c.keyIn.now().date();
    c.keyIn.message("請輸入正確的日期格式，例如： " + text::minguoCompactText(today) + " 或 " +
                    text::gregorianCompactText(today));
    c.keyIn.requestFocus(c.field);
    c.keyIn.requestSelect(c.field);
}

} // namespace entry::ops
