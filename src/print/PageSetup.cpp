// The page setup layer of the test documents.
#include "print/PageSetup.h"
#include <cmath>

namespace pyt::print {

namespace {

constexpr int kMarkerSize = 2;  // half-points: the task-start marker

int cmToTwips(double cm)
{
    return int(std::lround(float(cm * 28.35) * 20.0));
}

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
    for (int i = from; i >= 0 && i < paras.size(); i += forward ? 1 : -1)
        if (startsWithMarker(paras[i]))
            return i;
    return -1;
}

QList<TaskSpan> taskSpans(const rtf::Document &doc)
{
    QList<TaskSpan> spans;
    const QList<rtf::Paragraph> &paras = doc.paragraphs();
    int at = ZnajdzZnacznik(doc, 0, true);
    while (at >= 0) {
        const int next = ZnajdzZnacznik(doc, at + 1, true);
        int last = (next < 0 ? int(paras.size()) : next) - 1;
        while (last > at && isEmptyParagraph(paras[last]))
            --last;
        spans.push_back({at, last});
        at = next;
    }
    return spans;
}

void LikwidujPodzialy(rtf::Document &doc)
{
    const QList<TaskSpan> spans = taskSpans(doc);
    QList<rtf::Paragraph> &paras = doc.paragraphsForBuilding();
    for (const TaskSpan &t : spans)
        for (int i = t.first; i <= t.last; ++i) {
            paras[i].format.keep = true;
            paras[i].format.keepNext = i < t.last;
        }
}

bool PustaPierwszaKolumna(rtf::Document &doc, bool oneColumn)
{
    const int first = ZnajdzZnacznik(doc, 0, true);
    if (first < 0)
        return false;
    doc.paragraphsForBuilding()[first].format.breakBefore = oneColumn ? rtf::Break::Page : rtf::Break::Column;
    return true;
}

void DwieWejsciowki(rtf::Document &doc)
{
    rtf::Document copy = doc;
    copy.setPageSetup(std::nullopt);
    copy.paragraphsForBuilding().first().format.breakBefore = rtf::Break::Column;
    // The last paragraph gets its break and the copy follows it.
    doc.paragraphsForBuilding().append(copy.paragraphs());
}

void UstawStroneWord(rtf::Document &doc, const UstawieniaWydruku &s, bool authorVersion, bool wejsciowkiA5)
{
    const rtf::PageSetup page = pageSetupOf(s, authorVersion, wejsciowkiA5);
    doc.setPageSetup(page);
    if (authorVersion && s.AUTORPUSTAKOL)
        PustaPierwszaKolumna(doc, page.columns < 2);
    if (s.NIEZAWIJAC)
        LikwidujPodzialy(doc);
    if (!authorVersion && wejsciowkiA5)
        DwieWejsciowki(doc);
}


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
