#pragma once
// Step 6 of the test builder: the current test turned into files. GenerujTest runs the checks in
// their order, asks where to write, removes the earlier files of that test name, writes the key
// files (KeyFiles.h) and the RTF documents of the versions (TestDocuments.h).
//
//   TestWriter w(test, source, TFrmBTest::dialogs(), inicjuj, keyListsOf(data), &window);
//   w.options.SpinWersji = 2;  w.options.SpinAutorskich = 1;
//   w.GenerujTest(true);       // documents and keys; false: only the keys an export needs
//
// Messages go through pyt::Prompter; a check that fails throws pyt::UserError with its text.
#include "KeyFiles.h"
#include "TestFileCommands.h"
#include "TestWriterHost.h"
#include <QHash>
#include <QDate>

namespace pyt::testbuild {

namespace writermsg {
inline const char *const kCaption = "Pytalnik";
inline const char *const kNoTasks = "Ten test nie zawiera zadań!";
inline const char *const kDuplicates =
    "Dublują się numery zadań!\nW tym przypadku test może być przygotowany tylko dla jednej wersji.";
inline const char *const kOcenix68 = "Uwaga! Przy liczbie dystraktorów > 5 program \"Ocenix\" ma ograniczenie do 68 zadań.";
inline const char *const kOcenix34 = "Uwaga! Przy liczbie dystraktorów > 8 program \"Ocenix\" ma ograniczenie do 34 zadań.";
inline const char *const kOcenix100 = "Uwaga! Program \"Ocenix\" ma ograniczenie do 100 zadań.";
inline const char *const kNoSchema = "Należy wybrać schemat wydruku";
inline const char *const kNotByType =
    "Uwaga! Zadania nie zostały uporządkowane wg typu.\nSchematy odpowiedzi nie zostaną umieszczone na wydrukach.\n"
    "Kontynuować?";
inline const char *const kEmptyFirstRow = "Brak zadań w teście";
inline const char *const kOrdersAgainstBank =
    "Uwaga! Wymieszanie odpowiedzi zastosowane w obecnym schemacie testu jest niezgodne z ustawieniami zadań w "
    "bazie.\nWygenerowany test będzie wadliwy i może służyć wyłącznie do celów próbnych.\nZastosuj polecenia: "
    "\"Anuluj zmiany rozkładu\", \"Wymieszaj odpowiedzi\" lub \"Wyrównanj rozkład werstraktorów\"\nKontynuować?";
inline const char *const kProgressCaption = "Zapisywanie plików testu";
inline const char *const kSaved = "Pliki testu zapisane";
inline const char *const kDatabaseError = "Błąd bazy danych";
inline const char *const kFolderError = "Nie można utworzyć folderu: ";
QString missingIntro(const QString &file);   // "Brak pliku wstępu o nazwie: " …
QString missingSecond(const QString &file);  // "Brak pliku o nazwie: " …
QString overwrite(const QString &file);      // "Plik o nazwie %s jest na dysku. Zastąpić nowym?"
}

// The test builder's choices for one run.
struct TestWriterOptions {
    int SpinWersji = 1;
    int SpinAutorskich = 0;
    bool Komentarze = false;        // "Komentarze w w. autorskiej"
    bool TrybSpecjalny = false;     // the presentation or the all-tasks listing is being written
    bool WejsciowkiA5 = false;      // A5 entry cards
    QDate DataDoPrezentacji;        // the presentation's date (invalid: none)
    bool InnyNizWord2016 = false;
    bool ZapiszPdf = false;         // "Zapisz również jako PDF": every document also as PDF in folder/PDF
    QString KonwerterPdf;           // the converter program (empty: LibreOffice found on PATH)
};

// The files of one generation for folder/name.ext: which plain files of earlier runs go first
// (only names this test writes: name_N.RTF, name_AUTOR_PTK.RTF, name_N_AUTOR.RTF in RTF, the plain
// key files of name in schemat_old) — "t" never touches "test_1.RTF".
bool isOwnDocument(const QString &fileName, const QString &name);
bool isOwnOldKey(const QString &fileName, const QString &name);

class TestWriter {
public:
    TestWriter(CurrentTest &test, TransactionSource transaction, TestDialogs &dialogs, InicjujDialog inicjuj,
               KeyLists lists, TestWriterHost *host = nullptr);

    TestWriterOptions options;
    // The file chosen beforehand (the command line): no save dialog is shown.
    QString presetPath;

    // True when the run went to its end ("Pliki testu zapisane" shown when files); false when a
    // question was answered No, the dialog was cancelled or "Przerwij" was pressed.
    bool GenerujTest(bool files);
    CurrentTest &test() { return m_test; }
    TestWriterHost &host() { return *m_host; }
    // The documents saved by the last run, in order.
    const QStringList &documents() const { return m_documents; }
    // The path the last run wrote to (empty when it stopped before the dialog).
    const QString &path() const { return m_path; }
    // The PDF files of the last run with ZapiszPdf, and what the split check found in them.
    const print::PdfResult &pdf() const { return m_pdf; }

private:
    void checks(bool files, std::optional<print::UstawieniaWydruku> &schema);
    bool answerOrdersAgainstBank();
    void checkFrontFiles(const print::UstawieniaWydruku &s) const;
    // The test's own documents and old-style key files now in the folder, each with its file's identity.
    QHash<QString, quint64> ownFiles(const QString &folder, const QString &name, bool files) const;
    // Removes those of them that were not written anew since.
    void removeUnreplaced(const QHash<QString, quint64> &before) const;
    bool writeFiles(bool files, const QString &path, const print::UstawieniaWydruku *schema);

    CurrentTest &m_test;
    TransactionSource m_transaction;
    TestDialogs &m_dialogs;
    InicjujDialog m_inicjuj;
    KeyLists m_lists;
    TestWriterHost m_noHost;
    TestWriterHost *m_host;
    QStringList m_documents;
    QString m_path;
    print::PdfResult m_pdf;
};

}
