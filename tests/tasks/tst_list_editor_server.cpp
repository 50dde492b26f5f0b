// The list editor against the test server: the commands a teacher's role allows, read from the
// server's grants at the bank check, and a rename refused because another teacher holds the row.
#include "../data/DataTestHelpers.h"
#include "TestSupport.h"
#include "bank/BankCheck.h"
#include "tasks/FEdycja.h"
#include "tasks/FSlowniki.h"
#include "tasks/ListRules.h"
#include <QAction>
#include <QApplication>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::tasks;

class TstListEditorServer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Bank file path returned by createServerBank; open() passes it to ustaw_konfiguracje for
    // every session.
    QString m_bank;

    // The bank as a teacher opens it: the check reads the privileges, the data module opens.
    std::unique_ptr<TFrData> open(BankSession &s, const QString &user, const QString &password, const QString &role)
    {
        s.NetworkUser = user;
        s.NetworkPassword = password;
        s.NetworkRole = role;
        s.RememberAsLocal = false;
        auto d = std::make_unique<TFrData>(s);
        datatest::QuietHost host;
        // QVERIFY2 returns from the function it sits in, which would not compile in a function
        // that returns a pointer, so it is wrapped in a void lambda. On failure open() still
        // returns the module. The cast needs a ScriptedPrompter to be current, so each caller
        // creates one before calling open(). The failure message joins the prompts it recorded.
        [&] { QVERIFY2(ustaw_konfiguracje(d->database(), s, host, m_bank), qPrintable(static_cast<ScriptedPrompter &>(Prompter::current()).texts().join(" | "))); }();
        // Both SQL updates run after the check has configured the session and before OtworzBazy
        // opens the datasets.
        d->InneTabeleSQLupdate();
        d->ZadaniaSQLupdate();
        [&] { QVERIFY(d->OtworzBazy()); }();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_SERVER();
        QVERIFY(m_dir.isValid());
        datatest::isolate(m_dir);
        // Two authors are stored; ID 1, 'Nowak', is the row the rename test locks and then reads
        // back.
        m_bank = datatest::createServerBank(m_dir, QStringLiteral("listy.FDB"),
                                            {QStringLiteral("INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')"),
                                             QStringLiteral("INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (2, 'Kowalska')")});
        // A SYSDBA attachment of its own creates the users and roles, and it is closed before any
        // test attaches.
        fb::Attachment att;
        att.open({m_bank, QStringLiteral("SYSDBA"), testsupport::server().sysdbaPassword});
        // A role that reads, and one that reads and adds but may not change or delete.
        for (const char *u : {"CZYTA", "DOPISUJE"}) {
            // A user of this name may be left on the server by an earlier run, so it is dropped
            // first; the fb::Error thrown when the user does not exist is ignored.
            try {
                att.executeImmediate(QStringLiteral("DROP USER %1").arg(QLatin1String(u)));
            } catch (const fb::Error &) {
            }
            att.executeImmediate(QStringLiteral("CREATE USER %1 PASSWORD 'haslo1'").arg(QLatin1String(u)));
        }
        // Firebird roles belong to the database, and the bank was just created, so the roles need
        // no drop.
        att.executeImmediate(QStringLiteral("CREATE ROLE R_CZYTA"));
        att.executeImmediate(QStringLiteral("CREATE ROLE R_DOPISUJE"));
        // Neither role is granted UPDATE or DELETE on any table; roleDisablesCommands checks that
        // the privileges read back lack U and D.
        for (const Table &t : schemaTables()) {
            att.executeImmediate(QStringLiteral("GRANT SELECT ON %1 TO ROLE R_CZYTA").arg(t.name));
            att.executeImmediate(QStringLiteral("GRANT SELECT, INSERT ON %1 TO ROLE R_DOPISUJE").arg(t.name));
        }
        for (const char *role : {"R_CZYTA", "R_DOPISUJE"})
            att.executeImmediate(QStringLiteral("GRANT USAGE ON GENERATOR BAZAPTKWERSJANO TO ROLE %1").arg(QLatin1String(role)));
        att.executeImmediate(QStringLiteral("GRANT R_CZYTA TO CZYTA"));
        att.executeImmediate(QStringLiteral("GRANT R_DOPISUJE TO DOPISUJE"));
        att.close();
    }

    // Adding needs I, deleting D; a role without them sees those commands disabled.
    void roleDisablesCommands_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("remove");
        QTest::newRow("a reading role: neither adding nor deleting") << "CZYTA" << "R_CZYTA" << false << false;
        QTest::newRow("reading and adding without deleting") << "DOPISUJE" << "R_DOPISUJE" << true << false;
    }
    void roleDisablesCommands()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, user);
        QFETCH(QString, role);
        QFETCH(bool, add);
        QFETCH(bool, remove);
        ScriptedPrompter p;
        BankSession s;
        auto d = open(s, user, QStringLiteral("haslo1"), role);
        // The privileges the check read from the server's grants hold neither D nor U for either
        // role.
        QVERIFY(!s.hasPrivilege(QLatin1Char('D')) && !s.hasPrivilege(QLatin1Char('U')));
        {
            // The window is scoped so that it is destroyed before the data module closes the bank.
            TFrmEdBaz w(*d, ListKind::Authors, noListEditorHost());
            w.show();
            // Events are processed so the window's command states are settled before they are
            // read.
            QApplication::processEvents();
            QCOMPARE(w.ToolButDodaj->isEnabled(), add);
            QCOMPARE(w.ToolButUsun->isEnabled(), remove);
        }
        d->ZamknijBazy();
        d->database().disconnect();
    }

    // Another teacher is changing the author: the rename is refused with the server's reason,
    // never with the used-name text, and the name stays as it was.
    void renameBlockedByAnotherUsersLock()
    {
        REQUIRE_TEST_SERVER();
        const testsupport::Server sv = testsupport::server();
        ScriptedPrompter p;
        BankSession sa, sb;
        // Two data modules with separate attachments stand for two teachers; SYSDBA is used so
        // that rights do not get in the way of the lock.
        auto a = open(sa, QStringLiteral("SYSDBA"), sv.sysdbaPassword, QString());
        auto b = open(sb, QStringLiteral("SYSDBA"), sv.sysdbaPassword, QString());
        {
            // Session a updates row 1 without committing, so its open transaction holds the row
            // until the rollback below.
            fb::Statement hold(a->database().transaction(), QStringLiteral("UPDATE AUTORZY SET NAZWISKO = :N WHERE ID = 1"));
            hold.set(QStringLiteral("N"), QStringLiteral("Nowakowa"));
            hold.execute();
        }
        // The rules work on b's author dataset and b's privileges, so the rename goes through the
        // second attachment.
        ListRules rules(ListKind::Authors, {*b->IBDataSet_A, b->database()}, sb.BankPrivileges);
        QString reason;
        // The rename must throw UserError; if it succeeds, reason stays empty and the check below
        // fails.
        try {
            rules.rename(1, QStringLiteral("Nowicka"));
        } catch (const UserError &e) {
            reason = e.text();
        }
        QVERIFY2(!reason.isEmpty(), "the rename went through");
        // The lock must not be reported as the used-name message.
        QVERIFY2(!reason.contains(QString::fromUtf8(datamsg::kNameUsed)), qPrintable(reason));
        QVERIFY2(reason.contains(QStringLiteral("lock"), Qt::CaseInsensitive) || reason.contains(QStringLiteral("conflict")),
                 qPrintable(reason));
        // Both transactions are rolled back, so the row is read through b as it was: 'Nowak'.
        a->database().transaction().rollback();
        b->database().transaction().rollback();
        QCOMPARE(b->database().scalar(QStringLiteral("SELECT NAZWISKO FROM AUTORZY WHERE ID = 1")).toString(), QStringLiteral("Nowak"));
        a->database().disconnect();
        b->database().disconnect();
    }
};

QTEST_MAIN(TstListEditorServer)
#include "tst_list_editor_server.moc"
