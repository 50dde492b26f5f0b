#pragma once
// The test as a file for quiz platforms: the Aiken text format (Moodle), the Quizizz CSV, and
// Moodle XML and GIFT with formatting and pictures (their rules in exchange/).
// Tasks go in the order given (version 1 of the test), each with its variants in stored order and
// the key the test holds for it; answer shuffling plays no part.
//
//   ExportResult r = buildExport(tr, {17, 5}, {"B", "AC"}, ExportFormat::Aiken);
//   if (r.complete && writeExportFile(path, r.lines)) …
//   ZapiszEksport(tr, ids, keys, ExportFormat::Quizizz, path);   // both, with the closing notices
//
// Every multi-line text becomes one line with "-LFCR-" for each line break (paragraph or line
// break inside a paragraph). The file is UTF-8 with a byte-order mark, CR LF after every line,
// written to a temporary file that replaces the target only when complete.
#include <QList>
#include <QString>
#include <QStringList>

namespace fb { class Transaction; }

namespace pyt::testbuild {

enum class ExportFormat { Aiken, Quizizz, MoodleXml, Gift };
QString formatName(ExportFormat f);  // "Aiken", "Quizizz", "Moodle XML", "GIFT"

namespace exportmsg {
inline const char *const kNoTasks = "Ten test nie zawiera zadań!";
inline const char *const kDatabaseError = "Błąd bazy danych";
inline const char *const kWriteFailed = "Błąd zapisu pliku";
inline const char *const kSaved = "Plik zapisany";
inline const char *const kSortQuestion = "Posortować?";
inline const char *const kDropsKeyChanges =
    "Eksport zapisuje zadania z odpowiedziami w kolejności i z kluczami zapisanymi w bazie.\n"
    "Wszystkie zmiany mieszania/porządkowania jakich wcześniej dokonałeś w oknie: \"Bieżący test\" zostaną "
    "utracone.\nKontynuować?";
inline const char *const kWait = "Czekaj";
inline const char *const kDialogTitle = "Zapisywanie testu";
inline const char *const kPictureReminder = "***** Nie zapomnij o dodaniu ilustracji *****";
inline const char *const kLineBreak = "-LFCR-";
inline const char *const kMultiLine =
    "Wystąpiły zadania, w których teza lub warianty odpowiedzi składają się z więcej niż jednego wiersza.\n"
    "Jest to niezgodne ze specyfikacją formatu Aiken. Wszystkie znaki nowego wiersza zostały w zapisanym pliku "
    "zastąpione ciągiem:\n-LFCR-\nPo wykonaniu importu do platformy moodle, wszystkie takie ciągi należy zastąpić "
    "ponownie znakiem nowego wiersza.";
inline const char *const kSemicolons =
    "Wystąpiły zadania, w których tekście pojawił się średnik, co nie pozwoliłoby na prawidłowy eksport.\n"
    "Wszystkie znaki średnika zostały w zapisanym pliku zastąpione przecinkiem.";
// "Pominięto zadania, których nie można zapisać w tym formacie: nr 3, 9" and/or
// "Moodle uzna za poprawną tylko pierwszą literę klucza: nr 5" on a line of its own; empty when
// neither list has a task.
QString leftOutNotice(const QList<int> &skipped, const QList<int> &firstLetterOnly);
// "Format GIFT nie przenosi ilustracji; pominięto je w zadaniach nr 4, 8"
QString picturesLeftNotice(const QList<int> &ids);
}

struct ExportResult {
    QStringList lines;          // without line ends
    bool complete = false;      // every task and its type were found ("Błąd bazy danych" otherwise)
    bool multi = false;         // a text spanned several lines
    bool semi = false;          // a semicolon became a comma
    QList<int> skipped;         // tasks the platform cannot take, left out
    QList<int> firstLetterOnly; // Aiken: tasks whose key has several letters
    QList<int> picturesLeft;    // GIFT: tasks whose pictures the format cannot carry
    QByteArray bytes;           // Moodle XML and GIFT: the whole file (lines stay empty)
};

// The lines of the export. keys[i] is the key of ids[i] as the test holds it; when keys is not as
// long as ids, every task's stored KLUCZ is read instead.
ExportResult buildExport(fb::Transaction &tr, const QList<int> &ids, const QStringList &keys, ExportFormat format);

// The lines as UTF-8 with a byte-order mark and CR LF after each, through a temporary file renamed
// over path when complete. False when it could not be written (an existing file stays as it was).
bool writeExportFile(const QString &path, const QStringList &lines);

// The plain lines of a stored rich text (paragraphs and line breaks inside them); none for null.
QStringList plainLines(const QVariant &richText);

// The export built and written, and what the user is told of it afterwards.
struct ExportOutcome {
    ExportResult result;
    bool saved = false;
    QString path;   // the file written, named when it could not be
};
ExportOutcome writeExport(fb::Transaction &tr, const QList<int> &ids, const QStringList &keys, ExportFormat format,
                          const QString &path);
void showExportMessages(const ExportOutcome &outcome, ExportFormat format);

// ZapiszEksport: builds and writes the export, then shows through the prompter "Błąd bazy danych"
// or "Błąd zapisu pliku" when it failed, the "-LFCR-" notice (Aiken) or the semicolon notice
// (Quizizz) for what was met, and the notice of tasks left out. True when the file was written.
bool ZapiszEksport(fb::Transaction &tr, const QList<int> &ids, const QStringList &keys, ExportFormat format,
                   const QString &path);

}
