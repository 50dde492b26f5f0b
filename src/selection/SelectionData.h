#pragma once
// The data module as the selection operations see it: the task query whose statement is the
// selection, the scratch query of lists and summaries, the connection, and the list datasets with
// the rows marked in their grids. The program and the command-line tool pass a ModuleSelection
// over their TFrData; a test may pass anything that answers these few calls.
//
//   bank::TFrData data(session);
//   selection::ModuleSelection sel(data);
//   ZastosujSelekcje(sel, state, criteria);
#include "bank/WindowLinks.h"
#include <QStringList>

namespace pyt::bank { class BankDatabase; class Dataset; class TFrData; struct BankSession; }

namespace pyt::selection {

class SelectionData {
public:
    virtual ~SelectionData() = default;
    virtual bank::Dataset &tasks() = 0;    // QueryZB
    virtual bank::Dataset &scratch() = 0;  // QueryTMP
    virtual bank::BankDatabase &database() = 0;
    virtual const bank::BankSession &session() = 0;
    // The list datasets reopened, so they show what other users added; a row being edited stays.
    virtual void reopenLists() = 0;
    virtual const bank::LastSelection &lastSelection() = 0;
    virtual void setLastSelection(const bank::LastSelection &marks) = 0;
    // The grid of gridName ("DBGridA", …) marked at the rows with these IDs.
    virtual void markGrid(const QString &gridName, const QList<int> &ids) = 0;
};

class ModuleSelection : public SelectionData {
public:
    explicit ModuleSelection(bank::TFrData &data) : m_data(data) {}
    bank::Dataset &tasks() override;
    bank::Dataset &scratch() override;
    bank::BankDatabase &database() override;
    const bank::BankSession &session() override;
    void reopenLists() override;
    const bank::LastSelection &lastSelection() override;
    void setLastSelection(const bank::LastSelection &marks) override;
    void markGrid(const QString &gridName, const QList<int> &ids) override;

private:
    bank::TFrData &m_data;
};

}
