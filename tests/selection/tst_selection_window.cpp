// The window "Selekcja zadań" offscreen on a demo bank, driven through its controls: opening,
// the worked example of the statement, what each control event does to the indicator and the
// lists, refusals, the range fields and summaries, "Cofnij selekcję", "Query.TMP", the calendar
// and the tag letters, closing and reopening.
#include "../tasks/ModalDriver.h"
#include "SelectionFixture.h"
#include "platform/SettingsStore.h"
#include "selection/FBazSel.h"
#include "selection/KryteriaSprawdzone.h"
#include "selection/SelWidgets.h"
#include "tasks/FKalendarz.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QToolButton>
#include <QHeaderView>

using namespace pyt;
using namespace pyt::selection;

namespace {

// The exact WHERE line expected as the second line of QueryZB's statement after workedExample's
// apply. It is compared character for character, so the doubled spaces and the quoted numbers
// ('3', '40') must match what the window generates.
const QString kWorked = QStringLiteral(
    "WHERE  ( X.NR_AUTORA in('3','5')  )  and  (X.id in (select A.Nr_Zadania from Historia A group by A.Nr_Zadania  "
    "HAVING AVG(CAST(A.LATWOSC AS Float)) between '40' and '60') )");

// Clicks the centre of column 0 of the given row. visualRect is in viewport coordinates, which is
// why the click goes to viewport() and not to the grid itself. A row scrolled out of view gives a
// rectangle outside the viewport, so callers scroll first.
void clickRow(TMarkGrid *g, int row, Qt::KeyboardModifiers mods = {})
{
    const QRect r = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, r.center());
}

// Maps a record id to its row through rowOfId. A negative row fails with the id as the message. A
// failure inside this helper only returns from the helper, so the caller keeps running with the
// test already marked failed.
void clickId(TMarkGrid *g, int id, Qt::KeyboardModifiers mods = {})
{
    const int row = g->rowOfId(id);
    QVERIFY2(row >= 0, qPrintable(QString::number(id)));
    // Brings the row into view, so that the rectangle clickRow computes lies inside the viewport.
    g->scrollTo(g->model()->index(row, 0));
    clickRow(g, row, mods);
}

void clickRadio(TSelRadioGroup *g, int index)
{
    // The index is looked up as the button's id in the group's QButtonGroup, not as its position
    // on screen.
    QAbstractButton *b = g->buttons()->button(index);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));  // on the circle
}

// Types into a field as a user does: everything selected, then the keys; focus then leaves it.
void type(QLineEdit *e, const QString &text, QWidget *next)
{
    // Focus is taken first, so that the later move of focus counts as leaving this field and sets
    // off the window's handling of it. An empty text is typed as Delete over the selection,
    // because keyClicks with an empty string would leave the old text in place.
    e->setFocus();
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
    // Moving focus to next is what makes the window react to the edited field. processEvents lets
    // that handling finish before the caller checks the result.
    next->setFocus();
    QApplication::processEvents();
}

// True only when the number of marks equals the row count and there is at least one row. Three
// marks on three rows gives true; zero on zero gives false.
bool allMarked(TMarkGrid *g) { return g->marks().size() == g->rowTotal() && g->rowTotal() > 0; }

}

