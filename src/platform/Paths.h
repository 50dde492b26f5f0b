#pragma once
#include <QString>

namespace pyt {
// Folder of the running executable. Tests may point it elsewhere with PYTALNIK_BIN_DIR.
QString executableFolder();
// Folder of the files shipped with the program (types, print schemas, lists, the sample bank,
// help, dictionaries): beside the executable when it holds them (the build folder, a copied
// program), otherwise the installed data folder ../share/pytalnik. PYTALNIK_BIN_DIR overrides it.
QString shippedFolder();
// The user's documents folder.
QString documentsFolder();
}
