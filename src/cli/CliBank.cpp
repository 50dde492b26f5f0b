#include "CliBank.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "CliCommand.h"
#include "fb/Error.h"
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

bool connectBank(pyt::bank::BankDatabase &db, const QString &name)
{
    try {
        db.connect(name, pyt::bank::BankSession{});
        return true;
    } catch (const fb::Error &) {
        err(pyt::bank::msg::missingBank(name));
        return false;
    }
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
