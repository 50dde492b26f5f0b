#pragma once
// A bank filled with synthetic but realistic tasks, for demonstrations and benchmarks: Polish-like
// rich text of varied length, sections with topics, authors, types, groups with introductions,
// pictures and usage history. The same options give the same bank, byte for byte in its rows.
#include "BankDatabase.h"
#include "BankSession.h"
#include <functional>

namespace pyt::bank {

struct DemoBankOptions {
    int tasks = 100;
    int historyPerTask = 0;  // on average
    int pictures = 0;        // in all, spread over the tasks
    quint32 seed = 1;
};

// Creates the bank at session.NewBankName (bazy_nowe) and fills it; db stays connected.
// progress gets the number of tasks written so far.
bool makeDemoBank(BankDatabase &db, BankSession &session, const DemoBankOptions &options,
                  const std::function<void(int)> &progress = {});

}
