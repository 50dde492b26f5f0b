// The three windows of server banks, offscreen: the network window's fields, keys, address check,
// modes and Caps Lock balloon; the accounts window and the password window on the test server.
#include "AccountsFixture.h"
#include "maintenance/FNet.h"
#include "maintenance/FPasswd.h"
#include "maintenance/FUserManage.h"
#include "maintenance/IdleSupervision.h"
#include "app/AppState.h"
#include "app/FMain.h"
#include "platform/SettingsStore.h"
#include <QAction>
#include <QTimer>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::maintenance;

namespace {

// Records what the network window asks of its host. It keeps the names passed to connectToBank
// (returning opens), counts openFromFile calls and reports caps as the Caps Lock state.
struct Host : NetWindowHost {
    bool caps = false;
    bool opens = true;
    QStringList connected;
    int fromFile = 0;
    bool connectToBank(const QString &name) override { connected << name; return opens; }
    void openFromFile() override { ++fromFile; }
    bool capsLockOn() const override { return caps; }
};

// QVERIFY inside this void helper returns only from the helper: a failed save is recorded, but the
// calling test goes on.
void screenshot(QWidget *w, const QString &file)
{
    const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QVERIFY(w->grab().save(shots + QLatin1Char('/') + file));
}

}

// One fixture serves all tests. Users made through it are listed in f.created and dropped in
// cleanupTestCase.
class TestAccountWindows : public QObject {
    Q_OBJECT
    accounts::Fixture f;
    // Set only after setUp succeeded. If initTestCase stops earlier, cleanupTestCase leaves the
    // server alone.
    bool m_server = false;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void networkWindowControls();
    void networkWindowFillsAndConnects_data();
    void networkWindowFillsAndConnects();
    void networkAddressField();
    void networkCapsLock();
    void accountsWindow();
    void passwordWindow();
    void mainWindowIdleTimer();
};

void TestAccountWindows::initTestCase()
{
    REQUIRE_TEST_SERVER();
    QVERIFY(f.setUp());
    m_server = true;
}

void TestAccountWindows::cleanupTestCase()
{
    if (m_server)
        f.tearDown();
}

void TestAccountWindows::networkWindowControls()
{
    BankSession s;
    Host host;
    TFrmNet w(s, TFrmNet::Mode::Menu, host);
    QCOMPARE(w.windowTitle(), QStringLiteral("Połączenia sieciowe"));
    QCOMPARE(w.Label1->text(), QStringLiteral("Adres serwera:"));
    QCOMPARE(w.Label2->text(), QStringLiteral("Plik bazy danych:"));
    QCOMPARE(w.Label3->text(), QStringLiteral("Nazwa użytkownika:"));
    QCOMPARE(w.Label4->text(), QStringLiteral("Hasło:"));
    QCOMPARE(w.Label5->text(), QStringLiteral("Rola:"));
    QCOMPARE(w.EditPasswd->echoMode(), QLineEdit::Password);
    QCOMPARE(w.Button1->text(), QStringLiteral("Połącz"));
    QCOMPARE(w.Button1->toolTip(), QStringLiteral("Połącz z bazą w sieci"));
    QVERIFY(w.Button1->isDefault());
    QCOMPARE(w.Button2->text(), QStringLiteral("Zamknij"));
    QCOMPARE(w.Button2->toolTip(), QStringLiteral("Zamknij okno bez otwierania bazy"));
    QCOMPARE(w.Button3->text(), QStringLiteral("Otwórz z pliku"));
    QCOMPARE(w.Button3->toolTip(), QStringLiteral("Otwóz bazę lokalną"));
}

void TestAccountWindows::networkWindowFillsAndConnects_data()
{
    QTest::addColumn<bool>("startup");
    QTest::newRow("start-up") << true;
    QTest::newRow("menu") << false;
}

