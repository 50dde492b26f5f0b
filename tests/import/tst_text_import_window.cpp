// The text import window offscreen beside the task editor on an embedded bank, driven through its
// controls with a scripted prompter: the radio and spin coupling, cleaning and "Cofnij zmiany",
// three tasks stored in the automatic Aiken mode, closing while fetching, a file that ends inside
// a task.
#include "../data/DataTestHelpers.h"
#include "TestSupport.h"
#include "import/FCzytaj.h"
#include "rtf/Reader.h"
#include "tasks/FBaza.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>

using namespace pyt;
using namespace pyt::bank;

namespace {
// Three tasks in Aiken form with CRLF line ends. The first line has leading spaces, and "B.
// Warszawa  " has runs of spaces, both of which cleaning has to trim. The second task marks its
// variants with "A)" instead of "A.". Each task has a question, four variants and an ANSWER line,
// with a blank line between tasks.
const QByteArray kAiken = "  1.   Stolica Polski to:\r\n"
                          "A. Kraków\r\nB.   Warszawa  \r\nC. Gniezno\r\nD. Poznań\r\nANSWER: B\r\n\r\n"
                          "2. Ile to 2+2?\r\nA) 3\r\nB) 4\r\nC) 5\r\nD) 22\r\nANSWER: B\r\n\r\n"
                          "3. W 1410 roku była bitwa pod:\r\nA. Grunwaldem\r\nB. Płowcami\r\nC. Cedynią\r\nD. Legnicą\r\nANSWER: A\r\n";
}

// A single bank is created in initTestCase and shared by every test. Tasks stored by one test stay
// for the later ones, which is why counts are taken relative to a "before" value.
class TstTextImportWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};
    // Declared before m_data because TFrData is built on this session. Members are destroyed in
    // reverse order, so the data module goes first and the session outlives it.
    BankSession m_session;
    std::unique_ptr<TFrData> m_data;

    // The task query shared by the editor and the import window; the tests read and set the
    // current task's fields through it.
    Dataset &q() { return *m_data->QueryZB; }
    // Counts committed tasks straight from the database, independent of what the query currently
    // holds.
    int taskCount() { return m_data->database().scalar(QStringLiteral("SELECT COUNT(*) FROM ZADANIA")).toInt(); }
    QString file(const QByteArray &bytes)
    {
        // A static counter gives every call a new name (plik1.txt, plik2.txt, …). Files stay
        // distinct, so a window title can be matched against the exact path it was opened with.
        static int n = 0;
        QFile f(m_dir.filePath(QStringLiteral("plik%1.txt").arg(++n)));
        // If the open fails, nothing is written but the path is still returned. Passing an empty
        // QByteArray leaves a zero-length file, which is how the "Plik jest pusty" case is built.
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }
    // Selects all tasks ordered by ID, fetches every row and moves to the last one before the
    // editor opens. processEvents lets the new window finish showing before the test drives it.
    TFrmBaza *openEditor()
    {
        q().setSelectSQL({"select X.*  FROM ZADANIA X", "WHERE X.ID >-1", " order by X.ID asc"});
        q().open();
        q().fetchAll();
        q().last();
        TFrmBaza *w = TFrmBaza::open(*m_data);
        QApplication::processEvents();
        return w;
    }
    // The QPointer becomes null only when the widget is destroyed, so QTRY_VERIFY waits for that.
    // A window that declines to close, for example after a question answered No, fails here
    // instead of being silently left open.
    template<class W> static void closeAndWait(W *w)
    {
        QPointer<W> p(w);
        w->close();
        QApplication::processEvents();
        QTRY_VERIFY(!p);
    }
    // Toolbar buttons are shown or hidden through their wrapping actions, so the action's
    // visibility is the answer. A widget that is not on the toolbar counts as not shown.
    static bool shown(TFrmBaza *w, QWidget *button)
    {
        for (QAction *a : w->ToolBar1->actions())
            if (w->ToolBar1->widgetForAction(a) == button)
                return a->isVisible();
        return false;
    }
    // Cleaning, numbers (structure confirmed) and the start (structure confirmed again).
    void startFetching(TFrmCzytaj *w, ScriptedPrompter &p, bool aiken)
    {
        w->CheckAiken->setChecked(aiken);
        w->ButSpacje->click();
        // Each answer is queued before the click that asks the question, since the question is
        // asked inside the click. The two Yes answers confirm the structure, first after numbering
        // and again at the start of fetching.
        p.answer(Yes);
        w->ButNumery->click();
        p.answer(Yes);
        w->ButPobierz->click();
    }

