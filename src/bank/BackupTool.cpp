#include "BackupTool.h"
#include "bank/BankDatabase.h"
#include "platform/Paths.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace pyt::bank {

namespace {

// A server bank goes through the service manager: the tool then works on the server's files.
void addDatabase(QStringList &args, const QString &database, QString *fileOnServer)
{
    const QString name = bank::clientDatabaseName(database);
    if (bank::isServerBankName(database)) {
        const int colon = name.indexOf(QLatin1Char(':'));
        args << QStringLiteral("-se") << name.left(colon) + QStringLiteral(":service_mgr");
        *fileOnServer = name.mid(colon + 1);
    } else {
        *fileOnServer = database;
    }
}

}

QString BackupToolCall::commandLine() const
{
    QString s = program;
    for (const QString &a : arguments)
        s += QLatin1Char(' ') + (a.startsWith(QLatin1Char('-')) || a == QLatin1String("SYSDBA")
                                         || a == QLatin1String(bank::kLocalPassword)
                                     ? a
                                     : QLatin1Char('"') + a + QLatin1Char('"'));
    return s;
}

QString gbakPath()
{
    const QString beside = QDir(executableFolder()).filePath(QStringLiteral("gbak"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("gbak"));
}

BackupToolCall backupCall(const QString &database, const QString &backupFile)
{
    BackupToolCall c;
    c.program = gbakPath();
    c.arguments = {QStringLiteral("-g"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                   QStringLiteral("-password"), QString::fromLatin1(bank::kLocalPassword)};
    QString db;
    addDatabase(c.arguments, database, &db);
    c.arguments << db << backupFile;
    c.output = bank::isServerBankName(database) ? QString() : backupFile;
    return c;
}

BackupToolCall restoreCall(const QString &backupFile, const QString &database)
{
    BackupToolCall c;
    c.program = gbakPath();
    c.arguments = {QStringLiteral("-C"), QStringLiteral("-rep"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                   QStringLiteral("-password"), QString::fromLatin1(bank::kLocalPassword)};
    QString db;
    addDatabase(c.arguments, database, &db);
    c.arguments << backupFile << db;
    c.output = bank::isServerBankName(database) ? QString() : database;
    return c;
}

bool runBackupTool(const BackupToolCall &call, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (call.program.isEmpty())
        return fail(QStringLiteral("Nie znaleziono programu gbak (obok programu ani w ścieżce PATH)."));
    // The tool's exit code and its output are the only word on whether the copy is good.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    p.start(call.program, call.arguments);
    if (!p.waitForStarted(10000))
        return fail(QStringLiteral("Nie można uruchomić programu gbak: %1").arg(p.errorString()));
    while (!p.waitForFinished(10))
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return fail(QStringLiteral("Program gbak zakończył pracę z błędem (kod %1).\n%2").arg(p.exitCode()).arg(out));
    if (!call.output.isEmpty()) {
        const QFileInfo fi(call.output);
        if (!fi.exists() || fi.size() == 0 || fi.lastModified() < before)
            return fail(QStringLiteral("Program gbak nie utworzył pliku %1.\n%2").arg(call.output, out));
    }
    return true;
}

bool backupDatabase(const QString &database, const QString &backupFile, QString *error)
{
    return runBackupTool(backupCall(database, backupFile), error);
}

bool restoreDatabase(const QString &database, const QString &backupFile, QString *error)
{
    return runBackupTool(restoreCall(backupFile, database), error);
}

}
