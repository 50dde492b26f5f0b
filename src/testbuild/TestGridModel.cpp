// GridTest's view of the current test.
#include "TestGridModel.h"
#include "testbuild/CurrentTest.h"

TestGridModel::TestGridModel(pyt::testbuild::CurrentTest &test, Hint hint, QObject *parent)
    : QAbstractTableModel(parent), m_test(test), m_hint(std::move(hint))
{
}

int TestGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: rows come straight from the test, so an empty test shows its one blank row.
    return parent.isValid() ? 0 : m_test.rowCount();
}

int TestGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TestGridModel::data(const QModelIndex &index, int role) const
{
    // The model counts rows from 0, the test from 1.
    const int row = index.row() + 1;
    if (!index.isValid() || row > m_test.rowCount())
        return {};
    const bool blank = m_test.id(row).isEmpty();
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        // The blank row shows no ordinal and, below, no tooltip.
        case 0: return blank ? QString() : QString::number(row);
        case 1: return m_test.id(row);
        // Line breaks become spaces so a question of many lines fits one cell.
        default: return QString(m_test.text(row)).replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
    }
    if (role == Qt::ToolTipRole && !blank && m_hint)
        return m_hint(row);
    return {};
}

QVariant TestGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"L.P.", "Numer z bazy", "Treść zadania (nagłówek)"};
    return section >= 0 && section < 3 ? QString::fromUtf8(titles[section]) : QVariant();
}

void TestGridModel::refresh()
{
    // A full reset with no per-row signals: views ask for every row again.
    beginResetModel();
    endResetModel();
}
