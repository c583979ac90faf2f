// Values filled in when a field is entered: defaults, other fields, kept and previous values, and
// the chosen account's organisation.

#include "OpHelpers.h"
#include "Ops.h"
#include "data/FrmDM_.h"
#include "entry/InputInterface.h"
#include "entry/KeyInController.h"

namespace entry::ops {

namespace {

bool keptNumber(int n) {
    return n >= 1 && n <= 15;
}

// The selection's value when the chosen account belongs to the template's institution, else the
// field is emptied with `message`.
void fromAccount(StepContext& c, const QString& value, const QString& message) {
    TDM& dm = c.keyIn.dm();
    if (!c.keyIn.accountCorpNo.isEmpty() && c.keyIn.accountCorpNo == dm.sel._CorpNO) {
        setText(c, value);
        return;
    }
    setText(c, QString());
    c.keyIn.message(message);
}

} // namespace

void AcFDefaultVlue(StepContext& c) {
    if (textOf(c).isEmpty())
        setText(c, c.step.p1);
}

void AcFNullGetAssign(StepContext& c) {
    if (!textOf(c).isEmpty())
        return;
    if (const int from = fieldRef(c, c.step.p1, Ref::Number))
        setText(c, c.keyIn.fieldText(from));
}

void AcFPreviousData(StepContext& c) {
    setText(c, c.keyIn.field(c.field).previous);
    c.keyIn.requestSelect(c.field);
}

void AcLKeepData(StepContext& c) {
    if (keptNumber(c.field))
        c.keyIn._KeepEditText[size_t(c.field)] = textOf(c);
}

void AcFKeepData(StepContext& c) {
    if (!keptNumber(c.field))
        return;
    setText(c, c.keyIn._KeepEditText[size_t(c.field)]);
    c.keyIn.requestSelect(c.field);
}

void AcFORGNO(StepContext& c) {
    if (!textOf(c).isEmpty())
        return;
    const QString orgNo = c.keyIn.dm().sel._ORGNO;
    if (!isBlank(orgNo)) {
        setText(c, orgNo);
        return;
    }
    setText(c, QString());
    c.keyIn.message("先設定「常用 > 基本資料 > 銀行帳號管理」新增「" + c.keyIn.formCorpName +
                    "」帳號，才能自動引用「代號」。");
}

void AcFORGName(StepContext& c) {
    fromAccount(c, c.keyIn.dm().sel._ORGNAME,
                QStringLiteral("先設定「常用 > 基本資料」，才能自動引用「套印者名稱」。"));
}

void AcFAccNo(StepContext& c) {
    fromAccount(c, c.keyIn.dm().sel._ACCNO,
                QStringLiteral("先設定「常用 > 基本資料 > 銀行帳號」，才能自動引用「銀行帳號」。"));
}

} // namespace entry::ops
