#include "FMain.h"
#include "app/AppState.h"
#include "app/FirstShow.h"
#include "app/Settings.h"
#include "app/StartupHooks.h"
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

using namespace pyt;

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(ApplicationTitle);
    MainMenu1 = menuBar();
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    TimerBackup = new QTimer(this);
    connect(TimerBackup, &QTimer::timeout, this, [] {
        if (startupHooks().temporaryCopyTick)
            startupHooks().temporaryCopyTick();
    });

    AppState &s = appState();
    ReadSettings(s);
    const QScreen *screen = QGuiApplication::primaryScreen();
    adjustMainWindowGeometry(s.Geometry, screen ? screen->size().width() : 800, toolbarBottom());
    s.AnswerVariantsDefault = 5;
    // The commands that need a bank are locked here once they exist.
    s.ChangedSinceBackup = false;
    s.ChangedSinceTempCopy = false;
    FormResize();
}

int TFrmMain::menuHeight() const
{
    return MainMenu1->isHidden() ? 0 : MainMenu1->sizeHint().height();
}

int TFrmMain::toolbarBottom() const
{
    // The toolbar is the first thing in the client area, so its top is 0.
    return ToolBar1->sizeHint().height();
}

void TFrmMain::FormResize()
{
    const int h = menuHeight() + toolbarBottom();
    if (minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h);
}

bool TFrmMain::event(QEvent *e)
{
    const bool done = QMainWindow::event(e);
    // A toolbar or menu bar whose contents changed asks for a new layout: the strip follows it.
    if (e->type() == QEvent::LayoutRequest)
        FormResize();
    return done;
}

void TFrmMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TFrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    if (startupHooks().buildStatements)
        startupHooks().buildStatements();
    // Placed before it appears; the rest of the first show may ask questions, so it runs once the
    // window is on screen.
    const WindowGeometry &g = appState().Geometry;
    const auto main = WindowGeometry::MainWindow;
    move(g.left(main), g.top(main));
    resize(g.width(main), menuHeight() + g.height(main));
    QMetaObject::invokeMethod(this, &TFrmMain::FormShow, Qt::QueuedConnection);
}

void TFrmMain::FormShow()
{
    AppState &s = appState();
    StartupHooks &hooks = startupHooks();
    readFirstShowSettings(s);

    auto openBank = [&] {
        if (hooks.checkAndPrepareBank && hooks.checkAndPrepareBank(s.CurrentBankName) && hooks.openDatasets)
            hooks.openDatasets();
    };
    switch (startBankAction(s)) {
    case StartBank::Server:
        s.NetworkPassword.clear();
        if (hooks.showNetworkWindowAtStart)
            hooks.showNetworkWindowAtStart();
        if (!s.CurrentBankName.isEmpty())
            openBank();
        break;
    case StartBank::EndProgram:
        // Another instance works on a local bank: end without touching it or the settings.
        m_endedAtStart = true;
        closeSplash();
        QCoreApplication::exit(0);
        return;
    case StartBank::Open:
        openBank();
        break;
    case StartBank::MissingFile:
        setWindowTitle(MissingBankCaptionPrefix + s.CurrentBankName);
        break;
    case StartBank::None:
        break;
    }

    if (hooks.offerTempCopyRecovery && !s.CurrentBankName.isEmpty())
        hooks.offerTempCopyRecovery(s.CurrentBankName);
    TimerBackup->setInterval(readTmpDelay());
    TimerBackup->start();
    removeDownloadedInstaller();
    if (s.AutoUpdateCheck && hooks.startAutomaticUpdateCheck)
        hooks.startAutomaticUpdateCheck();
    closeSplash();
    // Dropped files and the spell-check menu items join here with the menus they belong to.
    s.TempCopyDue = false;
    if (!s.SelectionTags.isEmpty() && s.SelectionTags != QLatin1String("*") && hooks.runStartupSelection)
        hooks.runStartupSelection();
    m_firstShowDone = true;
    Q_EMIT firstShown();
}

void TFrmMain::closeSplash()
{
    delete m_splash;  // QPointer: already gone when the command line closed it
}

void TFrmMain::closeEvent(QCloseEvent *e)
{
    if (!m_endedAtStart) {
        WindowGeometry &g = appState().Geometry;
        const auto main = WindowGeometry::MainWindow;
        g.setField(main, y());
        g.setField(main + 1, x());
        g.setField(main + 2, width());
        g.setField(main + 3, clientHeight());
        WriteSettings(appState());
    }
    e->accept();
}
