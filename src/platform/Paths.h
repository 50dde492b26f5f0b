#pragma once
#include <QString>

namespace pyt {
// Folder of the running executable (the build copies every shipped file there). Tests may point
// it elsewhere with PYTALNIK_BIN_DIR.
QString executableFolder();
// The user's documents folder.
QString documentsFolder();
}
