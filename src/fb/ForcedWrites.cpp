/*
 * Sets or clears a database's forced-writes flag by attaching once with a parameter block that
 * carries the flag and any credentials, then detaching straight away. Client-library errors come
 * out as fb::Error through detail::run.
 */
#include "ForcedWrites.h"
#include "Master.h"
#include <QFile>

namespace fb {

using namespace Firebird;

void setForcedWrites(const ConnectParams &params, bool on)
{
    detail::run([&](detail::Status *st) {
        IXpbBuilder *dpb = detail::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        // Disposes the builder on every way out of the lambda, including when an insert or the
        // attach throws.
        struct Guard { IXpbBuilder *b; ~Guard() { b->dispose(); } } g{dpb};
        if (!params.user.isEmpty())
            dpb->insertString(st, isc_dpb_user_name, params.user.toLatin1().constData());
        if (!params.password.isEmpty())
            dpb->insertString(st, isc_dpb_password, params.password.toLatin1().constData());
        dpb->insertInt(st, isc_dpb_force_write, on ? 1 : 0);
        const QByteArray name = QFile::encodeName(params.database);
        IAttachment *att = detail::provider()->attachDatabase(st, name.constData(), dpb->getBufferLength(st), dpb->getBuffer(st));
        att->detach(st);
    });
}

}