void TestAccountWindows::networkWindowFillsAndConnects()
{
    QFETCH(bool, startup);
    ScriptedPrompter p;
    BankSession s;
    s.CurrentBankName = QStringLiteral("/home/ala/lokalna.FDB");
    s.LastServerBank = QStringLiteral("127.0.0.1:3050:/srv/b.FDB");
    s.NetworkUser = QStringLiteral("ANNA");
    s.NetworkPassword = QStringLiteral("stare");
    s.NetworkRole = QStringLiteral("NAUCZ");
    Host host;
    TFrmNet w(s, startup ? TFrmNet::Mode::Startup : TFrmNet::Mode::Menu, host);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.EditIP->text(), QStringLiteral("127.0.0.1:3050"));
    QCOMPARE(w.EditPlik->text(), QStringLiteral("/srv/b.FDB"));
    QCOMPARE(w.EditUser->text(), QStringLiteral("ANNA"));
    QCOMPARE(w.EditPasswd->text(), QStringLiteral("stare"));
    QCOMPARE(w.EditRola->text(), QStringLiteral("NAUCZ"));
    // With every field filled in, focus starts in the password field.
    QCOMPARE(QApplication::focusWidget(), w.EditPasswd);
    if (!startup)
        screenshot(&w, QStringLiteral("network-window.png"));

    w.EditPlik->setText(QStringLiteral("/srv/inna.FDB"));
    w.EditUser->setText(QStringLiteral("BOLEK"));
    w.EditPasswd->setText(QStringLiteral("nowe"));
    w.EditRola->setText(QStringLiteral("CZYT"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // On "Połącz" the address and the file are joined again with a colon. The session keeps this
    // as the last server bank along with the edited user, password and role.
    const QString name = QStringLiteral("127.0.0.1:3050:/srv/inna.FDB");
    QCOMPARE(s.NetworkUser, QStringLiteral("BOLEK"));
    QCOMPARE(s.NetworkPassword, QStringLiteral("nowe"));
    QCOMPARE(s.NetworkRole, QStringLiteral("CZYT"));
    QCOMPARE(s.LastServerBank, name);
    // At start-up the window only names the bank, and the first show opens it. From the menu it
    // sets NewBankName and asks the host to connect.
    if (startup) {
        QCOMPARE(s.CurrentBankName, name);  // the first show opens it
        QCOMPARE(host.connected, QStringList());
    } else {
        QCOMPARE(s.NewBankName, name);
        QCOMPARE(host.connected, QStringList{name});
    }
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    QCOMPARE(p.texts(), QStringList());

    // "Zamknij" gives up: at start-up no bank is named; from the menu the open one stays.
    BankSession s2;
    s2.CurrentBankName = QStringLiteral("/home/ala/lokalna.FDB");
    TFrmNet w2(s2, startup ? TFrmNet::Mode::Startup : TFrmNet::Mode::Menu, host);
    w2.show();
    // s2 has no last server bank, so the address and password start empty.
    QCOMPARE(w2.EditIP->text(), QString());
    QCOMPARE(w2.EditPasswd->text(), QString());
    QTest::mouseClick(w2.Button2, Qt::LeftButton);
    // Giving up at start-up clears CurrentBankName; from the menu the open bank's name stays.
    QCOMPARE(s2.CurrentBankName, startup ? QString() : QStringLiteral("/home/ala/lokalna.FDB"));
    QCOMPARE(w2.result(), int(QDialog::Rejected));
    // "Otwórz z pliku" runs the open command.
    TFrmNet w3(s2, startup ? TFrmNet::Mode::Startup : TFrmNet::Mode::Menu, host);
    w3.show();
    QTest::mouseClick(w3.Button3, Qt::LeftButton);
    // host is made anew for each data row, so exactly one call is expected.
    QCOMPARE(host.fromFile, 1);
    QVERIFY(!w3.isVisible());
    // A refused switch keeps the window open.
    if (!startup) {
        // connectToBank now returns false, and the window must stay visible.
        host.opens = false;
        TFrmNet w4(s, TFrmNet::Mode::Menu, host);
        w4.show();
        QTest::mouseClick(w4.Button1, Qt::LeftButton);
        QVERIFY(w4.isVisible());
    }
}

void TestAccountWindows::networkAddressField()
{
    ScriptedPrompter p;
    BankSession s;
    Host host;
    TFrmNet w(s, TFrmNet::Mode::Menu, host);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.EditIP->setFocus();
    // Letters are filtered out as they are typed: "1a0.b0.0" becomes "10.0.0". Backspace and a
    // retyped 0 end at "10.0.0" again, so editing still works.
    QTest::keyClicks(w.EditIP, QStringLiteral("1a0.b0.0"));
    QCOMPARE(w.EditIP->text(), QStringLiteral("10.0.0"));
    QTest::keyClick(w.EditIP, Qt::Key_Backspace);
    QTest::keyClicks(w.EditIP, QStringLiteral("0"));
    QCOMPARE(w.EditIP->text(), QStringLiteral("10.0.0"));
    // Leaving for another field: the message, and the focus comes back.
    w.EditPlik->setFocus();
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(netmsg::kBadAddress)});
    QTRY_COMPARE(QApplication::focusWidget(), w.EditIP);
    // "Połącz" with it: the same message, nothing set, the window stays.
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // The click adds exactly one message, the same one, and nothing is connected or stored.
    QCOMPARE(p.texts().size(), 2);
    QCOMPARE(p.texts().last(), QString::fromUtf8(netmsg::kBadAddress));
    QCOMPARE(host.connected, QStringList());
    QVERIFY(s.LastServerBank.isEmpty());
    QVERIFY(w.isVisible());
    // 256 is outside 0–255, so EditIPExit rejects it and shows a third message. The valid address
    // with a port shows none, so the count stays at three.
    w.EditIP->setText(QStringLiteral("256.1.1.1"));
    QVERIFY(!w.EditIPExit());
    w.EditIP->setText(QStringLiteral("10.0.0.5:3050"));
    QVERIFY(w.EditIPExit());
    QCOMPARE(p.texts().size(), 3);
}

