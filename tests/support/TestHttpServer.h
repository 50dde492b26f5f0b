#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests and the download benchmark. Each path
// answers as it is told: a status and a body, a body cut short after announcing its full length,
// a redirect, or no answer at all. With tls it speaks https with the certificate in tls/ (signed
// by tls/ca.crt, valid 2020-2120, for 127.0.0.1 and localhost), which a client trusts only after
// trustTestCa().
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QThread;

namespace testsupport {

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Route {
        int status = 200;
        QByteArray body;
        qint64 cutAt = -1;     // bytes of the body sent before the connection is closed
        bool silent = false;   // reads the request and never answers
        QByteArray location;   // a Location header (for redirects)
        bool hold = false;     // after cutAt bytes the connection stays open, silent
    };

    // Listens at once on 127.0.0.1 (a free port); inThread serves from a thread of its own.
    explicit TestHttpServer(bool tls = false, bool inThread = false);
    ~TestHttpServer() override;

    bool listening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString url(const QString &path) const;
    void route(const QString &path, const Route &r);
    int requests(const QString &path) const;

    // The process trusts the test CA from now on (its default TLS configuration).
    static void trustTestCa();

private:
    void accept();
    void serve(QTcpSocket *socket);
    Route find(const QString &path);

    bool m_tls;
    QTcpServer *m_server = nullptr;
    QThread *m_thread = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_requests;
};

// The information file of the update server with the given lines (LF line ends).
QByteArray infoFile(const QStringList &lines);
// Bytes that look like an installer: size bytes from a fixed seed.
QByteArray packageBytes(qint64 size, quint32 seed = 1);
QString md5Hex(const QByteArray &bytes);
QString sha256Hex(const QByteArray &bytes);

}
