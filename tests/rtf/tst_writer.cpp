// Writing RTF: the header RichEdit expects, character escapes, round trips, and LibreOffice
// reading what we wrote, pictures included.
#include "Helpers.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace rtf;

// Covers the bytes the writer produces and, when LibreOffice and the PDF tools are present, what
// LibreOffice makes of them.
class TestWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void header();
    void characterEscapes_data();
    void characterEscapes();
    void roundTrip_data();
    void roundTrip();
    void libreOfficeReadsWhatWeWrite();
    void bitmapAsDib();
    void libreOfficeShowsOurPictures();
    void pageSetupRead();
};

// A document with every attribute the model keeps, Polish and non-1250 text, a picture.
static Document everything()
{
    Document d;
    // Each variant below copies this format and changes only the attributes it tests.
    CharFormat f = defaultTaskFormat();
    d.appendText(QStringLiteral("Zażółć gęślą jaźń "), f);
    CharFormat b = f;
    b.bold = true;
    b.italic = true;
    b.underline = true;
    b.color = QColor(0x80, 0, 0x80);
    d.appendText(QStringLiteral("{ważne} \\ "), b);
    CharFormat s = f;
    s.font = QStringLiteral("Symbol");
    s.charset = SymbolCharset;
    s.size = 20;
    d.appendText(QStringLiteral("abg\u00b3"), s);
    CharFormat up = f;
    up.offset = 60;
    d.appendText(QStringLiteral("2"), up);
    CharFormat down = f;
    down.offset = -60;
    // Lowered by 60 twips and also marked as subscript, so both attributes must survive the round
    // trip.
    down.script = Script::Sub;
    d.appendText(QStringLiteral("x"), down);
    CharFormat ru = f;
    ru.font = QStringLiteral("Times New Roman");
    ru.charset = RussianCharset;
    // A Cyrillic font, with characters outside its code page, a character beyond the BMP, and tab
    // and \v control characters.
    d.appendText(QStringLiteral("Ж€😀\tkoniec\v"), ru);
    CharFormat mark = f;
    // The paragraph mark alone gets size 2 while the text keeps the default, so the break's own
    // format is written.
    mark.size = 2;
    ParaFormat p;
    p.leftIndent = 567;
    p.firstIndent = -283;
    p.align = Align::Justify;
    // Ends the first paragraph with the mark format and the justified, indented paragraph format.
    d.appendParagraph(mark, p);
    d.appendParagraph(f, {});
    // Picture from a 3 × 2 image, followed by text in a new paragraph with the default paragraph
    // format.
    d.appendPicture(pictureFromImage(QImage(3, 2, QImage::Format_RGB32)), f);
    d.appendText(QStringLiteral("ñ"), f);
    return d;
}

void TestWriter::header()
{
    // The written header must match RichEdit's form, the same one the reader's tests start from.
    const QByteArray out = write(everything());
    QVERIFY(out.startsWith("{\\rtf1\\ansi\\ansicpg1250\\deff0"));
    QVERIFY(out.contains("{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}"));
    QVERIFY(out.contains("\\fcharset2 Symbol;"));
    QVERIFY(out.contains("\\fcharset204 Times New Roman;"));
    // Colour 0x80, 0, 0x80 appears in decimal as 128, 0, 128. The entry before it is empty, as in
    // RichEdit's table.
    QVERIFY(out.contains("{\\colortbl ;\\red128\\green0\\blue128;}"));
    QVERIFY(out.endsWith("}\n"));
    for (char c : out)
        QVERIFY2(uchar(c) < 0x80, "RTF is 7-bit");
}

