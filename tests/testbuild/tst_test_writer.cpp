// GenerujTest: the checks in their order with their texts, the files of a generation for the
// choices of the save dialog, the key-only run of the exports, the removal of earlier files of
// the same test name only, "Przerwij" and the overwrite question.
#include "TestWriterFixture.h"
#include "rtf/Reader.h"
#include "testbuild/SpecialOutputs.h"

using namespace twtest;
using pyt::ScriptedPrompter;

// The bank is filled once for all tests. dialogs is reset before each test by init, so a folder or
// file name remembered by one test cannot steer the next.
class TstTestWriter : public QObject {
    Q_OBJECT
    Bank bank;
    // Holds the open and save dialog state the writer reads and updates. files checks save.folder
    // afterwards, and keyOnly presets open.folder and save.fileName.
    TestDialogs dialogs;

    // Builds a test on the shared bank with the given ids. The seed is set before
    // InicjujPrzeplot_i_Klucz, so the same ids give the same versions every time.
    std::unique_ptr<CurrentTest> makeTest(const QList<int> &ids)
    {
        auto test = std::make_unique<CurrentTest>(bank.source());
        bank.addTo(*test, ids);
        test->versions().setZiarno(4711);
        test->versions().InicjujPrzeplot_i_Klucz();
        return test;
    }
    // Takes its list by value, so sorting does not touch the caller's list. Listings are compared
    // regardless of the order the directory walk returns.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }

private Q_SLOTS:
    void initTestCase()
    {
        bank.create();
        bank.fillDocuments();
    }
    void cleanupTestCase() { bank.close(); }
    void init() { dialogs = {}; }

    void files_data();
    void files();
    void checks_data();
    void checks();
    void keyOnly();
    void removesOnlyOwnNames();
    void missingIntroFoundFirst();
    void stopAfterThirdDocument();
    void overwriteNoKeepsFile();
    void sortLine_data();
    void sortLine();
};

// pupils and teachers become SpinWersji and SpinAutorskich. chosen is the name answered to the
// save dialog. mixed shuffles the answers before writing.
void TstTestWriter::files_data()
{
    QTest::addColumn<int>("pupils");
    QTest::addColumn<int>("teachers");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<QStringList>("expected");

    // The plain key files under schemat_old appear in every row whose answers are not mixed.
    const QStringList old{"schemat_old/Poziomy.txt", "schemat_old/Standardy.txt", "schemat_old/t.TXT",
                          "schemat_old/t_Klucz.TXT", "schemat_old/t_Klucz7.Ext"};
    // The base name is the chosen name without ".Schemat_testu". Two pupils' versions give t_1 and
    // t_2, the key document is t_AUTOR_PTK, and one teacher's version gives t_1_AUTOR.
    QTest::newRow("2/1 key file") << 2 << 1 << "t.Schemat_testu" << false
                                  << QStringList{"RTF/t_1.RTF", "RTF/t_2.RTF", "RTF/t_AUTOR_PTK.RTF", "RTF/t_1_AUTOR.RTF",
                                                 "t.Schemat_testu"} + old;
    QTest::newRow("0/1") << 0 << 1 << "t.Schemat_testu" << false
                         << QStringList{"RTF/t_AUTOR_PTK.RTF", "RTF/t_1_AUTOR.RTF", "t.Schemat_testu"} + old;
    QTest::newRow("2/0") << 2 << 0 << "t.Schemat_testu" << false
                         << QStringList{"RTF/t_1.RTF", "RTF/t_2.RTF", "RTF/t_AUTOR_PTK.RTF", "t.Schemat_testu"} + old;
    // Choosing a .TXT name also writes the plain key files beside it, and still writes the
    // schemat_old copies.
    QTest::newRow("plain .TXT") << 1 << 0 << "t.TXT" << false
                                << QStringList{"RTF/t_1.RTF", "RTF/t_AUTOR_PTK.RTF", "t.TXT", "t_Klucz.TXT",
                                               "t_Klucz7.Ext", "Poziomy.txt", "Standardy.txt"} + old;
    // Changed answer orders: only the complete key file can hold them, no schemat_old.
    QTest::newRow("mixed answers") << 1 << 1 << "t.TXT" << true
                                   << QStringList{"RTF/t.TXT_1.RTF", "RTF/t.TXT_AUTOR_PTK.RTF",
                                                  "RTF/t.TXT_1_AUTOR.RTF", "t.TXT.Schemat_testu"};
}

