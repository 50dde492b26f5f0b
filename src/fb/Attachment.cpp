/*
 * Opens, creates, drops and closes a Firebird attachment and runs transactions on it through the
 * client library's object API. Every library call goes through detail::run, which hands the lambda
 * a status object. Attachment owns the IAttachment pointer, and a Transaction holds the Attachment
 * by reference, so the attachment must outlive each Transaction made from it. create runs CREATE
 * DATABASE, detaches from the new database, then attaches again through open with filled-in
 * params. The generator helpers paste the generator name into SQL text, so they accept only names
 * that isIdentifier passes.
 */
#include "platform/Ansi.h"
#include "Firebird.h"
#include "Master.h"
#include <QFile>
#include <utility>

using namespace Firebird;

namespace fb {

namespace {

// User names, passwords and roles travel as UTF-8, and the parameter block says so: the server
// compares a password with the one an ALTER USER stored, whose literal it turned into UTF-8
// from the connection's code page. Code-page bytes there are refused ("Bad international
// character in tag isc_dpb_password") as soon as a Polish letter is in them.
QByteArray loginBytes(const QString &s)
{
    return s.toUtf8();
}

// Ends an attachment through detach or drop; the handle is given up even when that fails.
template <class End>
void finish(IAttachment *&att, End end)
{
    if (!att)
        return;
    // The member is cleared before the call, so a failing detach or drop still leaves the
    // Attachment closed and a second close does nothing; on failure the interface is released here
    // because nothing will end it later.
    IAttachment *a = std::exchange(att, nullptr);
    try {
        detail::run([&](detail::Status *st) { end(a, st); });
    } catch (const Error &) {
        a->release();
        throw;
    }
}

QString quoted(const QString &s)
{
    // Doubles each single quote and wraps the text in quotes, so O'Brien becomes 'O''Brien' as one
    // SQL string literal.
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}

Attachment::Attachment() = default;

Attachment::~Attachment()
{
    try {
        close();
    } catch (const Error &) {
        // a lost connection cannot be detached cleanly; nothing more to do
    }
}

void Attachment::open(const ConnectParams &params)
{
    // Any earlier attachment is detached first; if that detach throws, the new attach is not
    // attempted.
    close();
    detail::run([&](detail::Status *st) {
        IXpbBuilder *dpb = detail::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        // Guard disposes the builder on every exit from the lambda, including when an insert
        // throws.
        struct Guard { IXpbBuilder *b; ~Guard() { b->dispose(); } } g{dpb};
        // Declares the file name in the block as UTF-8; the name itself comes from
        // QFile::encodeName below.
        dpb->insertTag(st, isc_dpb_utf8_filename);
        if (!params.user.isEmpty())
            dpb->insertString(st, isc_dpb_user_name, loginBytes(params.user).constData());
        if (!params.password.isEmpty())
            dpb->insertString(st, isc_dpb_password, loginBytes(params.password).constData());
        if (!params.role.isEmpty())
            dpb->insertString(st, isc_dpb_sql_role_name, loginBytes(params.role).constData());
        if (!params.charset.isEmpty())
            dpb->insertString(st, isc_dpb_lc_ctype, params.charset.toLatin1().constData());
        // Dialect 3 matches the dialect passed to executeCreateDatabase and execute in this file.
        dpb->insertInt(st, isc_dpb_sql_dialect, 3);
        // A file name travels in the file system's own encoding, not the connection's code page.
        const QByteArray name = QFile::encodeName(params.database);
        m_att = detail::provider()->attachDatabase(st, name.constData(), dpb->getBufferLength(st),
                                                   dpb->getBuffer(st));
    });
    // params are stored only after the attach succeeds; a failed open leaves m_att null and
    // m_params unchanged.
    m_params = params;
}

void Attachment::create(const CreateParams &create, ConnectParams params)
{
    close();
    // The file name keeps the file system's encoding; the rest of the statement is plain ASCII.
    QByteArray fileName = QFile::encodeName(create.database);
    // Quotes in the name are doubled so it stays one SQL literal, e.g. /data/o'k.fdb becomes
    // '/data/o''k.fdb'.
    fileName.replace('\'', "''");
    QString sql;
    if (!create.user.isEmpty())
        sql += QStringLiteral(" USER %1").arg(quoted(create.user));
    if (!create.password.isEmpty())
        sql += QStringLiteral(" PASSWORD %1").arg(quoted(create.password));
    // A page size of zero or less leaves the clause out.
    if (create.pageSize > 0)
        sql += QStringLiteral(" PAGE_SIZE %1").arg(create.pageSize);
    if (!create.defaultCharset.isEmpty())
        sql += QStringLiteral(" default character set %1").arg(create.defaultCharset);
    detail::run([&](detail::Status *st) {
        // The file name bytes are joined as they are, while only the other clauses pass through
        // pyt::toAnsi.
        const QByteArray b = "CREATE DATABASE '" + fileName + "'" + pyt::toAnsi(sql);
        FB_BOOLEAN isCreate = false;
        IAttachment *a = detail::util()->executeCreateDatabase(st, unsigned(b.size()), b.constData(), 3, &isCreate);
        // The attachment returned with the new database is detached at once; the one kept comes
        // from open below.
        if (a)
            a->detach(st);
    });
    // Empty fields are taken from create: create {"/d/x.fdb", "SYSDBA", "pw"} with default params
    // opens /d/x.fdb as SYSDBA with password pw, keeping the WIN1250 charset of params.
    if (params.database.isEmpty())
        params.database = create.database;
    if (params.user.isEmpty())
        params.user = create.user;
    if (params.password.isEmpty())
        params.password = create.password;
    open(params);
}

void Attachment::close()
{
    finish(m_att, [](IAttachment *a, detail::Status *st) { a->detach(st); });
}

void Attachment::drop()
{
    finish(m_att, [](IAttachment *a, detail::Status *st) { a->dropDatabase(st); });
}

void Attachment::executeImmediate(const QString &sql)
{
    // The transaction starts here; if execute throws, the Transaction destructor rolls it back
    // while the attachment is open.
    Transaction tr(*this);
    detail::run([&](detail::Status *st) {
        const QByteArray b = pyt::toAnsi(sql);
        m_att->execute(st, tr.raw(), unsigned(b.size()), b.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    });
    tr.commit();
}

Transaction::Transaction(Attachment &att, bool startNow) : m_att(att)
{
    if (startNow)
        start();
}

// A failing rollback is swallowed; when the attachment is closed, no rollback is tried and the
// interface is only released.
Transaction::~Transaction()
{
    try {
        if (m_tra && m_att.isOpen())
            rollback();
    } catch (const Error &) {
    }
    if (m_tra)
        m_tra->release();
}

void Transaction::start()
{
    // Starting an active transaction does nothing.
    if (m_tra)
        return;
    detail::run([&](detail::Status *st) {
        IXpbBuilder *tpb = detail::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        struct Guard { IXpbBuilder *b; ~Guard() { b->dispose(); } } g{tpb};
        // Read committed with record versions reads the latest committed row version, nowait makes
        // a lock conflict fail at once instead of waiting, and write allows changes.
        tpb->insertTag(st, isc_tpb_read_committed);
        tpb->insertTag(st, isc_tpb_rec_version);
        tpb->insertTag(st, isc_tpb_nowait);
        tpb->insertTag(st, isc_tpb_write);
        m_tra = m_att.raw()->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
    });
}

void Transaction::commit()
{
    if (!m_tra)
        return;
    detail::run([&](detail::Status *st) { m_tra->commit(st); });
    // If commit throws, m_tra stays set, so the destructor still rolls back.
    m_tra = nullptr;
}

void Transaction::commitRetaining()
{
    // The retaining form keeps the same transaction active, so m_tra stays set.
    if (m_tra)
        detail::run([&](detail::Status *st) { m_tra->commitRetaining(st); });
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    // m_tra is cleared first, so after a failing rollback the object is inactive and the
    // destructor does not try again.
    ITransaction *t = m_tra;
    m_tra = nullptr;
    try {
        detail::run([&](detail::Status *st) { t->rollback(st); });
    } catch (const Error &) {
        t->release();
        throw;
    }
}

void Transaction::rollbackRetaining()
{
    if (m_tra)
        detail::run([&](detail::Status *st) { m_tra->rollbackRetaining(st); });
}

bool isIdentifier(const QString &name)
{
    // At most 31 ASCII characters, the first a letter: GEN_1$ passes, while 1GEN and _GEN fail.
    if (name.isEmpty() || name.size() > 31 || !name.at(0).isLetter() || name.at(0).unicode() > 127)
        return false;
    for (QChar c : name)
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')))
            return false;
    return true;
}

qint64 generatorValue(Transaction &tr, const QString &generator, qint64 increment)
{
    if (!isIdentifier(generator))
        throw Error(QStringLiteral("Niepoprawna nazwa generatora: %1").arg(generator));
    // With increment 0, GEN_ID returns the current value; a nonzero increment changes the
    // generator first and returns the new value.
    Statement s(tr, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(increment));
    s.execute();
    s.next();
    return s.value(0).toLongLong();
}

void setGenerator(Transaction &tr, const QString &generator, qint64 value)
{
    if (!isIdentifier(generator))
        throw Error(QStringLiteral("Niepoprawna nazwa generatora: %1").arg(generator));
    Statement s(tr, QStringLiteral("SET GENERATOR %1 TO %2").arg(generator).arg(value));
    s.execute();
}

}
