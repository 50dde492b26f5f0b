#pragma once
// SIGTERM, SIGINT and SIGHUP as a Qt signal on the thread that created the object, so a logout,
// a shutdown or `kill` closes the program the orderly way instead of cutting it off.
//
//   pyt::TerminationSignals stop;
//   QObject::connect(&stop, &pyt::TerminationSignals::received, &window, [&] { ... });
//
// The handler only writes one byte into a socket pair; the notifier reads it in the event loop.
// One object at a time; the previous handlers come back when it is destroyed.
#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace pyt {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3];
};

}
