#pragma once
// The rules of the main window's first appearance: which bank to open and how, the settings read
// on the way. The window runs them in order and calls the hooks in between.
#include <QString>

namespace pyt {

struct AppState;
class WindowGeometry;

inline const QString MissingBankCaptionPrefix = QStringLiteral("(Niedostępny plik bazy danych!) - ");
constexpr int DefaultTmpDelay = 600000;

// Before the first show: a main window of width 0 gets the screen's width less 10, and its
// client height is at least the toolbar's bottom + 1.
void adjustMainWindowGeometry(WindowGeometry &g, int screenWidth, int toolbarBottom);

// AutoUsuwaniePustych (set exactly when "True"), the bank name from Baza or IP_Address when the
// command line gave none, the login strings from IP_User and IP_Role when the command line gave
// none, and LastServerBank from IP_Address or else IP_Adress. Also resets AnswerVariantsDefault.
void readFirstShowSettings(AppState &state);

enum class StartBank {
    Server,          // show the network window, then check and open
    EndProgram,      // a local start while another instance runs
    Open,            // check and prepare the named (or empty) local bank, then open it
    MissingFile,     // the named file does not exist: caption only
    None,            // the command line's bank was refused
};
StartBank startBankAction(const AppState &state);

// TMPDelay in milliseconds; a missing value is written as "600000", a non-number gives 600000.
int readTmpDelay();
// Deletes the downloaded installer named by PlikAktualizacji and the value; errors are ignored.
void removeDownloadedInstaller();

}
