// pytalnik-cli new BANK / check BANK: creating a bank and the check-and-prepare of a bank without
// windows. Works on exactly the bank given: no sample bank on a first run, no remembered bank.
#include "CliCommand.h"
#include "DataCheck.h"
#include "bank/FData.h"
#include "bank/BankCheck.h"
#include "bank/Schema.h"
#include "platform/Prompter.h"
#include <QFileInfo>

using namespace pyt;
using namespace pyt::bank;

namespace {

// Messages go to standard error; questions get No unless --yes was given.
class CliPrompter : public Prompter {
public:
    explicit CliPrompter(bool yes) : m_yes(yes), m_previous(&Prompter::current()) { Prompter::setCurrent(this); }
    ~CliPrompter() override { Prompter::setCurrent(m_previous); }
    Button show(const Message &m) override
    {
        cli::err(m.text);
        if (m.buttons & Yes)
            return m_yes ? Yes : No;
        return (m.buttons & Ok) ? Ok : Cancel;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override { return std::nullopt; }
    QString chooseFile(const FileDialog &) override { return {}; }

private:
    bool m_yes;
    Prompter *m_previous;
};

class CliHost : public BankHost {
public:
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

QString absoluteBank(const QString &name)
{
    return isServerBankName(name) ? name : QFileInfo(name).absoluteFilePath();
}

void report(BankDatabase &db, const BankSession &s)
{
    cli::out(QStringLiteral("Wersja: %1\n").arg(s.BankVersion));
    cli::out(QStringLiteral("Uprawnienia: %1\n").arg(s.BankPrivileges));
    cli::out(QStringLiteral("Tabele: %1\n").arg(userTables(db).join(QStringLiteral(", "))));
    cli::out(QStringLiteral("Liczba zadań w bazie: %1\n").arg(IleZadanWBazie(db)));
}

int runNew(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const bool yes = cli::takeFlag(args, QStringLiteral("--yes"));
    if (args.size() != 1) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli new BANK"));
        return 2;
    }
    CliPrompter prompter(yes);
    CliHost host;
    BankDatabase db;
    BankSession s;
    if (!createNewBank(db, s, host, absoluteBank(args.first())))
        return 1;
    db.connect(s.CurrentBankName, s);
    report(db, s);
    db.disconnect();
    return 0;
}

int runCheck(const QStringList &argsIn)
{
    QStringList args = argsIn;
    BankSession s;
    s.NetworkUser = cli::takeOption(args, QStringLiteral("--user"));
    s.NetworkPassword = cli::takeOption(args, QStringLiteral("--password"));
    s.NetworkRole = cli::takeOption(args, QStringLiteral("--role"));
    const bool yes = cli::takeFlag(args, QStringLiteral("--yes"));
    if (args.size() != 1) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli check BANK [--user U] [--password P] [--role R] [--yes]"));
        return 2;
    }
    s.RememberAsLocal = !isServerBankName(args.first());
    CliPrompter prompter(yes);
    CliHost host;
    TFrData data(s);  // the datasets are opened as the program opens them
    BankDatabase &db = data.database();
    if (!ustaw_konfiguracje(db, s, host, absoluteBank(args.first())))
        return 1;
    report(db, s);
    if (!openDatasetsReport(data))
        return 1;
    db.disconnect();
    return 0;
}

CliCommand newCmd{QStringLiteral("new"), QStringLiteral("new BANK"),
                  QStringLiteral("tworzy nową bazę z typami zadań i schematami wydruku dostarczanymi z programem"), runNew};
CliCommand checkCmd{QStringLiteral("check"), QStringLiteral("check BANK [--user U] [--password P] [--role R] [--yes]"),
                    QStringLiteral("sprawdza i przygotowuje bazę (konwersja tylko z --yes); wypisuje wersję, uprawnienia, "
                                   "tabele i liczbę zadań"),
                    runCheck};

}
