/*
 * Parses typed prices into exact two-decimal values, detects product numbers another row already
 * uses, and saves the list. saveProducts drops blank rows, refuses rows with no number, then
 * applies the pending changes in one transaction and compares shared numbers before and after.
 * ProductsModel runs the price and number checks on each grid edit before anything reaches the
 * dataset.
 */
#include "Products.h"

#include "platform/base/Error.h"
#include "platform/text/Text.h"

#include <QSet>

namespace reference {

namespace {

// A row with no fields also counts as blank.
bool isBlankRow(const ds::Dataset& d) {
    for (int i = 0; i < d.fieldCount(); ++i)
        if (!text::trimmed(d.value(i).toString()).isEmpty())
            return false;
    return true;
}

// Product numbers more than one product has, as the open transaction sees them.
QSet<QString> sharedNumbers(fb::Connection& conn) {
    // Grouping on TRIM(PNO) treats "A1" and " A1 " as one number; NULL numbers are left out.
    const fb::Result r = conn.execute(
        "SELECT TRIM(PNO) FROM PRODUCTS WHERE PNO IS NOT NULL GROUP BY TRIM(PNO) HAVING COUNT(*) > 1");
    QSet<QString> out;
    for (const fb::Row& row : r.rows)
        out.insert(row.value(0).toString());
    return out;
}

} // namespace

std::optional<fb::Value> readPrice(const QString& text) {
    QString t = text::trimmed(text);
    if (t.isEmpty())
        return fb::Value::null();
    // Commas are dropped wherever they stand, so "1,2,3" reads as 123.
    t.remove(u',');
    const std::optional<fb::Decimal> d = fb::Decimal::parse(t);
    if (!d)
        return std::nullopt;
    const std::optional<fb::Decimal> money = d->rescaled(2);
    if (!money)
        return std::nullopt;
    // More than two decimals only when the extra ones are zeros: a price is never rounded.
    if (d->scale > 2) {
        // Example: 12.300 rescales to 12.30 and back to 12.300, equal, so it is kept; 12.345 gives
        // a two-decimal value that cannot come back as 12.345, so it is refused.
        const std::optional<fb::Decimal> back = money->rescaled(d->scale);
        if (!back || !(*back == *d))
            return std::nullopt;
    }
    return fb::Value(*money);
}

QString priceRefusal(const QString& text) {
    return "單價「" + text::trimmed(text) + "」不是金額：請輸入數字（最多兩位小數），這個單價沒有存入。";
}

bool productNumberTaken(const ds::Dataset& products, const QString& pno, int recNo) {
    const QString wanted = text::trimmed(pno);
    // A blank number is never taken; saveProducts refuses blank numbers separately.
    if (wanted.isEmpty() || !products.isOpen())
        return false;
    const int col = products.fieldIndex("PNO");
    // Records count from 1; skipping recNo lets a row keep its own number.
    for (int r = 1; r <= products.recordCount(); ++r)
        if (r != recNo && text::trimmed(products.valueAt(r, col).toString()) == wanted)
            return true;
    return false;
}

QString duplicateProductMessage(const QString& pno) {
    return "品名代號「" + text::trimmed(pno) + "」已有其他物品使用，請換一個代號。";
}

void saveProducts(ds::Dataset& products) {
    if (!products.isOpen())
        return;
    // Posting puts the row being edited among the pending changes before the rows are checked.
    products.post();
    // Walking down from the last record keeps removals from shifting rows still to visit; the
    // number in the error still counts blank rows above, not yet removed.
    for (int r = products.recordCount(); r >= 1; --r) {
        products.moveTo(r);
        if (isBlankRow(products))
            products.remove();
        else if (products.trimmed("PNO").isEmpty())
            throw quillon::InputError(QString("第 %1 列沒有品名代號，無法存檔。").arg(r));
    }
    if (products.recordCount() > 0)
        products.first();
    fb::Connection& conn = *products.connection();
    fb::Transaction tx(conn);
    // Numbers already shared before the save are tolerated; only one the save makes shared refuses
    // it, and throwing skips the commit.
    const QSet<QString> before = sharedNumbers(conn);
    products.applyUpdates();
    for (const QString& pno : sharedNumbers(conn))
        if (!before.contains(pno))
            throw quillon::InputError(duplicateProductMessage(pno));
    tx.commit();
}

ProductsModel::ProductsModel(ds::Dataset* products, QObject* parent) : ds::DatasetModel(products, parent) {}

// With refused unset the edit is still rejected, only silently.
void ProductsModel::refuse(const QString& message) {
    if (refused)
        refused(message);
}

QVariant ProductsModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole && index.isValid() && dataset()->isOpen() &&
        index.column() == dataset()->fieldIndex("PRICE"))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return ds::DatasetModel::data(index, role);
}

bool ProductsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !dataset()->isOpen())
        return false;
    const QString field = dataset()->fields().at(index.column()).name;
    const QString typed = value.toString();
    if (field == "PRICE") {
        const std::optional<fb::Value> price = readPrice(typed);
        if (!price) {
            refuse(priceRefusal(typed));
            return false;
        }
        // Grid rows count from 0 and records from 1; the parsed value, exact decimal or NULL, is
        // set directly and posted at once.
        dataset()->moveTo(index.row() + 1);
        dataset()->setValue(field, *price);
        dataset()->post();
        return true;
    }
    if (field == "PNO" && productNumberTaken(*dataset(), typed, index.row() + 1)) {
        refuse(duplicateProductMessage(typed));
        return false;
    }
    // Other fields, an accepted product number included, are stored trimmed.
    return ds::DatasetModel::setData(index, text::trimmed(typed), role);
}

} // namespace reference
