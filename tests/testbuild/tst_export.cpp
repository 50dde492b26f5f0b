// The Aiken and Quizizz exports: exact bytes of the cases and mends as one table, the failures
// that leave a file as it was, and 200 demo tasks of every shipped type read back by readers that
// follow the platforms' rules; the Quizizz file opened by LibreOffice with the same cells.
#include "CurrentTestFixture.h"
#include "platform/FileFilters.h"
#include "ExportReaders.h"
#include "rtf/Reader.h"
#include "testbuild/TestExport.h"
#include "testbuild/TestExportCommand.h"
#include <QProcess>
#include <QStandardPaths>

using namespace pyt;
using namespace pyt::testbuild;
using exportreaders::parseAiken;
using exportreaders::parseQuizizz;

namespace {

// Wraps the paragraphs in a minimal RTF document joined by \par. toLatin1 keeps escapes such as
// \'b9 exactly as written, so the export's RTF reader decodes them.
QByteArray rtfParas(const QStringList &paras)
{
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 " + paras.join(QStringLiteral("\\par ")).toLatin1() + "}";
}

// Builds the exact bytes the export must write: a UTF-8 byte order mark, then each line in UTF-8
// followed by CRLF, the last line included. {"a"} gives EF BB BF 61 0D 0A.
QByteArray fileBytes(const QStringList &lines)
{
    QByteArray b("\xEF\xBB\xBF");
    for (const QString &l : lines)
        b += l.toUtf8() + "\r\n";
    return b;
}

// A missing file reads as "<missing>", which matches no expected content, so a file that failed to
// appear is caught by the byte comparisons.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The Quizizz header for tasks with three options; wider tasks add Option 4 and so on.
const QString kHeader3 = QStringLiteral("Question Text;Question Type;Option 1;Option 2;Option 3;Correct Answer;Time in seconds");

}

