// The data module against the test server: the record lock between two attachments and the five
// events. The test prepares the optional server-side objects itself (table ZU, procedure NOPA_SLI,
// triggers that post the events).
#include "DataTestHelpers.h"
#include "tasks/TaskEditing.h"
#include "TestSupport.h"
#include "bank/Schema.h"
#include "fb/Error.h"
#include "maintenance/UserAccounts.h"
#include <QProcess>

using namespace pyt;
using namespace pyt::bank;

class TestDataServer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_bank;
    int m_taskId = 0;

    std::unique_ptr<TFrData> attach(BankSession &s, QString bank = {})
    {
        const testsupport::Server sv = testsupport::server();
        if (bank.isEmpty())
            bank = m_bank;
        s.CurrentBankName = bank;
        s.NetworkUser = QStringLiteral("SYSDBA");
        s.NetworkPassword = sv.sysdbaPassword;
        s.BankPrivileges = QStringLiteral("DISU");
        s.NoZuTable = false;
        auto d = std::make_unique<TFrData>(s);
        d->database().connect(bank, s);
        d->InneTabeleSQLupdate();
        d->ZadaniaSQLupdate();
        return d;
    }

private Q_SLOTS:
    void initTestCase();
    void recordLock();
    void lockOutlivesACommitMidEdit();
    void editStartsFromTheStoredTask();
    void deletedTaskIsNotStored_data();
    void deletedTaskIsNotStored();
    void events();
    void othersChangesShown();
    void lostServer();
};

void TestDataServer::initTestCase()
{
    REQUIRE_TEST_SERVER();
    QVERIFY(m_dir.isValid());
    datatest::isolate(m_dir);
    m_bank = datatest::createServerBank(m_dir, QStringLiteral("serwer.FDB"), {
        QStringLiteral("CREATE TABLE ZU (NAZWA VARCHAR(31) CHARACTER SET WIN1250)"),
        QStringLiteral("CREATE PROCEDURE NOPA_SLI AS BEGIN POST_EVENT 'NOP'; END"),
        QStringLiteral("CREATE TRIGGER ZADANIA_CHANGED FOR ZADANIA AFTER INSERT OR UPDATE OR DELETE AS BEGIN POST_EVENT 'Changed'; END"),
        QStringLiteral("CREATE TRIGGER ZU_USERS FOR ZU AFTER INSERT OR DELETE AS BEGIN POST_EVENT 'UserFj'; END"),
        QStringLiteral("INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Wybór', 4, 1, 1)"),
        QStringLiteral("INSERT INTO POZIOMY (ID, NAZWA) VALUES (1, '1')"),
        QStringLiteral("INSERT INTO STANDARDY (ID, NAZWA) VALUES (1, 'A')"),
        QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, WAGA, KLUCZ) VALUES (7, 1, 1, 1, 1, 'A')"),
    });
    m_taskId = 7;
}

void TestDataServer::recordLock()
{
    REQUIRE_TEST_SERVER();
    BankSession sa, sb;
    auto a = attach(sa);
    auto b = attach(sb);
    ScriptedPrompter p;
    QVERIFY(a->OtworzBazy());
    QVERIFY(b->OtworzBazy());
    // The first editor takes the lock when its edit starts.
    QVERIFY(a->QueryZB->locate("ID", m_taskId));
    QVERIFY(a->QueryZB->edit());
    QCOMPARE(p.texts(), QStringList());
    // The second is refused at once, with the message, and does not enter editing.
    datatest::Editor ed;
    b->setTaskEditor(&ed);
    QVERIFY(b->QueryZB->locate("ID", m_taskId));
    QElapsedTimer t;
    t.start();
    QVERIFY(!b->ZablokujRekord(m_taskId, "ZADANIA"));
    QVERIFY(t.elapsed() < 3000);
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(datamsg::kLocked)});
    QCOMPARE(ed.lockRefusals, 1);
    QVERIFY(!b->QueryZB->edit());
    QVERIFY(!b->QueryZB->editing());
    QCOMPARE(p.texts().size(), 2);
    // Once the first commits retaining, the second gets it.
    a->QueryZB->cancel();
    a->database().commitRetaining();
    QVERIFY(b->ZablokujRekord(m_taskId, "ZADANIA"));
    QVERIFY(b->QueryZB->edit());
    QCOMPARE(p.texts().size(), 2);
    b->QueryZB->cancel();
    b->database().commitRetaining();
    b->setTaskEditor(nullptr);
}

