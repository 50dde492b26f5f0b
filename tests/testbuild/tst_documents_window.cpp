// Step 6 from the window "Bieżący test" offscreen: "Wygeneruj pliki testu" end to end, the
// special outputs' questions (Ctrl+Shift and the left mouse button), the summary window and the
// print schema's preview of the test's first two tasks.
#include "CurrentTestFixture.h"
#include "rtf/Reader.h"
#include "testbuild/FBTest.h"
#include "testbuild/FPostep.h"
#include "testbuild/FPodsumowanie.h"
#include "testbuild/TestSummary.h"
#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QToolButton>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

// Host for the window whose answers each test sets. `schema` decides whether generation goes
// ahead, `opened` collects every path passed to openDocument, `date` is what the calendar returns
// (nullopt means cancelled), and `hook` keeps the preview callback the window hands over when the
// schema window is asked for.
struct Builder : TestBuilderHost {
    std::optional<print::UstawieniaWydruku> schema;
    QStringList opened;
    std::optional<QDate> date;
    PreviewHook hook;
    std::optional<print::UstawieniaWydruku> printSchema() override { return schema; }
    void openSchemaWindow(const PreviewHook &h) override { hook = h; }
    void openDocument(const QString &path) override { opened << path; }
    std::optional<QDate> chooseDate(const QDate &) override { return date; }
    // An empty folder gives the system temp path, and any given folder gives an empty string.
    QString InicjujDialog(const QString &folder) override { return folder.isEmpty() ? QDir::tempPath() : QString(); }
};

// Returns the RTF file's plain text through the rtf reader, or an empty string when the file
// cannot be opened, so the contains() checks on a missing document simply fail.
QString textOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? rtf::plainText(f.readAll()) : QString();
}

}

// Every slot shares one temporary folder, one bank of five tasks and one Builder; cleanup closes
// the window and resets the Builder so each slot starts from the same state.
class TstDocumentsWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    cttest::Bank m_bank;
    Builder m_builder;

    // Opens the current-test window over the shared bank with the given tasks, added one
    // DodajZadania call per id so the list order is the order of addition. The test is marked
    // saved before Wyczysc, as every clear and close in this file does.
    TFrmBTest *openWindow(const QList<int> &ids)
    {
        TFrmBTest *w = TFrmBTest::open(m_bank.d(), nullptr, &m_builder);
        w->test().setTestZapisany(true);
        w->test().Wyczysc();
        w->test().ZalozonaLiczba = kMaxTasks;
        for (int id : ids)
            w->test().DodajZadania({id});
        // The interleave and key are set up only after the tasks are in. writerOptions is emptied
        // so a converter path or entry-card flag set by an earlier slot does not carry over.
        w->test().versions().InicjujPrzeplot_i_Klucz();
        w->writerOptions = {};
        w->show();
        return w;
    }
    // Creates the folder under the temporary directory, with any missing parents such as
    // "special/…", and returns its path; an existing folder is fine.
    QString folder(const QString &name)
    {
        const QString f = m_dir.filePath(name);
        QDir().mkpath(f);
        return f;
    }

private Q_SLOTS:
    // Home is moved into the temporary folder and QStandardPaths runs in test mode, so remembered
    // settings stay out of the user's own. The bank gets tasks 1 to 5, each "Pytanie n" with key
    // "B", and a default print schema is set so generation can proceed.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testsupport::isolateHome(m_dir);
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_bank.make(m_dir.filePath(QStringLiteral("docs.FDB"))));
        for (int id = 1; id <= 5; ++id)
            m_bank.task(id, 0, QStringLiteral("Pytanie %1").arg(id), QStringLiteral("B"));
        m_builder.schema = print::UstawieniaWydruku{};
    }
    // A window left open by a failed slot is marked saved and closed under a prompter that absorbs
    // any question. QTRY waits until the QPointer goes null, which means the window is actually
    // deleted, before the Builder's schema, opened list and remembered value are reset to 0.
    void cleanup()
    {
        if (QPointer<TFrmBTest> w = TFrmBTest::current()) {
            ScriptedPrompter quiet;
            w->test().setTestZapisany(true);
            w->close();
            QTRY_VERIFY(!w);
        }
        m_builder.schema = print::UstawieniaWydruku{};
        m_builder.opened.clear();
        m_builder.setUstawBTest(0);
    }

    void speedPliki();
    void pdfBesideTheDocuments();
    void pdfWithoutConverter();
    void plainFilterBareName();
    void noSchemaWindow();
    void specialQuestions_data();
    void specialQuestions();
    void summaryWindow();
    void schemaPreview();
};

