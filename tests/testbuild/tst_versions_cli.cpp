// pytalnik-cli versions on a bank the test makes: what it prints and how it refuses.
#include "TestSupport.h"
#include "VersionsFixture.h"
#include <QProcess>
#include <QRegularExpression>

using namespace tvtest;

// Each test runs the built pytalnik-cli as a separate process on a copy of the bank made in
// initTestCase.
class TstVersionsCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;

    struct Run {
        int code;
        QString out, err;
    };
    // Arguments become "versions <bank> …". The wait is capped at 120 seconds.
    Run cli(QStringList args)
    {
        args.prepend(m_path);
        args.prepend(QStringLiteral("versions"));
        QProcess p;
        p.start(testsupport::binDir() + QStringLiteral("/pytalnik-cli"), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // The keys column of one version's table.
    static QString keys(const QString &out, int version)
    {
        // Takes the text after "Wersja v" up to the next "Rozkład" line and skips its first line.
        // It joins the third tab field of each remaining row, so "1\t1\tD\t…" contributes "D".
        const QString block = out.section(QStringLiteral("Wersja %1\n").arg(version), 1).section(QStringLiteral("Rozkład"), 0, 0);
        QString k;
        for (const QString &line : block.split(QLatin1Char('\n')).mid(1))
            if (!line.isEmpty())
                k += line.section(QLatin1Char('\t'), 2, 2);
        return k;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The embedded engine lets one process at a time into a file: fill it, then let go.
        Bank bank;
        bank.create();
        // One type with four variants. All 13 tasks have key A, so every letter spread below comes
        // from the balancing alone.
        bank.addType(1, 4);
        for (int id = 1; id <= 13; ++id)
            bank.addTask(id, QStringLiteral("A"), 1);
        bank.close();
        // The process reads this copy, not the file the fixture made.
        m_path = m_dir.filePath(QStringLiteral("cli.fdb"));
        QVERIFY(QFile::copy(bank.path(), m_path));
    }

    void balancedVersions()
    {
        // The 12 tasks all have key A. Balancing spreads them to three of each letter, and all
        // three versions get the same key column.
        const Run r = cli({QStringLiteral("--ids"), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"), QStringLiteral("--seed"),
                           QStringLiteral("4711"), QStringLiteral("--versions"), QStringLiteral("3"), QStringLiteral("--balance")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("Ziarno: 4711\n")), qPrintable(r.out));
        for (int v = 1; v <= 3; ++v) {
            QCOMPARE(keys(r.out, v), QStringLiteral("DCBDCBDCBAAA"));
            QVERIFY(r.out.section(QStringLiteral("Wersja %1\n").arg(v), 1).contains(QStringLiteral("Rozkład: A=3 B=3 C=3 D=3\n")));
        }
        // Exactly three versions were asked for, so no fourth table may appear.
        QVERIFY(!r.out.contains(QStringLiteral("Wersja 4")));
        // version 1 lists the tasks in grid order, with the first task's answers moved to D
        QVERIFY(r.out.contains(QStringLiteral("1\t1\tD\tA=4 B=2 C=3 D=1\n")));
    }

    void sameArgumentsSameVersions()
    {
        // A fixed --clock and seed make two runs with every step switched on print identical
        // output.
        const QStringList args{QStringLiteral("--ids"), QStringLiteral("3,1,2,5,4,6,7"), QStringLiteral("--seed"), QStringLiteral("-1"),
                               QStringLiteral("--versions"), QStringLiteral("10"), QStringLiteral("--random-first"), QStringLiteral("--by-type"),
                               QStringLiteral("--shuffle"), QStringLiteral("--balance"), QStringLiteral("--clock"), QStringLiteral("777")};
        const Run a = cli(args);
        const Run b = cli(args);
        QCOMPARE(a.code, 0);
        QCOMPARE(a.out, b.out);
        QVERIFY(a.out.contains(QStringLiteral("Wersja 10\n")));
        QVERIFY(a.out.startsWith(QStringLiteral("Ziarno: -1\n")));
    }

    void refusals_data()
    {
        // Code 2 goes with usage errors and code 1 with refusals of the data. Nothing may reach
        // stdout in either case.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no seed") << QStringList{"--ids", "1,2"} << 2 << "Użycie: pytalnik-cli versions BANK";
        QTest::newRow("eleven versions") << QStringList{"--ids", "1,2", "--seed", "1", "--versions", "11"} << 2 << "Użycie:";
        QTest::newRow("not a number") << QStringList{"--ids", "1,x", "--seed", "1"} << 2 << "Nieprawidłowy numer zadania: x";
        QTest::newRow("one task") << QStringList{"--ids", "1", "--seed", "1", "--shuffle"} << 1
                                  << "Wybrano za mało zadań aby przeprowadzić działanie!";
        // Task 99 is not among the 13 in the bank.
        QTest::newRow("missing task") << QStringList{"--ids", "1,99,2", "--seed", "1"} << 1 << "Błąd bazy danych!";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstVersionsCli)
#include "tst_versions_cli.moc"
