// Server banks for several teachers, on the test server: the privileges of each kind of account,
// the account operations with their refusals, passwords with quotes and Polish letters, the idle
// supervision and two teachers working on one bank.
#include "AccountsFixture.h"
#include "app/AppState.h"
#include "app/Settings.h"
#include "fb/EventListener.h"
#include "maintenance/IdleSupervision.h"
#include <QDirIterator>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::maintenance;

namespace {

// Keeps only the letters D, I, S and U, in the order they come, so other characters drop out; for
// example "SXIU" becomes "SIU", and an empty or letterless string gives an empty one.
QString only(const QString &privileges)
{
    QString r;
    for (QChar c : privileges)
        if (QStringLiteral("DISU").contains(c))
            r += c;
    return r;
}

// Stands in for the program's host: it only counts the beeps and the requests to end, so the idle
// tests can read how often each happened.
struct Ending : IdleHost {
    int beeps = 0, ends = 0;
    void beep() override { ++beeps; }
    void endProgram() override { ++ends; }
};

// Every debug line, warning and message of the process while it lives.
struct CapturedOutput {
    // A function-local static, because the handler lambda below has no captures and so can only
    // reach storage like this; lines are never cleared, so later tests see earlier output too.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    QtMessageHandler previous;
    // The handler stores each message instead of passing it to the previous handler, so nothing is
    // printed while a CapturedOutput lives.
    CapturedOutput() { previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { lines() << m; }); }
    // Restores the handler that was in place; the collected lines stay in lines().
    ~CapturedOutput() { qInstallMessageHandler(previous); }
};

}

// One fixture serves every test slot; QtTest runs the private slots in declaration order, each
// _data slot feeding rows to the slot of the same name.
class TestAccountsServer : public QObject {
    Q_OBJECT
    accounts::Fixture f;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void privileges_data();
    void privileges();
    void teacherInsertsTask();
    void newUsers();
    void badNamesTouchNothing_data();
    void badNamesTouchNothing();
    void longNameListedResetRemoved();
    void removalRefusals();
    void ownPassword();
    void secretPasswords_data();
    void secretPasswords();
    void idleTicks();
    void idleEndWhileWarningOpen();
    void twoTeachers();
    void commandLine();
};

void TestAccountsServer::initTestCase()
{
    REQUIRE_TEST_SERVER();
    // Every later test depends on the fixture's bank, roles and accounts made here.
    QVERIFY(f.setUp());
}

void TestAccountsServer::cleanupTestCase()
{
    // Mirrors the requirement in initTestCase: the fixture is torn down only when a test server
    // was there to set it up.
    if (testsupport::serverMissingReason().isEmpty())
        f.tearDown();
}

void TestAccountsServer::privileges_data()
{
    // kind picks the account, opens is whether f.open gives data, letters are the expected
    // privilege letters after only(), messages are the texts the prompter must have shown.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("SYSDBA") << "sysdba" << true << "DISU" << QStringList();
    QTest::newRow("administrator") << "admin" << true << "DISU" << QStringList();
    QTest::newRow("teacher SIUD") << "siud" << true << "DISU" << QStringList();
    QTest::newRow("teacher S") << "s" << true << "S" << QStringList{QString::fromUtf8(msg::kReadOnlyNotice)};
    QTest::newRow("no role") << "none" << false << "" << QStringList{QString::fromUtf8(msg::kNoAccess)};
}

void TestAccountsServer::privileges()
{
    QFETCH(QString, kind);
    // These defaults serve the "sysdba" row; its role stays empty.
    QString user = QStringLiteral("SYSDBA"), password = testsupport::server().sysdbaPassword, role;
    if (kind == QLatin1String("admin")) {
        password = QStringLiteral("adm1n");
        user = f.makeAdmin(QStringLiteral("PADM_"), password);
        role = QStringLiteral("RDB$ADMIN");
    } else if (kind == QLatin1String("siud")) {
        password = QStringLiteral("n1");
        user = f.makeUser(QStringLiteral("PSIUD_"), password, f.teacherRole);
        role = f.teacherRole;
    } else if (kind == QLatin1String("s")) {
        password = QStringLiteral("n2");
        user = f.makeUser(QStringLiteral("PS_"), password, f.readerRole);
        role = f.readerRole;
    } else if (kind == QLatin1String("none")) {
        password = QStringLiteral("n3");
        user = f.makeUser(QStringLiteral("PNONE_"), password, {});
        // The account gets no role yet logs in asking for the teacher role, so the open must fail
        // with the no-access message.
        role = f.teacherRole;
    }
    // The prompter is not passed to open, yet its texts are compared below, so it must exist
    // before the bank is opened.
    ScriptedPrompter p;
    BankSession s;
    auto d = f.open(s, user, password, role);
    QTEST(d != nullptr, "opens");
    QTEST(only(s.BankPrivileges), "letters");
    QTEST(p.texts(), "messages");
    if (d) {
        // The version, tables and counts were readable, and the datasets opened.
        QCOMPARE(s.BankVersion, kBankVersion);
        QVERIFY(d->QueryZB->isOpen());
        // Task 7 is the row the later edit tests change and then set back to 'A'.
        QVERIFY(d->QueryZB->locate("ID", 7));
    }
}

