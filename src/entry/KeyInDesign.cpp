/*
 * Edits the input interface of the selected template in the database: its fields (INPUTITEM rows),
 * each field's steps (INPUTPROC rows) and each step operation's options (INPUTPROCITEM rows), all
 * under the country, institution and form taken from the selection at construction. The class
 * keeps the field list with one selected field (m_field) and that field's step list with one
 * selected step (m_step). Most edits write to the database first and then mirror the change in
 * these lists. Each public edit runs inside attempt, which on a database error reloads both lists
 * from the database and reports the error through failure. open has to run first: it sets the
 * highest "Extra" number and builds the fields from the print items when the template has no
 * elements.
 */
#include "KeyInDesign.h"

#include "data/FrmDM_.h"
#include "platform/base/Error.h"
#include "platform/fb/FbConnection.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <limits>

namespace entry {

using fb::Value;
using text::quoted;

namespace {

// The template's key as bound parameters, in the order country, institution, form; queries append
// their own conditions after it.
const QString kKeys = QStringLiteral(" COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? ");
// The field rows, as the key-in numbers them.
const QString kFieldRows = QStringLiteral(" (ICNAME LIKE 'QRDBText%' OR ICNAME LIKE 'Extra%') ");

// Every text read from a row is trimmed, so the lists and the comparisons made on them never see
// padding.
QString textOf(const fb::Row& row, int column) {
    return text::trimmed(row.value(column).toString());
}

// A NULL or non-numeric value reads as 0; an unnumbered field's IIORDER therefore reads as 0, and
// addMissingFields relies on this.
int intOf(const fb::Row& row, int column) {
    return int(row.value(column).toInt64().value_or(0));
}

// Only 0, 1 and 2 count as alignments; anything else, blank included, becomes -1.
int alignmentOf(const QString& text) {
    bool ok = false;
    const int a = text.trimmed().toInt(&ok);
    return ok && a >= 0 && a <= 2 ? a : -1;
}

} // namespace

// Reads the digits that follow "Extra" up to the first non-digit: "Extra12" gives 12, "Extra3b"
// gives 3, and "Extra", "ExtraA" or a name without the prefix give 0. A run of digits past the int
// range gives the int maximum instead of wrapping.
int extraNumberOf(const QString& icname) {
    const QString name = icname.trimmed();
    if (!name.startsWith(QLatin1String("Extra")))
        return 0;
    qint64 n = 0;
    for (int i = 5; i < name.size() && name[i].isDigit(); ++i) {
        n = n * 10 + name[i].digitValue();
        if (n > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return int(n);
}

// A blank form user is taken as "PATTERN", the same definition the print items fall back to.
KeyInDesign::KeyInDesign(TDM& dm)
    : m_dm(dm), m_country(dm.sel._CountrySN), m_corp(dm.sel._CorpNO), m_form(dm.sel._FormNO),
      m_formUser(dm.sel._FormUser.isEmpty() ? QStringLiteral("PATTERN") : dm.sel._FormUser) {}

KeyInDesign::~KeyInDesign() = default;

// In this class message does nothing, and failure only passes its text on to message.
void KeyInDesign::message(const QString&) {}
void KeyInDesign::failure(const QString& text) {
    message(text);
}
// This question always answers no, so deleteField and reset go no further than the call to it.
bool KeyInDesign::question(const QString&) {
    return false;
}

// Returns whether work finished without raising quillon::Error. Before the error is reported, the
// field and step that were selected are found again by IINO and IPNO in freshly read lists, so
// that the lists show what the database really holds.
bool KeyInDesign::attempt(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const quillon::Error& e) {
        // The lists show the rows as the database kept them.
        const qint64 iino = field() ? field()->iino : 0;
        // The keys are taken before reloadFields, which rebuilds both lists and would leave the
        // field and step pointers dangling.
        const qint64 ipno = step() ? step()->ipno : 0;
        // An error during the reload is swallowed, so that the message reported is always the
        // original error's.
        try {
            reloadFields(iino);
            for (int i = 0; i < m_steps.size(); ++i)
                if (m_steps[i].ipno == ipno)
                    selectStep(i);
        } catch (const quillon::Error&) {
        }
        failure(e.message());
        return false;
    }
}

// ---- opening ----------------------------------------------------------------------------------

QStringList KeyInDesign::categories() {
    // Blank names are skipped. The contains check drops names that become equal once trimmed,
    // keeping the first one in the group order.
    QStringList out;
    // One entry per category in the order of its group (Firebird sorts a DISTINCT list only by
    // the columns it selects).
    const fb::Result r =
        m_dm.SQLConnection1.execute(" SELECT ICNAME, MIN(ICTYPE) FROM INPUTCTRL  WHERE ICTYPE < " +
                                    quoted("Z") + " GROUP BY ICNAME ORDER BY 2, 1 ");
    for (const fb::Row& row : r.rows)
        if (!textOf(row, 0).isEmpty() && !out.contains(textOf(row, 0)))
            out << textOf(row, 0);
    return out;
}

// Blank table names are left out; the list is in the order the database returns it.
QStringList KeyInDesign::sourceTables() {
    QStringList out;
    const fb::Result r = m_dm.SQLConnection1.execute("SELECT DISTINCT(STABLE) FROM SQLTXT ");
    for (const fb::Row& row : r.rows)
        if (!textOf(row, 0).isEmpty())
            out << textOf(row, 0);
    return out;
}

// iExtraNum becomes the highest number among the template's "Extra" element names (0 when there
// are none), and addHandMadeField counts on from it.
bool KeyInDesign::open() {
    return attempt([&] {
        const fb::Result extra = m_dm.SQLConnection1.execute(
            "SELECT * FROM INPUTITEM  WHERE COUNTRYSN = " + quoted(m_country) +
            " AND CORPNO = " + quoted(m_corp) + " AND FORMNO = " + quoted(m_form) +
            " AND SUBSTRING(ICNAME FROM 1  FOR 5)  = " + quoted("Extra") + " ORDER BY IIORDER ");
        iExtraNum = 0;
        const int name = extra.fieldIndex("ICNAME");
        for (const fb::Row& row : extra.rows)
            iExtraNum = std::max(iExtraNum, extraNumberOf(row.value(name).toString()));
        // Only a template with no elements at all, of any kind, is built from the print items. The
        // new fields are numbered in the order reloadFields gives them, and then the first field
        // is selected.
        if (elementCount() == 0) {
            fb::Transaction tx(m_dm.SQLConnection1);
            createFromPrintItems();
            reloadFields();
            renumberFields();
            tx.commit();
        }
        reloadFields();
        selectField(m_fields.isEmpty() ? -1 : 0);
    });
}

// Counts every element of the template, static texts included, and not only the field rows.
int KeyInDesign::elementCount() {
    const fb::Result r = m_dm.SQLConnection1.execute("SELECT COUNT(*) FROM INPUTITEM WHERE" + kKeys,
                                                     {Value(m_country), Value(m_corp), Value(m_form)});
    return intOf(r.rows.value(0), 0);
}

// The input print items of the template and form user (data texts feeding a working column, not
// filled by import: a blank QRIMPORTFIELD counts as none), one per name, that have no element
// row yet, in DSTSORT order. Returns the number of fields added.
int KeyInDesign::insertMissing() {
    const QString sql =
        " INSERT INTO INPUTITEM (COUNTRYSN,CORPNO,FORMNO,ICNAME,CAPTION,DSTSORT,EXTRAFIELD,IIETOP, IILEFT, "
        "IIWIDTH, IIHEIGHT)  SELECT COUNTRYSN, CORPNO, FORMNO, QRNAME, QRCAPTION, DSTSORT, EXTRAFIELD, "
        "QRTOP, "
        "QRLEFT, QRWIDTH, QRHEIGHT FROM FORMITEM F  WHERE COUNTRYSN = " +
        quoted(m_country) + " AND CORPNO = " + quoted(m_corp) + " AND FORMNO = " + quoted(m_form) +
        " AND FORMUSER = " + quoted(m_formUser) + " AND SUBSTRING(QRNAME FROM 1 FOR 5) = " + quoted("QRDBT") +
        " AND DSTSORT > 0  AND (QRIMPORTFIELD IS NULL OR TRIM(QRIMPORTFIELD) = '') "
        " AND NOT EXISTS  (SELECT ICNAME FROM INPUTITEM I  WHERE I.COUNTRYSN = F.COUNTRYSN AND I.CORPNO = "
        "F.CORPNO AND I.FORMNO = F.FORMNO AND F.QRNAME = I.ICNAME) "
        " AND F.FINO = (SELECT MIN(G.FINO) FROM FORMITEM G WHERE G.COUNTRYSN = F.COUNTRYSN AND G.CORPNO = "
        "F.CORPNO AND G.FORMNO = F.FORMNO AND G.FORMUSER = F.FORMUSER AND G.QRNAME = F.QRNAME) "
        " ORDER BY DSTSORT, QRNAME";
    // The number of rows the INSERT reports as affected is the number of fields added.
    return int(m_dm.SQLConnection1.execute(sql).affected);
}

void KeyInDesign::createFromPrintItems() {
    insertMissing();
}

// Any StaticText element means the template has a laid-out screen, and in that case placeNewFields
// gives new fields a position.
bool KeyInDesign::hasDesignedLayout() {
    const fb::Result r = m_dm.SQLConnection1.execute("SELECT COUNT(*) FROM INPUTITEM WHERE" + kKeys +
                                                         " AND ICNAME LIKE 'StaticText%'",
                                                     {Value(m_country), Value(m_corp), Value(m_form)});
    return intOf(r.rows.value(0), 0) > 0;
}

// On a designed layout, fields added get a 50 x 21 pixel box each, one below the other, under
// the lowest element, so that the key-in shows them usable.
void KeyInDesign::placeNewFields(const QList<qint64>& iinos) {
    // Does nothing when no IINO is given or the template has no static text.
    if (iinos.isEmpty() || !hasDesignedLayout())
        return;
    const fb::Result r =
        m_dm.SQLConnection1.execute("SELECT IINO, IILEFT, IIETOP, IIHEIGHT FROM INPUTITEM WHERE" + kKeys,
                                    {Value(m_country), Value(m_corp), Value(m_form)});
    // With no other element the boxes start at left 10 and top 4.
    int bottom = 0;
    int left = 10;
    // Finds the element reaching lowest (top plus height) among those not being placed. On a tie
    // the later row wins, and its left edge is taken as the left edge for the new boxes.
    for (const fb::Row& row : r.rows) {
        if (iinos.contains(row.value(0).toInt64().value_or(0)))
            continue;
        const int b = intOf(row, 2) + intOf(row, 3);
        if (b >= bottom) {
            bottom = b;
            left = intOf(row, 1);
        }
    }
    // Boxes are stacked 4 pixels apart. When the lowest element ends at 300 and its left edge is
    // 40, the first box goes to top 304 and the next to 304 + 21 + 4 = 329, both at left 40.
    for (qint64 iino : iinos) {
        const int top = bottom + 4;
        m_dm.SQLConnection1.execute(
            "UPDATE INPUTITEM SET IILEFT = ?, IIETOP = ?, IIWIDTH = 50, IIHEIGHT = 21 WHERE IINO = ?",
            {Value(left), Value(top), Value(iino)});
        bottom = top + 21;
    }
}

// ---- the field list ---------------------------------------------------------------------------

const DesignField* KeyInDesign::field() const {
    // The selected field, or nullptr when nothing is selected.
    return m_field >= 0 && m_field < m_fields.size() ? &m_fields[m_field] : nullptr;
}

// Rebuilds the list of field rows. The field whose IINO equals iino becomes selected again and its
// steps are read; when iino is 0 or not found, no field is selected and the step list is emptied.
void KeyInDesign::reloadFields(qint64 iino) {
    // Fields without a number yet go last, after every numbered one.
    const fb::Result r = m_dm.SQLConnection1.execute(
        "SELECT IINO, ICNAME, CAPTION, IIORDER, DSTSORT, IIALIGNMENT FROM INPUTITEM WHERE" + kKeys + " AND" +
            kFieldRows + " ORDER BY IIORDER NULLS LAST, DSTSORT, IINO",
        {Value(m_country), Value(m_corp), Value(m_form)});
    m_fields.clear();
    m_field = -1;
    for (const fb::Row& row : r.rows) {
        DesignField f;
        f.iino = row.value(0).toInt64().value_or(0);
        f.icname = textOf(row, 1);
        f.caption = textOf(row, 2);
        f.order = intOf(row, 3);
        f.dstSort = intOf(row, 4);
        f.alignment = alignmentOf(row.value(5).toString());
        if (f.iino == iino && iino != 0)
            m_field = int(m_fields.size());
        m_fields << f;
    }
    if (m_field >= 0)
        readSteps();
    else
        m_steps.clear(), m_step = -1;
}

void KeyInDesign::selectField(int index) {
    // An index outside the list clears the selection. readSteps resets the step selection, and the
    // first step, if there is one, is then selected.
    m_field = index >= 0 && index < m_fields.size() ? index : -1;
    readSteps();
    m_step = m_steps.isEmpty() ? -1 : 0;
}

// Shows the selected position counted from 1 in at least two digits: index 0 gives "01", index 11
// gives "12". Nothing selected gives an empty text.
QString KeyInDesign::fieldNumberText() const {
    return m_field < 0 ? QString() : QString("%1").arg(m_field + 1, 2, 10, QChar('0'));
}

// Writes IIORDER 1 to n in the current list order within one transaction. The in-memory orders
// change only after the commit, so a failure leaves them as they were.
void KeyInDesign::renumberFields() {
    fb::Transaction tx(m_dm.SQLConnection1);
    for (int i = 0; i < m_fields.size(); ++i)
        m_dm.SQLConnection1.execute("UPDATE INPUTITEM SET IIORDER = ? WHERE IINO = ?",
                                    {Value(i + 1), Value(m_fields[i].iino)});
    tx.commit();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i].order = i + 1;
}

// Numbers the fields again in their list order.
bool KeyInDesign::AcIICodeNum() {
    return attempt([&] { renumberFields(); });
}

// Compares trimmed captions among the field rows only, and leaves out the element with IINO
// except, so a field never collides with itself.
bool KeyInDesign::captionTaken(const QString& caption, qint64 except) {
    const fb::Result r = m_dm.SQLConnection1.execute(
        "SELECT COUNT(*) FROM INPUTITEM WHERE" + kKeys + " AND" + kFieldRows +
            " AND TRIM(CAPTION) = ? AND IINO <> ?",
        {Value(m_country), Value(m_corp), Value(m_form), Value(caption.trimmed()), Value(except)});
    return intOf(r.rows.value(0), 0) > 0;
}

// The caption is trimmed first. A blank caption, or no selected field, is refused. A caption equal
// to the current one succeeds without touching the database.
bool KeyInDesign::renameField(const QString& caption) {
    const DesignField* f = field();
    const QString text = caption.trimmed();
    if (!f || text.isEmpty())
        return false;
    if (text == f->caption)
        return true;
    bool taken = false;
    const bool ok = attempt([&] {
        taken = captionTaken(text, f->iino);
        if (taken)
            return;
        m_dm.SQLConnection1.execute("UPDATE INPUTITEM SET CAPTION = ? WHERE IINO = ?",
                                    {Value(text), Value(f->iino)});
        m_fields[m_field].caption = text;
    });
    // The message comes after attempt, so a caption that is already taken is reported but is not
    // treated as a database failure.
    if (taken)
        message(QStringLiteral("欄位名稱已存在"));
    return ok && !taken;
}

// Tries "Extra" followed by iExtraNum + 1, then the next numbers, until no element of the template
// has that text as its name or caption. Static texts are checked too, because the query leaves out
// the field-row filter.
bool KeyInDesign::addHandMadeField() {
    return attempt([&] {
        int n = iExtraNum + 1;
        // A name or caption another element already has is passed over.
        for (;;) {
            const QString name = "Extra" + QString::number(n);
            const fb::Result r = m_dm.SQLConnection1.execute(
                "SELECT COUNT(*) FROM INPUTITEM WHERE" + kKeys +
                    " AND (TRIM(ICNAME) = ? OR TRIM(CAPTION) = ?)",
                {Value(m_country), Value(m_corp), Value(m_form), Value(name), Value(name)});
            if (intOf(r.rows.value(0), 0) == 0)
                break;
            ++n;
        }
        const QString name = "Extra" + QString::number(n);
        fb::Transaction tx(m_dm.SQLConnection1);
        const fb::Result r = m_dm.SQLConnection1.execute(
            "INSERT INTO INPUTITEM (COUNTRYSN, CORPNO, FORMNO, ICNAME, CAPTION) VALUES (?, ?, ?, ?, ?) "
            "RETURNING IINO",
            {Value(m_country), Value(m_corp), Value(m_form), Value(name), Value(name)});
        const qint64 iino = r.rows.value(0).value(0).toInt64().value_or(0);
        placeNewFields({iino});
        DesignField f;
        f.iino = iino;
        f.icname = name;
        f.caption = name;
        // The list is restored when renumbering or the commit throws; the error is then rethrown
        // so that attempt reloads and reports it.
        QList<DesignField> before = m_fields;
        m_fields << f;
        try {
            renumberFields();
            tx.commit();
        } catch (...) {
            m_fields = before;
            throw;
        }
        // iExtraNum moves on only after the commit, and the new field, which is last in the list,
        // is selected.
        iExtraNum = n;
        selectField(int(m_fields.size()) - 1);
    });
}

// The question shows at most 29 characters of the caption.
bool KeyInDesign::deleteField() {
    const DesignField* f = field();
    if (!f)
        return false;
    if (!question("要刪除 「" + f->caption.left(29) + "」 項目嗎?"))
        return false;
    // Copied because the list is changed inside the work, which would leave f pointing at another
    // entry.
    const DesignField gone = *f;
    const int index = m_field;
    return attempt([&] {
        fb::Transaction tx(m_dm.SQLConnection1);
        const QList<Value> keys{Value(m_country), Value(m_corp), Value(m_form), Value(gone.icname)};
        // The field's options, its steps and the element row itself are deleted in one
        // transaction, each matched by the field's name or IINO.
        m_dm.SQLConnection1.execute("DELETE FROM INPUTPROCITEM WHERE" + kKeys + " AND ICFIELDNAME = ?", keys);
        m_dm.SQLConnection1.execute(" DELETE FROM INPUTPROC  WHERE COUNTRYSN = " + quoted(m_country) +
                                    " AND CORPNO = " + quoted(m_corp) + " AND FORMNO = " + quoted(m_form) +
                                    " AND ICFIELDNAME = " + quoted(gone.icname));
        m_dm.SQLConnection1.execute("DELETE FROM INPUTITEM WHERE IINO = ?", {Value(gone.iino)});
        m_fields.removeAt(index);
        renumberFields();
        tx.commit();
        // After the delete the field that came before the removed one is selected, or the first
        // field when index 0 was removed. Removing index 3 selects index 2.
        selectField(m_fields.isEmpty() ? -1 : std::max(0, index - 1));
    });
}

// Positions outside the list, or a move to the same place, are refused without any database work.
bool KeyInDesign::moveField(int from, int to) {
    if (from < 0 || from >= m_fields.size() || to < 0 || to >= m_fields.size() || from == to)
        return false;
    const qint64 iino = m_fields[from].iino;
    return attempt([&] {
        // After renumbering, the list is read again and the moved field stays selected by its
        // IINO; its first step is then selected.
        m_fields.move(from, to);
        renumberFields();
        reloadFields(iino);
        m_step = m_steps.isEmpty() ? -1 : 0;
    });
}

// Adds the missing input print items and positions them. The fields that were just added are the
// ones with no IIORDER, which reads as 0. They sort last, so renumbering puts them after the
// existing fields.
bool KeyInDesign::addMissingFields() {
    const qint64 iino = field() ? field()->iino : 0;
    int added = 0;
    const bool ok = attempt([&] {
        fb::Transaction tx(m_dm.SQLConnection1);
        added = insertMissing();
        reloadFields(iino);
        QList<qint64> fresh;
        for (const DesignField& f : m_fields)
            if (f.order == 0)
                fresh << f.iino;
        placeNewFields(fresh);
        renumberFields();
        tx.commit();
    });
    // Adding nothing is still a success of the work, but the user is told there is nothing left to
    // add, and the function returns false.
    if (ok && added == 0)
        message(QStringLiteral("本表格可輸入欄位已全部加入"));
    if (ok && m_field < 0 && !m_fields.isEmpty())
        selectField(0);
    return ok && added > 0;
}

// Two questions: whether to reset at all, and whether the steps are kept. Both are asked before
// any database work starts.
bool KeyInDesign::reset() {
    if (!question(QStringLiteral("重設這個表格的「輸入項目」嗎?")))
        return false;
    const bool keepSteps = question(QStringLiteral("輸入項目的「項目功能」要保留嗎?"));
    return attempt([&] {
        fb::Transaction tx(m_dm.SQLConnection1);
        m_dm.AcInputItemDel();
        // The field-name filter is cleared before AcInputProcDel runs, and then every option row
        // of the template is deleted as well.
        if (!keepSteps) {
            m_dm._InputProcICFIELDNAME.clear();
            m_dm.AcInputProcDel();
            m_dm.SQLConnection1.execute(" DELETE FROM INPUTPROCITEM  WHERE COUNTRYSN = " + quoted(m_country) +
                                        " AND CORPNO = " + quoted(m_corp) +
                                        " AND FORMNO = " + quoted(m_form));
        }
        // The fields are rebuilt from the print items inside the same transaction. The first field
        // is selected, and iExtraNum goes back to 0.
        createFromPrintItems();
        reloadFields();
        renumberFields();
        tx.commit();
        iExtraNum = 0;
        selectField(m_fields.isEmpty() ? -1 : 0);
    });
}

// Only 0, 1 and 2 are accepted. The value is stored as its digit text, the form alignmentOf reads
// back.
bool KeyInDesign::setAlignment(int alignment) {
    const DesignField* f = field();
    if (!f || alignment < 0 || alignment > 2)
        return false;
    return attempt([&] {
        m_dm.SQLConnection1.execute("UPDATE INPUTITEM SET IIALIGNMENT = ? WHERE IINO = ?",
                                    {Value(QString::number(alignment)), Value(f->iino)});
        m_fields[m_field].alignment = alignment;
    });
}

// ---- the catalogue ----------------------------------------------------------------------------

QList<CatalogueOperation> KeyInDesign::operations(const QString& category) {
    // The catalogue rows of one category in their ICTYPESORT order, each trimmed into caption, AC
    // and its three PL values.
    QList<CatalogueOperation> out;
    const fb::Result r = m_dm.SQLConnection1.execute(
        " SELECT * FROM INPUTCTRL  WHERE ICNAME = " + quoted(category) + " ORDER BY ICTYPESORT ");
    const int caption = r.fieldIndex("CAPTION"), ac = r.fieldIndex("AC"), pl1 = r.fieldIndex("PL1"),
              pl2 = r.fieldIndex("PL2"), pl3 = r.fieldIndex("PL3");
    for (const fb::Row& row : r.rows)
        out << CatalogueOperation{textOf(row, caption), textOf(row, ac), textOf(row, pl1), textOf(row, pl2),
                                  textOf(row, pl3)};
    return out;
}

QList<LookupEntry> KeyInDesign::lookups(const QString& table) {
    QList<LookupEntry> out;
    const fb::Result r = m_dm.SQLConnection1.execute(
        " SELECT DISTINCT(AC),CAPTION  FROM SQLTXT  WHERE COUNTRYSN = " + quoted(m_country) +
        " AND CORPNO = " + quoted(m_corp) + " AND FORMNO = " + quoted(m_form) +
        " AND STABLE = " + quoted(table));
    // SELECT DISTINCT over both AC and caption can return one AC more than once with different
    // captions. Only the first row for each AC is kept.
    for (const fb::Row& row : r.rows) {
        const LookupEntry e{textOf(row, 0), textOf(row, 1)};
        const bool seen =
            std::any_of(out.begin(), out.end(), [&](const LookupEntry& o) { return o.ac == e.ac; });
        if (!seen)
            out << e;
    }
    return out;
}

// ---- the step list ----------------------------------------------------------------------------

const DesignStep* KeyInDesign::step() const {
    // The selected step, or nullptr when nothing is selected.
    return m_step >= 0 && m_step < m_steps.size() ? &m_steps[m_step] : nullptr;
}

// Steps belong to a field by its name (ICFIELDNAME), not by its IINO. Ties in IPSORT fall back to
// IPNO.
void KeyInDesign::readSteps() {
    m_steps.clear();
    m_step = -1;
    const DesignField* f = field();
    if (!f)
        return;
    const fb::Result r = m_dm.SQLConnection1.execute(
        "SELECT IPNO, IPSORT, CAPTION, AC, P1, P2, PL1, PL2, PL3 FROM INPUTPROC WHERE" + kKeys +
            " AND ICFIELDNAME = ? ORDER BY IPSORT, IPNO",
        {Value(m_country), Value(m_corp), Value(m_form), Value(f->icname)});
    for (const fb::Row& row : r.rows) {
        DesignStep s;
        s.ipno = row.value(0).toInt64().value_or(0);
        s.sort = intOf(row, 1);
        s.caption = textOf(row, 2);
        s.ac = textOf(row, 3);
        s.p1 = textOf(row, 4);
        s.p2 = textOf(row, 5);
        s.pl1 = textOf(row, 6);
        s.pl2 = textOf(row, 7);
        s.pl3 = textOf(row, 8);
        m_steps << s;
    }
}

void KeyInDesign::selectStep(int index) {
    m_step = index >= 0 && index < m_steps.size() ? index : -1;
}

// The new step goes after the highest IPSORT in the list, or gets 1 when the list is empty, and is
// then selected by the IPNO the insert returns. A field has to be selected before this is called.
void KeyInDesign::insertStep(const QString& caption, const QString& ac, const QString& pl1,
                             const QString& pl2, const QString& pl3) {
    int sort = 0;
    for (const DesignStep& s : m_steps)
        sort = std::max(sort, s.sort);
    const fb::Result r = m_dm.SQLConnection1.execute(
        "INSERT INTO INPUTPROC (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, IPSORT, CAPTION, AC, PL1, PL2, PL3) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING IPNO",
        {Value(m_country), Value(m_corp), Value(m_form), Value(field()->icname), Value(sort + 1),
         Value(caption), Value(ac), Value(pl1), Value(pl2), Value(pl3)});
    const qint64 ipno = r.rows.value(0).value(0).toInt64().value_or(0);
    readSteps();
    for (int i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].ipno == ipno)
            m_step = i;
}

