#pragma once
// Table model over a Dataset for data-aware grids. The model's current row (setCurrentRow, or
// the view's selection through connectView) and the dataset's cursor follow each other; edits in
// the grid edit the dataset row and post it.

#include "Dataset.h"

#include <QAbstractTableModel>

class QItemSelectionModel;

namespace ds {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return m_ds; }
    // Column captions shown instead of field names (field name -> caption).
    void setCaption(const QString& field, const QString& caption);
    // Keeps a view's current row and the dataset cursor together.
    void connectSelection(QItemSelectionModel* selection);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    fb::Value cell(int row, int col) const;

    Dataset* m_ds;
    QHash<QString, QString> m_captions;
    QItemSelectionModel* m_selection = nullptr;
    bool m_syncing = false;
};

} // namespace ds