// A picture or history entry stored while a task is edited commits retaining; the editor keeps
// its record lock all the same, and a delete by another user fails whole, history and pictures kept.
void TestDataServer::lockOutlivesACommitMidEdit()
{
    REQUIRE_TEST_SERVER();
    BankSession sa, sb;
    auto a = attach(sa);
    auto b = attach(sb);
    ScriptedPrompter p;
    QVERIFY(a->OtworzBazy());
    QVERIFY(b->OtworzBazy());
    QVERIFY(a->QueryZB->locate("ID", m_taskId));
    QVERIFY(a->QueryZB->edit());
    a->executeWrite({QStringLiteral("INSERT INTO HISTORIA (ID, NR_ZADANIA, DATA, LATWOSC) VALUES (GEN_ID(IDAUTOH, 1), 7, '2024-05-10', 60)")});
    a->executeWrite({QStringLiteral("INSERT INTO BITMAPY (ID, NR_ZADANIA) VALUES (GEN_ID(IDAUTOB, 1), 7)")});
    a->commitRetaining();
    QVERIFY(a->QueryZB->editing());
    QCOMPARE(p.texts(), QStringList());

    datatest::Editor ed;
    b->setTaskEditor(&ed);
    QVERIFY(!b->ZablokujRekord(m_taskId, "ZADANIA"));
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(datamsg::kLocked)});

    QVERIFY(b->QueryZB->locate("ID", m_taskId));
    tasks::EditingHost host;
    QVERIFY_THROWS_EXCEPTION(UserError, tasks::UsunZadanie({*b->QueryZB, *b->IBDataSet_T, b->switches()}, host));
    auto count = [&](const char *table) {
        return a->database().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NR_ZADANIA = 7").arg(QLatin1String(table))).toInt();
    };
    QCOMPARE(count("HISTORIA"), 1);
    QCOMPARE(count("BITMAPY"), 1);
    QCOMPARE(a->database().scalar(QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE ID = 7")).toInt(), 1);

    a->QueryZB->cancel();
    a->executeWrite({QStringLiteral("DELETE FROM HISTORIA WHERE NR_ZADANIA = 7")});
    a->executeWrite({QStringLiteral("DELETE FROM BITMAPY WHERE NR_ZADANIA = 7")});
    a->commitRetaining();
    b->database().commitRetaining();
    b->setTaskEditor(nullptr);
}

// Both teachers show task 30; Anna stores " A", then Jan types " J" into the copy he was shown.
// His edit starts from the task as stored (Anna's text), so the bank ends with both.
void TestDataServer::editStartsFromTheStoredTask()
{
    REQUIRE_TEST_SERVER();
    BankSession sa, sb;
    auto anna = attach(sa);
    auto jan = attach(sb);
    ScriptedPrompter p;
    anna->executeWrite({QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, WAGA, KLUCZ, PYTANIE) "
                                       "VALUES (30, 1, 1, 1, 1, 'A', 'Ile to 2+2?')")});
    anna->commitRetaining();
    QVERIFY(anna->OtworzBazy());
    QVERIFY(jan->OtworzBazy());
    datatest::Editor janEditor;
    jan->setTaskEditor(&janEditor);
    QVERIFY(anna->QueryZB->locate("ID", 30));
    QVERIFY(jan->QueryZB->locate("ID", 30));
    QCOMPARE(jan->QueryZB->value("PYTANIE").toByteArray(), QByteArray("Ile to 2+2?"));

    anna->setSavingWithoutAsking(true);
    jan->setSavingWithoutAsking(true);
    QVERIFY(anna->QueryZB->edit());
    anna->QueryZB->setValue("PYTANIE", QByteArray("Ile to 2+2? A"));
    anna->QueryZB->setValue("KLUCZ", "B");
    QVERIFY(anna->QueryZB->post());

    QSignalSpy readAgain(jan->QueryZB, &Dataset::rowReadAgain);
    const int shownBefore = janEditor.shown;
    QVERIFY(jan->QueryZB->edit());
    QCOMPARE(readAgain.count(), 1);
    QCOMPARE(janEditor.shown, shownBefore + 1);  // shown anew as after a move: texts and answer boxes
    QCOMPARE(jan->QueryZB->value("PYTANIE").toByteArray(), QByteArray("Ile to 2+2? A"));
    QCOMPARE(jan->QueryZB->text("KLUCZ"), QStringLiteral("B"));
    jan->QueryZB->setValue("PYTANIE", jan->QueryZB->value("PYTANIE").toByteArray() + " J");
    QVERIFY(jan->QueryZB->post());
    QCOMPARE(anna->database().scalar(QStringLiteral("select PYTANIE from ZADANIA where ID = 30")).toByteArray(),
             QByteArray("Ile to 2+2? A J"));
    QCOMPARE(anna->database().scalar(QStringLiteral("select KLUCZ from ZADANIA where ID = 30")).toString(), QStringLiteral("B"));

    // An edit of a task nobody touched meanwhile starts without showing it anew.
    QVERIFY(jan->QueryZB->edit());
    QCOMPARE(readAgain.count(), 1);
    jan->QueryZB->cancel();
    QCOMPARE(p.texts(), QStringList());

    anna->executeWrite({QStringLiteral("DELETE FROM ZADANIA WHERE ID = 30")});
    anna->commitRetaining();
    jan->database().commitRetaining();
    jan->setTaskEditor(nullptr);
}