// When checkCaption is set, a caption one of the field's steps already has is refused with a
// message.
bool KeyInDesign::addOperation(const QString& caption, bool checkCaption) {
    if (!field())
        return false;
    const QString wanted = caption.trimmed();
    if (checkCaption && std::any_of(m_steps.begin(), m_steps.end(),
                                    [&](const DesignStep& s) { return s.caption == wanted; })) {
        message("「" + wanted + "」項目已被加入");
        return false;
    }
    return attempt([&] {
        // When several catalogue rows share the caption, the first by ICTYPE and then ICTYPESORT
        // supplies AC and PL values.
        const fb::Result r =
            m_dm.SQLConnection1.execute("SELECT FIRST 1 CAPTION, AC, PL1, PL2, PL3 FROM INPUTCTRL WHERE "
                                        "CAPTION = ? ORDER BY ICTYPE, ICTYPESORT",
                                        {Value(wanted)});
        // The thrown error goes through attempt, so the missing entry is reported like a database
        // failure after the lists are reloaded.
        if (r.rows.isEmpty())
            throw fb::DbError("目錄中沒有「" + wanted + "」這項功能");
        const fb::Row& row = r.rows[0];
        insertStep(textOf(row, 0), textOf(row, 1), textOf(row, 2), textOf(row, 3), textOf(row, 4));
    });
}

