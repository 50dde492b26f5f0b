#pragma once
// Opening a bank from the command line the way the program opens it: checked and prepared
// (ustaw_konfiguracje, no sample bank, nothing remembered), statements built, datasets opened.
// False when it was refused; the message has been shown.
#include <QString>

namespace pyt::bank { class TFrData; struct BankSession; }

namespace cli {
bool openBank(pyt::bank::TFrData &data, pyt::bank::BankSession &session, const QString &name);
}
