// The page setup written into test documents, and the real consumer of it: LibreOffice lays each
// document out as the schema says. Paper and orientation from pdfinfo, the place of every word
// from pdftotext -bbox: tasks kept whole, two columns apart, the teacher's empty first column,
// the entry cards' copy beside the original. The tools are required: the check fails without them.
#include "PrintFixture.h"
#include "print/PageSetup.h"
#include "rtf/Reader.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pyt::print;
using namespace printtest;

namespace {

// Returns an empty string when the executable is not on PATH; initTestCase checks all three tools
// so the later tests can start them without checking again.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Task n: every paragraph carries the token "tNN", so its words can be found on the pages.
QList<QByteArray> task(int n, bool tall)
{
    // The token is zero-padded to two digits, so task 7 is "t07" and task 12 is "t12"; taskWords
    // builds the same string to find the words on the pages.
    const QString t = QStringLiteral("t%1").arg(n, 2, 10, QLatin1Char('0'));
    // The token both opens and closes the question, so the first and last words of the question
    // can both be located.
    QString q = t + QStringLiteral(" Ile wynosi suma liczb podanych w zadaniu ") + t;
    // A tall task adds four more lines, each starting with the token. This makes the task tall
    // enough that, when keep is off, a page or column break can fall inside it.
    if (tall)
        for (int i = 0; i < 4; ++i)
            q += QStringLiteral("\r\n") + t + QStringLiteral(" dalszy wiersz treści zadania numer %1 część %2").arg(n).arg(i);
    // Each task is one question paragraph followed by four answer paragraphs, and every answer
    // carries the token too.
    QList<QByteArray> lines{plainRtf(q)};
    for (const char *v : {"pierwsza", "druga", "trzecia", "czwarta"})
        lines << plainRtf(t + QStringLiteral(" odpowiedź ") + QLatin1String(v));
    return lines;
}

// Builds a heading "Wersja 1", an empty paragraph, and then each task drawn by a TaskRenderer with
// an empty RenderSource. The teacher's version passes a key, for example "B<*3>" for task 3; the
// pupil's version passes an empty key.
Document testDocument(const UstawieniaWydruku &s, int tasks, bool tall, bool teacher)
{
    RenderSource none;
    TaskRenderer r(s, none);
    r.LiczbaWariantow = tall ? 4 : 2;
    Document d;
    d.appendText(QStringLiteral("Wersja 1"), slotFormat(s.E, false, 1.0));
    d.appendParagraph(slotFormat(s.E, false, 1.0), {});
    for (int i = 1; i <= tasks; ++i) {
        // Pozycja is set to the current end of the document before each task, so each task is
        // drawn after the one before it.
        r.Pozycja = d.length();
        r.NarysujZadanie(d, task(i, tall), 0, i, teacher ? QStringLiteral("B<*%1>").arg(i) : QString(), i);
    }
    return d;
}

// Starts from the fixture's settings and changes only what the layout checks depend on. Margins
// are 15 all round and column spacing is 10, in the millimetres that paper() checks as twips.
UstawieniaWydruku schema(bool a5, bool landscape, int columns, bool line, bool keep, bool emptyFirst)
{
    UstawieniaWydruku s = settings();
    s.setOrientBit(OrientA5, a5);
    s.setOrientBit(OrientLandscape, landscape);
    s.TMARG = s.BMARG = s.LMARG = s.RMARG = 15;
    s.LCOL = columns;
    s.ODSTEP = 10;
    s.LINIEROZDZIEL = line;
    s.NIEZAWIJAC = keep;
    s.AUTORPUSTAKOL = emptyFirst;
    s.AUTOWORD = 1;
    s.DYSTPP = 2;
    return s;
}

// One word from pdftotext -bbox: its page counted from 1, its left, top and right edges in points,
// and its text. The bottom edge is not kept.
struct Word {
    int page;
    double xMin, yMin, xMax;
    QString text;
};

// pages stays -1 when a conversion fails or pdfinfo prints no page count; the test reports that
// case as a LibreOffice failure.
struct Laid {
    double width = 0, height = 0;
    int pages = -1;
    QList<Word> words;
    QString text;  // LibreOffice's own text of the document
};

class Office {
public:
    explicit Office(QTemporaryDir &dir) : dir_(dir) {}
    // Writes the RTF into the temporary directory and converts it twice with LibreOffice, once to
    // PDF and once to UTF-8 text. It then reads paper size and page count from pdfinfo and one box
    // per word from pdftotext. If either conversion fails, it returns an empty Laid.
    Laid layOut(const QString &name, const QByteArray &rtfBytes)
    {
        const QString rtfPath = dir_.filePath(name + QStringLiteral(".rtf"));
        QFile f(rtfPath);
        if (f.open(QIODevice::WriteOnly))
            f.write(rtfBytes);
        f.close();
        Laid l;
        if (!convert(QStringLiteral("pdf"), rtfPath) || !convert(QStringLiteral("txt:Text (encoded):UTF8"), rtfPath))
            return l;
        const QString pdf = dir_.filePath(name + QStringLiteral(".pdf"));
        QProcess info;
        info.start(tool("pdfinfo"), {pdf});
        info.waitForFinished(60000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // The size line gives width and then height in points; for A4 portrait the test data
        // expects about 595 × 842.
        const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(out);
        const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
        l.width = size.captured(1).toDouble();
        l.height = size.captured(2).toDouble();
        l.pages = pages.hasMatch() ? pages.captured(1).toInt() : -1;
        QProcess bbox;
        bbox.start(tool("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        bbox.waitForFinished(60000);
        // Page numbers start at 1: the counter goes up on each "<page " line, before the words
        // that follow it.
        int page = 0;
        static const QRegularExpression wordRe(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
        for (const QString &line : QString::fromUtf8(bbox.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("<page ")))
                ++page;
            // A line matches only when it holds a complete word element; yMax has to be present
            // but is not captured.
            const auto m = wordRe.match(line);
            if (m.hasMatch())
                l.words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4)});
        }
        QFile t(dir_.filePath(name + QStringLiteral(".txt")));
        if (t.open(QIODevice::ReadOnly)) {
            l.text = QString::fromUtf8(t.readAll());
            if (l.text.startsWith(QChar(0xFEFF)))
                l.text.remove(0, 1);
            // The U+2006-and-space pairs of the text export become single spaces, and Windows line
            // ends become \n, so the text can be compared with expectedText.
            l.text.replace(QStringLiteral("\u2006 "), QStringLiteral(" "));
            l.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        return l;
    }

private:
    // Uses a LibreOffice profile inside the temporary directory and writes the output there, named
    // after the input. layOut depends on that naming. Success needs both an exit within five
    // minutes and exit code 0.
    bool convert(const QString &format, const QString &file)
    {
        QProcess lo;
        lo.setWorkingDirectory(dir_.path());
        lo.start(tool("soffice"), {QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("profile")),
                                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                                   QStringLiteral("--outdir"), dir_.path(), file});
        return lo.waitForFinished(300000) && lo.exitCode() == 0;
    }
    // Refers to a directory owned by the caller, which must outlive this object.
    QTemporaryDir &dir_;
};

// The words of task n (its token), in the order the PDF gives them.
QList<Word> taskWords(const Laid &l, int n)
{
    // Only words exactly equal to the padded token count, so a token joined to punctuation would
    // not be found.
    const QString t = QStringLiteral("t%1").arg(n, 2, 10, QLatin1Char('0'));
    QList<Word> out;
    for (const Word &w : l.words)
        if (w.text == t)
            out << w;
    return out;
}

// Each task's words on one page and on one side of the middle.
int splitTasks(const Laid &l, int tasks, bool twoColumns)
{
    // A task is whole when at least one token is found and every token is on the page of the first
    // one. In two columns, every token must also be on the same side of the page's middle as the
    // first. A task with no tokens counts as split. Each split task is logged with its tokens'
    // positions.
    int split = 0;
    for (int n = 1; n <= tasks; ++n) {
        const QList<Word> w = taskWords(l, n);
        bool whole = !w.isEmpty();
        for (const Word &x : w)
            whole = whole && x.page == w.first().page && (!twoColumns || (x.xMin > l.width / 2) == (w.first().xMin > l.width / 2));
        if (!whole) {
            QStringList at;
            for (const Word &x : w)
                at << QStringLiteral("p%1 x%2 y%3").arg(x.page).arg(int(x.xMin)).arg(int(x.yMin));
            qInfo("t%02d split: %s", n, qPrintable(at.join(QStringLiteral(", "))));
        }
        split += whole ? 0 : 1;
    }
    return split;
}

// Our own text of a document as a word processor's text export gives it.
QString expectedText(const Document &d)
{
    // The vertical tab becomes a line end as well, matching the text export after layOut has
    // normalised it.
    QString t = d.plainText();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    return t;
}

}  // namespace

class TstPageSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // If any tool is missing, the test stops here with that tool's name instead of failing later
    // on empty output.
    void initTestCase()
    {
        for (const char *t : {"soffice", "pdfinfo", "pdftotext"})
            QVERIFY2(!tool(t).isEmpty(), qPrintable(QStringLiteral("%1 is missing: run scripts/deps.sh").arg(QLatin1String(t))));
    }
    void paper_data();
    void paper();
    void spans();
    void cardsAndEmptyColumnInTheModel();
    void libreOffice_data();
    void libreOffice();
};

void TstPageSetup::paper_data()
{
    QTest::addColumn<bool>("a5");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("cardsTeacher");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 21 cm × 28.35 = 595.35 pt, 29.7 cm = 841.995 pt, 14.8 cm = 419.58 pt; twips are 20 a point.
    QTest::newRow("A4 Pionowa") << false << false << false << 11907 << 16840;
    QTest::newRow("A4 Pozioma") << false << true << false << 16840 << 11907;
    // 14.8 cm is 419.58 pt, which is 8391.6 twips; 8392 is within the tolerance of 1.
    QTest::newRow("A5 Pionowa is taller than wide") << true << false << false << 8392 << 11907;
    QTest::newRow("A5 Pozioma") << true << true << false << 11907 << 8392;
    // Landscape is requested, but the teacher's cards version is expected as A4 portrait without
    // the landscape flag.
    QTest::newRow("cards: the teacher's version portrait") << false << true << true << 11907 << 16840;
}

