// pytalnik-cli draw: the random drawing of the test builder from the command line. The criteria
// are applied as "select" applies them (which counts as looking at them), the given tasks go into
// the test first, and the drawing runs with the generator's clock fixed at the seed.
#include "CliBank.h"
#include "CliCommand.h"
#include "CliCriteria.h"
#include "bank/FData.h"
#include "selection/KryteriaSprawdzone.h"
#include "testbuild/CurrentTest.h"

using namespace pyt;
using namespace pyt::testbuild;

namespace {

const QString kUsage = QStringLiteral(
    "draw BANK --criteria PLIK.json --count N --seed S [--order losowo|kolejno] [--topics] [--ids ID,...] [--wanted W]");

// Accepts the trimmed text only as an integer within low..high. value is written even when the
// range check fails.
bool number(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok && value >= low && value <= high;
}

int run(QStringList args)
{
    const QString criteria = cli::takeOption(args, QStringLiteral("--criteria"));
    const QString countText = cli::takeOption(args, QStringLiteral("--count"));
    const QString seedText = cli::takeOption(args, QStringLiteral("--seed"));
    const QString order = cli::takeOption(args, QStringLiteral("--order"), QStringLiteral("losowo"));
    const QString idsText = cli::takeOption(args, QStringLiteral("--ids"));
    // --wanted becomes ZalozonaLiczba and defaults to 200; --count becomes DoPobrania.
    const QString wantedText = cli::takeOption(args, QStringLiteral("--wanted"), QStringLiteral("200"));
    const bool topics = cli::takeFlag(args, QStringLiteral("--topics"));
    bool seedOk = false;
    const qint64 seed = seedText.toLongLong(&seedOk);
    int count = 0, wanted = 0;
    // count and wanted must lie in 1..kMaxTasks, the seed in 0..UINT_MAX, and --order must be
    // losowo or kolejno. Anything else is a usage error with code 2.
    if (args.size() != 1 || criteria.isEmpty() || !number(countText, 1, kMaxTasks, count)
        || !number(wantedText, 1, kMaxTasks, wanted) || !seedOk || seed < 0 || seed > UINT_MAX
        || (order != QLatin1String("losowo") && order != QLatin1String("kolejno"))) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }
    QList<int> given;
    // Empty parts are skipped, so "3,,7," gives 3 and 7. Any other part must be a positive
    // integer.
    for (const QString &part : idsText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int id = 0;
        if (!number(part, 1, INT_MAX, id)) {
            cli::err(QStringLiteral("Nieprawidłowy numer zadania: %1").arg(part));
            return 2;
        }
        given << id;
    }

    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    if (!cli::applyCriteriaFile(data, criteria))
        return 1;
    // Applying the criteria counts as having looked at them, so they are marked checked before the
    // drawing.
    selection::setKryteriaSprawdzone(true);

    // The generator's clock is pinned to the seed. Because the seed was checked to lie in
    // 0..UINT_MAX, the cast to quint64 leaves it unchanged.
    Generator generator(0, Clock::fixed(quint64(seed), 0));
    CurrentTest test([&data]() -> fb::Transaction & { return data.database().transaction(); }, generator);
    test.ZalozonaLiczba = wanted;
    test.DoPobrania = count;
    test.CheckTemat = topics;
    test.kolejnosc = order == QLatin1String("kolejno") ? DrawOrder::Kolejno : DrawOrder::Losowo;
    // Checked before anything is added: e.g. five given tasks with --wanted 4 fail with
    // testmsg::kOverWanted.
    if (given.size() > wanted) {
        cli::err(testmsg::kOverWanted);
        return 1;
    }
    test.DodajZadania(given);
    // A given ID that did not land in the test (row 0) is reported as missing from the bank.
    for (int id : given)
        if (test.rowOf(id) == 0) {
            cli::err(QStringLiteral("Nie ma w bazie zadania nr %1").arg(id));
            return 1;
        }
    const int before = test.ilewGridzie();
    // A result of 0 with the grid unchanged means the drawing was refused. A result of 0 that
    // still changed the grid counts as done.
    if (test.Losuj({*data.QueryZB, *data.QueryTMP}) == 0 && test.ilewGridzie() == before)
        return 1;  // the drawing was refused; its message is out

    test.OdswiezTematy();
    QString out = QStringLiteral("poz.\tID\ttemat\tpytanie\n");
    const int n = test.ilewGridzie();
    for (int row = 1; row <= n; ++row) {
        // TematyTestu is zero-based while rows start at 1. Topic 0 prints as "-".
        const int topic = test.TematyTestu()[row - 1];
        // The question text is cut to 60 characters, keeping each line short.
        out += QStringLiteral("%1\t%2\t%3\t%4\n")
                   .arg(row)
                   .arg(test.id(row), topic ? QString::number(topic) : QStringLiteral("-"), test.text(row).left(60));
    }
    QStringList ids;
    for (int id : test.ids())
        ids << QString::number(id);
    // A last line lists every ID in the test comma-separated, e.g. 12,5,40, in the form --ids
    // accepts.
    out += ids.join(QLatin1Char(',')) + QLatin1Char('\n');
    cli::out(out);
    data.ZamknijBazy();
    return 0;
}

}

static CliCommand drawCommand{QStringLiteral("draw"), kUsage,
                              QStringLiteral("losowanie zadań do bieżącego testu z selekcji (jak przycisk \"Dodaj zadania do zbioru\")"),
                              [](const QStringList &args) { return run(args); }};
