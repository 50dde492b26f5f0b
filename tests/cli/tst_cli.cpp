// The command-line tool's own switches.
#include "TestSupport.h"
#include <QProcess>

class TstCli : public QObject {
    Q_OBJECT

    struct Run { int code; QString out, err; };
    Run cli(const QStringList &args)
    {
        QProcess p;
        p.start(testsupport::binDir() + "/pytalnik-cli", args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void versionAndHelp()
    {
        const Run v = cli({"--version"});
        QCOMPARE(v.code, 0);
        QVERIFY2(v.out.startsWith("pytalnik-cli " PYTALNIK_VERSION), qPrintable(v.out));
        const Run h = cli({"--help"});
        QCOMPARE(h.code, 0);
        QVERIFY(h.out.contains("Użycie: pytalnik-cli POLECENIE"));
        QCOMPARE(cli({}).out, h.out);
    }
    void unknownCommand()
    {
        const Run r = cli({"nie-ma-takiego"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("Nieznane polecenie: nie-ma-takiego"));
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
