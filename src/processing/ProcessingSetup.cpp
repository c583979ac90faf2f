/*
 * Reads and edits a form template's processing chain: its processing steps (DATAPROC) and
 * print-control steps (PRTPROC), each attached to one item of the template. Both kinds have the
 * same layout under different table and column names, so each statement is built from the name set
 * that `tablesOf` picks for the step's kind. Every query is limited to the template by
 * `kTemplateWhere` with `templateParams()` bound in the same order (country, corp, form). Each
 * change runs in an `fb::Transaction` and is committed at the end of its method. A step is found
 * by its number (DPNO or PPNO) under its item.
 */
#include "ProcessingSetup.h"

#include "platform/dataset/Dataset.h"
#include "platform/text/Text.h"

using fb::Value;

namespace processing {

namespace {

// The three placeholders take `templateParams()` in this order. The trailing blank lets callers
// append "AND ..." directly.
const QString kTemplateWhere = QStringLiteral(" WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? ");

// The names that differ between processing steps and print-control steps. Each statement picks
// them by the step's kind.
struct Tables {
    QString steps;   // DATAPROC / PRTPROC
    QString number;  // DPNO / PPNO
    QString item;    // DCFIELDNAME / PCFIELDNAME
    QString sort;    // DPSORT / PPSORT
    QString catalog; // DATACTRL / PRTCTRL
};

Tables tablesOf(StepKind kind) {
    if (kind == StepKind::Processing)
        return {"DATAPROC", "DPNO", "DCFIELDNAME", "DPSORT", "DATACTRL"};
    return {"PRTPROC", "PPNO", "PCFIELDNAME", "PPSORT", "PRTCTRL"};
}

// Takes the steps of one kind from a dataset that is already loaded, reading rows 1 to recordCount
// in order. A dataset that is not open adds nothing.
void appendSteps(QList<ChainStep>& out, const ds::Dataset& d, StepKind kind, const char* number) {
    if (!d.isOpen())
        return;
    const int no = d.fieldIndex(number), caption = d.fieldIndex("CAPTION"), ac = d.fieldIndex("AC"),
              p1 = d.fieldIndex("P1"), p2 = d.fieldIndex("P2");
    for (int r = 1; r <= d.recordCount(); ++r) {
        ChainStep s;
        s.kind = kind;
        // A null step number becomes 0. P1 and P2 are kept untrimmed, as stored.
        s.no = d.valueAt(r, no).toInt64().value_or(0);
        s.caption = text::trimmed(d.valueAt(r, caption).toString());
        s.ac = text::trimmed(d.valueAt(r, ac).toString());
        s.p1 = d.valueAt(r, p1).toString();
        s.p2 = d.valueAt(r, p2).toString();
        out << s;
    }
}

} // namespace

// The prefix keeps a processing step and a print-control step with the same number distinct, for
// example "DP:3" and "PP:3".
QString ChainStep::id() const {
    return (kind == StepKind::Processing ? QStringLiteral("DP:") : QStringLiteral("PP:")) +
           QString::number(no);
}

// All processing steps come first, then all print-control steps, each in its dataset's row order.
QList<ChainStep> stepsOf(const ds::Dataset& dataProc, const ds::Dataset& prtProc) {
    QList<ChainStep> out;
    appendSteps(out, dataProc, StepKind::Processing, "DPNO");
    appendSteps(out, prtProc, StepKind::PrintControl, "PPNO");
    return out;
}

QList<QPair<QString, QString>> dateSampleCaptions(const QDate& today) {
    // The ROC year is the year minus 1911, so 2000 gives 89. Month and day are not zero-padded.
    const QString y = QString::number(today.year()), m = QString::number(today.month()),
                  d = QString::number(today.day()), r = QString::number(today.year() - 1911);
    const QString start = y + "/" + m + "/" + d + "  -->  ";
    return {{"AcDateSymbol", start + r + "-" + m + "-" + d},
            {"AcD0003", start + r + " " + m + " " + d},
            {"AcDateSymbolAD", start + y + "-" + m + "-" + d},
            {"AcD0005", start + y + " " + m + " " + d}};
}

ProcessingSetup::ProcessingSetup(fb::Connection& conn, SetupTemplate tpl)
    : m_conn(conn), m_tpl(std::move(tpl)) {}

QList<Value> ProcessingSetup::templateParams() const {
    return {Value(m_tpl.country), Value(m_tpl.corp), Value(m_tpl.form)};
}

std::optional<CatalogueOperation> ProcessingSetup::operation(StepKind kind, const QString& ac) {
    const Tables t = tablesOf(kind);
    const fb::Result r =
        m_conn.execute("SELECT CAPTION, AC, P1, P2, PROCSORT FROM " + t.catalog + " WHERE AC = ?",
                       {Value(text::trimmed(ac))});
    // An AC that is not in the catalogue gives nothing. When several rows match, the first one is
    // used.
    if (r.rows.isEmpty())
        return std::nullopt;
    const fb::Row& row = r.rows.first();
    CatalogueOperation op;
    op.kind = kind;
    op.caption = text::trimmed(row[0].toString());
    op.ac = text::trimmed(row[1].toString());
    op.p1Caption = text::trimmed(row[2].toString());
    op.p2Caption = text::trimmed(row[3].toString());
    // A null PROCSORT counts as 1. Only 0 makes `addStep` store "0" in P1 and P2.
    op.procSort = int(row[4].toInt64().value_or(1));
    return op;
}

// The captions of both kinds of steps on `item`: processing captions in DPSORT order, then
// print-control captions in PPSORT order.
QStringList ProcessingSetup::captionsOf(const QString& item) {
    QStringList out;
    for (StepKind kind : {StepKind::Processing, StepKind::PrintControl}) {
        const Tables t = tablesOf(kind);
        for (const fb::Row& row : m_conn
                                      .execute("SELECT CAPTION FROM " + t.steps + kTemplateWhere + "AND " +
                                                   t.item + " = ? ORDER BY " + t.sort,
                                               templateParams() << Value(item))
                                      .rows)
            out << text::trimmed(row[0].toString());
    }
    return out;
}

bool ProcessingSetup::addStep(const QString& item, const CatalogueOperation& op) {
    // A caption that already appears on the item, in either kind of step, is refused. An empty
    // item is refused as well.
    if (item.isEmpty() || captionsOf(item).contains(op.caption))
        return false;
    const Tables t = tablesOf(op.kind);
    fb::Transaction tx(m_conn);
    // The new step goes after the item's last step. With no steps, MAX is null and reads as 0, so
    // the new sort is 1.
    const qint64 highest =
        m_conn
            .execute("SELECT MAX(" + t.sort + ") FROM " + t.steps + kTemplateWhere + "AND " + t.item + " = ?",
                     templateParams() << Value(item))
            .rows.value(0)
            .value(0)
            .toInt64()
            .value_or(0);
    QList<Value> params = templateParams();
    params << Value(item) << Value(op.caption) << Value(op.ac) << Value(int(highest + 1));
    if (op.kind == StepKind::Processing) {
        const Value start = op.procSort == 0 ? Value(QStringLiteral("0")) : Value::null();
        m_conn.execute(
            "INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, CAPTION, AC, DPSORT, P1, P2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            params << start << start);
    } else {
        m_conn.execute(
            "INSERT INTO PRTPROC (COUNTRYSN, CORPNO, FORMNO, PCFIELDNAME, CAPTION, AC, PPSORT, FORMVER) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            params << (m_tpl.formVer.isEmpty() ? Value::null() : Value(m_tpl.formVer)));
    }
    tx.commit();
    return true;
}

// Returns how many items got the step. Items that `addStep` refuses are skipped without error.
int ProcessingSetup::addToAll(const QStringList& items, const CatalogueOperation& op) {
    fb::Transaction tx(m_conn);
    int added = 0;
    for (const QString& item : items)
        if (addStep(item, op))
            ++added;
    tx.commit();
    return added;
}

void ProcessingSetup::setParameter(const ChainStep& step, int which, const QString& value) {
    const Tables t = tablesOf(step.kind);
    // Any `which` other than 1 selects P2. The stored value is cut to its first 20 characters.
    const QString column = which == 1 ? QStringLiteral("P1") : QStringLiteral("P2");
    fb::Transaction tx(m_conn);
    // The SET value is bound first, then the template, then the step number, matching the
    // placeholders from left to right.
    m_conn.execute("UPDATE " + t.steps + " SET " + column + " = ?" + kTemplateWhere + "AND " + t.number +
                       " = ?",
                   QList<Value>{Value(value.left(20))} + templateParams() << Value(step.no));
    tx.commit();
}

void ProcessingSetup::deleteStep(const QString& item, const ChainStep& step) {
    const Tables t = tablesOf(step.kind);
    fb::Transaction tx(m_conn);
    m_conn.execute("DELETE FROM " + t.steps + kTemplateWhere + "AND " + t.item + " = ? AND " + t.number +
                       " = ?",
                   templateParams() << Value(item) << Value(step.no));
    tx.commit();
}

// `steps` is the item's whole chain in its new order. Each step gets its position plus 1, written
// to its own kind's table, so both kinds share one sequence.
void ProcessingSetup::reorder(const QString& item, const QList<ChainStep>& steps) {
    fb::Transaction tx(m_conn);
    for (int i = 0; i < steps.size(); ++i) {
        const Tables t = tablesOf(steps[i].kind);
        m_conn.execute("UPDATE " + t.steps + " SET " + t.sort + " = ?" + kTemplateWhere + "AND " + t.item +
                           " = ? AND " + t.number + " = ?",
                       QList<Value>{Value(i + 1)} + templateParams() << Value(item) << Value(steps[i].no));
    }
    tx.commit();
}

// Writes today's sample into the catalogue captions of the four date operations listed in
// `dateSampleCaptions`.
void ProcessingSetup::writeDateSamples(const QDate& today) {
    fb::Transaction tx(m_conn);
    for (const auto& [ac, caption] : dateSampleCaptions(today))
        m_conn.execute("UPDATE DATACTRL SET CAPTION = ? WHERE AC = ?", {Value(caption), Value(ac)});
    tx.commit();
}

} // namespace processing
