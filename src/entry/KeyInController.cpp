/*
 * Holds the state behind key-in: one FieldState per input field (text, visibility, enabled, chosen
 * option, previous text), a working row of rows::kColumnCount values, and the pending focus and
 * select requests. AcFormDBGrid picks the account and the template's print items. AcCreateItem
 * then loads the input interface and layout and builds the field states; both must run before any
 * field event. enter, change, click, leave and chooseOption run the field's steps of the matching
 * timing through the InputOps registry. Leaving a field runs its exit steps, writes its value to
 * its working column (dstSort) and then runs the lookup block. With persistence on, every working
 * value also goes to the DST row with ITEM_NO 1.
 */
#include "KeyInController.h"

#include "InputOps.h"
#include "data/FrmDM_.h"
#include "data/RowTables.h"
#include "ops/CreationSettings.h"
#include "ops/Ops.h"
#include "platform/base/Error.h"
#include "platform/text/Dates.h"
#include "platform/text/Text.h"
#include "printing/FrmPrt.h"

#include <algorithm>

namespace entry {

using fb::Value;

namespace {

// Returned by field() for a number outside 1..fieldCount, so callers get a default state rather
// than an index error.
const FieldState kNoField;

bool isJumpStep(const QString& ac) {
    return ac == QLatin1String("AcEJumpAddress") || ac == QLatin1String("AcEJumpEditNo");
}

} // namespace

// The working row always has kColumnCount entries, so setWorkingValue can index any valid column
// directly.
KeyInController::KeyInController(TDM& dm, TFormPrt* prt) : m_dm(dm), m_prt(prt) {
    for (int i = 0; i < rows::kColumnCount; ++i)
        m_working << QString();
}

// ---- template ---------------------------------------------------------------------------------

void KeyInController::AcFormDBGrid() {
    _Mergen = false;
    // Cleared so that the next AcCreateItem lists the new template's unknown steps once.
    m_unknownListed = false;
    ds::Dataset* acc = m_dm.CDSAcc;
    // Account values are taken only when the account dataset is open and on a record; otherwise
    // they are blank.
    const bool hasAccount = acc->isOpen() && acc->recNo() > 0;
    m_dm.sel._ORGNO = hasAccount ? acc->trimmed("ORGNO") : QString();
    m_dm.sel._ORGNAME = hasAccount ? acc->trimmed("ORGNAME") : QString();
    m_dm.sel._ACCNO = hasAccount ? acc->trimmed("ACCNO") : QString();
    accountCorpNo = hasAccount ? acc->trimmed("CORPNO") : QString();
    ds::Dataset* form = m_dm.CDSForm;
    if (!form->isOpen() || form->recNo() == 0)
        throw quillon::InputError("沒有選定的表單範本");
    m_dm.sel._FormName = form->trimmed("FORMNAME");
    formCorpName = form->trimmed("CORP");
    m_dm._FormCodeReg = form->flag("FORMCODE");
    m_dm.AcFormAttribSet();
    // The account's own print items, else the standard definition's.
    m_dm.sel._FormUser = m_dm.sel._ACCNO;
    // The items are loaded under the account number first, and under "PATTERN" when there is no
    // account or it has no items.
    if (!m_dm.sel._FormUser.isEmpty())
        m_dm.AcFormItemShow();
    if (m_dm.sel._FormUser.isEmpty() || m_dm.CDSFormItem->recordCount() == 0) {
        m_dm.sel._FormUser = QStringLiteral("PATTERN");
        m_dm.AcFormItemShow();
    }
    // _FormItemShowNum keeps the notice from repeating. The items are reloaded only when a noItems
    // hook is set and has run.
    if (m_dm.CDSFormItem->recordCount() == 0 && _FormItemShowNum != 1) {
        if (notice)
            notice(QStringLiteral("找不到「套印內容」，請先行設定。"));
        _FormItemShowNum = 1;
        if (noItems) {
            noItems();
            m_dm.AcFormItemShow();
        }
    }
}

void KeyInController::AcCreateItem() {
    m_ii = loadInputInterface(m_dm);
    m_layout = buildLayout(m_ii);
    m_dm._StaticText = m_ii.designed;
    _KeyinColumn = m_layout.keyinColumn;
    m_fields.clear();
    for (int n = 1; n <= m_ii.fieldCount(); ++n) {
        FieldState s;
        // A field without an EditII<n> control in the layout has no control and stays invisible;
        // setFieldVisible never changes it.
        const ControlSpec* c = m_layout.control("EditII" + QString::number(n));
        s.hasControl = c != nullptr;
        s.visible = c ? c->visible : false;
        m_fields << s;
    }
    // Creation-time settings of the steps.
    for (const InputField& f : m_ii.fields)
        applyCreationSettings(state(f.number), f.steps);
    _AcFormCodeInIIOrder = QStringLiteral("未設定");
    // When several fields carry AcFFormCode, the last one wins. Without any, a fixed text stands
    // in the field number's place.
    for (const InputField& f : m_ii.fields)
        if (f.stepNamed(kFormCodeOp))
            _AcFormCodeInIIOrder = QString::number(f.number);
    // Unknown steps are noticed once per template selection; AcFormDBGrid resets the flag.
    if (!m_ii.unknownOps.isEmpty() && !m_unknownListed && notice)
        notice(QString("範本 %1/%2/%3 的輸入處理步驟中有系統沒有的作業，已略過：%4")
                   .arg(m_dm.sel._CountrySN, m_dm.sel._CorpNO, m_dm.sel._FormNO, m_ii.unknownOps.join("、")));
    m_unknownListed = true;
    _FormBankShow = false;
    AcButPrintAdd();
}

// ---- fields -----------------------------------------------------------------------------------

const FieldState& KeyInController::field(int n) const {
    return hasField(n) ? m_fields[n - 1] : kNoField;
}

// No bounds check is made; callers check hasField first, or get n from the interface's own fields.
FieldState& KeyInController::state(int n) {
    return m_fields[n - 1];
}

void KeyInController::changed(int n) {
    if (onFieldChanged && hasField(n))
        onFieldChanged(n);
}

void KeyInController::setFieldText(int n, const QString& text) {
    // Setting the same text is a no-op, so change notifications fire only on real changes.
    if (!hasField(n) || state(n).text == text)
        return;
    state(n).text = text;
    changed(n);
}

void KeyInController::setFieldVisible(int n, bool visible) {
    if (!hasField(n) || !state(n).hasControl || state(n).visible == visible)
        return;
    state(n).visible = visible;
    changed(n);
}

void KeyInController::setPrevious(int n, const QString& text) {
    if (hasField(n))
        state(n).previous = text;
}

void KeyInController::setFieldEnabled(int n, bool enabled) {
    if (!hasField(n) || state(n).enabled == enabled)
        return;
    state(n).enabled = enabled;
    changed(n);
}

// Fields with no working column (dstSort 0) change only on screen. Otherwise the working column
// receives the trimmed text.
void KeyInController::writeField(int n, const QString& text) {
    const InputField* f = fieldRow(n);
    if (!f)
        return;
    setFieldText(n, text);
    if (f->row.dstSort > 0)
        setWorkingValue(f->row.dstSort, text::trimmed(text));
}

QString KeyInController::typedText(int n, const QString& text) const {
    switch (field(n).letterCase) {
    case LetterCase::Upper:
        return text.toUpper();
    case LetterCase::Lower:
        return text.toLower();
    case LetterCase::AsTyped:
        break;
    }
    return text;
}

void KeyInController::setCopies(int copies) {
    m_copies = copies;
    if (onCopies)
        onCopies(copies);
}

int KeyInController::nextField(int n) const {
    // A pending focus request beyond n wins when it is reachable. Otherwise the scan starts at n +
    // 1. For example, with n = 3 and a request for 7, the result is 7; with a request for 2, the
    // scan starts at 4. The result is 0 when no field is left.
    if (m_focusRequest > n && isReachable(m_focusRequest))
        return m_focusRequest;
    for (int i = n + 1; i <= m_fields.size(); ++i)
        if (isReachable(i))
            return i;
    return 0;
}

void KeyInController::message(const QString& text) {
    m_stepMessages << text;
    if (onMessage)
        onMessage(text);
}

void KeyInController::alert(const QString& text, const QString& title, bool warning) {
    // An alert counts both as a step message and as an alert, and KeyInBatch refuses a line on any
    // alert. onAlert takes it when set; otherwise onMessage does.
    m_stepMessages << text;
    m_alerts << text;
    if (onAlert)
        onAlert(title, text, warning);
    else if (onMessage)
        onMessage(text);
}

// ---- working row ------------------------------------------------------------------------------

void KeyInController::setWorkingValue(int column, const QString& value) {
    // Numbers outside the working columns are ignored. The persisted statement inserts row ITEM_NO
    // 1 if it is missing and sets only this column.
    if (!rows::isColumnNumber(column))
        return;
    m_working[column - 1] = value;
    if (!m_persist)
        return;
    m_dm.SQLConnection1
        .cached("UPDATE OR INSERT INTO DST (ITEM_NO, " + rows::columnName(column) +
                ") VALUES (1, ?) MATCHING (ITEM_NO)")
        .execute({Value(value)});
}

void KeyInController::writeWorking(int dstSort, const QString& value) {
    // _DSTFieldNO is recorded even for dstSort 0; only positive columns are written.
    _DSTFieldNO = dstSort;
    if (dstSort > 0)
        setWorkingValue(dstSort, value);
}

// ---- steps ------------------------------------------------------------------------------------

void KeyInController::runStep(int n, const InputStep& step) {
    StepContext ctx{*this, n, step};
    // Lookups go to the runLookup hook when it is set, otherwise to ops::lookup. Unregistered
    // names, and registered ones without run, do nothing.
    if (isLookup(step.ac)) {
        if (runLookup)
            runLookup(ctx);
        else
            ops::lookup(ctx);
        return;
    }
    const InputOp* op = findInputOp(step.ac);
    if (op && op->run)
        op->run(ctx);
}

void KeyInController::runSteps(int n, StepTiming timing) {
    const InputField* f = fieldRow(n);
    if (!f)
        return;
    for (const InputStep& step : f->steps) {
        if (timing == StepTiming::Enter)
            blAcEJumpAddress = isJumpStep(step.ac);
        if (timingOf(step.ac) == timing)
            runStep(n, step);
    }
}

// ---- events -----------------------------------------------------------------------------------

void KeyInController::enter(int n) {
    const InputField* f = fieldRow(n);
    if (!f)
        return;
    _TEdit = n;
    _IIDSTSort = f->row.dstSort;
    // Requests are cleared before the Enter steps run, so any request that remains was made by
    // this field's steps.
    m_focusRequest = 0;
    m_selectRequest = 0;
    runSteps(n, StepTiming::Enter);
}

void KeyInController::change(int n, const QString& text) {
    const InputField* f = fieldRow(n);
    if (!f)
        return;
    // The text takes the field's letter case before it is stored. Change steps run only when the
    // field has a change handler.
    setFieldText(n, typedText(n, text));
    if (f->hasChangeHandler())
        runSteps(n, StepTiming::Change);
}

void KeyInController::click(int n) {
    const InputField* f = fieldRow(n);
    if (!f)
        return;
    _TEdit = n;
    _IIDSTSort = f->row.dstSort;
    runSteps(n, StepTiming::Click);
}

bool KeyInController::exitSteps(int n, LeaveResult& result) {
    const InputField* f = fieldRow(n);
    m_stepMessages.clear();
    bool failed = false;
    try {
        runSteps(n, StepTiming::Exit);
    } catch (const quillon::Interrupted&) {
        throw;
    } catch (const quillon::Error& e) {
        // A failing step empties the field; its error is not shown.
        failed = true;
        result.reason = e.message();
    }
    // _AcErr is set by steps that reject the input and is reset on every leave. When both a
    // rejection and an error happen, the reason comes from the rejection.
    const bool rejected = _AcErr;
    _AcErr = false;
    if (rejected || failed) {
        result.refused = true;
        if (rejected)
            result.reason =
                m_stepMessages.isEmpty() ? QStringLiteral("輸入的資料不被接受") : m_stepMessages.join("；");
        setFieldText(n, QString());
        _TWDate.clear();
        // The working row never keeps what the field no longer shows.
        writeWorking(f->row.dstSort, QString());
        // Returning false tells fieldLeft to skip writing the value.
        return false;
    }
    // A step that asked for the focus back on this same field and left messages refuses the leave.
    // The text is kept, and fieldLeft still writes it to the working row.
    if (m_focusRequest == n && !m_stepMessages.isEmpty()) {
        result.refused = true;
        result.reason = m_stepMessages.join("；");
    }
    return true;
}

LeaveResult KeyInController::exitHandling(int n) {
    // The lookup block runs only for a leave that was not refused. Its errors become alerts, and
    // the returned result stays as it was.
    LeaveResult result = fieldLeft(n);
    if (result.refused || !fieldRow(n))
        return result;
    // The lookup block; a customer write the database refuses is shown, the fields stay.
    try {
        ops::lookupBlockLeft(*this, n);
    } catch (const quillon::Interrupted&) {
        throw;
    } catch (const quillon::Error& e) {
        alert(e.message());
    }
    return result;
}

LeaveResult KeyInController::fieldLeft(int n) {
    LeaveResult result;
    const InputField* f = fieldRow(n);
    if (!f)
        return result;
    FieldState& s = state(n);
    _LeaveEdit = "EditII" + QString::number(n);
    // previous is set before the steps and again after them, because exit steps may change the
    // text.
    s.previous = s.text;
    // A blank field without a jump step runs no exit steps and clears its working column.
    if (text::trimmed(s.text).isEmpty() && !blAcEJumpAddress) {
        writeWorking(f->row.dstSort, QString());
        return result;
    }
    if (!f->steps.isEmpty()) {
        if (!exitSteps(n, result))
            return result;
    }
    s.previous = s.text;
    if (f->row.dstSort >= 1) {
        // A non-blank _TWDate left by the steps is written instead of the field text and is
        // cleared once used.
        QString value = text::trimmed(_TWDate);
        if (value.isEmpty())
            value = text::trimmed(s.text);
        else
            _TWDate.clear();
        writeWorking(f->row.dstSort, value);
    }
    return result;
}

LeaveResult KeyInController::leave(int n) {
    if (!fieldRow(n))
        return {};
    return exitHandling(n);
}

void KeyInController::memoEnter(int n) {
    const InputField* f = fieldRow(n);
    if (!f)
        return;
    // Memo fields run no steps on entering; only the current field and its column are recorded.
    _TEdit = n;
    _IIDSTSort = f->row.dstSort;
}

void KeyInController::memoLeave(int n) {
    const InputField* f = fieldRow(n);
    if (!f)
        return;
    // Blank lines after the first become an ideographic space, so they print.
    QStringList lines = state(n).text.split('\n');
    // The first line is kept as typed. For example, "a\n\nb" becomes "a", U+3000, "b".
    for (int i = 1; i < lines.size(); ++i)
        if (text::trimmed(lines[i]).isEmpty())
            lines[i] = QString(QChar(0x3000));
    const QString memo = lines.join('\n');
    setFieldText(n, memo);
    state(n).previous = memo;
    if (f->row.dstSort > 0)
        writeWorking(f->row.dstSort, text::trimmed(memo));
}

LeaveResult KeyInController::chooseOption(int k, int index) {
    const InputField* f = fieldRow(k);
    const InputStep* step = f ? f->stepNamed(kComboBoxOp) : nullptr;
    // Without a combo step, or with an index outside its options, nothing changes and an empty
    // result comes back.
    if (!step || index < 0 || index >= step->options.size())
        return {};
    const int c = f->row.dstSort;
    state(k).option = index;
    int focusField = 0; // 0: step 5 decides
    int fEnd = 0;
    // Any pl3 other than "0" stores the option's text. With "0", the field holds the 1-based
    // option number and the option may show or hide the fields that follow.
    if (step->pl3 != QLatin1String("0")) {
        setFieldText(k, step->options[index]);
        writeWorking(c, fieldText(k));
    } else {
        setFieldText(k, QString::number(index + 1));
        writeWorking(c, fieldText(k));
        const QList<PrintItemRef>& items = m_ii.printItems;
        int head = -1;
        for (int i = 0; i < items.size() && c > 0; ++i)
            if (items[i].dstSort == c) {
                head = i;
                break;
            }
        // fEnd becomes one past the last extra field. It is k + 2 for the first extra item and one
        // more for each following one, unless a later item of the same group sets it to that
        // item's field. For example, k = 5 with two extra items gives fEnd = 8, which covers
        // fields 6 and 7.
        if (head >= 0) {
            const QString g = items[head].qrName;
            const int s = items[head].dsSort;
            bool first = true;
            for (int i = head + 1; i < items.size(); ++i) {
                if (items[i].groupField == g) {
                    fEnd = m_ii.fieldWithDstSort(items[i].dstSort);
                    break;
                }
                if (!items[i].extraField.isEmpty()) {
                    fEnd = first ? k + 2 : fEnd + 1;
                    first = false;
                }
            }
            if (fEnd - 1 > k) {
                for (int i = k + 1; i <= fEnd - 1; ++i)
                    setFieldVisible(i, false);
                const PrintItemRef* option = nullptr;
                for (const PrintItemRef& p : items)
                    if (p.dsSort == s + index) {
                        option = &p;
                        break;
                    }
                QList<PrintItemRef> shown;
                if (option)
                    for (const PrintItemRef& p : items)
                        if (p.extraField == option->qrName)
                            shown << p;
                // The fields belonging to the chosen option, found through the item at dsSort s +
                // index, are shown in working-column order. The first one takes the focus, and
                // leaving waits for it.
                std::sort(shown.begin(), shown.end(),
                          [](const PrintItemRef& a, const PrintItemRef& b) { return a.dstSort < b.dstSort; });
                for (const PrintItemRef& p : shown)
                    if (const int n = m_ii.fieldWithDstSort(p.dstSort)) {
                        setFieldVisible(n, true);
                        if (!focusField)
                            focusField = n;
                    }
                if (focusField) {
                    requestFocus(focusField);
                    return {};
                }
                // With no field shown, the last field of the range is left at once, and its result
                // is not returned.
                exitHandling(fEnd - 1);
            }
        }
    }
    // This branch also covers a range that ends at k itself (fEnd - 1 == k), which focuses and
    // leaves field k.
    if (fEnd >= 1 && isReachable(fEnd - 1)) {
        requestFocus(fEnd - 1);
        return exitHandling(fEnd - 1);
    }
    // Used when there is no range, including every text-storing box: field k is focused and left
    // here.
    if (fEnd < 1) {
        requestFocus(k);
        return exitHandling(k);
    }
    return {};
}

void KeyInController::AcButPrintAdd() {
    if (m_prt)
        m_prt->_AnnexEmpty = false;
    if (m_ii.fieldCount() == 0)
        return;
    _FormBankShow = true;
    // Option indices are reset to -1, and only the fields that had text send a change
    // notification. With persistence, DST is rebuilt with the single row ITEM_NO 1.
    if (_PreviewClear) {
        for (int n = 1; n <= m_fields.size(); ++n) {
            state(n).option = -1;
            if (!state(n).text.isEmpty()) {
                state(n).text.clear();
                changed(n);
            }
        }
        for (QString& v : m_working)
            v.clear();
        _TWDate.clear();
        if (m_persist) {
            m_dm.AcDSDelAll();
            m_dm.executeWith(m_dm.CDSDST, "DELETE FROM DST ");
            m_dm.executeWith(m_dm.CDSDST, "INSERT INTO DST (ITEM_NO) VALUES (1)");
            m_dm.AcDSTShow();
        }
    }
    // The first field is requested only when it is reachable; otherwise nextField(0) picks the
    // start.
    m_focusRequest = isReachable(1) ? 1 : 0;
}

// ---- key-in source row ------------------------------------------------------------------------

QStringList KeyInController::keyInSourceRow() {
    QStringList row;
    // The texts are untrimmed and limited to the first kColumnCount fields. The row is empty only
    // when _FormBankShow is false, and the flag is set afterwards, so later calls fill it.
    if (_FormBankShow)
        for (int n = 1; n <= m_fields.size() && n <= rows::kColumnCount; ++n)
            row << state(n).text;
    _FormBankShow = true;
    return row;
}

void KeyInController::rocDateCheck(QStringList& source) const {
    for (const InputField& f : m_ii.fields) {
        // Only fields with the no-delimiter date step, whose number falls inside the source row,
        // are rewritten. The value is read from the field text, not from the source cell.
        if (!f.stepNamed(kRocDateOp) || f.number > source.size())
            continue;
        const QString value = text::trimmed(field(f.number).text);
        if (value.isEmpty())
            continue;
        const text::DateReading d = text::readDate(value, f.row.caption);
        if (!d.ok())
            throw quillon::InputError(d.error);
        // A Minguo year/month/day keeps its month and day as written (113/05/01 is 2024/05/01).
        const qsizetype slash = value.indexOf(QLatin1Char('/'));
        // plain needs the Minguo calendar, exactly two slashes, a first slash after position 0 and
        // at most six characters from it on. Then "113/5/1" becomes "2024/5/1" as written.
        const bool plain = d.calendar == text::Calendar::Minguo && slash > 0 &&
                           value.count(QLatin1Char('/')) == 2 && value.size() - slash <= 6;
        source[f.number - 1] =
            plain ? QString::number(d.date.year()) + value.mid(slash) : text::gregorianDateText(d.date);
    }
}

void KeyInController::showKeyInSource(const QStringList& source) {
    for (const InputField& f : m_ii.fields) {
        const int n = f.number;
        const QString value = source.value(n - 1);
        setFieldText(n, value);
        const QString trimmedValue = text::trimmed(value);
        if (const InputStep* box = f.stepNamed(kComboBoxOp); box && !trimmedValue.isEmpty()) {
            // With pl3 "0", the stored number minus one is the option, and non-numbers give -1.
            // Otherwise the option is the text's index among the options, -1 when absent. changed
            // is called even when the text was unchanged, so the option is shown.
            if (box->pl3 == QLatin1String("0")) {
                bool ok = false;
                const int v = trimmedValue.toInt(&ok);
                state(n).option = ok ? v - 1 : -1;
            } else {
                state(n).option = int(box->options.indexOf(trimmedValue));
            }
            changed(n);
        }
        if (f.stepNamed(kRocDateOp) && !trimmedValue.isEmpty()) {
            const text::DateReading d = text::readDate(trimmedValue, f.row.caption);
            // A readable date is shown in Minguo form; an unreadable one stays as loaded.
            if (d.ok())
                setFieldText(n, text::minguoDateText(d.date));
            _TWDate.clear();
        }
    }
    // Fields with the copies step go through exit handling, so their exit steps run on the loaded
    // text.
    for (const InputField& f : m_ii.fields)
        if (f.stepNamed(kCopiesOp))
            exitHandling(f.number);
}

} // namespace entry
