/*
 * Manages the server's user accounts and a bank's roles and grants. typedToStored checks and
 * upper-cases the names a user types, and delimited and literal quote names and texts placed into
 * SQL. Each change runs through run on a transaction of its own, followed by commit on the shared
 * transaction so later reads see it. Server refusals (fb::Error) from the helpers reach the
 * command that called them, which shows them through the Prompter and returns a failed result.
 * prepareBank can first replay the shipped server script, which splitScript cuts into statements.
 */
#include "UserAccounts.h"
#include "bank/BankCheck.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

Q_LOGGING_CATEGORY(lcAccounts, "pytalnik.accounts")

namespace pyt::maintenance {

extern const char *const kServerObjectsSql;  // generated from the shipped script

namespace accmsg {
QString noSuchRole(const QString &role)
{
    return QStringLiteral("W tej bazie nie ma roli %1.").arg(role);
}

QString chooseRole(const QStringList &roles)
{
    return QStringLiteral("W tej bazie jest kilka ról (%1): wskaż rolę nowego użytkownika.").arg(roles.join(QStringLiteral(", ")));
}

QString userAdded(const QString &name, const QString &role)
{
    // %1 appears twice, both times as name. The first password is the stored name because addUser
    // sets PASSWORD literal(name).
    return QStringLiteral("Utworzono konto %1 z rolą %2.\nPierwsze hasło tego konta to jego nazwa: %1. "
                          "Zmień je przy pierwszym logowaniu (Plik → Sieć → Zmiana hasła).").arg(name, role);
}

QString removeQuestion(const QString &name)
{
    return QStringLiteral("Czy na pewno chcesz skasować konto: ") + name + QStringLiteral(" ?") + QLatin1Char('\n')
        + QStringLiteral("Ta operacja jest nieodwracalna.");
}
QString resetQuestion(const QString &name, const QString &number)
{
    return QStringLiteral("Nowe hasło dla użytkownika: ") + name + QLatin1Char('\n') + QStringLiteral("zostanie zmienione na:")
        + QLatin1Char('\n') + number;
}
QString resetDone(const QString &number)
{
    return QStringLiteral("Hasło zostało pomyślnie zmienione na :\n") + number + QLatin1Char('\n')
        + QStringLiteral("zapamiętaj je i jak najszybciej zmień.");
}
}

namespace {

// The server's built-in administrator role. applicationRoles leaves it out, and removeUser treats
// a member of it as an administrator.
const QString kAdminRole = QStringLiteral("RDB$ADMIN");

bool asciiLetter(QChar c)
{
    // ASCII only, so isAccountName refuses accented letters that QChar::isLetter would accept.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// A server refusal as the server words it; the statements already run stay done.
void showServerError(const fb::Error &e)
{
    Prompter::current().error(e.text());
}

struct Membership {
    // One role membership of a user, from an RDB$USER_PRIVILEGES row with privilege 'M'. The
    // grantor decides whether a revoke needs GRANTED BY.
    QString user, role, grantor;
};

}

bool isAccountName(const QString &name)
{
    // Example: "Nauczyciel_1" passes; "1abc", "ab-c" and a 32-character name do not. A name that
    // passes can stand unquoted in SQL, and addUser relies on that for CREATE USER and GRANT.
    if (name.isEmpty() || name.size() > 31 || !asciiLetter(name.at(0)))
        return false;
    for (QChar c : name)
        if (!(asciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('$')))
            return false;
    return true;
}

QString delimited(const QString &name)
{
    QString q = name;
    // Inner double quotes are doubled: a"b becomes "a""b". A delimited name keeps its exact case,
    // so it must be the name as stored.
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString literal(const QString &text)
{
    QString q = text;
    // Single quotes are doubled: O'Neil becomes 'O''Neil'. Passwords typed by the user reach SQL
    // text through here.
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString serverObjectsScript()
{
    return QString::fromUtf8(kServerObjectsSql);
}

QStringList splitScript(const QString &script)
{
    // Matches a whole SET TERM line such as "SET TERM ^ ;" and captures the new terminator as
    // group 1.
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Blank and comment lines are dropped only between statements; inside a statement they
        // stay in its text.
        if (current.trimmed().isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))))
            continue;
        if (const auto m = setTerm.match(trimmed); m.hasMatch() && current.trimmed().isEmpty()) {
            // "SET TERM ^ ;" ends with the old terminator; the new one is the first word.
            terminator = m.captured(1);
            continue;
        }
        current += line + QLatin1Char('\n');
        const QString t = current.trimmed();
        // A statement ends when its trimmed text ends in the current terminator, which is cut off:
        // "CREATE TABLE T (A INT);" gives "CREATE TABLE T (A INT)". After "SET TERM ^ ;", a body
        // with inner semicolons runs on until a line ends in "^".
        if (t.endsWith(terminator)) {
            statements << t.left(t.size() - terminator.size()).trimmed();
            current.clear();
        }
    }
    // Text after the last terminator becomes a final statement as it stands.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QString UserAccounts::typedToStored(const QString &typedName)
{
    if (!isAccountName(typedName)) {
        Prompter::current().error(QString::fromUtf8(accmsg::kBadName));
        return {};
    }
    // Upper case is the form in which the server stores an unquoted identifier.
    return typedName.toUpper();
}

void UserAccounts::run(const QString &sql)
{
    // On a transaction of its own, ended at once: the security database takes a change of an
    // account when the transaction ends, and the datasets' shared transaction stays as it is.
    fb::Transaction tr(m_db.attachment());
    fb::Statement st(tr, sql);
    // If execute throws, commit is skipped and the error goes to the caller.
    st.execute();
    tr.commit();
}

void UserAccounts::commit()
{
    // What the shared transaction read is let go, so the next look sees the change.
    if (m_db.inTransaction())
        m_db.commitRetaining();
}

QStringList UserAccounts::list()
{
    // Names are read whole (a cast to a fixed width would fail on a long one) and each once (the
    // attributes of a user would repeat it).
    QStringList names;
    try {
        // The server shows a transaction the accounts as they were when it first looked: each
        // look gets a transaction of its own.
        fb::Transaction tr(m_db.attachment());
        // SEC$ADMIN marks a server administrator. Those accounts, SYSDBA in any case and repeated
        // names are left out, and the rest are sorted. On a server error the message is shown and
        // an empty list is returned, the same result as a server with no such accounts.
        fb::Statement st(tr, QStringLiteral("SELECT U.SEC$USER_NAME, U.SEC$ADMIN FROM SEC$USERS U"));
        st.execute();
        while (st.next()) {
            const QString name = st.value(0).toString().trimmed();
            const bool admin = !st.isNull(1) && st.value(1).toBool();
            if (!admin && name.toUpper() != QLatin1String("SYSDBA") && !names.contains(name))
                names << name;
        }
    } catch (const fb::Error &e) {
        showServerError(e);
        return {};
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool UserAccounts::registered(const QString &storedName)
{
    // Registered on the server, or known to this bank's grants, whatever the case it was written in.
    fb::Transaction tr(m_db.attachment());
    // RDB$DATABASE has a single row, so the query yields at most one row and next() alone gives
    // the answer. Both sides are upper-cased, so the match ignores case.
    fb::Statement st(tr, QStringLiteral(
        "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM SEC$USERS U WHERE UPPER(U.SEC$USER_NAME) = :NAME) "
        "OR EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P WHERE UPPER(P.RDB$USER) = :NAME)"));
    st.set(QStringLiteral("NAME"), storedName.toUpper());
    st.execute();
    return st.next();
}

QStringList UserAccounts::applicationRoles()
{
    // This reads on the shared transaction, unlike the account queries. It returns non-system
    // roles without RDB$ADMIN, sorted by name, so roles.first() is the alphabetically first.
    fb::Statement roles(m_db.transaction(), QStringLiteral(
        "SELECT RDB$ROLE_NAME FROM RDB$ROLES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$ROLE_NAME"));
    roles.execute();
    QStringList names;
    while (roles.next()) {
        const QString role = roles.value(0).toString().trimmed();
        if (role != kAdminRole)
            names << role;
    }
    return names;
}

bool UserAccounts::askNewUser()
{
    const auto name = Prompter::current().input(Prompter::sectionCaption(), QString::fromUtf8(accmsg::kNewUserPrompt),
                                                QString::fromUtf8(accmsg::kProposedName));
    if (!name)
        return false;  // cancelled: nobody is created
    // The name is checked before any query, so a bad name is reported without touching the server.
    if (typedToStored(name->trimmed()).isEmpty())
        return false;
    QString role;
    try {
        const QStringList roles = applicationRoles();
        // With one role, or none, no question is asked: addUser then takes the only role, or
        // reports that there is none.
        if (roles.size() > 1) {
            const auto chosen = Prompter::current().input(Prompter::sectionCaption(),
                                                          QString::fromUtf8(accmsg::kRolePrompt) + QLatin1Char(' ')
                                                              + roles.join(QStringLiteral(", ")),
                                                          roles.first());
            if (!chosen)
                return false;
            role = chosen->trimmed();
        }
    } catch (const fb::Error &e) {
        showServerError(e);
        return false;
    }
    return addUser(name->trimmed(), role);
}

bool UserAccounts::addUser(const QString &typedName, const QString &typedRole)
{
    const QString name = typedToStored(typedName);
    if (name.isEmpty())
        return false;
    QString role;
    if (!typedRole.isEmpty() && (role = typedToStored(typedRole)).isEmpty())
        return false;
    try {
        // A name known to the server or to this bank's grants, in any case, counts as taken.
        if (registered(name)) {
            Prompter::current().error(QString::fromUtf8(accmsg::kDuplicate));
            return false;
        }
        // The role is the one named; a bank with one role needs no name; never a guess among several.
        const QStringList roles = applicationRoles();
        if (roles.isEmpty()) {
            Prompter::current().error(QString::fromUtf8(accmsg::kNoRole));
            return false;
        }
        if (role.isEmpty() && roles.size() > 1) {
            Prompter::current().error(accmsg::chooseRole(roles));
            return false;
        }
        // Example: roles ["R1"] with no typed role give R1. Roles ["R1", "R2"] with no typed role
        // stop at chooseRole's message.
        if (role.isEmpty())
            role = roles.first();
        if (!roles.contains(role)) {
            Prompter::current().error(accmsg::noSuchRole(role));
            return false;
        }
        // applicationRoles read on the shared transaction, which is committed before the account
        // statements run on their own transactions and again after them.
        commit();
        run(QStringLiteral("CREATE USER ") + name + QStringLiteral(" PASSWORD ") + literal(name));
        run(QStringLiteral("GRANT ") + delimited(role) + QStringLiteral(" TO ") + name);
        commit();
    } catch (const fb::Error &e) {
        showServerError(e);
        return false;
    }
    Prompter::current().notice(accmsg::userAdded(name, role));
    return true;
}

bool UserAccounts::removeUser(const QString &name)
{
    if (name.isEmpty()) {
        Prompter::current().error(QString::fromUtf8(accmsg::kNoneSelected));
        return false;
    }
    Message q;
    q.caption = QString::fromUtf8(accmsg::kRemoveCaption);
    q.text = accmsg::removeQuestion(name);
    q.icon = Icon::Warning;
    q.buttons = Yes | No;
    q.defaultButton = No;
    if (Prompter::current().show(q) != Yes)
        return false;
    try {
        // This user's own memberships, each revoked as granted.
        QList<Membership> rows;
        fb::Statement st(m_db.transaction(), QStringLiteral(
            "SELECT u.RDB$USER, u.RDB$RELATION_NAME, u.RDB$GRANTOR FROM RDB$USER_PRIVILEGES u "
            "WHERE u.RDB$PRIVILEGE = 'M' AND u.RDB$USER = :NAME"));
        st.set(QStringLiteral("NAME"), name);
        st.execute();
        // All memberships are read before any change, and the statement is closed before other
        // statements run.
        while (st.next())
            rows.append({st.value(0).toString().trimmed(), st.value(1).toString().trimmed(), st.value(2).toString().trimmed()});
        st.close();
        const QString me = m_s.NetworkUser.toUpper();
        const bool sysdba = me == QLatin1String("SYSDBA");
        // An administrator of this bank, of the server, or SYSDBA itself.
        bool admin = name.toUpper() == QLatin1String("SYSDBA");
        for (const Membership &m : rows)
            admin = admin || m.role == kAdminRole;
        if (!admin) {
            // The server is asked, on a separate transaction, only when the bank shows no admin
            // membership.
            fb::Transaction tr(m_db.attachment());
            fb::Statement sec(tr, QStringLiteral("SELECT 1 FROM SEC$USERS U WHERE U.SEC$USER_NAME = :NAME AND U.SEC$ADMIN"));
            sec.set(QStringLiteral("NAME"), name);
            sec.execute();
            admin = sec.next();
        }
        if (admin) {
            Prompter::current().error(QString::fromUtf8(accmsg::kAdminAccount));
            return false;
        }
        // Every membership is checked before any revoke, so a refusal here changes nothing. SYSDBA
        // may revoke what anyone granted.
        for (const Membership &m : rows)
            if (m.grantor.toUpper() != me && !sysdba) {
                Prompter::current().error(QString::fromUtf8(accmsg::kNoRemoveRight));
                return false;
            }
        for (const Membership &m : rows) {
            QString sql = QStringLiteral("REVOKE ") + delimited(m.role) + QStringLiteral(" FROM ") + delimited(name);
            // GRANTED BY is needed when another user made the grant; past the check above, only
            // SYSDBA reaches that case.
            if (m.grantor.toUpper() != me)
                sql += QStringLiteral(" GRANTED BY ") + delimited(m.grantor);
            run(sql);
        }
        // DROP USER runs only after every revoke has succeeded; an fb::Error from any of them
        // jumps to the handler.
        run(QStringLiteral("DROP USER ") + delimited(name));
        commit();
    } catch (const fb::Error &e) {
        showServerError(e);
        return false;
    }
    return true;
}

std::optional<QString> UserAccounts::resetPassword(const QString &name)
{
    if (name.isEmpty()) {
        Prompter::current().error(QString::fromUtf8(accmsg::kNoneSelected));
        return std::nullopt;
    }
    // From the system's source: a password must not follow from the test versions' seed.
    const QString number = QString::number(QRandomGenerator::system()->bounded(9999));
    Message q;
    q.caption = QString::fromUtf8(accmsg::kResetCaption);
    q.text = accmsg::resetQuestion(name, number);
    q.icon = Icon::Warning;
    q.buttons = Yes | No;
    q.defaultButton = No;
    if (Prompter::current().show(q) != Yes)
        return std::nullopt;
    try {
        // The number is applied only after Yes, and returned only once the change is committed.
        run(QStringLiteral("ALTER USER ") + delimited(name) + QStringLiteral(" PASSWORD ") + literal(number));
        commit();
    } catch (const fb::Error &e) {
        showServerError(e);
        return std::nullopt;
    }
    Prompter::current().notice(accmsg::resetDone(number));
    return number;
}

bool UserAccounts::emptyConnectedUsers()
{
    try {
        // Every row of ZU is deleted; the notice follows only after the commit.
        run(QStringLiteral("DELETE FROM ZU"));
        commit();
    } catch (const fb::Error &e) {
        showServerError(e);
        return false;
    }
    Prompter::current().notice(QString::fromUtf8(accmsg::kZuEmptied));
    return true;
}

PasswordChange UserAccounts::changeOwnPassword(const QString &oldPassword, const QString &newPassword, const QString &repeat)
{
    // The old password is checked against m_s.NetworkPassword before the repeat is checked;
    // neither mismatch reaches the server.
    if (oldPassword != m_s.NetworkPassword) {
        Prompter::current().error(QString::fromUtf8(accmsg::kWrongOld));
        return PasswordChange::WrongOld;
    }
    if (newPassword != repeat) {
        Prompter::current().error(QString::fromUtf8(accmsg::kWrongRepeat));
        return PasswordChange::WrongRepeat;
    }
    try {
        // ALTER CURRENT USER changes the connected account's own password, so no name is needed.
        run(QStringLiteral("ALTER CURRENT USER SET PASSWORD ") + literal(newPassword));
        commit();
    } catch (const fb::Error &e) {
        showServerError(e);
        return PasswordChange::Failed;
    }
    // The next change, and the next connection, need the new one.
    m_s.NetworkPassword = newPassword;
    Prompter::current().notice(QString::fromUtf8(accmsg::kPasswordChanged));
    return PasswordChange::Changed;
}

void UserAccounts::installServerObjects()
{
    for (const QString &st : splitScript(serverObjectsScript())) {
        // A COMMIT line of the script becomes a commit of the shared transaction. Every other
        // statement runs on its own transaction, followed by that commit.
        if (st.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            commit();
            continue;
        }
        try {
            run(st);
            commit();
        } catch (const fb::Error &e) {
            // An object that already exists is kept as it is, not altered, and the script goes on.
            // Any other refusal stops the script and reaches prepareBank.
            if (!e.text().contains(QLatin1String("already exists")))
                throw;
            qCInfo(lcAccounts, "Server object kept: %s", qPrintable(st.section(QLatin1Char('\n'), 0, 0)));
        }
    }
}

bool UserAccounts::prepareBank(const QString &typedRole, const QString &rights, bool serverObjects)
{
    const QString role = typedToStored(typedRole);
    if (role.isEmpty())
        return false;
    static const QHash<QChar, QString> kRights{{QLatin1Char('S'), QStringLiteral("SELECT")}, {QLatin1Char('I'), QStringLiteral("INSERT")},
                                               {QLatin1Char('U'), QStringLiteral("UPDATE")}, {QLatin1Char('D'), QStringLiteral("DELETE")}};
    QStringList granted;
    // The letters S, I, U and D are accepted in any case, each granted once in the order first
    // seen: "sis" gives SELECT, INSERT. Any other character, or no letters at all, is refused
    // before the server is touched.
    for (QChar c : rights.toUpper()) {
        if (!kRights.contains(c)) {
            Prompter::current().error(QString::fromUtf8(accmsg::kBadRights));
            return false;
        }
        if (!granted.contains(kRights.value(c)))
            granted << kRights.value(c);
    }
    if (granted.isEmpty()) {
        Prompter::current().error(QString::fromUtf8(accmsg::kBadRights));
        return false;
    }
    try {
        // A failure in the script stops prepareBank before the role is touched, though script
        // statements already run stay committed.
        if (serverObjects)
            installServerObjects();
        fb::Statement exists(m_db.transaction(), QStringLiteral("SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = :ROLE"));
        exists.set(QStringLiteral("ROLE"), role);
        exists.execute();
        const bool known = exists.next();
        exists.close();
        // A missing role is created and committed before the grants that name it.
        if (!known) {
            run(QStringLiteral("CREATE ROLE ") + role);
            commit();
        }
        const QStringList tables = bank::userTables(m_db);
        for (const bank::Table &t : bank::schemaTables()) {
            // Only schema tables that exist in this bank are granted. A table with a generator
            // also gets USAGE on it, with the generator named in upper case.
            if (!tables.contains(t.name))
                continue;
            run(QStringLiteral("GRANT ") + granted.join(QStringLiteral(", ")) + QStringLiteral(" ON ") + t.name
                + QStringLiteral(" TO ROLE ") + role);
            if (!t.generator.isEmpty())
                run(QStringLiteral("GRANT USAGE ON GENERATOR ") + t.generator.toUpper() + QStringLiteral(" TO ROLE ") + role);
        }
        // The version is read at every opening: without it a teacher cannot even open the bank.
        if (!m_db.firstColumn(QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '")
                              + QLatin1String(bank::kVersionGenerator) + QStringLiteral("'")).isEmpty())
            run(QStringLiteral("GRANT USAGE ON GENERATOR ") + QLatin1String(bank::kVersionGenerator) + QStringLiteral(" TO ROLE ") + role);
        // Emptying ZU is for administrators; teachers read who is connected.
        if (bank::userTables(m_db).contains(QLatin1String("ZU")))
            run(QStringLiteral("GRANT SELECT ON ZU TO ROLE ") + role);
        // NOPA_SLI gets EXECUTE only when the bank has that procedure.
        if (!m_db.firstColumn(QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'NOPA_SLI'")).isEmpty())
            run(QStringLiteral("GRANT EXECUTE ON PROCEDURE NOPA_SLI TO ROLE ") + role);
        // The grants each committed on their own transaction; this last commit lets the shared
        // transaction see them.
        commit();
    } catch (const fb::Error &e) {
        showServerError(e);
        return false;
    }
    return true;
}

}
