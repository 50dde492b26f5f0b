/*
 * Implements the main window as a strip of menu bar and toolbar, whose height is pinned to their
 * sum. Every command is reached through it. The constructor reads the settings, builds the actions
 * and wires the commands. The first show places the window and queues FormShow, which opens the
 * start-up bank, offers temp-copy recovery, starts the timer and runs the start-up selection.
 * Closing runs the housekeeping and then stores the geometry and settings, and flags make sure
 * this happens only once.
 */
#include "FMain.h"
#include "FMainHost.h"
#include "app/AppState.h"
#include "app/FDklr.h"
#include "app/FirstShow.h"
#include "app/MainRules.h"
#include "app/MainWindowParts.h"
#include "app/RequestChannel.h"
#include "platform/HelpPages.h"
#include "app/Settings.h"
#include "app/WindowPlaces.h"
#include "bank/FData.h"
#include "selection/KryteriaSprawdzone.h"
#include "tasks/FBaza.h"
#include "tasks/FSlowniki.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using namespace pyt;


TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setParts(nullptr);
    setWindowTitle(ApplicationTitle);
    MainMenu1 = menuBar();
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    TimerBackup = new QTimer(this);
    connect(TimerBackup, &QTimer::timeout, this, [this] {
        // An interval of 0 means no temporary copies: a 0 ms timer would fire without end.
        if (TimerBackup->interval() <= 0) {
            TimerBackup->stop();
            return;
        }
        m_parts->temporaryCopyTick();
    });
    // Single-shot, 100 ms: each start gives one more attempt to send m_ddeText through
    // ddeiserwerPokeData.
    m_ddeRetry = new QTimer(this);
    m_ddeRetry->setSingleShot(true);
    m_ddeRetry->setInterval(100);
    connect(m_ddeRetry, &QTimer::timeout, this, [this] { ddeiserwerPokeData(m_ddeText); });

    AppState &s = appState();
    selection::setKryteriaSprawdzone(false);
    ReadSettings(s);
    createActions();
    connectCommands();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Uses the primary screen's width, or 800 when there is no screen, and the toolbar's current
    // size hint.
    adjustMainWindowGeometry(s.Geometry, screen ? screen->size().width() : 800, toolbarBottom());
    s.AnswerVariantsDefault = 5;
    // The bank commands start disabled; restoring a backup and ending the program stay enabled.
    ZablokujReszteButtons(false);
    // Both change flags start clear, whatever was set while the window was being built.
    s.ChangedSinceBackup = false;
    s.ChangedSinceTempCopy = false;
    FormResize();
}

// A hidden menu bar takes no height.
int TFrmMain::menuHeight() const
{
    return MainMenu1->isHidden() ? 0 : MainMenu1->sizeHint().height();
}

int TFrmMain::toolbarBottom() const
{
    // The toolbar is the first thing in the client area, so its top is 0.
    return ToolBar1->sizeHint().height();
}

// Pins the height to menu plus toolbar, for example 22 + 34 = 56 px, so only the width can change.
// setFixedHeight runs only when one of the limits differs, so repeated layout requests don't reset
// it without need.
void TFrmMain::FormResize()
{
    const int h = menuHeight() + toolbarBottom();
    if (minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h);
}

bool TFrmMain::event(QEvent *e)
{
    // The base handling runs first, so the new size hints are in place before the height is worked
    // out again.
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
    // Only the first show places the window; later shows keep where the user moved it.
    if (m_placed)
        return;
    m_placed = true;
    buildStatements();
    // Placed before it appears; the rest of the first show may ask questions, so it runs once the
    // window is on screen.
    const WindowGeometry &g = appState().Geometry;
    const auto main = WindowGeometry::MainWindow;
    move(g.left(main), g.top(main));
    // The stored height is saved from clientHeight(), which leaves out the menu bar, so the menu
    // height is added back here. FormResize pins the height in any case.
    resize(g.width(main), menuHeight() + g.height(main));
    // Queued, so FormShow runs from the event loop after showEvent has returned.
    QMetaObject::invokeMethod(this, &TFrmMain::FormShow, Qt::QueuedConnection);
}

