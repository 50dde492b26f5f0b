#pragma once
// The update check as the main window reaches it: the hooks of MainWindowParts (the automatic check
// at the first show, the help menu's check, the window closed with the program) over one
// UpdateCheck, and the host the check asks, answered by the main window, its data module and the
// process state. The parts object of the program derives from it:
//
//   struct ProgramParts : pyt::MainUpdatesParts { … };
//   ProgramParts parts;  TFrmMain FrmMain;  FrmMain.setParts(&parts);  parts.attach(&FrmMain);
#include "app/MainWindowParts.h"
#include "maintenance/UpdateHost.h"
#include <QPointer>
#include <memory>

class TFrmMain;
namespace pyt::maintenance { class UpdateCheck; }

namespace pyt {

class MainUpdatesParts : public MainWindowParts, public maintenance::UpdateHost {
public:
    MainUpdatesParts();
    ~MainUpdatesParts() override;

    // Creates the check for this main window (before it shows).
    void attach(TFrmMain *main);
    maintenance::UpdateCheck *updates() const { return m_check.get(); }

    void startAutomaticUpdateCheck() override;
    void startManualUpdateCheck() override;
    void closeUpdateWindow() override;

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
