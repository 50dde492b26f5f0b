#include "BackupTool.h"
#include "bank/BankDatabase.h"
#include "platform/Paths.h"
#include "platform/ScratchNames.h"
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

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

namespace {

// The tool's own words on why it failed: its error lines (or its last line), on one line.
QString toolReason(const QString &output)
{
    QStringList errors, all;
    for (const QString &raw : output.split(QLatin1Char('\n'))) {
        const QString line = raw.simplified();
        if (line.isEmpty())
            continue;
        all << line;
        if (line.contains(QLatin1String("ERROR"), Qt::CaseInsensitive))
            errors << line;
    }
    if (!errors.isEmpty())
        return errors.join(QLatin1Char(' '));
    return all.isEmpty() ? QString() : all.last();
}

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
    // The tool writes to a fresh name beside the target, which takes the target's place only after
    // a good run: a failed run leaves no half-written file, and an older file of the target's name
    // stays as it was.
    BackupToolCall run = call;
    QString scratch;
    if (!call.output.isEmpty()) {
        removeStaleScratch(call.output, QStringLiteral("tmp"));
        scratch = scratchNameBeside(call.output, QStringLiteral("tmp"));
        const qsizetype at = run.arguments.lastIndexOf(call.output);
        if (at < 0)
            return fail(QStringLiteral("Błędne wywołanie programu gbak."));
        run.arguments[at] = scratch;
    }
    auto removeScratch = qScopeGuard([&] {
        if (!scratch.isEmpty())
            QFile::remove(scratch);
    });
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // On a full disk or a cut backup the tool asks for the name of a next volume; with nothing
    // to read it gives up at once instead of waiting for an answer that never comes.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(run.program, run.arguments);
    if (!p.waitForStarted(10000))
        return fail(QStringLiteral("Nie można uruchomić programu gbak: %1").arg(p.errorString()));
    // The events handled while waiting may themselves notice the tool's end (the process is then
    // no longer running and waitForFinished says false at once), so the state decides, not the wait.
    while (p.state() != QProcess::NotRunning)
        if (!p.waitForFinished(10) && QCoreApplication::instance())
            QCoreApplication::processEvents();
    // The tool's exit code and its output are the only word on whether the copy is good.
    // The tool names the file it wrote to; the user knows it by the target's name.
    QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (!scratch.isEmpty())
        out.replace(scratch, call.output);
    if (p.exitStatus() != QProcess::NormalExit)
        return fail(QStringLiteral("Program gbak został przerwany. %1").arg(toolReason(out)).trimmed());
    if (p.exitCode() != 0) {
        // gbak asks for the next volume when the one it writes has no room left.
        if (!call.output.isEmpty() && out.contains(QLatin1String("Done with volume")))
            return fail(QStringLiteral("Zabrakło miejsca na dysku przy zapisie pliku:\n%1").arg(QDir::toNativeSeparators(call.output)));
        const QString reason = toolReason(out);
        return fail(reason.isEmpty() ? QStringLiteral("Program gbak zakończył pracę z błędem (kod %1).").arg(p.exitCode())
                                     : reason);
    }
    if (scratch.isEmpty())
        return true;
    const QFileInfo fi(scratch);
    if (!fi.exists() || fi.size() == 0)
        return fail(QStringLiteral("Program gbak nie utworzył pliku %1. %2").arg(call.output, toolReason(out)).trimmed());
    // rename() puts the new file in place in one step, replacing an older one of that name;
    // link() puts it there only when the name is free (where a file system has no hard links,
    // the name is checked and the file renamed).
    const QByteArray from = QFile::encodeName(scratch), to = QFile::encodeName(call.output);
    int placed = 0;
    if (call.mayReplace) {
        placed = ::rename(from.constData(), to.constData());
    } else {
        placed = ::link(from.constData(), to.constData());
        if (placed != 0 && errno != EEXIST) {
            if (QFileInfo::exists(call.output))
                errno = EEXIST;
            else
                placed = ::rename(from.constData(), to.constData());
        }
    }
    if (placed != 0)
        return fail(errno == EEXIST ? QStringLiteral("Plik %1 już istnieje.").arg(call.output)
                                    : QStringLiteral("Nie można zapisać pliku %1: %2")
                                          .arg(call.output, QString::fromLocal8Bit(std::strerror(errno))));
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
