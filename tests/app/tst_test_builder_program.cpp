// The test builder "Bieżący test" inside the program, on real banks: the test file it remembers
// belongs to the bank it was made in, "Nowy test" starts empty, a test whose key changes were not
// written asks before any closing drops it (its own "Zamknij", another bank, a backup, the main
// window's close box), the print schema chosen in "Schemat wydruku" outlives its window, and the
// similar-task search says how much of what it found went into the test.
#include "IsolatedUser.h"
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/BackupParts.h"
#include "app/FMain.h"
#include "app/Settings.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "app/TestBuilderPlace.h"
#include "print/FSchemat.h"
#include "quality/FKlony.h"
#include "platform/Prompter.h"
#include "rtf/Reader.h"
#include "testbuild/FBTest.h"
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

struct QuietHost : bank::BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

QByteArray rtfOf(const QString &text)
{
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 " + text.toLatin1() + "\\par}";
}

QString textOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? rtf::plainText(f.readAll()) : QString();
}

const QString kLoseKeyChanges = QString::fromUtf8(testmsg::kLoseKeyChanges);

}

class TstTestBuilderProgram : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pyt-builder-program"))};
    QString m_bankA, m_bankB, m_bankCopies;

    struct Window {
        bank::TFrData data{appState()};
        BackupParts parts{data, appState()};
        TFrmMain w;
        Window()
        {
            w.setDataModule(&data);
            parts.setMainWindow(&w);
            w.setParts(&parts);
        }
        void show()
        {
            w.show();
            QTRY_VERIFY(w.firstShowDone());
        }
    };

    // A new bank (shipped types and print schemas) with tasks 7, 8 and 9 of four variants whose
    // answers may be shuffled.
    QString makeBank(const QString &name, int nearCopies = 0)
    {
        bank::BankSession s;
        bank::TFrData d(s);
        QuietHost host;
        ScriptedPrompter p;
        const QString path = m_dir.filePath(name);
        if (!bank::createNewBank(d.database(), s, host, path))
            return {};
        d.database().connect(path, s);
        for (int id : {7, 8, 9}) {
            fb::Statement st(d.database().transaction(),
                             QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, PRZEST_WAR, WAGA, KLUCZ, PYTANIE, "
                                            "W1, W2, W3, W4) VALUES (?, 1, 1, 1, 1, 1, 'A', ?, ?, ?, ?, ?)"));
            st.set(0, id);
            st.set(1, rtfOf(QStringLiteral("Pytanie %1 z %2").arg(id).arg(QFileInfo(name).baseName())));
            for (int v = 0; v < 4; ++v)
                st.set(2 + v, rtfOf(QStringLiteral("Odpowiedz %1").arg(QChar('A' + v))));
            st.execute();
        }
        // Near-copies of one question from ID 100 on.
        for (int i = 0; i < nearCopies; ++i) {
            fb::Statement st(d.database().transaction(),
                             QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, PRZEST_WAR, WAGA, KLUCZ, PYTANIE, "
                                            "W1, W2, W3, W4) VALUES (?, 1, 1, 1, 1, 1, 'A', ?, ?, ?, ?, ?)"));
            st.set(0, 100 + i);
            st.set(1, rtfOf(QStringLiteral("Which of these towns was the first capital of Poland? Version %1").arg(i)));
            for (int v = 0; v < 4; ++v)
                st.set(2 + v, rtfOf(QStringLiteral("Town %1").arg(QChar('A' + v))));
            st.execute();
        }
        d.database().commit();
        d.database().disconnect();
        return path;
    }

    static TFrmBTest *builder(Window &win)
    {
        win.w.sp_btest->trigger();
        TFrmBTest *b = TFrmBTest::current();
        return b && b->isVisible() ? b : nullptr;
    }

    // The tasks put into the test and saved as a selection file: the list counts as saved.
    QString saveSelection(TFrmBTest *b, ScriptedPrompter &p, const QString &name)
    {
        b->test().DodajZadania({7, 8, 9});
        b->test().versions().InicjujPrzeplot_i_Klucz();
        const QString file = m_dir.filePath(name);
        p.answerFile(file);
        b->ToolButZapiszWybor->trigger();
        return b->test().TestZapisany() ? file : QString();
    }

    static void closeBuilder(TFrmBTest *b)
    {
        QPointer<TFrmBTest> alive(b);
        ScriptedPrompter quiet;
        b->test().zrezygnowano();
        b->close();
        QTRY_VERIFY(!alive);
    }

