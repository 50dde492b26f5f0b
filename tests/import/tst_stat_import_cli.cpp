// pytalnik-cli import-stats: the run of "Wszystkie" from the first line, its options, and the
// promise that a refused file, option or task stores nothing.
#include "../tasks/HistoryFixture.h"
#include <QProcess>

class TstStatImportCli : public QObject {
    Q_OBJECT
    histtest::Bank m_bank;
    // Bank file path, read once the bank exists; it is passed to the tool and used to reconnect
    // afterwards.
    QString m_path;

    using Run = testsupport::CliRun;
    static Run cli(const QStringList &args) { return testsupport::runCli(args); }

    // The embedded engine holds a file for one process: the bank is let go while the tool runs.
    QStringList rowsAfter(const QStringList &args, Run &run)
    {
        m_bank.db().disconnect();
        run = cli(args);
        // Reconnects with the same session before reading, so rows() sees what the tool wrote
        // rather than state held from before the run.
        m_bank.db().connect(m_path, m_bank.session);
        QStringList rows = m_bank.rows();
        // Emptying the history after each run lets every data row start from a bank with no stored
        // statistics; without it, the rows stored by an earlier row would show up in the next
        // comparison.
        m_bank.clearHistory();
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bank.create(3, true));
        // The path is taken from the session only after create() succeeded, so a failed setup
        // never leaves a half-made path behind.
        m_path = m_bank.session.CurrentBankName;
    }

    void importStats_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output");  // standard output, or what standard error contains
        QTest::addColumn<QStringList>("rows");
        // The header, two data lines and a trailing empty line, all with CRLF. In the first row,
        // 45 comes back as 0.45, the empty fourth field as null, the tag "f" as "F", and the empty
        // line adds no row, so the count is 2.
        const QByteArray good = "a;b;c;d;e;f\r\n1;60;0.45;3;*1;x\r\n2;50;45;;*2;y\r\n\r\n";
        QTest::newRow("every line stored with the date and the tag given")
            << good << QStringList{"--date", "2024-03-07", "--tag", "f"} << 0 << "Wczytano dane statystyczne 2 zadań.\n"
            << QStringList{"1|2024-03-07|0.45|60|3|F", "2|2024-03-07|0.45|50|null|F"};
        // With "," the header stays one field, so exit code 1 and no rows; the same good file
        // imports under the default separator.
        QTest::newRow("a separator that splits the header otherwise imports nothing")
            << good << QStringList{"--separator", ","} << 1 << "Nie udało się wczytać danych statystycznych." << QStringList{};
        // Only the third line is faulty ("2" instead of "*2"), yet the valid second line is not
        // stored either.
        QTest::newRow("a bad line refuses the whole file")
            << QByteArray("a;b;c;d;e;f\n1;60;0.45;3;*1;x\n2;50;4x5;;2;y\n") << QStringList{} << 1
            << "Wiersz 3: identyfikator zadania musi mieć postać „*” i numer zadania, jest „2”." << QStringList{};
        QTest::newRow("a missing task is an error and nothing is stored")
            << QByteArray("a;b;c;d;e;f\n1;60;0.45;3;*1;x\n2;50;45;;*9;y\n") << QStringList{"--date", "2024-03-07"} << 1
            << "Wiersz 3: brak w bazie zadania o numerze 9" << QStringList{};
        QTest::newRow("--skip-missing lists the lines skipped")
            << QByteArray("a;b;c;d;e;f\n1;60;0.45;3;*1;x\n2;50;45;;*9;y\n") << QStringList{"--date", "2024-03-07", "--skip-missing"} << 0
            << "Wiersz 3: pominięty, brak zadania w bazie.\nWczytano dane statystyczne 1 zadań.\n" << QStringList{"1|2024-03-07|0.45|60|3|null"};
        // The date is computed at run time, two days ahead, so the row stays in the future on
        // whatever day the test runs.
        QTest::newRow("a future date is refused")
            << good << QStringList{"--date", QDate::currentDate().addDays(2).toString(Qt::ISODate)} << 1
            << "Nie można wprowadzić przyszłej daty" << QStringList{};
        QTest::newRow("a tag of two letters is refused") << good << QStringList{"--tag", "AB"} << 1 << "--tag: jedna litera lub *"
                                                         << QStringList{};
    }

    void importStats()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, output);
        QFETCH(QStringList, rows);
        // The file is rewritten with Truncate for each row, so bytes left from a longer earlier
        // row never trail a shorter one.
        const QString stats = m_bank.dir.filePath("stat.csv");
        QFile f(stats);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file);
        f.close();
        Run run;
        const QStringList stored = rowsAfter(QStringList{"import-stats", m_path, stats} + options, run);
        QCOMPARE(run.code, code);
        // Success compares standard output exactly; a refusal only needs the message somewhere in
        // standard error, which is printed when the check fails.
        if (code == 0)
            QCOMPARE(run.out, output);
        else
            QVERIFY2(run.err.contains(output), qPrintable(run.err));
        // Compared in every row: an empty list proves a refused run stored nothing.
        QCOMPARE(stored, rows);
    }
};

QTEST_GUILESS_MAIN(TstStatImportCli)
#include "tst_stat_import_cli.moc"
