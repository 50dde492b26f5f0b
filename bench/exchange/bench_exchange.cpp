// Moodle XML both ways through the core, as pytalnik-cli export-moodle and import-moodle run them:
// 10 000 demo tasks (with pictures) loaded and written, and the file read and stored into a fresh
// embedded bank in one transaction.
//
//   bench_exchange [runs]     (goals: export median ≤ 2 s, import median ≤ 3 s)
#include "bank/BankDatabase.h"
#include "bank/BankSession.h"
#include "bank/DemoBank.h"
#include "exchange/BankExchange.h"
#include "platform/Prompter.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::exchange;

namespace {

// Sorts a copy and takes the upper middle element for an even count: with 4 runs, index 2, the
// third smallest. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Makes a fresh bank at the path with the given task and picture counts and the other options left
// at their defaults. It returns false when the bank cannot be made.
bool demo(BankDatabase &db, const QString &path, int tasks, int pictures)
{
    BankSession s;
    s.NewBankName = path;
    DemoBankOptions o;
    o.tasks = tasks;
    o.pictures = pictures;
    return makeDemoBank(db, s, o);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedPrompter quiet;
    // A non-numeric argument gives atoi 0, which is raised to 1 run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    constexpr int kTasks = 10000;
    QTemporaryDir dir;
    BankDatabase source;
    if (!demo(source, dir.filePath(QStringLiteral("zrodlo.fdb")), kTasks, 500)) {
        std::fprintf(stderr, "the demo bank could not be made\n");
        return 1;
    }
    QList<int> ids;
    for (int i = 1; i <= kTasks; ++i)
        ids << i;
    std::vector<double> out, in;
    QByteArray xml;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // The XML of the last run is kept and is the input of every import run.
        xml = writeMoodleXml(loadItems(source.transaction(), ids));
        out.push_back(t.elapsed() / 1000.0);
    }
    for (int r = 0; r < runs; ++r) {
        // Each import run gets its own empty bank (cel0.fdb, cel1.fdb, ...), made before the timer
        // starts, so earlier runs never affect the stored count.
        BankDatabase target;
        if (!demo(target, dir.filePath(QStringLiteral("cel%1.fdb").arg(r)), 0, 0))
            return 1;
        ImportHost yes;
        QElapsedTimer t;
        t.start();
        const ReadResult read = readMoodleXml(xml);
        const ImportOutcome o = storeItems(target.attachment(), read.items, {1, 1, 0}, yes);
        in.push_back(t.elapsed() / 1000.0);
        // Checked after the timing: all 10 000 tasks must be stored and the read must report no
        // error.
        if (o.ids.size() != kTasks || read.error) {
            std::fprintf(stderr, "stored %lld of %d\n", qlonglong(o.ids.size()), kTasks);
            return 1;
        }
        target.disconnect();
    }
    std::printf("Moodle XML of %d tasks: %.1f MB\n", kTasks, xml.size() / 1e6);
    std::printf("export (load + write): median %.2f s over %d runs (goal <= 2 s)\n", median(out), runs);
    std::printf("import (read + store): median %.2f s over %d runs (goal <= 3 s)\n", median(in), runs);
    // The exit status is 1 when either median misses its goal.
    return median(out) <= 2.0 && median(in) <= 3.0 ? 0 : 1;
}
