// The main window's commands that reach the bank: opening, creating and switching banks, dropped
// files, show-task requests, the clean-up of task texts and the orderly close.
#include "FMain.h"
#include "platform/FileFilters.h"
#include "platform/BringForward.h"
#include "app/WindowPlaces.h"
#include "FMainHost.h"
#include "maintenance/IdleSupervision.h"
#include "app/AppState.h"
#include "app/BankName.h"
#include "app/CommandLine.h"
#include "app/MainRules.h"
#include "quality/FKlony.h"
#include "scoring/FOcena.h"
#include "import/FCzytaj.h"
#include "app/MainWindowParts.h"
#include "app/RequestChannel.h"
#include "app/Settings.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "fb/Error.h"
#include "import/OldTable.h"
#include "tasks/FBaza.h"
#include "tasks/TextCleanup.h"
#include "testbuild/FPostep.h"
#include "quality/SpellWindowHost.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace pyt;

TFrmMain::~TFrmMain() = default;

void TFrmMain::setDataModule(bank::TFrData *data)
{
    m_data = data;
    m_host = std::make_unique<Host>(*this);
    connect(data, &bank::TFrData::datasetsOpened, this, &TFrmMain::datasetsOpened);
    connect(data, &bank::TFrData::userAccountsMenuVisible, NetUzytkownicy, &QAction::setVisible);
    connect(data, &bank::TFrData::connectedUsers, this, [this](bool visible, const QString &text) {
        Label1->setText(text);
        Label1Action->setVisible(visible);
    });
    connect(data, &bank::TFrData::endProgram, this, &TFrmMain::endWithoutClosingSteps);
    followBankWrites(*data, appState());
    setUpIdleSupervision();
}

void TFrmMain::setParts(MainWindowParts *parts)
{
    static MainWindowParts none;
    m_parts = parts ? parts : &none;
}

void TFrmMain::buildStatements()
{
    if (!m_data)
        return;
    m_data->InneTabeleSQLupdate();
    m_data->ZadaniaSQLupdate();
}

void TFrmMain::openDatasets()
{
    if (m_data)
        m_data->OtworzBazy();
}

void TFrmMain::datasetsOpened(const QString &bankName)
{
    setWindowTitle(bankName);
    ZablokujReszteButtons(true);
}

bool TFrmMain::checkBank(const QString &name)
{
    if (!m_data)
        return false;
    stopIdleSupervision(m_idle);
    return bank::ustaw_konfiguracje(m_data->database(), m_data->session(), *m_host, name);
}

void TFrmMain::ZablokujMain(const QString &bankName, const QString &message)
{
    if (m_data)
        m_data->database().disconnect();
    m_host ? m_host->lockCommands(message.isEmpty()) : ZablokujReszteButtons(false);
    Prompter::current().error(message.isEmpty() ? bank::msg::missingBank(bankName) : message);
}

// ---- opening and creating banks ----

void TFrmMain::runClosingHousekeeping()
{
    const QString bank = appState().CurrentBankName;
    if (!bank.isEmpty() && !isServerBankName(bank))
        m_parts->closingHousekeeping(bank);
}

bool TFrmMain::switchBank()
{
    // The open windows and datasets belong to the old connection: they go first, and a window
    // that refuses to close keeps the old bank open.
    if (!ZamknijOkna())
        return false;
    TimerBackup->stop();
    WriteSettings(appState());
    if (m_data)
        m_data->ZamknijBazy();
    return true;
}

void TFrmMain::cmOtwrzClick()
{
    FileDialog d;
    d.mode = FileDialog::Open;
    d.caption = QStringLiteral("Otwórz Pytalnik");
    d.folder = QFileInfo(appState().CurrentBankName).absolutePath();
    d.filter = filters::BankOpen;
    appState().NewBankName.clear();
    OtworzBank(Prompter::current().chooseFile(d));
}

void TFrmMain::OtworzBank(const QString &file)
{
    if (file.isEmpty() || !m_data)
        return;
    runClosingHousekeeping();
    if (fileExtension(file).toUpper() == QLatin1String(".PTX")) {
        // The tables of an old bank may be named in any letter case.
        if (!import::findFileAnyCase(QFileInfo(file).absolutePath(), QStringLiteral("Zadania.DB")).isEmpty())
            ConvertOldBank(file);
        return;
    }
    const QString previous = openBankName();
    if (!switchBank())
        return;
    if (!checkBank(file)) {
        reopenAfterFailure(previous);
        return;
    }
    appState().NewBankName = file;
    m_data->OtworzBazy();
    TimerBackup->start();
}

QString TFrmMain::openBankName() const
{
    return m_data && m_data->database().connected() ? appState().CurrentBankName : QString();
}

void TFrmMain::reopenAfterFailure(const QString &previous)
{
    // The message has been shown; the user goes on with the bank they had, and when there was
    // none (or it cannot be opened again) the caption names no bank.
    if (!previous.isEmpty() && checkBank(previous)) {
        m_data->OtworzBazy();
        TimerBackup->start();
        return;
    }
    setWindowTitle(ApplicationTitle);
}

