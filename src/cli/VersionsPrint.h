#pragma once
// The versions of a test as the commands versions and keys print them: the seed, then for each
// version its positions with task ID, key and answer order, and the count of each key letter.
#include "testbuild/TestVersions.h"
#include <QString>

namespace pyt::bank { class BankDatabase; }

QString printVersions(pyt::testbuild::TestVersions &tv, pyt::bank::BankDatabase &db, int versions);
