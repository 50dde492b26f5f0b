#pragma once
// Small rules of the main window: the field separator of a data-file line, the bank files it
// accepts, and the texts of its questions and notices.
#include <QString>

namespace pyt {

// Tab, ";", ",", "." in that order: the first that occurs with at least one character after its
// first occurrence; a line feed when none does.
QChar szukajseparatora(const QString &line);

// A dropped or given file opens only when its extension is exactly ".FDB" (upper case).
bool isBankFileName(const QString &fileName);

namespace mainmsg {
inline const QString OpenOtherBank = QStringLiteral("Otworzyć inną bazę Pytalnik?\n");
inline const QString CloseProgram = QStringLiteral("Zakończyć pracę programu?");
// Before the database's own text: the final commit of a bank failed, and the bank stays open.
inline const QString BankNotClosed = QStringLiteral("Nie udało się zapisać ostatnich zmian w bazie. Baza pozostaje otwarta.\n");
inline const QString CleanupQuestion = QStringLiteral(
    "Zostanie sprawdzona treść zadań objętych selekcją.\n"
    "Wszystkie spacje lub puste wiersze przed lub po treści pytań i wariantów odpowiedzi zostaną usunięte.\n"
    "Ta operacja zajmie dużo czasu - nie ma sensu wykonywać jej zawsze na wszystkich zadaniach. Zastosuj selekcję daty!\n"
    "Ta operacja jest nieodwracalna - wykonaj dodatkowy backup bazy danych!\n"
    "Kontynuować?");
inline const QString CleanupProgress = QStringLiteral("Trwa poprawianie treści zadań. Proszę czekać.");
// A show-task request whose text is not a task number.
QString notATaskNumber(const QString &text);
}

}
