/*
 * Adapts the data module TFrData to the SelectionData calls: each call forwards to one of the
 * module's queries, its connection, its last selection or its grid-marking routine, and
 * reopenLists closes the list datasets before OtworzBazy is called.
 */
#include "SelectionData.h"
#include "bank/FData.h"

namespace pyt::selection {

bank::Dataset &ModuleSelection::tasks()
{
    return *m_data.QueryZB;
}

bank::Dataset &ModuleSelection::scratch()
{
    return *m_data.QueryTMP;
}

bank::BankDatabase &ModuleSelection::database()
{
    return m_data.database();
}

const bank::BankSession &ModuleSelection::session()
{
    return m_data.session();
}

void ModuleSelection::reopenLists()
{
    // A dataset in the middle of an edit is left open, so the row being edited stays; only the
    // others are closed before OtworzBazy.
    for (bank::Dataset *ds : {m_data.IBDataSet_A, m_data.IBDataSet_D, m_data.IBDataSet_T, m_data.IBDataSet_Y,
                              m_data.IBDataSet_P, m_data.IBDataSet_R, m_data.IBDataSet_G})
        if (!ds->editing())
            ds->close();
    m_data.OtworzBazy();
}

const bank::LastSelection &ModuleSelection::lastSelection()
{
    return m_data.lastSelection();
}

void ModuleSelection::setLastSelection(const bank::LastSelection &marks)
{
    m_data.setLastSelection(marks);
}

void ModuleSelection::markGrid(const QString &gridName, const QList<int> &ids)
{
    m_data.ZaznaczWybraneRekordy(gridName, ids);
}

}