void TestAccountsServer::teacherInsertsTask()
{
    const QString user = f.makeUser(QStringLiteral("PINS_"), QStringLiteral("wstaw"), f.teacherRole);
    ScriptedPrompter p;
    BankSession s;
    auto d = f.open(s, user, QStringLiteral("wstaw"), f.teacherRole);
    QVERIFY(d);
    // GEN_ID with a step of 0 reads the generator without moving it; the posted row must take the
    // next value, for example 41 before gives ID 42.
    const qint64 before = f.sysdbaScalar(QStringLiteral("SELECT GEN_ID(IDAUTOZ, 0) FROM RDB$DATABASE")).toLongLong();
    // Without this the post would ask whether to save, and the prompter would record a question.
    d->setSavingWithoutAsking(true);
    QVERIFY(d->QueryZB->append());
    d->QueryZB->setValue("KLUCZ", "B");
    QVERIFY(d->QueryZB->post());
    const int id = d->QueryZB->value("ID").toInt();
    QCOMPARE(qint64(id), before + 1);
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT KLUCZ FROM ZADANIA WHERE ID = %1").arg(id)).toString(), QStringLiteral("B"));
    QCOMPARE(p.texts(), QStringList());
    // Removes the inserted task so the shared bank is left as it was.
    f.sysdba({QStringLiteral("DELETE FROM ZADANIA WHERE ID = %1").arg(id)});
}

void TestAccountsServer::newUsers()
{
    ScriptedPrompter p;
    BankSession s;
    auto d = f.open(s, QStringLiteral("SYSDBA"), testsupport::server().sysdbaPassword, QStringLiteral("RDB$ADMIN"));
    QVERIFY(d);
    UserAccounts acc(d->database(), s);
    // Recorded in f.created before the account exists, so the name is kept even if a check below
    // fails.
    const QString name = accounts::unique(QStringLiteral("NOWY_"));
    f.created << name;
    // Name and role go in lower case; the notice below shows both in upper case, so the names are
    // folded.
    QVERIFY(acc.addUser(name.toLower(), f.teacherRole.toLower()));
    QCOMPARE(p.texts(), QStringList{accmsg::userAdded(name, f.teacherRole)});
    // Clears the notice so the duplicate messages below are the only texts.
    p.shown.clear();
    QVERIFY(acc.list().contains(name));
    // The temporary password is the name; the role named was granted.
    QCOMPARE(f.logIn(name, name, f.teacherRole), QString());
    BankSession ts;
    QVERIFY(f.open(ts, name, name, f.teacherRole));
    QCOMPARE(only(ts.BankPrivileges), QStringLiteral("DISU"));

    // Typed in another case it is the same user.
    QVERIFY(!acc.addUser(name));
    QVERIFY(!acc.addUser(name.toLower()));
    QCOMPARE(p.texts(), (QStringList{QString::fromUtf8(accmsg::kDuplicate), QString::fromUtf8(accmsg::kDuplicate)}));

    // Cancelling the name box creates nobody, the proposal included.
    // (The server is shared with other tests: accounts are looked for by name, never counted.)
    p.answerInput(std::nullopt);
    QVERIFY(!acc.askNewUser());
    QCOMPARE(p.inputPrompts, QStringList{QString::fromUtf8(accmsg::kNewUserPrompt)});
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = 'NOWY_EDYTOR'")).toInt(), 0);
    // Still only the two duplicate texts: cancelling showed nothing more.
    QCOMPARE(p.texts().size(), 2);

    // Administrators are never listed, nor any name twice.
    const QStringList listed = acc.list();
    QVERIFY(!listed.contains(QStringLiteral("SYSDBA")));
    // A set of the names as large as the list means no name appears twice.
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    const QString admin = f.makeAdmin(QStringLiteral("LADM_"), QStringLiteral("x"));
    QVERIFY(!acc.list().contains(admin));
    // A user with attributes is listed once.
    const QString tagged = accounts::unique(QStringLiteral("TAGI_"));
    f.created << tagged;
    // Two tags on one user must still give one line in the list.
    f.sysdba({QStringLiteral("CREATE USER %1 PASSWORD 'x' TAGS (szkola = 'ZS1', pokoj = '12')").arg(tagged)});
    QCOMPARE(acc.list().count(tagged), 1);

    // A bank without an application role: refused before anything is created.
    const QString bare = datatest::createServerBank(f.dir, QStringLiteral("bez_roli.FDB"));
    BankSession bs = f.sysdbaSession(QStringLiteral("RDB$ADMIN"));
    BankDatabase bdb;
    bdb.connect(bare, bs);
    UserAccounts bareAcc(bdb, bs);
    const QString nobody = accounts::unique(QStringLiteral("BEZROLI_"));
    f.created << nobody;
    QVERIFY(!bareAcc.addUser(nobody));
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kNoRole));
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = '%1'").arg(nobody)).toInt(), 0);
    // The connection to the bare bank is closed here.
    bdb.disconnect();
}

