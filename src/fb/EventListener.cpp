/*
 * Listens for Firebird database events on one attachment and turns the server's notices into Qt
 * signals on the listener's thread. listen builds an event parameter block of names with zeroed
 * counts and queues a request. The server calls Shared::eventCallbackFunction on its own thread,
 * which stores the new block and posts deliver to the owner. deliver compares old and new counts,
 * queues the next request with the new block, and emits eventPosted for each name whose count
 * rose. Shared is reference counted and guarded by its mutex because the server may call it after
 * the listener is gone.
 */
#include "EventListener.h"
#include "platform/Ansi.h"
#include "Master.h"
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <cstring>

using namespace Firebird;

namespace fb {

// State the server's thread touches; it outlives the listener while a notice is in flight.
struct EventListener::Shared : public IEventCallbackImpl<EventListener::Shared, ThrowStatusWrapper> {
    QMutex mutex;
    QPointer<EventListener> owner;
    std::vector<unsigned char> result;
    IEvents *events = nullptr;
    // Starts at 1 for the reference held by the listener's shared_ptr, whose deleter calls
    // release.
    std::atomic<int> refs{1};

    void eventCallbackFunction(unsigned length, const unsigned char *data) override
    {
        if (!data || !length)
            return;  // a cancelled or released request
        QPointer<EventListener> target;
        {
            QMutexLocker lock(&mutex);
            result.assign(data, data + length);
            // owner is read under the same lock that stop uses to clear it, so a notice arriving
            // after stop posts nothing.
            target = owner;
        }
        if (target)
            QMetaObject::invokeMethod(target.data(), [target] { if (target) target->deliver(); }, Qt::QueuedConnection);
    }
    void addRef() override { ++refs; }
    int release() override
    {
        if (--refs == 0) {
            delete this;
            return 0;
        }
        return 1;
    }
};

EventListener::EventListener(QObject *parent) : QObject(parent) {}

EventListener::~EventListener()
{
    stop();
}

bool EventListener::isListening() const
{
    return m_shared != nullptr;
}

void EventListener::listen(Attachment &att, const QStringList &names)
{
    stop();
    m_att = &att;
    m_names = names;
    m_epb.clear();
    m_epb.push_back(1);  // EPB_version1
    for (const QString &n : names) {
        const QByteArray b = pyt::toAnsi(n);
        // Each name adds a length byte, the name bytes and a 4-byte count of zero, e.g. "NEW" adds
        // 3, N, E, W, 0, 0, 0, 0.
        m_epb.push_back(static_cast<unsigned char>(b.size()));
        m_epb.insert(m_epb.end(), b.begin(), b.end());
        m_epb.insert(m_epb.end(), 4, 0);
    }
    auto *sh = new Shared;
    sh->owner = this;
    // The deleter calls release instead of delete, so references held for the server keep Shared
    // alive after the listener drops it.
    m_shared = std::shared_ptr<Shared>(sh, [](Shared *s) { s->release(); });
    m_primed = false;
    queue();
}

void EventListener::queue()
{
    // A spent request is released before the next one is queued; releasing may call back at once
    // (with no data), so never under the lock.
    IEvents *old;
    {
        QMutexLocker lock(&m_shared->mutex);
        old = m_shared->events;
        m_shared->events = nullptr;
    }
    if (old)
        old->release();
    detail::run([&](detail::Status *st) {
        IEvents *ev = m_att->raw()->queEvents(st, m_shared.get(), unsigned(m_epb.size()), m_epb.data());
        QMutexLocker lock(&m_shared->mutex);
        m_shared->events = ev;
    });
}

void EventListener::stop()
{
    if (!m_shared)
        return;
    IEvents *ev;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->owner = nullptr;
        ev = m_shared->events;
        m_shared->events = nullptr;
    }
    if (ev) {
        try {
            // Cancelling needs a live attachment; with the attachment closed, the request is only
            // released.
            if (m_att && m_att->isOpen())
                detail::run([&](detail::Status *st) { ev->cancel(st); });
            else
                ev->release();
        } catch (const Error &) {
            ev->release();
        }
    }
    m_shared.reset();
    m_att = nullptr;
}

void EventListener::deliver()
{
    if (!m_shared || !m_att || !m_att->isOpen())
        return;
    std::vector<unsigned char> result;
    {
        QMutexLocker lock(&m_shared->mutex);
        result = m_shared->result;
    }
    // A block whose size differs from m_epb cannot be walked against it and is ignored.
    if (result.size() != m_epb.size())
        return;
    // Walk both blocks: byte 0 is the version, then per name its length, name and 4-byte count.
    std::vector<std::pair<QString, int>> fired;
    size_t p = 1;
    for (const QString &name : m_names) {
        const size_t len = m_epb[p];
        p += 1 + len;
        quint32 before, after;
        memcpy(&before, &m_epb[p], 4);
        memcpy(&after, &result[p], 4);
        // For example, before 5 and after 7 on a primed listener reports the name with count 2;
        // counts that did not rise are skipped.
        if (m_primed && after > before)
            fired.emplace_back(name, int(after - before));
        p += 4;
    }
    // The new counts become the baseline for the next comparison and the block sent with the next
    // request.
    m_epb = result;
    m_primed = true;
    try {
        queue();
    } catch (const Error &) {
        // the connection is gone; nothing more will arrive
    }
    // Signals are emitted only after the new baseline is stored and the next request is queued.
    for (const auto &f : fired)
        Q_EMIT eventPosted(f.first, f.second);
}

}