// A lookup step gets the lookup's AC and caption and blank PL values.
bool KeyInDesign::addLookup(const LookupEntry& lookup, bool checkCaption) {
    if (!field())
        return false;
    if (checkCaption && std::any_of(m_steps.begin(), m_steps.end(),
                                    [&](const DesignStep& s) { return s.caption == lookup.caption; })) {
        message("「" + lookup.caption + "」項目已被加入");
        return false;
    }
    return attempt([&] { insertStep(lookup.caption, lookup.ac, {}, {}, {}); });
}

// Writes IPSORT 1 to n in the current list order within one transaction; the in-memory sorts
// change only after the commit.
void KeyInDesign::renumberSteps() {
    fb::Transaction tx(m_dm.SQLConnection1);
    for (int i = 0; i < m_steps.size(); ++i)
        m_dm.SQLConnection1.execute("UPDATE INPUTPROC SET IPSORT = ? WHERE IPNO = ?",
                                    {Value(i + 1), Value(m_steps[i].ipno)});
    tx.commit();
    for (int i = 0; i < m_steps.size(); ++i)
        m_steps[i].sort = i + 1;
}

// The moved step stays selected at its new position.
bool KeyInDesign::moveStep(int from, int to) {
    if (from < 0 || from >= m_steps.size() || to < 0 || to >= m_steps.size() || from == to)
        return false;
    return attempt([&] {
        m_steps.move(from, to);
        renumberSteps();
        m_step = to;
    });
}

