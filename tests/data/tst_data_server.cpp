// The data module against the test server: the record lock between two attachments and the five
// events. The test prepares the optional server-side objects itself (table ZU, procedure NOPA_SLI,
// triggers that post the events).
#include "DataTestHelpers.h"
#include "tasks/TaskEditing.h"
#include "TestSupport.h"
#include "bank/Schema.h"

using namespace pyt;
using namespace pyt::bank;

class TestDataServer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_bank;
    int m_taskId = 0;

    std::unique_ptr<TFrData> attach(BankSession &s)
    {
        const testsupport::Server sv = testsupport::server();
        s.CurrentBankName = m_bank;
        s.NetworkUser = QStringLiteral("SYSDBA");
        s.NetworkPassword = sv.sysdbaPassword;
        s.BankPrivileges = QStringLiteral("DISU");
        s.NoZuTable = false;
        auto d = std::make_unique<TFrData>(s);
        d->database().connect(m_bank, s);
        d->InneTabeleSQLupdate();
        d->ZadaniaSQLupdate();
        return d;
    }

private Q_SLOTS:
    void initTestCase();
    void recordLock();
    void lockOutlivesACommitMidEdit();
    void events();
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

QTEST_GUILESS_MAIN(TestDataServer)
#include "tst_data_server.moc"
