/*
 * Counts and numbers the grid's rows and keeps them in a plain vector, keeping the rule that an
 * empty test is one blank row: ilewGridzie reads a lone blank row as zero tasks, append takes it
 * first, and remove and an empty vector fall back to it.
 */
#include "TestGrid.h"

namespace pyt::testbuild {

int TestGrid::ilewGridzie() const
{
    const int n = rowCount();
    if (n == 1 && id(1).isEmpty())
        return 0;
    return n;
}

int TestGrid::idNumber(int row) const
{
    bool ok = false;
    const int v = id(row).trimmed().toInt(&ok);
    return ok ? v : 0;
}

TestRows::TestRows(std::vector<Row> rows) : m_rows(std::move(rows))
{
    if (m_rows.empty())
        clear();
}

void TestRows::append(const QString &id, const QString &text)
{
    if (ilewGridzie() == 0)
        m_rows.clear();
    m_rows.push_back({id, text});
}

void TestRows::remove(int row)
{
    if (m_rows.size() > 1)
        m_rows.erase(m_rows.begin() + (row - 1));
    else
        clear();
}

}