// Counts the field's steps that have the operation ac, which decides whether removeStep deletes
// its options.
int KeyInDesign::stepCountOfAc(const QString& ac) const {
    return int(
        std::count_if(m_steps.begin(), m_steps.end(), [&](const DesignStep& s) { return s.ac == ac; }));
}

bool KeyInDesign::removeStep(int index) {
    if (!field() || index < 0 || index >= m_steps.size())
        return false;
    // Copied before the list shrinks, so that its AC and IPNO are still available.
    const DesignStep gone = m_steps[index];
    return attempt([&] {
        fb::Transaction tx(m_dm.SQLConnection1);
        // The options belong to the field's step of that operation; a second step of the same
        // operation on the field keeps them.
        if (stepCountOfAc(gone.ac) == 1)
            m_dm.SQLConnection1.execute(
                "DELETE FROM INPUTPROCITEM WHERE" + kKeys + " AND ICFIELDNAME = ? AND AC = ?",
                {Value(m_country), Value(m_corp), Value(m_form), Value(field()->icname), Value(gone.ac)});
        m_dm.SQLConnection1.execute("DELETE FROM INPUTPROC WHERE IPNO = ?", {Value(gone.ipno)});
        m_steps.removeAt(index);
        renumberSteps();
        tx.commit();
        // The step now at the same position is selected, or the last step when the removed one was
        // last: removing index 2 of 3 steps selects index 1.
        m_step = m_steps.isEmpty() ? -1 : std::min(index, int(m_steps.size()) - 1);
    });
}

