/*
 * Runs one SimilarSearch on a QThread that start() creates. A SignalHost passes the search's
 * progress calls on as the progress signal and reads the shared m_stop flag, which stop() may set
 * from any thread. The result leaves through the finished signal.
 */
#include "SimilarWorker.h"
#include <QThread>

namespace pyt::quality {

namespace {

class SignalHost : public SimilarHost {
public:
    SignalHost(SimilarWorker &w, std::atomic<bool> &stop) : m_w(w), m_stop(stop) {}
    void setProgress(qint64 position, qint64 maximum) override { Q_EMIT m_w.progress(position, maximum); }
    bool stopRequested() override { return m_stop.load(); }

private:
    SimilarWorker &m_w;
    std::atomic<bool> &m_stop;
};

}

SimilarWorker::SimilarWorker(std::shared_ptr<const SearchBank> bank, SearchScope scope, SimilarOptions options, QObject *parent)
    : QObject(parent), m_bank(std::move(bank)), m_search(*m_bank, std::move(scope), options)
{
}

SimilarWorker::~SimilarWorker()
{
    // The flag is set before waiting, so a running search ends within milliseconds and the thread
    // is done with m_search and the bank before they are destroyed.
    stop();
    if (m_thread)
        m_thread->wait();
    delete m_thread;
}

void SimilarWorker::start()
{
    // A worker runs once: the thread object stays after the search ends, so a later start() does
    // nothing.
    if (m_thread)
        return;
    m_thread = QThread::create([this] {
        SignalHost host(*this, m_stop);
        Q_EMIT finished(m_search.run(&host));
    });
    m_thread->start();
}

void SimilarWorker::stop()
{
    m_stop = true;
}

bool SimilarWorker::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

bool SimilarWorker::wait(int milliseconds)
{
    // True at once when start() was never called.
    return !m_thread || m_thread->wait(QDeadlineTimer(milliseconds));
}

}
