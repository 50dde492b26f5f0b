// pytalnik-cli keys on a demo bank: the files it writes read back by keys --read, the plain files,
// and its refusals with their messages and exit codes.
#include "TestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::runCli;

// Each slot runs the command-line tool as a separate process through runCli and looks only at its
// exit code, stdout and stderr. Every slot uses the one bank that initTestCase makes, so all of
// them depend on that first run succeeding.
class TstKeysCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the demo bank inside m_dir, set once in initTestCase and passed as the argument
    // after "keys" in every later run.
    QString m_bank;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Cuts the output down to the part from "Ziarno: " onward, so a writing run and a --read run
    // can be compared on seed and versions even though what they print before that differs.
    static QString versionsPart(const QString &out) { return out.mid(out.indexOf(QStringLiteral("Ziarno: "))); }

private Q_SLOTS:
    void initTestCase()
    {
        m_bank = path(QStringLiteral("keys.fdb"));
        // The other slots use task ids up to 28 from this bank, while refusals relies on 999999
        // being absent from it.
        const auto r = runCli({QStringLiteral("demo-bank"), m_bank, QStringLiteral("--tasks"), QStringLiteral("30")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void writtenFileReadsBack()
    {
        const auto w = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--ids"), QStringLiteral("17,5,12,28"),
                               QStringLiteral("--seed"), QStringLiteral("4711"), QStringLiteral("--versions"), QStringLiteral("3"),
                               QStringLiteral("--shuffle"), QStringLiteral("--balance"), QStringLiteral("--out"), path(QStringLiteral("t")),
                               QStringLiteral("--selection"), path(QStringLiteral("s.txt")), QStringLiteral("--outline"),
                               path(QStringLiteral("o.txt"))});
        QVERIFY2(w.code == 0, qPrintable(w.err));
        QFile f(path(QStringLiteral("t.Schemat_testu")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The header fields are tab-separated: Zadania=4 matches the four ids and Wersje=3 matches
        // --versions.
        QVERIFY(bytes.startsWith("KluczPTK\tZadania=4\tWersje=3\tOdpowiedzi="));
        QVERIFY(bytes.endsWith("\r\n"));

        const auto r = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--read"), path(QStringLiteral("t.Schemat_testu"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // 17 and 28 share a group, which the interleave keeps together in the grid.
        QVERIFY2(r.out.startsWith(QStringLiteral("Zadania: 17,28,5,12\nZiarno: 4711\n")), qPrintable(r.out + r.err));
        // Reading the file back must reproduce the seed and every version that the writing run
        // printed.
        QCOMPARE(versionsPart(r.out), versionsPart(w.out));

        // The selection and outline files must read back to the same grid order. Here that is
        // checked only on the task line, not on the seed or versions.
        for (const char *name : {"s.txt", "o.txt"}) {
            const auto t = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--read"), path(QLatin1String(name))});
            QVERIFY2(t.code == 0, qPrintable(t.err));
            QVERIFY(t.out.startsWith(QStringLiteral("Zadania: 17,28,5,12\n")));
        }
    }

    void plainFilesAndTheirSeed()
    {
        QDir().mkpath(path(QStringLiteral("p")));
        const auto w = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--ids"), QStringLiteral("3,9,21"), QStringLiteral("--seed"),
                               QStringLiteral("99"), QStringLiteral("--versions"), QStringLiteral("2"), QStringLiteral("--out"),
                               path(QStringLiteral("p/T")), QStringLiteral("--plain")});
        QVERIFY2(w.code == 0, qPrintable(w.err));
        for (const char *name : {"T.TXT", "T_Klucz.TXT", "T_Klucz7.Ext", "Poziomy.txt", "Standardy.txt"})
            QVERIFY2(QFile::exists(path(QStringLiteral("p/")) + QLatin1String(name)), name);
        const auto r = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--read"), path(QStringLiteral("p/T.TXT"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(QStringLiteral("Zadania: 3,9,21\nZiarno: 99\n")));
        // The plain T.TXT reads back as version 1 alone. The writer's output is therefore cut at
        // "\nWersja 2" before it is compared.
        QCOMPARE(versionsPart(r.out), versionsPart(w.out).section(QStringLiteral("\nWersja 2"), 0, 0));
    }

    void refusals()
    {
        // The header begins with "Klucz" instead of "KluczPTK", so --read must refuse the file.
        QFile bad(path(QStringLiteral("bad.Schemat_testu")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("Klucz\tZadania=1\r\n");
        bad.close();
        auto r = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--read"), bad.fileName()});
        // A refused file gives exit code 1 with the message on stderr and nothing on stdout. A
        // usage error, below, gives 2.
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("Błąd odczytu pliku przeplotu.\nTo nie jest prawidłowy plik \"Schematu punktowania\"")));
        QVERIFY(r.out.isEmpty());

        r = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--ids"), QStringLiteral("17,999999"), QStringLiteral("--seed"),
                    QStringLiteral("1"), QStringLiteral("--versions"), QStringLiteral("1")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("Brak w bazie zadania nr 999999")));

        // --versions 11 is rejected as a usage error with exit code 2, whereas 2 and 3 are
        // accepted above.
        r = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--ids"), QStringLiteral("17"), QStringLiteral("--seed"),
                    QStringLiteral("1"), QStringLiteral("--versions"), QStringLiteral("11")});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("Użycie: pytalnik-cli keys")));

        // An existing file is not replaced without --force.
        r = runCli({QStringLiteral("keys"), m_bank, QStringLiteral("--ids"), QStringLiteral("17"), QStringLiteral("--seed"),
                    QStringLiteral("1"), QStringLiteral("--versions"), QStringLiteral("1"), QStringLiteral("--selection"), bad.fileName()});
        // The target is the bad file from the first refusal, which already exists. The run fails
        // with code 1, and the file's bytes must stay exactly as they were written.
        QCOMPARE(r.code, 1);
        QVERIFY(bad.open(QIODevice::ReadOnly));
        QCOMPARE(bad.readAll(), QByteArray("Klucz\tZadania=1\r\n"));
    }
};

QTEST_GUILESS_MAIN(TstKeysCli)
#include "tst_keys_cli.moc"
