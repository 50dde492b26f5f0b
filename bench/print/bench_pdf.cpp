// The PDF of a test: a 40-task demo-bank test (groups, pictures), 10 pupils' and 10 teacher's
// versions and the key document in two columns with the tasks kept whole, written as the test
// builder writes them, then made into PDF by one LibreOffice run and checked for split tasks.
// Wall-clock time (LibreOffice is a process of its own). Goal: median ≤ 15 s.
//
//   bench_pdf [ROUNDS]
#include "bank/BankSession.h"
#include "bank/DemoBank.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "print/BankRender.h"
#include "print/PdfExport.h"
#include "testbuild/TestWriter.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace pyt;
using namespace pyt::testbuild;

namespace {
struct Host : TestWriterHost {
    print::UstawieniaWydruku schema;
    std::optional<print::UstawieniaWydruku> printSchema() override { return schema; }
};
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A missing, non-numeric or non-positive argument never gives fewer than one round: atoi
    // returns 0 or less for those, and std::max lifts that to 1. Without an argument there are
    // three rounds.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    ScriptedPrompter quiet;
    // QTemporaryDir removes its folder when main returns, and with it the bank file, the out
    // folder and the PDFs.
    QTemporaryDir dir;
    bank::BankSession s;
    s.NewBankName = dir.filePath(QStringLiteral("bench.FDB"));
    bank::BankDatabase db;
    bank::DemoBankOptions o;
    o.tasks = 40;
    o.pictures = 5;
    // The progress callback ignores its argument. If the bank can't be made, the program exits
    // with 1, as it does for every failure before the timing.
    if (!bank::makeDemoBank(db, s, o, [](int) {}))
        return 1;
    // Each call hands back the database's transaction. CurrentTest and TestWriter both read
    // through it, on the same connection as the statements below.
    auto source = [&db]() -> fb::Transaction & { return db.transaction(); };
    Host host;
    // If no schema of that name exists, a default-built schema is used. The three fields below are
    // set in either case, so every round prints with the same values.
    host.schema = print::schemaByName(db.transaction(), QStringLiteral("Zwykły A4")).value_or(print::UstawieniaWydruku{});
    host.schema.AUTOWORD = 1;
    host.schema.LCOL = 2;
    host.schema.NIEZAWIJAC = 1;
    CurrentTest test(source);
    test.ZalozonaLiczba = kMaxTasks;
    {
        fb::Statement st(db.transaction(), QStringLiteral("select ID, NR_TEMATU, PYTANIE from ZADANIA order by ID"));
        st.execute();
        while (st.next())
            test.DodajJedno({st.value(0), st.value(1), st.value(2)}, false);
    }
    test.versions().setZiarno(4711);
    test.versions().InicjujPrzeplot_i_Klucz();
    KeyLists lists;
    {
        // The section names must be in lists before the writer is built, because TestWriter takes
        // lists at construction.
        fb::Statement st(db.transaction(), QStringLiteral("select ID, NAZWA from DZIALY"));
        st.execute();
        while (st.next())
            lists.sections.insert(st.value(0).toInt(), st.value(1).toString());
    }
    TestDialogs dialogs;
    // The folder callback ignores the name it is given and always answers with the temporary
    // directory.
    TestWriter w(test, source, dialogs, [&dir](const QString &) { return dir.path(); }, lists, &host);
    w.options.SpinWersji = 10;
    w.options.SpinAutorskich = 10;
    w.presetPath = dir.filePath(QStringLiteral("out/Test.Schemat_testu"));
    // The out folder is created before GenerujTest, because presetPath points into it.
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    if (!w.GenerujTest(true))
        return 1;
    const QString converter = print::PdfExport::findConverter();
    if (converter.isEmpty()) {
        std::fprintf(stderr, "LibreOffice (soffice) is missing\n");
        return 1;
    }
    std::vector<double> times;
    print::PdfResult r;
    // Every round starts a new PdfExport over the same documents and writes into the same out/PDF
    // folder. Only the last round's result stays in r, and the counts printed come from it.
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        r = print::PdfExport(converter).run(w.documents(), dir.filePath(QStringLiteral("out/PDF")));
        times.push_back(t.nsecsElapsed() / 1e9);
        if (!r.error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
            return 1;
        }
    }
    // After sorting, the median is the element at size/2. With an even count this is the upper of
    // the two middle values; for example, four rounds give index 2, the third-fastest time.
    std::sort(times.begin(), times.end());
    std::printf("%lld documents of 40 tasks to PDF and checked: median %.1f s (min %.1f, max %.1f; goal 15 s); "
                "documents with split tasks: %lld\n",
                (long long)r.pdfs.size(), times[times.size() / 2], times.front(), times.back(), (long long)r.splits.size());
    // Exit code 2 means the goal was missed, kept apart from 1, which means setup or export
    // failed.
    return times[times.size() / 2] <= 15.0 ? 0 : 2;
}
