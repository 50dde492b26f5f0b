// The similar-task search on a demo bank of 10 000 tasks (9 900 and 100 planted near-copies; other
// sizes with TASKS, 1 % of them near-copies):
//   1. the whole bank against itself (RadioCel 2, RadioZakres 1, forward), questions and variants,
//      same type, 20 %: reading the texts, then the median of the searches;
//   2. a plain search (full-matrix distances of every compared text, one thread) on a sample of
//      1 000 tasks beside the fast one on the same sample: same pairs, and the ratio;
//   3. one target against 50 000 tasks (the bank's texts five times over);
//   4. how long "Przerwij" takes to end a running search.
// Every planted copy must be found, and every other pair found must be one the plain distances
// confirm.
//
//   bench_similar [BANK.FDB] [ROUNDS] [TASKS]   (a bank at the path given is made once and then reused)
#include "TestSupport.h"
#include "bank/BankCheck.h"
#include "bank/DemoBank.h"
#include "quality/SimilarWorker.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

using namespace pyt;
using namespace pyt::quality;

namespace {

int compared(const SearchBank &b, const TaskTexts &t) { return std::clamp(b.variants.value(t.type), 0, 10); }

// The walk of RadioCel 2 / RadioZakres 1 / forward with plain distances, one thread.
QList<SimilarPair> plainSearch(const SearchBank &b, const SimilarOptions &o)
{
    QList<SimilarPair> pairs;
    for (size_t ti = 0; ti < b.tasks.size(); ++ti) {
        const TaskTexts &t = b.tasks[ti];
        const int n = compared(b, t);
        const int procent = Procent(t, n, true, o.SpinEdit1);
        for (size_t ci = ti + 1; ci < b.tasks.size(); ++ci) {
            const TaskTexts &c = b.tasks[ci];
            if (c.type != t.type)
                continue;
            int sum = 0;
            for (int i = 0; i <= n; ++i)
                sum += testsupport::fullMatrixDistance(t.texts[size_t(i)], c.texts[size_t(i)]);
            if (sum <= procent)
                pairs.append({t.id, c.id, sum, procent});
        }
    }
    return pairs;
}

QList<int> idsOf(const SearchBank &b)
{
    QList<int> ids;
    for (const TaskTexts &t : b.tasks)
        ids << t.id;
    return ids;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath() : dir.filePath(QStringLiteral("similar.fdb"));
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const int tasks = argc > 3 ? std::max(1000, atoi(argv[3])) : 10000;
    const int planted = tasks / 100, original = tasks - planted;

    QElapsedTimer t;
    std::vector<bank::NearCopy> copies;
    if (!QFileInfo::exists(path)) {
        t.start();
        bank::BankDatabase db;
        bank::BankSession s;
        s.NewBankName = path;
        bank::DemoBankOptions o;
        o.tasks = original;
        o.nearCopies = planted;
        if (!bank::makeDemoBank(db, s, o, {}, &copies))
            return 1;
        db.disconnect();
        std::printf("demo bank of %d tasks made in %.1f s\n", original + planted, t.elapsed() / 1000.0);
    }
    bank::BankDatabase db;
    db.connect(path, bank::BankSession{});
    t.start();
    const SearchBank bank = readSearchBank(db.transaction());
    db.disconnect();
    std::printf("plain texts of %zu tasks read in %.2f s\n", bank.tasks.size(), t.elapsed() / 1000.0);

    SimilarOptions o;
    o.RadioCel = 2;
    o.RadioZakres = 1;
    o.RadioStartZakres = 0;
    o.RadioTekst = 1;
    o.SpinEdit1 = 20;
    const QList<int> ids = idsOf(bank);
    std::printf("threads: %d\n", QThread::idealThreadCount());

    // 1. The whole bank against itself.
    std::vector<double> times;
    SimilarResult whole;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        whole = SimilarSearch(bank, {ids, ids.first()}, o).run();
        times.push_back(t.nsecsElapsed() / 1e9);
        std::printf("  round %d: %.2f s, %lld pairs\n", r + 1, times.back(), qlonglong(whole.pairs.size()));
    }
    const double wholeMedian = median(times);
    std::printf("whole bank against itself: median %.2f s over %d rounds, %lld similar pairs\n", wholeMedian, rounds,
                qlonglong(whole.pairs.size()));
    int plantedFound = 0, confirmed = 0;
    for (const bank::NearCopy &c : copies)
        plantedFound += std::count_if(whole.pairs.begin(), whole.pairs.end(),
                                      [&](const SimilarPair &p) { return p.target == c.original && p.candidate == c.copy; });
    for (const SimilarPair &p : whole.pairs) {
        const TaskTexts &a = bank.tasks[size_t(bank.indexOf(p.target))], &b = bank.tasks[size_t(bank.indexOf(p.candidate))];
        int sum = 0;
        for (int i = 0; i <= compared(bank, a); ++i)
            sum += testsupport::fullMatrixDistance(a.texts[size_t(i)], b.texts[size_t(i)]);
        confirmed += sum == p.distance && sum <= p.tolerance;
    }
    if (!copies.empty())
        std::printf("planted near-copies found: %d of %zu\n", plantedFound, copies.size());
    std::printf("pairs confirmed by plain distances: %d of %lld\n", confirmed, qlonglong(whole.pairs.size()));

