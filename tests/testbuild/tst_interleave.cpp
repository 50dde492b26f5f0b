// The interleave: its generation from the seed, the statements it reads with, gathering groups,
// the reorderings of version 1 and order by type.
#include "VersionsFixture.h"

using namespace tvtest;
using pyt::ScriptedPrompter;
using pyt::UserError;

// Every test works on the shared bank, and the rows each test needs are added inside that test.
class TstInterleave : public QObject {
    Q_OBJECT
    Bank m_bank;

    // Ungrouped four-variant tasks 11, 12, … with key "A".
    void addPlainTasks(int count, int firstId = 11)
    {
        for (int i = 0; i < count; ++i)
            m_bank.addTask(firstId + i, QStringLiteral("A"), 1);
    }

private Q_SLOTS:
    // The bank is created once before the first test and closed after the last.
    void initTestCase() { m_bank.create(); }
    void cleanupTestCase() { m_bank.close(); }
    // This runs before each test. It empties the bank and leaves only types 1 and 3, which the
    // tasks refer to.
    void init()
    {
        m_bank.clear();
        m_bank.addType(1, 4);
        m_bank.addType(3, 4);
    }

    // The exact SQL text and its order are compared. IDs go into IN one per line, joined by "\n,
    // ". Mixing reads the variant counts of the types before the tasks, and equalising reads them
    // after.
    void statementsAndTheirOrder()
    {
        ScriptedPrompter prompter;
        addPlainTasks(3);
        TestRows grid = gridOf({11, 12, 13});
        Generator gen(0, Clock::fixed(1, 1000));
        TestVersions tv(grid, m_bank.source(), gen);
        QStringList log;
        // Every statement the versions object runs is appended to this list as text.
        tv.setStatementLog(&log);

        tv.InicjujPrzeplot_i_Klucz();
        QCOMPARE(log, (QStringList{"SELECT ID, KLUCZ FROM ZADANIA WHERE ID IN (\n11\n, 12\n, 13\n)",
                                   "SELECT ID, NR_GRUPY FROM ZADANIA WHERE ID IN (\n11\n, 12\n, 13\n)"}));
        log.clear();
        tv.buttonGrupujWgTypu();
        QCOMPARE(log, (QStringList{"select distinct nr_typu from zadania\nwhere id in(\n11,\n12,\n13\n)",
                                   "SELECT ID, NR_TYPU, NR_GRUPY FROM ZADANIA WHERE ID IN (\n11\n, 12\n, 13\n)"}));
        log.clear();
        tv.buttonMieszaj();
        // Only the test's tasks are read, once per operation, however large the bank.
        const QString tasks = "SELECT ID, PRZEST_WAR, KLUCZ, NR_TYPU FROM ZADANIA WHERE ID IN (\n11\n, 12\n, 13\n)";
        QCOMPARE(log, (QStringList{"SELECT ID, ILEWARIANTOW FROM TYPY", tasks}));
        log.clear();
        tv.buttonRownaj();
        QCOMPARE(log, (QStringList{tasks, "SELECT ID, ILEWARIANTOW FROM TYPY"}));
        log.clear();
        QVERIFY(tv.PoliczRozklad(2));
        QCOMPARE(log, (QStringList{"SELECT ID, ILEWARIANTOW FROM TYPY", tasks}));
        // A valid three-task test shows no prompt to the user.
        QCOMPARE(prompter.shown.size(), 0);
    }

    void seedGivesTheSameInterleave()
    {
        ScriptedPrompter prompter;
        addPlainTasks(3);
        TestRows grid = gridOf({11, 12, 13});
        Generator gen(0, Clock::fixed(99, 1000));
        TestVersions tv(grid, m_bank.source(), gen);
        // With a fixed seed, the clock reading 99 is not used for the interleave.
        tv.setZiarno(12345);
        // Worked out from the formula: nine columns of rejection draws from S = 12345.
        const QList<QList<int>> expected{{2, 1, 3}, {3, 1, 2}, {2, 3, 1}, {1, 3, 2}, {1, 3, 2},
                                         {1, 2, 3}, {1, 3, 2}, {3, 1, 2}, {3, 2, 1}};
        // Three rounds, each with unrelated draws, an answer shuffle and a clock reseed in
        // between, must give the same columns. Initialising starts again from the seed every time.
        for (int round = 0; round < 3; ++round) {
            tv.InicjujPrzeplot_i_Klucz();
            for (int v = 1; v <= 9; ++v)
                QCOMPARE(column(tv, v), expected[v - 1]);
            // The nine columns always use the same number of draws from 12345, so the state ends
            // at the same value each round.
            QCOMPARE(tv.generator().state(), 238635663u);
            QVERIFY(tv.PrzeplotAktualny());
            // whatever happens in between
            tv.generator().Random(7);
            tv.MieszajOdpowiedzi();
            tv.generator().reseedFromClock();
        }
        // Column 0 holds the task IDs in grid order. Columns 1 to 9 hold permutations of the
        // positions 1 to 3.
        QCOMPARE(column(tv, 0), (QList<int>{11, 12, 13}));
        QCOMPARE(tv.Klucze(), (QStringList{"A", "A", "A"}));
    }