void TFrmMain::FormShow()
{
    AppState &s = appState();
    readFirstShowSettings(s);
    Automatycznieusuwajwielokrotnespacjeikocowewiersze1->setChecked(s.AutoUsuwaniePustych);

    // The datasets are opened only once checkBank accepts the name.
    auto openBank = [&] {
        if (checkBank(s.CurrentBankName))
            openDatasets();
    };
    switch (startBankAction(s)) {
    case StartBank::Server:
        // For a server start the password is cleared, and a bank is opened only if a name is still
        // set after the network window.
        s.NetworkPassword.clear();
        m_parts->showNetworkWindowAtStart();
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
        // Nothing is opened; the title shows the prefix and then the name of the missing file.
        setWindowTitle(MissingBankCaptionPrefix + s.CurrentBankName);
        break;
    case StartBank::None:
        break;
    }

    // The recovery offer is made for any non-empty name, including a file found missing above.
    if (!s.CurrentBankName.isEmpty())
        m_parts->offerTempCopyRecovery(s.CurrentBankName);
    // If the interval read is 0, the timer fires at once and the timeout handler stops it.
    TimerBackup->setInterval(readTmpDelay());
    TimerBackup->start();
    removeDownloadedInstaller();
    if (s.AutoUpdateCheck)
        m_parts->startAutomaticUpdateCheck();
    closeSplash();
    setAcceptDrops(true);
    // The program starts with no temporary copy due.
    s.TempCopyDue = false;
    // The start-up selection runs only for real tags: an empty string or "*" skips it.
    if (!s.SelectionTags.isEmpty() && s.SelectionTags != QLatin1String("*"))
        m_parts->runStartupSelection();
    // Set only after everything above, just before firstShown is emitted.
    m_firstShowDone = true;
    Q_EMIT firstShown();
}

void TFrmMain::closeSplash()
{
    // Deleting a null pointer does nothing, so calling this twice does no harm.
    delete m_splash;  // QPointer: already gone when the command line closed it
}

// ---- enabling ----

void TFrmMain::ZablokujReszteButtons(bool enabled)
{
    // Menus are disabled through their menuAction, so the whole submenu greys out in the menu bar.
    for (QAction *a : {Sp_otworz, Sp_BazSel, sp_baza, sp_btest, Sp_Schemat})
        a->setEnabled(enabled);
    for (QMenu *m : {Baza1, Test1, Edycjalist1, Sprawdzaniepisowni1})
        m->menuAction()->setEnabled(enabled);
    for (QAction *a : {cmAutomatycznekopie, cmNapraw, cmHaslo})
        a->setEnabled(enabled);
    // Every item of the Bazadanych1 menu follows the same switch.
    for (QAction *a : Bazadanych1->actions())
        a->setEnabled(enabled);
    // These two are enabled whatever the argument.
    OdtwrzbackupBazyTestu1->setEnabled(true);
    cmKoniec->setEnabled(true);
}

void TFrmMain::ZablokujOpenSave(bool enabled)
{
    for (QAction *a : {cmOtwrz, CmNowa, ImportujPytalnikstarejwersji1, OdtwrzbackupBazyTestu1})
        a->setEnabled(enabled);
    // Each call resets the title to the prompter's section caption.
    setWindowTitle(Prompter::sectionCaption());
}

void TFrmMain::PokazFormCzekaj(const QString &text)
{
    // Any earlier wait window is replaced, so only one is shown at a time.
    delete FormCzekaj;
    FormCzekaj = new QDialog(this);
    FormCzekaj->setAttribute(Qt::WA_DeleteOnClose);
    FormCzekaj->setWindowTitle(windowTitle());
    FormCzekaj->setFixedSize(300, 120);
    auto *label = new QLabel(text, FormCzekaj);
    label->move(10, 10);
    label->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; font-size: 12pt; }"));
    label->adjustSize();
    FormCzekaj->show();
    // Processing events lets the wait window paint before the caller goes on with its work.
    QCoreApplication::processEvents();
}

