#include "Paths.h"
#include <QCoreApplication>
#include <QStandardPaths>

namespace pyt {
QString executableFolder()
{
    const QString env = qEnvironmentVariable("PYTALNIK_BIN_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
}
