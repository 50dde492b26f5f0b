// pytalnik-cli new BANK / check BANK: creating a bank and the check-and-prepare of a bank without
// windows. Works on exactly the bank given: no sample bank on a first run, no remembered bank.
#include "CliBank.h"
#include "CliCommand.h"
#include "CliPassword.h"
#include "bank/FData.h"
#include "bank/BankCheck.h"
#include "bank/Schema.h"
#include <QFileInfo>
#include <QHash>

using namespace pyt;
using namespace pyt::bank;

namespace {

// These host answers keep the run on exactly the given bank: it is not remembered, and no sample
// bank is made on a first run.
class CliHost : public BankHost {
public:
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

QString absoluteBank(const QString &name)
{
    // Server bank names pass through unchanged; only local file paths are made absolute.
    return isServerBankName(name) ? name : QFileInfo(name).absoluteFilePath();
}

// What a teacher calls the rows of each dataset the program opens.
const QHash<QString, QString> kDatasetLabels{
    {QStringLiteral("QueryZB"), QStringLiteral("Zadania")},
    {QStringLiteral("IBDataSet_A"), QStringLiteral("Autorzy")},
    {QStringLiteral("IBDataSet_D"), QStringLiteral("Działy")},
    {QStringLiteral("IBDataSet_T"), QStringLiteral("Typy zadań")},
    {QStringLiteral("IBDataSet_Y"), QStringLiteral("Tematy")},
    {QStringLiteral("IBDataSet_P"), QStringLiteral("Poziomy")},
    {QStringLiteral("IBDataSet_R"), QStringLiteral("Standardy")},
    {QStringLiteral("IBDataSet_G"), QStringLiteral("Grupy zadań")},
    {QStringLiteral("IBDataSet_H"), QStringLiteral("Historia")},
    {QStringLiteral("IBDataSet_B"), QStringLiteral("Rysunki zadań")},
    {QStringLiteral("IBDataSet_BG"), QStringLiteral("Rysunki grup")},
    {QStringLiteral("IBDataSet_S"), QStringLiteral("Schematy wydruku")},
    {QStringLiteral("QueryH"), QStringLiteral("Historia (od najnowszej)")},
    {QStringLiteral("QueryTMP"), QStringLiteral("Zapytanie pomocnicze")},
};

// The datasets opened as the program opens them (the task dataset with all rows fetched): the row
// count of each, "+" when not every row has been fetched. False when opening failed.
bool openDatasetsReport(TFrData &data)
{
    // The SQL of the other tables and of the tasks is built before OtworzBazy opens the datasets.
    data.InneTabeleSQLupdate();
    data.ZadaniaSQLupdate();
    if (!data.OtworzBazy())
        return false;
    // Only open datasets are listed. A dataset missing from kDatasetLabels is shown under its own
    // name, and a trailing "+" marks rows not all fetched, e.g. "Zadania: 120+".
    for (Dataset *ds : data.datasets())
        if (ds->isOpen())
            cli::out(QStringLiteral("%1: %2%3\n").arg(kDatasetLabels.value(ds->name(), ds->name())).arg(ds->recordCount())
                         .arg(ds->allFetched() ? QString() : QStringLiteral("+")));
    // The datasets are closed again, but the connection stays open; the caller disconnects it.
    data.ZamknijBazy();
    return true;
}

// Used after both creating and checking a bank. The version and privileges come from the session,
// the tables and task count from the database.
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
    // --force is taken before the count check, so it may stand anywhere among the arguments.
    const bool force = cli::takeFlag(args, QStringLiteral("--force"));
    if (args.size() != 1) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli new BANK [--force]"));
        return 2;
    }
    // An existing path is refused here without --force, before anything is created.
    if (!cli::mayWrite(args.first(), force))
        return 1;
    CliHost host;
    BankDatabase db;
    BankSession s;
    // createNewBank fills the session, and its CurrentBankName is then used to connect for the
    // report.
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
    // --yes must be removed before the argument count is checked. answerYes then lets the prompter
    // answer Yes to the conversion questions.
    const bool yes = cli::takeFlag(args, QStringLiteral("--yes"));
    if (args.size() != 1) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli check BANK [--server ADRES] [--user U] [--role R] [--yes]"));
        return 2;
    }
    const QString name = cli::bankName(args.first());
    cli::logIn(s, name);
    cli::answerYes(yes);
    CliHost host;
    TFrData data(s);  // the datasets are opened as the program opens them
    BankDatabase &db = data.database();
    // On failure the message has already gone through the prompter, and the command ends before
    // any report.
    if (!ustaw_konfiguracje(db, s, host, name))
        return 1;
    report(db, s);
    // If a dataset fails to open, the command fails after the report lines. Because cli::out holds
    // results back until success, those lines are then never written.
    if (!openDatasetsReport(data))
        return 1;
    db.disconnect();
    return 0;
}

CliCommand newCmd{QStringLiteral("new"), QStringLiteral("new BANK [--force]"),
                  QStringLiteral("tworzy nową bazę z typami zadań i schematami wydruku dostarczanymi z programem "
                                 "(istniejący plik zastępuje tylko z --force)"),
                  runNew};
CliCommand checkCmd{QStringLiteral("check"), QStringLiteral("check BANK [--server ADRES] [--user U] [--role R] [--yes]"),
                    QStringLiteral("sprawdza i przygotowuje bazę (konwersja tylko z --yes); wypisuje wersję, uprawnienia, "
                                   "tabele i liczbę zadań; hasło użytkownika bazy na serwerze ze zmiennej PYTALNIK_PASSWORD albo ze standardowego wejścia"),
                    runCheck};

}
