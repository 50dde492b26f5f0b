#pragma once
// The statistics import (SpeedstatystClick): a scored test's statistics file becomes one usage-
// history entry per line. The run asks for the file, the date of use, the separator and the tag,
// checks the whole file, then takes the lines one by one through the host's history window until
// the user answers "Wszystkie", and at the end stores every accepted entry in one transaction.
//
//   StatImportWindows host(data, parent);                  // the windows (pytalnik_ui)
//   StatImport imp(data.database(), data.session(), host);
//   imp.SpeedstatystClick();                               // or imp.run(path) without the dialog
//   connect host's hooks to the task editor by overriding them (see StatImportHost)
//
// The command-line tool drives the same run with a host that answers from its options.
#include "StatFile.h"
#include "StatImportHost.h"

namespace pyt::bank {
class BankDatabase;
struct BankSession;
}

namespace pyt::import {

namespace importmsg {
inline const char *const kFileCaption = "Wskaż plik ze statystyką testu";
inline const char *const kDateCaption = "Wskaż datę użycia zadań";
inline const char *const kTagCaption = "Wskaż literę/litery TAGu historii";
inline const char *const kTagPrompt = "Jaki wydział: *, A, F, L, S";
inline const char *const kProgress = "Wczytywanie danych. Proszę czekać.";
inline const char *const kNothingRead = "Nie udało się wczytać danych statystycznych.";
QString openFailed(const QString &path);  // "Wystąpił błąd podczas próby otwarcia pliku:\n" + path
QString missingTask(int id);              // "Brak w bazie zadania o numerze: …"
QString done(int count);                  // "Wczytano dane statystyczne " + count + " zadań."
}

// The tag of the new entries from the tag prompt: one letter, upper-cased; "*" or nothing for no
// tag; a cancelled prompt gives "L"; anything else is asked again.
QString askTagLetter(Prompter &prompter);

struct StatImportResult {
    int counted = 0;          // lines counted (answered Tak or Nie, or taken by "Wszystkie")
    int stored = 0;           // entries written
    bool failed = false;      // refused file or database error: nothing stored
    QList<int> skippedLines;  // lines of tasks missing from the bank, skipped
};

// The closing message: "Wczytano dane statystyczne N zadań." or, when nothing was read or stored,
// "Nie udało się wczytać danych statystycznych.".
bool importSucceeded(const StatImportResult &r);
QString closingMessage(const StatImportResult &r);

class StatImport {
public:
    StatImport(bank::BankDatabase &db, bank::BankSession &session, StatImportHost &host);

    // Step 1, the open dialog (starting in folder), then run().
    StatImportResult SpeedstatystClick(const QString &folder = {});
    // Steps 2 to 9 on the file at path, ending with the closing message.
    StatImportResult run(const QString &path);
    // The same without the closing message (the command-line tool prints its own).
    StatImportResult importFile(const QString &path);

private:
    bank::BankDatabase &m_db;
    bank::BankSession &m_session;
    StatImportHost &m_host;
};

}
