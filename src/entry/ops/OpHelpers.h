#pragma once
// What the input operations share: the step's field and texts, field references, numbers read
// from field texts and parameters, the mark, and the date message.

#include "entry/InputOps.h"
#include "platform/text/Text.h"

#include <QList>
#include <QString>
#include <optional>

namespace entry::ops {

// ---- the step's field -------------------------------------------------------------------------
QString textOf(const StepContext& c);              // the field's text
void setText(StepContext& c, const QString& text); // the field's text, through the setter
bool isBlank(const QString& s);                    // empty once trimmed

// ---- field references -------------------------------------------------------------------------
// An offset "NN" designates field n - NN, a field number "NN" field NN.
enum class Ref { Offset, Number };
// The field one reference names, 0 when it names no field of the key-in. The reference is read
// as a whole number of any length ("3", "03", "12").
int fieldRef(const StepContext& c, const QString& reference, Ref kind);
// The fields a list of two-digit pairs names ("0305": 3 and 5), in list order. Pairs that are no
// number or name no field are skipped, as is a last single character.
QList<int> fieldRefs(const StepContext& c, const QString& list, Ref kind);

// ---- numbers ----------------------------------------------------------------------------------
// A field text without its "," and trimmed: the text a number is read from.
QString numberText(const QString& s);
// A field text read as a number: "," removed, trimmed, an optional sign, digits and an optional
// point; no exponent, no inf or nan. Exact: the digits as written.
std::optional<text::DecimalText> readNumber(const QString& s);
// A whole-number parameter (trimmed); nothing when empty or not a whole number.
std::optional<qint64> readCount(const QString& s);

// ---- shared texts -----------------------------------------------------------------------------
// The mark of the check and radio operations: P1, or "√" when P1 is empty.
QString markOf(const InputStep& step);
// The date message with today's example texts; the field keeps the focus with its text selected.
void dateMessage(StepContext& c);
// The message of a text that is no number.
inline const QString kNotANumber = QStringLiteral("請輸入數字");

} // namespace entry::ops