// The text is stored as given, while the list keeps it trimmed, the way a reload would read it.
bool KeyInDesign::setP1(const QString& text) {
    const DesignStep* s = step();
    if (!s)
        return false;
    return attempt([&] {
        m_dm.SQLConnection1.execute("UPDATE INPUTPROC SET P1 = ? WHERE IPNO = ?",
                                    {Value(text), Value(s->ipno)});
        m_steps[m_step].p1 = text.trimmed();
    });
}

// Like setP1, for P2: stored as given and kept trimmed in memory.
bool KeyInDesign::setP2(const QString& text) {
    const DesignStep* s = step();
    if (!s)
        return false;
    return attempt([&] {
        m_dm.SQLConnection1.execute("UPDATE INPUTPROC SET P2 = ? WHERE IPNO = ?",
                                    {Value(text), Value(s->ipno)});
        m_steps[m_step].p2 = text.trimmed();
    });
}

// Stored and kept exactly as given, without trimming.
bool KeyInDesign::setStoreMode(const QString& pl3) {
    const DesignStep* s = step();
    if (!s)
        return false;
    return attempt([&] {
        m_dm.SQLConnection1.execute("UPDATE INPUTPROC SET PL3 = ? WHERE IPNO = ?",
                                    {Value(pl3), Value(s->ipno)});
        m_steps[m_step].pl3 = pl3;
    });
}

