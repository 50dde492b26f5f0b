#pragma once
// The single-instance marker: a lock file in the user's runtime folder, held for the life of the
// process. A second process finds it taken.
#include <QLockFile>
#include <memory>

namespace pyt {

class SingleInstance {
public:
    // Takes the marker; anotherRunning() tells whether another live process held it already.
    explicit SingleInstance(const QString &name = QStringLiteral("anything_unique"));
    bool anotherRunning() const { return m_another; }
    static QString pathFor(const QString &name);

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_another = false;
};

}
