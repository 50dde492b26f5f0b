// The backups with the real gbak on real banks: a target that cannot be written (a full disk, a
// read-only place) and damaged backups fail within seconds with the tool's reason, leave no file
// and keep what was there; restores never write over a file; the temporary copy, the closing
// housekeeping, backup and restore on demand and the recovery offer with their dialogs, messages
// and flags; the command line; a backed-up and restored bank equal to the original.
#include "BackupFixture.h"
#include "bank/BackupTool.h"
#include "fb/Firebird.h"
#include "maintenance/BackupRules.h"
#include "platform/SettingsStore.h"
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using namespace pyt;
using namespace pyt::maintenance;
using namespace backuptest;

namespace {

// If the open fails, the failure is recorded with the path, but only this helper returns and the
// calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    // The QFile closes when it goes out of scope, which flushes the bytes before the caller reads
    // or uses the file.
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, so comparisons with it fail instead of
    // stopping the run.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of every table of a bank (BLOBs in full) and every generator's value, as one text
// per table: two banks with equal pictures hold the same data.
QMap<QString, QByteArray> contents(const QString &path)
{
    fb::Attachment att;
    att.open({path, QStringLiteral("SYSDBA"), QStringLiteral("vestibule")});
    fb::Transaction tr(att);
    QMap<QString, QByteArray> r;
    QStringList tables, generators;
    {
        // Only user tables are taken: system flag 0, with views left out by their null view BLR.
        // They are sorted so both banks are walked in the same order.
        fb::Statement st(tr, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                            "where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null order by 1"));
        st.execute();
        while (st.next())
            tables << st.value(0).toString();
        // The user generators are collected in the same scope so their statements end before the
        // per-table statements run.
        fb::Statement g(tr, QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where RDB$SYSTEM_FLAG = 0"));
        g.execute();
        while (g.next())
            generators << g.value(0).toString();
    }
    for (const QString &t : tables) {
        // Rows are ordered by the first column, because the hash depends on row order and two
        // banks must be read alike.
        fb::Statement st(tr, QStringLiteral("select * from %1 order by 1").arg(t));
        st.execute();
        QCryptographicHash h(QCryptographicHash::Sha256);
        int rows = 0;
        while (st.next()) {
            ++rows;
            for (int i = 0; i < st.columnCount(); ++i) {
                const QVariant v = st.value(i);
                // A null is hashed as a marker so that it differs from an empty value. Byte arrays
                // such as BLOBs go in raw, and every other value goes in as UTF-8 text.
                h.addData(v.isNull() ? QByteArray("<null>") : v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                                                  : v.toString().toUtf8());
                // The separator keeps column boundaries in the hash, so "ab","c" and "a","bc" do
                // not collide.
                h.addData(QByteArray("|"));
            }
        }
        // Each table's entry is "rowcount hexhash". An empty table's entry therefore starts with
        // "0 ", which identity() relies on.
        r[t] = QByteArray::number(rows) + ' ' + h.result().toHex();
    }
    for (const QString &g : generators) {
        // gen_id with step 0 reads the generator's value without moving it.
        fb::Statement st(tr, QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(g));
        st.execute();
        st.next();
        // The "generator " prefix keeps a generator's key apart from any table's name.
        r[QStringLiteral("generator ") + g] = st.value(0).toString().toUtf8();
    }
    return r;
}

}