void TestAccountWindows::networkCapsLock()
{
    BankSession s;
    s.LastServerBank = QStringLiteral("10.0.0.5:/b.FDB");
    Host host;
    {
        TFrmNet w(s, TFrmNet::Mode::Startup, host);
        w.show();
        QCOMPARE(w.capsBalloon(), QString());
    }
    host.caps = true;
    TFrmNet w(s, TFrmNet::Mode::Startup, host);
    w.show();
    QCOMPARE(w.capsBalloon(), QStringLiteral("Logowanie użytkownika\nWciśnięty klawisz CAPS LOCK"));
}

void TestAccountWindows::accountsWindow()
{
    ScriptedPrompter p;
    BankSession s;
    // Opened as SYSDBA with RDB$ADMIN, through the same checks and dataset opening the program
    // uses.
    auto d = f.open(s, QStringLiteral("SYSDBA"), testsupport::server().sysdbaPassword, QStringLiteral("RDB$ADMIN"));
    QVERIFY(d);
    const QString existing = f.makeUser(QStringLiteral("WIN_"), QStringLiteral("w"), f.teacherRole);
    auto *w = new TFrmUserMgmt(*d);
    QCOMPARE(w->windowTitle(), QStringLiteral("Zarządzanie kontami użytkowników"));
    QCOMPARE(w->GroupBox1->title(), QStringLiteral("Zarejestrowani użytkownicy"));
    QCOMPARE(w->ButNowyUser->text(), QStringLiteral("Nowy użytkownik "));
    QCOMPARE(w->ButUsunUser->text(), QStringLiteral("Usuń użytkownika"));
    QCOMPARE(w->ButResetPass->text(), QStringLiteral("Resetuj hasło"));
    QCOMPARE(w->Button2->text(), QStringLiteral("Kasuj błędne wpisy listy zalogowanych"));
    QCOMPARE(w->Button1->text(), QStringLiteral("Zamknij "));
    w->show();
    QVERIFY(!w->ListaUserow->findItems(existing, Qt::MatchExactly).isEmpty());
    // The fixture's user is listed, but SYSDBA is not.
    QVERIFY(w->ListaUserow->findItems(QStringLiteral("SYSDBA"), Qt::MatchExactly).isEmpty());

    // Nothing selected.
    QTest::mouseClick(w->ButUsunUser, Qt::LeftButton);
    QTest::mouseClick(w->ButResetPass, Qt::LeftButton);
    // Both buttons only report that nothing is selected, twice in a row, without asking anything
    // else.
    QCOMPARE(p.texts(), QStringList(2, QString::fromUtf8(accmsg::kNoneSelected)));

    // A new user through the name box, listed at once.
    const QString name = accounts::unique(QStringLiteral("OKNO_"));
    // Added to created before the window makes the account, so tearDown drops it even if the test
    // stops midway.
    f.created << name;
    // The bank has two roles: the window asks which one, and says what it granted.
    p.answerInput(name);
    p.answerInput(f.readerRole);
    QTest::mouseClick(w->ButNowyUser, Qt::LeftButton);
    QCOMPARE(p.inputPrompts.size(), 2);
    QCOMPARE(p.inputPrompts.first(), QString::fromUtf8(accmsg::kNewUserPrompt));
    QVERIFY(p.inputPrompts.last().startsWith(QString::fromUtf8(accmsg::kRolePrompt)));
    QVERIFY(p.inputPrompts.last().contains(f.teacherRole) && p.inputPrompts.last().contains(f.readerRole));
    QCOMPARE(p.texts().last(), accmsg::userAdded(name, f.readerRole));
    // A row with privilege 'M' in RDB$USER_PRIVILEGES records role membership. The role's name is
    // in the padded relation-name column, hence TRIM.
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = '%1' "
                                           "AND RDB$PRIVILEGE = 'M'").arg(name)).toString(), f.readerRole);
    const auto found = w->ListaUserow->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    screenshot(w, QStringLiteral("user-accounts.png"));
    // Its password reset, then the account removed after the question.
    w->ListaUserow->setCurrentItem(found.first());
    p.answer(Yes);
    QTest::mouseClick(w->ButResetPass, Qt::LeftButton);
    // The caption belongs to the question before the final message, so it is the second-to-last
    // entry.
    QCOMPARE(p.shown.at(p.shown.size() - 2).caption, QString::fromUtf8(accmsg::kResetCaption));
    // The new password is the second line of the result message. Logging in with it proves the
    // reset reached the server.
    const QString number = p.texts().last().section(QLatin1Char('\n'), 1, 1);
    QCOMPARE(p.texts().last(), accmsg::resetDone(number));
    QCOMPARE(f.logIn(name, number), QString());
    w->ListaUserow->setCurrentItem(w->ListaUserow->findItems(name, Qt::MatchExactly).first());
    p.answer(Yes);
    QTest::mouseClick(w->ButUsunUser, Qt::LeftButton);
    QCOMPARE(p.texts().last(), accmsg::removeQuestion(name));
    QVERIFY(w->ListaUserow->findItems(name, Qt::MatchExactly).isEmpty());

    // The table of connected users emptied; the label follows.
    QSignalSpy label(d.get(), &TFrData::connectedUsers);
    // ZU must hold rows before emptying, so the later zero shows the button's effect. The spy
    // expects exactly one connectedUsers signal.
    QVERIFY(f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM ZU")).toInt() > 0);
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kZuEmptied));
    QCOMPARE(label.count(), 1);
    QCOMPARE(d->database().scalar(QStringLiteral("SELECT COUNT(*) FROM ZU")).toInt(), 0);

    // Closing reopens the datasets a failed action left closed.
    d->ZamknijBazy();
    QVERIFY(!d->QueryZB->isOpen());
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    QVERIFY(d->QueryZB->isOpen());
    // The window was created with new and no parent, so it is deleted here.
    delete w;
}