void TestWriter::characterEscapes_data()
{
    QTest::addColumn<QString>("text");
    // The charset is set on the font, which decides which characters may be written as bytes.
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("Polish as \\'hh") << QStringLiteral("ąćęłńóśźż") << 238
                                     << QByteArray("\\'b9\\'e6\\'ea\\'b3\\'f1\\'f3\\'9c\\'9f\\'bf");
    QTest::newRow("outside Windows-1250 as \\uN?") << QStringLiteral("ñЖ") << 238 << QByteArray("\\u241?\\u1046?");
    QTest::newRow("above 32767 negative") << QStringLiteral("\uf0b7") << 238 << QByteArray("\\u-3913?");
    QTest::newRow("another font's charset never gets 1250 bytes")
        << QStringLiteral("ą") << 204 << QByteArray("\\u261?");
    QTest::newRow("symbol glyph numbers as bytes") << QStringLiteral("a\u00b3") << 2 << QByteArray("a\\'b3");
    // \tab needs a delimiting space so the next letter does not join the control word.
    QTest::newRow("specials") << QStringLiteral("{\\}\t") << 238 << QByteArray("\\{\\\\\\}\\tab ");
    // A raw DEL beside double-byte text is read as part of it and lost.
    QTest::newRow("DEL escaped in Windows-1250") << QStringLiteral("a\u007fb") << 238 << QByteArray("a\\'7fb");
    QTest::newRow("DEL escaped in a double-byte font") << QStringLiteral("\u3042\u007f") << 128 << QByteArray("\\u12354?\\u127?");
}

void TestWriter::characterEscapes()
{
    QFETCH(QString, text);
    QFETCH(int, charset);
    QFETCH(QByteArray, written);
    Document d;
    CharFormat f = defaultTaskFormat();
    f.charset = charset;
    d.appendText(text, f);
    const QByteArray out = write(d);
    // On failure the whole output is printed.
    QVERIFY2(out.contains(" " + written), out.constData());
    // Reading the output back must give the original characters whatever escape form was used.
    QCOMPARE(read(out).text(), text);
}

void TestWriter::roundTrip_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // Every fixture, the everything() document, an empty document and two hand-written inputs are
    // all read, written and read again.
    for (const QString &f : rtftest::rtfFixtures())
        QTest::newRow(qPrintable(QFileInfo(f).fileName())) << rtftest::readBytes(f);
    QTest::newRow("every attribute") << write(everything());
    QTest::newRow("empty document") << write(Document());
    QTest::newRow("page setup, kept paragraphs, breaks")
        << QByteArray("{\\rtf1\\paperw8391\\paperh11906\\margl567\\margr1134\\margt850\\margb851\\landscape"
                      "\\sectd\\cols3\\colsx340\\linebetcol\\pard\\keep\\keepn a\\par\\pard\\keep b\\column c\\par"
                      "\\pard\\page d\\par}");
    // The size before each \par belongs to that paragraph's break: 40 after "a", then an empty
    // paragraph of size 2.
    QTest::newRow("empty paragraphs keep their size")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\fs16 a\\fs40\\par\\fs2\\par\\fs16 b\\par}");
}

// read -> write -> read keeps the text and every attribute; writing again gives the same bytes.
void TestWriter::roundTrip()
{
    QFETCH(QByteArray, rtf);
    const Document first = read(rtf);
    const QByteArray written = write(first);
    const Document second = read(written);
    // The dumps are compared first so a failure shows which runs differ. operator== then also
    // covers whatever the dump leaves out.
    QCOMPARE(rtftest::dump(second), rtftest::dump(first));
    QVERIFY(second == first);
    // Writing must be stable: the second document serialises to exactly the same bytes.
    QCOMPARE(write(second), written);
}

