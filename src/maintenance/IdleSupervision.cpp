/*
 * Runs a five-minute timer that keeps a server connection alive and counts idle ticks; the data
 * module's idleCounterReset and idleCounterSet signals set the counter from outside. The first
 * four ticks only send NOPA_SLI. The fifth pings, beeps and shows a warning box. A tick that finds
 * the counter above 4 calls endForIdleness, which stores the data, closes the bank and ends the
 * program. m_ended, set there, makes any later tick do nothing, and only start clears it.
 */
#include "IdleSupervision.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcIdle, "pytalnik.idle")

namespace pyt::maintenance {

IdleSupervision::IdleSupervision(bank::TFrData &data, IdleHost &host, QObject *parent)
    : QObject(parent), m_data(data), m_host(host), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("TimerIPConnect"));
    m_timer->setInterval(kInterval);
    connect(m_timer, &QTimer::timeout, this, &IdleSupervision::tick);
    connect(&data, &bank::TFrData::idleCounterReset, this, &IdleSupervision::reset);
    connect(&data, &bank::TFrData::idleCounterSet, this, &IdleSupervision::setCounter);
}

void IdleSupervision::start()
{
    m_counter = 0;
    m_ended = false;
    // Resetting both fields lets a supervision that has already ended run again on the next server
    // bank.
    m_timer->start(kInterval);
}

void IdleSupervision::stop()
{
    m_timer->stop();
}

bool IdleSupervision::keepAlive()
{
    bank::BankDatabase &db = m_data.database();
    // Without a connection nothing is sent and the result is false.
    if (!db.connected())
        return false;
    try {
        fb::Transaction tr(db.attachment());
        fb::Statement st(tr, QStringLiteral("EXECUTE PROCEDURE NOPA_SLI"));
        st.execute();
        if (tr.isActive())
            tr.commitRetaining();
        tr.commit();
        return true;
    } catch (const fb::Error &e) {
        // Failures are only logged, and tick ignores the result either way.
        qCWarning(lcIdle, "The keep-alive NOPA_SLI failed: %s", qPrintable(e.text()));
        return false;
    }
}

void IdleSupervision::tick()
{
    if (m_ended)
        return;
    if (m_counter < 4) {
        ++m_counter;
        keepAlive();
        return;
    }
    if (m_counter == 4) {
        keepAlive();
        m_host.beep();
        m_counter = 5;
        // The timer keeps running while the box is open: left unanswered, the next tick ends the
        // program from inside it.
        Message m;
        m.caption = Prompter::sectionCaption();
        m.text = QString::fromUtf8(idlemsg::kWarning);
        m.icon = Icon::Warning;
        m.buttons = Ok;
        m.defaultButton = Ok;
        m.stayOnTop = true;
        const Button b = Prompter::current().show(m);
        // Pressing OK resets the count, so the next warning comes five ticks later; if the end
        // already ran while the box was open, m_ended stops the reset.
        if (b == Ok && !m_ended)
            m_counter = 0;
        return;
    }
    // Reached when the counter is above 4, after the warning or through setCounter.
    endForIdleness();
}

void IdleSupervision::endForIdleness()
{
    // m_ended is set first, so a tick delivered during the storing or processEvents returns at
    // once.
    m_ended = true;
    m_timer->stop();
    try {
        bank::QuietStore quiet(m_data.switches());
        m_data.switches().setApplyingOtherUsersChange(true);
        // The guard clears the flag even when posting or committing throws.
        const ScopeGuard applied([this] { m_data.switches().setApplyingOtherUsersChange(false); });
        if (m_data.QueryZB->editing())
            m_data.QueryZB->post();
        if (m_data.database().inTransaction())
            m_data.database().commit();
        m_data.ZamknijBazy();
    } catch (const std::exception &e) {
        // A failed store is only logged; disconnecting and ending the program still follow.
        qCWarning(lcIdle, "Storing before the idle end failed: %s", e.what());
    }
    m_data.stopEvents();
    // The connection goes with the program; its row of connected users goes with it.
    m_data.database().disconnect();
    // Pending events are delivered before the host ends the program.
    QCoreApplication::processEvents();
    m_host.endProgram();
}

}