// Three tasks, two versions and one author's version give four RTF files, built from the base name
// of the chosen file, in a sibling RTF folder. Exactly one save dialog and one closing message
// appear.
void TstDocumentsWindow::speedPliki()
{
    ScriptedPrompter prompter;
    TFrmBTest *w = openWindow({1, 2, 3});
    w->SpinWersji->setValue(2);
    w->SpinAutorskich->setValue(1);
    // With AUTOWORD set to 1, the first document is handed to openDocument afterwards, as checked
    // below.
    m_builder.schema->AUTOWORD = 1;
    // "gen/Kartkowka.Schemat_testu" yields "gen/RTF/Kartkowka_1.RTF" and so on: the base name
    // without its extension prefixes every document.
    const QString out = folder(QStringLiteral("gen")) + QStringLiteral("/Kartkowka.Schemat_testu");
    prompter.answerFile(out);
    w->SpeedPliki->click();
    QCOMPARE(prompter.texts(), QStringList{"Pliki testu zapisane"});
    QCOMPARE(prompter.dialogs.size(), 1);
    QCOMPARE(prompter.dialogs.first().caption, QStringLiteral("Zapisywanie testu"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Bieżący test: ") + out);
    QVERIFY(w->test().TestZapisany());
    // The chosen file becomes the window title, marks the test saved and is remembered as the last
    // test file.
    QCOMPARE(TFrmBTest::OstatniPlikTestu(), out);
    const QString rtfFolder = m_dir.filePath(QStringLiteral("gen/RTF/"));
    // Each version gives base_N, the author's file gives base_AUTOR_PTK, and each author's version
    // gives base_N_AUTOR.
    for (const char *n : {"Kartkowka_1.RTF", "Kartkowka_2.RTF", "Kartkowka_AUTOR_PTK.RTF", "Kartkowka_1_AUTOR.RTF"})
        QVERIFY2(QFile::exists(rtfFolder + QLatin1String(n)), n);
    QVERIFY(textOf(rtfFolder + QStringLiteral("Kartkowka_AUTOR_PTK.RTF")).contains(QStringLiteral("B<*1>")));
    QVERIFY(textOf(rtfFolder + QStringLiteral("Kartkowka_1.RTF")).contains(QStringLiteral("Pytanie 2")));
    // The page setup was asked for: the first document opens in the desktop's program.
    QCOMPARE(m_builder.opened, QStringList{rtfFolder + QStringLiteral("Kartkowka_1.RTF")});
    // The progress window is gone once generation returns.
    QVERIFY(!w->FrmPostep);
}

// "Zapisz również jako PDF": the box remembered, LibreOffice's PDF of every document beside the
// RTF folder with the split check said; a converter that is not there keeps the RTF and says so.
void TstDocumentsWindow::pdfBesideTheDocuments()
{
    ScriptedPrompter prompter;
    // Starting from 0, clicking the box stores 16 in the remembered value; pdfWithoutConverter
    // relies on 16 bringing the box back checked.
    m_builder.setUstawBTest(0);
    TFrmBTest *w = openWindow({1, 2, 3});
    QVERIFY(!w->CheckPdf->isChecked());
    w->CheckPdf->click();
    QCOMPARE(m_builder.UstawBTest(), 16);
    w->SpinWersji->setValue(2);
    w->SpinAutorskich->setValue(0);
    m_builder.schema->AUTOWORD = 1;
    m_builder.schema->ORIENT = 33;  // A5
    prompter.answerFile(folder(QStringLiteral("pdf")) + QStringLiteral("/Spr.Schemat_testu"));
    w->SpeedPliki->click();
    // The PDFs go to a PDF folder beside the RTF folder, and the closing message names that folder
    // and the page-split result.
    const QString pdfFolder = m_dir.filePath(QStringLiteral("pdf/PDF"));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Pliki testu zapisane\n\nPliki PDF zapisano w folderze: ") + pdfFolder
                                           + QStringLiteral("\nŻadne zadanie nie jest podzielone między strony lub kolumny.")});
    for (const char *n : {"Spr_1", "Spr_2", "Spr_AUTOR_PTK"}) {
        const QString pdf = pdfFolder + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".pdf");
        QProcess text;
        // pdftotext writes to standard output when given "-", so each PDF's text is read straight
        // from the process.
        text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        QVERIFY2(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Pytanie 3")), n);
    }
    QVERIFY(!w->FrmPostep);
}

