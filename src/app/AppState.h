#pragma once
// The process-wide state: one instance, created before any window, read and written by every
// subsystem through appState().
#include "app/WindowGeometry.h"
#include <QString>

namespace pyt {

inline const QString ApplicationTitle = QStringLiteral("Pytalnik Mini 4");

struct AppState {
    // Bank to open at start, or the open bank: a local path or address:path (see BankName.h).
    QString CurrentBankName;
    // A bank chosen for creation, import or a network connection, before it becomes current.
    QString NewBankName;
    // Login strings of server banks. They are 8-bit strings in the ANSI code page: whatever is
    // assigned to them goes through ansi8() so characters outside it are lost the same way.
    QString NetworkUser;
    QString NetworkPassword;  // never from the command line or the settings
    QString NetworkRole;
    QString LastServerBank;   // address:path last typed into the network window
    // Switch 1: history tag letters restricting the selection ("*" or empty: no restriction).
    QString SelectionTags;
    // Switch 2: history tag letters for new history entries and the history views.
    QString HistoryTags;
    // Set: a bank opened successfully is remembered as Baza; clear (network start from the
    // command line): as IP_Address.
    bool RememberAsLocal = true;
    bool AnotherInstanceRunning = false;
    // The command line named a bank that was refused: the first show opens no bank at all, not
    // even the remembered one.
    bool StartWithoutBank = false;
    QString PendingInstaller;  // update installer started by the closing sequence
    int DdeRetriesLeft = 20;
    bool ChangedSinceBackup = false;
    bool ChangedSinceTempCopy = false;
    bool TempCopyDue = false;
    int AnswerVariantsDefault = 5;
    QString HelpFile;  // executable's folder + PYTALNIK4.chm

    WindowGeometry Geometry;

    // Settings held in memory while the program runs (ReadSettings). The menu check marks of the
    // main window follow the flags.
    bool Backup = false;               // automatic backup at close
    bool KopieTMP = false;             // temporary copies on a timer
    bool AutoUpdateCheck = false;      // update check at the first show
    bool AutoUsuwaniePustych = false;  // automatic clean-up of spaces and empty lines
    int KomentarzSchemat = 0;          // tab of the task editor's comment/print-schema pages
    int UstawBTest = 10;               // test builder check boxes, a bit set 0..255
    QString NAZWApoziomy = QStringLiteral("Poziom");
    QString NAZWAstandardy = QStringLiteral("Standard");
};

// The one instance of the process.
AppState &appState();

// A login string as the 8-bit ANSI string it is kept as (characters outside become '?').
QString ansi8(const QString &text);

}
