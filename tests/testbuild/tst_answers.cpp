// Answer orders: shuffling draw for draw, tasks that keep their order, keys read through an
// answer order, swapping slots, undoing, and the out-of-date warning.
#include "VersionsFixture.h"

using namespace tvtest;
using pyt::ScriptedPrompter;

// Each test gets fresh rows, because init() empties the bank and adds types of 4, 1 and 2
// variants. The database file and its transaction last from initTestCase to cleanupTestCase.
class TstAnswers : public QObject {
    Q_OBJECT
    Bank m_bank;

private Q_SLOTS:
    void initTestCase() { m_bank.create(); }
    void cleanupTestCase() { m_bank.close(); }
    void init()
    {
        m_bank.clear();
        m_bank.addType(1, 4);
        m_bank.addType(2, 1);
        m_bank.addType(3, 2);
    }

    // Seed 12345 makes every draw repeatable. The progress maximum of 30 checked below equals 3
    // rows × 10 versions, and the chart is drawn once at the end.
    void shuffleDrawForDraw()
    {
        ScriptedPrompter prompter;
        for (int id : {11, 12, 13})
            m_bank.addTask(id, QStringLiteral("A"), 1);
        TestRows grid = gridOf({11, 12, 13});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.setZiarno(12345);
        RecordingHost host;
        tv.setHost(&host);
        tv.buttonMieszaj();
        // Worked out from the formula: the interleave from 12345, then per version and position
        // the draws of Random(4) for slots 1 … 3, the one left over in slot 4.
        const QList<QList<QList<int>>> expected{
            {{3, 1, 4, 2}, {4, 2, 1, 3}, {3, 4, 1, 2}, {1, 3, 4, 2}, {2, 4, 3, 1},
             {4, 1, 3, 2}, {1, 3, 2, 4}, {1, 2, 4, 3}, {3, 4, 2, 1}, {2, 1, 4, 3}},
            {{4, 1, 3, 2}, {4, 3, 1, 2}, {2, 3, 4, 1}, {2, 3, 1, 4}, {1, 3, 4, 2},
             {1, 3, 4, 2}, {1, 3, 4, 2}, {3, 1, 4, 2}, {3, 2, 1, 4}, {4, 1, 2, 3}},
            {{3, 4, 2, 1}, {3, 1, 4, 2}, {4, 3, 1, 2}, {1, 3, 2, 4}, {3, 2, 4, 1},
             {2, 1, 4, 3}, {1, 3, 4, 2}, {1, 4, 3, 2}, {2, 4, 1, 3}, {3, 2, 4, 1}}};
        for (int r = 1; r <= 3; ++r)
            for (int v = 1; v <= 10; ++v) {
                QCOMPARE(order(tv, r, v, 4), expected[r - 1][v - 1]);
                // Slots 5 … 10 lie beyond type 1's four variants and keep their stored order.
                QCOMPARE(order(tv, r, v).mid(4), (QList<int>{5, 6, 7, 8, 9, 10}));
            }
        QVERIFY(tv.Mieszane());
        QVERIFY(tv.done(StepButton::Mieszaj));
        QVERIFY(tv.CzyPomieszanoOdpowiedzi());
        QCOMPARE(host.captions, QStringList{"Losowa zmiana kolejności odpowiedzi - proszę czekać"});
        QCOMPARE(host.maxima, QList<int>{30});
        QCOMPARE(host.closed, 1);
        QCOMPARE(host.charts, QList<int>{1});
        // row 1 in version 1 shows variant 1 (the key A) in slot B
        QCOMPARE(tv.KluczzMieszanego(1, 1), QStringLiteral("B"));
    }

