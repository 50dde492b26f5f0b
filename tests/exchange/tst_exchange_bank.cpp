// A bank moved out and back: 300 demo tasks with pictures written as Moodle XML (and as GIFT)
// and read into a new bank come back with the same texts and formatting runs, variants, keys,
// pictures, sections, topics and types; a file refused half-way or a creation declined stores
// nothing; the CLI commands do the same.
#include "TestSupport.h"
#include "bank/BankDatabase.h"
#include "bank/BankSession.h"
#include "bank/DemoBank.h"
#include "exchange/BankExchange.h"
#include "exchange/HtmlText.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include <QImage>
#include <QtTest>

using namespace pyt;
using namespace pyt::exchange;

namespace {

// Pairs a session with its database and builds a bank at a given path. Callers then query it
// through the ids and count helpers.
struct Bank {
    bank::BankSession session;
    bank::BankDatabase db;
    // Passes the path through session.NewBankName, asks makeDemoBank for the given numbers of
    // tasks and pictures, and returns its success.
    bool make(const QString &path, int tasks, int pictures)
    {
        session.NewBankName = path;
        bank::DemoBankOptions o;
        o.tasks = tasks;
        o.pictures = pictures;
        ScriptedPrompter quiet;
        return bank::makeDemoBank(db, session, o);
    }
    // A bank of the shipped lists without the demo's sections, topics and types.
    bool makeBare(const QString &path)
    {
        // Builds an empty demo bank and then empties TEMATY, DZIALY and TYPY. An import into it
        // must then create every section, topic and type it meets.
        if (!make(path, 0, 0))
            return false;
        db.execute(QStringLiteral("delete from TEMATY"));
        db.execute(QStringLiteral("delete from DZIALY"));
        db.execute(QStringLiteral("delete from TYPY"));
        // Firebird's commit retaining makes the deletes durable while the connection keeps working
        // on the same transaction.
        db.commitRetaining();
        return true;
    }
    // Task IDs in ascending order. The expected items are loaded in this order, so roundTrip can
    // compare them by position.
    QList<int> ids() { return toIds(db.firstColumn(QStringLiteral("select ID from ZADANIA order by ID"))); }
    // The table name is pasted straight into the SQL, so it must be one of the fixed table names
    // the tests pass.
    int count(const QString &table) { return db.scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
    // QString::toInt gives 0 for text that is not a number.
    static QList<int> toIds(const QStringList &s)
    {
        QList<int> r;
        for (const QString &x : s)
            r << x.toInt();
        return r;
    }
};

// An import host that keeps the list of missing entries it was asked to create and always
// declines.
struct Refuse : ImportHost {
    QStringList asked;
    bool mayCreate(const QStringList &missing) override
    {
        asked = missing;
        return false;
    }
};

// Decodes stored picture bytes as BMP when they start with 'B' and as JPEG otherwise. It converts
// to RGB32 so that two pictures compare by pixels alone, whatever their stored format.
QImage pixels(const QByteArray &bank)
{
    QImage img;
    img.loadFromData(bank, bank.startsWith('B') ? "BMP" : "JPEG");
    return img.convertToFormat(QImage::Format_RGB32);
}

// Compares every field that an import must carry back and labels each failure with the task's id.
// A failing check leaves only this function, so the caller has to ask QTest::currentTestFailed.
void same(const Item &got, const Item &want)
{
    const QString at = QStringLiteral("task %1").arg(want.id);
    QVERIFY2(got.question.plainText() == want.question.plainText(), qPrintable(at));
    QVERIFY2(looks(got.question) == looks(want.question), qPrintable(at));
    QCOMPARE(got.variants.size(), want.variants.size());
    for (qsizetype s = 0; s < want.variants.size(); ++s) {
        QVERIFY2(got.variants[s].plainText() == want.variants[s].plainText(), qPrintable(at));
        QVERIFY2(looks(got.variants[s]) == looks(want.variants[s]), qPrintable(at));
    }
    // The key mismatch message shows both keys, for example "task 12 AC AB".
    QVERIFY2(got.key == want.key, qPrintable(at + u' ' + got.key + u' ' + want.key));
    QCOMPARE(got.single, want.single);
    QCOMPARE(got.shuffle, want.shuffle);
    // A comment must be present on both sides or on neither, and it is compared by looks only.
    QCOMPARE(bool(got.comment), bool(want.comment));
    if (want.comment)
        QVERIFY2(looks(*got.comment) == looks(*want.comment), qPrintable(at));
    QCOMPARE(got.section, want.section);
    QCOMPARE(got.topic, want.topic);
    QCOMPARE(got.typeName, want.typeName);
    QCOMPARE(got.pictures.size(), want.pictures.size());
    for (qsizetype p = 0; p < want.pictures.size(); ++p)
        QVERIFY2(pixels(got.pictures[p]) == pixels(want.pictures[p]), qPrintable(at));
}

}

// Builds one demo bank for all tests. The tasks loaded from it serve as the expected values for
// every import.
class TstExchangeBank : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    Bank m_demo;
    // The 300 demo tasks in ID order, as loadItems returned them.
    QList<Item> m_items;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // 300 tasks and 80 pictures, so that many tasks carry illustrations.
        QVERIFY(m_demo.make(path(QStringLiteral("demo.fdb")), 300, 80));
        m_items = loadItems(m_demo.db.transaction(), m_demo.ids());
        QCOMPARE(m_items.size(), 300);
        int withPictures = 0;
        for (const Item &i : m_items)
            withPictures += i.pictures.isEmpty() ? 0 : 1;
        // More than 40 tasks must hold a picture, so the round trip really carries pictures.
        QVERIFY(withPictures > 40);
    }

    // The whole bank to Moodle XML and into a bank that has none of its lists: the same tasks.
    void roundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("Moodle XML") << int(Format::MoodleXml);
        QTest::newRow("GIFT, pictures aside") << int(Format::Gift);
    }
    void roundTrip()
    {
        QFETCH(int, format);
        // Writes the file in the row's format and reads it back with the matching reader before
        // anything touches a database.
        const bool xml = format == int(Format::MoodleXml);
        const QByteArray file = xml ? writeMoodleXml(m_items) : writeGift(m_items);
        const ReadResult r = readFile(Format(format), file);
        QVERIFY2(!r.error, qPrintable(r.error ? r.error->text() : QString()));
        QCOMPARE(r.items.size(), 300);
        Bank target;
        QVERIFY(target.makeBare(path(QStringLiteral("target%1.fdb").arg(format))));
        ImportHost yes;
        // The first option is the author ID, as the "autora o ID 99" message in allOrNothing
        // shows. The bare target has no sections, so the import must create them through the host.
        const ImportOutcome o = storeItems(target.db.attachment(), r.items, {1, 0, 0}, yes);
        QCOMPARE(o.ids.size(), 300);
        QVERIFY(o.created.contains(QStringLiteral("Dział: Fizyka")));
        const QList<Item> back = loadItems(target.db.transaction(), o.ids);
        for (qsizetype i = 0; i < back.size(); ++i) {
            // A copy, so that dropping pictures and the shuffle flag for GIFT leaves m_items
            // intact for the other row.
            Item want = m_items[i];
            if (!xml) {
                want.pictures.clear();   // GIFT has no place for pictures
                want.shuffle = false;    // nor for the fixed order of variants: Moodle's default decides
            }
            same(back[i], want);
            // Stops at the first differing task instead of reporting hundreds of failures.
            if (QTest::currentTestFailed())
                return;
        }
        // Read again into the same bank, nothing is created twice.
        const ImportOutcome again = storeItems(target.db.attachment(), r.items, {1, 0, 0}, yes);
        // The second import finds every section, topic and type made by the first one. It adds 300
        // more tasks, 600 in all.
        QCOMPARE(again.created, QStringList());
        QCOMPARE(target.count(QStringLiteral("ZADANIA")), 600);
    }

    // A question that cannot be stored stops the file; a creation declined stores nothing.
    void allOrNothing()
    {
        Bank target;
        QVERIFY(target.makeBare(path(QStringLiteral("none.fdb"))));
        // A baseline count of TYPY, taken after makeBare, that no failed import may change.
        const int types = target.count(QStringLiteral("TYPY"));
        QList<Item> items = m_items.mid(0, 20);
        Refuse refuse;
        // The host declines, so the whole import reports refused and the section of the first item
        // must appear among the names it was asked about.
        const ImportOutcome o = storeItems(target.db.attachment(), items, {1, 0, 0}, refuse);
        QVERIFY(o.refused);
        QVERIFY(refuse.asked.contains(QStringLiteral("Dział: ") + items[0].section));
        items[15].section = QString(51, u'x');
        items[15].line = 77;
        ImportHost yes;
        try {
            storeItems(target.db.attachment(), items, {1, 0, 0}, yes);
            QFAIL("a section name too long was stored");
        } catch (const UserError &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("Wiersz 77, pytanie „")), qPrintable(e.text()));
        }
        // With neither a category nor a section, storing fails as well.
        items[15].section.clear();  // no category and no section given
        QVERIFY_THROWS_EXCEPTION(UserError, storeItems(target.db.attachment(), items, {1, 0, 0}, yes));
        try {
            // Author 99 is not in the bank, so the error names that ID.
            storeItems(target.db.attachment(), items, {99, 1, 0}, yes);
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("Nie ma w bazie autora o ID 99"));
        }
        // After the refusal and all three failed imports, the target still holds no tasks,
        // pictures or sections, and no types were added.
        QCOMPARE(target.count(QStringLiteral("ZADANIA")), 0);
        QCOMPARE(target.count(QStringLiteral("BITMAPY")), 0);
        QCOMPARE(target.count(QStringLiteral("TYPY")), types);
        QCOMPARE(target.count(QStringLiteral("DZIALY")), 0);
    }

    // The command line: a selection out, the file in, creation only with --yes, a bad file refused.
    void cli()
    {
        target();
    }

