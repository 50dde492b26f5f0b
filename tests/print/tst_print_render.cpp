// The renderer on the document model: fonts per character, the three layouts, the task-start
// marker, indents and spacings, the classification line and the slide fields.
#include "PrintFixture.h"
#include "platform/Prompter.h"
#include <QtTest>

using namespace pyt::print;
using namespace printtest;

namespace {
// Test double for the renderer's data source. Each lookup answers from its own map. The two
// optional lookups give nullopt for an id that was never stored, so a test models a missing
// comment or missing statistics just by leaving that map empty. The other two fall back to a
// default-constructed value through QMap::value.
struct Source : RenderSource {
    QMap<int, QByteArray> comments;
    // Keyed by the (number, version) pair that przeplot is asked with, so an entry only shows up
    // for that exact task number and version.
    QMap<std::pair<int, int>, QString> interleave;
    QMap<int, Klasyfikacja> classes;
    QMap<int, Statystyki> stats;
    std::optional<QByteArray> komentarz(int id) override
    {
        return comments.contains(id) ? std::optional(comments[id]) : std::nullopt;
    }
    QString przeplot(int number, int version) override { return interleave.value({number, version}); }
    Klasyfikacja klasyfikacja(int id) override { return classes.value(id); }
    // The date is ignored: statistics are found by id alone.
    std::optional<Statystyki> historia(int id, const QDate &) override
    {
        return stats.contains(id) ? std::optional(stats[id]) : std::nullopt;
    }
};

// Expected format of a slot. The multiplier flag is passed only when mul differs from 1.0, so
// slot(x) asks slotFormat for the plain slot with no multiplier.
CharFormat slot(const Tczcionka &s, double mul = 1.0) { return slotFormat(s, mul != 1.0, mul); }
}  // namespace

class TestPrintRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first question line and the task number take slot N, and the lines after it take slot T.
    // The loop checks that no character keeps the task's own base format, Arial at size 16 in
    // half-points.
    void defaultFontTakesTheSlots()
    {
        Source src;
        TaskRenderer r(settings(), src);
        Document d;
        // The first line of the expected text opens with a space before the number, and every
        // line, the last one included, ends in CRLF.
        r.NarysujZadanie(d, {plainRtf("Pierwszy wiersz\r\nDrugi wiersz\r\nTrzeci")}, 0, 5, {}, 1);
        QCOMPARE(d.plainText(), QStringLiteral(" 1 Pierwszy wiersz\r\nDrugi wiersz\r\nTrzeci\r\n"));
        const CharFormat n = slot(settings().N), t = slot(settings().T);
        for (const auto &[c, f] : chars(d)) {
            QVERIFY2(!(f.font == QLatin1String("Arial") && f.size == 16), "Arial 8 pt left over");
            Q_UNUSED(c);
        }
        QCOMPARE(formatOf(d, "Pierwszy"), n);
        QCOMPARE(formatOf(d, "1 P"), n);
        QCOMPARE(formatOf(d, "Drugi"), t);
        QCOMPARE(formatOf(d, "Trzeci"), t);
        QCOMPARE(d.pictureAt(0), nullptr);
    }

    void deviationsRelativeToTheSlot()
    {
        Source src;
        UstawieniaWydruku s = settings();
        s.N.Fst = 2;  // italic slot
        TaskRenderer r(s, src);
        Document d;
        // Each change exercises one kind of deviation: size, subscript script and offset, bold,
        // colour, charset and an explicit font. Each is applied on top of an italic slot.
        rtf::CharFormatChange big, sub, bold, red, greek, other;
        big.size = 32;
        sub.script = rtf::Script::Sub;
        sub.offset = -40;
        bold.bold = true;
        red.color = QColor(Qt::red);
        greek.charset = rtf::GreekCharset;
        other.font = QStringLiteral("Symbol");
        r.NarysujZadanie(d, {taskRtf({{"Woda "}, {"DUŻA", big}, {" H"}, {"2", sub}, {"O "}, {"gruba", bold}, {" "},
                                       {"czerwona", red}, {" "}, {"abc", greek}, {" "}, {"xyz", other}})},
                         0, 1, {}, 1);
        // Sizes are in half-points. A deviating size scales the slot size by its ratio to the 8-pt
        // base, as the next test traces.
        QCOMPARE(formatOf(d, "DUŻA").size, 48);           // 16 pt at a 12-pt slot: 24 pt
        QCOMPARE(formatOf(d, "DUŻA").italic, true);
        const CharFormat two = formatOf(d, "2O");
        QCOMPARE(two.size, 20);                           // 0.8 × 12 pt, rounded: 10 pt
        QCOMPARE(two.script, rtf::Script::Sub);
        QCOMPARE(two.offset, -40);
        QCOMPARE(formatOf(d, "O ").size, 24);             // nothing spills over
        QCOMPARE(formatOf(d, "O ").script, rtf::Script::Normal);
        const CharFormat g = formatOf(d, "gruba");
        QVERIFY(g.bold && g.italic);                      // a bold word in an italic slot
        QCOMPARE(formatOf(d, "czerwona").color, QColor(Qt::red));
        QCOMPARE(formatOf(d, "abc").charset, int(rtf::GreekCharset));
        // A Greek charset changes only the charset, so the text keeps the slot's font; only an
        // explicit font name replaces it.
        QCOMPARE(formatOf(d, "abc").font, s.N.Fn);
        QCOMPARE(formatOf(d, "xyz").font, QStringLiteral("Symbol"));
        // A change ends with its own run, so the space after "gruba" is back to the plain italic
        // slot.
        QCOMPARE(formatOf(d, " czer").bold, false);
    }

    void deviatingSizeScalesFromTheSizeInUse()
    {
        // Under a 150 % multiplier a 10-pt word stays larger than its 8-pt neighbours.
        Source src;
        UstawieniaWydruku s = settings();
        // Both AUTOWORD and AUTORFONT are set here. The listing test further down applies
        // AUTORFONT without AUTOWORD.
        s.AUTOWORD = 1;
        s.AUTORFONT = 150;
        TaskRenderer r(s, src);
        Document d;
        rtf::CharFormatChange bigger, sub;
        bigger.size = 20;
        sub.script = rtf::Script::Super;
        r.NarysujZadanie(d, {taskRtf({{"mała "}, {"większa", bigger}, {" x"}, {"2", sub}})}, 0, 1, QStringLiteral("A<*1>"), 1);
        QCOMPARE(formatOf(d, "mała").size, 36);       // 12 × 1.5
        QCOMPARE(formatOf(d, "większa").size, 46);    // 18 × 10 / 8 = 22.5 → 23 pt
        // The search starts at the x so that the digit found is the subscript after it.
        QCOMPARE(formatOf(d, "2", d.text().indexOf("x")).size, 28);  // 0.8 × 18 = 14.4 → 14 pt
        // The key printed before the number grows with the multiplier like the text does.
        QCOMPARE(formatOf(d, "A<*1>").size, 36);
    }

    // Six parts are given: a question and five variants. LiczbaWariantow 4 cuts the variants to
    // four, so "e" is never drawn. In layout 0 the letter sits right before the variant text.
    void oneLineQuestionAndVariantLimit()
    {
        Source src;
        TaskRenderer r(settings(), src);
        r.LiczbaWariantow = 4;
        Document d;
        r.NarysujZadanie(d, {plainRtf("Pytanie"), plainRtf("a"), plainRtf("b"), plainRtf("c"), plainRtf("d"), plainRtf("e")},
                         0, 1, {}, 3);
        QCOMPARE(d.plainText(), QStringLiteral(" 3 Pytanie\r\nAa\r\nBb\r\nCc\r\nDd\r\n"));
        QCOMPARE(formatOf(d, "Aa"), slot(settings().L));
        // The search starts at "Aa" so that the "a" found is the variant text and not the one
        // inside "Pytanie".
        QCOMPARE(formatOf(d, "a", d.text().indexOf("Aa")), slot(settings().W));
        const CharFormat t = slot(settings().T);
        // The question has a single line, so no character may carry the T slot's format.
        for (const auto &[c, f] : chars(d))
            QVERIFY(!(f == t));
    }

    // With OrientDots the number and the letter are followed by a dot. With INDI 2 the letter and
    // its text are two spaces apart. The stubbed interleave key {12, 2} matches the task number 12
    // and the third argument 2, and its value shows up in brackets.
    void dotsSpacesKeyMarksAndInterleave()
    {
        Source src;
        src.interleave[{12, 2}] = QStringLiteral("7");
        UstawieniaWydruku s = settings();
        s.ORIENT = OrientDots;
        s.INDI = 2;
        TaskRenderer r(s, src);
        r.LiczbaWariantow = 2;
        Document teacher, pupil;
        r.NarysujZadanie(teacher, {plainRtf("P"), plainRtf("x"), plainRtf("y")}, 2, 40, QStringLiteral("B<*40>"), 12);
        QCOMPARE(teacher.plainText(), QStringLiteral(" B<*40> 12 [7]. P\r\nA.  x\r\nB.  y\r\n"));
        const CharFormat k = formatOf(teacher, "B<*40>");
        QVERIFY(k.bold);
        QCOMPARE(k.color, QColor(0, 0x80, 0));
        QCOMPARE(k.size, 24);
        QCOMPARE(formatOf(teacher, "12 [7]"), slot(s.N));
        // Pozycja is where the renderer writes. It must go back to 0 before rendering into a fresh
        // document.
        r.Pozycja = 0;
        // With an empty key the pupil's copy gets neither the key nor the interleave mark.
        r.NarysujZadanie(pupil, {plainRtf("P"), plainRtf("x"), plainRtf("y")}, 2, 40, {}, 12);
        QCOMPARE(pupil.plainText(), QStringLiteral(" 12. P\r\nA.  x\r\nB.  y\r\n"));
    }

    // With Komentarze on and a key given, the comment comes first. It has a "***Komentarz***"
    // header in the L font and the comment text in the W font, and only then the task. The pupil's
    // call passes no key and gets no comment.
    void commentOnlyInTheTeachersVersion()
    {
        Source src;
        src.comments[9] = plainRtf("Uwaga do zadania");
        TaskRenderer r(settings(), src);
        r.Komentarze = true;
        Document teacher, pupil;
        r.NarysujZadanie(teacher, {plainRtf("P")}, 0, 9, QStringLiteral("A<*9>"), 1);
        QCOMPARE(teacher.plainText(), QStringLiteral(" ***Komentarz***Uwaga do zadania\r\nA<*9> 1 P\r\n"));
        // The extra comment paragraph still gives only one task-start marker.
        QCOMPARE(markerCount(teacher), 1);
        QCOMPARE(formatOf(teacher, "***").font, settings().L.Fn);
        QCOMPARE(formatOf(teacher, "Uwaga").font, settings().W.Fn);
        r.NarysujZadanie(pupil, {plainRtf("P")}, 0, 9, {}, 1);
        QCOMPARE(pupil.plainText(), QStringLiteral(" 1 P\r\n"));
    }

    void oneMarkerPerTask()
    {
        Source src;
        UstawieniaWydruku s = settings();
        s.DYSTPW = s.DYSTWW = s.DYSTPP = 1;  // half-line spacings: 4.5, 4.5 and 5.5 pt, no marker
        TaskRenderer r(s, src);
        r.LiczbaWariantow = 2;
        Document d;
        for (int i = 1; i <= 3; ++i)
            r.NarysujZadanie(d, {plainRtf("P\r\nQ"), plainRtf("x"), plainRtf("y")}, 0, i, {}, i);
        // Three tasks give three markers, even with a two-line question, two variants and a
        // spacing paragraph after each part.
        QCOMPARE(markerCount(d), 3);
        // After the last task Pozycja equals the document length, so the next call appends at the
        // end.
        QCOMPARE(r.Pozycja, d.length());
        Document preview;
        r.Podglad = true;
        r.Pozycja = 0;
        // In preview mode (Podglad) no marker is written.
        r.NarysujZadanie(preview, {plainRtf("P")}, 0, 1, {}, 1);
        QCOMPARE(markerCount(preview), 0);
        Document slides;
        r.Podglad = false;
        // Statistics exist for id 1, so the slide call finds its history and asks nothing.
        src.stats[1] = {"50", "0,3"};
        r.Pozycja = 0;
        QVERIFY(r.NarysujZadaniePPT(slides, {plainRtf("P"), plainRtf("x")}, 1, 1, QStringLiteral("A"), 1));
        QCOMPARE(markerCount(slides), 0);
    }

    // USTAW1 20 mm gives 57 pt, and indents are compared in twentieths of a point: 57 × 20 = 1140.
    // INDB 7 mm gives 20 pt, or 400. The six paragraphs are the four question lines, one variant
    // and the trailing empty one.
    void questionIndent()
    {
        Source src;
        UstawieniaWydruku s = settings();
        s.USTAW1 = 20;
        s.INDB = 7;
        TaskRenderer r(s, src);
        r.LiczbaWariantow = 1;
        Document d;
        r.NarysujZadanie(d, {plainRtf("Pierwszy\r\nDrugi\r\n \r\nCzwarty"), plainRtf("w")}, 0, 1, {}, 1);
        const auto &ps = d.paragraphs();
        // The default settings add no spacing paragraphs, so only these six are made.
        QCOMPARE(ps.size(), 6);
        for (int i : {0, 1, 3}) {
            QCOMPARE(ps[i].format.leftIndent, 57 * 20);
            QCOMPARE(ps[i].format.firstIndent, 0);
        }
        QCOMPARE(ps[2].format.leftIndent, 0);   // a blank line keeps no indent
        QCOMPARE(ps[4].format.leftIndent, 20 * 20);  // variants: 7 mm
        QCOMPARE(ps[5].format.leftIndent, 0);
    }

    // The index picks spacingFactor(index), that is index / 2 lines. The expected half-point
    // height is that factor × slot pt × 2 × multiplier. For example, index 3 at 200 % for W gives
    // 1.5 × 9 × 2 × 2 = 54.
    void spacings_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("autorFont");
        QTest::addColumn<int>("pwHalf");  // W is 9 pt
        QTest::addColumn<int>("ppHalf");  // T is 11 pt
        QTest::newRow("0") << 0 << 100 << 0 << 0;
        QTest::newRow("0.5") << 1 << 100 << 9 << 11;
        QTest::newRow("1") << 2 << 100 << 18 << 22;
        QTest::newRow("1.5") << 3 << 100 << 27 << 33;
        QTest::newRow("2") << 4 << 100 << 36 << 44;
        QTest::newRow("1.5 at 200 %") << 3 << 200 << 54 << 66;
    }
    void spacings()
    {
        QFETCH(int, index);
        QFETCH(int, autorFont);
        QFETCH(int, pwHalf);
        QFETCH(int, ppHalf);
        Source src;
        UstawieniaWydruku s = settings();
        s.DYSTPW = s.DYSTWW = s.DYSTPP = index;
        s.AUTORFONT = autorFont;
        s.AUTOWORD = 1;
        TaskRenderer r(s, src);
        r.LiczbaWariantow = 1;
        Document d;
        r.NarysujZadanie(d, {plainRtf("P"), plainRtf("x")}, 0, 1, QStringLiteral("A"), 1);
        const auto &ps = d.paragraphs();
        // Spacing 0 adds no empty paragraphs, leaving the question, the variant and the trailing
        // paragraph.
        if (index == 0) {
            QCOMPARE(ps.size(), 3);
            return;
        }
        QCOMPARE(ps.size(), 6);  // question, spacing, variant, spacing, spacing after the task, next
        // The spacings are empty paragraphs whose height comes from their paragraph-mark format.
        // It is W-sized after the question and after the variant, and T-sized after the task.
        QVERIFY(ps[1].runs.isEmpty() && ps[3].runs.isEmpty() && ps[4].runs.isEmpty());
        QCOMPARE(ps[1].markFormat.size, pwHalf);
        QCOMPARE(ps[1].markFormat.font, s.W.Fn);
        QCOMPARE(ps[3].markFormat.size, pwHalf);
        QCOMPARE(ps[4].markFormat.size, ppHalf);
        QCOMPARE(ps[4].markFormat.font, s.T.Fn);
    }

    // The listing writes the key, then a tabbed classification line, then the question lines and
    // the variants. A missing topic prints a row of dots, and a missing group drops the GRUPA
    // field, as task 5 shows. With INDB 2 and INDI 1 the variants read "  A x".
    void listingClassification()
    {
        Source src;
        src.classes[4] = {QStringLiteral("Optyka"), QStringLiteral("Nowak"), QStringLiteral("A"), QStringLiteral("2"),
                          std::nullopt, QStringLiteral("Soczewki")};
        src.classes[5] = {QStringLiteral("Optyka"), QStringLiteral("Nowak"), QStringLiteral("A"), QStringLiteral("2"),
                          QStringLiteral("Lustra"), std::nullopt};
        UstawieniaWydruku s = settings();
        s.INDB = 2;
        s.INDI = 1;
        s.AUTORFONT = 200;
        TaskRenderer r(s, src);
        r.LiczbaWariantow = 2;
        Document d;
        const QStringList sort{"STANDARD", "NR_DZIALU", "NR_TEMATU", "NR_AUTORA", "POZIOM", "NR_GRUPY"};
        r.NarysujZadanieDrukWszystkich(d, {plainRtf("Pytanie\r\ndalej"), plainRtf("x"), plainRtf("y")}, sort, 4,
                                       QStringLiteral("B<4> "));
        // A task with only a question gets no variant lines, even though LiczbaWariantow is 2.
        r.NarysujZadanieDrukWszystkich(d, {plainRtf("Drugie")}, sort, 5, QStringLiteral("A<5> "));
        QCOMPARE(d.plainText(),
                 QStringLiteral(" B<4> \r\nSTANDARD= 'A',\tDZIAŁ= Optyka',\tTEMAT=............,\tAUTOR= 'Nowak',\t"
                                "POZIOM= '2',\tGRUPA= 'Soczewki',\t\r\nPytanie\r\ndalej\r\n  A x\r\n  B y\r\n"
                                " A<5> \r\nSTANDARD= 'A',\tDZIAŁ= Optyka',\tTEMAT= 'Lustra',\tAUTOR= 'Nowak',\t"
                                "POZIOM= '2',\t\r\nDrugie\r\n"));
        QCOMPARE(markerCount(d), 2);
        const CharFormat c = formatOf(d, "STANDARD");
        QCOMPARE(c.color, QColor(0x80, 0, 0x80));
        QVERIFY(c.bold);
        QCOMPARE(c.size, 48);  // the multiplier always applies here
        // T is 11 pt, doubled by AUTORFONT 200 to 22 pt, which is 44 half-points.
        QCOMPARE(formatOf(d, "dalej").size, 44);
        // The listing's question paragraph has no left indent.
        QCOMPARE(d.paragraphs()[2].format.leftIndent, 0);
    }

    // The type picks how the question is cut into slide lines joined by "~". Types 2 and 6 cut
    // around the word "ponieważ", in either case. Type 3 keeps each line and drops blank ones.
    // Type 1, and type 2 without the word, join the lines. A header with the key, Łatwość and Moc
    // from the statistics comes first.
    void slides_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2 with ponieważ") << 2 << "Lód pływa ponieważ jest lżejszy"
                                         << "~A<1> Łatwość=50%;   Moc=0,3~Lód pływa~ponieważ~jest lżejszy~A.x~B.y";
        QTest::newRow("6 with Ponieważ at the start") << 6 << "Ponieważ tak"
                                         << "~A<1> Łatwość=50%;   Moc=0,3~Ponieważ~tak~A.x~B.y";
        QTest::newRow("2 without ponieważ") << 2 << "Zwykłe\r\npytanie"
                                         << "~A<1> Łatwość=50%;   Moc=0,3~Zwykłepytanie~A.x~B.y";
        QTest::newRow("3 lines") << 3 << "Jeden\r\n \r\nDwa"
                                 << "~A<1> Łatwość=50%;   Moc=0,3~Jeden~Dwa~A.x~B.y";
        QTest::newRow("1 joined") << 1 << "Jeden\r\nDwa" << "~A<1> Łatwość=50%;   Moc=0,3~JedenDwa~A.x~B.y";
    }
    // On every row the first paragraph is indented 600. The statistics header is green Arial, and
    // the "~" before each variant is black.
    void slides()
    {
        QFETCH(int, type);
        QFETCH(QString, question);
        QFETCH(QString, expected);
        Source src;
        src.stats[1] = {"50", "0,3"};
        UstawieniaWydruku s = settings();
        s.ORIENT = OrientDots;
        TaskRenderer r(s, src);
        r.LiczbaWariantow = 2;
        Document d;
        QVERIFY(r.NarysujZadaniePPT(d, {plainRtf(question), plainRtf("x"), plainRtf("y")}, type, 1, QStringLiteral("A<1> "), 1));
        QCOMPARE(d.plainText(), expected + QStringLiteral("\r\n"));
        QCOMPARE(d.paragraphs()[0].format.leftIndent, 600);
        const CharFormat k = formatOf(d, "Łatwość");
        QCOMPARE(k.color, QColor(0, 0x80, 0));
        QCOMPARE(k.font, QStringLiteral("Arial"));
        QCOMPARE(formatOf(d, "~A.").color, QColor(Qt::black));
        QCOMPARE(formatOf(d, "A.x"), slot(s.L));
        QCOMPARE(formatOf(d, "x", d.text().indexOf("A.x")), slot(s.W));
    }

    // No statistics exist for id 8, so the prompter asks once. The Yes answer sets
    // IgnorujBrakStatystyk, so id 9 goes through without a question. Both slides then come out
    // without a header line.
    void slidesMissingHistory()
    {
        Source src;
        pyt::ScriptedPrompter p;
        p.answer(pyt::Yes);
        p.answer(pyt::No);
        TaskRenderer r(settings(), src, &p);
        Document d;
        QVERIFY(r.NarysujZadaniePPT(d, {plainRtf("P")}, 1, 8, {}, 1));
        QVERIFY(r.IgnorujBrakStatystyk);
        QVERIFY(r.NarysujZadaniePPT(d, {plainRtf("R")}, 1, 9, {}, 2));  // ignored: no question
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.shown[0].text,
                 QStringLiteral("Nie znaleziono danych statyst. dla zadania: 8\nIgnorować wszystkie błędy tego typu?"));
        QCOMPARE(d.plainText(), QStringLiteral("~P\r\n~R\r\n"));
        // The queued No is still waiting when this second renderer runs, and its call returns
        // false and writes nothing.
        TaskRenderer again(settings(), src, &p);
        again.InnyNizWord2016 = true;
        Document e;
        QVERIFY(!again.NarysujZadaniePPT(e, {plainRtf("P")}, 1, 8, {}, 1));
        QCOMPARE(e.plainText(), QString());
        src.stats[8] = {"1", "2"};
        QVERIFY(again.NarysujZadaniePPT(e, {plainRtf("P")}, 1, 8, {}, 1));
        // With InnyNizWord2016 set, the header has no leading "~", no key is written since none
        // was passed, and an empty paragraph follows.
        QCOMPARE(e.plainText(), QStringLiteral("Łatwość=1%;   Moc=2~P\r\n\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestPrintRender)
#include "tst_print_render.moc"
