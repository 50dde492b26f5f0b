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

bool prepareBank(pyt::bank::BankDatabase &db, pyt::bank::BankSession &session, const QString &name)
{
    QuietHost host;
    const QString full = pyt::bank::isServerBankName(name) ? name : QFileInfo(name).absoluteFilePath();
    return pyt::bank::ustaw_konfiguracje(db, session, host, full);
}

bool openBank(pyt::bank::TFrData &data, pyt::bank::BankSession &session, const QString &name)
{
    if (!prepareBank(data.database(), session, name))
        return false;
    data.InneTabeleSQLupdate();
    data.ZadaniaSQLupdate();
    return data.OtworzBazy();
}

}
