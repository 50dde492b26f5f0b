#pragma once
// The program's one pseudo-random generator. Every random choice (the random drawing of tasks,
// the interleave, answer orders) draws from the same 32-bit state, so a seed fixes the whole
// sequence:
//
//   Generator &g = processGenerator();
//   g.seed(Ziarno);              // S := the seed's bit pattern
//   int r = g.Random(10);        // 0 … 9
//   g.reseedFromClock();         // S := low 32 bits of the performance counter
//
// The clock is injectable so that tests and the command-line tool can make reseeding repeatable.
#include <QtGlobal>
#include <functional>

namespace pyt::testbuild {

// Where reseeding and a fresh seed get their values from.
struct Clock {
    // The high-resolution counter (only its low 32 bits are used).
    std::function<quint64()> counter;
    // Milliseconds since midnight, local time: the seed a new test starts with.
    std::function<qint32()> msecsSinceMidnight;

    static Clock system();
    // A clock that always gives the same values.
    static Clock fixed(quint64 counter, qint32 msecsSinceMidnight);
};

class Generator {
public:
    static constexpr quint32 kMultiplier = 134775813u;  // 0x08088405

    explicit Generator(quint32 state = 0, Clock clock = Clock::system())
        : m_state(state), m_clock(std::move(clock)) {}

    quint32 state() const { return m_state; }
    void setState(quint32 s) { m_state = s; }
    // S := the seed taken as an unsigned 32-bit pattern (-1 gives 0xFFFFFFFF).
    void seed(qint32 seed) { m_state = quint32(seed); }

    // Advances S and returns floor(S × n / 2^32), which lies in 0 … n − 1 for n ≥ 1.
    int Random(int n)
    {
        m_state = m_state * kMultiplier + 1u;
        if (n <= 0)
            return 0;
        return int((quint64(m_state) * quint64(quint32(n))) >> 32);
    }

    void reseedFromClock() { m_state = quint32(m_clock.counter()); }
    qint32 msecsSinceMidnight() const { return m_clock.msecsSinceMidnight(); }

    const Clock &clock() const { return m_clock; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    quint32 m_state;
    Clock m_clock;
};

// The process-wide generator shared by every random choice of the program.
Generator &processGenerator();

}
