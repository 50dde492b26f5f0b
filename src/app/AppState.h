#pragma once
// The process-wide state: one instance, created before any window, read and written by every
// subsystem through appState().
#include "app/WindowGeometry.h"
#include "bank/BankSession.h"

namespace pyt::bank { class TFrData; }
#include <QString>

namespace pyt {

inline const QString ApplicationTitle = QStringLiteral("Pytalnik Mini 4");

// The bank part (bank name, login strings, tag switches, RememberAsLocal, privileges, version) is
// the bank session the bank operations take, so the program has one copy of it: pass appState()
// wherever a bank::BankSession is asked for.
struct AppState : bank::BankSession {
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
    QString HelpFile;  // the help contents page among the shipped files

    WindowGeometry Geometry;

    // Settings held in memory while the program runs (ReadSettings). The menu check marks of the
    // main window follow the flags.
    bool Backup = false;               // automatic backup at close
    bool KopieTMP = false;             // temporary copies on a timer
    bool AutoUpdateCheck = false;      // update check at the first show
    bool AutoUsuwaniePustych = false;  // automatic clean-up of spaces and empty lines
    int KomentarzSchemat = 0;          // tab of the task editor's comment/print-schema pages
    int UstawBTest = 10;               // test builder check boxes, a bit set 0..255
};

// The one instance of the process.
AppState &appState();

// The change flags of the backups (ChangedSinceBackup, ChangedSinceTempCopy) follow every write of
// bank data that the data module announces.
void followBankWrites(bank::TFrData &data, AppState &state);

// A login string (NetworkUser, NetworkPassword, NetworkRole, LastServerBank) as the 8-bit ANSI
// string it is kept as: characters outside the code page become '?'.
QString ansi8(const QString &text);

}
