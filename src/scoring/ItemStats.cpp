// Item statistics and the statistics file.
#include "ItemStats.h"
#include "platform/Prompter.h"
#include "platform/SaveWhole.h"
#include "testbuild/KeyFiles.h"
#include <algorithm>
#include <cmath>
#include <numeric>

namespace pyt::scoring {

namespace {

// Pearson correlation of two series: the sum of centred cross-products divided by the square root
// of the product of the centred sums of squares. The length comes from x alone, so y must be at
// least as long.
double correlation(const std::vector<double> &x, const std::vector<double> &y)
{
    const size_t n = x.size();
    if (n < 2)
        return 0;
    const double mx = std::accumulate(x.begin(), x.end(), 0.0) / double(n);
    const double my = std::accumulate(y.begin(), y.end(), 0.0) / double(n);
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    // A series with (near) zero spread has no defined correlation. Returning 0 keeps a task that
    // everyone answered alike, or a constant rest score, from giving a NaN power.
    if (sxx <= 1e-12 || syy <= 1e-12)
        return 0;
    // Rounding can push the ratio a hair past ±1, so it is clamped.
    return std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
}

}

std::vector<ItemStat> itemStatistics(const ScoringKey &key, const TestScore &score, PowerMethod method)
{
    // Faulted pupils have empty per-row vectors, so only scored pupils may be indexed below.
    std::vector<const PupilResult *> pupils;
    for (const PupilResult &p : score.pupils)
        if (p.scored())
            pupils.push_back(&p);
    const size_t n = pupils.size();

    // The groups of the 27 % index: pupils ordered by total, best first (ties in list order).
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pupils[a]->total > pupils[b]->total; });
    // Each 27 % group has at least one pupil, e.g. 30 pupils: 0.27 × 30 = 8.1 → 8; 1 pupil: 0.27 →
    // 0 → 1. When 2 × group exceeds n, the groups overlap.
    const size_t group = n == 0 ? 0 : std::max<size_t>(1, size_t(std::lround(0.27 * double(n))));

    std::vector<ItemStat> stats;
    // Reused for every task; each entry is overwritten per row.
    std::vector<double> item(n), rest(n);
    for (int row = 0; row < key.taskCount(); ++row) {
        const KeyTask &t = key.task(row);
        ItemStat s;
        s.row = row;
        s.taskId = t.id;
        s.pupils = int(n);
        s.chosen.assign(size_t(key.slots()), 0);
        for (size_t i = 0; i < n; ++i) {
            // Masks are stored per grid row in bank letters, so the counts line up across
            // versions.
            const LetterMask c = pupils[i]->chosen[size_t(row)];
            if (!c)
                ++s.blanks;
            for (int l = 0; l < key.slots(); ++l)
                s.chosen[size_t(l)] += (c >> l) & 1;
            item[i] = pupils[i]->credit[size_t(row)];
            // The rest score leaves out the task's own points, so the task is not correlated with
            // itself.
            rest[i] = pupils[i]->total - pupils[i]->points[size_t(row)];
        }
        // Keyless tasks still get blank and letter counts, but no power, and they are left out of
        // the statistics file.
        s.scored = t.key != 0 && n > 0;
        if (n > 0) {
            s.omissions = 100.0 * s.blanks / double(n);
            s.easiness = 100.0 * std::accumulate(item.begin(), item.end(), 0.0) / double(n);
        }
        if (s.scored && method == PowerMethod::PointBiserial)
            s.power = correlation(item, rest);
        if (s.scored && method == PowerMethod::UpperLower27) {
            double upper = 0, lower = 0;
            for (size_t g = 0; g < group; ++g) {
                upper += item[order[g]];
                lower += item[order[n - 1 - g]];
            }
            // Mean credit of the best group minus that of the worst, e.g. group 8, credits 6 and 2
            // → 0.5.
            s.power = (upper - lower) / double(group);
        }
        stats.push_back(std::move(s));
    }
    return stats;
}

QString distractorText(const ItemStat &s)
{
    QStringList parts;
    for (size_t l = 0; l < s.chosen.size(); ++l)
        parts << QStringLiteral("%1: %2").arg(QChar(u'A' + int(l))).arg(s.chosen[l]);
    parts << QStringLiteral("brak: %1").arg(s.blanks);
    return parts.join(QStringLiteral(", "));
}

QStringList statFileLines(const std::vector<ItemStat> &stats)
{
    QStringList lines{QStringLiteral("Nr;Łatwość [%];Moc różnicująca [setne];Opuszczenia [%];Zadanie;Odpowiedzi")};
    // Position is 1-based, and power is written in hundredths, e.g. 0.437 → 44.
    for (const ItemStat &s : stats)
        if (s.scored)
            lines << QStringLiteral("%1;%2;%3;%4;*%5;%6")
                         .arg(s.row + 1)
                         .arg(std::lround(s.easiness))
                         .arg(std::lround(s.power * 100))
                         .arg(std::lround(s.omissions))
                         .arg(s.taskId)
                         .arg(distractorText(s));
    return lines;
}

QByteArray statFileBytes(const QStringList &lines)
{
    // The UTF-8 byte-order mark comes first, and every line, the last included, ends with CRLF.
    return "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

void saveStatFile(const QString &path, const std::vector<ItemStat> &stats)
{
    const QStringList lines = statFileLines(stats);
    // Only the header means no task was scored, which also happens when no pupil was scored.
    if (lines.size() < 2)
        throw UserError(QStringLiteral("Brak ocenionych uczniów lub zadań z kluczem: plik statystyki nie został zapisany."));
    if (!saveWhole(path, statFileBytes(lines)))
        throw UserError(testbuild::filemsg::saveFailed(path));
}

}
