#pragma once
// The backups of a bank through the server's backup tool: the temporary copy while the user
// works, the automatic backup when the program leaves a changed bank, backup and restore on
// demand, and the offer to restore from a temporary copy left behind by a crash. No windows:
// questions, dialogs and balloons go through the Prompter, what the program around must do
// (close its windows, let go of the bank and take it again, the timer) through a BackupHost.
//
//   Backups b(appState(), flags, appState().Backup, appState().KopieTMP, host);
//   b.closingHousekeeping(appState().CurrentBankName);
#include "maintenance/BackupRules.h"
#include <QString>

namespace pyt::bank { class BankSession; class TFrData; }

namespace pyt::maintenance {

// What the backups ask of the program around them. The defaults do nothing: the command line
// holds no bank open.
class BackupHost {
public:
    virtual ~BackupHost() = default;
    // Lets go of the bank so that the tool has the file to itself: commits, closes the windows
    // (when asked to) and the datasets, disconnects. False when a window refused to close; then
    // nothing was let go.
    virtual bool releaseBank(bool closeWindows) { Q_UNUSED(closeWindows); return true; }
    // Takes the current bank again as it was before releaseBank: connected, its datasets open.
    virtual void retakeBank() {}
    // The temporary-copy timer's interval in milliseconds; 0 stops the timer.
    virtual void setTimerInterval(qint64 msecs) { Q_UNUSED(msecs); }
    // Lets pending window messages run.
    virtual void processEvents() {}
};

// A host over the data module: the connection and the datasets; the windows through
// closeWindows, which a program with windows overrides.
class DataModuleBackupHost : public BackupHost {
public:
    explicit DataModuleBackupHost(bank::TFrData &data) : m_data(data) {}
    bool releaseBank(bool closeWindows) override;
    void retakeBank() override;
    virtual bool closeWindows() { return true; }

protected:
    bank::TFrData &m_data;

private:
    bool m_wasConnected = false;
    bool m_datasetsWereOpen = false;
};

class Backups {
public:
    Backups(bank::BankSession &session, BackupFlags flags, const bool &automaticBackup, const bool &temporaryCopies,
            BackupHost &host);

    // One tick of the temporary-copy timer: a copy is due when the bank changed and copies are on.
    void temporaryCopyTick();
    // KopiaTMP: the temporary copy of a local bank, when one is due.
    void KopiaTMP();
    // Before another bank is opened and when the program closes: the automatic backup when due,
    // then the temporary copy removed (kept when the backup failed). Nothing for a server bank.
    void closingHousekeeping(const QString &bank);
    // The automatic backup into the Backup folder, then the rotation; the path written, or empty.
    QString automaticBackup(const QString &bank);
    // "&Wykonaj backup Pytalnik".
    void backupOnDemand();
    // "O&dtwórz Pytalnik z pliku  backup".
    void restoreOnDemand();
    // The restore proper of a chosen backup into a new bank file that the user names.
    void restoreProper(const QString &backupFile);
    // At the first show: a temporary copy left beside the bank is offered for a restore.
    void offerTempCopyRecovery(const QString &bank);
    // "Częstotliwość kopii tymczasowych".
    void changeInterval();

private:
    bool isLocalBank(const QString &bank) const;
    // Runs fn with the bank let go, taking it again on every path; false when nothing ran.
    template <class F>
    bool withBankReleased(bool closeWindows, F fn);
    QString bankFolder() const;
    bool sameFile(const QString &a, const QString &b) const;

    bank::BankSession &m_session;
    BackupFlags m_flags;
    const bool &m_automaticBackup;
    const bool &m_temporaryCopies;
    BackupHost &m_host;
    bool m_running = false;
};

// The operations of the command line: the same runs, no bank held open.
// Backs up database into backupFile; the reason of a failure in *error.
bool backupBank(const QString &database, const QString &backupFile, QString *error);
// Restores backupFile into a new bank file; an existing file is refused.
bool restoreBank(const QString &backupFile, const QString &database, QString *error);

}
