#include "MainUpdates.h"
#include "app/AppState.h"
#include "app/FMain.h"
#include "app/Settings.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "fb/Error.h"
#include "maintenance/UpdateCheck.h"
#include "platform/SettingsStore.h"
#include <QAction>
#include <QCoreApplication>
#include <QLoggingCategory>

namespace pyt {

MainUpdatesParts::MainUpdatesParts() = default;
MainUpdatesParts::~MainUpdatesParts() = default;

void MainUpdatesParts::attach(TFrmMain *main)
{
    m_main = main;
    m_check = std::make_unique<maintenance::UpdateCheck>(*this, main);
}

void MainUpdatesParts::startAutomaticUpdateCheck()
{
    if (m_check)
        m_check->StartUpdateCheck(maintenance::CheckMode::Automatic);
}

void MainUpdatesParts::startManualUpdateCheck()
{
    if (m_check)
        m_check->StartUpdateCheck(maintenance::CheckMode::Manual);
}

void MainUpdatesParts::closeUpdateWindow()
{
    if (m_check)
        m_check->closeWindow();
}

QString MainUpdatesParts::programVersion()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(PYTALNIK_VERSION) : v;
}

QString MainUpdatesParts::engineVersion()
{
    if (!m_main || !m_main->FrData() || !m_main->FrData()->database().connected())
        return {};
    try {
        return bank::FBVersionNo(m_main->FrData()->database());
    } catch (const fb::Error &e) {
        qWarning() << "engine version:" << e.text();
        return {};
    }
}

bool MainUpdatesParts::automaticCheck()
{
    return appState().AutoUpdateCheck;
}

void MainUpdatesParts::toggleAutomaticCheck()
{
    if (m_main)
        m_main->Automatyczniesprawdzajdostpnoaktualizacji1->trigger();
}

void MainUpdatesParts::setPendingInstaller(const QString &path)
{
    appState().PendingInstaller = path;
    if (path.isEmpty())
        SettingsStore::remove(setting::PlikAktualizacji, sectionOf(setting::PlikAktualizacji));
    else
        writeSetting(setting::PlikAktualizacji, path);
}

void MainUpdatesParts::closeProgram()
{
    if (m_main)
        m_main->cmKoniec->trigger();
}

}