private Q_SLOTS:
    // Creates the bank in the temporary directory and adds one author, one section, one type with
    // four variants and one task. The task's ID comes from the IDAUTOZ generator.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        datatest::isolate(m_dir);
        m_data = std::make_unique<TFrData>(m_session);
        QVERIFY(datatest::createBank(*m_data, m_dir.filePath("import.FDB")));
        m_data->executeWrite({"INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')"});
        m_data->executeWrite({"INSERT INTO DZIALY (ID, NAZWA) VALUES (1, 'Historia Polski')"});
        m_data->executeWrite({"INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Jednokrotny', 4, 1, 1)"});
        m_data->executeWrite({"INSERT INTO ZADANIA (ID, NR_TYPU, NR_AUTORA, NR_DZIALU, KLUCZ, POZIOM, STANDARD, WAGA, PRZEST_WAR, PYTANIE) "
                              "VALUES (GEN_ID(IDAUTOZ, 1), 1, 1, 1, 'A', 1, 1, 1, 0, 'Zadanie z banku')"});
        // Commits but keeps the transaction open, so the data module's later reads see the
        // inserted rows.
        m_data->database().commitRetaining();
        // These three datasets are closed and reopened so they read the rows just committed.
        for (Dataset *d : {m_data->IBDataSet_T, m_data->IBDataSet_A, m_data->IBDataSet_D}) {
            d->close();
            d->open();
        }
    }

    // "Wczytaj zadania z pliku tekstowego": the open dialog, an empty file refused, a second file
    // only after the open one may close.
    void openFromTheEditor()
    {
        // While it lives, this prompter records every message shown and supplies the queued
        // answers to dialogs.
        ScriptedPrompter p;
        TFrmBaza *editor = openEditor();
        p.answerFile(file(QByteArray()));
        editor->ToolCzytaj->trigger();
        QCOMPARE(p.dialogs.last().caption, QStringLiteral("Otwórz plik tekstowy z zadaniami"));
        QCOMPARE(p.texts().last(), QStringLiteral("Wystąpił problem z otwarciem pliku.\nPlik jest pusty."));
        // The empty file is refused, so no import window exists afterwards.
        QVERIFY(!TFrmCzytaj::current());
        const QString first = file(kAiken);
        p.answerFile(first);
        editor->ToolCzytaj->trigger();
        QPointer<TFrmCzytaj> w = TFrmCzytaj::current();
        QVERIFY(w);
        QVERIFY(w->windowTitle().endsWith(first));
        // Answering No to "Masz już otwarty plik danych" must leave the same window in place. The
        // comparison of current() with w checks exactly that.
        p.answer(No);
        editor->ToolCzytaj->trigger();
        QCOMPARE(p.texts().last(), QStringLiteral("Masz już otwarty plik danych. Zamknąć i otworzyć nowy?"));
        QCOMPARE(TFrmCzytaj::current(), w.data());
        const QString second = file("Jedno pytanie?\r\n");
        // Answers are queued in the order they are asked: first Yes to closing the open window,
        // then the path for the file dialog. QTRY_VERIFY waits for the old window to be destroyed.
        p.answer(Yes);
        p.answerFile(second);
        editor->ToolCzytaj->trigger();
        QTRY_VERIFY(!w);
        QVERIFY(TFrmCzytaj::current() && TFrmCzytaj::current()->windowTitle().endsWith(second));
        closeAndWait(TFrmCzytaj::current());
        closeAndWait(editor);
    }

    void radioAndSpin()
    {
        ScriptedPrompter p;
        const QString path = file(kAiken);
        // Opened without an editor, because nothing in this test needs one.
        TFrmCzytaj *w = TFrmCzytaj::open(path, nullptr);
        QCOMPARE(w->windowTitle(), QStringLiteral("Wprowadzanie z pliku nowych zadań do bazy: ") + path);
        QCOMPARE(w->SpinWar->value(), 1);
        QCOMPARE(w->SpinWiersz->value(), 1);
        QVERIFY(w->RadioABCD->isChecked());
        // The radio buttons and the spin box are coupled both ways. 1234 sets the spin to 0 and
        // ABCD sets it back to 1; a spin value of 0 selects 1234, and a nonzero value such as 3
        // selects ABCD.
        w->Radio1234->click();
        QCOMPARE(w->SpinWar->value(), 0);
        w->RadioABCD->click();
        QCOMPARE(w->SpinWar->value(), 1);
        w->SpinWar->setValue(0);
        QVERIFY(w->Radio1234->isChecked());
        w->SpinWar->setValue(3);
        QVERIFY(w->RadioABCD->isChecked());
        // The automatic-Aiken box shows only while Aiken is checked. Unchecking Aiken also clears
        // the automatic box, even though it had been checked.
        QVERIFY(!w->CheckAutomatAiken->isVisible());
        w->CheckAiken->click();
        QVERIFY(w->CheckAutomatAiken->isVisible());
        w->CheckAutomatAiken->click();
        w->CheckAiken->click();
        QVERIFY(!w->CheckAutomatAiken->isVisible());
        QVERIFY(!w->CheckAutomatAiken->isChecked());
        // None of these controls asks anything or shows a message.
        QCOMPARE(p.texts(), QStringList());
        closeAndWait(w);
    }

    void cleaningAndUndo()
    {
        ScriptedPrompter p;
        TFrmCzytaj *w = TFrmCzytaj::open(file(kAiken), nullptr);
        const QString original = w->Memo1->toPlainText();
        QCOMPARE(w->LabelPlik->text(), QStringLiteral("Podgląd pliku (bez modyfikacji)"));
        // Numbering stays disabled until the text has been cleaned.
        QVERIFY(!w->ButNumery->isEnabled());
        w->CheckAiken->setChecked(true);
        w->ButSpacje->click();
        // "  1.   Stolica Polski to:" becomes "1. Stolica Polski to:" and "B.   Warszawa  "
        // becomes "B. Warszawa". Leading, trailing and repeated spaces are removed.
        QCOMPARE(w->Memo1->toPlainText().split(QLatin1Char('\n')).mid(0, 3),
                 (QStringList{"1. Stolica Polski to:", "A. Kraków", "B. Warszawa"}));
        QCOMPARE(w->LabelPlik->text(), QStringLiteral("Podgląd pliku przetworzonego"));
        QVERIFY(w->ButNumery->isEnabled());
        // In Aiken mode, cleaning sets the variant count from the file, here four, and finds three
        // tasks.
        QCOMPARE(w->SpinWar->value(), 4);
        QCOMPARE(w->text().tasksInFile, 3);
        QCOMPARE(p.texts(), QStringList());
        // The screenshot is taken only when the directory variable is set; otherwise the test goes
        // on without it.
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            w->resize(820, 600);
            QApplication::processEvents();
            QVERIFY(w->grab().save(shots + QStringLiteral("/text-import.png")));
        }
        // Numbers removed after the confirmation; "Cofnij zmiany" brings back the file as it is.
        p.answer(Yes);
        w->ButNumery->click();
        // 18 lines is three tasks of six lines each (question, four variants, ANSWER). The blank
        // separating lines are no longer counted at this point.
        QVERIFY(p.texts().last().endsWith(QStringLiteral("Liczba wierszy w pliku = 18 odpowiada tym wartościom. Kontynuować?")));
        QCOMPARE(w->Memo1->toPlainText().split(QLatin1Char('\n')).mid(6, 3), (QStringList{"Ile to 2+2?", "3", "4"}));
        w->ButCofnij->click();
        // "Cofnij zmiany" restores the exact original text and label and disables numbering again.
        QCOMPARE(w->Memo1->toPlainText(), original);
        QCOMPARE(w->LabelPlik->text(), QStringLiteral("Podgląd pliku (bez modyfikacji)"));
        QVERIFY(!w->ButNumery->isEnabled());
        closeAndWait(w);
    }

    void automaticAiken()
    {
        ScriptedPrompter p;
        TFrmBaza *editor = openEditor();
        // Taken before the import, since earlier tests may already have added tasks.
        const int before = taskCount();
        TFrmCzytaj *w = TFrmCzytaj::open(file(kAiken), editor);
        w->CheckAiken->setChecked(true);
        w->CheckAutomatAiken->setChecked(true);
        startFetching(w, p, true);
        QVERIFY(w->fetching());
        // While fetching, the editor shows the two import buttons and relabels "ButKolejne" to
        // fetch the next task.
        QVERIFY(shown(editor, editor->ButKolejne) && shown(editor, editor->ButWpiszDoBazy));
        QCOMPARE(editor->ButKolejne->text(), QStringLiteral("Pobierz następne"));
        // Starting the fetch already places the first task's question in the query's current
        // record.
        QCOMPARE(rtf::plainText(q().value(QStringLiteral("PYTANIE")).toByteArray()), QStringLiteral("Stolica Polski to:"));
        // The answer B marks the check box at index 1.
        QVERIFY(editor->Check[1]->isChecked());
        // The first task takes its author and section from the user; the rest follow it.
        q().setValue(QStringLiteral("NR_AUTORA"), 1);
        q().setValue(QStringLiteral("NR_DZIALU"), 1);
        // In automatic mode a single store writes all three tasks. QTRY_COMPARE waits until the
        // count has grown by exactly three.
        editor->ButWpiszDoBazy->click();
        QTRY_COMPARE(taskCount(), before + 3);
        QCOMPARE(p.texts().last(), QStringLiteral("Wszystkie zadania zostały prawidłowo wczytane do bazy danych"));
        // When the last task is stored, both the automatic box and fetching are turned off.
        QVERIFY(!w->CheckAutomatAiken->isChecked());
        QVERIFY(!w->fetching());
        // The three newest rows, newest first. Task 3 comes first because IDs grow in import
        // order. W3 is left out, so task 1 shows Poznań as W4, and every row keeps author 1 from
        // the first task.
        fb::Statement st(m_data->database().transaction(),
                         QStringLiteral("SELECT PYTANIE, W1, W2, W4, KLUCZ, NR_AUTORA FROM ZADANIA ORDER BY ID DESC ROWS 3"));
        st.execute();
        QStringList got;
        while (st.next())
            got << QStringList{rtf::plainText(st.value(0).toByteArray()), rtf::plainText(st.value(1).toByteArray()),
                               rtf::plainText(st.value(2).toByteArray()), rtf::plainText(st.value(3).toByteArray()),
                               st.value(4).toString(), st.value(5).toString()}
                       .join(QLatin1Char('|'));
        QCOMPARE(got, (QStringList{"W 1410 roku była bitwa pod:|Grunwaldem|Płowcami|Legnicą|A|1", "Ile to 2+2?|3|4|22|B|1",
                                   "Stolica Polski to:|Kraków|Warszawa|Poznań|B|1"}));
        closeAndWait(w);
        // With the import window gone, the editor hides its fetch button again.
        QVERIFY(!shown(editor, editor->ButKolejne));
        closeAndWait(editor);
    }

    void closingWhileFetching()
    {
        ScriptedPrompter p;
        TFrmBaza *editor = openEditor();
        TFrmCzytaj *w = TFrmCzytaj::open(file(kAiken), editor);
        startFetching(w, p, true);
        QVERIFY(w->fetching());
        q().setValue(QStringLiteral("NR_AUTORA"), 1);
        q().setValue(QStringLiteral("NR_DZIALU"), 1);
        // Answering No to the warning keeps the window: current() is still w, and the last message
        // is the warning with a Warning icon.
        p.answer(No);
        w->close();
        QApplication::processEvents();
        QVERIFY(TFrmCzytaj::current() == w);
        QCOMPARE(p.texts().last(), QStringLiteral("Zamknięcie tego okna przerwie wczytywanie zadań do Bazy. Kontynuować zamykanie?"));
        QCOMPARE(p.shown.last().icon, Icon::Warning);
        p.answer(Yes);
        closeAndWait(w);
        // Once the window closes, the editor's button gets its normal label back and the store
        // button is hidden.
        QCOMPARE(editor->ButKolejne->text(), QStringLiteral("Nowe Zadanie"));
        QVERIFY(!shown(editor, editor->ButWpiszDoBazy));
        // If the interrupted import left the record in edit state, the edit is cancelled so
        // nothing from it is stored before the editor closes.
        if (q().editing())
            q().cancel();
        closeAndWait(editor);
    }

    // The second task lacks its last variants: what there is goes to the editor, then the message.
    void fileEndsInsideATask()
    {
        ScriptedPrompter p;
        TFrmBaza *editor = openEditor();
        // Six lines: the first task has two variants and an answer (four lines), and the second
        // has its question and only one variant.
        TFrmCzytaj *w = TFrmCzytaj::open(file("Pierwsze?\r\nA. a\r\nB. b\r\nANSWER: A\r\nDrugie?\r\nA. c\r\n"), editor);
        w->CheckAiken->setChecked(true);
        w->ButSpacje->click();
        // The analysis goes by the number of lines per task, which the short last task spoils.
        QCOMPARE(p.texts(), QStringList{QString::fromUtf8("UWAGA!\nNie znaleziono wiersza poprawnej odpowiedzi. (Format \"AIKEN\")")});
        // With two variants a task takes four lines, and six is not a multiple of four. That is
        // why the start asks the "nie odpowiada" question, answered Yes.
        w->SpinWar->setValue(2);
        p.answer(Yes);
        w->ButPobierz->click();
        QVERIFY(p.texts().last().contains(QStringLiteral("Liczba wierszy w pliku = 6 nie odpowiada")));
        QVERIFY(w->fetching());
        q().setValue(QStringLiteral("NR_AUTORA"), 1);
        q().setValue(QStringLiteral("NR_DZIALU"), 1);
        editor->ButWpiszDoBazy->click();
        // Fetching the incomplete second task fills what exists, then reports the missing
        // variants. W1 keeps "A. " because numbering was never run here, and W2 stays null.
        editor->ButKolejne->click();
        QCOMPARE(p.texts().last(), QStringLiteral("Brakuje tekstu do wczytania wszystkich wariantów odpowiedzi"));
        QCOMPARE(rtf::plainText(q().value(QStringLiteral("PYTANIE")).toByteArray()), QStringLiteral("Drugie?"));
        QCOMPARE(rtf::plainText(q().value(QStringLiteral("W1")).toByteArray()), QStringLiteral("A. c"));
        QVERIFY(q().isNull(QStringLiteral("W2")));
        // Fetching is still active, so closing asks the warning question; Yes lets the window
        // close.
        p.answer(Yes);
        closeAndWait(w);
        // Drops the partial second task so it is never stored.
        q().cancel();
        closeAndWait(editor);
    }
};

QTEST_MAIN(TstTextImportWindow)
#include "tst_text_import_window.moc"
