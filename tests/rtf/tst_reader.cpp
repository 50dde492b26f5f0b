// Reading RTF: RichEdit's dialect, LibreOffice's files, character sets, destinations.
#include "Helpers.h"
#include "rtf/Reader.h"
#include <QtTest>

using namespace rtf;

// Qt Test runs each slot once per row of the table that its `_data` slot of the same name fills.
// The data slot runs first.
class TestReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plainText_data();
    void plainText();
    void attributes_data();
    void attributes();
    void paragraphs();
    void pictures();
    void libreOfficeFixtures_data();
    void libreOfficeFixtures();
};

// The header has code page 1250 and five fonts with different \fcharset values, so a row switches
// character set just by selecting \f0 to \f4. The one colour entry gives \cf1 a colour. The header
// ends in \f0\fs16 plus a delimiting space, so body text starts as Arial/16/cs238, as the dumps
// show.
static const char *richEditHead = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}"
                                  "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset204 Arial CYR;}"
                                  "{\\f3\\fnil\\fcharset161 Arial Greek;}{\\f4\\fnil\\fcharset0 Arial;}}\n"
                                  "{\\colortbl ;\\red255\\green0\\blue0;}\n\\viewkind4\\uc1\\pard\\f0\\fs16 ";

// Adds the brace that closes the outer group. The body must balance its own braces, because
// anything after that brace is ignored.
static QByteArray re(const char *body)
{
    return QByteArray(richEditHead) + body + "}";
}

