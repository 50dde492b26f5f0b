#pragma once
// The backups as parts of the main window: its hooks (the temporary-copy timer, the recovery
// offer, the closing housekeeping) and its backup commands run the maintenance operations, with
// the main window closing its windows and taking the bank again around each run.
//
//   BackupParts parts(FrData, appState());  parts.setMainWindow(&FrmMain);  FrmMain.setParts(&parts);
#include "app/MainWindowParts.h"
#include <QPointer>
#include <memory>

class TFrmMain;
namespace pyt::bank { class TFrData; }
namespace pyt::maintenance { class Backups; }

namespace pyt {

struct AppState;

class BackupParts : public MainWindowParts {
public:
    BackupParts(bank::TFrData &data, AppState &state);
    ~BackupParts() override;
    void setMainWindow(TFrmMain *window);
    maintenance::Backups &backups() { return *m_backups; }

    void offerTempCopyRecovery(const QString &bankName) override;
    void temporaryCopyTick() override;
    void KopiaTMP() override;
    void closingHousekeeping(const QString &bankName) override;
    void backupOnDemand() override;
    void restoreOnDemand() override;
    void changeTempCopyInterval() override;

private:
    class Host;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<maintenance::Backups> m_backups;
};

}
