// The chart of correct-answer letters: bar heights rounded halves to even, places of bars,
// letters and lines.
#include "testbuild/ChartRule.h"
#include <QtTest>

using namespace pyt::testbuild;

using Counts = std::array<int, 10>;
// Registers the array of ten counts so QFETCH can carry it in test data.
Q_DECLARE_METATYPE(Counts)

class TestChartRule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives one count per letter, the number of letters to draw and the panel height. A
    // bar is its share of the largest count times h, rounded half to even, plus a floor of 2: 1 of
    // 8 gives 12.5, rounded to 12, plus 2 is 14.
    void barHeights_data()
    {
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<int>("letters");
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<QList<int>>("heights");
        // h = 131 − 31 = 100.
        QTest::newRow("1 of 8: 12.5 rounds to 12") << Counts{1, 8} << 2 << 131 << QList<int>{14, 102};
        QTest::newRow("3 of 8: 37.5 rounds to 38") << Counts{3, 8} << 2 << 131 << QList<int>{40, 102};
        QTest::newRow("5 of 8: 62.5 rounds to 62") << Counts{5, 8, 0} << 3 << 131 << QList<int>{64, 102, 2};
        QTest::newRow("no task: a floor of 2") << Counts{} << 4 << 131 << QList<int>{2, 2, 2, 2};
        // The undrawn count of 9 still sets the scale: 3 of 9 gives 33.3, rounded to 33, plus 2 is
        // 35.
        QTest::newRow("letters beyond MaksDyst not drawn") << Counts{3, 3, 3, 3, 9} << 4 << 131
                                                          << QList<int>{35, 35, 35, 35};
    }
    void barHeights()
    {
        QFETCH(Counts, counts);
        QFETCH(int, letters);
        QFETCH(int, panelHeight);
        QFETCH(QList<int>, heights);
        const ChartLayout c = chartLayout(counts, letters, panelHeight, 200);
        QList<int> got;
        for (const ChartBar &b : c.bars)
            got << b.bar.height();
        QCOMPARE(got, heights);
    }

    void placesAndLines()
    {
        // Four bars of 3 after balancing 12 tasks: the tallest is the last of the equal ones.
        const ChartLayout c = chartLayout(Counts{3, 3, 3, 3}, 4, 131, 200);
        // tallest is counted from 0: index 3 is the fourth bar, the last of the four equal ones,
        // and bar 3 is lettered D.
        QCOMPARE(c.tallest, 3);
        QCOMPARE(c.bars[1].bar, QRect(17, 15, 9, 102));   // 13 + 100 + 4 − 102
        QCOMPARE(c.bars[1].label.topLeft(), QPoint(18, 117));
        QCOMPARE(c.bars[3].letter, 'D');
        QCOMPARE(c.baseLine, QLine(55, 115, 180, 115));
        QCOMPARE(c.zeroText, QPoint(180, 110));
        QCOMPARE(c.topLine, QLine(55, 14, 180, 14));
        QCOMPARE(c.countText, QPoint(180, 9));
        // With no letters there is no tallest bar, which is reported as -1.
        QCOMPARE(chartLayout(Counts{}, 0, 131, 200).tallest, -1);
    }
};

QTEST_APPLESS_MAIN(TestChartRule)
#include "tst_chart_rule.moc"
