/*
 * Joins the main window to one UpdateCheck. attach builds the check; the start and close methods
 * pass requests to it and do nothing before attach. The UpdateHost answers come from the main
 * window, its data module, AppState and the settings store.
 */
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

MainUpdates::MainUpdates() = default;
MainUpdates::~MainUpdates() = default;

void MainUpdates::attach(TFrmMain *main)
{
    m_main = main;
    m_check = std::make_unique<maintenance::UpdateCheck>(*this, main);
}

void MainUpdates::startAutomatic()
{
    if (m_check)
        m_check->StartUpdateCheck(maintenance::CheckMode::Automatic);
}

void MainUpdates::startManual()
{
    if (m_check)
        m_check->StartUpdateCheck(maintenance::CheckMode::Manual);
}

void MainUpdates::closeWindow()
{
    if (m_check)
        m_check->closeWindow();
}

QString MainUpdates::programVersion()
{
    const QString v = QCoreApplication::applicationVersion();
    // The application's version when one is set, else the compile-time PYTALNIK_VERSION.
    return v.isEmpty() ? QStringLiteral(PYTALNIK_VERSION) : v;
}

QString MainUpdates::engineVersion()
{
    // Empty without a window, a data module or a connection. An fb::Error also gives empty, after
    // a warning.
    if (!m_main || !m_main->FrData() || !m_main->FrData()->database().connected())
        return {};
    try {
        return bank::FBVersionNo(m_main->FrData()->database());
    } catch (const fb::Error &e) {
        qWarning() << "engine version:" << e.text();
        return {};
    }
}

bool MainUpdates::automaticCheck()
{
    return appState().AutoUpdateCheck;
}

void MainUpdates::toggleAutomaticCheck()
{
    // Goes through the menu action instead of changing AutoUpdateCheck directly, so the action's
    // handler does the change.
    if (m_main)
        m_main->Automatyczniesprawdzajdostpnoaktualizacji1->trigger();
}

void MainUpdates::setPendingInstaller(const QString &path)
{
    appState().PendingInstaller = path;
    // An empty path removes the stored value instead of writing an empty one.
    if (path.isEmpty())
        SettingsStore::remove(setting::PlikAktualizacji, sectionOf(setting::PlikAktualizacji));
    else
        writeSetting(setting::PlikAktualizacji, path);
}

void MainUpdates::closeProgram()
{
    if (m_main)
        m_main->cmKoniec->trigger();
}

}
