// The page setup layer of the test documents.
#include "print/PageSetup.h"
#include <cmath>

namespace pyt::print {

namespace {

// 2 half-points is a 1-point font. A first run this small that begins with a space marks the start
// of a task.
constexpr int kMarkerSize = 2;  // half-points: the task-start marker

// 28.35 points per cm, then 20 twips per point. For example, 21.0 cm gives 595.35 points, which is
// 11907 twips, and 29.7 cm gives 16840.
int cmToTwips(double cm)
{
    return int(std::lround(float(cm * 28.35) * 20.0));
}

// The same conversion for whole millimetres. For example, 10 mm gives 28.35 points, which is 567
// twips.
int mmToTwips(int mm)
{
    return int(std::lround(float(mm * 28.35 / 10.0) * 20.0));
}

bool startsWithMarker(const rtf::Paragraph &p)
{
    if (p.runs.isEmpty())
        return false;
    const rtf::Run &r = p.runs.first();
    return !r.picture && r.format.size == kMarkerSize && r.text.startsWith(QLatin1Char(' '));
}

// A paragraph with no runs, or with only whitespace text and no picture, counts as empty.
bool isEmptyParagraph(const rtf::Paragraph &p)
{
    for (const rtf::Run &r : p.runs)
        if (r.picture || !r.text.trimmed().isEmpty())
            return false;
    return true;
}

}  // namespace

rtf::PageSetup pageSetupOf(const UstawieniaWydruku &s, bool authorVersion, bool wejsciowkiA5)
{
    rtf::PageSetup p;
    // The A5 entry cards force the teacher's version to portrait. For example, A5 in landscape for
    // pupils gives a width of 21.0 cm (11907 twips) and a height of 14.8 cm (8392 twips).
    const bool landscape = s.landscape() && !(wejsciowkiA5 && authorVersion);
    const double shortSide = s.a5() ? 14.8 : 21.0;
    const double longSide = s.a5() ? 21.0 : 29.7;
    p.landscape = landscape;
    p.paperWidth = cmToTwips(landscape ? longSide : shortSide);
    p.paperHeight = cmToTwips(landscape ? shortSide : longSide);
    p.marginTop = mmToTwips(s.TMARG);
    p.marginBottom = mmToTwips(s.BMARG);
    p.marginLeft = mmToTwips(s.LMARG);
    p.marginRight = mmToTwips(s.RMARG);
    // With LCOL 1, the columns, spacing and dividing line keep rtf::PageSetup's defaults.
    if (s.LCOL > 1) {
        p.columns = (wejsciowkiA5 && authorVersion) ? 1 : s.LCOL;
        p.columnSpacing = mmToTwips(s.ODSTEP);
        p.lineBetween = s.LINIEROZDZIEL != 0;
    }
    return p;
}

int ZnajdzZnacznik(const rtf::Document &doc, int from, bool forward)
{
    const QList<rtf::Paragraph> &paras = doc.paragraphs();
    // The loop steps by +1 or -1. A from outside the paragraph list returns -1 without testing any
    // paragraph.
    for (int i = from; i >= 0 && i < paras.size(); i += forward ? 1 : -1)
        if (startsWithMarker(paras[i]))
            return i;
    return -1;
}

// The paragraphs before a marker that lead into its task (a group's opening lines, introduction
// and pictures): those that keep with the next one, back to the first that does not.
static int leadOf(const QList<rtf::Paragraph> &paras, int marker, int floor)
{
    int lead = marker;
    // The walk stops above floor, at a paragraph that does not keep with the next one, or at
    // another marker. A lead therefore never reaches back into the previous task's marker.
    while (lead - 1 > floor && paras[lead - 1].format.keepNext && !startsWithMarker(paras[lead - 1]))
        --lead;
    return lead;
}

QList<TaskSpan> taskSpans(const rtf::Document &doc)
{
    QList<TaskSpan> spans;
    const QList<rtf::Paragraph> &paras = doc.paragraphs();
    // For example, with markers at 2 and 7, paragraphs 5 and 6 keeping with the next one and
    // paragraph 4 empty, the next lead is 5. The last paragraph starts at 4 and is trimmed to 3,
    // so the span is {2, 3, lead}. Trimming never goes above the marker itself.
    int at = ZnajdzZnacznik(doc, 0, true);
    int lead = at < 0 ? -1 : leadOf(paras, at, -1);
    while (at >= 0) {
        const int next = ZnajdzZnacznik(doc, at + 1, true);
        const int nextLead = next < 0 ? int(paras.size()) : leadOf(paras, next, at);
        int last = nextLead - 1;
        while (last > at && isEmptyParagraph(paras[last]))
            --last;
        spans.push_back({at, last, lead});
        at = next;
        lead = nextLead;
    }
    return spans;
}

int columnWidth(const rtf::PageSetup &p)
{
    const int n = std::max(1, p.columns);
    // For example, A4 portrait (11907) with 10 mm margins (567 each), two columns and 4 mm spacing
    // (227) gives (11907 - 1134 - 227) / 2 = 5273 twips. The result is never below 1.
    return std::max(1, (p.paperWidth - p.marginLeft - p.marginRight - (n - 1) * p.columnSpacing) / n);
}

int estimatedHeight(const rtf::Paragraph &p, int width)
{
    int pictures = 0, size = p.markFormat.size, chars = 0, breaks = 0;
    for (const rtf::Run &r : p.runs) {
        if (r.picture) {
            // A picture's height is its goal height in twips, or else its height times 15, scaled
            // by scaleY percent.
            const int h = r.picture->goalHeight > 0 ? r.picture->goalHeight : r.picture->height * 15;
            pictures += h * r.picture->scaleY / 100;
            continue;
        }
        size = std::max(size, r.format.size);
        chars += int(r.text.size());
        breaks += int(r.text.count(QLatin1Char('\v')));
    }
    // An average letter is about half as wide as the font is high; a line 1.15 times as high.
    const double points = std::max(1, size) / 2.0;
    // For example, 12-point text (size 24) in a 5273-twip column fits 5273 / 120 ≈ 43.9 characters
    // per line. 100 characters then take 3 lines, 3 × 12 × 1.15 × 20 = 828 twips. Each \v adds a
    // line, and an empty paragraph still counts as one line.
    const double perLine = std::max(1.0, (width - p.format.leftIndent) / (points * 10.0));
    const int lines = std::max(1, int(std::ceil(chars / perLine))) + breaks;
    return pictures + int(lines * points * 1.15 * 20);
}

void LikwidujPodzialy(rtf::Document &doc)
{
    const QList<TaskSpan> spans = taskSpans(doc);
    const rtf::PageSetup page = doc.pageSetup().value_or(rtf::PageSetup{});
    const int width = columnWidth(page);
    const int height = page.paperHeight - page.marginTop - page.marginBottom;
    QList<rtf::Paragraph> &paras = doc.paragraphsForBuilding();
    for (const TaskSpan &t : spans) {
        int taskHeight = 0;
        for (int i = t.lead; i <= t.last; ++i)
            taskHeight += estimatedHeight(paras[i], width);
        // A task near a column's height or taller goes without its row: a row that cannot hold it
        // would be split wherever it begins, a chain of kept paragraphs begins a new column.
        const bool tall = taskHeight * 10 > height * 8;
        for (int i = t.lead; i <= t.last; ++i) {
            rtf::ParaFormat &f = paras[i].format;
            f.keep = true;
            f.keepNext = i < t.last;
            f.rowWidth = tall ? 0 : width;
            f.rowEnd = !tall && i == t.last;
        }
    }
}

bool PustaPierwszaKolumna(rtf::Document &doc, bool oneColumn)
{
    const int first = ZnajdzZnacznik(doc, 0, true);
    if (first < 0)
        return false;
    // The break goes on the first task's marker paragraph, not on its lead.
    doc.paragraphsForBuilding()[first].format.breakBefore = oneColumn ? rtf::Break::Page : rtf::Break::Column;
    return true;
}

void DwieWejsciowki(rtf::Document &doc)
{
    rtf::Document copy = doc;
    // The copy drops its page setup, so the document keeps a single page setup and the copy's
    // first paragraph only adds a column break.
    copy.setPageSetup(std::nullopt);
    copy.paragraphsForBuilding().first().format.breakBefore = rtf::Break::Column;
    // The last paragraph gets its break and the copy follows it.
    doc.paragraphsForBuilding().append(copy.paragraphs());
}

void UstawStroneWord(rtf::Document &doc, const UstawieniaWydruku &s, bool authorVersion, bool wejsciowkiA5)
{
    // The order matters. The page setup goes in first, because PustaPierwszaKolumna uses its
    // column count and LikwidujPodzialy reads doc.pageSetup(). Doubling the cards comes last, so
    // the copy carries the keeps and breaks already set.
    const rtf::PageSetup page = pageSetupOf(s, authorVersion, wejsciowkiA5);
    doc.setPageSetup(page);
    if (authorVersion && s.AUTORPUSTAKOL)
        PustaPierwszaKolumna(doc, page.columns < 2);
    if (s.NIEZAWIJAC)
        LikwidujPodzialy(doc);
    if (!authorVersion && wejsciowkiA5)
        DwieWejsciowki(doc);
}


// This page is always A4 portrait, whatever the schema's paper or orientation bits say.
rtf::PageSetup plainPageOf(const UstawieniaWydruku &s)
{
    rtf::PageSetup p;
    p.paperWidth = cmToTwips(21.0);
    p.paperHeight = cmToTwips(29.7);
    p.marginTop = mmToTwips(s.TMARG);
    p.marginBottom = mmToTwips(s.BMARG);
    p.marginLeft = mmToTwips(s.LMARG);
    p.marginRight = mmToTwips(s.RMARG);
    return p;
}

void applyPageSetup(rtf::Document &doc, const UstawieniaWydruku &s, bool authorVersion, bool wejsciowkiA5)
{
    if (s.AUTOWORD)
        UstawStroneWord(doc, s, authorVersion, wejsciowkiA5);
    else
        doc.setPageSetup(plainPageOf(s));
}

}  // namespace pyt::print
