// Writing the files of a large test: 200 demo-bank tasks (groups, 50 pictures), 10 pupils' and
// 10 teachers' versions laid out in two columns with the tasks kept whole, the answers shuffled,
// through GenerujTest as the test builder runs it: documents and key files on disk.
// Goal: median ≤ 1 s.
//
//   bench_documents [ROUNDS]
#include "bank/BankSession.h"
#include "bank/DemoBank.h"
#include "bank/FData.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "print/BankRender.h"
#include "print/PageSetup.h"
#include "rtf/Writer.h"
#include "testbuild/TestDocuments.h"
#include "testbuild/TestWriter.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace pyt;
using namespace pyt::testbuild;

namespace {
// The process's own CPU time: on a shared machine the wall clock also counts others' work.
double cpuMs()
{
    timespec t{};
    // Adds seconds and nanoseconds into milliseconds; only the difference between two calls is
    // meaningful.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Same rule as a usual median: the middle value for an odd count, the average of the two middle
// values for an even count; rounds is at least 1, so the vector is never empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The same Host goes both to the TestWriter and to TestDocuments, so the full run and the
// breakdown use the same print schema.
struct Host : TestWriterHost {
    print::UstawieniaWydruku schema;
    std::optional<print::UstawieniaWydruku> printSchema() override { return schema; }
};
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least one round and seven by default.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    ScriptedPrompter quiet;
    // The bank, the output documents and the preset all live in this folder, which is removed when
    // the bench exits.
    QTemporaryDir dir;
    bank::BankSession s;
    s.NewBankName = dir.filePath(QStringLiteral("bench.FDB"));
    bank::BankDatabase db;
    bank::DemoBankOptions o;
    o.tasks = 200;
    o.pictures = 50;
    // The progress callback is ignored; if the demo bank cannot be made, the bench exits with 1.
    if (!bank::makeDemoBank(db, s, o, [](int) {}))
        return 1;
    auto source = [&db]() -> fb::Transaction & { return db.transaction(); };

    Host host;
    // If there is no schema under that name, a default-built schema is used and then adjusted
    // below.
    host.schema = print::schemaByName(db.transaction(), QStringLiteral("Zwykły A4")).value_or(print::UstawieniaWydruku{});
    host.schema.AUTOWORD = 1;
    host.schema.LCOL = 2;
    host.schema.NIEZAWIJAC = 1;
    host.schema.LINIEROZDZIEL = 1;

    CurrentTest test(source);
    test.ZalozonaLiczba = kMaxTasks;
    {
        fb::Statement st(db.transaction(), QStringLiteral("select ID, NR_TEMATU, PYTANIE from ZADANIA order by ID"));
        st.execute();
        // Reading stops once the grid holds 200 tasks; the ORDER BY makes them the same 200 on
        // every run.
        while (st.next() && test.ilewGridzie() < 200)
            test.DodajJedno({st.value(0), st.value(1), st.value(2)}, false);
    }
    // The seed, the interleave and key, and the shuffle are set once, before the rounds, so every
    // round writes the same test.
    test.versions().setZiarno(4711);
    test.versions().InicjujPrzeplot_i_Klucz();
    test.versions().buttonMieszaj();
    KeyLists lists;
    {
        fb::Statement st(db.transaction(), QStringLiteral("select ID, NAZWA from DZIALY"));
        st.execute();
        while (st.next())
            lists.sections.insert(st.value(0).toInt(), st.value(1).toString());
    }
    std::vector<double> times, cpu;
    int documents = 0;
    qint64 bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        // A fresh writer and fresh dialogs each round; the folder callback sends every file to the
        // temporary folder, whatever the name asked for.
        TestDialogs dialogs;
        TestWriter w(test, source, dialogs, [&dir](const QString &) { return dir.path(); }, lists, &host);
        w.options.SpinWersji = 10;
        w.options.SpinAutorskich = 10;
        w.presetPath = dir.filePath(QStringLiteral("out/Duzy.Schemat_testu"));
        // The output subfolder must exist before the run writes the preset into it.
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        bool ok = false;
        // A UserError and a false result both end the bench with 1; the error's text is printed
        // first.
        try {
            ok = w.GenerujTest(true);
        } catch (const UserError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        }
        if (!ok) {
            std::fprintf(stderr, "the run stopped\n");
            return 1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c0);
        documents = int(w.documents().size());
        // The byte count is reset each round, so the sizes printed belong to the last round's
        // files.
        bytes = 0;
        for (const QString &d : w.documents())
            bytes += QFileInfo(d).size();
    }
    // Where the time goes: building the 21 documents, their page setup and RTF, the disk.
    {
        TestWriterOptions o;
        o.SpinWersji = 10;
        o.SpinAutorskich = 10;
        test.LiczbaWersji = 10;
        TestDocuments docs(test, source, host.schema, o, host);
        QElapsedTimer t;
        t.start();
        std::vector<rtf::Document> built;
        // j runs from -1 to 9, and the second flag is true only for -1: eleven documents. The next
        // loop builds versions 0 to 9 again with false, which makes the 21 in total.
        for (int j = -1; j < 10; ++j)
            built.push_back(*docs.build(j, j < 0));
        for (int j = 0; j < 10; ++j)
            built.push_back(*docs.build(j, false));
        const double buildMs = t.nsecsElapsed() / 1e6;
        t.restart();
        // Page setup changes each built document in place, before it is serialised.
        for (rtf::Document &d : built)
            print::UstawStroneWord(d, host.schema, false, false);
        const double setupMs = t.nsecsElapsed() / 1e6;
        t.restart();
        qint64 size = 0;
        for (const rtf::Document &d : built)
            size += rtf::write(d).size();
        const double writeMs = t.nsecsElapsed() / 1e6;
        std::printf("built %.1f ms, page setup %.1f ms, RTF %.1f ms (%lld kB)\n", buildMs, setupMs, writeMs, size / 1024);
    }
    const double m = median(times);
    std::printf("200 tasks, 50 pictures, %d documents (%lld kB) and the key file: median %.1f ms over %d runs "
                "(%.1f ms a document), CPU %.1f ms; goal 1000 ms\n",
                documents, bytes / 1024, m, rounds, m / std::max(1, documents), median(cpu));
    db.disconnect();
    // Missing the goal gives exit code 2, which a script can tell apart from a failed run (1).
    return m <= 1000 ? 0 : 2;
}
