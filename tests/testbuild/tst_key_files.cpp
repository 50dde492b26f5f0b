// The writers of the key, selection and outline files against golden files committed under
// tests/testbuild/golden (checked by eye, never written by this test). On a difference the
// files made are left in the build folder beside the test, for a look.
#include "KeyFilesFixture.h"
#include "TestSupport.h"
#include "testbuild/KeyFiles.h"

using namespace kftest;

class TstKeyFiles : public QObject {
    Q_OBJECT
    Bank bank;

private Q_SLOTS:
    void initTestCase()
    {
        bank.create();
        bank.fill();
    }
    void cleanupTestCase() { bank.close(); }

    void writers_data();
    void writers();
    void failedSaveKeepsFile();
    void missingTopicIsDatabaseError();
};

void TstKeyFiles::writers_data()
{
    QTest::addColumn<QString>("kind");        // schemat, plain, old, selection
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("versions");        // the larger version spinner
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<bool>("polishLabels");

    const QList<int> example{17, 5, 42};
    QList<int> tenVariants;
    for (int i = 101; i <= 110; ++i)
        tenVariants << i;
    QTest::newRow("a-example") << "schemat" << example << 4711 << 2 << false << false;
    QTest::newRow("b-ten-versions") << "schemat" << tenVariants << 2026 << 10 << true << false;
    QTest::newRow("c-polish-names") << "schemat" << QList<int>{5, 9, 42} << 31 << 1 << false << true;
    QTest::newRow("d-no-versions") << "schemat" << example << 4711 << 0 << false << false;
    QTest::newRow("e-plain") << "plain" << example << 4711 << 3 << false << true;
    QTest::newRow("e-plain-old") << "old" << example << 4711 << 2 << false << false;
    QTest::newRow("f-selection") << "selection" << example << 1 << 1 << false << false;
    QTest::newRow("f-outline") << "outline" << example << 1 << 1 << false << false;
}

void TstKeyFiles::writers()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, ids);
    QFETCH(int, seed);
    QFETCH(int, versions);
    QFETCH(bool, shuffle);
    QFETCH(bool, polishLabels);

    pyt::ScriptedPrompter prompter;
    Generator generator(0, Clock::fixed(0, 0));
    CurrentTest test(bank.source(), generator);
    bank.addTo(test, ids);
    TestVersions &tv = test.versions();
    tv.setZiarno(seed);
    tv.InicjujPrzeplot_i_Klucz();
    if (shuffle) {
        tv.buttonMieszaj();
        tv.buttonRownaj();
        QVERIFY(tv.CzyPomieszanoOdpowiedzi());
    }
    QTemporaryDir dir;
    KeyFileWriter writer(test, bank.source(), lists(polishLabels));
    if (kind == QLatin1String("schemat")) {
        QVERIFY(ZapiszSchematTestu(writer, dir.filePath(QStringLiteral("Test.Schemat_testu")), versions, test.MaksWariantow()));
    } else if (kind == QLatin1String("plain") || kind == QLatin1String("old")) {
        const QString folder = kind == QLatin1String("old") ? dir.filePath(QStringLiteral("schemat_old")) : dir.path();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(ZapiszKluczStary(writer, folder + QStringLiteral("/Test"), versions));
    } else {
        QVERIFY(saveLines(dir.filePath(QStringLiteral("Test.txt")),
                          KeyFileWriter::selectionLines(test, kind == QLatin1String("outline"))));
    }
    QCOMPARE(prompter.texts(), QStringList());

    const auto made = filesUnder(dir.path());
    const QString golden = goldenDir(QString::fromLatin1(QTest::currentDataTag()));
    const auto expected = filesUnder(golden);
    bool same = made.keys() == expected.keys();
    for (auto it = made.begin(); it != made.end(); ++it) {
        const QByteArray &bytes = it.value();
        QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), qPrintable(it.key()));
        QVERIFY2(bytes.endsWith("\r\n"), qPrintable(it.key()));
        // CR only before LF, LF only after CR.
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        same = same && bytes == expected.value(it.key());
    }
    if (!same) {
        const QString keep = QDir::currentPath() + QStringLiteral("/made-") + QString::fromLatin1(QTest::currentDataTag());
        QDir(keep).removeRecursively();
        for (auto it = made.begin(); it != made.end(); ++it) {
            QDir().mkpath(QFileInfo(keep + QLatin1Char('/') + it.key()).path());
            QFile f(keep + QLatin1Char('/') + it.key());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QFAIL(qPrintable(QStringLiteral("differs from %1; made files left in %2").arg(golden, keep)));
    }
}