void TstTestWriter::files()
{
    QFETCH(int, pupils);
    QFETCH(int, teachers);
    QFETCH(QString, chosen);
    QFETCH(bool, mixed);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    auto test = makeTest({301, 302, 303});
    // The verify makes sure the row really runs with shuffled answers. Without it, a silent no-op
    // shuffle would test the unmixed case twice.
    if (mixed) {
        test->versions().buttonMieszaj();
        QVERIFY(test->versions().CzyPomieszanoOdpowiedzi());
    }
    Host host;
    TestWriter w(*test, bank.source(), dialogs, noInicjuj, kftest::lists(false), &host);
    w.options.SpinWersji = pupils;
    w.options.SpinAutorskich = teachers;
    prompter.answerFile(dir.filePath(chosen));
    // true asks for the save dialog and writes documents. keyOnly uses false.
    QVERIFY(w.GenerujTest(true));
    QCOMPARE(sorted(kftest::filesUnder(dir.path()).keys()), sorted(expected));
    QCOMPARE(prompter.texts(), QStringList{"Pliki testu zapisane"});
    QCOMPARE(host.stored, 1);
    QVERIFY(test->TestZapisany());
    // After writing, LiczbaWersji equals the teachers' count, not the pupils'.
    QCOMPARE(test->LiczbaWersji, teachers);
    QCOMPARE(host.caption, QStringLiteral("Bieżący test: ") + w.path());
    QCOMPARE(test->OstatniPlikTestu, w.path());
    QCOMPARE(dialogs.save.folder, dir.path());
    // The documents in the order written: pupils', the key document, teachers'.
    QStringList docs;
    // Documents are listed as written: pupils', then the key document, then teachers'. The
    // expected rows list their .RTF names in that same order.
    for (const QString &d : w.documents())
        docs << QDir(dir.path()).relativeFilePath(d);
    QStringList rtfs;
    for (const QString &e : expected)
        if (e.endsWith(QLatin1String(".RTF")))
            rtfs << e;
    QCOMPARE(docs, rtfs);
    QCOMPARE(host.opened, QStringList{});  // no page setup asked for: nothing opened
}

// setup names a case built in checks. answers are the buttons queued for its questions. texts are
// all messages shown, in order. written says whether any file may appear.
void TstTestWriter::checks_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QList<pyt::Button>>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("written");

    using L = QList<pyt::Button>;
    QTest::newRow("no tasks") << "empty" << L{} << QStringList{"Ten test nie zawiera zadań!"} << false;
    // A task listed twice is refused once there are two versions.
    QTest::newRow("duplicates, two versions")
        << "duplicates" << L{} << QStringList{"Dublują się numery zadań!\nW tym przypadku test może być przygotowany tylko dla jednej wersji."}
        << false;
    QTest::newRow("task missing") << "missing" << L{} << QStringList{pyt::testbuild::testmsg::missingTask(QStringLiteral("9999"))}
                                  << false;
    // Over 100 tasks only warns: the files are still written after the warning.
    QTest::newRow("101 tasks") << "101" << L{} << QStringList{"Uwaga! Program \"Ocenix\" ma ograniczenie do 100 zadań.", "Pliki testu zapisane"}
                               << true;
    QTest::newRow("69 tasks, six variants")
        << "69" << L{} << QStringList{"Uwaga! Przy liczbie dystraktorów > 5 program \"Ocenix\" ma ograniczenie do 68 zadań.",
                                      "Pliki testu zapisane"}
        << true;
    QTest::newRow("no schema window") << "noschema" << L{} << QStringList{"Należy wybrać schemat wydruku"} << false;
    const QString byType = QString::fromUtf8(writermsg::kNotByType);
    const QString orders = QString::fromUtf8(writermsg::kOrdersAgainstBank);
    // The by-type question blocks on No and lets the writing go on after Yes.
    QTest::newRow("schemas by type, No") << "bytype" << L{pyt::No} << QStringList{byType} << false;
    QTest::newRow("schemas by type, Yes") << "bytype" << L{pyt::Yes} << QStringList{byType, "Pliki testu zapisane"} << true;
    QTest::newRow("orders against bank, No") << "fixed" << L{pyt::No} << QStringList{orders} << false;
    // When both questions are asked, the second comes only after a Yes to the first. A first No
    // ends the run with just one text.
    QTest::newRow("both questions, Yes then No") << "both" << L{pyt::Yes, pyt::No} << QStringList{byType, orders} << false;
    QTest::newRow("both questions, first No") << "both" << L{pyt::No} << QStringList{byType} << false;
}

