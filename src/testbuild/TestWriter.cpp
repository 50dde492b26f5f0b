// GenerujTest: the checks of step 6 and the files of one generation.
#include "TestWriter.h"
#include <sys/stat.h>
#include "TestDocuments.h"
#include "VersionsInternal.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

namespace pyt::testbuild {

QString writermsg::missingIntro(const QString &file)
{
    return QStringLiteral("Brak pliku wstępu o nazwie: ") + file + QStringLiteral(" zadeklarowanego w schemacie wydruku.");
}

QString writermsg::missingSecond(const QString &file)
{
    return QStringLiteral("Brak pliku o nazwie: ") + file + QStringLiteral(" zadeklarowanego w schemacie wydruku.");
}

QString writermsg::overwrite(const QString &file)
{
    return QStringLiteral("Plik o nazwie %1 jest na dysku. Zastąpić nowym?").arg(file);
}

namespace {

// The file a name stands for (its inode): a file written anew through a scratch file and a rename
// is another file; 0 when there is none.
quint64 fileIdentity(const QString &path)
{
    // A failed stat gives 0, so a file that is gone never matches a recorded identity.
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

}

bool isOwnDocument(const QString &fileName, const QString &name)
{
    // For name "Test", these match: "Test_3.rtf", "test_AUTOR_PTK.RTF", "Test_12_AUTOR.rtf".
    // "Test3.rtf" and "Test_x_3.RTF" do not. Both the prefix and the tail ignore case.
    static const QRegularExpression tail(QStringLiteral("^_(\\d+|AUTOR_PTK|\\d+_AUTOR)\\.RTF$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return fileName.startsWith(name, Qt::CaseInsensitive) && tail.match(fileName.mid(name.size())).hasMatch();
}

bool isOwnOldKey(const QString &fileName, const QString &name)
{
    // These two files count as the test's own whatever its name. Otherwise only name + ".TXT",
    // "_Klucz.TXT" or "_Klucz7.Ext" match, in any case, so "test_klucz.txt" counts for "Test".
    if (fileName.compare(QStringLiteral("Poziomy.txt"), Qt::CaseInsensitive) == 0
        || fileName.compare(QStringLiteral("Standardy.txt"), Qt::CaseInsensitive) == 0)
        return true;
    if (!fileName.startsWith(name, Qt::CaseInsensitive))
        return false;
    const QString rest = fileName.mid(name.size());
    for (const char *t : {".TXT", "_Klucz.TXT", "_Klucz7.Ext"})
        if (rest.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

// A question answered No: the run ends without a message.
struct Stopped {};

bool askPytalnik(const QString &text, Icon icon)
{
    Message m;
    m.caption = QString::fromUtf8(writermsg::kCaption);
    m.text = text;
    m.icon = icon;
    m.buttons = Yes | No;
    // Only Yes gives true; any other result of the prompter counts as No.
    return Prompter::current().show(m) == Yes;
}

}

// A null host is replaced by the built-in one, so calls through m_host need no null check.
TestWriter::TestWriter(CurrentTest &test, TransactionSource transaction, TestDialogs &dialogs, InicjujDialog inicjuj,
                       KeyLists lists, TestWriterHost *host)
    : m_test(test), m_transaction(std::move(transaction)), m_dialogs(dialogs), m_inicjuj(std::move(inicjuj)),
      m_lists(std::move(lists)), m_host(host ? host : &m_noHost)
{
}

// A task whose PRZEST_WAR is anything but 1 is fixed. The check is true as soon as a grid row
// holding such a task shows a changed order in any version.
bool TestWriter::answerOrdersAgainstBank()
{
    // Only the test's own tasks are read: a task whose answers may not be reordered must show
    // its stored order in every version.
    const int n = m_test.ilewGridzie();
    QStringList lines{QStringLiteral("SELECT ID, PRZEST_WAR, KLUCZ, NR_TYPU FROM ZADANIA WHERE ID IN (")};
    for (int r = 1; r <= n; ++r)
        lines << (r == 1 ? QString() : QStringLiteral(", ")) + QString::number(m_test.idNumber(r));
    lines << QStringLiteral(")");
    fb::Statement st(m_transaction(), lines.join(QLatin1Char('\n')));
    st.execute();
    QSet<int> fixed;
    while (st.next())
        if (toInt(st.value(1)) != 1)
            fixed.insert(toInt(st.value(0)));
    const TestVersions &tv = m_test.versions();
    for (int r = 1; r <= n; ++r)
        if (fixed.contains(m_test.idNumber(r)) && tv.ZmienionaKolejnosc(r))
            return true;
    return false;
}

void TestWriter::checks(bool files, std::optional<print::UstawieniaWydruku> &schema)
{
    // The row being edited is stored first, so every later check sees it. A UserError stops the
    // run with its message; Stopped stops it silently.
    m_host->storeTaskRow();                                               // 1
    const int n = m_test.ilewGridzie();
    if (n < 1)                                                            // 2
        throw UserError(QString::fromUtf8(writermsg::kNoTasks));
    if (m_test.SaDuplikaty() && m_test.LiczbaWersji > 1)                  // 3
        throw UserError(QString::fromUtf8(writermsg::kDuplicates));
    m_test.SprawdzIstnienie();                                            // 4
    const int m = m_test.MaksWariantow();                                 // 5
    // At most one of the first two warnings is shown, and the 100-task warning comes on its own.
    // Example: 9 variants and 70 tasks warn about 68 only; 9 variants and 50 tasks warn about 34.
    if (m > 5 && n > 68)
        Prompter::current().warning(QString::fromUtf8(writermsg::kOcenix68));
    else if (m > 8 && n > 34)
        Prompter::current().warning(QString::fromUtf8(writermsg::kOcenix34));
    if (n > 100)
        Prompter::current().warning(QString::fromUtf8(writermsg::kOcenix100));
    m_test.PrzerwijPostep = false;                                        // 6
    if (files) {                                                          // 7
        // A print schema is required only when documents are written. The by-type question comes
        // up only when the schema prints before the types and the tasks are not grouped.
        schema = m_host->printSchema();
        if (!schema)
            throw UserError(QString::fromUtf8(writermsg::kNoSchema));
        if (schema->DRUKSCHEMAT && schema->schemasBeforeTypes() && !m_test.versions().Pogrupowane()
            && !askPytalnik(QString::fromUtf8(writermsg::kNotByType), Icon::Warning))
            throw Stopped{};
    }
    if (m_test.id(1).trimmed().isEmpty())                                 // 8
        throw UserError(QString::fromUtf8(writermsg::kEmptyFirstRow));
    if (answerOrdersAgainstBank()                                         // 9
        && !askPytalnik(QString::fromUtf8(writermsg::kOrdersAgainstBank), Icon::Warning))
        throw Stopped{};
}

void TestWriter::checkFrontFiles(const print::UstawieniaWydruku &s) const
{
    // Found before anything is deleted or written, not halfway through the documents.
    if (!s.PLIKWSTEP.isEmpty() && !QFileInfo(s.PLIKWSTEP).isFile())
        throw UserError(writermsg::missingIntro(s.PLIKWSTEP));
    const QString second = s.PLIKNSTR.toString();
    if (!second.isEmpty() && !QFileInfo(second).isFile())
        throw UserError(writermsg::missingSecond(second));
}

QHash<QString, quint64> TestWriter::ownFiles(const QString &folder, const QString &name, bool files) const
{
    QHash<QString, quint64> found;
    // Each path found is stored with its inode, so removeUnreplaced can later tell whether the run
    // replaced it. Hidden files are included.
    auto collect = [&found](const QString &dir, const std::function<bool(const QString &)> &own) {
        for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden))
            if (own(f.fileName()))
                found.insert(f.filePath(), fileIdentity(f.filePath()));
    };
    // The RTF folder is only searched when documents are written; old keys are always collected.
    if (files)
        collect(folder + QStringLiteral("/RTF"), [&name](const QString &f) { return isOwnDocument(f, name); });
    collect(folder + QStringLiteral("/schemat_old"), [&name](const QString &f) { return isOwnOldKey(f, name); });
    return found;
}

void TestWriter::removeUnreplaced(const QHash<QString, quint64> &before) const
{
    // A file whose inode is unchanged was not replaced by this run and is removed. A file replaced
    // through a rename, or already gone, has another identity and stays.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (fileIdentity(it.key()) == it.value())
            QFile::remove(it.key());
}

bool TestWriter::GenerujTest(bool files)
{
    // The run's results are cleared first, so a run that stops early leaves no path or document
    // list from an earlier one.
    m_documents.clear();
    m_path.clear();
    try {
        std::optional<print::UstawieniaWydruku> schema;
        checks(files, schema);
        TestVersions &tv = m_test.versions();
        // The count becomes the larger of the two spins, e.g. 3 and 5 give 5. writeFiles sets it
        // again for each set of documents.
        m_test.LiczbaWersji = std::max(options.SpinWersji, options.SpinAutorskich);   // 10
        tv.ScalGrupy();
        m_host->WstrzymajWidoki();
        // The views resume on every way out of this block, a thrown error included.
        const ScopeGuard views([this] { m_host->WznowWidoki(); });

        // 11: the save dialog proposes the last test file's name.
        DialogState &save = m_dialogs.save;
        const DialogState &open = m_dialogs.open;
        // The open dialog's folder wins, then the save dialog's. Only when both are empty does
        // m_inicjuj supply one.
        save.folder = (open.folder.isEmpty() && save.folder.isEmpty()) ? m_inicjuj(QString())
                      : open.folder.isEmpty()                          ? save.folder
                                                                       : open.folder;
        const QString proposed = QFileInfo(m_test.OstatniPlikTestu).completeBaseName();
        const bool mixed = tv.CzyPomieszanoOdpowiedzi();                  // 12
        QString path;
        if (files && !presetPath.isEmpty()) {
            path = presetPath;
            // A test with shuffled answers needs the .Schemat_testu form outside special mode, so
            // "T" becomes "T.Schemat_testu" and "T.txt" becomes "T.txt.Schemat_testu". The suffix
            // is compared with case.
            if (mixed && !options.TrybSpecjalny && QFileInfo(path).suffix() != QLatin1String("Schemat_testu"))
                path += QStringLiteral(".Schemat_testu");
            save.fileName = path;
        } else if (files) {
            save.fileName = proposed;
            TestFileCommands commands(m_test, m_transaction, m_dialogs, m_inicjuj);
            path = commands.WybierzPlikTestu(mixed, options.TrybSpecjalny);
        } else {
            // Without a test file name the export's own name stands for the test.
            const QString name = proposed.isEmpty() ? QFileInfo(save.fileName).completeBaseName() : proposed;
            path = save.folder + QLatin1Char('/') + name + QStringLiteral(".txt");
        }
        // An empty path means the file choice was abandoned; the run ends with false and no
        // message.
        if (path.isEmpty())                                               // 13
            return false;
        m_path = path;
        m_test.OstatniPlikTestu = path;
        save.folder = QFileInfo(path).path();
        m_inicjuj(save.folder);
        // The front files are checked before writeFiles deletes or writes anything. In special
        // mode the schema's front files are not checked.
        if (files && !options.TrybSpecjalny)
            checkFrontFiles(*schema);
        return writeFiles(files, path, schema ? &*schema : nullptr);
    } catch (const Stopped &) {
        return false;
    }
}

bool TestWriter::writeFiles(bool files, const QString &path, const print::UstawieniaWydruku *schema)
{
    const QFileInfo info(path);                                           // 14
    const QString folder = info.path();
    const QString name = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // There is one progress step per document plus one: with 4 versions and 1 author's version, 6
    // steps; in special mode, 2.
    const int documents = (options.TrybSpecjalny ? 1 : options.SpinWersji + options.SpinAutorskich) + 1;
    m_host->PokazPostepDwa(QString::fromUtf8(writermsg::kProgressCaption), documents);
    const ScopeGuard progress([this] { m_host->closeProgress(); });

    const bool mixed = m_test.versions().CzyPomieszanoOdpowiedzi();
    // The previous run's files stay until this run has written its own, so a run that is killed
    // leaves each file either as it was or whole and new; those this run did not write go at the end.
    QHash<QString, quint64> previous;
    // In special mode no key files are written and previous stays empty, so no earlier file is
    // removed.
    if (!options.TrybSpecjalny) {                                         // 15
        previous = ownFiles(folder, name, files);
        if (files && !QDir().mkpath(folder + QStringLiteral("/RTF")))
            throw UserError(QString::fromUtf8(writermsg::kFolderError) + folder + QStringLiteral("/RTF"));
        KeyFileWriter writer(m_test, m_transaction, m_lists);
        // The old key format is written only when every answer is in stored order; shuffled
        // answers need the .Schemat_testu file instead.
        if (!mixed) {
            const QString old = folder + QStringLiteral("/schemat_old");
            if (!QDir().mkpath(old))
                throw UserError(QString::fromUtf8(writermsg::kFolderError) + old);
            ZapiszKluczStary(writer, old + QLatin1Char('/') + name, m_test.LiczbaWersji);
        }
        if (files) {
            if (ext == QLatin1String(".Schemat_testu"))
                ZapiszSchematTestu(writer, folder + QLatin1Char('/') + name + ext, m_test.LiczbaWersji,
                                   m_test.MaksWariantow());
            else
                ZapiszKluczStary(writer, folder + QLatin1Char('/') + name, m_test.LiczbaWersji);
        }
    }
    if (files) {                                                          // 16
        // LiczbaWersji is set before each ZapiszWersjeRTF call, first for the ordinary versions,
        // then for the author's versions. Special mode writes no author's versions and restores
        // the count to SpinWersji.
        const QString base = folder + (options.TrybSpecjalny ? QString() : QStringLiteral("/RTF")) + QLatin1Char('/') + name;
        TestDocuments docs(m_test, m_transaction, *schema, options, *m_host);
        bool going = true;
        if (options.SpinWersji > 0) {
            m_test.LiczbaWersji = options.SpinWersji;
            going = docs.ZapiszWersjeRTF(false, base, m_documents);
        }
        if (going && !options.TrybSpecjalny) {
            m_test.LiczbaWersji = options.SpinAutorskich;
            going = docs.ZapiszWersjeRTF(true, base, m_documents);
        }
        if (options.TrybSpecjalny)
            m_test.LiczbaWersji = options.SpinWersji;
        // Stopping here skips removeUnreplaced, so earlier files not yet replaced stay on disk.
        if (!going)
            return false;
    }
    removeUnreplaced(previous);
    // The progress window is closed before the messages below; the guard closes it again on exit.
    m_host->closeProgress();                                              // 17
    m_host->testWritten(m_dialogs.save.fileName.isEmpty() ? path : m_dialogs.save.fileName);
    m_test.setTestZapisany(true);
    QString pdfMessage;
    bool pdfTrouble = false;
    // The PDF step runs only after every RTF file is written and at least one document exists.
    // Missing, stopped, failed or split output turns the closing notice into a warning.
    if (files && options.ZapiszPdf && !m_documents.isEmpty()) {
        // The RTF files are all written: whatever happens to their PDF, they stay.
        const QString pdfFolder = folder + QStringLiteral("/PDF");
        const print::PdfExport pdf(print::PdfExport::findConverter(options.KonwerterPdf));
        m_pdf = m_host->convertToPdf(pdf, m_documents, pdfFolder);
        pdfMessage = print::pdfReport(m_pdf, pdfFolder, QFileInfo(m_documents.first()).path());
        pdfTrouble = m_pdf.missing || m_pdf.stopped || !m_pdf.error.isEmpty() || !m_pdf.splits.isEmpty();
    }
    if (files) {
        // Special mode writes no key files, so the changes count as unsaved there still.
        if (!options.TrybSpecjalny)
            m_test.versions().setZmianyNiezapisane(false);  // the key files hold them now
        if (pdfMessage.isEmpty())
            Prompter::current().notice(QString::fromUtf8(writermsg::kSaved));
        else if (pdfTrouble)
            Prompter::current().warning(QString::fromUtf8(writermsg::kSaved) + QStringLiteral("\n\n") + pdfMessage);
        else
            Prompter::current().notice(QString::fromUtf8(writermsg::kSaved) + QStringLiteral("\n\n") + pdfMessage);
        // schema is set whenever files is true, because checks throws without it.
        if (schema->AUTOWORD && !m_documents.isEmpty())
            m_host->openDocument(m_documents.first());
    }
    return true;
}

}
