#include "SimilarSearch.h"
#include "BoundedDistance.h"
#include "GramProfile.h"
#include <QSet>
#include <QThread>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pyt::quality {

namespace {

// Candidates per piece of work: small enough that one target against a large bank keeps every
// thread busy, large enough that preparing the target's texts again is nothing beside it. The
// pieces of every target follow one grid over the candidates, so each piece has one index.
constexpr int kPiece = 2048;
// Below this many targets the bigram profiles of the bank cost more than they save.
constexpr size_t kProfiledTargets = 16;

}

int Procent(const TaskTexts &target, int n, bool withVariants, int percent)
{
    qint64 length = target.texts[0].size();
    if (withVariants)
        for (int i = 1; i <= n - 1 && i < kTexts; ++i)
            length += target.texts[size_t(i)].size();
    return int(percent * length / 100);
}

QList<int> gatheredTasks(const QList<SimilarPair> &pairs)
{
    QList<int> ids;
    QSet<int> seen;
    for (const SimilarPair &p : pairs)
        for (int id : {p.target, p.candidate})
            if (!seen.contains(id)) {
                seen.insert(id);
                ids << id;
            }
    return ids;
}

SimilarSearch::SimilarSearch(const SearchBank &bank, SearchScope scope, SimilarOptions options)
    : m_bank(bank), m_scope(std::move(scope)), m_o(options)
{
    const int visible = m_scope.visible;
    std::vector<int> all(bank.tasks.size()), selection;
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    for (int id : m_scope.selection) {
        const int i = bank.indexOf(id);
        if (i >= 0)
            selection.push_back(i);
    }
    std::sort(selection.begin(), selection.end());
    selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
    auto fromVisible = [&](const std::vector<int> &v) {
        return qint64(std::count_if(v.begin(), v.end(), [&](int i) { return bank.tasks[size_t(i)].id >= visible; }));
    };
    const qint64 T = qint64(all.size()), S = qint64(selection.size()), Tc = fromVisible(all), Sc = fromVisible(selection);
    const bool selectionIsBank = T == S;

    // "Zacznij od widocznego teraz w bazie danych" starts the targets at the visible task, as the
    // count of the gauge does.
    if (m_o.RadioCel == 0) {
        if (bank.indexOf(visible) >= 0)
            m_targets.push_back(bank.indexOf(visible));
    } else {
        for (int i : (m_o.RadioCel == 1 || selectionIsBank) ? selection : all)
            if (m_o.RadioStartCel == 0 || bank.tasks[size_t(i)].id >= visible)
                m_targets.push_back(i);
    }
    m_candidates = m_o.RadioZakres == 1 && !selectionIsBank ? all : selection;

    const qint64 targets = m_o.RadioCel == 0 ? 1 : m_o.RadioCel == 1 ? (m_o.RadioStartCel == 0 ? S : Sc)
                                                                     : (m_o.RadioStartCel == 0 ? T : Tc);
    qint64 candidates = m_o.RadioZakres == 0 ? (m_o.RadioStartZakres == 2 ? S : Sc) : (m_o.RadioStartZakres == 2 ? T : Tc);
    if (m_o.RadioCel == 2 && m_o.RadioZakres == 1)
        candidates /= 2;
    m_maximum = targets * candidates;

    auto firstAtLeast = [&](int id) {
        return int(std::lower_bound(m_candidates.begin(), m_candidates.end(), id,
                                    [&](int i, int v) { return bank.tasks[size_t(i)].id < v; })
                   - m_candidates.begin());
    };
    const int end = int(m_candidates.size());
    for (int t = 0; t < int(m_targets.size()); ++t) {
        const int id = bank.tasks[size_t(m_targets[size_t(t)])].id;
        // "Szukaj od bieżącego tylko do przodu" starts one row after the target; the rows are in ID
        // order, so a target outside the candidates starts at the first higher ID.
        int from = m_o.RadioStartZakres == 0 ? firstAtLeast(id + 1) : m_o.RadioStartZakres == 1 ? firstAtLeast(visible) : 0;
        do {
            const int to = std::min(end, std::max(from, (from / kPiece + 1) * kPiece));
            m_units.push_back({t, from, to});
            from = to;
        } while (from < end);
    }
}

int SimilarSearch::variantCount(int type) const
{
    return std::clamp(m_bank.variants.value(type, 0), 0, kTexts - 1);
}