void TstKeyFiles::failedSaveKeepsFile()
{
    pyt::ScriptedPrompter prompter;
    CurrentTest test(bank.source());
    bank.addTo(test, {17, 5});
    test.versions().setZiarno(4711);
    test.versions().InicjujPrzeplot_i_Klucz();
    KeyFileWriter writer(test, bank.source(), lists(false));
    QTemporaryDir dir;
    // A folder in place of the file: it cannot be written.
    const QString blocked = dir.filePath(QStringLiteral("Blocked.Schemat_testu"));
    QVERIFY(QDir().mkpath(blocked));
    QVERIFY(!ZapiszSchematTestu(writer, blocked, 2, 4));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Wystąpił błąd podczas próby zapisu pliku:\n") + blocked});

    // The plain files: the one that cannot be written is named, the others are written.
    prompter.shown.clear();
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("T_Klucz.TXT"))));
    QVERIFY(!ZapiszKluczStary(writer, dir.filePath(QStringLiteral("T")), 2));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Wystąpił błąd podczas próby zapisu pliku:\n") + dir.filePath(QStringLiteral("T_Klucz.TXT"))});
    for (const char *name : {"T.TXT", "T_Klucz7.Ext", "Poziomy.txt", "Standardy.txt"})
        QVERIFY2(QFileInfo(dir.filePath(QLatin1String(name))).isFile(), name);

    // An unwritable "_Klucz7.Ext" takes the level and standard lists with it.
    QTemporaryDir other;
    QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("T_Klucz7.Ext"))));
    QVERIFY(!ZapiszKluczStary(writer, other.filePath(QStringLiteral("T")), 2));
    QVERIFY(!QFileInfo::exists(other.filePath(QStringLiteral("Poziomy.txt"))));
    QVERIFY(!QFileInfo::exists(other.filePath(QStringLiteral("Standardy.txt"))));

    // A previous file stays whole when the new one cannot be saved (the disk takes no more than
    // a few bytes a file; so it is for root as well).
    const QString kept = other.filePath(QStringLiteral("Kept.Schemat_testu"));
    QVERIFY(saveLines(kept, {QStringLiteral("stary")}));
    {
        testsupport::FileSizeLimit full(8);
        QVERIFY(!ZapiszSchematTestu(writer, kept, 2, 4));
    }
    QFile f(kept);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("stary\r\n"));
}

void TstKeyFiles::missingTopicIsDatabaseError()
{
    pyt::ScriptedPrompter prompter;
    CurrentTest test(bank.source());
    bank.addTo(test, {17, 5});
    test.versions().InicjujPrzeplot_i_Klucz();
    KeyLists l = lists(false);
    l.sections.remove(2);  // the section of task 5 is not in the list
    KeyFileWriter writer(test, bank.source(), l);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.Schemat_testu"));
    try {
        ZapiszSchematTestu(writer, file, 2, 4);
        QFAIL("no error");
    } catch (const pyt::UserError &e) {
        QCOMPARE(e.text(), QStringLiteral("Błąd bazy danych"));
    }
    QVERIFY(!QFileInfo::exists(file));
}

QTEST_GUILESS_MAIN(TstKeyFiles)
#include "tst_key_files.moc"
