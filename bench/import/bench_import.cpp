// The statistics import through the core, as pytalnik-cli import-stats runs it: a file of one line
// per task (50 000 for the bank below) read, checked and stored in one transaction; then the
// history panel's averages and rows (HSrednie) of one task, and over 1 000 successive tasks.
//
//   pytalnik-cli demo-bank /tmp/big.FDB --tasks 50000 --history 10
//   bench_import /tmp/big.FDB [runs]        (each run adds one entry per task to the bank)
#include "bank/BankCheck.h"
#include "bank/BankDatabase.h"
#include "import/StatImport.h"
#include "tasks/History.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;

namespace {

// Answers no to remembering the bank and to swapping in the first-run sample.
struct Host : BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// Returns an empty tag whenever the import asks for one.
struct NoTag : import::StatImportHost {
    QString askTag() override { return {}; }
};

// Sorts a copy and takes the upper middle element; an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import BANK [runs]\n");
        return 2;
    }
    // At least one run; a non-numeric argument gives 1.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    ScriptedPrompter quiet;
    BankSession s;
    BankDatabase db;
    Host host;
    if (!ustaw_konfiguracje(db, s, host, QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()))
        return 1;
    // Task ids in ascending order; the file written below gets one line per id in this order.
    const QStringList ids = db.firstColumn(QStringLiteral("select ID from ZADANIA order by ID"));
    std::printf("tasks %lld, history entries %s\n", qlonglong(ids.size()),
                qPrintable(db.scalar(QStringLiteral("select count(*) from HISTORIA")).toString()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statystyka.csv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        // A header, then one CRLF line per task: n;n%101;0.(n%100 as two digits);n%37;*id;x. For n
        // = 123 that is "123;22;0.23;12;*" followed by the id and ";x".
        QByteArray text = "Nr;Latwosc;Moc;Opuszczenia;Identyfikator;Uwagi\r\n";
        int n = 0;
        for (const QString &id : ids) {
            ++n;
            text += QStringLiteral("%1;%2;0.%3;%4;*%5;x\r\n").arg(n).arg(n % 101).arg(n % 100, 2, 10, QLatin1Char('0'))
                        .arg(n % 37).arg(id).toLatin1();
        }
        f.write(text);
    }

    {
        // Times only the decoding, line splitting, separator detection and checking, with no bank
        // writes. The separator is detected from the first line, which is always the header
        // written above.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QElapsedTimer t;
        t.start();
        const QStringList lines = import::statLines(import::decodeStatFile(f.readAll()));
        const import::StatFile file = import::readStatFile(lines, import::detectSeparator(lines.first()));
        std::printf("read and check alone: %lld lines in %.3f s\n", qlonglong(file.lines.size()), double(t.nsecsElapsed()) / 1e9);
    }

    std::vector<double> imports;
    for (int r = 0; r < runs; ++r) {
        // Each run gets a fresh importer over the same bank and file, so every run adds another
        // entry per task. The benchmark stops at the first failed run.
        NoTag h;
        import::StatImport imp(db, s, h);
        QElapsedTimer t;
        t.start();
        const import::StatImportResult res = imp.importFile(path);
        imports.push_back(double(t.nsecsElapsed()) / 1e9);
        std::printf("import run %d: %d lines stored in %.3f s\n", r + 1, res.stored, imports.back());
        if (res.failed)
            return 1;
    }
    std::printf("import of %lld lines: median %.3f s (goal 3 s)\n", qlonglong(ids.size()), median(imports));

    // The task in the middle of the id list. Five timings are taken, and only the first run's
    // summary is printed.
    const int one = ids.value(ids.size() / 2).toInt();
    std::vector<double> single;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        const tasks::HistorySummary sum = tasks::HSrednie(db.transaction(), one, s.HistoryTags);
        single.push_back(double(t.nsecsElapsed()) / 1e6);
        if (r == 0)
            std::printf("task %d: %s entries, easiness %s\n", one, qPrintable(sum.LabelIle), qPrintable(sum.LabelSL));
    }
    std::printf("HSrednie of one task: median %.3f ms (goal 1000 ms)\n", median(single));

    std::vector<double> successive;
    // The first 1 000 ids in ascending order, or all of them if there are fewer. The slowest time
    // is only taken when the list is not empty.
    for (int i = 0; i < 1000 && i < ids.size(); ++i) {
        QElapsedTimer t;
        t.start();
        tasks::HSrednie(db.transaction(), ids[i].toInt(), s.HistoryTags);
        successive.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("HSrednie over %zu successive tasks: median %.3f ms, slowest %.3f ms\n", successive.size(), median(successive),
                successive.empty() ? 0.0 : *std::max_element(successive.begin(), successive.end()));
    db.disconnect();
    return 0;
}