void TstTestWriter::checks()
{
    QFETCH(QString, setup);
    QFETCH(QList<pyt::Button>, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, written);

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    QList<int> ids{301, 302, 303};
    // The "101" case replaces the ids with 1000 to 1100, and the "69" case with 2000 to 2068.
    if (setup == QLatin1String("101"))
        ids = {};
    for (int i = 0; setup == QLatin1String("101") && i < 101; ++i)
        ids << 1000 + i;
    if (setup == QLatin1String("69")) {
        ids = {};
        for (int i = 0; i < 69; ++i)
            ids << 2000 + i;
    }
    if (setup == QLatin1String("empty"))
        ids = {};
    auto test = makeTest(ids);
    Host host;
    if (setup == QLatin1String("duplicates")) {
        // Adds task 301 a second time. Two versions then turn the duplicate into a refusal.
        QVERIFY(test->DodajJedno({301, QVariant(), QVariant()}, true));
        test->LiczbaWersji = 2;
    }
    if (setup == QLatin1String("missing"))
        test->setRow(2, QStringLiteral("9999"), QStringLiteral("x"));
    if (setup == QLatin1String("noschema"))
        host.schema.reset();
    if (setup == QLatin1String("bytype") || setup == QLatin1String("both")) {
        // Both settings together are what makes the by-type question appear.
        host.schema->DRUKSCHEMAT = 1;
        host.schema->setOrientBit(pyt::print::OrientSchemasBeforeTypes, true);
    }
    if (setup == QLatin1String("fixed") || setup == QLatin1String("both")) {
        // Turns off answer shuffling for task 303 while its answer order is changed in both
        // directions between two versions. This brings up the orders question.
        bank.exec(QStringLiteral("update ZADANIA set PRZEST_WAR = 0 where ID = 303"));
        test->versions().setMieszanie(3, 4, 1, 2);
        test->versions().setMieszanie(3, 4, 2, 1);
    }
    for (pyt::Button b : answers)
        prompter.answer(b);
    prompter.answerFile(dir.filePath(QStringLiteral("t.Schemat_testu")));
    TestWriter w(*test, bank.source(), dialogs, noInicjuj, kftest::lists(false), &host);
    w.options.SpinWersji = 1;
    bool ok = false;
    // A refusal comes as UserError. Passing its text to prompter.error puts it in texts(), so
    // refusals and warnings are compared as one list.
    try {
        ok = w.GenerujTest(true);
    } catch (const pyt::UserError &e) {
        prompter.error(e.text());
    }
    // The bank is restored before any QCOMPARE. A failing compare returns at once and would
    // otherwise leave task 303 changed for later rows.
    bank.exec(QStringLiteral("update ZADANIA set PRZEST_WAR = 1 where ID = 303"));
    QCOMPARE(prompter.texts(), texts);
    QCOMPARE(ok, written);
    QCOMPARE(kftest::filesUnder(dir.path()).isEmpty(), !written);
    // Every queued answer must be used, so a question the writer never asked fails the row.
    QCOMPARE(prompter.unanswered, 0);
    for (const pyt::Message &m : prompter.shown)
        if (m.buttons == (pyt::Yes | pyt::No)) {
            QCOMPARE(m.caption, QStringLiteral("Pytalnik"));
            QCOMPARE(m.icon, pyt::Icon::Warning);
        }
}