    void singleTask()
    {
        ScriptedPrompter prompter;
        addPlainTasks(1);
        TestRows grid = gridOf({11});
        Generator gen(77, Clock::fixed(1, 1000));
        TestVersions tv(grid, m_bank.source(), gen);
        QStringList log;
        tv.setStatementLog(&log);
        tv.InicjujPrzeplot_i_Klucz();
        QCOMPARE(tv.Przeplot().size(), size_t(1));
        // With a single task, every version can place it only at position 1.
        for (int v = 1; v <= 9; ++v)
            QCOMPARE(tv.przeplot(1, v), 1);
        QCOMPARE(log.size(), 1);  // no grouping read for one or two tasks
    }

    // An empty grid runs no statement and leaves the interleave marked as not current.
    void emptyTest()
    {
        ScriptedPrompter prompter;
        TestRows grid;
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        QStringList log;
        tv.setStatementLog(&log);
        tv.InicjujPrzeplot_i_Klucz();
        QVERIFY(tv.Przeplot().empty());
        QVERIFY(log.isEmpty());
        QVERIFY(!tv.PrzeplotAktualny());
    }

    // A zero seed is replaced by the clock's milliseconds since midnight, here 5555. The
    // generator's own state of 424242 is not used.
    void zeroSeedIsReplacedAndReproducible()
    {
        ScriptedPrompter prompter;
        addPlainTasks(5);
        TestRows grid = gridOf({11, 12, 13, 14, 15});
        Generator gen(424242, Clock::fixed(1, 5555));
        TestVersions tv(grid, m_bank.source(), gen);
        tv.setZiarno(0);
        tv.InicjujPrzeplot_i_Klucz();
        QCOMPARE(tv.Ziarno(), 5555);
        // The seed written into the key files must give these versions back.
        TestRows grid2 = gridOf({11, 12, 13, 14, 15});
        // A different generator and clock give the same interleave, so the result depends on the
        // seed 5555 alone.
        Generator other(1, Clock::fixed(1, 1));
        TestVersions again(grid2, m_bank.source(), other);
        again.setZiarno(5555);
        again.InicjujPrzeplot_i_Klucz();
        QCOMPARE(again.Przeplot(), tv.Przeplot());
    }

    void scatteredGroupComesTogether()
    {
        ScriptedPrompter prompter;
        m_bank.addGroup(7);
        // grid rows 2, 5 and 8 form group 7
        const QList<int> ids{21, 22, 23, 24, 25, 26, 27, 28};
        for (int id : ids)
            m_bank.addTask(id, QString(QChar(u'A' + (id - 21) % 4)), 1, (id == 22 || id == 25 || id == 28) ? 7 : 0);
        TestRows grid = gridOf(ids);
        Generator gen(0, Clock::fixed(1, 1));
        TestVersions tv(grid, m_bank.source(), gen);
        for (qint32 seed : {1, 4711, -5, 99999}) {
            tv.setZiarno(seed);
            tv.InicjujPrzeplot_i_Klucz();
            // The gathering is the same for every seed. Members 25 and 28 are moved right after
            // 22, the first member in the grid, and the other rows keep their order.
            QCOMPARE(gridIds(grid), (QList<int>{21, 22, 25, 28, 23, 24, 26, 27}));
            for (int r = 1; r <= 8; ++r) {
                // Column 0, the task text and the key all move together with their grid row.
                QCOMPARE(tv.przeplot(r, 0), grid.idNumber(r));
                QCOMPARE(grid.text(r), QStringLiteral("zadanie %1").arg(grid.idNumber(r)));
                QCOMPARE(tv.Klucze()[r - 1], QString(QChar(u'A' + (grid.idNumber(r) - 21) % 4)));
            }
            for (int v = 1; v <= 10; ++v) {
                const QList<int> order = versionIds(tv, grid, v);
                QList<int> at;
                for (int id : {22, 25, 28})
                    at << order.indexOf(id);
                std::sort(at.begin(), at.end());
                // The sorted positions of the three group members must span exactly 2, so they are
                // adjacent in every version.
                QCOMPARE(at[2] - at[0], 2);
                // Eight distinct IDs mean no task was lost or duplicated by the reordering.
                QCOMPARE(QSet<int>(order.begin(), order.end()).size(), 8);
            }
            // Initialising reorders the grid in place, so each seed has to start again from the
            // scattered order.
            grid = gridOf(ids);  // back to the scattered order for the next seed
        }
    }

