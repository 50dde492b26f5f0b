/*
 * Turns termination signals into a Qt signal through a socket pair: the handler writes the signal
 * number as one byte, and the notifier reads it in the event loop.
 */
#include "TerminationSignals.h"
#include "fb/Firebird.h"
#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>

namespace pyt {

namespace {
int g_pair[2] = {-1, -1};
constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number)
{
    const char byte = char(number);
    // Only write() runs in the handler, as it is async-signal-safe; its result is ignored because
    // nothing can be done there.
    [[maybe_unused]] const auto written = ::write(g_pair[0], &byte, 1);
}
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // On failure no handler is installed and m_notifier stays null, which the destructor checks
    // before restoring anything.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(g_pair[1], &byte, 1) == 1)
            Q_EMIT received(int(byte));
    });
    fb::leaveSignalsToProgram();
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &sa, &m_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

}