void TestAccountsServer::badNamesTouchNothing_data()
{
    QTest::addColumn<QString>("name");
    // Rows cover SQL text, a quote, a space, a 32-letter name (the 25-letter name later is
    // accepted) and the empty name.
    QTest::newRow("injection") << "x; DROP TABLE ZADANIA";
    QTest::newRow("quote") << "a'b";
    QTest::newRow("space") << "Jan Kowalski";
    QTest::newRow("32 letters") << QString(32, QLatin1Char('Q'));
    QTest::newRow("Polish letter") << "Ząb";
    QTest::newRow("empty") << "";
}

void TestAccountsServer::badNamesTouchNothing()
{
    QFETCH(QString, name);
    ScriptedPrompter p;
    BankSession s = f.sysdbaSession(QStringLiteral("RDB$ADMIN"));
    BankDatabase db;
    db.connect(f.bank, s);
    UserAccounts acc(db, s);
    // The tables are listed, then the transaction committed, so inTransaction() below can only be
    // true if a refused call ran a statement.
    const QStringList tables = userTables(db);
    db.commit();
    QVERIFY(!acc.addUser(name));
    p.answerInput(name);
    QVERIFY(!acc.askNewUser());
    QVERIFY(!acc.prepareBank(name, QStringLiteral("S"), false));
    // One bad-name text per call, three in all.
    QCOMPARE(p.texts(), QStringList(3, QString::fromUtf8(accmsg::kBadName)));
    // Nothing reached the server: no statement ran, so the transaction never started.
    QVERIFY(!db.inTransaction());
    // Upper case with each quote doubled keeps the check query valid; "a'b" becomes 'A''B', and
    // the empty name gives ''.
    const QString upper = name.toUpper().replace(QLatin1Char('\''), QLatin1String("''"));
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME IN ('%1', '%2')")
                                .arg(upper, QStringLiteral("NOWY_EDYTOR"))).toInt(), 0);
    QCOMPARE(userTables(db), tables);
    db.disconnect();
}

void TestAccountsServer::longNameListedResetRemoved()
{
    ScriptedPrompter p;
    BankSession s = f.sysdbaSession(QStringLiteral("RDB$ADMIN"));
    BankDatabase db;
    db.connect(f.bank, s);
    UserAccounts acc(db, s);
    QString name = accounts::unique(QStringLiteral("DLUGANAZWA"));
    // Pads with X to exactly 25 letters; a 18-letter unique name, for example, gets 7 X.
    name += QString(25 - name.size(), QLatin1Char('X'));
    QCOMPARE(name.size(), 25);
    f.created << name;
    QVERIFY(acc.addUser(name, f.teacherRole));
    p.shown.clear();  // the notice of what was granted
    QVERIFY(acc.list().contains(name));

    // Reset: the question with the number, then only the number logs in.
    p.answer(Yes);
    const auto number = acc.resetPassword(name);
    QVERIFY(number);
    bool ok = false;
    const int n = number->toInt(&ok);
    // The new password is a number from 0 to 9998 given as text.
    QVERIFY(ok && n >= 0 && n <= 9998);
    // The first message shown is the question naming the number, the second the notice that the
    // reset was done.
    QCOMPARE(p.shown.at(0).caption, QString::fromUtf8(accmsg::kResetCaption));
    QCOMPARE(p.shown.at(0).text, accmsg::resetQuestion(name, *number));
    QCOMPARE(p.shown.at(1).text, accmsg::resetDone(*number));
    // The temporary password, the name itself, no longer works.
    QVERIFY(!f.logIn(name, name).isEmpty());
    QCOMPARE(f.logIn(name, *number, f.teacherRole), QString());
    // Declined: the password stays.
    p.answer(No);
    QVERIFY(!acc.resetPassword(name));
    QCOMPARE(f.logIn(name, *number), QString());
    // An empty name is refused with kNoneSelected.
    QVERIFY(!acc.resetPassword(QString()));
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kNoneSelected));

    // Removal after its question; No keeps the account.
    p.answer(No);
    QVERIFY(!acc.removeUser(name));
    QVERIFY(acc.list().contains(name));
    p.answer(Yes);
    // Index the removal question will take, so exactly one message is expected after it.
    const int shown = p.shown.size();
    QVERIFY(acc.removeUser(name));
    QCOMPARE(p.shown.at(shown).caption, QString::fromUtf8(accmsg::kRemoveCaption));
    QCOMPARE(p.shown.at(shown).text, accmsg::removeQuestion(name));
    // Only the question was shown; a successful removal adds no notice.
    QCOMPARE(p.shown.size(), shown + 1);
    QVERIFY(!acc.list().contains(name));
    QVERIFY(!f.logIn(name, *number).isEmpty());
    // The account's role memberships are gone with it.
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = '%1'").arg(name)).toInt(), 0);
    QVERIFY(!acc.removeUser(QString()));
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kNoneSelected));
    db.disconnect();
}

