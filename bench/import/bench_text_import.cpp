// The text import and the exports through the core, as pytalnik-cli import-text and export-aiken
// run them: a 10 000-task Aiken file read, cleaned, analysed, its numbers removed and stored into a
// fresh embedded bank in one transaction; a 200-task test written in each export format.
//
//   bench_text_import [runs]     (goals: import median ≤ 2 s, each export median ≤ 300 ms)
#include "bank/BankCheck.h"
#include "bank/DemoBank.h"
#include "import/TextImportStore.h"
#include "platform/Prompter.h"
#include "testbuild/TestExport.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool demo(BankDatabase &db, const QString &path, int tasks)
{
    BankSession s;
    s.NewBankName = path;
    DemoBankOptions o;
    o.tasks = tasks;
    return makeDemoBank(db, s, o);
}

QByteArray aikenFile(int tasks)
{
    QByteArray b;
    for (int t = 1; t <= tasks; ++t) {
        b += QByteArray::number(t) + ". Które z miast le\xc5\xbcy nad Wis\xc5\x82\xc4\x85? (zadanie " + QByteArray::number(t) + ")\r\n";
        b += "A. Krak\xc3\xb3w\r\nB. Pozna\xc5\x84\r\nC. Wroc\xc5\x82" "aw\r\nD. Szczecin\r\n";
        b += "ANSWER: " + QByteArray(1, char('A' + t % 4)) + "\r\n";
    }
    return b;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ScriptedPrompter quiet;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zadania.txt"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(aikenFile(10000));
    }

    // Wall time and the process's processor time: on a machine shared with other work the first
    // waits for the processor, the second is what the import costs.
    std::vector<double> imports, cpu;
    for (int r = 0; r < runs; ++r) {
        BankDatabase db;
        if (!demo(db, dir.filePath(QStringLiteral("import%1.fdb").arg(r)), 0))
            return 1;
        QElapsedTimer t;
        t.start();
        const std::clock_t c0 = std::clock();
        import::TextImport imp;
        imp.lines = import::readImportFile(file).lines;
        imp.aiken = true;
        imp.tabsToSpaces();
        imp.cleanBlanks();
        imp.analyse();
        imp.structureText();
        if (!imp.UsunNumery().isEmpty())
            return 1;
        const int stored = import::storeTasks(db, imp, {1, 1, 1});
        imports.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC);
        if (stored != 10000)
            return 1;
        db.disconnect();
    }
    std::printf("import of 10 000 Aiken tasks: median %.0f ms (processor %.0f ms) over %d runs (goal 2000 ms)\n", median(imports),
                median(cpu), runs);

    BankDatabase db;
    if (!demo(db, dir.filePath(QStringLiteral("export.fdb")), 200))
        return 1;
    QList<int> ids;
    for (int id = 1; id <= 200; ++id)
        ids << id;
    for (auto format : {testbuild::ExportFormat::Aiken, testbuild::ExportFormat::Quizizz}) {
        std::vector<double> times, cpuTimes;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            const std::clock_t c0 = std::clock();
            const testbuild::ExportResult e = testbuild::buildExport(db.transaction(), ids, {}, format);
            if (!e.complete || !testbuild::writeExportFile(dir.filePath(QStringLiteral("eksport.txt")), e.lines))
                return 1;
            times.push_back(t.nsecsElapsed() / 1e6);
            cpuTimes.push_back(double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC);
        }
        std::printf("export of 200 tasks, %s: median %.1f ms (processor %.1f ms) (goal 300 ms)\n",
                    qPrintable(testbuild::formatName(format)), median(times), median(cpuTimes));
    }
    return 0;
}
