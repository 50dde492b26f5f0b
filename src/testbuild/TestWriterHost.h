#pragma once
// What the test writer asks of the window that hosts it, beyond what the versions engine asks: the
// task row in editing stored first, the print schema of the open schema window, the progress
// window with two bars, the window caption and the first document opened when the run is over.
// Every member has a do-nothing default, so the command-line tool and the tests need not care.
#include "VersionsHost.h"
#include "print/PdfExport.h"
#include "print/PrintSettings.h"
#include <QDate>
#include <optional>

namespace pyt::testbuild {

class TestWriterHost : public VersionsHost {
public:
    // The task dataset is being edited or inserted: store the row.
    virtual void storeTaskRow() {}
    // The working print settings of the open print schema window; nullopt when it is not open.
    virtual std::optional<print::UstawieniaWydruku> printSchema() { return std::nullopt; }

    // The progress window with two bars: ProgressBar2 counts documents (its maximum given here),
    // Label1 and ProgressBar1 follow the document being written.
    virtual void PokazPostepDwa(const QString &caption, int documents) { PokazPostep(caption, documents); }
    virtual void startDocument(const QString &label, int tasks) { Q_UNUSED(label); Q_UNUSED(tasks); }
    virtual void documentDone() {}

    // The run ended well: the caption "Bieżący test: " + file.
    virtual void testWritten(const QString &file) { Q_UNUSED(file); }
    // The calendar window on the given day; nothing when cancelled.
    virtual std::optional<QDate> chooseDate(const QDate &day) { Q_UNUSED(day); return std::nullopt; }
    // After a run with the page setup applied: the first document in the desktop's own program.
    virtual void openDocument(const QString &path) { Q_UNUSED(path); }
    // The PDF files of the documents written (the window runs it off its thread with progress).
    virtual print::PdfResult convertToPdf(const print::PdfExport &pdf, const QStringList &rtfs, const QString &outDir)
    {
        return pdf.run(rtfs, outDir);
    }
};

}
