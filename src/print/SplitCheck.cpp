// The split check of printed documents.
#include "print/SplitCheck.h"
#include "print/PageSetup.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace pyt::print {

namespace {

QString unescape(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and is not turned further into "<".
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// Words compare as a reader sees them: ligatures and compatibility forms folded.
QString norm(const QString &w)
{
    // NFKC folds, for example, the ligature "ﬁ" in the PDF text into "fi", so it matches the
    // document word.
    return w.normalized(QString::NormalizationForm_KC);
}

struct DocWord {
    QString text;
    int task;  // index into the spans, -1 outside every task
    bool lead;  // in the paragraphs leading into the task
};

// Walks the paragraphs with a cursor into the spans, so the spans must be in paragraph order. A
// paragraph belongs to span t from its lead paragraph through its last one, and is a lead
// paragraph while it comes before the span's first. Picture runs add no text, and each paragraph
// is split on whitespace.
QList<DocWord> documentWords(const rtf::Document &doc, const QList<TaskSpan> &spans)
{
    QList<DocWord> out;
    const QList<rtf::Paragraph> &paras = doc.paragraphs();
    int t = 0;
    for (qsizetype p = 0; p < paras.size(); ++p) {
        // Spans ending before this paragraph are passed for good; since p only grows they are
        // never needed again.
        while (t < spans.size() && spans[t].last < p)
            ++t;
        const int task = (t < spans.size() && spans[t].lead <= p && p <= spans[t].last) ? t : -1;
        const bool lead = task >= 0 && p < spans[t].first;
        QString text;
        for (const rtf::Run &r : paras[p].runs)
            if (!r.picture)
                text += r.text;
        for (const QString &w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            out.push_back({norm(w), task, lead});
    }
    return out;
}

// Lines are words whose middles lie within the line's height; columns and pages in order.
template<class PlaceOf>
QList<PdfWord> readingOrder(const PdfLayout &pdf, PlaceOf placeOf)
{
    struct Key {
        int page, column;
        PdfWord w;
    };
    QList<Key> keyed;
    keyed.reserve(pdf.words.size());
    for (const PdfWord &w : pdf.words) {
        const TaskPlace p = placeOf(w);
        keyed.push_back({p.page, p.column, w});
    }
    // A stable sort keeps the PDF's own order for words with equal tops in the same page and
    // column.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Key &a, const Key &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (a.column != b.column)
            return a.column < b.column;
        return a.w.yMin < b.w.yMin;
    });
    QList<PdfWord> out;
    out.reserve(keyed.size());
    qsizetype i = 0;
    while (i < keyed.size()) {
        // One line: from the highest word left, every word of its column whose middle is inside it.
        double top = keyed[i].w.yMin, bottom = keyed[i].w.yMax;
        qsizetype j = i + 1;
        while (j < keyed.size() && keyed[j].page == keyed[i].page && keyed[j].column == keyed[i].column
               && (keyed[j].w.yMin + keyed[j].w.yMax) / 2 <= bottom) {
            top = std::min(top, keyed[j].w.yMin);
            bottom = std::max(bottom, keyed[j].w.yMax);
            ++j;
        }
        QList<PdfWord> line;
        for (qsizetype k = i; k < j; ++k)
            line.push_back(keyed[k].w);
        // Within a line the words go left to right.
        std::stable_sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.xMin < b.xMin; });
        out.append(line);
        i = j;
    }
    return out;
}

}  // namespace

PdfLayout parseBboxLayout(const QByteArray &xhtml)
{
    PdfLayout l;
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    const QString text = QString::fromUtf8(xhtml);
    qsizetype at = 0;
    while (true) {
        // Each step takes whichever tag comes first. Words are given to the last page seen; words
        // before any page are dropped.
        const qsizetype page = text.indexOf(QLatin1String("<page "), at);
        const qsizetype word = text.indexOf(QLatin1String("<word "), at);
        if (page < 0 && word < 0)
            break;
        if (page >= 0 && (word < 0 || page < word)) {
            const auto m = pageRe.match(text, page);
            if (m.hasMatch() && m.capturedStart() == page)
                l.pages.push_back(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            // Steps past "<page " whether or not the full pattern matched, so a malformed tag
            // cannot stall the loop.
            at = page + 6;
            continue;
        }
        const auto m = wordRe.match(text, word);
        if (m.hasMatch() && m.capturedStart() == word && !l.pages.isEmpty()) {
            // Page indices here are 0-based; placeOf adds 1.
            l.words.push_back({int(l.pages.size()) - 1, m.captured(1).toDouble(), m.captured(2).toDouble(),
                               m.captured(3).toDouble(), m.captured(4).toDouble(), unescape(m.captured(5))});
            at = m.capturedEnd();
        } else {
            at = word + 6;
        }
    }
    return l;
}

std::optional<PdfLayout> readPdfLayout(const QString &pdfPath, QString *error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        if (error)
            *error = QStringLiteral("Brak programu pdftotext (pakiet poppler-utils).");
        return std::nullopt;
    }
    QProcess p;
    // -bbox-layout writes XHTML with a box for every word, and "-" sends it to standard output.
    p.start(tool, {QStringLiteral("-bbox-layout"), pdfPath, QStringLiteral("-")});
    // The wait is two minutes. A time-out, crash or non-zero exit gives no layout, with the error
    // set when asked for.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("Nie można odczytać pliku PDF: %1").arg(pdfPath);
        p.kill();
        return std::nullopt;
    }
    return parseBboxLayout(p.readAllStandardOutput());
}