// Options are keyed by the field's name and the step's AC, so every step of the same operation on
// a field shows the same options. A failed read gives an empty or partial list.
QStringList KeyInDesign::options() {
    QStringList out;
    const DesignStep* s = step();
    if (!s)
        return out;
    attempt([&] {
        const fb::Result r = m_dm.SQLConnection1.execute(
            "SELECT IPITEM FROM INPUTPROCITEM WHERE" + kKeys +
                " AND ICFIELDNAME = ? AND AC = ? ORDER BY IPSORT, IPNO",
            {Value(m_country), Value(m_corp), Value(m_form), Value(field()->icname), Value(s->ac)});
        for (const fb::Row& row : r.rows)
            out << textOf(row, 0);
    });
    return out;
}

// The captions of the print items grouped under this field (GROUPFIELD equals the field's name) in
// their group order, read for the designer's form user.
QStringList KeyInDesign::groupedItemCaptions() {
    QStringList out;
    const DesignField* f = field();
    if (!f)
        return out;
    attempt([&] {
        const fb::Result r = m_dm.SQLConnection1.execute(
            " SELECT QRCAPTION,QRGROUPSORT,QRIMPORTSORT FROM FORMITEM  WHERE COUNTRYSN = " +
            quoted(m_country) + " AND CORPNO = " + quoted(m_corp) + " AND FORMNO = " + quoted(m_form) +
            " AND FORMUSER = " + quoted(m_formUser) + " AND GROUPFIELD = " + quoted(f->icname) +
            " AND QRGROUPSORT IS NOT NULL  ORDER BY QRGROUPSORT ");
        for (const fb::Row& row : r.rows)
            out << textOf(row, 0);
    });
    return out;
}

