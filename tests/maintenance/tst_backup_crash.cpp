// A program killed at work (SIGKILL): a child process stores tasks one by one through the data
// module, makes a temporary copy, stores more, starts editing one more and is killed. The bank
// keeps every stored task and not the unstored edit, passes the check and gfix; the next start
// offers the copy, which restores to exactly the tasks stored before it. A kill while gbak
// writes the copy leaves the previous copy whole.
#include "BackupFixture.h"
#include "bank/BackupTool.h"
#include "maintenance/BackupRules.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

using namespace pyt;
using namespace pyt::maintenance;
using namespace backuptest;

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

bool storeTask(bank::TFrData &d, int n)
{
    if (!d.QueryZB->append())
        return false;
    d.QueryZB->setValue("PYTANIE", QStringLiteral("{\\rtf1 Zadanie %1}").arg(n).toLatin1());
    d.QueryZB->setValue("KOMENTARZ", QStringLiteral("{\\rtf1 zapisane %1}").arg(n).toLatin1());
    return d.QueryZB->post();
}

// The child: argv = --child BANK FIRST COPY SECOND [--copy-again]. Waits to be killed.
int child(const QStringList &args)
{
    const QString bankPath = args.value(0);
    const int first = args.value(1).toInt(), second = args.value(3).toInt();
    ScriptedPrompter p;
    OpenBank b;
    if (!b.open(bankPath))
        return 3;
    b.data.setSavingWithoutAsking(true);
    for (int i = 1; i <= first; ++i)
        if (!storeTask(b.data, i))
            return 4;
    if (args.value(2) == QLatin1String("copy")) {
        b.tempCopyDue = true;
        b.backups.KopiaTMP();
        if (p.balloons.size() != 1 || p.balloons[0].text != backupmsg::TempCopyDone)
            return 5;
        say("copied");
    }
    for (int i = first + 1; i <= first + second; ++i)
        if (!storeTask(b.data, i))
            return 6;
    say("stored");
    if (args.contains(QLatin1String("--copy-again"))) {
        // Killed while the tool writes.
        say("copying");
        b.tempCopyDue = true;
        b.backups.KopiaTMP();
        say("copied again");
    } else {
        b.data.QueryZB->last();
        b.data.QueryZB->edit();
        b.data.QueryZB->setValue("KOMENTARZ", QByteArray("{\\rtf1 niezapisana zmiana}"));
        say("editing");
    }
    for (;;)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1000);
}

QStringList comments(const QString &bank)
{
    fb::Attachment att;
    att.open({bank, QStringLiteral("SYSDBA"), QStringLiteral("vestibule")});
    fb::Transaction tr(att);
    fb::Statement st(tr, QStringLiteral("select KOMENTARZ from ZADANIA where KOMENTARZ is not null order by ID"));
    st.execute();
    QStringList r;
    while (st.next())
        r << QString::fromLatin1(st.value(0).toByteArray());
    return r;
}

QStringList expected(int from, int to)
{
    QStringList r;
    for (int i = from; i <= to; ++i)
        r << QStringLiteral("{\\rtf1 zapisane %1}").arg(i);
    return r;
}

}

class TstBackupCrash : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pyt-crash"))};

    // Starts the child and waits for the line; the process is returned running.
    void startChild(QProcess &p, const QStringList &args, const QByteArray &line)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
        QVERIFY(p.waitForStarted());
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains(line) && t.elapsed() < 120000) {
            if (p.state() == QProcess::NotRunning)
                QFAIL(qPrintable(QStringLiteral("the child ended with %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(out))));
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
        }
        QVERIFY2(out.contains(line), out.constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testsupport::isolateHome(m_dir);
    }

    void killedAtWork()
    {
        const QString bank = makeBank(m_dir.filePath(QStringLiteral("Praca.FDB")), 0);
        QVERIFY(!bank.isEmpty());
        QProcess p;
        startChild(p, {bank, QStringLiteral("5"), QStringLiteral("copy"), QStringLiteral("4")}, "editing");
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));

        // Every stored task, not the edit.
        QCOMPARE(comments(bank), expected(1, 9));
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                            QStringLiteral("SYSDBA"), QStringLiteral("-password"), QStringLiteral("vestibule"), bank});
        QVERIFY(gfix.waitForFinished(60000));
        const QByteArray report = gfix.readAll();
        QVERIFY2(gfix.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());

        // The next start: the check passes, the copy is offered and restores the first five.
        ScriptedPrompter prompts;
        OpenBank b;
        QVERIFY(b.open(bank));
        prompts.answer(Yes);
        const QString restored = m_dir.filePath(QStringLiteral("Praca1.FDB"));
        prompts.answerFile(restored);
        b.backups.offerTempCopyRecovery(bank);
        QCOMPARE(prompts.texts(), (QStringList{backupmsg::RecoveryQuestion, backupmsg::RestoreDone + restored}));
        QVERIFY(b.holdsBank(bank));
        QCOMPARE(comments(restored), expected(1, 5));
        b.data.ZamknijBazy();
        b.data.database().disconnect();
    }

    void killedWhileCopying()
    {
        // A bank large enough for the copy to take a while.
        const QString bank = makeDemoBank(m_dir.filePath(QStringLiteral("Duza.FDB")), 1500);
        QVERIFY(!bank.isEmpty());
        const QString copy = temporaryCopyName(bank);
        QString why;
        QVERIFY2(bank::backupDatabase(bank, copy, &why), qPrintable(why));
        const QByteArray previous = checksum(copy);
        const QString folder = QFileInfo(bank).absolutePath();
        const QStringList before = namesIn(folder);

        QProcess p;
        startChild(p, {bank, QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("3"), QStringLiteral("--copy-again")},
                   "copying");
        // Killed once the tool has begun to write.
        QElapsedTimer t;
        t.start();
        QStringList scratch;
        while (scratch.isEmpty() && t.elapsed() < 60000 && p.state() == QProcess::Running) {
            for (const QString &n : namesIn(folder))
                if (!before.contains(n) && n.startsWith(QLatin1Char('.')))
                    scratch << n;
        }
        QVERIFY2(!scratch.isEmpty(), "the tool never began to write");
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(checksum(copy), previous);
        // The orphaned tool goes on writing its scratch file, never the copy.
        const QString path = QDir(folder).filePath(scratch.first());
        qint64 size = -1;
        for (int quiet = 0; quiet < 10 && t.elapsed() < 120000; QTest::qWait(200)) {
            const qint64 now = QFileInfo(path).size();
            quiet = now == size ? quiet + 1 : 0;
            size = now;
        }
        QCOMPARE(checksum(copy), previous);
        // The next copy clears away what the killed program left.
        QVERIFY2(bank::backupDatabase(bank, copy, &why), qPrintable(why));
        QCOMPARE(namesIn(folder), before);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child"))
        return child(args.mid(2));
    TstBackupCrash t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_backup_crash.moc"