void TFrmMain::CmNowaClick()
{
    if (!m_data)
        return;
    FileDialog d;
    d.mode = FileDialog::Save;
    d.caption = QStringLiteral("Nowy Pytalnik");
    d.filter = filters::BankNew;
    d.defaultSuffix = QStringLiteral("FDB");
    d.fileName = QStringLiteral("NOWY_PTK");
    d.folder = QFileInfo(appState().CurrentBankName).absolutePath();
    d.confirmOverwrite = true;
    const QString name = Prompter::current().chooseFile(d);
    if (name.isEmpty())
        return;
    runClosingHousekeeping();
    const QString previous = openBankName();
    if (!switchBank())
        return;
    appState().NewBankName = name;
    if (!bank::createNewBank(m_data->database(), m_data->session(), *m_host, name)) {
        reopenAfterFailure(previous);
        return;
    }
    // The types were opened by the check, before the shipped ones were loaded.
    m_data->ZamknijBazy();
    m_data->OtworzBazy();
    appState().ChangedSinceBackup = false;
    TimerBackup->start();
}

void TFrmMain::WMDropFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    const QString file = files.first();
    bringForward(this);
    if (!isBankFileName(file)) {
        Prompter::current().show({Prompter::titleCaption(), BankFileOnlyMessage, Icon::None, Ok, Ok, true});
        return;
    }
    if (!Prompter::current().yesNo(mainmsg::OpenOtherBank + file))
        return;
    AppState &s = appState();
    s.SelectionTags.clear();
    s.HistoryTags.clear();
    if (m_data && m_data->database().connected())
        WriteSettings(s);
    OtworzBank(file);
}

// ---- show-task requests ----

bool TFrmMain::startRequestChannel(const QString &name)
{
    if (!m_channel) {
        m_channel = new RequestChannel(this);
        connect(m_channel, &RequestChannel::poked, this, [this](const QString &text) {
            const QString bank = requestedBank(text);
            if (!bank.isEmpty())
                return WMDropFiles({bank});  // as if dropped on the window: the same question
            try {
                ddeiserwerPokeData(text);
            } catch (const UserError &e) {
                Prompter::current().show({e.caption(), e.text(), Icon::Error, Ok, Ok, true});
            }
        });
    }
    return m_channel->listen(name.isEmpty() ? requestChannelName() : name);
}

namespace {
// The spell check's side of the program: the clean-up setting with its menu item, the data
// module's save question, the clean-up of the current task.
class SpellHost : public quality::SpellWindowHost {
public:
    explicit SpellHost(TFrmMain &main) : m_main(main) {}
    bool autoCleanUp() const override { return appState().AutoUsuwaniePustych; }
    void setAutoCleanUp(bool on) override
    {
        if (on != appState().AutoUsuwaniePustych)
            m_main.Automatycznieusuwajwielokrotnespacjeikocowewiersze1->trigger();  // flag, item and setting
    }
    Button askSave() override { return m_main.FrData() ? m_main.FrData()->CzyZapiszZmianyQQ() : Cancel; }
    void cleanUpTask() override
    {
        m_main.KontrolkiDoAutoCzyszczenia();
        m_main.CzyszczenieTekstu();
        m_main.FreeKontrolkiDoAutoCzyszczenia();
    }

private:
    TFrmMain &m_main;
};
}

TFrmBaza *TFrmMain::openTaskEditor()
{
    if (!m_data)
        return nullptr;
    const bool fresh = !TFrmBaza::current();
    TFrmBaza *editor = TFrmBaza::open(*m_data, this);
    if (fresh) {
        registerWindow(editor);
        static SimilarPlace similarPlace;  // these read and write only the settings' geometry
        static SimilarWithTestBuilder similarHost(*this, similarPlace);
        static TaskEditorPlace editorPlace;
        editorPlace.data = m_data;
        editor->setSimilarHost(&similarHost);
        editor->setEditingHost(&editorPlace);
        editor->setListPlace(&listEditorPlace());
        static SpellHost spellHost(*this);
        editor->setSpellHost(&spellHost);
    }
    return editor;
}

bool TFrmMain::ddeRetryPending() const
{
    return m_ddeRetry->isActive();
}

void TFrmMain::ddeiserwerPokeData(const QString &text)
{
    m_ddeRetry->stop();
    AppState &s = appState();
    s.RememberAsLocal = true;
    if (m_data && m_data->QueryZB->isOpen()) {
        QCoreApplication::processEvents();
        bool ok = false;
        const int id = text.trimmed().toInt(&ok, 10);
        if (!ok)
            throw UserError(mainmsg::notATaskNumber(text));
        // The task editor shows it; its messages (no such task, outside the selection) reach the user.
        openTaskEditor()->PokazZadanie(id);
        QCoreApplication::processEvents();
        bringForward(this);
        Q_EMIT taskShown(id);
        return;
    }
    // Too early: the bank is not open yet. Retried every 100 ms, at most 20 times a process life.
    if (s.DdeRetriesLeft >= 1) {
        --s.DdeRetriesLeft;
        m_ddeText = text;
        m_ddeRetry->start();
    }
}

