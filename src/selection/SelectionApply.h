#pragma once
// The selection window's operations on the data module, apart from the window: applying the
// criteria (SpeedSelClick), undoing the selection (SpeedFullClick), refreshing the topic and group
// lists, and restoring the statement saved in "Query.TMP" (ToolButOdtworzClick).
//
//   SelectionState state;                       // owned by the window
//   ModuleSelection sel(data);                  // the data module as these operations see it
//   if (ZastosujSelekcje(sel, state, criteria, host) == ApplyResult::Applied) {
//       if (auto t = OdswiezListeTematow(sel, criteria.topics)) … fill ListTemat, select all
//   }
#include "selection/SelectionData.h"
#include "selection/SelectionQuery.h"
#include "selection/SelectionState.h"

namespace pyt::selection {

// Group, level and standard names looked up in the bank.
class BankNameLookup : public NameLookup {
public:
    explicit BankNameLookup(bank::BankDatabase &db) : m_db(db) {}
    std::optional<int> groupId(const QString &name) override;
    std::optional<int> levelId(const QString &name) override;
    std::optional<int> standardId(const QString &name) override;

private:
    std::optional<int> find(const QString &sql, const QString &name);
    bank::BankDatabase &m_db;
};

// What an apply asks of the program around it.
class SelectionHost {
public:
    virtual ~SelectionHost() = default;
    virtual void KopiaTMP() {}  // the main window's pending temporary copy
};

enum class ApplyResult { Applied, Stopped };

// Builds the task statement, keeps the marked IDs in DBGrid_A/D/T_Sel, reopens the list datasets,
// re-marks the grids and opens QueryZB with the new statement (all rows fetched). A field that
// cannot be read throws UserError before anything is touched, so the selection in force stays;
// a name no longer in the bank ends it quietly (Stopped) with the selection in force kept too.
// A database error in the statement reaches the caller as fb::Error, with the statement in force
// before opened again (and its marks kept), so tasks stay visible. Tag letters are dropped on a
// bank whose HISTORIA has no TAG column. The statement applied is saved in "Query.TMP" (below).
ApplyResult ZastosujSelekcje(SelectionData &data, SelectionState &state, const SelectionCriteria &c,
                             SelectionHost *host = nullptr);

// "Cofnij selekcję": the whole bank in ID order, every grid row marked. The window empties its
// lists and resets its radio groups and combos.
void CofnijSelekcje(SelectionData &data, SelectionState &state, SelectionHost *host = nullptr);

// The lists after an apply: nullopt when the list keeps its entries (some were selected), else the
// new entries, sorted, all to be selected.
std::optional<QStringList> OdswiezListeTematow(SelectionData &data, const ListChoice &list);
std::optional<QStringList> OdswiezListeGrup(SelectionData &data, const ListChoice &list);
// Every topic of the bank and the "no topic" entry, sorted: the topic list of a window just opened
// and after "Cofnij selekcję", all to be selected.
QStringList WszystkieTematy(SelectionData &data);

// Replaces the task statement by the lines of "Query.TMP" in the folder of the setting
// MyDocumentsPath. False, and nothing changed, when there is no such setting or file, or the
// file does not hold a select statement. A select the bank refuses throws fb::Error with the
// statement in force before opened again.
bool ToolButOdtworzClick(SelectionData &data, SelectionState &state);

// The scratch query QueryTMP closed and emptied, as after every apply and summary.
void ZamknijQueryTMP(bank::Dataset &scratch);

}