void TstPageSetup::paper()
{
    QFETCH(bool, a5);
    QFETCH(bool, landscape);
    QFETCH(bool, cardsTeacher);
    QFETCH(int, width);
    QFETCH(int, height);
    // Three columns with a line between them; the margins are then changed to values the checks
    // below can trace.
    UstawieniaWydruku s = schema(a5, landscape, 3, true, false, false);
    s.TMARG = 20;
    s.LMARG = 12;
    const rtf::PageSetup p = pageSetupOf(s, cardsTeacher, cardsTeacher);
    QVERIFY(qAbs(p.paperWidth - width) <= 1);
    QVERIFY(qAbs(p.paperHeight - height) <= 1);
    QCOMPARE(p.landscape, landscape && !cardsTeacher);
    QCOMPARE(p.marginTop, 1134);   // 20 mm = 56.7 pt
    QCOMPARE(p.marginLeft, 680);   // 12 mm = 34.02 pt
    QCOMPARE(p.columns, cardsTeacher ? 1 : 3);
    // ODSTEP's 10 mm at 2.835 pt per millimetre is 28.35 pt, which is 567 twips.
    QCOMPARE(p.columnSpacing, 567);
    QVERIFY(p.lineBetween);
    // One column sends no column property at all.
    s.LCOL = 1;
    QCOMPARE(pageSetupOf(s, false, false).columns, 1);
    // The schema still asks for a line between columns, but with one column no line is set.
    QVERIFY(!pageSetupOf(s, false, false).lineBetween);
}

void TstPageSetup::spans()
{
    // A task runs from its marker to its last non-empty paragraph; pictures count, spacing does not.
    const UstawieniaWydruku s = schema(false, false, 2, false, true, false);
    // Three short tasks, followed by a picture and two empty paragraphs after the last task.
    Document d = testDocument(s, 3, false, false);
    d.appendPicture(rtf::pictureFromImage(QImage(4, 4, QImage::Format_RGB32)));
    d.appendParagraph({}, {});
    d.appendParagraph({}, {});
    const QList<TaskSpan> spans = taskSpans(d);
    QCOMPARE(spans.size(), 3);
    QCOMPARE(spans[0].first, 1);
    // Searching forward from just after the first marker finds the second marker, and searching
    // backward from before the second finds the first.
    QCOMPARE(ZnajdzZnacznik(d, spans[0].first + 1, true), spans[1].first);
    QCOMPARE(ZnajdzZnacznik(d, spans[1].first - 1, false), spans[0].first);
    // The paragraph right after the first span is empty or only whitespace, so spacing is not
    // counted as part of the task.
    QVERIFY(d.paragraphs()[spans[0].last + 1].runs.isEmpty() || d.paragraphs()[spans[0].last + 1].runs.first().text.trimmed().isEmpty());
    QCOMPARE(spans[2].last, int(d.paragraphs().size()) - 3);  // the picture's paragraph
    // After this call every paragraph of a span has keep set, and keepNext is set on all but its
    // last paragraph. A task is held together this way without being chained to the next task.
    LikwidujPodzialy(d);
    for (const TaskSpan &t : spans)
        for (int i = t.first; i <= t.last; ++i) {
            QVERIFY(d.paragraphs()[i].format.keep);
            QCOMPARE(d.paragraphs()[i].format.keepNext, i < t.last);
        }
    QVERIFY(!d.paragraphs()[0].format.keep);  // the heading
    // The flags survive writing and reading.
    const Document back = rtf::read(rtf::write(d));
    for (int i = spans[0].first; i <= spans[0].last; ++i)
        QVERIFY(back.paragraphs()[i].format.keep);
    // A document without a marker is left as it was.
    Document none;
    none.appendText(QStringLiteral("bez zadań"), {});
    const Document before = none;
    LikwidujPodzialy(none);
    // A document without a marker gets no empty first column.
    QVERIFY(!PustaPierwszaKolumna(none, false));
    QVERIFY(none == before);
}

