#pragma once
// The idle supervision of a server bank: every five minutes (TimerIPConnect) the connection is
// kept alive with NOPA_SLI and an idle counter grows; any move to another record and every opening
// of the bank start it again from 0. At 4 the user is warned; one tick later the program stores
// what is being edited, closes the bank and ends.
//
//   IdleSupervision idle(data, host);      // follows the data module's idle signals
//   idle.start();                          // a server bank with the table ZU was opened
//   idle.tick();                           // what the timer does; tests call it directly
#include <QObject>

class QTimer;
namespace pyt::bank { class TFrData; }

namespace pyt::maintenance {

namespace idlemsg {
inline const char *const kWarning =
    "Z powodu długiej bezczynności Użytkownika program zostanie za kilka minut zamknięty.\nNaciśnij OK, żeby kontynuować pracę.";
}

// What the supervision asks of the program around it.
class IdleHost {
public:
    virtual ~IdleHost() = default;
    virtual void beep() {}
    // Ends the program without its closing steps (the bank is already stored and closed).
    virtual void endProgram() {}
};

class IdleSupervision : public QObject {
    Q_OBJECT
public:
    static constexpr int kInterval = 300000;
    IdleSupervision(bank::TFrData &data, IdleHost &host, QObject *parent = nullptr);

    QTimer *TimerIPConnect() const { return m_timer; }
    int counter() const { return m_counter; }
    void reset() { m_counter = 0; }
    void setCounter(int value) { m_counter = value; }
    void start();
    void stop();
    bool ended() const { return m_ended; }

    // One tick of the timer.
    void tick();
    // EXECUTE PROCEDURE NOPA_SLI on a transaction of its own; false when it failed (written to
    // the log, never shown).
    bool keepAlive();

private:
    void endForIdleness();
    bank::TFrData &m_data;
    IdleHost &m_host;
    QTimer *m_timer;
    int m_counter = 0;
    bool m_ended = false;
};

}
