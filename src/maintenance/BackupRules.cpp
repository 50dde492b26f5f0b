/*
 * Pure naming, numbering, interval and flag rules for bank backups; the only I/O is file checks
 * and one folder listing. Path helpers all build on withoutExtension. numberedFiles lists a
 * folder's base+digits+extension files sorted by number, and nextNumberedName and backupToRotate
 * both read that list, so they agree on which file is newest and which is oldest. beforeRun and
 * afterRun write through the BackupFlags pointers without checking them.
 */
#include "BackupRules.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace pyt::maintenance {

QString backupmsg::withReason(const QString &message, const QString &reason)
{
    return reason.trimmed().isEmpty() ? message : message + QLatin1Char('\n') + reason.trimmed();
}

QString withoutExtension(const QString &path)
{
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    // Only the last dot counts, so "a.b.FDB" becomes "a.b"; dot <= 0 (no dot, or a leading one as
    // in ".cfg") keeps the path whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return path;
    // Cuts from the full path what follows the dot in the file name: "/b/bank.FDB" has name
    // "bank.FDB", dot 4, so 8 - 4 = 4 characters go, giving "/b/bank".
    return path.left(path.size() - (name.size() - dot));
}

QString temporaryCopyName(const QString &bank)
{
    return withoutExtension(bank) + QStringLiteral(".FBK~");
}

QString backupFolder(const QString &bank)
{
    return QFileInfo(bank).dir().filePath(QStringLiteral("Backup"));
}

QString automaticBackupBase(const QString &bank)
{
    return QDir(backupFolder(bank)).filePath(QFileInfo(withoutExtension(bank)).fileName());
}

bool takesPartInNumbering(const QString &path)
{
    const QFileInfo fi(path);
    // Symlinks are left out, so rotation never counts or removes a link; the owner write bit is
    // required beyond isWritable.
    return fi.isFile() && !fi.isSymLink() && !fi.isHidden() && fi.isWritable()
        && (fi.permissions() & QFileDevice::WriteOwner);
}

QList<NumberedFile> numberedFiles(const QString &base, const QString &extension)
{
    const QFileInfo bi(base);
    const QString stem = bi.fileName();
    QList<NumberedFile> found;
    const QDir dir = bi.dir();
    // Hidden and system entries are listed so the per-file check below decides on them; QDir::Name
    // gives the order that stable_sort keeps for equal numbers.
    const QStringList names =
        dir.entryList({stem + QLatin1Char('*') + extension}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (name.size() < stem.size() + extension.size()
            || name.left(stem.size()).compare(stem, Qt::CaseInsensitive) != 0
            || name.right(extension.size()).compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        // The part between stem and extension; an empty middle passes the digit test and gives
        // number 0.
        const QString middle = name.mid(stem.size(), name.size() - stem.size() - extension.size());
        if (!std::all_of(middle.begin(), middle.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;  // another bank's backup: "bankx3.FBK" beside "bank"
        bool ok = true;
        // Digits too many for qint64 fail here and the file is skipped.
        const qint64 n = middle.isEmpty() ? 0 : middle.toLongLong(&ok);
        if (!ok)
            continue;
        const QString path = dir.filePath(name);
        if (!takesPartInNumbering(path))
            continue;
        found.append({path, n});
    }
    // "bank07" and "bank7" both hold 7 and keep their listed name order.
    std::stable_sort(found.begin(), found.end(), [](const NumberedFile &a, const NumberedFile &b) { return a.number < b.number; });
    return found;
}

QString nextNumberedName(const QString &base, const QString &extension, int k)
{
    const QList<NumberedFile> files = numberedFiles(base, extension);
    // With bank, bank3 and bank11 present, m is 11: k = 1 gives base + "12", k = 0 returns
    // bank11's own path; with none, k = 1 gives base + "1".
    const qint64 m = files.isEmpty() ? 0 : files.last().number;
    if (k == 0 && !files.isEmpty())
        return files.last().path;
    return base + QString::number(m + k) + extension;
}

QString backupToRotate(const QString &base, int kept)
{
    const QList<NumberedFile> files = numberedFiles(base, BackupExtension);
    // Removes at most one file per call: with 12 files and kept 11, the lowest-numbered one.
    return files.size() > kept ? files.first().path : QString();
}

std::optional<qint64> intervalFromText(const QString &text)
{
    constexpr qint64 largest = 71582;  // 71582 * 60000 < 2^32 <= 71583 * 60000
    const QString t = text.trimmed();
    bool ok = false;
    qint64 minutes = t.toLongLong(&ok);
    // "99999999999999999999" fails the parse but is all digits, so it becomes largest; a leading
    // "-" gives -1 and refusal; "abc", "" or a lone "+" fall back to 10.
    if (!ok) {
        // Digits too many for a number are still a number, and a very large one.
        const bool digits = !t.isEmpty() && std::all_of(t.begin() + (t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0), t.end(),
                                                        [](QChar c) { return c >= u'0' && c <= u'9'; })
            && t.size() > 1;
        if (!digits)
            minutes = 10;
        else
            minutes = t.startsWith(u'-') ? -1 : largest;
    }
    if (minutes < 0)
        return std::nullopt;
    // "100000" is clamped to 71582, giving 4294920000 ms.
    minutes = std::min(minutes, largest);
    return minutes * 60000;
}

qint64 intervalMinutes(qint64 msecs)
{
    // Truncates: 90000 ms shows as 1.
    return msecs / 60000;
}

qint64 intervalFromSetting(const QString &value)
{
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    // The stored value is milliseconds; negative or unparsable text yields 600000.
    return ok && v >= 0 ? v : DefaultTempCopyDelay;
}

void beforeRun(BackupRun kind, const BackupFlags &flags)
{
    // Cleared before copying, so a change made during the run sets it again and is copied next
    // time.
    if (kind == BackupRun::TemporaryCopy)
        *flags.ChangedSinceTempCopy = false;
}

void afterRun(BackupRun kind, bool succeeded, bool ofCurrentBank, const QString &target, const BackupFlags &flags)
{
    switch (kind) {
    case BackupRun::TemporaryCopy:
        // The copy next to the bank goes at a clean close: it never stands for a backup.
        if (!succeeded)
            *flags.ChangedSinceTempCopy = true;
        break;
    case BackupRun::AutomaticBackup:
    case BackupRun::ManualBackup:
        // A backup of another bank, or one written under a different extension, leaves the flag
        // set.
        if (succeeded && ofCurrentBank && target.endsWith(BackupExtension, Qt::CaseInsensitive))
            *flags.ChangedSinceBackup = false;
        break;
    case BackupRun::Restore:
        break;
    }
}

}
