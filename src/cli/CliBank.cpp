#include "CliBank.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include <QFileInfo>

namespace cli {

namespace {
class QuietHost : public pyt::bank::BankHost {
public:
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};
}

bool openBank(pyt::bank::TFrData &data, pyt::bank::BankSession &session, const QString &name)
{
    QuietHost host;
    const QString full = pyt::bank::isServerBankName(name) ? name : QFileInfo(name).absoluteFilePath();
    if (!pyt::bank::ustaw_konfiguracje(data.database(), session, host, full))
        return false;
    data.InneTabeleSQLupdate();
    data.ZadaniaSQLupdate();
    return data.OtworzBazy();
}

}
