/*
 * Prepares the program's data folder on the first run, which is detected by the MyDocumentsPath
 * setting being empty. The folder is recorded in the settings before the sample bank is restored,
 * so a later run never repeats this even when the restore failed. The sample bank is restored from
 * a backup shipped beside the program, and its "dane" folder is copied with copyFolder.
 * prepareFirstRun fills a result that tells the caller whether the folder failed, which bank to
 * open and whether a restore happened now.
 */
#include "FirstRun.h"
#include "bank/BackupTool.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace pyt::bank {

bool copyFolder(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    // One failed entry does not stop the walk; ok only records that something failed.
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(src.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            ok = QDir().mkpath(target) && ok;
        } else {
            // QFile::copy does not overwrite an existing file, so the target is removed first.
            QFile::remove(target);
            ok = QFile::copy(path, target) && ok;
        }
    }
    return ok;
}

FirstRunResult prepareFirstRun(BankSession &s)
{
    FirstRunResult r;
    if (!SettingsStore::read(QStringLiteral("MyDocumentsPath")).isEmpty())
        return r;
    const QString section = SettingsStore::mainSection();
    r.message = QStringLiteral("Nie można utworzyć folderu Moje dokumenty\\") + section;
    const QString docs = documentsFolder();
    // Having no documents folder at all is an error the user must see. A folder that cannot be
    // created is only flagged in the result.
    if (docs.isEmpty())
        throw UserError(r.message);
    const QString folder = QDir(docs).filePath(section);
    if (!QDir().mkpath(folder)) {
        r.failed = true;
        return r;
    }
    SettingsStore::write(QStringLiteral("MyDocumentsPath"), QDir::toNativeSeparators(folder));
    const QString sampleFolder = QDir(folder).filePath(QStringLiteral("Przykład"));
    r.sampleBank = QDir(sampleFolder).filePath(QStringLiteral("Przykład.FDB"));
    // An existing sample is reused without being restored again, and restored stays false.
    if (QFileInfo::exists(r.sampleBank))
        return r;
    if (s.NewBankName.isEmpty())
        s.NewBankName = r.sampleBank;
    QDir().mkpath(sampleFolder);
    QString why;
    const QString backup = QDir(shippedFolder()).filePath(QString::fromUtf8(kSampleBackup));
    if (!bank::restoreDatabase(r.sampleBank, backup, &why)) {
        // The check that follows reports the missing bank; the reason is worth showing first.
        Prompter::current().error(QStringLiteral("Nie udało się odtworzyć bazy z kopii") + QLatin1Char('\n') + why);
        // A partly restored file is deleted.
        QFile::remove(r.sampleBank);
    } else {
        r.restored = true;
    }
    QDir().mkpath(QDir(sampleFolder).filePath(QStringLiteral("dane")));
    copyFolder(QDir(shippedFolder()).filePath(QStringLiteral("dane")), QDir(sampleFolder).filePath(QStringLiteral("dane")));
    return r;
}

}
