// Old-format banks: the Paradox reader over tables written with pxlib in code pages 1250 and 852,
// and the whole conversion into a new bank checked field by field.
#include "OldBankFixture.h"
#include "TestSupport.h"
#include "../data/DataTestHelpers.h"
#include "bank/BankCheck.h"
#include "import/OldBankImport.h"
#include "import/OldTable.h"
#include "platform/Ansi.h"
#include "fb/Firebird.h"

using namespace pyt;
using namespace pyt::import;

namespace {

// Records each table's name and count as startTable reports it, and counts step calls, so a test
// can compare both with the expected per-table totals.
struct Counting : OldImportProgress {
    QList<QPair<QString, int>> tables;
    int steps = 0;
    void startTable(const QString &t, int n) override { tables << qMakePair(t, n); }
    void step() override { ++steps; }
};

// Reads the whole file so tests can search the raw bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}

class TstOldBank : public QObject {
    Q_OBJECT
    QTemporaryDir m_home{datatest::tempTemplate()};

private Q_SLOTS:
    // Runs once before the first test.
    void initTestCase() { datatest::isolate(m_home); }

    void readerDecodesTheTablesCodePage_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::newRow("Windows 1250") << 1250;
        QTest::newRow("DOS 852") << 852;
    }

    // The file holds the code page's own bytes, and they come back as the same Polish text; RTF
    // memos and pictures come back byte for byte, also when far longer than the record part.
    void readerDecodesTheTablesCodePage()
    {
        QFETCH(int, codePage);
        QTemporaryDir dir{datatest::tempTemplate()};
        oldtest::Bank bank;
        bank.codePage = [codePage](const QString &) { return codePage; };
        bank.write(dir.path());
        // The two encodings of kPolish differ, so finding one and not the other in AUTORZY.DB
        // shows which code page the writer used.
        const QByteArray db = fileBytes(dir.filePath(QStringLiteral("AUTORZY.DB")));
        QVERIFY(db.contains(oldbank::encode(oldtest::kPolish, codePage)));
        QVERIFY(!db.contains(oldbank::encode(oldtest::kPolish, codePage == 852 ? 1250 : 852)));

        // Asked for in lower case while the file is AUTORZY.DB.
        std::unique_ptr<OldTable> authors = openOldTable(dir.path(), QStringLiteral("autorzy"));
        QCOMPARE(authors->recordCount(), 2);
        QCOMPARE(authors->fields().at(1).name, QStringLiteral("NAZWISKO"));
        QVariantList v;
        QVERIFY(authors->next(v));
        QCOMPARE(v, (QVariantList{1, oldtest::kPolish}));

        std::unique_ptr<OldTable> tasks = openOldTable(dir.path(), QStringLiteral("ZADANIA"));
        // Records come back in the order written; indices 12, 15, 17 and 22 are KLUCZ, DATA,
        // PRZEST_WAR and BITMAPA.
        for (const oldtest::Task &t : bank.tasks) {
            QVERIFY(tasks->next(v));
            QCOMPARE(v.at(0).toInt(), t.id);
            QCOMPARE(v.at(1).toByteArray(), t.pytanie);  // RTF stays bytes
            QCOMPARE(v.at(2), t.w1);
            QCOMPARE(v.at(3), t.w2);                     // plain memo text decoded
            QCOMPARE(v.at(12).toString(), t.klucz);
            QCOMPARE(v.at(15).toDateTime(), t.data);
            QCOMPARE(v.at(17), t.przestWar);
            // The raw field, including task 3's eight-byte leader.
            QCOMPARE(v.at(22).toByteArray(), t.pictureField);
        }
        QVERIFY(!tasks->next(v));
        std::unique_ptr<OldTable> history = openOldTable(dir.path(), QStringLiteral("HISTORIA"));
        QVERIFY(history->next(v));
        // HISTORIA's first row, with its date and double.
        QCOMPARE(v, (QVariantList{1, 3, QDate(2004, 2, 1), 0.35, 45, 2}));
    }

