/*
 * Runs one transfer at a time: start checks the address and opens the reply, readyRead takes data
 * as it arrives, finished settles the outcome, and complete or fail ends it. A single-shot timer
 * bounds the transfer; in memory mode it is started once with the total limit, in file mode it is
 * restarted after every handled piece with the idle limit. File data is written and hashed in 256
 * KiB pieces, with the rest queued through the event loop. Every failure goes through fail, which
 * runs cleanup before emitting failed, so by then the .part is gone and busy() is false.
 */
#include "Downloader.h"
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <atomic>

Q_LOGGING_CATEGORY(lcDownload, "pytalnik.download")

namespace pyt {

namespace {
std::atomic<int> g_total = 15000;  // read by downloaders on other threads
std::atomic<int> g_idle = 60000;
constexpr qint64 kPiece = 256 * 1024;  // bytes handled at a time, so the thread is never held long

bool isLoopback(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") || host == QLatin1String("localhost");
}
}

Downloader::Downloader(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { fail(QStringLiteral("time-out")); });
}

Downloader::~Downloader()
{
    cleanup();
}

void Downloader::setTimeouts(int totalMs, int idleMs)
{
    g_total = totalMs;
    g_idle = idleMs;
}

int Downloader::totalTimeout()
{
    return g_total;
}

int Downloader::idleTimeout()
{
    return g_idle;
}

bool Downloader::urlAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host()));
}

bool Downloader::getToMemory(const QString &url, qint64 maxBytes)
{
    if (busy())
        return false;
    m_toFile = false;
    m_max = maxBytes;
    m_target.clear();
    return start(url);
}

bool Downloader::getToFile(const QString &url, const QString &target, bool sha256)
{
    if (busy() || target.isEmpty())
        return false;
    m_toFile = true;
    m_target = target;
    m_file = std::make_unique<QFile>(partFile());
    // Plain read-write for the user: nothing downloaded is ever made executable.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = m_file->errorString();
        m_file.reset();
        m_target.clear();
        return false;
    }
    m_md5 = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    if (sha256)
        m_sha256 = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    else
        m_sha256.reset();
    // cleanup closes and removes the .part that was just created.
    if (!start(url)) {
        cleanup();
        return false;
    }
    return true;
}

bool Downloader::start(const QString &url)
{
    m_url = QUrl(url, QUrl::StrictMode);
    m_error.clear();
    m_replyFinished = false;
    m_received = 0;
    m_data.clear();
    if (!urlAllowed(m_url)) {
        m_error = QStringLiteral("address refused: ") + url;
        qCWarning(lcDownload) << m_error;
        return false;
    }
    // Loopback addresses are this computer: never through a proxy.
    m_nam->setProxy(isLoopback(m_url.host()) ? QNetworkProxy(QNetworkProxy::NoProxy) : QNetworkProxy(QNetworkProxy::DefaultProxy));
    QNetworkRequest req(m_url);
    // Under this policy the reply waits at each redirect until onRedirected emits redirectAllowed;
    // a redirect that is refused never proceeds.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setRawHeader("Accept-Encoding", "identity");  // the bytes counted and hashed are the file's
    m_reply = m_nam->get(req);
    if (m_toFile)
        m_reply->setReadBufferSize(4 * kPiece);
    connect(m_reply, &QNetworkReply::readyRead, this, &Downloader::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &Downloader::onFinished);
    connect(m_reply, &QNetworkReply::redirected, this, &Downloader::onRedirected);
    // The errors are only logged; because they are never ignored, the reply ends with an error
    // that onFinished turns into fail.
    connect(m_reply, &QNetworkReply::sslErrors, this, [](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            qCWarning(lcDownload) << "certificate refused:" << e.errorString();
    });
    // In file mode even the wait for the first byte is bounded by the idle limit; onReadyRead
    // restarts it after each piece.
    m_timer->start(m_toFile ? g_idle : g_total);
    return true;
}