void TestAccountWindows::passwordWindow()
{
    const QString user = f.makeUser(QStringLiteral("HWIN_"), QStringLiteral("stare"), f.teacherRole);
    ScriptedPrompter p;
    BankSession s;
    // Logged in as the new teacher with the role, so the window changes that user's own password.
    auto d = f.open(s, user, QStringLiteral("stare"), f.teacherRole);
    QVERIFY(d);
    TFrmPasswd w(*d);
    QCOMPARE(w.windowTitle(), QStringLiteral("Zmiana hasła"));
    QCOMPARE(w.Label1->text(), QStringLiteral("Użytkownik:"));
    QCOMPARE(w.LabelUser->text(), user);
    QCOMPARE(w.Label2->text(), QStringLiteral("Stare hasło:"));
    QCOMPARE(w.Label3->text(), QStringLiteral("Nowe hasło:"));
    QCOMPARE(w.Label4->text(), QStringLiteral("Powtórz nowe hasło::"));
    QCOMPARE(w.Button1->text(), QStringLiteral("Zmień"));
    QCOMPARE(w.Button2->text(), QStringLiteral("Anuluj"));
    for (QLineEdit *e : {w.EditPasswdOld, w.EditPasswdNew, w.EditPasswdNew1})
        QCOMPARE(e->echoMode(), QLineEdit::Password);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    // The wrong old password is reported and focus goes back to the old-password field.
    QTest::keyClicks(w.EditPasswdOld, QStringLiteral("zle"));
    // QTest types ASCII only; the Polish letter goes in as pasted text.
    w.EditPasswdNew->setText(QStringLiteral("Nowe'Hasło"));
    w.EditPasswdNew1->setText(QStringLiteral("Nowe'Hasło"));
    screenshot(&w, QStringLiteral("password-change.png"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kWrongOld));
    QTRY_COMPARE(QApplication::focusWidget(), w.EditPasswdOld);
    w.EditPasswdOld->setText(QStringLiteral("stare"));
    // A mismatched repeat is reported, focus goes to the repeat field, and the window stays open.
    w.EditPasswdNew1->setText(QStringLiteral("inne"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kWrongRepeat));
    QTRY_COMPARE(QApplication::focusWidget(), w.EditPasswdNew1);
    QVERIFY(w.isVisible());
    w.EditPasswdNew1->setText(QStringLiteral("Nowe'Hasło"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kPasswordChanged));
    QVERIFY(!w.isVisible());
    // Logging in with the new password and the role shows the change took effect on the server.
    QCOMPARE(f.logIn(user, QStringLiteral("Nowe'Hasło"), f.teacherRole), QString());
}

