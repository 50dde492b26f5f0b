// The document model: positions, and the editing the renderer and the editor rely on.
#include "Helpers.h"
#include "rtf/Reader.h"
#include <QtTest>

using namespace rtf;

class TestDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertText_data();
    void insertText();
    void insertDocument_data();
    void insertDocument();
    void remove_data();
    void remove();
    void applyFormat();
    void formatAtBoundaries();
    void sliceAndInsertRestore();
    void characterByCharacterFormatting();
};

// appendText splits at each "\r", so the test strings below use "\r" for paragraph breaks, the
// same form text() returns.
static Document fromText(const QString &text)
{
    Document d;
    d.appendText(text, defaultTaskFormat());
    return d;
}

void TestDocument::insertText_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("text");
    QTest::newRow("into an empty document") << "" << 0 << "ab" << "ab";
    QTest::newRow("middle") << "abc" << 1 << "X" << "aXbc";
    // CR LF counts as one break, so "X\r\nY" adds three characters, not four.
    QTest::newRow("CR LF splits the paragraph") << "abc" << 1 << "X\r\nY" << "aX\rYbc";
    // A lone CR and a lone LF each become one "\r" break.
    QTest::newRow("lone CR and LF too") << "ab" << 2 << "\rc\nd" << "ab\rc\rd";
    QTest::newRow("at a paragraph start") << "ab\rcd" << 3 << "X" << "ab\rXcd";
    // A position past the end is clamped to the end, not rejected.
    QTest::newRow("past the end goes to the end") << "ab" << 99 << "X" << "abX";
}

void TestDocument::insertText()
{
    QFETCH(QString, initial);
    QFETCH(int, pos);
    QFETCH(QString, insert);
    QFETCH(QString, text);
    Document d = fromText(initial);
    d.insertText(pos, insert, defaultTaskFormat());
    QCOMPARE(d.text(), text);
    // Length equals the text size, so each paragraph break takes exactly one position.
    QCOMPARE(d.length(), text.size());
}

void TestDocument::insertDocument_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("runs");
    const QString plain = QStringLiteral("[Arial/16/cs238]");
    QTest::newRow("one paragraph joins the text")
        << "abcd" << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\fs16\\b X}") << 2
        << "<li0 fi0 a0 mark Arial/16/cs238>ab[Arial/16/cs238]X[Arial/16/cs238/b]cd[Arial/16/cs238]";
    QTest::newRow("two paragraphs: the first takes the source's format, the tail keeps the target's")
        << "abcd" << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\fs16\\li100 X\\par\\pard Y}") << 2
        << "<li100 fi0 a0 mark Arial/16/cs238>abX[Arial/16/cs238] | <li0 fi0 a0 mark Arial/16/cs238>Ycd[Arial/16/cs238]";
    // At position 0, the source's last paragraph "Z" absorbs the whole target text "cd".
    QTest::newRow("three paragraphs at the start")
        << "cd" << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\fs16 X\\par Y\\par Z}") << 0
        << "<li0 fi0 a0 mark Arial/16/cs238>X[Arial/16/cs238] | <li0 fi0 a0 mark Arial/16/cs238>Y[Arial/16/cs238]"
           " | <li0 fi0 a0 mark Arial/16/cs238>Zcd[Arial/16/cs238]";
}

void TestDocument::insertDocument()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, source);
    QFETCH(int, pos);
    QFETCH(QString, runs);
    Document d = fromText(target);
    // insert takes a whole Document, so the source keeps its runs and its paragraph formats.
    d.insert(pos, read(source));
    QCOMPARE(rtftest::dump(d), runs);
}

void TestDocument::remove_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("inside a paragraph") << "abcd" << 1 << 2 << "ad";
    QTest::newRow("a paragraph break joins paragraphs") << "ab\rcd" << 2 << 1 << "abcd";
    // From position 1, six characters "b\rcd\re" go, joining the three paragraphs into "af".
    QTest::newRow("across three paragraphs") << "ab\rcd\ref" << 1 << 6 << "af";
    // The count is clamped to the end, leaving only the text before pos.
    QTest::newRow("count past the end") << "ab\rcd" << 1 << 50 << "a";
    QTest::newRow("nothing") << "ab" << 1 << 0 << "ab";
    // Removing the first character keeps the break that follows it, so the document still starts
    // with an empty paragraph.
    QTest::newRow("the first character, as the text clean-up does") << " \rab" << 0 << 1 << "\rab";
}

void TestDocument::remove()
{
    QFETCH(QString, initial);
    QFETCH(int, pos);
    QFETCH(int, count);
    QFETCH(QString, text);
    Document d = fromText(initial);
    d.remove(pos, count);
    QCOMPARE(d.text(), text);
}

