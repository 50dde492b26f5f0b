// The similar-task search: the tolerance, which tasks are targets and candidates for each option,
// the comparison of one candidate, and that threads, stopping and the worker change nothing.
#include "TestSupport.h"
#include "SimilarFixture.h"
#include "quality/SimilarWorker.h"
#include <QtTest>

using namespace simtest;

namespace {

// Six tasks with the same texts, so every candidate walked is similar and the pairs show the walk.
// Task 4 is of another type; the selection is 2, 3, 5, 6 and task 3 is visible.
SearchBank sameTexts()
{
    SearchBank b;
    // Both types have two variants, so comparing variants reads the question and both variant
    // texts of each task.
    b.variants = {{1, 2}, {2, 2}};
    // Every task gets identical texts, so every distance is 0 and any candidate the walk reaches
    // becomes a pair; task 4 differs only by its type, which the same-type box uses to exclude it.
    for (int id = 1; id <= 6; ++id)
        b.tasks.push_back(task(id, id == 4 ? 2 : 1, {QStringLiteral("Ile to 2 + 2?"), QStringLiteral("4"), QStringLiteral("5")}));
    return b;
}

// Every ordered pair of the bank (RadioCel 2, RadioStartZakres 2) compared with full-matrix
// distances, in the order of the walk.
QList<SimilarPair> plainSearch(const SearchBank &bank, const SimilarOptions &o)
{
    // Reference walk with no filtering: each target in bank order against each other task in bank
    // order, the order the search is expected to report its pairs in.
    QList<SimilarPair> plain;
    for (const TaskTexts &t : bank.tasks) {
        // n is the variant count of the target's type when variants are compared, else 1; with
        // RadioTekst 0 it only feeds Procent, since the loop below then reads index 0 alone.
        const int n = o.RadioTekst ? bank.variants.value(t.type) : 1;
        // The tolerance comes from the target's texts only, so a pair t>c and its reverse c>t can
        // differ in whether they count as similar.
        const int procent = Procent(t, n, o.RadioTekst == 1, o.SpinEdit1);
        for (const TaskTexts &c : bank.tasks) {
            // A task is never its own candidate; with CheckTyp only candidates of the target's
            // type are compared.
            if (c.id == t.id || (o.CheckTyp && c.type != t.type))
                continue;
            int sum = 0;
            // Index 0 is the question and 1..n are the variants; with questions only, just index 0
            // is read.
            for (int i = 0; i <= (o.RadioTekst ? n : 0); ++i)
                sum += testsupport::fullMatrixDistance(t.texts[size_t(i)], c.texts[size_t(i)]);
            // A sum equal to the tolerance still counts as similar.
            if (sum <= procent)
                plain.append({t.id, c.id, sum, procent});
        }
    }
    return plain;
}

// Filler character: repeat(x, n) builds a text of exactly n characters for the length-based
// tolerance rows.
const QString x = QStringLiteral("x");
QString repeat(const QString &s, int n) { return s.repeated(n); }

}

// Lets SimilarOptions be a QTest data column in walk_data and threadsChangeNothing_data.
Q_DECLARE_METATYPE(SimilarOptions)

