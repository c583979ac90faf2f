#pragma once
// The key-in without widgets: the fields of the selected template's input interface, their texts,
// visibility, previous values and parameters, the working row, and what happens when a field is
// entered, changed, clicked or left, when an option is chosen and when a new entry starts.
//
// The screen (FrmKeyinLib) turns widget events into these calls and shows what they change; the
// command line (KeyInBatch) calls them line by line. Field numbers count from 1.
//
// Working row: the controller keeps the row (DST, ITEM_NO 1) in memory. With persistence on (the
// screen) every write goes to the database at once; with it off (the command line) the caller
// collects the rows and writes them itself.

#include "InputInterface.h"
#include "InputOps.h"
#include "KeyInLayout.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TDM;
class TFormPrt;

namespace entry {

// What leaving a field came to.
struct LeaveResult {
    bool refused = false; // the entry was refused: a step set _AcErr, failed, or kept the focus
    QString reason;       // why (a step's message or error), when refused
};

enum class LetterCase { AsTyped, Upper, Lower };

struct FieldState {
    QString text;
    bool visible = true;
    bool enabled = true;
    bool hasControl = false; // left out of the automatic layout (SAVECHECK) when false
    QString previous;        // the text the field had when it was last left (help keyword)
    QString hint;            // the parameter some operations read (set while building)
    int option = -1;         // the option box's selection, -1 none
    int maxLength = 0;       // the most characters that may be typed, 0 no limit
    LetterCase letterCase = LetterCase::AsTyped; // what typed letters become
};

class KeyInController {
public:
    explicit KeyInController(TDM& dm, TFormPrt* prt = nullptr);

    TDM& dm() { return m_dm; }
    TFormPrt* prt() { return m_prt; }

    // ---- template --------------------------------------------------------------------------
    // AcFormDBGrid: the current ACCOUNT row (when open and positioned) and FORM row become the
    // selection; the print items are loaded for the account's own definition, else "PATTERN";
    // the template's attributes are applied. `noItems` is told when there are still none (once
    // per chosen template: _FormItemShowNum), and then `noItems` runs (the item designer) and the
    // items are read again.
    void AcFormDBGrid();
    std::function<void()> noItems;
    // AcCreateItem: reads the input interface, lays it out and starts a new entry. Unknown step
    // names are reported through `notice`, once per template selection.
    void AcCreateItem();
    const InputInterface& inputInterface() const { return m_ii; }
    const KeyInLayout& layout() const { return m_layout; }
    int fieldCount() const { return m_ii.fieldCount(); }

    // ---- field events ----------------------------------------------------------------------
    void enter(int n);                          // EditEnter
    void change(int n, const QString& text);    // EditChange (the text as typed)
    void click(int n);                          // EditClick
    LeaveResult leave(int n);                   // EditExit
    void memoEnter(int n);                      // MemoEnter
    void memoLeave(int n);                      // MemoExit
    LeaveResult chooseOption(int n, int index); // ComboBoxChange
    void AcButPrintAdd();                       // a new entry

    // ---- fields ----------------------------------------------------------------------------
    const FieldState& field(int n) const;
    QString fieldText(int n) const { return field(n).text; }
    // Sets a field's text without any event (the screen mirrors what the user typed).
    void setFieldText(int n, const QString& text);
    void setFieldVisible(int n, bool visible);
    void setFieldEnabled(int n, bool enabled);
    // Sets the text a field had when it was last left (the serial steps start from it).
    void setPrevious(int n, const QString& text);
    // Sets a field's text as a step does: shown, and written into the field's working-row column
    // (its DSTSORT, when above 0). Every step changes texts through this.
    void writeField(int n, const QString& text);
    // A typed text as the field takes it: letters in the field's case.
    QString typedText(int n, const QString& text) const;
    bool isReachable(int n) const {
        return hasField(n) && field(n).hasControl && field(n).visible && field(n).enabled;
    }
    bool hasField(int n) const { return n >= 1 && n <= m_fields.size(); }
    // The field after n that the focus goes to: a step's request for a later field, else the
    // next visible one; 0 when there is none.
    int nextField(int n) const;

    // ---- working row -----------------------------------------------------------------------
    const QStringList& workingRow() const { return m_working; } // A1 ... A170
    void setWorkingValue(int column, const QString& value);
    void setPersistent(bool on) { m_persist = on; }
    bool persistent() const { return m_persist; }

    // ---- key-in source row -----------------------------------------------------------------
    // The values AcKeyInTEditToDSTSRC copies: A1 ... An the field texts (when _FormBankShow).
    QStringList keyInSourceRow();
    // AcRocDateCheck on those values: Minguo dates of the fields with an AcDNoDelimiterRocDate
    // step become Gregorian. A text that is no valid date raises quillon::InputError naming the
    // field.
    void rocDateCheck(QStringList& source) const;
    // AcIIDataShowForDSTSrc on given values (the key-in source row).
    void showKeyInSource(const QStringList& source);

