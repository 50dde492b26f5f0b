/*
 * Carries out the first-show rules: it fixes the main window's stored size, loads the start-up
 * settings into AppState, chooses what to do with the start bank, reads the temporary-copy delay
 * and deletes a leftover installer. Each function works through readSetting and writeSetting and
 * keeps no state of its own.
 */
#include "FirstShow.h"
#include "AppState.h"
#include "BankName.h"
#include "Settings.h"
#include "platform/SettingsStore.h"
#include <QFile>
#include <algorithm>
#include <limits>

namespace pyt {

void adjustMainWindowGeometry(WindowGeometry &g, int screenWidth, int toolbarBottom)
{
    const int width = WindowGeometry::MainWindow + 2, height = WindowGeometry::MainWindow + 3;
    if (g.field(width) == 0)
        g.setField(width, screenWidth - 10);
    // Example: with the toolbar's bottom at 40 and a stored height of 30, the height becomes 41.
    if (g.field(height) < toolbarBottom + 1)
        g.setField(height, toolbarBottom + 1);
}

void readFirstShowSettings(AppState &state)
{
    state.AnswerVariantsDefault = 5;
    state.AutoUsuwaniePustych = readSetting(setting::AutoUsuwaniePustych) == setting::TrueText;
    // RememberAsLocal chooses between the local Baza value and the IP_Address value.
    if (state.CurrentBankName.isEmpty() && !state.StartWithoutBank)
        state.CurrentBankName = readSetting(state.RememberAsLocal ? setting::Baza : setting::IP_Address);
    if (state.NetworkUser.isEmpty())
        state.NetworkUser = ansi8(readSetting(setting::IP_User));
    if (state.NetworkRole.isEmpty())
        state.NetworkRole = ansi8(readSetting(setting::IP_Role));
    QString last = readSetting(setting::IP_Address);
    if (last.isEmpty())
        last = readSetting(setting::IP_Adress);
    state.LastServerBank = ansi8(last);
}

StartBank startBankAction(const AppState &state)
{
    // Order matters: a server bank name wins even while another instance runs, so EndProgram
    // applies only to local starts. An empty name counts as Open.
    if (isServerBankName(state.CurrentBankName))
        return StartBank::Server;
    if (state.AnotherInstanceRunning)
        return StartBank::EndProgram;
    if (state.StartWithoutBank)
        return StartBank::None;
    if (state.CurrentBankName.isEmpty() || QFile::exists(state.CurrentBankName))
        return StartBank::Open;
    return StartBank::MissingFile;
}

int readTmpDelay()
{
    QString v = readSetting(setting::TMPDelay);
    if (v.isEmpty()) {
        v = QString::number(DefaultTmpDelay);
        writeSetting(setting::TMPDelay, v);
    }
    // Up to 71582 minutes are stored; a Qt timer counts no further than about 24 days.
    bool ok = false;
    const qint64 ms = v.toLongLong(&ok, 10);
    // Example: "abc" gives 600000, and "5000000000" is clamped to the largest int.
    if (!ok || ms < 0)
        return DefaultTmpDelay;
    return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

void removeDownloadedInstaller()
{
    const QString file = readSetting(setting::PlikAktualizacji);
    if (file.isEmpty())
        return;
    if (QFile::exists(file))
        QFile::remove(file);
    SettingsStore::remove(setting::PlikAktualizacji, sectionOf(setting::PlikAktualizacji));
}

}
