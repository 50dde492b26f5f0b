/*
 * Wraps one Firebird attachment and one shared transaction that is created lazily. connect builds
 * fresh parameters from the bank name and session. transaction() creates and starts the
 * transaction on first use, and execute, scalar and firstColumn each run one statement on it.
 * disconnect commits active work before closing, falls back to rollback, and swallows driver
 * errors, so it can run before every reconnect and from the destructor. The transaction object is
 * dropped on disconnect, so the next connection gets a new one bound to the new attachment.
 */
#include "BankDatabase.h"
#include "Schema.h"
#include <QRegularExpression>

namespace pyt::bank {

QString clientDatabaseName(const QString &name)
{
    static const QRegularExpression withPort(QStringLiteral("^(\\d+\\.\\d+\\.\\d+\\.\\d+):(\\d+):(.*)$"));
    if (auto m = withPort.match(name); m.hasMatch() && isIPv4Address(m.captured(1)))
        return m.captured(1) + QLatin1Char('/') + m.captured(2) + QLatin1Char(':') + m.captured(3);
    return name;
}

fb::ConnectParams connectParams(const QString &name, const BankSession &s)
{
    const bool server = isServerBankName(name);
    fb::ConnectParams p;
    p.database = clientDatabaseName(name);
    // A local bank always uses SYSDBA and the local password. A server bank uses the session user
    // and password, each falling back on its own when empty.
    p.user = (!server || s.NetworkUser.isEmpty()) ? QStringLiteral("SYSDBA") : s.NetworkUser;
    p.password = (!server || s.NetworkPassword.isEmpty()) ? QString::fromLatin1(kLocalPassword) : s.NetworkPassword;
    p.role = s.NetworkRole;
    p.charset = QStringLiteral("WIN1250");
    return p;
}

BankDatabase::BankDatabase() = default;

BankDatabase::~BankDatabase()
{
    // Keeps any driver error from leaving the destructor.
    try {
        disconnect();
    } catch (const fb::Error &) {
    }
}

void BankDatabase::connect(const QString &name, const BankSession &session)
{
    // The old transaction is bound to the old attachment, so it must be finished and dropped
    // first.
    disconnect();
    m_att.open(connectParams(name, session));
    // The name changes only once open has succeeded.
    m_name = name;
}

void BankDatabase::disconnect()
{
    if (m_tr) {
        try {
            // When the attachment is already closed, the transaction is only discarded, with no
            // commit attempted.
            if (m_tr->isActive() && m_att.isOpen())
                m_tr->commit();
        } catch (const fb::Error &) {
            try { m_tr->rollback(); } catch (const fb::Error &) {}
        }
        // Dropping the object makes transaction() build a new one against the next attachment.
        m_tr.reset();
    }
    try {
        m_att.close();
    } catch (const fb::Error &) {
        // a connection the server already dropped cannot be detached cleanly
    }
}

fb::Transaction &BankDatabase::transaction()
{
    if (!m_att.isOpen())
        throw fb::Error(QStringLiteral("Brak połączenia z bazą danych"));
    // After commit the object stays but is inactive; it is restarted below instead of being
    // recreated.
    if (!m_tr)
        m_tr = std::make_unique<fb::Transaction>(m_att);
    if (!m_tr->isActive())
        m_tr->start();
    return *m_tr;
}

void BankDatabase::commitRetaining()
{
    // Does nothing when no transaction has started, so callers need not check.
    if (inTransaction())
        m_tr->commitRetaining();
}

void BankDatabase::commit()
{
    if (inTransaction())
        m_tr->commit();
}

void BankDatabase::execute(const QStringList &lines)
{
    execute(joinLines(lines));
}

void BankDatabase::execute(const QString &sql)
{
    fb::Statement st(transaction(), sql);
    st.execute();
}

QVariant BankDatabase::scalar(const QString &sql)
{
    fb::Statement st(transaction(), sql);
    st.execute();
    // Only the first row is read. With no rows the result is a null QVariant.
    return st.next() ? st.value(0) : QVariant();
}

QStringList BankDatabase::firstColumn(const QString &sql)
{
    fb::Statement st(transaction(), sql);
    st.execute();
    QStringList r;
    // Values are trimmed, so blank-padded CHAR columns come back as plain text.
    while (st.next())
        r << st.value(0).toString().trimmed();
    return r;
}

}
