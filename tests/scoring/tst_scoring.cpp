// Scoring against a complete key file: answers mapped to the bank's tasks through each version's
// interleave and answer order, the multiple-answer rules, grades, item statistics checked against
// values worked out by hand, the statistics file read back by the statistics import, the pupils'
// answers from CSV, damaged key files and the session file.
#include "ScoringFixture.h"
#include "import/StatFile.h"
#include "platform/Prompter.h"
#include "scoring/AnswersCsv.h"
#include "scoring/ScoringSession.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace pyt;
using namespace pyt::scoring;

// Registering MultiRule as a metatype lets it serve as a QTest data column and be read back with
// QFETCH in answersMapToBankTasks.
Q_DECLARE_METATYPE(pyt::scoring::MultiRule)

namespace {

ScoringKey fixtureKey()
{
    // Parses the fixture lines afresh on every call. The expectations below treat the key as three
    // tasks shown in grid order 17, 5, 42, with versions 1–3 and answer letters A–D.
    return ScoringKey::fromLines(sctest::keyLines());
}

// Points per bank task of a scored pupil: "17=1 5=0,5 42=0".
QString pointsByTask(const ScoringKey &key, const PupilResult &r)
{
    // Walks the key's rows in grid order, so the task order in the string is the key's and not the
    // order of the pupil's version; the data rows write a half point as 0,5.
    QStringList parts;
    for (int row = 0; row < key.taskCount(); ++row)
        parts << QStringLiteral("%1=%2").arg(key.task(row).id).arg(number(r.points[size_t(row)], 2));
    return parts.join(QLatin1Char(' '));
}

// The five pupils whose statistics are worked out by hand below, and one who cannot be scored.
QList<Pupil> classOfFive()
{
    // Franek names version 4, which the three-version key lacks. He comes back with a fault, so
    // the statistics are built from the other five pupils only (scoredPupils() is 5).
    return {
        {QStringLiteral("Ania"), QStringLiteral("1"), {QStringLiteral("B"), QStringLiteral("AC"), QStringLiteral("D")}},
        {QStringLiteral("Bartek"), QStringLiteral("2"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}},
        {QStringLiteral("Celina"), QStringLiteral("3"), {QStringLiteral("BD"), QString(), QStringLiteral("C")}},
        {QStringLiteral("Darek"), QStringLiteral("1"), {QStringLiteral("A"), QStringLiteral("AC"), QStringLiteral("D")}},
        {QStringLiteral("Ela"), QStringLiteral("2"), {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("AC")}},
        {QStringLiteral("Franek"), QStringLiteral("4"), {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A")}},
    };
}

}

class TstScoring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersMapToBankTasks_data()
    {
        // Each row scores a single pupil. When fault is non-empty the pupil is refused as a whole,
        // so points is left empty and is never compared.
        QTest::addColumn<MultiRule>("rule");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("points");  // per bank task, in grid order
        QTest::addColumn<QString>("fault");
        const auto all = MultiRule::AllOrNothing;
        const auto part = MultiRule::Partial;
        QTest::newRow("version 1 answered right in the stored letters")
            << all << "1" << QStringList{"B", "AC", "D"} << "17=1 5=1 42=1" << "";
        QTest::newRow("version 2 answered right in its own letters")
            << all << "2" << QStringList{"A", "A", "AC"} << "17=1 5=1 42=1" << "";
        QTest::newRow("version 3 answered right in its own letters, lower case")
            << all << "3" << QStringList{"bd", "c", "c"} << "17=1 5=1 42=1" << "";
        // In version 2 the letter A stands for the stored right answer of task 17, which sits at
        // the second position there. The next row shows the same letter failing in version 3
        // because that version orders the answers differently.
        QTest::newRow("the letter A of task 17 is right only in version 2")
            << all << "2" << QStringList{"", "A", ""} << "17=1 5=0 42=0" << "";
        QTest::newRow("the same letter A of task 17 is wrong in version 3")
            << all << "3" << QStringList{"", "", "A"} << "17=0 5=0 42=0" << "";
        // Version 1 expects three answers but gets two. The missing third is treated like the
        // dash, as an omission that earns 0, not as an error.
        QTest::newRow("blanks and dashes are omissions, missing answers at the end too")
            << all << "1" << QStringList{"-", "AC"} << "17=0 5=1 42=0" << "";
        QTest::newRow("a multiple-answer task half marked earns nothing when all or nothing")
            << all << "1" << QStringList{"B", "A", "D"} << "17=1 5=0 42=1" << "";
        QTest::newRow("half marked earns half under the partial rule")
            << part << "1" << QStringList{"B", "A", "D"} << "17=1 5=0,5 42=1" << "";
        // These rows use task 5, whose stored key is AC, under the partial rule: A alone earns
        // 0,5, AB earns 0, ABC earns 0,5 and ABCD earns 0.
        QTest::newRow("a right and a wrong letter cancel under the partial rule")
            << part << "1" << QStringList{"", "AB", ""} << "17=0 5=0 42=0" << "";
        QTest::newRow("every letter marked earns nothing under the partial rule")
            << part << "1" << QStringList{"", "ABCD", ""} << "17=0 5=0 42=0" << "";
        QTest::newRow("two right and one wrong earn half under the partial rule")
            << part << "1" << QStringList{"", "ABC", ""} << "17=0 5=0,5 42=0" << "";
        // Task 17 has a one-letter key, so under the partial rule a second letter makes the whole
        // answer wrong rather than earning a part.
        QTest::newRow("a single-answer task with two letters is wrong under the partial rule too")
            << part << "1" << QStringList{"AB", "", ""} << "17=0 5=0 42=0" << "";
        // An unknown version and a non-numeric version get the same message, which reports the
        // range of versions the key has.
        QTest::newRow("an unknown version is not scored")
            << all << "4" << QStringList{"B", "AC", "D"} << "" << "nieznana wersja „4” (test ma wersje 1–3)";
        QTest::newRow("a version that is not a number is not scored")
            << all << "B" << QStringList{"B"} << "" << "nieznana wersja „B” (test ma wersje 1–3)";
        QTest::newRow("a letter beyond the answer slots is not scored")
            << all << "1" << QStringList{"B", "E"} << "" << "zadanie 2: „E” nie jest literą odpowiedzi (A–D)";
        QTest::newRow("more answers than tasks are not scored")
            << all << "1" << QStringList{"B", "A", "D", "A"} << "" << "odpowiedzi: 4, a zadań w teście: 3";
    }
    // The maximum is 3.0 in every row, whatever the rule and even when the pupil is refused,
    // because it comes from the key alone.
    void answersMapToBankTasks()
    {
        QFETCH(MultiRule, rule);
        QFETCH(QString, version);
        QFETCH(QStringList, answers);
        QFETCH(QString, points);
        QFETCH(QString, fault);
        const ScoringKey key = fixtureKey();
        ScoringRules rules;
        rules.multi = rule;
        const TestScore s = scoreTest(key, {{QStringLiteral("Ola"), version, answers}}, rules);
        QCOMPARE(s.maximum, 3.0);
        const PupilResult &r = s.pupils.at(0);
        QCOMPARE(r.fault, fault);
        // A refused pupil counts towards no scored total and gets no grade. The test returns early
        // because such a pupil has no per-task points to compare.
        if (!fault.isEmpty()) {
            QCOMPARE(s.scoredPupils(), 0);
            QVERIFY(r.grade.isEmpty());
            return;
        }
        QCOMPARE(pointsByTask(key, r), points);
    }

    void totalsPercentAndGrade()
    {
        ScoringRules rules;
        rules.multi = MultiRule::Partial;
        // Under the partial rule B earns 1 on task 17, a lone A earns 0,5 on task 5 and the blank
        // earns 0, so the total is 1.5 of 3 (50 %).
        const TestScore s = scoreTest(fixtureKey(), {{QStringLiteral("Ola"), QStringLiteral("1"), {"B", "A", ""}}}, rules);
        const PupilResult &r = s.pupils.at(0);
        QCOMPARE(r.total, 1.5);
        QCOMPARE(r.percent, 50.0);
        // With default rules 50 % reaches grade 3.
        QCOMPARE(r.grade, QStringLiteral("3"));
    }

    void gradeScale_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("grade");
        // An empty scale string selects GradeScale::polishSchool(). The rows test both sides of
        // each threshold and show that a percentage exactly on a threshold already earns the
        // higher grade.
        QTest::newRow("just below 30 % is 1") << "" << 29.99 << "1";
        QTest::newRow("30 % is 2") << "" << 30.0 << "2";
        // The percentage is computed as a score would be, 100 × 7 / 10, and is not written as a
        // literal.
        QTest::newRow("7 of 10 points, 70 % in floating point, is 4") << "" << 100.0 * 7 / 10 << "4";
        QTest::newRow("97.9 % is 5") << "" << 97.9 << "5";
        QTest::newRow("98 % is 6") << "" << 98.0 << "6";
        // A comma decimal is accepted in a threshold, and 55.5 % lands exactly on dst.
        QTest::newRow("a scale of the teacher's own, with a comma in a threshold")
            << "ndst:0; dop:40; dst:55,5; db:75; bdb:90" << 55.5 << "dst";
    }
    void gradeScale()
    {
        QFETCH(QString, scale);
        QFETCH(double, percent);
        QFETCH(QString, grade);
        const GradeScale s = scale.isEmpty() ? GradeScale::polishSchool() : GradeScale::parse(scale);
        QCOMPARE(s.grade(percent), grade);
        // Writing the scale back with text() and parsing it again must give an equal scale.
        // Sessions store the scale in that text form.
        QCOMPARE(GradeScale::parse(s.text()), s);
    }

