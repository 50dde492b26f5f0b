// The date picker and the history entry window, driven through their controls offscreen.
#include "HistoryFixture.h"
#include "ModalDriver.h"
#include "tasks/FAddHist.h"
#include "tasks/FKalendarz.h"
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace pyt;

// One bank and one date picker live for the whole run. Tests that change the picker's date or
// future rule set them again before relying on them.
class TstHistoryWindows : public QObject {
    Q_OBJECT
    histtest::Bank m_bank;
    // This is the single picker returned by TFrmKalendarz::shared(). It is created in
    // initTestCase, so the entry window and choose() act on the same object the tests inspect.
    std::unique_ptr<TFrmKalendarz> m_picker;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bank.create(2, true));
        m_picker = std::make_unique<TFrmKalendarz>();
        // The picker registers itself as the shared one when it is constructed. This check pins
        // that down before any other slot relies on it.
        QCOMPARE(&TFrmKalendarz::shared(), m_picker.get());
    }

    // The month label uses the lowercase Polish month name followed by ", year", and Edit1 mirrors
    // the date in yyyy-MM-dd. The next and previous buttons move one month and keep the day: 7
    // March goes to 7 April, and 31 January goes to 31 December of 2023.
    void pickerShowsTheMonthInPolishAndTheDateAsText()
    {
        TFrmKalendarz &k = *m_picker;
        QCOMPARE(k.windowTitle(), QStringLiteral("Wybierz datę"));
        k.SetDate(QDate(2024, 3, 7));
        QCOMPARE(k.GetDate(), QDate(2024, 3, 7));
        QCOMPARE(k.LabelMiesiac->text(), QStringLiteral("marzec, 2024"));
        QCOMPARE(k.Edit1->text(), QStringLiteral("2024-03-07"));
        k.SpeedNast->click();
        QCOMPARE(k.LabelMiesiac->text(), QStringLiteral("kwiecień, 2024"));
        QCOMPARE(k.Edit1->text(), QStringLiteral("2024-04-07"));
        k.SetDate(QDate(2024, 1, 31));
        k.SpeedPoprz->click();
        QCOMPARE(k.LabelMiesiac->text(), QStringLiteral("grudzień, 2023"));
        QCOMPARE(k.GetDate(), QDate(2023, 12, 31));
        // Each button must carry a caption before the exact captions are compared, so an empty
        // text gets its own clear failure.
        for (QPushButton *b : {k.ButtonWprowadz, k.ButtonOK, k.ButtonAnuluj})
            QVERIFY(!b->text().isEmpty());
        QCOMPARE((QStringList{k.ButtonWprowadz->text(), k.ButtonOK->text(), k.ButtonAnuluj->text()}),
                 (QStringList{"Wprowadź datę", "&OK", "&Anuluj"}));
    }

    void pickerTakesATypedDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refuseFuture");
        QTest::addColumn<QDate>("date");      // the calendar afterwards
        QTest::addColumn<QString>("message"); // shown, or empty
        // The future date comes from the real clock, one day ahead, so this row does not use the
        // fixed 2024 dates of the other rows.
        const QDate future = QDate::currentDate().addDays(1);
        QTest::newRow("a valid date moves the calendar") << "2023-11-02" << false << QDate(2023, 11, 2) << "";
        QTest::newRow("an invalid date is refused, the calendar keeps its date") << "2023-02-30" << false << QDate(2024, 3, 7)
                                                                                 << "Niewłaściwa data";
        QTest::newRow("text that is no date is refused") << "jutro" << false << QDate(2024, 3, 7) << "Niewłaściwa data";
        QTest::newRow("a future date is refused where dates of use are picked")
            << future.toString("yyyy-MM-dd") << true << QDate(2024, 3, 7) << "Nie można wprowadzić przyszłej daty";
        QTest::newRow("a future date is fine elsewhere") << future.toString("yyyy-MM-dd") << false << future << "";
    }

    // The prompter records every message the picker shows in p.texts(). A refused date leaves the
    // calendar on 7.03.2024, which the test sets first.
    void pickerTakesATypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refuseFuture);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        ScriptedPrompter p;
        TFrmKalendarz &k = *m_picker;
        k.SetDate(QDate(2024, 3, 7));
        k.setRefuseFuture(refuseFuture);
        k.Edit1->setText(typed);
        k.ButtonWprowadz->click();
        // Refusing future dates is switched off again right after the click. Otherwise the shared
        // picker would keep refusing them in later tests.
        k.setRefuseFuture(false);
        QCOMPARE(k.GetDate(), date);
        QCOMPARE(p.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // choose() is modal, so the driver acts on the picker from inside its event loop. The custom
    // caption lasts only while it is open, OK returns the typed date (29 February 2024 is a valid
    // leap day), and Cancel returns nullopt.
    void pickerChooseRestoresItsCaption()
    {
        histtest::ModalDriver driver;
        driver.on<TFrmKalendarz>([](TFrmKalendarz *k) {
            QCOMPARE(k->windowTitle(), QStringLiteral("Wskaż datę użycia zadań"));
            k->Edit1->setText("2024-02-29");
            k->ButtonOK->click();
        });
        QCOMPARE(m_picker->choose("Wskaż datę użycia zadań", QDate(2024, 3, 7), true), std::optional<QDate>(QDate(2024, 2, 29)));
        QCOMPARE(m_picker->windowTitle(), QStringLiteral("Wybierz datę"));
        driver.on<TFrmKalendarz>([](TFrmKalendarz *k) { k->ButtonAnuluj->click(); });
        QCOMPARE(m_picker->choose("x", QDate(2024, 3, 7), true), std::nullopt);
        // An empty `unexpected` list means no modal window other than the picker came up during
        // either call.
        QVERIFY(driver.unexpected.isEmpty());
    }

    // Reading the displayed fields, dane takes the ID, easiness, date, power and omissions. Zero
    // values are shown as "0", an omissions value of −1 is shown as an empty field, power 0.45
    // appears as "0,45", and the confirm button takes focus once the window is shown.
    void entryWindowFilledByDane()
    {
        TFrmAddHist w(m_bank.data.get());
        QCOMPARE(w.windowTitle(), QStringLiteral("Dodaj wpis historii użycia zadania"));
        w.dane(17, 0, QDate(2024, 3, 7), 0, 0);
        QCOMPARE((QStringList{w.LabelNID->text(), w.EdData->text(), w.EdLatwosc->text(), w.EdMoc->text(), w.EdOpuszcz->text()}),
                 (QStringList{"17", "7.03.2024", "0", "0", "0"}));
        w.dane(3, 87, QDate(2024, 3, 7), 0.45, -1);
        QCOMPARE((QStringList{w.EdLatwosc->text(), w.EdMoc->text(), w.EdOpuszcz->text()}), (QStringList{"87", "0,45", ""}));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(QApplication::focusWidget(), w.ButtonTak);
    }

    // Ticking date-only turns its label red and disables the three statistics fields but not the
    // date. Unticking undoes both.
    void dateOnlyBoxTurnsRedAndDisablesTheStatistics()
    {
        TFrmAddHist w(m_bank.data.get());
        w.CheckStatNull->setChecked(true);
        QCOMPARE(w.LabelStatNull->palette().color(QPalette::WindowText), QColor(Qt::red));
        for (QLineEdit *e : {w.EdLatwosc, w.EdMoc, w.EdOpuszcz})
            QVERIFY(!e->isEnabled());
        QVERIFY(w.EdData->isEnabled());
        w.CheckStatNull->setChecked(false);
        QVERIFY(w.LabelStatNull->palette().color(QPalette::WindowText) != QColor(Qt::red));
        for (QLineEdit *e : {w.EdLatwosc, w.EdMoc, w.EdOpuszcz})
            QVERIFY(e->isEnabled());
    }

    // Easiness 150 brings up the easiness message, and the window stays open with "150" still
    // typed in, so the user can correct it. The second attempt is accepted: the power typed as
    // "-0.25" is rewritten with a comma, and the entry holds the parsed values.
    void aRefusedValueKeepsTheWindowAndTheTyping()
    {
        ScriptedPrompter p;
        TFrmAddHist w(m_bank.data.get());
        w.dane(1, 50, QDate(2024, 3, 7), 0.2, 5);
        w.show();
        w.EdLatwosc->setText("150");
        w.ButtonTak->click();
        QCOMPARE(p.texts(), QStringList{"Niewłaściwa wartość łatwości zadania"});
        QVERIFY(w.isVisible());
        QCOMPARE(w.EdLatwosc->text(), QStringLiteral("150"));
        w.EdLatwosc->setText("55");
        w.EdMoc->setText("-0.25");
        w.ButtonTak->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(TFrmAddHist::Tak));
        QCOMPARE(w.EdMoc->text(), QStringLiteral("-0,25"));
        QCOMPARE(w.entry(), (tasks::HistoryEntry{1, QDate(2024, 3, 7), -0.25, 55, 5}));
        // The date of the entry becomes the picker's proposal.
        QCOMPARE(m_picker->GetDate(), QDate(2024, 3, 7));
    }

    // The argument of DodajWpis is the task ID that gets stored: 2 first, then 1. Omissions of −1
    // are stored as null, the session's tag for new entries is applied, and once that tag is
    // cleared and date-only is ticked, all four columns are null.
    void dodajWpisStoresTheEntryWithTheTagOfNewEntries()
    {
        ScriptedPrompter p;
        m_bank.clearHistory();
        m_bank.session.TagNowychWpisow = "F";
        TFrmAddHist w(m_bank.data.get());
        w.dane(2, 70, QDate(2024, 3, 1), 0.3, -1);
        QVERIFY(w.DodajWpis(2));
        QCOMPARE(m_bank.rows(), QStringList{"2|2024-03-01|0.3|70|null|F"});
        w.CheckStatNull->setChecked(true);
        m_bank.session.TagNowychWpisow.clear();
        QVERIFY(w.DodajWpis(1));
        QCOMPARE(m_bank.rows().last(), QStringLiteral("1|2024-03-01|null|null|null|null"));
        QVERIFY(p.texts().isEmpty());
    }

    // Task 999 does not exist, so the bank refuses the row. DodajWpis returns false, shows one
    // message starting with "Błąd wczytywania." followed by a newline, and stores nothing.
    void dodajWpisReportsARefusedRow()
    {
        ScriptedPrompter p;
        m_bank.clearHistory();
        TFrmAddHist w(m_bank.data.get());
        w.dane(999, 70, QDate(2024, 3, 1), 0.3, 1);  // no such task: the foreign key refuses it
        QVERIFY(!w.DodajWpis(999));
        QCOMPARE(p.texts().size(), 1);
        QVERIFY2(p.texts().first().startsWith("Błąd wczytywania.\n"), qPrintable(p.texts().first()));
        QCOMPARE(m_bank.rows(), QStringList());
    }

    // Screenshots are taken only when the directory variable is set; otherwise the test is
    // skipped, so ordinary runs write no files.
    void screenshots()
    {
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR not set");
        m_picker->SetDate(QDate(2024, 3, 7));
        m_picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
        QVERIFY(m_picker->grab().save(shots + QStringLiteral("/date-picker.png")));
        m_picker->hide();
        TFrmAddHist w(m_bank.data.get());
        w.dane(1204, 62, QDate(2024, 3, 7), 0.38, 4);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(shots + QStringLiteral("/history-entry.png")));
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need.
QTEST_MAIN(TstHistoryWindows)
#include "tst_history_windows.moc"