void TestDocument::applyFormat()
{
    Document d = fromText(QStringLiteral("abc\rdef\rghi"));
    CharFormatChange bold;
    bold.bold = true;
    // Since the break at 3 lies inside the range, the first paragraph's mark becomes bold as well,
    // as the dump shows.
    d.applyFormat(2, 4, bold);  // "c", break, "de"
    QCOMPARE(rtftest::dump(d),
             QStringLiteral("<li0 fi0 a0 mark Arial/16/cs238/b>ab[Arial/16/cs238]c[Arial/16/cs238/b]"
                            " | <li0 fi0 a0 mark Arial/16/cs238>de[Arial/16/cs238/b]f[Arial/16/cs238]"
                            " | <li0 fi0 a0 mark Arial/16/cs238>ghi[Arial/16/cs238]"));
    // Undoing it merges the runs back into one per paragraph.
    bold.bold = false;
    // Clearing bold over everything must merge equal neighbours, otherwise the split runs from
    // above would remain.
    d.applyFormat(0, d.length(), bold);
    QCOMPARE(rtftest::dump(d), rtftest::dump(fromText(QStringLiteral("abc\rdef\rghi"))));

    // Selecting everything reaches the last paragraph's break, as in the editor.
    CharFormatChange big;
    big.size = 40;
    d.applyFormat(0, d.length(), big);
    QCOMPARE(d.paragraphs().last().markFormat.size, 40);

    ParaFormatChange indent;
    indent.leftIndent = 284;
    // Positions 5 to 8 are "e", "f", the break at 7 and "g", so the range reaches the third
    // paragraph only through its first character.
    d.applyParaFormat(5, 4, indent);  // touches the second and the third paragraph
    QCOMPARE(d.paragraphs()[0].format.leftIndent, 0);
    QCOMPARE(d.paragraphs()[1].format.leftIndent, 284);
    QCOMPARE(d.paragraphs()[2].format.leftIndent, 284);
}

void TestDocument::formatAtBoundaries()
{
    Document d;
    CharFormat b = defaultTaskFormat();
    b.bold = true;
    d.appendText(QStringLiteral("ab"), b);
    CharFormat mark = defaultTaskFormat();
    mark.size = 30;
    // appendParagraph ends the paragraph holding "ab", and the mark format given here is what the
    // break position reports.
    d.appendParagraph(mark, {});
    d.appendText(QStringLiteral("c"), defaultTaskFormat());
    QVERIFY(d.formatAt(1).bold);
    QCOMPARE(d.formatAt(2).size, 30);  // the break
    QVERIFY(!d.formatAt(3).bold);
    QVERIFY(!d.formatAt(4).bold);      // the end: the last character
    QCOMPARE(d.charAt(2), QLatin1Char('\r'));
    // Past the last character, charAt gives a null QChar while formatAt still answers with the
    // last character's format.
    QCOMPARE(d.charAt(4), QChar());
}

void TestDocument::sliceAndInsertRestore()
{
    const Document original = read(rtftest::readBytes(rtftest::fixtureDir() + QStringLiteral("/formatting.rtf")));
    // Some ranges run past the fixture's end, so slice must clamp the same way remove does for
    // reinsertion to restore the original.
    for (const auto &[pos, count] : {std::pair{0, 10}, {5, 80}, {60, 70}, {0, original.length()}}) {
        Document d = original;
        const Document piece = d.slice(pos, count);
        QCOMPARE(piece.length(), std::min(count, original.length() - pos));
        d.remove(pos, count);
        d.insert(pos, piece);
        QCOMPARE(d.text(), original.text());
        // The dump check also proves that runs split at the slice edges merge back and that
        // paragraph formats survive.
        QCOMPARE(rtftest::dump(d), rtftest::dump(original));
    }
}

// The renderer lays down plain text and then formats it one character at a time.
void TestDocument::characterByCharacterFormatting()
{
    const Document source = read(rtftest::readBytes(rtftest::fixtureDir() + QStringLiteral("/formatting.rtf")));
    Document target;
    // plainText writes breaks as CR LF, which appendText turns back into the same paragraphs, as
    // the next check confirms.
    target.appendText(source.plainText(), defaultTaskFormat());
    QCOMPARE(target.text(), source.text());
    for (int i = 0; i < source.length(); ++i)
        target.setFormat(i, 1, source.formatAt(i));
    for (int i = 0; i < source.length(); ++i)
        QVERIFY2(target.formatAt(i) == source.formatAt(i), qPrintable(QString::number(i)));
    // Equal run counts show that setFormat merges neighbouring characters with equal formats,
    // instead of leaving one run per character.
    QCOMPARE(target.paragraphs()[0].runs.size(), source.paragraphs()[0].runs.size());
}

// Unlike the bridge tests, no application object is created, since the document model is exercised
// without QTextDocument.
QTEST_APPLESS_MAIN(TestDocument)
#include "tst_document.moc"