public:
    // Written documents are not handed to the desktop's programs here.
    Q_INVOKABLE void openUrl(const QUrl &) {}

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        IsolatedUser::clearSettings();
        writeSetting(setting::MyDocumentsPath, m_dir.path());
        m_bankA = makeBank(QStringLiteral("Fizyka.FDB"));
        m_bankB = makeBank(QStringLiteral("Chemia.FDB"));
        m_bankCopies = makeBank(QStringLiteral("Klony.FDB"), 250);
        QVERIFY(!m_bankA.isEmpty() && !m_bankB.isEmpty() && !m_bankCopies.isEmpty());
    }

    void init()
    {
        IsolatedUser::clearSettings();
        writeSetting(setting::Backup, QStringLiteral("False"));
        writeSetting(setting::MyDocumentsPath, m_dir.path());
        appState() = AppState{};
        TFrmBTest::OstatniPlikTestu().clear();
    }

    // The test saved in one bank comes back when the window opens again in that bank; once
    // another bank is opened it is forgotten, and "Nowy test" always starts with an empty list.
    void testFileBelongsToItsBank()
    {
        appState().CurrentBankName = m_bankA;
        ScriptedPrompter p;
        Window win;
        win.show();
        TFrmBTest *b = builder(win);
        QVERIFY(b);
        const QString file = saveSelection(b, p, QStringLiteral("kartkowka.TXT"));
        QVERIFY(!file.isEmpty());
        b->ToolButton1->trigger();  // "Zamknij": the list is saved, nothing asked
        QTRY_VERIFY(!TFrmBTest::current());
        b = builder(win);
        QCOMPARE(b->test().ids(), (QList<int>{7, 8, 9}));
        QCOMPARE(b->windowTitle(), QStringLiteral("Bieżący test: ") + file);
        closeBuilder(b);

        p.answerFile(m_bankB);
        win.w.cmOtwrz->trigger();
        QCOMPARE(win.w.windowTitle(), m_bankB);
        b = builder(win);
        QCOMPARE(b->test().ids(), QList<int>());
        QCOMPARE(b->windowTitle(), QStringLiteral("Bieżący test"));
        QCOMPARE(b->LabelPobrane->text(), QStringLiteral("0"));

        // "Nowy test" on an open window with a saved list: emptied without a question, its file
        // forgotten; on an unsaved list the question comes first and "Nie" keeps it.
        const QString second = saveSelection(b, p, QStringLiteral("chemia.TXT"));
        QVERIFY(!second.isEmpty());
        win.w.Nowytest1->trigger();
        QCOMPARE(TFrmBTest::current(), b);
        QCOMPARE(b->test().ids(), QList<int>());
        QCOMPARE(b->windowTitle(), QStringLiteral("Bieżący test"));
        b->test().DodajZadania({8});
        p.answer(No);
        win.w.Nowytest1->trigger();
        QCOMPARE(p.texts().last(), QString::fromUtf8(testmsg::kLoseList));
        QCOMPARE(b->test().ids(), QList<int>{8});
        closeBuilder(b);
        win.w.Nowytest1->trigger();
        QCOMPARE(TFrmBTest::current()->test().ids(), QList<int>());
        closeBuilder(TFrmBTest::current());

        // Saved again and closed, the window brings it back; "Nowy test" does not.
        b = builder(win);
        QVERIFY(!saveSelection(b, p, QStringLiteral("chemia2.TXT")).isEmpty());
        closeBuilder(b);
        win.w.Nowytest1->trigger();
        QCOMPARE(TFrmBTest::current()->test().ids(), QList<int>());
        closeBuilder(TFrmBTest::current());
        QCOMPARE(p.unanswered, 0);
    }

    // Shuffled answers of three versions, not generated yet: every way of closing the window asks
    // first. "Nie" keeps the window, its versions and the bank (no backup is made); "Tak" lets it go.
    void unsavedKeyChangesAreAskedFor_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("the window's own \"Zamknij\"") << QStringLiteral("zamknij");
        QTest::newRow("opening another bank") << QStringLiteral("bank");
        QTest::newRow("a backup from the menu") << QStringLiteral("backup");
        QTest::newRow("the main window's close box") << QStringLiteral("program");
    }
    void unsavedKeyChangesAreAskedFor()
    {
        QFETCH(QString, path);
        appState().CurrentBankName = m_bankA;
        ScriptedPrompter p;
        Window win;
        win.show();
        QPointer<TFrmBTest> b = builder(win);
        QVERIFY(b);
        QVERIFY(!saveSelection(b, p, QStringLiteral("wersje.TXT")).isEmpty());
        b->SpinWersji->setValue(3);
        b->SpeedMieszaj->click();
        QVERIFY(b->test().versions().CzyPomieszanoOdpowiedzi());
        QVERIFY(b->test().TestZapisany());
        const QString backup = m_dir.filePath(QStringLiteral("Fizyka_%1.FBK").arg(path));
        QFile::remove(backup);
        const int shownBefore = int(p.shown.size());

        const auto closeBy = [&](Button answer) {
            p.answer(answer);
            if (path == QLatin1String("zamknij")) {
                b->ToolButton1->trigger();
            } else if (path == QLatin1String("bank")) {
                p.answerFile(m_bankB);
                win.w.cmOtwrz->trigger();
            } else if (path == QLatin1String("backup")) {
                p.answerFile(m_bankA);
                p.answerFile(backup);
                win.w.Wykonajkopibazy1->trigger();
            } else {
                win.w.close();
            }
        };
        closeBy(No);
        QCOMPARE(p.texts().mid(shownBefore), QStringList{kLoseKeyChanges});
        QCOMPARE(p.shown.last().caption, QStringLiteral("Pytalnik"));
        QVERIFY(b && b->isVisible());
        QVERIFY(b->test().versions().CzyPomieszanoOdpowiedzi());
        QCOMPARE(b->test().ids(), (QList<int>{7, 8, 9}));
        QVERIFY(win.w.isVisible());
        QCOMPARE(win.w.windowTitle(), m_bankA);
        QVERIFY(win.data.QueryZB->isOpen());
        QVERIFY(!QFile::exists(backup));

        closeBy(Yes);
        QTRY_VERIFY(!b);
        QCOMPARE(p.texts().mid(shownBefore, 2), (QStringList{kLoseKeyChanges, kLoseKeyChanges}));
        if (path == QLatin1String("backup")) {
            QVERIFY(QFile::exists(backup));
            QCOMPARE(p.texts().last(), QStringLiteral("Backup zapisano:\n") + backup);
            QVERIFY(win.data.QueryZB->isOpen());
        }
        if (path == QLatin1String("bank"))
            QCOMPARE(win.w.windowTitle(), m_bankB);
        QCOMPARE(p.unanswered, 0);
    }

    // Generated test files hold the key changes: closing asks nothing afterwards, as it asks
    // nothing about a test whose key was never changed.
    void writtenKeyChangesCloseQuietly()
    {
        appState().CurrentBankName = m_bankA;
        ScriptedPrompter p;
        Window win;
        win.show();
        QPointer<TFrmBTest> b = builder(win);
        QVERIFY(!saveSelection(b, p, QStringLiteral("cicho.TXT")).isEmpty());
        b->SpeedMieszaj->click();
        b->SpeedSchemat->click();
        const QString out = m_dir.filePath(QStringLiteral("cicho.Schemat_testu"));
        p.answerFile(out);
        b->SpeedPliki->click();
        QCOMPARE(p.texts().last(), QStringLiteral("Pliki testu zapisane"));
        const int shown = int(p.shown.size());
        b->ToolButton1->trigger();
        QTRY_VERIFY(!b);
        QCOMPARE(int(p.shown.size()), shown);
    }

    // The schema chosen in "Schemat wydruku" serves "Wygeneruj pliki testu" after the window's
    // close box hid it (step 5 stays done); in another bank nothing is chosen until the window
    // is opened there.
    void chosenSchemaOutlivesItsWindow()
    {
        appState().CurrentBankName = m_bankA;
        ScriptedPrompter p;
        Window win;
        win.show();
        TFrmBTest *b = builder(win);
        QVERIFY(!saveSelection(b, p, QStringLiteral("schemat.TXT")).isEmpty());
        QVERIFY(!TFrmBTest::showsDone(b->SpeedSchemat));
        b->SpeedSchemat->click();
        print::TFrmSchemat *s = win.w.schemaWindow();
        QVERIFY(s && s->isVisible());
        bank::Dataset &schemas = *win.data.IBDataSet_S;
        QVERIFY(schemas.recordCount() >= 2);
        const QRect second = s->DBGrid1->visualRect(s->DBGrid1->model()->index(1, 0));
        QTest::mouseClick(s->DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(schemas.currentRow(), 1);
        const QString title = schemas.text(QStringLiteral("TEKSTWER"));
        QVERIFY(!title.trimmed().isEmpty());
        QVERIFY(s->close());
        QVERIFY(!s->isVisible());
        b->activateWindow();
        b->UpdateStepColours();
        QVERIFY(TFrmBTest::showsDone(b->SpeedSchemat));

        const QString out = m_dir.filePath(QStringLiteral("schemat.Schemat_testu"));
        p.answerFile(out);
        b->SpeedPliki->click();
        QCOMPARE(p.texts().last(), QStringLiteral("Pliki testu zapisane"));
        const QString first = m_dir.filePath(QStringLiteral("RTF/schemat_1.RTF"));
        QVERIFY(QFile::exists(first));
        QVERIFY2(textOf(first).contains(title.trimmed()), qPrintable(textOf(first)));
        closeBuilder(b);

        p.answerFile(m_bankB);
        win.w.cmOtwrz->trigger();
        QCOMPARE(win.w.windowTitle(), m_bankB);
        b = builder(win);
        b->test().DodajZadania({7});
        QVERIFY(!TFrmBTest::showsDone(b->SpeedSchemat));
        b->SpeedPliki->click();
        QCOMPARE(p.texts().last(), QStringLiteral("Należy wybrać schemat wydruku"));
        closeBuilder(b);
        QCOMPARE(p.unanswered, 0);
    }

    // "Zgromadź wszystkie znalezione zadania jako nowy test" on 253 similar tasks: the test takes
    // the 200 it can hold, and the teacher is told how many were found and how many went in.
    void similarGatherSaysWhatFitIn()
    {
        appState().CurrentBankName = m_bankCopies;
        ScriptedPrompter p;
        Window win;
        win.show();
        quality::SimilarWindowHost place;
        SimilarWithTestBuilder host(win.w, place);
        QPointer<TFrmKlony> k = TFrmKlony::open(win.data, &win.w, &host);
        k->ButSzukaj->click();
        QTRY_VERIFY_WITH_TIMEOUT(!k->searching(), 60000);
        QCOMPARE(k->Label3->text(), QStringLiteral("Wyszukiwanie zakończne. Liczba znalezionych zadań: 253"));
        QCOMPARE(p.texts(), QStringList{QStringLiteral(
                                "Liczba znalezionych zadań: 253.\nLiczba zadań zgromadzonych w bieżącym teście: 200.\n"
                                "Test może zawierać najwyżej 200 zadań; pozostałe znalezione zadania nie zostały do niego "
                                "dodane.")});
        TFrmBTest *b = TFrmBTest::current();
        QVERIFY(b && b->isEnabled());
        QCOMPARE(b->test().ilewGridzie(), 200);
        QCOMPARE(b->test().ids().mid(0, 4), (QList<int>{7, 8, 9, 100}));
        QCOMPARE(b->LabelPobrane->text(), QStringLiteral("200"));
        k->close();
        QTRY_VERIFY(!k);
        closeBuilder(b);
    }
};

PYT_ISOLATED_TEST_MAIN(QApplication, TstTestBuilderProgram)
#include "tst_test_builder_program.moc"
