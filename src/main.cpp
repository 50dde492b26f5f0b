// Pytalnik Mini 4, the desktop program.
#include "app/AppState.h"
#include "app/BackupParts.h"
#include "app/CommandLine.h"
#include "app/FDklr.h"
#include "app/FMain.h"
#include "app/MainRules.h"
#include "app/MainUpdates.h"
#include "app/QtPrompter.h"
#include "app/RequestChannel.h"
#include "app/TerminationSignals.h"
#include "bank/FData.h"
#include "maintenance/FNet.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "selection/FBazSel.h"
#include "tasks/FKalendarz.h"
#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {

void print(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

const char *const kUsage =
    "Użycie: pytalnik [PLIK.FDB]\n"
    "        pytalnik /TAGI_SELEKCJI [/TAGI_HISTORII]\n"
    "        pytalnik ŚCIEŻKA_NA_SERWERZE ADRES_IP [UŻYTKOWNIK [ROLA [TAGI_SELEKCJI [TAGI_HISTORII]]]]\n"
    "        pytalnik --show-task N\n"
    "        pytalnik --version | --help\n"
    "\n"
    "Bez parametrów otwiera ostatnio używaną bazę.\n"
    "TAGI to litery oznaczeń wpisów historii (\"*\" - bez ograniczeń).\n"
    "--show-task N  pokazuje zadanie numer N w już działającym programie.\n"
    "Hasło do bazy na serwerze podaje się w oknie programu, nigdy w wierszu poleceń.\n";

}

int main(int argc, char **argv)
{
    if (argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0)) {
        print(QStringLiteral("%1 %2 — bank zadań testowych\n\n").arg(pyt::ApplicationTitle, QStringLiteral(PYTALNIK_VERSION))
              + QString::fromUtf8(kUsage));
        return 0;
    }
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        print(QStringLiteral("%1 %2\n").arg(pyt::ApplicationTitle, QStringLiteral(PYTALNIK_VERSION)));
        return 0;
    }
    // `pytalnik --show-task N`: the running instance is asked to show task N; nothing else starts.
    if (argc == 3 && qstrcmp(argv[1], "--show-task") == 0) {
        QCoreApplication client(argc, argv);
        return pyt::RequestChannel::send(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }

    QApplication app(argc, argv);
    // A bank opened from the file manager while the program runs goes to the running instance. Once
    // connected the request is as good as delivered: a busy instance is waited for rather than a
    // second one started.
    if (argc == 2 && pyt::isBankFileName(QString::fromLocal8Bit(argv[1]))
        && pyt::RequestChannel::send(pyt::openBankRequest(QString::fromLocal8Bit(argv[1])), pyt::requestChannelName(), 30000))
        return 0;
    pyt::AppState &state = pyt::appState();

    // Held until the process ends; a second process on a local bank stops at the first show.
    pyt::SingleInstance marker;
    state.AnotherInstanceRunning = marker.anotherRunning();

    QApplication::setApplicationName(pyt::ApplicationTitle);
    QApplication::setApplicationVersion(QStringLiteral(PYTALNIK_VERSION));
    state.DdeRetriesLeft = 20;
    pyt::installQtTranslations();
    pyt::QtPrompter prompter;
    pyt::Prompter::setCurrent(&prompter);
    // Smoke tests run unattended: every message is answered with its default button.
    std::unique_ptr<pyt::ScriptedPrompter> unattended;
    if (qEnvironmentVariableIntValue("PYTALNIK_QUIT_AFTER_SHOW"))
        unattended = std::make_unique<pyt::ScriptedPrompter>();

    QPointer<TAboutBox> splash = new TAboutBox(true);
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    pyt::bank::TFrData FrData(state);
    state.HelpFile = pyt::shippedFolder() + QStringLiteral("/help/index.html");

    // The selection with the tag letters of the command line, applied once the bank is open.
    struct ProgramParts : pyt::BackupParts {
        TFrmMain *main = nullptr;
        pyt::bank::TFrData &data;
        explicit ProgramParts(pyt::bank::TFrData &d) : BackupParts(d, pyt::appState()), data(d) {}
        // The network window at start: "Połącz" names the bank the first show then opens.
        void showNetworkWindowAtStart() override
        {
            struct Host : pyt::maintenance::NetWindowHost {
                TFrmMain *main;
                void openFromFile() override { main->cmOtwrzClick(); }
            } host;
            host.main = main;
            pyt::maintenance::TFrmNet w(data.session(), pyt::maintenance::TFrmNet::Mode::Startup, host, main);
            w.exec();
        }
        void runStartupSelection() override
        {
            if (main && data.QueryZB->isOpen())
                if (TFrmBazSel *w = main->openSelection())
                    w->SpeedSelClick();
        }
        pyt::MainUpdates updates;
        void startAutomaticUpdateCheck() override { updates.startAutomatic(); }
        void startManualUpdateCheck() override { updates.startManual(); }
        void closeUpdateWindow() override { updates.closeWindow(); }
    } parts(FrData);  // outlives the main window
    TFrmMain FrmMain;
    FrmMain.setSplash(splash);
    FrmMain.setDataModule(&FrData);
    parts.main = &FrmMain;
    parts.setMainWindow(&FrmMain);
    parts.updates.attach(&FrmMain);
    FrmMain.setParts(&parts);
    // Only the single running instance answers show-task requests; another one leaves the
    // channel alone.
    if (!state.AnotherInstanceRunning)
        FrmMain.startRequestChannel();

    // A logout, a shutdown or `kill`: the close box's way out, with nobody there to answer.
    pyt::TerminationSignals termination;
    std::unique_ptr<pyt::ScriptedPrompter> noOneThere;
    QObject::connect(&termination, &pyt::TerminationSignals::received, &FrmMain, [&] {
        if (!noOneThere)
            noOneThere = std::make_unique<pyt::ScriptedPrompter>();
        FrmMain.close();
        QApplication::quit();
    });
    // The date picker and the printing-progress window join here, hidden until needed.
    TFrmKalendarz FrmKalendarz;  // the one shared picker: TFrmKalendarz::shared()

    state.RememberAsLocal = true;
    state.HistoryTags.clear();
    if (pyt::parseCommandLine(app.arguments().mid(1), state)) {
        pyt::Prompter::current().show({pyt::Prompter::titleCaption(), pyt::BankFileOnlyMessage, pyt::Icon::None, pyt::Ok, pyt::Ok});
        delete splash;
    }

    // For smoke tests: close the main window (through its close handler) once it has shown.
    if (qEnvironmentVariableIntValue("PYTALNIK_QUIT_AFTER_SHOW"))
        QObject::connect(&FrmMain, &TFrmMain::firstShown, &FrmMain, &QWidget::close, Qt::QueuedConnection);

    FrmMain.show();
    const int rc = QApplication::exec();
    delete splash;
    return rc;
}