// Jan shows task 11 and Anna deletes it: his edit is refused with the reason whether it was about
// to start or was under way with its record lock lost; the window moves to a task that exists and
// the deleted one is not stored, nor shown again.
void TestDataServer::deletedTaskIsNotStored_data()
{
    QTest::addColumn<bool>("lockLost");
    QTest::newRow("deleted before the edit starts") << false;
    QTest::newRow("deleted while the edit had lost its lock") << true;
}

void TestDataServer::deletedTaskIsNotStored()
{
    QFETCH(bool, lockLost);
    REQUIRE_TEST_SERVER();
    BankSession sa, sb;
    auto anna = attach(sa);
    auto jan = attach(sb);
    ScriptedPrompter p;
    anna->executeWrite({QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, WAGA, KLUCZ, PYTANIE) "
                                       "VALUES (11, 1, 1, 1, 1, 'A', 'Jedenaste')")});
    anna->commitRetaining();
    QVERIFY(anna->OtworzBazy());
    QVERIFY(jan->OtworzBazy());
    datatest::Editor janEditor;
    jan->setTaskEditor(&janEditor);
    jan->setSavingWithoutAsking(true);
    QVERIFY(jan->QueryZB->locate("ID", 11));
    if (lockLost) {
        QVERIFY(jan->QueryZB->edit());
        jan->database().commit();  // what a lost connection does to the lock
    }
    anna->executeWrite({QStringLiteral("DELETE FROM ZADANIA WHERE ID = 11")});
    anna->commitRetaining();

    if (lockLost) {
        jan->QueryZB->setValue("PYTANIE", QByteArray("Jedenaste J"));
        QVERIFY(!jan->QueryZB->post());
    } else {
        QVERIFY(!jan->QueryZB->edit());
    }
    QCOMPARE(p.texts(), QStringList{QString::fromUtf8(datamsg::kTaskDeleted)});
    QVERIFY(!jan->QueryZB->editing());
    QCOMPARE(jan->QueryZB->text("ID"), QStringLiteral("7"));  // the task that exists
    QVERIFY(!jan->QueryZB->locate("ID", 11));
    QCOMPARE(anna->database().scalar(QStringLiteral("select count(*) from ZADANIA where ID = 11")).toInt(), 0);
    jan->database().commitRetaining();
    jan->setTaskEditor(nullptr);
}