void TstTestWriter::keyOnly()
{
    // After an export: the plain key files in schemat_old beside it, under the test's name, and
    // no document, no dialog, no schema needed.
    QTemporaryDir dir;
    // The scripted prompter answers no dialog here, so any dialog or message would show in the
    // checks below.
    ScriptedPrompter prompter;
    auto test = makeTest({17, 5, 42});
    // Only the test's name is taken from this path. The result lands in the open dialog's folder,
    // not under /elsewhere.
    test->OstatniPlikTestu = QStringLiteral("/elsewhere/Sprawdzian.Schemat_testu");
    dialogs.open.folder = dir.path();
    dialogs.save.fileName = dir.filePath(QStringLiteral("Aiken_Sprawdzian.txt"));
    Host host;
    host.schema.reset();
    TestWriter w(*test, bank.source(), dialogs, noInicjuj, kftest::lists(false), &host);
    w.options.SpinWersji = 2;
    QVERIFY(w.GenerujTest(false));
    QCOMPARE(prompter.texts(), QStringList{});
    QCOMPARE(prompter.dialogs.size(), 0);
    QCOMPARE(w.path(), dir.filePath(QStringLiteral("Sprawdzian.txt")));
    QCOMPARE(sorted(kftest::filesUnder(dir.path()).keys()),
             sorted({"schemat_old/Poziomy.txt", "schemat_old/Standardy.txt", "schemat_old/Sprawdzian.TXT",
                     "schemat_old/Sprawdzian_Klucz.TXT", "schemat_old/Sprawdzian_Klucz7.Ext"}));
    // The same bytes as the writer gives for two versions.
    KeyFileWriter writer(*test, bank.source(), kftest::lists(false));
    QCOMPARE(kftest::filesUnder(dir.path()).value(QStringLiteral("schemat_old/Sprawdzian_Klucz.TXT")),
             encodeLines(writer.keyLines()));
    QCOMPARE(kftest::filesUnder(dir.path()).value(QStringLiteral("schemat_old/Sprawdzian.TXT")),
             encodeLines(writer.interleaveLines(2)));
    QVERIFY(test->TestZapisany());
}

void TstTestWriter::removesOnlyOwnNames()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("RTF/t_9.RTF.d")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("schemat_old")));
    // Names close to the test's pattern but not matching it must keep their "stare" contents. The
    // own names include T_3_autor.rtf, so matching ignores case.
    const QStringList others{"RTF/test_1.RTF", "RTF/t.RTF", "RTF/tx_1.RTF", "RTF/t_1.RTF.bak", "schemat_old/test.TXT",
                             "schemat_old/t_inne.TXT"};
    const QStringList own{"RTF/t_7.RTF", "RTF/T_3_autor.rtf", "RTF/t_AUTOR_PTK.RTF", "schemat_old/t_Klucz7.Ext"};
    for (const QString &f : others + own) {
        QFile file(dir.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("stare");
    }
    ScriptedPrompter prompter;
    auto test = makeTest({301, 302});
    test->versions().buttonMieszaj();  // mixed: schemat_old is not written again
    Host host;
    TestWriter w(*test, bank.source(), dialogs, noInicjuj, kftest::lists(false), &host);
    // With no pupils' or teachers' versions, only the key document and the test file are written.
    // Every own file listed above is therefore deleted and not recreated.
    w.options.SpinWersji = 0;
    w.options.SpinAutorskich = 0;
    prompter.answerFile(dir.filePath(QStringLiteral("t.Schemat_testu")));
    QVERIFY(w.GenerujTest(true));
    const auto files = kftest::filesUnder(dir.path());
    for (const QString &f : others)
        QCOMPARE(files.value(f), QByteArray("stare"));
    QCOMPARE(sorted(files.keys()), sorted(others + QStringList{"RTF/t_AUTOR_PTK.RTF", "t.Schemat_testu"}));
    QVERIFY(files.value(QStringLiteral("RTF/t_AUTOR_PTK.RTF")).startsWith("{\\rtf1"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("RTF/t_9.RTF.d"))).isDir());
}

