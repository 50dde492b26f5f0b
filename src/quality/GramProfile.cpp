/*
 * Builds, for each text, byte counters of its letters hashed into 64 bins and of its
 * adjacent-character pairs hashed into 1024 bins, all in flat vectors with one block per text.
 * bound compares two blocks by the sum of absolute counter differences, letters before bigrams,
 * and stops as soon as the result is over the caller's ceiling.
 */
#include "GramProfile.h"
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pyt::quality {

namespace {

inline quint32 binOf(char16_t a, char16_t b)
{
    // Both characters are packed into one 32-bit key, which is multiplied, and the top 10 bits are
    // kept, so every pair lands in one of kBins counters.
    return ((quint32(a) << 16 | b) * 0x9E3779B1u) >> 22;  // the top 10 bits: 0 … 1023
}
inline quint32 binOf(char16_t a)
{
    return (quint32(a) * 0x9E3779B1u) >> 26;  // the top 6 bits: 0 … 63
}
static_assert(GramProfiles::kBins == 1 << 10 && GramProfiles::kLetterBins == 1 << 6);

// Σ |x[i] − y[i]| over n bytes, n a multiple of 16.
inline int sumOfDifferences(const quint8 *x, const quint8 *y, int n)
{
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (int i = 0; i < n; i += 16)
        sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i *>(y + i))));
    // _mm_sad_epu8 leaves two 64-bit partial sums per 16 bytes, one in each half, and the two
    // halves are added at the end; the total is at most 1024·255, so an int holds it.
    return _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum));
#else
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += std::abs(int(x[i]) - int(y[i]));
    return sum;
#endif
}

}

GramProfiles::GramProfiles(const std::vector<QStringView> &texts)
    : m_counts(texts.size() * size_t(kBins), 0), m_letters(texts.size() * size_t(kLetterBins), 0), m_grams(texts.size(), 0),
      m_lengths(texts.size(), 0)
{
    for (size_t t = 0; t < texts.size(); ++t) {
        const QStringView s = texts[t];
        quint8 *counts = &m_counts[t * size_t(kBins)], *letters = &m_letters[t * size_t(kLetterBins)];
        int grams = int(std::max<qsizetype>(0, s.size() - 1)), length = int(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            quint8 &l = letters[binOf(s[i].unicode())];
            // A counter stops at 255 instead of wrapping. The text then gets no bound of that
            // kind, because a capped count could understate a difference.
            if (l == 255)
                length = -1;
            else
                ++l;
            if (i == 0)
                continue;
            quint8 &c = counts[binOf(s[i - 1].unicode(), s[i].unicode())];
            if (c == 255)
                grams = -1;
            else
                ++c;
        }
        m_grams[t] = grams;
        m_lengths[t] = length;
    }
}

int GramProfiles::bound(int a, int b, int ceiling) const
{
    ceiling = std::max(ceiling, 0);
    int bound = 0;
    // Letters first: 64 counters decide most pairs.
    const int la = m_lengths[size_t(a)], lb = m_lengths[size_t(b)];
    if (la >= 0 && lb >= 0) {
        const int phi = std::abs(la - lb) + sumOfDifferences(&m_letters[size_t(a) * kLetterBins], &m_letters[size_t(b) * kLetterBins], kLetterBins);
        // (phi + 1) / 2 is ⌈phi / 2⌉. For example, "kot" against "kit", with o and i in different
        // bins, gives phi = 2 and a bound of 1.
        bound = (phi + 1) / 2;
        if (bound > ceiling)
            return bound;
    }
    const int ga = m_grams[size_t(a)], gb = m_grams[size_t(b)];
    if (ga < 0 || gb < 0)
        return bound;
    // Φ of the bigrams in parts, each part's sum a lower bound of the whole: most pairs are over the
    // ceiling early.
    const quint8 *x = &m_counts[size_t(a) * kBins], *y = &m_counts[size_t(b) * kBins];
    // Once phi exceeds 4·ceiling + 3, (phi + 3) / 4 is at least ceiling + 1, so the remaining
    // quarters are skipped.
    const int phiCeiling = 4 * ceiling + 3;
    int phi = std::abs(ga - gb);
    for (int part = 0; part < kBins && phi <= phiCeiling; part += kBins / 4)
        phi += sumOfDifferences(x + part, y + part, kBins / 4);
    return std::max(bound, (phi + 3) / 4);
}

}