void TestDataServer::events()
{
    REQUIRE_TEST_SERVER();
    BankSession sa, sb;
    auto a = attach(sa);
    auto b = attach(sb);
    ScriptedPrompter p;
    QVERIFY(a->OtworzBazy());
    QVERIFY(b->OtworzBazy());
    datatest::Editor edA, edB;
    a->setTaskEditor(&edA);
    b->setTaskEditor(&edB);
    a->startEvents();
    b->startEvents();
    QSignalSpy aChanged(a.get(), &TFrData::othersChanged), bChanged(b.get(), &TFrData::othersChanged);
    QTest::qWait(300);  // the listeners are primed

    // "Changed" after our own post is ignored once; the other attachment hears it.
    a->setSavingWithoutAsking(true);
    QVERIFY(a->QueryZB->locate("ID", m_taskId));
    QVERIFY(a->QueryZB->edit());
    a->QueryZB->setValue("KLUCZ", "B");
    QVERIFY(a->QueryZB->post());  // a server bank commits retaining after a task post
    a->setSavingWithoutAsking(false);
    QTRY_COMPARE_WITH_TIMEOUT(bChanged.count(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!a->ToMojEvent(), 10000);
    QCOMPARE(aChanged.count(), 0);
    QVERIFY(edB.marker);
    QCOMPARE(edB.balloons, QStringList{QString::fromUtf8(datamsg::kChangedBalloon)});
    QVERIFY(!edA.marker);

    // "UserFj": the connected-users text, hidden below two rows.
    QSignalSpy users(a.get(), &TFrData::connectedUsers);
    b->database().execute(QStringLiteral("INSERT INTO ZU (NAZWA) VALUES ('ANNA  ')"));
    b->database().commitRetaining();
    QTRY_VERIFY_WITH_TIMEOUT(users.count() >= 1, 10000);
    QCOMPARE(users.last().at(0).toBool(), false);
    b->database().execute(QStringLiteral("INSERT INTO ZU (NAZWA) VALUES ('BOLEK')"));
    b->database().commitRetaining();
    QTRY_VERIFY_WITH_TIMEOUT(users.count() >= 2 && users.last().at(0).toBool(), 10000);
    QCOMPARE(users.last().at(1).toString(), QStringLiteral("Podłączeni: ANNA, BOLEK"));

    // "Commit!" reopens the datasets, posting a task in editing without asking.
    QSignalSpy reopened(a.get(), &TFrData::datasetsOpened);
    QVERIFY(a->QueryZB->edit());
    a->QueryZB->setValue("KLUCZ", "C");
    b->database().execute(QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'Commit!'; END"));
    b->database().commitRetaining();
    QTRY_COMPARE_WITH_TIMEOUT(reopened.count(), 1, 10000);
    QVERIFY(!a->QueryZB->editing());
    QVERIFY(a->QueryZB->isOpen());
    QCOMPARE(b->database().scalar(QStringLiteral("select KLUCZ from ZADANIA where ID = 7")).toString(), "C");
    QCOMPARE(p.texts(), QStringList());  // no store question

    // "TurnOff!" asks the program to end.
    QSignalSpy end(a.get(), &TFrData::endProgram);
    b->database().execute(QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'TurnOff!'; END"));
    b->database().commitRetaining();
    QTRY_COMPARE_WITH_TIMEOUT(end.count(), 1, 10000);

    a->stopEvents();
    b->stopEvents();
    a->setTaskEditor(nullptr);
    b->setTaskEditor(nullptr);
}

// Jan looks at task 40 while Anna works. Her stored change reaches his window through the event
// of the shipped server objects, and through "Odśwież dane" without one; an author she adds
// reaches his lists, and a history entry she adds raises the changed notice.
void TestDataServer::othersChangesShown()
{
    REQUIRE_TEST_SERVER();
    const QString bank = datatest::createServerBank(m_dir, QStringLiteral("zmiany.FDB"), {
        QStringLiteral("INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Wybór', 4, 1, 1)"),
        QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, KLUCZ, PYTANIE) VALUES (40, 1, 'A', 'Przed')"),
    });
    {
        BankSession admin;
        admin.NetworkUser = QStringLiteral("SYSDBA");
        admin.NetworkPassword = testsupport::server().sysdbaPassword;
        BankDatabase db;
        db.connect(bank, admin);
        maintenance::UserAccounts(db, admin).installServerObjects();
        db.disconnect();
    }
    BankSession sa, sb;
    auto anna = attach(sa, bank);
    auto jan = attach(sb, bank);
    ScriptedPrompter p;
    QVERIFY(anna->OtworzBazy());
    QVERIFY(jan->OtworzBazy());
    datatest::Editor janEditor;
    jan->setTaskEditor(&janEditor);
    jan->startEvents();
    QSignalSpy changed(jan.get(), &TFrData::othersChanged);
    QTest::qWait(300);  // the listener is primed
    QVERIFY(anna->QueryZB->locate("ID", 40));
    QVERIFY(jan->QueryZB->locate("ID", 40));
    QCOMPARE(jan->QueryZB->value("PYTANIE").toByteArray(), QByteArray("Przed"));
    anna->setSavingWithoutAsking(true);
    auto annaStores = [&](const QByteArray &text) {
        QVERIFY(anna->QueryZB->edit());
        anna->QueryZB->setValue("PYTANIE", text);
        QVERIFY(anna->QueryZB->post());
    };

    // The event: the task Jan only looks at is read again and shown.
    int shown = janEditor.shown;
    annaStores("Po zmianie");
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 10000);
    QCOMPARE(jan->QueryZB->value("PYTANIE").toByteArray(), QByteArray("Po zmianie"));
    QVERIFY(janEditor.shown > shown);
    QVERIFY(janEditor.marker);

    // A history entry is a change too.
    anna->executeWrite({QStringLiteral("INSERT INTO HISTORIA (ID, NR_ZADANIA, DATA, LATWOSC) VALUES (GEN_ID(IDAUTOH, 1), 40, '2024-05-10', 60)")});
    anna->commitRetaining();
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 10000);

    // Without an event, "Odśwież dane" reads the task and the lists.
    jan->stopEvents();
    annaStores("Po drugiej zmianie");
    QVERIFY(anna->IBDataSet_A->append());
    anna->IBDataSet_A->setValue("NAZWISKO", QStringLiteral("Nowak"));
    QVERIFY(anna->IBDataSet_A->post());
    anna->commitRetaining();
    QCOMPARE(jan->QueryZB->value("PYTANIE").toByteArray(), QByteArray("Po zmianie"));
    QVERIFY(!jan->IBDataSet_A->locate("NAZWISKO", QStringLiteral("Nowak")));
    QSignalSpy lists(jan.get(), &TFrData::listsReread);
    shown = janEditor.shown;
    jan->OdswiezDane();
    QCOMPARE(jan->QueryZB->value("PYTANIE").toByteArray(), QByteArray("Po drugiej zmianie"));
    QVERIFY(janEditor.shown > shown);
    QVERIFY(jan->IBDataSet_A->locate("NAZWISKO", QStringLiteral("Nowak")));
    QCOMPARE(lists.count(), 1);
    QCOMPARE(p.texts(), QStringList());
    jan->setTaskEditor(nullptr);
}

