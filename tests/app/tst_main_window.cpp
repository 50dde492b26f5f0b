// The main window with the data module on real embedded banks: enabling of its commands, the
// start with a missing or damaged bank, dropped files, show-task requests (also from a second
// process), the clean-up of task texts and both ways of closing.
#include "import/FCzytaj.h"
#include "quality/FKlony.h"
#include "IsolatedUser.h"
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/FMain.h"
#include "app/MainRules.h"
#include "app/MainWindowParts.h"
#include "app/RequestChannel.h"
#include "app/Settings.h"
#include "app/TestBuilderPlace.h"
#include "app/WindowPlaces.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "selection/FBazSel.h"
#include "selection/KryteriaSprawdzone.h"
#include "tasks/FBaza.h"
#include "tasks/FSlowniki.h"
#include "testbuild/FBTest.h"
#include "tasks/ListRules.h"
#include "platform/Prompter.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace pyt;
using namespace pyt::bank;

namespace {

// Host for building the test banks: both answers are false, so creating a bank remembers none and
// asks for no first-run sample.
struct QuietHost : bank::BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// Records what the main window asks of the closing housekeeping and the downloaded package.
struct RecordingParts : MainWindowParts {
    // Arguments of each call, in call order, for closing and closingFromTheMenu to compare.
    QStringList housekeeping, installer;
    void closingHousekeeping(const QString &bank) override { housekeeping << bank; }
    void openInstallerFolder(const QString &package) override { installer << package; }
};

// Turns text into RTF bytes in the default task format, optionally bold; cleanUp stores such
// fields and then reads back what the clean-up made of them.
QByteArray rtfOf(const QString &text, bool bold = false)
{
    rtf::CharFormat f = rtf::defaultTaskFormat();
    f.bold = bold;
    rtf::Document doc;
    doc.insertText(0, text, f);
    return rtf::write(doc);
}

// Every command the user can see, with whether it can be chosen (it and every menu above it
// enabled).
QList<QPair<QAction *, bool>> commands(TFrmMain &w)
{
    // Collects each visible command from the toolbar and the main menu, paired with whether the
    // user could choose it.
    QList<QPair<QAction *, bool>> all;
    // Separators, the label action and hidden actions are skipped; a toolbar action is usable when
    // it is enabled.
    for (QAction *a : w.ToolBar1->actions())
        if (!a->isSeparator() && a != w.Label1Action && a->isVisible())
            all.append({a, a->isEnabled()});
    // Recurses into submenus and carries reachability down, so an enabled command inside a
    // disabled menu still counts as unusable.
    const std::function<void(QMenu *, bool)> walk = [&](QMenu *m, bool reachable) {
        for (QAction *a : m->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;  // a hidden command cannot be chosen
            all.append({a, reachable && a->isEnabled()});
            if (a->menu())
                walk(a->menu(), reachable && a->isEnabled());
        }
    };
    // A hidden top-level menu is skipped together with everything in it.
    for (QAction *top : w.MainMenu1->actions()) {
        if (!top->isVisible())
            continue;
        all.append({top, top->isEnabled()});
        walk(top->menu(), top->isEnabled());
    }
    return all;
}

// Rules are tried in order, so the three commands refused below stay refused even when they sit in
// the Bazadanych1, Plik1 or Sie1 menus.
bool worksWithoutBank(TFrmMain &w, QAction *a)
{
    if (a == w.sp_koniec || a == w.SpeedPomoc || a == w.Plik1->menuAction() || a == w.Pomoc1->menuAction())
        return true;
    if (w.Pomoc1->actions().contains(a))
        return true;
    if (a == w.cmAutomatycznekopie || a == w.cmNapraw || a == w.cmHaslo)
        return false;
    // In Bazadanych1 only OdtwrzbackupBazyTestu1 works without a bank.
    if (w.Bazadanych1->actions().contains(a))
        return a == w.OdtwrzbackupBazyTestu1;
    // Anything else in Plik1 or Sie1 works without a bank; every command not matched so far needs
    // one.
    return w.Plik1->actions().contains(a) || w.Sie1->actions().contains(a);
}

}

class TstMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/pyt-main-XXXXXX")
                                                                           : QString()};
    // Made once in initTestCase and shared by every test, so tests must leave the banks' tasks as
    // they found them.
    QString m_bank, m_other;

    // The data module is declared before the window, so it is built first and destroyed last; the
    // constructor hands it to the window.
    struct Window {
        bank::TFrData data{appState()};
        TFrmMain w;
        Window() { w.setDataModule(&data); }
        // Shows the window and processes events until the first show either finished or ended at
        // start.
        void show()
        {
            w.show();
            QTRY_VERIFY(w.firstShowDone() || w.endedAtStart());
        }
    };

    // Creates a bank under the given name in the test folder and returns its path, or an empty
    // string when creation fails.
    QString makeBank(const QString &name)
    {
        bank::BankSession s;
        bank::TFrData d(s);
        QuietHost host;
        ScriptedPrompter p;
        const QString path = m_dir.filePath(name);
        if (!bank::createNewBank(d.database(), s, host, path))
            return {};
        // Tasks 7 and 8 beside the first one.
        d.database().connect(path, s);
        // With the new bank's first task this makes three tasks per bank, the "3 zadania" that
        // selectionWindow expects.
        for (int id : {7, 8})
            d.database().execute(QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, PRZEST_WAR, WAGA) "
                                                "VALUES (%1, 1, 1, 1, 0, 1)").arg(id));
        // Committed before disconnecting, so the rows are in the file that every later connection
        // opens.
        d.database().commit();
        d.database().disconnect();
        return path;
    }

    // Each visible command must be usable exactly when worksWithoutBank allows it; the failing
    // action's object name becomes the message.
    void assertNoBankState(TFrmMain &w)
    {
        for (const auto &[a, usable] : commands(w))
            QVERIFY2(usable == worksWithoutBank(w, a), qPrintable(a->objectName()));
    }

