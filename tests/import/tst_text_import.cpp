// The text import's rules as tables: cleaning, counting with its fallback and warnings, the two
// prefixes, the confirmation in both forms, number removal, keys and file encodings.
#include "import/TextImport.h"
#include "platform/Prompter.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace pyt;
using namespace pyt::import;

namespace {

// count tasks of one question line, `variants` variant lines and an answer line when aiken.
QStringList tasksText(int count, int variants, bool aiken, bool numbered, bool markers = true)
{
    QStringList lines;
    for (int t = 1; t <= count; ++t) {
        // Numbered questions read "N. Pytanie numer N?", so their first three characters are the
        // number prefix for N below 10.
        lines << (numbered ? QStringLiteral("%1. Pytanie numer %1?").arg(t) : QStringLiteral("Pytanie o rzecz %1?").arg(t));
        for (int v = 0; v < variants; ++v)
            lines << (markers ? QStringLiteral("%1. wariant %2").arg(QChar(u'A' + v)).arg(v) : QStringLiteral("wariant %1").arg(v));
        if (aiken)
            lines << QStringLiteral("ANSWER: %1").arg(QChar(u'A' + t % std::max(variants, 1)));
    }
    return lines;
}

}

class TstTextImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleaning_data()
    {
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QStringList>("out");
        // Edges are trimmed and the inner run of three spaces ends as one.
        QTest::newRow("edges and a run of three") << QStringList{"    A.   Kraków  "} << QStringList{"A. Kraków"};
        // The table fixes the outcome by run length: 1 and 2 stay, 3 gives 1, 4 gives 2, 5 gives
        // 1, 6 gives 2.
        QTest::newRow("runs of 1 to 6") << QStringList{"a b", "a  b", "a   b", "a    b", "a     b", "a      b"}
                                        << QStringList{"a b", "a  b", "a b", "a  b", "a b", "a  b"};
        // Lines of spaces or tabs only are removed, not kept as empty strings.
        QTest::newRow("tabs at the edges, blank lines gone") << QStringList{"\t x \t", "", "   ", "\t", "y"} << QStringList{"x", "y"};
        // cleanBlanks leaves a tab inside a line untouched; only tabsToSpaces below changes tabs.
        QTest::newRow("tab inside stays") << QStringList{"a\t\tb"} << QStringList{"a\t\tb"};
    }
    void cleaning()
    {
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        TextImport t;
        t.lines = in;
        t.cleanBlanks();
        QCOMPARE(t.lines, out);
        t.lines = QStringList{"a\tb\t"};
        t.tabsToSpaces();
        // Each tab, the trailing one too, becomes exactly one space.
        QCOMPARE(t.lines, QStringList{"a b "});
    }

    void prefixes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("marker");
        // The number column is PrefiksNumeruPytania, the marker column PrefiksWariantu. A prefix
        // is returned with its trailing space, and an empty string means no prefix.
        QTest::newRow("12.") << "12. Ile to jest" << "12. " << "12. ";
        QTest::newRow("3)") << "3) Tekst" << "3) " << "3) ";
        QTest::newRow("(4)") << "(4) Tekst" << "(4) " << "(4) ";
        QTest::newRow("five digits") << "12345. Tekst" << "" << "";
        QTest::newRow("Ile?") << "Ile?" << "" << "";
        QTest::newRow("year") << "W 1410 roku" << "" << "";
        QTest::newRow("sum") << "2+2=?" << "" << "";
        QTest::newRow("decimal") << "3,5 kg to ile?" << "" << "";
        // A number with no text after it is no question number, yet PrefiksWariantu still returns
        // "12." without a space.
        QTest::newRow("number alone") << "12." << "" << "12.";
        QTest::newRow("number then a number") << "1. 5 jabłek" << "1. " << "1. ";
        QTest::newRow("A.") << "A. Kraków" << "" << "A. ";
        QTest::newRow("b)") << "b) 12 jabłek" << "" << "b) ";
        QTest::newRow("(A)") << "(A) tak" << "" << "(A) ";
        QTest::newRow("Na pewno") << "Na pewno tak" << "" << "";
        QTest::newRow("10:") << "10: dziesięć" << "10: " << "10: ";
        // Three digits still make a question number, but not a variant marker; five digits make
        // neither.
        QTest::newRow("100.") << "100. sto" << "100. " << "";
        // Without a space after the marker, nothing is recognised.
        QTest::newRow("glued") << "A.Kraków" << "" << "";
        QTest::newRow("Polish letter") << "Ż) żaba" << "" << "Ż) ";
    }
    void prefixes()
    {
        QFETCH(QString, line);
        QFETCH(QString, number);
        QFETCH(QString, marker);
        QCOMPARE(PrefiksNumeruPytania(line), number);
        QCOMPARE(PrefiksWariantu(line), marker);
    }

    void counting_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("aiken");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("variants");  // -1: not recognised
        QTest::addColumn<QStringList>("warnings");
        const QString noAnswer = QString::fromUtf8(textmsg::kNoAnswerLine);
        const QString noAnswerSomewhere = QString::fromUtf8(textmsg::kNoAnswerSomewhere);
        QTest::newRow("numbered, 4 variants") << tasksText(10, 4, false, true, false) << false << 10 << 4 << QStringList();
        QTest::newRow("numbered, Aiken") << tasksText(10, 4, true, true, false) << true << 10 << 4 << QStringList();
        QStringList questions;
        for (int i = 1; i <= 7; ++i)
            questions << QStringLiteral("%1. Pytanie").arg(i);
        QTest::newRow("questions only") << questions << false << 7 << 0 << QStringList();
        QTest::newRow("markers, Aiken") << tasksText(10, 4, true, false) << true << 10 << 4 << QStringList();
        // Aiken is requested but no ANSWER lines exist: both warnings come, in this order, and the
        // counts still come from the markers.
        QTest::newRow("markers, no answer lines") << tasksText(6, 3, false, false) << true << 6 << 3
                                                  << QStringList{noAnswerSomewhere, noAnswer};
        QStringList shifted = tasksText(5, 4, true, true, false);
        // An extra line after the first question shifts everything after it, so the rows expect a
        // variant count of 5 and a warning that the answer line was not found where expected.
        shifted.insert(1, QStringLiteral("druga linia pytania"));
        QTest::newRow("Aiken, answer line not where expected") << shifted << true << 5 << 5 << QStringList{noAnswer};
        // An empty list or a single line gives no tasks, no variant count and only the
        // not-recognised warning.
        QTest::newRow("empty") << QStringList() << false << 0 << -1 << QStringList{QString::fromUtf8(textmsg::kNotRecognised)};
        QTest::newRow("one line") << QStringList{"Samo pytanie"} << false << 0 << -1 << QStringList{QString::fromUtf8(textmsg::kNotRecognised)};
    }
    void counting()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, aiken);
        QFETCH(int, tasks);
        QFETCH(int, variants);
        QFETCH(QStringList, warnings);
        TextImport t;
        t.lines = lines;
        t.aiken = aiken;
        // Preset to 7 so the test can see whether analyse() overwrote it.
        t.variants = 7;
        const TextAnalysis a = t.analyse();
        QCOMPARE(a.tasks, tasks);
        QCOMPARE(a.variants.value_or(-1), variants);
        // When analyse() recognises no structure, the preset 7 must survive; otherwise t.variants
        // takes the counted value.
        QCOMPARE(t.variants, variants < 0 ? 7 : variants);  // SpinWar kept without a result
        if (variants >= 0)
            QCOMPARE(t.questionsOnly, variants == 0);
        QCOMPARE(a.warnings, warnings);
    }

    void confirmation_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("variants");
        QTest::addColumn<bool>("aiken");
        QTest::addColumn<bool>("questionsOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        // 10 tasks of 1 + 4 lines make 50, equal to the 50 lines, so a question icon; with Aiken
        // each task takes one more line, so 60 against 61 gives a warning icon and different
        // wording.
        QTest::newRow("matching") << 50 << 10 << 4 << false << false
            << QStringLiteral("Podczas analizy pliku wyodrębniono 10 zadań. Każde składa się z \n1 wierszy w nagłówku pytania oraz \n"
                              "4 wariantów odpowiedzi.\n\nTo powinno dać łącznie: 50 wierszy. Liczba wierszy w pliku = 50 odpowiada "
                              "tym wartościom. Kontynuować?")
            << int(Icon::Question);
        QTest::newRow("not matching, Aiken") << 61 << 10 << 4 << true << false
            << QStringLiteral("Podczas analizy pliku wyodrębniono 10 zadań. Każde składa się z \n1 wierszy w nagłówku pytania oraz \n"
                              "4 wariantów odpowiedzi\ni jednego wiersza wskazującego poprawną odpowiedź.\nTo powinno dać łącznie: "
                              "60 wierszy. Liczba wierszy w pliku = 61 nie odpowiada tym wartościom. Należy dokładnie sprawdzić "
                              "wszystkie wiersze pliku, lub zmienić wpis o liczbie wariantów. Czy kontynuować pomimo to?")
            << int(Icon::Warning);
        // Although tasksInFile is 3, the message says 1 task: the 6 lines are one task of 1 + 4 +
        // 1.
        QTest::newRow("recounted, one task") << 6 << 3 << 4 << true << false
            << QStringLiteral("Podczas analizy pliku wyodrębniono 1 zadanie. Każde składa się z \n1 wierszy w nagłówku pytania oraz \n"
                              "4 wariantów odpowiedzi\ni jednego wiersza wskazującego poprawną odpowiedź.\nTo powinno dać łącznie: "
                              "6 wierszy. Liczba wierszy w pliku = 6 odpowiada tym wartościom. Kontynuować?")
            << int(Icon::Question);
        // With no variants each task is its header line, so 3 lines give 3 tasks although
        // tasksInFile is 1.
        QTest::newRow("questions only") << 3 << 1 << 0 << false << true
            << QStringLiteral("Podczas analizy pliku wyodrębniono 3 zadania. Każde składa się z \n1 wierszy w nagłówku pytania oraz \n"
                              "0 wariantów odpowiedzi.\n\nTo powinno dać łącznie: 3 wierszy. Liczba wierszy w pliku = 3 odpowiada "
                              "tym wartościom. Kontynuować?")
            << int(Icon::Question);
    }
    void confirmation()
    {
        QFETCH(int, lines);
        QFETCH(int, found);
        QFETCH(int, variants);
        QFETCH(bool, aiken);
        QFETCH(bool, questionsOnly);
        QFETCH(QString, text);
        QFETCH(int, icon);
        // Run once per answer: the return value must follow the button, while the text, icon,
        // caption and buttons shown must be the same both times.
        for (Button answer : {Yes, No}) {
            TextImport t;
            for (int i = 0; i < lines; ++i)
                t.lines << QStringLiteral("w");
            t.tasksInFile = found;
            t.variants = variants;
            t.aiken = aiken;
            t.questionsOnly = questionsOnly;
            // The prompter records each message it is asked to show and returns the scripted
            // answer.
            ScriptedPrompter p;
            p.answer(answer);
            QCOMPARE(t.PotwierdzStrukture(), answer == Yes);
            QCOMPARE(p.texts(), QStringList{text});
            QCOMPARE(int(p.shown.first().icon), icon);
            QCOMPARE(p.shown.first().caption, QStringLiteral("Pytalnik"));
            QCOMPARE(p.shown.first().buttons, Yes | No);
        }
    }

    void numberRemoval()
    {
        TextImport t;
        // 4 tasks of question, 3 marked variants and an answer line make 20 lines, in which task 3
        // ends at index 14.
        t.lines = tasksText(4, 3, true, true);
        t.aiken = true;
        t.variants = 3;
        t.tasksInFile = 4;
        QStringList expected = t.lines;
        for (int i = 0; i < expected.size(); ++i)
            if (!expected[i].startsWith(QLatin1String("ANSWER")))
                expected[i] = expected[i].mid(3);  // "1. " and "A. "
        t.lines[14] = QStringLiteral("Bez odpowiedzi");  // task 3's answer line (line 15)
        // The error names the 15th line, counted from 1, where the answer line was replaced.
        QCOMPARE(t.UsunNumery(), QStringLiteral("W wierszu nr 15 oczekiwano wyrażenia: ANSWER:"));
        QCOMPARE(t.lines.mid(0, 14), expected.mid(0, 14));  // changed up to the missing line
        // The line after the broken one keeps its number: removal stops at the first error and
        // leaves the rest of the list as it was.
        QCOMPARE(t.lines.at(15), QStringLiteral("4. Pytanie numer 4?"));  // nothing after it

        // Questions only with answer lines: each answer line is stepped over.
        TextImport q;
        q.lines = QStringList{"1. Pierwsze", "ANSWER: A", "2) Drugie", "ANSWER: B"};
        q.aiken = true;
        q.questionsOnly = true;
        q.variants = 0;
        // structureText counts the question-and-answer pairs, giving 2 tasks, before UsunNumery
        // uses tasksInFile.
        q.structureText();
        QCOMPARE(q.tasksInFile, 2);
        QCOMPARE(q.UsunNumery(), QString());
        // Both "1. " and "2) " are removed, while the answer lines are left unchanged.
        QCOMPARE(q.lines, (QStringList{"Pierwsze", "ANSWER: A", "Drugie", "ANSWER: B"}));

        // Questions of two lines: only the first loses its number; lines past the tasks stay.
        TextImport two;
        two.lines = QStringList{"1. Pytanie", "2. dalej", "A. x", "B. y", "3. reszta"};
        two.questionLines = 2;
        two.variants = 2;
        two.tasksInFile = 1;
        QCOMPARE(two.UsunNumery(), QString());
        // questionLines = 2 makes each task one question of two lines plus 2 variants; "3. reszta"
        // lies past the single task and keeps its number.
        QCOMPARE(two.lines, (QStringList{"Pytanie", "2. dalej", "x", "y", "3. reszta"}));
    }

    void keys_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("key");
        QTest::newRow("BD") << "ANSWER: BD" << "BD";
        QTest::newRow("lower case") << "ANSWER: b" << "b";
        QTest::newRow("glued") << "ANSWER:B" << "B";
        // The ANSWER prefix is matched in any case; the key is the rest of the line trimmed, with
        // its case kept.
        QTest::newRow("any case, blanks") << "answer:   C  " << "C";
        // An empty key still counts as an answer line: the test requires hasAnswerLine and
        // complete for it too.
        QTest::newRow("empty") << "ANSWER:" << "";
    }
    void keys()
    {
        QFETCH(QString, answer);
        QFETCH(QString, key);
        TextImport t;
        t.lines = QStringList{"Pytanie", "A. x", "B. y", answer, "Następne", "A. a", "B. b"};
        t.aiken = true;
        t.variants = 2;
        const ImportedTask a = t.PobierzZadanie(0);
        QCOMPARE(a.question, QStringLiteral("Pytanie"));
        QCOMPARE(a.variants, (QStringList{"A. x", "B. y"}));
        QCOMPARE(a.key, key);
        QVERIFY(a.hasAnswerLine && a.complete);
        // next is the index after the answer line, where the following task starts.
        QCOMPARE(a.next, 4);
        const ImportedTask b = t.PobierzZadanie(a.next);
        QVERIFY(!b.complete);  // the file ends inside it
        QCOMPARE(b.variants, (QStringList{"A. a", "B. b"}));
        // The second task has no answer line before the list ends, so it is incomplete and next is
        // the list size.
        QCOMPARE(b.next, 7);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString polish = QStringLiteral("Zażółć gęślą jaźń π\r\nDruga");
        const QString noPi = QStringLiteral("Zażółć gęślą jaźń\r\nDruga");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + polish.toUtf8() << polish;
        QTest::newRow("UTF-8 without BOM") << polish.toUtf8() << polish;
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        // Each UTF-16 unit is split into its low and high byte, in that order for LE and reversed
        // for BE, after the byte-order mark.
        for (QChar c : polish) {
            le += char(c.unicode() & 0xFF);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xFF);
        }
        QTest::newRow("UTF-16 LE") << le << polish;
        QTest::newRow("UTF-16 BE") << be << polish;
        QTest::newRow("Windows-1250") << QByteArray("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\nDruga") << noPi;
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeImportText(bytes), text);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("z.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const ImportFile r = readImportFile(f.fileName());
        QCOMPARE(r.error, QString());
        // readImportFile returns the decoded text split on CRLF, without the line endings.
        QCOMPARE(r.lines, text.split(QStringLiteral("\r\n")));
    }

    void unreadableFiles()
    {
        QTemporaryDir dir;
        // A missing file gives its own message, not the general opening-problem text.
        QCOMPARE(readImportFile(dir.filePath(QStringLiteral("brak.txt"))).error, QStringLiteral("Brak pliku na dysku."));
        // An empty file and one with NUL bytes are both refused with the general line and a
        // newline; the reason after it is not checked here.
        for (const QByteArray &bytes : {QByteArray(), QByteArray("\x00\x01\x02\x00", 4)}) {
            QFile f(dir.filePath(QStringLiteral("b.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            QVERIFY(readImportFile(f.fileName()).error.startsWith(QStringLiteral("Wystąpił problem z otwarciem pliku.\n")));
        }
    }
};

QTEST_GUILESS_MAIN(TstTextImport)
#include "tst_text_import.moc"
