// The desktop program as other programs and the system see it: show-task requests from other
// processes, a second start, termination signals and the informational switches.
#include "IsolatedUser.h"
#include "TestSupport.h"
#include "app/RequestChannel.h"
#include "app/Settings.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include <QCoreApplication>
#include <QProcess>
#include <csignal>

using namespace pyt;

namespace {

struct QuietHost : bank::BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

QString exe()
{
    return testsupport::binDir() + QStringLiteral("/pytalnik");
}

// One run of `pytalnik ARGS` to its end: exit code and standard output.
struct Run {
    int code = -1;
    QString out;
};
Run runToEnd(const QStringList &args)
{
    QProcess p;
    p.start(exe(), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

int showTask(const QString &text)
{
    return runToEnd({QStringLiteral("--show-task"), text}).code;
}

}

class TstProgram : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pyt-program"))};
    QString m_bank;

    // Starts the program on the bank and waits until it has opened it.
    bool start(QProcess &p)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(exe(), {m_bank});
        if (!p.waitForStarted(20000))
            return false;
        QElapsedTimer t;
        t.start();
        // The bank is remembered once checked; the requests are served once the first show is over.
        while (readSetting(setting::Baza) != m_bank || !QFile::exists(requestChannelName(exe()))) {
            if (p.state() != QProcess::Running || t.elapsed() > 60000)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

    static bool stop(QProcess &p)
    {
        p.terminate();
        if (p.waitForFinished(20000))
            return true;
        p.kill();
        p.waitForFinished();
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        bank::BankSession s;
        bank::TFrData d(s);
        QuietHost host;
        ScriptedPrompter p;
        m_bank = m_dir.filePath(QStringLiteral("Bank.FDB"));
        QVERIFY(bank::createNewBank(d.database(), s, host, m_bank));
        d.database().connect(m_bank, s);
        for (int id : {7, 8})
            d.database().execute(QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, PRZEST_WAR, WAGA) "
                                                "VALUES (%1, 1, 1, 1, 0, 1)").arg(id));
        d.database().commit();
        d.database().disconnect();
    }

    void init()
    {
        IsolatedUser::clearSettings();
        writeSetting(setting::Backup, QStringLiteral("False"));
        writeSetting(setting::MyDocumentsPath, m_dir.path());
        writeSetting(setting::AutoUpdateCheck, QStringLiteral("False"));  // the tests never reach the update server
    }

    // Requests one after another, a bad one among them (it shows its message and waits for the
    // user), and several at once: the running program answers every one and stays alive.
    void servesAnyNumberOfRequests()
    {
        QProcess program;
        QVERIFY(start(program));
        QCOMPARE(showTask(QStringLiteral("7")), 0);
        QCOMPARE(showTask(QStringLiteral("abc")), 0);
        QCOMPARE(showTask(QStringLiteral("8")), 0);
        QList<QProcess *> together;
        for (const char *t : {"7", "x", "8", "9999"}) {
            together << new QProcess(this);
            together.last()->start(exe(), {QStringLiteral("--show-task"), QString::fromLatin1(t)});
        }
        for (QProcess *c : together) {
            QVERIFY(c->waitForFinished(60000));
            QCOMPARE(c->exitCode(), 0);
            delete c;
        }
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(showTask(QStringLiteral("7")), 0);
        QVERIFY(stop(program));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    }

    // A second start on the same local bank ends by itself and leaves the first one reachable.
    void secondStartLeavesTheChannel()
    {
        QProcess first;
        QVERIFY(start(first));
        const Run second = runToEnd({});
        QCOMPARE(second.code, 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(showTask(QStringLiteral("8")), 0);
        QVERIFY(stop(first));
    }

    // SIGTERM, SIGINT and SIGHUP close the program the way its close box does: settings written,
    // the marker, the channel and the bank file let go, exit code 0.
    void terminationSignals_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("messageOpen");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGTERM while a message waits for the user") << int(SIGTERM) << true;
    }
    void terminationSignals()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, messageOpen);
        QProcess program;
        QVERIFY(start(program));
        QVERIFY(readSetting(setting::TLWH).isEmpty());
        if (messageOpen)
            QCOMPARE(showTask(QStringLiteral("abc")), 0);
        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(readSetting(setting::TLWH).size(), 244);
        QVERIFY(!QFile::exists(requestChannelName(exe())));
        SingleInstance marker;
        QVERIFY(!marker.anotherRunning());
        bank::BankSession s;
        bank::BankDatabase db;
        db.connect(m_bank, s);  // the embedded engine lets one process at a time have the file
        QVERIFY(db.connected());
    }

    void informationalSwitches_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << "--help" << "Użycie: pytalnik [PLIK.FDB]";
        QTest::newRow("short help") << "-h" << "pytalnik --show-task N";
        QTest::newRow("version") << "--version" << QStringLiteral("Pytalnik Mini 4 " PYTALNIK_VERSION "\n");
    }
    void informationalSwitches()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        const Run r = runToEnd({option});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(expected), qPrintable(r.out));
        QVERIFY(readSetting(setting::TLWH).isEmpty());  // no window was made
        QVERIFY(readSetting(setting::TMPDelay).isEmpty());
    }
};

PYT_ISOLATED_TEST_MAIN(QCoreApplication, TstProgram)
#include "tst_program.moc"
