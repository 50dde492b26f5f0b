/*
 * Implements the key box model's letter lookup, the guarded ticking of one box with its repaint
 * signal and the count of ticked boxes in use. It also computes RozmiescPola's placement of the
 * question, the variant fields and the key column from the panel size and the number of variants.
 */
#include "KeyBoxModel.h"
#include <algorithm>

namespace pyt::tasks {

int KeyBoxModel::indexOf(QChar letter)
{
    const char16_t c = letter.unicode();
    // Only the upper-case letters A to J map to an index: 'C' gives 2, while 'c' and 'K' give -1.
    return c >= u'A' && c <= u'J' ? int(c - u'A') : -1;
}

void KeyBoxModel::setChecked(int k, bool on)
{
    // An index outside 0 … 9 is ignored without a changed() signal.
    if (k < 0 || k >= Count)
        return;
    boxes[size_t(k)].checked = on;
    notify();
}

int KeyBoxModel::checkedCount() const
{
    int c = 0;
    // Only the first n boxes are counted, and the Count bound keeps an n above 10 from reading
    // past the array.
    for (int k = 0; k < n && k < Count; ++k)
        c += boxes[size_t(k)].checked ? 1 : 0;
    return c;
}

FieldLayout RozmiescPola(QSize panel, QPoint questionTopLeft, int pagesHeight, int n, bool variantsShown,
                         int keyColumnWidth, int boxHeight)
{
    const int left = questionTopLeft.x(), top = questionTopLeft.y();
    // For example, a panel 600 high with the question at top 40 and pages 100 high gives 600 − 40
    // − 100 − 2 = 458. The result is clamped at 0 for a panel too small.
    const int height = std::max(0, panel.height() - top - pagesHeight - 2);
    const int width = std::max(0, panel.width() - left - 2);
    FieldLayout l;
    if (n <= 0) {
        l.question = QRect(left, top, width, height);
        return l;
    }
    if (!variantsShown) {
        l.question = QRect(left + keyColumnWidth, top, std::max(0, width - keyColumnWidth), height);
        for (int k = 0; k < n; ++k)
            l.boxTops << 4 + (boxHeight + 2) * k;
        l.keyGroup = QRect(left, top, keyColumnWidth, l.boxTops.last() + boxHeight + 5);
        return l;
    }
    // Each of the n + 1 parts gets an equal share: with a height of 458 and 4 variants that is 91.
    // The question takes the first share, and variant k starts at top + 91·(k + 1).
    const int share = height / (n + 1);
    l.question = QRect(left, top, width, share);
    for (int k = 0; k < n; ++k) {
        l.variants << QRect(left + keyColumnWidth, top + share * (k + 1), std::max(0, width - keyColumnWidth), share);
        l.boxTops << share * k;
    }
    // The key group starts one share down, level with the first variant. The box tops at share·k
    // inside it put each box beside its own variant.
    l.keyGroup = QRect(left, top + share, keyColumnWidth, l.boxTops.last() + boxHeight + 5);
    return l;
}

}
