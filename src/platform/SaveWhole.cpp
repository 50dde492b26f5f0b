/*
 * Writes a file through QSaveFile so the target is replaced only when every byte is written,
 * flushed and committed; any failure cancels the temporary file.
 */
#include "SaveWhole.h"
#include <QSaveFile>

namespace pyt {

bool commitWhole(QSaveFile &file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();  // the temporary file goes with the object
        return false;
    }
    return file.commit();
}

bool saveWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels before commit, leaving the old target in place.
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return commitWhole(f);
}

}
