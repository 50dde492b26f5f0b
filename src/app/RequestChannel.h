#pragma once
// The local request channel through which another program asks the running instance to show a
// task or to open a bank: a local socket named after the executable (in the user's runtime
// folder), one request a line — the task number as text, or openBankRequest(path).
// `pytalnik --show-task N` and `pytalnik BANK.FDB` (a bank opened from the file manager while the
// program runs) are such clients.
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace pyt {

// The socket's name: the executable's file name without extension, in the runtime folder.
QString requestChannelName(const QString &executableName = {});

// The request to open a bank file, and the file it names (empty when the text is no such request).
QString openBankRequest(const QString &fileName);
QString requestedBank(const QString &text);

class RequestChannel : public QObject {
    Q_OBJECT
public:
    explicit RequestChannel(QObject *parent = nullptr);
    // Starts listening; false when the name is taken by a live instance.
    bool listen(const QString &name = requestChannelName());
    QString name() const;

    // Sends one request to the instance listening at name; false when none answers.
    static bool send(const QString &text, const QString &name = requestChannelName(), int timeoutMs = 3000);

Q_SIGNALS:
    // A request has arrived (ddeiserwer poked).
    void poked(const QString &text);

private:
    void accept();
    void take(QLocalSocket *socket);
    QLocalServer *m_server;
};

}
