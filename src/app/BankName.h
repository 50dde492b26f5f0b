#pragma once
// Bank names: a local file path, or a server address and a path joined by a colon. A name whose
// part before the first ":" is an IPv4 address is a server bank; every other name is a local file.
// The rule is kept once, beside the bank session.
#include "bank/BankSession.h"
#include <QString>

namespace pyt {

// Exactly four decimal numbers 0..255 separated by ".", nothing before or after.
inline bool isIPv4(const QString &text) { return bank::isIPv4Address(text); }
using bank::isServerBankName;
// The extension of a file name including its dot ("" when none), as the last "." after the last
// path separator ("/", "\" or ":").
QString fileExtension(QStringView name);

}
