// pytalnik-cli similar BANK [--target ID | --selection FILE.json | --all] [--variants] [--any-type] [--tolerance P]:
// the similar-task search without the window. One line per similar pair (target, candidate, the sum of
// the edit distances, the target's tolerance in characters), then a summary.
//   --target ID          the task ID against every other task of the bank
//   --selection FILE     the tasks listed in FILE (a JSON array of task IDs) among themselves, each pair once
//   --all (the default)  every task of the bank against the tasks after it, each pair once
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/BankDatabase.h"
#include "quality/SimilarSearch.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace pyt;
using namespace pyt::quality;

namespace {

const QString kUsage = QStringLiteral(
    "similar BANK [--target ID | --selection PLIK.json | --all] [--variants] [--any-type] [--tolerance 20]");

// The task IDs of a selection file; false (with the message out) when it cannot be read.
bool readSelection(const QString &file, QList<int> &ids)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        cli::err(QStringLiteral("Nie można odczytać pliku ") + file);
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    for (const QJsonValue &v : doc.array()) {
        if (v.toInt(-1) <= 0) {
            cli::err(file + QStringLiteral(": oczekiwano listy numerów zadań"));
            return false;
        }
        ids << v.toInt();
    }
    if (!doc.isArray()) {
        cli::err(file + QStringLiteral(": oczekiwano listy numerów zadań"));
        return false;
    }
    return true;
}

int run(QStringList args)
{
    const QString targetText = cli::takeOption(args, QStringLiteral("--target"));
    const QString selectionFile = cli::takeOption(args, QStringLiteral("--selection"));
    const bool all = cli::takeFlag(args, QStringLiteral("--all"));
    const QString toleranceText = cli::takeOption(args, QStringLiteral("--tolerance"), QStringLiteral("20"));
    SimilarOptions o;
    o.RadioTekst = cli::takeFlag(args, QStringLiteral("--variants")) ? 1 : 0;
    o.CheckTyp = !cli::takeFlag(args, QStringLiteral("--any-type"));
    bool targetOk = true, toleranceOk = false;
    const int target = targetText.isEmpty() ? 0 : targetText.toInt(&targetOk);
    o.SpinEdit1 = toleranceText.toInt(&toleranceOk);
    const int modes = int(!targetText.isEmpty()) + int(!selectionFile.isEmpty()) + int(all);
    if (args.size() != 1 || modes > 1 || !targetOk || target < 0 || !toleranceOk || o.SpinEdit1 < 0 || o.SpinEdit1 > 99) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }
    SearchScope scope;
    if (!selectionFile.isEmpty() && !readSelection(selectionFile, scope.selection))
        return 2;

    bank::BankDatabase db;
    if (!cli::connectBank(db, args.first()))
        return 1;
    const SearchBank bank = readSearchBank(db.transaction());
    db.disconnect();
    if (target) {
        if (bank.indexOf(target) < 0) {
            cli::err(QStringLiteral("W bazie nie ma zadania o numerze %1").arg(target));
            return 1;
        }
        o.RadioCel = 0;
        o.RadioStartZakres = 2;
        scope.visible = target;
        scope.selection = {target};
    } else if (!selectionFile.isEmpty()) {
        o.RadioCel = 1;
        o.RadioZakres = 0;
        std::sort(scope.selection.begin(), scope.selection.end());
        scope.visible = scope.selection.value(0);
    } else {
        o.RadioCel = 2;
        for (const TaskTexts &t : bank.tasks)
            scope.selection << t.id;
        scope.visible = scope.selection.value(0);
    }
    const SimilarResult r = SimilarSearch(bank, scope, o).run();
    QString out = QStringLiteral("zadanie\tpodobne\todległość\ttolerancja\n");
    for (const SimilarPair &p : r.pairs)
        out += QStringLiteral("%1\t%2\t%3\t%4\n").arg(p.target).arg(p.candidate).arg(p.distance).arg(p.tolerance);
    out += QStringLiteral("Sprawdzonych zadań: %1, par podobnych: %2\n").arg(r.targets).arg(r.pairs.size());
    cli::out(out);
    return 0;
}

}

static CliCommand similarCommand{QStringLiteral("similar"), kUsage,
                                 QStringLiteral("wyszukuje zadania podobne (odległość edycyjna tekstów)"),
                                 [](const QStringList &args) { return run(args); }};
