/*
 * Runs one export command from start to finish. It stores the grid's row, checks the test and
 * warns before discarding version changes. It then shows the save dialog with the format's filter,
 * offers sorting, rebuilds the interleave and keys, writes through writeExport behind the waiting
 * window, reports the outcome, and runs the key-only generation. A ScopeGuard gives the save
 * dialog its file name back and resumes the views on every exit, including throws. It shows "Plik
 * zapisany" only once the generation has returned.
 */
#include "TestExportCommand.h"
#include "platform/FileFilters.h"
#include "CurrentTest.h"
#include "TestWriter.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include <QFileInfo>

namespace pyt::testbuild {

// Example: Aiken with open file "C:/t/Fizyka.Schemat_testu" gives "Aiken_Fizyka"; completeBaseName
// drops only the last suffix, so "a.b.txt" gives "a.b".
QString proposedExportName(ExportFormat format, const QString &openFile)
{
    if (openFile.isEmpty())
        return QStringLiteral("Test w formacie ") + formatName(format);
    return formatName(format) + QLatin1Char('_') + QFileInfo(openFile).completeBaseName();
}

bool BudujPlikMoodle(ExportFormat format, const ExportRun &run)
{
    CurrentTest &test = run.test;
    // Stored before the count is checked, so a row still being edited in the grid is counted.
    if (run.writerHost)
        run.writerHost->storeTaskRow();
    if (test.ilewGridzie() <= 0)
        throw UserError(QString::fromUtf8(exportmsg::kNoTasks));
    test.SprawdzIstnienie();
    // The export sets the versions up again from the bank: the changes of step 4 are asked
    // about before anything is touched, and "Nie" leaves the test as it is.
    TestVersions &tv = test.versions();
    // Asks only when some version change exists; the default is No, and any answer but Yes returns
    // before the test or dialogs are touched.
    if (tv.anyDone()
        && Prompter::current().show({QStringLiteral("Pytalnik"), QString::fromUtf8(exportmsg::kDropsKeyChanges),
                                     Icon::Warning, Yes | No, No, true})
               != Yes)
        return false;

    DialogState &save = run.dialogs.save;
    const QString setAside = run.dialogs.open.fileName;
    bool saved = false;
    // Runs on return and on throw; saved is set only after GenerujTest returns, so a throwing
    // generation shows no notice.
    const ScopeGuard restore([&] {
        save.fileName = setAside;
        if (saved)
            Prompter::current().notice(QString::fromUtf8(exportmsg::kSaved));
        test.host().WznowWidoki();
    });
    save.fileName = setAside;
    FileDialog d;
    d.mode = FileDialog::Save;
    d.caption = QString::fromUtf8(exportmsg::kDialogTitle);
    // Save folder first, then the open dialog's folder, then the stored PATH through inicjuj with
    // an empty folder.
    d.folder = !save.folder.isEmpty() ? save.folder : !run.dialogs.open.folder.isEmpty() ? run.dialogs.open.folder : run.inicjuj(QString());
    d.fileName = proposedExportName(format, setAside);
    switch (format) {
    case ExportFormat::Aiken:
        d.filter = filters::TextDocument;
        d.defaultSuffix = QStringLiteral("txt");
        break;
    case ExportFormat::Quizizz:
        d.filter = filters::CsvDocument;
        d.defaultSuffix = QStringLiteral("csv");
        break;
    case ExportFormat::MoodleXml:
        d.filter = QStringLiteral("Moodle XML(*.XML)");
        d.defaultSuffix = QStringLiteral("xml");
        break;
    case ExportFormat::Gift:
        d.filter = QStringLiteral("GIFT(*.TXT *.GIFT)");
        d.defaultSuffix = QStringLiteral("txt");
        break;
    }
    d.confirmOverwrite = true;
    const QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty())
        return false;
    save.folder = QFileInfo(file).path();
    save.fileName = file;
    // Cleared only after a file was chosen, so a cancelled dialog keeps the flags.
    tv.ResetujZnaczniki();  // given up above: no warning after the fact

    if (Prompter::current().show({QStringLiteral("Pytalnik"), QString::fromUtf8(exportmsg::kSortQuestion), Icon::Question, Yes | No, Yes, true})
        == Yes)
        tv.SortujAlfabetycznie();
    // Runs after the optional sort, so the keys passed to writeExport follow the final order.
    tv.InicjujPrzeplot_i_Klucz();
    ExportOutcome outcome;
    {
        // The waiting window closes before anything is said about the file.
        if (run.waiting)
            run.waiting(true);
        // Closes the waiting window even when writeExport throws, and before showExportMessages
        // shows anything.
        const ScopeGuard closeWaiting([&run] {
            if (run.waiting)
                run.waiting(false);
        });
        outcome = writeExport(run.transaction(), test.ids(), tv.Klucze(), format, file);
    }
    showExportMessages(outcome, format);
    // showExportMessages has already reported the failure; no key files are generated then.
    if (!outcome.saved)
        return false;
    TestWriter writer(test, run.transaction, run.dialogs, run.inicjuj, run.lists, run.writerHost);
    writer.GenerujTest(false);
    saved = true;
    return true;
}

}
