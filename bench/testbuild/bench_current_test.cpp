// The random drawing of the current test on a large bank, up to the filled test with the rebuild
// of its versions and the letter count of the chart; then ten versions of the drawn tasks, and the
// worst case of balancing (200 tasks, all keys A, ten variants).
//
//   pytalnik-cli demo-bank /tmp/big.FDB --tasks 50000 --history 10
//   bench_current_test /tmp/big.FDB [rounds]
//
// The worst-case tasks are added for the run and deleted afterwards.
#include "../BenchBank.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "selection/KryteriaSprawdzone.h"
#include "testbuild/CurrentTest.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::testbuild;

namespace {

// Takes the vector by value and sorts the copy. With an odd count it returns the middle value;
// with an even count it averages the two middle values, so {4, 1, 3, 2} sorts to 1, 2, 3, 4 and
// gives 2.5. The number of rounds is at least 1, so the vectors it gets are never empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Closes the task query and reopens it with the given WHERE condition, ordered by ID, so each draw
// sees the tasks in the same order.
void select(TFrData &d, const QString &condition)
{
    d.QueryZB->close();
    d.QueryZB->setSelectSQL({QStringLiteral("select X.*  FROM ZADANIA X"), QStringLiteral("WHERE ") + condition,
                             QStringLiteral(" order by X.ID asc")});
    d.QueryZB->open();  // as the selection window leaves it: open, the first rows fetched
}

// The lambda holds d by reference, so the TFrData must outlive every CurrentTest built from this
// source.
TransactionSource source(TFrData &d)
{
    return [&d]() -> fb::Transaction & { return d.database().transaction(); };
}

struct Figures {
    std::vector<double> draw, counting, versions;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_current_test BANK [rounds]\n");
        return 2;
    }
    // At least one round and seven by default; text that is not a number becomes 1.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    ScriptedPrompter quiet;
    BankSession s;
    TFrData data(s);
    if (!benchbank::open(data, s, argv[1]))
        return 1;
    BankDatabase &db = data.database();
    std::printf("tasks %d, history entries %s, %d rounds (median)\n", IleZadanWBazie(db),
                qPrintable(db.scalar(QStringLiteral("select count(*) from HISTORIA")).toString()), rounds);
    selection::setKryteriaSprawdzone(true);

    struct Case {
        const char *name;
        QString condition;
        bool topics;
    };
    const Case cases[] = {
        {"whole bank, topic box off", QStringLiteral("X.ID >-1"), false},
        {"whole bank, topic box on", QStringLiteral("X.ID >-1"), true},
        {"two sections, topic box off", QStringLiteral("X.NR_DZIALU IN ('1', '2')"), false},
        {"two sections, topic box on", QStringLiteral("X.NR_DZIALU IN ('1', '2')"), true},
    };
    std::printf("\ndrawing 200 tasks \"losowo\" (with rebuild and letter count), then 10 versions of them:\n");
    for (const Case &c : cases) {
        select(data, c.condition);
        std::printf("  %-30s selection %d tasks\n", c.name, int(db.scalar(
            QStringLiteral("select count(*) from ZADANIA X where ") + c.condition).toInt()));
        Figures f;
        for (int r = 0; r < rounds; ++r) {
            // The selection is reopened every round, so each draw starts from a freshly opened
            // query instead of one that the last draw has already read.
            select(data, c.condition);
            // The first clock argument changes with the round, so the rounds draw different tasks,
            // yet the whole run can be repeated exactly.
            Generator gen(0, Clock::fixed(quint64(1000 + r), 4711));
            CurrentTest test(source(data), gen);
            test.ZalozonaLiczba = 200;
            test.DoPobrania = 200;
            test.CheckTemat = c.topics;
            QStringList log;
            // The statements sent while drawing are collected in log and replayed below, to time
            // them alone.
            test.setStatementLog(&log);
            QElapsedTimer t;
            t.start();
            // The timed span covers the draw and the letter count of version 1.
            const int added = test.Losuj({*data.QueryZB, *data.QueryTMP});
            test.versions().PoliczRozklad(1);
            f.draw.push_back(ms(t));
            // With the topic box off, a round must add exactly 200 tasks. With it on, fewer is
            // accepted and only zero fails: 150 passes, while 0 stops the bench with exit code 1.
            if (added != 200 && (!c.topics || added == 0)) {
                std::fprintf(stderr, "drawing added %d tasks: %s\n", added, qPrintable(quiet.texts().join(QLatin1String(" | "))));
                return 1;
            }
            // The counting statements alone, as the drawing sent them.
            QElapsedTimer ct;
            ct.start();
            // The replay runs on the same bank, after the draw, so its time leaves out everything
            // the draw did besides these statements.
            for (const QString &sql : log)
                db.firstColumn(sql);
            f.counting.push_back(ms(ct));

            QElapsedTimer vt;
            vt.start();
            // The three version steps run in this order for every case and for the worst case, so
            // their times can be compared.
            test.versions().InicjujPrzeplot_i_Klucz();
            test.versions().MieszajOdpowiedzi();
            test.versions().WyrownajRozklad();
            f.versions.push_back(ms(vt));
        }
        const double d = median(f.draw);
        std::printf("    drawing %8.1f ms", d);
        // The share of the counting statements is printed only when the topic box is on.
        if (c.topics)
            std::printf("  (counting statements %.1f ms, %.0f %%)", median(f.counting), 100.0 * median(f.counting) / d);
        std::printf("\n    10 versions %4.1f ms\n", median(f.versions));
    }

    // The worst case of balancing: every task of the test on the same letter of ten variants.
    db.execute(QStringLiteral("insert into TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) values (9901, 'dziesięć', 10, 1, 1)"));
    {
        // One prepared statement is reused and only parameter 0 is rebound each time. It inserts
        // kMaxTasks rows with IDs from 990001 upward, all with key A and type 9901.
        fb::Statement st(db.transaction(), QStringLiteral("insert into ZADANIA (ID, KLUCZ, NR_TYPU, PRZEST_WAR) values (?, 'A', 9901, 1)"));
        for (int id = 0; id < kMaxTasks; ++id) {
            st.set(0, 990001 + id);
            st.execute();
        }
    }
    // The rows are committed before the rounds, so the tests read them through the same
    // transaction source.
    db.commitRetaining();
    std::vector<double> worst;
    for (int r = 0; r < rounds; ++r) {
        // Every round uses the same clock and, below, the same seed, so every round repeats the
        // same work.
        Generator gen(0, Clock::fixed(1, 4711));
        CurrentTest test(source(data), gen);
        test.ZalozonaLiczba = kMaxTasks;
        for (int id = 0; id < kMaxTasks; ++id)
            test.DodajJedno({990001 + id, QVariant(), QVariant()}, false);
        test.versions().setZiarno(4711);
        QElapsedTimer t;
        t.start();
        test.versions().InicjujPrzeplot_i_Klucz();
        test.versions().MieszajOdpowiedzi();
        test.versions().WyrownajRozklad();
        worst.push_back(ms(t));
    }
    // The range removes all the inserted tasks as long as kMaxTasks is at most 1000. The tasks are
    // deleted before their type row.
    db.execute(QStringLiteral("delete from ZADANIA where ID between 990001 and 991000"));
    db.execute(QStringLiteral("delete from TYPY where ID = 9901"));
    db.commitRetaining();
    std::printf("\nworst case, 200 tasks all A of ten variants, 10 versions: %.1f ms\n", median(worst));
    data.ZamknijBazy();
    return 0;
}
