// pytalnik-cli demo-bank BANK --tasks N [--history K] [--pictures P] [--seed S] [--near-copies C] [--force]: a new
// bank full of synthetic tasks, the same for the same seed; C near-copies of its tasks appended for the similar-task
// search to find, one line each.
#include "CliCommand.h"
#include "bank/BankCheck.h"
#include "bank/DemoBank.h"
#include "platform/PolishLocale.h"
#include <QElapsedTimer>
#include <QFileInfo>

using namespace pyt;
using namespace pyt::bank;

namespace {

const QString kUsage =
    QStringLiteral("demo-bank BANK --tasks N [--history K] [--pictures P] [--seed S] [--near-copies C] [--force]");

// Validates the options, then creates the bank through makeDemoBank with progress on standard
// error. It finishes by printing the counts, the elapsed time and the near-copy pairs.
int runDemo(const QStringList &argsIn)
{
    QStringList args = argsIn;
    DemoBankOptions o;
    // Each option has its own ok flag. An unparsable number, or a missing --tasks with its default
    // of -1, fails the check below with exit code 2.
    bool ok1 = true, ok2 = true, ok3 = true, ok4 = true, ok5 = true;
    o.tasks = cli::takeOption(args, QStringLiteral("--tasks"), QStringLiteral("-1")).toInt(&ok1);
    o.historyPerTask = cli::takeOption(args, QStringLiteral("--history"), QStringLiteral("0")).toInt(&ok2);
    o.pictures = cli::takeOption(args, QStringLiteral("--pictures"), QStringLiteral("0")).toInt(&ok3);
    o.seed = cli::takeOption(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt(&ok4);
    o.nearCopies = cli::takeOption(args, QStringLiteral("--near-copies"), QStringLiteral("0")).toInt(&ok5);
    const bool force = cli::takeFlag(args, QStringLiteral("--force"));
    // The number of near-copies may not exceed the number of tasks: e.g. --tasks 10 --near-copies
    // 11 is a usage error.
    if (args.size() != 1 || !ok1 || !ok2 || !ok3 || !ok4 || !ok5 || o.tasks < 0 || o.historyPerTask < 0 || o.pictures < 0
        || o.nearCopies < 0 || o.nearCopies > o.tasks) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }
    if (!cli::mayWrite(args.first(), force))
        return 1;
    BankSession s;
    // A server bank name is kept as given; a local path becomes absolute.
    s.NewBankName = isServerBankName(args.first()) ? args.first() : QFileInfo(args.first()).absoluteFilePath();
    BankDatabase db;
    QElapsedTimer t;
    t.start();
    std::vector<NearCopy> copies;
    // Progress goes to standard error as "N zadań…", leaving standard output for results. copies
    // receives the pairs printed below.
    if (!makeDemoBank(db, s, o, [](int n) { cli::err(QStringLiteral("%1 zadań…").arg(n)); }, &copies))
        return 1;
    // The elapsed milliseconds are shown as seconds with one decimal in Polish format, e.g. 2300
    // ms as 2,3. The illustrations count adds task and group pictures in one query.
    cli::out(QStringLiteral("Zadań: %1, wpisów historii: %2, ilustracji: %3 (%4 s)\n")
                 .arg(IleZadanWBazie(db))
                 .arg(db.scalar(QStringLiteral("select count(*) from HISTORIA")).toInt())
                 .arg(db.scalar(QStringLiteral("select (select count(*) from BITMAPY) + (select count(*) from BITMAPYGRUP) from RDB$DATABASE")).toInt())
                 .arg(polishLocale().toString(t.elapsed() / 1000.0, 'f', 1)));
    for (const NearCopy &c : copies)
        cli::out(QStringLiteral("Zadanie %1 jest bliską kopią zadania %2\n").arg(c.copy).arg(c.original));
    db.disconnect();
    return 0;
}

CliCommand demoCmd{QStringLiteral("demo-bank"), kUsage,
                   QStringLiteral("tworzy bazę wypełnioną przykładowymi zadaniami (ta sama dla tego samego ziarna)"), runDemo};

}