bool Downloader::statusOk()
{
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

void Downloader::onRedirected(const QUrl &url)
{
    const bool lowers = m_url.scheme().toLower() == QLatin1String("https") && url.scheme().toLower() != QLatin1String("https");
    if (lowers || !urlAllowed(url)) {
        fail(QStringLiteral("redirect refused: ") + url.toString());
        return;
    }
    m_url = url;
    Q_EMIT m_reply->redirectAllowed();
}

void Downloader::onReadyRead()
{
    if (!m_reply)
        return;
    if (!statusOk()) {
        fail(QStringLiteral("HTTP status %1").arg(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = length.isValid() ? length.toLongLong() : -1;
    if (!m_toFile) {
        // A Content-Length above the limit fails before anything is read; without the header total
        // is -1 and only the bytes held plus those waiting are checked. Example: limit 1000, 800
        // held, 300 waiting gives 1100, which fails.
        if (total > m_max || m_reply->bytesAvailable() + m_data.size() > m_max) {
            fail(QStringLiteral("more than %1 bytes").arg(m_max));
            return;
        }
        m_data += m_reply->readAll();
        m_received = m_data.size();
    } else {
        if (!drain())
            return;
        // Restarted only after a piece has been written, so in file mode the timer measures
        // silence, not the whole transfer.
        m_timer->start(g_idle);
    }
    Q_EMIT progress(m_received, total);
}

// Writes and hashes one piece of what has arrived; the rest follows from the event loop, so the
// thread is never held for more than one piece however much is waiting.
bool Downloader::drain()
{
    if (m_reply->bytesAvailable() <= 0)
        return true;
    const QByteArray piece = m_reply->read(kPiece);
    if (m_file->write(piece) != piece.size()) {
        fail(QStringLiteral("write: ") + m_file->errorString());
        return false;
    }
    m_md5->addData(piece);
    if (m_sha256)
        m_sha256->addData(piece);
    m_received += piece.size();
    // At most one drain is queued at a time; for example, 600 KiB waiting are written as 256, 256
    // and 88 KiB over three events.
    if (m_reply->bytesAvailable() > 0 && !m_drainQueued) {
        m_drainQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_drainQueued = false;
            if (!m_reply || !m_toFile || !m_file)
                return;
            onReadyRead();
            // Once the reply has finished no readyRead comes, so the piece that empties its buffer
            // completes the transfer here.
            if (m_reply && m_replyFinished && m_reply->bytesAvailable() <= 0)
                complete();
        }, Qt::QueuedConnection);
    }
    return true;
}

void Downloader::onFinished()
{
    if (!m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(m_reply->errorString());
        return;
    }
    if (!statusOk()) {
        fail(QStringLiteral("HTTP status %1").arg(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
        return;
    }
    // Takes what arrived since the last readyRead; this can fail and clear m_reply, hence the
    // check below.
    onReadyRead();
    if (!m_reply)
        return;
    // What is still waiting is written a piece per event; the last piece completes the transfer.
    m_replyFinished = true;
    if (m_toFile && m_reply->bytesAvailable() > 0)
        return;
    complete();
}

void Downloader::complete()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // A body shorter or longer than the announced Content-Length fails even after a clean finish;
    // without the header any size is accepted.
    if (length.isValid() && length.toLongLong() != m_received) {
        fail(QStringLiteral("cut after %1 of %2 bytes").arg(m_received).arg(length.toLongLong()));
        return;
    }
    m_timer->stop();
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!m_toFile) {
        // Moved out, so m_data is already empty when the signal's handlers run.
        const QByteArray data = std::exchange(m_data, {});
        Q_EMIT doneStream(data);
        return;
    }
    const bool flushed = m_file->flush();
    m_file->close();
    // A failure here still has m_file set, so the cleanup inside fail removes the .part.
    if (!flushed || m_file->error() != QFileDevice::NoError) {
        fail(QStringLiteral("write: ") + m_file->errorString());
        return;
    }
    // Released before the signal, so a later cleanup or abort no longer deletes the finished
    // .part; m_target is kept, so partFile() still names it.
    m_file.reset();
    Q_EMIT doneFile(partFile(), m_received, m_md5->result().toHex(), m_sha256 ? m_sha256->result().toHex() : QByteArray());
}

void Downloader::fail(const QString &why)
{
    m_error = why;
    qCWarning(lcDownload) << m_url.toString() << why;
    cleanup();
    // Emitted last, so handlers see busy() false and may start a new transfer.
    Q_EMIT failed(why);
}

void Downloader::abort()
{
    cleanup();
}

void Downloader::cleanup()
{
    m_timer->stop();
    if (m_reply) {
        // Disconnecting first keeps the reply's later finished or readyRead from reaching a
        // transfer that has already ended.
        m_reply->disconnect(this);
        m_reply->deleteLater();  // releasing a reply drops its connection
        m_reply = nullptr;
    }
    if (m_file) {
        m_file->close();
        m_file->remove();
        m_file.reset();
    }
    m_data.clear();
}

}
