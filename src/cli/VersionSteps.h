#pragma once
// The step-4 switches of the commands that make versions, run in the order a test builder user
// presses them: the seed, the interleave and key, then the first version shuffled, grouping by
// type, shuffling answers, balancing keys.
//
//   const VersionSteps steps = VersionSteps::take(args);   // --random-first --by-type --shuffle --balance
//   addNamedTasks(test, tr, ids, false);
//   steps.run(test.versions(), seed);
#include "testbuild/TestVersions.h"
#include <QStringList>

namespace fb { class Transaction; }
namespace pyt::testbuild { class CurrentTest; }

struct VersionSteps {
    bool randomFirst = false, byType = false, shuffle = false, balance = false;
    // Takes the four switches from args.
    static VersionSteps take(QStringList &args);
    void run(pyt::testbuild::TestVersions &tv, qint64 seed) const;
};

// The tasks named on the command line put into the test in that order through DodajJedno (duble:
// its topic check). Throws UserError "Brak w bazie zadania nr N" for a missing one; false when
// DodajJedno refused one (its message is out).
bool addNamedTasks(pyt::testbuild::CurrentTest &test, fb::Transaction &tr, const QList<int> &ids, bool duble);