private:
    // Closes the test's own connection to the demo bank before the command-line program works on
    // that file.
    void target()
    {
        const QString bank = path(QStringLiteral("demo.fdb"));
        m_demo.db.disconnect();
        const QString out = path(QStringLiteral("wybor.xml"));
        // Exports tasks 3, 1 and 2, and reports three saved.
        auto r = testsupport::runCli({QStringLiteral("export-moodle"), bank, QStringLiteral("--ids"), QStringLiteral("3,1,2"), out});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Zapisano zadań: 3\n"));
        r = testsupport::runCli({QStringLiteral("export-gift"), bank, QStringLiteral("--ids"), QStringLiteral("3,1,2"), path(QStringLiteral("w.gift"))});
        QCOMPARE(r.code, 0);
        Bank fresh;
        QVERIFY(fresh.makeBare(path(QStringLiteral("fresh.fdb"))));
        fresh.db.disconnect();
        // Without --yes the import may not create the missing entries, so it stores nothing and
        // exits with 1.
        const QStringList import{QStringLiteral("import-moodle"), path(QStringLiteral("fresh.fdb")), out, QStringLiteral("--author"), QStringLiteral("2")};
        r = testsupport::runCli(import);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Nie wczytano żadnego zadania (aby utworzyć brakujące pozycje, dodaj --yes).")), qPrintable(r.err));
        r = testsupport::runCli(import + QStringList{QStringLiteral("--yes")});
        QCOMPARE(r.code, 0);
        // The same import with --yes stores all three tasks.
        QCOMPARE(r.out, QStringLiteral("Wczytano 3 zadania.\n"));
        QFile bad(path(QStringLiteral("zly.txt")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("Q1\nA. a\nB. b\nANSWER: A\n\nQ2\nA. a\nB. b\n");
        bad.close();
        r = testsupport::runCli({QStringLiteral("import-moodle"), path(QStringLiteral("fresh.fdb")), bad.fileName(), QStringLiteral("--author"),
                                 QStringLiteral("1"), QStringLiteral("--section"), QStringLiteral("1")});
        QCOMPARE(r.code, 1);
        // The message names the line and the question, then states that nothing was read.
        QCOMPARE(r.err.trimmed(), QString::fromUtf8("Wiersz 8, pytanie „Q2”: oczekiwano wiersza „ANSWER:”.\nNie wczytano żadnego zadania."));
        // Task 3 exists in the fresh bank after the import, and printing it gives output.
        r = testsupport::runCli({QStringLiteral("task"), path(QStringLiteral("fresh.fdb")), QStringLiteral("3")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(!r.out.isEmpty(), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TstExchangeBank)
#include "tst_exchange_bank.moc"
