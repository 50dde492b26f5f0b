#pragma once
// Answers the modal windows a run opens, in order: each step gets the active modal window and
// drives its controls (types, clicks). A step that leaves the window open is followed by the next
// step on the same window. A window opened with no step left is recorded and closed.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace histtest {

class ModalDriver : public QObject {
public:
    using Step = std::function<void(QWidget *)>;
    ModalDriver()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(5);
    }
    void then(Step s) { m_steps << std::move(s); }
    // Typed helpers: the step runs only on a window of class W.
    template<class W>
    void on(std::function<void(W *)> s)
    {
        then([s, this](QWidget *w) {
            if (auto *typed = qobject_cast<W *>(w))
                s(typed);
            else
                unexpected << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" instead of ")
                        + QString::fromLatin1(W::staticMetaObject.className());
        });
    }
    int pending() const { return int(m_steps.size()); }
    QStringList unexpected;

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (m_steps.isEmpty()) {
            unexpected << QStringLiteral("no step for ") + QString::fromLatin1(w->metaObject()->className());
            w->close();
            return;
        }
        m_steps.takeFirst()(w);
    }
    QTimer m_timer;
    QList<Step> m_steps;
};

}
