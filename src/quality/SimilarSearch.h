#pragma once
// The search for similar tasks of the window "Wyszukiwanie zadań podobnych": which tasks are
// targets, which are their candidates, the tolerance Procent of each target, and the comparison.
//
//   SearchBank bank = readSearchBank(tr);                    // plain texts, read once
//   SimilarOptions o;  o.RadioCel = 2;                         // the window's controls
//   SimilarSearch search(bank, {selectionIds, visibleId}, o);
//   SimilarResult r = search.run(&host);                       // host: progress and "Przerwij"
//   for (const SimilarPair &p : r.pairs) …                     // in the order of the walk
//
// A candidate is similar to its target when the edit distances of the compared texts (the question,
// and with "Porównuj pytania i warianty odpowiedzi" the variants W1 … Wn of the target's type) add
// up to at most Procent. Lower bounds of those distances (the texts' lengths, the letters and
// bigrams of the questions, GramProfile.h) rule out most candidates before any distance is
// computed; the pairs are exactly those of the plain distances. The work is spread over threads;
// the pairs come out in the order a single walk over the targets and their candidates meets them,
// whatever the number of threads.
#include "SearchBank.h"
#include <QList>
#include <atomic>

namespace pyt::quality {

// The options of the window, with its defaults.
struct SimilarOptions {
    int RadioCel = 1;          // 0 the visible task, 1 the selection's tasks, 2 the bank's tasks
    int RadioStartCel = 0;     // 1: targets from the visible task on
    int RadioZakres = 1;       // 0 candidates from the selection, 1 from the whole bank
    int RadioStartZakres = 0;  // 0 after the target, 1 from the visible task, 2 from the first
    int RadioAkcja = 1;        // 0 stop at the first similar task, 1 gather them all
    int RadioTekst = 1;        // 0 questions only, 1 questions and answer variants
    bool CheckTyp = true;      // candidates of the target's type only
    int SpinEdit1 = 20;        // tolerance in percent, 0 … 99
};

// Where the search starts: the tasks of QueryZB (ascending IDs) and the one visible in the editor.
struct SearchScope {
    QList<int> selection;
    int visible = 0;  // powrot
};

struct SimilarPair {
    int target = 0;
    int candidate = 0;
    int distance = 0;   // the sum over the compared texts
    int tolerance = 0;  // the target's Procent
    bool operator==(const SimilarPair &) const = default;
};

struct SimilarResult {
    QList<SimilarPair> pairs;  // in the order of the walk; with RadioAkcja 0 at most one
    bool stopped = false;      // "Przerwij": the pairs of the targets compared before it
    int targets = 0;           // targets compared in full
    qint64 progress = 0;       // candidates walked, as Gauge1 counts them
    // AnswerVariantsDefault after the walk: the variant count of the last target's type; -1 when
    // there was no target.
    int lastVariants = -1;
};

// What the search asks of whoever runs it. Called only on the thread that called run(), every few
// milliseconds; every member has a do-nothing default.
class SimilarHost {
public:
    virtual ~SimilarHost() = default;
    virtual void setProgress(qint64 position, qint64 maximum) { Q_UNUSED(position); Q_UNUSED(maximum); }
    // PrzerwijK: the search ends within milliseconds once this is true.
    virtual bool stopRequested() { return false; }
};

// Procent of a target: SpinEdit1 % of the length of the question plus, with the variants compared,
// of W1 … W(n − 1), where n is the variant count of the target's type.
int Procent(const TaskTexts &target, int n, bool withVariants, int percent);

// The tasks "Zgromadź wszystkie znalezione zadania jako nowy test" puts into the test: each target
// that has similar tasks, followed by them, each task once.
QList<int> gatheredTasks(const QList<SimilarPair> &pairs);

class SimilarSearch {
public:
    SimilarSearch(const SearchBank &bank, SearchScope scope, SimilarOptions options);

    // The maximum of Gauge1: targets times candidates as the window counts them.
    qint64 progressMaximum() const { return m_maximum; }
    // threads 0: one per core.
    SimilarResult run(SimilarHost *host = nullptr, int threads = 0);

private:
    struct Unit {
        int target;      // index into m_targets
        int from, to;    // range of m_candidates
    };
    class Worker;
    struct Index;

    int variantCount(int type) const;

    const SearchBank &m_bank;
    SearchScope m_scope;
    SimilarOptions m_o;
    std::vector<int> m_targets;     // indexes into m_bank.tasks, in the order of the walk
    std::vector<int> m_candidates;  // indexes into m_bank.tasks, ascending IDs
    std::vector<Unit> m_units;      // the walk cut into pieces the threads take in turn
    qint64 m_maximum = 0;
};

}