int columnAt(const std::optional<rtf::PageSetup> &page, double pageWidth, double x)
{
    if (!page || page->columns < 2)
        return 1;
    // The margins and column spacing are divided by 20 to match the PDF's units. With page width
    // 595, margins 56.7, gap 14 and two columns, each column is (595 - 113.4 - 14) / 2 = 233.8
    // wide.
    const double left = page->marginLeft / 20.0, right = page->marginRight / 20.0, gap = page->columnSpacing / 20.0;
    const int n = page->columns;
    const double width = (pageWidth - left - right - gap * (n - 1)) / n;
    // Margins and gaps wider than the page leave a single column.
    if (width <= 0)
        return 1;
    // The middle of each gap divides two columns.
    const int c = int(std::floor((x - left + gap / 2) / (width + gap)));
    // Continuing the example, x = 300 gives floor(250.3 / 247.8) = 1, so column 2. An x inside a
    // margin is clamped to the first or last column.
    return std::clamp(c, 0, n - 1) + 1;
}

SplitReport splitTasks(const rtf::Document &doc, const PdfLayout &pdf)
{
    const QList<TaskSpan> spans = taskSpans(doc);
    const QList<DocWord> words = documentWords(doc, spans);
    SplitReport r;
    r.tasks = int(spans.size());

    // The words in reading order: page by page, column by column, line by line (the order the
    // PDF gives them in may take a column of variant letters before their texts).
    const auto placeOf = [&](const PdfWord &w) {
        // A word on a page missing from the page list gets width 0, which columnAt turns into
        // column 1.
        const double width = w.page < pdf.pages.size() ? pdf.pages[w.page].width() : 0;
        return TaskPlace{w.page + 1, columnAt(doc.pageSetup(), width, (w.xMin + w.xMax) / 2)};
    };
    const QList<PdfWord> ordered = readingOrder(pdf, placeOf);

    // Each PDF word to the next equal document word not far ahead; words the PDF gives otherwise
    // (joined or cut differently) are passed over. A jump ahead needs the next word to agree too.
    constexpr int lookAhead = 40;
    struct Found {
        bool any = false, anyLead = false;
        int firstWord = 0, lastWord = 0;  // indices into ordered
        int leadWord = 0;  // the first of the paragraphs leading into it, or of the task
    };
    QList<Found> found(spans.size());
    qsizetype i = 0;
    // i is the cursor into the document words and only moves forward, so each document word is
    // matched at most once.
    for (qsizetype k = 0; k < ordered.size() && i < words.size(); ++k) {
        const QString w = norm(ordered[k].text);
        const QString next = k + 1 < ordered.size() ? norm(ordered[k + 1].text) : QString();
        qsizetype hit = -1;
        // A match at the cursor is taken at once. A match further ahead also needs the following
        // PDF word to equal the following document word, unless either list ends there.
        for (qsizetype d = 0; d < lookAhead && i + d < words.size(); ++d)
            if (words[i + d].text == w
                && (d == 0 || next.isEmpty() || i + d + 1 >= words.size() || words[i + d + 1].text == next)) {
                hit = i + d;
                break;
            }
        // PDF words with no match, such as page numbers, leave the cursor where it is.
        if (hit < 0)
            continue;
        i = hit + 1;
        const int t = words[hit].task;
        if (t < 0)
            continue;
        Found &f = found[t];
        // leadWord is the task's first matched PDF word, lead paragraphs included.
        if (!f.anyLead) {
            f.anyLead = true;
            f.leadWord = int(k);
        }
        // Lead words only set leadWord; the task's first and last words come from its own
        // paragraphs.
        if (words[hit].lead)
            continue;
        if (!f.any) {
            f.any = true;
            f.firstWord = int(k);
        }
        f.lastWord = int(k);
    }

    for (qsizetype t = 0; t < spans.size(); ++t) {
        // A task none of whose words were matched does not count in matched.
        if (!found[t].any)
            continue;
        ++r.matched;
        const PdfWord &a = ordered[found[t].firstWord];
        const PdfWord &b = ordered[found[t].lastWord];
        const TaskPlace first = placeOf(a), last = placeOf(b);
        // A task whose first and last words share a page and a column is not split.
        if (first.page == last.page && first.column == last.column)
            continue;
        SplitTask s{int(t) + 1, first, last, true};
        // Any word above the task's first one (or its group's opening) in the same column of its page.
        const PdfWord &top = ordered[std::min(found[t].leadWord, found[t].firstWord)];
        for (const PdfWord &w : ordered)
            if (w.page == top.page && w.yMax <= top.yMin + 0.5 && placeOf(w).column == placeOf(top).column) {
                s.startsAtTop = false;
                break;
            }
        r.split.push_back(s);
    }
    return r;
}

QString splitMessage(const QString &document, const SplitReport &r)
{
    // When the check is not readable, the message gives the counts instead of a list of split
    // tasks.
    if (!r.readable())
        return QStringLiteral("%1: nie udało się odnaleźć wszystkich zadań w pliku PDF (odnaleziono %2 z %3).")
            .arg(document).arg(r.matched).arg(r.tasks);
    // An empty message means that no task is split.
    if (r.split.isEmpty())
        return {};
    QStringList parts;
    for (const SplitTask &s : r.split) {
        // A split within one page names the column range; a split across pages names the page
        // range.
        QString where = s.first.page == s.last.page
                            ? QStringLiteral("strona %1, kolumny %2–%3").arg(s.first.page).arg(s.first.column).arg(s.last.column)
                            : QStringLiteral("strony %1–%2").arg(s.first.page).arg(s.last.page);
        if (s.startsAtTop)
            where += QStringLiteral(", dłuższe niż kolumna");
        parts << QStringLiteral("%1 (%2)").arg(s.number).arg(where);
    }
    return QStringLiteral("%1: podzielone zadania: %2.").arg(document, parts.join(QStringLiteral(", ")));
}

}  // namespace pyt::print
