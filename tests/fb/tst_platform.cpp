// Platform stand-ins: the ANSI code page, the prompter's captions, the settings store.
#include "TestSupport.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

class TstPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QVERIFY(p.yesNo("Bez odpowiedzi?", pyt::Icon::Question, pyt::No) == false);
        QCOMPARE(p.unanswered, 1);
    }

    void settingsStore()
    {
        using S = pyt::SettingsStore;
        S::remove("Komentarz/Schemat");
        QCOMPARE(S::read("Komentarz/Schemat"), QString());
        QVERIFY(S::write("Komentarz/Schemat", "1"));
        QVERIFY(S::write("LangDictFile", "pl_PL", S::spellSection()));
        QCOMPARE(S::read("Komentarz/Schemat"), QStringLiteral("1"));
        QCOMPARE(S::read("LangDictFile"), QString());  // other section
        QCOMPARE(S::read("LangDictFile", S::spellSection()), QStringLiteral("pl_PL"));
        QVERIFY(S::write("Baza", QStringLiteral("/dane/Bank ąę.FDB")));
        QCOMPARE(S::read("Baza"), QStringLiteral("/dane/Bank ąę.FDB"));
        QFile f(S::fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ini = f.readAll();
        QVERIFY2(ini.contains("[PytalnikMini4]") && ini.contains("[Pytalnik4]"), ini.constData());
        QVERIFY(S::fileName().contains("Quelvorn"));
    }
};

QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