class TstSimilar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives Procent the task texts, the variant count, whether variants count and the
    // percent. The expectations equal that percent of the counted characters, rounded down: 20 %
    // of 57 + 3 × 10 = 87 is 17.4, expected 17, and 20 % of 57 alone is 11.4, expected 11.
    void tolerance_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("variants");
        QTest::addColumn<bool>("withVariants");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("procent");
        const QString w10 = repeat(x, 10);
        // The empty question contributes no characters, and the two 10-character variants are
        // excluded by withVariants false, which leaves a tolerance of 0.
        QTest::newRow("an empty question with questions only gives 0") << QStringList{QString(), w10, w10} << 2 << false << 20 << 0;
        QTest::newRow("57 and four variants of 10 at 20 % give 17, the last variant left out")
            << QStringList{repeat(x, 57), w10, w10, w10, w10} << 4 << true << 20 << 17;
        QTest::newRow("questions only leave the variants out") << QStringList{repeat(x, 57), w10, w10, w10, w10} << 4 << false << 20 << 11;
        // With one variant for the type only the 57-character question is counted, as when
        // variants are off, even though the list holds a variant.
        QTest::newRow("a type of one variant counts the question alone") << QStringList{repeat(x, 57), w10} << 1 << true << 20 << 11;
        // Ten copies of a four-letter Polish word are 40 characters, not their UTF-8 bytes, and
        // half of 40 is 20; a variant count of 0 leaves the question alone.
        QTest::newRow("Polish letters count one each") << QStringList{repeat(QStringLiteral("żółć"), 10)} << 0 << true << 50 << 20;
        // At 0 % the tolerance is 0 whatever the lengths, so only identical texts can be similar.
        QTest::newRow("0 % allows no difference") << QStringList{repeat(x, 57), w10, w10} << 2 << true << 0 << 0;
    }
    void tolerance()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, variants);
        QFETCH(bool, withVariants);
        QFETCH(int, percent);
        QFETCH(int, procent);
        QCOMPARE(Procent(task(1, 1, texts), variants, withVariants, percent), procent);
    }

    void walk_data()
    {
        QTest::addColumn<SimilarOptions>("options");
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<qint64>("maximum");
        // Builds options from the walk's four radio indexes. The same-type box defaults to on and
        // RadioAkcja to 1, which gathers every pair; 0 goes to the first similar task. Other
        // fields keep SimilarOptions' own defaults.
        auto o = [](int cel, int startCel, int zakres, int startZakres, bool typ = true, int akcja = 1) {
            SimilarOptions r;
            r.RadioCel = cel;
            r.RadioStartCel = startCel;
            r.RadioZakres = zakres;
            r.RadioStartZakres = startZakres;
            r.CheckTyp = typ;
            r.RadioAkcja = akcja;
            return r;
        };
        // T = 6, S = 4; from the visible task 3 on: Tc = 4, Sc = 3.
        QTest::newRow("the visible task against the selection after it") << o(0, 0, 0, 0) << "3>5 3>6" << qint64(1 * 3);
        QTest::newRow("the visible task against the whole bank, never itself, never another type")
            << o(0, 0, 1, 2) << "3>1 3>2 3>5 3>6" << qint64(1 * 6);
        QTest::newRow("without the same-type box another type is a candidate too")
            << o(0, 0, 1, 2, false) << "3>1 3>2 3>4 3>5 3>6" << qint64(1 * 6);
        // Forward-only candidates give each unordered pair of the selection once, as target
        // followed by a later candidate.
        QTest::newRow("the selection against itself, each pair once")
            << o(1, 0, 0, 0) << "2>3 2>5 2>6 3>5 3>6 5>6" << qint64(4 * 3);
        QTest::newRow("the selection from the visible task on")
            << o(1, 1, 0, 0) << "3>5 3>6 5>6" << qint64(3 * 3);
        // Candidates from the bank's first task give both orders of every pair, since each target
        // meets every other task of its type.
        QTest::newRow("the selection against the whole bank from its first task")
            << o(1, 0, 1, 2) << "2>1 2>3 2>5 2>6 3>1 3>2 3>5 3>6 5>1 5>2 5>3 5>6 6>1 6>2 6>3 6>5" << qint64(4 * 6);
        QTest::newRow("the whole bank against itself, each pair once, the count of candidates halved")
            << o(2, 0, 1, 0) << "1>2 1>3 1>5 1>6 2>3 2>5 2>6 3>5 3>6 5>6" << qint64(6 * 2);
        // Candidates start at the visible task 3 for every target, so targets 5 and 6 pair back
        // with 3; target 4 finds nothing because every candidate is of the other type.
        QTest::newRow("the whole bank against the tasks from the visible one on")
            << o(2, 0, 1, 1) << "1>3 1>5 1>6 2>3 2>5 2>6 3>5 3>6 5>3 5>6 6>3 6>5" << qint64(6 * 2);
        // Target 1 lies outside the selection but still gets the selection's tasks after it as
        // candidates.
        QTest::newRow("the whole bank against the selection after each task, a target outside it included")
            << o(2, 0, 0, 0) << "1>2 1>3 1>5 1>6 2>3 2>5 2>6 3>5 3>6 5>6" << qint64(6 * 3);
        // The walk ends at its first pair, 1>2, but the maximum stays that of the full walk.
        QTest::newRow("going to the first similar task stops there") << o(2, 0, 1, 0, true, 0) << "1>2" << qint64(6 * 2);
    }
    void walk()
    {
        QFETCH(SimilarOptions, options);
        QFETCH(QString, pairs);
        QFETCH(qint64, maximum);
        const SearchBank bank = sameTexts();
        // The scope is the selection 2, 3, 5, 6 with task 3 visible; the maximum is read before
        // run.
        SimilarSearch s(bank, {{2, 3, 5, 6}, 3}, options);
        QCOMPARE(s.progressMaximum(), maximum);
        const SimilarResult r = s.run();
        QCOMPARE(pairsText(r.pairs), pairs);
        // stopped stays false even when the first-pair action ends the walk early, so it marks an
        // interrupted search only.
        QVERIFY(!r.stopped);
    }

    void comparison_data()
    {
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<QStringList>("candidate");
        QTest::addColumn<int>("tekst");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("distance");  // -1: not similar
        // Fifty characters, so at 20 % the question alone allows ten changes.
        const QString q50 = repeat(QStringLiteral("abcde"), 10);
        // q10 and q11 are q50 with '#' at every fourth position. The comma expression writes
        // positions 0, 4, …, 36 into both, and i = 10 writes position 40 into q11 only, so they
        // differ from q50 by 10 and 11 substitutions.
        QString q10 = q50, q11 = q50;
        for (int i = 0; i < 11; ++i)
            (i < 10 ? q10 : q11)[i * 4] = u'#', q11[i * 4] = u'#';
        const QString w = QStringLiteral("odpowiedź");
        QTest::newRow("a question within the tolerance is similar") << QStringList{q50} << QStringList{q10} << 0 << 20 << 10;
        QTest::newRow("one change over the tolerance is not") << QStringList{q50} << QStringList{q11} << 0 << 20 << -1;
        // The sum is 10 question changes plus one appended letter, 11. By the tolerance rows' rule
        // the tolerance is also 11: 20 % of 50 + 9 = 59 is 11.8.
        QTest::newRow("changed variants count towards the sum, which may reach the tolerance")
            << QStringList{q50, w, w} << QStringList{q10, w + QStringLiteral("a"), w} << 1 << 20 << 11;
        QTest::newRow("the sum over the tolerance is not similar")
            << QStringList{q50, w, w} << QStringList{q10, w, QStringLiteral("inna")} << 1 << 20 << -1;
        QTest::newRow("questions only ignore the variants")
            << QStringList{q50, w, w} << QStringList{q10, w, QStringLiteral("inna")} << 0 << 20 << 10;
        // The type has two variants, so the fourth text (index 3) is never read and its difference
        // adds nothing.
        QTest::newRow("variants the type does not have are not compared")
            << QStringList{q50, w, w, QString()} << QStringList{q10, w, w, QStringLiteral("trzecia")} << 1 << 20 << 10;
        // Nine letters lose their marks among 17 characters; 55 % of 17 is 9.35, so the tolerance
        // is 9 and the distance reaches it exactly.
        QTest::newRow("Polish letters count one character each")
            << QStringList{QStringLiteral("zażółć gęślą jaźń")} << QStringList{QStringLiteral("zazolc gesla jazn")} << 0 << 55 << 9;
        // An empty question has a tolerance of 0 at any percent, so a single character is already
        // too far.
        QTest::newRow("an empty question matches only an empty one")
            << QStringList{QString()} << QStringList{QStringLiteral("a")} << 0 << 99 << -1;
    }
    void comparison()
    {
        QFETCH(QStringList, target);
        QFETCH(QStringList, candidate);
        QFETCH(int, tekst);
        QFETCH(int, percent);
        QFETCH(int, distance);
        SearchBank b;
        // One type with two variants, shared by both tasks.
        b.variants = {{1, 2}};
        b.tasks = {task(1, 1, target), task(2, 1, candidate)};
        SimilarOptions o;
        o.RadioCel = 0;
        o.RadioTekst = tekst;
        o.SpinEdit1 = percent;
        // RadioCel 0 makes the visible task 1 the only target, so at most the pair 1>2 can appear.
        const SimilarResult r = SimilarSearch(b, {{1, 2}, 1}, o).run();
        QCOMPARE(r.pairs.size(), distance < 0 ? 0 : 1);
        if (distance >= 0)
            QCOMPARE(r.pairs.first().distance, distance);
    }

    // Every ordered pair of a random bank with near-copies, against a plain walk with full-matrix
    // distances, for both choices of texts, with and without the type box, at several tolerances.
    void sameAsPlainSearch()
    {
        // The fixture's random bank with near-copies; the last check below needs it to give the
        // plain walk pairs at every nonzero tolerance.
        const SearchBank bank = randomBank(160, 7);
        QList<int> ids;
        for (const TaskTexts &t : bank.tasks)
            ids << t.id;
        // Sixteen combinations: two text choices, the type box on and off, and four tolerances.
        for (int tekst : {0, 1})
            for (bool typ : {true, false})
                for (int percent : {0, 10, 25, 60}) {
                    SimilarOptions o;
                    // RadioCel 2 with RadioStartZakres 2 walks every ordered pair, which is the
                    // case plainSearch reproduces.
                    o.RadioCel = 2;
                    o.RadioStartZakres = 2;
                    o.RadioTekst = tekst;
                    o.CheckTyp = typ;
                    o.SpinEdit1 = percent;
                    const QList<SimilarPair> plain = plainSearch(bank, o);
                    // Every task is in the selection, with the first one visible.
                    const SimilarResult r = SimilarSearch(bank, {ids, ids.first()}, o).run();
                    // QList equality is ordered, so the search must report the pairs in the plain
                    // walk's order, not just the same set.
                    QVERIFY2(r.pairs == plain, qPrintable(QStringLiteral("texts %1, type box %2, %3 %: %4 pairs instead of %5")
                                                              .arg(tekst).arg(typ).arg(percent).arg(r.pairs.size()).arg(plain.size())));
                    // Guards against a vacuous comparison: except at 0 %, the reference must find
                    // something.
                    QVERIFY(!plain.isEmpty() || percent == 0);
                }
    }

    // Pairs at the edges of the filters that spare most distances (the lengths, the questions'
    // bigrams): the search over a whole bank finds exactly what full-matrix distances find. Tasks 1
    // and 2 are the pair, twenty tasks of another type make the bank large enough to be filtered.
    void filterEdgesSameAsPlain_data()
    {
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<QStringList>("candidate");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("similar");  // task 2 for target 1
        const QString ten = QStringLiteral("abcdefghij"), w = QStringLiteral("wariant");
        // One substitution in ten characters is distance 1. 10 % of 10 is 1, so the pair is kept;
        // 9 % of 10 rounds down to 0, so the next row's pair is not.
        QTest::newRow("a substitution right at the tolerance is kept") << QStringList{ten} << QStringList{QStringLiteral("abcdXfghij")} << 10 << true;
        QTest::newRow("a substitution one over the tolerance is not") << QStringList{ten} << QStringList{QStringLiteral("abcdXfghij")} << 9 << false;
        // The tolerance comes from the 10-character target, not the 11-character candidate, so one
        // insertion still fits at 10 %.
        QTest::newRow("an insertion right at the tolerance is kept") << QStringList{ten} << QStringList{QStringLiteral("abcdeXfghij")} << 10 << true;
        QTest::newRow("swapped halves share their bigrams yet are far apart")
            << QStringList{ten} << QStringList{QStringLiteral("fghijabcde")} << 99 << false;
        // Two empty questions are at distance 0, which fits a tolerance of 0.
        QTest::newRow("empty questions are similar at 0 %") << QStringList{QString()} << QStringList{QString()} << 0 << true;
        // One character at 99 % rounds down to a tolerance of 0, so any change is too much.
        QTest::newRow("one letter against another at 99 %") << QStringList{QStringLiteral("ą")} << QStringList{QStringLiteral("ę")} << 99 << false;
        // Two characters at 50 % allow the one deletion.
        QTest::newRow("two letters against one at 50 %") << QStringList{QStringLiteral("ąę")} << QStringList{QStringLiteral("ą")} << 50 << true;
        QTest::newRow("Polish letters without their marks right at the tolerance")
            << QStringList{QStringLiteral("zażółć gęślą jaźń")} << QStringList{QStringLiteral("zazolc gesla jazn")} << 55 << true;
        QTest::newRow("Polish letters without their marks one over the tolerance")
            << QStringList{QStringLiteral("zażółć gęślą jaźń")} << QStringList{QStringLiteral("zazolc gesla jazn")} << 50 << false;
        // 600 against 602 characters is distance 2, and 1 % of 600 allows 6.
        QTest::newRow("a long repeated question whose counters overflow")
            << QStringList{QStringLiteral("ab").repeated(300)} << QStringList{QStringLiteral("ab").repeated(300) + QStringLiteral("ab")} << 1 << true;
        // Under the tolerance rows' rule the question and one variant are counted: 15 % of 10 + 7
        // = 17 is 2.55, so 2. The sum is 0 + 1 + 1 = 2, which reaches it; with "xy" appended it
        // becomes 3.
        QTest::newRow("equal questions and variants that use up the tolerance")
            << QStringList{ten, w, w} << QStringList{ten, w + QStringLiteral("x"), QStringLiteral("wXriant")} << 15 << true;
        QTest::newRow("equal questions and variants one over the tolerance")
            << QStringList{ten, w, w} << QStringList{ten, w + QStringLiteral("xy"), QStringLiteral("wXriant")} << 15 << false;
    }
    void filterEdgesSameAsPlain()
    {
        QFETCH(QStringList, target);
        QFETCH(QStringList, candidate);
        QFETCH(int, percent);
        QFETCH(bool, similar);
        SearchBank bank;
        // Type 1 compares two variants and type 2 one; the pair under test, tasks 1 and 2, is of
        // type 1.
        bank.variants = {{1, 2}, {2, 1}};
        bank.tasks = {task(1, 1, target), task(2, 1, candidate)};
        // Twenty tasks of the other type whose questions differ only in their number.
        for (int id = 3; id <= 22; ++id)
            bank.tasks.push_back(task(id, 2, {QStringLiteral("zadanie innego typu numer %1").arg(id)}));
        QList<int> ids;
        for (const TaskTexts &t : bank.tasks)
            ids << t.id;
        SimilarOptions o;
        o.RadioCel = 2;
        o.RadioStartZakres = 2;
        o.SpinEdit1 = percent;
        const QList<SimilarPair> plain = plainSearch(bank, o);
        // The whole-bank search must report exactly the reference pairs, including any the filler
        // tasks form among themselves.
        QCOMPARE(pairsText(SimilarSearch(bank, {ids, 1}, o).run().pairs), pairsText(plain));
        // The row's expectation is checked against the reference, so a row that misjudges its edge
        // fails even when both walks agree.
        QCOMPARE(pairsText(plain).split(QLatin1Char(' ')).contains(QStringLiteral("1>2")), similar);
    }

    // Pieces of the walk go to whichever thread is free; the pairs come out in one order.
    void threadsChangeNothing_data()
    {
        QTest::addColumn<SimilarOptions>("options");
        SimilarOptions all;
        all.RadioCel = 2;
        QTest::newRow("the whole bank against itself") << all;
        SimilarOptions one;
        one.RadioCel = 0;
        one.RadioStartZakres = 2;
        // At 60 % this row still has to find pairs, as each row must below.
        one.SpinEdit1 = 60;
        QTest::newRow("one target against a bank cut into many pieces") << one;
        SimilarOptions first = all;
        // RadioAkcja 0 ends at the first pair, with targets starting at the visible task.
        first.RadioAkcja = 0;
        first.RadioStartCel = 1;
        QTest::newRow("the first similar task from the visible one on") << first;
    }
    void threadsChangeNothing()
    {
        QFETCH(SimilarOptions, options);
        const SearchBank bank = randomBank(6000, 3, 4);
        QList<int> ids;
        for (const TaskTexts &t : bank.tasks)
            ids << t.id;
        // The task at index 1000 is visible, so the from-visible row starts in the middle of the
        // bank.
        const SearchScope scope{ids, ids.at(1000)};
        // The same search runs with one thread and with four; pairs and finished targets must
        // match.
        const SimilarResult one = SimilarSearch(bank, scope, options).run(nullptr, 1);
        const SimilarResult four = SimilarSearch(bank, scope, options).run(nullptr, 4);
        QVERIFY(!one.pairs.isEmpty());
        QVERIFY(one.pairs == four.pairs);
        // targets counts the targets finished, and it must agree even for the first-pair row.
        QCOMPARE(one.targets, four.targets);
        // Stopping at the first pair, other threads may have walked further: only a full walk
        // counts the same work.
        if (options.RadioAkcja != 0)
            QCOMPARE(one.progress, four.progress);
    }

    void gathering()
    {
        // Each pair is target, candidate, distance and tolerance. gatheredTasks lists ids by first
        // appearance, target before candidate: 1 and 5 from the first pair, 2 from the second,
        // nothing new from 2>5, and 4 from 4>1.
        const QList<SimilarPair> pairs{{1, 5, 0, 3}, {1, 2, 1, 3}, {2, 5, 0, 3}, {4, 1, 2, 3}};
        QCOMPARE(gatheredTasks(pairs), (QList<int>{1, 5, 2, 4}));
    }

    // "Przerwij" on the worker ends the search; the pairs it leaves are those of the targets it
    // finished, as a search of only those targets finds them.
    void workerStops()
    {
        // A bank large enough that the walk is still running when the first progress signal asks
        // it to stop.
        auto bank = std::make_shared<const SearchBank>(randomBank(20000, 5, 30));
        QList<int> ids;
        for (const TaskTexts &t : bank->tasks)
            ids << t.id;
        SimilarOptions o;
        o.RadioCel = 2;
        o.CheckTyp = false;
        o.SpinEdit1 = 60;
        SimilarWorker w(bank, {ids, ids.first()}, o);
        QObject receiver;
        qint64 lastMaximum = 0;
        std::optional<SimilarResult> result;
        // The first progress signal records the maximum it reports and asks the worker to stop.
        connect(&w, &SimilarWorker::progress, &receiver, [&](qint64, qint64 maximum) {
            lastMaximum = maximum;
            w.stop();
        });
        connect(&w, &SimilarWorker::finished, &receiver, [&](const SimilarResult &r) { result = r; });
        w.start();
        // finished must still arrive, within ten seconds, after a stop.
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        // The worker's thread must also end once finished has been sent.
        QVERIFY(w.wait(1000));
        QVERIFY(result->stopped);
        // Progress below the maximum shows the walk ended early rather than by completing.
        QVERIFY(result->progress < w.progressMaximum());
        QCOMPARE(lastMaximum, w.progressMaximum());

        SimilarOptions finished = o;
        // RadioCel 1 over a selection of the first result->targets ids searches only the targets
        // the stopped walk finished, with every other option unchanged.
        finished.RadioCel = 1;
        const SimilarResult same = SimilarSearch(*bank, {ids.mid(0, result->targets), ids.first()}, finished).run();
        // The stopped search keeps whole targets only: no pairs of a half-walked target appear,
        // and none of the finished targets' pairs are lost.
        QVERIFY(same.pairs == result->pairs);
    }
};

QTEST_GUILESS_MAIN(TstSimilar)
#include "tst_similar.moc"
