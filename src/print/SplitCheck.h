#pragma once
// Is any task of a printed document split between pages or columns? Read from the PDF the word
// processor made of it: the words and their places as `pdftotext -bbox-layout` gives them, matched
// in order against the words of each task of the RTF document (a task runs from its start marker
// to its last non-empty paragraph, print/PageSetup.h).
//
//   const PdfLayout pdf = parseBboxLayout(pdftotextOutput);
//   for (const SplitTask &t : splitTasks(rtf::read(rtfBytes), pdf)) …   // task t.number is split
#include "rtf/Document.h"
#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

namespace pyt::print {

struct PdfWord {
    int page = 0;  // 0-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

struct PdfLayout {
    QList<QSizeF> pages;  // in points
    QList<PdfWord> words;  // in reading order
};

// The pages and words of `pdftotext -bbox-layout` (or -bbox) output.
PdfLayout parseBboxLayout(const QByteArray &xhtml);
// Runs pdftotext (poppler-utils) on a PDF file; nullopt with error set when it cannot.
std::optional<PdfLayout> readPdfLayout(const QString &pdfPath, QString *error = nullptr);

struct TaskPlace {
    int page = 0;    // 1-based, as the pages are numbered
    int column = 0;  // 1-based
};

struct SplitTask {
    int number = 0;  // the task's place in the document, 1-based (its number in a test version)
    TaskPlace first, last;
    // It begins at the top of its column: it is taller than a column, and no layout would hold it.
    bool startsAtTop = false;
};

struct SplitReport {
    int tasks = 0;    // tasks in the document
    int matched = 0;  // of them, found on the pages
    QList<SplitTask> split;
    bool readable() const { return tasks == matched; }
};

// The column of a point x of a page of width pageWidth with the document's page setup (1 column
// without one).
int columnAt(const std::optional<rtf::PageSetup> &page, double pageWidth, double x);

// Every task whose first and last words lie on different pages or in different columns.
SplitReport splitTasks(const rtf::Document &doc, const PdfLayout &pdf);

// The teacher's message about one document: empty when no task is split.
QString splitMessage(const QString &document, const SplitReport &r);

}  // namespace pyt::print
