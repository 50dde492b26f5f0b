// The command-line tool: its own switches, how every command fails, and what it prints for people.
// Every run is under LC_ALL=C.UTF-8, as on a machine without a Polish locale.
#include "TestSupport.h"
#include "bank/BankDatabase.h"
#include "fb/Firebird.h"
#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>

namespace {

// One bad input per command. "@BANK" is a fresh copy of the demo bank, "@RTF" a small RTF file,
// "@JSON" a criteria file holding the row's text, "@MISSING" a path where nothing is.
struct Failure {
    // Used as the QtTest row name, so each name must be unique within the table.
    const char *name;
    // The first word is the command; failuresCoverEveryCommand collects these first words and
    // compares them with the commands listed by --help, so every command needs at least one row.
    QStringList args;
    // Before matching, @BANK and @MISSING in the message are replaced with the same paths as in
    // the arguments; @RTF and @JSON are left as written.
    QString message;  // part of what standard error must say; empty: any message
    // Written to criteria.json before every row, including rows where it is empty, so a row never
    // sees the criteria of the row before.
    QByteArray criteria;
    // When false, the bank's hash is not compared; the hash of in.rtf is compared on every row
    // regardless of this flag.
    bool writes = false;  // @BANK is the file the command would write: it must stay byte for byte
};

// A function-local static builds the table once and shares it between the data function and the
// coverage test; the order of rows is the order the data rows run.
const QList<Failure> &failures()
{
    // The counts in these messages follow from the demo bank made in initTestCase: it holds 40
    // tasks, so 99999 is never a task and a draw of 50 finds only 40.
    static const QList<Failure> rows{
        {"new over a bank", {"new", "@BANK"}, "Plik @BANK już istnieje", {}, true},
        {"demo-bank over a bank", {"demo-bank", "@BANK", "--tasks", "3"}, "Plik @BANK już istnieje", {}, true},
        {"rtf-copy over a file", {"rtf-copy", "@RTF", "@BANK"}, "Plik @BANK już istnieje", {}, true},
        {"rtf-text of nothing", {"rtf-text", "@MISSING"}, "Nie można otworzyć pliku: @MISSING", {}},
        {"check-update from a refused address", {"check-update", "--url", "http://example.org/PTMini43Update.txt"},
         "Nie udało się pobrać informacji o dostępnych aktualizacjach.", {}},
        {"check of a file that is not a bank", {"check", "@RTF"}, "Uszkodzony plik lub brak bazy", {}},
        {"task that the bank lacks", {"task", "@BANK", "99999"}, "W bazie nie ma zadania o podanym identyfikatorze", {}},
        {"task with a number that is none", {"task", "@BANK", "abc"}, "Niepoprawny identyfikator.", {}},
        {"find-text of nothing", {"find-text", "@BANK", ""}, "Użycie: pytalnik-cli find-text", {}},
        {"versions with a task the bank lacks", {"versions", "@BANK", "--ids", "1,99999", "--seed", "1"}, "Błąd bazy danych", {}},
        {"keys over a bank", {"keys", "@BANK", "--ids", "1", "--seed", "1", "--versions", "1", "--selection", "@BANK"},
         "Plik @BANK już istnieje", {}, true},
        {"render over a bank", {"render", "@BANK", "--tasks", "1", "--schema", "Zwykły A4", "@BANK"},
         "Plik @BANK już istnieje", {}, true},
        {"documents with a schema the bank lacks", {"documents", "@BANK", "--ids", "1", "--schema", "Nie ma", "@MISSING"},
         "Nie ma schematu wydruku o nazwie: Nie ma", {}},
        {"test-summary with a number that is none", {"test-summary", "@BANK", "--ids", "abc"}, "Nieprawidłowy numer zadania: abc", {}},
        {"spell with a task the bank lacks", {"spell", "@BANK", "--ids", "99999"}, "W bazie nie ma zadania o numerze 99999", {}},
        {"similar with a task the bank lacks", {"similar", "@BANK", "--target", "99999"}, "W bazie nie ma zadania o numerze 99999", {}},
        {"spell of a file that is not a bank", {"spell", "@RTF"}, "Uszkodzony plik lub brak bazy", {}},
        {"similar of a bank that is missing", {"similar", "@MISSING", "--all"}, "Uszkodzony plik lub brak bazy", {}},
        {"versions of a file that is not a bank", {"versions", "@RTF", "--ids", "1", "--seed", "1"}, "Uszkodzony plik lub brak bazy", {}},
        {"export-aiken over a bank", {"export-aiken", "@BANK", "--ids", "1", "@BANK"}, "Plik @BANK już istnieje", {}, true},
        {"export-moodle over a bank", {"export-moodle", "@BANK", "--ids", "1", "@BANK"}, "Plik @BANK już istnieje", {}, true},
        {"export-gift with a task the bank lacks", {"export-gift", "@BANK", "--ids", "99999", "@MISSING"},
         "Nie ma w bazie zadania nr 99999", {}},
        {"import-moodle of nothing", {"import-moodle", "@BANK", "@MISSING", "--author", "1"},
         "Nie można otworzyć pliku: @MISSING", {}, true},
        {"split-check of nothing", {"split-check", "@MISSING", "@RTF"}, "Nie można otworzyć pliku: @MISSING", {}},
        {"export-quizizz with a task the bank lacks", {"export-quizizz", "@BANK", "--ids", "99999", "@MISSING"},
         "Brak w bazie zadania nr 99999", {}},
        {"import-text of nothing", {"import-text", "@BANK", "@MISSING", "--type", "1", "--author", "1", "--section", "1"},
         "Brak pliku na dysku.", {}, true},
        {"import-stats of nothing", {"import-stats", "@BANK", "@MISSING"}, "Wystąpił błąd podczas próby otwarcia pliku:\n@MISSING", {}, true},
        {"score without a key file", {"score", "@MISSING", "@RTF", "--stats", "@BANK", "--force"},
         "Wystąpił błąd podczas próby otwarcia pliku:\n@MISSING", {}, true},
        {"backup of nothing over a bank", {"backup", "@MISSING", "@BANK"}, "Nie udało się wykonać kopii bazy\n", {}, true},
        {"restore over a bank", {"restore", "@RTF", "@BANK"}, "Nie udało się odtworzyć bazy z kopii\nPlik @BANK już istnieje.", {}, true},
        {"import-old over a bank", {"import-old", "@MISSING", "@BANK"}, "Plik @BANK już istnieje", {}, true},
        {"write-raw of a file that is not a bank", {"write-raw", "@RTF", "@MISSING"}, "Uszkodzony plik lub brak bazy", {}},
        {"lists of a list that is none", {"lists", "@BANK", "--list", "nic"}, "Nieznana lista: nic", {}},
        {"users with the password among the arguments",
         {"users", "@BANK", "--server", "127.0.0.1", "--user", "SYSDBA", "--password", "tajne", "list"}, "PYTALNIK_PASSWORD", {}},
        {"list-edit of a topic without its section", {"list-edit", "@BANK", "--list", "tematy", "--add", "Ułamki"},
         "nowy temat wymaga --section ID", {}, true},
        {"select with a misspelt key", {"select", "@BANK", "--criteria", "@JSON"},
         "Nieznany klucz w pliku kryteriów: autors", R"({"autors": [1]})"},
        {"select with a misspelt range key", {"select", "@BANK", "--criteria", "@JSON"},
         "Nieznany klucz w pliku kryteriów: created.form", R"({"created": {"form": "1.09.2023", "to": "1.10.2023"}})"},
        {"select with a broken criteria file", {"select", "@BANK", "--criteria", "@JSON"},
         "nie jest poprawnym plikiem JSON: błąd w wierszu 3, kolumnie 3", "{\"authors\": [1],\n \"tags\": \"A\"\n \"uses\": 1}"},
        {"select with a list for criteria", {"select", "@BANK", "--criteria", "@JSON"}, "powinien zawierać obiekt JSON", "[1, 2]"},
        {"draw more than the selection offers", {"draw", "@BANK", "--criteria", "@JSON", "--count", "50", "--seed", "1"},
         "W bazie podane kryteria wyboru spełnia tylko 40 zadań.", "{}"},
        {"summary with an impossible date", {"summary", "@BANK", "--range", "created", "--criteria", "@JSON"},
         "Nie można odczytać daty: 32.13.2023", R"({"created": {"from": "32.13.2023", "to": "1.01.2024"}})"},
    };
    return rows;
}

// Returns an empty array when the file cannot be opened, so two missing files compare equal;
// otherwise it returns the hex MD5 of the whole content.
QByteArray md5(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
}

}