    // Each row gives task 24 a PRZEST_WAR other than 1, namely 0, NULL or 2, and the test expects
    // all three to keep the stored order.
    void fixedOrderStays_data()
    {
        QTest::addColumn<QVariant>("przestWar");
        QTest::newRow("0") << QVariant(0);
        QTest::newRow("null") << QVariant();
        QTest::newRow("2") << QVariant(2);
    }
    void fixedOrderStays()
    {
        QFETCH(QVariant, przestWar);
        ScriptedPrompter prompter;
        // Only task 24 takes the row's value; the other seven tasks keep 1 and stay movable.
        for (int id = 21; id <= 28; ++id)
            m_bank.addTask(id, QStringLiteral("A"), 1, 0, id == 24 ? przestWar : QVariant(1));
        TestRows grid = gridOf({21, 22, 23, 24, 25, 26, 27, 28});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.setZiarno(5);
        tv.buttonMieszaj();
        // a fixed task shown in a shuffled order by an earlier run is put back as well
        tv.setMieszanie(4, 3, 1, 2);
        tv.setMieszanie(4, 3, 2, 1);
        tv.buttonRownaj();
        const QList<int> stored{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int v = 1; v <= 10; ++v) {
            QCOMPARE(order(tv, 4, v), stored);
            // Finds where task 24 stands in version v, so its key is read at the right position
            // whatever the interleave did.
            QCOMPARE(tv.KluczzMieszanego(versionIds(tv, grid, v).indexOf(24) + 1, v), QStringLiteral("A"));
        }
        // Row 4 reports no change in its order, while row 1, which is movable and was shuffled
        // from seed 5, does.
        QVERIFY(!tv.ZmienionaKolejnosc(4));
        QVERIFY(tv.ZmienionaKolejnosc(1));
    }

    // Type 2 has one variant, so row 1 never moves. Type 3 has two, so only slots 1 and 2 can
    // swap. Three rounds of ten versions from seed 77 must show both orders, and task 32's key B
    // reads as A whenever slot 1 holds variant 2.
    void oneAndTwoVariantTypes()
    {
        ScriptedPrompter prompter;
        m_bank.addTask(31, QStringLiteral("A"), 2);
        m_bank.addTask(32, QStringLiteral("B"), 3);
        TestRows grid = gridOf({31, 32});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.setZiarno(77);
        QSet<QList<int>> seen;
        for (int round = 0; round < 3; ++round) {
            tv.buttonMieszaj();
            for (int v = 1; v <= 10; ++v) {
                QCOMPARE(order(tv, 1, v), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
                const QList<int> two = order(tv, 2, v);
                QVERIFY(two.mid(0, 2) == (QList<int>{1, 2}) || two.mid(0, 2) == (QList<int>{2, 1}));
                QCOMPARE(two.mid(2), (QList<int>{3, 4, 5, 6, 7, 8, 9, 10}));
                seen.insert(two.mid(0, 2));
                QCOMPARE(tv.KluczzMieszanego(versionIds(tv, grid, v).indexOf(32) + 1, v),
                         two[0] == 2 ? QStringLiteral("A") : QStringLiteral("B"));
            }
        }
        // Both orders of the two slots appeared at least once over the 30 draws.
        QCOMPARE(seen.size(), 2);
    }

    // Each row maps a stored key through the slots written for version 4: a letter becomes the
    // slot that holds its variant. Key B with 2,1,3 has variant 2 in slot 1, so it reads as A. An
    // empty slot list keeps the stored order, and the last row shows characters other than capital
    // letters dropped.
    void keyThroughAnAnswerOrder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("slots");
        QTest::addColumn<QString>("expected");
        QTest::newRow("B via 2,1,3") << "B" << QList<int>{2, 1, 3} << "A";
        QTest::newRow("stored order") << "C" << QList<int>{} << "C";
        // Variant 3 sits in slot 1 and variant 1 in slot 2, so key AC reads as B and A, returned
        // sorted as AB.
        QTest::newRow("two letters, sorted") << "AC" << QList<int>{3, 1, 2, 4} << "AB";
        QTest::newRow("D to A") << "D" << QList<int>{4, 2, 3, 1} << "A";
        QTest::newRow("J via 10 in slot 1") << "J" << QList<int>{10, 2, 3, 4, 5, 6, 7, 8, 9, 1} << "A";
        QTest::newRow("empty key") << "" << QList<int>{2, 1} << "";
        QTest::newRow("stray characters") << "b, B" << QList<int>{2, 1} << "A";
    }
    void keyThroughAnAnswerOrder()
    {
        QFETCH(QString, key);
        QFETCH(QList<int>, slots);
        QFETCH(QString, expected);
        ScriptedPrompter prompter;
        m_bank.addTask(41, QStringLiteral("A"), 1);
        m_bank.addTask(42, QStringLiteral("A"), 1);
        TestRows grid = gridOf({41, 42});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        // Builds the interleave and the key list without shuffling, so every answer order starts
        // as stored and only the slots written below differ.
        tv.InicjujPrzeplot_i_Klucz();
        tv.setKlucz(2, key);
        const int pos = versionIds(tv, grid, 4).indexOf(42) + 1;
        for (int s = 0; s < slots.size(); ++s)
            tv.setMieszanie(2, 4, s + 1, slots[s]);
        QCOMPARE(tv.KluczzMieszanego(pos, 4), expected);
        for (int s = 0; s < slots.size(); ++s)
            QCOMPARE(tv.OryginalnyWariant(pos, 4, s + 1), slots[s]);
        // Position 0 lies outside the positions and yields an empty key.
        QCOMPARE(tv.KluczzMieszanego(0, 4), QString());
    }