// Each row gives RTF bytes and the text that both the full reader and the fast extraction must
// give.
void TestReader::plainText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    const QString polish = QStringLiteral("ąćęłńóśźż");
    QTest::newRow("Polish letters as \\'hh") << re("\\'b9\\'e6\\'ea\\'b3\\'f1\\'f3\\'9c\\'9f\\'bf\\par") << polish;
    QTest::newRow("capital Polish letters") << re("\\'a5\\'c6\\'ca\\'a3\\'d1\\'d3\\'8c\\'8f\\'af")
                                            << QStringLiteral("ĄĆĘŁŃÓŚŹŻ");
    // Each \par becomes CR LF except the final one, which ends the document. So "\par\par" leaves
    // one empty line, and there is no trailing CR LF.
    QTest::newRow("paragraphs joined by CR LF, the last without")
        << re("Ala\\par ma\\par\\par kota\\par") << QStringLiteral("Ala\r\nma\r\n\r\nkota");
    // Of the two breaks only the second is the closing one. The first still yields CR LF before an
    // empty last paragraph.
    QTest::newRow("a final empty paragraph stays when it is not the closing break")
        << re("a\\par\\par") << QStringLiteral("a\r\n");
    QTest::newRow("line break and tab") << re("a\\line b\\tab c") << QStringLiteral("a\r\nb\tc");
    // \f2 carries \fcharset204, so its \'hh bytes decode in that code page until \f0 switches
    // back.
    QTest::newRow("Cyrillic font charset") << re("\\f2\\'c0\\'e1\\f0 x") << QStringLiteral("Абx");
    QTest::newRow("Greek font charset") << re("\\f3\\'e1\\'e2") << QStringLiteral("αβ");
    QTest::newRow("ANSI font charset is Windows-1252") << re("\\f4\\'e6\\'9c") << QStringLiteral("æœ");
    // With \fcharset2 a byte keeps its own number as the code point: \'b3 becomes U+00B3.
    QTest::newRow("Symbol font keeps its glyph numbers") << re("\\f1 a\\'b3") << QStringLiteral("a\u00b3");
    QTest::newRow("\\u with default fallback of one") << re("\\u322?\\u-3851?x") << QStringLiteral("ł\uf0f5x");
    QTest::newRow("\\uc2 skips two fallback bytes") << re("\\uc2\\u321\\'a3\\'a3y") << QStringLiteral("Ły");
    QTest::newRow("\\uc0 skips nothing") << re("\\uc0\\u321 y") << QStringLiteral("Ły");
    QTest::newRow("fallback ends at a brace") << re("{\\uc3\\u321 a}b") << QStringLiteral("Łb");
    // A whole control word counts as one fallback unit, so \emdash does not add a second dash.
    QTest::newRow("fallback may be a control word") << re("\\u8212\\emdash x") << QStringLiteral("—x");
    // -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00. The two form one surrogate pair,
    // U+1F600.
    QTest::newRow("surrogate pair") << re("\\u-10179?\\u-8704?") << QStringLiteral("😀");
    QTest::newRow("escaped specials") << re("\\\\ \\{ \\} a\\~b") << QStringLiteral("\\ { } a\u00a0b");
    QTest::newRow("typographic words")
        << re("\\lquote\\rquote\\ldblquote\\rdblquote\\endash\\bullet")
        << QStringLiteral("‘’“”–•");
    // \* marks an ignorable destination. The whole group is dropped, nested braces included.
    QTest::newRow("unknown \\* destination skipped") << re("a{\\*\\unknowndest xyz{nested}}b") << QStringLiteral("ab");
    // The numeric parameter and the delimiting space belong to the control word, so nothing of it
    // reaches the text.
    QTest::newRow("unknown control word is harmless") << re("a\\foobar123 b") << QStringLiteral("ab");
    QTest::newRow("field shows its result only")
        << re("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}") << QStringLiteral("link");
    QTest::newRow("stylesheet and info are not text")
        << re("{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}tekst") << QStringLiteral("tekst");
    QTest::newRow("\\upr takes the Unicode part")
        << re("{\\upr{x\\'b9}{\\*\\ud{y\\u261?}}}") << QStringLiteral("yą");
    // \bin3 takes the next three raw bytes "}{}", so those braces are not structure. The following
    // "}" then closes the group.
    QTest::newRow("\\bin data are not text") << re("a{\\*\\blob\\bin3 }{}}b") << QStringLiteral("ab");
    // The two raw bytes "XY" are consumed as binary data even outside any destination.
    QTest::newRow("\\bin outside a destination skips bytes") << re("a\\bin2 XYb") << QStringLiteral("ab");
    QTest::newRow("CR and LF in the source are no text") << re("a\r\nb\rc\nd") << QStringLiteral("abcd");
    QTest::newRow("escaped newline is a paragraph") << re("a\\\nb") << QStringLiteral("a\r\nb");
    // A font table entry without \fcharset falls back to the document's \ansicpg.
    QTest::newRow("ansicpg decides for fonts without charset")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'c0}") << QStringLiteral("А");
    QTest::newRow("no font table: \\ansicpg") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'b9}") << QStringLiteral("ą");
    // \fcharset128 pairs a lead byte with a trail byte, so two \'hh escapes make one character.
    QTest::newRow("Shift-JIS double bytes")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'93\\'fa\\'96\\'7b}")
        << QStringLiteral("日本");
    QTest::newRow("double-byte text before a tab keeps its place")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 ab\\tab\\'93\\'fa\\emdash}")
        << QStringLiteral("ab\t日—");
    // The outer group already closed inside re(), so "tail" lies beyond the document.
    QTest::newRow("text after the closing brace is ignored") << re("a") + "tail" << QStringLiteral("a");
    // Input that is not RTF is taken as Windows-1250 text. A bare LF becomes CR LF, and an
    // existing CR LF stays as it is.
    QTest::newRow("plain text input, Windows-1250")
        << QByteArray("zadanie \xb9\r\ndrugi\nw") << QStringLiteral("zadanie ą\r\ndrugi\r\nw");
    // The picture itself adds no plain text, but its paragraph still counts, so the break before
    // it stays. In the next row the dropped metafile leaves that paragraph empty, and the trailing
    // CR LF goes with it.
    QTest::newRow("picture alone in the last paragraph")
        << re("a\\par {\\pict\\pngblip 89504e47}") << QStringLiteral("a\r\n");
    QTest::newRow("metafile picture is dropped")
        << re("a\\par {\\pict\\wmetafile8 0100}") << QStringLiteral("a");
}

// The full reader and the fast extraction agree on every case.
void TestReader::plainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    // The full Document model and the fast extraction path must agree exactly.
    QCOMPARE(read(rtf).plainText(), text);
    QCOMPARE(rtf::plainText(rtf), text);
}