void TestAccountsServer::removalRefusals()
{
    ScriptedPrompter p;
    // Both accounts are made by SYSDBA through the fixture; the user is thus one SYSDBA let in.
    const QString admin = f.makeAdmin(QStringLiteral("RADM_"), QStringLiteral("adm"));
    const QString bySysdba = f.makeUser(QStringLiteral("RSYS_"), QStringLiteral("t"), f.teacherRole);

    // SYSDBA may not remove an administrator's account.
    BankSession ss = f.sysdbaSession(QStringLiteral("RDB$ADMIN"));
    BankDatabase sdb;
    sdb.connect(f.bank, ss);
    UserAccounts sys(sdb, ss);
    // Yes is scripted so the refusal cannot come from a declined question.
    p.answer(Yes);
    QVERIFY(!sys.removeUser(admin));
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kAdminAccount));
    QCOMPARE(f.logIn(admin, QStringLiteral("adm")), QString());
    // Nor a server administrator without the bank's RDB$ADMIN, nor SYSDBA.
    const QString serverAdmin = accounts::unique(QStringLiteral("RSADM_"));
    f.created << serverAdmin;
    // GRANT ADMIN ROLE makes a server administrator who holds no RDB$ADMIN in this bank.
    f.sysdba({QStringLiteral("CREATE USER %1 PASSWORD 'x' GRANT ADMIN ROLE").arg(serverAdmin)});
    for (const QString &who : {serverAdmin, QStringLiteral("SYSDBA")}) {
        p.answer(Yes);
        QVERIFY(!sys.removeUser(who));
        QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kAdminAccount));
    }
    QCOMPARE(f.logIn(serverAdmin, QStringLiteral("x")), QString());

    // Another administrator may not remove a user SYSDBA let in.
    BankSession as;
    as.NetworkUser = admin;
    as.NetworkPassword = QStringLiteral("adm");
    as.NetworkRole = QStringLiteral("RDB$ADMIN");
    BankDatabase adb;
    adb.connect(f.bank, as);
    UserAccounts adm(adb, as);
    p.answer(Yes);
    QVERIFY(!adm.removeUser(bySysdba));
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kNoRemoveRight));
    QCOMPARE(f.logIn(bySysdba, QStringLiteral("t")), QString());

    // A user the administrator let in: removed by SYSDBA, the membership revoked as its grantor
    // granted it.
    const QString byAdmin = accounts::unique(QStringLiteral("RADMU_"));
    f.created << byAdmin;
    // Adding a user shows one notice of what was granted, hence one more text expected.
    const int before = p.texts().size() + 1;  // and the notice of what was granted
    QVERIFY(adm.addUser(byAdmin, f.teacherRole));
    QCOMPARE(p.texts().size(), before);
    // The membership's grantor is the administrator, not SYSDBA.
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT TRIM(RDB$GRANTOR) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = '%1' AND RDB$PRIVILEGE = 'M'")
                                .arg(byAdmin)).toString(), admin);
    p.answer(Yes);
    QVERIFY(sys.removeUser(byAdmin));
    // Removal by SYSDBA added the question only, no refusal.
    QCOMPARE(p.texts().size(), before + 1);  // the question only
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = '%1'").arg(byAdmin)).toInt(), 0);
    // The temporary password of a new account is its name, and it no longer logs in.
    QVERIFY(!f.logIn(byAdmin, byAdmin).isEmpty());
    // Both connections are closed before the test returns.
    adb.disconnect();
    sdb.disconnect();
}

void TestAccountsServer::ownPassword()
{
    const QString user = f.makeUser(QStringLiteral("OWN_"), QStringLiteral("pierwsze"), f.teacherRole);
    ScriptedPrompter p;
    BankSession s;
    auto d = f.open(s, user, QStringLiteral("pierwsze"), f.teacherRole);
    QVERIFY(d);
    UserAccounts acc(d->database(), s);
    // A wrong old password is refused before the repeat is compared.
    QCOMPARE(acc.changeOwnPassword("zle", "drugie", "drugie"), PasswordChange::WrongOld);
    // The repeat differs only in case, which already counts as a mismatch.
    QCOMPARE(acc.changeOwnPassword("pierwsze", "drugie", "drugiE"), PasswordChange::WrongRepeat);
    QCOMPARE(p.texts(), (QStringList{QString::fromUtf8(accmsg::kWrongOld), QString::fromUtf8(accmsg::kWrongRepeat)}));
    // Neither refusal changed the password.
    QCOMPARE(f.logIn(user, "pierwsze"), QString());
    QCOMPARE(acc.changeOwnPassword("pierwsze", "drugie", "drugie"), PasswordChange::Changed);
    QCOMPARE(p.texts().last(), QString::fromUtf8(accmsg::kPasswordChanged));
    QCOMPARE(f.logIn(user, "drugie", f.teacherRole), QString());
    QVERIFY(!f.logIn(user, "pierwsze").isEmpty());
    // The second change knows the password now in force.
    QCOMPARE(acc.changeOwnPassword("drugie", "trzecie", "trzecie"), PasswordChange::Changed);
    QCOMPARE(f.logIn(user, "trzecie"), QString());
    QVERIFY(!f.logIn(user, "drugie").isEmpty());
    // The session keeps the new password, which is how the second change above could check it.
    QCOMPARE(s.NetworkPassword, QStringLiteral("trzecie"));
}