    void answerOrdersTravelWithTheirTask()
    {
        ScriptedPrompter prompter;
        m_bank.addGroup(7);
        for (int id : {31, 32, 33, 34})
            m_bank.addTask(id, QStringLiteral("B"), 1, id == 31 || id == 34 ? 7 : 0);
        TestRows grid = gridOf({31, 32, 33, 34});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.setZiarno(3);
        tv.InicjujPrzeplot_i_Klucz();
        // With seed 3, task 34 is pulled up next to 31, its group partner.
        QCOMPARE(gridIds(grid), (QList<int>{31, 34, 32, 33}));
        // scatter the group again, as a test file may list it, and let task 33 show its answers
        // in version 1 as 2, 1, 3, 4
        const QList<int> scattered{32, 31, 33, 34};
        for (int r = 1; r <= 4; ++r) {
            grid.setRow(r, QString::number(scattered[r - 1]), QStringLiteral("zadanie %1").arg(scattered[r - 1]));
            tv.setPrzeplot(r, 0, scattered[r - 1]);
        }
        // For row 3 (task 33) in version 1, positions 1 and 2 are swapped to show the answers as
        // 2, 1, 3.
        tv.setMieszanie(3, 1, 1, 2);
        tv.setMieszanie(3, 1, 2, 1);
        tv.ScalGrupy();
        // Merging moves 34 up to row 3 beside 31, which pushes 33 down to row 4.
        QCOMPARE(gridIds(grid), (QList<int>{32, 31, 34, 33}));
        QCOMPARE(order(tv, 4, 1, 3), (QList<int>{2, 1, 3}));
        QCOMPARE(order(tv, 3, 1, 3), (QList<int>{1, 2, 3}));
        // Task 33 keeps key B. Shown in the order 2, 1, 3, its correct answer now sits first, so
        // the mixed key is A. Task 34, now in row 3, is unmixed and keeps B.
        QCOMPARE(tv.KluczzMieszanego(4, 1), QStringLiteral("A"));
        QCOMPARE(tv.KluczzMieszanego(3, 1), QStringLiteral("B"));
        QCOMPARE(grid.text(4), QStringLiteral("zadanie 33"));
    }

