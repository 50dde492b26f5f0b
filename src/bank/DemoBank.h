#pragma once
// A bank filled with synthetic but realistic tasks, for demonstrations and benchmarks: Polish-like
// rich text of varied length, sections with topics, authors, types, groups with introductions,
// pictures and usage history. The same options give the same bank, byte for byte in its rows.
#include "BankDatabase.h"
#include "BankSession.h"
#include <functional>
#include <vector>

namespace pyt::bank {

struct DemoBankOptions {
    int tasks = 100;
    int historyPerTask = 0;  // on average
    int pictures = 0;        // in all, spread over the tasks
    quint32 seed = 1;
    // Near-copies appended after the other tasks (IDs tasks + 1 …): each repeats a different task
    // with a few characters of its question and of some variants changed, far within the 20 %
    // the similar-task search allows by default. The rest of the bank is as without them.
    int nearCopies = 0;
};

struct NearCopy {
    int copy = 0;
    int original = 0;
};

// Creates the bank at session.NewBankName (bazy_nowe) with the print schemas a new bank gets and
// fills it; db stays connected.
// progress gets the number of tasks written so far.
// copies, when given, receives the near-copies written.
bool makeDemoBank(BankDatabase &db, BankSession &session, const DemoBankOptions &options,
                  const std::function<void(int)> &progress = {}, std::vector<NearCopy> *copies = nullptr);

}
