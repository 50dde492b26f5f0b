#pragma once
// The data module's switches around a store of the task dataset, read by its before-store handler
// and by the task rules: a store that must not ask (the user has just agreed, or nobody is there
// to answer), and a store forced by another user's change on a server.
//
//   QuietStore quiet(data.switches());  // until the end of the scope, whatever happens
//   tasks.post();
namespace pyt::bank {

class StoreSwitches {
public:
    bool savingWithoutAsking() const { return m_noQuestion; }
    void setSavingWithoutAsking(bool on) { m_noQuestion = on; }
    bool applyingOtherUsersChange() const { return m_applyingOther; }
    void setApplyingOtherUsersChange(bool on) { m_applyingOther = on; }
    // One-shot: the next store attempt is dropped silently (the task editor sets it when it
    // closes, inserts, deletes, or skips a task of an import).
    void suppressNextStore(bool on = true) { m_suppress = on; }
    bool storeSuppressed() const { return m_suppress; }
    bool takeSuppressedStore()
    {
        const bool was = m_suppress;
        m_suppress = false;
        return was;
    }

private:
    bool m_noQuestion = false;
    bool m_applyingOther = false;
    bool m_suppress = false;
};

// Stores without asking for the length of a scope; the previous setting comes back on every exit.
class QuietStore {
public:
    explicit QuietStore(StoreSwitches &s) : m_s(s), m_was(s.savingWithoutAsking()) { s.setSavingWithoutAsking(true); }
    ~QuietStore() { m_s.setSavingWithoutAsking(m_was); }
    QuietStore(const QuietStore &) = delete;
    QuietStore &operator=(const QuietStore &) = delete;

private:
    StoreSwitches &m_s;
    bool m_was;
};

}
