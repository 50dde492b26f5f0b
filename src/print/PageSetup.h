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
// before the next marker or the end.
struct TaskSpan {
    int first = 0, last = 0;
};
QList<TaskSpan> taskSpans(const rtf::Document &doc);

// LikwidujPodzialy: every task kept in one column and page (keep with the next paragraph up to its
// last one, none of its paragraphs split).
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
