#pragma once
// Opening a bank from the command line the way the program opens it: checked and prepared
// (ustaw_konfiguracje, no sample bank, nothing remembered; a local name made absolute), and for
// openBank also the statements built and the datasets opened. False when it was refused; the
// message has been shown.
#include <QString>

namespace pyt::bank { class BankDatabase; class TFrData; struct BankSession; }

namespace cli {
// The login to a bank on a server, from the options every command that opens a bank takes:
// --server ADDRESS[:PORT] (the bank is then the path of its file on that server), --user NAME,
// --role ROLE. The password comes from PYTALNIK_PASSWORD or standard input, never the arguments.
struct Login {
    QString server, user, role;
};
// Takes the three options out of args (the tool does this once for every command). False, with
// the message, when a password is among the arguments or the address is not an IPv4 address.
bool takeLogin(QStringList &args);
const Login &login();
// The bank's name as the program knows it: "ADDRESS:PATH" with --server, else the name given (a
// local one made absolute).
QString bankName(const QString &given);
// The user, role and (read once) password of the login, for a bank on a server.
void logIn(pyt::bank::BankSession &session, const QString &name);

bool prepareBank(pyt::bank::BankDatabase &db, pyt::bank::BankSession &session, const QString &name);
bool openBank(pyt::bank::TFrData &data, pyt::bank::BankSession &session, const QString &name);
// For the commands that only read a bank as it is (no check, no upgrade): connected, or false with
// the program's message for a missing or damaged bank.
bool connectBank(pyt::bank::BankDatabase &db, const QString &name);
}
