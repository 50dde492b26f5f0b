/*
 * Supplies the system clock, made of steady-clock ticks and local milliseconds since midnight, and
 * a fixed clock for repeatable runs. Also supplies the process-wide generator, created at first
 * use with state 0.
 */
#include "Generator.h"
#include <QTime>
#include <chrono>

namespace pyt::testbuild {

Clock Clock::system()
{
    return {[] { return quint64(std::chrono::steady_clock::now().time_since_epoch().count()); },
            [] { return qint32(QTime::currentTime().msecsSinceStartOfDay()); }};
}

Clock Clock::fixed(quint64 counter, qint32 msecsSinceMidnight)
{
    return {[counter] { return counter; }, [msecsSinceMidnight] { return msecsSinceMidnight; }};
}

Generator &processGenerator()
{
    static Generator g;
    return g;
}

}