void TstDocumentsWindow::pdfWithoutConverter()
{
    // The box comes back checked; without the converter the documents are there all the same.
    ScriptedPrompter again;
    // Setting 16 before the window opens makes the box start checked without a click.
    m_builder.setUstawBTest(16);
    m_builder.schema->AUTOWORD = 1;
    TFrmBTest *w = openWindow({1, 2});
    QVERIFY(w->CheckPdf->isChecked());
    // The converter path names a file that does not exist, so the PDF step fails after the RTF
    // files are written.
    w->writerOptions.KonwerterPdf = m_dir.filePath(QStringLiteral("nie-ma/soffice"));
    again.answerFile(folder(QStringLiteral("bez")) + QStringLiteral("/Spr.Schemat_testu"));
    w->SpeedPliki->click();
    const QString rtfFolder = m_dir.filePath(QStringLiteral("bez/RTF"));
    QCOMPARE(again.texts(), QStringList{QStringLiteral("Pliki testu zapisane\n\nPliki PDF nie zostały utworzone: Nie znaleziono "
                                                       "programu LibreOffice (soffice).\nPliki RTF zapisano w folderze: ")
                                        + rtfFolder});
    QVERIFY(QFileInfo(rtfFolder + QStringLiteral("/Spr_1.RTF")).size() > 0);
    // Passes whether the PDF folder was never created or was left empty.
    QVERIFY(!QDir(m_dir.filePath(QStringLiteral("bez/PDF"))).exists() || QDir(m_dir.filePath(QStringLiteral("bez/PDF"))).isEmpty());
}

// A name typed without an extension under the filter "Wybór zadań / przeplot (*.txt)" gets the
// plain key files, not the complete one.
void TstDocumentsWindow::plainFilterBareName()
{
    ScriptedPrompter prompter;
    TFrmBTest *w = openWindow({1, 2, 3});
    const QString dir = folder(QStringLiteral("plain"));
    // The bare name "t" with the plain filter yields t.TXT, t_Klucz.TXT, t_Klucz7.Ext and
    // RTF/t_1.RTF, but no schema file. The remembered test file is "t.txt" with a lowercase
    // extension.
    prompter.answerFile(dir + QStringLiteral("/t"), QStringLiteral("Wybór zadań / przeplot (*.txt)"));
    w->SpeedPliki->click();
    QCOMPARE(prompter.texts(), QStringList{"Pliki testu zapisane"});
    for (const char *n : {"t.TXT", "t_Klucz.TXT", "t_Klucz7.Ext", "RTF/t_1.RTF"})
        QVERIFY2(QFile::exists(dir + QLatin1Char('/') + QLatin1String(n)), n);
    QVERIFY(!QFile::exists(dir + QStringLiteral("/t.Schemat_testu")));
    QCOMPARE(TFrmBTest::OstatniPlikTestu(), dir + QStringLiteral("/t.txt"));
}

void TstDocumentsWindow::noSchemaWindow()
{
    ScriptedPrompter prompter;
    TFrmBTest *w = openWindow({1, 2});
    // Without a print schema, generation stops with one message before any file dialog.
    m_builder.schema.reset();
    w->SpeedPliki->click();
    QCOMPARE(prompter.texts(), QStringList{"Należy wybrać schemat wydruku"});
    QCOMPARE(prompter.dialogs.size(), 0);
}