void TFrmMain::openHelp(int context)
{
    showHelpPage(context);
}

// Flips the flag held in AppState, shows it on the check mark and writes it under the setting key
// at once.
void TFrmMain::toggle(QAction *item, bool &flag, const QString &setting)
{
    flag = !flag;
    item->setChecked(flag);
    writeFlag(setting, flag);
}

void TFrmMain::connectCommands()
{
    AppState &s = appState();
    // A command that stops with a message shows it here, as the top-level handler would.
    auto on = [this](QAction *a, auto fn) {
        connect(a, &QAction::triggered, this, [this, fn] {
            try {
                if constexpr (std::is_member_function_pointer_v<decltype(fn)>)
                    (this->*fn)();
                else
                    fn();
            } catch (const UserError &e) {
                Prompter::current().show({e.caption(), e.text(), Icon::Error, Ok, Ok, true});
            } catch (const std::exception &e) {
                Prompter::current().error(QString::fromUtf8(e.what()));
            }
        });
    };
    on(sp_koniec, &TFrmMain::ZamknijProgram);
    on(cmKoniec, &TFrmMain::ZamknijProgram);
    on(SpeedPomoc, [this] { openHelp(100); });
    on(Spistreci1, [this] { openHelp(0); });
    on(cmOtwrz, &TFrmMain::cmOtwrzClick);
    on(ImportujPytalnikstarejwersji1, [this] { ConvertOldBank(); });
    on(WykonajplikiRAWdoredystrybucji1, &TFrmMain::WykonajplikiRAWdoredystrybucji1Click);
    on(CmNowa, &TFrmMain::CmNowaClick);
    on(UsunPusteWiersze, &TFrmMain::UsunPusteWierszeClick);
    on(KopiebezpieczestwaTMP, [this, &s] { toggle(KopiebezpieczestwaTMP, s.KopieTMP, setting::KopieTMP); });
    on(cmAutomatycznekopie, [this, &s] { toggle(cmAutomatycznekopie, s.Backup, setting::Backup); });
    on(Automatycznieusuwajwielokrotnespacjeikocowewiersze1, [this, &s] {
        toggle(Automatycznieusuwajwielokrotnespacjeikocowewiersze1, s.AutoUsuwaniePustych, setting::AutoUsuwaniePustych);
    });
    on(Automatyczniesprawdzajdostpnoaktualizacji1, [this, &s] {
        toggle(Automatyczniesprawdzajdostpnoaktualizacji1, s.AutoUpdateCheck, setting::AutoUpdateCheck);
    });
    // The list editors; the topics only through the sections editor, which the notice says.
    const QList<QPair<QAction *, tasks::ListKind>> lists{{Autorzy1, tasks::ListKind::Authors}, {Dziay1, tasks::ListKind::Sections},
                                                         {Poziomy1, tasks::ListKind::Levels}, {Standardy1, tasks::ListKind::Standards},
                                                         {ypy1, tasks::ListKind::Types}, {GrupyZada1, tasks::ListKind::Groups}};
    for (const auto &[item, kind] : lists)
        on(item, [this, kind] {
            // Without the data module the command does nothing.
            if (m_data)
                tasks::openListEditor(*m_data, kind, listEditorPlace(), this);
        });
    // Commands of the task editor, opened first.
    on(cm_statystyki, [this] {
        // openTaskEditor may return null, and then the command does nothing. Otherwise it triggers
        // the editor's own tool, so the menu and the editor share one handler.
        if (TFrmBaza *e = openTaskEditor())
            e->ToolStatystyka->trigger();
    });
    on(cm_zpliku, [this] {
        if (TFrmBaza *e = openTaskEditor())
            e->ToolCzytaj->trigger();
    });
    on(Sprawdpisowni1, [this] {
        if (TFrmBaza *e = openTaskEditor())
            e->ToolSpellCheck->trigger();
    });
    on(SprawdzWybrane1, [this] {
        if (TFrmBaza *e = openTaskEditor())
            e->spellCheckSelection();
    });
    on(Wybrsownika1, [this] {
        if (TFrmBaza *e = openTaskEditor())
            e->chooseSpellDictionary();
    });
    on(Edycjaswdodanych1, [this] {
        if (TFrmBaza *e = openTaskEditor())
            e->editSpellWords();
    });
    on(Szukajpodobnych1, [this] {
        if (TFrmBaza *e = openTaskEditor())
            e->ToolPodobne->trigger();
    });
    on(ematy1, [this] {
        if (m_data)
            tasks::openTopicsFromMenu(*m_data, listEditorPlace(), this);
    });
    on(cmOprogramie, [this] {
        QPointer<TAboutBox> about = new TAboutBox(false, this);
        // Help from the About window opens page 0, the contents page.
        connect(about, &TAboutBox::helpRequested, this, [this] { openHelp(0); });
        about->exec();
        delete about;  // released when it closes; already gone if it releases itself
    });
    on(sp_baza, [this] { openTaskEditor(); });
    on(Sp_BazSel, [this] { openSelection(); });
    on(Cm_Selekcja, [this] { openSelection(); });
    on(Poka1, [this] { openTaskEditor(); });
    on(cm_numer, [this] {
        if (TFrmBaza *e = openTaskEditor())
            e->ToolZnajdz->trigger();
    });
    on(cm_tekst, [this] {
        if (TFrmBaza *e = openTaskEditor())
            e->ToolZnajdzTekst->trigger();
    });
    on(sp_btest, [this] { openTestBuilder(); });
    on(Nowytest1, [this] { newTest(); });
    on(Sp_otworz, [this] { openTestFile(); });
    on(cm_Przygotowanie, [this] { openTestFile(); });
    on(Sp_Schemat, [this] { openSchema(); });
    on(cm_SchematD, [this] { openSchema(); });
    on(Wykonajkopibazy1, [this] { m_parts->backupOnDemand(); });
    on(OdtwrzbackupBazyTestu1, [this] { m_parts->restoreOnDemand(); });
    on(Cztotliwokopiitymczasowych1, [this] { m_parts->changeTempCopyInterval(); });
    // The network commands are wired in connectNetworkCommands through the same kind of wrapper.
    connectNetworkCommands();
    on(Sprawddostpnoaktualizacji1, [this] { m_parts->startManualUpdateCheck(); });
}