void TstPageSetup::cardsAndEmptyColumnInTheModel()
{
    // Landscape, two columns with a line, keep off, and an empty first column requested.
    const UstawieniaWydruku s = schema(false, true, 2, true, false, true);
    Document pupil = testDocument(s, 2, false, false);
    const QString once = pupil.plainText();
    // The cards call with the pupil's document doubles its text, with the copy following the
    // original after one paragraph break.
    UstawStroneWord(pupil, s, false, true);
    QCOMPARE(pupil.plainText(), once + QStringLiteral("\r\n") + once);
    // The copy's first marker is the first marker found after the last task of the original.
    const int copy = ZnajdzZnacznik(pupil, taskSpans(pupil)[1].last + 1, true);
    QVERIFY(copy > 0);
    QCOMPARE(pupil.paragraphs()[0].format.breakBefore, rtf::Break::None);
    int columnBreaks = 0;
    for (const rtf::Paragraph &p : pupil.paragraphs())
        columnBreaks += p.format.breakBefore == rtf::Break::Column;
    QCOMPARE(columnBreaks, 1);  // the empty first column is the teacher's only
    Document teacher = testDocument(s, 2, false, true);
    UstawStroneWord(teacher, s, true, false);
    // In the teacher's version the first task starts with a column break, which leaves the first
    // column empty.
    QCOMPARE(teacher.paragraphs()[taskSpans(teacher)[0].first].format.breakBefore, rtf::Break::Column);
    QVERIFY(rtf::write(teacher).contains("\\column"));
    // Without the automatic page setup nothing of it is written.
    QVERIFY(!rtf::write(testDocument(s, 2, false, true)).contains("\\paperw"));
}

void TstPageSetup::libreOffice_data()
{
    QTest::addColumn<bool>("a5");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("mode");  // pupil, teacher (empty first column), cards, plain (no page setup)
    QTest::addColumn<int>("tasks");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");

    QTest::newRow("A4 portrait, 1 column, kept") << false << false << 1 << false << true << "pupil" << 14 << 595.0 << 842.0;
    QTest::newRow("A4 portrait, 1 column, not kept") << false << false << 1 << false << false << "pupil" << 14 << 595.0 << 842.0;
    QTest::newRow("A4 landscape, 2 columns, line, kept") << false << true << 2 << true << true << "pupil" << 14 << 842.0 << 595.0;
    QTest::newRow("A4 landscape, 2 columns, not kept") << false << true << 2 << false << false << "pupil" << 14 << 842.0 << 595.0;
    // A5 portrait is expected as about 420 × 595 pt.
    QTest::newRow("A5 portrait, 1 column, kept") << true << false << 1 << false << true << "pupil" << 10 << 420.0 << 595.0;
    // "pupil-short" means short tasks; libreOffice() then checks it as pupil.
    QTest::newRow("A5 landscape, 2 columns, kept") << true << true << 2 << false << true << "pupil-short" << 16 << 595.0 << 420.0;
    QTest::newRow("empty first column, 2 columns") << false << true << 2 << false << true << "teacher" << 6 << 842.0 << 595.0;
    QTest::newRow("empty first column, 1 column") << false << false << 1 << false << false << "teacher" << 6 << 595.0 << 842.0;
    QTest::newRow("entry cards, five short tasks") << false << true << 2 << false << false << "cards" << 5 << 842.0 << 595.0;
    // A schema that leaves the page alone still gets A4 and its own margins, in one column.
    QTest::newRow("no automatic page setup: A4 portrait") << false << true << 2 << false << true << "plain" << 4 << 595.0 << 842.0;
}

