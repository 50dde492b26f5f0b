/*
 * Runs the backup tool for temporary copies, automatic and on-demand backups, and restores, around
 * a host that releases and retakes the open bank. Runs inside the program go through
 * withBankReleased, which refuses a second run while one is going, releases the bank, runs the
 * work, and retakes the bank before any exception is rethrown. The timer tick only marks a copy
 * due in TempCopyDue, and KopiaTMP consumes that flag later. File names come from BackupRules,
 * afterRun decides which change flags a run clears, and all messages go through Prompter. The free
 * backupBank and restoreBank do their checks without any host.
 */
#include "Backups.h"
#include "platform/FileFilters.h"
#include "bank/BackupTool.h"
#include "bank/BankSession.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <exception>

namespace pyt::maintenance {

namespace {

const QString CloseButton = QStringLiteral("sp_koniec");
const QString TmpDelaySetting = QStringLiteral("TMPDelay");
const QString IntervalNegative = QStringLiteral("Liczba minut nie może być ujemna.");
const QString TargetIsBank = QStringLiteral("Plik kopii nie może być plikiem bazy danych.");

QString canonical(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist yet, so a target still to be
    // written is compared by its absolute path.
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

}

// ---- the host over the data module ----

bool DataModuleBackupHost::releaseBank(bool closeWindows)
{
    bank::BankDatabase &db = m_data.database();
    const bool connected = db.connected();
    const bool open = m_data.QueryZB->isOpen();
    // The commit happens before windows are asked to close, so it stands even when a window
    // refuses.
    if (connected && db.inTransaction())
        db.commit();
    if (closeWindows && !this->closeWindows())
        return false;
    // The state is recorded only after the windows closed; a refusal leaves the previous values
    // for retakeBank.
    m_wasConnected = connected;
    m_datasetsWereOpen = open;
    // Events stop before the datasets close and the connection drops.
    m_data.stopEvents();
    m_data.ZamknijBazy();
    db.disconnect();
    return true;
}

void DataModuleBackupHost::retakeBank()
{
    // A bank that was not connected before the release is not reconnected.
    if (!m_wasConnected)
        return;
    const bank::BankSession &s = m_data.session();
    m_data.database().connect(s.CurrentBankName, s);
    // Events restart only for a server bank name whose session has the ZU table.
    if (bank::isServerBankName(s.CurrentBankName) && !s.NoZuTable)
        m_data.startEvents();
    if (m_datasetsWereOpen)
        m_data.OtworzBazy();
}

// ---- the operations ----

Backups::Backups(bank::BankSession &session, BackupFlags flags, const bool &automaticBackup, const bool &temporaryCopies,
                 BackupHost &host)
    : m_session(session), m_flags(flags), m_automaticBackup(automaticBackup), m_temporaryCopies(temporaryCopies), m_host(host)
{
}

bool Backups::isLocalBank(const QString &bank) const
{
    // An empty name means no bank; server banks get no local copies or backups.
    return !bank.isEmpty() && !bank::isServerBankName(bank);
}

QString Backups::bankFolder() const
{
    return m_session.CurrentBankName.isEmpty() || !isLocalBank(m_session.CurrentBankName)
        ? QString()
        : QFileInfo(m_session.CurrentBankName).absolutePath();
}

bool Backups::sameFile(const QString &a, const QString &b) const
{
    // Two empty paths never count as the same file.
    return !a.isEmpty() && !b.isEmpty() && canonical(a) == canonical(b);
}

// The bank is taken again on every path, also when fn throws. The window stays responsive while
// the tool runs: a command chosen meanwhile starts no second run.
template <class F>
bool Backups::withBankReleased(bool closeWindows, F fn)
{
    BackupHost &host = m_host;
    // m_running is checked before anything is released, so a command chosen while the tool runs
    // returns false and leaves the bank alone.
    if (m_running || !host.releaseBank(closeWindows))
        return false;
    m_running = true;
    // The guard clears m_running on every exit, the rethrow included.
    auto running = qScopeGuard([this] { m_running = false; });
    std::exception_ptr failure;
    try {
        fn();
    } catch (...) {
        failure = std::current_exception();
    }
    // Retaken before rethrowing, so a failing tool never leaves the bank released.
    host.retakeBank();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

void Backups::temporaryCopyTick()
{
    // m_temporaryCopies is a reference, so switching copies off takes effect at the next tick.
    if (*m_flags.ChangedSinceTempCopy && m_temporaryCopies)
        *m_flags.TempCopyDue = true;
}

void Backups::KopiaTMP()
{
    // The flag is cleared before the local-bank check, so a server bank does not keep a copy due
    // forever.
    if (!*m_flags.TempCopyDue)
        return;
    *m_flags.TempCopyDue = false;
    const QString bank = m_session.CurrentBankName;
    if (!isLocalBank(bank))
        return;
    try {
        m_host.processEvents();
        bool ok = false;
        QString why;
        withBankReleased(false, [&] {
            beforeRun(BackupRun::TemporaryCopy, m_flags);
            ok = bank::backupDatabase(bank, temporaryCopyName(bank), &why);
            afterRun(BackupRun::TemporaryCopy, ok, true, temporaryCopyName(bank), m_flags);
        });
        Prompter::current().balloon({CloseButton, backupmsg::TempCopyTitle,
                                     ok ? backupmsg::TempCopyDone : backupmsg::withReason(backupmsg::CopyProblem, why), 5000});
    } catch (const std::exception &e) {
        *m_flags.ChangedSinceTempCopy = true;
        Prompter::current().error(backupmsg::withReason(backupmsg::TempCopyError, QString::fromUtf8(e.what())));
    }
}

void Backups::closingHousekeeping(const QString &bank)
{
    if (!isLocalBank(bank))
        return;
    bool keepCopy = false;
    // automaticBackup returns empty both on failure and when nothing ran, and either keeps the
    // copy; with no backup due, the copy is removed.
    if (*m_flags.ChangedSinceBackup && m_automaticBackup)
        keepCopy = automaticBackup(bank).isEmpty();
    // The copy is the only fresh one when the backup failed: it stays for the next start.
    const QString copy = temporaryCopyName(bank);
    if (!keepCopy && QFileInfo::exists(copy))
        QFile::remove(copy);
}

QString Backups::automaticBackup(const QString &bank)
{
    // The check is on the session's current bank, not on the bank argument.
    if (m_session.CurrentBankName.isEmpty()) {
        Prompter::current().error(backupmsg::NoBankFiles);
        return {};
    }
    bool ok = false;
    QString why, target;
    try {
        const bool ran = withBankReleased(true, [&] {
            const QString folder = backupFolder(bank);
            // mkpath also succeeds when the folder already exists.
            if (!QDir().mkpath(folder)) {
                why = QStringLiteral("Nie można utworzyć folderu %1.").arg(folder);
                return;
            }
            const QString base = automaticBackupBase(bank);
            target = nextNumberedName(base, BackupExtension, 1);
            ok = bank::backupDatabase(bank, target, &why);
            // The backup counts for the current bank only when both names resolve to the same
            // canonical file.
            afterRun(BackupRun::AutomaticBackup, ok, sameFile(bank, m_session.CurrentBankName), target, m_flags);
            // Only once the new backup is there does the oldest one go.
            if (ok) {
                // With 11 kept, writing the twelfth numbered backup removes the lowest-numbered
                // one.
                const QString old = backupToRotate(base);
                if (!old.isEmpty())
                    QFile::remove(old);
            }
        });
        // When nothing ran, no balloon or message is shown.
        if (!ran)
            return {};
    } catch (const std::exception &e) {
        ok = false;
        why = QString::fromUtf8(e.what());
    }
    const QString text = ok ? backupmsg::AutoBackupDone + QDir::toNativeSeparators(target)
                            : backupmsg::withReason(backupmsg::CopyProblem, why);
    Prompter::current().balloon({CloseButton, backupmsg::AutoBackupTitle, text, 5000});
    if (ok)
        Prompter::current().notice(text);
    else
        Prompter::current().error(text);
    return ok ? target : QString();
}

void Backups::backupOnDemand()
{
    const QString current = m_session.CurrentBankName;
    if (current.isEmpty()) {
        Prompter::current().error(backupmsg::NoBankFiles);
        return;
    }
    FileDialog source;
    source.mode = FileDialog::Open;
    source.caption = backupmsg::BackupSourceTitle;
    source.filter = filters::BackupSource;
    source.folder = bankFolder();
    source.fileName = isLocalBank(current) ? current : QString();
    const QString database = Prompter::current().chooseFile(source);
    if (database.isEmpty())
        return;
    FileDialog file;
    file.mode = FileDialog::Save;
    file.caption = backupmsg::BackupFileTitle;
    file.filter = filters::BackupFile;
    file.folder = bankFolder();
    file.defaultSuffix = QStringLiteral("FBK");
    file.confirmOverwrite = true;
    if (isLocalBank(current))
        file.fileName = nextNumberedName(withoutExtension(current), BackupExtension, 1);
    const QString target = Prompter::current().chooseFile(file);
    if (target.isEmpty())
        return;
    // A backup written over a bank would put the bank's place under a backup file.
    if (sameFile(target, database) || sameFile(target, current)) {
        Prompter::current().error(backupmsg::withReason(backupmsg::BackupFailed, TargetIsBank));
        return;
    }
    bool ok = false;
    QString why;
    const bool ran = withBankReleased(true, [&] {
        ok = bank::backupDatabase(database, target, &why);
        // ChangedSinceBackup can clear only when the chosen source is the open bank.
        afterRun(BackupRun::ManualBackup, ok, sameFile(database, current), target, m_flags);
    });
    if (!ran)
        return;
    if (ok)
        Prompter::current().notice(backupmsg::BackupSaved + QDir::toNativeSeparators(target));
    else
        Prompter::current().error(backupmsg::withReason(backupmsg::BackupFailed, why));
}

void Backups::restoreOnDemand()
{
    FileDialog source;
    source.mode = FileDialog::Open;
    source.caption = backupmsg::RestoreSourceTitle;
    source.filter = filters::RestoreSource;
    source.folder = bankFolder();
    if (isLocalBank(m_session.CurrentBankName))
        source.fileName = nextNumberedName(withoutExtension(m_session.CurrentBankName), BackupExtension, 0);
    const QString backup = Prompter::current().chooseFile(source);
    if (backup.isEmpty())
        return;
    restoreProper(backup);
}

void Backups::restoreProper(const QString &backupFile)
{
    const QString current = m_session.CurrentBankName;
    FileDialog d;
    d.mode = FileDialog::Save;
    d.caption = backupmsg::RestoreTargetTitle;
    d.filter = filters::RestoreTarget;
    d.folder = bankFolder();
    d.defaultSuffix = QStringLiteral("FDB");
    d.confirmOverwrite = true;
    if (isLocalBank(current))
        d.fileName = nextNumberedName(withoutExtension(current), BankExtension, 1);
    QString target = Prompter::current().chooseFile(d);
    // Never over an existing file, the open bank least of all.
    while (!target.isEmpty() && QFileInfo::exists(target)) {
        Prompter::current().warning(backupmsg::RestoreTargetExists);
        target = Prompter::current().chooseFile(d);
    }
    if (target.isEmpty())
        return;
    bool ok = false;
    QString why;
    auto run = [&] { ok = restoreBank(backupFile, target, &why); };
    // Without an open bank there is no host work and m_running is not set.
    if (current.isEmpty())
        run();  // no bank is open: nothing to let go of
    else if (!withBankReleased(true, run))
        return;
    if (ok)
        Prompter::current().notice(backupmsg::RestoreDone + QDir::toNativeSeparators(target));
    else
        Prompter::current().error(backupmsg::withReason(backupmsg::RestoreFailed, why));
}

void Backups::offerTempCopyRecovery(const QString &bank)
{
    if (!isLocalBank(bank))
        return;
    const QString copy = temporaryCopyName(bank);
    if (!QFileInfo::exists(copy))
        return;
    // Yes is the default button.
    const Message m{Prompter::sectionCaption(), backupmsg::RecoveryQuestion, Icon::Warning, Yes | No, Yes, true};
    if (Prompter::current().show(m) == Yes)
        restoreProper(copy);
}

void Backups::changeInterval()
{
    const QString stored = SettingsStore::read(TmpDelaySetting);
    // An empty setting and an unparsable one both give 600000 ms, shown as 10 minutes.
    const qint64 ms = stored.isEmpty() ? DefaultTempCopyDelay : intervalFromSetting(stored);
    const auto typed = Prompter::current().input(backupmsg::IntervalCaption, backupmsg::IntervalPrompt,
                                                 QString::number(intervalMinutes(ms)));
    if (!typed)
        return;
    const std::optional<qint64> chosen = intervalFromText(*typed);
    // Refusal comes only from a negative number; other bad text already became 10 minutes.
    if (!chosen) {
        Prompter::current().warning(IntervalNegative);
        return;
    }
    // The timer changes before the setting is written; 0 stops it.
    m_host.setTimerInterval(*chosen);
    SettingsStore::write(TmpDelaySetting, QString::number(*chosen));
}

// ---- the command line ----

bool backupBank(const QString &database, const QString &backupFile, QString *error)
{
    // Compared by canonical path, so a relative and an absolute name of the same bank are both
    // refused.
    if (canonical(database) == canonical(backupFile)) {
        if (error)
            *error = TargetIsBank;
        return false;
    }
    return bank::backupDatabase(database, backupFile, error);
}

bool restoreBank(const QString &backupFile, const QString &database, QString *error)
{
    // An existing database is refused here, and mayReplace also tells the tool not to overwrite.
    if (QFileInfo::exists(database)) {
        if (error)
            *error = QStringLiteral("Plik %1 już istnieje.").arg(database);
        return false;
    }
    bank::BackupToolCall call = bank::restoreCall(backupFile, database);
    call.mayReplace = false;
    return bank::runBackupTool(call, error);
}

}