    void tableNamesMatchInAnyCase()
    {
        QTemporaryDir dir{datatest::tempTemplate()};
        oldbank::Table t = oldbank::dzialy();
        // Written as Dzialy.DB and renamed to a lower-case extension, then opened as DZIALY.
        t.fileBase = QStringLiteral("Dzialy");
        t.rows.push_back({1, oldtest::kSource});
        oldbank::write(dir.path(), t);
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("Dzialy.DB")), dir.filePath(QStringLiteral("Dzialy.db"))));
        std::unique_ptr<OldTable> read = openOldTable(dir.path(), QStringLiteral("DZIALY"));
        QVariantList v;
        QVERIFY(read->next(v));
        QCOMPARE(v.at(1).toString(), oldtest::kSource);
    }

    void importFillsTheBank_data()
    {
        QTest::addColumn<QString>("mix");
        QTest::newRow("all in 1250") << "1250";
        QTest::newRow("all in 852") << "852";
        QTest::newRow("tables in both") << "mixed";
    }

    // The new bank field by field, with the conversions of the old columns and the generators.
    void importFillsTheBank()
    {
        QFETCH(QString, mix);
        QTemporaryDir dir{datatest::tempTemplate()};
        oldtest::Bank old;
        old.codePage = [mix](const QString &t) {
            if (mix != QLatin1String("mixed"))
                return mix.toInt();
            // Tables at odd positions in oldBankTables get 852; a name absent from the list gives
            // -1, and -1 % 2 is -1, so it also gets 852.
            return oldBankTables().indexOf(t) % 2 ? 852 : 1250;
        };
        old.write(dir.path());
        const QString target = dir.filePath(QStringLiteral("Nowy.FDB"));
        Counting progress;
        const OldImportResult r = importOldBank(dir.path(), target, progress);
        // The history row of task 77.
        QCOMPARE(r.skipped, 1);
        // BITMAPY has 2 rows, from tasks 3 and 9; HISTORIA has 3 after the skip.
        QCOMPARE(r.rows, (QList<QPair<QString, int>>{{"AUTORZY", 2}, {"DZIALY", 2}, {"TEMATY", 2}, {"TYPY", 2}, {"ZADANIA", 3},
                                                     {"BITMAPY", 2}, {"HISTORIA", 3}, {"SCHEMAT", 3}}));
        // Progress reports old counts (HISTORIA 4) and has no BITMAPY entry; the steps below sum
        // to 18.
        QCOMPARE(progress.tables, (QList<QPair<QString, int>>{{"AUTORZY", 2}, {"DZIALY", 2}, {"TEMATY", 2}, {"TYPY", 2},
                                                              {"ZADANIA", 3}, {"HISTORIA", 4}, {"SCHEMAT", 3}}));
        QCOMPARE(progress.steps, 2 + 2 + 2 + 2 + 3 + 4 + 3);
        // Nothing but the bank and the old files is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.FDB"), QStringLiteral("*import*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Nowy.FDB")});

        bank::BankSession s;
        bank::BankDatabase db;
        datatest::QuietHost host;
        QVERIFY(bank::ustaw_konfiguracje(db, s, host, target));
        auto rows = [&](const QString &sql) {
            fb::Statement st(db.transaction(), sql);
            st.execute();
            return st.fetchAll();
        };
        QCOMPARE(db.firstColumn(QStringLiteral("select NAZWISKO from AUTORZY order by ID")), (QStringList{oldtest::kPolish, "Nowak"}));
        QCOMPARE(db.firstColumn(QStringLiteral("select NAZWA from DZIALY order by ID")), (QStringList{oldtest::kSource, "Algebra"}));
        QCOMPARE(db.firstColumn(QStringLiteral("select NR_DZIALU || '|' || TEMAT from TEMATY order by ID")),
                 (QStringList{QStringLiteral("1|Łąki i źródła"), QStringLiteral("2|Równania")}));
        // Old logicals arrive as 1 and 0; the second type's null SCHEMAT stays null.
        const auto types = rows(QStringLiteral("select ID, NAZWA, SCHEMAT, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE from TYPY order by ID"));
        QCOMPARE(types.size(), size_t(2));
        QCOMPARE(types[0], (QVariantList{1, "Jednokrotnego wyboru", old.typeSchema, 4, 1, 0}));
        QCOMPARE(types[1], (QVariantList{2, QStringLiteral("Prawda/fałsz"), QVariant(), 2, 0, 1}));

        const auto tasks = rows(QStringLiteral("select ID, PYTANIE, W1, W2, W3, KLUCZ, NR_TYPU, NR_AUTORA, DATA, NR_DZIALU, PRZEST_WAR, "
                                               "POZIOM, STANDARD, NR_TEMATU, NR_GRUPY, WAGA, KOMENTARZ from ZADANIA order by ID"));
        QCOMPARE(tasks.size(), size_t(old.tasks.size()));
        for (qsizetype i = 0; i < old.tasks.size(); ++i) {
            const oldtest::Task &t = old.tasks[i];
            const QVariantList &row = tasks[size_t(i)];
            auto blob = [](const QVariant &v) {  // plain memo text is stored in the bank's code page
                return v.isNull() ? QVariant() : QVariant(v.typeId() == QMetaType::QString ? toAnsi(v.toString()) : v.toByteArray());
            };
            // W3 and NR_GRUPY are null, STANDARD is 1 and a null PRZEST_WAR, as in task 9, becomes
            // 0.
            QCOMPARE(row, (QVariantList{t.id, t.pytanie, blob(t.w1), blob(t.w2), QVariant(), t.klucz, t.typ, t.autor, t.data, t.dzial,
                                        t.przestWar.toBool() ? 1 : 0, t.poziom, 1, t.temat, QVariant(), t.waga, blob(t.komentarz)}));
        }
        // Pictures are numbered 1 and 2 in task order; task 3's picture is stored without its old
        // leader.
        const auto pictures = rows(QStringLiteral("select ID, NR_ZADANIA, BITMAPA from BITMAPY order by ID"));
        QCOMPARE(pictures.size(), size_t(2));
        QCOMPARE(pictures[0], (QVariantList{1, 3, old.tasks[0].picture}));
        QCOMPARE(pictures[1], (QVariantList{2, 9, old.tasks[2].picture}));

        // Row 3 is gone and row 4 keeps its ID; MOC is shown with two decimals, so -0.5 reads
        // -0.50.
        QCOMPARE(db.firstColumn(QStringLiteral("select ID || '|' || NR_ZADANIA || '|' || DATA || '|' || MOC || '|' || LATWOSC || '|' "
                                               "|| OPUSZCZENIA from HISTORIA order by ID")),
                 (QStringList{"1|3|2004-02-01 00:00:00.0000|0.35|45|2", "2|9|2005-03-04 00:00:00.0000|-0.50|70|0",
                              "4|3|2006-06-07 00:00:00.0000|0.25|50|3"}));

        // Old schemas have no ID, so IDs 1 to 3 follow their order; NIEZAWIJAC true becomes 1 and
        // RMARG is null.
        const auto schemas = rows(QStringLiteral("select ID, NAZWA, FNN, FNSI, FNCO, TEKSTWER, ORIENT, AUTOWORD, AUTORPUSTAKOL, "
                                                 "LINIEROZDZIEL, NIEZAWIJAC, RMARG from SCHEMAT order by ID"));
        QCOMPARE(schemas.size(), size_t(3));
        for (qsizetype i = 0; i < old.schemas.size(); ++i) {
            const oldtest::Schema &sc = old.schemas[i];
            QCOMPARE(schemas[size_t(i)], (QVariantList{int(i + 1), sc.name, "Arial", 10, 255, "Wersja", sc.orientNew, sc.autowordNew,
                                                       sc.pustakolNew, sc.linieNew, 1, QVariant()}));
        }
        // The generators stand at the highest IDs: the next task is the highest old ID + 1.
        auto next = [&](const char *g) { return db.scalar(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(g))).toInt(); };
        QCOMPARE(next("IDAUTOZ"), old.maxTaskId() + 1);
        // Three schemas plus one; IDAUTOB is two pictures plus one; IDAUTOH follows the highest
        // kept history ID 4, not the row count 3; IDAUTOA is two authors plus one.
        QCOMPARE(next("IDAUTOS"), 4);
        QCOMPARE(next("IDAUTOB"), 3);
        QCOMPARE(next("IDAUTOH"), 5);
        QCOMPARE(next("IDAUTOA"), 3);
        // Built without waiting for the disk, the bank is left with its pages written through again.
        QCOMPARE(db.scalar(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")).toInt(), 1);
        // A bare bank: the levels and standards of a new bank, nothing from the RAW files.
        QVERIFY(db.scalar(QStringLiteral("select count(*) from POZIOMY")).toInt() > 0);
        db.disconnect();
    }

    // An existing file of the chosen name is replaced only by a complete bank.
    void existingTargetIsReplacedOnlyWhenComplete()
    {
        QTemporaryDir dir{datatest::tempTemplate()};
        oldtest::Bank old;
        old.write(dir.path());
        // The target has the marker's base name and holds nine placeholder bytes.
        const QString target = dir.filePath(QStringLiteral("Stary.FDB"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("poprzedni");
        f.close();
        // Without SCHEMAT.DB the import fails at its last table.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("SCHEMAT.DB"))));
        OldImportProgress none;
        try {
            importOldBank(dir.path(), target, none);
            QFAIL("no error");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("Wystąpił problem. Baza nie może być zaimportowana.\nTabela: SCHEMAT\nBrak pliku tabeli."));
        }
        // The failed import left the placeholder untouched.
        QCOMPARE(fileBytes(target), QByteArray("poprzedni"));
        old.write(dir.path());
        importOldBank(dir.path(), target, none);
        // Well above nine bytes, so the placeholder was replaced by a real bank.
        QVERIFY(fileBytes(target).size() > 100000);
    }

    // The header's record count must agree with the records in the chain of blocks: a table whose
    // header says 0 while its block holds every task is damaged, never an empty table.
    void headerCountAtOddsWithTheBlocksIsRefused_data()
    {
        QTest::addColumn<quint32>("headerCount");
        QTest::newRow("the header counts no record") << 0u;
        QTest::newRow("the header counts one record too few") << 2u;
        QTest::newRow("the header counts one record too many") << 4u;
    }

    void headerCountAtOddsWithTheBlocksIsRefused()
    {
        // Each value differs from the three tasks the blocks hold.
        QFETCH(quint32, headerCount);
        QTemporaryDir dir{datatest::tempTemplate()};
        oldtest::Bank old;
        QCOMPARE(old.tasks.size(), 3);
        old.write(dir.path());
        QFile f(dir.filePath(QStringLiteral("ZADANIA.DB")));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray db = f.readAll();
        // The 32-bit little-endian value at offset 6 holds the record count; it is overwritten in
        // place, so the file keeps its length.
        QCOMPARE(qFromLittleEndian<quint32>(db.constData() + 6), 3u);
        qToLittleEndian<quint32>(headerCount, db.data() + 6);
        f.seek(0);
        f.write(db);
        f.close();

        const QString target = dir.filePath(QStringLiteral("Nowy.FDB"));
        OldImportProgress none;
        try {
            importOldBank(dir.path(), target, none);
            QFAIL("imported");
        } catch (const UserError &e) {
            QCOMPARE(e.text(), QStringLiteral("Wystąpił problem. Baza nie może być zaimportowana.\nTabela: ZADANIA\nPlik tabeli jest uszkodzony."));
        }
        // A refused import creates no target file.
        QVERIFY(!QFileInfo::exists(target));
    }
};

QTEST_GUILESS_MAIN(TstOldBank)
#include "tst_old_bank.moc"
