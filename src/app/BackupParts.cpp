/*
 * Connects the maintenance backups to the main window. BackupParts owns a Host, which the Backups
 * object calls back to close windows, take the bank again, drive the temporary-copy timer and pump
 * events. Each main-window hook is passed straight on to Backups. The Host reaches the window
 * through a QPointer set by setMainWindow, so each callback copes with no window having been set.
 */
#include "BackupParts.h"
#include "app/AppState.h"
#include "app/FMain.h"
#include "bank/FData.h"
#include "maintenance/Backups.h"
#include "fb/Error.h"
#include <QCoreApplication>
#include <QTimer>
#include <limits>

namespace pyt {

class BackupParts::Host : public maintenance::DataModuleBackupHost {
public:
    using DataModuleBackupHost::DataModuleBackupHost;
    QPointer<TFrmMain> window;

    // With no window there is nothing to close, so the backup run may go on.
    bool closeWindows() override { return !window || window->ZamknijOkna(); }
    void retakeBank() override
    {
        try {
            DataModuleBackupHost::retakeBank();
        } catch (const fb::Error &e) {
            // The bank cannot be taken again (gone, damaged): the window is locked as after a failed open.
            if (window)
                window->ZablokujMain(appState().CurrentBankName, e.text());
            return;
        }
        // The temporary-copy timer resumes only if its interval is positive and the bank taken
        // again is connected.
        if (window && window->TimerBackup->interval() > 0 && m_data.database().connected())
            window->TimerBackup->start();
    }
    void setTimerInterval(qint64 msecs) override
    {
        if (!window)
            return;
        // QTimer takes an int, so longer intervals are clamped to INT_MAX milliseconds, about 24.8
        // days.
        window->TimerBackup->setInterval(int(std::min<qint64>(msecs, std::numeric_limits<int>::max())));
        if (msecs > 0)
            window->TimerBackup->start();
        else
            window->TimerBackup->stop();
    }
    void processEvents() override { QCoreApplication::processEvents(); }
};

// m_host is declared before m_backups, so it is already built when Backups receives *m_host.
BackupParts::BackupParts(bank::TFrData &data, AppState &state)
    : m_host(std::make_unique<Host>(data)),
      m_backups(std::make_unique<maintenance::Backups>(
          state, maintenance::BackupFlags{&state.ChangedSinceBackup, &state.ChangedSinceTempCopy, &state.TempCopyDue},
          state.Backup, state.KopieTMP, *m_host))
{
}

BackupParts::~BackupParts() = default;

void BackupParts::setMainWindow(TFrmMain *window)
{
    m_host->window = window;
}

void BackupParts::offerTempCopyRecovery(const QString &bankName) { m_backups->offerTempCopyRecovery(bankName); }
void BackupParts::temporaryCopyTick() { m_backups->temporaryCopyTick(); }
void BackupParts::KopiaTMP() { m_backups->KopiaTMP(); }
void BackupParts::closingHousekeeping(const QString &bankName) { m_backups->closingHousekeeping(bankName); }
void BackupParts::backupOnDemand() { m_backups->backupOnDemand(); }
void BackupParts::restoreOnDemand() { m_backups->restoreOnDemand(); }
void BackupParts::changeTempCopyInterval() { m_backups->changeInterval(); }

}
