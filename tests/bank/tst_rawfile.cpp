// RAW files: the byte layout, its edge cases and a round trip through a bank.
#include "../bank/BankTestHelpers.h"
#include "bank/RawFile.h"
#include "platform/Prompter.h"
#include "TestSupport.h"
#include <QBuffer>

using namespace pyt;
using namespace pyt::bank;

// Test class for RAW files; m_dir is a temporary directory shared by all its tests, holding the
// banks and RAW files they write.
class TestRawFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{banktest::tempTemplate()};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        banktest::isolate(m_dir);
    }

    // One TYPY record written by hand: the layout the reader must understand.
    void readsHandWrittenRecord()
    {
        QByteArray b;
        // Appends the low n bytes of v, least significant first; for example le(0x55AA, 2) appends
        // AA then 55, and le(-1, 2) appends FF FF.
        auto le = [&](qint64 v, int n) { for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
        le(7, 4); le(0, 2); le(0x55AA, 2);                     // ID 7, indicator with junk in its last half
        le(3, 2); b.append("Tak"); b.append(QByteArray(47, 'x')); le(0, 4);  // NAZWA "Tak" in a 50-byte field
        le(0, 4); le(-1, 2); le(0, 2);                         // SCHEMAT: count 0, null
        le(4, 4); le(0, 4);                                    // ILEWARIANTOW 4
        le(1, 2); le(-1, 4);                                   // TYLKOJEDEN: indicator says null
        le(1, 2); le(0, 4);                                    // WARWYPISANE 1
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        // readRecords reads until the buffer ends and returns one QVariantList per record, in TYPY
        // column order.
        const auto rows = rawfile::readRecords(buf, schemaTable(QStringLiteral("TYPY")));
        QCOMPARE(rows.size(), size_t(1));
        const QVariantList r = rows.front();
        QCOMPARE(r.at(0).toInt(), 7);
        QCOMPARE(r.at(1).toString(), QStringLiteral("Tak"));
        QVERIFY(r.at(2).isNull());
        QCOMPARE(r.at(3).toInt(), 4);
        QVERIFY(r.at(4).isNull());
        QCOMPARE(r.at(5).toInt(), 1);
    }

    void edgeCases_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("cut");  // bytes taken off the end
        QTest::addColumn<int>("expected");
        // expected counts only whole records, because a cut last record is dropped; for example, 3
        // records with 2 bytes cut gives 2.
        QTest::newRow("empty file") << 0 << 0 << 0;
        QTest::newRow("three whole") << 3 << 0 << 3;
        QTest::newRow("last cut in its indicator") << 3 << 2 << 2;
        QTest::newRow("last cut in a blob") << 3 << 40 << 2;
        QTest::newRow("only a cut record") << 1 << 1 << 0;
    }

    void edgeCases()
    {
        QFETCH(int, records);
        QFETCH(int, cut);
        QFETCH(int, expected);
        const Table &t = schemaTable(QStringLiteral("TYPY"));
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        for (int i = 1; i <= records; ++i)
            rawfile::writeRecord(out, t, {i, QStringLiteral("Typ %1 – żółć").arg(i), QByteArray(60, 'r'), i, 1, i % 2});
        out.close();
        bytes.chop(cut);
        // The file name comes from the data tag with spaces replaced; for example "three whole"
        // gives cut_three_whole.RAW.
        const QString file = m_dir.filePath(QStringLiteral("cut_%1.RAW").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // records * 100 + cut gives each row its own bank: 0, 300, 302, 340 and 101.
        const QString bank = m_dir.filePath(QStringLiteral("edge_%1.FDB").arg(records * 100 + cut));
        banktest::buildBank(bank, 38, 38);
        BankDatabase db;
        db.connect(bank, BankSession());
        // LoadRawFile returns the number of rows it inserted, and the table count must agree with
        // it.
        QCOMPARE(rawfile::LoadRawFile(db, QStringLiteral("TYPY"), file), expected);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from TYPY")).toInt(), expected);
        if (expected > 0)
            QCOMPARE(db.scalar(QStringLiteral("select NAZWA from TYPY where ID = 1")).toString(), QStringLiteral("Typ 1 – żółć"));
    }

    void missingFileIsReported()
    {
        const QString bank = m_dir.filePath(QStringLiteral("missing.FDB"));
        banktest::buildBank(bank, 38, 38);
        BankDatabase db;
        db.connect(bank, BankSession());
        // A missing RAW file is reported as a UserError exception, not as a count of zero.
        QVERIFY_THROWS_EXCEPTION(UserError, rawfile::LoadRawFile(db, QStringLiteral("TYPY"), m_dir.filePath(QStringLiteral("nie_ma.RAW"))));
    }

    // Both tables out of one bank and into another, every column kept, a null BLOB and a null
    // text included.
    void roundTrip()
    {
        const QString a = m_dir.filePath(QStringLiteral("a.FDB"));
        const QString b = m_dir.filePath(QStringLiteral("b.FDB"));
        // The rows include null BLOBs and texts, a null integer, negative values, and a SCHEMAT
        // row with most columns unset, so each of these cases has to come back unchanged.
        banktest::buildBank(a, 38, 38, {
            QStringLiteral("insert into TYPY (ID, NAZWA, SCHEMAT, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) values (1, 'Jednokrotny ąę', 'schemat {\\rtf1}', 4, 1, 1)"),
            QStringLiteral("insert into TYPY (ID, NAZWA, SCHEMAT, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) values (5, 'Bez schematu', null, 2, null, 0)"),
            QStringLiteral("insert into SCHEMAT (ID, NAZWA, FNN, FNSI, FNST, FNCO, TEKSTWER, ORIENT, AUTORFONT, LINIEROZDZIEL, PLIKWSTEP) "
                           "values (2, 'Dwie kolumny', 'Times New Roman', 11, 3, 255, 'Wersja ', 33, 150, 1, null)"),
            QStringLiteral("insert into SCHEMAT (ID, NAZWA, FESI, RMARG) values (3, 'Pusty', -2, -100000)")});
        BankDatabase src;
        src.connect(a, BankSession());
        const QDir out(m_dir.filePath(QStringLiteral("raw")));
        QDir().mkpath(out.path());
        // WriteRawFile writes <table>.RAW into the given folder; the loads below read those names.
        QVERIFY(rawfile::WriteRawFile(src, QStringLiteral("TYPY"), out.path()));
        QVERIFY(rawfile::WriteRawFile(src, QStringLiteral("SCHEMAT"), out.path()));
        banktest::buildBank(b, 38, 38);
        BankDatabase dst;
        dst.connect(b, BankSession());
        QCOMPARE(rawfile::LoadRawFile(dst, QStringLiteral("TYPY"), out.filePath(QStringLiteral("TYPY.RAW"))), 2);
        QCOMPARE(rawfile::LoadRawFile(dst, QStringLiteral("SCHEMAT"), out.filePath(QStringLiteral("SCHEMAT.RAW"))), 2);
        for (const QString &t : {QStringLiteral("TYPY"), QStringLiteral("SCHEMAT")}) {
            const QString sql = QStringLiteral("select * from %1 order by ID").arg(t);
            fb::Statement x(src.transaction(), sql), y(dst.transaction(), sql);
            x.execute();
            y.execute();
            // Rows are compared in ID order, column by column, including null flags.
            while (x.next()) {
                QVERIFY(y.next());
                for (int i = 0; i < x.columnCount(); ++i) {
                    QCOMPARE(y.isNull(i), x.isNull(i));
                    QCOMPARE(y.value(i), x.value(i));
                }
            }
            // Checked after the loop so that a destination with extra rows also fails.
            QVERIFY(!y.next());
        }
    }

    // The files shipped beside the program hold what a new bank needs.
    void shippedFiles()
    {
        const QDir bin(testsupport::binDir());
        QFile typy(bin.filePath(QStringLiteral("TYPY.RAW")));
        QVERIFY(typy.open(QIODevice::ReadOnly));
        const auto types = rawfile::readRecords(typy, schemaTable(QStringLiteral("TYPY")));
        QVERIFY(types.size() >= 5);
        // atEnd shows the shipped file holds only whole records and has no trailing bytes.
        QVERIFY(typy.atEnd());
        QCOMPARE(types.front().at(0).toInt(), 1);
        QSet<QString> kinds;
        for (const QVariantList &r : types)
            kinds << QStringLiteral("%1/%2/%3").arg(r.at(3).toInt()).arg(r.at(4).toInt()).arg(r.at(5).toInt());
        QVERIFY(kinds.contains(QStringLiteral("4/1/1")));  // one answer of four
        QVERIFY(kinds.contains(QStringLiteral("5/1/1")));  // one answer of five
        QVERIFY(kinds.contains(QStringLiteral("5/0/1")));  // several answers
        QVERIFY(kinds.contains(QStringLiteral("2/1/1")));  // true or false
        // At least one shipped type has WARWYPISANE 0.
        QVERIFY(std::any_of(types.begin(), types.end(), [](const QVariantList &r) { return r.at(5).toInt() == 0; }));
        QFile schemat(bin.filePath(QStringLiteral("SCHEMAT.RAW")));
        QVERIFY(schemat.open(QIODevice::ReadOnly));
        const auto schemas = rawfile::readRecords(schemat, schemaTable(QStringLiteral("SCHEMAT")));
        QVERIFY(schemas.size() >= 3);
        QVERIFY(schemat.atEnd());
    }
};

QTEST_GUILESS_MAIN(TestRawFile)
#include "tst_rawfile.moc"
