// The single-instance marker as separate processes see it. The test starts copies of itself:
//   --hold   takes the marker, prints "held" and keeps it until its standard input closes;
//   --probe  takes the marker and prints "another" or "free".
#include "IsolatedUser.h"
#include "platform/SingleInstance.h"
#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

class TstAppInstance : public QObject {
    Q_OBJECT
    static QString probe()
    {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {"--probe"});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return QStringLiteral("probe failed: ") + p.readAllStandardError();
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

private Q_SLOTS:
    void secondProcessSeesTheMarker()
    {
        QVERIFY(qEnvironmentVariable("XDG_RUNTIME_DIR").startsWith(QDir::tempPath()));
        QCOMPARE(probe(), QStringLiteral("free"));

        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold"});
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        QCOMPARE(probe(), QStringLiteral("another"));
        {
            pyt::SingleInstance here;  // this process too
            QVERIFY(here.anotherRunning());
        }
        QCOMPARE(probe(), QStringLiteral("another"));  // a probe that lost the race does not free it

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(probe(), QStringLiteral("free"));  // released with its process
    }

    void crashedHolderIsTakenOver()
    {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold"});
        QVERIFY(holder.waitForReadyRead(20000));
        holder.kill();
        QVERIFY(holder.waitForFinished(20000));
        QVERIFY(QFile::exists(pyt::SingleInstance::pathFor(QStringLiteral("anything_unique"))));
        QCOMPARE(probe(), QStringLiteral("free"));
    }
};

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--hold" || mode == "--probe") {
        // Children use the runtime folder of the test that started them.
        QCoreApplication app(argc, argv);
        pyt::SingleInstance marker;
        if (mode == "--probe") {
            std::puts(marker.anotherRunning() ? "another" : "free");
            return 0;
        }
        if (marker.anotherRunning())
            return 3;
        std::puts("held");
        std::fflush(stdout);
        char line[16];
        while (std::fgets(line, sizeof line, stdin)) {
        }
        return 0;
    }
    IsolatedUser isolated;
    QCoreApplication app(argc, argv);
    TstAppInstance t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_app_instance.moc"
