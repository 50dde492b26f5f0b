#pragma once
// Bank names: a local file path, or a server address and a path joined by a colon. A name whose
// part before the first ":" is an IPv4 address is a server bank; every other name is a local file.
#include <QString>

namespace pyt {

// Exactly four decimal numbers 0..255 separated by ".", nothing before or after.
bool isIPv4(QStringView text);
// The part before the first ":" (the whole name when it has none) is an IPv4 address.
bool isServerBankName(QStringView name);
// The extension of a file name including its dot ("" when none), as the last "." after the last
// path separator ("/", "\" or ":").
QString fileExtension(QStringView name);

}