void TstPageSetup::libreOffice()
{
    QFETCH(bool, a5);
    QFETCH(bool, landscape);
    QFETCH(int, columns);
    QFETCH(bool, line);
    QFETCH(bool, keep);
    QFETCH(QString, mode);
    QFETCH(int, tasks);
    QFETCH(double, width);
    QFETCH(double, height);

    // The empty first column is requested only in teacher mode.
    UstawieniaWydruku s = schema(a5, landscape, columns, line, keep, mode == QLatin1String("teacher"));
    const bool teacher = mode == QLatin1String("teacher");
    const bool cards = mode == QLatin1String("cards");
    const bool shortTasks = cards || mode.endsWith(QLatin1String("-short"));
    if (shortTasks && !cards)
        mode = QStringLiteral("pupil");
    Document d = testDocument(s, tasks, !shortTasks, teacher);
    const bool plain = mode == QLatin1String("plain");
    // The page setup is switched off only after the document is built. LMARG is changed so its 40
    // mm can be found on the page, and columns is forced to 1 for the layout checks, whatever the
    // data row says.
    if (plain) {
        s.AUTOWORD = 0;
        s.LMARG = 40;
        columns = 1;
    }
    // The text is taken before applyPageSetup, because in cards mode that call doubles the
    // document; the check below then expects the text twice.
    const QString own = expectedText(d);
    applyPageSetup(d, s, teacher, cards);
    const QByteArray bytes = rtf::write(d);
    if (plain) {
        // A4 portrait even though the row asks for landscape. margl2268 is 40 mm: 113.4 pt × 20.
        QVERIFY(bytes.contains("\\paperw11907\\paperh16840\\margl2268"));
        for (const char *k : {"\\cols", "\\landscape", "\\keep", "\\column", "\\page"})
            QVERIFY2(!bytes.contains(k), k);
    }

    QTemporaryDir dir;
    Office office(dir);
    const Laid l = office.layOut(QStringLiteral("doc"), bytes);
    QVERIFY2(l.pages > 0, "LibreOffice or pdfinfo failed");
    QVERIFY2(qAbs(l.width - width) <= 1 && qAbs(l.height - height) <= 1,
             qPrintable(QStringLiteral("%1 × %2").arg(l.width).arg(l.height)));
    QCOMPARE(l.text.trimmed(), (cards ? own + QLatin1Char('\n') + own : own).trimmed());

    const double mid = l.width / 2;
    // In two columns, no word may cross the middle and at least one word must lie to its right.
    if (columns == 2 && !cards) {
        bool right = false;
        for (const Word &w : l.words) {
            QVERIFY2(!(w.xMin < mid && w.xMax > mid), qPrintable(w.text));
            right = right || w.xMin > mid;
        }
        QVERIFY(right);
    } else if (columns == 1) {
        bool crossing = false;
        for (const Word &a : l.words)
            for (const Word &b : l.words)
                crossing = crossing || (a.page == b.page && qAbs(a.yMin - b.yMin) < 1 && a.xMax < mid && b.xMin > mid);
        QVERIFY(crossing);
    }
    if (plain) {
        double left = l.width;
        for (const Word &w : l.words)
            left = qMin(left, w.xMin);
        // 40 × 72 / 25.4 ≈ 113.4 pt; the leftmost word must be within 3 pt of that.
        QVERIFY2(qAbs(left - 40 * 72 / 25.4) < 3, qPrintable(QString::number(left)));  // the schema's 40 mm
    }
    // This also covers the "pupil-short" rows, because mode was rewritten to "pupil" above.
    if (mode == QLatin1String("pupil")) {
        const int split = splitTasks(l, tasks, columns == 2);
        if (keep)
            QCOMPARE(split, 0);
        else
            QVERIFY2(split > 0, "the fixture should split a task when tasks are not kept whole");
    }
    // In two columns, task 1 must be on page 1 and wholly right of the middle. In one column, the
    // empty first column pushes task 1 to page 2.
    if (teacher) {
        const QList<Word> first = taskWords(l, 1);
        QVERIFY(!first.isEmpty());
        if (columns == 2) {
            QCOMPARE(first.first().page, 1);
            for (const Word &w : first)
                QVERIFY(w.xMin > mid);
        } else {
            QCOMPARE(first.first().page, 2);
        }
    }
    // On one page, each task has the same positive number of tokens on each half: the original on
    // one side and the copy on the other.
    if (cards) {
        QCOMPARE(l.pages, 1);
        for (int n = 1; n <= tasks; ++n) {
            int left = 0, right = 0;
            for (const Word &w : taskWords(l, n))
                (w.xMin > mid ? right : left) += 1;
            QVERIFY2(left > 0 && left == right, qPrintable(QStringLiteral("t%1: %2 left, %3 right").arg(n).arg(left).arg(right)));
        }
    }
}

QTEST_GUILESS_MAIN(TstPageSetup)
#include "tst_page_setup.moc"
