#pragma once
// The password of a server login for pytalnik-cli: from PYTALNIK_PASSWORD, else the first line of
// standard input. Never from the arguments, which every user of the machine can read.
#include <QString>
#include <QStringList>

namespace cli {
QString readPassword();
// A "--password" among the arguments: the message is shown and true returned (the command stops).
bool passwordInArguments(const QStringList &args);
}
