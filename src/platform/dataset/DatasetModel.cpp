/*
 * Presents a Dataset as a flat Qt table model: model rows and columns are the dataset's records
 * and fields, and each cell is its value's text. A grid edit moves the cursor to that row, sets
 * the field and posts it at once. Dataset signals drive model resets and dataChanged. The
 * dataset's currentChanged and the selection's currentRowChanged drive each other, and m_syncing
 * keeps one from echoing back into the other. The cursor follows a view only after
 * connectSelection() has been called.
 */
#include "DatasetModel.h"

#include <QItemSelectionModel>

namespace ds {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), m_ds(dataset) {
    // A reload or close of the dataset resets the whole model, so views read the counts and
    // headers again.
    connect(m_ds, &Dataset::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(m_ds, &Dataset::rowChanged, this, [this](int rec) {
        // Records count from 1; a rowChanged for 0 (no current row) has no model row to refresh.
        if (rec >= 1)
            emit dataChanged(index(rec - 1, 0), index(rec - 1, columnCount() - 1));
    });
    // Rows are few and changes rare: a reset keeps the model simple and always right.
    connect(m_ds, &Dataset::rowInserted, this, [this](int) {
        beginResetModel();
        endResetModel();
    });
    connect(m_ds, &Dataset::rowRemoved, this, [this](int) {
        beginResetModel();
        endResetModel();
    });
    connect(m_ds, &Dataset::currentChanged, this, [this](int rec) {
        // Only a view connected through connectSelection() is moved, and not while the model
        // itself is moving the cursor.
        if (!m_selection || m_syncing || rec < 1)
            return;
        m_syncing = true;
        // Keeps the view's current column; with no current index column() is -1, so the first
        // column is taken. Example: record 3 selects model row 2.
        m_selection->setCurrentIndex(index(rec - 1, std::max(0, m_selection->currentIndex().column())),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
    });
}

void DatasetModel::setCaption(const QString& field, const QString& caption) {
    m_captions.insert(field.toUpper(), caption);
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DatasetModel::connectSelection(QItemSelectionModel* selection) {
    m_selection = selection;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (m_syncing || !cur.isValid() || !m_ds->isOpen())
            return;
        m_syncing = true;
        m_ds->moveTo(cur.row() + 1);
        m_syncing = false;
    });
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // A closed dataset shows as an empty table, matching the reset it signals when it closes.
    return parent.isValid() || !m_ds->isOpen() ? 0 : m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_ds->isOpen() ? 0 : m_ds->fieldCount();
}

fb::Value DatasetModel::cell(int row, int col) const {
    return m_ds->valueAt(row + 1, col);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cell(index.row(), index.column()).toString();
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || m_ds->isReadOnly())
        return false;
    // The cursor is moved first so that setValue() acts on this row; the guard keeps the move from
    // being pushed back onto the selection.
    m_syncing = true;
    m_ds->moveTo(index.row() + 1);
    m_syncing = false;
    m_ds->setValue(m_ds->fields().at(index.column()).name, fb::Value(value.toString()));
    m_ds->post();
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!m_ds->isReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_ds->fieldCount())
        return {};
    const QString name = m_ds->fields().at(section).name;
    // Captions are stored under the upper-case name, so setCaption() matches a field whatever its
    // case; without a caption the field name shows.
    return m_captions.value(name.toUpper(), name);
}

} // namespace ds
