#pragma once
// The update check as the main window reaches it: one UpdateCheck, and the host it asks, answered
// by the main window, its data module and the process state. The parts object of the program
// holds one and answers the main window's update hooks with it:
//
//   struct ProgramParts : … { pyt::MainUpdates updates;
//       void startAutomaticUpdateCheck() override { updates.startAutomatic(); } … };
//   parts.updates.attach(&FrmMain);
#include "maintenance/UpdateHost.h"
#include <QPointer>
#include <memory>

class TFrmMain;
namespace pyt::maintenance { class UpdateCheck; }

namespace pyt {

class MainUpdates : public maintenance::UpdateHost {
public:
    MainUpdates();
    ~MainUpdates() override;

    // Creates the check for this main window (before it shows).
    void attach(TFrmMain *main);
    maintenance::UpdateCheck *check() const { return m_check.get(); }

    // The hooks of MainWindowParts: the check at the first show, the help menu's check, the
    // update window closed with the program.
    void startAutomatic();
    void startManual();
    void closeWindow();

    QString programVersion() override;
    QString engineVersion() override;
    bool automaticCheck() override;
    void toggleAutomaticCheck() override;
    void setPendingInstaller(const QString &path) override;
    void closeProgram() override;

private:
    QPointer<TFrmMain> m_main;
    std::unique_ptr<maintenance::UpdateCheck> m_check;
};

}
