// The main window offscreen: creation, first show with its bank steps and the other parts
// recorded, its strip height, its close; and the desktop program started as a whole.
#include "IsolatedUser.h"
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/FDklr.h"
#include "app/FMain.h"
#include "app/FirstShow.h"
#include "app/Settings.h"
#include "app/MainWindowParts.h"
#include "platform/Prompter.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

using namespace pyt;

// Each test builds a Main that points at this object, so the overridden bank steps and parts write
// into m_calls; init resets the flags and recorded calls before every test function, so each one
// starts unhooked.
class TstAppWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_files;

    // Records what the first show asked of the bank parts.
    struct Calls {
        // Every name passed to checkBank, in call order; noBankYet expects a single empty string
        // here when no bank is known.
        QStringList checked;
        // Call counts of openDatasets, showNetworkWindowAtStart, runStartupSelection and
        // buildStatements respectively.
        int opened = 0, network = 0, selection = 0, statements = 0;
        // Keeps this text until showNetworkWindowAtStart runs, so a test can tell a network window
        // that never came from one that came with an empty password.
        QString passwordAtNetwork = QStringLiteral("not asked");
    };
    Calls m_calls;

    // m_hooked gates every override below, m_checkSucceeds is what checkBank answers, and
    // m_networkGivenUp makes the network window drop the current bank name.
    bool m_hooked = false, m_checkSucceeds = true, m_networkGivenUp = false;

    // Records the bank steps and the other parts' calls once installHooks has been called; before
    // that the window has neither a data module nor parts.
    void installHooks(bool checkSucceeds = true)
    {
        // Tests call this after constructing the window and before its first show, so only the
        // first show's steps are recorded.
        m_hooked = true;
        m_checkSucceeds = checkSucceeds;
    }

    // Replaces two of the window's parts; both stay silent until installHooks, so
    // closeStoresGeometry, which never hooks, sees neither a network window nor a startup
    // selection.
    struct Parts : MainWindowParts {
        TstAppWindow &t;
        explicit Parts(TstAppWindow &test) : t(test) {}
        void showNetworkWindowAtStart() override
        {
            if (!t.m_hooked)
                return;
            ++t.m_calls.network;
            // Read at the moment of the call: networkStart sets a password beforehand and still
            // expects an empty one here.
            t.m_calls.passwordAtNetwork = appState().NetworkPassword;
            // Clearing the bank name plays a user who gave up on the network window;
            // networkWindowGivenUp then expects no checkBank call at all.
            if (t.m_networkGivenUp)
                appState().CurrentBankName.clear();
        }
        void runStartupSelection() override
        {
            if (t.m_hooked)
                ++t.m_calls.selection;
        }
    };
    // A member of the test object, so it outlives every Main built in a test function and each
    // Main can point at it.
    Parts m_parts{*this};

    // Window under test with its three bank steps replaced by recorders; its constructor installs
    // the recording parts through setParts before any show.
    struct Main : TFrmMain {
        TstAppWindow &t;
        explicit Main(TstAppWindow &test) : t(test) { setParts(&t.m_parts); }
        void buildStatements() override
        {
            if (t.m_hooked)
                ++t.m_calls.statements;
        }
        bool checkBank(const QString &name) override
        {
            // Unhooked, the check fails, so a window shown before installHooks opens no bank.
            if (!t.m_hooked)
                return false;
            t.m_calls.checked.append(name);
            // With installHooks(false) this fails, and failedCheckOpensNothing then expects
            // openDatasets never to be called.
            return t.m_checkSucceeds;
        }
        void openDatasets() override
        {
            if (t.m_hooked)
                ++t.m_calls.opened;
        }
    };

    // Waits by processing events until one of the two flags holds; if neither does before
    // QTRY_VERIFY's timeout, the test fails here.
    static void showFirstTime(TFrmMain &w)
    {
        w.show();
        QTRY_VERIFY(w.firstShowDone() || w.endedAtStart());
    }

    // Creates an empty bank.FDB in the test's temporary folder if it is not there yet and returns
    // its path; only the file's existence matters to these tests, and its upper-case suffix is the
    // one isBankFileName accepts.
    QString existingBank()
    {
        const QString name = m_files.filePath("bank.FDB");
        QFile f(name);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.close();
        return name;
    }