// Runs once with the intro file missing and once with PLIKNSTR missing. Both checks must run
// before anything is deleted, so the old t_1.RTF survives untouched.
void TstTestWriter::missingIntroFoundFirst()
{
    for (const bool second : {false, true}) {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("RTF")));
        QFile old(dir.filePath(QStringLiteral("RTF/t_1.RTF")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stary test");
        old.close();
        ScriptedPrompter prompter;
        auto test = makeTest({301, 302});
        Host host;
        const QString missing = dir.filePath(QStringLiteral("brak.rtf"));
        if (second)
            host.schema->PLIKNSTR = missing;
        else
            host.schema->PLIKWSTEP = missing;
        TestWriter w(*test, bank.source(), dialogs, noInicjuj, kftest::lists(false), &host);
        prompter.answerFile(dir.filePath(QStringLiteral("t.Schemat_testu")));
        try {
            w.GenerujTest(true);
            // Reached only if GenerujTest returned instead of throwing.
            QFAIL("no error");
        } catch (const pyt::UserError &e) {
            QCOMPARE(e.text(), second ? QStringLiteral("Brak pliku o nazwie: ") + missing + QStringLiteral(" zadeklarowanego w schemacie wydruku.")
                                      : QStringLiteral("Brak pliku wstępu o nazwie: ") + missing
                                            + QStringLiteral(" zadeklarowanego w schemacie wydruku."));
        }
        // Nothing deleted, nothing written.
        QCOMPARE(kftest::filesUnder(dir.path()).keys(), QStringList{"RTF/t_1.RTF"});
        QCOMPARE(kftest::filesUnder(dir.path()).value(QStringLiteral("RTF/t_1.RTF")), QByteArray("stary test"));
    }
}

// The host stops the run after the third document although five versions were asked for.
// GenerujTest returns false and shows no message.
void TstTestWriter::stopAfterThirdDocument()
{
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    auto test = makeTest({301, 302, 303, 304});
    Host host;
    host.test = test.get();
    host.stopAfterDocuments = 3;
    TestWriter w(*test, bank.source(), dialogs, noInicjuj, kftest::lists(false), &host);
    w.options.SpinWersji = 5;
    prompter.answerFile(dir.filePath(QStringLiteral("t.Schemat_testu")));
    QVERIFY(!w.GenerujTest(true));
    QStringList rtfs;
    for (const QString &f : kftest::filesUnder(dir.path()).keys())
        if (f.startsWith(QLatin1String("RTF/")))
            rtfs << f;
    QCOMPARE(rtfs, (QStringList{"RTF/t_1.RTF", "RTF/t_2.RTF", "RTF/t_3.RTF"}));
    QCOMPARE(prompter.texts(), QStringList{});  // a silent stop
    // Counting hidden files too shows nothing temporary is left in RTF beside the three documents.
    QVERIFY(QDir(dir.filePath(QStringLiteral("RTF"))).entryList(QDir::Files | QDir::Hidden).size() == 3);
}