// What the threads share: the texts' lengths, the bigram profiles of the questions, and for each
// piece of the grid its candidates ordered by type (with "Porównuj tylko zadania tego samego
// typu") and question length, so a target meets only those whose question is near its own length.
struct SimilarSearch::Index {
    std::vector<int> lengths;  // kTexts per task of the bank
    GramProfiles questions;    // per task of the bank; empty when not worth making
    struct Entry {
        qint64 key;
        int position;  // in m_candidates
        int task;      // in m_bank.tasks
        bool operator<(const Entry &o) const { return key < o.key || (key == o.key && position < o.position); }
    };
    std::vector<Entry> sorted;        // piece by piece, as m_candidates
    std::vector<int> sortedLengths;   // kTexts per entry of sorted, read in its order
};

namespace {

qint64 indexKey(bool byType, int type, qint64 length)
{
    return (byType ? qint64(type) << 32 : 0) + length;
}

}

class SimilarSearch::Worker {
public:
    Worker(const SimilarSearch &s, const Index &index) : m_s(s), m_x(index) {}

    // Compares the candidates of one piece with its target; false when stopped before its end.
    bool run(const Unit &u, std::vector<SimilarPair> &out, const std::atomic<bool> &stop, bool firstOnly)
    {
        const int ti = m_s.m_targets[size_t(u.target)];
        const TaskTexts &target = m_s.m_bank.tasks[size_t(ti)];
        if (ti != m_current)
            prepare(ti, target);
        const int *lt = &m_x.lengths[size_t(ti) * kTexts];
        // Two texts are at least as far apart as their lengths differ: only questions within
        // Procent of the target's length are looked at.
        const bool byType = m_s.m_o.CheckTyp;
        const int pieceStart = u.from / kPiece * kPiece;
        const auto first = m_x.sorted.begin() + pieceStart;
        const auto last = m_x.sorted.begin() + std::min(pieceStart + kPiece, int(m_x.sorted.size()));
        const auto from = std::lower_bound(first, last, Index::Entry{indexKey(byType, target.type, std::max<qint64>(0, qint64(lt[0]) - m_procent)), -1, 0});
        const auto to = std::upper_bound(from, last, Index::Entry{indexKey(byType, target.type, qint64(lt[0]) + m_procent), INT_MAX, 0});
        const size_t mark = out.size();
        for (auto e = from; e != to; ++e) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            if (e->position < u.from || e->position >= u.to)
                continue;
            const int ci = e->task;
            if (ci == ti)
                continue;
            const int *lc = &m_x.sortedLengths[size_t(e - m_x.sorted.begin()) * kTexts];
            std::array<int, kTexts> bound;
            int rest = 0;
            for (int i = 0; i <= m_last; ++i)
                rest += bound[size_t(i)] = std::abs(lt[i] - lc[i]);
            if (rest > m_procent)
                continue;
            // The questions' letters and bigrams may prove them further apart than their lengths do.
            if (m_x.questions.size() > 0) {
                const int b = std::max(bound[0], m_x.questions.bound(ti, ci, m_procent - (rest - bound[0])));
                rest += b - bound[0];
                bound[0] = b;
                if (rest > m_procent)
                    continue;
            }
            // The question first, then each variant while the sum can still stay within Procent.
            const TaskTexts &cand = m_s.m_bank.tasks[size_t(ci)];
            int sum = 0;
            bool similar = true;
            for (int i = 0; i <= m_last && similar; ++i) {
                rest -= bound[size_t(i)];
                const int budget = m_procent - sum - rest;
                const int d = m_patterns[size_t(i)].distance(cand.texts[size_t(i)], budget);
                similar = d <= budget;
                sum += d;
            }
            if (similar)
                out.push_back({target.id, cand.id, sum, m_procent});
        }
        // The candidates were met in the index's order; the walk meets them by ID.
        std::sort(out.begin() + qsizetype(mark), out.end(), [](const SimilarPair &a, const SimilarPair &b) { return a.candidate < b.candidate; });
        if (firstOnly && out.size() > mark)
            out.resize(mark + 1);
        return true;
    }

private:
    void prepare(int index, const TaskTexts &target)
    {
        const bool withVariants = m_s.m_o.RadioTekst == 1;
        const int n = withVariants ? m_s.variantCount(target.type) : 1;
        m_last = withVariants ? n : 0;
        m_procent = Procent(target, n, withVariants, m_s.m_o.SpinEdit1);
        for (int i = 0; i <= m_last; ++i)
            m_patterns[size_t(i)].assign(target.texts[size_t(i)]);
        m_current = index;
    }

    const SimilarSearch &m_s;
    const Index &m_x;
    std::array<TextPattern, kTexts> m_patterns;
    int m_current = -1;
    int m_last = 0;  // the highest index of the texts compared
    int m_procent = 0;
};