// The page setup and the breaks as a word processor writes them, and a section reset alone.
void TestWriter::pageSetupRead()
{
    const QByteArray in("{\\rtf1\\paperw8391\\paperh11906\\margl567\\landscape\\sectd\\cols2\\colsx283\\linebetcol"
                        "\\pard\\keep\\keepn a\\column b\\par\\page c\\par}");
    const Document d = read(in);
    QVERIFY(d.pageSetup());
    const PageSetup &p = *d.pageSetup();
    QCOMPARE(p.paperWidth, 8391);
    QCOMPARE(p.paperHeight, 11906);
    QCOMPARE(p.marginLeft, 567);
    // \margr is absent, so the right margin keeps PageSetup's default.
    QCOMPARE(p.marginRight, PageSetup{}.marginRight);
    QVERIFY(p.landscape);
    QCOMPARE(p.columns, 2);
    QCOMPARE(p.columnSpacing, 283);
    QVERIFY(p.lineBetween);
    // \column and \page each start a new paragraph, marked by breakBefore, so there are three
    // paragraphs.
    QCOMPARE(d.paragraphs().size(), 3);
    QCOMPARE(d.plainText(), QStringLiteral("a\r\nb\r\nc"));
    QCOMPARE(plainText(in), d.plainText());
    QVERIFY(d.paragraphs()[0].format.keep && d.paragraphs()[0].format.keepNext);
    QCOMPARE(d.paragraphs()[0].format.breakBefore, Break::None);
    QCOMPARE(d.paragraphs()[1].format.breakBefore, Break::Column);
    QCOMPARE(d.paragraphs()[2].format.breakBefore, Break::Page);
    // Without page keywords a document carries none, and writes none.
    const Document plain = read("{\\rtf1\\sectd\\pard a\\par}");
    QVERIFY(!plain.pageSetup());
    QVERIFY(!write(plain).contains("\\paperw"));
    // Inserting a document never brings its page setup.
    Document target;
    // Inserting at position 0 takes the text only; the target keeps no page setup.
    target.insert(0, d);
    QVERIFY(!target.pageSetup());
}

void TestWriter::libreOfficeReadsWhatWeWrite()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skipped, not failed, when soffice is absent, unlike the picture test below.
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed; install libreoffice-writer-nogui to run this check");
    QTemporaryDir dir;
    QList<std::pair<QString, Document>> docs;
    for (const QString &f : rtftest::rtfFixtures())
        docs.append({QFileInfo(f).completeBaseName(), read(rtftest::readBytes(f))});
    docs.append({QStringLiteral("everything"), everything()});
    QStringList files;
    for (const auto &[name, doc] : docs) {
        QFile out(dir.filePath(name + QStringLiteral(".rtf")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(write(doc));
        files << out.fileName();
    }
    QProcess lo;
    lo.setWorkingDirectory(dir.path());
    // A separate profile under the temporary directory keeps the conversion away from any existing
    // LibreOffice profile. The filter asks for UTF-8 text with CR LF line ends.
    lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                  QStringLiteral("txt:Text (encoded):UTF8,CRLF,,,"), QStringLiteral("--outdir"),
                                  dir.filePath(QStringLiteral("txt"))} + files);
    QVERIFY(lo.waitForFinished(120000));
    for (const auto &[name, doc] : docs) {
        // LibreOffice names each output after its input, under the txt directory.
        QString text = QString::fromUtf8(rtftest::readBytes(dir.filePath(QStringLiteral("txt/") + name + QStringLiteral(".txt"))));
        QVERIFY2(!text.isEmpty(), qPrintable(name));
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.chop(2);  // LibreOffice ends the last line too
        // A line break inside a paragraph comes out of LibreOffice as a bare LF.
        text.replace(QRegularExpression(QStringLiteral("(?<!\r)\n")), QStringLiteral("\r\n"));
        // LibreOffice gives a symbol font's glyph numbers in the private-use range U+F0xx.
        for (QChar &c : text)
            if (c.unicode() >= 0xF020 && c.unicode() <= 0xF0FF)
                c = QChar(c.unicode() - 0xF000);
        QCOMPARE(text, doc.plainText());
    }
}

void TestWriter::bitmapAsDib()
{
    // A 3 × 2 white image with two corner pixels in different colours, so a flipped or mirrored
    // result would show.
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(2, 1, qRgb(0, 0, 255));
    const QByteArray rtf = bitmapToRtf(img);
    QVERIFY(rtf.startsWith("{\\rtf1 {\\pict\\dibitmap 28000000"));  // BITMAPINFOHEADER is 40 bytes
    QVERIFY(rtf.endsWith(" }}"));
    // The prefix "{\rtf1 {\pict\dibitmap " is 23 bytes and the suffix " }}" is 3, so the hex runs
    // from 23 for size − 26 bytes.
    const QByteArray hex = rtf.mid(23, rtf.size() - 26);
    QCOMPARE(hex, hex.toLower());
    // The hex must decode to exactly the bytes imageToDib gives.
    QCOMPARE(QByteArray::fromHex(hex), imageToDib(img));

    const Document d = read(rtf);
    // The picture alone is one character position.
    QCOMPARE(d.length(), 1);
    const Picture *p = d.pictureAt(0);
    QVERIFY(p);
    QCOMPARE(p->kind, Picture::Dib);
    const QImage back = pictureImage(*p);
    QCOMPARE(back.size(), img.size());
    // The two coloured pixels prove that the rows and columns came back in place.
    QCOMPARE(back.pixel(0, 0), img.pixel(0, 0));
    QCOMPARE(back.pixel(2, 1), img.pixel(2, 1));
    // And it goes out again in the same form.
    QVERIFY(write(d).contains("\\pict\\dibitmap0"));
}

