#pragma once
// The page setup of a written test document, put into the document itself: paper, orientation,
// margins and text columns from the print schema, tasks kept whole, the teacher's empty first
// column and the A5 entry cards. The word processor that opens the file lays the pages out; the
// tasks are found by their 1-point start marker (TaskRenderer).
//
//   rtf::Document doc = …;                       // a rendered test document
//   pyt::print::UstawStroneWord(doc, settings, authorVersion, WejsciowkiA5);
//   rtf::write(doc);                             // \paperw … \cols2 … \keep \keepn \column
#include "print/PrintSettings.h"
#include "rtf/Document.h"
#include <QList>

namespace pyt::print {

// The paper, orientation, margins and columns the schema gives. "Pionowa" is taller than wide on
// A4 and on A5 alike; the A5 entry cards give the teacher's version portrait and one column.
rtf::PageSetup pageSetupOf(const UstawieniaWydruku &s, bool authorVersion, bool wejsciowkiA5);

// ZnajdzZnacznik: the paragraph at or after (forward) / before (backward) from whose text starts
// with the task-start marker, a one-point space; -1 when there is none.
int ZnajdzZnacznik(const rtf::Document &doc, int from, bool forward);
// The paragraphs of every task: from its marker to its last non-empty paragraph (pictures count)
// before the next marker (and the paragraphs leading into that task) or the end. lead: the first
// of the paragraphs before the marker that keep with it (a group's opening lines), else first.
struct TaskSpan {
    int first = 0, last = 0, lead = 0;
};
// A paragraph's height in twips on a column width twips wide, roughly (letters half as wide as high).
int estimatedHeight(const rtf::Paragraph &p, int width);
QList<TaskSpan> taskSpans(const rtf::Document &doc);

// The width of one text column in twips.
int columnWidth(const rtf::PageSetup &page);
// LikwidujPodzialy: every task kept in one column and page. Each task stands in a table row of
// one borderless cell as wide as a column that is never split (LibreOffice moves such a row whole;
// it drops \keepn chains when the next page must take the rest), and its paragraphs keep
// together and with the next one up to its last, for a reader that knows no rows.
void LikwidujPodzialy(rtf::Document &doc);
// The teacher's empty first column: a break before the first task (a column break, or a page
// break when the page has one column). False when the document has no task.
bool PustaPierwszaKolumna(rtf::Document &doc, bool oneColumn);
// The A5 entry card of a pupil: the text twice, the copy starting in the next column.
void DwieWejsciowki(rtf::Document &doc);

// UstawStroneWord: everything above as the schema asks, for a document about to be saved.
void UstawStroneWord(rtf::Document &doc, const UstawieniaWydruku &s, bool authorVersion, bool wejsciowkiA5);

// The page of a document whose schema leaves the page setup alone: A4 portrait in one column with
// the schema's margins, so that no word processor falls back on its locale's paper (Letter).
rtf::PageSetup plainPageOf(const UstawieniaWydruku &s);
// The page setup of a test document about to be saved: UstawStroneWord when the schema applies its
// page setup (AUTOWORD), else the plain page.
void applyPageSetup(rtf::Document &doc, const UstawieniaWydruku &s, bool authorVersion, bool wejsciowkiA5);

}  // namespace pyt::print