void TestAccountsServer::secretPasswords_data()
{
    QTest::addColumn<QString>("password");
    // Each row's tag starts with a different letter, which the user prefix below relies on.
    QTest::newRow("quote, Polish letter, semicolon") << QStringLiteral("Tajne'Hasło;1");
    QTest::newRow("comment dashes") << QStringLiteral("x--y");
}

void TestAccountsServer::secretPasswords()
{
    QFETCH(QString, password);
    CapturedOutput output;
    // A tag starting with 'q' gives SEC_1_, the other row SEC_2_, so each row's account has its
    // own prefix.
    const QString user = f.makeUser(QStringLiteral("SEC_") + QString::number(QTest::currentDataTag()[0] == 'q' ? 1 : 2) + QLatin1Char('_'),
                                    QStringLiteral("start"), f.teacherRole);
    ScriptedPrompter p;
    // The global application state is used here, so the written settings carry this bank and user.
    AppState &s = appState();
    s.LastServerBank = f.bank;
    auto d = f.open(s, user, QStringLiteral("start"), f.teacherRole, true);
    QVERIFY(d);
    UserAccounts acc(d->database(), s);
    QCOMPARE(acc.changeOwnPassword("start", password, password), PasswordChange::Changed);
    QCOMPARE(f.logIn(user, password, f.teacherRole), QString());
    // The program's next connection uses it as well, and remembers the bank and the user.
    d->database().disconnect();
    QVERIFY(f.open(s, user, password, f.teacherRole, true));
    // Stored settings, messages and output never carry it.
    WriteSettings(s);
    QDirIterator it(f.dir.path(), QDir::Files, QDirIterator::Subdirectories);
    int settingsFiles = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        // Bank files are skipped; only the other files under the directory are searched.
        if (file.endsWith(QLatin1String(".FDB"), Qt::CaseInsensitive))
            continue;
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // Counts files that name the user, so the search below is known to have met the settings.
        settingsFiles += bytes.contains(user.toUtf8()) ? 1 : 0;
        // The password is looked for in both UTF-8 and Latin-1 bytes, since the Polish letter
        // encodes differently in each.
        QVERIFY2(!bytes.contains(password.toUtf8()) && !bytes.contains(password.toLatin1()), qPrintable(file));
    }
    QVERIFY(settingsFiles > 0);  // the user name was written, so the settings were looked at
    for (const Message &m : p.shown)
        QVERIFY(!m.text.contains(password));
    for (const QString &line : CapturedOutput::lines())
        QVERIFY(!line.contains(password));
    // Clears the password from the global state so it does not carry into later tests.
    s.NetworkPassword.clear();
}

