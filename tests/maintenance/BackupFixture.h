#pragma once
// Shared by the backup tests: banks on disk, their checksums, and the backups working on a data
// module the way the program holds a bank (the windows left out).
#include "TestSupport.h"
#include "bank/BankCheck.h"
#include "bank/DemoBank.h"
#include "bank/FData.h"
#include "maintenance/Backups.h"
#include "platform/Prompter.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace backuptest {

struct QuietHost : pyt::bank::BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// A new bank with the shipped lists and `tasks` empty tasks (IDs 7, 8, …).
inline QString makeBank(const QString &path, int tasks = 2)
{
    pyt::bank::BankSession s;
    pyt::bank::TFrData d(s);
    QuietHost host;
    pyt::ScriptedPrompter p;
    if (!pyt::bank::createNewBank(d.database(), s, host, path))
        return {};
    d.database().connect(path, s);
    for (int i = 0; i < tasks; ++i)
        d.database().execute(QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, PRZEST_WAR, WAGA) "
                                            "VALUES (%1, 1, 1, 1, 0, 1)").arg(7 + i));
    d.database().commit();
    d.database().disconnect();
    return path;
}

// A synthetic bank full of rows: a damaged backup of it fails to restore.
inline QString makeDemoBank(const QString &path, int tasks, int pictures = 0)
{
    pyt::bank::BankSession s;
    s.NewBankName = path;
    pyt::bank::BankDatabase db;
    pyt::ScriptedPrompter p;
    pyt::bank::DemoBankOptions o;
    o.tasks = tasks;
    o.historyPerTask = 10;
    o.pictures = pictures;
    if (!pyt::bank::makeDemoBank(db, s, o))
        return {};
    db.disconnect();
    return path;
}

inline QByteArray checksum(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// Every name in a folder, hidden ones included (a scratch file left behind would show here).
inline QStringList namesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The data module with a bank open as the program opens it, and the backups over it.
struct OpenBank {
    pyt::bank::BankSession session;
    pyt::bank::TFrData data{session};
    struct Host : pyt::maintenance::DataModuleBackupHost {
        using DataModuleBackupHost::DataModuleBackupHost;
        QList<qint64> intervals;
        int refusals = 0;  // the windows refuse to close this many times
        bool closeWindows() override { return refusals-- <= 0; }
        void setTimerInterval(qint64 ms) override { intervals << ms; }
    } host{data};
    bool changedSinceBackup = false, changedSinceTempCopy = false, tempCopyDue = false;
    bool automaticBackup = true, temporaryCopies = true;
    pyt::maintenance::Backups backups{session,
                                      {&changedSinceBackup, &changedSinceTempCopy, &tempCopyDue},
                                      automaticBackup, temporaryCopies, host};

    bool open(const QString &path)
    {
        QuietHost h;
        if (!pyt::bank::ustaw_konfiguracje(data.database(), session, h, path))
            return false;
        data.InneTabeleSQLupdate();
        data.ZadaniaSQLupdate();
        return data.OtworzBazy();
    }
    bool holdsBank(const QString &path)
    {
        return data.database().connected() && data.database().databaseName() == path && data.QueryZB->isOpen();
    }
};

// A small tmpfs mounted at dir for the life of the object (options as for mount -o); mounted()
// is false where this system lets no test mount.
struct Tmpfs {
    QString dir;
    bool ok = false;
    Tmpfs(const QString &where, const QString &options) : dir(where)
    {
        QDir().mkpath(dir);
        QProcess p;
        p.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                          QStringLiteral("tmpfs"), dir});
        ok = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool remount(const QString &options)
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,") + options, dir}) == 0;
    }
    ~Tmpfs()
    {
        if (ok)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), dir});
    }
};

}
