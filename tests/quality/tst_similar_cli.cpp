// pytalnik-cli similar on a demo bank with planted near-copies, and demo-bank's planting itself.
#include "TestSupport.h"
#include <QProcess>
#include <QRegularExpression>

// Runs the command-line tool as a separate process against one demo bank, built in initTestCase
// and shared by every test.
class TstSimilarCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    QString m_bank;
    // Filled in initTestCase from demo-bank's report lines, in the order they are printed.
    QList<QPair<int, int>> m_copies;  // copy, original

    using Run = testsupport::CliRun;
    static Run cli(const QStringList &args) { return testsupport::runCli(args); }
    // target → candidate lines of the output; the summary line checked on the way.
    QList<QPair<int, int>> pairs(const Run &r, int targets)
    {
        // Malformed output yields the sentinel {-1, -1} and a wrong summary {-2, -2}; either makes
        // later comparisons and contains checks fail instead of passing on an empty list.
        QList<QPair<int, int>> result;
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The output needs at least the header and the summary, so empty stdout fails here.
        if (lines.size() < 2 || lines.first() != QStringLiteral("zadanie\tpodobne\todległość\ttolerancja"))
            return {{-1, -1}};
        // Every line between the header and the summary is one pair: target, candidate, distance
        // and tolerance.
        for (const QString &l : lines.mid(1, lines.size() - 2)) {
            const QStringList f = l.split(QLatin1Char('\t'));
            // A distance above its own tolerance is treated as malformed too.
            if (f.size() != 4 || f[2].toInt() > f[3].toInt())
                return {{-1, -1}};
            result.append({f[0].toInt(), f[1].toInt()});
        }
        // The summary must state the caller's expected target count and the number of pairs just
        // parsed.
        if (lines.last() != QStringLiteral("Sprawdzonych zadań: %1, par podobnych: %2").arg(targets).arg(result.size()))
            return {{-2, -2}};
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_bank = m_dir.filePath(QStringLiteral("demo.fdb"));
        // A fixed seed makes the bank reproducible, which plantingKeepsTheRestOfTheBank relies on
        // when it builds the same bank without copies.
        const Run r = cli({QStringLiteral("demo-bank"), m_bank, QStringLiteral("--tasks"), QStringLiteral("300"),
                           QStringLiteral("--near-copies"), QStringLiteral("12"), QStringLiteral("--seed"), QStringLiteral("4")});
        QCOMPARE(r.code, 0);
        static const QRegularExpression line(QStringLiteral("^Zadanie (\\d+) jest bliską kopią zadania (\\d+)$"),
                                             QRegularExpression::MultilineOption);
        // Each report line names a copy first and then its original.
        for (auto it = line.globalMatch(r.out); it.hasNext();) {
            const auto m = it.next();
            m_copies.append({m.captured(1).toInt(), m.captured(2).toInt()});
        }
        QCOMPARE(m_copies.size(), 12);
        // 300 tasks plus 12 copies give 312 tasks.
        QVERIFY(r.out.startsWith(QStringLiteral("Zadań: 312,")));
    }

    // Planting copies leaves the tasks before them as a bank made without them.
    void plantingKeepsTheRestOfTheBank()
    {
        const QString plain = m_dir.filePath(QStringLiteral("plain.fdb"));
        QCOMPARE(cli({QStringLiteral("demo-bank"), plain, QStringLiteral("--tasks"), QStringLiteral("300"), QStringLiteral("--seed"),
                      QStringLiteral("4")}).code, 0);
        const Run a = cli({QStringLiteral("similar"), plain, QStringLiteral("--variants")});
        const Run b = cli({QStringLiteral("similar"), m_bank, QStringLiteral("--variants")});
        // Only the plain run's code is checked; a failed run on the planted bank still fails the
        // comparison, because pairs' sentinel {-1, -1} survives the filter.
        QCOMPARE(a.code, 0);
        QList<QPair<int, int>> withoutCopies;
        // Without a target option every task is a target, hence 312 and 300 in the summaries;
        // pairs whose candidate is above 300 are dropped.
        for (const auto &p : pairs(b, 312))
            if (p.second <= 300)
                withoutCopies << p;
        // The equality also requires that no kept pair has a task above 300 as its target.
        QCOMPARE(withoutCopies, pairs(a, 300));
    }

    // The whole bank, each pair once: every planted copy is found from its original.
    void findsEveryPlantedCopy_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("questions only") << QStringList{};
        QTest::newRow("questions and variants") << QStringList{QStringLiteral("--variants")};
        QTest::newRow("any type") << QStringList{QStringLiteral("--any-type"), QStringLiteral("--variants")};
    }
    void findsEveryPlantedCopy()
    {
        QFETCH(QStringList, options);
        // The summary must report all 312 tasks as targets.
        const Run r = cli(QStringList{QStringLiteral("similar"), m_bank, QStringLiteral("--all")} + options);
        QCOMPARE(r.code, 0);
        const auto found = pairs(r, 312);
        // Each copy is expected as original then copy, which agrees with the check below that
        // every pair's target is the smaller id.
        for (const auto &c : m_copies)
            QVERIFY2(found.contains(qMakePair(c.second, c.first)), qPrintable(QStringLiteral("%1 of %2").arg(c.first).arg(c.second)));
        for (const auto &p : found)
            QVERIFY(p.first < p.second);
    }

    // One target against the whole bank finds its copy, whichever of the two it is.
    void oneTarget()
    {
        const auto [copy, original] = m_copies.first();
        // A single target reports one task in the summary and must find its partner, whichever of
        // the two it is.
        QVERIFY(pairs(cli({QStringLiteral("similar"), m_bank, QStringLiteral("--target"), QString::number(copy)}), 1)
                    .contains(qMakePair(copy, original)));
        QVERIFY(pairs(cli({QStringLiteral("similar"), m_bank, QStringLiteral("--target"), QString::number(original)}), 1)
                    .contains(qMakePair(original, copy)));
    }

    // A selection file lists tasks; only pairs among them count.
    void selection()
    {
        const auto [copy, original] = m_copies.first();
        const auto [copy2, original2] = m_copies.at(1);
        QFile f(m_dir.filePath(QStringLiteral("sel.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The selection holds the first copy with its original and the second copy without its
        // original, so three targets are reported.
        f.write(QStringLiteral("[%1, %2, %3]").arg(copy).arg(original).arg(copy2).toUtf8());
        f.close();
        const auto found = pairs(cli({QStringLiteral("similar"), m_bank, QStringLiteral("--selection"), f.fileName()}), 3);
        // Both tasks are in the selection, so the pair is found from the original.
        QVERIFY(found.contains(qMakePair(original, copy)));
        // The second original is not in the selection, so its pair with copy2 is not reported.
        QVERIFY(!found.contains(qMakePair(original2, copy2)));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each row expects its exit code, the message on stderr and nothing on stdout.
        QTest::newRow("two ways to choose targets") << QStringList{"--all", "--target", "3"} << 2 << "Użycie: pytalnik-cli similar";
        QTest::newRow("a tolerance over 99 %") << QStringList{"--tolerance", "100"} << 2 << "Użycie: pytalnik-cli similar";
        QTest::newRow("a selection file that is no list") << QStringList{"--selection", "@JSON"} << 2
                                                          << "oczekiwano listy numerów zadań";
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString json = m_dir.filePath(QStringLiteral("bad.json"));
        QFile f(json);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An object holding a list rather than a bare list, which the tool must reject.
        f.write(R"({"ids": [1, 2]})");
        f.close();
        // Only the selection row contains @JSON; the other rows pass unchanged.
        args.replaceInStrings(QStringLiteral("@JSON"), json);
        const Run r = cli(QStringList{QStringLiteral("similar"), m_bank} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSimilarCli)
#include "tst_similar_cli.moc"
