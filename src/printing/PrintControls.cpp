/*
 * Runs each template's print controls, the layout steps kept in PRTPROC, on the page's elements
 * just before every print row prints, and exposes the same steps as print-host operations.
 * AcPrtProc gives each row a fresh copy of the built elements and reads and checks the template's
 * steps at the first row. It then walks the items in FORMITEM order, setting the item's column
 * context before calling each step through the operation registry. The helpers decide where a step
 * reads its row: from the chunked run's in-memory rows when PrintControlRun::rows is set,
 * otherwise from the data module's current DS record and the DST record with the same ITEM_NO. The
 * helpers also decide which elements a step changes: the row's copy inside a band, otherwise the
 * built page.
 */
#include "PrintControls.h"

#include "FrmPrt.h"
#include "PageAssembly.h"
#include "data/RowTables.h"
#include "platform/report/Fonts.h"
#include "platform/text/Text.h"

#include <cmath>

namespace printing {

using report::Element;
using text::quoted;

namespace {

// "… 最小字型大小「…」不是 1 以上的整數，無法列印", the refusal of an AcFAutoRowsHeight step.
QString minimumFontSizeRefusal(TFormPrt& prt, const QString& p1) {
    // Shared by loadSteps and AcPPShow, so a bad minimum font size is refused with the same text
    // whether the steps are loaded for printing or opened for editing.
    return QString("範本 %1 項目 %2 的列印控制 AcFAutoRowsHeight：最小字型大小「%3」"
                   "不是 1 以上的整數，無法列印")
        .arg(prt.templateName(), prt.itemName(), text::trimmed(p1));
}

PrintControlRun& runOf(TFormPrt& prt) {
    // Dereferences the run that initPrintControls creates, so that call must come before any step
    // or helper runs.
    return *prt.printControlRun;
}

// The elements the steps change: those of the row about to print, else the page as built.
QList<Element>& elementsOf(TFormPrt& prt) {
    PrintControlRun& run = runOf(prt);
    // Inside a band this is the row's own copy that AcPrtProc set up, so changes last for one row
    // only. When a processing chain calls a step outside a band, the built page itself is changed.
    return run.elements ? *run.elements : prt.QuickRep1.elements;
}

Element* findElement(TFormPrt& prt, const QString& name) {
    // This is a linear search by exact name, and the first element with the name wins.
    for (Element& e : elementsOf(prt)) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

// The element of the current item.
Element& itemElement(TFormPrt& prt) {
    Element* e = findElement(prt, prt.itemName());
    if (!e)
        prt.fail(QString("項目 %1 在列印頁面上沒有元件").arg(prt.itemName()));
    return *e;
}

// An extra element named by a step; it must be on the page.
Element& namedElement(TFormPrt& prt, const QString& name) {
    Element* e = findElement(prt, name);
    if (!e)
        prt.fail(QString("列印頁面上沒有元件「%1」").arg(name));
    return *e;
}

// The print row about to print: the current row of the print rows.
bool hasPrintRow(TFormPrt& prt) {
    // A chunked run knows its row through moveTo and leave. Otherwise DS must be open and standing
    // on a record, since recNo is 0 when there is none.
    if (const WorkingSetRows* run = runOf(prt).rows)
        return run->hasRow();
    const ds::Dataset& rows = *prt.dm().CDSDS;
    return rows.isOpen() && rows.recNo() > 0;
}

// Trimmed value of print column `column` of the print row; empty without a print row.
QString printValue(TFormPrt& prt, int column) {
    if (!hasPrintRow(prt))
        return {};
    // The column number is checked only once a row exists, so a bad column is reported only while
    // printing a row.
    if (!rows::isColumnNumber(column))
        prt.fail(QString("列印欄 A%1 不存在").arg(column));
    if (const WorkingSetRows* run = runOf(prt).rows)
        return text::trimmed(run->printValue(column).toString());
    return text::trimmed(prt.dm().CDSDS->text(rows::columnName(column)));
}

// DST record of the working row with the print row's ITEM_NO (0 when there is none).
int findWorkRow(TFormPrt& prt) {
    TDM& dm = prt.dm();
    if (!hasPrintRow(prt))
        return 0;
    // Opens DST on demand, so the first lookup may query the database.
    if (!dm.CDSDST->isOpen())
        dm.AcDSTShow();
    const qint64 itemNo = dm.CDSDS->asInt("ITEM_NO");
    const ds::Dataset& work = *dm.CDSDST;
    const int column = work.fieldIndex("ITEM_NO");
    // This is a linear scan over all DST records; the first record with a matching ITEM_NO wins,
    // which matches the index that indexWorkRows builds.
    for (int r = 1; r <= work.recordCount(); ++r) {
        if (work.valueAt(r, column).toInt64() == itemNo)
            return r;
    }
    return 0;
}

// Trimmed value of the item's working column in the working row of the print row.
QString inputValue(TFormPrt& prt) {
    PrintControlRun& run = runOf(prt);
    if (run.rows) {
        // The chunked run addresses working columns by number, so the name in _FNDST is turned
        // back into one. A print row with no working row gives empty text.
        const std::optional<int> column = rows::columnNumber(prt._FNDST);
        if (!column)
            prt.fail(QString("工作欄 %1 不存在").arg(prt._FNDST));
        const fb::Value* v = run.rows->workValue(*column);
        return v ? text::trimmed(v->toString()) : QString();
    }
    // Inside a band without a chunked run, AcPrtProc has already looked the record up (0 means
    // none). Outside a band workRow is -1, so the record is searched for here.
    const int row = run.workRow >= 0 ? run.workRow : findWorkRow(prt);
    if (row == 0)
        return {};
    const ds::Dataset& work = *prt.dm().CDSDST;
    const int column = work.fieldIndex(prt._FNDST);
    if (column < 0)
        prt.fail(QString("工作欄 %1 不存在").arg(prt._FNDST));
    return text::trimmed(work.valueAt(row, column).toString());
}

// Record number of an item of the FORMITEM list by name (0 when it is not listed).
int itemRowOf(TFormPrt& prt, const QString& name) {
    const ds::Dataset& items = *prt.dm().CDSFormItem;
    const int column = items.fieldIndex("QRNAME");
    for (int r = 1; r <= items.recordCount(); ++r) {
        // Names are compared after trimming, and the first listed record wins.
        if (text::trimmed(items.valueAt(r, column).toString()) == name)
            return r;
    }
    return 0;
}

QString itemText(TFormPrt& prt, int row, const char* field) {
    const ds::Dataset& items = *prt.dm().CDSFormItem;
    return text::trimmed(items.valueAt(row, items.fieldIndex(field)).toString());
}

// Texts whose first character is ASCII run horizontally; others (Chinese) make a column.
bool runsHorizontally(const QString& value) {
    // For example, "3號" runs horizontally and "三號" makes a column. Empty text counts as not
    // horizontal.
    return !value.isEmpty() && value.front().unicode() < 127;
}

int wholePx(double px) {
    // Rounds up, but the tolerance keeps a width that is whole apart from floating noise from
    // gaining a pixel: 42.0000000001 gives 42, while 42.3 gives 43.
    return int(std::ceil(px - 1e-9));
}

// The measuring label with the font of `e`.
void takeFont(Element& label, const Element& e) {
    // Copies only face, size and bold; position, size and alignment stay those of the label.
    label.fontFace = e.fontFace;
    label.fontSize = e.fontSize;
    label.bold = e.bold;
}

// The head item and its boxes, in their order (attached items of the boxes are left out): the
// elements the lines of a fixed-lines text go to. Refuses a layout whose L lines (L = the group's
// size, at least 1) would reach beyond A170 or into the print columns of items of other groups.
QStringList fixedLineMembers(TFormPrt& prt, int lines) {
    TDM& dm = prt.dm();
    // The lines take print columns _QRDS to last. For example, with 170 columns, _QRDS 168 and 4
    // lines give 171, which is refused.
    const int last = prt._QRDS + lines - 1;
    if (last > rows::kColumnCount)
        prt.fail(
            QString("固定 %1 行要用到列印欄 A%2，超過 A%3").arg(lines).arg(last).arg(rows::kColumnCount));
    // Opens CDS on the items grouped under the current item, in QRGROUPSORT order. Members are
    // those of them that are in the FORMITEM list and have no EXTRAFIELD.
    prt.AcPPGroupShow();
    QStringList members;
    for (int r = 1; dm.CDS->moveTo(r); ++r) {
        const QString name = dm.CDS->trimmed("QRNAME");
        const int row = itemRowOf(prt, name);
        if (row > 0 && itemText(prt, row, "EXTRAFIELD").isEmpty())
            members << name;
    }
    const ds::Dataset& items = *dm.CDSFormItem;
    // Only the columns after the head's own column are checked. For example, _QRDS 10 with 3 lines
    // checks A11 and A12 against every item's DSSORT outside the group.
    for (int c = prt._QRDS + 1; c <= last; ++c) {
        for (int r = 1; r <= items.recordCount(); ++r) {
            const QString name = itemText(prt, r, "QRNAME");
            if (itemText(prt, r, "DSSORT") == QString::number(c) && !members.contains(name))
                prt.fail(QString("第 %1 行的列印欄 A%2 是項目 %3 的列印欄，不屬於這個群組")
                             .arg(c - prt._QRDS + 1)
                             .arg(c)
                             .arg(name));
        }
    }
    if (members.size() < lines)
        prt.fail(QString("群組只有 %1 個項目，排不下固定的 %2 行").arg(members.size()).arg(lines));
    // Extra members beyond the line count are dropped, so line i goes to member i.
    return members.mid(0, lines);
}

int fixedLineCount(TFormPrt& prt) {
    return std::max(1, prt.groupNumber());
}

// Refuses, before anything prints, the steps of an item that cannot work.
void checkItemSteps(TFormPrt& prt, const ControlItem& item) {
    for (const ControlStep& step : item.steps) {
        // Sets the step's parameters on the print host, as a run would, so the checks and their
        // messages see this step. setItemContext must already have set _QRDS.
        prt.AC = step.ac;
        prt._P1 = step.p1;
        prt._P2 = step.p2;
        if (step.ac == QLatin1String("AcFixRows")) {
            // This is the same check AcFixRows makes while printing, done here with no row needed.
            fixedLineMembers(prt, fixedLineCount(prt));
        } else if (step.ac == QLatin1String("AcFAnnexTrueShow") ||
                   step.ac == QLatin1String("AcFAnnexFalseShow")) {
            for (const QString& name : {text::trimmed(step.p1), text::trimmed(step.p2)}) {
                if (!name.isEmpty())
                    namedElement(prt, name);
            }
        } else if (step.ac == QLatin1String("AcFAlignGroupTop") &&
                   text::trimmed(step.p1) != QLatin1String("Y")) {
            const QString connector = text::trimmed(step.p2);
            if (!connector.isEmpty())
                namedElement(prt, connector);
        }
    }
}

// Reads the template's steps, item by item in the order of the FORMITEM list, and checks them.
void loadSteps(TFormPrt& prt) {
    TDM& dm = prt.dm();
    PrintControlRun& run = runOf(prt);
    run.items.clear();
    // Marked as loaded before reading; AcPrtProc reads again only at a band's row 0 or while this
    // is false.
    run.loaded = true;
    if (!dm.isConnected())
        return; // without a database there are no steps
    // A single query tells whether the template has any step at all, which saves a step read per
    // item when there is none.
    dm.openWith(dm.CDSPP, " SELECT * FROM PRTPROC  WHERE COUNTRYSN = " + dm.templateFilter() + " ");
    if (dm.CDSPP->recordCount() == 0)
        return;

    ds::Dataset& items = *dm.CDSFormItem;
    if (!items.isOpen())
        dm.AcFormItemShow();
    for (int i = 1; i <= items.recordCount(); ++i) {
        items.moveTo(i);
        // Items without a working column are skipped, since steps read their input from it.
        if (items.trimmed("DSTSORT").isEmpty())
            continue;
        ControlItem item;
        item.itemRow = i;
        // The name comes from the print host for the FORMITEM record just moved to, and it keys
        // the step read below.
        item.name = prt.itemName();
        const QList<rows::Step> steps =
            rows::readSteps(dm.SQLConnection1, rows::StepTable::PrtProc,
                            {dm.sel._CountrySN, dm.sel._CorpNO, dm.sel._FormNO, item.name});
        for (const rows::Step& st : steps) {
            // The minimum font size is refused while loading, before any row prints, using the
            // same test that AcFAutoRowsHeight applies.
            if (st.ac == QLatin1String("AcFAutoRowsHeight") && !minimumFontSize(st.p1))
                throw processing::ChainError(minimumFontSizeRefusal(prt, st.p1));
            item.steps << ControlStep{st.ac, st.p1, st.p2};
        }
        if (item.steps.isEmpty())
            continue;
        item.dst = int(items.asInt("DSTSORT"));
        item.ds = int(items.asInt("DSSORT"));
        // Both the working column (DSTSORT) and the print column (DSSORT) must be valid column
        // numbers; the message says which one is not.
        for (const auto& [n, what] : {std::pair{item.dst, "工作欄"}, std::pair{item.ds, "列印欄"}}) {
            if (!rows::isColumnNumber(n))
                throw processing::ChainError(
                    QString("範本 %1 項目 %2 有列印控制步驟，但%3編號 %4 不在 1 到 %5 之間")
                        .arg(prt.templateName(), item.name, QString::fromUtf8(what))
                        .arg(n)
                        .arg(rows::kColumnCount));
        }
        run.items << item;
    }
}

// DST records by ITEM_NO, for the rows of a run.
void indexWorkRows(TFormPrt& prt) {
    TDM& dm = prt.dm();
    PrintControlRun& run = runOf(prt);
    run.workRows.clear();
    if (!dm.CDSDST->isOpen())
        dm.AcDSTShow();
    const ds::Dataset& work = *dm.CDSDST;
    const int column = work.fieldIndex("ITEM_NO");
    // Walks backwards so that, for a repeated ITEM_NO, the lowest record's insert comes last and
    // wins, as in findWorkRow. For example, records 5 then 2 carrying ITEM_NO 7 leave 7 mapped to
    // 2. A null ITEM_NO is keyed as 0.
    for (int r = work.recordCount(); r >= 1; --r)
        run.workRows.insert(work.valueAt(r, column).toInt64().value_or(0), r);
}

void setItemContext(TFormPrt& prt, const ControlItem& item) {
    prt._QRDST = item.dst;
    prt._QRDS = item.ds;
    // For example, DSTSORT 12 and DSSORT 30 give "T2.A12", "T1.A30" and the working column name
    // for 12.
    prt._FNS = "T2.A" + QString::number(item.dst);
    prt._FND = "T1.A" + QString::number(item.ds);
    prt._FNDST = rows::columnName(item.dst);
}

void showExtra(TFormPrt& prt, const QString& name) {
    const QString n = text::trimmed(name);
    // An empty name is ignored; a name that is not on the page is reported by namedElement.
    if (!n.isEmpty())
        namedElement(prt, n).visible = true;
}

} // namespace

int mmToPx(double mm) {
    // Truncates to whole pixels: 10 mm is 37.79 px, which gives 37. The tolerance keeps a product
    // that falls just under a whole number from losing a pixel.
    return int(std::floor(mm * kControlPxPerMm + 1e-9));
}

double pxToMm(double px) {
    // Not rounded, so pxToMm(mmToPx(x)) can be a little less than x.
    return px / kControlPxPerMm;
}

// For example, "" gives 9 and " 7 " gives 7, while "0", "abc" and "7.5" give nullopt.
std::optional<int> minimumFontSize(const QString& p1) {
    const QString v = text::trimmed(p1);
    if (v.isEmpty())
        return 9;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

void initPrintControls(TFormPrt& prt) {
    prt.printControlRun = std::make_shared<PrintControlRun>();
    // The lambdas hold prt by reference, so the print host must outlive the hook and the registry.
    // The names registered match the AC texts of the steps, which is how runOperation finds them.
    prt.printControls = [&prt](report::BandEvent& event) { prt.AcPrtProc(event); };
    processing::ChainRegistry& r = prt.operations();
    r.add("AcFixRows", [&prt](processing::ChainEngine&) { prt.AcFixRows(); });
    r.add("AcFAutoRowsHeight", [&prt](processing::ChainEngine&) { prt.AcFAutoRowsHeight(); });
    r.add("AcFAlignGroupLeft", [&prt](processing::ChainEngine&) { prt.AcFAlignGroupLeft(); });
    r.add("AcFAlignGroupTop", [&prt](processing::ChainEngine&) { prt.AcFAlignGroupTop(); });
    r.add("AcFAnnexTrueShow", [&prt](processing::ChainEngine&) { prt.AcFAnnexTrueShow(); });
    r.add("AcFAnnexFalseShow", [&prt](processing::ChainEngine&) { prt.AcFAnnexFalseShow(); });
}

} // namespace printing

using fb::Value;
using printing::mmToPx;
using printing::pxToMm;
using text::quoted;

// ---- running the steps ------------------------------------------------------------------------

void TFormPrt::AcPrtProc(report::BandEvent& event) {
    printing::PrintControlRun& run = *printControlRun;
    // Every row starts from the page as built: nothing a step did for an earlier row stays.
    event.elements = QuickRep1.elements;
    _AnnexEmpty = false;

    ds::Dataset& items = *dm().CDSFormItem;
    // Saves the FORMITEM position, because running the steps moves through the item records.
    // Restore puts it back, drops the row's elements and resets workRow on every exit, including
    // when a step stops the run, so later calls outside a band use the built page again.
    const int keep = items.isOpen() ? items.recNo() : 0;
    struct Restore {
        printing::PrintControlRun& run;
        ds::Dataset& items;
        int keep;
        ~Restore() {
            run.elements = nullptr;
            run.workRow = -1;
            if (keep > 0 && items.isOpen())
                items.moveTo(keep);
        }
    } restore{run, items, keep};

    run.elements = &event.elements;
    // The steps are read and checked at the first row of every preparation, so changes made in the
    // editor between previews take effect. The DST index is needed only when rows come from the
    // data module.
    if (event.row == 0 || !run.loaded) {
        printing::loadSteps(*this);
        if (!run.items.isEmpty() && !run.rows)
            printing::indexWorkRows(*this);
        for (const printing::ControlItem& item : run.items) {
            items.moveTo(item.itemRow);
            printing::setItemContext(*this, item);
            printing::checkItemSteps(*this, item);
        }
    }
    if (run.items.isEmpty())
        return;

    // workRow 0 means the print row has no working row; -1 tells inputValue to ask the chunked run
    // instead.
    run.workRow = 0;
    if (run.rows)
        run.workRow = -1; // the working row comes with the print row
    else if (dm().CDSDS->isOpen() && dm().CDSDS->recNo() > 0)
        run.workRow = run.workRows.value(dm().CDSDS->asInt("ITEM_NO"), 0);
    for (const printing::ControlItem& item : run.items) {
        items.moveTo(item.itemRow);
        printing::setItemContext(*this, item);
        for (const printing::ControlStep& step : item.steps) {
            _P1 = step.p1;
            _P2 = step.p2;
            runOperation(step.ac);
            // Puts the cursor back on the item's record, so each step starts on its own item
            // whatever the previous step moved.
            items.moveTo(item.itemRow);
        }
    }
}

void TFormPrt::AcPPShow() {
    TDM& d = dm();
    // The item's steps are read in PPSORT order.
    d.openWith(d.CDSPP, " SELECT * FROM PRTPROC  WHERE COUNTRYSN = " + d.templateFilter() +
                            " AND PCFIELDNAME = " + quoted(itemName()) + " ORDER BY PPSORT ");
    // The steps stay open when one is refused, so that an editor can still show and mend them.
    for (int s = 1; s <= d.CDSPP->recordCount(); ++s) {
        const int column = d.CDSPP->fieldIndex("AC");
        if (text::trimmed(d.CDSPP->valueAt(s, column).toString()) != QLatin1String("AcFAutoRowsHeight"))
            continue;
        const QString p1 = d.CDSPP->valueAt(s, d.CDSPP->fieldIndex("P1")).toString();
        if (!printing::minimumFontSize(p1))
            throw processing::ChainError(printing::minimumFontSizeRefusal(*this, p1));
    }
}

void TFormPrt::AcPPGroupShow() {
    TDM& d = dm();
    d.openWith(d.CDS, "SELECT QRNAME FROM FORMITEM WHERE COUNTRYSN = " + d.templateFilter() +
                          " AND FORMUSER = " + quoted(d.sel._FormUser) +
                          " AND GROUPFIELD = " + quoted(itemName()) + " ORDER BY QRGROUPSORT ");
}

// ---- the operations -------------------------------------------------------------------------

void TFormPrt::AcFixRows() {
    const QString value = printing::inputValue(*this);
    if (value.isEmpty() || !printing::hasPrintRow(*this))
        return;
    const int lines = printing::fixedLineCount(*this);
    const report::Element& head = printing::itemElement(*this);
    const int widthPx = mmToPx(head.width);
    const auto wrapped = [&](double size) {
        return report::TextMeasure(head.fontFace, size, head.bold).breakLines(value, widthPx, head.wrapStyle);
    };
    double size = head.fontSize;
    QStringList shown = wrapped(size);
    // Shrinks one point at a time but not below 1. For example, a 12 pt head with 3 fixed lines
    // and text needing 4 lines at 12 and 11 but 3 at 10 ends at 10 pt.
    while (shown.size() > lines && size - 1 >= 1) {
        size -= 1;
        shown = wrapped(size);
    }
    if (shown.size() > lines)
        fail(QString("「%1」縮到 %2 點仍要 %3 行，超過固定的 %4 行，無法列印")
                 .arg(value)
                 .arg(size)
                 .arg(shown.size())
                 .arg(lines));

    // Line i goes to print column _QRDS + i and gets member i's element at the shrunk size. When
    // the text takes fewer lines than allowed, the remaining columns and elements are left as they
    // are.
    const QStringList members = printing::fixedLineMembers(*this, lines);
    if (printing::WorkingSetRows* run = printControlRun->rows) {
        for (int i = 0; i < shown.size(); ++i) {
            // In a chunked run the line is written to the in-memory row, which reaches DS with its
            // chunk.
            run->setPrintValue(_QRDS + i, Value(shown[i]));
            printing::namedElement(*this, members[i]).fontSize = size;
        }
        return;
    }
    ds::Dataset& rows = *dm().CDSDS;
    for (int i = 0; i < shown.size(); ++i) {
        rows.setValue(rows::columnName(_QRDS + i), Value(shown[i]));
        printing::namedElement(*this, members[i]).fontSize = size;
    }
    // Without a chunked run, each row's lines are posted and applied to the database right away.
    rows.post();
    rows.applyUpdates();
}

void TFormPrt::AcFAutoRowsHeight() {
    const QString value = printing::inputValue(*this);
    if (value.isEmpty())
        return;
    const std::optional<int> minimum = printing::minimumFontSize(_P1);
    if (!minimum)
        fail(QString("最小字型大小「%1」不是 1 以上的整數").arg(text::trimmed(_P1)));
    report::Element& e = printing::itemElement(*this);
    const double start = e.fontSize;
    const int widthPx = mmToPx(e.width);
    const auto fits = [&](double size) {
        // Compares the width on one line against the box width in whole pixels, with a small
        // tolerance for floating noise.
        return report::TextMeasure(e.fontFace, size, e.bold).size(value).width() <= widthPx + 0.001;
    };
    if (fits(start))
        return;
    const int m = *minimum;
    // This tries one point smaller at a time down to the minimum, and the first size that fits
    // wins. For example, starting at 12 pt with minimum 9, it tries 11, 10 and 9; if none fits, it
    // uses 8 pt and left alignment.
    if (start > m) {
        for (double size = start - 1; size >= m; size -= 1) {
            if (fits(size)) {
                e.fontSize = size;
                return;
            }
        }
        e.fontSize = std::max(1, m - 1);
        e.hAlign = report::HAlign::Left;
        return;
    }
    // When the item already starts at or below the minimum, it goes one point smaller (at least
    // 1). With minimum 9, a start of 8 becomes 7 and left-aligned, while a start of 9 becomes 8
    // and keeps its alignment.
    e.fontSize = std::max(1.0, start - 1);
    if (start == m - 1)
        e.hAlign = report::HAlign::Left;
}

void TFormPrt::AcFAlignGroupLeft() {
    // Reads the print column just before this item's own column.
    const QString value = printing::printValue(*this, _QRDS - 1);
    // The item follows the previous record in the FORMITEM list, so the first record has nothing
    // to follow.
    const int row = dm().CDSFormItem->recNo();
    if (row <= 1)
        fail("沒有前一個項目可以接在後面");
    const QString previousName = printing::itemText(*this, row - 1, "QRNAME");
    const report::Element* previous = printing::findElement(*this, previousName);
    if (!previous)
        fail(QString("前一個項目 %1 在列印頁面上沒有元件").arg(previousName));
    const double widthPx =
        value.isEmpty() ? 1 : printing::wholePx(report::TextMeasure(*previous).size(value).width());
    const double left = previous->left + pxToMm(widthPx);
    printing::itemElement(*this).left = left;
}

void TFormPrt::AcFAlignGroupTop() {
    const QString value = printing::printValue(*this, _QRDS);
    report::Element& e = printing::itemElement(*this);
    if (text::trimmed(_P1) == QLatin1String("Y")) {
        // The head: its font and line height serve the items stacked under it.
        _W = mmToPx(e.width);
        printing::takeFont(LabStr, e);
        const report::TextMeasure label(LabStr);
        _H = printing::wholePx(label.size(QStringLiteral("壹")).height());
        _L = mmToPx(e.left);
        int measured = _W; // an empty head keeps its box
        int heightPx = mmToPx(e.height);
        if (printing::runsHorizontally(value)) {
            measured = printing::wholePx(label.size(value).width());
            e.width = pxToMm(measured);
        } else if (!value.isEmpty()) {
            heightPx = charLength(value) * _H + 2;
            e.height = pxToMm(heightPx);
        }
        // _AddCenter is the centre of the head's text and _AddTop is just below the head. For
        // example, _L 76 with 41 px measured gives 76 + 21 = 97.
        _AddCenter = _L + (measured + 1) / 2;
        _AddTop = mmToPx(e.top) + heightPx;
        return;
    }

    // A follower, in the head's font.
    printing::takeFont(e, LabStr);
    const report::TextMeasure label(LabStr);
    int heightPx = _H;
    if (printing::runsHorizontally(value)) {
        const int widthPx = printing::wholePx(label.size(value).width());
        e.width = pxToMm(widthPx);
        // A horizontal follower is centred on the head's text, 2 px to the right; for example, a
        // centre of 97 with width 30 gives a left of 97 − 15 + 2 = 84 px. A column follower takes
        // the head's left and width.
        e.left = pxToMm(_AddCenter - (widthPx + 1) / 2 + 2);
    } else {
        heightPx = charLength(value) * _H + 2;
        e.width = pxToMm(_W);
        e.left = pxToMm(_L);
    }
    e.height = pxToMm(heightPx);
    e.top = pxToMm(_AddTop);
    // An empty follower is hidden and takes no room; otherwise the next element starts below it.
    if (value.isEmpty())
        e.visible = false;
    else
        _AddTop += heightPx;

    // A connector (such as a printed 之) below a follower that needs one.
    const QString connectorName = text::trimmed(_P2);
    if (connectorName.isEmpty())
        return;
    report::Element& connector = printing::namedElement(*this, connectorName);
    printing::takeFont(connector, LabStr);
    connector.height = pxToMm(_H);
    connector.top = pxToMm(_AddTop);
    connector.left = pxToMm(_L + 2);
    // The connector shows only under a follower with text that does not already contain 之 and,
    // when P1 is set, does not start with P1. It sits one line high, 2 px right of the head's
    // left, and pushes later elements down a line when shown.
    const bool keep = !value.isEmpty() && (_P1.isEmpty() || !value.startsWith(_P1)) &&
                      !value.contains(QStringLiteral("之"));
    connector.visible = keep;
    if (keep)
        _AddTop += _H;
}

void TFormPrt::AcFAnnexTrueShow() {
    if (!printing::hasPrintRow(*this) || printing::printValue(*this, _QRDS).isEmpty())
        return;
    // This only makes elements visible. Since every row starts from the built page, an element
    // hidden there returns hidden on the next row.
    printing::showExtra(*this, _P1);
    printing::showExtra(*this, _P2);
}

void TFormPrt::AcFAnnexFalseShow() {
    // _AnnexEmpty, reset for every row by AcPrtProc, lets only the first AcFAnnexFalseShow of a
    // row that finds its column empty show its extras.
    if (_AnnexEmpty || !printing::hasPrintRow(*this) || !printing::printValue(*this, _QRDS).isEmpty())
        return;
    printing::showExtra(*this, _P1);
    printing::showExtra(*this, _P2);
    _AnnexEmpty = true;
}
