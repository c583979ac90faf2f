/*
 * Runs a keyed-in print of several copies and leaves one key-in source row per printed form, so
 * that each form files its own print record. printKeyInCopies sets the library's copy count and
 * monthly flag, and chooses between printer copies of one form and multiplied working rows. When
 * the print is not monthly it numbers the marked field, then calls the caller's steps in order.
 * spreadKeyInSource runs between filling the source and printing. FormNumRestore saves _FormNum on
 * entry and writes it back from its destructor, so an error raised anywhere in the call restores
 * it too.
 */
#include "KeyInCopies.h"

#include "PrintRecords.h"
#include "data/RowTables.h"
#include "platform/base/Error.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace records {

using fb::Value;
using processing::InputField;

namespace {

// The copies value holds for one print: the data module's copy count is put back however the
// print ends.
class FormNumRestore {
public:
    explicit FormNumRestore(TDM& dm) : m_dm(dm), m_value(dm.tpl._FormNum) {}
    ~FormNumRestore() { m_dm.tpl._FormNum = m_value; }
    FormNumRestore(const FormNumRestore&) = delete;
    FormNumRestore& operator=(const FormNumRestore&) = delete;

private:
    TDM& m_dm;
    int m_value;
};

// The registered blank numbers for forms 2 ... forms: those after the number shown on the first
// form, in registration order. The first form keeps the number shown; with none shown, every
// form takes a blank number.
QStringList handedOutNumbers(TDM& dm, const QString& shown, int forms) {
    const processing::RecordOwner owner = processing::currentRecordOwner(dm);
    fb::Connection& conn = dm.SQLConnection1;
    const QString where = "WHERE COUNTRYSN = " + dm.templateFilter() + owner.filter();
    // Stays -1 when no number is shown or the shown number has no record; the blank query then
    // admits every item number above -1.
    qint64 after = -1;
    if (!shown.isEmpty()) {
        const fb::Result r = conn.execute("SELECT FIRST 1 ITEMNO FROM PRTRECORD " + where +
                                              " AND FORMCODE = ? ORDER BY ITEMNO",
                                          {Value(shown)});
        if (!r.rows.isEmpty())
            after = r.rows[0][0].toInt64().value_or(-1);
    }
    const fb::Result blanks = conn.execute("SELECT FORMCODE FROM PRTRECORD " + where +
                                               " AND FORMSTATE = ? AND ITEMNO > ? ORDER BY ITEMNO, FORMNO",
                                           {Value(kBlank), Value(after)});
    QStringList numbers;
    if (!shown.isEmpty())
        numbers << shown;
    // Stops at `forms` numbers and skips duplicates, so a shown number that is also listed as
    // blank is not handed out twice. Example: shown A5, forms 3 and blanks A6, A7, A8 give A5, A6,
    // A7.
    for (const fb::Row& row : blanks.rows) {
        if (numbers.size() >= forms)
            break;
        const QString n = text::trimmed(row[0].toString());
        if (!numbers.contains(n))
            numbers << n;
    }
    // Raised before spreadKeyInSource opens its transaction, so the source rows are left as they
    // were.
    if (numbers.size() < forms)
        throw quillon::InputError(TFormDataDPLib::kTooFewNumbers);
    return numbers;
}

} // namespace