void TestAccountsServer::idleTicks()
{
    const QString user = f.makeUser(QStringLiteral("IDLE_"), QStringLiteral("bez"), f.teacherRole);
    ScriptedPrompter p;
    BankSession s;
    auto d = f.open(s, user, QStringLiteral("bez"), f.teacherRole);
    QVERIFY(d);
    // The bank has the ZU table of connected users.
    QVERIFY(!s.NoZuTable);
    // The keep-alive's "NOP" is heard on another connection.
    BankSession ss = f.sysdbaSession();
    BankDatabase watcher;
    watcher.connect(f.bank, ss);
    // Listens on a SYSDBA connection for the NOP event each tick posts.
    fb::EventListener nop;
    QSignalSpy heard(&nop, &fb::EventListener::eventPosted);
    nop.listen(watcher.attachment(), {QStringLiteral("NOP")});
    // Gives the listener time to register before the first tick.
    QTest::qWait(300);

    Ending host;
    IdleSupervision idle(*d, host);
    idle.start();
    // The timer fires every 300000 ms, five minutes.
    QCOMPARE(idle.TimerIPConnect()->interval(), 300000);
    QVERIFY(idle.TimerIPConnect()->isActive());
    // Ticks are driven by hand; each raises the counter by one and posts one NOP, seen as one more
    // signal.
    for (int i = 1; i <= 4; ++i) {
        idle.tick();
        QCOMPARE(idle.counter(), i);
        QTRY_COMPARE_WITH_TIMEOUT(heard.count(), i, 10000);
    }
    QCOMPARE(p.texts(), QStringList());
    // The fifth tick warns; OK starts the count again.
    p.answer(Ok);
    // The fifth tick warns once, beeps once, sets the counter back to 0 and still posts NOP.
    idle.tick();
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(idlemsg::kWarning)});
    QCOMPARE(p.shown.last().caption, Prompter::sectionCaption());
    QCOMPARE(host.beeps, 1);
    QCOMPARE(idle.counter(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(heard.count(), 5, 10000);
    // Any move to another record, and a refused new task, reach the counter.
    idle.tick();
    idle.tick();
    QVERIFY(d->IBDataSet_P->isOpen());
    d->IBDataSet_P->first();
    d->IBDataSet_P->next();
    QCOMPARE(idle.counter(), 0);
    // The data object's signal sets the counter directly to the value given.
    Q_EMIT d->idleCounterSet(5);
    QCOMPARE(idle.counter(), 5);
    // Stopping halts the timer.
    idle.stop();
    QVERIFY(!idle.TimerIPConnect()->isActive());
    nop.stop();
    watcher.disconnect();
}

namespace {
// The warning left open: the timer's next tick comes while the box is still on screen.
struct TickingPrompter : ScriptedPrompter {
    // Stays null until the test links it, so messages before that tick nothing.
    IdleSupervision *idle = nullptr;
    Button show(const Message &m) override
    {
        // Records the message first, so the warning is in texts() even though the tick below may
        // end the program.
        ScriptedPrompter::show(m);
        if (idle && m.text == QString::fromUtf8(idlemsg::kWarning))
            idle->tick();
        return Ok;
    }
};
}

void TestAccountsServer::idleEndWhileWarningOpen()
{
    const QString user = f.makeUser(QStringLiteral("IEND_"), QStringLiteral("bez"), f.teacherRole);
    TickingPrompter p;
    BankSession s;
    auto d = f.open(s, user, QStringLiteral("bez"), f.teacherRole);
    QVERIFY(d);
    // The attachment id of this connection, used to find its ZU row and its monitoring entry.
    const qint64 connection = d->database().scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    auto zuRows = [&] {
        return f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM ZU WHERE POLACZENIE = %1").arg(connection)).toInt();
    };
    // Opening the bank put exactly one ZU row for this connection, with the user's name.
    QCOMPARE(zuRows(), 1);
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT TRIM(NAZWA) FROM ZU WHERE POLACZENIE = %1").arg(connection)).toString(), user);

    Ending host;
    IdleSupervision idle(*d, host);
    idle.start();
    // Linked only after start, so the nested tick happens during the warning alone.
    p.idle = &idle;
    QVERIFY(d->QueryZB->locate("ID", 7));
    QVERIFY(d->QueryZB->edit());
    // Leaves an unsaved edit of task 7 to see what ending does with it.
    d->QueryZB->setValue("KLUCZ", "D");
    // From 4, one tick reaches 5 and shows the warning; the nested tick inside it ends the
    // program.
    idle.setCounter(4);
    idle.tick();
    QCOMPARE(host.ends, 1);
    QVERIFY(idle.ended());
    // The Ok returned after the end leaves the counter at 5 instead of resetting it.
    QCOMPARE(idle.counter(), 5);  // the OK that came too late changes nothing
    QVERIFY(!idle.TimerIPConnect()->isActive());
    QVERIFY(!d->database().connected());
    // The edit was stored without a question, and the connection with its row is gone.
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT KLUCZ FROM ZADANIA WHERE ID = 7")).toString(), QStringLiteral("D"));
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(idlemsg::kWarning)});
    // Retried for up to ten seconds, since the row goes with the connection.
    QTRY_COMPARE_WITH_TIMEOUT(zuRows(), 0, 10000);
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(connection)).toInt(), 0);
    // Sets task 7 back for the following tests.
    f.sysdba({QStringLiteral("UPDATE ZADANIA SET KLUCZ = 'A' WHERE ID = 7")});
}

