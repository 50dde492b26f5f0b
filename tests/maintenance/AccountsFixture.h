#pragma once
// A bank on the test server prepared for teachers, and the accounts the tests make on that shared
// server: each name carries this process's number, and every one made is dropped at the end.
#include "../data/DataTestHelpers.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "maintenance/UserAccounts.h"
#include "TestSupport.h"
#include <QHash>
#include <QProcess>

namespace accounts {

// pytalnik-cli with input on standard input (then closed) and variables added to its environment.
inline testsupport::CliRun runCli(const QStringList &args, const QByteArray &input, const QHash<QString, QString> &environment)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("PYTALNIK_PASSWORD"));
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.start(testsupport::binDir() + QStringLiteral("/pytalnik-cli"), args);
    if (p.waitForStarted())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The process number in letters (a name may hold no more than letters, digits, _ and $).
inline QString letters(qint64 n)
{
    QString s;
    for (QChar c : QString::number(n))
        s += QChar(u'A' + (c.unicode() - u'0'));
    return s;
}

inline QString unique(const QString &prefix)
{
    return prefix + letters(QCoreApplication::applicationPid());
}

class Fixture {
public:
    QTemporaryDir dir{datatest::tempTemplate()};
    QString bank;
    QString teacherRole = unique(QStringLiteral("NAUCZ_"));
    QString readerRole = unique(QStringLiteral("CZYT_"));
    QStringList created;  // users to drop at the end

    // The bank with its tables, task 7, the server objects and the two application roles.
    bool setUp()
    {
        if (!dir.isValid())
            return false;
        datatest::isolate(dir);
        bank = datatest::createServerBank(dir, QStringLiteral("nauczyciele.FDB"), {
            QStringLiteral("INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Wybór', 4, 1, 1)"),
            QStringLiteral("INSERT INTO POZIOMY (ID, NAZWA) VALUES (1, '1')"),
            QStringLiteral("INSERT INTO POZIOMY (ID, NAZWA) VALUES (2, '2')"),
            QStringLiteral("INSERT INTO STANDARDY (ID, NAZWA) VALUES (1, 'A')"),
            QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, WAGA, KLUCZ) VALUES (7, 1, 1, 1, 1, 'A')"),
            QStringLiteral("SET GENERATOR IDAUTOZ TO 7"),
        });
        pyt::ScriptedPrompter p;
        pyt::bank::BankSession s = sysdbaSession();
        pyt::bank::BankDatabase db;
        db.connect(bank, s);
        pyt::maintenance::UserAccounts acc(db, s);
        const bool ok = acc.prepareBank(teacherRole, QStringLiteral("SIUD"), true) && acc.prepareBank(readerRole, QStringLiteral("S"), false);
        db.disconnect();
        return ok && p.texts().isEmpty();
    }

    void tearDown()
    {
        if (bank.isEmpty())
            return;
        pyt::bank::BankSession s = sysdbaSession();
        pyt::bank::BankDatabase db;
        try {
            db.connect(bank, s);
        } catch (const fb::Error &) {
            return;
        }
        for (const QString &u : created) {
            try {
                db.attachment().executeImmediate(QStringLiteral("DROP USER ") + pyt::maintenance::delimited(u));
            } catch (const fb::Error &) {
                // removed by the test itself
            }
        }
        db.disconnect();
    }

    pyt::bank::BankSession sysdbaSession(const QString &role = {}) const
    {
        pyt::bank::BankSession s;
        s.CurrentBankName = bank;
        s.NetworkUser = QStringLiteral("SYSDBA");
        s.NetworkPassword = testsupport::server().sysdbaPassword;
        s.NetworkRole = role;
        return s;
    }

    // Runs statements as SYSDBA on the bank.
    void sysdba(const QStringList &statements)
    {
        pyt::bank::BankSession s = sysdbaSession();
        pyt::bank::BankDatabase db;
        db.connect(bank, s);
        // Each on a transaction of its own: an account changes when its transaction ends.
        for (const QString &st : statements)
            db.attachment().executeImmediate(st);
        db.disconnect();
    }
    QVariant sysdbaScalar(const QString &sql)
    {
        pyt::bank::BankSession s = sysdbaSession();
        pyt::bank::BankDatabase db;
        db.connect(bank, s);
        const QVariant v = db.scalar(sql);
        db.disconnect();
        return v;
    }

    // A teacher with the role (none: a user with no role at all).
    QString makeUser(const QString &prefix, const QString &password, const QString &role)
    {
        const QString name = unique(prefix);
        created << name;
        QStringList st{QStringLiteral("CREATE USER ") + name + QStringLiteral(" PASSWORD ") + pyt::maintenance::literal(password)};
        if (!role.isEmpty())
            st << QStringLiteral("GRANT ") + role + QStringLiteral(" TO ") + name;
        sysdba(st);
        return name;
    }
    // An administrator: admin in the security database, RDB$ADMIN in the bank.
    QString makeAdmin(const QString &prefix, const QString &password)
    {
        const QString name = unique(prefix);
        created << name;
        sysdba({QStringLiteral("CREATE USER ") + name + QStringLiteral(" PASSWORD ") + pyt::maintenance::literal(password)
                    + QStringLiteral(" GRANT ADMIN ROLE"),
                QStringLiteral("GRANT RDB$ADMIN TO ") + name});
        return name;
    }

    // A plain connection with these credentials; the server's refusal text, or empty.
    QString logIn(const QString &user, const QString &password, const QString &role = {}) const
    {
        pyt::bank::BankSession s;
        s.NetworkUser = user;
        s.NetworkPassword = password;
        s.NetworkRole = role;
        pyt::bank::BankDatabase db;
        try {
            db.connect(bank, s);
        } catch (const fb::Error &e) {
            return e.text().isEmpty() ? QStringLiteral("?") : e.text();
        }
        db.disconnect();
        return {};
    }

    // The program's way in: checked, statements built, datasets opened. Null when refused.
    std::unique_ptr<pyt::bank::TFrData> open(pyt::bank::BankSession &s, const QString &user, const QString &password,
                                             const QString &role, bool remember = false)
    {
        s.NetworkUser = user;
        s.NetworkPassword = password;
        s.NetworkRole = role;
        s.RememberAsLocal = false;
        auto d = std::make_unique<pyt::bank::TFrData>(s);
        struct Host : pyt::bank::BankHost {
            bool remember = false;
            bool rememberBank() const override { return remember; }
            bool firstRunSample() const override { return false; }
        } host;
        host.remember = remember;
        if (!pyt::bank::ustaw_konfiguracje(d->database(), s, host, bank))
            return nullptr;
        d->InneTabeleSQLupdate();
        d->ZadaniaSQLupdate();
        if (!d->OtworzBazy())
            return nullptr;
        return d;
    }
};

}
