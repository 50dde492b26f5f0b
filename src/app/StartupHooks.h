#pragma once
// What the main window's first show asks of the parts that own banks, the network window, the
// temporary copies, the update check and the selection. Each part sets its hook when it is
// created; an empty hook is skipped, so the program starts without them.
#include <QString>
#include <functional>

namespace pyt {

struct StartupHooks {
    // The data module builds its dataset statements for the current privileges.
    std::function<void()> buildStatements;
    // Check and prepare a bank (ustaw_konfiguracje); true when it is ready to be opened. An empty
    // name leads to the first-run sample bank or to the message about a missing bank.
    std::function<bool(const QString &bankName)> checkAndPrepareBank;
    // Open the datasets of the prepared bank (OtworzBazy).
    std::function<void()> openDatasets;
    // The network window, modal, in its start-up mode: its connect button only sets
    // CurrentBankName (empty when the user gave up).
    std::function<void()> showNetworkWindowAtStart;
    // Offer recovery from a temporary copy of the bank when one exists.
    std::function<void(const QString &bankName)> offerTempCopyRecovery;
    // The update check in its automatic mode.
    std::function<void()> startAutomaticUpdateCheck;
    // The selection run by itself when SelectionTags restrict it (only when the task dataset
    // is open; the hook checks).
    std::function<void()> runStartupSelection;
    // One tick of the temporary-copy timer.
    std::function<void()> temporaryCopyTick;
};

StartupHooks &startupHooks();

}
