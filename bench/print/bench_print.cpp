// Rendering a test document: 200 demo-bank tasks laid out by a schema and written as RTF, once as
// the teacher's version (key marks, multiplier) and once as a pupil's. The task texts are read
// from the bank beforehand; only the rendering and the writing are timed. Goal: median ≤ 50 ms.
//
//   bench_print [ROUNDS]
#include "bank/BankSession.h"
#include "bank/DemoBank.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "print/TaskRenderer.h"
#include "rtf/Writer.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace pyt;

namespace {
// The vector is taken by value, so sorting leaves the caller's copy alone. An odd count gives the
// middle value and an even count the mean of the two middle ones; for example, {3,1,4,2} sorts to
// 1,2,3,4 and gives (2+3)/2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One row of ZADANIA is copied out before any timing. It holds the id, the KLUCZ text, and six raw
// byte lines: PYTANIE, then W1 to W5.
struct Task {
    int id = 0;
    QString key;
    QList<QByteArray> lines;
};
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    ScriptedPrompter quiet;
    QTemporaryDir dir;
    bank::BankSession s;
    s.NewBankName = dir.filePath(QStringLiteral("bench.FDB"));
    bank::BankDatabase db;
    bank::DemoBankOptions o;
    o.tasks = 200;
    if (!bank::makeDemoBank(db, s, o, [](int) {}))
        return 1;
    std::vector<Task> tasks;
    {
        fb::Statement st(db.transaction(), QStringLiteral("select ID, KLUCZ, PYTANIE, W1, W2, W3, W4, W5 from ZADANIA order by ID"));
        st.execute();
        // Reading stops at 200 tasks even when the bank has more rows.
        while (st.next() && tasks.size() < 200) {
            Task t{st.value(0).toInt(), st.value(1).toString(), {}};
            for (int c = 2; c < 8; ++c)
                t.lines << st.value(c).toByteArray();
            tasks.push_back(t);
        }
    }
    // The connection is closed before timing starts, so only the copies in tasks are used from
    // here on.
    db.disconnect();

    // The schema is built in code rather than read from the bank, so every round and both versions
    // lay out with the same values.
    print::UstawieniaWydruku u;
    u.N = {QStringLiteral("Arial"), 10, 1, 0};
    u.T = {QStringLiteral("Arial"), 10, 0, 0};
    u.L = {QStringLiteral("Arial"), 10, 1, 0};
    u.W = {QStringLiteral("Arial"), 10, 0, 0};
    u.DYSTPW = 1;
    u.DYSTPP = 2;
    u.INDB = 5;
    u.INDI = 2;
    u.ORIENT = print::OrientDots;
    u.AUTOWORD = 1;
    u.AUTORFONT = 150;

    for (const bool teacher : {true, false}) {
        std::vector<double> times;
        qsizetype bytes = 0;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            // The renderer and the document are created inside the timed part, so their setup is
            // counted. Each round starts with no state left over from the previous one.
            print::RenderSource none;
            print::TaskRenderer renderer(u, none);
            renderer.LiczbaWariantow = 5;
            rtf::Document doc;
            int number = 0;
            for (const Task &task : tasks)
                renderer.NarysujZadanie(doc, task.lines, 0, task.id,
                                        teacher ? task.key + QStringLiteral("<*%1> ").arg(task.id) : QString(), ++number);
            // bytes keeps the RTF size from the last round. This size is the same on every round,
            // since the input never changes.
            bytes = rtf::write(doc).size();
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("%-8s %zu tasks, %lld bytes of RTF: median %.1f ms, best %.1f ms (%d rounds)\n",
                    teacher ? "teacher" : "pupil", tasks.size(), static_cast<long long>(bytes), median(times),
                    *std::min_element(times.begin(), times.end()), rounds);
    }
    return 0;
}
