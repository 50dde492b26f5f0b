// The PDF files of a run, through LibreOffice headless.
#include "print/PdfExport.h"
#include "rtf/Reader.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace pyt::print {

// An absolute name is used only if it is executable. A bare or relative name is searched on the
// PATH. With no name given, soffice is tried first, then libreoffice.
QString PdfExport::findConverter(const QString &named)
{
    if (!named.isEmpty()) {
        const QFileInfo f(named);
        if (f.isAbsolute())
            return f.isExecutable() ? f.absoluteFilePath() : QString();
        return QStandardPaths::findExecutable(named);
    }
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QLatin1String(name));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

PdfResult PdfExport::run(const QStringList &rtfFiles, const QString &outDir, const std::function<void(int)> &progress,
                         const std::function<bool()> &stop) const
{
    PdfResult r;
    if (m_converter.isEmpty()) {
        r.missing = true;
        r.error = QStringLiteral("Nie znaleziono programu LibreOffice (soffice).");
        return r;
    }
    if (!QDir().mkpath(outDir)) {
        r.error = QStringLiteral("Nie można utworzyć folderu: %1").arg(outDir);
        return r;
    }
    QStringList targets;
    for (const QString &f : rtfFiles) {
        targets << QDir(outDir).filePath(QFileInfo(f).completeBaseName() + QStringLiteral(".pdf"));
        QFile::remove(targets.last());  // a PDF of an earlier run is no proof of this one
    }
    // A fresh temporary profile keeps the headless run separate from a LibreOffice already open
    // with the user's profile. UserInstallation takes a file URL, not a path.
    QTemporaryDir profile;
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    lo.start(m_converter, QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                                      QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                      QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir}
                              + rtfFiles);
    if (!lo.waitForStarted(30000)) {
        r.error = QStringLiteral("Nie można uruchomić programu %1.").arg(m_converter);
        return r;
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(timeoutSeconds(int(rtfFiles.size()))) * 1000;
    int done = -1;
    // The loop polls every 200 ms and counts the target PDFs that exist so far. Progress is
    // reported only when that count changes; done starts at -1 so that the first poll reports,
    // even 0.
    while (!lo.waitForFinished(200)) {
        int now = 0;
        for (const QString &t : targets)
            now += QFileInfo::exists(t) ? 1 : 0;
        if (now != done && progress)
            progress(done = now);
        if (stop && stop()) {
            r.stopped = true;
            break;
        }
        if (clock.elapsed() > limit) {
            r.error = QStringLiteral("LibreOffice nie zakończył pracy w ciągu %1 s.").arg(limit / 1000);
            break;
        }
    }
    // After a stop or a timeout, the converter is killed and given up to 10 s to exit.
    if (lo.state() != QProcess::NotRunning) {
        lo.kill();
        lo.waitForFinished(10000);
    }
    // Only non-empty PDFs count as made, since a file can exist before the converter finishes
    // writing it.
    for (const QString &t : targets)
        if (QFileInfo(t).size() > 0)
            r.pdfs << t;
    if (progress)
        progress(int(r.pdfs.size()));
    // A shortfall is reported only when no timeout or stop already explains it. For example, 3 of
    // 4 PDFs give "utworzył 3 z 4".
    if (r.error.isEmpty() && !r.stopped && r.pdfs.size() < targets.size())
        r.error = QStringLiteral("LibreOffice utworzył %1 z %2 plików PDF.").arg(r.pdfs.size()).arg(targets.size());

    // The split check of every PDF made.
    for (qsizetype i = 0; i < rtfFiles.size() && !r.stopped; ++i) {
        // The split check is skipped silently for a file with no PDF, an unreadable RTF, a PDF
        // whose layout cannot be read, or a document with no tasks.
        if (!r.pdfs.contains(targets[i]))
            continue;
        QFile f(rtfFiles[i]);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const auto layout = readPdfLayout(targets[i]);
        if (!layout)
            continue;
        const SplitReport s = splitTasks(rtf::read(f.readAll()), *layout);
        if (s.tasks == 0)
            continue;
        const QString m = splitMessage(QFileInfo(rtfFiles[i]).fileName(), s);
        if (!m.isEmpty())
            r.splits << m;
    }
    return r;
}

QString pdfReport(const PdfResult &r, const QString &pdfFolder, const QString &rtfFolder)
{
    const QString rtfKept = QStringLiteral("Pliki RTF zapisano w folderze: %1").arg(QDir::toNativeSeparators(rtfFolder));
    // A missing converter gives just the error and the RTF folder. Otherwise, a stopped run lists
    // how many PDFs were made and omits the split lines, since the set of PDFs is incomplete.
    if (r.missing)
        return QStringLiteral("Pliki PDF nie zostały utworzone: %1\n%2").arg(r.error, rtfKept);
    QStringList lines;
    if (r.stopped)
        lines << QStringLiteral("Tworzenie plików PDF przerwano (utworzono %1).").arg(r.pdfs.size());
    else if (!r.error.isEmpty())
        lines << QStringLiteral("Nie udało się utworzyć wszystkich plików PDF: %1").arg(r.error);
    if (!r.pdfs.isEmpty())
        lines << QStringLiteral("Pliki PDF zapisano w folderze: %1").arg(QDir::toNativeSeparators(pdfFolder));
    if (!r.error.isEmpty() || r.stopped)
        lines << rtfKept;
    if (!r.pdfs.isEmpty() && !r.stopped) {
        if (r.splits.isEmpty())
            lines << QStringLiteral("Żadne zadanie nie jest podzielone między strony lub kolumny.");
        else
            lines << QStringLiteral("Uwaga! Zadania podzielone między strony lub kolumny:") << r.splits;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace pyt::print
