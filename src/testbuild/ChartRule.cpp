// The geometry of the chart of correct-answer letters.
#include "ChartRule.h"
#include <algorithm>

namespace pyt::testbuild {

// Valid for a non-negative numerator and a positive denominator. Examples: 5/2 gives q 2 and twice
// 2, equal to the denominator with q even, so 2; 7/2 gives q 3, odd, so 4.
int roundHalfEven(int numerator, int denominator)
{
    const int q = numerator / denominator;
    const int twice = 2 * (numerator % denominator);
    if (twice > denominator || (twice == denominator && q % 2 != 0))
        return q + 1;
    return q;
}

ChartLayout chartLayout(const std::array<int, 10> &counts, int letters, int panelHeight, int imageWidth)
{
    constexpr int kTop = 13;
    ChartLayout c;
    const int h = std::max(0, panelHeight - 31);
    // A floor of 1 prevents division by zero when every count is zero; each bar is then just the
    // 2-pixel minimum.
    const int cmax = std::max(1, *std::max_element(counts.begin(), counts.end()));
    letters = std::clamp(letters, 0, 10);
    for (int q = 0; q < letters; ++q) {
        ChartBar b;
        b.count = counts[size_t(q)];
        b.letter = char('A' + q);
        // Example: h 100, count 3, cmax 4 gives 300/4 = 75, plus 2, so a bar 77 high whose bottom
        // stays on kTop + h + 4.
        const int height = roundHalfEven(b.count * h, cmax) + 2;
        b.bar = QRect(q * 13 + 4, kTop + h + 4 - height, 9, height);
        b.label = QRect(q * 13 + 5, kTop + h + 4, 9, 2);
        // Using >= means a later bar of equal height takes over, so tallest ends on the last of
        // the highest bars.
        if (c.tallest < 0 || height >= c.bars[size_t(c.tallest)].bar.height())
            c.tallest = q;
        c.bars.push_back(b);
    }
    if (c.tallest >= 0) {
        const QRect &t = c.bars[size_t(c.tallest)].bar;
        const int x = t.left() + t.width() + 3, right = imageWidth - 20;
        c.baseLine = QLine(x, kTop + h + 2, right, kTop + h + 2);
        c.zeroText = QPoint(right, kTop + h - 3);
        c.topLine = QLine(x, t.top() - 1, right, t.top() - 1);
        c.countText = QPoint(right, t.top() - 6);
    }
    return c;
}

}
