// The backups in the main window on real banks: the automatic backup when the program closes
// after a change, the recovery offer at the first show, the three menu commands with their
// dialogs, and a temporary-copy interval of 0 that stops the timer.
#include "../app/IsolatedUser.h"
#include "BackupFixture.h"
#include "app/AppState.h"
#include "bank/BackupTool.h"
#include "app/BackupParts.h"
#include "app/FMain.h"
#include "app/Settings.h"
#include "maintenance/BackupRules.h"
#include "selection/FBazSel.h"
#include <QApplication>
#include <QTimer>

using namespace pyt;
using namespace pyt::maintenance;

class TstBackupWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pyt-backup-window"))};
    QString m_template;
    // Counts the banks handed out, so each call to freshBank gets its own folder: the third call
    // gives case3/Bank.FDB.
    int m_case = 0;

    // Members are built in declaration order, so data exists before parts takes it and both exist
    // before the window; they are torn down in reverse, the window first.
    struct Window {
        bank::TFrData data{appState()};
        BackupParts parts{data, appState()};
        TFrmMain w;
        // Wires the data module, the parts and the window to each other before any show, since the
        // first show already opens the bank and may make a recovery offer.
        Window()
        {
            w.setDataModule(&data);
            parts.setMainWindow(&w);
            w.setParts(&parts);
        }
        // QTRY_VERIFY keeps the event loop running until the window reports its first show as
        // done, so the work done at first show has finished when a test goes on.
        void show()
        {
            w.show();
            QTRY_VERIFY(w.firstShowDone());
        }
    };

    // Each case works on its own copy of the template bank, so backups and temporary copies from
    // one case can't be seen by another; the result of the copy is not checked here.
    QString freshBank()
    {
        const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("Bank.FDB"));
        QFile::copy(m_template, path);
        return path;
    }

    // A failed QVERIFY here leaves only this helper, not the calling test.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    // Builds the template bank once for all cases; an empty path means it could not be made.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        IsolatedUser::clearSettings();
        m_template = backuptest::makeBank(m_dir.filePath(QStringLiteral("wzor.FDB")));
        QVERIFY(!m_template.isEmpty());
    }

    // Runs before every case: temporary copies on, automatic backup off, documents folder inside
    // the temporary folder, and a fresh AppState so flags from the last case do not carry over.
    void init()
    {
        IsolatedUser::clearSettings();
        writeSetting(setting::MyDocumentsPath, m_dir.path());
        writeSetting(setting::KopieTMP, QStringLiteral("True"));
        writeSetting(setting::Backup, QStringLiteral("False"));
        appState() = AppState{};
    }

    // The temporary copy is written only after the show, so nothing offers to restore it at start;
    // closing after a change must leave a real Bank1.FBK backup of more than 1000 bytes, one
    // message, one balloon, no temporary copy and a cleared change flag.
    void closingAfterAChange()
    {
        writeSetting(setting::Backup, QStringLiteral("True"));
        const QString bank = freshBank();
        const QString copy = temporaryCopyName(bank);
        appState().CurrentBankName = bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        QVERIFY(win.data.QueryZB->isOpen());
        writeFile(copy, "kopia");  // made while the program ran
        win.data.executeWrite({QStringLiteral("UPDATE ZADANIA SET WAGA = 2 WHERE ID = 7")});
        QVERIFY(appState().ChangedSinceBackup);
        QVERIFY(win.w.close());
        const QString backup = QDir(backupFolder(bank)).filePath(QStringLiteral("Bank1.FBK"));
        QVERIFY(QFileInfo(backup).size() > 1000);
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Backup został wykonany ") + backup});
        QCOMPARE(p.balloons.size(), 1);
        QCOMPARE(p.balloons[0].title, QStringLiteral("Automatyczny Backup bazy danych"));
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(!appState().ChangedSinceBackup);
    }

    // With backup on but no change, closing makes no backup folder; the one answer given goes to
    // the quit question, and the temporary copy is still removed.
    void closingUnchanged()
    {
        writeSetting(setting::Backup, QStringLiteral("True"));
        const QString bank = freshBank();
        appState().CurrentBankName = bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        writeFile(temporaryCopyName(bank), "kopia");
        p.answer(Yes);
        win.w.cmKoniec->trigger();
        QVERIFY(!win.w.isVisible());
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Zakończyć pracę programu?")});
        QVERIFY(!QFileInfo::exists(backupFolder(bank)));
        QVERIFY(!QFileInfo::exists(temporaryCopyName(bank)));
    }

    // A temporary copy already present at start makes the program ask about recovery at first
    // show, so both answers are queued before the window exists: Yes, then the target file
    // Bank1.FDB beside the bank.
    void recoveryAtFirstShow()
    {
        const QString bank = freshBank();
        const QString copy = temporaryCopyName(bank);
        QString why;
        QVERIFY2(bank::backupDatabase(m_template, copy, &why), qPrintable(why));
        appState().CurrentBankName = bank;
        ScriptedPrompter p;
        p.answer(Yes);
        const QString restored = QDir(QFileInfo(bank).absolutePath()).filePath(QStringLiteral("Bank1.FDB"));
        p.answerFile(restored);
        Window win;
        win.show();
        QCOMPARE(p.shown.value(0).text, backupmsg::RecoveryQuestion);
        QCOMPARE(p.dialogs.size(), 1);
        QCOMPARE(p.dialogs[0].caption, backupmsg::RestoreTargetTitle);
        QCOMPARE(p.dialogs[0].fileName, restored);
        QCOMPARE(p.shown.value(1).text, QStringLiteral("Baza Pytalnik została utworzona:\n") + restored);
        // The program goes on with its bank; the restored one is opened like any other.
        QCOMPARE(win.w.windowTitle(), bank);
        QVERIFY(win.data.QueryZB->isOpen());
        QVERIFY(win.w.TimerBackup->isActive());
        QVERIFY(QFileInfo(restored).size() > 1000);
    }

    // No file answers are queued, so both menu dialogs come back empty; the test checks their
    // defaults, the bank itself for a backup and Bank0.FBK for a restore.
    void menuCommands()
    {
        const QString bank = freshBank();
        const QString folder = QFileInfo(bank).absolutePath();
        appState().CurrentBankName = bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        // Cancelled at the first dialog each time.
        win.w.Wykonajkopibazy1->trigger();
        win.w.OdtwrzbackupBazyTestu1->trigger();
        QCOMPARE(p.dialogs.size(), 2);
        QCOMPARE(p.dialogs[0].caption, backupmsg::BackupSourceTitle);
        QCOMPARE(p.dialogs[0].filter, QStringLiteral("Baza danych (*.fdb)"));
        QCOMPARE(p.dialogs[0].fileName, bank);
        QCOMPARE(p.dialogs[0].folder, folder);
        QCOMPARE(p.dialogs[1].caption, backupmsg::RestoreSourceTitle);
        QCOMPARE(p.dialogs[1].filter, QStringLiteral("Backup Pytalnik (*.fbk)"));
        QCOMPARE(p.dialogs[1].fileName, QDir(folder).filePath(QStringLiteral("Bank0.FBK")));
        QVERIFY(p.shown.isEmpty());

        // A backup made from the menu: the windows closed, the bank taken again.
        const QString target = QDir(folder).filePath(QStringLiteral("Bank1.FBK"));
        // Answers are used in order: first the bank to back up, then the target file.
        p.answerFile(bank);
        p.answerFile(target);
        win.w.Wykonajkopibazy1->trigger();
        QCOMPARE(p.dialogs.last().fileName, target);
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Backup zapisano:\n") + target});
        QVERIFY(win.data.QueryZB->isOpen());
        QVERIFY(win.w.TimerBackup->isActive());
        QCOMPARE(win.w.windowTitle(), bank);

        // The interval: caption, prompt, whole minutes; 0 stops the timer.
        p.answerInput(QStringLiteral("0"));
        win.w.Cztotliwokopiitymczasowych1->trigger();
        QCOMPARE(p.inputCaptions, QStringList{QStringLiteral("Pytalnik4")});
        QCOMPARE(p.inputPrompts, QStringList{QStringLiteral("Co ile minut program ma wykonywać kopie tymczasowe?")});
        QCOMPARE(p.inputValues, QStringList{QStringLiteral("10")});
        QVERIFY(!win.w.TimerBackup->isActive());
        // 71583 minutes is 4,294,980,000 ms, which the test expects to be stored as 71582 minutes
        // (4,294,920,000 ms, the last whole minute below 4,294,967,295), while the timer itself is
        // held at the largest int.
        p.answerInput(QStringLiteral("71583"));
        win.w.Cztotliwokopiitymczasowych1->trigger();
        QVERIFY(win.w.TimerBackup->isActive());
        QCOMPARE(win.w.TimerBackup->interval(), std::numeric_limits<int>::max());
        QCOMPARE(readSetting(setting::TMPDelay), QString::number(qint64(71582) * 60000));
    }

    // The selection window runs the copy that has come due after it applies a selection.
    void copyAfterASelection()
    {
        const QString bank = freshBank();
        appState().CurrentBankName = bank;
        ScriptedPrompter p;
        Window win;
        win.show();
        TFrmBazSel *selection = win.w.openSelection();
        QVERIFY(selection);
        selection->SpeedFullClick();
        QVERIFY(!QFileInfo::exists(temporaryCopyName(bank)));  // not due
        appState().ChangedSinceTempCopy = true;
        // Invoking the timeout signal by name stands in for a real tick, which with a change
        // pending marks the copy as due.
        QVERIFY(QMetaObject::invokeMethod(win.w.TimerBackup, "timeout"));  // a tick of the timer
        QVERIFY(appState().TempCopyDue);
        selection->SpeedFullClick();
        QVERIFY(QFileInfo::exists(temporaryCopyName(bank)));
        QCOMPARE(p.balloons.size(), 1);
        QCOMPARE(p.balloons[0].text, QStringLiteral("Kopia tymczasowa została wykonana."));
        QVERIFY(!appState().TempCopyDue && !appState().ChangedSinceTempCopy);
        QVERIFY(win.data.QueryZB->isOpen());
        QVERIFY(selection->isVisible());
    }

    // A stored interval of 0: the timer stops at once instead of firing without end.
    void zeroIntervalAtStart()
    {
        // The interval is stored before the window is built, so the timer starts with 0 at first
        // show.
        writeSetting(setting::TMPDelay, QStringLiteral("0"));
        appState().CurrentBankName = freshBank();
        ScriptedPrompter p;
        Window win;
        win.show();
        appState().ChangedSinceTempCopy = true;
        // QTRY_VERIFY waits until the timer has stopped; processEvents then delivers anything
        // still queued, and the copy must still not be due although a change is pending.
        QTRY_VERIFY(!win.w.TimerBackup->isActive());
        QCoreApplication::processEvents();
        QVERIFY(!appState().TempCopyDue);
    }
};

PYT_ISOLATED_TEST_MAIN(QApplication, TstBackupWindow)
#include "tst_backup_window.moc"