    // 2. Plain against fast on a sample of 1 000 tasks: the first 950 and 50 of the near-copies.
    SearchBank sample;
    sample.variants = bank.variants;
    for (const TaskTexts &task : bank.tasks)
        if (task.id <= 950 || task.id > original + planted - 50)
            sample.tasks.push_back(task);
    const QList<int> sampleIds = idsOf(sample);
    t.start();
    const QList<SimilarPair> plain = plainSearch(sample, o);
    const double plainTime = t.nsecsElapsed() / 1e9;
    times.clear();
    SimilarResult fast;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        fast = SimilarSearch(sample, {sampleIds, sampleIds.first()}, o).run();
        times.push_back(t.nsecsElapsed() / 1e9);
    }
    const double fastTime = median(times);
    std::printf("sample of %zu tasks: plain %.2f s, fast %.4f s (median), %.0f times faster, %s pairs (%lld)\n",
                sample.tasks.size(), plainTime, fastTime, plainTime / fastTime, fast.pairs == plain ? "same" : "DIFFERENT",
                qlonglong(plain.size()));
    const double pairsRatio = double(bank.tasks.size()) * double(bank.tasks.size() - 1) / (double(sample.tasks.size()) * double(sample.tasks.size() - 1));
    std::printf("plain search of the whole bank estimated at %.0f s: %.0f times the fast one\n", plainTime * pairsRatio,
                plainTime * pairsRatio / wholeMedian);

    // 3. One target against 50 000 tasks.
    SearchBank big;
    big.variants = bank.variants;
    for (int copy = 0; copy < 5; ++copy)
        for (const TaskTexts &task : bank.tasks) {
            big.tasks.push_back(task);
            big.tasks.back().id = task.id + copy * 100000;
        }
    const QList<int> bigIds = idsOf(big);
    SimilarOptions one = o;
    one.RadioCel = 0;
    one.RadioStartZakres = 2;
    times.clear();
    qsizetype found = 0;
    for (int r = 0; r < 7; ++r) {
        const int target = bigIds.at(r * 1400 + 7);
        t.start();
        found = SimilarSearch(big, {bigIds, target}, one).run().pairs.size();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("one target against %zu tasks: median %.1f ms over 7 targets (last found %lld)\n", big.tasks.size(),
                median(times), qlonglong(found));

    // 4. "Przerwij": from stop() to the result.
    times.clear();
    for (int r = 0; r < 5; ++r) {
        SimilarWorker w(std::make_shared<const SearchBank>(bank), {ids, ids.first()}, o);
        QElapsedTimer stopped;
        w.start();
        QThread::msleep(200 + 100 * r);
        stopped.start();
        w.stop();
        w.wait(10000);
        times.push_back(stopped.nsecsElapsed() / 1e6);
    }
    std::printf("stop to end of the search: median %.1f ms, longest %.1f ms\n", median(times), *std::max_element(times.begin(), times.end()));
    return 0;
}
