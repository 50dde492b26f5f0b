#pragma once
// Shared helpers for the tests.
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace testsupport {

// The edit distance by the whole textbook matrix: the reference the program's faster distance is
// checked and measured against.
int fullMatrixDistance(QStringView s, QStringView t);

// Files this process writes may grow to at most `bytes` while this lives: writes beyond fail as
// on a full disk, for root as well.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    quint64 m_old = 0;
    void (*m_signal)(int) = nullptr;
};

// Folder of the built program (where shipped data files are copied).
QString binDir();
// The source tree's root.
QString sourceDir();

// A QTemporaryDir template in memory when the system offers it: every commit of a bank flushes to
// disk, and bank tests commit a great deal. Empty (the default temp folder) otherwise.
QString fastTempTemplate(const QString &prefix = QStringLiteral("pytalnik-test"));
// Points HOME, the settings store and the data folders into dir (call before any settings use);
// HOME/Documents exists afterwards.
void isolateHome(const QTemporaryDir &dir);

// pytalnik-cli from the build in a UTF-8 locale, waited for up to two minutes.
struct CliRun {
    int code = -1;
    QString out, err;
};
CliRun runCli(const QStringList &args);

// The private test server started by scripts/test.sh (see README). Empty address when none.
struct Server {
    QString address;         // "127.0.0.1"
    QString sysdbaPassword;
    bool available() const { return !address.isEmpty(); }
    QString bank(const QString &localPath) const { return address + QLatin1Char(':') + localPath; }
};
Server server();
// Why server tests cannot run; empty when they can. In CI (CI=true) a missing server is a failure.
QString serverMissingReason();

}

// Skips locally (with the way to start a server) and fails in CI when no test server runs.
#define REQUIRE_TEST_SERVER()                                                                       \
    do {                                                                                           \
        const QString why_ = testsupport::serverMissingReason();                                   \
        if (!why_.isEmpty()) {                                                                     \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                              \
                QFAIL(qPrintable(QStringLiteral("No test server in CI: ") + why_));                \
            QSKIP(qPrintable(why_));                                                               \
        }                                                                                          \
    } while (0)