void spreadKeyInSource(TDM& dm, int forms, bool monthly) {
    fb::Connection& conn = dm.SQLConnection1;
    // Only the first source row, by ITEM_NO, is spread; with no source row nothing is written.
    const fb::Result source =
        conn.execute("SELECT FIRST 1 " + dm._DSTFields170 + " FROM DSTSRC ORDER BY ITEM_NO");
    if (source.rows.isEmpty())
        return;
    QList<Value> first = source.rows[0];
    const fb::Result work = conn.execute("SELECT " + dm._DSTFields170 + " FROM DST ORDER BY ITEM_NO");
    const QList<InputField> fields = processing::inputFields(dm);

    // Source column -> working column whose value each form prints.
    QList<std::pair<int, int>> perForm;
    // Pairs the key-in column (the field's order) with the marked working column, so each form
    // prints its own working row's numbered or monthly value; with no marked column perForm stays
    // empty.
    const processing::MarkedColumn marked = processing::markedColumn(dm, monthly ? "AcMonthly" : "AcIInc");
    if (marked.column > 0)
        for (const InputField& f : fields)
            if (f.dstSort == marked.column && f.order > 0)
                perForm << std::pair{f.order, marked.column};

    // k is the key-in column of the form-number field; kWork is the working column of the input
    // field in that key-in column, the last such field winning, 0 when none.
    const int k = processing::formCodeField(dm);
    int kWork = 0;
    for (const InputField& f : fields)
        if (f.order == k)
            kWork = f.dstSort;
    QStringList numbers;
    if (k > 0 && forms > 1 && processing::formNumbersRegistered(dm))
        numbers = handedOutNumbers(dm, text::trimmed(first[k].toString()), forms);

    // The delete, the inserts and the DST updates are committed together, after the last form.
    fb::Transaction tx(conn);
    conn.execute("DELETE FROM DSTSRC");
    // One marker for ITEM_NO and one per working column, matching the _DSTFields170 list.
    QStringList marks(rows::kColumnCount + 1, "?");
    const QString insert = "INSERT INTO DSTSRC (" + dm._DSTFields170 + ") VALUES (" + marks.join(',') + ")";
    for (int j = 1; j <= forms; ++j) {
        QList<Value> row = first;
        row[0] = Value(j);
        // Forms past the last working row reuse that row; with no working rows w is -1 and the
        // first source row's values stay. Example: 3 working rows and form 5 give w = 2.
        const int w = std::min(j, int(work.rows.size())) - 1; // the working row of this form
        for (const auto& [src, col] : perForm)
            if (w >= 0)
                row[src] = work.rows[w][col];
        if (!numbers.isEmpty()) {
            row[k] = Value(numbers[j - 1]);
            // The form's number also goes into the working row that feeds that column, only for
            // forms that have a working row.
            if (kWork > 0 && j <= work.rows.size())
                conn.execute("UPDATE DST SET " + rows::columnName(kWork) + " = ? WHERE ITEM_NO = ?",
                             {Value(numbers[j - 1]), work.rows[j - 1][0]});
        }
        conn.execute(insert, row);
    }
    tx.commit();
    dm.AcDSTShow();
    dm.AcDSTSRCShow();
}

void printKeyInCopies(TFormDataDPLib& lib, const CopiesRequest& request, const KeyInPrintSteps& steps) {
    TDM& dm = lib.dm();
    const FormNumRestore restore(dm);
    // Copies below 1 count as 1; _Copies multiplies by the template's form count, e.g. 3 copies of
    // a 2-form template give 6.
    const int copies = std::max(1, request.copies);
    lib._Copies = copies * std::max(1, dm.tpl._FormNum);
    lib._Monthly = request.monthly;

    const int inputCount = int(processing::inputFields(dm).size());
    const bool handsOutNumbers = processing::formCodeField(dm) > 0 && processing::formNumbersRegistered(dm);
    int forms = 1;
    if (copies > 1) {
        // Printer copies of one form only with at most one input field, no monthly spread and no
        // registered numbers to hand out; otherwise each form needs its own working row.
        if (inputCount < 2 && !request.monthly && !handsOutNumbers) {
            // One form, printed that many times by the printer; each copy is recorded.
            dm.tpl._FormNum = copies;
            forms = copies;
        } else {
            lib.AcCopiesDST();
            if (request.monthly)
                lib.AcMonthlyDST();
            forms = lib._Copies;
        }
    }
    if (!request.monthly)
        lib.AcIIncDST();

    if (steps.fillSource)
        steps.fillSource();
    spreadKeyInSource(dm, forms, request.monthly);
    // An error raised by print skips newEntry and nextFormCode; the restore still runs.
    if (steps.print)
        steps.print();
    if (steps.newEntry)
        steps.newEntry();
    if (request.monthly && steps.nextFormCode)
        steps.nextFormCode();
}

} // namespace records
