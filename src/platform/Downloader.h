#pragma once
// One HTTP(S) transfer at a time, in the background, to memory or to a file, with its progress,
// its completion and its failure signalled on the thread that owns the downloader.
//
//   Downloader d;
//   connect(&d, &Downloader::doneStream, …);  connect(&d, &Downloader::failed, …);
//   if (!d.getToMemory(url)) … refused without connecting …
//
// Only https is fetched, and plain http only from this computer (127.0.0.1, ::1, localhost);
// certificate errors are never ignored, a redirect may not lower the scheme or leave the allowed
// addresses, anything but status 200 fails. A file is written as target + ".part" and the digests
// of its bytes are computed as they arrive; a failed or aborted transfer leaves no ".part".
#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace pyt {

class Downloader : public QObject {
    Q_OBJECT
public:
    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;  // aborts a running transfer

    // The mode of the check that uses this downloader (1 automatic, 0 manual).
    int tag = 0;

    // Limits (tests shorten the time-outs): a transfer to memory gives up after totalMs; one to a
    // file after idleMs without data.
    static void setTimeouts(int totalMs, int idleMs);
    static int totalTimeout();
    static int idleTimeout();

    // https, or http to a loopback host.
    static bool urlAllowed(const QUrl &url);

    // Start a transfer; false (and nothing started) when the URL is refused, a transfer is
    // running, or the ".part" file cannot be created.
    bool getToMemory(const QString &url, qint64 maxBytes);
    // The MD5 of the file's bytes is always computed, the SHA-256 when asked for.
    bool getToFile(const QString &url, const QString &target, bool sha256 = false);

    bool busy() const { return m_reply != nullptr; }
    // Stops a running transfer silently; its ".part" is removed.
    void abort();

    bool toFile() const { return m_toFile; }
    QString partFile() const { return m_target.isEmpty() ? QString() : m_target + QStringLiteral(".part"); }
    QString target() const { return m_target; }
    QString lastError() const { return m_error; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);  // total -1 when unknown
    void doneStream(const QByteArray &data);
    // The file's hexadecimal digests; sha256Hex empty when not asked for.
    void doneFile(const QString &partFile, qint64 size, const QByteArray &md5Hex, const QByteArray &sha256Hex);
    void failed(const QString &why);  // for the log; the ".part" is already gone

private:
    bool start(const QString &url);
    void onReadyRead();
    bool drain();  // false when the reply failed meanwhile
    void onFinished();
    void complete();  // the reply has ended and everything it brought is handled
    void onRedirected(const QUrl &url);
    void fail(const QString &why);
    void cleanup();
    bool statusOk();

    QNetworkAccessManager *m_nam;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_timer;
    QUrl m_url;
    bool m_toFile = false;
    qint64 m_max = 0;
    qint64 m_received = 0;
    QByteArray m_data;
    QString m_target;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QCryptographicHash> m_md5, m_sha256;
    QString m_error;
    bool m_drainQueued = false;
    bool m_replyFinished = false;
};

}
