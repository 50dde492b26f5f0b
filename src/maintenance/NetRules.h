#pragma once
// The rules of the network window "Połączenia sieciowe": what its fields show when it opens, which
// keys the address field takes and when an address is acceptable.
//
//   const NetFields f = netFieldsOnShow(appState());   // EditIP, EditPlik, EditUser, …
//   if (!isServerAddress(EditIP->text())) prompter.error(netmsg::kBadAddress);
#include "bank/BankSession.h"
#include <QString>

namespace pyt::maintenance {

namespace netmsg {
inline const char *const kBadAddress = "To nie jest poprawny adres IP.";
inline const char *const kCapsTitle = "Logowanie użytkownika";
inline const char *const kCapsText = "Wciśnięty klawisz CAPS LOCK";
}

struct NetFields {
    QString ip, file, user, password, role;
    bool focusPassword = false;  // a server bank was known: only the password is left to type
};

// The fields on show: the open bank when it is a server bank, else the last server bank, split
// into address (with its port) and the path on the server; the login strings of the session.
NetFields netFieldsOnShow(const bank::BankSession &s);
// Splits a server bank name into address (with port) and path; a drive letter stays in the path.
void splitServerBank(const QString &name, QString *ip, QString *file);

// What the network window asks of the program around it; every member does nothing by default.
class NetWindowHost {
public:
    virtual ~NetWindowHost() = default;
    // The menu mode's "Połącz": check the bank and switch to it; true when it is open.
    virtual bool connectToBank(const QString &name) { Q_UNUSED(name); return false; }
    // "Otwórz z pliku": the open-bank command.
    virtual void openFromFile() {}
    // Caps Lock is on (the keyboard's light as the system shows it; false where it cannot).
    virtual bool capsLockOn() const;
};

// Digits, ".", ":" and backspace are all the address field takes.
bool acceptsAddressKey(QChar c);
// Four numbers 0-255 joined by dots, optionally followed by ":" and a port number.
bool isServerAddress(const QString &text);

}
