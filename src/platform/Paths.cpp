/*
 * Resolves the program's folders: the executable's folder, the folder holding the shipped files,
 * and the user's documents folder.
 */
#include "Paths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pyt {
QString executableFolder()
{
    const QString env = qEnvironmentVariable("PYTALNIK_BIN_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath();
}
QString shippedFolder()
{
    const QString beside = executableFolder();
    // SCHEMAT.RAW beside the executable marks a build or copied program; with PYTALNIK_BIN_DIR
    // set, that folder is used without looking for it.
    if (!qEnvironmentVariableIsEmpty("PYTALNIK_BIN_DIR") || QFileInfo::exists(beside + QStringLiteral("/SCHEMAT.RAW")))
        return beside;
    const QString installed = QDir::cleanPath(beside + QStringLiteral("/../share/pytalnik"));
    // When ../share/pytalnik is missing too, the executable's folder is still returned.
    return QFileInfo::exists(installed) ? installed : beside;
}
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
}
