// versions: the test versions engine from the command line. Runs the chosen step-4 operations in
// the order a test builder user presses them and prints every version.
#include "CliBank.h"
#include "CliCommand.h"
#include "VersionSteps.h"
#include "VersionsPrint.h"
#include "bank/BankDatabase.h"
#include "fb/Firebird.h"
#include "testbuild/TestVersions.h"
#include <QHash>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

// Usage text; --ids and --seed are required, everything else is optional.
const QString kUsage = QStringLiteral(
    "versions BANK --ids ID,ID,... --seed S [--versions V] [--by-type] [--shuffle] [--balance] "
    "[--random-first] [--clock C]");

int run(QStringList args)
{
    const QString idsText = cli::takeOption(args, QStringLiteral("--ids"));
    const QString seedText = cli::takeOption(args, QStringLiteral("--seed"));
    const QString versionsText = cli::takeOption(args, QStringLiteral("--versions"), QStringLiteral("1"));
    const QString clockText = cli::takeOption(args, QStringLiteral("--clock"));
    // The step flags are taken out of args here, so only BANK may be left afterwards.
    const VersionSteps steps = VersionSteps::take(args);
    bool seedOk = false, versionsOk = false, clockOk = true;
    const qint64 seed = seedText.toLongLong(&seedOk);
    const int versions = versionsText.toInt(&versionsOk);
    const quint64 clock = clockText.isEmpty() ? 0 : clockText.toULongLong(&clockOk);
    // The seed has to lie within INT_MIN..UINT_MAX, so it fits a signed or unsigned 32-bit value;
    // the version count runs from 1 to kVersions and defaults to 1.
    if (args.size() != 1 || idsText.isEmpty() || !seedOk || seed < INT_MIN || seed > UINT_MAX || !versionsOk
        || versions < 1 || versions > kVersions || !clockOk) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }
    TestRows grid;
    // Each ID must be a positive number, or the command exits with 2 naming the bad part; the grid
    // keeps the IDs in the order given.
    for (const QString &part : idsText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok || id <= 0) {
            cli::err(QStringLiteral("Nieprawidłowy numer zadania: %1").arg(part));
            return 2;
        }
        grid.append(QString::number(id));
    }
    // The task limit is checked before the bank is opened.
    if (grid.ilewGridzie() > kMaxTasks) {
        cli::err(QStringLiteral("Test może mieć najwyżej %1 zadań.").arg(kMaxTasks));
        return 2;
    }

    bank::BankDatabase db;
    if (!cli::connectBank(db, args.first()))
        return 1;
    // With --clock the generator reads that fixed clock value instead of the system clock.
    Generator generator(0, clockText.isEmpty() ? Clock::system() : Clock::fixed(clock, 0));
    // TestVersions reaches the bank through a callable that returns db's transaction, so db has to
    // stay connected until printVersions has run.
    TestVersions tv(grid, [&db]() -> fb::Transaction & { return db.transaction(); }, generator);
    // The chosen steps run in their fixed order with the given seed.
    steps.run(tv, seed);
    cli::out(printVersions(tv, db, versions));
    db.disconnect();
    return 0;
}

}

static CliCommand versionsCommand{QStringLiteral("versions"), kUsage,
                                  QStringLiteral("wersje testu: przeplot, kolejność odpowiedzi i wyrównanie klucza"),
                                  [](const QStringList &args) { return run(args); }};