// In a dump, each paragraph shows its indents, alignment and mark format in angle brackets. Each
// run is followed by its format in square brackets, and paragraphs are separated by " | ".
void TestReader::attributes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("runs");
    QTest::newRow("RichEdit default font") << re("x") << "<li0 fi0 a0 mark Arial/16/cs238>x[Arial/16/cs238]";
    QTest::newRow("bold, italic, underline on and off")
        << re("\\b a\\i b\\b0\\ul c\\ulnone\\i0 d")
        << "<li0 fi0 a0 mark Arial/16/cs238>a[Arial/16/cs238/b]b[Arial/16/cs238/b/i]c[Arial/16/cs238/i/u]d[Arial/16/cs238]";
    QTest::newRow("size, colour, font with its charset")
        << re("\\fs24\\cf1 a\\cf0\\f1 b")
        << "<li0 fi0 a0 mark Arial/16/cs238>a[Arial/24/cs238/#ff0000]b[Symbol/24/cs2]";
    QTest::newRow("raised and lowered in half-points, kept in twips")
        << re("\\up6 a\\dn6 b\\up0 c")
        << "<li0 fi0 a0 mark Arial/16/cs238>a[Arial/16/cs238/off60]b[Arial/16/cs238/off-60]c[Arial/16/cs238]";
    QTest::newRow("super and sub")
        << re("\\super a\\sub b\\nosupersub c")
        << "<li0 fi0 a0 mark Arial/16/cs238>a[Arial/16/cs238/super]b[Arial/16/cs238/sub]c[Arial/16/cs238]";
    QTest::newRow("groups restore attributes")
        << re("{\\b a}b") << "<li0 fi0 a0 mark Arial/16/cs238>a[Arial/16/cs238/b]b[Arial/16/cs238]";
    // \plain drops bold and returns to font 0 at \fs24, so "b" is Arial/24 rather than the
    // header's 16.
    QTest::newRow("\\plain resets to the default font at 12 points")
        << re("\\b\\fs30 a\\plain b") << "<li0 fi0 a0 mark Arial/16/cs238>a[Arial/30/cs238/b]b[Arial/24/cs238]";
    // \fs40 comes before \par, so the break of the first paragraph is size 40 while "a" stays 16.
    // \pard clears the indents and \qc (a1) but keeps the character format, so "b" is 40.
    QTest::newRow("paragraph indents, alignment and the break's attributes")
        << re("\\li567\\fi-283\\qc a\\fs40\\par\\pard b")
        << "<li567 fi-283 a1 mark Arial/40/cs238>a[Arial/16/cs238] | <li0 fi0 a0 mark Arial/40/cs238>b[Arial/40/cs238]";
}

void TestReader::attributes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, runs);
    QCOMPARE(rtftest::dump(read(rtf)), runs);
}

void TestReader::paragraphs()
{
    // Each paragraph break is one '\r' position in text(), and the last paragraph has none: 3 + 1
    // + 2 + 1 + 4 = 11.
    const Document d = read(re("{\\b Ala}\\par ma\\par kota"));
    QCOMPARE(d.length(), 3 + 1 + 2 + 1 + 4);
    QCOMPARE(d.text(), QStringLiteral("Ala\rma\rkota"));
    QCOMPARE(d.charAt(3), QLatin1Char('\r'));
    QVERIFY(d.formatAt(0).bold);
    // Position 4 is the "m" of "ma", outside the bold group.
    QVERIFY(!d.formatAt(4).bold);
}

void TestReader::pictures()
{
    const Document d = read(rtftest::readBytes(rtftest::fixtureDir() + QStringLiteral("/picture.rtf")));
    QCOMPARE(d.paragraphs().size(), 3);
    // Every picture occupies one PictureChar position in the text, and pictureAt looks it up by
    // that position.
    const Picture *p = d.pictureAt(d.text().indexOf(QChar(PictureChar)));
    QVERIFY(p);
    // LibreOffice writes the PNG and a metafile copy for old readers; only the PNG is kept.
    QCOMPARE(p->kind, Picture::Png);
    QCOMPARE(p->data, rtftest::readBytes(rtftest::fixtureDir() + QStringLiteral("/pixel.png")));
    QCOMPARE(p->width, 4);
    QCOMPARE(p->height, 3);
    QCOMPARE(p->goalWidth, 60);
    // A single PictureChar confirms that the metafile copy did not add a second picture.
    QCOMPARE(d.text().count(QChar(PictureChar)), 1);
}

void TestReader::libreOfficeFixtures_data()
{
    QTest::addColumn<QString>("path");
    // A row is made for every fixture. Those without a LibreOffice text file are skipped in the
    // test itself.
    for (const QString &f : rtftest::rtfFixtures())
        QTest::newRow(qPrintable(QFileInfo(f).fileName())) << f;
}

// Our plain text is what LibreOffice itself makes of the file (it ends the last line too).
void TestReader::libreOfficeFixtures()
{
    QFETCH(QString, path);
    // The expected text sits beside the fixture: chopped(4) removes the four characters of ".rtf"
    // and ".lo.txt" takes their place.
    const QString loPath = path.chopped(4) + QStringLiteral(".lo.txt");
    if (!QFile::exists(loPath))
        QSKIP("not a LibreOffice fixture");
    QString expected = QString::fromUtf8(rtftest::readBytes(loPath));
    // LibreOffice's text export may start with a byte order mark, which is not part of the text.
    if (expected.startsWith(QChar(0xFEFF)))
        expected.remove(0, 1);
    if (expected.endsWith(QLatin1String("\r\n")))
        expected.chop(2);
    const QByteArray data = rtftest::readBytes(path);
    QCOMPARE(read(data).plainText(), expected);
    QCOMPARE(rtf::plainText(data), expected);
}

// No application object is created; these tests need none.
QTEST_APPLESS_MAIN(TestReader)
#include "tst_reader.moc"
