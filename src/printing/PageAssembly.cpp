/*
 * Builds and runs the page QuickRep1 of a TFormPrt from the current template. initPageAssembly
 * sets the defaults and the band hooks once. buildPage calls recreateElements, which rebuilds one
 * element per printable item of CDSFormItem and records the highest element numbers. buildPage
 * then sets offsets, visibility and bindings, and for print type 1 adds the repeated forms.
 * packSheetRows writes print rows into DS, using the per-form column count found by that counting,
 * and its column layout matches the bindings of the repeated data texts. The band hooks position
 * the current row and apply the page-break rule. DatasetRows and WorkingSetRows give the report
 * engine its row values. preparePages and writePagesPdf reset the page-break counter before each
 * run.
 */
#include "PageAssembly.h"

#include "PrintItem.h"

#include "FrmPrt.h"
#include "PrintControls.h"
#include "data/RowTables.h"
#include "platform/report/ImageCache.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"
#include "platform/shell/Paths.h"
#include "platform/text/Text.h"

#include <QFileInfo>

#include <cmath>
#include <memory>
#include <optional>

namespace printing {

using fb::DbError;
using fb::Value;
using report::Element;
using report::ElementKind;

namespace {

// Columns available in a print row; packSheetRows refuses a layout of forms × data texts that
// needs more.
constexpr int kPrintColumns = 170;

bool isDesignTimeElement(const QString& name) {
    return name == kSpareLabel || name == kFormPicture;
}

// Three digits at least, e.g. numbered("QRLabel", 7) gives "QRLabel007"; 1000 would give four.
QString numbered(const QString& word, int number) {
    return word + QString("%1").arg(number, 3, 10, QLatin1Char('0'));
}

// The template's row must be the current FORM row.
const ds::Dataset& templateRow(TDM& dm) {
    // Every build starts here, so with no current FORM row the build stops with this error.
    const ds::Dataset& form = *dm.CDSForm;
    if (!form.isOpen() || form.recNo() == 0)
        throw DbError("沒有選定的表單範本，無法建立列印頁面");
    return form;
}

int printTypeOf(const ds::Dataset& form) {
    return int(form.asInt("PRINTTYPE"));
}

// The template's PRINTER row, when it is open.
bool hasPrinterRow(TDM& dm) {
    return dm.CDSPrt->isOpen() && dm.CDSPrt->recNo() > 0;
}

double printerOffset(TDM& dm, const char* field) {
    return hasPrinterRow(dm) ? dm.CDSPrt->asFloat(field) : 0.0;
}

// Turns stored picture paths into files under the program directory, each name once per page.
std::function<QString(const QString&)> pictureResolver(const QString& programDir) {
    // Copies of the returned function share one cache. recreateElements makes a new resolver each
    // build, so a stored name resolved once in a build keeps that file even if the file appears
    // later.
    auto resolved = std::make_shared<QHash<QString, QString>>();
    return [programDir, resolved](const QString& stored) {
        const auto found = resolved->constFind(stored);
        if (found != resolved->constEnd())
            return *found;
        const QString file = shell::resolveStoredPath(programDir, stored);
        resolved->insert(stored, file);
        return file;
    };
}

// A picture element; its file must be readable, or the build stops naming it.
Element imageElement(TFormPrt& prt, const ItemRow& item, const QPointF& offset) {
    const QString stored = item.trimmed("QRVALUE");
    QString error;
    // Unlike formPicture, which quietly drops an unreadable form picture, an unreadable item
    // picture stops the whole build.
    if (report::cachedImage(prt.QuickRep1.resolvePicture(stored), &error).isNull())
        throw DbError(QString("範本 %1 項目 %2 的圖檔「%3」無法使用：%4")
                          .arg(prt.templateName(), item.name(), stored, error));
    return itemElement(item, prt.templateName(), offset);
}

// The stored path of the form picture for this build; empty when it is not shown or cannot be read.
QString formPicture(TFormPrt& prt, const ds::Dataset& form, bool shown) {
    TDM& dm = prt.dm();
    if (!shown)
        return {};
    QString stored;
    // Users other than "PATTERN" first try their own picture, named after country, company, form
    // and user, and it is used only when that file exists.
    if (dm.sel._FormUser != QLatin1String("PATTERN")) {
        const QString own = "\\Image\\FormImage\\" + dm.sel._CountrySN + dm.sel._CorpNO + dm.sel._FormNO +
                            dm.sel._FormUser + ".png";
        if (QFileInfo(prt.QuickRep1.resolvePicture(own)).isFile())
            stored = own;
    }
    if (stored.isEmpty())
        stored = form.trimmed(printTypeOf(form) == 1 ? "FORMBASEPICTURE2" : "FORMBASEPICTURE");
    if (stored.isEmpty() || report::cachedImage(prt.QuickRep1.resolvePicture(stored)).isNull())
        return {};
    return stored;
}

// Removes the elements built for an earlier template; the design-time elements stay.
void removeTemplateElements(report::Report& page) {
    // Removed: elements whose names itemKind recognises. Kept: shapes, the design-time elements
    // and names itemKind does not recognise.
    page.elements.removeIf([](const Element& e) {
        if (isDesignTimeElement(e.name) || e.kind == ElementKind::Shape)
            return false;
        const auto kind = itemKind(e.name);
        return kind.has_value();
    });
}

// The number in an element name at `position` (three characters), when there is one.
void raiseToNumber(int& counter, const QString& name, qsizetype position) {
    bool ok = false;
    // For example, "QRLabel012" read at 7 gives 12. A non-numeric text leaves the counter as it
    // is.
    const int n = name.mid(position, 3).toInt(&ok);
    if (ok && n > counter)
        counter = n;
}

void countElementNumbers(TFormPrt& prt) {
    // Reset, then raised to the highest number of each kind. Positions 7 and 8 are just after
    // "QRLabel" and "QRDBText", as numbered() writes them.
    prt._QRLNUM = prt._QRINUM = prt._QRDBTNUM = prt._QRDBINUM = 0;
    for (const Element& e : prt.QuickRep1.elements) {
        // The spare label is a Label too; it is skipped so it does not count toward _QRLNUM.
        if (isDesignTimeElement(e.name))
            continue;
        switch (e.kind) {
        case ElementKind::Label:
            raiseToNumber(prt._QRLNUM, e.name, 7);
            break;
        case ElementKind::Image:
            raiseToNumber(prt._QRINUM, e.name, 7);
            break;
        case ElementKind::DataText:
            raiseToNumber(prt._QRDBTNUM, e.name, 8);
            break;
        case ElementKind::DataImage:
            raiseToNumber(prt._QRDBINUM, e.name, 9);
            break;
        case ElementKind::Shape:
            break;
        }
    }
}

// The k-th repetition of a label or data text one form width further right. Bold, frame,
// alignment and background stay at their defaults.
Element repetition(TFormPrt& prt, const Element& source, const ItemRow& item, int k, double formWidth) {
    Element e;
    e.kind = source.kind;
    e.top = source.top;
    // With formWidth 100 and k 2, the copy sits 200 mm right of the source.
    e.left = source.left + formWidth * k;
    e.width = source.width;
    e.height = source.height;
    e.fontFace = source.fontFace;
    e.fontSize = source.fontSize;
    e.fontColor = source.fontColor;
    e.visible = source.visible;
    if (item.flag("QRAUTOSIZE")) {
        e.autoSize = true;
        e.wordWrap = false;
    } else {
        e.wordWrap = true;
        e.wrapStyle = report::WrapStyle::Anywhere;
    }
    if (source.kind == ElementKind::Label) {
        // The counter grows by k at each call. From _QRLNUM 5, k 1 gives QRLabel006, and k 2 then
        // gives QRLabel008.
        prt._QRLNUM += k;
        e.name = numbered("QRLabel", prt._QRLNUM);
        e.text = item.text("QRVALUE"); // as stored, not trimmed
    } else {
        bool ok = false;
        const int m = source.name.mid(8, 3).toInt(&ok);
        if (!ok)
            throw DbError(QString("範本 %1 項目 %2 的名稱沒有欄位編號，無法排列多份表單")
                              .arg(prt.templateName(), source.name));
        // Matches the sheet layout of packSheetRows. With 10 data texts per form, QRDBText003 for
        // k 1 becomes QRDBText013, bound to rows::columnName(13), the third value of the second
        // form.
        const int h = m + k * prt._QRDBTNUM;
        e.name = numbered("QRDBText", h);
        e.column = rows::columnName(h);
        e.text = QString::number(k); // design caption
    }
    return e;
}

} // namespace

// ---- the page -------------------------------------------------------------------------------

void initPageAssembly(TFormPrt& prt) {
    report::Report& page = prt.QuickRep1;
    page.paperSize = QSizeF(210, 297);
    page.orientation = report::Orientation::Portrait;
    page.margins = report::Margins{};
    page.offset = QPointF();
    page.background = report::BackgroundPicture{};
    // The hidden spare label is the only element until recreateElements adds the template's own.
    Element spare = Element::label(kSpareLabel, QRectF(), QString());
    spare.visible = false;
    page.elements = {spare};
    // The hooks capture prt by reference and live in prt's own QuickRep1.
    page.beforeBand = [&prt](report::BandEvent& event) { prt.QRBand1BeforePrint(event); };
    page.afterBand = [&prt](report::BandEvent& event) { prt.QRBand1AfterPrint(event); };
    page.resolvePicture = pictureResolver(prt.dm()._PATH);
}

void applyPaper(TFormPrt& prt) {
    applyPaper(prt.QuickRep1, prt.dm());
}

void applyPaper(report::Report& page, const TDM& dm) {
    // Any other paper text keeps the earlier size. An _Orientation other than "0", empty included,
    // gives landscape.
    if (dm.tpl._PrtPaper == QLatin1String("A4"))
        page.paperSize = QSizeF(210, 297);
    else if (dm.tpl._PrtPaper == QLatin1String("A3"))
        page.paperSize = QSizeF(297, 420);
    else if (dm.tpl._PrtPaper == QStringLiteral("自訂"))
        page.paperSize = QSizeF(dm.tpl._FormWidth, dm.tpl._FormLength);
    page.orientation = dm.tpl._Orientation == QLatin1String("0") ? report::Orientation::Portrait
                                                                 : report::Orientation::Landscape;
}

void recreateElements(TFormPrt& prt, bool withPicture) {
    TDM& dm = prt.dm();
    report::Report& page = prt.QuickRep1;
    const ds::Dataset& form = templateRow(dm);
    const int printType = printTypeOf(form);

    applyPaper(prt);
    // Top and left margins are reset on every build; bottom and right are reset only for ordinary
    // templates.
    page.margins.top = 0;
    page.margins.left = 0;
    if (printType != 0) {
        // Multi-column templates are shifted by margins, ordinary ones by offsets.
        prt._PLTop = 0;
        prt._PLLeft = 0;
        // Margins come from the PRINTER row only for printer number 0, and are 0 without that row.
        // For example, PBTOP 2.5 gives 2 mm.
        if (dm.tpl._PrtNo == 0) {
            page.margins.top = roundHalfEven(printerOffset(dm, "PBTOP"));
            page.margins.left = roundHalfEven(printerOffset(dm, "PBLEFT"));
        }
    } else {
        page.margins.bottom = 0;
        page.margins.right = 0;
    }
    // One band fills the page; buildPage shortens it to a form length when there are several
    // forms.
    page.bandHeight = page.pageSize().height();
    // A fresh resolver, so file names resolved in an earlier build are looked up again.
    page.resolvePicture = pictureResolver(dm._PATH);

    page.background.file = formPicture(prt, form, withPicture);
    // A multi-column template's picture covers the whole page; an ordinary one covers the form's
    // own width and length.
    page.background.rect = printType != 0 ? QRectF(QPointF(0, 0), page.pageSize())
                                          : QRectF(0, 0, dm.tpl._FormWidth, dm.tpl._FormLength);

    removeTemplateElements(page);

    ds::Dataset& items = *dm.CDSFormItem;
    // The item rows are opened when closed.
    if (!items.isOpen())
        dm.AcFormItemShow();
    const int keep = items.recNo();
    const QPointF offset(prt._PLLeft, prt._PLTop);
    for (int r = 1; r <= items.recordCount(); ++r) {
        items.moveTo(r);
        // Empty wrap style and vertical alignment are written back into the item rows as "1" and
        // "0", and posted only when something was edited.
        if (items.trimmed("QRWRAPSTYLE").isEmpty())
            items.setValue("QRWRAPSTYLE", Value(QStringLiteral("1")));
        if (items.trimmed("QRVALIGNMENT").isEmpty())
            items.setValue("QRVALIGNMENT", Value(QStringLiteral("0")));
        if (items.state() != ds::Dataset::State::Browse)
            items.post();

        const QString name = items.trimmed("QRNAME");
        const auto kind = itemKind(name);
        // Shapes mark places on the form for the designer only; they never print.
        if (!kind || *kind == ElementKind::Shape || isDesignTimeElement(name))
            continue;
        const ItemRow item = itemRowOf(items);
        if (*kind == ElementKind::Image)
            page.elements.append(imageElement(prt, item, offset));
        else
            page.elements.append(itemElement(item, prt.templateName(), offset));
    }
    // Restores the row that was current; with none (0) the last visited row stays current.
    if (keep > 0)
        items.moveTo(keep);
    // buildPage and packSheetRows rely on these counts of the elements just built.
    countElementNumbers(prt);
}

void buildPage(TFormPrt& prt, const PrintRequest& request) {
    TDM& dm = prt.dm();
    report::Report& page = prt.QuickRep1;
    const ds::Dataset& form = templateRow(dm);

    // Columns per sheet: an empty, zero or negative count (sorting before "1") is one.
    prt._FormSetNum = form.trimmed("QRFIELD_NUM") < QLatin1String("1") ? 1 : int(form.asInt("QRFIELD_NUM"));

    // Preview never offsets. For a printer number other than 0, the offsets of the previous build
    // stay. recreateElements zeroes them again for a non-zero print type, so only ordinary
    // templates keep them.
    if (request._Preview) {
        prt._PLTop = 0;
        prt._PLLeft = 0;
    } else if (dm.tpl._PrtNo == 0) {
        prt._PLTop = roundHalfEven(printerOffset(dm, "PBTOP"));
        prt._PLLeft = roundHalfEven(printerOffset(dm, "PBLEFT"));
    }

    recreateElements(prt, request._PreviewFormImg);

    // With several forms the band is one form length high; otherwise it is the whole page.
    page.bandHeight = prt._FormSetNum > 1 ? form.asFloat("FORMLENGTH") : page.pageSize().height();
    page.background.visible = request._PreviewFormImg;
    // Holding pages needs a PRINTER row whose PHOLD is not null.
    page.pageHold = hasPrinterRow(dm) && !dm.CDSPrt->isNull("PHOLD");

    const int printType = printTypeOf(form);
    const char* bindField = printType != 0 ? "DSTSORT" : "DSSORT";
    const double formWidth = form.asFloat("FORMWIDTH");
    ds::Dataset& items = *dm.CDSFormItem;
    const int keep = items.recNo();
    for (int r = 1; r <= items.recordCount(); ++r) {
        items.moveTo(r);
        const QString name = items.trimmed("QRNAME");
        const auto kind = itemKind(name);
        Element* e = kind && !isDesignTimeElement(name) ? page.element(name) : nullptr;
        if (!e)
            continue;
        // Only items of the current printer number print; the others are built but hidden.
        e->visible = items.asInt("PRTNO") == dm.tpl._PrtNo;
        if (*kind == ElementKind::DataText)
            e->column = "A" + items.trimmed(bindField);

        // Several forms across the sheet: the texts of the first form repeat for the others,
        // which read their values further along the print row. Ordinary templates use the
        // count for copies, so they never repeat.
        if (printType != 1 || (*kind != ElementKind::Label && *kind != ElementKind::DataText))
            continue;
        // Copied before anything is appended, since appending may reallocate the list and leave e
        // dangling.
        const Element source = *e;
        const ItemRow item = itemRowOf(items);
        for (int k = 1; k < prt._FormSetNum; ++k)
            page.elements.append(repetition(prt, source, item, k, formWidth));
    }
    if (keep > 0)
        items.moveTo(keep);
}

// ---- packing working rows -------------------------------------------------------------------

void packSheetRows(TFormPrt& prt) {
    TDM& dm = prt.dm();
    const int forms = std::max(1, prt._FormSetNum);
    const int perForm = prt._QRDBTNUM;
    // For example, 3 forms of 60 data texts need 180 columns, over 170, and the build stops. The
    // product is taken in 64 bits.
    if (qint64(forms) * perForm > kPrintColumns)
        throw DbError(QString("範本 %1 每張 %2 份表單、每份 %3 欄，共需 %4 欄，超過列印資料的 %5 欄，"
                              "無法排列")
                          .arg(prt.templateName())
                          .arg(forms)
                          .arg(perForm)
                          .arg(qint64(forms) * perForm)
                          .arg(kPrintColumns));
    if (!dm.CDSDS->isOpen())
        dm.AcDSShow();
    if (!dm.CDSDST->isOpen())
        dm.AcDSTShow();

    const ds::Dataset& work = *dm.CDSDST;
    QList<int> workColumns;
    QStringList names{"ITEM_NO"};
    QStringList marks{"?"};
    for (int c = 1; c <= perForm; ++c)
        workColumns << work.fieldIndex(rows::columnName(c));
    for (int c = 1; c <= forms * perForm; ++c) {
        names << rows::columnName(c);
        marks << "?";
    }
    const int itemNoColumn = work.fieldIndex("ITEM_NO");

    struct Sheet {
        QList<Value> values;
        QStringList forms; // ITEM_NO of the working rows it carries
    };
    QList<Sheet> sheets;
    // For example, 5 working rows and 2 forms give sheet 1 (rows 1, 2), sheet 2 (rows 3, 4) and
    // sheet 3 (row 5, padded with nulls). Value c of form j lands in column j × perForm + c.
    for (int rec = 1; rec <= work.recordCount();) {
        Sheet sheet;
        sheet.values << Value(qint64(sheets.size() + 1));
        for (int j = 0; j < forms && rec <= work.recordCount(); ++j, ++rec) {
            sheet.forms << work.valueAt(rec, itemNoColumn).toString();
            for (int c : workColumns)
                sheet.values << (c >= 0 ? work.valueAt(rec, c) : Value::null());
        }
        while (sheet.values.size() < names.size())
            sheet.values << Value::null();
        sheets << sheet;
    }
    // Without working rows nothing is written, and DS is not reopened.
    if (sheets.isEmpty())
        return;

    // All rows in one transaction; every refused row is named, and then none is written.
    fb::Connection& db = dm.SQLConnection1;
    QStringList refused;
    {
        fb::Transaction tx(db);
        const auto insert =
            db.prepare("INSERT INTO DS (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")");
        for (qsizetype s = 0; s < sheets.size(); ++s) {
            try {
                // A refused row does not stop the loop, so every refused row is named.
                insert->execute(sheets[s].values);
            } catch (const DbError& e) {
                refused << QString("列印資料第 %1 列（工作資料 %2）：%3")
                               .arg(s + 1)
                               .arg(sheets[s].forms.join(QStringLiteral("、")), e.message());
            }
        }
        if (refused.isEmpty())
            tx.commit();
    }
    // DS is reopened whether the rows were committed or not.
    dm.AcDSShow();
    if (!refused.isEmpty())
        throw DbError(QString("範本 %1 的多份表單無法寫入列印資料，未寫入任何一列：\n%2")
                          .arg(prt.templateName(), refused.join('\n')));
}

// ---- band events ----------------------------------------------------------------------------

void beforeBand(TFormPrt& prt, report::BandEvent& event) {
    // With a print-control run, the 0-based band row positions its working rows. Otherwise DS
    // moves to row + 1, and only when that row exists.
    if (WorkingSetRows* run = prt.printControlRun ? prt.printControlRun->rows : nullptr) {
        run->moveTo(event.row);
    } else {
        ds::Dataset& rows = *prt.dm().CDSDS;
        if (rows.isOpen() && event.row < rows.recordCount())
            rows.moveTo(event.row + 1);
    }
    if (prt.printControls)
        prt.printControls(event);
}

void afterBand(TFormPrt& prt, report::BandEvent& event) {
    TDM& dm = prt.dm();
    // The band of each row but the last breaks the page unless PHOLD is set. With 3 rows, _PrtNum
    // 1 and 2 break, and row 3 does not; a single row never breaks.
    event.newPage = false;
    if (event.rowCount > 1 && prt._PrtNum <= event.rowCount - 1) {
        if (!hasPrinterRow(dm) || dm.CDSPrt->isNull("PHOLD"))
            event.newPage = true;
        ++prt._PrtNum;
    }
}

// ---- data and output ------------------------------------------------------------------------

int DatasetRows::rowCount() const {
    return m_dataset.isOpen() ? m_dataset.recordCount() : 0;
}

QString DatasetRows::value(int row, const QString& column) const {
    // The field index is looked up once per column name; -1, for an unknown column or a closed
    // dataset, is kept too.
    auto found = m_columns.constFind(column);
    if (found == m_columns.constEnd())
        found = m_columns.insert(column, m_dataset.isOpen() ? m_dataset.fieldIndex(column) : -1);
    if (*found < 0 || row < 0 || row >= rowCount())
        return {};
    // Band rows count from 0; dataset rows count from 1.
    return m_dataset.valueAt(row + 1, *found).toString();
}

int WorkingSetRows::rowCount() const {
    return m_run.rowCount();
}

QString WorkingSetRows::value(int row, const QString& column) const {
    if (row < 0 || row >= rowCount())
        return {};
    int index = 0;
    // chunkOf maps the run-wide row to its working set and the row's index within it.
    const processing::WorkingSet::Row& r = m_run.chunkOf(row, &index).printRows()[size_t(index)];
    if (column.compare(QLatin1String("ITEM_NO"), Qt::CaseInsensitive) == 0)
        return fb::Value(r.itemNo).toString();
    // ITEM_NO is matched in any case; other names are upper-cased and turned into a column number,
    // and an unknown name gives an empty text.
    const std::optional<int> c = rows::columnNumber(column.toUpper());
    return c ? r.values[size_t(*c - 1)].toString() : QString();
}

void WorkingSetRows::moveTo(int row) {
    // Cleared first, so an out-of-range row leaves no current row. itemNo then gives 0, printValue
    // a null value and workValue nullptr, and setPrintValue does nothing.
    leave();
    if (row < 0 || row >= rowCount())
        return;
    int index = 0;
    processing::WorkingSet& set = m_run.chunkOf(row, &index);
    m_set = &set;
    m_index = index;
}

void WorkingSetRows::leave() {
    m_set = nullptr;
    m_index = -1;
}

qint64 WorkingSetRows::itemNo() const {
    return m_set ? m_set->printRows()[size_t(m_index)].itemNo : 0;
}

const fb::Value& WorkingSetRows::printValue(int column) const {
    static const fb::Value none;
    return m_set ? m_set->printRows()[size_t(m_index)].values[size_t(column - 1)] : none;
}

void WorkingSetRows::setPrintValue(int column, const fb::Value& value) {
    if (m_set)
        m_set->setPrintAt(m_index, column, value);
}

const fb::Value* WorkingSetRows::workValue(int column) const {
    if (!m_set)
        return nullptr;
    // The working row is the one with the current print row's item number; without one the result
    // is nullptr.
    const int w = m_set->workRowOf(itemNo());
    return w < 0 ? nullptr : &m_set->workRows()[size_t(w)].values[size_t(column - 1)];
}

report::PreparedReport preparePages(TFormPrt& prt) {
    return preparePages(prt, prt.QuickRep1);
}

report::PreparedReport preparePages(TFormPrt& prt, const report::Report& sheet) {
    TDM& dm = prt.dm();
    if (!dm.CDSDS->isOpen())
        dm.AcDSShow();
    // The page-break rule counts from 1 again on every run.
    prt._PrtNum = 1;
    return report::prepare(sheet, DatasetRows(*dm.CDSDS));
}

bool writePagesPdf(TFormPrt& prt, const QString& fileName, QString* error, int* pages) {
    TDM& dm = prt.dm();
    if (!dm.CDSDS->isOpen())
        dm.AcDSShow();
    // Same reset as preparePages, for a PDF written straight from QuickRep1.
    prt._PrtNum = 1;
    return report::writePdf(prt.QuickRep1, DatasetRows(*dm.CDSDS), fileName, error, pages);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0; other fractions
// round normally, so 1.4 gives 1.
int roundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0))
        return int(down + 1);
    return int(down);
}

} // namespace printing
