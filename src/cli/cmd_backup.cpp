// pytalnik-cli backup BANK OUT and restore BACKUP BANK: the program's backup and restore through
// gbak. A failed run leaves no file; a restore never writes over an existing file.
#include "CliCommand.h"
#include "maintenance/BackupRules.h"
#include "maintenance/Backups.h"
#include <QFileInfo>

using namespace pyt;
using namespace pyt::maintenance;

namespace {

const QString kBackupUsage = QStringLiteral("backup BANK OUT");
const QString kRestoreUsage = QStringLiteral("restore BACKUP BANK");

// Both paths are made absolute before gbak receives them, and the path printed afterwards is the
// absolute one.
QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

int runBackup(const QStringList &args)
{
    // Exit code 2 means wrong usage and 1 a failed backup. The reason given by backupBank is
    // appended to the message.
    if (args.size() != 2) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kBackupUsage);
        return 2;
    }
    QString why;
    if (!backupBank(absolute(args[0]), absolute(args[1]), &why)) {
        cli::err(backupmsg::withReason(backupmsg::BackupFailed, why));
        return 1;
    }
    // This goes through cli::out, so the path reaches standard output only when the command ends
    // without an error message.
    cli::out(backupmsg::BackupSaved + absolute(args[1]) + QLatin1Char('\n'));
    return 0;
}

int runRestore(const QStringList &args)
{
    if (args.size() != 2) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kRestoreUsage);
        return 2;
    }
    QString why;
    if (!restoreBank(absolute(args[0]), absolute(args[1]), &why)) {
        cli::err(backupmsg::withReason(backupmsg::RestoreFailed, why));
        return 1;
    }
    cli::out(backupmsg::RestoreDone + absolute(args[1]) + QLatin1Char('\n'));
    return 0;
}

// Both commands register themselves through the CliCommand constructor during static
// initialisation.
CliCommand backupCmd{QStringLiteral("backup"), kBackupUsage,
                     QStringLiteral("zapisuje kopię bazy (gbak); nieudana kopia nie zostawia pliku"), runBackup};
CliCommand restoreCmd{QStringLiteral("restore"), kRestoreUsage,
                      QStringLiteral("odtwarza bazę z kopii do nowego pliku (istniejący plik nie zostanie nadpisany)"), runRestore};

}
