/*
 * Runs a small HTTP/1.1 server on the loopback address whose answer for each path comes from a
 * Route looked up under a mutex, so tests may add routes and read request counts from another
 * thread. A connection is handed to accept, which wires readyRead to serve. serve gathers the
 * request head, counts and answers it once, writes the headers and leaves the body to a Sender.
 * The Sender feeds the socket in chunks from bytesWritten and closes it when done unless the route
 * holds it open. The file also holds free helpers that build info files, seeded installer-like
 * bytes and hex digests.
 */
#include "TestHttpServer.h"
#include "TestSupport.h"
#include <QCryptographicHash>
#include <QFile>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {

namespace {

// Reads a file from the test TLS folder and gives an empty array when it cannot be opened.
QByteArray readFile(const QString &name)
{
    QFile f(sourceDir() + QStringLiteral("/tests/support/tls/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the reason phrase for the statuses the tests use; any other status gets the generic word
// "Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

// Sends the body in pieces as the socket takes them, so a large body is never copied whole.
struct Sender : QObject {
    QTcpSocket *socket;
    QByteArray body;
    // The body is sent up to the exclusive offset end, and at is the next offset to write.
    qint64 end, at = 0;
    bool hold;
    Sender(QTcpSocket *s, QByteArray b, qint64 e, bool h) : QObject(s), socket(s), body(std::move(b)), end(e), hold(h)
    {
        connect(s, &QTcpSocket::bytesWritten, this, &Sender::more);
        more();
    }
    void more()
    {
        // Tops the socket buffer up to about 1 MiB in 256 KiB chunks, e.g. with 3 MiB to send it
        // writes four chunks and waits for bytesWritten to call again.
        while (at < end && socket->bytesToWrite() < 1024 * 1024) {
            const qint64 n = std::min<qint64>(256 * 1024, end - at);
            socket->write(body.constData() + at, n);
            at += n;
        }
        // With hold set the socket stays open after the last byte, so a client sees a stalled
        // transfer rather than a close.
        if (at >= end && socket->bytesToWrite() == 0 && !hold)
            socket->disconnectFromHost();
    }
};

}

TestHttpServer::TestHttpServer(bool tls, bool inThread) : m_tls(tls)
{
    // The object moves to the worker thread before listening, so the server and its sockets,
    // created with this as parent, live and get their signals there.
    if (inThread) {
        m_thread = new QThread;
        m_thread->start();
        moveToThread(m_thread);
    }
    auto listen = [this] {
        if (m_tls) {
            auto *s = new QSslServer(this);
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.setLocalCertificate(QSslCertificate(readFile(QStringLiteral("server.crt"))));
            c.setPrivateKey(QSslKey(readFile(QStringLiteral("server.key")), QSsl::Rsa));
            c.setPeerVerifyMode(QSslSocket::VerifyNone);
            s->setSslConfiguration(c);
            m_server = s;
        } else {
            m_server = new QTcpServer(this);
        }
        // An https connection is pending only once its handshake is done.
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::accept);
        // On failure m_port stays 0, which is what listening() reports.
        if (m_server->listen(QHostAddress::LocalHost))
            m_port = m_server->serverPort();
    };
    // The blocking call waits for the worker, so the port is known when the constructor returns.
    if (m_thread)
        QMetaObject::invokeMethod(this, listen, Qt::BlockingQueuedConnection);
    else
        listen();
}

TestHttpServer::~TestHttpServer()
{
    if (m_thread) {
        // The server lives in the worker thread, so it is deleted there before that thread stops.
        QMetaObject::invokeMethod(this, [this] { delete m_server; m_server = nullptr; }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port).arg(path);
}

void TestHttpServer::route(const QString &path, const Route &r)
{
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, r);
}

int TestHttpServer::requests(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.value(path);
}

TestHttpServer::Route TestHttpServer::find(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    ++m_requests[path];
    // Every request is counted, routed or not; an unknown path answers 404 with a short fixed
    // body.
    return m_routes.value(path, Route{404, QByteArray("nie ma")});
}

void TestHttpServer::accept()
{
    // The loop drains every pending connection, since a single signal may stand for several.
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        // Data that arrived before readyRead was connected would otherwise not be served until
        // more came.
        if (s->bytesAvailable())
            serve(s);
    }
}

void TestHttpServer::serve(QTcpSocket *s)
{
    // A connection gets one answer; further bytes on it are ignored.
    if (s->property("answered").toBool())
        return;
    // The head gathers across readyRead calls in a dynamic property until the blank line ending
    // the headers arrives.
    QByteArray head = s->property("head").toByteArray() + s->readAll();
    s->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;
    s->setProperty("answered", true);
    // From "GET /a HTTP/1.1" the path is the second word, "/a"; a request line without one gives
    // an empty path.
    const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
    const Route r = find(QString::fromLatin1(first.value(1)));
    if (r.silent)
        return;
    // cutAt caps the bytes sent: a 1000-byte body with cutAt 400 sends 400, with cutAt 5000 all
    // 1000.
    const qint64 end = r.cutAt >= 0 ? std::min<qint64>(r.cutAt, r.body.size()) : r.body.size();
    // Content-Length always gives the full body size, so a cut body reads to the client as a
    // truncated transfer.
    QByteArray h = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n"
        + "Content-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    if (!r.location.isEmpty())
        h += "Location: " + r.location + "\r\n";
    h += "Connection: close\r\n\r\n";
    s->write(h);
    // The Sender is parented to the socket and goes away with it.
    new Sender(s, r.body, end, r.hold);
}

// Changes the process-wide default TLS configuration, so it reaches clients configured after the
// call.
void TestHttpServer::trustTestCa()
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.addCaCertificates(QSslCertificate::fromData(readFile(QStringLiteral("ca.crt"))));
    QSslConfiguration::setDefaultConfiguration(c);
}

// Lines are joined with LF and end with one; an empty list gives a single LF.
QByteArray infoFile(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

QByteArray packageBytes(qint64 size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    // Whole 32-bit words are filled at once and the tail loop covers the last size % 4 bytes, e.g.
    // size 10 fills bytes 0–7 then 8 and 9; the same seed always gives the same bytes.
    rng.fillRange(reinterpret_cast<quint32 *>(b.data()), qsizetype(size / 4));
    for (qint64 i = size / 4 * 4; i < size; ++i)
        b[i] = char(rng.generate() & 0xff);
    return b;
}

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}
