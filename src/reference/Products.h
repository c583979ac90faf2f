#pragma once
// The rules of the product price list (PRODUCTS) that need no window: exact prices, unique product
// numbers, saving the list, and the grid model that refuses what the rules refuse.

#include "platform/dataset/DatasetModel.h"
#include "platform/fb/FbValue.h"

#include <QString>
#include <functional>
#include <optional>

namespace reference {

// PRICE (NUMERIC(18,2)): blank is NULL; otherwise a plain decimal number with at most two
// decimals (blanks around it and thousands commas allowed), kept exactly. Anything else: nullopt.
std::optional<fb::Value> readPrice(const QString& text);
QString priceRefusal(const QString& text);

// True when a row of `products` other than `recNo` has the product number (compared trimmed).
bool productNumberTaken(const ds::Dataset& products, const QString& pno, int recNo);
QString duplicateProductMessage(const QString& pno);

// "存檔": rows left entirely blank are dropped, the row being edited is posted and the changes are
// applied in one transaction. Refused with quillon::InputError (nothing written, the changes stay
// pending) when a row with other values has no product number, or when a product number would
// then belong to more than one product; a database refusal raises fb::DbError.
void saveProducts(ds::Dataset& products);

// The product grid's model: edits post to the dataset as in every data-aware grid, but a price
// that is not a number and a product number another row has are refused (`refused` gets the
// message and the cell keeps its value). Prices are right-aligned.
class ProductsModel : public ds::DatasetModel {
public:
    explicit ProductsModel(ds::Dataset* products, QObject* parent = nullptr);
    std::function<void(const QString&)> refused;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void refuse(const QString& message);
};

} // namespace reference
