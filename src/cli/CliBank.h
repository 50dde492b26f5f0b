#pragma once
// Opening a bank from the command line the way the program opens it: checked and prepared
// (ustaw_konfiguracje, no sample bank, nothing remembered; a local name made absolute), and for
// openBank also the statements built and the datasets opened. False when it was refused; the
// message has been shown.
#include <QString>

namespace pyt::bank { class BankDatabase; class TFrData; struct BankSession; }

namespace cli {
bool prepareBank(pyt::bank::BankDatabase &db, pyt::bank::BankSession &session, const QString &name);
bool openBank(pyt::bank::TFrData &data, pyt::bank::BankSession &session, const QString &name);
// For the commands that only read a bank as it is (no check, no upgrade): connected, or false with
// the program's message for a missing or damaged bank.
bool connectBank(pyt::bank::BankDatabase &db, const QString &name);
}