void TstTestWriter::overwriteNoKeepsFile()
{
    // The presentation writes beside the chosen file, where an earlier one may stand.
    QTemporaryDir dir;
    QFile old(dir.filePath(QStringLiteral("p_1.RTF")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("poprzedni");
    old.close();
    // The old file is made once, before the loop. No runs first, while it still holds "poprzedni";
    // Yes then replaces it.
    for (const pyt::Button answer : {pyt::No, pyt::Yes}) {
        ScriptedPrompter prompter;
        auto test = makeTest({301, 302});
        Host host;
        TestWriter w(*test, bank.source(), dialogs, noInicjuj, kftest::lists(false), &host);
        w.options.TrybSpecjalny = true;
        w.options.SpinWersji = 3;
        // The first question is about missing statistics and is answered Yes. The second is the
        // overwrite question, answered from the loop.
        prompter.answer(pyt::Yes);  // missing statistics: ignored for the run
        prompter.answer(answer);
        prompter.answerFile(dir.filePath(QStringLiteral("p.RTF")));
        QVERIFY(w.GenerujTest(true));
        QCOMPARE(prompter.texts(),
                 (QStringList{"Nie znaleziono danych statyst. dla zadania: 301\nIgnorować wszystkie błędy tego typu?",
                              QStringLiteral("Plik o nazwie %1 jest na dysku. Zastąpić nowym?").arg(dir.filePath(QStringLiteral("p_1.RTF"))),
                              "Pliki testu zapisane"}));
        // The overwrite question uses the Question icon, unlike the Warning icon of the yes/no
        // checks.
        QCOMPARE(prompter.shown.at(1).caption, QStringLiteral("Pytalnik"));
        QCOMPARE(prompter.shown.at(1).icon, pyt::Icon::Question);
        QCOMPARE(prompter.unanswered, 0);
        const QByteArray now = kftest::filesUnder(dir.path()).value(QStringLiteral("p_1.RTF"));
        if (answer == pyt::No)
            QCOMPARE(now, QByteArray("poprzedni"));
        else
            QVERIFY(now.startsWith("{\\rtf1"));
        QCOMPARE(test->LiczbaWersji, 3);
    }
}

// An empty accepted value marks a line that must be refused.
void TstTestWriter::sortLine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("accepted");  // empty: refused
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("default") << QString::fromUtf8(specialmsg::kDefaultOrder)
                             << "ORDER BY X.STANDARD, X.NR_DZIALU, X.NR_TEMATU, X.NR_AUTORA"
                             << QStringList{"STANDARD", "NR_DZIALU", "NR_TEMATU", "NR_AUTORA"};
    // Keywords are upper-cased and a bare column gets the X. alias: "waga ASC" becomes "X.WAGA
    // ASC".
    QTest::newRow("lower case, DESC") << "order by x.id desc, waga ASC" << "ORDER BY X.ID DESC, X.WAGA ASC"
                                      << QStringList{"ID", "WAGA"};
    QTest::newRow("a statement after it") << "ORDER BY X.ID; DELETE FROM ZADANIA" << QString() << QStringList{};
    QTest::newRow("a comment") << "ORDER BY X.ID -- x" << QString() << QStringList{};
    QTest::newRow("no such column") << "ORDER BY X.NIEMA" << QString() << QStringList{};
    QTest::newRow("a sub-select") << "ORDER BY (SELECT 1 FROM RDB$DATABASE)" << QString() << QStringList{};
    QTest::newRow("another table's alias") << "ORDER BY Y.ID" << QString() << QStringList{};
    QTest::newRow("without ORDER BY") << "X.ID" << QString() << QStringList{};
    QTest::newRow("empty list") << "ORDER BY " << QString() << QStringList{};
}

void TstTestWriter::sortLine()
{
    QFETCH(QString, typed);
    QFETCH(QString, accepted);
    QFETCH(QStringList, fields);
    const QStringList columns = taskColumns(bank.tr());
    // Guards the refusal rows: they must fail on the typed text, not because no column list was
    // read.
    QVERIFY(columns.contains(QStringLiteral("NR_DZIALU")));
    try {
        // A row meant to be refused that returns a line fails here, since accepted is empty.
        const QString line = checkedSortLine(typed, columns);
        QCOMPARE(line, accepted);
        QCOMPARE(sortFields(line), fields);
    } catch (const pyt::UserError &e) {
        QVERIFY2(accepted.isEmpty(), qPrintable(e.text()));
        QCOMPARE(e.text(), QStringLiteral("Nieprawidłowy porządek sortowania"));
    }
}

QTEST_GUILESS_MAIN(TstTestWriter)
#include "tst_test_writer.moc"
