// The new-bank command through pytalnik-cli, the first run with the sample bank, the backup tool,
// and privileges on the test server.
#include "BankTestHelpers.h"
#include "bank/BankCheck.h"
#include "bank/FirstRun.h"
#include "bank/BackupTool.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "TestSupport.h"
#include <QProcess>

using namespace pyt;
using namespace pyt::bank;

// Test class for the bank CLI, first run, backup tool and server privileges; every file it makes
// goes under m_dir, a temporary directory created from banktest::tempTemplate() that is shared by
// all its test functions.
class TestNewBank : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{banktest::tempTemplate()};

    // Starts pytalnik-cli from the test binary directory and waits up to 60 seconds. On timeout it
    // returns -1 and leaves out and err as they were; otherwise it fills both from the process
    // output (decoded as UTF-8) and returns the exit code.
    int cli(const QStringList &args, QString *out, QString *err)
    {
        QProcess p;
        p.start(QDir(testsupport::binDir()).filePath(QStringLiteral("pytalnik-cli")), args);
        if (!p.waitForFinished(60000))
            return -1;
        *out = QString::fromUtf8(p.readAllStandardOutput());
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // initTestCase runs once before the first test function, so every test below runs after
        // this isolate call and works in the same directory.
        banktest::isolate(m_dir);
    }

    // A bank made by "new" opens in "check", holds the shipped types and schemas, and neither
    // command writes a remembered bank.
    void cliNewThenCheck()
    {
        // The folder name has a space and a non-ASCII letter, so the path must survive being
        // passed as a process argument and be used as a database path.
        const QString bank = m_dir.filePath(QStringLiteral("Klasa ósma/nowa.FDB"));
        // The subfolder has to exist before "new" is run, because it only creates the bank file.
        QDir().mkpath(QFileInfo(bank).path());
        QString out, err;
        QCOMPARE(cli({QStringLiteral("new"), bank}, &out, &err), 0);
        QCOMPARE(cli({QStringLiteral("check"), bank}, &out, &err), 0);
        QVERIFY2(out.contains(QStringLiteral("Wersja: 38")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Uprawnienia: DISU")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Liczba zadań w bazie: 1")), qPrintable(out));
        // The sorted table names must appear joined by ", " as one substring, so the CLI has to
        // list them in that order and with that separator.
        QVERIFY2(out.contains(userTableNamesSorted().join(QStringLiteral(", "))), qPrintable(out));
        // Both settings must still be empty after "new" and "check", which is how the test shows
        // that neither command stores a remembered bank.
        QVERIFY(SettingsStore::read(QStringLiteral("Baza")).isEmpty());
        QVERIFY(SettingsStore::read(QStringLiteral("MyDocumentsPath")).isEmpty());
        BankDatabase db;
        db.connect(bank, BankSession());
        QVERIFY(db.scalar(QStringLiteral("select count(*) from TYPY")).toInt() >= 5);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from SCHEMAT")).toInt() >= 3);
        // The generator must equal the highest ID among the loaded TYPY rows. This shows the
        // loaded rows moved it forward and that it does not stay below them.
        QCOMPARE(fb::generatorValue(db.transaction(), QStringLiteral("IDAUTOT")),
                 db.scalar(QStringLiteral("select max(ID) from TYPY")).toLongLong());
        QCOMPARE(fb::generatorValue(db.transaction(), QStringLiteral("IDAUTOS")),
                 db.scalar(QStringLiteral("select max(ID) from SCHEMAT")).toLongLong());
        // The new bank holds exactly one task, with type 1, level 1 and standard 1. This agrees
        // with the "Liczba zadań w bazie: 1" line checked above.
        QCOMPARE(db.firstColumn(QStringLiteral("select NR_TYPU || '/' || POZIOM || '/' || STANDARD from ZADANIA")),
                 QStringList{QStringLiteral("1/1/1")});
    }

    // Questions are answered No unless --yes; the exit code tells whether the bank is ready.
    void cliCheckOldBank()
    {
        const QString bank = m_dir.filePath(QStringLiteral("stara.FDB"));
        // Built with 33 where the other tests pass 38; after conversion with --yes, check reports
        // version 38.
        banktest::buildBank(bank, 33, -1);
        QString out, err;
        // Without --yes the conversion question gets No, so check fails with exit code 1 and
        // prints both the question and the not-a-bank message on stderr.
        QCOMPARE(cli({QStringLiteral("check"), bank}, &out, &err), 1);
        QVERIFY(err.contains(QString::fromUtf8(msg::kConvertQuestion)));
        QVERIFY(err.contains(QString::fromUtf8(msg::kNotABank)));
        // The same bank with --yes is converted and check now exits 0.
        QCOMPARE(cli({QStringLiteral("check"), bank, QStringLiteral("--yes")}, &out, &err), 0);
        QVERIFY2(out.contains(QStringLiteral("Wersja: 38")), qPrintable(out));
        // A file that does not exist also gives exit code 1, with the damaged-or-missing message
        // on stderr.
        QCOMPARE(cli({QStringLiteral("check"), m_dir.filePath(QStringLiteral("brak.FDB"))}, &out, &err), 1);
        QVERIFY(err.contains(QStringLiteral("Uszkodzony plik lub brak bazy - ")));
    }

    // The first run from an empty settings store restores the sample and opens it when no bank
    // was named; a bank named on the command line is the one opened.
    void firstRunOpensTheNamedBank()
    {
        const QString named = m_dir.filePath(QStringLiteral("nazwana.FDB"));
        banktest::buildBank(named, 38, 38);
        // With MyDocumentsPath removed, ustaw_konfiguracje treats the call as a first run.
        SettingsStore::remove(QStringLiteral("MyDocumentsPath"));
        BankDatabase db;
        BankSession s;
        banktest::RecordingHost host;
        host.sample = true;
        ScriptedPrompter p;
        // The named bank is opened and becomes the current bank, yet the sample is still restored
        // into Documents/PytalnikMini4.
        QVERIFY(ustaw_konfiguracje(db, s, host, named));
        QCOMPARE(s.CurrentBankName, named);
        QCOMPARE(db.databaseName(), named);
        const QString data = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("PytalnikMini4"));
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/Przykład/Przykład.FDB")));
        db.disconnect();
    }

    void firstRunOpensSample()
    {
        SettingsStore::remove(QStringLiteral("MyDocumentsPath"));
        // This setting is removed so that the check at the end of the test shows the first run
        // writes it again.
        SettingsStore::remove(QStringLiteral("NAZWApoziomy"));
        // The sample left by the previous test is deleted, so the first run has to restore it
        // again.
        QFile::remove(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                          .filePath(QStringLiteral("PytalnikMini4/Przykład/Przykład.FDB")));
        BankDatabase db;
        BankSession s;
        banktest::RecordingHost host;
        host.sample = true;
        ScriptedPrompter p;
        QVERIFY(ustaw_konfiguracje(db, s, host, QString()));
        // A first run with no bank named shows no prompt at all.
        QCOMPARE(p.texts(), QStringList());
        const QString data = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("PytalnikMini4"));
        const QString sample = data + QStringLiteral("/Przykład/Przykład.FDB");
        // The data folder is remembered as Documents/PytalnikMini4, and the restored sample
        // becomes the current bank, the new bank and the stored "Baza".
        QCOMPARE(SettingsStore::read(QStringLiteral("MyDocumentsPath")), data);
        QCOMPARE(s.CurrentBankName, sample);
        QCOMPARE(s.NewBankName, sample);
        QCOMPARE(SettingsStore::read(QStringLiteral("Baza")), sample);
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/Przykład/dane/Czytaj.txt")));
        // These lower bounds show the sample is a full bank: tasks, group introductions, bitmaps,
        // history and several authors.
        QVERIFY(IleZadanWBazie(db) >= 30);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from GRUPY where WSTEP is not null")).toInt() >= 1);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from BITMAPY")).toInt() >= 2);
        QVERIFY(db.scalar(QStringLiteral("select count(*) from HISTORIA")).toInt() >= 5);
        QVERIFY(db.scalar(QStringLiteral("select count(distinct NR_AUTORA) from ZADANIA")).toInt() >= 3);
        QVERIFY(!SettingsStore::read(QStringLiteral("NAZWApoziomy")).isEmpty());
        // The next start asks for nothing new and opens what it is given.
        db.disconnect();
        const QString other = m_dir.filePath(QStringLiteral("druga.FDB"));
        banktest::buildBank(other, 38, 38);
        // On the second run the settings are already there, so no first-run setup happens and the
        // bank passed in is the one opened.
        QVERIFY(ustaw_konfiguracje(db, s, host, other));
        QCOMPARE(s.CurrentBankName, other);
        db.disconnect();
    }

    // A failed tool run is a failure, with the tool's own words.
    void backupToolFailures()
    {
        QString why;
        // Restoring from a backup that does not exist fails, the reason text mentions gbak, and no
        // target file is left behind.
        QVERIFY(!bank::restoreDatabase(m_dir.filePath(QStringLiteral("x.FDB")), m_dir.filePath(QStringLiteral("nie_ma.FBK")), &why));
        QVERIFY2(why.contains(QStringLiteral("gbak")), qPrintable(why));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("x.FDB"))));
        const QString bank = m_dir.filePath(QStringLiteral("kopia.FDB"));
        banktest::buildBank(bank, 38, 38);
        // QVERIFY2 prints the tool's reason if the backup fails.
        QVERIFY2(bank::backupDatabase(bank, m_dir.filePath(QStringLiteral("kopia1.FBK")), &why), qPrintable(why));
        // Restoring over an existing bank replaces it.
        QVERIFY2(bank::restoreDatabase(bank, m_dir.filePath(QStringLiteral("kopia1.FBK")), &why), qPrintable(why));
        // Backing up a bank that does not exist is reported as a failure.
        QVERIFY(!bank::backupDatabase(m_dir.filePath(QStringLiteral("nie_ma.FDB")), m_dir.filePath(QStringLiteral("k.FBK")), &why));
        // backupCall only builds the command; the test checks that the command line ends with gbak
        // -g, the user and password options, and both paths in quotes.
        const auto call = bank::backupCall(bank, m_dir.filePath(QStringLiteral("k.FBK")));
        QVERIFY(call.commandLine().endsWith(QStringLiteral("gbak -g -user SYSDBA -password vestibule \"%1\" \"%2\"")
                                                .arg(bank, m_dir.filePath(QStringLiteral("k.FBK")))));
    }

    void serverPrivileges_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("privileges");
        QTest::addColumn<QStringList>("messages");
        const QString noAccess = QString::fromUtf8(msg::kNoAccess);
        // The "SERVER" password is replaced by the server's sysdba password when the row runs. The
        // user name in lower case must still get all four privileges.
        QTest::newRow("sysdba lower case") << "sysdba" << "SERVER" << "" << true << "DISU" << QStringList();
        // The read-only role gives only S and shows the read-only notice.
        QTest::newRow("read-only role") << "czytelnik" << "haslo1" << "TYLKOCZYTA" << true << "S"
                                        << QStringList{QString::fromUtf8(msg::kReadOnlyNotice)};
        QTest::newRow("RDB$ADMIN") << "admin1" << "haslo1" << "RDB$ADMIN" << true << "DISU" << QStringList();
        QTest::newRow("no grant") << "obcy" << "haslo1" << "TYLKOCZYTA" << false << "" << QStringList{noAccess};
        // A role name containing quotes is refused in the same way as a missing grant, with the
        // no-access message.
        QTest::newRow("quote in role") << "obcy" << "haslo1" << "X' OR '1'='1" << false << "" << QStringList{noAccess};
        // A wrong password fails with the bad-login message.
        QTest::newRow("wrong password") << "czytelnik" << "zle" << "TYLKOCZYTA" << false << "" << QStringList{QString::fromUtf8(msg::kBadLogin)};
    }

    void serverPrivileges()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, role);
        QFETCH(bool, ok);
        QFETCH(QString, privileges);
        QFETCH(QStringList, messages);
        const auto srv = testsupport::server();
        // The static variable keeps the bank across data rows, so the server bank and its users
        // are set up only by the first row that runs.
        static QString bank;
        if (bank.isEmpty()) {
            // One server bank with a read-only role, an admin and a user without grants.
            QDir().mkpath(QStringLiteral("/tmp/pytalnik-bank-tests"));
            // The process id in the file name keeps concurrent test runs from sharing a server
            // file.
            const QString file = QStringLiteral("/tmp/pytalnik-bank-tests/serwer_%1.fdb").arg(QCoreApplication::applicationPid());
            bank = srv.bank(file);
            fb::Attachment att;
            fb::CreateParams cp;
            cp.database = bank;
            cp.password = srv.sysdbaPassword;
            att.create(cp);
            for (const QStringList &st : creationStatements())
                att.executeImmediate(joinLines(st));
            att.executeImmediate(QStringLiteral("CREATE GENERATOR BAZAPTKWERSJANO"));
            // The version generator is set by hand because the bank is built from the creation
            // statements instead of through the new-bank path.
            att.executeImmediate(QStringLiteral("SET GENERATOR BAZAPTKWERSJANO TO 38"));
            for (const char *u : {"CZYTELNIK", "ADMIN1", "OBCY"}) {
                // Dropping first, and ignoring the error when the user is absent, lets repeated
                // runs recreate each user with the known password.
                try { att.executeImmediate(QStringLiteral("DROP USER %1").arg(QLatin1String(u))); } catch (const fb::Error &) {}
                att.executeImmediate(QStringLiteral("CREATE USER %1 PASSWORD 'haslo1'").arg(QLatin1String(u)));
            }
            att.executeImmediate(QStringLiteral("CREATE ROLE TYLKOCZYTA"));
            // The read-only role gets SELECT on every schema table plus use of the version
            // generator, and nothing more.
            for (const Table &t : schemaTables())
                att.executeImmediate(QStringLiteral("GRANT SELECT ON %1 TO ROLE TYLKOCZYTA").arg(t.name));
            att.executeImmediate(QStringLiteral("GRANT USAGE ON GENERATOR BAZAPTKWERSJANO TO ROLE TYLKOCZYTA"));
            att.executeImmediate(QStringLiteral("GRANT TYLKOCZYTA TO CZYTELNIK"));
            att.executeImmediate(QStringLiteral("GRANT RDB$ADMIN TO ADMIN1"));
            att.close();
        }
        BankDatabase db;
        BankSession s;
        s.NetworkUser = user;
        s.NetworkPassword = password == QLatin1String("SERVER") ? srv.sysdbaPassword : password;
        s.NetworkRole = role;
        // RememberAsLocal is false; the last check then expects the server bank string to be
        // stored under "IP_Address".
        s.RememberAsLocal = false;
        banktest::RecordingHost host;
        ScriptedPrompter p;
        QCOMPARE(ustaw_konfiguracje(db, s, host, bank), ok);
        // The prompter records every message shown, and the list must match exactly; rows with
        // full access expect no message.
        QCOMPARE(p.texts(), messages);
        if (!ok)
            return;
        QCOMPARE(s.BankPrivileges.contains(QLatin1Char('S')), true);
        QCOMPARE(s.hasPrivilege(QLatin1Char('U')), privileges.contains(QLatin1Char('U')));
        QCOMPARE(s.hasPrivilege(QLatin1Char('I')), privileges.contains(QLatin1Char('I')));
        QCOMPARE(s.hasPrivilege(QLatin1Char('D')), privileges.contains(QLatin1Char('D')));
        QCOMPARE(SettingsStore::read(QStringLiteral("IP_Address")), bank);
        db.disconnect();
    }

    void serverDown()
    {
        BankDatabase db;
        BankSession s;
        banktest::RecordingHost host;
        ScriptedPrompter p;
        // No server is expected at this address and port, so ustaw_konfiguracje returns false and
        // shows only the server-down message.
        QVERIFY(!ustaw_konfiguracje(db, s, host, QStringLiteral("127.0.0.1:3059:/tmp/nie_ma.fdb")));
        QCOMPARE(p.texts(), QStringList{QString::fromUtf8(msg::kServerDown)});
    }
};

QTEST_GUILESS_MAIN(TestNewBank)
#include "tst_newbank.moc"
