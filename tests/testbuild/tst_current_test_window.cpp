// The window "Bieżący test" offscreen: adding by hand with its limits, removal and clearing, the
// count label, the buttons of step 4 with their colours and the chart, the progress window's
// "Przerwij", the close query, the clean-up of the test's texts, the drawing from the window.
#include "CurrentTestFixture.h"
#include "testbuild/FBTest.h"
#include "testbuild/FPostep.h"
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QProgressBar>
#include <QButtonGroup>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

struct Builder : TestBuilderHost {
    bool editorOpen = false;
    int editorOpened = 0;
    QStringList balloons;
    bool taskEditorOpen() const override { return editorOpen; }
    void openTaskEditor() override { ++editorOpened; }
    void showEditorBalloon(const QString &header, const QString &text) override { balloons << header + QLatin1Char('|') + text; }
};

// Shared by stepFour and clones, where the action is started with a one-task test and this error
// comes back.
const QString kTooFew = QStringLiteral("Wybrano za mało zadań aby przeprowadzić działanie!");

}  // namespace

// All slots share one bank built in initTestCase and one Builder. QtTest runs the slots in
// declaration order, so settings a slot leaves in m_builder reach the slots after it. Each slot
// opens its own window and closes it; cleanup closes any window a failed slot left open.
class TestCurrentTestWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate()};
    cttest::Bank m_bank;
    Builder m_builder;

    // Marking the test saved right after opening means that, until tasks are added, closing does
    // not raise the "list will be lost" question that closingAsks answers.
    TFrmBTest *openWindow()
    {
        TFrmBTest *w = TFrmBTest::open(m_bank.d(), nullptr, &m_builder);
        w->test().setTestZapisany(true);
        return w;
    }
    void closeWindow(TFrmBTest *w)
    {
        // QTRY_VERIFY keeps the event loop running until the QPointer goes null, so the window may
        // be deleted some time after close() returns. current() must be null afterwards so the
        // next open builds a fresh window.
        QPointer<TFrmBTest> alive = w;
        // Without this, the saved-state question would come up on close and could stop the window
        // from closing.
        w->test().setTestZapisany(true);
        w->close();
        QTRY_VERIFY(!alive);
        QVERIFY(!TFrmBTest::current());
    }
    // The task as the task dataset's lookup gives it to the editor's add-to-test.
    QVariantList task(int id, int topic = 0)
    {
        // Three values in order: the id, the topic or a null QVariant when topic is 0, and the
        // question as RTF. For example, task(2, 5) gives {2, 5, rtf "Pytanie 2"}, and task(7)
        // gives {7, null, rtf "Pytanie 7"}.
        return {id, topic ? QVariant(topic) : QVariant(), cttest::rtfOf(QStringLiteral("Pytanie %1").arg(id))};
    }
    // Reads column c of every model row as text. An empty test still has one blank row, so
    // column(w, 1) on it is {""}, not an empty list.
    QStringList column(TFrmBTest *w, int c)
    {
        QStringList r;
        QAbstractItemModel *m = w->GridTest->model();
        for (int row = 0; row < m->rowCount(); ++row)
            r << m->index(row, c).data().toString();
        return r;
    }
    // Adds tasks 1..n and fails the slot at the first refusal. SpinTest starts at 10, so n above
    // 10 needs a higher limit first, as stepFour sets 12 before fill(w, 12).
    void fill(TFrmBTest *w, int n)
    {
        for (int id = 1; id <= n; ++id)
            QVERIFY(w->test().DodajZadanie(task(id)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Home and the standard paths are moved into the temporary folder before the bank is made,
        // so settings the window writes stay out of the user's own.
        testsupport::isolateHome(m_dir);
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_bank.make(m_dir.filePath(QStringLiteral("window.FDB"))));
        // Twelve single-answer tasks of the four-variant type, all with key A, all reorderable.
        for (int id = 1; id <= 12; ++id)
            m_bank.task(id, id <= 6 ? 5 : 0, QStringLiteral("Pytanie %1").arg(id));
        // Tasks 40 and 41 have texts unlike "Pytanie n", so clones can add tasks that are not near
        // copies of each other.
        m_bank.task(40, 0, QStringLiteral("Stolica Polski to?"));
        m_bank.task(41, 0, QStringLiteral("Ile nóg ma pająk?"));
        m_bank.select();
        // Marks the selection criteria as checked; shownAsDesigned then expects SpeedSelekt to
        // show done.
        selection::setKryteriaSprawdzone(true);
    }

    // A window a failed test left open goes before the next one.
    void cleanup()
    {
        // The QPointer lets QTRY_VERIFY see the deletion. The quiet prompter answers anything the
        // close raises, and marking the test saved keeps the loss question away.
        if (QPointer<TFrmBTest> w = TFrmBTest::current()) {
            ScriptedPrompter quiet;
            w->test().setTestZapisany(true);
            w->close();
            QTRY_VERIFY(!w);
        }
    }

    // The window as opened with flags 1 | 8: grid headers and width, spin-box limits, the checks,
    // which buttons show done, colours and tooltips. Clicking CheckTemat clears bit 1 and leaves
    // 8, so that check writes straight back to the builder.
    void shownAsDesigned()
    {
        ScriptedPrompter p;
        m_builder.setUstawBTest(1 | 8);
        TFrmBTest *w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Bieżący test"));
        QCOMPARE(w->GridTest->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Treść zadania (nagłówek)"));
        QCOMPARE(w->GridTest->columnWidth(1), 85);
        // An empty test shows one blank row.
        QCOMPARE(column(w, 1), QStringList{QString()});
        QCOMPARE(w->SpinTest->minimum(), 1);
        QCOMPARE(w->SpinTest->maximum(), 200);
        QCOMPARE(w->SpinTest->value(), 10);
        QCOMPARE(w->SpinWersji->minimum(), 0);
        QCOMPARE(w->SpinAutorskich->maximum(), 10);
        QVERIFY(w->CheckTemat->isChecked());
        QVERIFY(w->CheckAutorKoment->isChecked());
        QVERIFY(!w->ToolSpellTest->isVisible());
        QVERIFY(w->EksportQuizizz->isVisible());
        QVERIFY(TFrmBTest::showsDone(w->SpeedSelekt));  // the criteria were looked at
        QVERIFY(!TFrmBTest::showsDone(w->SpeedSchemat));
        // A step-four button that is not done has a pale yellow button colour.
        QCOMPARE(w->SpeedMieszaj->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0xA0));
        QCOMPARE(w->SpeedRownaj->toolTip(), QStringLiteral("Wyrównaj rozkład werstraktorów"));
        QCOMPARE(w->ToolButOdstepy->toolTip(), QStringLiteral("Usuń zbędne linie i spacje"));
        w->CheckTemat->click();
        QCOMPARE(m_builder.UstawBTest(), 8);
        // The summary of an empty test: no window, no message.
        w->ToolButton9->trigger();
        QVERIFY(!w->FrmPodsumowanie);
        QCOMPARE(p.texts(), QStringList{});
        // Opening again on the same bank returns the window already open.
        QCOMPARE(TFrmBTest::open(m_bank.d()), w);  // one window
        closeWindow(w);
        // Resets the flags so the slots after this one open with CheckTemat unchecked.
        m_builder.setUstawBTest(0);
    }

    // The limit from SpinTest (10) stops an 11th task. After raising it to 12, a task already in
    // the test is refused with a message naming it under the caption "Pytalnik", and the count
    // stays at 10.
    void addByHand()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        fill(w, 10);
        QVERIFY(!w->test().DodajZadanie(task(11)));
        QCOMPARE(p.texts().last(), QStringLiteral("Dodanie z bazy kolejnego zadania do już wybranych spowoduje przekroczenie "
                                                  "założonej liczby zadań w teście"));
        w->SpinTest->setValue(12);
        QVERIFY(!w->test().DodajZadanie(task(4)));
        QCOMPARE(p.shown.last().text, QStringLiteral("Zadanie 4 już zostało umieszczone w tym teście i nie może być dodane powtórnie."));
        QCOMPARE(p.shown.last().caption, QStringLiteral("Pytalnik"));
        QCOMPARE(w->test().ilewGridzie(), 10);
        QCOMPARE(w->LabelPobrane->text(), QStringLiteral("10"));
        QCOMPARE(column(w, 2).value(9), QStringLiteral("Pytanie 10"));
        // Yes is queued before Wyczysc because clearing an unsaved list asks first.
        p.answer(Yes);
        w->test().Wyczysc();

        // The topic question: No keeps the task out, Yes lets it in.
        w->CheckTemat->click();
        // Task 1 brings topic 5 in. Task 2 has the same topic, so it raises the repetition
        // question, and the queued answer decides whether it is added.
        QVERIFY(w->test().DodajZadanie(task(1, 5)));
        p.answer(No);
        QVERIFY(!w->test().DodajZadanie(task(2, 5)));
        QCOMPARE(p.texts().last(), QStringLiteral("Wystąpiło powtórzenie tematu. Dopisać zadanie do testu?"));
        p.answer(Yes);
        QVERIFY(w->test().DodajZadanie(task(2, 5)));
        QCOMPARE(w->test().ids(), (QList<int>{1, 2}));
        QVERIFY(w->test().DodajZadanie(task(7)));  // no topic: never a repetition
        // Every queued answer was used, so no prompt was expected and left unanswered.
        QCOMPARE(p.unanswered, 0);
        // Clicking again turns the topic check off and puts the builder's flag back for later
        // slots.
        w->CheckTemat->click();
        closeWindow(w);
    }

    // Removing grid row 1 (task 2) renumbers column 0 to 1..3, while column 1 keeps the ids 1, 3,
    // 4. The versions keep one key per remaining task.
    void removalAndClearing()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        fill(w, 4);
        w->GridTest->setCurrentIndex(w->GridTest->model()->index(1, 1));
        p.answer(Yes);
        w->ToolButton7->trigger();
        QCOMPARE(p.texts().last(),
                 QStringLiteral("Usunąć zadanie nr 2 ze zbioru? Nie spowoduje to usunięcia zadania z bazy programu."));
        QCOMPARE(column(w, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(w, 1), (QStringList{"1", "3", "4"}));
        QCOMPARE(w->LabelPobrane->text(), QStringLiteral("3"));
        QCOMPARE(w->test().versions().Klucze().size(), 3);

        // Clearing an unsaved list asks first.
        p.answer(No);
        w->ToolButton6->trigger();
        QCOMPARE(p.texts().last(), QStringLiteral("Aktualna lista wyboru zadań zostanie utracona. Kontynuować?"));
        QCOMPARE(w->test().ilewGridzie(), 3);
        p.answer(Yes);
        w->ToolButton6->trigger();
        QCOMPARE(w->test().ilewGridzie(), 0);

        // A one-task test emptied by removal is the blank grid again.
        fill(w, 1);
        // The title is changed here so the check below shows that emptying the test puts back
        // "Bieżący test".
        w->setWindowTitle(QStringLiteral("inny"));
        w->GridTest->setCurrentIndex(w->GridTest->model()->index(0, 1));
        p.answer(Yes);
        w->ToolButton7->trigger();
        QCOMPARE(w->GridTest->model()->rowCount(), 1);
        QCOMPARE(column(w, 1), QStringList{QString()});
        QCOMPARE(column(w, 0), QStringList{QString()});
        QCOMPARE(w->test().ilewGridzie(), 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Bieżący test"));
        QCOMPARE(w->LabelPobrane->text(), QStringLiteral("0"));
        // Emptying the test also removes every bar of the chart.
        QVERIFY(w->Slupek.isEmpty());
        QCOMPARE(p.unanswered, 0);
        closeWindow(w);
    }

    // DodajJedno adds task 1 again on each call; all 101 are counted, since the label reads 101.
    // Above 100 the label turns yellow and warns of the 100-task limit. At exactly 100 it goes
    // back to the application's button colour with no tooltip.
    void countLabel()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        w->SpinTest->setValue(200);
        for (int i = 0; i < 101; ++i)
            w->test().DodajJedno(task(1), true);
        QCOMPARE(w->LabelPobrane->text(), QStringLiteral("101"));
        QCOMPARE(w->LabelPobrane->palette().color(QPalette::Window), QColor(Qt::yellow));
        QCOMPARE(w->LabelPobrane->toolTip(), QStringLiteral("Program \"Ocenix\" ma ograniczenie do 100 zadań!"));
        // Removing entry 101 brings the count from 101 to 100, right at the limit.
        w->test().KasujZadanieZBTestu(101);
        QCOMPARE(w->LabelPobrane->text(), QStringLiteral("100"));
        QCOMPARE(w->LabelPobrane->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
        QCOMPARE(w->LabelPobrane->toolTip(), QString());
        closeWindow(w);
    }

    // Step four, with at least two tasks needed. One task makes mixing fail with an Error-icon
    // message. With twelve tasks all keyed A, the chart has four letter bars and the first holds
    // 12. Mixing marks SpeedMieszaj done; choosing SpeedXRozklad clears that mark and the mixed
    // state of the versions.
    void stepFour()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        fill(w, 1);
        w->SpeedMieszaj->click();
        QCOMPARE(p.texts(), QStringList{kTooFew});
        QCOMPARE(p.shown.last().icon, Icon::Error);
        w->test().setTestZapisany(true);
        w->test().Wyczysc();
        w->SpinTest->setValue(12);
        fill(w, 12);
        // Before balancing every task has A.
        QCOMPARE(w->Slupek.size(), 4);
        QCOMPARE(w->Slupek[0]->toolTip(), QStringLiteral("Liczba zadań = 12"));

        w->SpeedMieszaj->click();
        QVERIFY(TFrmBTest::showsDone(w->SpeedMieszaj));
        QVERIFY(!TFrmBTest::showsDone(w->SpeedRownaj));
        QVERIFY(!TFrmBTest::showsDone(w->SpeedMieszaj1wer));
        QVERIFY(!w->FrmPostep);
        w->SpeedXRozklad->click();
        QVERIFY(!TFrmBTest::showsDone(w->SpeedMieszaj));
        QVERIFY(!w->test().versions().CzyPomieszanoOdpowiedzi());

        // Balancing twelve tasks: three on each letter, the chart four bars of 3.
        w->SpeedRownaj->click();
        QVERIFY(TFrmBTest::showsDone(w->SpeedRownaj));
        QCOMPARE(w->Slupek.size(), 4);
        for (QFrame *bar : w->Slupek)
            QCOMPARE(bar->toolTip(), QStringLiteral("Liczba zadań = 3"));
        QCOMPARE(w->Etykietka.last()->text(), QStringLiteral("D"));
        w->JvSpinUp->click();
        QCOMPARE(w->JvSpinButton1->toolTip(), QStringLiteral("Wersja = 2"));
        QCOMPARE(w->Slupek[2]->toolTip(), QStringLiteral("Liczba zadań = 3"));
        // Two steps down from version 2 end at version 1, so the spinner stops at 1.
        w->JvSpinDown->click();
        w->JvSpinDown->click();
        QCOMPARE(w->JvSpinButton1->toolTip(), QStringLiteral("Wersja = 1"));

        // A task stored in the bank makes the changes out of date: one warning, colours reset.
        w->SpeedMieszaj->click();
        // Changing the stored WAGA of task 3 while mixing is current makes the window warn once,
        // clear the done marks and drop the mixing. Posting WAGA back to 1 finds nothing current,
        // so there is no second warning.
        QVERIFY(w->interleaveComputed());
        auto *q = m_bank.d().QueryZB;
        QVERIFY(q->locate(QStringLiteral("ID"), 3));
        QVERIFY(q->edit());
        q->setValue(QStringLiteral("WAGA"), 2);
        QVERIFY(q->post());
        const QString outOfDate = msg::outOfDate();
        QCOMPARE(p.texts().count(outOfDate), 1);
        QVERIFY(!TFrmBTest::showsDone(w->SpeedMieszaj));
        QVERIFY(!TFrmBTest::showsDone(w->SpeedRownaj));
        QVERIFY(!w->test().versions().CzyPomieszanoOdpowiedzi());
        QVERIFY(q->edit());
        q->setValue(QStringLiteral("WAGA"), 1);
        QVERIFY(q->post());
        QCOMPARE(p.texts().count(outOfDate), 1);  // nothing current any more: no second warning

        // "Przerwij" stops balancing at once.
        QTimer::singleShot(0, this, [w] {
            if (w->FrmPostep)
                w->FrmPostep->Przerwij->click();
        });
        w->SpeedRownaj->click();
        QVERIFY(!w->FrmPostep);
        QVERIFY(!TFrmBTest::showsDone(w->SpeedRownaj));
        QVERIFY(!w->test().versions().Rownane());
        w->test().setTestZapisany(true);
        closeWindow(w);
    }

    // Progress window. With false it has one bar: ProgressBar1 is hidden and ProgressBar2 takes
    // its place at the full 458 width. With true both bars show, ProgressBar1 at 229 (half of
    // 458), ProgressBar2 starting at 1. Closing calls the stop callback, and deletion follows
    // later.
    void progressWindow()
    {
        TFrmPostep *one = TFrmPostep::show(nullptr, QStringLiteral("Jeden"), false, {});
        QVERIFY(!one->ProgressBar1->isVisible());
        QCOMPARE(one->ProgressBar2->width(), 458);
        QCOMPARE(one->ProgressBar2->pos(), one->ProgressBar1->pos());
        delete one;
        bool stopped = false;
        QPointer<TFrmPostep> two = TFrmPostep::show(nullptr, QStringLiteral("Dwa"), true, [&] { stopped = true; });
        QVERIFY(two->ProgressBar1->isVisible());
        QCOMPARE(two->ProgressBar1->width(), 229);
        QCOMPARE(two->ProgressBar2->minimum(), 1);
        QCOMPARE(two->Przerwij->text(), QStringLiteral("Przerwij"));
        two->close();
        QVERIFY(stopped);
        QTRY_VERIFY(!two);
    }

    // No keeps the window open, visible and current, and close() returns false. Yes closes it and
    // clears current().
    void closingAsks()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        fill(w, 2);
        p.answer(No);
        QVERIFY(!w->close());
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Aktualna lista wyboru zadań zostanie utracona. Kontynuować?")});
        QVERIFY(w->isVisible());
        QCOMPARE(TFrmBTest::current(), w);
        QPointer<TFrmBTest> alive = w;
        p.answer(Yes);
        QVERIFY(w->close());
        QTRY_VERIFY(!alive);
        QVERIFY(!TFrmBTest::current());
    }

    // Button 1 of RadioLosowoItems draws in order, so five tasks give ids 1..5 with no prompt.
    // Afterwards no wait form is left and the dataset's controls are enabled again. A further 10
    // would make 15, over the limit of 10, so that draw is refused with the number named in the
    // message.
    void drawFromWindow()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        w->SpinDodaj->setValue(5);
        w->RadioLosowoItems->button(1)->click();  // "kolejno"
        w->SpeedDodaj->click();
        QCOMPARE(p.texts(), QStringList());
        QCOMPARE(w->test().ids(), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(column(w, 0), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(w->LabelPobrane->text(), QStringLiteral("5"));
        QVERIFY(!w->FormCzekaj);
        QVERIFY(!m_bank.d().QueryZB->controlsDisabled());
        QCOMPARE(w->Slupek.size(), 4);
        w->SpinDodaj->setValue(10);
        w->SpeedDodaj->click();
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Dodanie z bazy 10 zadań do już wybranych spowoduje przekroczenie "
                                                       "założonej liczby zadań w teście")});
        // Choosing a row takes the task dataset to its task.
        w->GridTest->setCurrentIndex(w->GridTest->model()->index(2, 1));
        QCOMPARE(m_bank.d().QueryZB->value(QStringLiteral("ID")).toInt(), 3);
        QCOMPARE(w->GridTest->toolTip(), QStringLiteral("A"));

        // A row whose task lies outside the selection leaves the task dataset where it was; the
        // open task editor shows why.
        m_bank.select(QStringLiteral("X.ID > 2"));
        QVERIFY(m_bank.d().QueryZB->locate(QStringLiteral("ID"), 4));
        m_builder.editorOpen = true;
        w->GridTest->setCurrentIndex(w->GridTest->model()->index(0, 1));
        QCOMPARE(m_bank.d().QueryZB->value(QStringLiteral("ID")).toInt(), 4);
        QCOMPARE(m_builder.balloons, QStringList{QStringLiteral("Treść zadania wskazanego w bieżącym teście|"
                                                                "Wskazanego zadania nie ma w grupie objętej selekcją.")});
        m_builder.editorOpen = false;
        // Puts back the full selection for the slots that follow.
        m_bank.select();
        closeWindow(w);
    }

    void cleaningTexts()
    {
        // Gives tasks 2 and 5 extra spaces, and fill(w, 6) takes both. Yes confirms the clean-up,
        // which reports 2 changed tasks, asks the builder once to open the task editor and leaves
        // no progress window. On an emptied test the same button only reports too few tasks.
        m_bank.exec(QStringLiteral("update ZADANIA set PYTANIE = ? where ID in (2, 5)"), {cttest::rtfOf(QStringLiteral("  Pytanie   z  odstępami  "))});
        m_bank.select();
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        fill(w, 6);
        p.answer(Yes);
        w->ToolButOdstepy->trigger();
        QCOMPARE(p.texts().first().left(44), QStringLiteral("Zostanie sprawdzona treść zadań bieżącego te"));
        QCOMPARE(p.shown.first().caption, QStringLiteral("PytalnikMini4"));
        QCOMPARE(p.texts().last(), QStringLiteral("Zmodyfikowano 2 zadania"));
        QCOMPARE(m_builder.editorOpened, 1);
        QVERIFY(!w->FrmPostep);
        w->test().setTestZapisany(true);
        w->test().Wyczysc();
        p.answer(Yes);
        w->ToolButOdstepy->trigger();
        QCOMPARE(p.texts().last(), QStringLiteral("Za mało wybranych zadań"));
        closeWindow(w);
    }

    void clones()
    {
        ScriptedPrompter p;
        TFrmBTest *w = openWindow();
        fill(w, 1);
        // With one task, the clone check needs more tasks (kTooFew). Tasks 1 and 3 ("Pytanie 1"
        // and "Pytanie 3") give one clone pair, while task 40 matches neither.
        w->ToolButton8->trigger();
        QCOMPARE(p.texts(), QStringList{kTooFew});
        QVERIFY(w->test().DodajZadanie(task(3)));
        QVERIFY(w->test().DodajZadanie(task(40)));
        w->ToolButton8->trigger();  // "Pytanie 1", "Pytanie 3": one letter apart
        QVERIFY(w->GroupPodobne->isVisible());
        QCOMPARE(w->ListKlonow->count(), 1);
        QCOMPARE(w->ListKlonow->item(0)->text(), QStringLiteral("3 - klon zadania 1"));
        // Choosing the listed clone moves the dataset to task 3.
        w->ListKlonow->setCurrentRow(0);
        QCOMPARE(m_bank.d().QueryZB->value(QStringLiteral("ID")).toInt(), 3);
        w->test().setTestZapisany(true);
        w->test().Wyczysc();
        // Clearing the test hides the clone group. Two unlike tasks then give the "no clones"
        // message and leave the group hidden.
        QVERIFY(!w->GroupPodobne->isVisible());
        QVERIFY(w->test().DodajZadanie(task(40)));
        QVERIFY(w->test().DodajZadanie(task(41)));
        w->ToolButton8->trigger();
        QCOMPARE(p.texts().last(), QStringLiteral("Wśród zadań bieżącego testu nie ma klonów."));
        QVERIFY(!w->GroupPodobne->isVisible());
        closeWindow(w);
    }

    // Runs only when PYTALNIK_SCREENSHOT_DIR is set. It uses its own 400-task demo bank, narrowed
    // by the select filter, draws 30 tasks, mixes and balances them, then saves the window at
    // 1000×700 as current-test.png.
    void screenshot()
    {
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR is not set");
        cttest::Bank demo;
        QVERIFY(demo.make(m_dir.filePath(QStringLiteral("demo.FDB")), 400));
        demo.select(QStringLiteral("X.NR_TYPU = 1 and X.PRZEST_WAR = 1"));  // balancing can even these out
        ScriptedPrompter p;
        // Opened directly, not through openWindow, so the test is marked saved only just before
        // the close.
        TFrmBTest *w = TFrmBTest::open(demo.d(), nullptr, &m_builder);
        w->SpinTest->setValue(30);
        w->SpinDodaj->setValue(30);
        w->SpeedDodaj->click();
        w->SpeedMieszaj->click();
        w->SpeedRownaj->click();
        w->resize(1000, 700);
        QVERIFY(w->grab().save(shots + QStringLiteral("/current-test.png")));
        w->test().setTestZapisany(true);
        w->close();
    }
};

QTEST_MAIN(TestCurrentTestWindow)
#include "tst_current_test_window.moc"
