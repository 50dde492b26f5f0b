// The test builder's file commands and their dialogs.
#include "TestFileCommands.h"
#include "platform/FileFilters.h"
#include "KeyFiles.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include <QFileInfo>

namespace pyt::testbuild {

// Matches only at the end: "T.SCHEMAT_TESTU" matches, "a.Schemat_testu.txt" does not.
bool isKeyFileName(const QString &file)
{
    return file.endsWith(QStringLiteral(".Schemat_testu"), Qt::CaseInsensitive);
}

TestFileCommands::TestFileCommands(CurrentTest &test, TransactionSource transaction, TestDialogs &dialogs,
                                   InicjujDialog inicjuj, TestFileHost *host)
    : m_test(test), m_transaction(std::move(transaction)), m_dialogs(dialogs), m_inicjuj(std::move(inicjuj)), m_host(host)
{
}

// The preferred dialog's folder when set, else the other's; with both empty, the stored PATH (or
// its default) from inicjuj.
QString TestFileCommands::startFolder(const DialogState &preferred, const DialogState &other)
{
    if (preferred.folder.isEmpty() && other.folder.isEmpty())
        return m_inicjuj(QString());
    return preferred.folder.isEmpty() ? other.folder : preferred.folder;
}

void TestFileCommands::SpeedotworzClick()
{
    // Nothing changes when the user declines to lose the current test.
    if (!m_test.PotwierdzUtrate())
        return;
    // The readers' clearing must not ask again; a cancelled dialog leaves the flags as they were.
    const bool saved = m_test.TestZapisany();
    const bool keyChanges = m_test.versions().ZmianyNiezapisane();
    // The flags were read first because zrezygnowano changes them; they are restored only on
    // cancel.
    m_test.zrezygnowano();
    FileDialog d;
    d.mode = FileDialog::Open;
    d.caption = QString::fromUtf8(filemsg::kOpenCaption);
    d.filter = filters::TestOpen;
    d.folder = startFolder(m_dialogs.save, m_dialogs.open);
    // Kept even when the dialog is cancelled, so the next command starts there.
    m_dialogs.open.folder = d.folder;
    const QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty()) {
        m_test.setTestZapisany(saved);
        m_test.versions().setZmianyNiezapisane(keyChanges);
        return;
    }
    m_dialogs.open.fileName = file;
    m_dialogs.open.folder = QFileInfo(file).path();
    // Stores the chosen folder as PATH for later dialogs.
    m_inicjuj(m_dialogs.open.folder);
    TestFileReader reader(m_test, m_transaction, m_host);
    if (isKeyFileName(file)) {
        // The notice appears only when the key file was read successfully.
        if (reader.OtworzSchematTestu(file))
            Prompter::current().notice(QString::fromUtf8(filemsg::kKeyFileRead));
    } else {
        reader.OtworzWyborZadan(file);
    }
}

void TestFileCommands::SpeedDoplikuClick(SelectionSender sender)
{
    if (m_test.ilewGridzie() == 0)
        throw UserError(QString::fromUtf8(filemsg::kNoTasks));
    TestVersions &tv = m_test.versions();
    // The interleave and key are rebuilt only when not current, so a valid one written earlier is
    // kept.
    if (!tv.PrzeplotAktualny())
        tv.InicjujPrzeplot_i_Klucz();
    FileDialog d;
    d.mode = FileDialog::Save;
    d.caption = QString::fromUtf8(filemsg::kSelectionCaption);
    d.filter = filters::TextDocument;
    d.defaultSuffix = QStringLiteral("txt");
    d.folder = startFolder(m_dialogs.open, m_dialogs.save);
    const QFileInfo opened(m_dialogs.open.fileName);
    QString setAside;
    // T1 proposes the open file's base name with ".txt" (none without an open file).
    // ZapiszKonspekt proposes "Konspekt_" plus that base name, even when it is empty. ZapiszWybor
    // proposes the last saved name without its folder.
    switch (sender) {
    case SelectionSender::T1:
        d.fileName = m_dialogs.open.fileName.isEmpty() ? QString() : opened.completeBaseName() + QStringLiteral(".txt");
        break;
    case SelectionSender::ToolButZapiszKonspekt:
        d.fileName = QStringLiteral("Konspekt_") + opened.completeBaseName();
        // Set aside so that, after an outline is written, the last test file stays the opened one
        // and not the outline.
        setAside = m_dialogs.open.fileName;
        break;
    case SelectionSender::ToolButZapiszWybor:
        d.fileName = QFileInfo(m_dialogs.save.fileName).fileName();
        break;
    }
    const QString previousName = m_dialogs.save.fileName;
    const QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty())
        return;
    m_dialogs.save.folder = QFileInfo(file).path();
    m_inicjuj(m_dialogs.save.folder);
    // The second argument is true only for the outline.
    if (!saveLines(file, KeyFileWriter::selectionLines(m_test, sender == SelectionSender::ToolButZapiszKonspekt))) {
        // Nothing lost: the test stays unsaved and the last test file stays what it was.
        m_dialogs.save.fileName = previousName;
        Prompter::current().error(filemsg::saveFailed(file));
        return;
    }
    // Set only after a successful write; OstatniPlikTestu is what reopen reads later.
    m_test.setTestZapisany(true);
    m_dialogs.save.fileName = setAside.isEmpty() ? file : setAside;
    m_test.OstatniPlikTestu = m_dialogs.save.fileName;
}

QString TestFileCommands::WybierzPlikTestu(bool mixed, bool special)
{
    FileDialog d;
    d.mode = FileDialog::Save;
    d.caption = QString::fromUtf8(filemsg::kGenerationCaption);
    d.folder = startFolder(m_dialogs.open, m_dialogs.save);
    const QFileInfo current(m_dialogs.save.fileName);
    // Proposes the last saved name without folder and extension, or nothing.
    d.fileName = m_dialogs.save.fileName.isEmpty() ? QString() : current.completeBaseName();
    if (special) {
        d.filter = filters::RtfDocument;
        d.defaultSuffix = QStringLiteral("RTF");
    } else {
        d.defaultSuffix = QStringLiteral("Schemat_testu");
        d.filter = mixed ? filters::TestKey : filters::TestKeys;
    }
    QString filter;
    // The dialog fills filter with the filter the user picked; it decides the extension below.
    d.selectedFilter = &filter;
    QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty())
        return {};
    // Examples: mixed with "x.txt" becomes "x.txt.Schemat_testu". Not mixed, "x" becomes "x.txt"
    // under TestPlainKey and "x.Schemat_testu" otherwise; "x.txt" stays as typed. RTF names are
    // never changed.
    if (!special) {
        // A bare name takes the extension of the filter chosen.
        const QString suffix = QFileInfo(file).suffix();
        if (mixed && suffix != QLatin1String("Schemat_testu"))
            file += QStringLiteral(".Schemat_testu");
        else if (!mixed && suffix.isEmpty())
            file += filter == filters::TestPlainKey ? QStringLiteral(".txt") : QStringLiteral(".Schemat_testu");
    }
    m_dialogs.save.fileName = file;
    return file;
}

bool TestFileCommands::reopen()
{
    const QString file = m_test.OstatniPlikTestu;
    // A missing path or one that is not a regular file (such as a folder) returns false without
    // touching the test.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // The test is marked saved before the reader runs; the return value is the reader's own.
    m_test.setTestZapisany(true);
    TestFileReader reader(m_test, m_transaction, m_host);
    return isKeyFileName(file) ? reader.OtworzSchematTestu(file) : reader.OtworzWyborZadan(file);
}

}