// ---- dropped files ----

void TFrmMain::dragEnterEvent(QDragEnterEvent *e)
{
    // Only drags that carry URLs are accepted.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent *e)
{
    QStringList files;
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            files << u.toLocalFile();
    e->acceptProposedAction();
    WMDropFiles(files);
}

// ---- closing ----

void TFrmMain::storeGeometryAndSettings()
{
    WindowGeometry &g = appState().Geometry;
    const auto main = WindowGeometry::MainWindow;
    // The four fields from MainWindow onward are top, left, width and client height, in the order
    // showEvent reads them back.
    g.setField(main, y());
    g.setField(main + 1, x());
    g.setField(main + 2, width());
    g.setField(main + 3, clientHeight());
    WriteSettings(appState());
}

void TFrmMain::closeEvent(QCloseEvent *e)
{
    // Once the program ended at start, or the closing sequence has already run, the window closes
    // without repeating any of it.
    if (m_endedAtStart || m_closingDone) {
        e->accept();
        return;
    }
    // The window's own close button: no question, no installer.
    if (!ZamknijOkna()) {
        e->ignore();
        return;
    }
    try {
        runClosingHousekeeping();
    } catch (const std::exception &error) {
        // A housekeeping failure is shown but does not stop the close.
        showFailure(error);  // the bank is closed: the window closes all the same
    }
    m_parts->closeUpdateWindow();
    // Geometry and settings are written only after the housekeeping and after the update window
    // has closed.
    storeGeometryAndSettings();
    // A second close event is then accepted at once.
    m_closingDone = true;
    e->accept();
}
