// The writers and readers of Moodle XML, GIFT and Aiken on tables of cases: formatting runs and
// awkward characters through HTML, Moodle's fractions, GIFT's escapes, Aiken of 2 to 10 options,
// pictures, and malformed files refused with the question and line named.
#include "exchange/Exchange.h"
#include "exchange/HtmlText.h"
#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace pyt::exchange;

namespace {

// Builds a task format from letter flags: b bold, i italic, u underline, ^ superscript, _
// subscript. If both ^ and _ are given, superscript wins.
rtf::CharFormat fmt(const char *flags, QColor color = {})
{
    rtf::CharFormat f = rtf::defaultTaskFormat();
    const QByteArray s(flags);
    f.bold = s.contains('b');
    f.italic = s.contains('i');
    f.underline = s.contains('u');
    f.script = s.contains('^') ? rtf::Script::Super : s.contains('_') ? rtf::Script::Sub : rtf::Script::Normal;
    f.color = color;
    return f;
}

// "plain|b:bold|i:italic" runs; "\n" in a text starts a paragraph.
rtf::Document doc(const QStringList &runs)
{
    // A colon at index 1 or 2 marks flags, so "bu:oba" is underlined bold "oba". "ala:b" has its
    // colon at index 3 and stays plain text "ala:b". A flag r colours the run red.
    rtf::Document d;
    for (const QString &r : runs) {
        const qsizetype colon = r.indexOf(u':');
        const QString flags = colon > 0 && colon < 3 ? r.left(colon) : QString();
        const QString text = flags.isEmpty() ? r : r.mid(colon + 1);
        d.appendText(text, fmt(flags.toLatin1().constData(), flags.contains(u'r') ? QColor(Qt::red) : QColor()));
    }
    return d;
}

// Every test item has id 7 and section "Fizyka". Its topic holds a slash, which GIFT's category
// line must escape.
Item item(const rtf::Document &q, const QList<rtf::Document> &variants, const QString &key, bool single = true)
{
    Item i;
    i.id = 7;
    i.question = q;
    i.variants = variants;
    i.key = key;
    i.single = single;
    i.section = QStringLiteral("Fizyka");
    i.topic = QStringLiteral("Ruch/prędkość");
    return i;
}

// Draws a 13×7 gradient whose channels stay within 0–254 (for example x*19 is at most 228), saves
// it in the given format and can hand back the drawn image.
QByteArray picture(const char *format, QImage *image = nullptr)
{
    QImage img(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 19, y * 31, (x * y) % 255));
    if (image)
        *image = img;
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return b;
}

// Compares only texts, formatting runs, key and the single flag. Callers check section, topic and
// pictures themselves.
void sameItem(const Item &got, const Item &want)
{
    QCOMPARE(got.question.plainText(), want.question.plainText());
    QCOMPARE(looks(got.question), looks(want.question));
    QCOMPARE(got.variants.size(), want.variants.size());
    for (qsizetype s = 0; s < want.variants.size(); ++s) {
        QCOMPARE(got.variants[s].plainText(), want.variants[s].plainText());
        QCOMPARE(looks(got.variants[s]), looks(want.variants[s]));
    }
    QCOMPARE(got.key, want.key);
    QCOMPARE(got.single, want.single);
}

}

class TstExchangeFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every text goes out as HTML and comes back with the same characters and formatting runs,
    // in both formats that carry formatting.
    void textsSurviveBothFormats_data()
    {
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("bold, italic, underline and their mixes") << QStringList{"Jest ", "b:gruby", " i ", "i:pochyły", " ", "bu:oba"};
        QTest::newRow("sub- and superscript") << QStringList{"H", "_:2", "O i x", "^:2", " + ", "b^:3"};
        QTest::newRow("a coloured word") << QStringList{"To ", "r:czerwone", " słowo"};
        QTest::newRow("Polish letters") << QStringList{"Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ"};
        // "]]>" would close a CDATA section, and <, > and & are markup in HTML.
        QTest::newRow("CDATA's end and markup characters") << QStringList{"a ]]> b < c > d & e \" f ' g"};
        // Each of these characters has a meaning in GIFT and must be escaped on the way out.
        QTest::newRow("GIFT's special characters") << QStringList{"x ~ y = z # {a} : b \\ c // d"};
        QTest::newRow("spaces as typed, tabs") << QStringList{" dwie  spacje\ttab   trzy "};
        // "\v" is a line break inside a paragraph, and the double "\n" makes an empty paragraph.
        QTest::newRow("paragraphs, a line break, an empty paragraph") << QStringList{"pierwszy\ndrugi\v w wierszu\n\nczwarty"};
        // Text that looks like entities or tags must come back literally, not as markup.
        QTest::newRow("entities-like text stays text") << QStringList{"&amp; &#32; <b>nie</b>"};
    }
    void textsSurviveBothFormats()
    {
        QFETCH(QStringList, runs);
        const rtf::Document d = doc(runs);
        // The formatted text serves as the question and as variant A. A plain second variant gives
        // the item two options with key A.
        const Item in = item(d, {d, doc({"zwykły"})}, QStringLiteral("A"));
        const ReadResult xml = readMoodleXml(writeMoodleXml({in}));
        QVERIFY2(!xml.error, qPrintable(xml.error ? xml.error->text() : QString()));
        QCOMPARE(xml.items.size(), 1);
        sameItem(xml.items[0], in);
        QCOMPARE(xml.items[0].section, QStringLiteral("Fizyka"));
        QCOMPARE(xml.items[0].topic, QStringLiteral("Ruch/prędkość"));
        // The same item through GIFT must also come back with the same runs and topic.
        const ReadResult gift = readGift(writeGift({in}));
        QVERIFY2(!gift.error, qPrintable(gift.error ? gift.error->text() : QString()));
        QCOMPARE(gift.items.size(), 1);
        sameItem(gift.items[0], in);
        QCOMPARE(gift.items[0].topic, QStringLiteral("Ruch/prędkość"));
    }

    // HTML written by Moodle's editors and by hand reads as the teacher saw it.
    void foreignHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("bold");  // the bold characters, joined
        QTest::newRow("an editor's paragraph with attributes and nbsp")
            << "<p dir=\"ltr\" style=\"text-align: left;\">Ala&nbsp;ma <strong>kota</strong></p>" << QString::fromUtf8("Ala\u00a0ma kota") << "kota";
        QTest::newRow("line ends and indentation fold to one space") << "<p>\n  jeden\n   dwa\n</p>" << "jeden dwa" << "";
        // Each block ends a paragraph. plainText joins paragraphs with "\r\n".
        QTest::newRow("nested blocks make one paragraph each") << "<div><p>a</p><p>b</p></div>" << "a\r\nb" << "";
        QTest::newRow("bold by style, a br, numeric entities") << "<span style=\"font-weight: bold\">x&#261;&#x107;</span><br>y"
                                                               << QString::fromUtf8("xąć\r\ny") << QString::fromUtf8("xąć");
        // An unclosed <b> stays in force to the end of the text, and a lone & is kept as a
        // character.
        QTest::newRow("unclosed tags end with the text, stray & stays") << "<b>a & b" << "a & b" << "a & b";
        QTest::newRow("script and comments leave nothing") << "a<script>x()</script><!-- c -->b" << "ab" << "";
    }
    void foreignHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QFETCH(QString, bold);
        const rtf::Document d = fromHtml(html);
        QCOMPARE(d.plainText(), plain);
        QString gotBold;
        // Collects the bold characters of every paragraph in order, so the row's "bold" column
        // names them joined.
        for (const auto &p : looks(d))
            for (const LookRun &r : p)
                if (r.bold)
                    gotBold += r.text;
        QCOMPARE(gotBold, bold);
    }

    // Moodle grades several correct answers by fractions that add up to 100 and takes points for
    // wrong ones; the values are those Moodle offers (100/k, −100/w).
    void fractions_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QStringList>("expected");
        // With a single answer the correct option gets 100 and the rest get 0.
        QTest::newRow("one correct of four") << 4 << "C" << true << QStringList{"0", "0", "100", "0"};
        // Two correct options get 100/2 = 50 each, and each of the two wrong ones gets −100/2 =
        // −50.
        QTest::newRow("two of four share 100, the wrong ones lose half each") << 4 << "AD" << false << QStringList{"50", "-50", "-50", "50"};
        // Three correct options get 100/3, written to five decimals as 33.33333. The two wrong
        // ones get −100/2 = −50.
        QTest::newRow("three of five: thirds") << 5 << "ABE" << false << QStringList{"33.33333", "33.33333", "-50", "-50", "33.33333"};
        // One correct of ten gets 100. Each of the nine wrong ones gets −100/9, written as
        // −11.11111.
        QTest::newRow("one of ten on a several-answer type") << 10 << "J" << false
                                                            << QStringList{"-11.11111", "-11.11111", "-11.11111", "-11.11111", "-11.11111",
                                                                           "-11.11111", "-11.11111", "-11.11111", "-11.11111", "100"};
        QTest::newRow("all correct: nothing to lose") << 3 << "ABC" << false << QStringList{"33.33333", "33.33333", "33.33333"};
        // With no key every fraction is 0, and reading the zeros back must give an empty key
        // again.
        QTest::newRow("no key on a several-answer type") << 2 << "" << false << QStringList{"0", "0"};
    }
    void fractions()
    {
        QFETCH(int, n);
        QFETCH(QString, key);
        QFETCH(bool, single);
        QFETCH(QStringList, expected);
        Item i;
        for (int s = 0; s < n; ++s)
            i.variants << doc({QString::number(s)});
        i.key = key;
        i.single = single;
        // Fractions go out as text and must also turn back into the same key, so writer and reader
        // agree on each case.
        const QList<double> f = detail::fractions(i);
        QStringList got;
        for (double v : f)
            got << detail::fractionText(v);
        QCOMPARE(got, expected);
        QCOMPARE(detail::keyFromFractions(f, single), key);
    }

    // Exact GIFT for one question: escapes, weights, the category line, the type tag.
    void giftText()
    {
        // The colon in "ala:b" sits at index 3, so it is text and comes out as "\\:". Braces, =
        // and # in the question are escaped too.
        Item i = item(doc({"Ile to 2{+}2 = ?"}), {doc({"ala:b"}), doc({"c#d"})}, QStringLiteral("AB"), false);
        // The type name travels in a tag on the comment line before the question.
        i.typeName = QStringLiteral("Wielokrotny wybór");
        // The leading ~ of the comment is escaped after the "####" marker.
        i.comment = doc({"~uwaga"});
        QCOMPARE(QString::fromUtf8(writeGift({i})),
                 QString::fromUtf8("$CATEGORY: $course$/Fizyka/Ruch//prędkość\n\n"
                                   "// [id:7] [tag:pytalnik-typ:Wielokrotny wybór]\n"
                                   "::7 Ile to 2\\{+\\}2 \\= ?::[html]<p>Ile to 2\\{+\\}2 \\= ?</p>{\n"
                                   "\t~%50%<p>ala\\:b</p>\n\t~%50%<p>c\\#d</p>\n\t####<p>\\~uwaga</p>\n}\n\n"));
        // Read back, the type tag and the unescaped comment survive.
        const ReadResult r = readGift(writeGift({i}));
        QVERIFY(!r.error);
        QCOMPARE(r.items[0].typeName, QStringLiteral("Wielokrotny wybór"));
        QCOMPARE(r.items[0].comment->plainText(), QStringLiteral("~uwaga"));
    }

    // The kinds of question each reader takes, and what it lists as left out.
    void giftKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("variants");
        QTest::addColumn<QString>("skipped");
        QTest::newRow("plain multiple choice") << "Stolica?{~Kraków =Warszawa ~Gniezno}" << "B" << 3 << "";
        // FALSE becomes the two variants of a true/false question, with the second, B, as the key.
        QTest::newRow("true/false as two variants") << "::P::Ziemia jest płaska.{FALSE#nie}" << "B" << 2 << "";
        QTest::newRow("weights make several answers") << "Parzyste?{~%50%2 ~%50%4 ~%-100%3}" << "AB" << 3 << "";
        // The question text keeps its blank. The single = marks the first option, so the key is A.
        QTest::newRow("missing word keeps the blank") << "Stolicą jest {=Warszawa ~Kraków} od 1596." << "A" << 2 << "";
        // Empty braces make an open task with no variants and no key.
        QTest::newRow("an essay is a task without variants") << "Opisz zimę.{}" << "" << 0 << "";
        // A variant count of −1 marks kinds the reader skips and names by title and kind.
        QTest::newRow("matching is left out") << "::Pary::Dopasuj{=a -> 1 =b -> 2}" << "" << -1 << "Pary matching";
        QTest::newRow("short answer is left out") << "::Kr::Stolica?{=Warszawa =warszawa}" << "" << -1 << "Kr shortanswer";
        QTest::newRow("numerical is left out") << "::Num::Ile?{#4:1}" << "" << -1 << "Num numerical";
    }
    void giftKinds()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(int, variants);
        QFETCH(QString, skipped);
        const ReadResult r = readGift(("// komentarz\n" + text + "\n").toUtf8());
        QVERIFY(!r.error);
        if (variants < 0) {
            QCOMPARE(r.items.size(), 0);
            QCOMPARE(r.skipped.size(), 1);
            QCOMPARE(r.skipped[0].name + u' ' + r.skipped[0].kind, skipped);
            QCOMPARE(r.skipped[0].line, 2);
            return;
        }
        QCOMPARE(r.items.size(), 1);
        QCOMPARE(r.items[0].variants.size(), variants);
        QCOMPARE(r.items[0].key, key);
    }

    // Aiken as Moodle reads it: any number of options, "A." or "A)", blank lines between questions;
    // the program's own mixed export, which the old reader stopped at line 8, reads whole.
    void aiken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("keys");
        QString many;
        QList<int> counts;
        QStringList keys;
        // Builds questions with 2 to 10 options. Odd counts use "A)" and even counts use "A.", and
        // the key is always the last letter, so n = 3 gives options A) to C) and "ANSWER: C".
        for (int n = 2; n <= 10; ++n) {
            many += QStringLiteral("Pytanie o %1 wariantach?\n").arg(n);
            for (int s = 0; s < n; ++s)
                many += QStringLiteral("%1%2 wariant %3\n").arg(QChar(char16_t(u'A' + s))).arg(n % 2 ? QStringLiteral(")") : QStringLiteral(".")).arg(s);
            many += QStringLiteral("ANSWER: %1\n\n").arg(QChar(char16_t(u'A' + n - 1)));
            counts << n;
            keys << QString(QChar(char16_t(u'A' + n - 1)));
        }
        QTest::newRow("2 to 10 options, both markers") << many << counts << keys;
        // Starts with a UTF-8 byte order mark and uses CRLF line ends. A marker of asterisks
        // precedes the second question, and option C is empty.
        QTest::newRow("the program's own export of a mixed test")
            << QString::fromUtf8("\xEF\xBB\xBF" "Dwa?\r\nA. tak\r\nB. nie\r\nANSWER: A\r\n\r\n***** Nie zapomnij o dodaniu ilustracji *****Cztery-LFCR-w dwóch wierszach?\r\n"
                                 "A. 1\r\nB. 2\r\nC. \r\nD. 4\r\nANSWER: BD\r\n")
            << QList<int>{2, 4} << QStringList{"A", "BD"};
        // "ANSWER:A" has no space, and a new question follows the answer line directly.
        QTest::newRow("no blank lines between questions") << "Q1\nA. a\nB. b\nANSWER: B\nQ2\nA) c\nB) d\nANSWER:A\n" << QList<int>{2, 2}
                                                          << QStringList{"B", "A"};
    }
    void aiken()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, keys);
        const ReadResult r = readAiken(text.toUtf8());
        QVERIFY2(!r.error, qPrintable(r.error ? r.error->text() : QString()));
        QCOMPARE(r.items.size(), counts.size());
        for (qsizetype i = 0; i < counts.size(); ++i) {
            QCOMPARE(r.items[i].variants.size(), counts[i]);
            QCOMPARE(r.items[i].key, keys[i]);
            // A one-letter key must mean a single-answer task, while "BD" gives several answers.
            QCOMPARE(r.items[i].single, keys[i].size() == 1);
        }
        // Only the mixed-export row has counts 2 and 4. The "-LFCR-" in its text must read as a
        // paragraph break.
        if (counts == QList<int>{2, 4}) {
            QCOMPARE(r.items[1].question.plainText(), QString::fromUtf8("Cztery\r\nw dwóch wierszach?"));
            QCOMPARE(r.items[1].variants[2].plainText(), QString());
        }
    }

    // A bad file is refused whole, with the line and the question named.
    void malformed_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const int xml = int(Format::MoodleXml), gift = int(Format::Gift), aiken = int(Format::Aiken);
        QTest::newRow("Aiken: options end without ANSWER") << aiken << "Q1\nA. a\nB. b\nANSWER: A\n\nQ2\nA. a\nB. b\n\nQ3\n"
                                                           << QString::fromUtf8("Wiersz 9, pytanie „Q2”: oczekiwano wiersza „ANSWER:” po wariantach odpowiedzi.\nNie wczytano żadnego zadania.");
        QTest::newRow("Aiken: a key naming no option") << aiken << "Q1\nA. a\nB. b\nANSWER: C\n"
                                                       << QString::fromUtf8("Wiersz 4, pytanie „Q1”: odpowiedź „C” nie wskazuje żadnego wariantu.\nNie wczytano żadnego zadania.");
        QTest::newRow("Aiken: letters out of order") << aiken << "Q1\nA. a\nC. b\nANSWER: A\n"
                                                     << QString::fromUtf8("Wiersz 3, pytanie „Q1”: oczekiwano wariantu „B”.\nNie wczytano żadnego zadania.");
        QTest::newRow("Aiken: eleven options") << aiken << "Q\nA. 1\nB. 2\nC. 3\nD. 4\nE. 5\nF. 6\nG. 7\nH. 8\nI. 9\nJ. 10\nK. 11\nANSWER: A\n"
                                               << QString::fromUtf8("Wiersz 12, pytanie „Q”: więcej niż 10 wariantów (zadanie ma najwyżej 10 wariantów A–J).\nNie wczytano żadnego zadania.");
        QTest::newRow("GIFT: an unclosed brace") << gift << "::A::ok{=a ~b}\n\n::B::źle{=a ~b\n~c\n"
                                                 << QString::fromUtf8("Wiersz 3, pytanie „B”: brak zamykającego nawiasu „}”.\nNie wczytano żadnego zadania.");
        QTest::newRow("GIFT: a weight that is no number") << gift << "::W::x{\n~%pół%a\n~b}\n"
                                                          << QString::fromUtf8("Wiersz 2, pytanie „W”: niepoprawna waga odpowiedzi: „pół”.\nNie wczytano żadnego zadania.");
        QTest::newRow("XML: not closed") << xml << "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"multichoice\">\n<name><text>Q</text></name>\n"
                                         << QString::fromUtf8("Wiersz 5: błąd składni XML.\nNie wczytano żadnego zadania.");
        QTest::newRow("XML: another root") << xml << "<html><body/></html>"
                                           << QString::fromUtf8("Wiersz 1: to nie jest plik Moodle XML (brak elementu <quiz>).\nNie wczytano żadnego zadania.");
        QTest::newRow("XML: a fraction that is no number") << xml
                                                           << "<quiz>\n<question type=\"multichoice\"><name><text>F</text></name>\n<questiontext format=\"html\"><text>q</text></questiontext>\n"
                                                              "<answer fraction=\"dużo\"><text>a</text></answer>\n</question></quiz>"
                                                           << QString::fromUtf8("Wiersz 4, pytanie „F”: niepoprawna wartość fraction: „dużo”.\nNie wczytano żadnego zadania.");
        QTest::newRow("XML: a picture that does not decode") << xml
                                                             << "<quiz>\n<question type=\"multichoice\"><name><text>P</text></name>\n<questiontext format=\"html\"><text>q</text>"
                                                                "<file name=\"x.png\" encoding=\"base64\">AAAA</file></questiontext>\n"
                                                                "<answer fraction=\"100\"><text>a</text></answer>\n</question></quiz>"
                                                             << QString::fromUtf8("Wiersz 3, pytanie „P”: nie można odczytać ilustracji „x.png”.\nNie wczytano żadnego zadania.");
    }
    void malformed()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // A refused file must come back with an error and no items, so nothing read before the
        // fault is kept.
        const ReadResult r = readFile(Format(format), text.toUtf8());
        QVERIFY(r.error);
        QCOMPARE(r.error->text(), message);
        QVERIFY(r.items.isEmpty());
    }

    // Moodle XML questions of other kinds are listed and left out; true/false and open questions
    // are written as Moodle's own kinds and read back the same.
    void xmlKinds()
    {
        // Two variants built with plainDocument and an open item without variants are written as
        // Moodle's true/false and essay kinds.
        Item tf = item(doc({"Ziemia krąży wokół Słońca."}), {detail::plainDocument(QStringLiteral("Prawda")), detail::plainDocument(QStringLiteral("Fałsz"))},
                       QStringLiteral("A"));
        Item open = item(doc({"Opisz."}), {}, QString());
        QByteArray xml = writeMoodleXml({tf, open});
        QVERIFY(xml.contains("<question type=\"truefalse\">"));
        QVERIFY(xml.contains("<question type=\"essay\">"));
        // A matching question is inserted before the closing tag. It must be listed as skipped and
        // must not count among the items.
        xml.replace("</quiz>", "<question type=\"matching\"><name><text>Pary</text></name></question>\n</quiz>");
        const ReadResult r = readMoodleXml(xml);
        QVERIFY(!r.error);
        QCOMPARE(r.items.size(), 2);
        sameItem(r.items[0], tf);
        QVERIFY(r.items[1].open());
        QCOMPARE(r.skipped.size(), 1);
        QCOMPARE(r.skipped[0].kind, QStringLiteral("matching"));
    }

    // Pictures go as files referenced by @@PLUGINFILE@@: a bitmap as PNG, a JPEG as it is; read
    // back, the bitmap has the same pixels and the JPEG the same bytes.
    void pictures()
    {
        QImage image;
        // The BMP bytes are paired with the drawn image for a pixel check. The JPEG bytes are
        // compared as they are.
        const QByteArray bmp = picture("BMP", &image), jpeg = picture("JPEG");
        Item i = item(doc({"Co widać?"}), {doc({"a"}), doc({"b"})}, QStringLiteral("A"));
        i.pictures = {bmp, jpeg};
        const QByteArray xml = writeMoodleXml({i});
        // The bitmap is written under a .png file name that the text references through
        // @@PLUGINFILE@@, while the JPEG keeps its own type.
        QVERIFY(xml.contains("@@PLUGINFILE@@/ilustracja1.png"));
        QVERIFY(xml.contains("<file name=\"ilustracja2.jpg\" path=\"/\" encoding=\"base64\">"));
        const ReadResult r = readMoodleXml(xml);
        QVERIFY(!r.error);
        QCOMPARE(r.items[0].pictures.size(), 2);
        QImage back;
        // The first picture comes back as data that decodes as BMP, with the pixels that were
        // drawn.
        QVERIFY(back.loadFromData(r.items[0].pictures[0], "BMP"));
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
        QCOMPARE(r.items[0].pictures[1], jpeg);
        QCOMPARE(r.items[0].question.plainText(), QStringLiteral("Co widać?"));
        WriteNotes notes;
        writeGift({i}, &notes);
        // GIFT carries no pictures, so the writer notes the id of the task whose pictures it left
        // out, 7 here.
        QCOMPARE(notes.picturesLeft, QList<int>{7});
    }
};

QTEST_GUILESS_MAIN(TstExchangeFormats)
#include "tst_exchange_formats.moc"