    // ---- for the steps ---------------------------------------------------------------------
    void message(const QString& text); // a step's message to the user
    // A step's message that keying in without a user cannot get past (a refused formula, a sum set
    // up wrongly, an amount out of range, a refused lookup or customer write, no form number left):
    // shown like a message (with its title and a warning icon when given), and collected, so that
    // the command line refuses the line.
    void alert(const QString& text, const QString& title = {}, bool warning = false);
    const QStringList& alerts() const { return m_alerts; }
    void clearAlerts() { m_alerts.clear(); }
    void requestFocus(int n) { m_focusRequest = n; }
    int focusRequest() const { return m_focusRequest; }
    void clearFocusRequest() { m_focusRequest = 0; }
    // The field whose text is to be shown selected (when it has the focus next); 0 none.
    void requestSelect(int n) { m_selectRequest = n; }
    int selectRequest() const { return m_selectRequest; }
    void clearSelectRequest() { m_selectRequest = 0; }
    // Now, by the clock (the system clock unless `clock` is set).
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    // The copies of the print sequence a step has set (AcLCopies); 0 when none has.
    void setCopies(int copies);
    int copies() const { return m_copies; }
    void clearCopies() { m_copies = 0; }

    // ---- hooks -----------------------------------------------------------------------------
    std::function<void(const QString&)> onMessage; // a message to show
    // An alert to show; when unset, onMessage shows its text.
    std::function<void(const QString& title, const QString& text, bool warning)> onAlert;
    std::function<void()> onCustomersChanged;    // a customer was inserted or updated
    std::function<void(const QString&)> notice;  // unknown steps, no print items
    std::function<void(int)> onFieldChanged;     // text, visibility or option of field n changed
    std::function<void(StepContext&)> runLookup; // lookups ("ACSQL..."), when they are built
    std::function<void(int)> onCopies;           // a step set the copies of the print sequence
    std::function<QDateTime()> clock;            // tests set the time the steps see

    // ---- the selection as the fill-in steps read it (set by AcFormDBGrid) ---------------------
    QString accountCorpNo; // the chosen account's institution code (ACCOUNT.CORPNO)
    QString formCorpName;  // the template's institution name (FORM.CORP)

    // ---- state fields ----------------------------------------------------------------------
    int _TEdit = 0; // the current field
    QString _LeaveEdit;
    int _IIDSTSort = 0;
    int _DSTFieldNO = 0;
    int _KeyinColumn = 1;
    bool _FormBankShow = false;
    bool _PreviewClear = true;
    int _FormItemShowNum = 0;
    QString _AcFormCodeInIIOrder = QStringLiteral("未設定");
    bool _AcErr = false;
    bool blAcEJumpAddress = false;
    std::array<QString, 16> _KeepEditText; // kept values of fields 1 to 15 (index 0 unused)
    QString _TWDate;
    // Lookups and the customer they may write (see ops/CustomerOps.cpp).
    bool _Mergen = false;      // the last lookup ended in a merge: no customer write at print
    bool _AddQuery = false;    // a customer number not found: a new customer is being keyed in
    bool _GetCustomer = false; // the last lookup found its row
    QString _SQLQueryData1;    // the lookup of the new customer (its AC); empty: update
    QString _SQLQueryData2;    // the name of the field that started it
    QString _AC;               // the lookup last read
    int _IIKeyNum = 0;         // the lookup block: first field, 0 when closed
    int _IIItemNum = 0;        // its last field
    int _IIKeyValue = 0;       // the fields of the block left so far (from 1)
    int _EditEnterNo = 0;      // the field last left while a block was open
    int _EditRange = 0;        // the field of the last lookup

private:
    void runSteps(int n, StepTiming timing);
    void runStep(int n, const InputStep& step);
    void writeWorking(int dstSort, const QString& value);
    // Runs the exit steps; false when the entry was refused and the field emptied.
    bool exitSteps(int n, LeaveResult& result);
    FieldState& state(int n);
    const InputField* fieldRow(int n) const { return m_ii.field(n); }
    void changed(int n);
    // Leaving a field: its steps (fieldLeft), then the lookup block.
    LeaveResult exitHandling(int n);
    LeaveResult fieldLeft(int n);

    TDM& m_dm;
    TFormPrt* m_prt;
    InputInterface m_ii;
    KeyInLayout m_layout;
    QList<FieldState> m_fields;
    QStringList m_working;
    bool m_persist = true;
    bool m_unknownListed = false;
    int m_focusRequest = 0;
    int m_selectRequest = 0;
    int m_copies = 0;
    QStringList m_stepMessages; // messages of the steps of the event being handled
    QStringList m_alerts;       // alerts since the caller last cleared them
};

} // namespace entry
