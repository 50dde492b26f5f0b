#pragma once
// Runs a piece of code when the scope ends, however it ends: a flag set for the length of an
// operation, or a scratch statement opened for it, is put back even when the operation throws.
//
//   const bool quiet = switches.savingWithoutAsking();
//   switches.setSavingWithoutAsking(true);
//   const pyt::ScopeGuard restore([&] { switches.setSavingWithoutAsking(quiet); });
//   tasks.post();  // may throw; the flag is restored either way
//
// When the scope is left by an exception, an error of the restoring code itself is dropped: the
// first error is the one the user must see. On a normal exit it reaches the caller.
#include <exception>
#include <utility>

namespace pyt {

template<class F>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(F f) : m_f(std::move(f)), m_unwinding(std::uncaught_exceptions()) {}
    ~ScopeGuard() noexcept(false)
    {
        if (std::uncaught_exceptions() == m_unwinding) {
            m_f();
            return;
        }
        try {
            m_f();
        } catch (...) {
        }
    }
    ScopeGuard(const ScopeGuard &) = delete;
    ScopeGuard &operator=(const ScopeGuard &) = delete;

private:
    F m_f;
    int m_unwinding;
};

}
