// The whole loop from the command line: a test of three versions generated from a demo bank, the
// answers of 30 pupils written in their versions' letters, pytalnik-cli score with --stats and
// --import, the history entries in the bank and the averages `pytalnik-cli task` shows.
#include "TestSupport.h"
#include "bank/BankDatabase.h"
#include "bank/BankSession.h"
#include "fb/Firebird.h"
#include "import/StatFile.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using testsupport::runCli;

namespace {

// One position of a version as `keys --read` prints it: the task, its key in the version's
// letters and the number of answer slots.
struct Place {
    // The task id from the second column of a version line.
    int id = 0;
    // The key in the version's own letters. It is empty for a task without a key.
    QString key;
    // The slot count equals the number of '=' signs in the line's last column.
    int slots = 0;
};

}

// m_dir lives for the whole test case. refusals reuses the key and answers files that
// scoreImportAndSeeTheAverages writes there, so it must run after that slot, as the declaration
// order ensures.
class TstScoringCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_bank;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        m_bank = path(QStringLiteral("klasa.fdb"));
        // A fresh demo bank with 30 tasks, created once for all the slots.
        const auto r = runCli({QStringLiteral("demo-bank"), m_bank, QStringLiteral("--tasks"), QStringLiteral("30")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void scoreImportAndSeeTheAverages()
    {
        // The test, as "Wygeneruj pliki testu" writes it, with the answers shuffled.
        QDir().mkpath(path(QStringLiteral("t")));
        const QString keyFile = path(QStringLiteral("t/Sprawdzian.Schemat_testu"));
        // The fixed seed makes the shuffled versions and answer orders the same on every run.
        auto r = runCli({QStringLiteral("documents"), m_bank, QStringLiteral("--ids"), QStringLiteral("3,5,7,11,13,17,20,24,28"),
                         QStringLiteral("--schema"), QStringLiteral("Zwykły A4"), QStringLiteral("--versions"), QStringLiteral("3"),
                         QStringLiteral("--seed"), QStringLiteral("2026"), QStringLiteral("--shuffle"), QStringLiteral("--yes"), keyFile});
        QVERIFY2(r.code == 0, qPrintable(r.err));

        // Each version's keys as the test builder reads them back from the key file.
        r = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--read"), keyFile});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QList<QList<Place>> versions;
        // The captures are position, task id, key letters and the rest of the line. Lines that do
        // not match, such as headings, are skipped.
        static const QRegularExpression place(QStringLiteral("^(\\d+)\\t(\\d+)\\t([A-J]*)\\t(.*)$"));
        for (const QString &line : r.out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("Wersja ")))
                versions << QList<Place>();
            const auto m = place.match(line);
            // Lines are attached to the version whose "Wersja " heading came last. Matches that
            // come before any heading are dropped.
            if (m.hasMatch() && !versions.isEmpty())
                versions.last() << Place{m.captured(2).toInt(), m.captured(3), int(m.captured(4).count(QLatin1Char('=')))};
        }
        QCOMPARE(versions.size(), 3);
        QCOMPARE(versions[0].size(), 9);

        // 30 pupils, the better ones answering more tasks right; a wrong answer is the first letter
        // outside the key, some tasks are left blank. What each task should show is counted here.
        QMap<int, int> right, blank, keyed;
        QStringList csv{QStringLiteral("Uczeń;Wersja;Odpowiedzi")};
        for (int i = 0; i < 30; ++i) {
            // Versions cycle 1, 2, 3, so each version has ten pupils.
            const int v = i % 3 + 1;
            QString answers;
            for (int p = 0; p < 9; ++p) {
                const Place &t = versions[v - 1][p];
                // d spreads over 0 … 29, and pupil i answers right when d < i, so pupil 0 never
                // does. For example, i = 10, p = 0, v = 2 gives d = 80 % 30 = 20, which is not
                // below 10. Since 20 % 5 = 0, that answer is blank.
                const int d = (i * 7 + p * 13 + v * 5) % 30;
                // An unkeyed task gets a dash and is left out of keyed, so it must not appear in
                // the statistics file.
                if (t.key.isEmpty()) {
                    answers += QLatin1Char('-');
                    continue;
                }
                keyed[t.id] = 1;
                if (d < i) {
                    // A multiple key is wrapped in brackets, so the answer string reads it as one
                    // answer.
                    answers += t.key.size() > 1 ? QLatin1Char('(') + t.key + QLatin1Char(')') : t.key;
                    ++right[t.id];
                } else if (d % 5 == 0) {
                    answers += QLatin1Char('-');
                    ++blank[t.id];
                } else {
                    // The wrong answer is the first letter not in the key; for a key of AC that is
                    // B.
                    QChar wrong = u'A';
                    while (t.key.contains(wrong))
                        wrong = QChar(wrong.unicode() + 1);
                    answers += wrong;
                }
            }
            csv << QStringLiteral("\"Uczeń %1\";%2;%3").arg(i + 1).arg(v).arg(answers);
        }
        // An unknown version is reported on stderr, but the run still succeeds and the 30 other
        // pupils are scored.
        csv << QStringLiteral("Zenek;5;AAAAAAAAA");
        QFile answers(path(QStringLiteral("odpowiedzi.csv")));
        QVERIFY(answers.open(QIODevice::WriteOnly));
        answers.write("\xEF\xBB\xBF" + csv.join(QStringLiteral("\r\n")).toUtf8());
        answers.close();

        const QString stats = path(QStringLiteral("statystyka.csv"));
        // One run scores the pupils, writes the statistics file and imports the statistics into
        // the bank's history with the given date.
        r = runCli({QStringLiteral("score"), keyFile, answers.fileName(), QStringLiteral("--stats"), stats, QStringLiteral("--import"),
                    m_bank, QStringLiteral("--date"), QStringLiteral("2026-11-20")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Zenek: nie oceniono, nieznana wersja „5” (test ma wersje 1–3).")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Wczytano dane statystyczne %1 zadań.").arg(keyed.size())), qPrintable(r.err));
        // Each scored pupil gets one stdout line beginning with the name and a tab. Zenek gets
        // none.
        QCOMPARE(r.out.count(QRegularExpression(QStringLiteral("^Uczeń \\d+\\t"), QRegularExpression::MultilineOption)), 30);
        QVERIFY(!r.out.contains(QLatin1String("Zenek")));

        // The statistics file and the history hold the same values, counted above.
        QFile f(stats);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = pyt::import::statLines(pyt::import::decodeStatFile(f.readAll()));
        const pyt::import::StatFile read = pyt::import::readStatFile(lines, pyt::import::detectSeparator(lines.first()));
        QCOMPARE(read.lines.size(), keyed.size());
        pyt::bank::BankDatabase db;
        db.connect(m_bank, pyt::bank::BankSession{});
        for (const pyt::import::StatLine &l : read.lines) {
            // Easiness and omissions are shares of all 30 pupils, rounded. For example, 17 right
            // gives 56.67, which rounds to 57.
            QCOMPARE(l.latwosc, int(std::lround(100.0 * right.value(l.taskId) / 30)));
            QCOMPARE(l.opuszczenia, int(std::lround(100.0 * blank.value(l.taskId) / 30)));
            // Each task must have exactly one history row, so the second next() must be false. MOC
            // is stored as a fraction, and times 100 it matches the file's hundredths.
            fb::Statement st(db.transaction(), QStringLiteral("select LATWOSC, MOC, OPUSZCZENIA, DATA from HISTORIA where NR_ZADANIA = ?"));
            st.set(0, l.taskId);
            st.execute();
            QVERIFY2(st.next(), qPrintable(QString::number(l.taskId)));
            QCOMPARE(st.value(0).toInt(), l.latwosc);
            QCOMPARE(qRound(st.value(1).toDouble() * 100), l.mocSetne);
            QCOMPARE(st.value(2).toInt(), l.opuszczenia);
            QCOMPARE(st.value(3).toDate(), QDate(2026, 11, 20));
            QVERIFY(!st.next());
        }
        // The connection is closed before the next CLI run opens the same bank.
        db.disconnect();

        // The task shows the test in its averages.
        const pyt::import::StatLine &first = read.lines.first();
        r = runCli({QStringLiteral("task"), m_bank, QString::number(first.taskId)});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // With a single use, the averages equal this test's own easiness and power. The easiness
        // is printed with two decimals.
        QVERIFY2(r.out.contains(QStringLiteral("Ile razy zadanie zostało użyte: 1\n")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("Średnia łatwość: %1.00\n").arg(first.latwosc)), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("Średnia moc różnicująca: %1\n").arg(first.moc(), 0, 'f', 2)), qPrintable(r.out));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file that is not a key file")
            << QStringList{"score", "ODPOWIEDZI", "ODPOWIEDZI"}
            << "Błąd odczytu pliku przeplotu.\nTo nie jest prawidłowy plik \"Schematu punktowania\"";
        QTest::newRow("a scale whose thresholds do not rise")
            << QStringList{"score", "KLUCZ", "ODPOWIEDZI", "--scale", "1:0; 2:60; 3:50"}
            << "Skala ocen: progi muszą rosnąć (ocena 3 od 50% po ocenie 2 od 60%).";
        QTest::newRow("a date in the future")
            << QStringList{"score", "KLUCZ", "ODPOWIEDZI", "--import", "BANK", "--date", "2999-01-01"}
            << "Nie można wprowadzić przyszłej daty";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString keyFile = path(QStringLiteral("t/Sprawdzian.Schemat_testu"));
        const QString answersFile = path(QStringLiteral("odpowiedzi.csv"));
        // The placeholder words KLUCZ, ODPOWIEDZI and BANK are replaced with this test case's key
        // file, answers file and bank.
        for (QString &a : args)
            a = a == QLatin1String("KLUCZ") ? keyFile : a == QLatin1String("ODPOWIEDZI") ? answersFile : a == QLatin1String("BANK") ? m_bank : a;
        const auto r = runCli(args);
        // Every refusal exits with code 1 and puts only the message on stderr, leaving stdout
        // empty.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), message);
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstScoringCli)
#include "tst_scoring_cli.moc"
