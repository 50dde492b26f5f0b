// Bad input never crashes, hangs or grows memory without bound. Also built with AddressSanitizer
// and UndefinedBehaviorSanitizer (tst_rtf_sanitized), over the fixtures and the fuzz corpus.
#include "Helpers.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QRandomGenerator>
#include <QtTest>

using namespace rtf;

// Every slot feeds its inputs through checkInput, so each case also checks agreement, size bounds
// and a write-and-read round trip.
class TestRobustness : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void damaged_data();
    void damaged();
    void files_data();
    void files();
    void mutatedFixtures();
};

// What must hold for any input: both readers agree, the output stays in proportion to the input
// (plain text input may double when its bare LFs become CR LF), and whatever was read can be
// written and read back to the same text.
static void checkInput(const QByteArray &data)
{
    const Document d = read(data);
    const QString text = plainText(data);
    QCOMPARE(d.plainText(), text);
    QVERIFY(text.size() <= 2 * data.size());
    QVERIFY(d.length() <= data.size());
    QCOMPARE(read(write(d)).plainText(), text);
}

// Builds the deeply nested and very long inputs without spelling them out.
static QByteArray repeated(const char *s, int n)
{
    return QByteArray(s).repeated(n);
}

void TestRobustness::damaged_data()
{
    // Each row pairs a damaged input with the text the fast extraction must still give.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text");
    // The unclosed groups run to the end of the data. The space after "{{{" is text; only the one
    // after \rtf1 is a delimiter.
    QTest::newRow("no closing brace") << QByteArray("{\\rtf1 {{{ a\\par b") << " a\r\nb";
    // Reading stops at the brace that closes the outer group, so " b" is never read.
    QTest::newRow("too many closing braces") << QByteArray("{\\rtf1 a}}}} b") << "a";
    QTest::newRow("closing brace first") << QByteArray("{\\rtf1 }a") << "";
    // A lone hex digit with no partner is kept as text, giving "ab". The same happens to "zz" in
    // the bad-hex row.
    QTest::newRow("truncated \\'h") << QByteArray("{\\rtf1 a\\'b") << "ab";
    QTest::newRow("truncated \\'") << QByteArray("{\\rtf1 a\\'") << "a";
    QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
    QTest::newRow("lone backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    // The oversized \bin count consumes what remains. The picture never completes, so only "a" is
    // left.
    QTest::newRow("\\bin longer than the data") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin999999999 abc") << "a";
    QTest::newRow("\\bin negative") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("huge parameters")
        << QByteArray("{\\rtf1 \\fs99999999999999\\up-999999999999\\li99999999999\\f-2147483648\\cf999999999 x}") << "x";
    QTest::newRow("\\u out of range") << QByteArray("{\\rtf1 \\u99999999999?\\u-99999?x}") << "x";
    // The skip of 99999 fallback units stops at the brace, which also ends the document, so "d"
    // after it is ignored.
    QTest::newRow("\\uc huge") << QByteArray("{\\rtf1 \\uc99999\\u322 abc}d") << "ł";
    QTest::newRow("unknown code pages")
        << QByteArray("{\\rtf1\\ansicpg99999{\\fonttbl{\\f0\\fcharset250 X;}}\\f0 \\'e9}") << "é";
    // A hundred thousand levels, all closed again; "y" is back in the outer group.
    QTest::newRow("nesting 100 000 deep") << "{\\rtf1 " + repeated("{", 100000) + "x" + repeated("}", 100000) + "y}"
                                          << "xy";
    QTest::newRow("nesting 100 000 deep, never closed") << "{\\rtf1 " + repeated("{\\b ", 100000) + "x" << "x";
    QTest::newRow("100 000 pictures without data") << "{\\rtf1 " + repeated("{\\pict\\pngblip}", 100000) + "}" << "";
    QTest::newRow("font table without end") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Ari") << "";
    QTest::newRow("colour table of junk") << QByteArray("{\\rtf1{\\colortbl;;\\red999;\\blue-4}\\cf3 a}") << "a";
    // The explicit length 17 keeps the raw NUL; a plain C string would end there. Neither it nor
    // \'00 yields text.
    QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a\0b\\'00c}", 17) << "abc";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("only the magic") << QByteArray("{\\rtf") << "";
}

// The expected text is checked first; checkInput then adds the properties that hold for any input.
void TestRobustness::damaged()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    QCOMPARE(plainText(data), text);
    checkInput(data);
}

void TestRobustness::files_data()
{
    QTest::addColumn<QString>("path");
    QStringList files = rtftest::rtfFixtures();
    // The fuzz corpus is added to the fixtures, sorted by name so the row order is fixed.
    const QString corpus = qEnvironmentVariable("PYTALNIK_SOURCE_DIR") + QStringLiteral("/tests/fuzz/corpus");
    for (const QString &n : QDir(corpus).entryList(QDir::Files, QDir::Name))
        files << corpus + QLatin1Char('/') + n;
    for (const QString &f : files)
        QTest::newRow(qPrintable(QFileInfo(f).fileName())) << f;
}

void TestRobustness::files()
{
    QFETCH(QString, path);
    checkInput(rtftest::readBytes(path));
}

// Fixtures with random bytes changed, dropped or duplicated; the seeds are fixed.
void TestRobustness::mutatedFixtures()
{
    const QStringList fixtures = rtftest::rtfFixtures();
    QVERIFY(!fixtures.isEmpty());
    QRandomGenerator rng(20240611);
    static const char alphabet[] = "{}\\'*0123456789abfu -\r\n";
    // Three hundred rounds cycle through the fixtures, each with 1 to 20 random edits.
    for (int round = 0; round < 300; ++round) {
        QByteArray data = rtftest::readBytes(fixtures[round % fixtures.size()]);
        const int edits = 1 + int(rng.bounded(20));
        // Stops early if deletions have emptied the data, since bounded(0) has no valid range.
        for (int e = 0; e < edits && !data.isEmpty(); ++e) {
            const int at = int(rng.bounded(quint32(data.size())));
            switch (rng.bounded(4)) {
            case 0: data[at] = char(rng.bounded(256)); break;
            // sizeof - 1 leaves out the terminating NUL of the alphabet. These bytes are RTF
            // syntax, so the edits tend to create damaged control words and groups.
            case 1: data[at] = alphabet[rng.bounded(quint32(sizeof alphabet - 1))]; break;
            // Removes up to 63 bytes, or fewer near the end.
            case 2: data.remove(at, int(rng.bounded(64))); break;
            // Inserts a copy of up to 32 bytes taken from anywhere in the same data.
            case 3: data.insert(at, data.mid(int(rng.bounded(quint32(data.size()))), 32)); break;
            }
        }
        checkInput(data);
        // A failed QCOMPARE only returns from checkInput, so the loop checks for failure here. It
        // stops with the round and the input in Base64 so the case can be replayed.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(data.toBase64()))));
    }
    // Two hundred inputs of up to 1999 random bytes behind a valid RTF opening.
    for (int round = 0; round < 200; ++round) {
        QByteArray data = "{\\rtf1 ";
        const int n = int(rng.bounded(2000));
        for (int i = 0; i < n; ++i)
            data += char(rng.bounded(256));
        checkInput(data);
    }
}

QTEST_APPLESS_MAIN(TestRobustness)
#include "tst_robustness.moc"
