// The bounded edit distance against the plain full-matrix one, on random pairs of texts: the value
// whenever it is within the ceiling, "over" whenever it is not. The bigram bound that filters pairs
// before it: never above the full-matrix distance.
#include "TestSupport.h"
#include "quality/BoundedDistance.h"
#include "quality/GramProfile.h"
#include <QtTest>
#include <random>

using pyt::quality::GramProfiles;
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

    // Random pairs as above: the bound never exceeds the distance, and it often proves more than
    // the difference of the lengths does.
    void gramBoundBelowDistance_data() { agreesWithFullMatrix_data(); }
    void gramBoundBelowDistance()
    {
        QFETCH(QString, alphabet);
        QFETCH(quint32, seed);
        Random r(seed);
        std::vector<QString> texts;
        for (int pair = 0; pair < 600; ++pair) {
            texts.push_back(r.text(alphabet, r.length() / 2));
            texts.push_back(r.relative(alphabet, texts.back()));
        }
        const GramProfiles profiles(std::vector<QStringView>(texts.begin(), texts.end()));
        int stronger = 0;
        for (int a = 0; a + 1 < int(texts.size()); a += 2) {
            const QString &s = texts[size_t(a)], &t = texts[size_t(a + 1)];
            const int exact = testsupport::fullMatrixDistance(s, t), bound = profiles.bound(a, a + 1);
            QVERIFY2(bound <= exact, qPrintable(QStringLiteral("lengths %1, %2: bound %3 above the distance %4")
                                                    .arg(s.size()).arg(t.size()).arg(bound).arg(exact)));
            stronger += bound > std::abs(s.size() - t.size());
        }
        QVERIFY(stronger > 100);
    }

    // Texts at the bound's edges: each step at its largest, the shortest texts, Polish letters, a
    // text whose counters overflow.
    void gramBoundEdges_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("bound");
        QTest::newRow("a substitution inside a text is found, the bound equals the distance")
            << QStringLiteral("abcdefghij") << QStringLiteral("abcdXfghij") << 1;
        QTest::newRow("an insertion inside a text is found") << QStringLiteral("abcdefghij") << QStringLiteral("abcdeXfghij") << 1;
        QTest::newRow("three substitutions apart from each other cost three")
            << QStringLiteral("abcdefghijklmno") << QStringLiteral("aXcdeXghijkXmno") << 3;
        QTest::newRow("swapped halves share all bigrams but one, the bound stays low")
            << QStringLiteral("abcdefghij") << QStringLiteral("fghijabcde") << 1;
        QTest::newRow("empty texts") << QString() << QString() << 0;
        QTest::newRow("one letter against none") << QStringLiteral("ą") << QString() << 1;
        QTest::newRow("two letters against one") << QStringLiteral("ąę") << QStringLiteral("ą") << 1;
        QTest::newRow("two letters swapped") << QStringLiteral("ąę") << QStringLiteral("ęą") << 1;
        QTest::newRow("Polish letters against their plain cousins are told apart letter by letter")
            << QStringLiteral("zażółć gęślą jaźń") << QStringLiteral("zazolc gesla jazn") << 8;
        QTest::newRow("a counter past 255 gives up the bound")
            << QStringLiteral("ab").repeated(300) << QStringLiteral("xy").repeated(300) << 0;
    }
    void gramBoundEdges()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, bound);
        const GramProfiles profiles({a, b});
        QCOMPARE(profiles.bound(0, 1), bound);
        QCOMPARE(profiles.bound(1, 0), bound);
        QVERIFY(bound <= testsupport::fullMatrixDistance(a, b));
    }
};

QTEST_GUILESS_MAIN(TstDistance)
#include "tst_distance.moc"
