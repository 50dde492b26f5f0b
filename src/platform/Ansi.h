#pragma once
// The program's "ANSI" code page is Windows-1250 everywhere: files for the scoring program,
// the connection character set, 8-bit login strings.
#include <QByteArray>
#include <QString>

namespace pyt {
QString fromAnsi(QByteArrayView bytes);
QByteArray toAnsi(QStringView text);  // characters outside the code page become '?'
bool fitsAnsi(QStringView text);      // every character has a Windows-1250 byte
}
