#pragma once
// GridTest's view of the current test: "L.P.", "Numer z bazy", "Treść zadania (nagłówek)", one
// row per task (a blank row for an empty test), the ordinal always the row's number. A row's
// tooltip is its key hint (PokazKluczWiersza).
#include <QAbstractTableModel>
#include <functional>

namespace pyt::testbuild { class CurrentTest; }

class TestGridModel : public QAbstractTableModel {
public:
    using Hint = std::function<QString(int row)>;
    TestGridModel(pyt::testbuild::CurrentTest &test, Hint hint, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The rows changed in the test.
    void refresh();

private:
    pyt::testbuild::CurrentTest &m_test;
    Hint m_hint;
};
