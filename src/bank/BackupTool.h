#pragma once
// The database server's backup tool, gbak, run as a child process. The caller closes its own
// connection to the file first: the embedded engine holds a local file exclusively.
//
//   QString why;
//   if (!backupDatabase(bank, bank0 + ".FBK~", &why)) … why holds the tool's own words
//
// A run succeeds only when the tool exits with code 0 and the file it was to write exists;
// the window stays responsive meanwhile (events are processed every 10 ms). The tool reads
// nothing (its standard input is the null device) and writes to a fresh name beside the target,
// which replaces the target only after a good run: a failed run leaves no partial file behind
// and an older file of the target's name untouched.
#include <QString>
#include <QStringList>

namespace pyt::bank {

struct BackupToolCall {
    QString program;     // full path of gbak
    QStringList arguments;
    QString output;      // the file the run must leave behind
    bool mayReplace = true;  // false: an existing file of the output's name fails the run
    QString commandLine() const;  // for messages: program and arguments, file names in double quotes
};

// gbak beside the program first, then on PATH; empty when there is none.
QString gbakPath();

BackupToolCall backupCall(const QString &database, const QString &backupFile);
BackupToolCall restoreCall(const QString &backupFile, const QString &database);

// Runs the call; on failure *error (when given) holds the reason on one line: the tool's own
// error lines, or the program's words when the tool could not run or left no file.
bool runBackupTool(const BackupToolCall &call, QString *error = nullptr);
bool backupDatabase(const QString &database, const QString &backupFile, QString *error = nullptr);
bool restoreDatabase(const QString &database, const QString &backupFile, QString *error = nullptr);

}
