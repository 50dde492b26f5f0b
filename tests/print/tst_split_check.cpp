// The split check on small hand-made PDF layouts (the words and places pdftotext -bbox-layout
// gives): a task whose number and last variant are on different pages or in different columns is
// named, one taller than a column is told apart by beginning its column, and the reading order is
// rebuilt when the PDF lists the variant letters before their texts.
#include "print/SplitCheck.h"
#include "print/PageSetup.h"
#include <QtTest>

using namespace pyt::print;

namespace {

// Two tasks: "1. Pytanie jeden" / "A. tak jeden", "2. Pytanie dwa" / "A. tak dwa".
rtf::Document twoTasks(int columns)
{
    rtf::Document d;
    rtf::CharFormat text, marker;
    marker.size = 2;
    d.appendText(QStringLiteral("Wersja 1"), text);
    for (const char *n : {"jeden", "dwa"}) {
        d.appendParagraph(text, {});
        d.appendText(QStringLiteral(" "), marker);
        d.appendText(QStringLiteral("%1. Pytanie %2").arg(QLatin1String(n) == QLatin1String("jeden") ? 1 : 2).arg(QLatin1String(n)), text);
        d.appendParagraph(text, {});
        d.appendText(QStringLiteral("A. tak ") + QLatin1String(n), text);
        d.appendParagraph(text, {});  // spacing
    }
    rtf::PageSetup p;  // A4, 25 mm margins
    p.columns = columns;
    p.columnSpacing = 567;
    d.setPageSetup(p);
    return d;
}

struct W {
    int page;
    double x, y;
    const char *text;
};

// The XHTML of pdftotext -bbox-layout with the words in the order given; A4 pages.
QByteArray bbox(const QList<W> &words, int pages)
{
    QByteArray out = "<doc>\n";
    for (int p = 0; p < pages; ++p) {
        out += "<page width=\"595.3\" height=\"841.9\">\n";
        for (const W &w : words)
            if (w.page == p)
                out += QStringLiteral("<word xMin=\"%1\" yMin=\"%2\" xMax=\"%3\" yMax=\"%4\">%5</word>\n")
                           .arg(w.x).arg(w.y).arg(w.x + 20).arg(w.y + 10).arg(QString::fromUtf8(w.text).toHtmlEscaped())
                           .toUtf8();
        out += "</page>\n";
    }
    return out + "</doc>\n";
}

// One line of words from x = 80 on, 25 points apart.
QList<W> line(int page, double x, double y, const QStringList &texts, QList<QByteArray> &keep)
{
    QList<W> out;
    for (const QString &t : texts) {
        keep << t.toUtf8();
        out << W{page, x, y, keep.last().constData()};
        x += 25;
    }
    return out;
}

}  // namespace

class TstSplitCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void places_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QString>("message");  // empty: nothing split

        QList<QByteArray> keep;
        keep.reserve(100);
        const QStringList head{"Wersja", "1"}, q1{"1.", "Pytanie", "jeden"}, a1{"A.", "tak", "jeden"},
            q2{"2.", "Pytanie", "dwa"}, a2{"A.", "tak", "dwa"};
        QTest::newRow("both tasks on page 1")
            << 1 << bbox(line(0, 80, 70, head, keep) + line(0, 80, 90, q1, keep) + line(0, 80, 105, a1, keep)
                             + line(0, 80, 130, q2, keep) + line(0, 80, 145, a2, keep), 1)
            << QString();
        QTest::newRow("task 2's variant on the next page")
            << 1 << bbox(line(0, 80, 70, head, keep) + line(0, 80, 90, q1, keep) + line(0, 80, 105, a1, keep)
                             + line(0, 80, 800, q2, keep) + line(1, 80, 70, a2, keep), 2)
            << QStringLiteral("d: podzielone zadania: 2 (strony 1–2).");
        QTest::newRow("task 1 alone on its page and still split is taller than a column")
            << 1 << bbox(line(0, 80, 70, q1, keep) + line(1, 80, 70, a1, keep) + line(1, 80, 130, q2, keep)
                             + line(1, 80, 145, a2, keep), 2)
            << QStringLiteral("d: podzielone zadania: 1 (strony 1–2, dłuższe niż kolumna).");
        QTest::newRow("two columns: task 2 from the left column to the right")
            << 2 << bbox(line(0, 80, 70, head, keep) + line(0, 80, 90, q1, keep) + line(0, 80, 105, a1, keep)
                             + line(0, 80, 800, q2, keep) + line(0, 330, 70, a2, keep), 1)
            << QStringLiteral("d: podzielone zadania: 2 (strona 1, kolumny 1–2).");
        // pdftotext may take the letters' column first: every letter, then the texts beside them.
        QList<W> lettersFirst = line(0, 80, 70, head, keep) + line(0, 80, 90, {"1."}, keep) + line(0, 80, 105, {"A."}, keep)
                                + line(0, 80, 130, {"2."}, keep) + line(0, 80, 145, {"A."}, keep)
                                + line(0, 105, 90, {"Pytanie", "jeden"}, keep) + line(0, 105, 105, {"tak", "jeden"}, keep)
                                + line(0, 105, 130, {"Pytanie", "dwa"}, keep) + line(0, 105, 145, {"tak", "dwa"}, keep);
        QTest::newRow("letters listed before their texts") << 1 << bbox(lettersFirst, 1) << QString();
    }

    void places()
    {
        QFETCH(int, columns);
        QFETCH(QByteArray, layout);
        QFETCH(QString, message);
        const rtf::Document doc = twoTasks(columns);
        QCOMPARE(taskSpans(doc).size(), 2);
        const SplitReport r = splitTasks(doc, parseBboxLayout(layout));
        QCOMPARE(r.tasks, 2);
        QVERIFY(r.readable());
        QCOMPARE(splitMessage(QStringLiteral("d"), r), message);
    }

    void aTaskMissingFromThePdfIsSaid()
    {
        QList<QByteArray> keep;
        const SplitReport r = splitTasks(twoTasks(1), parseBboxLayout(bbox(line(0, 80, 90, {"1.", "Pytanie", "jeden"}, keep), 1)));
        QVERIFY(!r.readable());
        QCOMPARE(splitMessage(QStringLiteral("d"), r),
                 QStringLiteral("d: nie udało się odnaleźć wszystkich zadań w pliku PDF (odnaleziono 1 z 2)."));
    }

    void columnsOfThePage()
    {
        rtf::PageSetup p;  // 1417-twip margins: 70.85 pt; A4 595.3 pt wide
        p.columns = 3;
        p.columnSpacing = 567;  // 28.35 pt
        QCOMPARE(columnAt(p, 595.3, 80), 1);
        QCOMPARE(columnAt(p, 595.3, 297), 2);
        QCOMPARE(columnAt(p, 595.3, 520), 3);
        QCOMPARE(columnAt(std::nullopt, 595.3, 520), 1);
    }
};

QTEST_GUILESS_MAIN(TstSplitCheck)
#include "tst_split_check.moc"