// The main window runs the idle timer only while a server bank with ZU is open; "TurnOff!" ends
// it without the closing steps.
void TestAccountWindows::mainWindowIdleTimer()
{
    const QString user = f.makeUser(QStringLiteral("MAIN_"), QStringLiteral("m"), f.teacherRole);
    ScriptedPrompter p;
    SettingsStore::write(QStringLiteral("MyDocumentsPath"), f.dir.path());  // no first-run sample
    AppState &s = appState();
    // appState() is shared program state, so it is reset before the test's credentials are set.
    s = AppState{};
    s.NetworkUser = user;
    s.NetworkPassword = QStringLiteral("m");
    s.NetworkRole = f.teacherRole;
    s.RememberAsLocal = false;
    {
        // The data module and the main window live only inside this block, so both are gone before
        // the password is cleared below.
        TFrData data(s);
        TFrmMain w;
        w.setDataModule(&data);
        maintenance::IdleSupervision *idle = w.idleSupervision();
        QVERIFY(idle);
        QCOMPARE(idle->TimerIPConnect()->objectName(), QStringLiteral("TimerIPConnect"));
        QVERIFY(!idle->TimerIPConnect()->isActive());
        QVERIFY(w.checkBank(f.bank));
        w.openDatasets();
        QVERIFY(idle->TimerIPConnect()->isActive());
        // The timer starts only after the datasets open, and runs every 300000 ms (five minutes).
        QCOMPARE(idle->TimerIPConnect()->interval(), 300000);
        QVERIFY(w.Zmianahas1->isVisible());
        QVERIFY(!w.NetUzytkownicy->isVisible());  // a teacher is no administrator
        // Moving between rows of the dataset resets the idle counter from 3 to 0.
        idle->setCounter(3);
        data.IBDataSet_P->first();
        data.IBDataSet_P->next();
        QCOMPARE(idle->counter(), 0);
        // Every check stops it, a failed one included.
        QVERIFY(!w.checkBank(f.dir.filePath(QStringLiteral("brak.FDB"))));
        QVERIFY(!idle->TimerIPConnect()->isActive());
        QVERIFY(w.checkBank(f.bank));
        w.openDatasets();
        QVERIFY(idle->TimerIPConnect()->isActive());
        // "TurnOff!": ended without the closing question.
        w.show();
        // The message count is taken first, so it is clear that endProgram hid the window and
        // stopped the timer without showing any message.
        const int shown = p.texts().size();
        Q_EMIT data.endProgram();
        QVERIFY(!w.isVisible());
        QVERIFY(!idle->TimerIPConnect()->isActive());
        QCOMPARE(p.texts().size(), shown);
    }
    // The password is cleared so the shared state does not keep it after the test.
    s.NetworkPassword.clear();
}

QTEST_MAIN(TestAccountWindows)
#include "tst_account_windows.moc"
