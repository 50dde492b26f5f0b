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
    char buf[2048];
    detail::util()->formatStatus(buf, sizeof buf, st);
    // Messages carry object names and values in the connection's code page.
    return pyt::fromAnsi(QByteArrayView(buf, qstrnlen(buf, sizeof buf))).trimmed();
}

namespace {
int refuseSignalShutdown(int reason, int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}
}

void leaveSignalsToProgram()
{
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
    const long gds = (v && v[0] == isc_arg_gds) ? long(v[1]) : 0;
    const int sql = v ? int(isc_sqlcode(v)) : 0;
    throw Error(statusText(st), sql, gds);
}

}
}
