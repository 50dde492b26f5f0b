#include "TestSupport.h"
#include <QCoreApplication>

namespace testsupport {
QString binDir() { return qEnvironmentVariable("PYTALNIK_BIN_DIR"); }
QString sourceDir() { return qEnvironmentVariable("PYTALNIK_SOURCE_DIR"); }
}