class TstBackupRuns : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pyt-backup"))};
    QString m_small;       // a small bank: copied for each case
    QString m_big;         // a synthetic bank whose backup is over 1 MiB
    QString m_bigBackup;   // its backup
    QString m_goodBackup;  // a backup of the small bank
    // This counts the cases for freshBank, so that every call gets a folder of its own.
    int m_case = 0;

    // A fresh folder with a copy of the small bank in it.
    QString freshBank(const QString &name = QStringLiteral("bank.FDB"))
    {
        // The folders are case1, case2 and so on. No case sees files left by another.
        const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QFile::copy(m_small, path);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testsupport::isolateHome(m_dir);
        // The whole class needs the real tool, so the test stops here if gbak cannot be found.
        QVERIFY2(!bank::gbakPath().isEmpty(), "gbak is needed (scripts/deps.sh installs it)");
        m_small = makeBank(m_dir.filePath(QStringLiteral("wzor.FDB")));
        QVERIFY(!m_small.isEmpty());
        m_goodBackup = m_dir.filePath(QStringLiteral("wzor.FBK"));
        QString why;
        QVERIFY2(bank::backupDatabase(m_small, m_goodBackup, &why), qPrintable(why));
        m_big = makeDemoBank(m_dir.filePath(QStringLiteral("duza.FDB")), 700, 12);
        QVERIFY(!m_big.isEmpty());
        m_bigBackup = m_dir.filePath(QStringLiteral("duza.FBK"));
        QVERIFY2(bank::backupDatabase(m_big, m_bigBackup, &why), qPrintable(why));
        // The backup must exceed 1 MiB so that both the 1 MiB tmpfs and the 1 MiB file-size limit
        // are sure to run out mid-write.
        QVERIFY2(QFileInfo(m_bigBackup).size() > 1024 * 1024, "the backup must not fit into 1 MiB");
    }

    // A full disk and a read-only place: on a tmpfs where this system lets the test mount one,
    // otherwise with a file-size limit of 1 MiB on the tool and a folder that root cannot write.
    void targetCannotBeWritten_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("full disk") << true;
        QTest::newRow("read-only") << false;
    }
    void targetCannotBeWritten()
    {
        QFETCH(bool, full);
        // Every attachment moves the transaction counters in the file's header: what must not change
        // is what the bank holds.
        const QMap<QString, QByteArray> before = contents(m_big);
        // Tmpfs has a 1 MiB size option. When the system refuses the mount, fs.ok is false and one
        // of the fallbacks below is used.
        Tmpfs fs(m_dir.filePath(full ? QStringLiteral("pelny") : QStringLiteral("tylko-odczyt")), QStringLiteral("size=1m"));
        QString folder;
        bool limited = false;
        if (fs.ok) {
            folder = fs.dir;
        } else if (full) {
            // The full-disk fallback is an ordinary folder. The limit is put on the tool's process
            // instead, through prlimit.
            folder = m_dir.filePath(QStringLiteral("limit"));
            QDir().mkpath(folder);
            limited = true;
        } else {
            folder = QStringLiteral("/sys/kernel");
        }
        qInfo("%s in %s", fs.ok ? "tmpfs" : "no mount allowed", qPrintable(folder));
        const QString target = QDir(folder).filePath(QStringLiteral("duza1.FBK"));
        // No older file can be planted in /sys/kernel, so the check that the old file survives is
        // skipped there.
        const bool oldFile = folder != QLatin1String("/sys/kernel");
        if (oldFile)
            writeFile(target, "starsza kopia");
        // The read-only tmpfs is remounted only after the old file is written, so an existing file
        // sits in a place that can no longer be written.
        if (fs.ok && !full)
            QVERIFY(fs.remount(QStringLiteral("ro")));
        // This snapshot is compared after the failure to prove that no partial backup or scratch
        // file remains.
        const QStringList names = namesIn(folder);

        // The tool alone, on a bank no one holds open.
        QElapsedTimer t;
        t.start();
        QString why;
        // backupCall only builds the program and arguments. The call can therefore be rewrapped
        // before runBackupTool starts it.
        bank::BackupToolCall call = bank::backupCall(m_big, target);
        if (limited) {
            // The tool may write no more than 1 MiB, as on a full disk.
            call.arguments.prepend(call.program);
            call.arguments.prepend(QStringLiteral("--fsize=1048576"));
            call.program = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
            QVERIFY(!call.program.isEmpty());
        }
        QVERIFY(!bank::runBackupTool(call, &why));
        // The failure must come within 30 seconds rather than the tool hanging on the full or
        // read-only target.
        QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!why.isEmpty());
        qInfo("%s", qPrintable(why));
        QCOMPARE(namesIn(folder), names);  // no partial file, no scratch left
        if (oldFile)
            QCOMPARE(readFile(target), QByteArray("starsza kopia"));
        QCOMPARE(contents(m_big), before);
        // The menu command builds its own call without prlimit, so in the plain folder it would
        // not fail. The limited case ends here.
        if (limited)
            return;

        // Through the menu command, with its message; the bank is held again afterwards.
        ScriptedPrompter p;
        OpenBank b;
        QVERIFY(b.open(m_big));
        // The two answers go to the two dialogs in order: first the bank to back up, then the
        // target file.
        p.answerFile(m_big);
        p.answerFile(target);
        t.restart();
        b.backups.backupOnDemand();
        QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(p.shown.size(), 1);
        const QString text = p.shown.first().text;
        // The message must carry the tool's reason on a second line, more than five characters of
        // it after BackupFailed and the newline.
        QVERIFY2(text.startsWith(backupmsg::BackupFailed + QLatin1Char('\n')) && text.size() > backupmsg::BackupFailed.size() + 5,
                 qPrintable(text));
        QCOMPARE(p.shown.first().icon, Icon::Error);
        // After the failure, the bank is held open again.
        QVERIFY(b.holdsBank(m_big));
        QCOMPARE(namesIn(folder), names);
        if (oldFile)
            QCOMPARE(readFile(target), QByteArray("starsza kopia"));
    }

    void damagedBackup_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("bytes overwritten mid-file") << "overwritten";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("not a backup") << "text";
    }
    void damagedBackup()
    {
        QFETCH(QString, damage);
        const QString bank = freshBank();
        const QString folder = QFileInfo(bank).absolutePath();
        const QString backup = QDir(folder).filePath(QStringLiteral("uszkodzona.FBK"));
        // Each damage starts from the big backup's bytes, so that a restore would otherwise have
        // real data to work through.
        QByteArray bytes = readFile(m_bigBackup);
        if (damage == QLatin1String("overwritten"))
            bytes.replace(bytes.size() / 2, 1024, QByteArray(1024, char(0xFF)));
        else if (damage == QLatin1String("truncated"))
            bytes.truncate(bytes.size() * 2 / 5);
        else
            bytes = "To nie jest kopia bazy.\n";
        writeFile(backup, bytes);
        const QString target = QDir(folder).filePath(QStringLiteral("odtworzona.FDB"));

        ScriptedPrompter p;
        OpenBank b;
        QVERIFY(b.open(bank));
        // The names are taken after the bank is opened, so only files the failed restore might
        // leave would show up as a difference.
        const QStringList names = namesIn(folder);
        // restoreProper is given the backup directly, so only the target dialog is answered.
        p.answerFile(target);
        QElapsedTimer t;
        t.start();
        b.backups.restoreProper(backup);
        QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(p.shown.size(), 1);
        const QString text = p.shown.first().text;
        QVERIFY2(text.startsWith(backupmsg::RestoreFailed + QLatin1Char('\n')) && text.size() > backupmsg::RestoreFailed.size() + 5,
                 qPrintable(text));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(namesIn(folder), names);
        QVERIFY(b.holdsBank(bank));  // the current bank again, its datasets open
        // The command line's restore refuses the same way.
        QString why;
        // The command line's restore takes the same inputs and must refuse them without creating
        // the target.
        QVERIFY(!maintenance::restoreBank(backup, target, &why));
        QVERIFY(!QFileInfo::exists(target));
    }

    // The window's events are handled while the tool runs; when one of them notices the tool's
    // end first, the wait still ends (it used to spin for good, closing the program included).
    void toolEndNoticedByTheEvents()
    {
        bank::BackupToolCall call;
        // sleep stands in for the tool here: a process that ends by itself after 0.1 seconds.
        call.program = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        call.arguments = {QStringLiteral("0.1")};
        QTimer busy, limit;  // both go with the test
        busy.setSingleShot(true);
        // This fires inside the event handling done while the tool runs. It sleeps well past
        // sleep's 0.1 seconds and then handles events itself, so the tool's end is noticed inside
        // this nested call rather than by the wait.
        connect(&busy, &QTimer::timeout, [] {
            QThread::msleep(400);  // the tool ends meanwhile
            QCoreApplication::processEvents();
        });
        busy.start(0);
        limit.setSingleShot(true);
        // If the wait never ended, this would stop the whole run after 20 seconds instead of
        // letting it hang.
        connect(&limit, &QTimer::timeout, [] { qFatal("The wait for the tool did not end."); });
        limit.start(20000);
        QString why;
        QVERIFY2(bank::runBackupTool(call, &why), qPrintable(why));
    }

    // A restore never writes over a file: the loop of the dialog, the open bank, the command line.
    void restoreNeverOverwrites()
    {
        const QString bank = freshBank();
        const QString folder = QFileInfo(bank).absolutePath();
        const QString other = QDir(folder).filePath(QStringLiteral("inna.FDB"));
        writeFile(other, "inny plik");
        ScriptedPrompter p;
        OpenBank b;
        QVERIFY(b.open(bank));
        // The dialog is answered three times: an existing other file, then the open bank itself,
        // both refused with RestoreTargetExists, and then an empty answer that ends the loop.
        p.answerFile(other);
        p.answerFile(bank);
        p.answerFile(QString());
        b.backups.restoreProper(m_goodBackup);
        QCOMPARE(p.texts(), QStringList(2, backupmsg::RestoreTargetExists));
        QCOMPARE(p.dialogs.size(), 3);
        QCOMPARE(readFile(other), QByteArray("inny plik"));
        QVERIFY(b.holdsBank(bank));
        QString why;
        // The command line refuses an existing target too, with "już istnieje" in its reason, and
        // leaves the file's bytes as they were.
        QVERIFY(!maintenance::restoreBank(m_goodBackup, other, &why));
        QVERIFY2(why.contains(QStringLiteral("już istnieje")), qPrintable(why));
        QCOMPARE(readFile(other), QByteArray("inny plik"));
    }

    void temporaryCopy()
    {
        const QString bank = freshBank();
        const QString copy = temporaryCopyName(bank);
        ScriptedPrompter p;
        OpenBank b;
        QVERIFY(b.open(bank));
        // changedSinceBackup is set so the test can show that the temporary copy leaves it alone.
        b.changedSinceBackup = true;

        // The tick: due only after a change and with the copies on.
        b.backups.temporaryCopyTick();
        QVERIFY(!b.tempCopyDue);
        b.changedSinceTempCopy = true;
        // With a change pending but the copies switched off, the copy is still not due.
        b.temporaryCopies = false;
        b.backups.temporaryCopyTick();
        QVERIFY(!b.tempCopyDue);
        b.temporaryCopies = true;
        b.backups.temporaryCopyTick();
        QVERIFY(b.tempCopyDue);
        // KopiaTMP writes the copy only when it is due, and afterwards clears both the due flag
        // and changedSinceTempCopy.
        b.backups.KopiaTMP();
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(!b.tempCopyDue);
        QVERIFY(!b.changedSinceTempCopy);
        QVERIFY(b.changedSinceBackup);  // the copy goes at a clean close: it is no backup
        QCOMPARE(p.balloons.size(), 1);
        QCOMPARE(p.balloons[0].anchor, QStringLiteral("sp_koniec"));
        QCOMPARE(p.balloons[0].title, QStringLiteral("Automatyczne kopie tymczasowe"));
        QCOMPARE(p.balloons[0].text, QStringLiteral("Kopia tymczasowa została wykonana."));
        // The balloon stays 5000 ms and carries no error message box.
        QCOMPARE(p.balloons[0].msecs, 5000);
        QVERIFY(p.shown.isEmpty());
        QVERIFY(b.holdsBank(bank));

        // Not due: nothing.
        b.backups.KopiaTMP();
        QCOMPARE(p.balloons.size(), 1);

        // A copy that fails (a folder stands where it must go) leaves its changes still to be copied.
        QVERIFY(QFile::remove(copy));
        // A folder with something in it takes the copy's path, so the tool cannot write the copy
        // there.
        QVERIFY(QDir().mkpath(copy + QStringLiteral("/x")));
        b.changedSinceTempCopy = true;
        b.tempCopyDue = true;
        b.backups.KopiaTMP();
        QCOMPARE(p.balloons.size(), 2);
        QVERIFY2(p.balloons[1].text.startsWith(QStringLiteral("Wystąpił problem z wykonaniem kopii!\n")), qPrintable(p.balloons[1].text));
        QVERIFY(b.changedSinceTempCopy);
        QVERIFY(b.holdsBank(bank));
        // Only the blocking folder and the bank remain: the failed copy left no scratch file.
        QCOMPARE(namesIn(QFileInfo(bank).absolutePath()), QStringList({QStringLiteral("bank.FBK~"), QStringLiteral("bank.FDB")}));
        QDir(copy).removeRecursively();

        // Nothing for a server bank.
        b.session.CurrentBankName = QStringLiteral("127.0.0.1:") + bank;
        b.tempCopyDue = true;
        b.backups.KopiaTMP();
        QCOMPARE(p.balloons.size(), 2);
        QVERIFY(b.data.database().connected());
    }

    void closingHousekeeping_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("backupOn");
        QTest::addColumn<QStringList>("there");     // in the Backup folder before
        QTest::addColumn<QString>("written");       // "" none
        QTest::addColumn<QStringList>("after");     // the Backup folder after
        QTest::addColumn<bool>("copyKept");
        QStringList eleven, twelve;
        for (int i = 1; i <= 11; ++i)
            eleven << QStringLiteral("bank%1.FBK").arg(i);
        for (int i = 2; i <= 12; ++i)
            twelve << QStringLiteral("bank%1.FBK").arg(i);
        // namesIn is sorted as text in the test as well, so bank10 to bank12 come before bank2 on
        // both sides.
        std::sort(twelve.begin(), twelve.end());
        QTest::newRow("first backup") << true << true << QStringList() << "bank1.FBK" << QStringList{"bank1.FBK"} << false;
        // The eleven backups plus bank12 make twelve, and the rotation removes bank1, leaving
        // bank2 to bank12.
        QTest::newRow("eleven there") << true << true << eleven << "bank12.FBK" << twelve << false;
        QTest::newRow("unchanged") << false << true << QStringList() << "" << QStringList() << false;
        QTest::newRow("backup off") << true << false << QStringList() << "" << QStringList() << false;
        QTest::newRow("Backup is a file") << true << true << QStringList{"<file>"} << "" << QStringList() << true;
    }
    void closingHousekeeping()
    {
        QFETCH(bool, changed);
        QFETCH(bool, backupOn);
        QFETCH(QStringList, there);
        QFETCH(QString, written);
        QFETCH(QStringList, after);
        QFETCH(bool, copyKept);
        const QString bank = freshBank();
        const QString folder = backupFolder(bank);
        if (there == QStringList{QStringLiteral("<file>")}) {
            writeFile(folder, "to nie folder");
        } else {
            QDir().mkpath(folder);
            for (const QString &f : there)
                writeFile(QDir(folder).filePath(f), "x");
        }
        const QString copy = temporaryCopyName(bank);
        // A temporary copy is planted so the test can see whether the close removes it. The rows
        // show it goes whenever no backup fails, even with no backup at all.
        writeFile(copy, "kopia");
        ScriptedPrompter p;
        OpenBank b;
        QVERIFY(b.open(bank));
        b.changedSinceBackup = changed;
        b.automaticBackup = backupOn;
        b.backups.closingHousekeeping(bank);
        QCOMPARE(QFileInfo::exists(copy), copyKept);
        QVERIFY(b.holdsBank(bank));
        if (!written.isEmpty()) {
            const QString path = QDir(folder).filePath(written);
            // More than 1000 bytes shows the tool really wrote a backup.
            QVERIFY(QFileInfo(path).size() > 1000);
            const QString text = QStringLiteral("Backup został wykonany ") + path;
            // The same text appears both as a message and as the balloon.
            QCOMPARE(p.texts(), QStringList{text});
            QCOMPARE(p.balloons.size(), 1);
            QCOMPARE(p.balloons[0].title, QStringLiteral("Automatyczny Backup bazy danych"));
            QCOMPARE(p.balloons[0].text, text);
            QVERIFY(!b.changedSinceBackup);
            QStringList names = namesIn(folder);
            std::sort(names.begin(), names.end());
            QCOMPARE(names, after);
        } else if (copyKept) {
            // A failed automatic backup gives one error message and one balloon and leaves
            // changedSinceBackup set, so the next close tries again.
            QCOMPARE(p.shown.size(), 1);
            QVERIFY2(p.shown[0].text.startsWith(QStringLiteral("Wystąpił problem z wykonaniem kopii!\n")), qPrintable(p.shown[0].text));
            QCOMPARE(p.balloons.size(), 1);
            QVERIFY(b.changedSinceBackup);
        } else {
            // When no backup runs there are no messages or balloons, and the flag keeps its value.
            QVERIFY(p.shown.isEmpty());
            QVERIFY(p.balloons.isEmpty());
            QCOMPARE(b.changedSinceBackup, changed);
        }
    }

    void nothingForAServerBank()
    {
        // The bank is never opened here. Only the server-style name reaches housekeeping and the
        // recovery offer, and both must leave the planted copy, create no Backup folder and show
        // nothing.
        const QString bank = freshBank();
        const QString copy = temporaryCopyName(bank);
        writeFile(copy, "kopia");
        ScriptedPrompter p;
        OpenBank b;
        b.changedSinceBackup = true;
        b.session.CurrentBankName = QStringLiteral("127.0.0.1:") + bank;
        b.backups.closingHousekeeping(b.session.CurrentBankName);
        b.backups.offerTempCopyRecovery(b.session.CurrentBankName);
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(!QFileInfo::exists(backupFolder(bank)));
        QVERIFY(p.shown.isEmpty() && p.dialogs.isEmpty());
    }

    void backupOnDemand()
    {
        const QString bank = freshBank();
        const QString folder = QFileInfo(bank).absolutePath();
        // With bank4.FBK already there, k = 1 proposes bank5.FBK.
        writeFile(QDir(folder).filePath(QStringLiteral("bank4.FBK")), "x");
        ScriptedPrompter p;
        OpenBank b;
        QVERIFY(b.open(bank));
        b.changedSinceBackup = true;

        // The current bank into a proposed name.
        const QString target = QDir(folder).filePath(QStringLiteral("bank5.FBK"));
        p.answerFile(bank);
        p.answerFile(target);
        b.backups.backupOnDemand();
        QCOMPARE(p.dialogs.size(), 2);
        const FileDialog &source = p.dialogs[0];
        QCOMPARE(source.mode, FileDialog::Open);
        QCOMPARE(source.caption, QStringLiteral("Wskaż bazę do operacji: \"Backup bazy Pytalnik\""));
        QCOMPARE(source.filter, QStringLiteral("Baza danych (*.fdb)"));
        QCOMPARE(source.folder, folder);
        QCOMPARE(source.fileName, bank);
        const FileDialog &file = p.dialogs[1];
        QCOMPARE(file.mode, FileDialog::Save);
        QCOMPARE(file.caption, QStringLiteral("Wskaż nazwę pliku kopii \"bazy Pytalnik\""));
        QCOMPARE(file.filter, QStringLiteral("Backup Bazy danych (*.fbk)"));
        QCOMPARE(file.folder, folder);
        QCOMPARE(file.fileName, target);  // k = 1 after bank4.FBK
        QVERIFY(file.confirmOverwrite);
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Backup zapisano:\n") + target});
        // Backing up the current bank clears changedSinceBackup.
        QVERIFY(!b.changedSinceBackup);
        QVERIFY(b.holdsBank(bank));
        QVERIFY(QFileInfo(target).size() > 1000);

        // Another bank: the current one's changes are still in no backup.
        b.changedSinceBackup = true;
        p.shown.clear();
        const QString otherTarget = QDir(folder).filePath(QStringLiteral("wzor1.FBK"));
        p.answerFile(m_small);
        p.answerFile(otherTarget);
        b.backups.backupOnDemand();
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Backup zapisano:\n") + otherTarget});
        // A backup of another bank leaves the current bank's flag set.
        QVERIFY(b.changedSinceBackup);

        // A backup over the bank itself is refused before anything runs.
        p.shown.clear();
        const QByteArray before = readFile(target);
        // The source is the earlier backup and the target is the open bank itself, which is
        // refused.
        p.answerFile(target);
        p.answerFile(bank);
        b.backups.backupOnDemand();
        QCOMPARE(p.shown.size(), 1);
        QVERIFY(p.shown[0].text.startsWith(QStringLiteral("Nie udało się wykonać kopii bazy\n")));
        QVERIFY(b.holdsBank(bank));

        // A window that refuses to close stops the command before the tool runs.
        p.shown.clear();
        // The host refuses to close once. The command stops, no message is shown and no file is
        // written.
        b.host.refusals = 1;
        const QString refused = QDir(folder).filePath(QStringLiteral("bank9.FBK"));
        p.answerFile(bank);
        p.answerFile(refused);
        b.backups.backupOnDemand();
        QVERIFY(p.shown.isEmpty());
        QVERIFY(!QFileInfo::exists(refused));
        QVERIFY(b.holdsBank(bank));

        // Cancelling either dialog stops.
        b.backups.backupOnDemand();
        p.answerFile(bank);
        b.backups.backupOnDemand();
        QVERIFY(p.shown.isEmpty());
        // The refused backup over the bank and the cancelled commands left bank5.FBK as it was.
        QCOMPARE(readFile(target), before);
    }

    void restoreOnDemand()
    {
        const QString bank = freshBank();
        const QString folder = QFileInfo(bank).absolutePath();
        // bank10.FBK is a real backup, while bank9.FBK and bank2.FDB hold a single byte and exist
        // only for the numbering.
        const QString newest = QDir(folder).filePath(QStringLiteral("bank10.FBK"));
        QVERIFY(QFile::copy(m_goodBackup, newest));
        writeFile(QDir(folder).filePath(QStringLiteral("bank9.FBK")), "x");
        writeFile(QDir(folder).filePath(QStringLiteral("bank2.FDB")), "x");
        ScriptedPrompter p;
        OpenBank b;
        QVERIFY(b.open(bank));
        b.changedSinceBackup = true;
        const QString target = QDir(folder).filePath(QStringLiteral("bank3.FDB"));
        p.answerFile(newest);
        p.answerFile(target);
        b.backups.restoreOnDemand();
        QCOMPARE(p.dialogs.size(), 2);
        const FileDialog &source = p.dialogs[0];
        QCOMPARE(source.mode, FileDialog::Open);
        QCOMPARE(source.caption, QStringLiteral("Wskaż plik \"Backup\" do operacji: \"Odtworzenie Bazy Pytalnik\""));
        QCOMPARE(source.filter, QStringLiteral("Backup Pytalnik (*.fbk)"));
        QCOMPARE(source.folder, folder);
        QCOMPARE(source.fileName, newest);  // k = 0: the newest
        const FileDialog &file = p.dialogs[1];
        QCOMPARE(file.mode, FileDialog::Save);
        QCOMPARE(file.caption, QStringLiteral("Wskaż plik NOWEJ bazy danych do operacji: \"Odtworzenie Bazy Pytalnik\""));
        QCOMPARE(file.filter, QStringLiteral("Backup Pytalnik (*.fdb)"));
        // bank.FDB counts as 0 and bank2.FDB as 2, so bank3.FDB is proposed.
        QCOMPARE(file.fileName, target);  // k = 1 after bank.FDB and bank2.FDB
        QVERIFY(file.confirmOverwrite);
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Baza Pytalnik została utworzona:\n") + target});
        // The current bank again, not the restored one; a restore is no backup.
        QVERIFY(b.holdsBank(bank));
        QCOMPARE(b.session.CurrentBankName, bank);
        QVERIFY(b.changedSinceBackup);
        // The current bank's datasets and connection are closed before the restored bank is
        // compared with the small one.
        b.data.ZamknijBazy();
        b.data.database().disconnect();
        // The restored bank must hold the small bank's rows, BLOBs and generator values.
        QCOMPARE(contents(target), contents(m_small));
    }

    void recoveryOffer()
    {
        const QString bank = freshBank();
        const QString folder = QFileInfo(bank).absolutePath();
        ScriptedPrompter p;
        OpenBank b;
        QVERIFY(b.open(bank));
        b.backups.offerTempCopyRecovery(bank);
        // Without a temporary copy next to the bank, the offer shows nothing at all.
        QVERIFY(p.shown.isEmpty());  // no copy, no question

        // A real backup of the small bank is put under the temporary copy's name, so the offer has
        // a restorable copy.
        QVERIFY(QFile::copy(m_goodBackup, temporaryCopyName(bank)));
        p.answer(No);
        // Answering No ends the offer with no dialog shown.
        b.backups.offerTempCopyRecovery(bank);
        QCOMPARE(p.shown.size(), 1);
        const Message &q = p.shown[0];
        QCOMPARE(q.text, QStringLiteral("Program odnalazł tymczasową kopię Pytalnik\npozostałą po nieprawidłowym zakończeniu "
                                        "poprzedniej sesji.\nCzy chcesz spróbować odtworzyć Pytalnik z tej kopii?\n"
                                        "UWAGA!! odpowiedź NIE spowoduję utratę tego pliku!"));
        QCOMPARE(q.caption, QStringLiteral("PytalnikMini4"));
        QCOMPARE(q.icon, Icon::Warning);
        QCOMPARE(q.buttons, Yes | No);
        QVERIFY(q.stayOnTop);
        QVERIFY(p.dialogs.isEmpty());

        p.answer(Yes);
        // bank.FDB counts as 0, so bank1.FDB is proposed as the restore target.
        const QString target = QDir(folder).filePath(QStringLiteral("bank1.FDB"));
        p.answerFile(target);
        b.backups.offerTempCopyRecovery(bank);
        QCOMPARE(p.dialogs.size(), 1);
        QCOMPARE(p.dialogs[0].fileName, target);
        QCOMPARE(p.shown.last().text, QStringLiteral("Baza Pytalnik została utworzona:\n") + target);
        QVERIFY(b.holdsBank(bank));
        QVERIFY(QFileInfo::exists(temporaryCopyName(bank)));  // the next clean close removes it
    }

    void interval()
    {
        // With the setting removed, the input box shows the default of 10 minutes.
        SettingsStore::remove(QStringLiteral("TMPDelay"));
        ScriptedPrompter p;
        OpenBank b;
        p.answerInput(QStringLiteral("15"));
        b.backups.changeInterval();
        QCOMPARE(p.inputPrompts, QStringList{QStringLiteral("Co ile minut program ma wykonywać kopie tymczasowe?")});
        QCOMPARE(p.inputValues, QStringList{QStringLiteral("10")});
        // The interval is stored in milliseconds as text and is passed to the host once.
        QCOMPARE(SettingsStore::read(QStringLiteral("TMPDelay")), QStringLiteral("900000"));
        QCOMPARE(b.host.intervals, QList<qint64>{900000});

        // -5 is refused with one message. The box had shown 15, and neither the setting nor the
        // host's intervals change.
        p.answerInput(QStringLiteral("-5"));
        b.backups.changeInterval();
        QCOMPARE(p.inputValues.last(), QStringLiteral("15"));
        QCOMPARE(SettingsStore::read(QStringLiteral("TMPDelay")), QStringLiteral("900000"));
        QCOMPARE(b.host.intervals.size(), 1);
        QCOMPARE(p.shown.size(), 1);

        // Cancelling the input box changes nothing.
        p.answerInput(std::nullopt);
        b.backups.changeInterval();
        QCOMPARE(b.host.intervals.size(), 1);

        // 0 is stored and handed to the host as 0, which stops the copies.
        p.answerInput(QStringLiteral("0"));
        b.backups.changeInterval();
        QCOMPARE(b.host.intervals.last(), 0);
        QCOMPARE(SettingsStore::read(QStringLiteral("TMPDelay")), QStringLiteral("0"));
        // "abc" falls back to 10 minutes, which stores 600000, while the box had shown 0.
        p.answerInput(QStringLiteral("abc"));
        b.backups.changeInterval();
        QCOMPARE(p.inputValues.last(), QStringLiteral("0"));
        QCOMPARE(SettingsStore::read(QStringLiteral("TMPDelay")), QStringLiteral("600000"));
    }

    void commandLine()
    {
        const QString folder = QFileInfo(freshBank()).absolutePath();
        const QString backup = QDir(folder).filePath(QStringLiteral("kopia.FBK"));
        const QString restored = QDir(folder).filePath(QStringLiteral("odtworzona.FDB"));
        // The exit codes are 0 on success, 1 when the operation fails and 2 when an argument is
        // missing.
        testsupport::CliRun r = testsupport::runCli({QStringLiteral("backup"), m_small, backup});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(backup).size() > 1000);
        r = testsupport::runCli({QStringLiteral("restore"), backup, restored});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(contents(restored), contents(m_small));
        // The checksum taken before the second restore proves that the refused restore left the
        // file untouched.
        const QByteArray before = checksum(restored);
        r = testsupport::runCli({QStringLiteral("restore"), backup, restored});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Nie udało się odtworzyć bazy z kopii")) && r.err.contains(QStringLiteral("już istnieje")),
                 qPrintable(r.err));
        QCOMPARE(checksum(restored), before);
        // A missing source bank fails with BackupFailed and leaves no target file.
        r = testsupport::runCli({QStringLiteral("backup"), QDir(folder).filePath(QStringLiteral("nie_ma.FDB")),
                                 QDir(folder).filePath(QStringLiteral("x.FBK"))});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Nie udało się wykonać kopii bazy\n")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("x.FBK"))));
        // A restore with no target argument exits with 2.
        r = testsupport::runCli({QStringLiteral("restore"), backup});
        QCOMPARE(r.code, 2);
    }

    // A bank with history and pictures comes back from its backup with every row, BLOB and
    // generator value.
    void identity()
    {
        const QString restored = m_dir.filePath(QStringLiteral("duza-odtworzona.FDB"));
        QString why;
        QVERIFY2(maintenance::restoreBank(m_bigBackup, restored, &why), qPrintable(why));
        const QMap<QString, QByteArray> a = contents(m_big), b = contents(restored);
        // Both tables must exist, and BITMAPY must not be empty ("0 " would mean zero rows), so
        // the BLOB path is really compared.
        QVERIFY(a.contains(QStringLiteral("HISTORIA")) && a.contains(QStringLiteral("BITMAPY")));
        QVERIFY(!a.value(QStringLiteral("BITMAPY")).startsWith("0 "));
        // The whole map must be equal, which covers every table's row count and hash and every
        // generator value.
        QCOMPARE(b, a);
    }
};

QTEST_GUILESS_MAIN(TstBackupRuns)
#include "tst_backup_runs.moc"