    void orderByTypeFollowsTheTypeList()
    {
        ScriptedPrompter prompter;
        TestRows grid = gridOf({41, 42, 43, 44, 45, 46});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        // The tasks are added after the versions object is built. This works because they are read
        // only when initialising.
        for (int id = 41; id <= 46; ++id)
            m_bank.addTask(id, QStringLiteral("A"), 1);
        tv.setZiarno(8);
        tv.InicjujPrzeplot_i_Klucz();
        const std::vector<int> types{1, 3, 1, 3, 3, 1};
        const std::vector<int> groups{0, 0, 5, 5, 0, 5};
        QVERIFY(tv.orderByType({3, 1}, types, groups));
        // Ungrouped tasks form one group at the place of the first; within each group type 3
        // comes before type 1, and within a type the order stays.
        QCOMPARE(gridIds(grid), (QList<int>{42, 45, 41, 44, 43, 46}));
        QVERIFY(tv.Pogrupowane());
        QVERIFY(tv.done(StepButton::GrupujWgTypu));
        // Index 0 is padding so that ID − 40 can index the vectors directly.
        const std::vector<int> typeOfId{0, 1, 3, 1, 3, 3, 1};  // by ID − 40
        const std::vector<int> groupOfId{0, 0, 0, 5, 5, 0, 5};
        // Each of versions 2 to 10 must keep both groups together and keep type 3 ahead of type 1.
        for (int v = 2; v <= 10; ++v) {
            const QList<int> ids = versionIds(tv, grid, v);
            QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 6);
            for (int g : {0, 5}) {
                QList<int> at;
                for (int i = 0; i < 6; ++i)
                    if (groupOfId[ids[i] - 40] == g)
                        at << i;
                // The three tasks of each group must be adjacent.
                QCOMPARE(at.last() - at.first(), 2);
                bool seenType1 = false;
                for (int i : at) {
                    seenType1 = seenType1 || typeOfId[ids[i] - 40] == 1;
                    // Once a type-1 task has appeared in a group, no type-3 task may follow it.
                    QVERIFY(!(seenType1 && typeOfId[ids[i] - 40] == 3));
                }
            }
        }
    }

    void orderByTypeFromTheBank()
    {
        ScriptedPrompter prompter;
        m_bank.addGroup(5);
        m_bank.addTask(51, QStringLiteral("A"), 3);
        m_bank.addTask(52, QStringLiteral("A"), 1, 5);
        m_bank.addTask(53, QStringLiteral("A"), 1);
        m_bank.addTask(54, QStringLiteral("A"), 3, 5);
        // Here the ungrouped tasks are 51(3), 53(1) and 55(0), and group 5 holds 52(1) and 54(3).
        m_bank.addTask(55, QStringLiteral("A"), 0);  // no type: its own type 0, still placed
        TestRows grid = gridOf({51, 52, 53, 54, 55});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        RecordingHost host;
        tv.setHost(&host);
        tv.buttonGrupujWgTypu();
        // the server lists the types ascending: no type, 1, 3
        QCOMPARE(gridIds(grid), (QList<int>{55, 53, 51, 52, 54}));
        QCOMPARE(host.captions, QStringList{"Porządkowanie kolejności zadań - proszę czekać"});
        QCOMPARE(host.maxima, QList<int>{50});
        // The progress window shows one caption and is closed exactly once.
        QCOMPARE(host.closed, 1);
    }

    void stoppedReorderingChangesNothing()
    {
        ScriptedPrompter prompter;
        for (int id = 61; id <= 66; ++id)
            m_bank.addTask(id, QStringLiteral("A"), id % 2 ? 1 : 3);
        TestRows grid = gridOf({61, 62, 63, 64, 65, 66});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.InicjujPrzeplot_i_Klucz();
        const auto before = tv.Przeplot();
        RecordingHost host;
        host.stopAt = 20;  // in the middle of column 3
        tv.setHost(&host);
        // A stopped reordering returns false and restores both the interleave and the grid.
        QVERIFY(!tv.UporzadkujWgTypu());
        QCOMPARE(tv.Przeplot(), before);
        QCOMPARE(gridIds(grid), (QList<int>{61, 62, 63, 64, 65, 66}));
        QVERIFY(!tv.Pogrupowane());
        // The progress window is closed even though the run was stopped.
        QCOMPARE(host.closed, 1);
    }

    void randomOrderOfVersion1DrawForDraw()
    {
        ScriptedPrompter prompter;
        for (int id = 71; id <= 75; ++id)
            m_bank.addTask(id, QString(QChar(u'A' + id - 71)), 1);
        TestRows grid = gridOf({71, 72, 73, 74, 75});
        Generator gen(0, Clock::fixed(777, 1));
        TestVersions tv(grid, m_bank.source(), gen);
        // The seed 4711 is not used for the version-1 order. That order is drawn from the clock
        // value 777.
        tv.setZiarno(4711);
        RecordingHost host;
        tv.setHost(&host);
        tv.buttonMieszaj1wer();
        // From S = 777 the draws of Random(5), skipping rows already placed, give 1, 3, 4, 0, 2.
        QCOMPARE(gridIds(grid), (QList<int>{72, 74, 75, 71, 73}));
        // Keys and texts move with their rows.
        QCOMPARE(tv.Klucze(), (QStringList{"B", "D", "E", "A", "C"}));
        QCOMPARE(grid.text(1), QStringLiteral("zadanie 72"));
        QCOMPARE(host.captions, QStringList{"Losowa zmiana kolejności zadań - proszę czekać"});
        QCOMPARE(host.maxima, QList<int>{4});
        QVERIFY(tv.Mieszana1Wer());
        QVERIFY(tv.done(StepButton::Mieszaj1wer));
        // Shuffling version 1 does not mark the grouping by type as done.
        QVERIFY(!tv.done(StepButton::GrupujWgTypu));
        // the other versions come from the seed again
        TestRows grid2 = gridOf({72, 74, 75, 71, 73});
        Generator other;
        TestVersions fresh(grid2, m_bank.source(), other);
        fresh.setZiarno(4711);
        fresh.InicjujPrzeplot_i_Klucz();
        // The interleave after the shuffle equals a fresh one built from seed 4711 on the shuffled
        // grid.
        QCOMPARE(tv.Przeplot(), fresh.Przeplot());
    }

    void alphabeticalOrder()
    {
        ScriptedPrompter prompter;
        for (int id = 81; id <= 85; ++id)
            m_bank.addTask(id, QStringLiteral("A"), 1);
        // Each pair is an ID and the task text that is sorted on.
        TestRows grid({{"81", "b"}, {"82", "ab"}, {"83", "a"}, {"84", "B"}, {"85", "a"}});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.InicjujPrzeplot_i_Klucz();
        RecordingHost host;
        tv.setHost(&host);
        QVERIFY(tv.SortujAlfabetycznie());
        // code units: "B" < "a" (83 before 85, equal texts keep their order) < "ab" < "b"
        QCOMPARE(gridIds(grid), (QList<int>{84, 83, 85, 82, 81}));
        QCOMPARE(host.captions, QStringList{"Sortowanie alfabetyczne zadań - proszę czekać"});
        // Alphabetical sorting marks the same step as the random shuffle of version 1.
        QVERIFY(tv.done(StepButton::Mieszaj1wer));
    }

    // There is one row for each of the six operations in the switch below.
    void tooFewTasks_data()
    {
        QTest::addColumn<int>("operation");
        for (int i = 0; i < 6; ++i)
            QTest::newRow(QByteArray::number(i).constData()) << i;
    }
    void tooFewTasks()
    {
        QFETCH(int, operation);
        ScriptedPrompter prompter;
        addPlainTasks(1);
        TestRows grid = gridOf({11});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        tv.InicjujPrzeplot_i_Klucz();
        try {
            switch (operation) {
            case 0: tv.buttonMieszaj(); break;
            case 1: tv.buttonRownaj(); break;
            case 2: tv.buttonMieszaj1wer(); break;
            case 3: tv.buttonGrupujWgTypu(); break;
            case 4: tv.SortujAlfabetycznie(); break;
            // Row 5 falls through to the default.
            default: tv.MieszajKolejnosc1Wer(); break;
            }
            QFAIL("no error");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("Wybrano za mało zadań aby przeprowadzić działanie!"));
        }
        // After a failure, no answers are marked as shuffled and neither step is marked done.
        QVERIFY(!tv.CzyPomieszanoOdpowiedzi());
        QVERIFY(!tv.done(StepButton::Mieszaj) && !tv.done(StepButton::Rownaj));
    }

    void missingTaskStopsTheGrouping()
    {
        ScriptedPrompter prompter;
        addPlainTasks(2);
        // ID 99 is not in the bank.
        TestRows grid = gridOf({11, 99, 12});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        try {
            tv.InicjujPrzeplot_i_Klucz();
            QFAIL("no error");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("Błąd bazy danych!"));
        }
        QVERIFY(!tv.PrzeplotAktualny());
        // Keys are still read, and the missing task gets an empty key, but the interleave is left
        // not current.
        QCOMPARE(tv.Klucze(), (QStringList{"A", "", "A"}));
    }

    void gridTextNeverReachesTheStatement()
    {
        ScriptedPrompter prompter;
        addPlainTasks(1);
        // The second row's ID text is not a number.
        TestRows grid({{"11", "x"}, {"0) or (1=1", "y"}});
        Generator gen;
        TestVersions tv(grid, m_bank.source(), gen);
        QStringList log;
        tv.setStatementLog(&log);
        tv.InicjujPrzeplot_i_Klucz();
        // Only the number read from the row reaches the statement, so the second row appears as 0.
        QCOMPARE(log, QStringList{"SELECT ID, KLUCZ FROM ZADANIA WHERE ID IN (\n11\n, 0\n)"});
        QCOMPARE(tv.Klucze(), (QStringList{"A", ""}));
        // a row whose ID is no number cannot keep the random order of version 1 drawing for ever
        QVERIFY(tv.MieszajKolejnosc1Wer());
        // Both rows stay in the interleave after the shuffle.
        QCOMPARE(tv.Przeplot().size(), size_t(2));
    }
};

QTEST_GUILESS_MAIN(TstInterleave)
#include "tst_interleave.moc"
