// Backup and restore of a large demo bank through gbak, and the whole temporary-copy step as the
// program runs it (let the bank go, copy, connect again, reopen every dataset).
//
//   bench_backup [BANK]    (made with demo-bank --tasks 50000 --history 10 --pictures 200 when missing)
//
// Goal: the backup of the 50 000-task bank within 5 s.
#include "BenchBank.h"
#include "bank/BackupTool.h"
#include "bank/DemoBank.h"
#include "maintenance/BackupRules.h"
#include "maintenance/Backups.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace pyt;
using namespace pyt::bank;

// CPU seconds used by the finished child processes (gbak) so far: on a busy machine the wall
// time says more about the neighbours than about the tool.
static double childCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString bankPath = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                      : QFileInfo(QStringLiteral("bench-backup.FDB")).absoluteFilePath();
    if (!QFile::exists(bankPath)) {
        std::printf("making %s (50000 tasks, 10 history rows each, 200 pictures)...\n", qPrintable(bankPath));
        std::fflush(stdout);
        BankSession s;
        s.NewBankName = bankPath;
        BankDatabase db;
        ScriptedPrompter quiet;
        if (!makeDemoBank(db, s, {50000, 10, 200, 1}))
            return 1;
        db.disconnect();
    }
    std::printf("bank %s: %.1f MB\n", qPrintable(bankPath), QFileInfo(bankPath).size() / 1e6);

    QString why;
    const QString backup = dir.filePath(QStringLiteral("kopia.FBK"));
    QElapsedTimer t;
    double cpu = childCpu();
    t.start();
    if (!backupDatabase(bankPath, backup, &why)) {
        std::printf("backup failed: %s\n", qPrintable(why));
        return 1;
    }
    const qint64 backupMs = t.elapsed();
    std::printf("backup:  %6lld ms, gbak CPU %.2f s (%.1f MB)  goal <= 5000 ms %s\n", backupMs, childCpu() - cpu,
                QFileInfo(backup).size() / 1e6, backupMs <= 5000 ? "met" : "MISSED");
    cpu = childCpu();
    t.restart();
    if (!maintenance::restoreBank(backup, dir.filePath(QStringLiteral("odtworzona.FDB")), &why)) {
        std::printf("restore failed: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("restore: %6lld ms, gbak CPU %.2f s\n", t.elapsed(), childCpu() - cpu);

    // The restored bank holds as many rows in every table, and the same generator values.
    auto census = [](const QString &path) {
        BankDatabase db;
        BankSession s;
        db.connect(path, s);
        QStringList r;
        for (const QString &table : db.firstColumn(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                                                  "where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null order by 1")))
            r << table + QLatin1Char('=') + db.scalar(QStringLiteral("select count(*) from ") + table).toString();
        for (const QString &g : db.firstColumn(QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS "
                                                              "where RDB$SYSTEM_FLAG = 0 order by 1")))
            r << g + QLatin1Char('=') + db.scalar(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(g)).toString();
        db.disconnect();
        return r;
    };
    const QStringList original = census(bankPath), restored = census(dir.filePath(QStringLiteral("odtworzona.FDB")));
    std::printf("rows and generators equal after the restore: %s (%s)\n", original == restored ? "yes" : "NO",
                qPrintable(original.join(QLatin1Char(' '))));
    if (original != restored)
        return 1;

    // The temporary-copy step on the bank held open with every dataset.
    BankSession s;
    TFrData data(s);
    ScriptedPrompter quiet;
    if (!benchbank::open(data, s, qPrintable(bankPath)))
        return 1;
    maintenance::DataModuleBackupHost host(data);
    bool changedSinceBackup = true, changedSinceTempCopy = true, due = true, on = true;
    maintenance::Backups backups(s, {&changedSinceBackup, &changedSinceTempCopy, &due}, on, on, host);
    cpu = childCpu();
    t.restart();
    backups.KopiaTMP();
    const qint64 stepMs = t.elapsed();
    const double stepCpu = childCpu() - cpu;
    const bool ok = quiet.balloons.size() == 1 && quiet.balloons[0].text == maintenance::backupmsg::TempCopyDone
        && data.QueryZB->isOpen();
    std::printf("temporary copy step (let go, copy, connect, reopen): %6lld ms, gbak CPU %.2f s %s\n", stepMs, stepCpu,
                ok ? "" : "FAILED");
    QFile::remove(maintenance::temporaryCopyName(bankPath));
    return ok ? 0 : 1;
}
