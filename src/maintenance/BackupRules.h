#pragma once
// The rules of the backups, without windows: the names of the files (the temporary copy, the
// Backup folder, numbered backups), the next number over a folder, which old backup the
// rotation removes, the interval of the temporary copies, and which run clears which flag.
//
//   nextNumberedName("/b/Backup/bank", ".FBK", 1)   -> "/b/Backup/bank12.FBK" after bank11.FBK
//   intervalFromText("15")                          -> 900000 (ms)
#include <QList>
#include <QString>
#include <optional>

namespace pyt::maintenance {

namespace backupmsg {
inline const QString NoBankFiles = QStringLiteral("Program nie może znaleźć plików bazy danych");
inline const QString TempCopyTitle = QStringLiteral("Automatyczne kopie tymczasowe");
inline const QString TempCopyDone = QStringLiteral("Kopia tymczasowa została wykonana.");
inline const QString CopyProblem = QStringLiteral("Wystąpił problem z wykonaniem kopii!");
inline const QString TempCopyError = QStringLiteral("Program nie mógł utworzyć kopii tymczasowej.");
inline const QString AutoBackupTitle = QStringLiteral("Automatyczny Backup bazy danych");
inline const QString AutoBackupDone = QStringLiteral("Backup został wykonany ");  // + the backup's path
inline const QString BackupFailed = QStringLiteral("Nie udało się wykonać kopii bazy");
inline const QString BackupSaved = QStringLiteral("Backup zapisano:\n");  // + the backup's path
inline const QString RestoreTargetExists =
    QStringLiteral("Plik o tej nazwie już istnieje.\nMusisz wskazać inną nazwę pliku nowej bazy danych!");
inline const QString RestoreFailed = QStringLiteral("Nie udało się odtworzyć bazy z kopii");
inline const QString RestoreDone = QStringLiteral("Baza Pytalnik została utworzona:\n");  // + the new file's path
inline const QString IntervalCaption = QStringLiteral("Pytalnik4");
inline const QString IntervalPrompt = QStringLiteral("Co ile minut program ma wykonywać kopie tymczasowe?");
inline const QString RecoveryQuestion = QStringLiteral(
    "Program odnalazł tymczasową kopię Pytalnik\npozostałą po nieprawidłowym zakończeniu poprzedniej sesji.\n"
    "Czy chcesz spróbować odtworzyć Pytalnik z tej kopii?\nUWAGA!! odpowiedź NIE spowoduję utratę tego pliku!");
// The dialogs.
inline const QString BackupSourceTitle = QStringLiteral("Wskaż bazę do operacji: \"Backup bazy Pytalnik\"");
inline const QString BackupFileTitle = QStringLiteral("Wskaż nazwę pliku kopii \"bazy Pytalnik\"");
inline const QString RestoreSourceTitle = QStringLiteral("Wskaż plik \"Backup\" do operacji: \"Odtworzenie Bazy Pytalnik\"");
inline const QString RestoreTargetTitle = QStringLiteral("Wskaż plik NOWEJ bazy danych do operacji: \"Odtworzenie Bazy Pytalnik\"");
// A message of the list above with the tool's reason on a second line (none when empty).
QString withReason(const QString &message, const QString &reason);
}

inline const QString BackupExtension = QStringLiteral(".FBK");
inline const QString BankExtension = QStringLiteral(".FDB");
inline constexpr qint64 DefaultTempCopyDelay = 600000;  // ms
inline constexpr int BackupsKept = 11;                   // numbered automatic backups left after a close

// B0: the bank's path without its extension.
QString withoutExtension(const QString &path);
// B0 + ".FBK~".
QString temporaryCopyName(const QString &bank);
// The bank's folder + "Backup".
QString backupFolder(const QString &bank);
// The base of the automatic backups: the Backup folder + the bank's file name without extension.
QString automaticBackupBase(const QString &bank);

// A file that takes part in the numbering: a regular file, not hidden, writable.
bool takesPartInNumbering(const QString &path);

struct NumberedFile {
    QString path;
    qint64 number = 0;
};
// The files base + n + extension of base's folder that take part in the numbering, n empty
// (number 0) or all digits; others (bankx3.FBK for the base "bank") are not numbered backups
// of this base. Sorted by number, lowest first.
QList<NumberedFile> numberedFiles(const QString &base, const QString &extension);
// base + (m + k) + extension, m the largest number found (0 when none): k = 1 names a new file;
// k = 0 proposes the newest one, which is the file holding m when there is one.
QString nextNumberedName(const QString &base, const QString &extension, int k);
// The backup the rotation removes once the new one is written: the lowest numbered, when more
// than `kept` are there; empty when none must go.
QString backupToRotate(const QString &base, int kept = BackupsKept);

// The interval box: the typed minutes into milliseconds. Not a number: 10 minutes; 71583 or
// more: 71582 (the largest whose milliseconds fit 32 bits); negative: refused (nullopt).
// 0 stops the timer.
std::optional<qint64> intervalFromText(const QString &text);
// The interval in whole minutes, as the box shows it.
qint64 intervalMinutes(qint64 msecs);
// TMPDelay as stored: not a number gives the default.
qint64 intervalFromSetting(const QString &value);

// The process-wide flags the backups read and write (owned by the process state).
struct BackupFlags {
    bool *ChangedSinceBackup;
    bool *ChangedSinceTempCopy;
    bool *TempCopyDue;
};

enum class BackupRun { TemporaryCopy, AutomaticBackup, ManualBackup, Restore };

// The flags before a run starts: a temporary copy takes the changes seen so far.
void beforeRun(BackupRun kind, const BackupFlags &flags);
// The flags after a run. Only a good backup of the current bank into a ".FBK" clears
// ChangedSinceBackup; a temporary copy that failed leaves its changes still to be copied.
void afterRun(BackupRun kind, bool succeeded, bool ofCurrentBank, const QString &target, const BackupFlags &flags);

}
