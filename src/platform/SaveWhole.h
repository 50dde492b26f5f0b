#pragma once
// Writing a file all or nothing: the bytes go to a temporary file beside the target, which takes
// the target's name only when every byte is on disk; on any failure the target is as it was.
//
//   if (!saveWhole(path, bytes)) … report; the previous file is untouched …
//
// QSaveFile alone is not enough with Qt 6.4: commit() reports success when the bytes still in its
// buffer cannot be written (a full disk, a file-size limit) and puts the cut file in place. The
// flush is checked here first.
#include <QByteArray>
#include <QString>

class QSaveFile;

namespace pyt {

bool saveWhole(const QString &path, const QByteArray &bytes);
// For a QSaveFile written piece by piece: flushes, checks, commits; cancels on failure.
bool commitWhole(QSaveFile &file);

}
