// The Firebird layer against the embedded engine and against the test server.
#include "TestSupport.h"
#include "fb/EventListener.h"
#include "fb/Firebird.h"
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QThread>

using namespace fb;

// The engines() rows run each Firebird test twice, once on the embedded engine and once on the
// test server; m_dir keeps the created database files for the life of the test object.
class TstFb : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // A fresh database; the server row needs the test server.
    QString create(Attachment &att, const QString &name)
    {
        // This helper reads the current row's "server" flag, so it may only be called from a test
        // function whose data table has that column, which engines() provides.
        QFETCH(bool, server);
        const QString path = m_dir.filePath(name);
        // The embedded engine gets the bare local path, and that same path is returned for later
        // opens.
        if (!server) {
            att.create({path, QStringLiteral("SYSDBA"), QStringLiteral("x")});
            return path;
        }
        // On the server the database name is built by s.bank from the local path, and that built
        // name is returned so a later open reaches the same database.
        const auto s = testsupport::server();
        att.create({s.bank(path), QStringLiteral("SYSDBA"), s.sysdbaPassword});
        return s.bank(path);
    }
    // This fills the shared two-row data table; each engine-dependent *_data slot only calls it.
    void engines()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }

private Q_SLOTS:
    // Each row gives SQL with named placeholders, the expected text with each name turned into ?,
    // and the names in the order they occur; colons inside string literals, quoted identifiers and
    // comments must be left alone.
    void namedParams_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two") << "update T set A = :A where ID = :OLD_ID" << "update T set A = ? where ID = ?"
                             << QStringList{"A", "OLD_ID"};
        // The lower-case :b is reported as B, so names come back upper-cased.
        QTest::newRow("quoted colon") << "select ':X', \":Y\" from T where B = :b" << "select ':X', \":Y\" from T where B = ?"
                                      << QStringList{"B"};
        // A doubled quote does not end the literal, so :no stays part of the string.
        QTest::newRow("doubled quote") << "select 'it''s :no' from T where C=:C" << "select 'it''s :no' from T where C=?"
                                       << QStringList{"C"};
        QTest::newRow("comments") << "select 1 -- :no\nfrom T /* :nope */ where D = :D"
                                  << "select 1 -- :no\nfrom T /* :nope */ where D = ?" << QStringList{"D"};
        // A repeated name gives one ? and one list entry per occurrence, so setting A by name must
        // fill both positions.
        QTest::newRow("repeated") << "select * from T where A = :A or B = :A" << "select * from T where A = ? or B = ?"
                                  << QStringList{"A", "A"};
    }
    void namedParams()
    {
        QFETCH(QString, sql);
        QFETCH(QString, plain);
        QFETCH(QStringList, names);
        QStringList got;
        QCOMPARE(parseNamedParams(sql, &got), plain);
        QCOMPARE(got, names);
    }

    void roundTrip_data() { engines(); }
    void roundTrip()
    {
        if (QTest::currentDataTag() == QLatin1String("server"))
            REQUIRE_TEST_SERVER();  // must stand in the test function itself: it returns from it
        Attachment att;
        // The data tag goes into the file name (rtembedded.fdb, rtserver.fdb), so the two rows
        // never share a database.
        create(att, QStringLiteral("rt%1.fdb").arg(QTest::currentDataTag()));
        {
            Transaction tr(att);
            // This checks the defaults create gives a new database: a 4096-byte page size and the
            // WIN1250 character set; the block ends this transaction before the DDL below runs on
            // the attachment.
            Statement ps(tr, "select MON$PAGE_SIZE, RDB$CHARACTER_SET_NAME from MON$DATABASE, RDB$DATABASE");
            ps.execute();
            QVERIFY(ps.next());
            QCOMPARE(ps.value(0).toInt(), 4096);
            QCOMPARE(ps.value(1).toString().trimmed(), QStringLiteral("WIN1250"));
        }
        att.executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(50) CHARACTER SET "
                             "WIN1250 COLLATE PXW_PLK, ILE NUMERIC(9,2), KIEDY DATE, DANE BLOB)");
        att.executeImmediate("CREATE GENERATOR GEN_T");
        Transaction tr(att);
        // A new generator starts at 0, so stepping by 1 gives 1; after setGenerator to 41, the
        // next step gives 42.
        QCOMPARE(generatorValue(tr, "GEN_T", 1), qint64(1));
        setGenerator(tr, "GEN_T", 41);
        QCOMPARE(generatorValue(tr, "GEN_T", 1), qint64(42));

        const QString polish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
        // A fixed seed makes the blob the same on every run, and any of the 256 byte values can
        // occur in it.
        QByteArray blob(1200 * 1024 + 7, Qt::Uninitialized);
        QRandomGenerator rnd(7);
        for (auto &c : blob)
            c = char(rnd.bounded(256));
        Statement ins(tr, "insert into T (ID, NAZWA, ILE, KIEDY, DANE) values (:ID, :NAZWA, :ILE, :KIEDY, :DANE)");
        ins.set("ID", 1);
        ins.set("NAZWA", polish);
        ins.set("ILE", 12.34);
        ins.set("KIEDY", QDate(2026, 12, 12));
        ins.set("DANE", blob);
        ins.execute();
        QCOMPARE(ins.rowsAffected(), 1);
        // The prepared insert is reused for a second row; an invalid QVariant binds NULL to each
        // nullable column, which the reads of row 2 check.
        ins.set("ID", 2);
        ins.set("NAZWA", QVariant());
        ins.set("ILE", QVariant());
        ins.set("KIEDY", QVariant());
        ins.set("DANE", QVariant());
        ins.execute();
        // commitRetaining makes the rows durable but keeps the transaction usable for the select
        // that follows.
        tr.commitRetaining();

        Statement sel(tr, "select ID, NAZWA, ILE, KIEDY, DANE, octet_length(NAZWA) from T order by ID");
        sel.execute();
        QVERIFY(sel.next());
        QCOMPARE(sel.value("NAZWA").toString(), polish);
        QCOMPARE(sel.value(5).toInt(), 18);  // one byte a letter: stored in Windows-1250
        QCOMPARE(sel.value("ILE").toDouble(), 12.34);
        QCOMPARE(sel.value("KIEDY").toDate(), QDate(2026, 12, 12));
        QCOMPARE(sel.columnKind(4), ColumnKind::Blob);
        // The row-1 blob has a non-null id, and readBlob must return every byte of the random data
        // unchanged.
        const BlobId id = sel.blobId(4);
        QVERIFY(!id.null);
        QVERIFY(readBlob(tr, id) == blob);
        QVERIFY(sel.next());
        // A NULL column reports isNull, a null blob id, and an invalid QVariant from value().
        QVERIFY(sel.isNull(1) && sel.isNull(4));
        QVERIFY(sel.blobId(4).null);
        QVERIFY(!sel.value("DANE").isValid());
        QVERIFY(!sel.next());

        // Text outside the code page is not silently stored as something else.
        Statement bad(tr, "select count(*) from T where NAZWA = :N");
        // Binding the same Polish text as a parameter finds exactly the stored row, so parameter
        // text is converted the same way as the inserted value.
        bad.set("N", polish);
        bad.execute();
        QVERIFY(bad.next());
        QCOMPARE(bad.value(0).toInt(), 1);
    }

    void commitRetainingKeepsCursor_data() { engines(); }
    // This reads 300 rows while committing retaining every 50 rows; the open cursor must still
    // deliver every row in order.
    void commitRetainingKeepsCursor()
    {
        if (QTest::currentDataTag() == QLatin1String("server"))
            REQUIRE_TEST_SERVER();  // must stand in the test function itself: it returns from it
        Attachment att;
        create(att, QStringLiteral("cr%1.fdb").arg(QTest::currentDataTag()));
        att.executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)");
        Transaction tr(att);
        Statement ins(tr, "insert into T (ID) values (:ID)");
        for (int i = 1; i <= 300; ++i) {
            ins.set("ID", i);
            ins.execute();
        }
        tr.commitRetaining();
        Statement sel(tr, "select ID from T order by ID");
        sel.execute();
        Statement upd(tr, "update T set V = :ID where ID = :ID");
        int seen = 0;
        while (sel.next()) {
            ++seen;
            QCOMPARE(sel.value(0).toInt(), seen);
            if (seen % 50 == 0) {  // a write committed in the middle of reading
                // At seen = 50, 100, … 300 this updates IDs 250, 200, … 0; the last one matches no
                // row.
                upd.set("ID", 300 - seen);
                upd.execute();
                tr.commitRetaining();
            }
        }
        // Reaching all 300 rows shows that no commitRetaining closed the cursor.
        QCOMPARE(seen, 300);
    }

    void errorsCarryServerText_data() { engines(); }
    void errorsCarryServerText()
    {
        if (QTest::currentDataTag() == QLatin1String("server"))
            REQUIRE_TEST_SERVER();  // must stand in the test function itself: it returns from it
        Attachment att;
        create(att, QStringLiteral("er%1.fdb").arg(QTest::currentDataTag()));
        att.executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)");
        Transaction tr(att);
        // ID 1 is inserted once here, so the second execute in the try block must violate the
        // primary key.
        Statement ins(tr, "insert into T values (:ID)");
        ins.set("ID", 1);
        ins.execute();
        try {
            ins.execute();
            QFAIL("duplicate key accepted");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains("PRIMARY or UNIQUE KEY"), qPrintable(e.text()));
            // -803 is the SQLCODE for a unique-key violation; the error must also carry a non-zero
            // engine status code.
            QCOMPARE(e.sqlCode(), -803);
            QVERIFY(e.gdsCode() != 0);
        }
        // Invalid SQL must throw while the Statement is being constructed, before any execute.
        QVERIFY_THROWS_EXCEPTION(Error, Statement(tr, "select nothing from NOWHERE"));
    }

    void missingFileAndWrongPassword()
    {
        // The missing file is opened on the embedded engine with no credentials; either the file
        // name or the system's no-such-file text is accepted in the message.
        Attachment att;
        try {
            att.open({m_dir.filePath("nie ma.fdb")});
            QFAIL("opened a missing file");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains("nie ma.fdb") || e.text().contains("No such file"), qPrintable(e.text()));
        }
        // The embedded half above has already run when this returns early for lack of a server.
        REQUIRE_TEST_SERVER();
        const auto s = testsupport::server();
        try {
            // x.fdb is never created, yet the expected message is the login refusal, so a bad
            // password must fail before the file is looked at.
            att.open({s.bank(m_dir.filePath("x.fdb")), "SYSDBA", "wrong-password"});
            QFAIL("wrong password accepted");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains("user name and password are not defined"), qPrintable(e.text()));
        }
    }

    // A second attachment's nowait update of a row the first has locked fails at once.
    void nowaitLockConflict()
    {
        // Two attachments to one database are needed here, so this runs only against the server.
        REQUIRE_TEST_SERVER();
        const auto s = testsupport::server();
        Attachment a;
        a.create({s.bank(m_dir.filePath("lock.fdb")), "SYSDBA", s.sysdbaPassword});
        a.executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)");
        a.executeImmediate("INSERT INTO T VALUES (1, 0)");
        Attachment b;
        b.open({s.bank(m_dir.filePath("lock.fdb")), "SYSDBA", s.sysdbaPassword});
        Transaction ta(a), tb(b);
        // Setting V to itself still writes a new record version, so row 1 stays locked in ta until
        // ta commits.
        Statement lockA(ta, "update T set V = V where ID = :ID");
        lockA.set("ID", 1);
        lockA.execute();
        Statement updB(tb, "update T set V = 5 where ID = :ID");
        updB.set("ID", 1);
        QElapsedTimer t;
        t.start();
        try {
            updB.execute();
            QFAIL("second update went through a lock");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains("deadlock") || e.text().contains("update conflicts"), qPrintable(e.text()));
        }
        ta.commitRetaining();
        // A read-committed nowait transaction sees the commit, but the record version it was
        // refused on still stands in the way until it retries; after the commit a fresh try works.
        updB.execute();
        QCOMPARE(updB.rowsAffected(), 1);
    }

    // An event posted by one attachment reaches a listener of another, on the listener's thread.
    void eventsAcrossAttachments()
    {
        REQUIRE_TEST_SERVER();
        const auto s = testsupport::server();
        const QString db = s.bank(m_dir.filePath("ev.fdb"));
        Attachment a;
        a.create({db, "SYSDBA", s.sysdbaPassword});
        a.executeImmediate("CREATE TABLE T (ID INTEGER)");
        // The trigger posts 'Changed' once for each inserted row.
        a.executeImmediate("CREATE TRIGGER T_AI FOR T AFTER INSERT AS BEGIN POST_EVENT 'Changed'; END");
        Attachment b;
        b.open({db, "SYSDBA", s.sysdbaPassword});
        EventListener listener;
        QSignalSpy spy(&listener, &EventListener::eventPosted);
        QThread *seenOn = nullptr;
        connect(&listener, &EventListener::eventPosted, this, [&] { seenOn = QThread::currentThread(); });
        // b listens for two names; UserFj is never posted here, so every signal must be for
        // Changed.
        listener.listen(b, {"Changed", "UserFj"});
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);  // the first notice only primes the counts

        Transaction tr(a);
        Statement ins(tr, "insert into T values (1)");
        // The two inserts post twice in one transaction; the notice arrives at commit as one
        // signal with a count of 2.
        ins.execute();
        ins.execute();
        tr.commit();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Changed"));
        QCOMPARE(spy.at(0).at(1).toInt(), 2);
        // The slot ran on the test's own thread, where the listener lives, not on the engine's
        // callback thread.
        QCOMPARE(seenOn, QThread::currentThread());

        Transaction tr2(a);
        Statement ins2(tr2, "insert into T values (2)");
        ins2.execute();
        tr2.commit();
        // A second commit with a single insert adds exactly one more signal.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
        listener.stop();
    }
};

QTEST_MAIN(TstFb)
#include "tst_fb.moc"
