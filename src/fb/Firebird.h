#pragma once
// Thin RAII layer over the Firebird object API.
//
//   fb::Attachment att;  att.open({"/data/bank.FDB"});            // embedded engine
//   att.open({"127.0.0.1:/srv/bank.FDB", "ANNA", "secret", "R"});  // server over TCP
//   fb::Transaction tr(att);                                        // read committed, rec_version, nowait
//   fb::Statement st(tr, "select ID, NAZWISKO from AUTORZY where ID > :ID");
//   st.set("ID", 10); st.execute();
//   while (st.next()) qDebug() << st.value(0) << st.value("NAZWISKO");
//   tr.commitRetaining();
//
// Text goes over a WIN1250 connection and is converted to and from QString here. BLOB columns
// are read on demand (blobId + readBlob) or in full by value().
#include "Error.h"
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}

namespace fb {

struct ConnectParams {
    QString database;  // local path (embedded engine) or address:path (server)
    QString user;
    QString password;
    QString role;
    QString charset = QStringLiteral("WIN1250");
};

struct CreateParams {
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    int pageSize = 4096;
    QString defaultCharset = QStringLiteral("win1250");
};

// A BLOB's id as the server gives it; empty when the field is NULL.
struct BlobId {
    quint32 high = 0, low = 0;
    bool null = true;
};

class Transaction;

class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    void open(const ConnectParams &params);
    // Sends "CREATE DATABASE 'name' USER '…' PASSWORD '…' PAGE_SIZE n default character set cs",
    // then attaches with params (user and password taken from create when params leave them empty).
    void create(const CreateParams &create, ConnectParams params = {});
    void close();  // detaches; safe to call twice
    void drop();   // drops the attached database
    bool isOpen() const { return m_att != nullptr; }
    const ConnectParams &params() const { return m_params; }

    // Runs one statement in its own short transaction (DDL, grants).
    void executeImmediate(const QString &sql);

    Firebird::IAttachment *raw() const { return m_att; }

private:
    Firebird::IAttachment *m_att = nullptr;
    ConnectParams m_params;
};

class Transaction {
public:
    explicit Transaction(Attachment &att, bool start = true);
    ~Transaction();  // rolls back when still active
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return m_tra != nullptr; }

    Attachment &attachment() const { return m_att; }
    Firebird::ITransaction *raw() const { return m_tra; }

private:
    Attachment &m_att;
    Firebird::ITransaction *m_tra = nullptr;
};

enum class ColumnKind { Text, Integer, Float, Numeric, Date, Time, Timestamp, Blob, Boolean, Other };

class Statement {
public:
    // Prepares sql; ":NAME" parameters (outside quotes and comments) are bound by name.
    Statement(Transaction &tr, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QStringList &paramNames() const { return m_paramNames; }
    bool hasParam(const QString &name) const;
    // A name used twice in the statement is bound at every place. QByteArray goes into BLOBs
    // as bytes; QString is converted to WIN1250. A null QVariant binds NULL.
    void set(const QString &name, const QVariant &value);
    void set(int index, const QVariant &value);
    void clearParams();

    void execute();  // opens the cursor of a select, or runs anything else
    bool next();     // the next row of an open cursor
    void close();    // closes the cursor
    bool isSelect() const;
    int rowsAffected() const;

    int columnCount() const;
    QString columnName(int i) const;  // alias when given
    int columnIndex(const QString &name) const;  // -1 when missing
    ColumnKind columnKind(int i) const;
    bool isNull(int i) const;
    QVariant value(int i) const;  // BLOBs read in full as QByteArray
    QVariant value(const QString &name) const;
    BlobId blobId(int i) const;

    // Rows the cursor still has; convenient for small lookups.
    std::vector<QVariantList> fetchAll();

private:
    void bindInput();
    Transaction &m_tr;
    struct Impl;
    std::unique_ptr<Impl> d;
    QStringList m_paramNames;
};

QByteArray readBlob(Transaction &tr, const BlobId &id);
BlobId writeBlob(Transaction &tr, QByteArrayView bytes);

// GEN_ID(name, increment). Generator names are checked as identifiers.
qint64 generatorValue(Transaction &tr, const QString &generator, qint64 increment = 0);
void setGenerator(Transaction &tr, const QString &generator, qint64 value);

// True for a plain SQL identifier (letters, digits, _ and $, starting with a letter).
bool isIdentifier(const QString &name);
// Replaces ":NAME" by "?" outside quotes and comments; names in order of appearance.
QString parseNamedParams(const QString &sql, QStringList *names);
// The text of the status vector as the client library formats it.
QString statusText(const void *status);
// The client library shuts every attachment down when the process gets SIGINT or SIGTERM, racing
// whatever the program does about the signal itself. A program that closes in order on those
// signals calls this once: the library then leaves its attachments to that close.
void leaveSignalsToProgram();

}
