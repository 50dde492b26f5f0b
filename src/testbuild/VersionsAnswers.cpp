// The answer orders: shuffling, counting the correct-answer letters and balancing them.
#include "TestVersions.h"
#include "VersionsInternal.h"
#include "platform/Prompter.h"

namespace pyt::testbuild {

// The test's own tasks, read once per operation: reading the whole of ZADANIA would make the
// step-4 operations grow with the bank instead of the test.
QHash<int, TestVersions::TaskRow> TestVersions::readTestTasks()
{
    // Keyed by task ID, so each later lookup goes from a grid row's ID to its PRZEST_WAR, key and
    // type without another query.
    QHash<int, TaskRow> tasks;
    // An empty grid returns an empty table without querying ZADANIA.
    if (m_grid.ilewGridzie() == 0)
        return tasks;
    for (const QVariantList &row : query(idListStatement(QStringLiteral("SELECT ID, PRZEST_WAR, KLUCZ, NR_TYPU FROM ZADANIA WHERE ID IN (")))) {
        TaskRow t;
        // toInt turns NULL into 0, so a task with no PRZEST_WAR value counts as not shuffled and
        // later gets its order reset.
        t.przestWar = toInt(row.value(1));
        if (!row.value(2).isNull())
            t.klucz = row.value(2).toString();
        t.typ = toInt(row.value(3));
        tasks.insert(toInt(row.value(0)), t);
    }
    return tasks;
}

bool TestVersions::MieszajOdpowiedzi()
{
    const QHash<int, int> variants = readTypes();
    const int n = m_grid.ilewGridzie();
    bool shuffled = false;
    // A stopped or failed run leaves the versions already shuffled as they are; the flags then
    // say so, so that a later change of the test warns about them.
    auto finish = [&](bool complete) {
        if (complete || shuffled) {
            m_mieszane = true;
            setDone(StepButton::Mieszaj, true);
        }
        return complete;
    };
    // The bar's maximum is one step per task per version, and the task views stay paused until the
    // guard closes the window.
    ProgressGuard progress(*m_host, QString::fromUtf8(msg::kProgressShuffle), n * kVersions, true);
    const QHash<int, TaskRow> tasks = readTestTasks();
    resizeMieszanie(n);

    for (int v = 1; v <= kVersions; ++v) {
        for (int i = 1; i <= n; ++i) {
            // For example, with n = 20 the third task of version 2 sets the bar to (2 − 1) · 20 +
            // 3 = 23.
            m_host->setProgress((v - 1) * n + i);
            if (m_host->stopRequested())
                return finish(false);
            const int r = rowAt(i, v);
            if (r < 1 || r > m_grid.rowCount())
                continue;
            auto task = tasks.constFind(m_grid.idNumber(r));
            if (task == tasks.constEnd())
                continue;
            // Only tasks marked 1 are shuffled; any other task has its order put back in this
            // version.
            if (task->przestWar != 1) {
                resetOrder(r, v);
                continue;
            }
            auto type = variants.constFind(task->typ);
            // A type missing from the variant table stops the whole run, but versions already
            // shuffled stay as they are and finish still sets the flags.
            if (type == variants.constEnd()) {
                Prompter::current().error(QString::fromUtf8(msg::kMissingType));
                return finish(false);
            }
            const int nv = *type;
            AnswerOrder &order = m_mieszanie[r - 1][v - 1];
            // Bit u set means letter u + 1 is still free. The first nv − 1 places each draw again
            // until they hit a free letter, and that letter is then cleared.
            quint32 free = 0x3FF;  // U = {0 … 9}
            if (nv >= 2) {
                for (int q = 1; q <= nv - 1; ++q) {
                    int u;
                    do
                        u = m_generator.Random(nv);
                    while (!(free & (1u << u)));
                    order[q - 1] = qint8(u + 1);
                    free &= ~(1u << u);
                }
            }
            // The last place takes the one letter left among the first nv. For example, with nv =
            // 3 and draws 2 then 0, the order is 3, 1, 2, and with nv = 1 it is just 1.
            for (int w = 0; w < nv; ++w)
                if (free & (1u << w))
                    order[nv - 1] = qint8(w + 1);
            shuffled = true;
        }
    }
    return finish(true);
}

bool TestVersions::PoliczRozklad(int Wer10)
{
    if (Wer10 < 1 || Wer10 > kVersions)
        return false;
    const QHash<int, int> variants = readTypes();
    return countLetters(Wer10, readTestTasks(), variants);
}

bool TestVersions::countLetters(int Wer10, const QHash<int, TaskRow> &tasks, const QHash<int, int> &variants)
{
    if (Wer10 < 1 || Wer10 > kVersions)
        return false;
    // The Resume guard below calls WznowWidoki on every return, including the early error returns.
    m_host->WstrzymajWidoki();
    struct Resume {
        VersionsHost &h;
        ~Resume() { h.WznowWidoki(); }
    } resume{*m_host};

    const int n = m_grid.ilewGridzie();
    auto &rozklad = m_rozklad[Wer10 - 1];
    auto &nowy = m_nowy[Wer10 - 1];
    // The minimum starts above any 10-letter count, so the first task's variant count replaces it.
    m_minDyst = 11;
    m_maksDyst = 0;
    rozklad.fill(0);
    if (n > 0) {
        for (int i = 1; i <= n; ++i) {
            const int r = rowAt(i, Wer10);
            auto task = (r >= 1 && r <= m_grid.rowCount()) ? tasks.constFind(m_grid.idNumber(r)) : tasks.constEnd();
            auto type = task == tasks.constEnd() ? variants.constEnd() : variants.constFind(task->typ);
            if (type == variants.constEnd()) {
                Prompter::current().error(QString::fromUtf8(msg::kMissingType));
                return false;
            }
            m_maksDyst = std::max(m_maksDyst, *type);
            m_minDyst = std::min(m_minDyst, *type);
            // Every type met so far has 0 variants, so there is nothing to count and the result is
            // false, with no message.
            if (m_maksDyst == 0)
                return false;
            // Once the version order exists, the key is read through the shuffled order of this
            // version rather than the bank's key.
            const int mask = KluczNaMaske(m_przeplot.empty() ? task->klucz : KluczzMieszanego(i, Wer10));
            for (int l = 0; l < kSlots; ++l)
                if (mask & (1 << l))
                    ++rozklad[l];
        }
    }
    nowy.fill(0);
    // A type without variants makes the smallest count 0: there is then no letter to aim at.
    if (m_minDyst >= 1 && m_minDyst <= kSlots) {
        // nowy holds how many letters each slot is short of an even share (negative means a
        // surplus). For example, n = 20 and minDyst = 4 give a target of 5, so a count of 8 for A
        // gives −3 and a count of 3 for B gives 2.
        const int target = n / m_minDyst;
        for (int l = 0; l < m_minDyst; ++l)
            nowy[l] = target - rozklad[l];
    }
    return true;
}

bool TestVersions::WyrownajRozklad()
{
    const int n = m_grid.ilewGridzie();
    const QHash<int, TaskRow> tasks = readTestTasks();
    const QHash<int, int> variants = readTypes();
    resizeMieszanie(n);
    bool swapped = false;
    auto finish = [&](bool complete) {
        if (complete || swapped) {
            m_rownane = true;
            setDone(StepButton::Rownaj, true);
        }
        return complete;
    };
    ProgressGuard progress(*m_host, QString::fromUtf8(msg::kProgressBalance), n * kVersions);
    auto taskAt = [&](int pos, int ver) -> const TaskRow * {
        const int r = rowAt(pos, ver);
        if (r < 1 || r > m_grid.rowCount())
            return nullptr;
        auto it = tasks.constFind(m_grid.idNumber(r));
        return it == tasks.constEnd() ? nullptr : &*it;
    };

    for (int k = 1; k <= kVersions; ++k) {
        for (int j = 1; j <= n; ++j) {
            const TaskRow *t = taskAt(j, k);
            // Unshuffled tasks are put back to their bank order first, so their correct letters
            // are counted where they really stand.
            if (!t || t->przestWar != 1)
                resetOrder(rowAt(j, k), k);
        }
        // Balancing against counts of another version would move letters the wrong way.
        if (!countLetters(k, tasks, variants))
            return finish(false);
        auto &nowy = m_nowy[k - 1];
        const auto &rozklad = m_rozklad[k - 1];
        for (int j = 1; j <= n; ++j) {
            m_host->setProgress((k - 1) * n + j);
            if (m_host->stopRequested())
                return finish(false);
            const TaskRow *t = taskAt(j, k);
            if (!t || t->przestWar != 1)
                continue;
            const QString key = m_przeplot.empty() ? t->klucz : KluczzMieszanego(j, k);
            for (QChar c : key) {
                // Characters outside A–J are not answer letters and are skipped.
                if (c < QLatin1Char('A') || c > QLatin1Char('J'))
                    continue;
                const int l = c.unicode() - 'A' + 1;
                // Only a letter with a surplus is moved, and never one whose count is exactly 1.
                if (nowy[l - 1] >= 0 || rozklad[l - 1] == 1)
                    continue;
                // Picks the letter with the largest non-negative need among the first minDyst
                // letters, and a tie goes to the later one. For example, nowy = {−3, 2, 2, 0}
                // picks C.
                int b = 0;
                for (int x = 1; x <= m_minDyst && x <= kSlots; ++x)
                    if (nowy[x - 1] >= 0 && (b == 0 || nowy[x - 1] >= nowy[b - 1]))
                        b = x;
                if (b == 0)
                    continue;
                ZamianaDystrMieszany(j, k, QString(QChar(char16_t('A' + b - 1))), QString(c));
                swapped = true;
                // Recounting after each swap keeps nowy current, so the next letter is judged on
                // the new counts.
                if (!countLetters(k, tasks, variants))
                    return finish(false);
            }
        }
        // Only version 1 has its chart redrawn and its shortfall reported. The other versions are
        // balanced without any message.
        if (k == 1)
            m_host->RysujSlupki(1);
        int missing = 0;
        for (int l = 0; l < kSlots; ++l)
            missing += std::max(0, nowy[l]);
        if (missing > 0 && k == 1)
            Prompter::current().warning(msg::balanceShort(missing));
    }
    return finish(true);
}

}