private Q_SLOTS:
    // Runs before each test function; the Backup setting is written so creation asks no backup
    // question, which creationAsksBackupOnce gets back by clearing the settings again.
    void init()
    {
        IsolatedUser::clearSettings();
        writeSetting(setting::Backup, "False");
        // appState() is shared by every window and test, so it is reset to defaults here.
        appState() = AppState{};
        m_hooked = false;
        m_checkSucceeds = true;
        m_networkGivenUp = false;
        m_calls = Calls{};
    }

    void creation()
    {
        ScriptedPrompter p;
        Main w(*this);
        // No message was shown, since init already stored the Backup answer.
        QVERIFY(p.shown.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("Pytalnik Mini 4"));
        const WindowGeometry &g = appState().Geometry;
        // Before any show, field 27 holds the primary screen's width less 10 and field 28 one more
        // than the toolbar's bottom.
        QCOMPARE(g.field(27), QGuiApplication::primaryScreen()->size().width() - 10);
        QCOMPARE(g.field(28), w.toolbarBottom() + 1);
        QCOMPARE(readSetting(setting::KopieTMP), QStringLiteral("True"));  // ReadSettings ran
        QCOMPARE(appState().AnswerVariantsDefault, 5);
    }

    void creationAsksBackupOnce()
    {
        IsolatedUser::clearSettings();
        ScriptedPrompter p;
        // One queued No answers the single backup question, and that answer is stored as False.
        p.answer(No);
        Main w(*this);
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(readSetting(setting::Backup), QStringLiteral("False"));
    }

    void stripHeight()
    {
        // Twenty-four zero fields of four digits, then fields 25 to 28 as 0040, 0030, 0500 and
        // 0300: field 25 gives y 40, field 26 x 30, field 27 the width 500, and the last one does
        // not set the client height, which stays the toolbar's.
        writeSetting(setting::TLWH, QStringLiteral("0000").repeated(24) + "004000300500" + "0300");
        Main w(*this);
        installHooks();
        showFirstTime(w);
        QCOMPARE(w.pos(), QPoint(30, 40));
        QCOMPARE(w.width(), 500);
        QVERIFY(w.toolbarBottom() > 0);
        QCOMPARE(w.clientHeight(), w.toolbarBottom());
        w.resize(640, 480);
        QCOMPARE(w.width(), 640);
        QCOMPARE(w.clientHeight(), w.toolbarBottom());
        // The toolbar reaches the window's last row, so the asked height of 480 was not kept.
        QCOMPARE(w.ToolBar1->geometry().bottom() + 1, w.height());
        // The client height follows the toolbar when it grows.
        const int empty = w.toolbarBottom();
        QPixmap icon(48, 48);
        icon.fill(Qt::darkGreen);
        w.ToolBar1->setIconSize(QSize(48, 48));
        w.ToolBar1->addAction(QIcon(icon), QStringLiteral("X"));
        // QTRY_COMPARE, since the toolbar's new size settles only once its layout events are
        // processed.
        QTRY_COMPARE(w.clientHeight(), w.toolbarBottom());
        QVERIFY(w.toolbarBottom() >= 48 && w.toolbarBottom() > empty);
        // Even a height of 10 ends at the toolbar's height, not at 10.
        w.resize(640, 10);
        QCOMPARE(w.clientHeight(), w.toolbarBottom());

        const QImage shot = w.grab().toImage();
        // grab() yields device pixels, so the image is the window size times its device pixel
        // ratio.
        QCOMPARE(shot.size(), w.size() * shot.devicePixelRatio());
        const QString dir = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        // A screenshot is written only when the variable names a folder; otherwise nothing is
        // saved.
        if (!dir.isEmpty())
            QVERIFY(shot.save(dir + "/FrmMain.png"));
    }

    void firstShowOpensRememberedBank()
    {
        const QString bank = existingBank();
        writeSetting(setting::Baza, bank);
        // An update file that does not exist; after the first show its setting is expected to be
        // gone.
        writeSetting(setting::PlikAktualizacji, m_files.filePath("nie-ma.exe"));
        // Set before the window is built, so the first show finds a temporary copy due and is
        // expected to clear it.
        appState().TempCopyDue = true;
        Main w(*this);
        // A QPointer, so the test can see that the first show deleted the splash.
        QPointer<QWidget> splash = new QWidget;
        splash->show();
        w.setSplash(splash);
        installHooks();
        showFirstTime(w);
        QCOMPARE(m_calls.statements, 1);
        QCOMPARE(m_calls.checked, QStringList{bank});
        QCOMPARE(m_calls.opened, 1);
        // A local bank path brings no network window, and empty selection tags bring no startup
        // selection.
        QCOMPARE(m_calls.network, 0);
        QCOMPARE(m_calls.selection, 0);
        QVERIFY(splash.isNull());
        QVERIFY(!appState().TempCopyDue);
        QVERIFY(w.TimerBackup->isActive());
        // The backup timer runs with the same interval the first show stores as TMPDelay.
        QCOMPARE(w.TimerBackup->interval(), 600000);
        QCOMPARE(readSetting(setting::TMPDelay), QStringLiteral("600000"));
        QVERIFY(!SettingsStore::contains(setting::PlikAktualizacji));
    }

    void failedCheckOpensNothing()
    {
        // The bank comes through app state here instead of through the Baza setting.
        appState().CurrentBankName = existingBank();
        Main w(*this);
        // checkBank answers false, so the datasets must stay closed.
        installHooks(false);
        showFirstTime(w);
        QCOMPARE(m_calls.checked.size(), 1);
        QCOMPARE(m_calls.opened, 0);
    }

    void noBankYet()
    {
        Main w(*this);
        installHooks();
        showFirstTime(w);
        QCOMPARE(m_calls.checked, QStringList{QString()});  // leads to the sample bank
    }

    void missingBankFile()
    {
        // A path that does not exist is never checked; the caption instead marks the file as
        // unavailable.
        appState().CurrentBankName = QStringLiteral("/nie/ma/Bank.FDB");
        Main w(*this);
        installHooks();
        showFirstTime(w);
        QVERIFY(m_calls.checked.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("(Niedostępny plik bazy danych!) - /nie/ma/Bank.FDB"));
    }

    void refusedCommandLineOpensNothing()
    {
        writeSetting(setting::Baza, existingBank());
        // With StartWithoutBank the remembered Baza is ignored even though its file exists, and
        // the caption stays the bare program title.
        appState().StartWithoutBank = true;
        Main w(*this);
        installHooks();
        showFirstTime(w);
        QVERIFY(m_calls.checked.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("Pytalnik Mini 4"));
    }

    void networkStart()
    {
        AppState &s = appState();
        // A name with a host before the colon is taken as a network bank, so the network window
        // runs once before the check.
        s.CurrentBankName = QStringLiteral("192.168.1.10:C:\\x\\bank.FDB");
        s.NetworkPassword = QStringLiteral("stare");
        s.AnotherInstanceRunning = true;  // two server starts both run
        Main w(*this);
        installHooks();
        showFirstTime(w);
        // Unlike the local bank in secondInstanceEndsOnLocalBank, a network bank lets a second
        // instance go on.
        QVERIFY(!w.endedAtStart());
        QCOMPARE(m_calls.network, 1);
        // The stored password was cleared before the network window was asked for.
        QCOMPARE(m_calls.passwordAtNetwork, QString());
        QCOMPARE(m_calls.checked, QStringList{"192.168.1.10:C:\\x\\bank.FDB"});
        QCOMPARE(m_calls.opened, 1);
    }

    void networkWindowGivenUp()
    {
        appState().CurrentBankName = QStringLiteral("10.0.0.1:/srv/b.FDB");
        Main w(*this);
        installHooks();
        // Set after installHooks and before the show, when the network window reads it.
        m_networkGivenUp = true;
        showFirstTime(w);
        QVERIFY(m_calls.checked.isEmpty());
    }

    void secondInstanceEndsOnLocalBank()
    {
        appState().CurrentBankName = existingBank();
        appState().AnotherInstanceRunning = true;
        Main w(*this);
        QPointer<QWidget> splash = new QWidget;
        // The splash is never shown here, yet ending at start still deletes it.
        w.setSplash(splash);
        installHooks();
        showFirstTime(w);
        QVERIFY(w.endedAtStart());
        QVERIFY(!w.firstShowDone());
        QVERIFY(m_calls.checked.isEmpty());
        QVERIFY(splash.isNull());
        w.close();
        QVERIFY(!SettingsStore::contains(setting::TLWH));  // no closing steps
    }

    // Only a tag string that is neither empty nor "*" runs the startup selection, and then once.
    void selectionTags_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<int>("runs");
        QTest::newRow("AB") << "AB" << 1;
        QTest::newRow("*") << "*" << 0;
        QTest::newRow("none") << "" << 0;
    }
    void selectionTags()
    {
        QFETCH(QString, tags);
        appState().SelectionTags = tags;
        Main w(*this);
        installHooks();
        showFirstTime(w);
        QTEST(m_calls.selection, "runs");
    }

    void aboutBoxAsSplash()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral(PYTALNIK_VERSION));
        // Built as the splash: product name and version shown, both buttons hidden; the
        // default-constructed box below shows them.
        QPointer<TAboutBox> splash = new TAboutBox(true);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QCOMPARE(splash->ProductName->text(), QStringLiteral("Program Pytalnik Mini 4"));
        QCOMPARE(splash->Version->text(), QStringLiteral("Wersja " PYTALNIK_VERSION));
        QVERIFY(!splash->OKButton->isVisible() && !splash->Button1->isVisible());
        const QString dir = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(splash->grab().save(dir + "/Splash.png"));
        TAboutBox about;
        QCOMPARE(about.windowTitle(), QStringLiteral("O programie"));
        QCOMPARE(about.Button1->text(), QStringLiteral("Pomoc"));
        about.show();
        QVERIFY(about.OKButton->isVisible() && about.Button1->isVisible());
        // The splash box was created with new and has no parent, so the test deletes it.
        delete splash;
    }

    // Hooks stay off, so checkBank fails and no bank opens; closing still writes the window
    // geometry.
    void closeStoresGeometry()
    {
        {
            Main w(*this);
            showFirstTime(w);
            w.move(12, 34);
            w.resize(567, 400);
            QVERIFY(w.close());
        }
        const QString t = readSetting(setting::TLWH);
        QCOMPARE(t.size(), 244);
        const WindowGeometry g = WindowGeometry::fromTLWH(t);
        // Field 25 holds the top (34) and field 26 the left (12), the same order stripHeight
        // relies on.
        QCOMPARE(g.field(25), 34);
        QCOMPARE(g.field(26), 12);
        QCOMPARE(g.field(27), 567);
        QVERIFY(g.field(28) > 0);
        QCOMPARE(readSetting(setting::UstawBTest), QStringLiteral("10"));
        QVERIFY(!readSetting(setting::EXE).isEmpty());

        // The next start puts it back there.
        appState() = AppState{};
        // App state was reset just above, so the position and width can only come from the stored
        // TLWH.
        Main again(*this);
        showFirstTime(again);
        QCOMPARE(again.pos(), QPoint(12, 34));
        QCOMPARE(again.width(), 567);
    }

    // The desktop program as a whole: it starts offscreen, shows its main window, and closes it
    // through its close handler.
    void programStartsAndShows_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("remembered bank") << QStringList{};
        // A missing bank file is expected to end with exit code 0 as well.
        QTest::newRow("missing bank file") << QStringList{"/nie/ma/Bank.FDB"};
        QTest::newRow("switches") << QStringList{"/AB", "/L"};
    }
    // Runs the built pytalnik binary as a child on the offscreen platform with
    // PYTALNIK_QUIT_AFTER_SHOW set; the settings it leaves behind, read through the same isolated
    // store, show which steps ran.
    void programStartsAndShows()
    {
        QFETCH(QStringList, args);
        IsolatedUser::clearSettings();
        writeSetting(setting::Backup, "True");  // no question on the way
        writeSetting(setting::AutoUpdateCheck, "False");  // the tests never reach the update server
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PYTALNIK_QUIT_AFTER_SHOW", "1");
        p.setProcessEnvironment(env);
        const QString exe = testsupport::binDir() + "/pytalnik";
        p.start(exe, args);
        // Gives the child 60 seconds; on timeout it is killed, and its standard error becomes the
        // failure message.
        const bool finished = p.waitForFinished(60000);
        if (!finished)
            p.kill();
        QVERIFY2(finished, p.readAllStandardError().constData());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(readSetting(setting::TLWH).size(), 244);  // the main window closed normally
        // Canonical paths, so symbolic links or relative parts in either path do not fail the
        // comparison.
        QCOMPARE(QFileInfo(readSetting(setting::EXE)).canonicalFilePath(), QFileInfo(exe).canonicalFilePath());
        QCOMPARE(readSetting(setting::TMPDelay), QStringLiteral("600000"));  // the first show ran
    }
};

PYT_ISOLATED_TEST_MAIN(QApplication, TstAppWindow)
#include "tst_app_window.moc"