public:
    // Q_INVOKABLE, since QDesktopServices calls a URL handler by its method name; the URL is
    // recorded instead of being opened.
    Q_INVOKABLE void openUrl(const QUrl &url) { m_opened << url; }

private:
    QList<QUrl> m_opened;

private Q_SLOTS:
    // Both banks are built once here for all tests; an empty path from makeBank fails the whole
    // case.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        IsolatedUser::clearSettings();
        writeSetting(setting::MyDocumentsPath, m_dir.path());  // no first-run sample bank
        m_bank = makeBank(QStringLiteral("Bank.FDB"));
        m_other = makeBank(QStringLiteral("Inny.FDB"));
        QVERIFY(!m_bank.isEmpty() && !m_other.isEmpty());
    }

    // Runs before each test function: settings cleared, Backup answered so no backup question
    // comes, the documents path written again because clearing removed it, and app state reset.
    void init()
    {
        IsolatedUser::clearSettings();
        writeSetting(setting::Backup, QStringLiteral("False"));
        writeSetting(setting::MyDocumentsPath, m_dir.path());
        appState() = AppState{};
    }

    // "Kryteria selekcji zadań" from the toolbar and the menu: one window, registered for closing.
    void selectionWindow()
    {
        ScriptedPrompter p;
        // Set beforehand so the test can see the main window clear it.
        selection::setKryteriaSprawdzone(true);
        Window win;
        QVERIFY(!selection::KryteriaSprawdzone());  // cleared when the main window is created
        appState().CurrentBankName = m_bank;
        win.show();
        // The toolbar command opens the selection window, which sets the flag again.
        win.w.Sp_BazSel->trigger();
        QPointer<TFrmBazSel> s = TFrmBazSel::current();
        QVERIFY(s && s->isVisible());
        QVERIFY(selection::KryteriaSprawdzone());
        QCOMPARE(s->LabelZad->text(), QStringLiteral("3 zadania"));
        // The menu command finds the open window instead of making a second one.
        win.w.Cm_Selekcja->trigger();
        QCOMPARE(TFrmBazSel::current(), s.data());
        QCOMPARE(p.texts(), QStringList{});
        // ZamknijOkna returns true once every registered window has closed; the selection window
        // is deleted later, hence the QTRY_VERIFY on its QPointer.
        QVERIFY(win.w.ZamknijOkna());
        QTRY_VERIFY(!s);
    }

    // A window minimised by the user comes back, the same one, when its command is chosen again.
    void minimisedWindowsComeBack()
    {
        ScriptedPrompter p;
        Window win;
        appState().CurrentBankName = m_bank;
        win.show();
        // The print schema window has no current() accessor here, so it is found by its object
        // name among the top-level widgets, or null.
        const auto schema = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("FrmSchemat"))
                    return w;
            return static_cast<QWidget *>(nullptr);
        };
        const QList<std::pair<QAction *, std::function<QWidget *()>>> windows{
            {win.w.sp_baza, [] { return static_cast<QWidget *>(TFrmBaza::current()); }},
            {win.w.Sp_BazSel, [] { return static_cast<QWidget *>(TFrmBazSel::current()); }},
            {win.w.sp_btest, [] { return static_cast<QWidget *>(TFrmBTest::current()); }},
            {win.w.Sp_Schemat, schema},
        };
        // For each command: open, minimise, choose again, and expect the very same widget back and
        // restored.
        for (const auto &[command, current] : windows) {
            command->trigger();
            QWidget *w = current();
            QVERIFY2(w && w->isVisible(), qPrintable(command->objectName()));
            w->showMinimized();
            QVERIFY(w->isMinimized());
            command->trigger();
            QCOMPARE(current(), w);
            QVERIFY2(!w->isMinimized() && w->isVisible(), qPrintable(command->objectName()));
        }
        // No message appeared on the way.
        QCOMPARE(p.texts(), QStringList{});
        QVERIFY(win.w.ZamknijOkna());
    }

    // "Schemat wydruku" from the toolbar and the menu: one window, hidden when the windows close.
    void schemaWindow()
    {
        ScriptedPrompter p;
        Window win;
        appState().CurrentBankName = m_bank;
        win.show();
        win.w.Sp_Schemat->trigger();
        QWidget *s = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmSchemat") && w->isVisible())
                s = w;
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("Schemat wydruku"));
        s->hide();
        win.w.cm_SchematD->trigger();
        QVERIFY(s->isVisible());
        QCOMPARE(p.texts(), QStringList{});
        QVERIFY(win.w.ZamknijOkna());
        QVERIFY(!s->isVisible());
    }

    void commandsWithAndWithoutBank()
    {
        ScriptedPrompter p;
        Window win;
        TFrmMain &w = win.w;
        // Before any show no bank is open, so only the commands that worksWithoutBank allows may
        // be chosen.
        assertNoBankState(w);  // from creation on
        QCOMPARE(w.sp_koniec->toolTip(), QStringLiteral("Koniec programu"));
        QCOMPARE(w.cmAutomatycznekopie->text(), QStringLiteral("&Automatyczny Backup bazy danych"));
        // These three are hidden, so commands() leaves them out and they do not count against the
        // all-usable check below.
        QVERIFY(!w.Sp_otworz->isVisible() && !w.cmNapraw->isVisible() && !w.NetUzytkownicy->isVisible());

        appState().CurrentBankName = m_bank;
        win.show();
        QCOMPARE(p.texts(), QStringList{});
        QCOMPARE(w.windowTitle(), m_bank);
        // An open QueryZB is the sign that the bank was opened.
        QVERIFY(win.data.QueryZB->isOpen());
        // With a bank open, every visible command is usable.
        for (const auto &[a, usable] : commands(w))
            QVERIFY2(usable, qPrintable(a->objectName()));
        // The strip keeps its height whatever the size asked for.
        w.resize(700, 300);
        QCOMPARE(w.clientHeight(), w.toolbarBottom());

        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            // A height of 10 for the screenshot, which still comes out at the strip height.
            w.resize(620, 10);
            QVERIFY(w.grab().save(shots + QStringLiteral("/main-window.png")));
        }
    }

    void startWithoutUsableBank_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("message");
        // A missing file shows no message and marks the caption; a damaged one shows one error and
        // keeps its bare path as the caption.
        QTest::newRow("missing file") << "/nie/ma/Bank.FDB" << "(Niedostępny plik bazy danych!) - /nie/ma/Bank.FDB" << false;
        QTest::newRow("damaged file") << "damaged" << "" << true;
    }
    void startWithoutUsableBank()
    {
        QFETCH(QString, bank);
        QFETCH(QString, caption);
        QFETCH(bool, message);
        // The damaged row's file is made here inside the run-time temporary folder, and its
        // caption is that path.
        if (bank == QLatin1String("damaged")) {
            bank = m_dir.filePath(QStringLiteral("Zepsuty.FDB"));
            QFile f(bank);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 8192 bytes of 'x' carry the right name but no bank inside.
            f.write(QByteArray(8192, 'x'));
            f.close();
            caption = bank;
        }
        // Written as the remembered bank, which the first show opens.
        writeSetting(setting::Baza, bank);
        ScriptedPrompter p;
        Window win;
        win.show();
        QCOMPARE(win.w.windowTitle(), caption);
        QCOMPARE(p.shown.size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(p.shown[0].icon, Icon::Error);
            QCOMPARE(p.shown[0].caption, QStringLiteral("PytalnikMini4"));
        }
        // In either case the commands fall back to the no-bank state.
        assertNoBankState(win.w);
    }

    void droppedFiles_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("answer");
        // The lower-case row queues no answer, since that file is refused by name before any
        // question.
        QTest::newRow("lower case") << ".fdb" << 0;
        QTest::newRow("upper case, No") << ".FDB" << int(No);
        QTest::newRow("upper case, Yes") << ".FDB" << int(Yes);
    }
    void droppedFiles()
    {
        QFETCH(QString, suffix);
        QFETCH(int, answer);
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        // Set after the show, so the test can see a Yes clear the tags when the other bank opens.
        appState().SelectionTags = QStringLiteral("*");
        // Swaps the suffix of the second bank's path, for example "…/Inny.FDB" to "…/Inny.fdb";
        // the lower-case file does not exist and is refused by name.
        const QString file = m_other.chopped(4) + suffix;
        if (answer)
            p.answer(Button(answer));
        win.w.WMDropFiles({file});
        if (!answer) {
            QCOMPARE(p.texts(), QStringList{"Uruchomienie jest możliwe tylko z plikiem bazy danych!"});
            QCOMPARE(win.w.windowTitle(), m_bank);
            return;
        }
        QCOMPARE(p.texts().value(0), "Otworzyć inną bazę Pytalnik?\n" + file);
        QCOMPARE(p.shown[0].caption, QStringLiteral("PytalnikMini4"));
        QCOMPARE(p.shown[0].buttons, Yes | No);
        QCOMPARE(p.shown.size(), 1);
        // Yes switches both the caption and the current bank; No keeps the first bank.
        QCOMPARE(win.w.windowTitle(), answer == Yes ? m_other : m_bank);
        QCOMPARE(appState().CurrentBankName, answer == Yes ? m_other : m_bank);
        QCOMPARE(appState().SelectionTags.isEmpty(), answer == Yes);
        // In every row a bank stays open.
        QVERIFY(win.data.QueryZB->isOpen());
    }

    // The open and new-bank commands: their dialogs, and the bank they leave open. A window
    // that refuses to close keeps the bank that is open.
    void openAndNewBankCommands()
    {
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        QWidget stubborn;
        // Ignores and swallows every close event, so the registered window refuses to close.
        struct Refuser : QObject {
            bool eventFilter(QObject *, QEvent *e) override { if (e->type() == QEvent::Close) { e->ignore(); return true; } return false; }
        } refuser;
        stubborn.installEventFilter(&refuser);
        stubborn.show();
        // Registered with the main window, so opening another bank has to close it first, which it
        // cannot.
        win.w.registerWindow(&stubborn);
        p.answerFile(m_other);
        // The first attempt fails because the stubborn window stays open: one dialog, and the old
        // bank is kept.
        win.w.cmOtwrz->trigger();
        QCOMPARE(p.dialogs.size(), 1);
        QCOMPARE(p.dialogs[0].caption, QStringLiteral("Otwórz Pytalnik"));
        QCOMPARE(p.dialogs[0].mode, FileDialog::Open);
        // The open dialog starts in the folder of the bank in use.
        QCOMPARE(p.dialogs[0].folder, QFileInfo(m_bank).absolutePath());
        QCOMPARE(win.w.windowTitle(), m_bank);
        QVERIFY(win.data.QueryZB->isOpen());
        // Without the filter the window can close, so the second attempt switches banks.
        stubborn.removeEventFilter(&refuser);

        p.answerFile(m_other);
        win.w.cmOtwrz->trigger();
        QCOMPARE(win.w.windowTitle(), m_other);
        // The newly opened bank becomes the remembered one.
        QCOMPARE(readSetting(setting::Baza), m_other);
        QVERIFY(win.data.QueryZB->isOpen());
        QVERIFY(win.w.TimerBackup->isActive());

        const QString made = m_dir.filePath(QStringLiteral("Nowy.FDB"));
        p.answerFile(made);
        win.w.CmNowa->trigger();
        // Three dialogs so far: two opens and this new-bank dialog.
        QCOMPARE(p.dialogs.size(), 3);
        const FileDialog &d = p.dialogs[2];
        QCOMPARE(d.caption, QStringLiteral("Nowy Pytalnik"));
        QCOMPARE(d.mode, FileDialog::Save);
        QCOMPARE(d.fileName, QStringLiteral("NOWY_PTK"));
        QCOMPARE(d.defaultSuffix, QStringLiteral("FDB"));
        QVERIFY(d.confirmOverwrite);
        QCOMPARE(p.texts(), QStringList{});
        QCOMPARE(win.w.windowTitle(), made);
        QVERIFY(win.data.QueryZB->isOpen());
        // A new bank holds only its first task, and its task types are filled in.
        QCOMPARE(win.data.QueryZB->recordCount(), 1);  // the first task of a new bank
        QVERIFY(win.data.IBDataSet_T->recordCount() > 0);  // its task types
        // A freshly created bank counts as unchanged since its backup.
        QVERIFY(!appState().ChangedSinceBackup);
        for (const auto &[a, usable] : commands(win.w))
            QVERIFY2(usable, qPrintable(a->objectName()));
    }

    // Opening a file that is no bank shows the Polish message and leaves the teacher with the bank
    // they had, caption and commands included; with no bank open before, the caption names none.
    void failedOpenKeepsATrueState()
    {
        // Plain text repeated 400 times, with the bank suffix but no bank inside.
        const QString junk = m_dir.filePath(QStringLiteral("Zły.FDB"));
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("To nie jest baza.\n").repeated(400));
        }
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        p.answerFile(junk);
        win.w.cmOtwrz->trigger();
        // The message ends with the path of the refused file.
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Uszkodzony plik lub brak bazy - \n") + junk});
        // The caption and the open datasets still belong to the previous bank.
        QCOMPARE(win.w.windowTitle(), m_bank);
        QVERIFY(win.data.QueryZB->isOpen());
        for (const auto &[a, usable] : commands(win.w))
            QVERIFY2(usable, qPrintable(a->objectName()));

        // Closes the datasets and the connection by hand, so the next failed open starts with no
        // bank.
        win.data.ZamknijBazy();
        win.data.database().disconnect();
        p.answerFile(junk);
        win.w.cmOtwrz->trigger();
        // With no bank open before, the caption is only the program title.
        QCOMPARE(win.w.windowTitle(), ApplicationTitle);
        assertNoBankState(win.w);
    }

    // Early requests wait for the bank, 100 ms at a time, at most 20 times in a process's life.
    void showTaskRequests()
    {
        ScriptedPrompter p;
        Window win;
        // A fresh AppState starts with the full 20 retries.
        QCOMPARE(appState().DdeRetriesLeft, 20);
        // The window was never shown, so no bank is open and the request is put off.
        win.w.ddeiserwerPokeData(QStringLiteral("7"));  // no bank yet
        QVERIFY(win.w.ddeRetryPending());
        // Twenty retries at 100 ms take about 2 seconds, well within the 5000 ms allowed.
        QTRY_COMPARE_WITH_TIMEOUT(appState().DdeRetriesLeft, 0, 5000);
        QTRY_VERIFY(!win.w.ddeRetryPending());
        win.w.ddeiserwerPokeData(QStringLiteral("7"));
        // The budget is spent, so this request is dropped at once.
        QVERIFY(!win.w.ddeRetryPending());  // dropped: no retries left

        // The bank is opened by hand without showing the window: checkBank first, then OtworzBazy.
        QVERIFY(win.w.checkBank(m_bank));
        QVERIFY(win.data.OtworzBazy());
        QSignalSpy shown(&win.w, &TFrmMain::taskShown);
        win.w.ddeiserwerPokeData(QStringLiteral("8"));
        // With a bank open the request is handled at once, so taskShown fired during the call and
        // the current record is task 8.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(win.data.QueryZB->value("ID").toInt(), 8);
        // A non-numeric request throws UserError and leaves the current record where it was.
        QVERIFY_THROWS_EXCEPTION(UserError, win.w.ddeiserwerPokeData(QStringLiteral("osiem")));
        QCOMPARE(win.data.QueryZB->value("ID").toInt(), 8);
    }

    // The test builder from the main window, the task editor's add-to-test and delete, and the
    // similar-task search's gathering.
    void testBuilderCommands()
    {
        ScriptedPrompter p;
        Window win;
        QVERIFY(win.w.checkBank(m_bank));
        QVERIFY(win.data.OtworzBazy());
        // The toolbar command opens the test builder; the menu's new-test command below reuses the
        // same one.
        win.w.sp_btest->trigger();
        QPointer<TFrmBTest> b = TFrmBTest::current();
        QVERIFY(b);
        QVERIFY(b->isVisible());
        win.w.Nowytest1->trigger();
        QCOMPARE(TFrmBTest::current(), b.data());
        // Both open the test builder's open dialog (cancelled here).
        p.answerFile(QString());
        // One cancelled answer for each of the two commands that follow.
        p.answerFile(QString());
        win.w.Sp_otworz->trigger();
        win.w.cm_Przygotowanie->trigger();
        QCOMPARE(p.texts(), QStringList());
        // No message appeared, but both commands showed the builder's open dialog.
        QCOMPARE(p.dialogs.size(), 2);
        for (const FileDialog &d : p.dialogs)
            QCOMPARE(d.caption, QStringLiteral("Otwieranie archiwalnego testu (przeplot lub korelacje)"));
        b->SpeedSelekt->click();  // step 2: the selection window
        QVERIFY(TFrmBazSel::current());

        // Locating task 7 in QueryZB makes it the task that the editor's add command puts into the
        // test.
        TFrmBaza *editor = win.w.openTaskEditor();
        QVERIFY(win.data.QueryZB->locate(QStringLiteral("ID"), 7));
        editor->ButtonDodajDoBTestu->trigger();
        QCOMPARE(b->test().ids(), QList<int>{7});
        QCOMPARE(b->test().versions().Klucze().size(), 1);
        // Adding task 7 a second time is refused with a message.
        editor->ButtonDodajDoBTestu->trigger();
        QCOMPARE(p.texts().last(), QStringLiteral("Zadanie 7 już zostało umieszczone w tym teście i nie może być dodane powtórnie."));

        quality::SimilarWindowHost place;
        SimilarWithTestBuilder similar(win.w, place);
        // While the similar-task search holds the builder, the builder is disabled until
        // searchEnded.
        QVERIFY(similar.openTestBuilder());
        QVERIFY(!b->isEnabled());
        p.answer(Yes);  // the unsaved list may go
        // Gathering returns the number of tasks placed and keeps the given order 8, 7.
        QCOMPARE(similar.gatherAsTest({8, 7}), std::optional<int>(2));
        QCOMPARE(b->test().ids(), (QList<int>{8, 7}));
        similar.searchEnded();
        QVERIFY(b->isEnabled());
        QVERIFY(b->test().versions().PrzeplotAktualny());

        // A second view of the same builder's test: removing row 0 drops task 8.
        TestBuilderEditing editing;
        QCOMPARE(editing.testTaskIds(), (QList<int>{8, 7}));
        editing.removeTestRow(0);
        QCOMPARE(b->test().ids(), QList<int>{7});
        // Every queued answer was used.
        QCOMPARE(p.unanswered, 0);
        // Marked as saved before ZamknijOkna, with no answer queued for closing.
        b->test().setTestZapisany(true);
        QVERIFY(win.w.ZamknijOkna());
        // The builder is deleted after ZamknijOkna returns, hence QTRY_VERIFY.
        QTRY_VERIFY(!b);
    }

    // A new task in the editor while a selection is in force: the user agrees, the selection window's
    // "Cofnij selekcję" brings the whole bank back, then the new task is opened.
    void editorRemovesTheSelection()
    {
        ScriptedPrompter p;
        Window win;
        QVERIFY(win.w.checkBank(m_bank));
        QVERIFY(win.data.OtworzBazy());
        Dataset &q = *win.data.QueryZB;
        // The select, where and order parts narrow QueryZB to task 7.
        q.setSelectSQL({QStringLiteral("select X.*  FROM ZADANIA X"), QStringLiteral("WHERE X.ID = 7"), QStringLiteral(" order by X.ID asc")});
        q.open();
        q.fetchAll();
        QCOMPARE(q.recordCount(), 1);
        TFrmBaza *editor = win.w.openTaskEditor();
        p.answer(Yes);
        // A new task under a selection asks first; with Yes the selection goes and the dataset
        // enters insert state.
        editor->NavInsert->trigger();
        QCOMPARE(p.texts().value(0), QString::fromUtf8(tasks::editmsg::kRemoveSelection));
        QCOMPARE(q.state(), DatasetState::Insert);
        // The count includes the inserted row, so minus one leaves the bank's three tasks.
        QCOMPARE(q.recordCount() - 1, 3);
        // Cancelled so the shared bank gains no task for later tests.
        q.cancel();
        QVERIFY(win.w.ZamknijOkna());
    }

    // `pytalnik --show-task 7` from another process reaches the running instance.
    void showTaskFromAnotherProcess()
    {
        const QString exe = testsupport::binDir() + QStringLiteral("/pytalnik");
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        // Listens under the name derived from the binary's path, so a client started from the same
        // binary finds it.
        QVERIFY(win.w.startRequestChannel(requestChannelName(exe)));
        QSignalSpy shown(&win.w, &TFrmMain::taskShown);
        QProcess client;
        client.start(exe, {QStringLiteral("--show-task"), QStringLiteral("7")});
        // Generous timeouts, since the client is a separate process that has to start first.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 20000);
        QCOMPARE(client.exitCode(), 0);
        // The request made task 7 the current record.
        QCOMPARE(win.data.QueryZB->value("ID").toInt(), 7);
        // With nobody listening the client says so.
        QProcess lonely;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir runtime;
        // A fresh XDG_RUNTIME_DIR for this client only; it is expected to find no listener and
        // exit with code 1.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        lonely.setProcessEnvironment(env);
        lonely.start(exe, {QStringLiteral("--show-task"), QStringLiteral("7")});
        QVERIFY(lonely.waitForFinished(20000));
        QCOMPARE(lonely.exitCode(), 1);
    }

    // Each window's "Pomoc" opens its page of the help shipped with the program in the browser;
    // a page missing from the installation is named in an error.
    void helpButtons()
    {
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        // file URLs go to openUrl, so no browser starts and each page asked for is recorded.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        m_opened.clear();
        win.w.SpeedPomoc->trigger();
        win.w.Spistreci1->trigger();
        win.w.openTaskEditor()->ToolPomoc->trigger();
        // Help pages are named by number: 100 for the main window, index for the contents, 200 for
        // the task editor, and 800 as asked here.
        listEditorPlace().showHelp(800);
        QStringList pages;
        for (const QUrl &u : std::as_const(m_opened))
            pages << QFileInfo(u.toLocalFile()).fileName();
        QCOMPARE(pages, (QStringList{"100.html", "index.html", "200.html", "800.html"}));
        // The editor's page exists among the installed help files.
        QVERIFY(QFile::exists(m_opened.value(2).toLocalFile()));
        QCOMPARE(p.texts(), QStringList());

        const QByteArray bin = qgetenv("PYTALNIK_BIN_DIR");
        QTemporaryDir empty;
        // Points the binary folder at an empty one, so the help page is missing.
        qputenv("PYTALNIK_BIN_DIR", QFile::encodeName(empty.path()));
        win.w.SpeedPomoc->trigger();
        // Restored before any assertion, since a failing QCOMPARE returns from the test and would
        // leave the variable and the handler changed.
        qputenv("PYTALNIK_BIN_DIR", bin);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(p.texts(), QStringList{"Nie znaleziono strony pomocy:\n" + empty.path() + "/help/100.html"});
        // The missing page opened nothing, so the count stays at 4.
        QCOMPARE(m_opened.size(), 4);
        QVERIFY(win.w.ZamknijOkna());
    }

    // "Wczytaj zadania z pliku" opens the task editor and then its text import: the file dialog
    // of the import, and with a chosen file the import window. Closing the windows closes the
    // import and the similar tasks as well: they worked on the bank being closed.
    void textImportFromTheMenu()
    {
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        p.answerFile(QString());  // cancelled
        // With the dialog cancelled, the editor is open but there is no import window.
        win.w.cm_zpliku->trigger();
        QVERIFY(TFrmBaza::current());
        QCOMPARE(p.dialogs.size(), 1);
        QCOMPARE(p.dialogs[0].caption, QStringLiteral("Otwórz plik tekstowy z zadaniami"));
        QVERIFY(!TFrmCzytaj::current());

        QFile f(m_dir.filePath(QStringLiteral("zadania.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One task with two variants and its answer, in the text form the import reads.
        f.write("Stolica Polski to\nA. Warszawa\nB. Kraków\nANSWER: A\n");
        f.close();
        p.answerFile(f.fileName());
        win.w.cm_zpliku->trigger();
        QVERIFY(TFrmCzytaj::current());
        // The similar-task search opens beside the import.
        win.w.Szukajpodobnych1->trigger();
        QVERIFY(TFrmKlony::current());
        QCOMPARE(p.texts(), QStringList());
        QVERIFY(win.w.ZamknijOkna());
        // The import and search windows disappear once their deletion is processed; the editor is
        // gone at once.
        QTRY_VERIFY(!TFrmCzytaj::current());
        QTRY_VERIFY(!TFrmKlony::current());
        QVERIFY(!TFrmBaza::current());
    }

    // `pytalnik Inny.FDB` while the program runs (a bank opened from the file manager): the
    // running instance asks as for a dropped file and opens it; no second window stays.
    void openBankFromAnotherProcess()
    {
        const QString exe = testsupport::binDir() + QStringLiteral("/pytalnik");
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        // The same listener as in showTaskFromAnotherProcess; the queued Yes answers the
        // open-another-bank question.
        QVERIFY(win.w.startRequestChannel(requestChannelName(exe)));
        p.answer(Yes);
        QProcess client;
        client.start(exe, {m_other});
        // Waits on the current bank name, which changes when the running window handles the
        // request.
        QTRY_COMPARE_WITH_TIMEOUT(appState().CurrentBankName, m_other, 20000);
        QCOMPARE(p.texts(), QStringList{"Otworzyć inną bazę Pytalnik?\n" + m_other});
        // The client may have ended while the request was being waited for above.
        QVERIFY(client.state() == QProcess::NotRunning || client.waitForFinished(20000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QCOMPARE(win.w.windowTitle(), m_other);
        // The path in a bank request resolves against the current folder, so "a/../Bank.FDB"
        // becomes the absolute Bank.FDB there.
        QCOMPARE(requestedBank(openBankRequest(QStringLiteral("a/../Bank.FDB"))),
                 QFileInfo(QStringLiteral("Bank.FDB")).absoluteFilePath());
        // A show-task payload is no bank request and gives an empty name.
        QCOMPARE(requestedBank(QStringLiteral("7")), QString());
    }

    // The clean-up of the selection: question and ten variants trimmed, runs of spaces single,
    // formatting kept, the comment untouched.
    void cleanUp()
    {
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        bank::Dataset &q = *win.data.QueryZB;
        QVERIFY(q.locate("ID", 7));
        QVERIFY(q.edit());
        // A bold question with leading and trailing carriage returns and runs of spaces.
        q.setValue("PYTANIE", rtfOf(QStringLiteral("\r\r  Ile    to jest 2+2?  \r"), true));
        for (int k = 1; k <= 10; ++k)
            q.setValue(QStringLiteral("W%1").arg(k), rtfOf(QStringLiteral("\r wariant  %1 \r\r").arg(k)));
        const QByteArray comment = rtfOf(QStringLiteral("  komentarz    zostaje  \r"));
        q.setValue("KOMENTARZ", comment);
        // Posted without the save question, then switched back so the clean-up runs with the usual
        // setting.
        win.data.setSavingWithoutAsking(true);
        QVERIFY(q.post());
        win.data.setSavingWithoutAsking(false);

        p.answer(Yes);
        // The progress window while the tasks are cleaned: no "Przerwij", the bar by tasks.
        QString label;
        bool stopOffered = true;
        int barMaximum = 0;
        // Queued before the command, so it runs while the clean-up processes events with its
        // progress window up; it only reads, and the checks come after the command.
        QTimer::singleShot(0, [&] {
            auto *progress = win.w.findChild<QWidget *>(QStringLiteral("FrmPostep"));
            QVERIFY(progress && progress->isVisible());
            label = progress->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            stopOffered = progress->findChild<QPushButton *>(QStringLiteral("Przerwij"))->isVisible();
            barMaximum = progress->findChild<QProgressBar *>(QStringLiteral("ProgressBar2"))->maximum();
        });
        // The Yes for the clean-up question was queued above.
        win.w.UsunPusteWiersze->trigger();
        QCOMPARE(label, QStringLiteral("Trwa poprawianie treści zadań. Proszę czekać."));
        QVERIFY(!stopOffered);
        QCOMPARE(barMaximum, 1000);
        // The progress window is deleted afterwards.
        QTRY_VERIFY(!win.w.findChild<QWidget *>(QStringLiteral("FrmPostep")));
        QCOMPARE(p.texts(), QStringList{mainmsg::CleanupQuestion});
        // The clean-up leaves the save-without-asking setting off again.
        QVERIFY(!win.data.savingWithoutAsking());
        bank::BankDatabase &db = win.data.database();
        // Reads the committed field straight from the database, not from the dataset's buffer.
        auto storedField = [&](const QString &field) {
            fb::Statement st(db.transaction(), "SELECT " + field + " FROM ZADANIA WHERE ID = 7");
            st.execute();
            return st.next() ? st.value(0).toByteArray() : QByteArray();
        };
        const rtf::Document question = rtf::read(storedField("PYTANIE"));
        // Leading carriage returns and spaces are gone and runs of spaces are single, while the
        // bold format survives.
        QCOMPARE(question.plainText(), QStringLiteral("Ile to jest 2+2?"));
        QVERIFY(question.formatAt(0).bold);
        for (int k = 1; k <= 10; ++k)
            QCOMPARE(rtf::plainText(storedField(QStringLiteral("W%1").arg(k))), QStringLiteral("wariant %1").arg(k));
        // The comment's bytes are exactly what was stored.
        QCOMPARE(storedField("KOMENTARZ"), comment);
    }

    void closing()
    {
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        RecordingParts parts;
        QStringList &housekeeping = parts.housekeeping;
        QStringList &installer = parts.installer;
        // A pending package that only the menu path hands to openInstallerFolder.
        appState().PendingInstaller = QStringLiteral("/tmp/setup.exe");
        Window win;
        // The recording parts are installed before the first show.
        win.w.setParts(&parts);
        win.show();

        // A window that refuses to close keeps the program running, on both paths.
        struct Stubborn : QWidget {
            bool refuse = true;
            void closeEvent(QCloseEvent *e) override { refuse ? e->ignore() : e->accept(); }
        };
        Stubborn editor;
        editor.show();
        win.w.registerWindow(&editor);
        // No to the close question ends nothing.
        p.answer(No);
        win.w.ZamknijProgram();
        QCOMPARE(p.texts(), QStringList{mainmsg::CloseProgram});
        QCOMPARE(p.shown[0].caption, QStringLiteral("PytalnikMini4"));
        QVERIFY(win.w.isVisible());
        p.answer(Yes);
        // Yes, but the stubborn editor refuses, so the program keeps running.
        win.w.ZamknijProgram();
        QVERIFY(win.w.isVisible());
        // The close button is refused in the same way.
        QVERIFY(!win.w.close());
        QVERIFY(win.w.isVisible() && win.data.QueryZB->isOpen());
        QVERIFY(win.w.TimerBackup->isActive());  // temporary copies go on
        QVERIFY(housekeeping.isEmpty());
        // No closing steps ran: no housekeeping and no stored geometry.
        QVERIFY(!SettingsStore::contains(setting::TLWH));

        // The close button: no question, no installer, settings written.
        editor.refuse = false;
        // Now the close button goes through without a further message.
        QVERIFY(win.w.close());
        QCOMPARE(p.shown.size(), 2);
        // Closing housekeeping ran once, with the bank that was open.
        QCOMPARE(housekeeping, QStringList{m_bank});
        // The close button leaves the pending installer alone, unlike the menu's end command in
        // closingFromTheMenu.
        QVERIFY(installer.isEmpty());
        QCOMPARE(readSetting(setting::TLWH).size(), 244);
        QVERIFY(!win.data.QueryZB->isOpen());
    }

    // The server dropped the connection with a change not yet committed: every way of closing
    // shows that the change was not stored, and none reports the bank closed or ends the program.
    void closingWhenTheFinalCommitFails()
    {
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        RecordingParts parts;
        Window win;
        win.w.setParts(&parts);
        win.show();
        // Changes a task in the window's transaction without committing.
        win.data.database().execute(QStringLiteral("update ZADANIA set WAGA = 3 where ID = 7"));
        {
            bank::BankDatabase other;
            other.connect(m_bank, bank::BankSession{});
            // Through the server's monitoring table, deleting every attachment but this one drops
            // the window's connection, so its pending commit will fail.
            other.execute(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
            other.commit();
            other.disconnect();
        }
        // True when exactly one message was shown, beginning with BankNotClosed and carrying more
        // text after it; clears the shown list for the next step.
        auto failureShown = [&p] {
            const QStringList texts = p.texts();
            p.shown.clear();
            return texts.size() == 1 && texts.first().startsWith(mainmsg::BankNotClosed) && texts.first().size() > mainmsg::BankNotClosed.size();
        };
        // ZamknijOkna reports failure, the datasets stay open and temporary copies go on.
        QVERIFY(!win.w.ZamknijOkna());
        QVERIFY(failureShown());
        QVERIFY(win.data.QueryZB->isOpen());
        QVERIFY(win.w.TimerBackup->isActive());

        QVERIFY(!win.w.close());
        QVERIFY(failureShown());
        p.answer(Yes);
        // The close question comes first, then the failure, and the program keeps running.
        win.w.ZamknijProgram();
        QCOMPARE(p.texts().first(), mainmsg::CloseProgram);
        QVERIFY(p.texts().at(1).startsWith(mainmsg::BankNotClosed));
        QVERIFY(win.w.isVisible() && win.data.QueryZB->isOpen());
        // No housekeeping and no stored geometry, as with the refusing window in closing.
        QVERIFY(parts.housekeeping.isEmpty());
        QVERIFY(!SettingsStore::contains(setting::TLWH));
    }

    void closingFromTheMenu()
    {
        appState().CurrentBankName = m_bank;
        appState().PendingInstaller = QStringLiteral("/tmp/setup.exe");
        ScriptedPrompter p;
        RecordingParts parts;
        QStringList &installer = parts.installer;
        Window win;
        win.w.setParts(&parts);
        win.show();
        p.answer(Yes);
        // The menu's end command, answered Yes, hides the window, stores the geometry and hands
        // the pending package to openInstallerFolder.
        win.w.cmKoniec->trigger();
        QVERIFY(!win.w.isVisible());
        QCOMPARE(readSetting(setting::TLWH).size(), 244);
        QCOMPARE(installer, QStringList{"/tmp/setup.exe"});
    }

    void waitingWindow()
    {
        Window win;
        win.w.setWindowTitle(QStringLiteral("Bank.FDB"));
        // The waiting form takes the main window's caption, set just above.
        win.w.PokazFormCzekaj(QStringLiteral("Proszę czekać"));
        QVERIFY(win.w.FormCzekaj);
        // Shown, but not modal.
        QVERIFY(win.w.FormCzekaj->isVisible() && !win.w.FormCzekaj->isModal());
        QCOMPARE(win.w.FormCzekaj->size(), QSize(300, 120));
        QCOMPARE(win.w.FormCzekaj->windowTitle(), QStringLiteral("Bank.FDB"));
        auto *label = win.w.FormCzekaj->findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Proszę czekać"));
        QCOMPARE(label->pos(), QPoint(10, 10));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pointSize(), 12);
        // Once the form is deleted, FormCzekaj turns null; QTRY_VERIFY waits for that.
        win.w.FormCzekaj->close();
        QTRY_VERIFY(!win.w.FormCzekaj);
    }

    void topicsNotice()
    {
        appState().CurrentBankName = m_bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        // …and the sections editor opens (modal), from which the topics are edited.
        QString opened;
        // Queued before the command, so it runs inside the modal list editor's event loop, records
        // its title and closes it.
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget *lists = tasks::openListEditorWindow()) {
                opened = lists->windowTitle();
                lists->close();
            }
        });
        // First the notice about topics, then the modal list editor.
        win.w.ematy1->trigger();
        QCOMPARE(p.texts(), QStringList{QString::fromUtf8(tasks::listmsg::kTopicsFromSections)});
        QCOMPARE(opened, QStringLiteral("Edycja list"));
        // No list editor remains after it was closed.
        QVERIFY(!tasks::openListEditorWindow());
        // A toggle writes its setting at once.
        const bool before = appState().KopieTMP;
        // Toggling flips the check and stores the new value at once.
        win.w.KopiebezpieczestwaTMP->trigger();
        QCOMPARE(win.w.KopiebezpieczestwaTMP->isChecked(), !before);
        QCOMPARE(readSetting(setting::KopieTMP), before ? QStringLiteral("False") : QStringLiteral("True"));
    }
};

PYT_ISOLATED_TEST_MAIN(QApplication, TstMainWindow)
#include "tst_main_window.moc"
