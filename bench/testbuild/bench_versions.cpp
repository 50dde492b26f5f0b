// Times every step-4 operation on a test of 200 tasks with 10 versions, on a bank of 200 tasks
// made in a temporary folder (or at the path given, which is then kept for pytalnik-cli).
//
//   bench_versions [BANK.FDB] [ROUNDS]
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "testbuild/TestVersions.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

using namespace pyt::testbuild;

namespace {

// Deletes any file already at path, creates the bank, runs the schema's creation statements and
// then fills TYPY, GRUPY and ZADANIA in one transaction, committed at the end.
void makeBank(const QString &path, int tasks)
{
    QFile::remove(path);
    fb::Attachment att;
    fb::CreateParams cp;
    cp.database = path;
    cp.password = QStringLiteral("vestibule");
    att.create(cp);
    for (const QStringList &st : pyt::bank::creationStatements())
        att.executeImmediate(pyt::bank::joinLines(st));
    fb::Transaction tr(att);
    // Mostly key A on four or more variants: the most swaps balancing can meet.
    const int variants[] = {4, 5, 4, 10};
    {
        fb::Statement st(tr, QStringLiteral("insert into TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) values (:ID, :N, :V, 1, 1)"));
        for (int t = 1; t <= 4; ++t) {
            st.set(QStringLiteral("ID"), t);
            st.set(QStringLiteral("N"), QStringLiteral("typ %1").arg(t));
            st.set(QStringLiteral("V"), variants[t - 1]);
            st.execute();
        }
    }
    {
        fb::Statement st(tr, QStringLiteral("insert into GRUPY (ID, NAZWA) values (:ID, :N)"));
        for (int g = 1; g <= 20; ++g) {
            st.set(QStringLiteral("ID"), g);
            st.set(QStringLiteral("N"), QStringLiteral("grupa %1").arg(g));
            st.execute();
        }
    }
    // A fixed seed, so the same bank is made every time.
    std::mt19937 rng(7);
    fb::Statement st(tr, QStringLiteral("insert into ZADANIA (ID, KLUCZ, NR_TYPU, NR_GRUPY, PRZEST_WAR) values (:ID, :K, :T, :G, :P)"));
    for (int id = 1; id <= tasks; ++id) {
        const int type = int(rng() % 4) + 1;
        st.set(QStringLiteral("ID"), id);
        // The first draw decides: 7 of its 10 residues give key A. Only otherwise is a second draw
        // taken, giving a letter from A up to the type's variant count, so type 4 can get A to J.
        st.set(QStringLiteral("K"), QString(QChar(char16_t('A' + (rng() % 10 < 7 ? 0 : rng() % variants[type - 1])))));
        st.set(QStringLiteral("T"), type);
        // About three tasks in ten get a group from 1 to 20; the rest get null.
        st.set(QStringLiteral("G"), rng() % 10 < 3 ? QVariant(int(rng() % 20) + 1) : QVariant());
        // About nine tasks in ten get PRZEST_WAR 1.
        st.set(QStringLiteral("P"), rng() % 10 < 9 ? 1 : 0);
        st.execute();
    }
    tr.commit();
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTemporaryDir dir;
    // Without a first argument the bank goes into the temporary folder and is removed on exit. A
    // given path is kept.
    const QString path = args.value(0).isEmpty() ? dir.filePath(QStringLiteral("bench.fdb")) : args.value(0);
    // Three rounds by default; text that is not a number gives 0, and then only the header line is
    // printed.
    const int rounds = args.value(1, QStringLiteral("3")).toInt();
    const int n = kMaxTasks;

    makeBank(path, n);
    fb::Attachment att;
    att.open({path, QStringLiteral("SYSDBA"), QStringLiteral("vestibule")});
    // One transaction serves all the rounds, through the lambda handed to TestVersions.
    fb::Transaction tr(att);
    pyt::ScriptedPrompter prompter;  // the short-of-tasks notice must not wait for anyone

    std::map<QString, qint64> best;
    for (int round = 0; round < rounds; ++round) {
        TestRows grid;
        // The grid is rebuilt every round, so each round starts from the same rows in ID order.
        // The texts follow (id * 7919) % 1000, so id 1 gives 919 and id 2 gives 838: not in
        // alphabetical order, which leaves SortujAlfabetycznie real work.
        for (int id = 1; id <= n; ++id)
            grid.append(QString::number(id), QStringLiteral("Zadanie numer %1").arg((id * 7919) % 1000));
        // A fixed clock and seed make every round repeat the same shuffles.
        Generator gen(1, Clock::fixed(777, 1));
        TestVersions tv(grid, [&tr]() -> fb::Transaction & { return tr; }, gen);
        tv.setZiarno(4711);
        // The steps run in this order, each on the state the one before left behind. The "stored"
        // entry first calls ZerujMieszanie and then balances again.
        const std::vector<std::pair<QString, std::function<void()>>> steps{
            {QStringLiteral("InicjujPrzeplot_i_Klucz"), [&] { tv.InicjujPrzeplot_i_Klucz(); }},
            {QStringLiteral("MieszajKolejnosc1Wer"), [&] { tv.MieszajKolejnosc1Wer(); }},
            {QStringLiteral("SortujAlfabetycznie"), [&] { tv.SortujAlfabetycznie(); }},
            {QStringLiteral("UporzadkujWgTypu"), [&] { tv.UporzadkujWgTypu(); }},
            {QStringLiteral("MieszajOdpowiedzi"), [&] { tv.MieszajOdpowiedzi(); }},
            {QStringLiteral("WyrownajRozklad"), [&] { tv.WyrownajRozklad(); }},
            {QStringLiteral("WyrownajRozklad, stored"), [&] { tv.ZerujMieszanie(); tv.WyrownajRozklad(); }},
            {QStringLiteral("PoliczRozklad x10"), [&] { for (int v = 1; v <= kVersions; ++v) tv.PoliczRozklad(v); }},
        };
        QElapsedTimer all;
        all.start();
        for (const auto &[name, step] : steps) {
            QElapsedTimer t;
            t.start();
            step();
            const qint64 ms = t.elapsed();
            // Each step keeps its fastest round, not its average.
            if (!best.count(name) || ms < best[name])
                best[name] = ms;
        }
        const qint64 total = all.elapsed();
        // The state of the answers and the collected messages are printed only after the first
        // round.
        if (round == 0)
            std::printf("answers shuffled: %s, messages: %s\n", tv.CzyPomieszanoOdpowiedzi() ? "yes" : "no",
                        qPrintable(prompter.texts().join(QLatin1String(" | "))));
        if (!best.count(QStringLiteral("all")) || total < best[QStringLiteral("all")])
            best[QStringLiteral("all")] = total;
    }
    std::printf("step-4 operations, %d tasks, %d versions, best of %d rounds:\n", n, kVersions, rounds);
    // std::map sorts the names, and uppercase letters come before lowercase ones, so "all" is
    // printed last.
    for (const auto &[name, ms] : best)
        std::printf("  %-26s %6lld ms\n", qPrintable(name), static_cast<long long>(ms));
    return 0;
}
