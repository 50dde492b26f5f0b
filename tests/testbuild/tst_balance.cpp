// Counting and balancing the correct-answer letters.
#include "VersionsFixture.h"

using namespace tvtest;
using pyt::ScriptedPrompter;

namespace {
// Joins the shuffled-order keys of positions 1 … n. A position with an empty key adds nothing, so
// the string can be shorter than n.
QString keysOfVersion(const TestVersions &tv, int ver, int n)
{
    QString keys;
    for (int pos = 1; pos <= n; ++pos)
        keys += tv.KluczzMieszanego(pos, ver);
    return keys;
}
}

// init() gives types of 4, 5 and 0 variants. Every test builds its own tasks and grid on top of
// them.
class TstBalance : public QObject {
    Q_OBJECT
    Bank m_bank;

    // Ids run upward from firstId: count 3 from 100 gives 100, 101 and 102. Every task keeps
    // PRZEST_WAR 1 and so stays movable.
    QList<int> addTasks(int count, const QString &key, int type = 1, int firstId = 100)
    {
        QList<int> ids;
        for (int i = 0; i < count; ++i) {
            m_bank.addTask(firstId + i, key, type);
            ids << firstId + i;
        }
        return ids;
    }

private Q_SLOTS:
    void initTestCase() { m_bank.create(); }
    void cleanupTestCase() { m_bank.close(); }
    void init()
    {
        m_bank.clear();
        m_bank.addType(1, 4);
        m_bank.addType(2, 5);
        m_bank.addType(3, 0);
    }

