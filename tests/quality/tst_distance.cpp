// The bounded edit distance against the plain full-matrix one, on random pairs of texts: the value
// whenever it is within the ceiling, "over" whenever it is not.
#include "TestSupport.h"
#include "quality/BoundedDistance.h"
#include <QtTest>
#include <random>

using pyt::quality::TextPattern;

namespace {

class Random {
public:
    explicit Random(quint32 seed) : m_rng(seed) {}
    int upTo(int n) { return int(m_rng() % quint32(n)); }
    // Lengths around the block edges now and then; mostly short, up to 2 000.
    int length()
    {
        static const int edges[] = {0, 1, 63, 64, 65, 127, 128, 129, 191, 192};
        switch (upTo(4)) {
        case 0: return edges[upTo(int(std::size(edges)))];
        case 1: return upTo(2001);
        default: return upTo(200);
        }
    }
    QString text(const QString &alphabet, int length)
    {
        QString s;
        for (int i = 0; i < length; ++i)
            s += alphabet[upTo(int(alphabet.size()))];
        return s;
    }
    // A few edits of s, or a text of its own.
    QString relative(const QString &alphabet, QString s)
    {
        if (upTo(4) == 0)
            return text(alphabet, length());
        const int edits = upTo(std::max(1, int(s.size()) / (1 + upTo(20))) + 1);
        for (int e = 0; e < edits; ++e) {
            const int at = upTo(int(s.size()) + 1);
            const QChar c = alphabet[upTo(int(alphabet.size()))];
            switch (upTo(3)) {
            case 0: if (at < s.size()) s[at] = c; break;
            case 1: s.insert(at, c); break;
            default: if (at < s.size()) s.remove(at, 1); break;
            }
        }
        return s;
    }

private:
    std::mt19937 m_rng;
};

}

class TstDistance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void agreesWithFullMatrix_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("two letters") << QStringLiteral("ab") << 11u;
        QTest::newRow("four letters") << QStringLiteral("acgt") << 12u;
        QTest::newRow("sixty letters, Polish ones among them")
            << QStringLiteral("abcdefghijklmnoprstuwyzABCDEFGHIJKLMNOPRSTUWYZąćęłńóśźżĄĆĘŁŃÓŚŹŻ .,?") << 13u;
    }
    void agreesWithFullMatrix()
    {
        QFETCH(QString, alphabet);
        QFETCH(quint32, seed);
        Random r(seed);
        TextPattern p;
        int within = 0, over = 0;
        for (int pair = 0; pair < 1200; ++pair) {
            const QString a = r.text(alphabet, r.length());
            const QString b = r.relative(alphabet, a);
            const int exact = testsupport::fullMatrixDistance(a, b);
            // Tolerances of 0 … 99 % of the pattern, and now and then a ceiling right at the distance.
            const int bound = r.upTo(3) == 0 ? std::max(0, exact - 1 + r.upTo(3)) : r.upTo(100) * int(a.size()) / 100;
            p.assign(a);
            const int got = p.distance(b, bound);
            if (exact <= bound) {
                ++within;
                QVERIFY2(got == exact, qPrintable(QStringLiteral("lengths %1, %2, bound %3: %4 instead of %5")
                                                      .arg(a.size()).arg(b.size()).arg(bound).arg(got).arg(exact)));
            } else {
                ++over;
                QVERIFY2(got == bound + 1, qPrintable(QStringLiteral("lengths %1, %2, bound %3, distance %4: %5")
                                                          .arg(a.size()).arg(b.size()).arg(bound).arg(exact).arg(got)));
            }
        }
        // Both answers were put to the test many times.
        QVERIFY(within > 200);
        QVERIFY(over > 200);
    }

    // One pattern serves many texts; a new text replaces the old one entirely.
    void patternReused()
    {
        TextPattern p;
        p.assign(u"zażółć gęślą jaźń");
        QCOMPARE(p.distance(u"zazolc gesla jazn", 20), 9);
        QCOMPARE(p.distance(u"", 20), 17);
        p.assign(u"kot");
        QCOMPARE(p.distance(u"kat", 5), 1);
        QCOMPARE(p.distance(u"żółw", 5), 4);
        p.assign(u"");
        QCOMPARE(p.distance(u"abc", 3), 3);
        QCOMPARE(p.distance(u"abc", 2), 3);
    }
};

QTEST_GUILESS_MAIN(TstDistance)
#include "tst_distance.moc"
