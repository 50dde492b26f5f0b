// Properties that must hold for any seed, task list and sequence of step-4 operations.
#include "VersionsFixture.h"
#include <random>

using namespace tvtest;
using pyt::ScriptedPrompter;

namespace {

// What initTestCase put in the bank, kept so checks need no query. group 0 means none, and key
// holds letters from A.
struct PoolTask {
    int id, type, group, variants;
    QString key;
};

}

class TstVersionsProperties : public QObject {
    Q_OBJECT
    Bank m_bank;
    std::vector<PoolTask> m_pool;
    // Filled only after all push_back calls, since vector growth would move the tasks these
    // pointers refer to.
    QHash<int, const PoolTask *> m_byId;

    static constexpr int kSeeds = 200;

    // Checks, after each step: the grid ids in column 0 and their keys; columns 1 to 9 permuting
    // 1..n; each answer order permuting its first variants entries and leaving the rest in place
    // up to 10. It also checks each group's positions in a version are contiguous, e.g. {3,4,5}:
    // 5−3 = 3−1. Finally, mapping each shown key letter back through OryginalnyWariant must set
    // exactly the bits of the original key.
    void check(TestVersions &tv, TestGrid &grid, const QString &after)
    {
        const int n = grid.ilewGridzie();
        const QByteArray where = after.toUtf8();
        QVERIFY2(int(tv.Przeplot().size()) == n, where);
        for (int r = 1; r <= n; ++r) {
            QVERIFY2(tv.przeplot(r, 0) == grid.idNumber(r), where);
            QVERIFY2(tv.Klucze()[r - 1] == m_byId[grid.idNumber(r)]->key, where);
        }
        for (int v = 1; v <= 9; ++v) {
            QList<int> c = column(tv, v);
            std::sort(c.begin(), c.end());
            for (int i = 0; i < n; ++i)
                QVERIFY2(c[i] == i + 1, where + " column " + QByteArray::number(v));
        }
        for (int r = 1; r <= n; ++r) {
            const PoolTask &t = *m_byId[grid.idNumber(r)];
            for (int v = 1; v <= 10; ++v) {
                const QList<int> o = order(tv, r, v);
                QList<int> head = o.mid(0, t.variants);
                std::sort(head.begin(), head.end());
                for (int s = 1; s <= 10; ++s)
                    QVERIFY2(s <= t.variants ? head[s - 1] == s : o[s - 1] == s, where + " order");
            }
        }
        for (int v = 1; v <= 10; ++v) {
            const QList<int> ids = versionIds(tv, grid, v);
            QHash<int, QList<int>> at;
            for (int i = 0; i < n; ++i)
                if (m_byId[ids[i]]->group)
                    at[m_byId[ids[i]]->group] << i;
            for (const QList<int> &places : at)
                QVERIFY2(places.last() - places.first() == places.size() - 1, where + " group");
            for (int pos = 1; pos <= n; ++pos) {
                int shown = 0;
                for (QChar c : tv.KluczzMieszanego(pos, v))
                    shown |= 1 << (tv.OryginalnyWariant(pos, v, c.unicode() - 'A' + 1) - 1);
                QVERIFY2(shown == KluczNaMaske(m_byId[ids[pos - 1]]->key), where + " correct variants");
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_bank.create();
        // Five types with 4, 5, 2, 1 and 10 variants. The fixed seed 2024 keeps the pool the same
        // every run.
        const int variants[] = {4, 5, 2, 1, 10};
        for (int t = 1; t <= 5; ++t)
            m_bank.addType(t, variants[t - 1]);
        for (int g = 1; g <= 5; ++g)
            m_bank.addGroup(g);
        std::mt19937 rng(2024);
        for (int id = 1; id <= 60; ++id) {
            // About one task in three gets a group. One in four gets a random key mask; the rest
            // get a single letter.
            PoolTask t{id, int(rng() % 5) + 1, rng() % 3 == 0 ? int(rng() % 5) + 1 : 0, 0, {}};
            t.variants = variants[t.type - 1];
            const int mask = rng() % 4 == 0 ? int(rng() % (1u << t.variants)) : 1 << (rng() % t.variants);
            for (int l = 0; l < t.variants; ++l)
                if (mask & (1 << l))
                    t.key += QChar(char16_t('A' + l));
            // pw 3 stores null, pw 0 stores 0, and pw 1 or 2 store 1.
            const int pw = int(rng() % 4);
            m_bank.addTask(id, t.key, t.type, t.group, pw == 3 ? QVariant() : QVariant(pw ? 1 : 0));
            m_pool.push_back(t);
        }
        for (const PoolTask &t : m_pool)
            m_byId.insert(t.id, &t);
    }
    void cleanupTestCase() { m_bank.close(); }

    void anySeedAnyTest()
    {
        ScriptedPrompter prompter;
        for (int seed = 0; seed < kSeeds; ++seed) {
            std::mt19937 rng(seed);
            std::vector<int> ids(60);
            for (int i = 0; i < 60; ++i)
                ids[i] = i + 1;
            std::shuffle(ids.begin(), ids.end(), rng);
            // Takes between 2 and 40 of the shuffled ids.
            TestRows grid = gridOf(QList<int>(ids.begin(), ids.begin() + 2 + int(rng() % 39)));
            Generator gen(quint32(seed) * 2654435761u, Clock::fixed(seed * 7 + 1, 1000 + seed));
            TestVersions tv(grid, m_bank.source(), gen);
            tv.setZiarno(qint32(rng()));
            const QString name = QStringLiteral("seed %1").arg(seed);
            tv.InicjujPrzeplot_i_Klucz();
            check(tv, grid, name + QStringLiteral(" rebuild"));
            // Each step is applied or skipped at random per seed, and check runs after each. The
            // label names the seed and step in a failure.
            if (rng() % 2) {
                tv.buttonMieszaj1wer();
                check(tv, grid, name + QStringLiteral(" random first"));
            }
            if (rng() % 2) {
                tv.buttonGrupujWgTypu();
                check(tv, grid, name + QStringLiteral(" by type"));
            }
            if (rng() % 3) {
                tv.buttonMieszaj();
                check(tv, grid, name + QStringLiteral(" shuffle"));
            }
            if (rng() % 2) {
                tv.buttonRownaj();
                check(tv, grid, name + QStringLiteral(" balance"));
            }
        }
        // short-of-tasks notices are allowed; nothing else may be said
        for (const QString &t : prompter.texts())
            QVERIFY2(t.startsWith(QStringLiteral("Zabrakło ")), qPrintable(t));
    }
};

QTEST_GUILESS_MAIN(TstVersionsProperties)
#include "tst_versions_properties.moc"