    // Each row names a key change and the first four slots it must leave for task 51. The old
    // correct variants move into the new letters' slots: A to D swaps variants 1 and 4, giving
    // 4,2,3,1, and AB to BC gives 3,2,1,4.
    void swapMovesTheCorrectAnswer_data()
    {
        QTest::addColumn<QString>("oldKey");
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<QList<int>>("slots");
        QTest::newRow("A to D") << "A" << "D" << QList<int>{4, 2, 3, 1};
        QTest::newRow("AB to CD") << "AB" << "CD" << QList<int>{3, 4, 1, 2};
        QTest::newRow("AB to BC") << "AB" << "BC" << QList<int>{3, 2, 1, 4};
        QTest::newRow("same key") << "B" << "B" << QList<int>{1, 2, 3, 4};
    }
    void swapMovesTheCorrectAnswer()
    {
        QFETCH(QString, oldKey);
        QFETCH(QString, newKey);
        QFETCH(QList<int>, slots);
        ScriptedPrompter prompter;
        m_bank.addTask(51, oldKey, 1);
        m_bank.addTask(52, QStringLiteral("A"), 1);
        m_bank.addTask(53, QStringLiteral("A"), 1);
        TestRows grid = gridOf({51, 52, 53});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.InicjujPrzeplot_i_Klucz();
        // The swap is made in versions 1 and 6 only; version 2 is checked afterwards to show that
        // a swap stays in its own version.
        for (int v : {1, 6}) {
            const int pos = versionIds(tv, grid, v).indexOf(51) + 1;
            tv.ZamianaDystrMieszany(pos, v, newKey, oldKey);
            QCOMPARE(order(tv, 1, v, 4), slots);
            QCOMPARE(tv.KluczzMieszanego(pos, v), newKey);
        }
        QCOMPARE(order(tv, 1, 2, 4), (QList<int>{1, 2, 3, 4}));
    }