// ---- the clean-up of task texts ----

void TFrmMain::KontrolkiDoAutoCzyszczenia()
{
    // The progress window of the printouts, without its "Przerwij": the clean-up cannot be stopped.
    if (m_progress)
        m_progress->close();
    m_progress = TFrmPostep::show(this, Prompter::sectionCaption(), false, {});
    m_progress->Przerwij->hide();
    m_progress->Label1->setText(mainmsg::CleanupProgress);
    m_progress->ProgressBar2->setRange(0, 1000);
    m_progress->ProgressBar2->setValue(0);
}

bool TFrmMain::CzyszczenieTekstu()
{
    return m_data && tasks::CzyszczenieTekstu(*m_data->QueryZB, m_data->switches());
}

void TFrmMain::FreeKontrolkiDoAutoCzyszczenia()
{
    if (m_progress)
        m_progress->close();
    if (m_data)
        m_data->setSavingWithoutAsking(false);
}

void TFrmMain::UsunPusteWierszeClick()
{
    if (!m_data || !m_data->QueryZB->isOpen())
        return;
    Message m{Prompter::sectionCaption(), mainmsg::CleanupQuestion, Icon::Question, Yes | No, Yes, true};
    if (Prompter::current().show(m) != Yes)
        return;
    KontrolkiDoAutoCzyszczenia();
    // The task editor would hold the row being cleaned.
    for (const QPointer<QWidget> &w : m_windows)
        if (w && w->objectName() == QLatin1String("FrmBaza"))
            w->close();
    struct Finally {
        TFrmMain *w;
        ~Finally() { w->FreeKontrolkiDoAutoCzyszczenia(); }
    } finally{this};
    bank::Dataset &q = *m_data->QueryZB;
    q.fetchAll();
    for (bool more = q.first(); more; more = q.next()) {
        if (m_progress) {
            QProgressBar *bar = m_progress->ProgressBar2;
            bar->setValue(std::min(bar->value() + 1, bar->maximum()));
        }
        QCoreApplication::processEvents();
        CzyszczenieTekstu();
    }
}

// ---- closing ----

void TFrmMain::registerWindow(QWidget *window)
{
    m_windows.append(window);
}

void TFrmMain::showFailure(const std::exception &e, const QString &databaseHead)
{
    if (const auto *u = dynamic_cast<const UserError *>(&e))
        Prompter::current().show({u->caption(), u->text(), Icon::Error, Ok, Ok, true});
    else if (const auto *f = dynamic_cast<const fb::Error *>(&e))
        Prompter::current().error(databaseHead + f->text());
    else
        Prompter::current().error(QString::fromUtf8(e.what()));
}

bool TFrmMain::ZamknijOkna()
{
    bool allClosed = true;
    const bool timing = TimerBackup->isActive();
    try {
        // The windows this one opened, then the ones the task editor opens (the text import, the
        // similar tasks): none of them may outlive the bank it works on.
        QList<QPointer<QWidget>> windows = m_windows;
        windows << QPointer<QWidget>(TFrmCzytaj::current()) << QPointer<QWidget>(TFrmKlony::current());
        windows << QPointer<QWidget>(pyt::scoring::TFrmOcena::current());
        for (const QPointer<QWidget> &w : windows)
            if (w)
                w->close();
        TimerBackup->stop();
        for (const QPointer<QWidget> &w : windows)
            if (w && w->isVisible())
                allClosed = false;
        m_windows.removeAll(nullptr);
        if (allClosed && m_data)
            m_data->ZamknijBazy();
        // The program goes on with its bank: so do the temporary copies.
        if (!allClosed && timing)
            TimerBackup->start();
    } catch (const std::exception &e) {
        // A window or the final commit failed: the user is told, and the bank stays open with its
        // temporary copies, never reported closed while it is not.
        showFailure(e, mainmsg::BankNotClosed);
        if (timing)
            TimerBackup->start();
        return false;
    }
    return allClosed;
}

void TFrmMain::ZamknijProgram()
{
    Message m{Prompter::sectionCaption(), mainmsg::CloseProgram, Icon::Question, Yes | No, Yes, true};
    if (Prompter::current().show(m) != Yes)
        return;
    if (!ZamknijOkna())
        return;
    try {
        m_parts->closeUpdateWindow();
        storeGeometryAndSettings();
        runClosingHousekeeping();
        if (!appState().PendingInstaller.isEmpty())
            m_parts->openInstallerFolder(appState().PendingInstaller);
    } catch (const std::exception &e) {
        // The bank is closed by now: a failed step after it is shown, and the program ends all the same.
        showFailure(e);
    }
    m_closingDone = true;
    close();
    QCoreApplication::quit();
}
