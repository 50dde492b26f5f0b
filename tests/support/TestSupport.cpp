/*
 * Gives the tests their environment: source and build folders from environment variables, a
 * per-test home and config tree, a memory-backed temp template and a CLI runner with a fixed UTF-8
 * locale. FileSizeLimit caps file growth for its lifetime and restores the earlier limit and
 * signal handling when destroyed. fullMatrixDistance is a plain edit distance used as a reference.
 * server and serverMissingReason read the test database server from the environment and probe its
 * port.
 */
#include "TestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace testsupport {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // The old handler is kept so the destructor can put it back.
    m_signal = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    rlimit l{};
    getrlimit(RLIMIT_FSIZE, &l);
    // Only the soft limit changes; the hard limit is written back unchanged.
    m_old = l.rlim_cur;
    l.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &l);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit l{};
    getrlimit(RLIMIT_FSIZE, &l);
    l.rlim_cur = rlim_t(m_old);
    setrlimit(RLIMIT_FSIZE, &l);
    std::signal(SIGXFSZ, m_signal);
}

QString binDir() { return qEnvironmentVariable("PYTALNIK_BIN_DIR"); }

int fullMatrixDistance(QStringView s, QStringView t)
{
    // Keeps only two rows of the matrix; the swap leaves the finished row in prev, so prev.back()
    // is the answer.
    std::vector<int> prev(size_t(t.size()) + 1), cur(prev.size());
    for (size_t j = 0; j < prev.size(); ++j)
        prev[j] = int(j);
    for (qsizetype i = 1; i <= s.size(); ++i) {
        cur[0] = int(i);
        // Deletion, insertion, substitution: "ab" against "b" ends at 1, one deletion; an empty
        // side gives the other side's length.
        for (qsizetype j = 1; j <= t.size(); ++j)
            cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1,
                                       prev[size_t(j - 1)] + (s[i - 1] == t[j - 1] ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev.back();
}

QString sourceDir() { return qEnvironmentVariable("PYTALNIK_SOURCE_DIR"); }

CliRun runCli(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(binDir() + QStringLiteral("/pytalnik-cli"), args);
    // A start failure or a run over two minutes gives the default result, code -1 with empty
    // output.
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString fastTempTemplate(const QString &prefix)
{
    const QString shm = QStringLiteral("/dev/shm");
    // QTemporaryDir replaces the XXXXXX with a unique suffix.
    return QFileInfo(shm).isWritable() ? shm + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX") : QString();
}

void isolateHome(const QTemporaryDir &dir)
{
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QDir().mkpath(dir.filePath(QStringLiteral("home/Documents")));
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    // Test mode is off so QStandardPaths follows the variables set above instead of its own test
    // folders.
    QStandardPaths::setTestModeEnabled(false);
}

Server server()
{
    return {qEnvironmentVariable("PYTALNIK_TEST_SERVER"), qEnvironmentVariable("PYTALNIK_TEST_SYSDBA_PASSWORD")};
}

QString serverMissingReason()
{
    const Server s = server();
    const QString how = QStringLiteral(
        " Start one with: bash scripts/fbserver.sh start /tmp/pyt-fbserver masterkey1; then export "
        "PYTALNIK_TEST_SERVER=127.0.0.1 PYTALNIK_TEST_SYSDBA_PASSWORD=masterkey1");
    if (!s.available())
        return QStringLiteral("PYTALNIK_TEST_SERVER is not set.") + how;
    QTcpSocket sock;
    // Port 3050 is probed with a two-second wait; an answer there is taken to mean the server is
    // usable.
    sock.connectToHost(s.address, 3050);
    if (!sock.waitForConnected(2000))
        return QStringLiteral("No Firebird server answers on %1:3050.").arg(s.address) + how;
    return {};
}

}