    void gradeScaleRefused_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("message");
        // The rows cover four rules: each threshold must be above the one before it, the lowest
        // grade must start at 0 %, each part must have the form grade:threshold, and every
        // threshold must lie in 0 … 100 %.
        QTest::newRow("thresholds that do not rise")
            << "1:0; 2:50; 3:40" << "Skala ocen: progi muszą rosnąć (ocena 3 od 40% po ocenie 2 od 50%).";
        QTest::newRow("no grade from 0 %") << "2:30; 3:50" << "Skala ocen: najniższa ocena musi obowiązywać od 0%.";
        QTest::newRow("a part without a threshold")
            << "1:0; dobry" << "Skala ocen: „dobry” nie ma postaci ocena:próg. Przykład: 1:0; 2:30; 3:50; 4:70; 5:90; 6:98";
        QTest::newRow("a threshold above 100 %") << "1:0; 6:101" << "Skala ocen: próg oceny 6 musi leżeć w przedziale 0 … 100%.";
    }
    void gradeScaleRefused()
    {
        QFETCH(QString, scale);
        QFETCH(QString, message);
        try {
            // Refusal is signalled only by throwing UserError. A parse that returns reaches QFAIL,
            // and the thrown message must match character for character.
            GradeScale::parse(scale);
            QFAIL("accepted");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), message);
        }
    }

    // Worked out by hand from the class of five (credits per task 17, 5, 42):
    //   Ania 1 1 1 (3), Bartek 0 0 1 (1), Celina 1 1 – (2), Darek 0 1 1 (2), Ela 1 1 0 (2).
    // Easiness 60, 80, 60 %; omissions 0, 0, 20 %. Item against rest of test:
    //   task 17: x = 1 0 1 0 1, rest = 2 1 1 2 1  → r = −1/6
    //   task 5:  x = 1 0 1 1 1, rest = 2 1 1 1 1  → r = 1/4
    //   task 42: x = 1 1 0 1 0, rest = 2 0 2 1 2  → r = −√6/4
    // 27 % of five is one pupil: Ania above, Bartek below → 1, 1, 0.
    void itemStatisticsByHand()
    {
        const ScoringKey key = fixtureKey();
        // Empty braces mean default ScoringRules. The hand-worked credits above are all whole
        // points, so no partial credit enters the sums.
        const TestScore score = scoreTest(key, classOfFive(), {});
        QCOMPARE(score.scoredPupils(), 5);
        // One entry per key task, in grid order 17, 5, 42, which the loop checks through taskId.
        const auto stats = itemStatistics(key, score, PowerMethod::PointBiserial);
        QCOMPARE(int(stats.size()), 3);
        const int ids[] = {17, 5, 42};
        const double easiness[] = {60, 80, 60};
        const double power[] = {-1.0 / 6, 0.25, -std::sqrt(6.0) / 4};
        const double omissions[] = {0, 0, 20};
        // The counts are per stored letter, not per letter as the pupil wrote it. For example, B:
        // 3 for task 17 matches the three pupils credited for it, although Ela marked A in version
        // 2. Each letter of a multiple answer counts on its own, so task 5 totals nine marks from
        // five pupils.
        const char *chosen[] = {"A: 2, B: 3, C: 0, D: 0, brak: 0", "A: 4, B: 0, C: 5, D: 0, brak: 0",
                                "A: 0, B: 0, C: 1, D: 3, brak: 1"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stats[size_t(i)].taskId, ids[i]);
            QCOMPARE(stats[size_t(i)].pupils, 5);
            // The values are compared within 1e-9 and not with QCOMPARE because values such as
            // −√6/4 cannot be written exactly as doubles.
            QVERIFY(qAbs(stats[size_t(i)].easiness - easiness[i]) < 1e-9);
            QVERIFY2(qAbs(stats[size_t(i)].power - power[i]) < 1e-9, qPrintable(QString::number(stats[size_t(i)].power)));
            QVERIFY(qAbs(stats[size_t(i)].omissions - omissions[i]) < 1e-9);
            QCOMPARE(distractorText(stats[size_t(i)]), QString::fromUtf8(chosen[i]));
        }
        // With one pupil in each group, the power is Ania's credit minus Bartek's: 1 − 0 on tasks
        // 17 and 5, and 1 − 1 on task 42.
        const auto extreme = itemStatistics(key, score, PowerMethod::UpperLower27);
        QCOMPARE(extreme[0].power, 1.0);
        QCOMPARE(extreme[1].power, 1.0);
        QCOMPARE(extreme[2].power, 0.0);
    }

    void statisticsFileReadBackByTheImport()
    {
        const ScoringKey key = fixtureKey();
        const auto stats = itemStatistics(key, scoreTest(key, classOfFive(), {}), PowerMethod::PointBiserial);
        // statFileBytes and statFileLines write the file the same way the scoring does. The import
        // then decodes it, splits it into lines, detects the separator from the first line and
        // reads it.
        const QByteArray bytes = statFileBytes(statFileLines(stats));
        const QStringList lines = import::statLines(import::decodeStatFile(bytes));
        const QChar sep = import::detectSeparator(lines.first());
        QCOMPARE(sep, QChar(u';'));
        const import::StatFile read = import::readStatFile(lines, sep);
        QVERIFY(read.header);
        QCOMPARE(read.lines.size(), 3);
        // Power is read back in hundredths, rounded: −1/6 ≈ −0.167 gives −17, 0.25 gives 25, and
        // −√6/4 ≈ −0.612 gives −61.
        const int ids[] = {17, 5, 42}, easiness[] = {60, 80, 60}, power[] = {-17, 25, -61}, omissions[] = {0, 0, 20};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(read.lines[i].taskId, ids[i]);
            QCOMPARE(read.lines[i].latwosc, easiness[i]);
            QCOMPARE(read.lines[i].mocSetne, power[i]);
            QCOMPARE(read.lines[i].opuszczenia, omissions[i]);
        }
    }

    // A power of exactly 1 must not come back as 0.01, and a task without a key has no line.
    void statisticsFileEdges()
    {
        QStringList lines = sctest::keyLines();
        // Index 4 is the third task's line, and its second field, the key, is left empty. The
        // damaged-key rows below confirm both positions.
        lines[4] = QStringLiteral("3\t\t1\t0\t\t\t\tLiczby");  // task 42 without a key
        const ScoringKey key = ScoringKey::fromLines(lines);
        // Editing the copy leaves the fixture's own lines intact, so the other tests still get the
        // full three-task key.
        QCOMPARE(fixtureKey().taskCount(), 3);
        const QList<Pupil> two{{QStringLiteral("A"), QStringLiteral("1"), {"B", "AC", "A"}},
                               {QStringLiteral("B"), QStringLiteral("1"), {"A", "B", ""}}};
        const TestScore score = scoreTest(key, two, {});
        // The unkeyed task adds nothing to the maximum, so only tasks 17 and 5 count.
        QCOMPARE(score.maximum, 2.0);
        const auto stats = itemStatistics(key, score, PowerMethod::PointBiserial);
        // Pupil A is right and pupil B is wrong on both keyed tasks. On task 17 the item scores 1,
        // 0 and the rest-of-test scores 1, 0 rise together, so r is exactly 1.
        QCOMPARE(stats[0].power, 1.0);
        QVERIFY(!stats[2].scored);
        const QStringList file = import::statLines(import::decodeStatFile(statFileBytes(statFileLines(stats))));
        const import::StatFile read = import::readStatFile(file, import::detectSeparator(file.first()));
        QCOMPARE(read.lines.size(), 2);
        // Read back as 100 hundredths.
        QCOMPARE(read.lines[0].mocSetne, 100);
        // The unkeyed task gets no line in the file, so task 5 follows task 17 directly.
        QCOMPARE(read.lines[1].taskId, 5);
    }

    void answersFromCsv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // In each row, a pupil's answers show omissions as empty parts between the slashes.
        QTest::addColumn<QString>("pupils");  // name|version|answers joined by "/"; pupils by "\n"
        // The byte-order mark is dropped and the quoted semicolon stays in the name. Per-task
        // columns are upper-cased, and "A,C" keeps its comma.
        QTest::newRow("a byte-order mark, quotes and semicolons, one column per task")
            << QByteArray("\xEF\xBB\xBF\"Uczeń\";\"Wersja\";\"1\";\"2\";\"3\"\r\n\"Żak; Łucja\";2;\"a\";\"\";\"A,C\"\r\n")
            << "Żak; Łucja|2|A//A,C";
        // In a single answer string, letters in brackets form one multiple answer and a dash is an
        // omission.
        QTest::newRow("a string of answers with a multiple answer in brackets and an omission")
            << QByteArray("Uczeń,Wersja,Odpowiedzi\nNowak,1,b(AC)-\n") << "Nowak|1|B/AC/";
        QTest::newRow("a short string leaves the last tasks omitted")
            << QByteArray("Uczeń\tWersja\tOdpowiedzi\nNowak\t3\tB\n") << "Nowak|3|B//";
        QTest::newRow("UTF-8 without a mark keeps the Polish letters")
            << QByteArray("Uczeń;Wersja;Odp\nGrzegorz Brzęczyszczykiewicz;1;BAD\n") << "Grzegorz Brzęczyszczykiewicz|1|B/A/D";
        QTest::newRow("Windows-1250 keeps the Polish letters")
            << QByteArray("Ucze\xF1;Wersja;Odp\n\xA3\xF3\x64\x9F;1;BAD\n") << "Łódź|1|B/A/D";
        // A row of nothing but separators is skipped, and the empty trailing columns do not break
        // the five-column layout.
        QTest::newRow("empty lines and a spreadsheet's empty columns at the end are passed over")
            << QByteArray("Uczeń;Wersja;1;2;3;;\n;;;;;;\nNowak;1;B;AC;D;;\n") << "Nowak|1|B/AC/D";
        // With no header row, the first row is read as a pupil.
        QTest::newRow("a first row that is already a pupil is not lost")
            << QByteArray("Nowak;1;BAD\nKowal;2;AAA\n") << "Nowak|1|B/A/D\nKowal|2|A/A/A";
    }
    void answersFromCsv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, pupils);
        QStringList got;
        // Three is the number of tasks, which decides both the expected column count and how far
        // an answer string may reach.
        for (const Pupil &p : readAnswersCsv(bytes, 3))
            got << p.name + QLatin1Char('|') + p.version + QLatin1Char('|') + p.answers.join(QLatin1Char('/'));
        QCOMPARE(got.join(QLatin1Char('\n')), pupils);
    }

    void answersCsvRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("a row with neither one column per task nor one string")
            << QByteArray("Uczeń;Wersja;1;2;3\nNowak;1;B;A\n")
            << "Wiersz 2: oczekiwano nazwiska, wersji i odpowiedzi w osobnych kolumnach (zadań: 3) albo w jednej kolumnie; pól w wierszu: 4.";
        QTest::newRow("a string longer than the test")
            << QByteArray("Uczeń;Wersja;Odp\nNowak;1;BADA\n") << "Wiersz 2: ciąg odpowiedzi jest dłuższy niż test (odpowiedzi: 4, zadań: 3).";
        QTest::newRow("an unclosed bracket") << QByteArray("Uczeń;Wersja;Odp\nNowak;1;B(AC\n")
                                             << "Wiersz 2: niezamknięty nawias w ciągu odpowiedzi „B(AC”";
        QTest::newRow("a pupil without a name") << QByteArray("Uczeń;Wersja;Odp\n;1;BAD\n") << "Wiersz 2: brak nazwiska ucznia.";
        QTest::newRow("an empty file") << QByteArray() << "Plik odpowiedzi jest pusty.";
    }
    void answersCsvRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            readAnswersCsv(bytes, 3);
            QFAIL("accepted");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), message);
        }
    }

    // Each row replaces one line of the fixture key, found by index. The message reports that
    // index plus one as the row number.
    void damagedKeyFileRefused_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Every key-file message starts with this heading line.
        const QString head = QStringLiteral("Błąd odczytu pliku przeplotu.\n");
        QTest::newRow("a version column naming one task twice")
            << 8 << "2\t3\t3\t*=5" << head + "Wiersz 9: przeplot wersji 2 nie jest kolejnością zadań 1 … 3 (numer 3).";
        // This is the third task's answer-order row: twelve fields, four for each of the three
        // versions. The version 2 group repeats variant 1.
        QTest::newRow("an answer order showing one variant twice")
            << 20 << "1\t2\t3\t4\t1\t1\t3\t4\t2\t1\t4\t3"
            << head + "Wiersz 21: kolejność odpowiedzi wersji 2 nie jest przestawieniem wariantów 1 … 4.";
        // E lies beyond the four answer slots.
        QTest::newRow("a key beyond the answer slots") << 3 << "2\tAE\t1\t0" << head + "Wiersz 4: klucz „AE” sięga poza 4 odpowiedzi testu.";
        QTest::newRow("a task line missing") << 4 << "" << head + "Wiersz 5: oczekiwano klucza zadania nr 3.";
        // Replacing the first line makes the file unrecognisable as a key file, so no row number
        // is given.
        QTest::newRow("not a key file") << 0 << "Klucz\tZadania=3" << head + "To nie jest prawidłowy plik \"Schematu punktowania\"";
    }
    void damagedKeyFileRefused()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QStringList lines = sctest::keyLines();
        // The text replaces the line; nothing is inserted, so all other lines keep their
        // positions.
        lines[line] = text;
        try {
            ScoringKey::fromLines(lines);
            QFAIL("accepted");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), message);
        }
    }

    // The scoring never falls back to the stored order: the versions' letters may be shuffled.
    void answerOrdersMustMatchTheTasks()
    {
        QStringList lines = sctest::keyLines();
        // An extra answer-order row makes four such rows against three tasks. The reader refuses
        // the file rather than ignoring the surplus.
        lines << QStringLiteral("1\t2\t3\t4\t1\t2\t3\t4\t1\t2\t3\t4");
        try {
            ScoringKey::fromLines(lines);
            QFAIL("accepted");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("Błąd odczytu pliku przeplotu.\nWiersz 18: wierszy kolejności odpowiedzi po tym "
                                              "wierszu: 4, a zadań w teście: 3."));
        }
    }

    void sessionReopensAsSaved()
    {
        QTemporaryDir dir;
        ScoringSession s;
        // The path need not exist. The session carries the key lines themselves, and loadSession
        // returns them without that path being read.
        s.keyPath = QStringLiteral("/gdzieś/Sprawdzian.Schemat_testu");
        s.keyLines = sctest::keyLines();
        s.date = QDate(2026, 11, 20);
        s.rules.multi = MultiRule::Partial;
        s.rules.scale = GradeScale::parse(QStringLiteral("ndst:0; dst:50; bdb:90"));
        s.power = PowerMethod::UpperLower27;
        // The pupils include Franek, whose version cannot be scored. The session stores raw
        // answers, so he comes back unchanged.
        s.pupils = classOfFive();
        const QString path = dir.filePath(QStringLiteral("klasa.Ocena_testu"));
        saveSession(path, s);
        const ScoringSession r = loadSession(path);
        QCOMPARE(r.keyPath, s.keyPath);
        QCOMPARE(r.keyLines, s.keyLines);
        QCOMPARE(r.date, s.date);
        QCOMPARE(r.rules.multi, s.rules.multi);
        QCOMPARE(r.rules.scale, s.rules.scale);
        QCOMPARE(r.power, s.power);
        QCOMPARE(r.pupils, s.pupils);
        QFile other(dir.filePath(QStringLiteral("inny.json")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        // Valid JSON with a different format value is refused with a UserError, just like a
        // foreign file.
        other.write("{\"format\": \"coś innego\"}");
        other.close();
        try {
            loadSession(other.fileName());
            QFAIL("accepted");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("To nie jest plik oceny testu zapisany przez Pytalnik."));
        }
    }
};

// The scoring tests need no widgets, so a GUI-less application object suffices.
QTEST_GUILESS_MAIN(TstScoring)
#include "tst_scoring.moc"
