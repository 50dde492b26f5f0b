#pragma once
// Shared helpers for the tests.
#include <QString>

namespace testsupport {
// Folder of the built program (where shipped data files are copied).
QString binDir();
// The source tree's root.
QString sourceDir();
}
