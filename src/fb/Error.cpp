/*
 * Turns failures of the Firebird client library into fb::Error and sorts them by what they mean
 * for the user. raise reads the status vector of a caught FbException, takes its first isc code
 * and its SQL code, and throws Error with the formatted text. failureOf classifies an Error by
 * that code, or by its text when the code matches none of its cases. The master, util and provider
 * interfaces are each fetched once and kept in function-local statics.
 */
#include "Error.h"
#include "Master.h"
#include "platform/Ansi.h"
#include <ibase.h>

namespace fb {

Error::Error(const QString &text, int sqlCode, long gdsCode)
    : std::runtime_error(text.toStdString()), m_text(text), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
{
}

QString statusText(const void *status)
{
    auto *st = static_cast<Firebird::IStatus *>(const_cast<void *>(status));
    // Text longer than the buffer is cut to fit; qstrnlen stops at the buffer end if no terminator
    // is found.
    char buf[2048];
    detail::util()->formatStatus(buf, sizeof buf, st);
    // Messages carry object names and values in the connection's code page.
    return pyt::fromAnsi(QByteArrayView(buf, qstrnlen(buf, sizeof buf))).trimmed();
}

Failure failureOf(const Error &e)
{
    switch (e.gdsCode()) {
    case isc_lock_conflict:
    case isc_deadlock:
    case isc_update_conflict:
        return Failure::Locked;
    case isc_no_priv:
        return Failure::NoPermission;
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_conn_lost:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_bad_db_handle:
        return Failure::ConnectionLost;
    default:
        break;
    }
    // Errors raised by this layer itself carry no code; the client library's words then tell.
    const QString &t = e.text();
    for (const char *lost : {"Error reading data from the connection", "Error writing data to the connection",
                             "connection shutdown", "Connection lost", "connection lost", "network request to host"})
        if (t.contains(QLatin1String(lost)))
            return Failure::ConnectionLost;
    if (t.contains(QLatin1String("no permission for")))
        return Failure::NoPermission;
    if (t.contains(QLatin1String("lock conflict")) || t.contains(QLatin1String("update conflicts with concurrent update")))
        return Failure::Locked;
    return Failure::Other;
}

namespace {
int refuseSignalShutdown(int reason, int, void *)
{
    // With fb_shut_confirmation, a nonzero return declines the shutdown, so only a
    // signal-triggered shutdown is refused and all other reasons proceed.
    return reason == fb_shutrsn_signal ? 1 : 0;
}
}

void leaveSignalsToProgram()
{
    // The static initializer makes the registration run only on the first call, however often this
    // is called.
    static const bool registered = [] {
        ISC_STATUS_ARRAY status = {};
        fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
        return status[1] == 0;
    }();
    (void)registered;
}

namespace detail {

Firebird::IMaster *master()
{
    // Function-local statics are initialized once, thread-safely, on first use; util and provider
    // depend on this master.
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}
Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}
Firebird::IProvider *provider()
{
    static Firebird::IProvider *p = master()->getDispatcher();
    return p;
}

void raise(const Firebird::FbException &e)
{
    Firebird::IStatus *st = e.getStatus();
    const ISC_STATUS *v = st->getErrors();
    // v[0] == isc_arg_gds marks v[1] as the primary error code; without it gdsCode is 0, and
    // failureOf then goes by the text.
    const long gds = (v && v[0] == isc_arg_gds) ? long(v[1]) : 0;
    const int sql = v ? int(isc_sqlcode(v)) : 0;
    throw Error(statusText(st), sql, gds);
}

}
}
