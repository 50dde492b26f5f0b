#include "BoundedDistance.h"
#include <algorithm>
#include <bit>
#include <cstdlib>

namespace pyt::quality {

namespace {

constexpr quint64 kTop = quint64(1) << 63;
// How often (in columns) the band is searched for a cell through which a path could still stay
// within the ceiling. The search costs about a column's work, so not every column.
constexpr int kCutEvery = 16;

// One column step of one block; hin and the result are the horizontal deltas (−1, 0, +1) entering
// the block's first row and leaving its last row (the row under mask last).
inline int advance(quint64 &pv, quint64 &mv, quint64 eq, int hin, quint64 last)
{
    const quint64 xv = eq | mv;
    if (hin < 0)
        eq |= 1;
    const quint64 xh = (((eq & pv) + pv) ^ pv) | eq;
    quint64 ph = mv | ~(xh | pv);
    quint64 mh = pv & xh;
    const int hout = (ph & last) ? 1 : (mh & last) ? -1 : 0;
    ph <<= 1;
    mh <<= 1;
    if (hin < 0)
        mh |= 1;
    else if (hin > 0)
        ph |= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
    return hout;
}

}

TextPattern::TextPattern() : m_row(0x10000, 0) {}

void TextPattern::assign(QStringView text)
{
    for (char16_t c : m_chars)
        m_row[c] = 0;
    m_chars.clear();
    m_length = int(text.size());
    m_blocks = (m_length + 63) / 64;
    m_peq.assign(size_t(m_blocks), 0);  // row 0: characters the text lacks
    for (int i = 0; i < m_length; ++i) {
        const char16_t c = text[i].unicode();
        if (!m_row[c]) {
            m_chars.push_back(c);
            m_row[c] = quint32(m_chars.size());
            m_peq.resize(m_peq.size() + size_t(m_blocks), 0);
        }
        m_peq[size_t(m_row[c]) * size_t(m_blocks) + size_t(i / 64)] |= quint64(1) << (i % 64);
    }
    m_pv.assign(size_t(m_blocks), 0);
    m_mv.assign(size_t(m_blocks), 0);
    m_score.assign(size_t(m_blocks), 0);
}

// The pattern runs down the rows (1 … m), the other text along the columns (1 … n). A path of cost
// d through cell (i, j) costs at least |i − j| + |(m − i) − (n − j)|, so within a ceiling k only a
// band of diagonals matters. Cells outside the band are not computed: a block leaving the band at
// the top is taken to grow by 1 per column along its last row, a block entering at the bottom to
// grow by 1 per row below the block above. Both are costs of real paths, so every computed value
// is at least the true one, and exact along any path that stays in the band — which the best path
// does whenever the distance is within the ceiling.
int TextPattern::distance(QStringView text, int k)
{
    const int m = m_length, n = int(text.size());
    if (k < 0 || std::abs(m - n) > k)
        return std::max(k, -1) + 1;
    if (m == 0 || n == 0)
        return m + n;
    const int diff = m - n;
    const int slack = (k - std::abs(diff)) / 2;
    const int dMin = std::min(0, diff) - slack, dMax = std::max(0, diff) + slack;
    const int lastBlock = m_blocks - 1;
    const quint64 lastMask = quint64(1) << ((m - 1) % 64);
    quint64 *pv = m_pv.data(), *mv = m_mv.data();
    int *score = m_score.data();
    const quint64 *peq = m_peq.data();
    const quint32 *rowOf = m_row.data();

    // Column 0: D(i, 0) = i.
    const int firstHi = std::min(m, 1 + dMax);
    int last = (firstHi - 1) / 64;
    for (int b = 0; b <= last; ++b) {
        pv[b] = ~quint64(0);
        mv[b] = 0;
        score[b] = std::min(64 * (b + 1), m);
    }
    for (int j = 1; j <= n; ++j) {
        const int rowLo = std::max(1, j + dMin), rowHi = std::min(m, j + dMax);
        const int f = (rowLo - 1) / 64, l = (rowHi - 1) / 64;
        const quint64 *eq = peq + size_t(rowOf[text[j - 1].unicode()]) * size_t(m_blocks);
        int hin = 1;  // row 0 is D(0, j) = j; a row above a dropped block is taken to grow by 1
        int aboveBefore = f > 0 ? score[f - 1] : 0;
        for (int b = f; b <= l; ++b) {
            if (b > last) {
                pv[b] = ~quint64(0);
                mv[b] = 0;
                score[b] = aboveBefore + std::min(64, m - 64 * b);
                last = b;
            }
            aboveBefore = score[b];
            hin = advance(pv[b], mv[b], eq[b], hin, b == lastBlock ? lastMask : kTop);
            score[b] += hin;
        }
        if (j % kCutEvery == 0 && j < n && !withinReach(j, n, rowLo, rowHi, f, l, k))
            return k + 1;
    }
    return score[lastBlock] <= k ? score[lastBlock] : k + 1;
}

// Whether a path through column j can still reach the end within k, from the band's cells. A block
// is read row by row only when a quick bound lets it: no row of it lies below its last row's value
// less the number of rises within it, nor closer to the end than its nearest row allows.
bool TextPattern::withinReach(int j, int n, int rowLo, int rowHi, int first, int last, int k) const
{
    const int m = m_length;
    if (j + std::abs(m - (n - j)) <= k)  // row 0, D(0, j) = j
        return true;
    const int aim = m - n + j;  // the row from which the rest is a plain diagonal
    for (int b = first; b <= last; ++b) {
        const int top = std::max(64 * b + 1, rowLo), bottom = std::min(std::min(64 * (b + 1), m), rowHi);
        if (top > bottom)
            continue;
        const quint64 pv = m_pv[size_t(b)], mv = m_mv[size_t(b)];
        const int nearest = aim < top ? top - aim : aim > bottom ? aim - bottom : 0;
        if (m_score[size_t(b)] - std::popcount(pv) + nearest > k)
            continue;
        int v = m_score[size_t(b)];
        for (int row = std::min(64 * (b + 1), m); row >= top; --row) {
            if (row <= bottom && v + std::abs(aim - row) <= k)
                return true;
            const int r = row - 64 * b - 1;
            v -= int((pv >> r) & 1) - int((mv >> r) & 1);
        }
    }
    return false;
}

}
