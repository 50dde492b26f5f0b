/*
 * Presents a Dataset to Qt views as a flat table. Columns map to field indexes, either all fields
 * or the fields named through setFields. The row count is cached in m_rows and updated between
 * each begin/end pair, following the dataset's view signals. While live() is false, every begin
 * and end call is skipped, and so are the repaints. Cells read fetched rows through valueAt. Edits
 * move the dataset to the row and set the field there. Views pull further rows through
 * canFetchMore and fetchMore.
 */
#include "DatasetModel.h"
#include "platform/Prompter.h"

namespace pyt::bank {

DatasetModel::DatasetModel(Dataset *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    rebuildColumns();
    // The begin and end halves check live() the same way, so a reset is either reported fully or
    // not at all.
    connect(ds, &Dataset::aboutToReset, this, [this] {
        if (live())
            beginResetModel();
    });
    connect(ds, &Dataset::wasReset, this, [this] {
        if (!live())
            return;
        rebuildColumns();
        endResetModel();
    });
    connect(ds, &Dataset::rowsAboutToBeAppended, this, [this](int first, int last) {
        if (live())
            beginInsertRows({}, first, last);
    });
    connect(ds, &Dataset::rowsAppended, this, [this] {
        if (!live())
            return;
        // The cached count is raised before endInsertRows, because views ask rowCount as the
        // insertion ends.
        m_rows = m_ds->recordCount();
        endInsertRows();
    });
    connect(ds, &Dataset::rowAboutToBeInserted, this, [this](int row) {
        if (live())
            beginInsertRows({}, row, row);
    });
    connect(ds, &Dataset::rowInserted, this, [this] {
        if (!live())
            return;
        m_rows = m_ds->recordCount();
        endInsertRows();
    });
    connect(ds, &Dataset::rowAboutToBeRemoved, this, [this](int row) {
        if (live())
            beginRemoveRows({}, row, row);
    });
    connect(ds, &Dataset::rowRemoved, this, [this] {
        if (!live())
            return;
        m_rows = m_ds->recordCount();
        endRemoveRows();
    });
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        // The row is checked against the cached count, and the whole row from the first to the
        // last column is repainted.
        if (live() && row >= 0 && row < m_rows && !m_columns.empty())
            Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(ds, &Dataset::currentRowChanged, this, [this](int row) {
        if (!live())
            return;
        // Both the row that stops being current and the new one are repainted, for CurrentRowRole
        // only. -1 on either side is skipped.
        const int old = m_current;
        m_current = row;
        for (int r : {old, row})
            if (r >= 0 && r < m_rows && !m_columns.empty())
                Q_EMIT dataChanged(index(r, 0), index(r, int(m_columns.size()) - 1), {CurrentRowRole});
    });
}

void DatasetModel::setFields(const QStringList &fields)
{
    // The column set changes shape, so the view is reset rather than told about single columns.
    beginResetModel();
    m_wanted = fields;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::rebuildColumns()
{
    m_columns.clear();
    // The row count and current row are read even when the dataset is closed, which then leaves
    // the model with no columns.
    m_rows = m_ds ? m_ds->recordCount() : 0;
    m_current = m_ds ? m_ds->currentRow() : -1;
    if (!m_ds || !m_ds->isOpen())
        return;
    if (m_wanted.isEmpty()) {
        for (int i = 0; i < m_ds->fieldCount(); ++i)
            m_columns.push_back(i);
    } else {
        // Names not found in the dataset are skipped. Example: fields {"A", "X", "B"} with no X
        // give two columns, A then B.
        for (const QString &f : m_wanted)
            if (const int i = m_ds->fieldIndex(f); i >= 0)
                m_columns.push_back(i);
    }
}

int DatasetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // Bounding by both the cached and the dataset's count means a view asking between a dataset
    // change and its notification gets nothing for rows outside either.
    if (!m_ds || !index.isValid() || index.row() >= std::min(m_rows, m_ds->recordCount()))
        return QVariant();
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return QVariant();
    switch (role) {
    case CurrentRowRole:
        // The current row is a per-row flag, so every column of that row returns true.
        return index.row() == m_ds->currentRow();
    case Qt::DisplayRole:
        if (m_ds->isBlobField(field))
            return QStringLiteral("(BLOB)");  // contents are read only when someone asks for them
        // Display text is trimmed; EditRole and ValueRole below return the untrimmed value.
        return m_ds->valueAt(index.row(), field).toString().trimmed();
    case Qt::EditRole:
    case ValueRole:
        return m_ds->valueAt(index.row(), field);
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Vertical headers number rows from 1.
    if (o == Qt::Vertical)
        return section + 1;
    return m_ds ? m_ds->displayLabel(fieldOfColumn(section)) : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // BLOB columns are never editable in place.
    if (m_ds && index.isValid() && !m_ds->isBlobField(fieldOfColumn(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_ds || role != Qt::EditRole || !index.isValid())
        return false;
    // A cell of the row being edited or added is typed into that row: moving there first would
    // store it half-typed, or drop a row just added before anything was typed into it.
    if (index.row() != m_ds->currentRow() && !m_ds->moveTo(index.row()))
        return false;
    m_ds->setValue(m_ds->fieldNames().at(fieldOfColumn(index.column())), value);
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    // Once the cursor is gone, whether all rows were read or the cursor was forgotten, views stop
    // asking.
    return !parent.isValid() && m_ds && m_ds->isOpen() && !m_ds->allFetched();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    // Rows arrive in batches of 256. The dataset's own signals insert them into the model.
    if (!parent.isValid() && m_ds)
        m_ds->fetchMore(256);
}

}
