#pragma once
// The one connection to the open bank and its one transaction (read committed, rec_version,
// nowait). Work is made durable by commitRetaining; a full commit happens when the bank closes.
#include "BankSession.h"
#include "fb/Firebird.h"
#include <memory>

namespace pyt::bank {

// The connection parameters built afresh before every connection: SYSDBA/vestibule for a local
// bank or when no network user is known, the role when one is set, lc_ctype WIN1250.
fb::ConnectParams connectParams(const QString &name, const BankSession &session);
// "1.2.3.4:3050:/path" (address, port, path) becomes the client library's "1.2.3.4/3050:/path".
QString clientDatabaseName(const QString &name);

inline constexpr char kLocalPassword[] = "vestibule";

class BankDatabase {
public:
    BankDatabase();
    ~BankDatabase();

    void connect(const QString &name, const BankSession &session);
    // Commits what is pending (rolls back when that fails) and detaches; safe when not connected.
    void disconnect();
    bool connected() const { return m_att.isOpen(); }
    const QString &databaseName() const { return m_name; }

    fb::Attachment &attachment() { return m_att; }
    // The shared transaction, started when needed.
    fb::Transaction &transaction();
    bool inTransaction() const { return m_tr && m_tr->isActive(); }
    void commitRetaining();
    void commit();

    // Runs lines joined by line breaks on the shared transaction.
    void execute(const QStringList &lines);
    void execute(const QString &sql);
    // The first column of the first row, or a null value.
    QVariant scalar(const QString &sql);
    QStringList firstColumn(const QString &sql);

private:
    fb::Attachment m_att;
    std::unique_ptr<fb::Transaction> m_tr;
    QString m_name;
};

}
