#pragma once
// What the main window asks of the program's other parts: the network window and the temporary
// copies at the first show, the update check, the selection run at start, the closing housekeeping
// of a local bank, the downloaded update package.
// Every member has a do-nothing default, so the window works alone (in tests, and before a part
// exists); the composition root passes one object that knows the parts it has.
//
//   class ProgramParts : public MainWindowParts { void closeUpdateWindow() override { … } };
//   ProgramParts parts(…);  FrmMain.setParts(&parts);
#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace pyt {

class MainWindowParts {
public:
    virtual ~MainWindowParts() = default;

    // The network window, modal, in its start-up mode: its connect button only sets
    // CurrentBankName (empty when the user gave up).
    virtual void showNetworkWindowAtStart() {}
    // Offers recovery from a temporary copy of the bank when one exists.
    virtual void offerTempCopyRecovery(const QString &bankName) { Q_UNUSED(bankName); }
    // The update check in its automatic mode (first show) and on demand (the help menu).
    virtual void startAutomaticUpdateCheck() {}
    virtual void startManualUpdateCheck() {}
    // The selection run by itself when SelectionTags restrict it (the part checks that the task
    // dataset is open).
    virtual void runStartupSelection() {}
    // One tick of the temporary-copy timer.
    virtual void temporaryCopyTick() {}
    // The temporary copy when one is due (the selection window asks after applying a selection).
    virtual void KopiaTMP() {}
    // The backup commands of the menu: backup and restore on demand, the copies' interval.
    virtual void backupOnDemand() {}
    virtual void restoreOnDemand() {}
    virtual void changeTempCopyInterval() {}
    // For a local bank being left: the automatic backup when due, then the temporary copy removed.
    virtual void closingHousekeeping(const QString &bankName) { Q_UNUSED(bankName); }
    // The update window is closed when it is open.
    virtual void closeUpdateWindow() {}
    // The program's own close with a verified update package: its folder is shown in the file
    // manager, for the user to install it. Nothing downloaded is ever started by the program.
    virtual void openInstallerFolder(const QString &package)
    {
        if (QFileInfo::exists(package))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(package).absolutePath()));
    }
};

}
