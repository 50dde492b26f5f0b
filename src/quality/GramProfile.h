#pragma once
// A lower bound on the edit distance of two texts from their letters and their pairs of adjacent
// characters (bigrams), cheap enough to ask of every pair before the distance itself.
//
//   GramProfiles p(texts);                // one profile per text, made once
//   if (p.bound(a, b, limit) > limit) …   // texts a and b are surely more than limit apart
//
// The bound. Let G(s) be the multiset of the bigrams of s, folded into kBins counters by a hash,
// and Φ(s, t) = Σ |G(s)[bin] − G(t)[bin]| + | |G(s)| − |G(t)| |. Φ(s, s) = 0, and one insertion,
// deletion or substitution changes Φ by at most 4: a substitution takes away at most two bigrams
// and brings at most two (the bigram count stays); an insertion takes away at most one (the
// bigram it splits) and brings at most two, a deletion the other way round, and the bigram count
// moves by one. Folding bigrams into shared counters never raises a difference (|a + b − c − d|
// ≤ |a − c| + |b − d|), so each step still changes Φ by at most 4. Hence a path of d edits from s
// to t gives Φ(s, t) ≤ 4d, that is LD(s, t) ≥ ⌈Φ(s, t) / 4⌉: a pair whose bound is above the
// tolerance can never be within it, and no similar pair is lost.
//
// The same holds of single letters with a step of at most 2 (a substitution takes one letter away
// and brings one; an insertion or a deletion moves one letter and the length by one): LD(s, t) ≥
// ⌈Φ₁(s, t) / 2⌉. The bound is the larger of the two.
//
// Counters are bytes; a text with a counter over 255 gets no bound of that kind.
#include <QStringView>
#include <QtGlobal>
#include <climits>
#include <vector>

namespace pyt::quality {

class GramProfiles {
public:
    static constexpr int kBins = 1024;      // of bigrams
    static constexpr int kLetterBins = 64;  // of single letters

    GramProfiles() = default;
    explicit GramProfiles(const std::vector<QStringView> &texts);

    int size() const { return int(m_grams.size()); }
    // The larger of ⌈Φ₁ / 2⌉ and ⌈Φ / 4⌉ of texts a and b, at most their edit distance; once it
    // is sure to be over ceiling, some value over ceiling, not necessarily the whole bound.
    int bound(int a, int b, int ceiling = INT_MAX / 8) const;

private:
    std::vector<quint8> m_counts;   // kBins per text
    std::vector<quint8> m_letters;  // kLetterBins per text
    std::vector<int> m_grams;       // bigrams of each text, -1 when a counter overflowed
    std::vector<int> m_lengths;     // letters of each text, -1 when a counter overflowed
};

}
