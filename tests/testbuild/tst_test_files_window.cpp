// The test files from the window "Bieżący test" offscreen: the open and save dialogs with their
// titles, filters, proposed names and folders, the reading through ToolButton3, the selection and
// outline files, the generation's save dialog and the reopening of the last file on show.
#include "CurrentTestFixture.h"
#include "platform/FileFilters.h"
#include "testbuild/FBTest.h"
#include "testbuild/KeyFiles.h"
#include "testbuild/TestExport.h"
#include <QAction>
#include <QSpinBox>
#include <QToolButton>
#include <QTableView>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

struct Builder : TestBuilderHost {
    QStringList stored;
    QString InicjujDialog(const QString &folder) override
    {
        if (!folder.isEmpty())
            stored << folder;
        return TestBuilderHost::InicjujDialog(folder);
    }
};

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}

class TstTestFilesWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    cttest::Bank m_bank;
    Builder m_builder;
    QString m_key;  // a complete key file of the tasks 3, 1, 2 with two versions

    TFrmBTest *openWindow()
    {
        TFrmBTest *w = TFrmBTest::open(m_bank.d(), nullptr, &m_builder);
        w->test().setTestZapisany(true);
        return w;
    }
    void closeWindow(TFrmBTest *w)
    {
        QPointer<TFrmBTest> alive = w;
        w->test().setTestZapisany(true);
        w->close();
        QTRY_VERIFY(!alive);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testsupport::isolateHome(m_dir);
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_bank.make(m_dir.filePath(QStringLiteral("files.FDB"))));
        for (int id = 1; id <= 5; ++id)
            m_bank.task(id, 0, QStringLiteral("Pytanie %1").arg(id), QStringLiteral("B"));
        ScriptedPrompter quiet;
        CurrentTest test(m_bank.source());
        for (int id : {3, 1, 2})
            QVERIFY(test.DodajJedno({id, QVariant(), QVariant()}, false));
        test.versions().setZiarno(4711);
        test.versions().InicjujPrzeplot_i_Klucz();
        test.versions().setMieszanie(1, 2, 1, 2);
        test.versions().setMieszanie(1, 2, 2, 1);
        KeyFileWriter writer(test, m_bank.source(), keyListsOf(m_bank.d()));
        m_key = m_dir.filePath(QStringLiteral("x.Schemat_testu"));
        QVERIFY(ZapiszSchematTestu(writer, m_key, 2, test.MaksWariantow()));
    }

    void cleanup()
    {
        if (QPointer<TFrmBTest> w = TFrmBTest::current()) {
            ScriptedPrompter quiet;
            w->test().setTestZapisany(true);
            w->close();
            QTRY_VERIFY(!w);
        }
        TFrmBTest::OstatniPlikTestu().clear();
        TFrmBTest::dialogs() = {};
    }

    void openKeyFileThenOutline()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        p.answerFile(m_key);
        w->ToolButton3->trigger();
        QCOMPARE(p.dialogs.size(), 1);
        const FileDialog &d = p.dialogs.first();
        QCOMPARE(d.caption, QStringLiteral("Otwieranie archiwalnego testu (przeplot lub korelacje)"));
        QCOMPARE(d.filter, filters::TestOpen);
        QCOMPARE(d.fileName, QString());
        QVERIFY(d.folder.endsWith(QStringLiteral("/Pytalnik/")));  // PATH at its default
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Schemat testu wczytany.")});
        QCOMPARE(w->test().ids(), (QList<int>{3, 1, 2}));
        QCOMPARE(w->windowTitle(), QStringLiteral("Bieżący test: ") + m_key);
        QCOMPARE(w->SpinWersji->value(), 2);
        QCOMPARE(w->test().versions().Ziarno(), 4711);
        QCOMPARE(w->test().versions().Mieszanie(1, 2, 1), 2);  // opened by hand: answer orders kept
        QCOMPARE(w->GridTest->currentIndex().row(), 0);
        QCOMPARE(m_builder.stored.last(), m_dir.path());

        // The outline proposes Konspekt_x and leaves the last test file at the key file.
        const QString outline = m_dir.filePath(QStringLiteral("Konspekt_x.txt"));
        p.answerFile(outline);
        w->ToolButZapiszKonspekt->trigger();
        QCOMPARE(p.dialogs.size(), 2);
        QCOMPARE(p.dialogs[1].caption, QStringLiteral("Zapisz test (wybór zadań) do pliku"));
        QCOMPARE(p.dialogs[1].filter, filters::TextDocument);
        QCOMPARE(p.dialogs[1].defaultSuffix, QStringLiteral("txt"));
        QCOMPARE(p.dialogs[1].fileName, QStringLiteral("Konspekt_x"));
        QCOMPARE(p.dialogs[1].folder, m_dir.path());
        QCOMPARE(bytesOf(outline), QByteArray("1\t*3\tPytanie 3\r\n2\t*1\tPytanie 1\r\n3\t*2\tPytanie 2\r\n"));
        QCOMPARE(w->test().OstatniPlikTestu, m_key);

        // T1 proposes the key file's name with ".txt".
        const QString selection = m_dir.filePath(QStringLiteral("wybor.txt"));
        p.answerFile(selection);
        w->T1->trigger();
        QCOMPARE(p.dialogs[2].fileName, QStringLiteral("x.txt"));
        QCOMPARE(bytesOf(selection), QByteArray("1\t*3\r\n2\t*1\r\n3\t*2\r\n"));
        QCOMPARE(w->test().OstatniPlikTestu, selection);
        QCOMPARE(p.unanswered, 0);
    }

    // "Eksportuj test w formacie "Aiken"" from the menu of "Zapisz wybór": the dialog proposes the
    // format and the test file's name, the tasks go in grid order with their stored answer order.
    void exportFromTheMenu()
    {
        for (int id : {1, 2, 3})
            m_bank.exec(QStringLiteral("update ZADANIA set W1 = ?, W2 = ?, W3 = ?, W4 = ? where ID = ?"),
                        {cttest::rtfOf(QStringLiteral("tak")), cttest::rtfOf(QStringLiteral("nie")), cttest::rtfOf(QStringLiteral("raczej tak")),
                         cttest::rtfOf(QStringLiteral("raczej nie")), id});
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        p.answerFile(m_key);
        w->ToolButton3->trigger();
        QCOMPARE(w->test().versions().Mieszanie(1, 2, 1), 2);
        const QString file = m_dir.filePath(QStringLiteral("Aiken_x.txt"));
        p.answerFile(file);
        p.answer(No);  // "Posortować?"
        w->EksportAiken->trigger();
        QCOMPARE(p.dialogs.last().caption, QStringLiteral("Zapisywanie testu"));
        QCOMPARE(p.dialogs.last().fileName, QStringLiteral("Aiken_x"));
        QCOMPARE(p.dialogs.last().filter, filters::TextDocument);
        QCOMPARE(p.texts().last(), QStringLiteral("Plik zapisany"));
        QVERIFY(p.texts().contains(QStringLiteral("Posortować?")));
        const QByteArray aiken = bytesOf(file);
        QVERIFY2(aiken.startsWith("\xEF\xBB\xBFPytanie 3\r\nA. tak\r\nB. nie\r\nC. raczej tak\r\nD. raczej nie\r\nANSWER: B\r\n\r\nPytanie 1\r\n"),
                 aiken.constData());
        QCOMPARE(w->test().versions().Mieszanie(1, 2, 1), 1);  // the stored answer orders again
        QCOMPARE(TFrmBTest::dialogs().save.fileName, TFrmBTest::dialogs().open.fileName);
        closeWindow(w);
    }

    // After "Mieszaj" and "Wyrównaj" an export asks first: "Nie" leaves the test and its versions
    // untouched and writes nothing; "Tak" writes the file with no warning after the fact.
    void exportAsksBeforeDroppingKeyChanges_data()
    {
        QTest::addColumn<bool>("aiken");
        QTest::addColumn<bool>("agreed");
        QTest::newRow("Aiken, \"Nie\" keeps the shuffled versions") << true << false;
        QTest::newRow("Quizizz, \"Nie\" keeps the shuffled versions") << false << false;
        QTest::newRow("Aiken, \"Tak\" exports from the bank") << true << true;
    }
    void exportAsksBeforeDroppingKeyChanges()
    {
        QFETCH(bool, aiken);
        QFETCH(bool, agreed);
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        w->test().Wyczysc();
        w->test().DodajZadania({1, 2, 3, 4});
        w->test().versions().InicjujPrzeplot_i_Klucz();
        w->SpinWersji->setValue(3);
        w->SpeedMieszaj->click();
        w->SpeedRownaj->click();
        TestVersions &tv = w->test().versions();
        QVERIFY(tv.CzyPomieszanoOdpowiedzi());
        const auto orders = [&tv] {
            QList<int> all;
            for (int row = 1; row <= 4; ++row)
                for (int v = 1; v <= 3; ++v)
                    for (int slot = 1; slot <= 4; ++slot)
                        all << tv.Mieszanie(row, v, slot);
            return all;
        };
        const QList<int> shuffled = orders();
        const int shown = int(p.shown.size()), dialogs = int(p.dialogs.size());
        const QString file = m_dir.filePath(aiken ? QStringLiteral("po_mieszaniu.txt") : QStringLiteral("po_mieszaniu.csv"));
        QFile::remove(file);
        const QString question = QString::fromUtf8(exportmsg::kDropsKeyChanges);

        p.answer(agreed ? Yes : No);
        if (agreed) {
            p.answerFile(file);
            p.answer(No);  // "Posortować?"
        }
        (aiken ? w->EksportAiken : w->EksportQuizizz)->trigger();
        if (!agreed) {
            QCOMPARE(p.texts().mid(shown), QStringList{question});
            QCOMPARE(p.shown.last().caption, QStringLiteral("Pytalnik"));
            QCOMPARE(int(p.dialogs.size()), dialogs);
            QCOMPARE(orders(), shuffled);
            QVERIFY(tv.done(StepButton::Mieszaj) && tv.done(StepButton::Rownaj));
            QVERIFY(TFrmBTest::showsDone(w->SpeedMieszaj));
            QVERIFY(!QFile::exists(file));
        } else {
            const QStringList said = p.texts().mid(shown);
            QCOMPARE(said.value(0), question);
            QCOMPARE(said.value(1), QStringLiteral("Posortować?"));
            QCOMPARE(said.last(), QStringLiteral("Plik zapisany"));
            QVERIFY(!said.contains(msg::outOfDate()));  // nothing after the fact
            QVERIFY(QFile::exists(file));
            QVERIFY(!tv.CzyPomieszanoOdpowiedzi());
        }
        QCOMPARE(p.unanswered, 0);
        closeWindow(w);
    }

    void generationDialog()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        TestFileCommands c = w->fileCommands();
        // With changed answer orders only the complete key file is offered; t.txt gets its extension.
        p.answerFile(m_dir.filePath(QStringLiteral("t.txt")));
        QCOMPARE(c.WybierzPlikTestu(true), m_dir.filePath(QStringLiteral("t.txt.Schemat_testu")));
        QCOMPARE(p.dialogs[0].filter, filters::TestKey);
        QCOMPARE(p.dialogs[0].caption, QStringLiteral("Zapisywanie testu"));
        // Otherwise both, and a name chosen with ".txt" stays one.
        p.answerFile(m_dir.filePath(QStringLiteral("t.txt")));
        QCOMPARE(c.WybierzPlikTestu(false), m_dir.filePath(QStringLiteral("t.txt")));
        QCOMPARE(p.dialogs[1].filter, filters::TestKeys);
        QCOMPARE(p.dialogs[1].fileName, QStringLiteral("t.txt"));  // the last name without its extension
        p.answerFile(m_dir.filePath(QStringLiteral("bez")));
        QCOMPARE(c.WybierzPlikTestu(false), m_dir.filePath(QStringLiteral("bez.Schemat_testu")));
        // A bare name takes the extension of the filter chosen.
        p.answerFile(m_dir.filePath(QStringLiteral("bez")), QStringLiteral("Wybór zadań / przeplot (*.txt)"));
        QCOMPARE(c.WybierzPlikTestu(false), m_dir.filePath(QStringLiteral("bez.txt")));
        QCOMPARE(c.WybierzPlikTestu(false), QString());  // cancelled
        closeWindow(w);
    }

    void cancelKeepsUnsavedList()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        QVERIFY(w->test().DodajJedno({4, QVariant(), cttest::rtfOf(QStringLiteral("Pytanie 4"))}, false));
        QVERIFY(!w->test().TestZapisany());
        p.answer(Yes);  // "Aktualna lista wyboru zadań zostanie utracona. Kontynuować?"
        w->ToolButton3->trigger();  // and the dialog is cancelled
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Aktualna lista wyboru zadań zostanie utracona. Kontynuować?")});
        QVERIFY(!w->test().TestZapisany());
        QCOMPARE(w->test().ids(), QList<int>{4});
        // So closing asks again rather than dropping the list.
        p.answer(No);
        w->close();
        QVERIFY(TFrmBTest::current());
        QCOMPARE(p.texts().size(), 2);
    }

    void emptyTestHasNothingToSave()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        w->ToolButZapiszWybor->trigger();
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Brak zadań w teście")});
        QVERIFY(p.dialogs.isEmpty());
        closeWindow(w);
    }

    void reopenedOnShowWhateverTheCase()
    {
        // The last file named in capitals is still read as a complete key file; its answer
        // orders are dropped when the window shows.
        const QString upper = m_dir.filePath(QStringLiteral("Y.SCHEMAT_TESTU"));
        QFile::remove(upper);
        QVERIFY(QFile::copy(m_key, upper));
        TFrmBTest::OstatniPlikTestu() = upper;
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        QCOMPARE(p.texts(), QStringList());
        QCOMPARE(w->test().ids(), (QList<int>{3, 1, 2}));
        QCOMPARE(w->test().versions().Mieszanie(1, 2, 1), 1);
        QCOMPARE(w->test().OstatniPlikTestu, upper);
        closeWindow(w);
    }
};

QTEST_MAIN(TstTestFilesWindow)
#include "tst_test_files_window.moc"
