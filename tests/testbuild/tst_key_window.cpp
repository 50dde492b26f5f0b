// The key confirmation window "Zmiana położenia werstraktora" offscreen: its squares, letters and
// arrows, marking by mouse and keys, "Zmień" in one version of one task, the count message, and
// the double click on the grid that opens it or refuses to.
#include "CurrentTestFixture.h"
#include "testbuild/FBTest.h"
#include "testbuild/KeyConfirm.h"
#include "testbuild/Statpotw.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

using namespace pyt;
using namespace pyt::testbuild;

class TstKeyWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    cttest::Bank m_bank;

    // Tasks 1 … 4 (keys B, A, C, D) of the four-variant type, versions made from seed 4711.
    std::unique_ptr<CurrentTest> makeTest()
    {
        auto test = std::make_unique<CurrentTest>(m_bank.source());
        for (int id = 1; id <= 4; ++id)
            test->DodajJedno({id, QVariant(), QVariant()}, false);
        test->versions().setZiarno(4711);
        test->versions().InicjujPrzeplot_i_Klucz();
        return test;
    }
    static QStringList colours(Tformpotw &w)
    {
        QStringList r;
        for (int i = 0; i < 10; ++i)
            r << (!w.s[i]->isVisibleTo(&w) ? QStringLiteral("-") : w.kolor(i) == Tformpotw::black() ? QStringLiteral("B") : QStringLiteral("w"));
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testsupport::isolateHome(m_dir);
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_bank.make(m_dir.filePath(QStringLiteral("key.FDB"))));
        const char *keys[] = {"B", "A", "C", "D"};
        for (int id = 1; id <= 4; ++id)
            m_bank.task(id, 0, QStringLiteral("Pytanie %1").arg(id), QString::fromLatin1(keys[id - 1]));
        m_bank.task(5, 0, QStringLiteral("Bez przestawiania"), QStringLiteral("A"));
        m_bank.exec(QStringLiteral("update ZADANIA set PRZEST_WAR = NULL where ID = 5"));
    }

    void fourVariantsAndMarking()
    {
        ScriptedPrompter p;
        auto test = makeTest();
        KeyConfirm rules(test->versions(), 1, 4);
        Tformpotw w(rules, 1, 1);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Zmiana położenia werstraktora"));
        QCOMPARE(w.Labelpnumer->text(), QStringLiteral("1"));
        QCOMPARE(w.OKBtn->text(), QStringLiteral("Zmień"));
        QCOMPARE(w.CancelBtn->text(), QStringLiteral("Zamknij"));
        QCOMPARE(w.Panelpotw->palette().color(QPalette::Window), QColor(0x00, 0xFF, 0x00));
        QCOMPARE(colours(w), (QStringList{"w", "B", "w", "w", "-", "-", "-", "-", "-", "-"}));
        QCOMPARE(w.s[3]->geometry(), QRect(5 + 28 * 3, 20, 21, 21));
        QStringList letters;
        for (QLabel *l : w.letters)
            letters << l->text() + QStringLiteral("@%1,%2").arg(l->x()).arg(l->y());
        QCOMPARE(letters, (QStringList{"A@12,5", "B@40,5", "C@68,5", "D@96,5"}));
        QCOMPARE(w.marks.size(), 1);
        QCOMPARE(w.marks[0]->text(), QStringLiteral("↑"));
        QCOMPARE(w.marks[0]->pos(), QPoint(5 + 28 + 5, 42));

        // E and a digit change nothing; b (any case) and a click on C do.
        QTest::keyClick(&w, Qt::Key_E);
        QTest::keyClick(&w, Qt::Key_1);
        QCOMPARE(colours(w).mid(0, 4), (QStringList{"w", "B", "w", "w"}));
        QTest::keyClick(&w, Qt::Key_B);
        QTest::mouseClick(w.s[2], Qt::LeftButton);
        QCOMPARE(colours(w).mid(0, 4), (QStringList{"w", "w", "B", "w"}));
        w.OKBtn->click();
        QCOMPARE(p.texts(), QStringList());
        QCOMPARE(rules.keyInVersion(1), QStringLiteral("C"));
        QCOMPARE(test->versions().Mieszanie(1, 1, 2), 3);  // slots B and C swapped
        QCOMPARE(test->versions().Mieszanie(1, 1, 3), 2);
        QCOMPARE(test->versions().Klucze().value(0), QStringLiteral("B"));  // the stored key stays
        QCOMPARE(w.marks[0]->pos(), QPoint(5 + 28 + 5, 42));
        QVERIFY(test->versions().CzyPomieszanoOdpowiedzi());

        // The screenshot of the README (taken on request only).
        if (const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR"); !shots.isEmpty())
            QVERIFY(w.grab().save(shots + QStringLiteral("/key-window.png")));

        // Two black squares for a key of one letter: the message, nothing changed.
        QTest::keyClick(&w, Qt::Key_A);
        w.OKBtn->click();
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Liczba zaznaczonych odpowiedzi nie może być inna niż w oryginalnym kluczu!")});
        QCOMPARE(p.shown.first().caption, QStringLiteral("Zmiana werstraktora"));
        QCOMPARE(rules.keyInVersion(1), QStringLiteral("C"));

    }

    void otherVersionAtItsOwnPosition()
    {
        ScriptedPrompter p;
        auto test = makeTest();
        TestVersions &tv = test->versions();
        KeyConfirm rules(tv, 2, 4);  // grid row 2, key A
        const int pos = rules.position(3);
        QVERIFY(pos >= 1);
        QCOMPARE(tv.przeplot(pos, 2), 2);
        QStringList before;
        for (int q = 1; q <= 4; ++q)
            before << tv.KluczzMieszanego(q, 3);
        Tformpotw w(rules, 2, 1);
        w.JvSpinEdit1->setValue(3);
        QCOMPARE(w.chosen(), QStringLiteral("A"));
        QTest::keyClick(&w, Qt::Key_A);
        QTest::keyClick(&w, Qt::Key_D);
        w.OKBtn->click();
        QCOMPARE(p.texts(), QStringList());
        for (int q = 1; q <= 4; ++q)
            QCOMPARE(tv.KluczzMieszanego(q, 3), q == pos ? QStringLiteral("D") : before[q - 1]);
        QCOMPARE(tv.KluczzMieszanego(2, 1), QStringLiteral("A"));  // version 1 untouched
    }

    void doubleClickOnTheGrid()
    {
        ScriptedPrompter p;
        TestBuilderHost host;
        TFrmBTest *b = TFrmBTest::open(m_bank.d(), nullptr, &host);
        for (int id : {1, 5})
            QVERIFY(b->test().DodajJedno({id, QVariant(), QVariant()}, false));
        b->test().versions().InicjujPrzeplot_i_Klucz();

        // PRZEST_WAR null counts as 0: the message, no window.
        b->GridTest->setCurrentIndex(b->GridTest->model()->index(1, 1));
        Q_EMIT b->GridTest->doubleClicked(b->GridTest->currentIndex());
        QCOMPARE(p.texts(), QStringList{QStringLiteral("W tym zadaniu nie można zmieniać kolejności odpowiedzi")});

        // Task 1: the window opens modally; C is chosen instead of B, then it is closed.
        QString caption;
        QTimer::singleShot(0, [&caption] {
            auto *w = qobject_cast<Tformpotw *>(QApplication::activeModalWidget());
            if (!w)
                return;
            caption = w->windowTitle();
            QTest::keyClick(w, Qt::Key_B);
            QTest::keyClick(w, Qt::Key_C);
            w->OKBtn->click();
            w->CancelBtn->click();
        });
        b->GridTest->setCurrentIndex(b->GridTest->model()->index(0, 1));
        Q_EMIT b->GridTest->doubleClicked(b->GridTest->currentIndex());
        QCOMPARE(caption, QStringLiteral("Zmiana położenia werstraktora"));
        QCOMPARE(b->test().versions().KluczzMieszanego(1, 1), QStringLiteral("C"));
        QCOMPARE(p.texts().size(), 1);
        b->test().setTestZapisany(true);
        b->close();
    }
};

QTEST_MAIN(TstKeyWindow)
#include "tst_key_window.moc"
