// pytalnik-cli users: the accounts of a server bank and its preparation for teachers, with the
// rules and messages of the window "Zarządzanie kontami użytkowników".
#include "CliBank.h"
#include "CliCommand.h"
#include "CliPassword.h"
#include "bank/BankCheck.h"
#include "maintenance/UserAccounts.h"

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::maintenance;
using namespace cli;

namespace {

// Usage text; the actions are list, add, remove, reset and prepare.
const QString kUsage = QStringLiteral(
    "users BANK --server ADRES --user U [--role R] [--yes] list | add NAME [--grant ROLA] | remove NAME | reset NAME | "
    "prepare ROLE --rights SIUD [--server-objects]");

// Bank host for opening a server bank here: it neither remembers the bank nor asks for the
// first-run sample.
class CliHost : public BankHost {
public:
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// Exits with 2 on a wrong call, with 1 when the bank cannot be configured or the action fails, and
// with 0 otherwise.
int runUsers(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QString server = login().server;
    BankSession s;
    const QString grant = takeOption(args, QStringLiteral("--grant"));
    const QString rights = takeOption(args, QStringLiteral("--rights"));
    const bool objects = takeFlag(args, QStringLiteral("--server-objects"));
    // Passing --yes makes the confirmations of remove and reset answer yes.
    answerYes(takeFlag(args, QStringLiteral("--yes")));
    static const QStringList kOne{QStringLiteral("add"), QStringLiteral("remove"), QStringLiteral("reset"), QStringLiteral("prepare")};
    // "list" takes BANK list; every other action takes BANK ACTION NAME, e.g. "b.fdb add jan" has
    // three arguments.
    const bool shape = (args.size() == 2 && args.at(1) == QLatin1String("list"))
        || (args.size() == 3 && kOne.contains(args.at(1)));
    // Because !shape comes first, args.at(1) is only reached with at least two arguments; --rights
    // must appear exactly with prepare, and --grant only with add.
    if (server.isEmpty() || login().user.isEmpty() || !shape || (args.at(1) == QLatin1String("prepare")) == rights.isEmpty()
        || (!grant.isEmpty() && args.at(1) != QLatin1String("add"))) {
        err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }
    const QString name = bankName(args.at(0));
    logIn(s, name);
    CliHost host;
    BankDatabase db;
    // Connects and configures the named bank through CliHost; on failure the exit code is 1.
    if (!ustaw_konfiguracje(db, s, host, name))
        return 1;
    UserAccounts acc(db, s);
    const QString what = args.at(1);
    bool ok = true;
    if (what == QLatin1String("list")) {
        for (const QString &u : acc.list())
            out(u + QLatin1Char('\n'));
    } else if (what == QLatin1String("add")) {
        ok = acc.addUser(args.at(2), grant);
    } else if (what == QLatin1String("prepare")) {
        ok = acc.prepareBank(args.at(2), rights, objects);
    } else {
        // A typed name is checked before any statement, then used as the server stores it.
        const QString stored = UserAccounts::typedToStored(args.at(2));
        // A name that yields no stored form fails before any statement runs.
        if (stored.isEmpty()) {
            ok = false;
        } else if (what == QLatin1String("remove")) {
            ok = acc.removeUser(stored);
        } else if (const auto number = acc.resetPassword(stored)) {
            out(*number + QLatin1Char('\n'));
        } else {
            ok = false;
        }
    }
    // The connection is closed on every path that reached it, before the exit code is chosen.
    db.disconnect();
    return ok ? 0 : 1;
}

CliCommand usersCmd{QStringLiteral("users"), kUsage,
                    QStringLiteral("konta użytkowników bazy na serwerze i przygotowanie bazy dla nauczycieli (rola z prawami S, I, U, D); "
                                   "add nadaje rolę wskazaną w --grant (bez niej jedyną rolę bazy), a pierwszym hasłem konta jest jego nazwa; "
                                   "hasło ze zmiennej PYTALNIK_PASSWORD albo ze standardowego wejścia; remove i reset pytają, "
                                   "--yes odpowiada Tak"),
                    runUsers};

}
