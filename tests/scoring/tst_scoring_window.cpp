// The window "Ocena testu" driven through its controls: answers typed with the keyboard alone,
// the results, grades and charts that follow, answers read from CSV, the session saved and
// reopened, the results exported, and "Wczytaj do historii zadań" writing the history rows.
#include "../tasks/HistoryFixture.h"
#include "ScoringFixture.h"
#include "platform/Prompter.h"
#include "scoring/FOcena.h"
#include "testbuild/KeyFiles.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace pyt;
using namespace pyt::scoring;

namespace {

// Keys as the teacher presses them, each to the widget that has the focus (the grid or its editor).
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, mods);
    QCoreApplication::processEvents();  // the editor closes after a queued commit
    Q_UNUSED(text);
}

void type(const QString &text)
{
    for (QChar c : text) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClicks(w, QString(c));
    }
}

QStringList row(QTableWidget *t, int r)
{
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
        cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return cells;
}

}

class TstScoringWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_key;

private Q_SLOTS:
    void initTestCase()
    {
        m_key = m_dir.filePath(QStringLiteral("Sprawdzian.Schemat_testu"));
        QVERIFY(testbuild::saveLines(m_key, sctest::keyLines()));
    }

    void cleanup()
    {
        if (TFrmOcena::current()) {
            ScriptedPrompter p;
            p.answer(No);  // not saved
            TFrmOcena::current()->close();
        }
        QTRY_VERIFY(!TFrmOcena::current());
    }

    void answersTypedWithTheKeyboard()
    {
        ScriptedPrompter p;
        TFrmOcena *w = TFrmOcena::open(nullptr);
        QVERIFY(w->openKeyFile(m_key));
        QCOMPARE(w->LabelKlucz->text(), QDir::toNativeSeparators(m_key) + QStringLiteral(" — zadań: 3, wersji: 3, odpowiedzi: 4"));
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->GridOdp->setFocus();
        w->GridOdp->setCurrentCell(0, 0);
        // Ania wrote version 2 and answered right in its letters: A, A, then A and C.
        type(QStringLiteral("Ania"));
        press(Qt::Key_Return);
        QCOMPARE(w->GridOdp->currentColumn(), 1);
        type(QStringLiteral("2"));
        type(QStringLiteral("a"));
        type(QStringLiteral("a"));
        press(Qt::Key_A, Qt::ShiftModifier);
        press(Qt::Key_C, Qt::ShiftModifier);
        press(Qt::Key_Return);
        // Bartek, version 1: A (wrong), nothing, D (right).
        QCOMPARE(w->GridOdp->currentRow(), 1);
        type(QStringLiteral("Bartek"));
        press(Qt::Key_Return);
        type(QStringLiteral("1a"));
        press(Qt::Key_Space);
        type(QStringLiteral("d"));
        // A letter beyond the four answers and a character that is no answer change nothing.
        w->GridOdp->setCurrentCell(1, 3);
        type(QStringLiteral("e*"));
        QCOMPARE(row(w->GridOdp, 0), (QStringList{"Ania", "2", "A", "A", "AC"}));
        QCOMPARE(row(w->GridOdp, 1), (QStringList{"Bartek", "1", "A", "", "D"}));

        QCOMPARE(row(w->GridWyniki, 0), (QStringList{"Ania", "2", "3 / 3", "100%", "6", ""}));
        QCOMPARE(row(w->GridWyniki, 1), (QStringList{"Bartek", "1", "1 / 3", "33,3%", "2", ""}));
        QCOMPARE(w->LabelPodsumowanie->text(), QStringLiteral("Ocenieni uczniowie: 2 z 2; średni wynik 2 / 3 pkt (66,7%)."));
        QCOMPARE(row(w->GridZadania, 1), (QStringList{"2", "*5", "50%", "1", "50%", "A: 1, B: 0, C: 1, D: 0, brak: 1"}));
        // One bar per point: Bartek at 1, Ania at 3.
        QCOMPARE(w->Histogram->labels, (QStringList{"0", "1", "2", "3"}));
        QCOMPARE(w->Histogram->counts, (QList<int>{0, 1, 0, 1}));
        QCOMPARE(int(w->Wykres->stats.size()), 3);

        // A changed scale and the partial rule take effect at once; a wrong scale is named.
        w->EdSkala->setText(QStringLiteral("ndst:0; dst:30; bdb:90"));
        Q_EMIT w->EdSkala->editingFinished();
        QCOMPARE(row(w->GridWyniki, 1)[4], QStringLiteral("dst"));
        w->EdSkala->setText(QStringLiteral("1:0; 2:50; 3:40"));
        Q_EMIT w->EdSkala->editingFinished();
        QCOMPARE(w->LabelSkala->text(), QStringLiteral("Skala ocen: progi muszą rosnąć (ocena 3 od 40% po ocenie 2 od 50%). "
                                                       "Obowiązuje skala domyślna."));
        QCOMPARE(row(w->GridWyniki, 1)[4], QStringLiteral("2"));
    }

    void csvSessionAndExports()
    {
        QFile csv(m_dir.filePath(QStringLiteral("odpowiedzi.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("\xEF\xBB\xBFUczeń;Wersja;Odpowiedzi\r\n\"Żak; Łucja\";3;(BD)CC\r\nNowak;7;AAA\r\n");
        csv.close();
        ScriptedPrompter p;
        TFrmOcena *w = TFrmOcena::open(nullptr);
        p.answerFile(m_key);
        w->ButKlucz->click();
        p.answerFile(csv.fileName());
        w->ButCsv->click();
        QCOMPARE(row(w->GridWyniki, 0), (QStringList{"Żak; Łucja", "3", "3 / 3", "100%", "6", ""}));
        QCOMPARE(row(w->GridWyniki, 1),
                 (QStringList{"Nowak", "", "", "", "", "nie oceniono: nieznana wersja „7” (test ma wersje 1–3)"}));
        w->ComboMoc->setCurrentIndex(1);
        w->EdData->setDate(QDate(2026, 11, 20));

        const QString session = m_dir.filePath(QStringLiteral("klasa.Ocena_testu"));
        p.answerFile(session);
        w->ButZapisz->click();
        QCOMPARE(p.dialogs.last().fileName, QStringLiteral("Sprawdzian.Ocena_testu"));
        const QString results = m_dir.filePath(QStringLiteral("wyniki.csv"));
        p.answerFile(results);
        w->ButEksportCsv->click();
        QFile r(results);
        QVERIFY(r.open(QIODevice::ReadOnly));
        const QByteArray exported = r.readAll();
        QVERIFY(exported.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(exported.mid(3)),
                 QStringLiteral("Uczeń;Wersja;Punkty;Maks.;Procent;Ocena;Uwagi\r\n\"Żak; Łucja\";3;3;3;100;6;\r\n"
                                "Nowak;;;3;;;nieznana wersja „7” (test ma wersje 1–3)\r\n"));
        const QString rtf = m_dir.filePath(QStringLiteral("wyniki.rtf"));
        p.answerFile(rtf);
        w->ButEksportRtf->click();
        QFile rf(rtf);
        QVERIFY(rf.open(QIODevice::ReadOnly));
        const QByteArray doc = rf.readAll();
        QVERIFY(doc.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
        QVERIFY(doc.contains("\\'afak; \\'a3ucja"));  // "Żak; Łucja" in Windows-1250
        QVERIFY(doc.contains("wska\\'9fnik grup skrajnych"));
        QVERIFY(p.texts().isEmpty());

        // Closed and reopened from the session: the same pupils, options and results.
        w->close();
        QTRY_VERIFY(!TFrmOcena::current());
        w = TFrmOcena::open(nullptr);
        p.answerFile(session);
        w->ButOtworz->click();
        QCOMPARE(row(w->GridOdp, 0), (QStringList{"Żak; Łucja", "3", "BD", "C", "C"}));
        QCOMPARE(w->GridOdp->rowCount(), 2);
        QCOMPARE(w->ComboMoc->currentIndex(), 1);
        QCOMPARE(w->EdData->date(), QDate(2026, 11, 20));
        QCOMPARE(row(w->GridWyniki, 0)[2], QStringLiteral("3 / 3"));

        // Unsaved changes are offered for saving when the window closes.
        w->GridOdp->item(0, 2)->setText(QStringLiteral("A"));
        p.answer(Cancel);
        w->close();
        QVERIFY(TFrmOcena::current());
        QCOMPARE(p.texts().last(), QStringLiteral("Zapisać ocenę testu przed zamknięciem okna?"));
    }

    void statisticsIntoTheHistory()
    {
        histtest::Bank bank;
        QVERIFY(bank.create(42, false));
        QFile csv(m_dir.filePath(QStringLiteral("piatka.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Uczeń;Wersja;1;2;3\nAnia;1;B;AC;D\nBartek;2;A;B;A\nCelina;3;BD;;C\nDarek;1;A;AC;D\nEla;2;B;A;AC\n");
        csv.close();
        ScriptedPrompter p;
        TFrmOcena *w = TFrmOcena::open(bank.data.get());
        QVERIFY(w->openKeyFile(m_key));
        QVERIFY(w->importAnswers(csv.fileName()));
        w->EdData->setDate(QDate(2026, 11, 20));
        p.answer(Yes);
        w->ButHistoria->click();
        QCOMPARE(p.texts(), (QStringList{"Wczytać statystykę zadań testu (zadań: 3, uczniów: 5) do historii użycia zadań z datą 2026-11-20?",
                                         "Wczytano dane statystyczne 3 zadań."}));
        // The values worked out by hand for these five pupils (see tst_scoring).
        QCOMPARE(bank.rows(), (QStringList{"17|2026-11-20|-0.17|60|0", "5|2026-11-20|0.25|80|0", "42|2026-11-20|-0.61|60|20"}));

        // Answering No writes nothing; a date in the future is refused.
        p.answer(No);
        w->ButHistoria->click();
        w->EdData->setDate(QDate::currentDate().addDays(1));
        w->ButHistoria->click();
        QCOMPARE(p.texts().last(), QStringLiteral("Nie można wprowadzić przyszłej daty"));
        QCOMPARE(bank.rows().size(), 3);
    }
};

QTEST_MAIN(TstScoringWindow)
#include "tst_scoring_window.moc"
