#pragma once
// A dataset as a table for the grids of the windows: one column per field (or the fields named),
// headers from the display labels, rows fetched as the view scrolls, the current row as a role.
// While the dataset's controls are disabled the model stands still and resets when they resume.
#include "Dataset.h"
#include <QAbstractTableModel>
#include <QPointer>

namespace pyt::bank {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int CurrentRowRole = Qt::UserRole + 1;  // bool: the dataset's current row
    static constexpr int ValueRole = Qt::UserRole + 2;       // the field's value as stored

    explicit DatasetModel(Dataset *ds, QObject *parent = nullptr);
    // Shows only these fields, in this order (all fields when empty).
    void setFields(const QStringList &fields);
    Dataset *dataset() const { return m_ds; }
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    bool live() const { return m_ds && !m_ds->controlsDisabled(); }
    void rebuildColumns();
    QPointer<Dataset> m_ds;
    QStringList m_wanted;
    std::vector<int> m_columns;
    int m_rows = 0;
    int m_current = -1;
};

}