    // The first rebuild after a shuffle shows one warning and clears the shuffle flag and every
    // step flag, yet the interleave it builds counts as current.
    void changeAfterShuffleWarnsOnceAndResets()
    {
        ScriptedPrompter prompter;
        for (int id : {61, 62, 63, 64})
            m_bank.addTask(id, QStringLiteral("A"), 1);
        TestRows grid = gridOf({61, 62, 63});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.buttonMieszaj();
        QVERIFY(tv.CzyPomieszanoOdpowiedzi());
        QVERIFY(prompter.shown.isEmpty());
        // the task editor adds a task and rebuilds
        grid.append(QStringLiteral("64"), QStringLiteral("zadanie 64"));
        tv.InicjujPrzeplot_i_Klucz();
        QCOMPARE(prompter.texts(), QStringList{"Uwaga! wszystkie zmiany mieszania/porządkowania jakich wcześniej dokonałeś w oknie: \n"
                                               "\"Bieżący test\" są już nieaktualne."});
        QCOMPARE(prompter.shown[0].icon, pyt::Icon::Warning);
        QVERIFY(!tv.CzyPomieszanoOdpowiedzi());
        QVERIFY(!tv.Mieszane());
        for (auto b : {StepButton::Mieszaj1wer, StepButton::GrupujWgTypu, StepButton::Mieszaj, StepButton::Rownaj})
            QVERIFY(!tv.done(b));
        QVERIFY(tv.PrzeplotAktualny());
        // a stored task marks the versions out of date; the next rebuild says nothing more
        tv.PrzeplotNieaktualny();
        tv.buttonRownaj();
        // Still one message, because the rebuild run by buttonRownaj had no shuffle left to warn
        // about.
        QCOMPARE(prompter.shown.size(), 1);
    }

    // After shuffling, balancing and grouping by type, buttonXRozklad undoes only the answer
    // steps: the grouping flag stays set.
    void undoAnswerChanges()
    {
        ScriptedPrompter prompter;
        for (int id : {71, 72, 73, 74, 75})
            m_bank.addTask(id, QStringLiteral("A"), 1);
        TestRows grid = gridOf({71, 72, 73, 74, 75});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.buttonMieszaj();
        tv.buttonRownaj();
        tv.buttonGrupujWgTypu();
        // The host is attached only now, so the single chart counted comes from buttonXRozklad.
        RecordingHost host;
        tv.setHost(&host);
        tv.buttonXRozklad();
        QVERIFY(!tv.CzyPomieszanoOdpowiedzi());
        QVERIFY(!tv.Mieszane() && !tv.Rownane());
        QVERIFY(!tv.done(StepButton::Mieszaj) && !tv.done(StepButton::Rownaj));
        QVERIFY(tv.done(StepButton::GrupujWgTypu));
        QCOMPARE(host.charts, QList<int>{1});
    }

    // Task 82 has a NULL type. Shuffling stops at it with the database error, closes the progress
    // window once and keeps the work done before the stop.
    void missingTypeStopsShuffling()
    {
        ScriptedPrompter prompter;
        m_bank.addTask(81, QStringLiteral("A"), 1);
        m_bank.addTask(82, QStringLiteral("A"), 0);  // no type
        m_bank.addTask(83, QStringLiteral("A"), 1);
        TestRows grid = gridOf({81, 82, 83});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.setZiarno(12);
        RecordingHost host;
        tv.setHost(&host);
        tv.buttonMieszaj();
        QCOMPARE(prompter.texts().first(), QStringLiteral("Błąd bazy danych"));
        QCOMPARE(host.closed, 1);
        // version 1 position 1 was shuffled before the stop; nothing after it
        QVERIFY(order(tv, 1, 1, 4) != (QList<int>{1, 2, 3, 4}));
        // Versions 2 … 10 never started, so every row in them keeps its stored first four slots.
        for (int v = 2; v <= 10; ++v)
            for (int r = 1; r <= 3; ++r)
                QCOMPARE(order(tv, r, v, 4), (QList<int>{1, 2, 3, 4}));
        QVERIFY(tv.done(StepButton::Mieszaj));  // the shuffled task still warns on a later change
    }
};

QTEST_GUILESS_MAIN(TstAnswers)
#include "tst_answers.moc"
