#pragma once
// The step-4 switches of the commands that make versions, run in the order a test builder user
// presses them: the seed, the interleave and key, then the first version shuffled, grouping by
// type, shuffling answers, balancing keys.
//
//   const VersionSteps steps = VersionSteps::take(args);   // --random-first --by-type --shuffle --balance
//   steps.run(tv, seed);
#include "testbuild/TestVersions.h"
#include <QStringList>

struct VersionSteps {
    bool randomFirst = false, byType = false, shuffle = false, balance = false;
    // Takes the four switches from args.
    static VersionSteps take(QStringList &args);
    void run(pyt::testbuild::TestVersions &tv, qint64 seed) const;
};
