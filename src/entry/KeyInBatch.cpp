/*
 * Keys in table lines through a KeyInController the way the screen would. keyInColumns turns the
 * header cells into field numbers, and keyInLines walks each line's fields in nextField order: it
 * enters each field, then types into it, chooses an option or clicks, and then leaves it. After
 * the walk it checks alerts, unreached cells and column widths, then collects the working row, the
 * key-in source row and the copies. The controller's message and change hooks are swapped for the
 * run and put back by a guard object, even when a line is refused. Every refusal goes through
 * refuse as a quillon::InputError naming the line.
 */
#include "KeyInBatch.h"

#include "KeyInController.h"
#include "data/RowTables.h"
#include "ops/Ops.h"
#include "platform/base/Error.h"
#include "platform/base/Interrupt.h"
#include "platform/text/Text.h"
#include "processing/FrmDataDPLib.h"
#include "records/FormNoClaim.h"

#include <QHash>

namespace entry {

namespace {

[[noreturn]] void refuse(int line, const QString& caption, const QString& why) {
    if (caption.isEmpty())
        throw quillon::InputError(QString("第 %1 行：%2").arg(line).arg(why));
    throw quillon::InputError(QString("第 %1 行「%2」：%3").arg(line).arg(caption, why));
}

// Falls back to the field's ICNAME when its caption is blank, and gives an empty text for a number
// that has no field.
QString captionOf(const KeyInController& keyIn, int n) {
    const InputField* f = keyIn.inputInterface().field(n);
    if (!f)
        return {};
    return f->row.caption.isEmpty() ? f->row.icname : f->row.caption;
}

// Click steps are those whose names start with "AcM" (see timingOf).
bool hasClickSteps(const InputField& f) {
    for (const InputStep& s : f.steps)
        if (timingOf(s.ac) == StepTiming::Click)
            return true;
    return false;
}

// A number handed out on this line and then replaced by a typed one goes back at once.
void releaseUnused(records::FormNoClaims* claims, const QStringList& claimedBefore, int formCodeField,
                   const QStringList& source) {
    if (!claims)
        return;
    const QString used = formCodeField >= 1 && formCodeField <= source.size()
                             ? text::trimmed(source[formCodeField - 1])
                             : QString();
    // Only codes claimed during this line are released, and the code the form-code field (1-based)
    // ended with is kept. For example, claims {A} before the line and {A, B, C} after it, with the
    // field holding C, release B alone. An out-of-range field number keeps no code.
    for (const QString& code : claims->codes())
        if (!claimedBefore.contains(code) && code != used)
            claims->release(code);
}

} // namespace

// Header cells are trimmed and compared exactly with ICNAME and caption. An empty cell matches
// nothing and is refused. A field whose ICNAME equals its caption counts once, so it is not
// ambiguous.
QList<int> keyInColumns(const InputInterface& ii, const QStringList& header) {
    QList<int> columns;
    for (int i = 0; i < header.size(); ++i) {
        const QString name = text::trimmed(header[i]);
        QList<int> matches;
        for (const InputField& f : ii.fields)
            if (!name.isEmpty() && (f.row.icname == name || f.row.caption == name) &&
                !matches.contains(f.number))
                matches << f.number;
        if (matches.isEmpty())
            refuse(1, {}, QString("第 %1 欄「%2」不是這個範本的輸入欄位").arg(i + 1).arg(name));
        if (matches.size() > 1)
            refuse(1, {}, QString("第 %1 欄「%2」同時是幾個輸入欄位的名稱，無法分辨").arg(i + 1).arg(name));
        // Two header cells naming the same field are refused, so the result holds distinct field
        // numbers, and entry i belongs to header cell i.
        if (columns.contains(matches.first()))
            refuse(1, {}, QString("第 %1 欄「%2」重複了前面的欄位").arg(i + 1).arg(name));
        columns << matches.first();
    }
    return columns;
}

KeyInRows keyInLines(KeyInController& keyIn, const QList<int>& columns, const QList<QStringList>& lines,
                     int firstLine, const std::function<int(int)>& columnWidth, bool printing) {
    KeyInRows out;
    QStringList messages;
    // The controller's hooks point here while the lines are keyed in, and back when done.
    struct Hooks {
        // Saves both hooks; the destructor restores them on every exit path, including the
        // InputError thrown by refuse.
        explicit Hooks(KeyInController& k) : keyIn(k), message(k.onMessage), fieldChanged(k.onFieldChanged) {}
        Hooks(const Hooks&) = delete;
        Hooks& operator=(const Hooks&) = delete;
        KeyInController& keyIn;
        decltype(KeyInController::onMessage) message;
        decltype(KeyInController::onFieldChanged) fieldChanged;
        ~Hooks() {
            keyIn.onMessage = message;
            keyIn.onFieldChanged = fieldChanged;
        }
    } hooks(keyIn);
    keyIn.onMessage = [&messages](const QString& m) { messages << m; };
    keyIn.onFieldChanged = nullptr;
    // With _PreviewClear set, AcButPrintAdd clears the field texts, options and working row at the
    // start of each line, so no line inherits the previous one's values.
    keyIn._PreviewClear = true;
    // Numbers handed out in this run are claimed (records::FormNoClaims): each line sees the lines
    // before it as printed.
    records::FormNoClaims* claims = records::FormNoClaims::active(keyIn.dm());
    const int formCodeField = claims ? processing::formCodeField(keyIn.dm()) : 0;
    for (int l = 0; l < lines.size(); ++l) {
        quillon::checkStop();
        const int line = firstLine + l;
        const QStringList& cells = lines[l];
        // A line may have fewer cells than the header; the missing cells read as empty through
        // cellOf.value.
        if (cells.size() > columns.size())
            refuse(line, {}, QString("有 %1 欄，比標題列的 %2 欄多").arg(cells.size()).arg(columns.size()));
        QHash<int, QString> cellOf;
        for (int i = 0; i < cells.size(); ++i)
            cellOf.insert(columns[i], cells[i]);

        // Snapshot taken before the line's steps run, so releaseUnused can tell which codes this
        // line claimed.
        const QStringList claimedBefore = claims ? claims->codes() : QStringList();
        keyIn.AcButPrintAdd();
        keyIn.clearCopies();
        QList<int> reached;
        // AcButPrintAdd requests field 1 when it is reachable; otherwise the walk starts at the
        // first reachable field.
        int f = keyIn.focusRequest() ? keyIn.focusRequest() : keyIn.nextField(0);
        keyIn.clearFocusRequest();
        while (f > 0) {
            reached << f;
            const QString caption = captionOf(keyIn, f);
            // Messages and alerts are reset for each field, so the checks below judge only this
            // field's steps.
            messages.clear();
            keyIn.clearAlerts();
            keyIn.enter(f);
            const QString cell = cellOf.value(f);
            LeaveResult result;
            bool left = false;
            const InputField* field = keyIn.inputInterface().field(f);
            if (!cell.isEmpty() && field->hasComboBox()) {
                const QStringList options = field->stepNamed(QStringLiteral("AcVComboBox"))->options;
                // The trimmed cell must equal one option exactly. chooseOption runs the exit
                // handling itself; when it moves the focus to a later field, f is not left a
                // second time.
                const int index = int(options.indexOf(text::trimmed(cell)));
                if (index < 0)
                    refuse(line, caption,
                           QString("沒有「%1」這個選項（可選：%2）").arg(cell, options.join("、")));
                result = keyIn.chooseOption(f, index);
                left = keyIn.focusRequest() > f;
            } else if (!cell.isEmpty() && hasClickSteps(*field)) {
                // One click on the empty field.
                keyIn.setFieldText(f, QString());
                // Only whether the cell is non-empty matters here; its text is not typed in.
                keyIn.click(f);
            } else if (!cell.isEmpty()) {
                // A maxLength of 0 means no limit. A longer cell refuses the line rather than
                // being cut.
                const int most = keyIn.field(f).maxLength;
                if (most > 0 && cell.size() > most)
                    refuse(line, caption, QString("%1 個字，這一欄最多 %2 個字").arg(cell.size()).arg(most));
                keyIn.change(f, cell);
            }
            if (!result.refused && !left)
                result = keyIn.leave(f);
            if (result.refused)
                refuse(line, caption, result.reason);
            if (!keyIn.alerts().isEmpty())
                refuse(line, caption, keyIn.alerts().join("；"));
            // Running out of form numbers arrives as a plain message but still refuses the line.
            // Every other message becomes a warning that names the line and the field.
            for (const QString& m : messages)
                if (m == records::kNoNumberLeft)
                    refuse(line, caption, "已無票號可用，請先執行「記錄 > 領用登錄」");
            for (const QString& m : messages)
                out.warnings << QString("第 %1 行「%2」：%3").arg(line).arg(caption, m);
            // nextField honours a focus request only beyond f. The request is cleared afterwards,
            // so it cannot steer the next field.
            const int next = keyIn.nextField(f);
            keyIn.clearFocusRequest();
            f = next;
        }
        // A non-empty cell whose field was never entered on this line refuses the line.
        for (auto it = cellOf.constBegin(); it != cellOf.constEnd(); ++it)
            if (!it.value().isEmpty() && !reached.contains(it.key()))
                refuse(line, captionOf(keyIn, it.key()),
                       "輸入時到不了這一欄（欄位未顯示、停用或被跳過），不能填值");

        if (printing) {
            try {
                ops::customerWriteAtPrint(keyIn);
            } catch (const quillon::Interrupted&) {
                throw;
            } catch (const quillon::Error& e) {
                refuse(line, {}, "客戶資料無法存檔：" + e.message());
            }
        }
        // Releases unused numbers before the date check, which can refuse the line. rocDateCheck
        // rewrites date cells in place, and its error is given the line number.
        QStringList source = keyIn.keyInSourceRow();
        releaseUnused(claims, claimedBefore, formCodeField, source);
        try {
            keyIn.rocDateCheck(source);
        } catch (const quillon::InputError& e) {
            refuse(line, {}, e.message());
        }
        const QStringList& working = keyIn.workingRow();
        // Each working column k is checked against columnWidth(k), and the error names the field
        // writing to that column. Source cell n is checked against the same width function by
        // field number.
        for (int k = 1; k <= rows::kColumnCount; ++k) {
            const QString& v = working[k - 1];
            if (!v.isEmpty() && rows::charLength(v) > columnWidth(k)) {
                const int n = keyIn.inputInterface().fieldWithDstSort(k);
                refuse(line, captionOf(keyIn, n),
                       QString("%1 個字，超過工作欄 %2 的 %3 個字")
                           .arg(rows::charLength(v))
                           .arg(rows::columnName(k))
                           .arg(columnWidth(k)));
            }
        }
        for (int n = 1; n <= source.size(); ++n)
            if (rows::charLength(source[n - 1]) > columnWidth(n))
                refuse(line, captionOf(keyIn, n),
                       QString("%1 個字，超過輸入欄 %2 的 %3 個字")
                           .arg(rows::charLength(source[n - 1]))
                           .arg(rows::columnName(n))
                           .arg(columnWidth(n)));
        // The three lists stay parallel, with one entry per keyed-in line.
        out.working << working;
        out.source << source;
        out.copies << keyIn.copies();
    }
    return out;
}

} // namespace entry
