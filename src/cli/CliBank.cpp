/*
 * Keeps the command-line login (server, user, role) and the password in file-level state and
 * applies them when a bank name is resolved or a session prepared. takeLogin fills the login from
 * the arguments; bankName then prefixes the server address, and logIn copies the login into a
 * session, reading the password at most once per process. prepareBank, connectBank and openBank
 * build on those two. Until takeLogin has run the login is empty, so every name is treated as
 * local.
 */
#include "CliBank.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "CliCommand.h"
#include "CliPassword.h"
#include "fb/Error.h"
#include <QFileInfo>
#include <optional>

namespace cli {

namespace {
// The host answers no to remembering the bank and to the sample bank, so preparation from the
// command line neither records the bank nor creates a sample.
class QuietHost : public pyt::bank::BankHost {
public:
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};
}

namespace {
Login g_login;
std::optional<QString> g_password;
}

bool takeLogin(QStringList &args)
{
    if (passwordInArguments(args))
        return false;
    g_login.server = takeOption(args, QStringLiteral("--server"));
    g_login.user = takeOption(args, QStringLiteral("--user"));
    g_login.role = takeOption(args, QStringLiteral("--role"));
    // The address is tested by appending ":x" to form a server bank name, so an address that
    // isServerBankName rejects is refused here.
    if (!g_login.server.isEmpty() && !pyt::bank::isServerBankName(g_login.server + QStringLiteral(":x"))) {
        err(QStringLiteral("To nie jest poprawny adres IP."));
        return false;
    }
    return true;
}

const Login &login()
{
    return g_login;
}

QString bankName(const QString &given)
{
    if (!g_login.server.isEmpty())
        return g_login.server + QLatin1Char(':') + given;
    // Without --server, a name already in server form passes unchanged; any other is made an
    // absolute local path.
    return pyt::bank::isServerBankName(given) ? given : QFileInfo(given).absoluteFilePath();
}

void logIn(pyt::bank::BankSession &session, const QString &name)
{
    session.NetworkUser = g_login.user;
    session.NetworkRole = g_login.role;
    session.RememberAsLocal = !pyt::bank::isServerBankName(name);
    // User and role are copied even here; only a server bank with a user needs the password.
    if (session.RememberAsLocal || g_login.user.isEmpty())
        return;
    // Cached after the first read, so a run that opens several banks asks once.
    if (!g_password)
        g_password = readPassword();
    session.NetworkPassword = *g_password;
}

bool prepareBank(pyt::bank::BankDatabase &db, pyt::bank::BankSession &session, const QString &given)
{
    QuietHost host;
    const QString name = bankName(given);
    logIn(session, name);
    return pyt::bank::ustaw_konfiguracje(db, session, host, name);
}

bool connectBank(pyt::bank::BankDatabase &db, const QString &given)
{
    const QString name = bankName(given);
    pyt::bank::BankSession session;
    logIn(session, name);
    try {
        db.connect(name, session);
        return true;
    } catch (const fb::Error &) {
        err(pyt::bank::msg::missingBank(name));
        return false;
    }
}

// Order matters: the bank is checked and prepared first, then the statements are built and only
// then the datasets opened.
bool openBank(pyt::bank::TFrData &data, pyt::bank::BankSession &session, const QString &name)
{
    if (!prepareBank(data.database(), session, name))
        return false;
    data.InneTabeleSQLupdate();
    data.ZadaniaSQLupdate();
    return data.OtworzBazy();
}

}
