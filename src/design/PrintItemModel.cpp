/*
 * Holds the FORMITEM rows of one owner in two forms: m_items is the edited state, and m_stored
 * holds each row as last read or written. It also keeps a highest-number counter per item kind,
 * used to name new items. load() fills both collections from the database. insertRow, deleteRow
 * and updateRow run their SQL first and only then change both collections. setGeometry changes
 * m_items alone, and saveAll writes each row whose m_items copy differs from m_stored. Each change
 * ends in notify(), which calls the changed callback when one is set.
 */
#include "PrintItemModel.h"

#include "DesignerPage.h"

#include "platform/base/Error.h"
#include "platform/fb/FbConnection.h"
#include "platform/fb/FbError.h"
#include "platform/report/Fonts.h"
#include "platform/report/ReportRenderer.h"
#include "printing/PageAssembly.h"

#include <QSet>
#include <utility>

namespace design {

using fb::Value;

namespace {

// Indexed by int(ItemKind), so the entries must stay in the enum's order; kindInfo() reads
// kKinds[int(kind)] without searching.
const KindInfo kKinds[] = {
    {ItemKind::Label, "0", "QRLabel", "QRLab"}, {ItemKind::DataText, "1", "QRDBText", "QRDBT"},
    {ItemKind::Image, "2", "QRImage", "QRIma"}, {ItemKind::DataImage, "3", "QRDBImage", "QRDBI"},
    {ItemKind::Shape, "4", "QRShape", "QRSha"},
};

// The columns that name a row; never changed by an update.
const QSet<QString> kKeyColumns = {"FINO", "COUNTRYSN", "CORPNO", "FORMNO", "FORMUSER", "QRNAME"};

// Sizes of new items that have no text to measure (millimetres).
constexpr QSizeF kPictureSize(20, 15);
constexpr QSizeF kShapeSize(10, 10);

// Pads the number to three digits: prefix "QRLabel" with 7 gives "QRLabel007".
QString numbered(const QString& prefix, int number) {
    return prefix + QString("%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace

const KindInfo& kindInfo(ItemKind kind) {
    return kKinds[int(kind)];
}

// The page's spare label and form picture belong to no kind, even if their names begin with a
// kind's key.
std::optional<ItemKind> kindOfName(const QString& name) {
    if (name == printing::kSpareLabel || name == printing::kFormPicture)
        return std::nullopt;
    // Matching uses only the five-letter key, so any name starting with "QRDBT" counts as DataText
    // whatever follows.
    for (const KindInfo& k : kKinds)
        if (name.startsWith(k.key))
            return k.kind;
    return std::nullopt;
}

bool isTextKind(ItemKind kind) {
    return kind == ItemKind::Label || kind == ItemKind::DataText;
}

int nameNumber(const QString& name) {
    const auto kind = kindOfName(name);
    if (!kind)
        return 0;
    bool ok = false;
    // Reads at most three characters after the prefix: "QRDBText012" gives 12, and "QRDBTextAB"
    // fails toInt and gives 0.
    const int n = name.mid(kindInfo(*kind).prefix.size(), 3).toInt(&ok);
    return ok ? n : 0;
}

int roundPixels(double px) {
    return printing::roundHalfEven(px);
}

PrintItemModel::PrintItemModel(fb::Connection& conn, ItemOwner owner)
    : m_conn(conn), m_owner(std::move(owner)) {}

QString PrintItemModel::ownerWhere() const {
    return " WHERE COUNTRYSN = ? AND CORPNO = ? AND FORMNO = ? AND FORMUSER = ? ";
}

QList<Value> PrintItemModel::ownerParams() const {
    return {Value(m_owner.country), Value(m_owner.corp), Value(m_owner.form), Value(m_owner.formUser)};
}

void PrintItemModel::notify() {
    if (changed)
        changed();
}

// Counters only rise, so deleting the highest-numbered item does not free its number until load()
// or clearItems() resets them.
void PrintItemModel::raiseCounter(const QString& name) {
    const auto kind = kindOfName(name);
    if (!kind)
        return;
    int& c = m_counters[int(*kind)];
    c = std::max(c, nameNumber(name));
}

void PrintItemModel::load() {
    {
        // Blank wrap style and vertical alignment are filled in and committed before the SELECT,
        // so the rows read below already carry the defaults.
        fb::Transaction tx(m_conn);
        m_conn.execute("UPDATE FORMITEM SET QRWRAPSTYLE = '1'" + ownerWhere() +
                           "AND (QRWRAPSTYLE IS NULL OR QRWRAPSTYLE = '')",
                       ownerParams());
        m_conn.execute("UPDATE FORMITEM SET QRVALIGNMENT = '0'" + ownerWhere() +
                           "AND (QRVALIGNMENT IS NULL OR QRVALIGNMENT = '')",
                       ownerParams());
        tx.commit();
    }
    const fb::Result r =
        m_conn.execute("SELECT * FROM FORMITEM" + ownerWhere() + "ORDER BY DSSORT, QRNAME", ownerParams());
    m_items.clear();
    m_stored.clear();
    resetCounters();
    for (const fb::Row& row : r.rows) {
        QHash<QString, Value> columns;
        for (int i = 0; i < r.fields.size(); ++i)
            columns.insert(r.fields[i].name.trimmed().toUpper(), row[i]);
        ItemRow item(std::move(columns));
        raiseCounter(item.name());
        m_stored.insert(item.name(), item);
        m_items << item;
    }
    notify();
}

int PrintItemModel::indexOf(const QString& name) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].name() == name)
            return i;
    return -1;
}

const ItemRow* PrintItemModel::item(const QString& name) const {
    const int i = indexOf(name);
    // The pointer points into m_items and should not be kept past the next change to the list.
    return i < 0 ? nullptr : &m_items[i];
}

int PrintItemModel::counter(ItemKind kind) const {
    return m_counters[int(kind)];
}

void PrintItemModel::resetCounters() {
    std::fill(std::begin(m_counters), std::end(m_counters), 0);
}

QList<ItemRow> PrintItemModel::batchRows(const Batch& batch) const {
    const KindInfo& info = kindInfo(batch.kind);
    const double pxPerMm = report::previewPxPerMm(batch.zoom);
    // Numbering continues after the kind's counter. With counter 997 and count 3, first is 998 and
    // the last would be 1000, which is above 999, so the batch throws before any row is built.
    const int first = counter(batch.kind) + 1;
    if (batch.count > 0 && first + batch.count - 1 > kMaxPerKind)
        throw quillon::InputError(QString("「%1」的項目已有 %2 個，最多 %3 個，不能再加入")
                                      .arg(info.prefix)
                                      .arg(first - 1)
                                      .arg(kMaxPerKind));
    QList<ItemRow> rows;
    for (int k = 0; k < batch.count; ++k) {
        const int number = first + k;
        const QString name = numbered(info.prefix, number);
        ItemRow row;
        row.set("COUNTRYSN", Value(m_owner.country));
        row.set("CORPNO", Value(m_owner.corp));
        row.set("FORMNO", Value(m_owner.form));
        row.set("FORMUSER", Value(m_owner.formUser));
        row.set("MFIUSER", Value(QString()));
        row.set("QRNAME", Value(name));
        row.set("QRCAPTION", Value(name));
        row.set("QRTYPE", Value(info.type));
        row.set("PRTNO", Value(0));
        // With releaseMm set, items lie exactly spacingMm apart. Otherwise each offset is rounded
        // to whole pixels at the batch zoom and converted back to millimetres. For example, 3 mm
        // spacing at 4 px/mm gives offsets of 0, 12 and 24 px.
        const double leftMm =
            batch.releaseMm ? batch.releaseMm->x() + k * batch.spacingMm
                            : (batch.releasePx.x() + roundPixels(k * batch.spacingMm * pxPerMm)) / pxPerMm;
        const double topMm = batch.releaseMm ? batch.releaseMm->y() : batch.releasePx.y() / pxPerMm;
        QSizeF size;
        if (isTextKind(batch.kind)) {
            // A text item shows its own number, and its size is measured from that text in the
            // batch font.
            const QString text = QString::number(number);
            size = textSizeMm(text, batch.style.fontName, batch.style.fontSize, false);
            row.set("QRVALUE", Value(text));
            row.set("QRCOLOR", Value(QString::number(batch.style.backColor)));
            row.set("QRLALIGNMENT", Value(QStringLiteral("0")));
            row.set("QRVALIGNMENT", Value(QStringLiteral("0")));
            row.set("QRWRAPSTYLE", Value(QStringLiteral("1")));
            row.set("QRFRAME", Value(QStringLiteral("F")));
            row.set("QRFONTNAME", Value(batch.style.fontName));
            row.set("QRFONTSIZE", Value(batch.style.fontSize));
            row.set("QRFONTCOLOR", Value(QString::number(batch.style.fontColor)));
            row.set("QRFONTSTYLEBOLD", Value(QStringLiteral("F")));
            if (batch.kind == ItemKind::DataText)
                row.set("EXTRANUMBER", Value(batch.style.angle));
        } else {
            // Shapes get no QRVALUE column at all, while pictures get an empty string.
            size = batch.kind == ItemKind::Shape ? kShapeSize : kPictureSize;
            if (batch.kind != ItemKind::Shape)
                row.set("QRVALUE", Value(QString()));
        }
        row.set("QRTOP", Value(topMm));
        row.set("QRLEFT", Value(leftMm));
        row.set("QRWIDTH", Value(size.width()));
        row.set("QRHEIGHT", Value(size.height()));
        row.set("QRAUTOSIZE", Value(QStringLiteral("T")));
        rows << row;
    }
    // Data texts placed together are one group, headed by the first; fixed texts only count theirs.
    if (batch.kind == ItemKind::DataText) {
        // Example: a data-text batch of 3 with counter 4 gives QRDBText005 to 007. All three get
        // GROUPFIELD "QRDBText005" and QRGROUPSORT 0, 1 and 2. Only the first also gets DSTSORT 5
        // and QRGROUPNUMBER 3.
        for (int k = 0; k < rows.size(); ++k) {
            rows[k].set("GROUPFIELD", Value(rows[0].name()));
            rows[k].set("QRGROUPSORT", Value(k));
        }
        if (!rows.isEmpty()) {
            rows[0].set("DSTSORT", Value(first));
            rows[0].set("QRGROUPNUMBER", Value(int(rows.size())));
        }
    } else if (batch.kind == ItemKind::Label && rows.size() >= 2) {
        rows[0].set("QRGROUPNUMBER", Value(int(rows.size())));
    }
    return rows;
}

void PrintItemModel::insertRow(const ItemRow& row) {
    QStringList names;
    QStringList marks;
    QList<Value> params;
    // Null columns are left out of the INSERT. Names, marks and params are built in the same pass,
    // so they stay aligned whatever order the hash yields.
    for (auto it = row.columns().constBegin(); it != row.columns().constEnd(); ++it) {
        if (it.value().isNull())
            continue;
        names << it.key();
        marks << "?";
        params << it.value();
    }
    const fb::Result r = m_conn.execute("INSERT INTO FORMITEM (" + names.join(',') + ") VALUES (" +
                                            marks.join(',') + ") RETURNING FINO",
                                        params);
    // The FINO returned by the INSERT is stored into the row, so m_stored and m_items hold the key
    // as the database has it.
    ItemRow stored = row;
    if (!r.rows.isEmpty())
        stored.set("FINO", r.rows[0][0]);
    m_stored.insert(stored.name(), stored);
    m_items << stored;
    // The counter rises here, so redoing an add also restores the counters.
    raiseCounter(stored.name());
    notify();
}

ItemRow PrintItemModel::deleteRow(const QString& name) {
    const int i = indexOf(name);
    // An unknown name throws before any SQL runs.
    if (i < 0)
        throw fb::DbError(QString("找不到套印項目 %1").arg(name));
    // The model row is removed only after the DELETE succeeds, so a failing statement leaves the
    // model as it was.
    m_conn.execute("DELETE FROM FORMITEM" + ownerWhere() + "AND QRNAME = ?", ownerParams() << Value(name));
    const ItemRow was = m_items.takeAt(i);
    m_stored.remove(name);
    notify();
    return was;
}

void PrintItemModel::updateRow(const ItemRow& row) {
    const int i = indexOf(row.name());
    if (i < 0)
        throw fb::DbError(QString("找不到套印項目 %1").arg(row.name()));
    QStringList sets;
    QList<Value> params;
    // Columns are sorted so that the same set of columns always produces the same statement text
    // for cached(), whatever the hash order.
    QStringList columns = row.columns().keys();
    columns.sort();
    for (const QString& c : columns) {
        // Key columns never appear in SET. The row is found by owner and QRNAME, so a changed key
        // value in `row` is not written, though the model takes it.
        if (kKeyColumns.contains(c))
            continue;
        sets << c + " = ?";
        params << row.value(c);
    }
    // A row with only key columns runs no SQL but is still taken into the model.
    if (!sets.isEmpty())
        m_conn.cached("UPDATE FORMITEM SET " + sets.join(", ") + ownerWhere() + "AND QRNAME = ?")
            .execute(params + ownerParams() << Value(row.name()));
    m_items[i] = row;
    m_stored.insert(row.name(), row);
    notify();
}

void PrintItemModel::setGeometry(const QString& name, const QRectF& mm) {
    const int i = indexOf(name);
    if (i < 0)
        return;
    // Only m_items changes. m_stored keeps the written rectangle, which is how saveAll finds the
    // moved rows.
    m_items[i].set("QRLEFT", Value(mm.left()));
    m_items[i].set("QRTOP", Value(mm.top()));
    m_items[i].set("QRWIDTH", Value(mm.width()));
    m_items[i].set("QRHEIGHT", Value(mm.height()));
    notify();
}

QRectF PrintItemModel::geometry(const QString& name) const {
    const ItemRow* r = item(name);
    if (!r)
        return {};
    return QRectF(r->real("QRLEFT"), r->real("QRTOP"), r->real("QRWIDTH"), r->real("QRHEIGHT"));
}

bool PrintItemModel::captionTaken(const QString& caption, const QString& exceptName) const {
    // Reads the database, not the model. Any matching row whose trimmed QRNAME differs from
    // exceptName counts as taken.
    const fb::Result r = m_conn.execute("SELECT QRNAME FROM FORMITEM" + ownerWhere() + "AND QRCAPTION = ?",
                                        ownerParams() << Value(caption));
    for (const fb::Row& row : r.rows)
        if (row[0].toString().trimmed() != exceptName)
            return true;
    return false;
}

void PrintItemModel::saveAll() {
    fb::Transaction tx(m_conn);
    // Iterates a copy, so the loop does not walk m_items while updateRow assigns into it.
    const QList<ItemRow> rows = m_items;
    // The callback is switched off so updateRow does not fire it once per row. It is restored
    // whether the writes succeed or throw, and saveAll does not call it itself.
    const auto notifyLater = std::exchange(changed, nullptr);
    try {
        for (const ItemRow& row : rows)
            if (!(m_stored.value(row.name()) == row))
                updateRow(row);
    } catch (...) {
        changed = notifyLater;
        throw;
    }
    changed = notifyLater;
    // Commit comes only after every changed row is written; an exception skips it.
    tx.commit();
}

void PrintItemModel::clearItems() {
    // One statement removes every row of the owner. The model is emptied only after it succeeds.
    m_conn.execute("DELETE FROM FORMITEM" + ownerWhere(), ownerParams());
    m_items.clear();
    m_stored.clear();
    resetCounters();
    notify();
}

} // namespace design
