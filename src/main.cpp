// Pytalnik Mini 4, the desktop program.
#include "app/AppState.h"
#include "app/CommandLine.h"
#include "app/FDklr.h"
#include "app/FMain.h"
#include "app/QtPrompter.h"
#include "app/RequestChannel.h"
#include "bank/FData.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    // `pytalnik --show-task N`: the running instance is asked to show task N; nothing else starts.
    if (argc == 3 && qstrcmp(argv[1], "--show-task") == 0) {
        QCoreApplication client(argc, argv);
        return pyt::RequestChannel::send(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }

    QApplication app(argc, argv);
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
    state.HelpFile = pyt::executableFolder() + QStringLiteral("/PYTALNIK4.chm");

    TFrmMain FrmMain;
    FrmMain.setSplash(splash);
    FrmMain.setDataModule(&FrData);
    FrmMain.startRequestChannel();
    // The date picker and the printing-progress window join here, hidden until needed.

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