// One bank holds 200 demo tasks plus hand-made types 102 to 114 and tasks 9001 to 9017, each built
// to hit one case of the exports.
class TstExport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    cttest::Bank m_bank;

    fb::Transaction &tr() { return m_bank.db().transaction(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // n goes to ILEWARIANTOW, onlyOne to TYLKOJEDEN, individual to WARWYPISANE, and an empty
    // schema is stored as NULL.
    void type(int id, int n, bool onlyOne, bool individual, const QByteArray &schema = {})
    {
        m_bank.exec(QStringLiteral("insert into TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE, SCHEMAT) values (?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("typ %1").arg(id), n, onlyOne ? 1 : 0, individual ? 1 : 0,
                     schema.isEmpty() ? QVariant() : QVariant(schema)});
    }
    // variants: RTF bodies, an empty QString for a null field.
    void task(int id, int type, const QVariant &question, const QStringList &variants, const QString &key)
    {
        // A null question is stored as NULL PYTANIE, which task 9012 uses.
        QVariantList v{id, type, question.isNull() ? QVariant() : QVariant(question.toByteArray()), key};
        // Fills W1 to W10: each given variant is wrapped by rtfParas, while a missing entry or a
        // null QString becomes NULL.
        for (int k = 0; k < 10; ++k)
            v << (k < variants.size() && !variants.at(k).isNull() ? QVariant(rtfParas({variants.at(k)})) : QVariant());
        // Every task gets author 1, section 1, PRZEST_WAR 1 and WAGA 1.
        m_bank.exec(QStringLiteral("insert into ZADANIA (ID, NR_AUTORA, NR_DZIALU, NR_TYPU, PYTANIE, KLUCZ, W1, W2, W3, W4, W5, W6, W7, "
                                   "W8, W9, W10, PRZEST_WAR, WAGA) values (?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)"),
                    v);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // 200 tasks are requested from the bank; demoTasksReadBack and quizizzOpensInLibreOffice
        // read ids 1 to 200 and 1 to 30 from it.
        QVERIFY(m_bank.make(path(QStringLiteral("export.fdb")), 200));
        type(103, 3, true, true);
        type(102, 2, true, true);
        type(104, 4, true, true);
        type(114, 4, false, true);
        // Type 105 has no individual variants: its options come from the schema's paragraphs after
        // the first, and the first paragraph is the instruction the Aiken row leaves out.
        type(105, 3, true, false, rtfParas({QStringLiteral("Wybierz jedn\\'b9 odpowied\\'9f:"), QStringLiteral("A. tak;x"),
                                             QStringLiteral("B. nie"), QStringLiteral("C. nie wiem")}));
        // A null QString, so the variant it fills is stored as NULL.
        const QString nul;
        task(9001, 103, rtfParas({QStringLiteral("2+2=?")}), {"3", "4", "5"}, "B");
        task(9002, 103, rtfParas({QStringLiteral("Pierwsza"), QStringLiteral("Druga")}), {"a", "b", "c"}, "A");
        task(9003, 102, rtfParas({QStringLiteral("Q2")}), {"x", "y"}, "A");
        task(9004, 104, rtfParas({QStringLiteral("Q4")}), {"p", "q", "r", "s"}, "D");
        task(9005, 114, rtfParas({QStringLiteral("Kt\\'f3re?")}), {"a", "b", "c", "d"}, "AC");
        task(9006, 103, rtfParas({QStringLiteral("Ile; to?")}), {"1", "2", "3"}, "A");
        task(9007, 105, rtfParas({QStringLiteral("Czy?")}), {}, "B");
        task(9008, 103, rtfParas({QStringLiteral("Co wida\\'e6?")}), {"a", "b", "c"}, "C");
        // A bitmap row for task 9008 makes the Aiken export glue the illustration reminder before
        // its question.
        m_bank.exec(QStringLiteral("insert into BITMAPY (ID, NR_ZADANIA, BITMAPA) values (1, 9008, ?)"), {QByteArray("BM")});
        task(9009, 103, rtfParas({QStringLiteral("Null B?")}), {"x", nul, "z"}, "A");
        task(9010, 103, rtfParas({QStringLiteral("a\\line b")}), {"1", "2", "3"}, "A");
        // Tasks 9011 to 9015 are unusable in different ways: an empty key, a NULL question, key B
        // on a NULL variant, a question beginning "A)", and a two-variant type with its second
        // variant NULL.
        task(9011, 114, rtfParas({QStringLiteral("Pusty?")}), {"a", "b", "c", "d"}, "");
        task(9012, 103, QVariant(), {"1", "2", "3"}, "A");
        task(9013, 103, rtfParas({QStringLiteral("Klucz pusty?")}), {"x", nul, "z"}, "B");
        task(9014, 103, rtfParas({QStringLiteral("A) co\\'9c")}), {"1", "2", "3"}, "A");
        task(9015, 102, rtfParas({QStringLiteral("Jedna?")}), {"x", nul}, "A");
        task(9016, 102, rtfParas({QStringLiteral("Powiedz \"tak\"")}), {"a\"b", "c"}, "B");
        task(9017, 102, rtfParas({QStringLiteral("\\u960?\\u8776?3,14?")}), {"tak", "nie"}, "A");
    }

    // keys empty means each task's own key is used. "-LFCR-" stands for a line break inside the
    // question text, in both the expected lines and the exports.
    void bytes_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("aiken");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("messages");
        const QString multi = QString::fromUtf8(exportmsg::kMultiLine);
        const QString semi = QString::fromUtf8(exportmsg::kSemicolons);
        const QString leftOut = QStringLiteral("Pominięto zadania, których nie można zapisać w tym formacie: nr ");
        QTest::newRow("aiken: two tasks, a two-line question") << QList<int>{9001, 9002} << QStringList() << true
            << QStringList{"2+2=?", "A. 3", "B. 4", "C. 5", "ANSWER: B", "", "Pierwsza-LFCR-Druga", "A. a", "B. b", "C. c", "ANSWER: A"}
            << QStringList{multi};
        // Quizizz writes the correct answer as a 1-based number, so key B becomes 2 and key A
        // becomes 1.
        QTest::newRow("quizizz: the same") << QList<int>{9001, 9002} << QStringList() << false
            << QStringList{kHeader3, "2+2=?;Multiple Choice;3;4;5;2;30", "Pierwsza-LFCR-Druga;Multiple Choice;a;b;c;1;30"}
            << QStringList();
        // The header is as wide as the widest task. Task 9003's two options are padded with empty
        // cells, giving "x;y;;;".
        QTest::newRow("quizizz: header as wide as the widest task") << QList<int>{9003, 9004} << QStringList() << false
            << QStringList{"Question Text;Question Type;Option 1;Option 2;Option 3;Option 4;Correct Answer;Time in seconds",
                           "Q2;Multiple Choice;x;y;;;1;30", "Q4;Multiple Choice;p;q;r;s;4;30"}
            << QStringList();
        QTest::newRow("aiken: key AC kept, named") << QList<int>{9005} << QStringList() << true
            << QStringList{"Które?", "A. a", "B. b", "C. c", "D. d", "ANSWER: AC"}
            << QStringList{"Moodle uzna za poprawną tylko pierwszą literę klucza: nr 9005"};
        QTest::newRow("quizizz: key AC gives 1") << QList<int>{9005} << QStringList() << false
            << QStringList{"Question Text;Question Type;Option 1;Option 2;Option 3;Option 4;Correct Answer;Time in seconds",
                           "Które?;Multiple Choice;a;b;c;d;1;30"}
            << QStringList();
        QTest::newRow("aiken: semicolon stays") << QList<int>{9006} << QStringList() << true
            << QStringList{"Ile; to?", "A. 1", "B. 2", "C. 3", "ANSWER: A"} << QStringList();
        QTest::newRow("quizizz: semicolon becomes a comma") << QList<int>{9006} << QStringList() << false
            << QStringList{kHeader3, "Ile, to?;Multiple Choice;1;2;3;1;30"} << QStringList{semi};
        QTest::newRow("aiken: schema options without the instruction") << QList<int>{9007} << QStringList() << true
            << QStringList{"Czy?", "A. tak,x", "B. nie", "C. nie wiem", "ANSWER: B"} << QStringList();
        QTest::newRow("quizizz: schema options") << QList<int>{9007} << QStringList() << false
            << QStringList{kHeader3, "Czy?;Multiple Choice;tak,x;nie;nie wiem;2;30"} << QStringList{semi};
        QTest::newRow("aiken: picture reminder glued") << QList<int>{9008} << QStringList() << true
            << QStringList{"***** Nie zapomnij o dodaniu ilustracji *****Co widać?", "A. a", "B. b", "C. c", "ANSWER: C"}
            << QStringList();
        QTest::newRow("aiken: null variant B") << QList<int>{9009} << QStringList() << true
            << QStringList{"Null B?", "A. x", "B. ", "C. z", "ANSWER: A"} << QStringList();
        QTest::newRow("quizizz: null variant B") << QList<int>{9009} << QStringList() << false
            << QStringList{kHeader3, "Null B?;Multiple Choice;x;;z;1;30"} << QStringList();
        QTest::newRow("aiken: line break inside a paragraph") << QList<int>{9010} << QStringList() << true
            << QStringList{"a-LFCR-b", "A. 1", "B. 2", "C. 3", "ANSWER: A"} << QStringList{multi};
        QTest::newRow("aiken: tasks Moodle cannot take left out") << QList<int>{9011, 9012, 9013, 9014, 9015, 9001} << QStringList()
            << true << QStringList{"2+2=?", "A. 3", "B. 4", "C. 5", "ANSWER: B"}
            << QStringList{leftOut + "9011, 9012, 9013, 9014, 9015"};
        // Quizizz keeps task 9014, which starts with "A)", while Aiken leaves it out; the other
        // four are skipped by both.
        QTest::newRow("quizizz: tasks left out") << QList<int>{9011, 9012, 9013, 9014, 9015} << QStringList() << false
            << QStringList{kHeader3, "A) coś;Multiple Choice;1;2;3;1;30"} << QStringList{leftOut + "9011, 9012, 9013, 9015"};
        // A field holding a quote is enclosed in quotes and its quotes doubled: a"b becomes
        // "a""b".
        QTest::newRow("quizizz: quotes doubled") << QList<int>{9016} << QStringList() << false
            << QStringList{"Question Text;Question Type;Option 1;Option 2;Correct Answer;Time in seconds",
                           "\"Powiedz \"\"tak\"\"\";Multiple Choice;\"a\"\"b\";c;2;30"}
            << QStringList();
        QTest::newRow("aiken: characters outside Windows-1250 kept") << QList<int>{9017} << QStringList() << true
            << QStringList{"π≈3,14?", "A. tak", "B. nie", "ANSWER: A"} << QStringList();
        // The test's own keys C and B replace the tasks' keys A and B in the order of the ids.
        QTest::newRow("aiken: the test's own key") << QList<int>{9001, 9003} << QStringList{"C", "B"} << true
            << QStringList{"2+2=?", "A. 3", "B. 4", "C. 5", "ANSWER: C", "", "Q2", "A. x", "B. y", "ANSWER: B"} << QStringList();
    }

    void bytes()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, keys);
        QFETCH(bool, aiken);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, messages);
        ScriptedPrompter p;
        const QString file = path(QStringLiteral("case.txt"));
        // Every row overwrites the same case.txt, so each comparison sees only that row's output.
        QVERIFY(ZapiszEksport(tr(), ids, keys, aiken ? ExportFormat::Aiken : ExportFormat::Quizizz, file));
        QCOMPARE(p.texts(), messages);
        const QByteArray bytes = readAll(file);
        // The text comparison comes first to give a readable difference; the byte comparison then
        // also covers the byte order mark and CRLF endings.
        QCOMPARE(QString::fromUtf8(bytes), QString::fromUtf8(fileBytes(lines)));
        QCOMPARE(bytes, fileBytes(lines));
        QString why;
        // The written bytes must also pass a reader that follows the chosen platform's rules.
        if (aiken)
            QVERIFY2(parseAiken(bytes, &why), qPrintable(why));
        else
            QVERIFY2(parseQuizizz(bytes, &why), qPrintable(why));
    }

    void failuresLeaveTheFile_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");
        const QString db = QString::fromUtf8(exportmsg::kDatabaseError);
        // An id with no task fails the whole export with the database message.
        QTest::newRow("task missing") << QList<int>{9001, 123456} << QStringLiteral("old.txt") << QStringList{db};
        QTest::newRow("task missing after a multi-line text") << QList<int>{9002, 123456} << QStringLiteral("old.txt")
                                                              << QStringList{db, QString::fromUtf8(exportmsg::kMultiLine)};
        // A missing folder gives the write-failure message followed by the full path.
        QTest::newRow("no such folder") << QList<int>{9001} << QStringLiteral("nie/ma/folderu.txt")
                                        << QStringList{QString::fromUtf8(exportmsg::kWriteFailed) + QLatin1Char('\n') + path(QStringLiteral("nie/ma/folderu.txt"))};
    }

    void failuresLeaveTheFile()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        const QString target = path(file);
        QFile old(target);
        // Writing the old file fails in the missing-folder row, so `before` is "<missing>" and the
        // file must stay absent.
        if (old.open(QIODevice::WriteOnly))
            old.write("stary plik\r\n");
        old.close();
        const QByteArray before = readAll(target);
        ScriptedPrompter p;
        QVERIFY(!ZapiszEksport(tr(), ids, {}, ExportFormat::Aiken, target));
        QCOMPARE(p.texts(), messages);
        QCOMPARE(readAll(target), before);
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(target).path()).entryList({QFileInfo(target).fileName() + QStringLiteral("*")}, QDir::Files).size(),
                 QFileInfo(target).exists() ? 1 : 0);
    }

    // Every demo task of every shipped type: each written task is one question of the reader, and
    // the option the answer names holds the text of the key's variant.
    void demoTasksReadBack()
    {
        // buildExport only builds the lines and the skipped ids; the checks below parse them
        // without writing a file.
        QList<int> ids;
        for (int id = 1; id <= 200; ++id)
            ids << id;
        const ExportResult a = buildExport(tr(), ids, {}, ExportFormat::Aiken);
        QVERIFY(a.complete);
        QString why;
        const auto questions = parseAiken(fileBytes(a.lines), &why);
        QVERIFY2(questions, qPrintable(why));
        QCOMPARE(questions->size(), ids.size() - a.skipped.size());
        // Only tasks no platform could take are left out: open questions, empty keys.
        for (int id : a.skipped) {
            // Every skipped id is checked against the database: it must have fewer than two
            // variants or an empty key.
            fb::Statement s(tr(), QStringLiteral("SELECT T.ILEWARIANTOW, Z.KLUCZ FROM ZADANIA Z JOIN TYPY T ON T.ID = Z.NR_TYPU WHERE Z.ID = ?"));
            s.set(0, id);
            s.execute();
            QVERIFY(s.next());
            QVERIFY2(s.value(0).toInt() < 2 || s.value(1).toString().isEmpty(), qPrintable(QString::number(id)));
        }
        QVERIFY(a.skipped.size() < 60);

        // The tasks are walked in id order in step with the parsed questions, so the n-th kept
        // task must be the n-th question.
        fb::Statement st(tr(), QStringLiteral("SELECT Z.ID, Z.KLUCZ, T.WARWYPISANE, Z.W1, Z.W2, Z.W3, Z.W4, Z.W5, Z.W6, Z.W7, Z.W8, Z.W9, Z.W10 "
                                              "FROM ZADANIA Z JOIN TYPY T ON T.ID = Z.NR_TYPU WHERE Z.ID <= 200 ORDER BY Z.ID"));
        st.execute();
        int q = 0, individualChecked = 0;
        QSet<int> types;
        while (st.next()) {
            const int id = st.value(0).toInt();
            if (a.skipped.contains(id))
                continue;
            const auto &question = questions->at(q++);
            // Aiken's answer is the first letter of the key, so a key such as "AC" is checked as
            // 'A'.
            QCOMPARE(question.answer, st.value(1).toString().at(0));
            // Only types with individual variants are compared with W fields; the other types take
            // their options from the schema.
            if (st.value(2).toInt() != 1)
                continue;
            // The letter becomes an index into the W columns: 'C' gives 2, which is column 5, W3.
            const int k = question.answer.unicode() - 'A';
            QString text = rtf::plainText(st.value(3 + k).toByteArray()).trimmed();
            // Line breaks in the variant are replaced by the same marker the export writes, so the
            // texts compare equal.
            text.replace(QRegularExpression(QStringLiteral("\r\n|[\r\n\v]")), QStringLiteral("-LFCR-"));
            QCOMPARE(question.options.value(question.answer), text);
            ++individualChecked;
        }
        QCOMPARE(q, questions->size());
        QVERIFY(individualChecked > 100);
        const auto shipped = m_bank.db().scalar(QStringLiteral("select count(distinct NR_TYPU) from ZADANIA where ID <= 200")).toInt();
        QVERIFY2(shipped >= 5, qPrintable(QString::number(shipped)));

        const ExportResult z = buildExport(tr(), ids, {}, ExportFormat::Quizizz);
        const auto rows = parseQuizizz(fileBytes(z.lines), &why);
        QVERIFY2(rows, qPrintable(why));
        // One header row plus one row for each kept task.
        QCOMPARE(rows->size(), 1 + ids.size() - z.skipped.size());
    }

    // The test builder's command: the dialog as the main window shows it, the alphabetical order,
    // the file, the plain key files of the key-only generation and the dialog's name given back.
    void exportCommand()
    {
        // Tasks are added as 9002 then 9001; answering Yes to sorting puts 9001 ("2+2=?") first,
        // as the file and test.ids() show.
        CurrentTest test(m_bank.source());
        for (int id : {9002, 9001}) {
            fb::Statement st(tr(), QStringLiteral("SELECT ID, NR_TEMATU, PYTANIE FROM ZADANIA WHERE ID = ?"));
            st.set(0, id);
            st.execute();
            QVERIFY(st.next());
            QVERIFY(test.DodajJedno({st.value(0), st.value(1), st.value(2)}, false));
        }
        const QString folder = path(QStringLiteral("eksport"));
        QVERIFY(QDir().mkpath(folder));
        TestDialogs dialogs;
        dialogs.open = {folder, folder + QStringLiteral("/Sprawdzian.Schemat_testu")};
        // The folder callback returns the export folder for any input, so the save dialog opens
        // there.
        auto inicjuj = [&folder](const QString &) { return folder; };
        ExportRun run{test, m_bank.source(), dialogs, inicjuj, keyListsOf(m_bank.d())};
        const QString file = folder + QStringLiteral("/Aiken_Sprawdzian.txt");
        {
            ScriptedPrompter p;
            p.answerFile(file);
            p.answer(Yes);  // "Posortować?"
            QStringList waiting;  // shown and closed around the writing, before the notices
            // Each call records whether the waiting window is shown or closed, along with how many
            // messages had appeared by then.
            run.waiting = [&](bool on) { waiting << QStringLiteral("%1 %2").arg(on ? "pokaż" : "zamknij").arg(p.texts().size()); };
            QVERIFY(BudujPlikMoodle(ExportFormat::Aiken, run));
            run.waiting = {};
            QCOMPARE(waiting.size(), 2);
            // Both records carry the same count, so no message appears while the window is shown,
            // and the multi-line notice is the first message after it closes.
            const int before = waiting.first().section(QLatin1Char(' '), 1).toInt();
            QCOMPARE(waiting.last(), QStringLiteral("zamknij %1").arg(before));
            QCOMPARE(p.texts().indexOf(QString::fromUtf8(exportmsg::kMultiLine)), before);
            QCOMPARE(p.dialogs.size(), 1);
            const FileDialog &d = p.dialogs.first();
            QCOMPARE(d.caption, QStringLiteral("Zapisywanie testu"));
            QCOMPARE(d.fileName, QStringLiteral("Aiken_Sprawdzian"));
            QCOMPARE(d.folder, folder);
            QCOMPARE(d.filter, filters::TextDocument);
            QCOMPARE(d.defaultSuffix, QStringLiteral("txt"));
            QVERIFY(d.confirmOverwrite);
            QCOMPARE(p.texts().first(), QStringLiteral("Posortować?"));
            QCOMPARE(p.texts().last(), QStringLiteral("Plik zapisany"));
            QVERIFY(p.texts().contains(QString::fromUtf8(exportmsg::kMultiLine)));
        }
        QVERIFY(readAll(file).startsWith("\xEF\xBB\xBF" "2+2=?\r\n"));  // sorted: "2+2=?" before "Pierwsza"
        QCOMPARE(test.ids(), (QList<int>{9001, 9002}));
        // The test file's name from the open dialog is given back to the save dialog.
        QCOMPARE(dialogs.save.fileName, dialogs.open.fileName);
        QCOMPARE(dialogs.save.folder, folder);
        // Along with the export, the key-only generation writes the plain key file into
        // schemat_old beside the folder.
        QVERIFY(QFile::exists(folder + QStringLiteral("/schemat_old/Aiken_Sprawdzian_Klucz.TXT")));

        // Quizizz proposes its own name; a cancelled dialog writes nothing and says nothing.
        {
            ScriptedPrompter p;
            // An empty answer cancels the dialog: the command returns false, shows nothing, and
            // leaves the saved name unchanged.
            p.answerFile(QString());
            QVERIFY(!BudujPlikMoodle(ExportFormat::Quizizz, run));
            QCOMPARE(p.dialogs.first().fileName, QStringLiteral("Quizizz_Sprawdzian"));
            QCOMPARE(p.dialogs.first().filter, filters::CsvDocument);
            QCOMPARE(p.texts(), QStringList());
            QCOMPARE(dialogs.save.fileName, dialogs.open.fileName);
        }
        // Without a test file the name says the format.
        dialogs.open.fileName.clear();
        {
            ScriptedPrompter p;
            p.answerFile(QString());
            // With no test file name, the proposed name says the format instead.
            BudujPlikMoodle(ExportFormat::Aiken, run);
            QCOMPARE(p.dialogs.first().fileName, QStringLiteral("Test w formacie Aiken"));
        }
    }

    void exportCommandRefusals_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("message");
        QTest::newRow("no tasks") << QList<int>() << QStringLiteral("Ten test nie zawiera zadań!");
        QTest::newRow("sorting one task") << QList<int>{9001} << QStringLiteral("Wybrano za mało zadań aby przeprowadzić działanie!");
    }
    // Each refusal throws UserError before any file is written, and no "Plik zapisany" message is
    // shown.
    void exportCommandRefusals()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QString, message);
        CurrentTest test(m_bank.source());
        for (int id : ids)
            QVERIFY(test.DodajJedno({id, QVariant(), QVariant()}, false));
        TestDialogs dialogs;
        const QString file = path(QStringLiteral("odmowa.txt"));
        ScriptedPrompter p;
        p.answerFile(file);
        p.answer(Yes);
        QString caught;
        try {
            // The run has empty key lists, and its folder callback returns the temporary
            // directory's own path.
            BudujPlikMoodle(ExportFormat::Aiken, {test, m_bank.source(), dialogs, [this](const QString &) { return path(QString()); }, {}});
        } catch (const UserError &e) {
            caught = e.text();
        }
        QCOMPARE(caught, message);
        QVERIFY(!QFile::exists(file));
        QVERIFY(!p.texts().contains(QStringLiteral("Plik zapisany")));
    }

    // LibreOffice reads the Quizizz file into the same cells (written back tab-separated).
    void quizizzOpensInLibreOffice()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Fails, rather than skips, when soffice cannot be found.
        QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) is missing: run scripts/deps.sh");
        // The ids mix the hand-made cases (quotes, non-Windows-1250 characters, a NULL variant,
        // schema options) with 30 demo tasks.
        QList<int> ids{9001, 9002, 9003, 9004, 9006, 9007, 9009, 9016, 9017};
        for (int id = 1; id <= 30; ++id)
            ids << id;
        ScriptedPrompter p;
        const QString file = path(QStringLiteral("quiz.csv"));
        QVERIFY(ZapiszEksport(tr(), ids, {}, ExportFormat::Quizizz, file));
        QString why;
        const auto rows = parseQuizizz(readAll(file), &why);
        QVERIFY2(rows, qPrintable(why));

        QDir(path(QStringLiteral("lo"))).removeRecursively();
        QProcess lo;
        // A profile inside the temporary folder keeps LibreOffice's own settings out of the user's
        // profile. The file is read as CSV and written back tab-separated into the "lo" folder,
        // which is cleared first.
        lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("profile")), QStringLiteral("--headless"),
                           QStringLiteral("--infilter=CSV:59,34,76,1,,0,false,false"), QStringLiteral("--convert-to"),
                           QStringLiteral("txt:Text - txt - csv (StarCalc):9,0,76,1"), QStringLiteral("--outdir"),
                           path(QStringLiteral("lo")), file});
        QVERIFY(lo.waitForFinished(300000));
        QCOMPARE(lo.exitCode(), 0);
        QByteArray out = readAll(path(QStringLiteral("lo/quiz.txt")));
        // A leading byte order mark is removed so the first cell compares with the reader's
        // header.
        if (out.startsWith("\xEF\xBB\xBF"))
            out.remove(0, 3);
        QStringList lines = QString::fromUtf8(out).split(QRegularExpression(QStringLiteral("\r?\n")));
        // Trailing empty lines are removed so the line count matches the parsed rows.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QCOMPARE(lines.size(), rows->size());
        for (int r = 0; r < rows->size(); ++r) {
            QStringList cells = lines.at(r).split(QLatin1Char('\t'));
            // Short lines are padded with empty cells, so a row written back without its trailing
            // empty cells still matches when those cells are empty.
            while (cells.size() < rows->at(r).size())
                cells << QString();
            QCOMPARE(cells, rows->at(r));
        }
    }
};

QTEST_GUILESS_MAIN(TstExport)
#include "tst_export.moc"