// All slots share one bank built in initTestCase. init undoes any selection left on it, and
// cleanup closes a window still current, so each slot starts from the whole bank and a fresh
// window.
class TstSelectionWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Built with 300 tasks. The slots compare counts and labels against 300 as the whole bank.
    seltest::Bank m_bank;
    std::unique_ptr<TFrmKalendarz> m_picker;

    bank::TFrData &d() { return m_bank.d(); }

    // A window that never becomes active only logs a warning. The slot goes on and its own checks
    // decide the outcome.
    TFrmBazSel *openWindow()
    {
        TFrmBazSel *w = TFrmBazSel::open(d());
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("window not active");
        return w;
    }
    // The QPointer turns null only when the window object is deleted. QTRY_VERIFY processes events
    // until then, so ToolButton1 must lead to destruction, not merely to hiding.
    void closeWindow(TFrmBazSel *w)
    {
        QPointer<TFrmBazSel> alive(w);
        w->ToolButton1->click();
        QTRY_VERIFY(!alive);
    }
    // The table is aliased X, so a where text may name X.ID. An empty where counts every task.
    int taskCount(const QString &where = QString())
    {
        return m_bank.count(QStringLiteral("select count(*) from ZADANIA X ") + where);
    }
    // The LabelZad text expected for n tasks: the number followed directly by SlowoZadania of the
    // same number, with no separator added here.
    QString label(int n) { return QString::number(n) + bank::SlowoZadania(QString::number(n)); }
    // Every topic of the bank and "bez tematu" first, all chosen.
    bool everyTopic(QListWidget *l)
    {
        // There is one entry more than rows in TEMATY, and every entry is selected. The first
        // entry's text equals kNoTopicEntry cut before its last '='.
        return l->count() == m_bank.count("select count(*) from TEMATY") + 1 && l->selectedItems().size() == l->count()
               && l->item(0)->text() == kNoTopicEntry.left(kNoTopicEntry.lastIndexOf(QLatin1Char('=')));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // isolate is given the temporary directory before the bank file is made inside it. The
        // last argument of make is true here and false for the plain bank in opening, which is the
        // bank that lacks the tag button.
        QVERIFY(m_dir.isValid());
        seltest::isolate(m_dir);
        QVERIFY(m_bank.make(m_dir.filePath("sel.FDB"), 300, 3, 11, true));
        m_picker = std::make_unique<TFrmKalendarz>();
    }
    void init()
    {
        // A default SelectionState passed to CofnijSelekcje undoes whatever a previous slot
        // applied on the shared bank.
        SelectionState st;
        CofnijSelekcje(m_bank.sel(), st);
    }
    void cleanup()
    {
        // This runs after a failed slot too, so a window left open by an early return is still
        // closed.
        if (TFrmBazSel *w = TFrmBazSel::current())
            closeWindow(w);
    }

    void opening()
    {
        // Each slot creates its own ScriptedPrompter first, so every message shown during the slot
        // is recorded, and an empty texts() means no message appeared.
        ScriptedPrompter p;
        SettingsStore::write("NAZWApoziomy", "Klasa");
        SettingsStore::write("NAZWAstandardy", "Wymaganie");
        // The flag is cleared before opening and checked afterwards, which shows that opening the
        // window sets it again.
        setKryteriaSprawdzone(false);
        TFrmBazSel *w = openWindow();
        // The setting is cleared right after open while the group title still reads "Klasa", so
        // the titles are read once, when the window opens.
        SettingsStore::write("NAZWApoziomy", QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Selekcja zadań"));
        QVERIFY(KryteriaSprawdzone());
        for (TMarkGrid *g : {w->DBGridA, w->DBGridD, w->DBGridT})
            QVERIFY2(allMarked(g), qPrintable(g->objectName()));
        QVERIFY(w->PanelOK->isVisible() && !w->PanelAkt->isVisible());
        QCOMPARE(w->Label7->text(), QStringLiteral("Selekcja aktualna"));
        QCOMPARE(w->Label5->text(), QStringLiteral("Selekcja nieaktualna"));
        QCOMPARE(w->DBGridA->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Autor"));
        QCOMPARE(w->DBGridD->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Dział"));
        QCOMPARE(w->DBGridT->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Typ zadania"));
        QVERIFY(everyTopic(w->ListTemat));
        // count(distinct) skips nulls, so one extra entry is expected when any task has a null
        // NR_GRUPY. For example, groups 1 and 2 plus some tasks without a group give 3 entries.
        QCOMPARE(w->ListGrupy->count(), m_bank.count("select count(distinct NR_GRUPY) from ZADANIA")
                                            + (taskCount("where NR_GRUPY is null") > 0 ? 1 : 0));
        QCOMPARE(w->ListGrupy->selectedItems().size(), w->ListGrupy->count());
        for (TCheckCombo *c : {w->ComboPoziom, w->ComboStandard}) {
            QCOMPARE(c->itemText(0), QStringLiteral("Wszystkie"));
            QCOMPARE(c->checkedText(), QStringLiteral("Wszystkie"));
            QVERIFY(c->count() > 1);
        }
        QCOMPARE(w->GroupPoziom->title(), QStringLiteral("Klasa"));
        QCOMPARE(w->GroupStandard->title(), QStringLiteral("Wymaganie"));
        QVERIFY(w->ToolButton7->isVisibleTo(w));  // this bank's history has tags
        QCOMPARE(w->LabelSelekcja->text(), QStringLiteral("Bieżąca selekcja obejmuje:  "));
        QCOMPARE(w->LabelZad->text(), label(300));
        for (QCheckBox *c : {w->CheckData, w->CheckRazy, w->CheckUDo, w->CheckLatwo, w->CheckMoc, w->CheckOpu})
            QVERIFY(c->isChecked());
        // The range checkboxes start checked while GroupData and RadioLatw are disabled. RadioLatw
        // starts with no chosen item, -1.
        QVERIFY(!w->GroupData->isEnabled() && !w->RadioLatw->isEnabled());
        QCOMPARE(w->RadioLatw->itemIndex(), -1);
        QVERIFY(p.texts().isEmpty());

        // A bank whose history has no TAG column: no tag button.
        closeWindow(w);
        // A second bank of 10 tasks whose history lacks the TAG column. The first window is closed
        // before it opens, so open creates a new window for this bank.
        seltest::Bank plain;
        QVERIFY(plain.make(m_dir.filePath("plain.FDB"), 10, 1, 3, false));
        TFrmBazSel *w2 = TFrmBazSel::open(plain.d());
        QVERIFY(!w2->ToolButton7->isVisibleTo(w2));
        closeWindow(w2);
    }

    // Authors 3 and 5 marked and easiness by average from 40 to 60.
    void workedExample()
    {
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        // A plain click replaces the initial all-marked state with author 3 alone. The Ctrl-click
        // that follows adds 5, giving marks {3, 5}.
        clickId(w->DBGridA, 3);
        clickId(w->DBGridA, 5, Qt::ControlModifier);
        QCOMPARE(w->DBGridA->marks(), (QList<int>{3, 5}));
        // Checking CheckLatwo chooses radio item 1 and enables PanelLatw, which the next two
        // checks confirm before the fields are typed.
        QTest::mouseClick(w->CheckLatwo, Qt::LeftButton);
        QCOMPARE(w->RadioLatw->itemIndex(), 1);
        QVERIFY(w->PanelLatw->isEnabled());
        type(w->SpinEdLaDo, "60", w->ComboPoziom);
        type(w->SpinEdLaOd, "40", w->ComboPoziom);
        // The upper bound must still read 60 after the lower bound 40 was typed, so leaving the
        // lower field did not correct it.
        QCOMPARE(w->SpinEdLaDo->text(), QStringLiteral("60"));
        // ToolButton3 applies the criteria. The statement is then checked as three lines: the
        // select, the WHERE, and the order by.
        w->ToolButton3->click();
        QVERIFY2(p.texts().isEmpty(), qPrintable(p.texts().join('\n')));
        QCOMPARE(d().QueryZB->selectSQL().value(0), QStringLiteral("select X.*  FROM ZADANIA X"));
        QCOMPARE(d().QueryZB->selectSQL().value(1), kWorked);
        QCOMPARE(d().QueryZB->selectSQL().value(2), QStringLiteral(" order by X.ID asc"));
        // The same conditions written directly in SQL without quotes. This checks the window's
        // statement against the bank rather than against itself.
        const int n = taskCount(QStringLiteral("where NR_AUTORA in (3, 5) and ID in (select NR_ZADANIA from HISTORIA group by "
                                               "NR_ZADANIA having avg(cast(LATWOSC as float)) between 40 and 60)"));
        // A positive n keeps the comparison from passing only because both sides count zero.
        QVERIFY(n > 0);
        QCOMPARE(d().QueryZB->recordCount(), n);
        QCOMPARE(w->LabelZad->text(), label(n));
        QVERIFY(w->PanelOK->isVisible() && !w->PanelAkt->isVisible());
        QVERIFY(!w->waitingWindow());
        QVERIFY(w->ListTemat->count() > 0);
        QCOMPARE(w->ListTemat->selectedItems().size(), w->ListTemat->count());
        QVERIFY(!w->ListTemat->item(0)->text().contains('='));
        QCOMPARE(w->DBGridA->marks(), (QList<int>{3, 5}));
    }

    // What each control event does, after an apply that filled the lists.
    void eventTable_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("emptiesLists");
        QTest::addColumn<bool>("showsPanelAkt");
        QTest::newRow("click in a grid cell") << "grid" << true << true;
        QTest::newRow("click below the rows") << "filler" << true << true;
        QTest::newRow("uses typed") << "uses" << true << true;
        QTest::newRow("level combo") << "combo" << true << true;
        QTest::newRow("click in the topic list") << "topics" << false << true;
        QTest::newRow("Zaznacz wszystkie") << "Button1" << false << true;
        QTest::newRow("picture radio") << "radio" << false << true;
        QTest::newRow("creation date typed") << "date" << false << true;
        QTest::newRow("statistics choice") << "statistics" << true << true;
        QTest::newRow("fields filled by a summary") << "summary" << false << false;
    }
    void eventTable()
    {
        QFETCH(QString, event);
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        // Before every event, author 2 is applied, so both lists are filled and PanelOK is shown.
        // The first checks below confirm this.
        clickId(w->DBGridA, 2);
        w->ToolButton3->click();
        QVERIFY(w->ListTemat->count() > 0 && w->ListGrupy->count() > 0);
        QVERIFY(!w->PanelAkt->isVisible());
        // Each branch performs one event. "filler" clicks 2 px above the bottom of DBGridD's
        // viewport, below its last row.
        if (event == "grid")
            clickId(w->DBGridT, 1);
        else if (event == "filler")
            QTest::mouseClick(w->DBGridD->viewport(), Qt::LeftButton, {}, QPoint(10, w->DBGridD->viewport()->height() - 2));
        else if (event == "uses") {
            QTest::mouseClick(w->CheckRazy, Qt::LeftButton);
            type(w->SpinEdOd, "1", w->ComboPoziom);
        } else if (event == "combo")
            w->ComboPoziom->toggleItem(1);
        else if (event == "topics")
            QTest::mouseClick(w->ListTemat->viewport(), Qt::LeftButton, {}, w->ListTemat->visualItemRect(w->ListTemat->item(0)).center());
        else if (event == "Button1")
            w->Button1->click();
        else if (event == "radio") {
            clickRadio(w->RadioBMP, 1);
        }
        else if (event == "date") {
            // Checking CheckData alone leaves PanelOK; in this row it is the typed end date that
            // shows PanelAkt.
            QTest::mouseClick(w->CheckData, Qt::LeftButton);
            QVERIFY(!w->PanelAkt->isVisible());
            type(w->EditDo, "1.01.2030", w->ComboPoziom);
        } else if (event == "statistics")
            QTest::mouseClick(w->CheckMoc, Qt::LeftButton);
        else if (event == "summary") {
            QTest::mouseClick(w->CheckRazy, Qt::LeftButton);
            // Checking CheckRazy fills SpinEdOd from the uses summary, as usesSummary shows, so a
            // non-empty field confirms the summary ran.
            QVERIFY(!w->SpinEdOd->text().isEmpty());
        }
        QFETCH(bool, emptiesLists);
        QFETCH(bool, showsPanelAkt);
        // Both lists are compared with the same flag, so an event must empty both of them or
        // neither.
        QCOMPARE(w->ListTemat->count() == 0, emptiesLists);
        QCOMPARE(w->ListGrupy->count() == 0, emptiesLists);
        QCOMPARE(w->PanelAkt->isVisible(), showsPanelAkt);
        QCOMPARE(w->PanelOK->isVisible(), !showsPanelAkt);
        QVERIFY2(p.texts().isEmpty(), qPrintable(p.texts().join('\n')));
    }

    // A refusal keeps the selection in force and closes the waiting window.
    void refusals_data()
    {
        // The message is expected to be the only text the prompter records.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("no author") << "author" << "Nie wybrano żadnego autora";
        QTest::newRow("easiness abc") << "abc" << "Nie wybrano wartości minimalnej łatwości zadania";
    }
    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        clickId(w->DBGridA, 1);
        w->ToolButton3->click();
        // The statement, record count and label after a valid apply of author 1 are saved here.
        // After the refused apply, all three must be unchanged and QueryZB still open.
        const QStringList lines = d().QueryZB->selectSQL();
        const int n = d().QueryZB->recordCount();
        const QString count = w->LabelZad->text();
        if (what == "author") {
            // A Ctrl-click on the only marked author unmarks it, leaving no author at all.
            clickId(w->DBGridA, 1, Qt::ControlModifier);
            QVERIFY(w->DBGridA->marks().isEmpty());
        } else {
            QTest::mouseClick(w->CheckLatwo, Qt::LeftButton);
            // texts() must hold exactly one message, so leaving the field with "abc" raises
            // nothing itself. The refusal comes from the apply.
            type(w->SpinEdLaOd, "abc", w->ComboPoziom);
        }
        w->ToolButton3->click();
        QCOMPARE(p.texts(), QStringList{message});
        QCOMPARE(d().QueryZB->selectSQL(), lines);
        QVERIFY(d().QueryZB->isOpen());
        QCOMPARE(d().QueryZB->recordCount(), n);
        QCOMPARE(w->LabelZad->text(), count);
        QVERIFY(!w->waitingWindow());
        // PanelAkt stays shown after the refusal, because the changes made since the last apply
        // are still not in force.
        QVERIFY(w->PanelAkt->isVisible());
    }

    // CheckRazy unchecked on a bank with never-used tasks; after a grid click the whole bank.
    void usesSummary()
    {
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        // The largest number of HISTORIA rows for any one task, expected as the maximum of the
        // uses range.
        const int most = m_bank.count("select max(c) from (select count(*) c from HISTORIA group by NR_ZADANIA)");
        // At least one task has no history, which is why the expected minimum is 0.
        QVERIFY(taskCount("where not exists (select 1 from HISTORIA h where h.NR_ZADANIA = X.ID)") > 0);
        // Checking CheckRazy fills both fields, their tooltips, the tag on SpinEdDo and the
        // balloon from one summary. With most = 7 the balloon reads "min: 0 - max: 7 razy".
        QTest::mouseClick(w->CheckRazy, Qt::LeftButton);
        QVERIFY(w->GroupRazy->isEnabled());
        QCOMPARE(w->SpinEdOd->toolTip(), QStringLiteral("min: 0"));
        QCOMPARE(w->SpinEdDo->toolTip(), QStringLiteral("max: %1").arg(most));
        QCOMPARE(w->SpinEdOd->text(), QStringLiteral("0"));
        QCOMPARE(w->SpinEdDo->text(), QString::number(most));
        QCOMPARE(w->SpinEdDo->property("tag").toInt(), most);
        QCOMPARE(w->balloonHeader(), QStringLiteral("Wybrane zadania były używane:"));
        QCOMPARE(w->balloonText(), QStringLiteral("min: 0 - max: %1 razy").arg(most));
        QVERIFY(!w->PanelAkt->isVisible());
        QVERIFY(!w->waitingWindow());
        // After a grid click, unchecking CheckRazy empties SpinEdOd and disables the group.
        // Checking it again gives a balloon header starting with "Wszystkie ", unlike the first
        // one.
        clickId(w->DBGridA, 1);
        QTest::mouseClick(w->CheckRazy, Qt::LeftButton);
        QVERIFY(w->SpinEdOd->text().isEmpty() && !w->GroupRazy->isEnabled());
        QTest::mouseClick(w->CheckRazy, Qt::LeftButton);
        QVERIFY(w->balloonHeader().startsWith(QStringLiteral("Wszystkie ")));
        QVERIFY(p.texts().isEmpty());
    }

    // A field typed and left: the other field of its range after it, and the message shown.
    void rangeFields_data()
    {
        // Each row names the field typed, the other field's value beforehand, the typed text, both
        // values afterwards, and the messages joined by '|' (empty for none). Power values use a
        // comma as the decimal sign. Examples: -3 typed in EdMOd becomes -1; 12000 in SpinEdDo
        // becomes 10000; 150 in SpinEdLaDo becomes 100; a lower easiness of 70 over an upper of 60
        // raises the upper to 70.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("otherBefore");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("otherAfter");
        QTest::addColumn<QString>("message");
        const QString dates = "Data końcowa musi być późniejsza niż początkowa!";
        QTest::newRow("easiness lower over upper") << "SpinEdLaOd" << "60" << "70" << "70" << "70" << "";
        QTest::newRow("easiness upper above lower") << "SpinEdLaDo" << "40" << "80" << "80" << "40" << "";
        QTest::newRow("easiness cut to 100") << "SpinEdLaDo" << "40" << "150" << "100" << "40" << "";
        QTest::newRow("power below -1") << "EdMOd" << "0,5" << "-3" << "-1" << "0,5" << "";
        QTest::newRow("power upper below lower") << "EdMDo" << "0,5" << "0,25" << "0,25" << "0,25" << "";
        QTest::newRow("uses over the limit") << "SpinEdDo" << "0" << "12000" << "10000" << "0" << "";
        QTest::newRow("creation dates in order") << "EditOd" << "02.03.2024" << "15.01.2024" << "15.01.2024" << "02.03.2024" << "";
        // Typing an EditOd later than EditDo keeps both dates and shows the message. Typing EditDo
        // earlier than EditOd in the next row shows none, while the same in EditUDo does.
        QTest::newRow("creation dates reversed") << "EditOd" << "15.01.2024" << "02.03.2024" << "02.03.2024" << "15.01.2024" << dates;
        QTest::newRow("creation end not checked") << "EditDo" << "02.03.2024" << "15.01.2024" << "15.01.2024" << "02.03.2024" << "";
        QTest::newRow("last use end before start") << "EditUDo" << "02.03.2024" << "15.01.2024" << "15.01.2024" << "02.03.2024" << dates;
        QTest::newRow("last use across years") << "EditUOd" << "1.01.2024" << "31.12.2023" << "31.12.2023" << "1.01.2024" << "";
    }
    void rangeFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, otherBefore);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        struct R { QLineEdit *od, *do_; QCheckBox *box; };
        // Each range is its lower field, its upper field and the checkbox that enables them. The
        // loop matches the field name against either end.
        const QList<R> ranges{{w->EditOd, w->EditDo, w->CheckData},       {w->SpinEdOd, w->SpinEdDo, w->CheckRazy},
                              {w->EditUOd, w->EditUDo, w->CheckUDo},     {w->SpinEdLaOd, w->SpinEdLaDo, w->CheckLatwo},
                              {w->EdMOd, w->EdMDo, w->CheckMoc}};
        for (const R &r : ranges) {
            if (r.od->objectName() != field && r.do_->objectName() != field)
                continue;
            QTest::mouseClick(r.box, Qt::LeftButton);
            QLineEdit *f = r.od->objectName() == field ? r.od : r.do_;
            QLineEdit *other = f == r.od ? r.do_ : r.od;
            // The typed field is emptied before the other field gets its starting value. The
            // prompter is cleared afterwards, so only messages raised by leaving the typed field
            // are compared.
            type(f, QString(), w->ComboPoziom);
            type(other, otherBefore, w->ComboPoziom);
            p.shown.clear();
            f->setFocus();
            f->selectAll();
            QTest::keyClicks(f, typed);
            w->ComboPoziom->setFocus();
            QApplication::processEvents();
            // QTEST compares against the named column of the current data row.
            QTEST(f->text(), "fieldAfter");
            QTEST(other->text(), "otherAfter");
            QCOMPARE(p.texts().join('|'), message);
            // The slot ends at the first range holding the field. QFAIL is reached only when no
            // range has a field of that object name.
            return;
        }
        QFAIL("no such field");
    }

    // "Cofnij selekcję": the whole bank and neutral lists, radios and combos; ranges stay.
    void undo()
    {
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        clickId(w->DBGridA, 3);
        // Item 2 is chosen, so that the reset to 0 after undo can be seen.
        clickRadio(w->RadioBMP, 2);
        w->ComboStandard->toggleItem(1);
        QTest::mouseClick(w->CheckRazy, Qt::LeftButton);
        type(w->SpinEdOd, "1", w->ComboPoziom);
        type(w->SpinEdDo, "2", w->ComboPoziom);
        QTest::mouseClick(w->CheckLatwo, Qt::LeftButton);
        clickRadio(w->RadioLatw, 0);
        type(w->SpinEdLaDo, "90", w->ComboPoziom);
        type(w->SpinEdLaOd, "10", w->ComboPoziom);
        w->ToolButton3->click();
        // Fewer than 300 tasks confirms the apply narrowed the bank before the undo is checked.
        QVERIFY(d().QueryZB->recordCount() < 300);
        // Cleared so that the check after ToolButton4 shows the undo sets the flag again.
        setKryteriaSprawdzone(false);
        w->ToolButton4->click();
        QCOMPARE(d().QueryZB->selectSQL(), fullStatement());
        QCOMPARE(d().QueryZB->recordCount(), 300);
        QCOMPARE(w->LabelZad->text(), label(300));
        QVERIFY(KryteriaSprawdzone());
        for (TMarkGrid *g : {w->DBGridA, w->DBGridD, w->DBGridT})
            QVERIFY(allMarked(g));
        QVERIFY(everyTopic(w->ListTemat));
        QCOMPARE(w->ListGrupy->count(), 0);
        QCOMPARE(w->RadioBMP->itemIndex(), 0);
        QCOMPARE(w->RadioGWar->itemIndex(), 0);
        QCOMPARE(w->ComboStandard->checkedText(), QStringLiteral("Wszystkie"));
        QVERIFY(!w->CheckRazy->isChecked());
        // Undo unchecks CheckRazy but keeps the typed text of the uses range and the easiness
        // range, as the slot's comment says ranges stay.
        QCOMPARE(w->SpinEdOd->text() + "-" + w->SpinEdDo->text(), QStringLiteral("1-2"));
        QCOMPARE(w->RadioLatw->itemIndex(), 0);
        QCOMPARE(w->SpinEdLaOd->text() + "-" + w->SpinEdLaDo->text(), QStringLiteral("10-90"));
        QVERIFY(w->PanelLatw->isEnabled() && w->RadioLatw->isEnabled());
        QVERIFY(!w->PanelMoc->isEnabled());
        QVERIFY(!w->PanelAkt->isVisible());
        QVERIFY(p.texts().isEmpty());
    }

    // The task editor's removal of the selection, with the window open and closed.
    void removeSelection()
    {
        ScriptedPrompter p;
        // A selection of author 1 applied directly through ZastosujSelekcje, without any window.
        // removeSelection must return true and bring back all 300 tasks.
        SelectionCriteria c = m_bank.neutral();
        c.authors.marked = {1};
        SelectionState st;
        ZastosujSelekcje(m_bank.sel(), st, c);
        QVERIFY(TFrmBazSel::removeSelection(d()));
        QCOMPARE(d().QueryZB->recordCount(), 300);
        TFrmBazSel *w = openWindow();
        clickId(w->DBGridA, 2);
        w->ToolButton3->click();
        QVERIFY(d().QueryZB->recordCount() < 300);
        // With the window open, removeSelection also resets its label and marks every author
        // again.
        QVERIFY(TFrmBazSel::removeSelection(d()));
        QCOMPARE(d().QueryZB->recordCount(), 300);
        QCOMPARE(w->LabelZad->text(), label(300));
        QVERIFY(allMarked(w->DBGridA));
        QVERIFY(p.texts().isEmpty());
    }

    // "Przywróć ostatnią selekcję" brings back the selection last applied after "Cofnij selekcję",
    // in the same window, in a window opened again, and with nothing kept in memory (a restart).
    void lastAppliedSelectionComesBack()
    {
        ScriptedPrompter p;
        // MyDocumentsPath points at a fresh directory, and the apply writes Query.TMP there. The
        // scope guard clears the setting on any exit, including a failed check.
        QTemporaryDir docs(m_dir.filePath("docsXXXXXX"));
        SettingsStore::write("MyDocumentsPath", docs.path());
        const auto forget = qScopeGuard([] { SettingsStore::write("MyDocumentsPath", QString()); });
        const int n = taskCount("where NR_AUTORA = 3");
        QVERIFY(n > 0 && n < 300);
        TFrmBazSel *w = openWindow();
        clickId(w->DBGridA, 3);
        w->ToolButton3->click();
        QCOMPARE(d().QueryZB->recordCount(), n);
        QVERIFY(QFile::exists(docs.filePath("Query.TMP")));

        // Undo must bring back 300 tasks, and ToolButOdtworz must bring back the n tasks of author
        // 3 together with the label.
        auto undoThenRestore = [&](TFrmBazSel *win) {
            win->ToolButton4->click();
            QCOMPARE(d().QueryZB->recordCount(), 300);
            win->ToolButOdtworz->click();
            QCOMPARE(d().QueryZB->recordCount(), n);
            QCOMPARE(win->LabelZad->text(), label(n));
        };
        undoThenRestore(w);
        closeWindow(w);
        w = openWindow();
        undoThenRestore(w);
        closeWindow(w);
        // With the remembered selection emptied, the third restore can only come from Query.TMP.
        d().setLastSelection({});
        w = openWindow();
        undoThenRestore(w);
        closeWindow(w);
        // The restored selection is removed again, so the shared bank is whole for the next slot.
        QVERIFY(TFrmBazSel::removeSelection(d()));
        QCOMPARE(p.texts(), QStringList());
    }

    // "Query.TMP": a statement replaces the selection; anything else changes nothing.
    void restore_data()
    {
        // The file holds CRLF-separated lines. "restored" expects its WHERE line to replace the
        // selection. "nothing" expects a non-select to be ignored without a message. "error"
        // expects a select naming a missing column to give exactly one message and keep the
        // previous statement.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("outcome");  // restored, nothing, error
        QTest::newRow("saved statement") << QByteArray("select X.*  FROM ZADANIA X\r\nWHERE  ( X.NR_AUTORA in('2')  ) \r\n order by X.ID asc\r\n")
                                         << "restored";
        QTest::newRow("not a select") << QByteArray("delete from ZADANIA\r\n") << "nothing";
        QTest::newRow("broken select") << QByteArray("select X.* from ZADANIA X\r\nWHERE X.NIE_MA = 1\r\n") << "error";
    }
    void restore()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, outcome);
        ScriptedPrompter p;
        QTemporaryDir docs(m_dir.filePath("docsXXXXXX"));
        SettingsStore::write("MyDocumentsPath", docs.path());
        TFrmBazSel *w = openWindow();
        clickId(w->DBGridA, 2);
        clickId(w->DBGridA, 4, Qt::ControlModifier);
        w->ToolButton3->click();
        // The apply of authors 2 and 4 has just written this file; it is overwritten with the
        // row's bytes.
        QFile f(docs.filePath("Query.TMP"));  // in place of the statement the apply saved
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        const QStringList lines = d().QueryZB->selectSQL();
        const int n = d().QueryZB->recordCount();
        // A click on the header marks every author, so the marks checked after the restore cannot
        // be left over from the apply.
        QTest::mouseClick(w->DBGridA->horizontalHeader()->viewport(), Qt::LeftButton);  // the table's name
        QVERIFY(allMarked(w->DBGridA));
        w->ToolButOdtworz->click();
        // The setting is cleared before the checks, so a failing comparison does not leave it set
        // for later slots.
        SettingsStore::write("MyDocumentsPath", QString());
        QVERIFY(d().QueryZB->isOpen());
        if (outcome == "restored") {
            QCOMPARE(d().QueryZB->selectSQL().value(1), QStringLiteral("WHERE  ( X.NR_AUTORA in('2')  ) "));
            QCOMPARE(d().QueryZB->recordCount(), taskCount("where NR_AUTORA = 2"));
            // The file's WHERE names only author 2, yet the marks read {2, 4}: they come from the
            // last apply, not from the file.
            QCOMPARE(w->DBGridA->marks(), (QList<int>{2, 4}));  // the marks of the last apply
            QCOMPARE(w->LabelZad->text(), label(taskCount("where NR_AUTORA = 2")));
            QVERIFY(p.texts().isEmpty());
        } else {
            QCOMPARE(d().QueryZB->selectSQL(), lines);
            QCOMPARE(d().QueryZB->recordCount(), n);
            QCOMPARE(p.texts().size(), outcome == "error" ? 1 : 0);
            // Still 300 tasks, so the "delete" line was never run.
            QCOMPARE(m_bank.count("select count(*) from ZADANIA"), 300);
        }
    }

    // The calendar opens at the day the summary stored and writes the chosen day in short form.
    void calendar()
    {
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        // Checking CheckData runs the date summary, which stores the earliest DATA as a day number
        // in EditOd's tag.
        QTest::mouseClick(w->CheckData, Qt::LeftButton);
        fb::Statement st(m_bank.db().transaction(), "select min(DATA) from ZADANIA");
        st.execute();
        QVERIFY(st.next());
        const QVariant v = st.value(0);
        // The column may arrive as a date-time or as a date; both are reduced to a QDate before
        // comparing.
        const QDate first = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        QVERIFY(first.isValid());
        QCOMPARE(w->EditOd->property("tag").toInt(), dayNumber(first));
        QDate opened;
        histtest::ModalDriver driver;
        // The handler runs when the calendar is shown modally. It records the date the calendar
        // opened at, picks 15 January 2024 and confirms with OK.
        driver.on<TFrmKalendarz>([&](TFrmKalendarz *k) {
            opened = k->GetDate();
            k->SetDate(QDate(2024, 1, 15));
            k->ButtonOK->click();
        });
        w->SpeedKalendarzOd->click();
        QCOMPARE(opened, first);
        QCOMPARE(w->EditOd->text(), QStringLiteral("15.01.2024"));
        QVERIFY(driver.unexpected.isEmpty());
    }

    // The tag letters: asked for, kept for the next apply, the indicator left alone.
    void tagLetters()
    {
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        // The queued answer is taken by the next input prompt, whose text is compared exactly.
        p.answerInput(QStringLiteral("AF"));
        w->ToolButton7->click();
        QCOMPARE(p.inputPrompts, QStringList{"Jaki wydział: *, A, F, L, S"});
        QCOMPARE(d().session().SelectionTags, QStringLiteral("AF"));
        QVERIFY(!w->PanelAkt->isVisible());
        w->ToolButton3->click();
        // The stored letters "AF" become one quoted letter each in the HI.TAG condition of the
        // next apply.
        QVERIFY(d().QueryZB->selectSQL().value(1).contains("HI.TAG in('A', 'F')"));
        // With no answer given, the stored letters become "L". They are cleared at the end because
        // the session outlives this slot.
        p.answerInput(std::nullopt);
        w->ToolButton7->click();
        QCOMPARE(d().session().SelectionTags, QStringLiteral("L"));
        d().session().SelectionTags.clear();
    }

    // Closing and opening again: the same place, the criteria in force and every topic, so that
    // applying them at once changes nothing.
    void reopen()
    {
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        clickId(w->DBGridA, 4);
        w->ToolButton3->click();
        const int n = d().QueryZB->recordCount();
        // The position is read back after the move rather than assumed, and the reopened window
        // must return to that same place.
        w->move(140, 90);
        const QPoint place = w->pos();
        closeWindow(w);
        QVERIFY(!TFrmBazSel::current());
        w = openWindow();
        QCOMPARE(w->pos(), place);
        QCOMPARE(w->DBGridA->marks(), QList<int>{4});
        QVERIFY(allMarked(w->DBGridD) && allMarked(w->DBGridT));
        QVERIFY(everyTopic(w->ListTemat));
        QCOMPARE(w->LabelZad->text(), label(n));
        QCOMPARE(d().QueryZB->recordCount(), n);
        QVERIFY(w->PanelOK->isVisible());
        // Applying the reopened criteria at once keeps the same count n.
        w->ToolButton3->click();
        QCOMPARE(d().QueryZB->recordCount(), n);
        QVERIFY(p.texts().isEmpty());
        // open while a window is current returns that same window.
        QCOMPARE(TFrmBazSel::open(d()), w);  // one window
    }

    // Pointing at a grid enlarges it to show its rows, never past the window; pointing at another
    // gives the first its designed place back, and so does leaving the window.
    void hoverEnlargement()
    {
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        // Enter and Leave are sent directly, so the geometry does not depend on where the cursor
        // is.
        auto send = [](QObject *o, QEvent::Type t) {
            QEvent e(t);
            QApplication::sendEvent(o, &e);
        };
        const QRect designedA = w->DBGridA->geometry(), designedD = w->DBGridD->geometry();
        send(w->DBGridA, QEvent::Enter);
        const QRect grown = w->DBGridA->geometry();
        QCOMPARE(grown.topLeft(), designedA.topLeft());
        QVERIFY(grown.height() > designedA.height());
        // The grown height is at least 22 px per row plus one more 22, capped at the space below
        // the grid's top minus 4. With 3 rows that is min(88, room).
        QVERIFY(grown.height() >= std::min(22 * (w->DBGridA->rowTotal() + 1), w->height() - designedA.top() - 4));
        QVERIFY(grown.bottom() < w->height());
        send(w->DBGridD, QEvent::Enter);
        QCOMPARE(w->DBGridA->geometry(), designedA);
        send(w, QEvent::Leave);
        QCOMPARE(w->DBGridD->geometry(), designedD);
        QCOMPARE(p.texts(), QStringList());
    }

    void screenshot()
    {
        // Skipped unless the variable names a directory. The window is filled much like the worked
        // example and applied before grab renders it to a PNG.
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR is not set");
        ScriptedPrompter p;
        TFrmBazSel *w = openWindow();
        clickId(w->DBGridA, 2);
        clickId(w->DBGridA, 3, Qt::ControlModifier);
        QTest::mouseClick(w->CheckLatwo, Qt::LeftButton);
        type(w->SpinEdLaDo, "80", w->ComboPoziom);
        type(w->SpinEdLaOd, "30", w->ComboPoziom);
        w->ToolButton3->click();
        QVERIFY(p.texts().isEmpty());
        QVERIFY(w->grab().save(shots + QStringLiteral("/selection-window.png")));
    }
};

// QTEST_MAIN creates the application and runs the private slots in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstSelectionWindow)
#include "tst_selection_window.moc"
