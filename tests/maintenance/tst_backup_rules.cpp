// The rules of the backups on small folders: the numbering (which files count, which number
// comes next, what the rotation removes), the names, the interval box, and the flags after
// each kind of run.
#include "maintenance/BackupRules.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pyt::maintenance;

namespace {

// "name" a plain file; "-name" read-only; ".name" hidden by its dot; "name/" a folder.
void makeFiles(const QDir &dir, const QStringList &files)
{
    // Each name is taken by value so that a leading '-' can be stripped below without touching the
    // caller's list. A leading dot needs no step of its own, because the dot stays part of the
    // file name.
    for (QString f : files) {
        // A trailing slash makes a folder. In the row "hidden and read-only ignored", "bank5.FBK/"
        // is a folder named like a backup, and the numbering must not count it.
        if (f.endsWith(QLatin1Char('/'))) {
            dir.mkpath(f);
            continue;
        }
        const bool readOnly = f.startsWith(QLatin1Char('-'));
        if (readOnly)
            f.remove(0, 1);
        QFile file(dir.filePath(f));
        // QVERIFY inside this void helper returns only from the helper. The failure is still
        // recorded against the running test.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is one byte because only the names matter to the numbering and rotation
        // rules.
        file.write("x");
        // The file is closed before its permissions change, so the write completes while it is
        // still writable.
        file.close();
        // Only the owner and group read bits are set and no write bits, so "-bank40.FBK" ends up
        // read-only. The numbering must then skip it, since otherwise it would propose bank41.
        if (readOnly)
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
}

// Builds stem + number + extension for each number from `from` through `to`. For example,
// range("bank", 1, 3) gives bank1.FBK, bank2.FBK and bank3.FBK, and from > to gives an empty list.
QStringList range(const QString &stem, int from, int to, const QString &ext = QStringLiteral(".FBK"))
{
    QStringList r;
    for (int i = from; i <= to; ++i)
        r << stem + QString::number(i) + ext;
    return r;
}

}

class TstBackupRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With k = 1 the proposal is one above the largest number found. With k = 0 it is the newest
    // existing file. The rotated column is checked only for k = 1 rows with the backup extension.
    void numbering_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("rotated");  // what goes after the new one is written; "" none

