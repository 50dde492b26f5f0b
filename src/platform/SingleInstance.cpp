/*
 * Takes a lock file named after the given name for as long as the object lives, and records
 * whether it was taken already.
 */
#include "SingleInstance.h"
#include <QDir>
#include <QStandardPaths>

namespace pyt {

QString SingleInstance::pathFor(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty runtime location falls back to the temporary folder.
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QLatin1String(".lock");
}

SingleInstance::SingleInstance(const QString &name) : m_lock(std::make_unique<QLockFile>(pathFor(name)))
{
    m_lock->setStaleLockTime(0);  // a marker left by a crashed process is taken over
    // tryLock(0) does not wait for the holder.
    m_another = !m_lock->tryLock(0);
}

}