void TestAccountsServer::twoTeachers()
{
    const QString ua = f.makeUser(QStringLiteral("TA_"), QStringLiteral("a"), f.teacherRole);
    const QString ub = f.makeUser(QStringLiteral("TB_"), QStringLiteral("b"), f.teacherRole);
    ScriptedPrompter p;
    BankSession sa, sb;
    auto a = f.open(sa, ua, QStringLiteral("a"), f.teacherRole);
    auto b = f.open(sb, ub, QStringLiteral("b"), f.teacherRole);
    QVERIFY(a && b);
    // The editors record the change marker and the balloon texts each data object gives.
    datatest::Editor edA, edB;
    a->setTaskEditor(&edA);
    b->setTaskEditor(&edB);
    // Each connectedUsers emission carries a flag and the label text, read below.
    QSignalSpy users(a.get(), &TFrData::connectedUsers);
    a->startEvents();
    b->startEvents();
    // Waits so both connections listen for events before any change.
    QTest::qWait(300);

    // A edits task 7; B is refused.
    QVERIFY(a->QueryZB->locate("ID", 7));
    QVERIFY(a->QueryZB->edit());
    a->QueryZB->setValue("KLUCZ", "C");
    QVERIFY(b->QueryZB->locate("ID", 7));
    // B cannot edit a task A holds, and one locked message is shown.
    QVERIFY(!b->QueryZB->edit());
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(datamsg::kLocked)});
    // A stores; B learns of it.
    a->setSavingWithoutAsking(true);
    QVERIFY(a->QueryZB->post());
    a->setSavingWithoutAsking(false);
    // B's editor is marked once A's change reaches it; A's own editor is not.
    QTRY_VERIFY_WITH_TIMEOUT(edB.marker, 10000);
    QCOMPARE(edB.balloons, QStringList{QString::fromUtf8(datamsg::kChangedBalloon)});
    QVERIFY(!edA.marker);
    // The label lists both.
    a->Szkodnicy();
    QVERIFY(users.count() > 0);
    QVERIFY(users.last().at(0).toBool());
    const QString label = users.last().at(1).toString();
    QVERIFY2(label.startsWith(QStringLiteral("Podłączeni: ")) && label.contains(ua) && label.contains(ub), qPrintable(label));

    // An administrator's "Commit!" stores A's edit without a question.
    QSignalSpy reopened(a.get(), &TFrData::datasetsOpened);
    QVERIFY(a->QueryZB->edit());
    a->QueryZB->setValue("KLUCZ", "B");
    // The event is posted from a SYSDBA connection, as an administrator would.
    f.sysdba({QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'Commit!'; END")});
    QTRY_COMPARE_WITH_TIMEOUT(reopened.count(), 1, 10000);
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT KLUCZ FROM ZADANIA WHERE ID = 7")).toString(), QStringLiteral("B"));
    // "TurnOff!" stores it and ends A.
    QSignalSpy end(a.get(), &TFrData::endProgram);
    QVERIFY(a->QueryZB->locate("ID", 7));
    QVERIFY(a->QueryZB->edit());
    a->QueryZB->setValue("KLUCZ", "AB");
    f.sysdba({QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'TurnOff!'; END")});
    QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 10000);
    QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT KLUCZ FROM ZADANIA WHERE ID = 7")).toString(), QStringLiteral("AB"));
    // In the whole test only the locked message was shown: neither event asked a question.
    QCOMPARE(p.texts().size(), 1);
    // Events stop and the editors are unset before the test ends; edA and edB are destroyed before
    // a and b.
    a->stopEvents();
    b->stopEvents();
    a->setTaskEditor(nullptr);
    b->setTaskEditor(nullptr);
    // Sets task 7 back for the following tests.
    f.sysdba({QStringLiteral("UPDATE ZADANIA SET KLUCZ = 'A' WHERE ID = 7")});
}

// pytalnik-cli users and check: the same rules and messages; the password never in the arguments.
void TestAccountsServer::commandLine()
{
    const QString pw = testsupport::server().sysdbaPassword;
    const QString server = testsupport::server().address;
    // A bank of its own, prepared from the command line: its one role is the one new users get.
    const QString bank = datatest::createServerBank(f.dir, QStringLiteral("wiersz_polecen.FDB"));
    // Strips the server and one separator character from the bank name, leaving the path on the
    // server.
    const QString path = bank.mid(server.size() + 1);
    const QStringList admin{QStringLiteral("users"), path, QStringLiteral("--server"), server, QStringLiteral("--user"),
                            QStringLiteral("SYSDBA"), QStringLiteral("--role"), QStringLiteral("RDB$ADMIN")};
    // The SYSDBA password passed through the environment, so it never appears in the arguments.
    const QHash<QString, QString> env{{QStringLiteral("PYTALNIK_PASSWORD"), pw}};

    // A role of its own, prepared from the command line; the password read from standard input.
    const QString role = accounts::unique(QStringLiteral("CLIROLA_"));
    // Here the environment is empty and the password comes on standard input, ended by a newline.
    testsupport::CliRun r = accounts::runCli(admin + QStringList{"prepare", role, "--rights", "SI", "--server-objects"},
                                             pw.toUtf8() + "\n", {});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString user = accounts::unique(QStringLiteral("CLI_"));
    f.created << user;
    // The user is named in lower case; the notice names it in upper case with the one role.
    r = accounts::runCli(admin + QStringList{"add", user.toLower()}, {}, env);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(accmsg::userAdded(user, role)), qPrintable(r.err));

    // With a second role, full rights, add grants only the role it is given, and says so.
    const QString fullRole = accounts::unique(QStringLiteral("CLIPELNA_"));
    // A second role now exists in the bank, so add must be told which to grant.
    r = accounts::runCli(admin + QStringList{"prepare", fullRole, "--rights", "SIUD"}, {}, env);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString ewa = accounts::unique(QStringLiteral("EWA_"));
    f.created << ewa;
    // Lists the roles a user is a member of (privilege M) in the command line's bank, trimming the
    // padded names.
    auto granted = [&](const QString &u) {
        // Read back from the bank the command line worked on.
        BankSession ss = f.sysdbaSession();
        BankDatabase db;
        db.connect(bank, ss);
        QStringList roles;
        for (const QString &n : db.firstColumn(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$USER_PRIVILEGES "
                                                              "WHERE RDB$USER = '%1' AND RDB$PRIVILEGE = 'M'").arg(u)))
            roles << n.trimmed();
        db.disconnect();
        return roles;
    };
    struct Refusal { QStringList grant; QString text; };
    // Without --grant the two roles are listed to choose from; an unknown role is named as
    // missing; neither run creates the user.
    for (const Refusal &refused : {Refusal{{}, accmsg::chooseRole(QStringList{fullRole, role})},
                                   Refusal{{"--grant", "NIE_MA_TAKIEJ"}, accmsg::noSuchRole(QStringLiteral("NIE_MA_TAKIEJ"))}}) {
        r = accounts::runCli(admin + QStringList{"add", ewa} + refused.grant, {}, env);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(refused.text), qPrintable(r.err));
        QCOMPARE(f.sysdbaScalar(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = '%1'").arg(ewa)).toInt(), 0);
    }
    // The role can be given in lower case.
    r = accounts::runCli(admin + QStringList{"add", ewa, "--grant", role.toLower()}, {}, env);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(accmsg::userAdded(ewa, role)), qPrintable(r.err));
    QCOMPARE(granted(ewa), QStringList{role});
    // The first user still has only its role.
    QCOMPARE(granted(user), QStringList{role});
    QCOMPARE(f.logIn(ewa, ewa, role), QString());

    // Every command that opens a bank logs in to one on a server as check does: the reading ones
    // read, and what the role may not do is refused by the server, in Polish.
    const QStringList asEwa{QStringLiteral("--server"), server, QStringLiteral("--user"), ewa, QStringLiteral("--role"), role};
    // Ewa's temporary password is her name.
    const QHash<QString, QString> ewaPassword{{QStringLiteral("PYTALNIK_PASSWORD"), ewa}};
    r = accounts::runCli(QStringList{"lists", path, "--list", "typy"} + asEwa, {}, ewaPassword);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = accounts::runCli(QStringList{"list-edit", path, "--list", "autorzy", "--add", "Nowak"} + asEwa, {}, ewaPassword);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = accounts::runCli(QStringList{"find-text", path, "Nowak"} + asEwa, {}, ewaPassword);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = accounts::runCli(QStringList{"lists", path, "--list", "autorzy"} + asEwa, {}, ewaPassword);
    QVERIFY2(r.code == 0 && r.out.contains(QLatin1String("Nowak")), qPrintable(r.out + r.err));
    QString authorId;
    // The author's id is the first tab-separated field of the line naming Nowak.
    for (const QString &line : r.out.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("Nowak")))
            authorId = line.section(QLatin1Char('\t'), 0, 0).trimmed();
    // The role has only S and I, so the delete is refused, with the server's refusal shown in
    // Polish and not in English.
    r = accounts::runCli(QStringList{"list-edit", path, "--list", "autorzy", "--delete", authorId} + asEwa, {}, ewaPassword);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Nie masz uprawnień do tej zmiany listy.")) && !r.err.contains(QLatin1String("permission")),
             qPrintable(r.err));
    // A wrong password on standard input, with no environment password, is refused with the Polish
    // login text.
    r = accounts::runCli(QStringList{"task", path, "1"} + asEwa, "zle_haslo\n", {});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Nieprawidłowa nazwa użytkownika lub hasło.")), qPrintable(r.err));
    r = accounts::runCli(admin + QStringList{"list"}, {}, env);
    QCOMPARE(r.code, 0);
    // The new user is one listed line; SYSDBA is not listed.
    QVERIFY(r.out.split(QLatin1Char('\n')).contains(user));
    QVERIFY(!r.out.contains(QLatin1String("SYSDBA")));
    // Refusals: a registered name, a bad one, a removal not confirmed; exit code 1, the Polish text.
    r = accounts::runCli(admin + QStringList{"add", user}, {}, env);
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QString::fromUtf8(accmsg::kDuplicate)));
    r = accounts::runCli(admin + QStringList{"add", "a'b"}, {}, env);
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QString::fromUtf8(accmsg::kBadName)));
    // Without --yes the removal is not confirmed; the account still logs in with its name.
    r = accounts::runCli(admin + QStringList{"remove", user}, {}, env);
    QCOMPARE(r.code, 1);
    QCOMPARE(f.logIn(user, user), QString());
    // A teacher of the new role: S and I only.
    r = accounts::runCli({"check", bank, "--user", user, "--role", role}, user.toUtf8(), {});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QLatin1String("Uprawnienia: ")), qPrintable(r.out));
    // Takes the rest of the line after "Uprawnienia: " and keeps the privilege letters; this role
    // gives "IS".
    const QString letters = only(r.out.section(QStringLiteral("Uprawnienia: "), 1).section(QLatin1Char('\n'), 0, 0));
    QCOMPARE(letters, QStringLiteral("IS"));
    // Reset prints the number, which then logs in; the removal confirmed with --yes.
    r = accounts::runCli(admin + QStringList{"reset", user, "--yes"}, {}, env);
    QCOMPARE(r.code, 0);
    // Reset prints only the new number on standard output.
    const QString number = r.out.trimmed();
    QCOMPARE(f.logIn(user, number), QString());
    r = accounts::runCli(admin + QStringList{"remove", user, "--yes"}, {}, env);
    QCOMPARE(r.code, 0);
    QVERIFY(!f.logIn(user, number).isEmpty());
    // A password in the arguments is refused before anything else.
    for (const QString &cmd : {QStringLiteral("users"), QStringLiteral("check")}) {
        // A --password argument ends the run with code 2 for both commands, naming the environment
        // variable and echoing the password on neither stream.
        r = accounts::runCli({cmd, bank, "--user", "SYSDBA", "--password", pw, "list"}, {}, {});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QLatin1String("PYTALNIK_PASSWORD")));
        QVERIFY(!r.err.contains(pw) && !r.out.contains(pw));
    }
}

// Creates the application object and runs every test slot in order.
QTEST_MAIN(TestAccountsServer)
#include "tst_accounts_server.moc"
