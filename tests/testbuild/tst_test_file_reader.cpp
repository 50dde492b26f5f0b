// Reading a test back: the complete key file and the text files, the failures with their exact
// messages and the test left behind, and the round trips through the writers.
#include "KeyFilesFixture.h"
#include "testbuild/TestFileReader.h"
#include <QStringEncoder>

using namespace kftest;
using pyt::Button;

namespace {

// kRead is the first prompt of every failed key-file read in the rows below, and readerCases
// counts a row as failed whenever its messages contain it.
const QString kRead = QStringLiteral("Błąd odczytu pliku przeplotu.");

// Reads the golden key file as Latin-1 and splits it on CRLF; if the file cannot be opened the
// result is an empty list.
QStringList goldenExample()
{
    QFile f(goldenDir(QStringLiteral("a-example/Test.Schemat_testu")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));  // the last item is empty
}

// The example key file (17, 5, 42; B, AC, D; two versions, four slots, seed 4711) edited.
QByteArray keyFile(const std::function<void(QStringList &)> &edit)
{
    // Dropping the empty item left by the final CRLF makes index i match line i + 1 for the edit
    // below.
    QStringList lines = goldenExample();
    lines.removeLast();
    edit(lines);  // index i is line i + 1
    // An edit that empties the list yields an empty file, not a lone CRLF, so a row can produce a
    // zero-byte key file this way; otherwise every line, the last included, ends with CRLF.
    return lines.isEmpty() ? QByteArray() : (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Same CRLF framing as keyFile but for hand-written lines; an empty list would still give one
// CRLF.
QByteArray textFile(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

}

// One bank, created and filled once, and one temporary folder serve every test function; each case
// builds its own CurrentTest against bank.source().
class TstTestFileReader : public QObject {
    Q_OBJECT
    Bank bank;
    QTemporaryDir dir;

    // Writes the bytes under the temporary folder and returns the full path, or an empty string if
    // the file cannot be opened.
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // Truncate matters because every readerCases row reuses case.txt or case.Schemat_testu,
        // and a shorter row must not keep the tail of a longer one.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(bytes);
        return path;
    }

private Q_SLOTS:
    // The bank is filled right after it is created, before any test function adds its tasks to a
    // test.
    void initTestCase()
    {
        bank.create();
        bank.fill();
        QVERIFY(dir.isValid());
    }
    void cleanupTestCase() { bank.close(); }

    void readerCases_data();
    void readerCases();
    void roundTrip_data();
    void roundTrip();
    void plainInterleaveGivesSeed();
    void keyChangeFile();
};

void TstTestFileReader::readerCases_data()
{
    QTest::addColumn<bool>("keyReader");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("answers");    // to the questions, in order (1 Yes, 0 No)
    QTest::addColumn<QStringList>("messages");  // "%f" stands for the file
    QTest::addColumn<QList<int>>("ids");        // the test afterwards (it held task 9 before)

    const QString notKey = QStringLiteral("To nie jest prawidłowy plik \"Schematu punktowania\"");
    const QString badVersions = QStringLiteral("Deklarowana w pliku liczba wersji jest niwłaściwa.");
    const QString badCount = QStringLiteral("Deklarowana w pliku liczba zadań klucza jest niewłaściwa.");
    const QString rebuilt = QStringLiteral("Przeplot zapisany w pliku nie pasuje do wczytanych zadań. Wersje testu utworzono ponownie.");
    const QString utf16 = QStringLiteral("Plik %f jest zapisany w kodowaniu UTF-16 lub UTF-32, którego program nie odczytuje.\n"
                                         "Zapisz go jako tekst w kodowaniu Windows-1250 (ANSI) lub UTF-8.");
    auto missing = [](int id) { return QStringLiteral("Brak w bazie danych zadania nr: %1, Kontynuować otwieranie?").arg(id); };
    // Rows expecting before show the held test left at task 9; rows expecting an empty list show
    // it cleared before the reading failed.
    const QList<int> all{17, 5, 42}, before{9};

    QTest::newRow("not KluczPTK") << true << keyFile([](QStringList &l) { l[0].replace(QStringLiteral("KluczPTK"), QStringLiteral("Klucz")); })
                                  << QList<int>{} << QStringList{kRead, notKey} << QList<int>{};
    QTest::newRow("12 fields") << true << keyFile([](QStringList &l) { l[7] = QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t*=17"); })
                               << QList<int>{} << QStringList{kRead, badVersions} << QList<int>{};
    // Inserting k = 4 … 201 at index 6 + k puts 198 lines right after the three interleave lines,
    // so the file lists 201 tasks with ids 1004 … 1201.
    QTest::newRow("201 lines") << true << keyFile([](QStringList &l) {
        for (int k = 4; k <= 201; ++k)
            l.insert(6 + k, QStringLiteral("%1\t1\t*=%2").arg(k).arg(1000 + k));
    }) << QList<int>{} << QStringList{kRead, badCount} << QList<int>{};
    QTest::newRow("no seed line") << true << keyFile([](QStringList &l) { l.removeAt(6); })
                                  << QList<int>{} << QStringList{kRead, badCount} << QList<int>{};
    QTest::newRow("end after interleave") << true << keyFile([](QStringList &l) { l = l.mid(0, 10); }) << QList<int>{}
                                          << QStringList{kRead, QStringLiteral("Wiersz 10: plik kończy się na wierszach przeplotu; brak list poziomów, standardów i kolejności odpowiedzi.")}
                                          << QList<int>{};
    QTest::newRow("line out of order") << true << keyFile([](QStringList &l) { l[8] = QStringLiteral("3\t2\t*=5"); }) << QList<int>{}
                                       << QStringList{kRead, QStringLiteral("Wiersz 9: oczekiwano pozycji 2, a wiersz zaczyna się od \"3\".")}
                                       << QList<int>{17};
    QTest::newRow("word in interleave") << true << keyFile([](QStringList &l) { l[8] = QStringLiteral("2\tdwa\t*=5"); }) << QList<int>{}
                                        << QStringList{kRead, QStringLiteral("Wiersz 9: pole 2 (\"dwa\") nie jest liczbą całkowitą.")} << all;
    QTest::newRow("slot 3 x") << true << keyFile([](QStringList &l) { l[21] = QStringLiteral("2\t1\tx\t4\t1\t2\t3\t4"); }) << QList<int>{}
                              << QStringList{} << all;
    QTest::newRow("value 200") << true << keyFile([](QStringList &l) { l[22] = QStringLiteral("200\t1\t3\t4\t1\t2\t3\t4"); }) << QList<int>{}
                               << QStringList{kRead, QStringLiteral("Wiersz 23: wartość 200 w polu 1 wykracza poza zakres -128 … 127.")} << all;
    // Answering Yes skips task 999 in row 2, so 17 and 42 remain and the interleave no longer
    // fits, which brings the rebuilt message; answering No in the next row stops after task 17.
    QTest::newRow("missing task, Yes") << true << keyFile([](QStringList &l) { l[8] = QStringLiteral("2\t2\t*=999"); }) << QList<int>{1}
                                       << QStringList{missing(999), rebuilt} << QList<int>{17, 42};
    QTest::newRow("missing task, No") << true << keyFile([](QStringList &l) { l[8] = QStringLiteral("2\t2\t*=999"); }) << QList<int>{0}
                                      << QStringList{missing(999)} << QList<int>{17};
    QTest::newRow("interleave not a permutation") << true << keyFile([](QStringList &l) { l[8] = QStringLiteral("2\t3\t*=5"); })
                                                  << QList<int>{} << QStringList{rebuilt} << all;
    QTest::newRow("fewer lines than Zadania=") << true << keyFile([](QStringList &l) { l[0].replace(QStringLiteral("Zadania=3"), QStringLiteral("Zadania=4")); })
                                               << QList<int>{} << QStringList{kRead, QStringLiteral("Plik zapowiada 4 zadań, a ma tylko 3 wierszy przeplotu (wiersze 8 … 10).")}
                                               << QList<int>{};
    QTest::newRow("cut in the lists") << true << keyFile([](QStringList &l) { l = l.mid(0, 13); }) << QList<int>{}
                                      << QStringList{kRead, QStringLiteral("W pliku brak wiersza \"Mieszanie odpowiedzi=\"; plik jest niekompletny.")} << QList<int>{};
    QTest::newRow("cut mid-line") << true << keyFile([](QStringList &l) { l[23] = QStringLiteral("1\t2\t3"); }).chopped(2) << QList<int>{}
                                  << QStringList{kRead, QStringLiteral("Wiersz 24: za mało pól kolejności odpowiedzi (3 zamiast 8).")} << all;
    QTest::newRow("empty key file") << true << QByteArray() << QList<int>{} << QStringList{kRead, QStringLiteral("Plik %f jest pusty.")} << before;
    // WriteBom makes these bytes start with a UTF-16LE byte-order mark, the form the reader
    // refuses with the utf16 message.
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 key file") << true << QByteArray(toUtf16(QString::fromLatin1(keyFile([](QStringList &) {})))) << QList<int>{}
                                     << QStringList{kRead, utf16} << before;

    // The six-field header is skipped; with five or seven fields it is not, and the reader asks
    // about task 0, which answering Yes passes over.
    QTest::newRow("; six-field header") << false << textFile({QStringLiteral("LP;ID;Treść;a;b;c"), QStringLiteral("1;*17"), QStringLiteral("2;*5")})
                                        << QList<int>{} << QStringList{} << QList<int>{17, 5};
    QTest::newRow("; five fields") << false << textFile({QStringLiteral("LP;ID;a;b;c"), QStringLiteral("1;*17")})
                                   << QList<int>{1} << QStringList{missing(0)} << QList<int>{17};
    QTest::newRow("; seven fields") << false << textFile({QStringLiteral("LP;ID;a;b;c;d;e"), QStringLiteral("1;*17")})
                                    << QList<int>{1} << QStringList{missing(0)} << QList<int>{17};
    // Commas with spaces separate fields as tabs do, and the id follows the star: "*120" gives
    // task 120.
    QTest::newRow("3, *120, abc") << false << textFile({QStringLiteral("3, *120, abc")}) << QList<int>{} << QStringList{} << QList<int>{120};
    QTest::newRow("& alone") << false << textFile({QStringLiteral("1\t*17"), QStringLiteral("&"), QStringLiteral("2\t*5")})
                             << QList<int>{} << QStringList{} << QList<int>{17, 5};
    QTest::newRow("empty text file") << false << QByteArray() << QList<int>{} << QStringList{QStringLiteral("Brak zadań do wczytania")} << QList<int>{};
    // chopped(3) cuts the CRLF and the "5" of "*5", leaving "2\t*", so the second line asks about
    // task 0.
    QTest::newRow("text cut mid-line") << false << textFile({QStringLiteral("1\t*17"), QStringLiteral("2\t*5")}).chopped(3)
                                       << QList<int>{1} << QStringList{missing(0)} << QList<int>{17};
    QTest::newRow("UTF-8 with BOM") << false << QByteArray("\xEF\xBB\xBF" "1\t*17\t\xC4\x85\xC5\x9B\r\n2\t*42\r\n")
                                    << QList<int>{} << QStringList{} << QList<int>{17, 42};
    QTest::newRow("UTF-16 text file") << false << QByteArray(toUtf16(QStringLiteral("1\t*17\r\n"))) << QList<int>{}
                                      << QStringList{utf16} << before;
    QStringList many;
    QList<int> first200;
    // 300 lines with ids 1000 … 1299; the reader prompts once at the limit and keeps the first
    // 200.
    for (int i = 0; i < 300; ++i) {
        many << QStringLiteral("%1\t*%2").arg(i + 1).arg(1000 + i);
        if (i < 200)
            first200 << 1000 + i;
    }
    QTest::newRow("300 task lines") << false << textFile(many) << QList<int>{}
                                    << QStringList{QStringLiteral("Dodanie z bazy kolejnego zadania do już wybranych spowoduje przekroczenie założonej liczby zadań w teście")}
                                    << first200;
}

void TstTestFileReader::readerCases()
{
    QFETCH(bool, keyReader);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(QList<int>, ids);

    // Answers are queued in order before the reading; unanswered must end at 0, so every scripted
    // answer is consumed.
    pyt::ScriptedPrompter prompter;
    for (int a : answers)
        prompter.answer(a ? pyt::Yes : pyt::No);
    CurrentTest test(bank.source());
    // The test starts holding task 9 and marked saved, so rows can tell an untouched test from a
    // cleared or replaced one.
    bank.addTo(test, {9});
    test.setTestZapisany(true);
    const QString file = put(keyReader ? QStringLiteral("case.Schemat_testu") : QStringLiteral("case.txt"), bytes);
    TestFileReader reader(test, bank.source());
    const bool ok = keyReader ? reader.OtworzSchematTestu(file) : reader.OtworzWyborZadan(file);
    // The file path is known only after put, so "%f" is replaced here rather than in the data.
    for (QString &m : messages)
        m.replace(QStringLiteral("%f"), file);
    QCOMPARE(prompter.texts(), messages);
    QCOMPARE(prompter.unanswered, 0);
    QCOMPARE(test.ids(), ids);
    // A row counts as failed on kRead, the empty-selection message, any No answer, or a first
    // prompt starting with "Plik " (the UTF-16 rows); success must then agree with the reader's
    // result.
    const bool failed = messages.contains(kRead) || messages.contains(QStringLiteral("Brak zadań do wczytania"))
                        || (answers.contains(0)) || messages.value(0).startsWith(QStringLiteral("Plik "));
    QCOMPARE(ok, !failed);
    if (ok) {
        // A successful read records the file as the last test file and leaves the test marked
        // saved.
        QCOMPARE(test.OstatniPlikTestu, file);
        QVERIFY(test.TestZapisany());
    }
    // Whatever was read, the versions describe the test held.
    TestVersions &tv = test.versions();
    // The row with "x" in a slot still reads: row 1 in version 1 with 4 slots keeps the order 2,
    // 1, 3, 4 and the seed 4711.
    if (QTest::currentDataTag() == QByteArray("slot 3 x")) {
        QCOMPARE(tvtest::order(tv, 1, 1, 4), (QList<int>{2, 1, 3, 4}));
        QCOMPARE(tv.Ziarno(), 4711);
    }
    // After any successful key read the interleave has exactly one entry per grid row.
    if (ok && keyReader)
        QCOMPARE(int(tv.Przeplot().size()), test.ilewGridzie());
}

void TstTestFileReader::roundTrip_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("versions");
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<bool>("selection");
    QList<int> ten;
    for (int i = 101; i <= 110; ++i)
        ten << i;
    // Only "b-ten-versions" shuffles; "f-selection" writes a selection file, so only its ids are
    // compared.
    QTest::newRow("a-example") << QList<int>{17, 5, 42} << 4711 << 2 << false << false;
    QTest::newRow("b-ten-versions") << ten << 2026 << 10 << true << false;
    QTest::newRow("negative seed") << QList<int>{17, 5, 42} << -12345 << 3 << false << false;
    QTest::newRow("f-selection") << QList<int>{42, 17, 5} << 1 << 1 << false << true;
}

void TstTestFileReader::roundTrip()
{
    QFETCH(QList<int>, ids);
    QFETCH(int, seed);
    QFETCH(int, versions);
    QFETCH(bool, shuffle);
    QFETCH(bool, selection);

    pyt::ScriptedPrompter prompter;
    CurrentTest written(bank.source());
    bank.addTo(written, ids);
    TestVersions &w = written.versions();
    // The seed is set before InicjujPrzeplot_i_Klucz, so the written interleave and key follow it;
    // Mieszaj then Wyrównaj run in that order.
    w.setZiarno(seed);
    w.InicjujPrzeplot_i_Klucz();
    if (shuffle) {
        w.buttonMieszaj();
        w.buttonRownaj();
    }
    KeyFileWriter writer(written, bank.source(), lists(false));
    // The same slot count goes to the writer and to every order comparison below, so both sides
    // describe the same number of answer slots.
    const int slots = written.MaksWariantow();
    const QString file = dir.filePath(selection ? QStringLiteral("rt.txt") : QStringLiteral("rt.Schemat_testu"));
    if (selection)
        QVERIFY(saveLines(file, KeyFileWriter::selectionLines(written, false)));
    else
        QVERIFY(ZapiszSchematTestu(writer, file, versions, slots));

    CurrentTest read(bank.source());
    TestFileReader reader(read, bank.source());
    QVERIFY(selection ? reader.OtworzWyborZadan(file) : reader.OtworzSchematTestu(file));
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(read.ids(), ids);
    if (selection)
        return;
    const TestVersions &r = read.versions();
    QCOMPARE(r.Ziarno(), seed);
    // Interleave columns run from 1 to versions − 1; with 2 versions only column 1 is compared,
    // with 10 columns 1 … 9.
    for (int v = 1; v < versions; ++v)
        QCOMPARE(tvtest::column(r, v), tvtest::column(w, v));
    for (int row = 1; row <= ids.size(); ++row)
        for (int m = 1; m <= versions; ++m)
            QCOMPARE(tvtest::order(r, row, m, slots), tvtest::order(w, row, m, slots));
}

// The old-format writer is given the base name "plain" and the reader opens "plain.TXT", the name
// it wrote.
void TstTestFileReader::plainInterleaveGivesSeed()
{
    pyt::ScriptedPrompter prompter;
    CurrentTest written(bank.source());
    bank.addTo(written, {17, 5, 42, 120});
    written.versions().setZiarno(987654);
    written.versions().InicjujPrzeplot_i_Klucz();
    KeyFileWriter writer(written, bank.source(), lists(false));
    QVERIFY(ZapiszKluczStary(writer, dir.filePath(QStringLiteral("plain")), 4));

    CurrentTest read(bank.source());
    // The reading test starts at seed 1, so finding 987654 afterwards proves the seed came from
    // the file.
    read.versions().setZiarno(1);
    TestFileReader reader(read, bank.source());
    QVERIFY(reader.OtworzWyborZadan(dir.filePath(QStringLiteral("plain.TXT"))));
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(read.ids(), (QList<int>{17, 5, 42, 120}));
    QCOMPARE(read.versions().Ziarno(), 987654);
    for (int v = 1; v < kVersions; ++v)
        QCOMPARE(tvtest::column(read.versions(), v), tvtest::column(written.versions(), v));
}

void TstTestFileReader::keyChangeFile()
{
    // Line t concerns the task of grid row t wherever each version shows it; a line of digits only,
    // a key of two letters and a letter the task does not have change nothing.
    pyt::ScriptedPrompter prompter;
    const QString file = put(QStringLiteral("zm.txt"), textFile({QStringLiteral("1\t*17"), QStringLiteral("2\t*5"),
                                                                 QStringLiteral("3\t*42"), QStringLiteral("4\t*120")}));
    // The change file sits beside the selection file, named with "_Xchg.TXT" in place of ".txt".
    QCOMPARE(TestFileReader::keyChangeFile(file), dir.filePath(QStringLiteral("zm_Xchg.TXT")));
    // "1 c" turns the key of row 1 into C, the lowercase letter accepted; rows 2 … 4 keep AC, D
    // and B.
    put(QStringLiteral("zm_Xchg.TXT"), textFile({QStringLiteral("1 c"), QStringLiteral("2 D"), QStringLiteral("3 G"), QStringLiteral("4")}));
    CurrentTest test(bank.source());
    test.versions().setZiarno(77);
    TestFileReader reader(test, bank.source());
    QVERIFY(reader.OtworzWyborZadan(file));
    QCOMPARE(prompter.texts(), QStringList());
    const TestVersions &tv = test.versions();
    for (int v = 1; v <= kVersions; ++v) {
        for (int pos = 1; pos <= 4; ++pos) {
            // Version 1 shows the grid order, so position pos is row pos; later versions take the
            // row from interleave column v − 1.
            const int row = v == 1 ? pos : tv.przeplot(pos, v - 1);
            const QString expected = QStringList{QStringLiteral("C"), QStringLiteral("AC"), QStringLiteral("D"), QStringLiteral("B")}[row - 1];
            QCOMPARE(tv.KluczzMieszanego(pos, v), expected);
        }
    }
}

QTEST_GUILESS_MAIN(TstTestFileReader)
#include "tst_test_file_reader.moc"
