// The main window's part for server banks: "Połącz się z bazą w sieci", "Konta użytkowników",
// "Zmiana hasła", and the idle supervision whose timer TimerIPConnect the window owns.
#include "FMain.h"
#include "FMainHost.h"
#include "app/AppState.h"
#include "bank/FData.h"
#include "maintenance/FNet.h"
#include "maintenance/FPasswd.h"
#include "maintenance/FUserManage.h"
#include "maintenance/IdleSupervision.h"
#include "platform/Prompter.h"
#include <QAction>
#include <QApplication>
#include <QTimer>

using namespace pyt;

namespace {

// The end of an abandoned session, and the warning's beep.
class IdleEnd : public QObject, public maintenance::IdleHost {
public:
    explicit IdleEnd(TFrmMain &w) : QObject(&w), m_w(w) {}
    void beep() override { QApplication::beep(); }
    void endProgram() override { m_w.endWithoutClosingSteps(); }

private:
    TFrmMain &m_w;
};

// The network window's way to the main window's bank commands.
class NetHost : public maintenance::NetWindowHost {
public:
    explicit NetHost(TFrmMain &w) : m_w(w) {}
    bool connectToBank(const QString &name) override
    {
        m_w.OtworzBank(name);
        return m_w.FrData() && m_w.FrData()->database().connected() && appState().CurrentBankName == name;
    }
    void openFromFile() override { m_w.cmOtwrzClick(); }

private:
    TFrmMain &m_w;
};

template<class F>
void guarded(F f)
{
    try {
        f();
    } catch (const UserError &e) {
        Prompter::current().show({e.caption(), e.text(), Icon::Error, Ok, Ok, true});
    } catch (const std::exception &e) {
        Prompter::current().error(QString::fromUtf8(e.what()));
    }
}

}

void startIdleSupervision(maintenance::IdleSupervision *idle)
{
    if (idle)
        idle->start();
}

void stopIdleSupervision(maintenance::IdleSupervision *idle)
{
    if (idle)
        idle->stop();
}

void TFrmMain::setUpIdleSupervision()
{
    if (m_idle || !m_data)
        return;
    m_idle = new maintenance::IdleSupervision(*m_data, *new IdleEnd(*this), this);
}

void TFrmMain::connectNetworkCommands()
{
    connect(PolaczSieciowe, &QAction::triggered, this, [this] { guarded([this] { openNetworkWindow(); }); });
    connect(NetUzytkownicy, &QAction::triggered, this, [this] { guarded([this] { openUserAccounts(); }); });
    connect(Zmianahas1, &QAction::triggered, this, [this] { guarded([this] { openPasswordChange(); }); });
}

void TFrmMain::openNetworkWindow()
{
    static bool open = false;  // a second request while it is open is ignored
    if (open)
        return;
    open = true;
    NetHost host(*this);
    maintenance::TFrmNet w(appState(), maintenance::TFrmNet::Mode::Menu, host, this);
    w.exec();
    open = false;
}

void TFrmMain::openUserAccounts()
{
    if (!m_data || !m_data->database().connected())
        return;
    maintenance::TFrmUserMgmt w(*m_data, this);
    w.exec();
}

void TFrmMain::openPasswordChange()
{
    if (!m_data || !m_data->database().connected())
        return;
    maintenance::TFrmPasswd w(*m_data, this);
    w.exec();
}

void TFrmMain::endWithoutClosingSteps()
{
    if (m_idle)
        m_idle->stop();
    m_closingDone = true;  // no question, no settings, no backups: the session was abandoned
    close();
    QCoreApplication::exit(0);
}
