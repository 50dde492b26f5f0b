// Platform stand-ins: the ANSI code page, the prompter's captions, the settings store.
#include "TestSupport.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include "platform/ScratchNames.h"
#include "platform/SettingsStore.h"
#include <QProcess>
#include <unistd.h>

// These tests cover the code-page conversion, the prompter's captions and defaults, the settings
// store, and scratch-file cleanup.
class TstPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so the settings written below never touch
    // the user's real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void ansi()
    {
        const QByteArray bytes("\xb9\xe6\xea\xb3\xf1\xf3\x9c\x9f\xbf");
        QCOMPARE(pyt::fromAnsi(bytes), QStringLiteral("ąćęłńóśźż"));
        QCOMPARE(pyt::toAnsi(QStringLiteral("ąćęłńóśźż")), bytes);
        QVERIFY(pyt::fitsAnsi(QStringLiteral("Zażółć gęślą jaźń €")));
        QVERIFY(!pyt::fitsAnsi(QStringLiteral("ř is fine, but 漢 is not")));
        QCOMPARE(pyt::toAnsi(QStringLiteral("a漢b")).size(), 3);  // one substitute per character
    }

    // The scripted prompter records each message and hands out queued answers; questions and
    // errors carry one caption, notices another.
    void captions()
    {
        pyt::ScriptedPrompter p;
        p.answer(pyt::No);
        QVERIFY(!pyt::Prompter::current().yesNo("Pytanie?"));
        pyt::Prompter::current().notice("Gotowe.");
        pyt::Prompter::current().error("Błąd!");
        QCOMPARE(p.texts(), (QStringList{"Pytanie?", "Gotowe.", "Błąd!"}));
        QCOMPARE(p.shown[0].caption, QStringLiteral("PytalnikMini4"));
        QCOMPARE(p.shown[1].caption, QStringLiteral("Pytalnik Mini 4"));
        QCOMPARE(p.shown[2].caption, QStringLiteral("PytalnikMini4"));
        QCOMPARE(p.shown[2].icon, pyt::Icon::Error);
        QCOMPARE(p.unanswered, 0);
        // With no answer queued, yesNo returns the given default (No) and counts one unanswered
        // prompt.
        QVERIFY(p.yesNo("Bez odpowiedzi?", pyt::Icon::Question, pyt::No) == false);
        QCOMPARE(p.unanswered, 1);
    }

    void settingsStore()
    {
        using S = pyt::SettingsStore;
        // Removing the key first stops a value from an earlier run from spoiling the empty read.
        S::remove("Komentarz/Schemat");
        QCOMPARE(S::read("Komentarz/Schemat"), QString());
        QVERIFY(S::write("Komentarz/Schemat", "1"));
        QVERIFY(S::write("LangDictFile", "pl_PL", S::spellSection()));
        QCOMPARE(S::read("Komentarz/Schemat"), QStringLiteral("1"));
        // A key written to the spell section is not visible in the default section.
        QCOMPARE(S::read("LangDictFile"), QString());  // other section
        QCOMPARE(S::read("LangDictFile", S::spellSection()), QStringLiteral("pl_PL"));
        QVERIFY(S::write("Baza", QStringLiteral("/dane/Bank ąę.FDB")));
        QCOMPARE(S::read("Baza"), QStringLiteral("/dane/Bank ąę.FDB"));
        QFile f(S::fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ini = f.readAll();
        // Both section headers must appear in the one INI file.
        QVERIFY2(ini.contains("[PytalnikMini4]") && ini.contains("[Pytalnik4]"), ini.constData());
        QVERIFY(S::fileName().contains("Quelvorn"));
    }

    // Only what a dead process left beside this target, of this kind, is taken away.
    void staleScratch()
    {
        QTemporaryDir dir;
        QProcess ended;
        // The true command exits at once, so its process id then names a process that has ended.
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const QString dead = QString::number(ended.processId());
        QVERIFY(ended.waitForFinished());
        // The parent process is alive while the test runs; when the test itself is process 1, it
        // uses 1, which is alive as well.
        const QString alive = QString::number(QCoreApplication::applicationPid() == 1 ? 1 : getppid());
        const QString target = dir.filePath(QStringLiteral("Baza ą.FDB"));
        const QStringList names{
            QStringLiteral(".Baza ą.FDB.%1-0badf00d.import").arg(dead),    // gone
            QStringLiteral(".Baza ą.FDB.%1-0badf00d.import").arg(alive),   // still writing
            QStringLiteral(".Baza ą.FDB.%1-0badf00d.tmp").arg(dead),       // another kind
            QStringLiteral(".Inna.FDB.%1-0badf00d.import").arg(dead),      // another target
            QStringLiteral(".Baza ą.FDB.import"),                          // no process named
        };
        for (const QString &n : names) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        pyt::removeStaleScratch(target, QStringLiteral("import"));
        // Only the first name is removed: dead process, same target and same kind. The expected
        // list is sorted to match the QDir::Name order.
        QStringList left = names.mid(1);
        left.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);

        // A fresh name must be unused, must lie in the target's directory, and must start with the
        // target name and this process's id.
        const QString fresh = pyt::scratchNameBeside(target, QStringLiteral("import"));
        QVERIFY(!QFileInfo::exists(fresh));
        QCOMPARE(QFileInfo(fresh).absolutePath(), QFileInfo(target).absolutePath());
        QVERIFY(QFileInfo(fresh).fileName().startsWith(QStringLiteral(".Baza ą.FDB.%1-").arg(QCoreApplication::applicationPid())));
    }
};

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
