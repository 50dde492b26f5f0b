#pragma once
// Database events of one attachment, delivered on the thread that owns the listener (the UI
// thread in the program). The server's first notice after queueing carries only the current
// counts and is not reported.
#include "Firebird.h"
#include <QObject>
#include <QStringList>
#include <memory>

namespace fb {

class EventListener : public QObject {
    Q_OBJECT
public:
    explicit EventListener(QObject *parent = nullptr);
    ~EventListener() override;

    void listen(Attachment &att, const QStringList &names);  // at most 15 names
    void stop();
    bool isListening() const;

Q_SIGNALS:
    void eventPosted(const QString &name, int count);

private:
    void deliver();  // runs on the owner's thread
    void queue();
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    Attachment *m_att = nullptr;
    QStringList m_names;
    std::vector<unsigned char> m_epb;  // counts the server last told us
    bool m_primed = false;
};

}
