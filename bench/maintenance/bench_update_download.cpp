// Fetching and verifying an update package from 127.0.0.1: the time of a 100 MB package (median
// of the runs) and the longest time the thread that starts it (the window's) is held by one event (the
// processor time of its handling, so that a busy machine taking the processor away does not count;
// the longest gap of a 5 ms timer on that thread is printed beside it). Goals: median ≤ 2 s, never
// held > 50 ms. Measured for an information file with an MD5 only (as the update server writes
// it) and with a SHA-256 as well.
//
//   bench_update_download [MEGABYTES] [RUNS]   (default 100 MB, 5 runs)
#include "TestHttpServer.h"
#include "maintenance/PackageDownload.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace pyt::maintenance;

namespace {

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Every event the thread handles, timed by the processor time it takes.
class TimedApp : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    qint64 longestNs = 0;
    QByteArray longestWhat;  // the receiver and event type of that event
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Only the thread that owns the download counts: the transfer's own thread and Qt's
        // network thread are there so that it is never held.
        if (QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        if (m_depth++ > 0) {
            const bool r = QCoreApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        const qint64 start = threadCpuNs();
        const bool r = QCoreApplication::notify(receiver, event);
        const qint64 took = threadCpuNs() - start;
        if (took > longestNs) {
            longestNs = took;
            longestWhat = QByteArray(receiver->metaObject()->className()) + " event " + QByteArray::number(int(event->type()));
        }
        --m_depth;
        return r;
    }

private:
    int m_depth = 0;
};

}

int main(int argc, char **argv)
{
    TimedApp app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 megabytes = args.size() > 1 ? args[1].toLongLong() : 100;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    QTemporaryDir dir;
    const QByteArray package = testsupport::packageBytes(megabytes * 1024 * 1024);
    testsupport::TestHttpServer server(false, true);  // serves from its own thread
    server.route(QStringLiteral("/Pytalnik.exe"), {200, package});
    UpdateOffer offer;
    offer.url = server.url(QStringLiteral("/Pytalnik.exe"));
    offer.md5 = testsupport::md5Hex(package);
    const QString sha256 = testsupport::sha256Hex(package);

    // The thread's pulse: the longest gap between two ticks of a 5 ms timer.
    QElapsedTimer pulse;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = pulse.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });

    bool allMet = true;
    for (const bool withSha : {false, true}) {
        offer.sha256 = withSha ? sha256 : QString();
        longest = 0;
        app.longestNs = 0;
        QList<double> seconds;
        for (int i = 0; i < runs; ++i) {
            PackageDownload p;
            QEventLoop loop;
            bool ok = false;
            QObject::connect(&p, &PackageDownload::finished, &loop, [&](bool good, const QString &r) {
                ok = good;
                if (!good)
                    std::fprintf(stderr, "%s\n", r.toUtf8().constData());
                loop.quit();
            });
            QElapsedTimer t;
            t.start();
            pulse.start();
            last = 0;
            tick.start(5);
            QString message;
            if (!p.start(offer, dir.path(), &message)) {
                std::fprintf(stderr, "%s\n", message.toUtf8().constData());
                return 1;
            }
            loop.exec();
            tick.stop();
            if (!ok)
                return 1;
            seconds << t.nsecsElapsed() / 1e9;
            QFile::remove(dir.filePath(QStringLiteral("Pytalnik.exe")));
            std::printf("run %d: %.3f s\n", i + 1, seconds.last());
        }
        std::sort(seconds.begin(), seconds.end());
        const double median = seconds[seconds.size() / 2];
        const double held = app.longestNs / 1e6;
        std::printf("%lld MB, %s as the bytes arrive: median %.3f s (%.0f MB/s), thread held at most %.1f ms by one event "
                    "(longest gap of the 5 ms timer %lld ms)\n",
                    megabytes, withSha ? "MD5 and SHA-256" : "MD5", median, megabytes / median, held, longest);
        const bool met = median <= 2.0 && held <= 50;
        std::printf("the longest event: %s\n", app.longestWhat.constData());
        std::printf("goals (median <= 2 s, held <= 50 ms): %s\n", met ? "met" : "NOT met");
        allMet = allMet && met;
    }
    return allMet ? 0 : 2;
}
