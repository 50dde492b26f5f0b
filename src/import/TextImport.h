#pragma once
// The text import of tasks without its window: reading the file, cleaning blanks and tabs, the
// analysis of how many lines make a task, the confirmation of that structure, the removal of
// question numbers and variant markers, and each task taken out as a value (question, variants,
// key) for the task editor or the command-line tool to store.
//
//   TextImport imp;
//   imp.lines = readImportFile(path).lines;
//   imp.cleanBlanks();                 // "Usuń puste miejsca"
//   TextAnalysis a = imp.analyse();    // ZadaniaWPliku, the proposed SpinWar, warnings
//   imp.variants = a.variants.value_or(imp.variants);
//   if (imp.PotwierdzStrukture()) imp.UsunNumery();
//   for (int at = 0; at < imp.lines.size();) { ImportedTask t = imp.PobierzZadanie(at); at = t.next; … }
#include <QString>
#include <QStringList>
#include <optional>

namespace pyt::import {

namespace textmsg {
inline const char *const kCaption = "Wprowadzanie z pliku nowych zadań do bazy";
inline const char *const kNoFile = "Brak pliku na dysku.";
inline const char *const kNoAnswerLine = "UWAGA!\nNie znaleziono wiersza poprawnej odpowiedzi. (Format \"AIKEN\")";
inline const char *const kNoAnswerSomewhere =
    "UWAGA!\nConajmniej w jednym zadaniu nie znaleziono wiersza poprawnej odpowiedzi. (Format \"AIKEN\")";
inline const char *const kNotRecognised = "Nie rozpoznano budowy pliku – ustaw liczbę wierszy ręcznie.";
inline const char *const kMissingText = "Brakuje tekstu do wczytania wszystkich wariantów odpowiedzi";
inline const char *const kSaveFailed = "Błąd zapisu pliku";
// "W wierszu nr " + line (from 1) + " oczekiwano wyrażenia: ANSWER:"
QString expectedAnswer(int lineFrom1);
// The confirmation's text; matches tells which of its two endings it has.
QString structure(int tasks, int h, int v, bool aiken, int lines, bool *matches = nullptr);
}

// The file's text as lines: a byte-order mark (UTF-8, UTF-16) decides; without one the text is
// UTF-8 when it is valid UTF-8, else Windows-1250. error is set when it cannot be read or is empty.
struct ImportFile {
    QStringList lines;
    QString error;
};
ImportFile readImportFile(const QString &path);
QString decodeImportText(const QByteArray &bytes);
QStringList splitLines(const QString &text);

// PrefiksNumeruPytania: after leading separators, one to four digits and then separators (a blank
// among them, or followed by no digit), with text after them: «12. », «3) », «(4) ». Empty for
// «Ile?», «W 1410 roku», «2+2=?», «12345. Tekst».
QString PrefiksNumeruPytania(const QString &line);
// PrefiksWariantu: one letter or up to two digits at the line's start, optionally in "( )", then
// ".", ")" or ":" (not after ")") and the blanks after it: «A. », «b) », «(A) », «10: ». Empty for
// «Na pewno tak».
QString PrefiksWariantu(const QString &line);
bool isSeparator(QChar c);

struct TextAnalysis {
    int tasks = 0;                  // ZadaniaWPliku
    std::optional<int> variants;    // the SpinWar proposed; none when the structure was not recognised
    QStringList warnings;           // to show, in order
};

struct ImportedTask {
    QString question;       // question lines joined by "\n"
    QStringList variants;   // one per variant line
    QString key;            // the text after "ANSWER:", trimmed (empty when none)
    bool hasAnswerLine = false;
    bool complete = true;   // false when the text ended inside the task
    int first = 0;          // index of its first line
    int next = 0;           // KolejnyNumer: the first line of the next task
};

class TextImport {
public:
    QStringList lines;
    int questionLines = 1;  // WierszePytania (SpinWiersz)
    int variants = 1;       // WariantyPytania (SpinWar)
    bool aiken = false;     // CheckAiken
    bool questionsOnly = false;  // Radio1234
    int tasksInFile = 0;    // ZadaniaWPliku

    void tabsToSpaces();
    void cleanBlanks();  // the lines only
    // PoliczZadania, with its warning when asked for the answer line.
    int PoliczZadania(QStringList *warnings = nullptr) const;
    // The analysis after cleaning; sets tasksInFile.
    TextAnalysis analyse();
    // PotwierdzStrukture: tasksInFile set again from the lines; asks through the prompter. False on No.
    bool PotwierdzStrukture();
    // The same without the question: tasksInFile set, the text of the question returned.
    QString structureText(bool *matches = nullptr);
    // UsunNumery after a confirmed structure: question numbers and variant markers removed. The
    // message for a missing answer line (nothing after it changed), or empty.
    QString UsunNumery();
    int lineLength() const { return questionLines + (questionsOnly ? 0 : variants) + (aiken ? 1 : 0); }
    ImportedTask PobierzZadanie(int first) const;
};

}