// A picture comes out of LibreOffice the way up, in its colours and size. The blocks are large and
// far apart in colour, since the PDF may hold the picture compressed with losses.
static QImage quarters(int width, int height, QImage::Format format)
{
    QImage img(width, height, format);
    const QRgb colours[4] = {qRgb(220, 0, 0), qRgb(0, 180, 0), qRgb(0, 0, 220), qRgb(240, 240, 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, colours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)]);
    return img;
}

static bool near(QRgb a, QRgb b)
{
    // Up to 47 of difference per channel is allowed, enough for lossy compression yet well below
    // the gaps between the four colours.
    return std::abs(qRed(a) - qRed(b)) < 48 && std::abs(qGreen(a) - qGreen(b)) < 48 && std::abs(qBlue(a) - qBlue(b)) < 48;
}

void TestWriter::libreOfficeShowsOurPictures()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    // Unlike the plain-text check this one fails rather than skips when the tools are missing.
    QVERIFY2(!soffice.isEmpty() && !pdfimages.isEmpty(), "LibreOffice or poppler-utils missing: run scripts/deps.sh");
    // A picture as PNG, as the program stores a new one, and one as a device-independent bitmap,
    // as pasted ones come; an odd width pads every row of the bitmap.
    const QList<QImage> images{quarters(64, 40, QImage::Format_RGB32), quarters(37, 21, QImage::Format_RGB32)};
    Document d;
    d.appendText(QStringLiteral("Rysunki: "), defaultTaskFormat());
    d.appendPicture(pictureFromImage(images[0]));
    // A picture read from bitmapToRtf gives the Dib kind that a pasted bitmap has.
    const Document pasted = read(bitmapToRtf(images[1]));
    QVERIFY(pasted.pictureAt(0) && pasted.pictureAt(0)->kind == Picture::Dib);
    d.appendPicture(*pasted.pictureAt(0));
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("obrazki.rtf")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(write(d));
    out.close();
    QProcess lo;
    // The PDF goes into the temporary directory as obrazki.pdf, named after the RTF.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                       QStringLiteral("--outdir"), dir.path(), out.fileName()});
    QVERIFY(lo.waitForFinished(120000));
    QProcess extract;
    // pdfimages writes each embedded image as img-NNN.png.
    extract.start(pdfimages, {QStringLiteral("-png"), dir.filePath(QStringLiteral("obrazki.pdf")), dir.filePath(QStringLiteral("img"))});
    QVERIFY(extract.waitForFinished(60000) && extract.exitCode() == 0);
    // Sorted by name, the extracted images are compared in the order the pictures were appended.
    const QStringList found = QDir(dir.path()).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name);
    QCOMPARE(found.size(), images.size());
    for (int i = 0; i < images.size(); ++i) {
        const QImage back(dir.filePath(found[i]));
        const QImage &sent = images[i];
        QCOMPARE(back.size(), sent.size());
        // Each sample point lies 2 pixels in from a corner, inside one quadrant and away from the
        // block edges that compression may blur.
        for (const QPoint &at : {QPoint(2, 2), QPoint(sent.width() - 3, 2), QPoint(2, sent.height() - 3),
                                 QPoint(sent.width() - 3, sent.height() - 3)})
            QVERIFY2(near(back.pixel(at), sent.pixel(at)),
                     qPrintable(QStringLiteral("%1 at %2,%3: %4").arg(i).arg(at.x()).arg(at.y()).arg(back.pixel(at), 8, 16)));
    }
}

// Unlike the other two files, this one creates an application object before the tests run.
QTEST_MAIN(TestWriter)
#include "tst_writer.moc"
