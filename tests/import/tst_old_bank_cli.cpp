// pytalnik-cli import-old and write-raw: the rows printed per table, a refused old bank leaving no
// file behind, and RAW files that give a new bank the same print schemas and types.
#include "OldBankFixture.h"
#include "TestSupport.h"
#include "../data/DataTestHelpers.h"
#include "bank/BankCheck.h"
#include "fb/Firebird.h"

using namespace pyt;

// The slots run in declaration order, and writeRawThenNewBank reads the Nowy.FDB that importOld
// leaves in m_dir, so the second test depends on the first having passed.
class TstOldBankCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};

private Q_SLOTS:
    void initTestCase() { datatest::isolate(m_dir); }

    void importOld()
    {
        const QString folder = m_dir.filePath(QStringLiteral("stary"));
        QVERIFY(QDir().mkpath(folder));
        oldtest::Bank().write(folder);
        const QString bank = m_dir.filePath(QStringLiteral("Nowy.FDB"));
        testsupport::CliRun r = testsupport::runCli({QStringLiteral("import-old"), folder, bank});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // Each table gets one line, its name and the count of rows copied, tab-separated. The
        // success message comes next, then the count of entries skipped for having no task.
        QCOMPARE(r.out, QStringLiteral("AUTORZY\t2\nDZIALY\t2\nTEMATY\t2\nTYPY\t2\nZADANIA\t3\nBITMAPY\t2\nHISTORIA\t3\nSCHEMAT\t3\n"
                                       "Bazy Pytalnik zostały zaimportowane\nPominięto wpisów bez zadania: 1\n"));
        // An existing bank is never replaced by the tool.
        r = testsupport::runCli({QStringLiteral("import-old"), folder, bank});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("już istnieje")));

        // A damaged old bank: the message, exit code 1 and no bank.
        QFile cut(folder + QStringLiteral("/ZADANIA.MB"));
        // The old bank made above is reused, so only ZADANIA.MB is damaged here and every other
        // table file stays valid.
        QVERIFY(cut.resize(5000));
        const QString other = m_dir.filePath(QStringLiteral("Drugi.FDB"));
        r = testsupport::runCli({QStringLiteral("import-old"), folder, other});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("Wystąpił problem. Baza nie może być zaimportowana.\nTabela: ZADANIA\nPlik tabeli jest uszkodzony."));
        QCOMPARE(r.out, QString());
        // Hidden files are listed too, so a temporary or half-written file from the refused import
        // would show up beside Nowy.FDB and fail the comparison.
        QVERIFY(!QFileInfo::exists(other));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Nowy.FDB")});
    }

    // The RAW files written from a bank give a new bank the same schemas and types.
    void writeRawThenNewBank()
    {
        const QString source = m_dir.filePath(QStringLiteral("Nowy.FDB"));
        const QString raw = m_dir.filePath(QStringLiteral("raw"));
        QVERIFY(QDir().mkpath(raw));
        const testsupport::CliRun r = testsupport::runCli({QStringLiteral("write-raw"), source, raw});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QVERIFY(QFileInfo(raw + QStringLiteral("/SCHEMAT.RAW")).size() > 0);
        QVERIFY(QFileInfo(raw + QStringLiteral("/TYPY.RAW")).size() > 0);

        // Each row becomes one string of cells joined by '|'. Nulls are written as "null" and byte
        // arrays as hex, so binary columns compare byte for byte. A bank that cannot be opened
        // gives an empty list, which cannot equal the five expected rows.
        auto content = [](const QString &bank) {
            bank::BankSession s;
            bank::BankDatabase db;
            datatest::QuietHost host;
            QStringList rows;
            if (!bank::ustaw_konfiguracje(db, s, host, bank))
                return rows;
            for (const char *sql : {"select * from SCHEMAT order by ID", "select * from TYPY order by ID"}) {
                fb::Statement st(db.transaction(), QString::fromLatin1(sql));
                st.execute();
                for (const QVariantList &row : st.fetchAll()) {
                    QStringList cells;
                    for (const QVariant &v : row)
                        cells << (v.isNull() ? QStringLiteral("null") : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString());
                    rows << cells.join(QLatin1Char('|'));
                }
            }
            db.disconnect();
            return rows;
        };
        const QStringList expected = content(source);
        // SCHEMAT and TYPY of the source bank hold five rows between them; this keeps the final
        // comparison from passing on two empty lists.
        QCOMPARE(expected.size(), 5);
        // The variable is pointed at the folder just written, so the bank created below is built
        // from these RAW files and not from the ones shipped in binDir.
        qputenv("PYTALNIK_BIN_DIR", QFile::encodeName(raw));
        const QString made = m_dir.filePath(QStringLiteral("Z_RAW.FDB"));
        {
            bank::BankSession s;
            bank::BankDatabase db;
            datatest::QuietHost host;
            ScriptedPrompter quiet;
            QVERIFY(bank::createNewBank(db, s, host, made));
            db.disconnect();
        }
        // The variable is set back before the comparison, so the rest of the run sees the usual
        // program folder again.
        qputenv("PYTALNIK_BIN_DIR", QFile::encodeName(testsupport::binDir()));
        QCOMPARE(content(made), expected);
    }
};

QTEST_GUILESS_MAIN(TstOldBankCli)
#include "tst_old_bank_cli.moc"