    void exactMoves_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("version1");
        QTest::addColumn<QList<int>>("counts");
        // Twelve tasks keyed A over four letters give a target of 3 each. Nine of them move to D,
        // C and B in turn, and three stay A.
        QTest::newRow("12") << 12 << "DCBDCBDCBAAA" << QList<int>{3, 3, 3, 3};
        // a letter whose count equals the target still takes the extra task
        QTest::newRow("13") << 13 << "DCBDCBDCBDAAA" << QList<int>{3, 3, 3, 4};
    }
    void exactMoves()
    {
        QFETCH(int, tasks);
        QFETCH(QString, version1);
        QFETCH(QList<int>, counts);
        ScriptedPrompter prompter;
        TestRows grid = gridOf(addTasks(tasks, QStringLiteral("A")));
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.setZiarno(31337);
        RecordingHost host;
        tv.setHost(&host);
        tv.buttonRownaj();
        QCOMPARE(keysOfVersion(tv, 1, tasks), version1);
        for (int v = 1; v <= 10; ++v) {
            // every version moves its positions alike, whatever task stands there
            QCOMPARE(keysOfVersion(tv, v, tasks), version1);
            // PoliczRozklad recounts version v. Letter 5 stays 0 because only type 1 tasks are in
            // this grid.
            QVERIFY(tv.PoliczRozklad(v));
            QCOMPARE((QList<int>{tv.Rozklad(v, 1), tv.Rozklad(v, 2), tv.Rozklad(v, 3), tv.Rozklad(v, 4)}), counts);
            QCOMPARE(tv.Rozklad(v, 5), 0);
        }
        // Only type 1, with four variants, is present, so the smallest and largest variant counts
        // are both 4.
        QCOMPARE(tv.MinDyst(), 4);
        QCOMPARE(tv.MaksDyst(), 4);
        QVERIFY(tv.Rownane());
        QVERIFY(tv.done(StepButton::Rownaj));
        QVERIFY(prompter.shown.isEmpty());
        QCOMPARE(host.captions, QStringList{"Wyrównywanie rozkładu werstraktorów - proszę czekać"});
        // One progress step per position per version gives tasks × 10.
        QCOMPARE(host.maxima, QList<int>{tasks * 10});
        QCOMPARE(host.charts, QList<int>{1});
        QCOMPARE(host.closed, 1);
    }

    // For each seed the interleave is rebuilt, shuffled and balanced. Twelve tasks keyed B must
    // always end with 3 per letter.
    void balancingAfterShuffling()
    {
        ScriptedPrompter prompter;
        TestRows grid = gridOf(addTasks(12, QStringLiteral("B")));
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        for (qint32 seed : {1, 2, 3, 12345}) {
            tv.setZiarno(seed);
            tv.InicjujPrzeplot_i_Klucz();
            tv.buttonMieszaj();
            tv.buttonRownaj();
            for (int v = 1; v <= 10; ++v) {
                QVERIFY(tv.PoliczRozklad(v));
                for (int l = 1; l <= 4; ++l)
                    QCOMPARE(tv.Rozklad(v, l), 3);
            }
        }
        // each rebuild after the first says that the earlier changes are gone
        QCOMPARE(prompter.texts(), QStringList(3, msg::outOfDate()));
    }

    // Six movable tasks and six fixed ones (PRZEST_WAR 0), all keyed A. Only the movable six can
    // change, which gives D, C and B twice and leaves every other task on A.
    void tooFewMovableTasks()
    {
        ScriptedPrompter prompter;
        QList<int> ids = addTasks(6, QStringLiteral("A"));
        for (int i = 0; i < 6; ++i) {
            m_bank.addTask(200 + i, QStringLiteral("A"), 1, 0, 0);
            ids << 200 + i;
        }
        TestRows grid = gridOf(ids);
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.buttonRownaj();
        QCOMPARE(keysOfVersion(tv, 1, 12), QStringLiteral("DCBDCBAAAAAA"));
        // only version 1 reports what is missing: 1 + 1 + 1
        QCOMPARE(prompter.texts(), QStringList{"Zabrakło 3 zadań pozwalających dokonać pełnego wyrównania rozkładu - "
                                               "(zaznaczona opcja: \"Kolejność wariantów odpowiedzi może być zmieniana\")."});
        // Nowy holds the change still needed per letter against the target of 3. A has 6, which
        // gives -3; D has 2, which gives 1.
        QCOMPARE(tv.Nowy(1, 1), -3);
        QCOMPARE(tv.Nowy(1, 4), 1);
    }

    void lettersBeyondTheSmallestTypeStay()
    {
        ScriptedPrompter prompter;
        // five-variant tasks with key E next to four-variant ones: only A … D are aimed at
        QList<int> ids = addTasks(4, QStringLiteral("E"), 2, 300);
        ids << addTasks(4, QStringLiteral("A"), 1, 400);
        TestRows grid = gridOf(ids);
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.buttonRownaj();
        // The four E keys stay where they are; of the four A tasks, two move to D and C.
        QCOMPARE(keysOfVersion(tv, 1, 8), QStringLiteral("EEEEDCAA"));
        QCOMPARE(tv.MinDyst(), 4);
        QCOMPARE(tv.MaksDyst(), 5);
        // Letter E lies beyond MinDyst, so no change is aimed at it.
        QCOMPARE(tv.Nowy(1, 5), 0);
    }

    // Type 3 has no variants, which makes MinDyst 0 and every Nowy 0. Task 500 has an empty key as
    // well.
    void typeWithoutVariants()
    {
        ScriptedPrompter prompter;
        QList<int> ids = addTasks(4, QStringLiteral("A"));
        m_bank.addTask(500, QString(), 3);
        ids << 500;
        TestRows grid = gridOf(ids);
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.InicjujPrzeplot_i_Klucz();
        QVERIFY(tv.PoliczRozklad(1));
        QCOMPARE(tv.MinDyst(), 0);
        for (int l = 1; l <= 10; ++l)
            QCOMPARE(tv.Nowy(1, l), 0);
        tv.buttonRownaj();  // nothing to aim at, nothing moves
        // Five positions but only four letters, because task 500's empty key adds nothing.
        QCOMPARE(keysOfVersion(tv, 1, 5), QStringLiteral("AAAA"));
        QVERIFY(prompter.shown.isEmpty());
    }

    void countingStopsOnAMissingType()
    {
        ScriptedPrompter prompter;
        QList<int> ids = addTasks(3, QStringLiteral("A"));
        m_bank.addTask(600, QStringLiteral("A"), 0);
        ids << 600;
        TestRows grid = gridOf(ids);
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.InicjujPrzeplot_i_Klucz();
        tv.buttonRownaj();
        // one message, and no balancing on counts that were never finished
        QCOMPARE(prompter.texts(), QStringList{"Błąd bazy danych"});
        // The three typed tasks keep A, since balancing never ran.
        QCOMPARE(keysOfVersion(tv, 1, 3), QStringLiteral("AAA"));
        QVERIFY(!tv.Rownane());
    }

    // Without InicjujPrzeplot_i_Klucz, counting reads the keys stored in the bank. Key AC counts
    // once for A and once for C.
    void countWhileTheInterleaveIsEmpty()
    {
        ScriptedPrompter prompter;
        m_bank.addTask(700, QStringLiteral("AC"), 1);
        m_bank.addTask(701, QStringLiteral("C"), 1);
        TestRows grid = gridOf({700, 701});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        QVERIFY(tv.PoliczRozklad(1));  // the stored keys count
        QCOMPARE(tv.Rozklad(1, 1), 1);
        QCOMPARE(tv.Rozklad(1, 3), 2);
        QCOMPARE(tv.Nowy(1, 1), -1);  // target 2 div 4 = 0
        QCOMPARE(tv.Nowy(1, 2), 0);
        // C has 2 against a target of 0, which gives -2.
        QCOMPARE(tv.Nowy(1, 3), -2);
    }
};

QTEST_GUILESS_MAIN(TstBalance)
#include "tst_balance.moc"