// The questions come in the order PowerPoint, all tasks, then entry cards; answering Yes to one
// skips those after it. Answers run out where a row's flow ends.
void TstDocumentsWindow::specialQuestions_data()
{
    QTest::addColumn<QList<Button>>("answers");
    QTest::addColumn<QString>("typed");         // the sort line of the listing
    QTest::addColumn<int>("dayOffset");         // the calendar's day from today; 99: cancelled
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("files");

    const QString pp = QStringLiteral("Plik do PowerPointa?");
    const QString all = QStringLiteral("Wszystkie zadania do RTF?");
    const QString cards = QStringLiteral("Wejściówki na A5?");
    using L = QList<Button>;
    // Three Nos end the command silently, with no files.
    QTest::newRow("all No") << L{No, No, No} << QString() << 0 << QStringList{pp, all, cards} << QStringList{};
    // Yes to entry cards gives one version file and the author's file, and sets WejsciowkiA5.
    QTest::newRow("entry cards") << L{No, No, Yes} << QString() << 0
                                 << QStringList{pp, all, cards, "Pliki testu zapisane"}
                                 << QStringList{"RTF/w_1.RTF", "RTF/w_AUTOR_PTK.RTF"};
    // The presentation path asks about Word 2016 and then the calendar. A date one day ahead is
    // refused with a message and writes nothing.
    QTest::newRow("presentation, a future date") << L{Yes, No} << QString() << 1
                                                 << QStringList{pp, "Word 2016?", "Nie można wprowadzić przyszłej daty"}
                                                 << QStringList{};
    // A calendar returning nullopt ends the command with no message after the Word question.
    QTest::newRow("presentation, calendar cancelled") << L{Yes, Yes} << QString() << 99 << QStringList{pp, "Word 2016?"}
                                                      << QStringList{};
    // Yes to all tasks asks for a sort line; a valid one writes a single w.RTF of the whole
    // selection in that order.
    QTest::newRow("all tasks, typed order") << L{No, Yes} << "ORDER BY X.ID DESC" << 0
                                            << QStringList{pp, all, "Pliki testu zapisane"} << QStringList{"w.RTF"};
    // A sort line carrying a second statement is refused with a message, and no file is written.
    QTest::newRow("all tasks, order refused") << L{No, Yes} << "ORDER BY X.ID; delete from ZADANIA" << 0
                                              << QStringList{pp, all, "Nieprawidłowy porządek sortowania"} << QStringList{};
}

