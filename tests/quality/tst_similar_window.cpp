// The window "Wyszukiwanie zadań podobnych" offscreen on an embedded bank: its options, what its
// two actions do with the tasks found, "Przerwij" and closing during a search of a large bank,
// and the place it comes back to.
#include "../data/DataTestHelpers.h"
#include "SimilarFixture.h"
#include "quality/FKlony.h"
#include "rtf/Writer.h"
#include "tasks/FBaza.h"
#include "tasks/TaskEditing.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::quality;

namespace {

// Message expected when the window is closed during a search.
const QString kStopped = QStringLiteral("Przeszukiwanie bazy danych zostało przerwane");
// Message expected when gathering is chosen and the host reports no test builder.
const QString kNoTestBuilder = QStringLiteral("Wykonanie tego polecenia wymaga otwarcia okna \"Utwórz test\"");

// The task columns hold RTF, so test texts are written as RTF documents in the default task
// format.
QByteArray rtfOf(const QString &text)
{
    rtf::Document doc;
    doc.appendText(text, rtf::defaultTaskFormat());
    return rtf::write(doc);
}

// The test builder as the window sees it.
struct Builder : SimilarWindowHost {
    // false makes the builder absent: opening it fails and gathering returns no count.
    bool present = true;
    // Call counters; variants stays -1 until the window reports the answer-variant count.
    int opened = 0, ended = 0, raised = 0, variants = -1;
    QList<int> gathered;
    bool openTestBuilder() override
    {
        ++opened;
        return present;
    }
    std::optional<int> gatherAsTest(const QList<int> &ids) override
    {
        gathered = ids;
        // Every id counts as gathered, so the window's message shows the same number twice.
        return present ? std::optional<int>(int(ids.size())) : std::nullopt;
    }
    void searchEnded() override { ++ended; }
    void raiseTestBuilder() override { ++raised; }
    void setAnswerVariants(int count) override { variants = count; }
};

// Every option of the window; -1 leaves the window's own.
struct Choice {
    // -1 means unchanged; typ 1 checks the same-type box and 0 clears it.
    int cel = -1, startCel = -1, zakres = -1, startZakres = -1, akcja = -1, tekst = -1, typ = -1, percent = -1;
};

void choose(TFrmKlony *w, const Choice &c)
{
    const std::pair<TRadioGroup *, int> groups[] = {{w->RadioCel, c.cel},         {w->RadioStartCel, c.startCel},
                                                    {w->RadioZakres, c.zakres},   {w->RadioStartZakres, c.startZakres},
                                                    {w->RadioAkcja, c.akcja},     {w->RadioTekst, c.tekst}};
    // Groups are set by index in the order listed, and any group left at -1 keeps the window's
    // default.
    for (const auto &[group, index] : groups)
        if (index >= 0)
            group->setItemIndex(index);
    if (c.typ >= 0)
        w->CheckTyp->setChecked(c.typ == 1);
    if (c.percent >= 0)
        w->SpinEdit1->setValue(c.percent);
}

QStringList itemsOf(TRadioGroup *g)
{
    QStringList items;
    for (QAbstractButton *b : g->buttons()->buttons())
        items << b->text();
    return items;
}

}

Q_DECLARE_METATYPE(Choice)

class TstSimilarWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};
    BankSession m_session;
    // The test bank's data module, opened once in initTestCase and shared by all tests.
    std::unique_ptr<TFrData> m_data;

    Dataset &q() { return *m_data->QueryZB; }

    void addTask(int id, int type, const QString &question, const QStringList &variants)
    {
        // Author 1 and section 1 exist from initTestCase; the question and four variants are
        // stored as RTF.
        fb::Statement st(m_data->database().transaction(),
                         "INSERT INTO ZADANIA (ID, NR_TYPU, NR_AUTORA, NR_DZIALU, KLUCZ, PYTANIE, W1, W2, W3, W4, POZIOM, "
                         "STANDARD, WAGA, PRZEST_WAR, DATA) VALUES (:ID, :T, 1, 1, 'A', :P, :A, :B, :C, :D, 1, 1, 1, 0, "
                         "'2024-03-07')");
        st.set("ID", id);
        st.set("T", type);
        st.set("P", rtfOf(question));
        // Missing variants become empty texts.
        st.set("A", rtfOf(variants.value(0)));
        st.set("B", rtfOf(variants.value(1)));
        st.set("C", rtfOf(variants.value(2)));
        st.set("D", rtfOf(variants.value(3)));
        st.execute();
    }

    // The selection: the tasks up to last, task 12 visible.
    void select(int last = 99)
    {
        // The selection is the tasks with ID up to last, in ascending order.
        q().setSelectSQL({"select X.*  FROM ZADANIA X", QStringLiteral("WHERE X.ID <= %1").arg(last), " order by X.ID asc"});
        q().open();
        // Every selecting test expects task 12 to be visible, and locate fails if last is below
        // 12.
        QVERIFY(q().locate("ID", 12));
    }

    static TFrmKlony *openWindow(TFrData &data, SimilarWindowHost *host)
    {
        TFrmKlony *w = TFrmKlony::open(data, nullptr, host);
        // Processes pending events so the window is shown before its widgets are checked.
        QApplication::processEvents();
        return w;
    }

    static void closeWindow(TFrmKlony *w)
    {
        QPointer<TFrmKlony> alive(w);
        // Outside a search close succeeds and the window is destroyed, which the QPointer waits
        // for.
        QVERIFY(w->close());
        QTRY_VERIFY(!alive);
    }

    static void search(TFrmKlony *w)
    {
        w->ButSzukaj->click();
        // The wait covers both a search that ends at once and one that runs in the background.
        QTRY_VERIFY(!w->searching());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        datatest::isolate(m_dir);
        m_data = std::make_unique<TFrData>(m_session);
        QVERIFY(datatest::createBank(*m_data, m_dir.filePath("klony.FDB")));
        m_data->executeWrite({"INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')"});
        m_data->executeWrite({"INSERT INTO DZIALY (ID, NAZWA) VALUES (1, 'Historia Polski')"});
        // Both types declare four answer variants, the count the window passes on to the builder.
        m_data->executeWrite({"INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Jednokrotny', 4, 1, 1)"});
        m_data->executeWrite({"INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (2, 'Wielokrotny', 4, 0, 1)"});
        const QStringList cities{"Warszawa", "Kraków", "Gniezno", "Poznań"};
        const QString capital = QStringLiteral("Która z wymienionych miejscowości była pierwszą stolicą Polski?");
        const QString river = QStringLiteral("Nad jaką rzeką leży Kraków?");
        // Task 13 differs from 11 by one letter, 14 copies 11 under type 2, and 15 shares 12's
        // question but not its variants.
        addTask(11, 1, capital, cities);
        addTask(12, 1, river, cities);
        addTask(13, 1, QStringLiteral("Która z wymienionych miejscowości była pierwsza stolicą Polski?"), cities);
        addTask(14, 2, capital, cities);  // the same texts, another type
        addTask(15, 1, river, {"Wisła", "Odra", "Warta", "Bug"});
        m_data->database().commitRetaining();
        QVERIFY(m_data->OtworzBazy());
    }

    // The options as designed, and RadioStartCel only while the targets are more than the visible task.
    void options_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("index");
        // Each row names a radio group, its title, its item texts and its default index.
        QTest::newRow("the target is each task of the selection")
            << "RadioCel" << "Cel wyszukiwania"
            << QStringList{"Wyszukaj podobne do widocznego teraz w bazie", "Wyszukaj zadania podobne do objętych selekcją",
                           "Sprawdź zadania w bazie bez względu na selekcję"} << 1;
        QTest::newRow("targets start at the first")
            << "RadioStartCel" << "Start"
            << QStringList{"Zacznij od pierwszego dostępnego", "Zacznij od widocznego teraz w bazie danych"} << 0;
        QTest::newRow("candidates come from the whole bank")
            << "RadioZakres" << "Zakres poszukiwań"
            << QStringList{"Przeszukaj tylko zadania objęte selekcją", "Szukaj w całej bazie bez względu na selekcję"} << 1;
        QTest::newRow("candidates follow their target")
            << "RadioStartZakres" << "Start"
            << QStringList{"Szukaj od bieżącego tylko \"do przodu\"", "Zaczynaj od widocznego teraz w bazie danych",
                           "Zaczynaj od pierwszego dostępnego"} << 0;
        QTest::newRow("the tasks found are gathered")
            << "RadioAkcja" << "Akcja"
            << QStringList{"Idź do pierwszego zadania spełniającego zadane kryteria",
                           "Zgromadź wszystkie znalezione zadania jako nowy test"} << 1;
        QTest::newRow("questions and variants are compared")
            << "RadioTekst" << "Części zadania"
            << QStringList{"Porównuj tylko pytania", "Porównuj pytania i warianty odpowiedzi"} << 1;
    }
    void options()
    {
        QFETCH(QString, group);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        QFETCH(int, index);
        ScriptedPrompter p;
        // With no host, the window opens without a test builder.
        TFrmKlony *w = openWindow(*m_data, nullptr);
        auto *g = w->findChild<TRadioGroup *>(group);
        QVERIFY(g);
        QCOMPARE(g->title(), caption);
        QCOMPARE(itemsOf(g), items);
        QCOMPARE(g->itemIndex(), index);
        QCOMPARE(w->windowTitle(), QStringLiteral("Wyszukiwanie zadań podobnych"));
        QVERIFY(w->CheckTyp->isChecked());
        QCOMPARE(w->SpinEdit1->value(), 20);
        QCOMPARE(w->SpinEdit1->maximum(), 99);
        // The progress bar and result label are hidden before any search.
        QVERIFY(!w->Gauge1->isVisible() && !w->Label3->isVisible());
        // Search is enabled and stop (Button2) is disabled.
        QVERIFY(w->ButSzukaj->isEnabled() && !w->Button2->isEnabled());
        closeWindow(w);
    }

    void startOfTargets_data()
    {
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the visible task alone has no start") << QList<int>{0} << false;
        QTest::newRow("the selection's tasks have one") << QList<int>{0, 1} << true;
        QTest::newRow("the bank's tasks have one") << QList<int>{2} << true;
        QTest::newRow("back to the visible task hides it again") << QList<int>{2, 0} << false;
    }
    void startOfTargets()
    {
        QFETCH(QList<int>, choices);
        QFETCH(bool, shown);
        ScriptedPrompter p;
        TFrmKlony *w = openWindow(*m_data, nullptr);
        for (int c : choices)
            w->RadioCel->buttons()->button(c)->click();
        QCOMPARE(w->RadioStartCel->isVisible(), shown);
        QVERIFY(w->RadioStartZakres->isVisible());
        closeWindow(w);
    }

    // The search reads the window's options and the selection (the tasks up to last) with its
    // visible task (12).
    void gather_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<int>("last");
        QTest::addColumn<QList<int>>("gathered");
        // Defaults: the selection's tasks from the first, candidates forward over the whole bank,
        // variants compared, same type, 20 %. Tasks 11 and 13 differ by one letter, while 12 and
        // 15 differ in every variant.
        QTest::newRow("by default a near-copy follows its original")
            << Choice{} << 99 << QList<int>{11, 13};
        // Comparing questions only pairs 15 with 12; ids come in walk order, target 11 with 13
        // before target 12 with 15.
        QTest::newRow("questions alone also pair the tasks with other variants")
            << Choice{.tekst = 0} << 99 << QList<int>{11, 13, 12, 15};
        // Task 14 pairs with both 11 and 13, yet each task is gathered only once.
        QTest::newRow("any type brings the copy of another type, each task once")
            << Choice{.typ = 0} << 99 << QList<int>{11, 13, 14};
        // At 0 % the one-letter change in 13 is too much, while 14 is identical to 11.
        QTest::newRow("a tolerance of 0 leaves only the exact copy")
            << Choice{.typ = 0, .percent = 0} << 99 << QList<int>{11, 14};
        // Only task 12 is a target, and it finds 15.
        QTest::newRow("the visible task alone")
            << Choice{.cel = 0, .tekst = 0} << 99 << QList<int>{12, 15};
        // Targets from 12 on: 12 finds 15, and 13 has only later candidates, none of them similar.
        QTest::newRow("targets from the visible task on")
            << Choice{.startCel = 1, .tekst = 0} << 99 << QList<int>{12, 15};
        // The selection is 11 to 13, but candidates from the whole bank still reach 15.
        QTest::newRow("candidates from the whole bank reach beyond the selection")
            << Choice{.tekst = 0} << 13 << QList<int>{11, 13, 12, 15};
        // With candidates from the selection, starting at its first task, 11 and 13 find each
        // other and 12 has nothing like it.
        QTest::newRow("candidates from the selection only, each from the first")
            << Choice{.zakres = 0, .startZakres = 2, .tekst = 0} << 13 << QList<int>{11, 13};
    }
    void gather()
    {
        QFETCH(Choice, choice);
        QFETCH(int, last);
        QFETCH(QList<int>, gathered);
        ScriptedPrompter p;
        select(last);
        Builder builder;
        TFrmKlony *w = openWindow(*m_data, &builder);
        choose(w, choice);
        search(w);
        QCOMPARE(builder.gathered, gathered);
        // The builder is opened once, told once that the search ended, and given the types' four
        // variants.
        QCOMPARE(builder.opened, 1);
        QCOMPARE(builder.ended, 1);
        QCOMPARE(builder.variants, 4);
        QVERIFY(w->Label3->isVisible() && !w->Gauge1->isVisible());
        const int found = int(gathered.size());
        QCOMPARE(w->Label3->text(), QStringLiteral("Wyszukiwanie zakończne. Liczba znalezionych zadań: %1").arg(found));
        QVERIFY(w->ButSzukaj->isEnabled() && w->RadioCel->isEnabled() && !w->Button2->isEnabled());
        QCOMPARE(q().value("ID").toInt(), 12);  // the datasets are where they were
        // One message reports the found and gathered counts; Builder gathers every id, so both are
        // the same number.
        QCOMPARE(p.texts(), QStringList{QStringLiteral("Liczba znalezionych zadań: %1.\n"
                                                       "Liczba zadań zgromadzonych w bieżącym teście: %1.").arg(found)});
        closeWindow(w);
        // Closing with close() does not raise the builder; closeDuringSearch shows that "Zamknij"
        // does.
        QCOMPARE(builder.raised, 0);
    }

    // Without a test builder the window says so and does not search.
    void gatherWithoutTestBuilder()
    {
        ScriptedPrompter p;
        select();
        Builder builder;
        builder.present = false;
        TFrmKlony *w = openWindow(*m_data, &builder);
        w->ButSzukaj->click();
        // The message comes at once, and no search starts.
        QCOMPARE(p.texts(), QStringList{kNoTestBuilder});
        QVERIFY(!w->searching() && !w->Gauge1->isVisible() && !w->Label3->isVisible());
        QCOMPARE(builder.gathered, QList<int>());
        closeWindow(w);
    }

    // "Idź do pierwszego zadania spełniającego zadane kryteria": the editor shows the first task
    // found, or says why it cannot.
    void goToFirst_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        // Target 11 finds 13 first, which lies in the selection, so the editor shows it.
        QTest::newRow("a task of the selection is shown") << 99 << "13" << "";
        // With the selection ending at 12, task 13 lies outside it: the editor stays on task 12
        // and gives its own message.
        QTest::newRow("a task outside the selection gets the editor's message")
            << 12 << "12" << QString::fromUtf8(tasks::editmsg::kOutsideSelection);
    }
    void goToFirst()
    {
        QFETCH(int, last);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        ScriptedPrompter p;
        select(last);
        Builder builder;
        TFrmKlony *w = openWindow(*m_data, &builder);
        choose(w, {.akcja = 0});
        search(w);
        QCOMPARE(p.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // lastResult holds only the first pair.
        QCOMPARE(w->lastResult().pairs.size(), 1);
        QVERIFY(TFrmBaza::current());
        QCOMPARE(TFrmBaza::current()->DBText1->text(), shown);
        // Going to a task never opens or fills the test builder.
        QCOMPARE(builder.opened, 0);
        QCOMPARE(builder.gathered, QList<int>());
        closeWindow(w);
        // The editor is closed, and the test waits for it to go, so later tests start without it.
        QPointer<TFrmBaza> editor(TFrmBaza::current());
        editor->close();
        QTRY_VERIFY(!editor);
    }

    // "Przerwij" ends a search of a large bank; the window and the test builder come back, and
    // the tasks of the targets compared in full are gathered.
    void stopDuringSearch()
    {
        ScriptedPrompter p;
        select();
        Builder builder;
        TFrmKlony *w = openWindow(*m_data, &builder);
        // Forty thousand random tasks replace the bank's texts for this window, a walk long enough
        // to be stopped part-way.
        auto large = std::make_shared<const SearchBank>(simtest::randomBank(40000, 7));
        w->setTextsSource([large] { return large; });
        choose(w, {.cel = 2});
        w->ButSzukaj->click();
        // searching is true right after the click, so the walk does not block the test.
        QVERIFY(w->searching());
        QVERIFY(w->Gauge1->isVisible() && !w->Label3->isVisible());
        // During a search, Button2 (Przerwij) is enabled while search and the tolerance are not.
        QVERIFY(w->Button2->isEnabled() && !w->ButSzukaj->isEnabled() && !w->SpinEdit1->isEnabled());
        w->Button2->click();
        QTRY_VERIFY(!w->searching());
        QVERIFY(w->lastResult().stopped);
        // Fewer targets than tasks show that the walk was cut short.
        QVERIFY(w->lastResult().targets < 40000);
        QVERIFY(!w->Gauge1->isVisible() && w->Label3->isVisible());
        QVERIFY(w->ButSzukaj->isEnabled() && w->SpinEdit1->isEnabled() && !w->Button2->isEnabled());
        QCOMPARE(builder.ended, 1);
        // Pairs found before the stop are still gathered.
        const QList<int> found = gatheredTasks(w->lastResult().pairs);
        QCOMPARE(builder.gathered, found);
        QCOMPARE(w->Label3->text(), QStringLiteral("Wyszukiwanie przerwane. Liczba znalezionych zadań: %1").arg(found.size()));
        // A message appears only when something was found.
        QCOMPARE(p.texts(), found.isEmpty() ? QStringList() : QStringList{similarmsg::gathered(int(found.size()), int(found.size()))});
        closeWindow(w);
    }

    // Closing during a search stops it, says so and keeps the window; afterwards it closes,
    // keeps its place for the next time and brings the test builder forward with "Zamknij".
    void closeDuringSearch()
    {
        ScriptedPrompter p;
        select();
        Builder builder;
        TFrmKlony *w = openWindow(*m_data, &builder);
        // The window opens at its default position and is then moved, so the remembered place can
        // be checked.
        QCOMPARE(w->pos(), QPoint(219, 100));
        w->move(300, 140);
        auto large = std::make_shared<const SearchBank>(simtest::randomBank(40000, 7));
        w->setTextsSource([large] { return large; });
        choose(w, {.cel = 2});
        w->ButSzukaj->click();
        QPointer<TFrmKlony> alive(w);
        // Closing during a search is refused; the window shows kStopped and the search stops.
        QVERIFY(!w->close());
        QCOMPARE(p.texts(), QStringList{kStopped});
        QVERIFY(alive && w->isVisible());
        QTRY_VERIFY(!w->searching());
        QVERIFY(w->lastResult().stopped);
        QCOMPARE(builder.ended, 1);
        const int found = int(gatheredTasks(w->lastResult().pairs).size());
        // The gathered message follows kStopped only when the stopped search found tasks.
        const QStringList said = found ? QStringList{kStopped, similarmsg::gathered(found, found)} : QStringList{kStopped};
        QCOMPARE(p.texts(), said);

        // Button1 ("Zamknij") closes the window and raises the test builder.
        w->Button1->click();
        QTRY_VERIFY(!alive);
        QCOMPARE(builder.raised, 1);
        // The host keeps the window's last position.
        QCOMPARE(builder.position(), QPoint(300, 140));
        TFrmKlony *again = openWindow(*m_data, &builder);
        // A new window opens at the remembered place.
        QCOMPARE(again->pos(), QPoint(300, 140));
        // Opening again returns the existing window instead of making another.
        QCOMPARE(TFrmKlony::open(*m_data), again);  // one window, brought forward
        // Reopening adds no message.
        QCOMPARE(p.texts(), said);
        closeWindow(again);
    }

    void screenshot()
    {
        // Screenshots are taken only when the directory is given in the environment.
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR is not set");
        ScriptedPrompter p;
        select();
        Builder builder;
        TFrmKlony *w = openWindow(*m_data, &builder);
        search(w);
        QVERIFY(w->grab().save(shots + QStringLiteral("/similar-search.png")));
        closeWindow(w);
    }
};

QTEST_MAIN(TstSimilarWindow)
#include "tst_similar_window.moc"
