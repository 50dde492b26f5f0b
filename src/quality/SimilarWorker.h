#pragma once
// The similar-task search on a thread of its own, for the window: it reads only its own copy of
// the plain texts, reports progress and its result through queued signals, and "Przerwij" (stop)
// ends it within milliseconds.
//
//   auto w = new SimilarWorker(bank, scope, options, this);
//   connect(w, &SimilarWorker::progress, gauge, …);
//   connect(w, &SimilarWorker::finished, this, [](const SimilarResult &r) { … });
//   w->start();   …   w->stop();
#include "SimilarSearch.h"
#include <QObject>
#include <atomic>
#include <memory>

class QThread;

namespace pyt::quality {

class SimilarWorker : public QObject {
    Q_OBJECT
public:
    SimilarWorker(std::shared_ptr<const SearchBank> bank, SearchScope scope, SimilarOptions options,
                  QObject *parent = nullptr);
    ~SimilarWorker() override;  // stops a running search and waits for it

    qint64 progressMaximum() const { return m_search.progressMaximum(); }
    void start();
    void stop();  // any thread
    bool isRunning() const;
    // Waits for the thread to end; true when it has.
    bool wait(int milliseconds);

Q_SIGNALS:
    void progress(qint64 position, qint64 maximum);
    void finished(const pyt::quality::SimilarResult &result);

private:
    std::shared_ptr<const SearchBank> m_bank;
    SimilarSearch m_search;
    std::atomic<bool> m_stop{false};
    QThread *m_thread = nullptr;
};

}
