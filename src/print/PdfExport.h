#pragma once
// The PDF of every written document, made by LibreOffice headless: one process for the whole run,
// with a user profile of its own in a temporary folder (a LibreOffice the teacher has open is not
// disturbed), a time-out, progress as the files appear and a stop. The RTF files are never touched.
//
//   PdfExport pdf(PdfExport::findConverter(setting));
//   const PdfResult r = pdf.run(rtfFiles, folder + "/PDF", [](int done) { … }, [] { return stop; });
//   Prompter::current().notice(pdfReport(r, rtfFolder));
#include "print/SplitCheck.h"
#include <QStringList>
#include <functional>

namespace pyt::print {

struct PdfResult {
    QStringList pdfs;       // written, in the order of the documents
    QString error;          // why not all were written (empty: all were)
    bool missing = false;   // no converter program
    bool stopped = false;   // "Przerwij"
    QStringList splits;     // the split check's message of each document that has split tasks
};

class PdfExport {
public:
    // The converter: the program named (a path or a name looked up on PATH), else soffice, else
    // libreoffice; empty when none is there.
    static QString findConverter(const QString &named = {});

    explicit PdfExport(QString converter, int timeoutSeconds = 0) : m_converter(std::move(converter)), m_timeout(timeoutSeconds) {}

    // Converts every file into outDir (created when missing), then checks each PDF for split tasks
    // (the documents whose tasks carry their start markers). Blocks: run it off the UI thread.
    // progress gets the number of PDFs made so far; stop is asked every few tenths of a second.
    PdfResult run(const QStringList &rtfFiles, const QString &outDir, const std::function<void(int)> &progress = {},
                  const std::function<bool()> &stop = {}) const;

    // The time-out of a run: a minute and ten seconds a document, unless given.
    int timeoutSeconds(int documents) const { return m_timeout > 0 ? m_timeout : 60 + 10 * documents; }

private:
    QString m_converter;
    int m_timeout;
};

// The teacher's message after a run: where the PDF files are and whether any task is split; or
// that they could not be made, naming the RTF files that were written.
QString pdfReport(const PdfResult &r, const QString &pdfFolder, const QString &rtfFolder);

}  // namespace pyt::print