        QTest::newRow("empty folder") << QStringList() << ".FBK" << 1 << "bank1.FBK" << "";
        QTest::newRow("no number counts 0") << QStringList{"bank.FBK"} << ".FBK" << 1 << "bank1.FBK" << "";
        // The numbers need not be contiguous. With 2, 7 and 03 present, 7 is still the largest, so
        // bank8 comes next.
        QTest::newRow("gaps: the largest counts") << QStringList{"bank2.FBK", "bank7.FBK", "bank03.FBK"} << ".FBK" << 1
                                                  << "bank8.FBK" << "";
        // Once bank12 is written there are twelve numbered backups, and the one with the smallest
        // number, bank1, is picked for removal. The next row ends with eleven, and none goes.
        QTest::newRow("bank1-11: bank12 written, bank1 goes") << range("bank", 1, 11) << ".FBK" << 1 << "bank12.FBK"
                                                             << "bank1.FBK";
        QTest::newRow("bank1-10: all kept") << range("bank", 1, 10) << ".FBK" << 1 << "bank11.FBK" << "";
        // Only bank1 counts, so bank2 is proposed. The read-only bank40, the dotted file and the
        // folder are all skipped.
        QTest::newRow("hidden and read-only ignored")
            << QStringList{"bank1.FBK", "-bank40.FBK", ".bank.FBK", "bank5.FBK/"} << ".FBK" << 1 << "bank2.FBK" << "";
        // The stem must be followed directly by digits. Names like bankx3, bank-1 and "bank 9"
        // belong to no series, so the eleven files bank2 to bank12 plus bank13 make bank2 the one
        // to rotate.
        QTest::newRow("other bank neither counted nor rotated")
            << range("bank", 2, 12) + QStringList{"bankx3.FBK", "bankx1.FBK", "bank-1.FBK", "bank 9.FBK"} << ".FBK" << 1
            << "bank13.FBK" << "bank2.FBK";
        // The newest is chosen by number, not by text. Compared as strings, "bank9" would sort
        // after "bank10".
        QTest::newRow("k = 0 proposes the newest") << QStringList{"bank2.FBK", "bank10.FBK", "bank9.FBK"} << ".FBK" << 0
                                                   << "bank10.FBK" << "";
        // With no numbered file at all, k = 0 proposes the unnumbered file itself.
        QTest::newRow("k = 0 finds bank.FBK") << QStringList{"bank.FBK"} << ".FBK" << 0 << "bank.FBK" << "";
        // Only files with the given extension count. The .FBK files are ignored, bank.FDB counts
        // as 0 and bank2.FDB as 2, so bank3.FDB is proposed.
        QTest::newRow("restore: .FDB") << QStringList{"bank.FDB", "bank1.FBK", "bank4.FBK", "bank2.FDB"} << ".FDB" << 1
                                       << "bank3.FDB" << "";
        // The extension is matched without regard to case, but the proposal is built with the
        // extension as given, in upper case.
        QTest::newRow("lower-case extension counts") << QStringList{"bank5.fbk"} << ".FBK" << 1 << "bank6.FBK" << "";
        // A number too long to fit is not counted, so bank4 stays the largest and bank5 follows.
        QTest::newRow("a number too long to read") << QStringList{"bank99999999999999999999.FBK", "bank4.FBK"} << ".FBK" << 1
                                                   << "bank5.FBK" << "";
    }
    void numbering()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, extension);
        QFETCH(int, k);
        QFETCH(QString, proposed);
        QFETCH(QString, rotated);
        // A fresh temporary folder per row keeps each row's files apart.
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        makeFiles(dir, files);
        const QString base = dir.filePath(QStringLiteral("bank"));
        QCOMPARE(nextNumberedName(base, extension, k), dir.filePath(proposed));
        // Rotation concerns backups only. It is checked for the k = 1 rows with the backup
        // extension, which excludes both the k = 0 lookups and the .FDB restore row.
        if (k == 1 && extension == BackupExtension) {
            // The new backup is written first; only then does the rotation pick the oldest.
            QCOMPARE(backupToRotate(base), QString());
            // The proposed backup is written by the same helper, so it counts as a plain numbered
            // file.
            makeFiles(dir, {proposed});
            QCOMPARE(backupToRotate(base), rotated.isEmpty() ? QString() : dir.filePath(rotated));
        }
    }

    // The temporary copy sits next to the bank with its last extension replaced by .FBK~. The
    // automatic base sits in a Backup subfolder with that extension dropped.
    void names_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("base");
        QTest::newRow("FDB") << "/d/Moje testy/bank.FDB" << "/d/Moje testy/bank.FBK~" << "/d/Moje testy/Backup/bank";
        // Only the last extension is removed, so "fiz.2024" keeps its inner dot.
        QTest::newRow("two dots") << "/d/fiz.2024.FDB" << "/d/fiz.2024.FBK~" << "/d/Backup/fiz.2024";
        QTest::newRow("no extension") << "/d/bank" << "/d/bank.FBK~" << "/d/Backup/bank";
        // A dot in a folder name is not taken as an extension, and the lower-case .fdb is dropped
        // like .FDB.
        QTest::newRow("dot folder") << "/d/.x/bank.fdb" << "/d/.x/bank.FBK~" << "/d/.x/Backup/bank";
    }
    void names()
    {
        QFETCH(QString, bank);
        QTEST(temporaryCopyName(bank), "copy");
        QTEST(automaticBackupBase(bank), "base");
    }

    // Typed minutes become milliseconds. Text that is not a whole number falls back to 10 minutes
    // (600000 ms), and -1 in the ms column stands for a refusal.
    void interval_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("ms");  // -1: refused, nothing changes
        QTest::newRow("15") << "15" << qint64(900000);
        QTest::newRow("abc counts 10") << "abc" << qint64(600000);
        QTest::newRow("empty counts 10") << "" << qint64(600000);
        QTest::newRow("1,5 counts 10") << "1,5" << qint64(600000);
        QTest::newRow("0 stops") << "0" << qint64(0);
        // The cap is 71582 minutes, since 71582 × 60000 = 4294920000 fits in 32 unsigned bits (at
        // most 4294967295). 71583 × 60000 = 4294980000 does not fit.
        QTest::newRow("71582 kept") << "71582" << qint64(71582) * 60000;
        QTest::newRow("71583 becomes 71582") << "71583" << qint64(71582) * 60000;
        QTest::newRow("huge becomes 71582") << "123456789012345678901234" << qint64(71582) * 60000;
        QTest::newRow("-5 refused") << "-5" << qint64(-1);
        // A negative number is refused however long it is, rather than being clamped.
        QTest::newRow("huge negative refused") << "-123456789012345678901234" << qint64(-1);
        // Surrounding spaces are ignored, so 3 minutes gives 180000 ms.
        QTest::newRow("spaces") << " 3 " << qint64(180000);
    }
    void interval()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, ms);
        const std::optional<qint64> r = intervalFromText(typed);
        // value_or(-1) maps a refusal onto the column's -1, so one column covers both outcomes.
        QCOMPARE(r.value_or(-1), ms);
        // Every accepted interval fits in an unsigned 32-bit count of milliseconds.
        if (r)
            QVERIFY(*r <= qint64(0xFFFFFFFFu));
    }

    void intervalShownAndStored()
    {
        // Minutes are shown rounded down: 659999 ms is 10.99 minutes and shows as 10.
        QCOMPARE(intervalMinutes(600000), 10);
        QCOMPARE(intervalMinutes(659999), 10);
        QCOMPARE(intervalMinutes(0), 0);
        QCOMPARE(intervalFromSetting(QStringLiteral("900000")), 900000);
        // The stored value 4294920000, which is the cap in milliseconds, reads back unchanged as a
        // 64-bit number.
        QCOMPARE(intervalFromSetting(QStringLiteral("4294920000")), qint64(4294920000));
        // Text that is not a number falls back to DefaultTempCopyDelay, and so does a negative
        // number.
        QCOMPARE(intervalFromSetting(QStringLiteral("x")), DefaultTempCopyDelay);
        QCOMPARE(intervalFromSetting(QStringLiteral("-1")), DefaultTempCopyDelay);
    }

    void flags_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<bool>("currentBank");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("changedSinceBackup");    // after the run, both set before
        QTest::addColumn<bool>("changedSinceTempCopy");
        // The kinds travel through the data table as int and are turned back with BackupRun(kind)
        // in flags().
        const int tmp = int(BackupRun::TemporaryCopy), autob = int(BackupRun::AutomaticBackup),
                  manual = int(BackupRun::ManualBackup), restore = int(BackupRun::Restore);
        QTest::newRow("temporary copy ok") << tmp << true << true << "b.FBK~" << true << false;
        QTest::newRow("temporary copy failed") << tmp << false << true << "b.FBK~" << true << true;
        // A successful automatic backup clears only changedSinceBackup. The temporary copy still
        // has to catch up.
        QTest::newRow("automatic backup ok") << autob << true << true << "Backup/b1.FBK" << false << true;
        QTest::newRow("automatic backup failed") << autob << false << true << "Backup/b1.FBK" << true << true;
        // A manual backup clears changedSinceBackup only when it saves the current bank into a
        // .FBK target, in any case of letters. Another bank, another extension or a failure leaves
        // both flags set.
        QTest::newRow("manual backup of the bank") << manual << true << true << "b3.FBK" << false << true;
        QTest::newRow("manual backup, lower case") << manual << true << true << "b3.fbk" << false << true;
        QTest::newRow("manual backup of another bank") << manual << true << false << "inna1.FBK" << true << true;
        QTest::newRow("manual backup not .FBK") << manual << true << true << "b3.kopia" << true << true;
        QTest::newRow("manual backup failed") << manual << false << true << "b3.FBK" << true << true;
        // A restore clears neither flag.
        QTest::newRow("restore") << restore << true << true << "b2.FDB" << true << true;
    }
    void flags()
    {
        QFETCH(int, kind);
        QFETCH(bool, succeeded);
        QFETCH(bool, currentBank);
        QFETCH(QString, target);
        // All three flags start true, so each row shows exactly which ones the run clears.
        bool changedSinceBackup = true, changedSinceTempCopy = true, due = true;
        // BackupFlags holds pointers to these locals, so beforeRun and afterRun change them in
        // place.
        const BackupFlags f{&changedSinceBackup, &changedSinceTempCopy, &due};
        beforeRun(BackupRun(kind), f);
        if (BackupRun(kind) == BackupRun::TemporaryCopy)
            QVERIFY(!changedSinceTempCopy);  // changes made while the copy runs are the next copy's
        afterRun(BackupRun(kind), succeeded, currentBank, target, f);
        QTEST(changedSinceBackup, "changedSinceBackup");
        QTEST(changedSinceTempCopy, "changedSinceTempCopy");
        QVERIFY(due);  // only KopiaTMP clears it
    }

    void reasonOnASecondLine()
    {
        // The reason is trimmed and put on its own line after the message. With an empty reason,
        // the message is returned unchanged.
        QCOMPARE(backupmsg::withReason(backupmsg::BackupFailed, QStringLiteral(" gbak: ERROR:x ")),
                 QStringLiteral("Nie udało się wykonać kopii bazy\ngbak: ERROR:x"));
        QCOMPARE(backupmsg::withReason(backupmsg::BackupFailed, QString()), backupmsg::BackupFailed);
    }
};

QTEST_GUILESS_MAIN(TstBackupRules)
#include "tst_backup_rules.moc"
