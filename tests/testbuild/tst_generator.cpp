// The generator, checked against values worked out from S := S × 134775813 + 1 (mod 2^32) and
// Random(n) = floor(S × n / 2^32); the key bit sets; the count of a test's grid.
#include "testbuild/Generator.h"
#include "testbuild/TestGrid.h"
#include "testbuild/TestVersions.h"
#include <QtTest>

using namespace pyt::testbuild;

class TstGenerator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row lists the states after four successive draws. Seed 0 first moves to 0 × 134775813 +
    // 1 = 1, so the row for seed 1 is the row for seed 0 shifted by one draw.
    void firstStates_data()
    {
        QTest::addColumn<qint32>("seed");
        QTest::addColumn<QList<quint32>>("states");
        // seed 1: 1 × 134775813 + 1 = 134775814; seed −1: 2^32 − 134775813 + 1 = 4160191484
        QTest::newRow("0") << 0 << QList<quint32>{1u, 134775814u, 3698175007u, 870078620u};
        QTest::newRow("1") << 1 << QList<quint32>{134775814u, 3698175007u, 870078620u, 1172187917u};
        QTest::newRow("12345") << 12345 << QList<quint32>{1655067934u, 1242767767u, 342459380u, 2377737157u};
        QTest::newRow("-1") << -1 << QList<quint32>{4160191484u, 866343917u, 2231304098u, 567969323u};
    }
    void firstStates()
    {
        QFETCH(qint32, seed);
        QFETCH(QList<quint32>, states);
        Generator g;
        g.seed(seed);
        // The seed is stored unchanged, so seed −1 reads back through the quint32 cast as 2^32 −
        // 1.
        QCOMPARE(g.state(), quint32(seed));
        for (quint32 expected : states) {
            // Random(1) is 0 for every state because S × 1 / 2^32 stays below 1. The loop
            // therefore checks only how the state advances.
            QCOMPARE(g.Random(1), 0);
            QCOMPARE(g.state(), expected);
        }
    }

    void randomOfN_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        // Each row draws once from seed 12345, so S = 1655067934 every time.
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("2") << 2 << 0;           // 1655067934 × 2 < 2^32
        QTest::newRow("3") << 3 << 1;           // 4965203802 >> 32
        QTest::newRow("10") << 10 << 3;         // 16550679340 >> 32
        QTest::newRow("200") << 200 << 77;      // 331013586800 >> 32
        // 1655067934 × 2147483647 needs far more than 32 bits, so this row holds only if the
        // product is formed at 64-bit width before the shift.
        QTest::newRow("2^31-1") << 2147483647 << 827533966;
    }
    void randomOfN()
    {
        QFETCH(int, n);
        QFETCH(int, expected);
        Generator g;
        g.seed(12345);
        QCOMPARE(g.Random(n), expected);
    }

    void sequenceOfDraws()
    {
        // Successive draws from 12345 with different ranges, as the interleave and shuffles mix them.
        Generator g;
        g.seed(12345);
        QList<int> got;
        for (int n : {1, 2, 3, 10, 100, 200})
            got << g.Random(n);
        // Each draw advances the state before scaling. The fourth draw reaches 2377737157, the
        // fourth state from seed 12345 listed above, and 2377737157 × 10 >> 32 gives 5.
        QCOMPARE(got, (QList<int>{0, 0, 0, 5, 63, 68}));
    }

    void reseedUsesTheInjectedClock()
    {
        // Clock::fixed supplies two readings. The first seeds the state on reseed, and the second
        // is what msecsSinceMidnight reports.
        Generator g(0, Clock::fixed(0x1234567800000777ull, 4711));
        g.reseedFromClock();
        QCOMPARE(g.state(), 0x777u);  // the low 32 bits only
        QCOMPARE(g.msecsSinceMidnight(), 4711);
    }

    void keyMask_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mask");
        // Letters A to J map to bits 0 to 9, so an empty key has no bits set.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("A") << "A" << 1;
        // J is the tenth letter, so it sets bit 9, which is 512.
        QTest::newRow("J") << "J" << 512;
        QTest::newRow("ACJ") << "ACJ" << (1 | 4 | 512);
        QTest::newRow("order does not matter") << "CA" << 5;
        // A repeated letter must not become the next letter (A + A would read as B).
        QTest::newRow("repeated") << "AA" << 1;
        // The lowercase a, the comma, the space, K and the hyphen are all skipped, which leaves C
        // alone as bit 2, that is 4.
        QTest::newRow("outside A-J ignored") << "a, K-C" << 4;
    }
    void keyMask()
    {
        QFETCH(QString, key);
        QFETCH(int, mask);
        QCOMPARE(KluczNaMaske(key), mask);
    }

    void setSize()
    {
        // IleWZbiorze counts set bits, but only those at positions 1 to 10.
        QCOMPARE(IleWZbiorze(0), 0);
        QCOMPARE(IleWZbiorze(1u << 1 | 1u << 10), 2);
        QCOMPARE(IleWZbiorze(1u << 0 | 1u << 11), 0);  // only members 1 … 10 count
    }

    // An empty TestRows still holds one blank row. Appending fills that row first instead of
    // adding a second one, and removing the last ID leaves the blank row behind.
    void gridCount()
    {
        TestRows g;
        QCOMPARE(g.rowCount(), 1);
        QCOMPARE(g.ilewGridzie(), 0);
        g.append(QStringLiteral("17"));
        QCOMPARE(g.rowCount(), 1);
        QCOMPARE(g.ilewGridzie(), 1);
        g.append(QStringLiteral("5"));
        // Removing row 1 shifts the "5" row up into its place.
        g.remove(1);
        QCOMPARE(g.ilewGridzie(), 1);
        QCOMPARE(g.idNumber(1), 5);
        g.remove(1);
        QCOMPARE(g.ilewGridzie(), 0);
        QCOMPARE(g.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TstGenerator)
#include "tst_generator.moc"