SimilarResult SimilarSearch::run(SimilarHost *host, int threads)
{
    SimilarHost noHost;
    if (!host)
        host = &noHost;
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    const int units = int(m_units.size());
    threads = std::max(1, std::min(threads, units));

    Index index;
    index.lengths.resize(m_bank.tasks.size() * kTexts);
    for (size_t t = 0; t < m_bank.tasks.size(); ++t)
        for (int i = 0; i < kTexts; ++i)
            index.lengths[t * kTexts + size_t(i)] = int(m_bank.tasks[t].texts[size_t(i)].size());
    if (m_targets.size() >= kProfiledTargets) {
        std::vector<QStringView> questions;
        questions.reserve(m_bank.tasks.size());
        for (const TaskTexts &t : m_bank.tasks)
            questions.push_back(t.texts[0]);
        index.questions = GramProfiles(questions);
    }
    index.sorted.reserve(m_candidates.size());
    for (size_t p = 0; p < m_candidates.size(); ++p) {
        const TaskTexts &c = m_bank.tasks[size_t(m_candidates[p])];
        index.sorted.push_back({indexKey(m_o.CheckTyp, c.type, c.texts[0].size()), int(p), m_candidates[p]});
    }
    for (size_t p = 0; p < index.sorted.size(); p += kPiece)
        std::sort(index.sorted.begin() + qsizetype(p), index.sorted.begin() + qsizetype(std::min(p + kPiece, index.sorted.size())));
    index.sortedLengths.reserve(index.sorted.size() * kTexts);
    for (const Index::Entry &e : index.sorted)
        index.sortedLengths.insert(index.sortedLengths.end(), &index.lengths[size_t(e.task) * kTexts],
                                   &index.lengths[size_t(e.task) * kTexts] + kTexts);

    const bool firstOnly = m_o.RadioAkcja == 0;
    std::vector<std::vector<SimilarPair>> found(static_cast<size_t>(units));
    std::vector<char> done(static_cast<size_t>(units), 0);
    std::atomic<int> next{0}, firstHit{INT_MAX};
    std::atomic<bool> stop{false};
    std::atomic<qint64> progress{0};
    std::mutex mutex;
    std::condition_variable finished;
    int running = threads;

    auto work = [&] {
        Worker w(*this, index);
        for (int u; (u = next.fetch_add(1)) < units;) {
            if (firstOnly && u > firstHit.load())
                break;  // the pieces after a hit are never looked at
            if (!w.run(m_units[size_t(u)], found[size_t(u)], stop, firstOnly))
                break;
            done[size_t(u)] = 1;
            progress += m_units[size_t(u)].to - m_units[size_t(u)].from;
            if (firstOnly && !found[size_t(u)].empty()) {
                int seen = firstHit.load();
                while (u < seen && !firstHit.compare_exchange_weak(seen, u)) {
                }
            }
        }
        std::lock_guard lock(mutex);
        --running;
        finished.notify_one();
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(work);
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(10));
            lock.unlock();
            host->setProgress(progress.load(), m_maximum);
            if (!stop && host->stopRequested())
                stop = true;
            lock.lock();
        }
    }
    for (std::thread &t : pool)
        t.join();

    // The targets done without a gap from the first one, as one walk would have left them.
    SimilarResult r;
    int end = 0;
    while (end < units && done[size_t(end)] && !(firstOnly && !found[size_t(end)].empty()))
        ++end;
    const bool hit = firstOnly && end < units && done[size_t(end)];
    if (hit) {
        r.pairs.append(found[size_t(end)].front());
        r.targets = m_units[size_t(end)].target + 1;
    } else if (end < units) {
        r.stopped = true;
        r.targets = m_units[size_t(end)].target;
        while (end > 0 && m_units[size_t(end - 1)].target == r.targets)
            --end;  // a target walked in part leaves nothing
    } else {
        r.targets = int(m_targets.size());
    }
    if (!hit)
        for (int u = 0; u < end; ++u)
            r.pairs.append(QList<SimilarPair>(found[size_t(u)].begin(), found[size_t(u)].end()));
    r.progress = progress.load();
    if (r.targets > 0)
        r.lastVariants = variantCount(m_bank.tasks[size_t(m_targets[size_t(r.targets - 1)])].type);
    host->setProgress(r.progress, m_maximum);
    return r;
}

}
