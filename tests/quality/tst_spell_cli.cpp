// pytalnik-cli spell on a small bank with the fixture dictionary: the exact lines, --ids,
// --suggest, --personal, and its refusals.
#include "SpellFixture.h"
#include "SpellTasks.h"
#include "platform/SettingsStore.h"
#include "quality/SpellDictionaries.h"

using namespace pyt;

class TstSpellCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    QString m_bank;
    QString m_dicts;

    using Run = testsupport::CliRun;
    // Every call runs the CLI's spell command on the test bank, with the given options after the
    // bank path.
    Run spell(const QStringList &args) { return testsupport::runCli(QStringList{QStringLiteral("spell"), m_bank} + args); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Home is isolated, so the settings written by personalWords land in the temporary folder.
        testsupport::isolateHome(m_dir);
        m_dicts = m_dir.filePath(QStringLiteral("dicts"));
        QVERIFY(spelltest::writeDictionary(m_dicts, QStringLiteral("pl_PL"), QStringLiteral("ISO8859-2")));
        QVERIFY(spelltest::writeDictionary(m_dicts, QStringLiteral("de_DE"), QStringLiteral("UTF-8")));
        // The search path stays set for every test. refusals changes it for single rows and sets
        // it back afterwards.
        qputenv("PYTALNIK_SPELL_PATH", m_dicts.toUtf8());
        m_bank = m_dir.filePath(QStringLiteral("spell.FDB"));
        bank::BankSession session;
        bank::TFrData data(session);
        QVERIFY(datatest::createBank(data, m_bank));
        spelltest::addSpellTasks(data);
        // The connection is closed, so the CLI process can open the bank file.
        data.database().disconnect();
    }

    void lines_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("summary");
        // Each output line is the task ID, the field and that field's unknown words, separated by
        // tabs. The summary goes to stderr. In this row, 3 tasks are checked and 2 have errors;
        // the 5 unknown words are kto, wartośc, kto, kto and xyz.
        QTest::newRow("every task") << QStringList{}
                                    << "2\tPYTANIE\tkto\n2\tW2\twartośc kto\n3\tW1\tkto\n3\tW3\txyz\n"
                                    << "Sprawdzono zadań: 3, z błędami: 2, nieznanych słów: 5";
        // The IDs are given as 3,1, but the tasks are checked in ID order. Task 1 has no unknown
        // word, so it adds to the checked count and prints no line.
        QTest::newRow("chosen tasks, in ID order") << QStringList{"--ids", "3,1"} << "3\tW1\tkto\n3\tW3\txyz\n"
                                                   << "Sprawdzono zadań: 2, z błędami: 1, nieznanych słów: 2";
        // With --suggest, the first suggestion follows each word in parentheses. Task 2 alone
        // still gives 3 unknown words.
        QTest::newRow("suggestions") << QStringList{"--ids", "2", "--suggest"}
                                     << "2\tPYTANIE\tkto(kot)\n2\tW2\twartośc(wartość) kto(kot)\n"
                                     << "Sprawdzono zadań: 1, z błędami: 1, nieznanych słów: 3";
    }
    void lines()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        QFETCH(QString, summary);
        const Run r = spell(options);
        QCOMPARE(r.err.trimmed(), summary);
        QCOMPARE(r.out, out);
        QCOMPARE(r.code, 0);
    }

    // Personal words from --personal, else from the setting; a Windows-1250 file reads right.
    void personalWords()
    {
        const QString file = m_dir.filePath(QStringLiteral("moje.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("kto\r\nwarto\x9c" "c\r\n"));  // "wartośc" in Windows-1250
        f.close();
        // The personal file holds kto and wartośc, so task 2 and task 3's W1 pass, and only xyz
        // remains.
        Run r = spell({"--personal", file});
        QCOMPARE(r.out, QStringLiteral("3\tW3\txyz\n"));
        // Without --personal, the CustDictionaryFile setting in the spell section supplies the
        // same file.
        QVERIFY(SettingsStore::write(QStringLiteral("CustDictionaryFile"), file, SettingsStore::spellSection()));
        r = spell({"--ids", "3"});
        QCOMPARE(r.out, QStringLiteral("3\tW3\txyz\n"));
        SettingsStore::remove(QStringLiteral("CustDictionaryFile"), SettingsStore::spellSection());
        // The file is kto with CR LF (5 bytes) plus the seven-byte Windows-1250 word with CR LF (9
        // bytes), 14 in all. Any change of encoding or of content would change this size.
        QCOMPARE(QFileInfo(file).size(), 14);  // never written back
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // A missing task or dictionary exits with 1, and a malformed --ids exits with 2 and the
        // usage text. In every case stdout stays empty.
        QTest::newRow("unknown task") << "" << QStringList{"--ids", "1,99"} << 1 << "W bazie nie ma zadania o numerze 99";
        QTest::newRow("unknown dictionary") << "" << QStringList{"--dict", "cs_CZ"} << 1 << "Nie znaleziono słownika: cs_CZ";
        // The path then names a folder with no dictionaries in it.
        QTest::newRow("no dictionary") << "empty" << QStringList{} << 1 << quality::noDictionaryMessage();
        QTest::newRow("bad IDs") << "" << QStringList{"--ids", "1,x"} << 2 << "Użycie: pytalnik-cli spell BANK";
    }
    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, message);
        if (!path.isEmpty())
            qputenv("PYTALNIK_SPELL_PATH", m_dir.filePath(path).toUtf8());
        const Run r = spell(options);
        // The shared search path is restored before the checks, so a failing comparison cannot
        // leave the override in place for later rows.
        qputenv("PYTALNIK_SPELL_PATH", m_dicts.toUtf8());
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSpellCli)
#include "tst_spell_cli.moc"
