// The statistics import with its windows, as the task editor runs it: the picker, the separator
// window, the history window per line and the progress window are driven through their controls,
// the prompter answers the questions, and the bank shows what was stored.
#include "../tasks/HistoryFixture.h"
#include "../tasks/ModalDriver.h"
#include "import/StatImportWindows.h"
#include "import/statsepa.h"
#include "import/statstop.h"
#include "tasks/FAddHist.h"
#include "tasks/FKalendarz.h"
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace pyt;
using namespace pyt::import;
using histtest::ModalDriver;

namespace {

// The editor's part of the run, recorded.
struct Editor : StatImportWindows {
    using StatImportWindows::StatImportWindows;
    // Records what the run asks of the editor, for the tests to compare afterwards. A task shown
    // after Wszystkie has a "*" appended.
    QStringList shown;
    QDate dataHistorii;
    int progressMaximum = -1;
    bool stored = false;
    void showTask(int id, bool all) override { shown << QString::number(id) + (all ? "*" : ""); }
    void setDataHistorii(const QDate &d) override { dataHistorii = d; }
    // The base class runs first, so the progress window is set up before its maximum, label and
    // visibility are read.
    void startAll(int maximum) override
    {
        StatImportWindows::startAll(maximum);
        progressMaximum = progressWindow()->ProgressBar1->maximum();
        QCOMPARE(progressWindow()->Label1->text(), QStringLiteral("Wczytywanie danych. Proszę czekać."));
        QVERIFY(progressWindow()->isVisible());
    }
    void finished(bool s) override
    {
        // The base class runs first; stored then keeps the flag the run ended with.
        StatImportWindows::finished(s);
        stored = s;
    }
};

// Five lines covering a power given as a fraction, in hundredths, negative, as 1 and with four
// decimals, and an easiness of 87.5.
const char *const kFile =
    "Nr;Łatwość;Moc;Opuszczenia;Identyfikator;Uwagi\r\n"
    "1;60;0.45;3;*1;a\r\n"
    "2;50;45;;*2;b\r\n"
    "3;40;-0.2;10;*3;c\r\n"
    "4;87.5;1;0;*4;d\r\n"
    "5;13;0.4567;5;*5;e\r\n";

void pickDate(ModalDriver &d, const QString &iso)
{
    // The handler fills in the date and clicks OK in the calendar window that the run opens.
    d.on<TFrmKalendarz>([iso](TFrmKalendarz *k) {
        QCOMPARE(k->windowTitle(), QStringLiteral("Wskaż datę użycia zadań"));
        k->Edit1->setText(iso);
        k->ButtonOK->click();
    });
}

void confirmSeparator(ModalDriver &d)
{
    d.on<TFormsepa>([](TFormsepa *s) {
        QVERIFY(s->Radiosred->isChecked());
        s->ButtonWybierz->click();
    });
}

// The button is passed as a pointer to a member, so one helper can click any button of the history
// window. It also checks that Wszystkie is visible in every window it handles.
void answer(ModalDriver &d, QPushButton *TFrmAddHist::*button)
{
    d.on<TFrmAddHist>([button](TFrmAddHist *w) {
        QVERIFY(w->ButtonWszystkie->isVisible());
        (w->*button)->click();
    });
}

}

class TstStatImport : public QObject {
    Q_OBJECT
    histtest::Bank m_bank;
    std::unique_ptr<TFrmKalendarz> m_picker;
    QTemporaryDir m_files{datatest::tempTemplate()};

    QString file(const QByteArray &content)
    {
        // The counter is shared by all calls, so each test writes a file of its own in m_files.
        static int n = 0;
        const QString path = m_files.filePath(QStringLiteral("statystyka%1.csv").arg(++n));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }

    StatImportResult run(Editor &e, ScriptedPrompter &p, const QString &path)
    {
        // The file answer is queued before the click, because the picker is the first dialog the
        // run asks for.
        p.answerFile(path);
        return e.SpeedstatystClick();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bank.create(5, true));
        m_picker = std::make_unique<TFrmKalendarz>();
    }

    // History is cleared before each test, so rows() shows only what this test stored.
    void init() { m_bank.clearHistory(); }

    void takNieThenWszystkieStoresTheRestWithoutMoreWindows()
    {
        ScriptedPrompter p;
        p.answerInput(QStringLiteral("f"));
        ModalDriver d;
        pickDate(d, "2024-03-07");
        confirmSeparator(d);
        answer(d, &TFrmAddHist::ButtonTak);
        answer(d, &TFrmAddHist::ButtonNie);
        answer(d, &TFrmAddHist::ButtonWszystkie);
        Editor e(*m_bank.data);
        // The static is set to '.' and compared again at the end, so the run must leave it as it
        // found it.
        const QChar before = TFormsepa::SeparatorPol = QLatin1Char('.');
        const StatImportResult r = run(e, p, file(kFile));
        QVERIFY2(d.unexpected.isEmpty(), qPrintable(d.unexpected.join(", ")));
        // pending() being 0 shows that every queued handler met its window.
        QCOMPARE(d.pending(), 0);
        QCOMPARE(p.dialogs.size(), 1);
        QCOMPARE(p.dialogs[0].caption, QStringLiteral("Wskaż plik ze statystyką testu"));
        QCOMPARE(p.dialogs[0].folder, QFileInfo(m_bank.session.CurrentBankName).absolutePath());
        QCOMPARE(p.inputPrompts, QStringList{"Jaki wydział: *, A, F, L, S"});
        QCOMPARE(p.texts(), QStringList{"Wczytano dane statystyczne 5 zadań."});
        QCOMPARE(m_bank.rows(), (QStringList{"1|2024-03-07|0.45|60|3|F", "3|2024-03-07|-0.2|40|10|F", "4|2024-03-07|0.01|87|0|F",
                                             "5|2024-03-07|0.46|13|5|F"}));
        QCOMPARE(e.shown, (QStringList{"1", "2", "3", "4*", "5*"}));
        QCOMPARE(e.progressMaximum, 5);
        QVERIFY(!e.progressWindow()->isVisible());
        QVERIFY(e.stored);
        QCOMPARE(e.dataHistorii, QDate(2024, 3, 7));
        QCOMPARE(r.counted, 5);
        QCOMPARE(m_bank.session.TagNowychWpisow, QStringLiteral("F"));
        QCOMPARE(TFormsepa::SeparatorPol, before);
    }

    void przerwijAtTheFirstLineStoresNothing()
    {
        ScriptedPrompter p;
        // Nothing is stored, yet the tag is still set, so the prompt comes before the first
        // history window.
        p.answerInput(std::nullopt);  // a cancelled tag prompt gives "L"
        ModalDriver d;
        pickDate(d, "2024-03-07");
        confirmSeparator(d);
        answer(d, &TFrmAddHist::ButtonPrzerwij);
        Editor e(*m_bank.data);
        run(e, p, file(kFile));
        QVERIFY(d.unexpected.isEmpty());
        QCOMPARE(p.texts(), QStringList{"Nie udało się wczytać danych statystycznych."});
        QCOMPARE(m_bank.rows(), QStringList());
        QCOMPARE(m_bank.session.TagNowychWpisow, QStringLiteral("L"));
        QVERIFY(!e.stored);
    }

    void aBadValueTypedKeepsTheWindowAndTheDateTypedIsUsedOnwards()
    {
        ScriptedPrompter p;
        p.answerInput(QStringLiteral("*"));
        ModalDriver d;
        pickDate(d, "2024-03-07");
        confirmSeparator(d);
        d.on<TFrmAddHist>([](TFrmAddHist *w) {
            w->EdLatwosc->setText("150");
            w->ButtonTak->click();
        });
        d.on<TFrmAddHist>([](TFrmAddHist *w) {
            QCOMPARE(w->EdLatwosc->text(), QStringLiteral("150"));
            w->EdLatwosc->setText("55");
            w->EdData->setText("1.03.2024");
            w->ButtonTak->click();
        });
        d.on<TFrmAddHist>([](TFrmAddHist *w) {
            QCOMPARE(w->EdData->text(), QStringLiteral("1.03.2024"));
            w->ButtonPrzerwij->click();
        });
        Editor e(*m_bank.data);
        run(e, p, file(kFile));
        QVERIFY(d.unexpected.isEmpty());
        // Przerwij after a stored line keeps that line, so the summary counts 1. Przerwij on the
        // first line stores nothing and reports failure.
        QCOMPARE(p.texts(), (QStringList{"Niewłaściwa wartość łatwości zadania", "Wczytano dane statystyczne 1 zadań."}));
        // The "*" tag leaves the tag column null, and the date typed in the window replaces the
        // picked one from then on.
        QCOMPARE(m_bank.rows(), QStringList{"1|2024-03-01|0.45|55|3|null"});
        QCOMPARE(e.dataHistorii, QDate(2024, 3, 1));
    }

    void missingTask_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");
        QTest::newRow("Yes skips the line and goes on")
            << true << QStringList{"1|2024-03-07|0.45|60|3|A", "3|2024-03-07|-0.2|40|10|A"} << "Wczytano dane statystyczne 2 zadań.";
        QTest::newRow("No ends the import, keeping what came before")
            << false << QStringList{"1|2024-03-07|0.45|60|3|A"} << "Wczytano dane statystyczne 1 zadań.";
    }

    void missingTask()
    {
        QFETCH(bool, goOn);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);
        ScriptedPrompter p;
        p.answerInput(QStringLiteral("a"));
        p.answer(goOn ? Yes : No);
        ModalDriver d;
        pickDate(d, "2024-03-07");
        confirmSeparator(d);
        answer(d, &TFrmAddHist::ButtonWszystkie);
        Editor e(*m_bank.data);
        run(e, p, file("a;b;c;d;e;f\n1;60;0.45;3;*1;a\n2;50;45;;*99;b\n3;40;-0.2;10;*3;c\n"));
        QVERIFY(d.unexpected.isEmpty());
        // Exactly two messages: the question about task 99, then the summary.
        QCOMPARE(p.shown.size(), 2);
        QCOMPARE(p.shown[0].caption, QStringLiteral("Pytalnik"));
        QCOMPARE(p.shown[0].text, QStringLiteral("Brak w bazie zadania o numerze: 99 -dane dotyczące tego zadania zostaną pominięte.\n"
                                                 "Kontynuować wczytywanie?"));
        QCOMPARE(p.shown[0].buttons, Yes | No);
        QCOMPARE(p.shown[1].text, summary);
        QCOMPARE(m_bank.rows(), rows);
    }

    void refusedFileAsksNoLineAndStoresNothing()
    {
        ScriptedPrompter p;
        ModalDriver d;
        pickDate(d, "2024-03-07");
        confirmSeparator(d);
        Editor e(*m_bank.data);
        run(e, p, file("a;b;c;d;e;f\n1;60;0.45;3;*1;a\n2;x;45;;*2;b\n"));
        QVERIFY(d.unexpected.isEmpty());
        QCOMPARE(p.texts(), (QStringList{"Wiersz 3: pole 2 (łatwość) nie zaczyna się od liczby: „x”.",
                                         "Nie udało się wczytać danych statystycznych."}));
        // No tag prompt at all: the file is refused before the tag is asked for.
        QVERIFY(p.inputPrompts.isEmpty());
        QCOMPARE(m_bank.rows(), QStringList());
    }

    void headerOfFiveFieldsImportsNothing()
    {
        ScriptedPrompter p;
        p.answerInput(QStringLiteral("L"));
        ModalDriver d;
        pickDate(d, "2024-03-07");
        confirmSeparator(d);
        Editor e(*m_bank.data);
        run(e, p, file("a;b;c;d;e\n1;60;0.45;3;*1;a\n"));
        QVERIFY(d.unexpected.isEmpty());
        QCOMPARE(p.texts(), QStringList{"Nie udało się wczytać danych statystycznych."});
        QCOMPARE(m_bank.rows(), QStringList());
    }

    void cancelledDateEndsTheRun()
    {
        ScriptedPrompter p;
        ModalDriver d;
        d.on<TFrmKalendarz>([](TFrmKalendarz *k) { k->ButtonAnuluj->click(); });
        Editor e(*m_bank.data);
        run(e, p, file(kFile));
        QVERIFY(d.unexpected.isEmpty());
        QCOMPARE(p.texts(), QStringList{"Nie udało się wczytać danych statystycznych."});
        // m_picker is a calendar made before any run, and its title is the one a calendar has when
        // made. The title this run gave its own picker is not carried over to it.
        QCOMPARE(m_picker->windowTitle(), QStringLiteral("Wybierz datę"));
    }

    void aDatabaseErrorStoresNothingAndSaysSo()
    {
        histtest::Bank refusing;
        QVERIFY(refusing.create(5, false));
        refusing.refuseEasiness13();
        ScriptedPrompter p;
        ModalDriver d;
        pickDate(d, "2024-03-07");
        confirmSeparator(d);
        answer(d, &TFrmAddHist::ButtonWszystkie);
        Editor e(*refusing.data);
        const StatImportResult r = run(e, p, file(kFile));
        QVERIFY(d.unexpected.isEmpty());
        QCOMPARE(p.texts().size(), 2);
        QVERIFY2(p.texts()[0].startsWith("Błąd wczytywania.\n") && p.texts()[0].contains("Wpis odrzucony przez serwer"),
                 qPrintable(p.texts()[0]));
        QCOMPARE(p.texts()[1], QStringLiteral("Nie udało się wczytać danych statystycznych."));
        QVERIFY(r.failed);
        // Even the four lines before the refused one are absent, so a database error keeps no part
        // of the import.
        QCOMPARE(refusing.rows(), QStringList());
        QVERIFY(!e.stored);
    }

    void screenshots()
    {
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR not set");
        // The static is set before the window is made, so the screenshot shows ';' as the
        // separator.
        TFormsepa::SeparatorPol = QLatin1Char(';');
        TFormsepa s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QVERIFY(s.grab().save(shots + QStringLiteral("/separator.png")));
        TFormstop stop;
        stop.setWindowTitle(Prompter::sectionCaption());
        stop.Label1->setText(QStringLiteral("Wczytywanie danych. Proszę czekać."));
        stop.Button1->hide();
        stop.ProgressBar1->setMaximum(40);
        stop.ProgressBar1->setValue(17);
        stop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stop));
        QVERIFY(stop.grab().save(shots + QStringLiteral("/import-progress.png")));
    }
};

QTEST_MAIN(TstStatImport)
#include "tst_stat_import.moc"
