// The task editor offscreen on a large demo bank: opening it to its first task, stepping to the
// next task with the whole window refreshed (texts, key boxes, lookups, pictures, history), and
// the text search over the selection.
//
//   pytalnik-cli demo-bank /tmp/big.FDB --tasks 50000 --history 10 --pictures 2000
//   bench_editor /tmp/big.FDB [steps]
#include "bank/FData.h"
#include "tasks/FBaza.h"
#include "tasks/TextSearch.h"
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;

namespace {

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

}  // namespace

int main(int argc, char **argv)
{
    // The platform has to be chosen before QApplication is built, because the platform plugin is
    // picked when it is constructed; "offscreen" lets the editor window be shown and painted with
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_editor BANK [steps]\n");
        return 2;
    }
    // At least 10 steps and 500 by default; atoi gives 0 for text that is not a number, so "abc"
    // also ends up as 10.
    const int steps = argc > 2 ? std::max(10, std::atoi(argv[2])) : 500;
    ScriptedPrompter quiet;
    BankSession s;
    TFrData data(s);
    // The absolute path is kept as the bank name, so the name does not depend on the working
    // folder the bench was started from.
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    s.CurrentBankName = path;
    s.BankPrivileges = QStringLiteral("DISU");
    // The connection is made first, then the two update calls run, and only then is the bank
    // opened; OtworzBazy is the only step whose failure the bench checks.
    data.database().connect(path, s);
    data.InneTabeleSQLupdate();
    data.ZadaniaSQLupdate();
    if (!data.OtworzBazy()) {
        std::fprintf(stderr, "the bank did not open\n");
        return 1;
    }
    std::printf("tasks in the selection: %d\n", data.QueryZB->recordCount());

    std::vector<double> opens;
    // Five timed opens; each one rewinds the selection to its first row, so every open lands on
    // the same task.
    for (int i = 0; i < 5; ++i) {
        data.QueryZB->first();
        QElapsedTimer t;
        t.start();
        TFrmBaza *w = TFrmBaza::open(data);
        w->show();
        // Processing events inside the timed span makes the time include the show and the first
        // paint, not just building the window.
        QApplication::processEvents();
        opens.push_back(double(t.nsecsElapsed()) / 1e6);
        // The first four windows are closed, but the fifth stays open, because the stepping below
        // works on it through TFrmBaza::current().
        if (i < 4) {
            w->close();
            QApplication::processEvents();
        }
    }
    // With five samples the median is percentile 0.5, so index 2: the third-fastest open.
    std::printf("open to the first task: median %.1f ms (goal 300 ms)\n", percentile(opens, 0.5));

    TFrmBaza *w = TFrmBaza::current();
    std::vector<double> step;
    for (int i = 0; i < steps; ++i) {
        QElapsedTimer t;
        t.start();
        w->NavNext->trigger();
        QApplication::processEvents();
        step.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Percentile 1.0 asks for index n, which is clamped to n - 1, so "slowest" is the maximum
    // step.
    std::printf("next task with the full refresh, %d steps: median %.2f ms (goal 30 ms), p95 %.2f ms, slowest %.2f ms\n",
                steps, percentile(step, 0.5), percentile(step, 0.95), percentile(step, 1.0));
    w->close();
    QApplication::processEvents();

    // The search runs over the same SELECT as the editor's selection, after the window has been
    // closed.
    tasks::TextSearch search(data.database(), data.QueryZB->selectSQL());
    QElapsedTimer t;
    t.start();
    const auto hit = search.findNext(QStringLiteral("nie ma takiego tekstu w żadnym zadaniu"), false);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    std::printf("text search without a hit over %d tasks: %.2f s, %.0f tasks/s%s\n", search.taskCount(), seconds,
                search.taskCount() / std::max(seconds, 1e-9), hit ? " (unexpected hit)" : "");
    return 0;
}