// Each test runs the tool as a separate process through testsupport::runCli; m_dir holds the demo
// bank built once in initTestCase, the RTF input and the per-row copies, and is removed with the
// object.
class TstCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};

    using Run = testsupport::CliRun;
    // Returns exit code, standard output and standard error together, so a test can check all
    // three of one run.
    static Run cli(const QStringList &args) { return testsupport::runCli(args); }
    // Only the path; the file exists once initTestCase has run, which QtTest does before any other
    // slot.
    QString demo() const { return m_dir.filePath("demo.FDB"); }
    // A copy of the demo bank the command may spoil.
    QString freshBank(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        // QFile::copy refuses an existing destination, so the earlier copy is removed first;
        // without this a second row would keep the bank spoiled by the first.
        QFile::remove(path);
        // Returns an empty string when the copy fails, so the command then gets an empty path
        // instead of a stale file.
        return QFile::copy(demo(), path) ? path : QString();
    }
    // Order matters here: criteria.json is written first, then target.FDB is renewed, and only
    // then are the placeholders replaced, so callers hash the bank after this call and see the
    // fresh copy.
    QStringList substitute(QStringList args, const QByteArray &criteria)
    {
        QFile json(m_dir.filePath("criteria.json"));
        // If the file cannot be opened nothing is written, and a @JSON row then runs against
        // whatever the file last held.
        if (json.open(QIODevice::WriteOnly))
            json.write(criteria);
        const QString bank = freshBank("target.FDB");
        for (QString &a : args)
            a.replace("@BANK", bank).replace("@RTF", m_dir.filePath("in.rtf")).replace("@JSON", json.fileName())
                .replace("@MISSING", m_dir.filePath("brak.rtf"));
        return args;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Fixed seed and counts, so every run builds the same bank; the 40 tasks here are what the
        // draw and check expectations count on.
        const Run r = cli({"demo-bank", demo(), "--tasks", "40", "--history", "3", "--pictures", "3", "--seed", "7"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile rtf(m_dir.filePath("in.rtf"));
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        // A minimal RTF document: input for rtf-copy and rtf-text, the "not a bank" file for
        // check, spell, versions and write-raw, and a file that every failing command must leave
        // unchanged.
        rtf.write("{\\rtf1\\ansi Ile to 2+2?\\par}");
    }

    // A demo bank prints as a bank made by "new" does: the same print schemas, row for row, and a
    // schema added later numbered after them.
    void demoBankHasTheNewBanksPrintSchemas()
    {
        const QString made = m_dir.filePath("nowa.FDB");
        QCOMPARE(cli({"new", made}).code, 0);
        // Turns each SCHEMAT row into one line, cells joined by '|' and nulls written as "null" so
        // they differ from empty text; the two banks must then match line for line.
        auto schemas = [](const QString &bank) {
            pyt::bank::BankDatabase db;
            db.connect(bank, pyt::bank::BankSession{});
            QStringList rows;
            {
                // The inner scope destroys the statement before disconnect is called.
                fb::Statement st(db.transaction(), QStringLiteral("select * from SCHEMAT order by ID"));
                st.execute();
                for (const QVariantList &row : st.fetchAll()) {
                    QStringList cells;
                    for (const QVariant &v : row)
                        cells << (v.isNull() ? QStringLiteral("null") : v.toString());
                    rows << cells.join(QLatin1Char('|'));
                }
            }
            // gen_id with step 0 reads the generator without advancing it, so a schema added later
            // to either bank gets the same next ID.
            rows << QStringLiteral("IDAUTOS ") + db.scalar(QStringLiteral("select gen_id(IDAUTOS, 0) from RDB$DATABASE")).toString();
            db.disconnect();
            return rows;
        };
        const QStringList expected = schemas(made);
        // Guards against comparing two empty or broken lists: more than three lines, with the
        // first schema named Zwykły A4.
        QVERIFY2(expected.size() > 3 && expected.first().contains(QStringLiteral("Zwykły A4")), qPrintable(expected.join('\n')));
        QCOMPARE(schemas(demo()), expected);
    }

    void versionAndHelp()
    {
        const Run v = cli({"--version"});
        QCOMPARE(v.code, 0);
        // PYTALNIK_VERSION is joined to the literal at compile time, so the build must define it
        // as a string literal.
        QVERIFY2(v.out.startsWith("pytalnik-cli " PYTALNIK_VERSION), qPrintable(v.out));
        const Run h = cli({"--help"});
        QCOMPARE(h.code, 0);
        QVERIFY(h.out.contains("Użycie: pytalnik-cli POLECENIE"));
        // With no arguments the tool prints exactly the general help.
        QCOMPARE(cli({}).out, h.out);
    }
    void unknownCommand()
    {
        const Run r = cli({"nie-ma-takiego"});
        // Exit code 2 marks an unknown command, and nothing is printed to standard output.
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("Nieznane polecenie: nie-ma-takiego"));
        QVERIFY(r.out.isEmpty());
    }

    // A command that shows an error fails: non-zero exit code and no half result on standard output.
    // A file it would have written, and the file it read, are unchanged byte for byte.
    void failuresExitNonZero_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("criteria");
        QTest::addColumn<bool>("writes");
        for (const Failure &f : failures())
            QTest::newRow(f.name) << f.args << f.message << f.criteria << f.writes;
    }
    void failuresExitNonZero()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(QByteArray, criteria);
        QFETCH(bool, writes);
        // substitute renews target.FDB, so the hashes taken on the next lines describe the copy
        // the command will see.
        const QStringList words = substitute(args, criteria);
        const QString bank = m_dir.filePath("target.FDB"), rtf = m_dir.filePath("in.rtf");
        const QByteArray bankBefore = md5(bank), rtfBefore = md5(rtf);
        const Run r = cli(words);
        // On failure both streams are printed, to show what the command did instead of failing.
        QVERIFY2(r.code != 0, qPrintable(r.out + r.err));
        const QString expected = QString(message).replace("@BANK", bank).replace("@MISSING", m_dir.filePath("brak.rtf"));
        QVERIFY2(r.err.contains(expected), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        // Only rows where @BANK is an output check the bank, since a command that merely reads the
        // bank might still touch its file.
        if (writes)
            QCOMPARE(md5(bank), bankBefore);
        QCOMPARE(md5(rtf), rtfBefore);
        QVERIFY(!QFile::exists(m_dir.filePath("brak.rtf")));
    }
    // The table above names every command the tool offers.
    void failuresCoverEveryCommand()
    {
        const Run h = cli({"--help"});
        QStringList offered, tried;
        // Matches lines starting with exactly two spaces and then a word: the command names in the
        // help text; lines with deeper indentation fail because \S must be the third character.
        static const QRegularExpression usage("^  (\\S+)", QRegularExpression::MultilineOption);
        for (auto it = usage.globalMatch(h.out); it.hasNext();)
            offered << it.next().captured(1);
        for (const Failure &f : failures())
            tried << f.args.first();
        // Several rows share a command (select has four, spell two), so duplicates are removed
        // before comparing.
        tried.removeDuplicates();
        offered.sort();
        tried.sort();
        // Stops a change in the help layout from producing two empty lists that would compare
        // equal.
        QVERIFY(offered.size() >= 8);
        QCOMPARE(tried, offered);
    }

    // Every command answers --help with its usage, and the manual page, made from the same table,
    // names every command and is read by groff without a warning.
    void commandHelpAndManual()
    {
        const Run h = cli({"--help"});
        static const QRegularExpression usage("^  (\\S+)", QRegularExpression::MultilineOption);
        const Run man = cli({"--man"});
        QCOMPARE(man.code, 0);
        for (auto it = usage.globalMatch(h.out); it.hasNext();) {
            const QString name = it.next().captured(1);
            // Every command must accept --help, exit 0 and start with its own usage line.
            const Run c = cli({name, "--help"});
            QCOMPARE(c.code, 0);
            QVERIFY2(c.out.startsWith("Użycie: pytalnik-cli " + name + " "), qPrintable(c.out));
            // In the manual page a command appears in bold (\fB) with each hyphen written as \-,
            // followed by a space.
            QVERIFY2(man.out.contains("\\fB" + QString(name).replace("-", "\\-") + " "), qPrintable(name));
        }
        QProcess groff;
        // -ww turns on every groff warning and -K utf8 reads the page as UTF-8; any text on
        // standard error fails the test. groff must be installed.
        groff.start("groff", {"-man", "-Tutf8", "-ww", "-K", "utf8"});
        QVERIFY(groff.waitForStarted());
        groff.write(man.out.toUtf8());
        groff.closeWriteChannel();
        QVERIFY(groff.waitForFinished());
        QCOMPARE(groff.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());
        // The tty output marks bold and underline by overstriking, a character followed by a
        // backspace; removing each such pair leaves plain text for contains().
        const QString page = QString::fromUtf8(groff.readAllStandardOutput()).remove(QRegularExpression(".\b"));
        QVERIFY2(page.contains("KOD WYJŚCIA") && page.contains("pytalnik-cli --version"), qPrintable(page));
    }

    // --force replaces an existing file on purpose.
    void forceReplaces_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("new") << QStringList{"new", "@BANK", "--force"};
        QTest::newRow("demo-bank") << QStringList{"demo-bank", "@BANK", "--tasks", "3", "--force"};
        QTest::newRow("rtf-copy") << QStringList{"rtf-copy", "@RTF", "@BANK", "--force"};
    }
    // The target is a fresh copy of the demo bank, so a successful run with --force must leave a
    // file with a different hash.
    void forceReplaces()
    {
        QFETCH(QStringList, args);
        const QStringList words = substitute(args, {});
        const QString bank = m_dir.filePath("target.FDB");
        const QByteArray before = md5(bank);
        const Run r = cli(words);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(md5(bank) != before);
    }

    // check names the datasets as a teacher knows them.
    void checkNamesDatasets()
    {
        const Run r = cli({"check", freshBank("check.FDB")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Keeps only the text after the task-count line; the dataset lines follow it, one per
        // line.
        const QString datasets = r.out.section("Liczba zadań w bazie: 40\n", 1);
        QStringList labels;
        for (const QString &line : datasets.split('\n', Qt::SkipEmptyParts))
            labels << line.section(": ", 0, 0);
        QCOMPARE(labels, (QStringList{"Zadania", "Autorzy", "Działy", "Typy zadań", "Tematy", "Poziomy", "Standardy",
                                      "Grupy zadań", "Historia", "Rysunki zadań", "Rysunki grup"}));
        QVERIFY2(datasets.startsWith("Zadania: 40\n"), qPrintable(r.out));
    }

    // Dates and numbers read the Polish way whatever the system locale.
    void polishFormsUnderCLocale_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("pattern");
        // A date such as 1.09.2023 (day in one or two digits) and a number such as -0,25 with a
        // decimal comma are what the Polish forms look like under the C locale.
        const QString date = "\\d{1,2}\\.\\d{2}\\.\\d{4}", number = "-?\\d+,\\d+";
        // For creation dates the pattern is anchored to the start of the output with its heading
        // line; the other two rows need only the range line.
        QTest::newRow("creation dates") << "created" << "^Wszystkie zadania zostały utworzone:\nod: " + date + " - do: " + date + "\n";
        QTest::newRow("dates of last use") << "last-use" << "\nod: " + date + " - do: " + date + "\n";
        QTest::newRow("power") << "power-latest" << "\nmin: " + number + " - max: " + number + "\n";
    }
    void polishFormsUnderCLocale()
    {
        QFETCH(QString, range);
        QFETCH(QString, pattern);
        // Each row gets its own copy of the demo bank, named summary.FDB.
        const Run r = cli({"summary", freshBank("summary.FDB"), "--range", range});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(QRegularExpression(pattern).match(r.out).hasMatch(), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
