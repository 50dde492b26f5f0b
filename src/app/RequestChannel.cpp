#include "RequestChannel.h"
#include "platform/SingleInstance.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace pyt {

QString requestChannelName(const QString &executableName)
{
    const QString exe = executableName.isEmpty() ? QCoreApplication::applicationFilePath() : executableName;
    // Beside the single-instance marker, so each user's instances find each other and only them.
    QString path = SingleInstance::pathFor(QFileInfo(exe).completeBaseName());
    path.chop(int(QStringLiteral(".lock").size()));
    return path + QStringLiteral(".ddeiserwer");
}

namespace {
const QString kOpenBank = QStringLiteral("OPEN ");
}

QString openBankRequest(const QString &fileName)
{
    return kOpenBank + QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

QString requestedBank(const QString &text)
{
    return text.startsWith(kOpenBank) ? text.mid(kOpenBank.size()) : QString();
}

RequestChannel::RequestChannel(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &RequestChannel::accept);
}

bool RequestChannel::listen(const QString &name)
{
    // A live channel is asked first and never tried: a failed listen removes the socket file,
    // which would cut the running instance off from its callers.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500))
        return false;
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(name))
        return true;
    // A socket left by a crashed instance answers nobody: it is taken over.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

QString RequestChannel::name() const
{
    return m_server->fullServerName();
}

void RequestChannel::accept()
{
    while (QLocalSocket *s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] { take(s); });
        take(s);  // the request may have arrived with the connection
    }
}

void RequestChannel::take(QLocalSocket *s)
{
    // Every complete line is answered at once; the requests are carried out later, from the event
    // loop: showing a task may open a message box whose own loop would otherwise delete the
    // socket under our feet.
    while (s->canReadLine()) {
        const QString text = QString::fromUtf8(s->readLine()).trimmed();
        s->write("ok\n");
        QMetaObject::invokeMethod(this, [this, text] { Q_EMIT poked(text); }, Qt::QueuedConnection);
    }
    s->flush();
}

bool RequestChannel::send(const QString &text, const QString &name, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(timeoutMs))
        return false;
    s.write(text.toUtf8() + '\n');
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    // The instance confirms once it has taken the request.
    const bool taken = s.waitForReadyRead(timeoutMs) && s.readLine().startsWith("ok");
    s.disconnectFromServer();
    return taken;
}

}
