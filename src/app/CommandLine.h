#pragma once
// The program's command line: a bank file, or "/"-switches of history-tag letters; a server
// address after the file turns it into a server bank, followed by user, role and the switches.
#include <QStringList>

namespace pyt {

struct AppState;

inline const QString BankFileOnlyMessage =
    QStringLiteral("Uruchomienie jest możliwe tylko z plikiem bazy danych!");

// params: the parameters without the program's name. Sets the state as the parameters say.
// Returns true when the bank name was refused: the caller shows BankFileOnlyMessage and closes
// the splash window; the state then says to start without a bank.
bool parseCommandLine(const QStringList &params, AppState &state);

}