namespace {

// A server of the test's own on another port, which the test stops and starts again: the shared
// test server is never touched.
class OwnServer {
public:
    OwnServer(const QString &root, int port) : m_root(root), m_port(port) { m_ok = script({"start", root, kPassword, QString::number(port)}); }
    ~OwnServer() { script({"stop", m_root}); }
    bool ok() const { return m_ok; }
    bool stop() { return script({"stop", m_root}); }
    bool restart() { return script({"restart", m_root}); }
    QString bank(const QString &path) const { return QStringLiteral("127.0.0.1:%1:%2").arg(m_port).arg(path); }
    static constexpr const char *kPassword = "klucz3052";

private:
    bool script(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), QStringList{testsupport::sourceDir() + QStringLiteral("/scripts/fbserver.sh")} + args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
    QString m_root;
    int m_port;
    bool m_ok = false;
};

QStringList connectedNames(TFrData &d)
{
    QStringList names;
    for (const QString &n : d.database().firstColumn(QStringLiteral("SELECT NAZWA FROM ZU")))
        names << n.trimmed();
    names.sort();
    return names;
}

}

// Anna edits a task when the server stops. Storing fails as a lost connection (neither a lock nor
// a damaged bank); the edit stays while the server is away, and once it is back the program
// connects again and stores it. The sessions that died with the server leave the connected users.
void TestDataServer::lostServer()
{
    REQUIRE_TEST_SERVER();
    const int port = 3052 + int(QCoreApplication::applicationPid() % 40);
    OwnServer server(m_dir.filePath(QStringLiteral("serwer_wlasny")), port);
    QVERIFY(server.ok());
    const QString path = m_dir.filePath(QStringLiteral("utracony.FDB"));
    const QString bank = server.bank(path);
    {
        fb::Attachment att;
        fb::CreateParams cp;
        cp.database = clientDatabaseName(bank);
        cp.password = QString::fromLatin1(OwnServer::kPassword);
        att.create(cp, {cp.database, QStringLiteral("SYSDBA"), cp.password});
        for (const QStringList &st : creationStatements())
            att.executeImmediate(joinLines(st));
        att.executeImmediate(QStringLiteral("CREATE GENERATOR BAZAPTKWERSJANO"));
        att.executeImmediate(QStringLiteral("SET GENERATOR BAZAPTKWERSJANO TO %1").arg(kBankVersion));
        att.executeImmediate(QStringLiteral("INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Wybór', 4, 1, 1)"));
        att.executeImmediate(QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, KLUCZ, PYTANIE) VALUES (7, 1, 'A', 'Przed')"));
        att.close();
        BankSession admin;
        admin.NetworkUser = QStringLiteral("SYSDBA");
        admin.NetworkPassword = cp.password;
        BankDatabase db;
        db.connect(bank, admin);
        ScriptedPrompter quiet;
        maintenance::UserAccounts acc(db, admin);
        QVERIFY(acc.prepareBank(QStringLiteral("NAUCZYCIEL"), QStringLiteral("SIUD"), true));
        QVERIFY(acc.addUser(QStringLiteral("ANNA")));
        QVERIFY(acc.addUser(QStringLiteral("JAN")));
        db.disconnect();
    }
    auto teacher = [&](BankSession &s, const QString &name) {
        s.CurrentBankName = bank;
        s.NetworkUser = name;
        s.NetworkPassword = name;
        s.NetworkRole = QStringLiteral("NAUCZYCIEL");
        s.BankPrivileges = QStringLiteral("DISU");
        s.NoZuTable = false;
        auto d = std::make_unique<TFrData>(s);
        d->database().connect(bank, s);
        d->InneTabeleSQLupdate();
        d->ZadaniaSQLupdate();
        return d;
    };
    BankSession sa, sb;
    auto anna = teacher(sa, QStringLiteral("ANNA"));
    auto jan = teacher(sb, QStringLiteral("JAN"));
    QVERIFY(anna->OtworzBazy());
    QVERIFY(jan->OtworzBazy());
    QCOMPARE(connectedNames(*anna), (QStringList{"ANNA", "JAN"}));

    ScriptedPrompter p;
    QVERIFY(anna->QueryZB->locate("ID", 7));
    QVERIFY(anna->QueryZB->edit());
    anna->QueryZB->setValue("PYTANIE", QByteArray("Po zmianie Anny"));
    QVERIFY(server.stop());

    // Storing fails, recognised as a lost connection; the edit stays.
    std::optional<fb::Error> lost;
    try {
        anna->setSavingWithoutAsking(true);
        anna->QueryZB->post();
    } catch (const fb::Error &e) {
        lost = e;
    }
    QVERIFY(lost);
    QCOMPARE(fb::failureOf(*lost), fb::Failure::ConnectionLost);
    QVERIFY(anna->QueryZB->editing());
    // Connecting again while the server is still away says so and keeps the edit.
    p.answer(Yes);
    QVERIFY(anna->reportServerFailure(*lost));
    QCOMPARE(p.texts(), (QStringList{QString::fromUtf8(datamsg::kReconnectAndStore), QString::fromUtf8(datamsg::kServerUnreachable)}));
    QVERIFY(anna->QueryZB->editing());
    QCOMPARE(anna->QueryZB->value("PYTANIE").toByteArray(), QByteArray("Po zmianie Anny"));

    // With the server back, the offer connects again and stores the edit.
    QVERIFY(server.restart());
    p.answer(Yes);
    QVERIFY(anna->reportServerFailure(*lost));
    QCOMPARE(p.texts().size(), 3);
    QCOMPARE(p.texts().last(), QString::fromUtf8(datamsg::kReconnectAndStore));
    QVERIFY(!anna->QueryZB->editing());
    QCOMPARE(anna->database().scalar(QStringLiteral("select PYTANIE from ZADANIA where ID = 7")).toByteArray(),
             QByteArray("Po zmianie Anny"));
    // Jan comes back too: each one's dead session has gone, only the live ones are listed.
    QVERIFY(jan->reconnect());
    QCOMPARE(connectedNames(*anna), (QStringList{"ANNA", "JAN"}));
    QSignalSpy users(anna.get(), &TFrData::connectedUsers);
    anna->Szkodnicy();
    QCOMPARE(users.last().at(1).toString().split(QStringLiteral(", ")).size(), 2);
    anna->stopEvents();
    jan->stopEvents();
    anna->database().disconnect();
    jan->database().disconnect();
}

QTEST_GUILESS_MAIN(TestDataServer)
#include "tst_data_server.moc"