void TstDocumentsWindow::specialQuestions()
{
    QFETCH(QList<Button>, answers);
    QFETCH(QString, typed);
    QFETCH(int, dayOffset);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, files);

    ScriptedPrompter prompter;
    m_bank.select();
    TFrmBTest *w = openWindow({1, 2, 3});
    w->SpinWersji->setValue(1);
    w->SpinAutorskich->setValue(0);
    for (Button b : answers)
        prompter.answer(b);
    if (!typed.isEmpty())
        prompter.answerInput(typed);
    // 99 makes the calendar report cancellation; any other offset is added to today's date.
    m_builder.date = dayOffset == 99 ? std::nullopt : std::optional<QDate>(QDate::currentDate().addDays(dayOffset));
    // Each row gets its own folder, with spaces in the tag turned into underscores: "all No"
    // becomes "special/all_No".
    const QString f = folder(QStringLiteral("special/") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    // The all-tasks listing is saved as one RTF, so the dialog answers w.RTF when a sort line is
    // typed, and the schema file name otherwise.
    prompter.answerFile(f + (typed.isEmpty() ? QStringLiteral("/w.Schemat_testu") : QStringLiteral("/w.RTF")));
    // The special questions appear only when the button is pressed with Ctrl+Shift held, so press
    // and release are sent by hand instead of click().
    QTest::mousePress(w->SpeedPliki, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mouseRelease(w->SpeedPliki, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    // QTRY is used because the questions may still be arriving after the release returns.
    QTRY_COMPARE(prompter.texts(), texts);
    // Every Yes/No question must carry the caption "Pytalnik".
    for (const Message &m : prompter.shown)
        if (m.buttons == (Yes | No))
            QCOMPARE(m.caption, QStringLiteral("Pytalnik"));
    QStringList found;
    QDirIterator it(f, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(f).relativeFilePath(it.next());
    // Only RTF files are compared, as paths relative to the row's folder and sorted, so other
    // outputs in the folder do not matter.
    found.removeIf([](const QString &p) { return !p.endsWith(QLatin1String(".RTF")); });
    found.sort();
    QCOMPARE(found, files);
    QCOMPARE(w->writerOptions.WejsciowkiA5, answers == QList<Button>({No, No, Yes}));
    // Only the "all tasks, typed order" row gets here. With DESC, task 5, which is not in the
    // test, comes before task 1, so the listing covers the bank's selection and not just the test.
    if (!typed.isEmpty() && !files.isEmpty()) {
        QCOMPARE(prompter.inputPrompts, QStringList{"Zmiana"});
        const QString t = textOf(f + QStringLiteral("/w.RTF"));
        // Every task of the selection, in the order typed.
        QVERIFY(t.indexOf(QStringLiteral("Pytanie 5")) < t.indexOf(QStringLiteral("Pytanie 1")));
        QVERIFY(t.contains(QStringLiteral("B<3>")));
    }
}

void TstDocumentsWindow::summaryWindow()
{
    ScriptedPrompter prompter;
    // The expected lines come from podsumowanieTestu over the same ids, so the window must show
    // that function's result line for line.
    TFrmBTest *w = openWindow({1, 2, 4});
    w->ToolButton9->trigger();
    QVERIFY(w->FrmPodsumowanie);
    auto *s = qobject_cast<TFrmPodsumowanie *>(w->FrmPodsumowanie.data());
    QCOMPARE(s->windowTitle(), QStringLiteral("Podsumowanie bieżącego testu"));
    const QStringList expected = podsumowanieTestu(m_bank.db().transaction(), {1, 2, 4}, QString(), QString());
    QCOMPARE(s->Memo1->toPlainText().split(QLatin1Char('\n')), expected);
    QVERIFY(expected.contains(QStringLiteral("3 zadania\tnieużywanych")));
    QCOMPARE(expected.last(), QStringLiteral("****************"));
    QCOMPARE(expected.at(expected.size() - 2), QStringLiteral("W teście nie ma zadań z przypisaną grupą"));
    // The cursor is checked at position 0 so the memo opens scrolled to its first line.
    QCOMPARE(s->Memo1->textCursor().position(), 0);
    // A screenshot is saved only when PYTALNIK_SCREENSHOT_DIR is set; the window is then resized
    // back to its size hint.
    if (const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR"); !shots.isEmpty()) {
        s->resize(440, 560);
        QVERIFY(s->grab().save(shots + QStringLiteral("/test-summary.png")));
        s->resize(s->sizeHint());
    }
    // A second press replaces the window; an empty test opens none.
    QPointer<QWidget> first = w->FrmPodsumowanie;
    w->ToolButton9->trigger();
    // The first summary window is deleted, not just hidden, since its QPointer goes null.
    QVERIFY(!first);
    QVERIFY(w->FrmPodsumowanie);
    w->test().setTestZapisany(true);
    w->test().Wyczysc();
    w->ToolButton9->trigger();
    // After the test is emptied, the button opens no window and shows no message.
    QVERIFY(!w->FrmPodsumowanie);
    QCOMPARE(prompter.texts(), QStringList{});
}

void TstDocumentsWindow::schemaPreview()
{
    ScriptedPrompter prompter;
    // The tasks are added in the order 4, 2, 3. The preview must number exactly two of them,
    // starting with 2 or 4, and leave task 3 out.
    TFrmBTest *w = openWindow({4, 2, 3});
    w->SpeedSchemat->click();
    QVERIFY(m_builder.hook);
    rtf::Document preview;
    // The hook fills the given document and returns true when it drew the test's tasks.
    QVERIFY(m_builder.hook(preview, print::UstawieniaWydruku{}));
    const QString t = preview.plainText();
    QVERIFY2(t.startsWith(QStringLiteral("1 Pytanie 2")) || t.startsWith(QStringLiteral("1 Pytanie 4")), qPrintable(t));
    QVERIFY(t.contains(QStringLiteral("2 Pytanie")));
    QVERIFY(!t.contains(QStringLiteral("Pytanie 3")));
    // A test of one task leaves the window its samples.
    w->test().setTestZapisany(true);
    w->test().Wyczysc();
    w->test().DodajZadania({1});
    // With a single task, the hook returns false and leaves the schema window its own samples.
    QVERIFY(!m_builder.hook(preview, print::UstawieniaWydruku{}));
    // The test builder gone, the hook draws nothing.
    const auto hook = m_builder.hook;
    w->test().setTestZapisany(true);
    w->close();
    QTRY_VERIFY(!TFrmBTest::current());
    QVERIFY(!hook(preview, print::UstawieniaWydruku{}));
}

QTEST_MAIN(TstDocumentsWindow)
#include "tst_documents_window.moc"