// Replaces the options of the selected step's operation on the field. An empty list is refused
// before any work is done.
bool KeyInDesign::saveOptions(const QStringList& lines) {
    const DesignStep* s = step();
    if (!s || lines.isEmpty())
        return false;
    const DesignStep current = *s;
    return attempt([&] {
        fb::Transaction tx(m_dm.SQLConnection1);
        const QString icname = field()->icname;
        m_dm.SQLConnection1.execute(
            "DELETE FROM INPUTPROCITEM WHERE" + kKeys + " AND ICFIELDNAME = ? AND AC = ?",
            {Value(m_country), Value(m_corp), Value(m_form), Value(icname), Value(current.ac)});
        // Line i is stored with IPSORT i, counting from 0. The first line is stored even when it
        // is blank, and storing stops at the first blank line after it: "A", "B", "", "C" stores A
        // and B only.
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0 && lines[i].trimmed().isEmpty())
                break;
            m_dm.SQLConnection1.execute("INSERT INTO INPUTPROCITEM (COUNTRYSN, CORPNO, FORMNO, ICFIELDNAME, "
                                        "IPSORT, CAPTION, AC, IPITEM) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                        {Value(m_country), Value(m_corp), Value(m_form), Value(icname),
                                         Value(i), Value(current.caption), Value(current.ac),
                                         Value(lines[i])});
        }
        tx.commit();
    });
}

} // namespace entry
