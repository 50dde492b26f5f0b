// The task editor window offscreen on a real embedded bank, driven through its controls with a
// scripted prompter: showing a task, typing, the navigator, the number search, closing.
#include "../data/DataTestHelpers.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "quality/FKlony.h"
#include "tasks/FAddHist.h"
#include "tasks/FKalendarz.h"
#include "tasks/FPodglad.h"
#include "tasks/FZnajdz.h"
#include "import/statstop.h"
#include "import/statsepa.h"
#include "rtf/Reader.h"
#include "tasks/TaskRules.h"
#include "rtf/Writer.h"
#include "tasks/FBaza.h"
#include "tasks/FEdycja.h"
#include "tasks/ListRules.h"
#include "tasks/TaskImport.h"
#include <QScrollArea>
#include <QScrollBar>
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include "app/Settings.h"
#include <QBuffer>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTableWidget>
#include <QTextEdit>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::tasks;
namespace tmsg = pyt::tasks::msg;

namespace {

QByteArray rtfOf(const QString &text)
{
    rtf::Document doc;
    doc.appendText(text, rtf::defaultTaskFormat());
    return rtf::write(doc);
}

// A text import handing over its tasks one by one: "Pytanie 1", "Pytanie 2", … each with four
// variants and the key A.
struct ImportFile : ImportSource {
    int count = 0, handed = 0;
    bool automaticMode = false, ended = false;
    explicit ImportFile(int tasks) : count(tasks) {}
    bool hasNext() override { return handed < count; }
    void fillNext(TaskData data, TaskRules &rules) override
    {
        data.tasks.setValue(QStringLiteral("PYTANIE"), rtfOf(QStringLiteral("Pytanie %1").arg(++handed)));
        for (int k = 1; k <= 4; ++k)
            data.tasks.setValue(QStringLiteral("W%1").arg(k), rtfOf(QStringLiteral("odpowiedź %1").arg(k)));
        data.tasks.setValue(QStringLiteral("NR_AUTORA"), 1);
        data.tasks.setValue(QStringLiteral("NR_DZIALU"), 1);
        rules.ZaznaczanieKlucza(QStringLiteral("A"));
    }
    bool automatic() override { return automaticMode; }
    void stopAutomatic() override { automaticMode = false; }
    void finished() override { ended = true; }
};

}

class TstTaskEditor : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{datatest::tempTemplate()};
    BankSession m_session;
    std::unique_ptr<TFrData> m_data;
    int m_first = 0, m_second = 0, m_pasteTask = 0;
    std::unique_ptr<TFrmKalendarz> m_picker;
    using Driver = histtest::ModalDriver;

    int historyCount(int task)
    {
        m_data->database().commitRetaining();
        return m_data->database().scalar(QStringLiteral("SELECT COUNT(*) FROM HISTORIA WHERE NR_ZADANIA = %1").arg(task)).toInt();
    }
    void dropHistorySince(int rows)
    {
        m_data->executeWrite({QStringLiteral("DELETE FROM HISTORIA WHERE ID > %1").arg(rows)});
        m_data->database().commitRetaining();
    }

    Dataset &q() { return *m_data->QueryZB; }
    QVariant stored(int id, const QString &field)
    {
        fb::Statement st(m_data->database().transaction(), "SELECT " + field + " FROM ZADANIA WHERE ID = :ID");
        st.set("ID", id);
        st.execute();
        return st.next() ? st.value(0) : QVariant();
    }
    int taskCount() { return m_data->database().scalar("SELECT COUNT(*) FROM ZADANIA").toInt(); }

    int addTask(const QString &question, const QString &key, QVariant group)
    {
        static int next = 10;
        const int id = ++next;
        fb::Statement st(m_data->database().transaction(),
                         "INSERT INTO ZADANIA (ID, NR_TYPU, NR_AUTORA, NR_DZIALU, NR_GRUPY, KLUCZ, PYTANIE, W1, W2, W3, W4, "
                         "POZIOM, STANDARD, WAGA, PRZEST_WAR, DATA) VALUES (:ID, 1, 1, 1, :G, :K, :P, :A, :B, :C, :D, 1, 1, 1, 0, "
                         "'2024-03-07')");
        st.set("ID", id);
        st.set("G", group);
        st.set("K", key);
        st.set("P", rtfOf(question));
        st.set("A", rtfOf("Warszawa"));
        st.set("B", rtfOf("Kraków"));
        st.set("C", rtfOf("Gniezno"));
        st.set("D", rtfOf("Poznań"));
        st.execute();
        return id;
    }

    TFrmBaza *openEditor()
    {
        q().setSelectSQL({"select X.*  FROM ZADANIA X", "WHERE X.ID >-1", " order by X.ID asc"});
        q().open();
        q().fetchAll();
        q().first();
        TFrmBaza *w = TFrmBaza::open(*m_data);
        QApplication::processEvents();
        return w;
    }

    static void closeEditor(TFrmBaza *w)
    {
        QPointer<TFrmBaza> p(w);
        w->close();
        QApplication::processEvents();
        QTRY_VERIFY(!p);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        datatest::isolate(m_dir);
        m_data = std::make_unique<TFrData>(m_session);
        QVERIFY(datatest::createBank(*m_data, m_dir.filePath("edytor.FDB")));
        m_data->executeWrite({"INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')"});
        m_data->executeWrite({"INSERT INTO DZIALY (ID, NAZWA) VALUES (1, 'Historia Polski')"});
        m_data->executeWrite({"INSERT INTO GRUPY (ID, NAZWA) VALUES (1, 'Tekst o Wiśle')"});
        m_data->executeWrite({"INSERT INTO DZIALY (ID, NAZWA) VALUES (2, 'Optyka')"});
        m_data->executeWrite({"INSERT INTO TEMATY (ID, NR_DZIALU, TEMAT) VALUES (1, 1, 'Piastowie')"});
        m_data->executeWrite({"INSERT INTO TEMATY (ID, NR_DZIALU, TEMAT) VALUES (2, 2, 'Zwierciadła')"});
        m_data->executeWrite({"INSERT INTO TEMATY (ID, NR_DZIALU, TEMAT) VALUES (3, 2, 'Soczewki')"});
        m_data->executeWrite({"INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Jednokrotny', 4, 1, 1)"});
        m_first = addTask("Która z wymienionych miejscowości była pierwszą stolicą Polski?", "C", 1);
        m_second = addTask("Nad jaką rzeką leży Kraków?", "B", QVariant());
        m_data->executeWrite({QStringLiteral("INSERT INTO HISTORIA (ID, NR_ZADANIA, DATA, LATWOSC, MOC, OPUSZCZENIA) VALUES "
                                             "(GEN_ID(IDAUTOH, 1), %1, '2024-05-10', 62, 0.41, 3)").arg(m_first)});
        // A picture of the first task: a map-like drawing stored as JPEG.
        QImage map(160, 100, QImage::Format_RGB32);
        map.fill(QColor(0xE8, 0xF0, 0xD8));
        {
            QPainter paint(&map);
            paint.setPen(QPen(QColor(0x30, 0x60, 0xC0), 4));
            paint.drawLine(10, 80, 70, 50);
            paint.drawLine(70, 50, 150, 20);
            paint.setBrush(Qt::red);
            paint.drawEllipse(QPoint(60, 54), 5, 5);
        }
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        map.save(&jpeg, "JPG");
        fb::Statement pic(m_data->database().transaction(),
                          "INSERT INTO BITMAPY (ID, NR_ZADANIA, BITMAPA) VALUES (GEN_ID(IDAUTOB, 1), :ID, :B)");
        pic.set("ID", m_first);
        pic.set("B", jpeg.data());
        pic.execute();
        m_data->database().commitRetaining();
        QVERIFY(m_data->OtworzBazy());
        m_picker = std::make_unique<TFrmKalendarz>();
    }

    // The first task with its texts, its key box ticked and green, its history and classification.
    void showsTheCurrentTask()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        QCOMPARE(w->windowTitle(), QStringLiteral("Baza zadań testowych"));
        QCOMPARE(w->DBText1->text(), QString::number(m_first));
        QCOMPARE(w->MemoT->toPlainText(), QStringLiteral("Która z wymienionych miejscowości była pierwszą stolicą Polski?"));
        QCOMPARE(w->Memo[2]->toPlainText(), QStringLiteral("Gniezno"));
        QVERIFY(w->Check[2]->isChecked());
        QVERIFY(!w->Check[1]->isChecked());
        QVERIFY(w->Check[3]->isVisibleTo(w) && !w->Check[4]->isVisibleTo(w));
        QCOMPARE(w->DBLookupComboBoxA->currentText(), QStringLiteral("Nowak"));
        QCOMPARE(w->DBLookupComboBoxG->currentText(), QStringLiteral("Tekst o Wiśle"));
        QCOMPARE(w->LabelIle->text(), QStringLiteral("1"));
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        QCOMPARE(w->EdDataZadania->text(), QStringLiteral("7.03.2024"));
        QCOMPARE(w->GroupBMP->title(), QStringLiteral("Dołączone ilustracje: 1"));
        QVERIFY(w->Image1->pixmap().width() > 0);
        w->NavNext->trigger();
        QCOMPARE(w->DBText1->text(), QString::number(m_second));
        QCOMPARE(w->Memo[1]->toPlainText(), QStringLiteral("Kraków"));
        QVERIFY(w->Check[1]->isChecked());
        QCOMPARE(w->LabelIle->text(), QStringLiteral("0"));
        QCOMPARE(w->DBGrid1->rowCount(), 0);

        // Back on the first task only its own key variant is green.
        w->NavFirst->trigger();
        QCOMPARE(w->Memo[1]->palette().color(QPalette::Base), QApplication::palette(w->Memo[1]).color(QPalette::Base));
        QCOMPARE(w->Memo[2]->palette().color(QPalette::Base), QColor(0x00, 0xFF, 0x00));

        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            w->NavFirst->trigger();
            w->resize(1000, 760);  // tall enough for the side panel without scrolling
            QApplication::processEvents();
            QVERIFY(w->grab().save(shots + QStringLiteral("/task-editor.png")));
        }
        QCOMPARE(p.texts(), QStringList());
        closeEditor(w);
    }

    // "Znajdź zadanie z tekstem...": the find dialog walks the selection with its progress window,
    // selects the text in the task's field, says when no further task holds it and starts over;
    // the match-case option is honoured.
    void textSearch()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        w->ToolZnajdzTekst->trigger();
        QPointer<TFrmZnajdz> f = w->findChild<TFrmZnajdz *>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->windowTitle(), QStringLiteral("Znajdź zadanie z tekstem..."));
        QVERIFY(!f->ButZnajdz->isEnabled());
        f->EditTekst->setText(QStringLiteral("RZEKĄ"));
        f->CheckWielkosc->setChecked(true);
        if (const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR"); !shots.isEmpty())
            QVERIFY(f->grab().save(shots + QStringLiteral("/text-search.png")));
        QString progressText, progressTitle;
        bool stopOffered = true;
        QTimer::singleShot(0, [&] {
            if (auto *bar = w->findChild<TFormstop *>()) {
                progressText = bar->Label1->text();
                progressTitle = bar->windowTitle();
                stopOffered = bar->Button1->isVisible();
            }
        });
        f->ButZnajdz->click();
        QCOMPARE(p.texts(), QStringList{QStringLiteral("W bazie nie ma zadania zawierającego szukany tekst")});
        QVERIFY(progressText.startsWith(QStringLiteral("Trwa wyszukiwanie tekstu w bazie danych. Rekord nr ")));
        QVERIFY(progressText.endsWith(QLatin1Char('.')));
        QCOMPARE(progressTitle, QStringLiteral("PytalnikMini4"));
        QVERIFY(!stopOffered);
        QVERIFY(!w->findChild<TFormstop *>() || !w->findChild<TFormstop *>()->isVisible());

        f->CheckWielkosc->setChecked(false);
        f->ButZnajdz->click();
        QCOMPARE(w->DBText1->text(), QString::number(m_second));
        QCOMPARE(w->MemoT->textCursor().selectedText(), QStringLiteral("rzeką"));
        f->ButZnajdz->click();  // no further task holds it
        QCOMPARE(p.texts().size(), 2);
        QCOMPARE(p.texts().last(), QStringLiteral("W bazie nie ma zadania zawierającego szukany tekst"));
        w->NavFirst->trigger();
        f->ButZnajdz->click();  // over again from the first task
        QCOMPARE(w->DBText1->text(), QString::number(m_second));
        QCOMPARE(p.texts().size(), 2);

        f->ButAnuluj->click();
        QTRY_VERIFY(!f || !f->isVisible());
        closeEditor(w);
    }

    // The bank's own names of its levels and standards title their boxes and list buttons.
    void levelAndStandardNames()
    {
        writeSetting(setting::NAZWApoziomy, QStringLiteral("Klasa"));
        writeSetting(setting::NAZWAstandardy, QString());
        const auto restore = qScopeGuard([] { writeSetting(setting::NAZWApoziomy, QString()); });
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        QCOMPARE(w->GroupPoziom->title(), QStringLiteral("Klasa"));
        QCOMPARE(w->SpeedListaPoziomy->toolTip(), QStringLiteral("Lista - Klasa"));
        QCOMPARE(w->GroupStandard->title(), QStringLiteral("Standard"));
        QCOMPARE(w->SpeedListaStandardy->toolTip(), QStringLiteral("Lista Standardów"));
        closeEditor(w);
    }

    // The status line counts the bank's tasks and the selection's, and follows a narrower selection.
    void taskCounts()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const QString all = QString::number(taskCount());
        QCOMPARE(w->Panel12->text(), QStringLiteral("Liczba zadań w bazie: ") + all + QStringLiteral(",  z tego kryteria selekcji spełnia: ") + all);
        q().setSelectSQL({"select X.*  FROM ZADANIA X", QStringLiteral("WHERE X.ID = %1").arg(m_second), " order by X.ID asc"});
        q().open();
        Q_EMIT m_data->taskCountsChanged();  // as the selection window does once it applied
        QCOMPARE(w->Panel12->text(), QStringLiteral("Liczba zadań w bazie: ") + all + QStringLiteral(",  z tego kryteria selekcji spełnia: 1"));
        QCOMPARE(p.texts(), QStringList());
        closeEditor(w);
    }

    // The bottom pages: the answer schema's button opens the types editor; the introduction page
    // shows the group's introduction with its button for a task of a group, and says so for a task
    // of none; the button opens the groups editor on the task's own group, introduction only.
    void schemaAndIntroductionButtons()
    {
        m_data->executeWrite({"INSERT INTO GRUPY (ID, NAZWA) VALUES (2, 'Inna grupa')"});  // listed first
        {
            fb::Statement intro(m_data->database().transaction(), "UPDATE GRUPY SET WSTEP = :W WHERE ID = 1");
            intro.set("W", rtfOf(QStringLiteral("Przeczytaj tekst o Wiśle.")));
            intro.execute();
            m_data->database().commitRetaining();
        }
        m_data->IBDataSet_G->reopen();
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        w->PageCtrlSchemat_Koment->setCurrentIndex(2);
        QCOMPARE(w->PageCtrlSchemat_Koment->tabText(2), QStringLiteral("Wstęp grupy zadań"));
        QVERIFY(w->PanelWstep->isVisible() && !w->LabelBezGrupy->isVisible());
        QCOMPARE(w->DBRichWstep->toPlainText(), QStringLiteral("Przeczytaj tekst o Wiśle."));
        QCOMPARE(w->SpeedWstepEd->toolTip(), QStringLiteral("Edytuj treść wstępu"));

        Driver d;
        QVariant groupShown;
        bool introductionOnly = false;
        d.on<TFrmEdBaz>([&](TFrmEdBaz *e) {
            introductionOnly = e->rules().kind() == tasks::ListKind::Groups && e->PanelWstep->isVisible()
                               && e->DBGridBazy->maximumHeight() <= 1;
            groupShown = m_data->IBDataSet_G->value(QStringLiteral("ID"));
            e->close();
        });
        w->SpeedWstepEd->click();
        QVERIFY(introductionOnly);
        QCOMPARE(groupShown.toInt(), 1);

        tasks::ListKind opened = tasks::ListKind::Authors;
        d.on<TFrmEdBaz>([&](TFrmEdBaz *e) {
            opened = e->rules().kind();
            e->close();
        });
        w->PageCtrlSchemat_Koment->setCurrentIndex(0);
        QCOMPARE(w->SpeedButton2->toolTip(), QStringLiteral("Edytuj treść schematu odpowiedzi"));
        w->SpeedButton2->click();
        QCOMPARE(opened, tasks::ListKind::Types);
        QVERIFY2(d.unexpected.isEmpty(), qPrintable(d.unexpected.join(", ")));

        w->NavNext->trigger();  // a task of no group
        w->PageCtrlSchemat_Koment->setCurrentIndex(2);
        QVERIFY(w->LabelBezGrupy->isVisible() && !w->PanelWstep->isVisible());
        QCOMPARE(w->LabelBezGrupy->text(), QStringLiteral("To zadanie nie należy do żadnej grupy"));
        QCOMPARE(p.texts(), QStringList());
        closeEditor(w);
        m_data->executeWrite({"DELETE FROM GRUPY WHERE ID = 2"});
        m_data->IBDataSet_G->reopen();
    }

    // "Podgląd ilustracji" shows the task's picture at its own size in one window, brought forward
    // by a second click, released when closed; a task without pictures offers no preview.
    void picturePreview()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        QCOMPARE(w->DBText1->text(), QString::number(m_first));
        QVERIFY(w->SpeedPodglad->isEnabled());
        QTest::mouseClick(w->SpeedPodglad, Qt::LeftButton);
        QPointer<TFrmPodglad> preview = TFrmPodglad::current();
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Podgląd ilustracji"));
        QCOMPARE(preview->Image1->pixmap().size(), QSize(160, 100));
        QVERIFY(preview->ScrollBox1->viewport()->width() >= 160 && preview->ScrollBox1->viewport()->height() >= 100);
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            QVERIFY(preview->grab().save(shots + QStringLiteral("/picture-preview.png")));
        QTest::mouseClick(w->SpeedPodglad, Qt::LeftButton);
        QCOMPARE(TFrmPodglad::current(), preview.data());
        QCOMPARE(w->findChildren<TFrmPodglad *>().size(), 1);
        preview->close();
        QTRY_VERIFY(!preview);
        QVERIFY(!TFrmPodglad::current());

        w->NavNext->trigger();
        QCOMPARE(w->GroupBMP->title(), QStringLiteral("Dołączone ilustracje: 0"));
        if (w->SpeedPodglad->isEnabled())
            QTest::mouseClick(w->SpeedPodglad, Qt::LeftButton);
        QVERIFY(!TFrmPodglad::current());
        QCOMPARE(p.texts(), QStringList());
        closeEditor(w);
    }

    // Typing puts the task into editing; the close query stores it on Yes, drops it on No, and
    // Cancel keeps the window.
    void closeQuery_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Yes stores the change") << int(Yes) << true << true;
        QTest::newRow("No drops it") << int(No) << false << true;
        QTest::newRow("Cancel keeps the window") << int(Cancel) << false << false;
    }
    void closeQuery()
    {
        QFETCH(int, answer);
        QFETCH(bool, stored);
        QFETCH(bool, closed);
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const QByteArray before = this->stored(m_first, "PYTANIE").toByteArray();
        w->MemoT->moveCursor(QTextCursor::End);
        w->MemoT->insertPlainText(QStringLiteral(" (wybierz jedną)"));
        QVERIFY(q().editing());
        p.answer(Button(answer));
        QPointer<TFrmBaza> alive(w);
        w->close();
        QApplication::processEvents();
        QCOMPARE(p.texts(), QStringList{QString::fromUtf8(datamsg::kStoreQuestion)});
        QCOMPARE(!alive, closed);
        const QString text = rtf::plainText(this->stored(m_first, "PYTANIE").toByteArray());
        QCOMPARE(text.endsWith(QStringLiteral(" (wybierz jedną)")), stored);
        if (!stored)
            QCOMPARE(this->stored(m_first, "PYTANIE").toByteArray(), before);
        if (alive) {
            q().cancel();
            closeEditor(w);
        }
        if (stored) {
            m_data->executeWrite({QStringLiteral("UPDATE ZADANIA SET PYTANIE = :P WHERE ID = %1").arg(m_first)});
        }
    }

    // The key boxes are part of the task: leaving a task whose boxes were changed asks the store
    // question; "Nie" gives the boxes back with the texts, "Tak" stores what they show. The
    // navigator band follows the task shown. The first task's stored key is C.
    void keyChangeWhenLeaving_data()
    {
        QTest::addColumn<QString>("clicks");  // the boxes clicked, in order
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("key");
        QTest::newRow("a ticked box and a typed word, No: the stored key stays") << "A" << true << int(No) << "C";
        QTest::newRow("a ticked box and a typed word, Yes: both letters stored") << "A" << true << int(Yes) << "AC";
        QTest::newRow("only the key moved from C to A, Yes: A stored") << "CA" << false << int(Yes) << "A";
        QTest::newRow("only the key moved from C to A, No: the stored key stays") << "CA" << false << int(No) << "C";
    }
    void keyChangeWhenLeaving()
    {
        QFETCH(QString, clicks);
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(QString, key);
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const QByteArray before = stored(m_first, "PYTANIE").toByteArray();
        QStringList expected;
        for (QChar c : clicks) {
            const int k = KeyBoxModel::indexOf(c);
            w->Check[size_t(k)]->click();
            int ticked = 0;
            for (QCheckBox *b : w->Check)
                ticked += b->isChecked() ? 1 : 0;
            if (ticked > 1)
                expected << QString::fromUtf8(tmsg::kOneKeyAdvice);
        }
        QVERIFY(!w->DBNavigator1->styleSheet().isEmpty());
        if (typed) {
            w->MemoT->moveCursor(QTextCursor::End);
            w->MemoT->insertPlainText(QStringLiteral(" Wybierz."));
        }
        p.answer(Button(answer));
        w->NavNext->trigger();
        expected << QString::fromUtf8(datamsg::kStoreQuestion);
        QCOMPARE(p.texts(), expected);
        QCOMPARE(stored(m_first, "KLUCZ").toString(), key);
        QCOMPARE(w->DBText1->text(), QString::number(m_second));
        QCOMPARE(w->DBNavigator1->styleSheet(), QString());  // the next task is untouched
        QVERIFY(w->Check[1]->isChecked() && !w->Check[0]->isChecked() && !w->Check[2]->isChecked());
        if (answer == No)
            QCOMPARE(stored(m_first, "PYTANIE").toByteArray(), before);
        // Back on the first task the boxes show what the bank holds.
        w->NavFirst->trigger();
        for (int k = 0; k < 4; ++k)
            QCOMPARE(w->Check[size_t(k)]->isChecked(), key.contains(KeyBoxModel::letter(k)));
        closeEditor(w);
        QCOMPARE(p.texts(), expected);
        m_data->executeWrite({QStringLiteral("UPDATE ZADANIA SET KLUCZ = 'C' WHERE ID = %1").arg(m_first)});
        fb::Statement restore(m_data->database().transaction(), "UPDATE ZADANIA SET PYTANIE = :P WHERE ID = :ID");
        restore.set("P", before);
        restore.set("ID", m_first);
        restore.execute();
        m_data->database().commitRetaining();
    }

    // "Cofnij zmiany" gives every box back its stored state and the variants their colours; a
    // changed key alone is asked about at closing.
    void cancelGivesTheKeyBack()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const QColor window = QApplication::palette(w->Memo[0]).color(QPalette::Base);
        w->Check[2]->click();  // C off
        w->Check[0]->click();  // A on
        p.answer(Cancel);
        QPointer<TFrmBaza> alive(w);
        w->close();
        QApplication::processEvents();
        QVERIFY(alive);
        QCOMPARE(p.texts(), QStringList{QString::fromUtf8(datamsg::kStoreQuestion)});
        w->Check[1]->click();  // and B: two ticked, the advice
        w->NavCancel->trigger();
        QVERIFY(!w->Check[0]->isChecked() && !w->Check[1]->isChecked() && w->Check[2]->isChecked());
        QCOMPARE(w->Memo[0]->palette().color(QPalette::Base), window);
        QCOMPARE(w->Memo[1]->palette().color(QPalette::Base), window);
        QCOMPARE(w->Memo[2]->palette().color(QPalette::Base), QColor(0x00, 0xFF, 0x00));
        QCOMPARE(w->DBNavigator1->styleSheet(), QString());
        // The next store writes the stored key, not the given-up marks.
        w->NavEdit->trigger();
        w->NavPost->trigger();
        QCOMPARE(stored(m_first, "KLUCZ").toString(), QStringLiteral("C"));
        closeEditor(w);
        QCOMPARE(p.texts().size(), 2);
        QCOMPARE(p.unanswered, 0);
    }

    // A new task's topic list follows the section chosen at once, without the topics editor.
    void topicsFollowTheSection()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        auto items = [](QComboBox *box) {
            QStringList all;
            for (int i = 0; i < box->count(); ++i)
                all << box->itemText(i);
            return all;
        };
        w->NavInsert->trigger();
        QCOMPARE(items(w->DBLookupComboBoxY), (QStringList{QString(), QStringLiteral("Piastowie")}));
        const int optyka = w->DBLookupComboBoxD->findText(QStringLiteral("Optyka"));
        w->DBLookupComboBoxD->setCurrentIndex(optyka);
        Q_EMIT w->DBLookupComboBoxD->activated(optyka);
        QCOMPARE(items(w->DBLookupComboBoxY), (QStringList{QString(), QStringLiteral("Soczewki"), QStringLiteral("Zwierciadła")}));
        QVERIFY(w->SpeedDD->isEnabled());
        QCOMPARE(w->DBLookupComboBoxY->toolTip(), QStringLiteral("Delete lub Backspace kasuje wpis"));
        w->DBLookupComboBoxY->setCurrentIndex(2);
        Q_EMIT w->DBLookupComboBoxY->activated(2);
        QCOMPARE(q().value("NR_TEMATU").toInt(), 2);
        q().cancel();
        closeEditor(w);
        QCOMPARE(p.texts(), QStringList());
    }

    // Delete and Backspace take the optional topic and group off a stored task.
    void optionalClassificationCleared_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("Delete in the topic box") << "DBLookupComboBoxY" << int(Qt::Key_Delete);
        QTest::newRow("Backspace in the topic box") << "DBLookupComboBoxY" << int(Qt::Key_Backspace);
        QTest::newRow("Delete in the group box") << "DBLookupComboBoxG" << int(Qt::Key_Delete);
        QTest::newRow("Backspace in the group box") << "DBLookupComboBoxG" << int(Qt::Key_Backspace);
    }
    void optionalClassificationCleared()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        m_data->executeWrite({QStringLiteral("UPDATE ZADANIA SET NR_TEMATU = 1, NR_GRUPY = 1 WHERE ID = %1").arg(m_first)});
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        auto *combo = w->findChild<QComboBox *>(box);
        QCOMPARE(combo->currentText(), box.endsWith('Y') ? QStringLiteral("Piastowie") : QStringLiteral("Tekst o Wiśle"));
        QTest::keyClick(combo, Qt::Key(key));
        QCOMPARE(combo->currentText(), QString());
        w->NavPost->trigger();
        const QString field = box.endsWith('Y') ? QStringLiteral("NR_TEMATU") : QStringLiteral("NR_GRUPY");
        const QString other = box.endsWith('Y') ? QStringLiteral("NR_GRUPY") : QStringLiteral("NR_TEMATU");
        QVERIFY(stored(m_first, field).isNull());
        QCOMPARE(stored(m_first, other).toInt(), 1);
        QCOMPARE(p.texts(), QStringList());
        closeEditor(w);
        m_data->executeWrite({QStringLiteral("UPDATE ZADANIA SET NR_TEMATU = NULL, NR_GRUPY = 1 WHERE ID = %1").arg(m_first)});
    }

    // The navigator's insert: an empty new task is not followed by another; a changed one is
    // stored first (after the question), and the next takes its classification but not its group.
    void navigatorInsert()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const int before = taskCount();
        w->NavInsert->trigger();
        QCOMPARE(q().state(), DatasetState::Insert);
        QCOMPARE(q().value("NR_DZIALU").toInt(), 1);
        QVERIFY(q().isNull("NR_GRUPY"));
        w->NavInsert->trigger();  // empty: nothing more
        QCOMPARE(q().state(), DatasetState::Insert);
        w->MemoT->insertPlainText(QStringLiteral("Ile województw ma Polska?"));
        for (int k = 0; k < 4; ++k)
            w->Memo[size_t(k)]->insertPlainText(QString::number(14 + k));
        w->Check[2]->click();
        p.answer(Yes);  // the store question
        w->NavInsert->trigger();
        QCOMPARE(p.texts().join(" | "), QString::fromUtf8(datamsg::kStoreQuestion));
        QCOMPARE(taskCount(), before + 1);
        QCOMPARE(q().state(), DatasetState::Insert);
        QCOMPARE(q().value("NR_AUTORA").toInt(), 1);
        q().cancel();
        closeEditor(w);
        QCOMPARE(m_data->database().scalar("SELECT KLUCZ FROM ZADANIA WHERE ID NOT IN (11, 12)").toString(), QStringLiteral("C"));
        m_data->executeWrite({"DELETE FROM ZADANIA WHERE ID NOT IN (11, 12)"});
    }

    void numberSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0" << "Niepoprawny identyfikator.";
        QTest::newRow("letters") << "abc" << "Niepoprawny identyfikator.";
        QTest::newRow("missing") << "99999" << "W bazie nie ma zadania o podanym identyfikatorze";
        QTest::newRow("the second task") << "SECOND" << "";
    }
    void numberSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        p.answerInput(QString(typed).replace("SECOND", QString::number(m_second)));
        w->ToolZnajdz->trigger();
        QCOMPARE(p.inputPrompts, QStringList{QStringLiteral("Podaj identyfikator zadania:")});
        QCOMPARE(p.texts().join(" | "), message);
        if (message.isEmpty())
            QCOMPARE(w->DBText1->text(), QString::number(m_second));
        closeEditor(w);
    }

    // Commands the user's privileges on the bank do not allow are disabled: editing needs U, a new
    // task and a clone I, a delete D; storing and giving up serve both a new task and an edit.
    void commandsFollowPrivileges_data()
    {
        QTest::addColumn<QString>("privileges");
        QTest::addColumn<QString>("enabled");  // I new task, K clone, D delete, E edit, P store, C give up
        QTest::newRow("every privilege enables every command") << "SIUD" << "IKDEPC";
        QTest::newRow("reading only disables them all") << "S" << "";
        QTest::newRow("inserting without updating: new task, clone, store and give up") << "SI" << "IKPC";
        QTest::newRow("updating alone: edit, store and give up") << "SU" << "EPC";
        QTest::newRow("deleting alone") << "SD" << "D";
    }
    void commandsFollowPrivileges()
    {
        QFETCH(QString, privileges);
        const QString was = m_session.BankPrivileges;
        m_session.BankPrivileges = privileges;
        TFrmBaza *w = openEditor();
        m_session.BankPrivileges = was;
        QString enabled;
        const QList<QPair<QAction *, char>> commands{{w->NavInsert, 'I'}, {w->ToolKlonuj, 'K'}, {w->NavDelete, 'D'},
                                                     {w->NavEdit, 'E'},   {w->NavPost, 'P'},    {w->NavCancel, 'C'}};
        for (const auto &[action, letter] : commands)
            if (action->isEnabled())
                enabled += QLatin1Char(letter);
        closeEditor(w);
        QTEST(enabled, "enabled");
    }

    // Leaving the editor for another window stores a changed task without asking; its own dialogs
    // do not count, an empty new task is left alone, and a suppressed store is dropped once.
    void storedWhenLeft()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const QByteArray before = stored(m_first, "PYTANIE").toByteArray();
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        auto leave = [w, &other] {  // back to the editor, then away from it
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        };
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->MemoT->moveCursor(QTextCursor::End);
        w->MemoT->insertPlainText(QStringLiteral(" Podaj nazwę."));
        m_data->switches().suppressNextStore();
        leave();
        QVERIFY(q().editing());
        leave();
        QVERIFY(!q().editing());
        QVERIFY(rtf::plainText(stored(m_first, "PYTANIE").toByteArray()).endsWith(QStringLiteral(" Podaj nazwę.")));
        // A window of the editor's own is not leaving it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->MemoT->insertPlainText(QStringLiteral("!"));
        std::unique_ptr<QWidget> own(new QWidget(w, Qt::Dialog));
        own->show();
        QVERIFY(QTest::qWaitForWindowActive(own.get()));
        QVERIFY(q().editing());
        own.reset();
        q().cancel();
        const int tasks = taskCount();
        w->NavInsert->trigger();
        leave();
        QCOMPARE(q().state(), DatasetState::Insert);
        QCOMPARE(taskCount(), tasks);
        q().cancel();
        QCOMPARE(p.texts(), QStringList());
        closeEditor(w);
        fb::Statement restore(m_data->database().transaction(), "UPDATE ZADANIA SET PYTANIE = :P WHERE ID = :ID");
        restore.set("P", before);
        restore.set("ID", m_first);
        restore.execute();
        m_data->database().commitRetaining();
    }

    // The editor comes back where it was closed, on the bottom page chosen last, with the pages as
    // high as they were.
    void placeKept()
    {
        static struct Place : EditingHost {  // outlives an editor left open by a failure
            QRect frame{40, 50, 900, 800};
            int page = 1, pages = 150;
            QRect editorGeometry() override { return frame; }
            int editorPage() override { return page; }
            int editorPagesHeight() override { return pages; }
            void storeEditorPlace(const QRect &g, int p, int h) override { frame = g, page = p, pages = h; }
        } place;
        TFrmBaza *w = openEditor();
        w->setEditingHost(&place);
        QApplication::processEvents();
        QCOMPARE(w->geometry().size(), QSize(900, 800));
        QCOMPARE(w->PageCtrlSchemat_Koment->currentIndex(), 1);
        QCOMPARE(w->PageCtrlSchemat_Koment->height(), 150);
        // The fields end above the pages.
        QVERIFY(w->MemoT->mapTo(w, QPoint(0, w->MemoT->height())).y() <= w->PageCtrlSchemat_Koment->mapTo(w, QPoint(0, 0)).y());
        w->resize(980, 820);
        w->PageCtrlSchemat_Koment->setCurrentIndex(0);
        w->setPagesHeight(180);
        closeEditor(w);
        QCOMPARE(place.frame.size(), QSize(980, 820));
        QCOMPARE(place.page, 0);
        QCOMPARE(place.pages, 180);
    }

    // The editor fits a 1366×768 screen: the side panel scrolls when the window is lower than it,
    // every control stays reachable; a stored height too low for the panel (the first start's
    // 366) grows to show it as far as the screen allows.
    void fitsASmallScreen()
    {
        static struct Place : EditingHost {
            QRect editorGeometry() override { return {5, 77, 794, 366}; }
        } place;
        TFrmBaza *w = openEditor();
        QVERIFY2(w->minimumSizeHint().height() <= 700, qPrintable(QString::number(w->minimumSizeHint().height())));
        w->setEditingHost(&place);
        QApplication::processEvents();
        QVERIFY2(w->height() > 366 + 150, qPrintable(QString::number(w->height())));
        auto *side = w->findChild<QScrollArea *>(QStringLiteral("SideScroll"));
        QVERIFY(side);
        w->resize(1000, 690);
        w->show();
        QApplication::processEvents();
        QCOMPARE(w->height(), 690);
        QVERIFY(side->verticalScrollBar()->maximum() > 0);
        side->ensureWidgetVisible(w->ButUsH);
        QVERIFY(!w->ButUsH->visibleRegion().isEmpty());
        QVERIFY(side->widget()->width() >= side->widget()->minimumSizeHint().width());  // never squeezed sideways
        closeEditor(w);
    }

    // Readying the row for an imported task: a stored task is left alone and a new row of its type
    // opened; unsaved text is asked about first; a new task's texts and key are cleared, a stored
    // task being changed only loses the change.
    void przygotuj_data()
    {
        QTest::addColumn<QString>("row");  // stored, changed, new
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("readied");
        QTest::addColumn<QString>("state");  // of the task row afterwards
        QTest::newRow("a stored task: a new row of its type") << "stored" << 0 << true << "insert";
        QTest::newRow("a changed stored task, No: kept in editing") << "changed" << int(No) << false << "edit";
        QTest::newRow("a changed stored task, Yes: the change dropped, a new row") << "changed" << int(Yes) << true << "insert";
        QTest::newRow("a new task with text, Yes: its texts and key cleared") << "new" << int(Yes) << true << "insert";
    }
    void przygotuj()
    {
        QFETCH(QString, row);
        QFETCH(int, answer);
        QFETCH(bool, readied);
        QFETCH(QString, state);
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const QByteArray question = stored(m_first, "PYTANIE").toByteArray();
        if (row == "new") {
            w->NavInsert->trigger();
            q().setValue("W1", rtfOf("Gniezno"));
            w->Check[0]->click();
        }
        if (row != "stored") {
            w->MemoT->insertPlainText(QStringLiteral("Pytanie?"));
            p.answer(Button(answer));
        }
        QCOMPARE(w->importSupport().przygotuj(), readied);
        QCOMPARE(p.texts(), row == "stored" ? QStringList() : QStringList{QString::fromUtf8(importmsg::kLoseRow)});
        QCOMPARE(q().state() == DatasetState::Insert ? QStringLiteral("insert") : QStringLiteral("edit"), state);
        if (readied) {
            QVERIFY(q().isNull("PYTANIE") && q().isNull("W1"));
            QCOMPARE(q().value("NR_TYPU").toInt(), 1);
            for (QCheckBox *box : w->Check)
                QVERIFY(!box->isChecked());
        }
        q().cancel();
        closeEditor(w);
        QCOMPARE(stored(m_first, "PYTANIE").toByteArray(), question);
    }

    // The text import through the editor's two buttons: "Wpisz do bazy" stores the handed task;
    // pressed again it asks, and Yes stores a second copy with the same texts and key; "Pobierz
    // następne" fetches the next; skipping an unstored task asks first and stores nothing; at the
    // end of the file the closing message.
    void importButtons()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const int before = taskCount();
        // The two buttons' places in the toolbar (shown there or in its overflow menu).
        auto shown = [w](QWidget *button) {
            for (QAction *a : w->ToolBar1->actions())
                if (w->ToolBar1->widgetForAction(a) == button)
                    return a->isVisible();
            return false;
        };
        QVERIFY(!shown(w->ButKolejne) && !shown(w->ButWpiszDoBazy));
        ImportFile file(2);
        QVERIFY(w->startImport(file));
        QVERIFY(shown(w->ButKolejne) && shown(w->ButWpiszDoBazy));
        QCOMPARE(w->ButKolejne->text(), QStringLiteral("Pobierz następne"));
        QVERIFY(w->ButWpiszDoBazy->font().bold() && w->ButKolejne->font().italic());

        w->ButWpiszDoBazy->click();
        QCOMPARE(taskCount(), before + 1);
        QVERIFY(w->ButKolejne->font().bold() && w->ButWpiszDoBazy->font().italic());
        p.answer(Yes);
        w->ButWpiszDoBazy->click();
        QCOMPARE(taskCount(), before + 2);
        const QString copies = QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE KLUCZ = 'A' AND ID NOT IN (%1, %2)").arg(m_first).arg(m_second);
        QCOMPARE(m_data->database().scalar(copies).toInt(), 2);
        QCOMPARE(w->MemoT->toPlainText(), QStringLiteral("Pytanie 1"));

        w->ButKolejne->click();
        QCOMPARE(w->MemoT->toPlainText(), QStringLiteral("Pytanie 2"));
        QVERIFY(q().editing());
        p.answer(No);
        w->ButKolejne->click();
        QVERIFY(q().editing());
        p.answer(Yes);
        w->ButKolejne->click();
        QCOMPARE(taskCount(), before + 2);
        QVERIFY(file.ended);
        QVERIFY(!q().editing() && !m_data->switches().storeSuppressed());
        QCOMPARE(p.texts(), (QStringList{QString::fromUtf8(importmsg::kStoreAgain), QString::fromUtf8(importmsg::kSkipUnstored),
                                         QString::fromUtf8(importmsg::kSkipUnstored), QString::fromUtf8(importmsg::kAllRead)}));
        w->endImport();
        QVERIFY(!shown(w->ButKolejne) && !shown(w->ButWpiszDoBazy));
        QCOMPARE(w->ButKolejne->text(), QStringLiteral("Nowe Zadanie"));
        closeEditor(w);
        m_data->executeWrite({QStringLiteral("DELETE FROM ZADANIA WHERE ID NOT IN (%1, %2)").arg(m_first).arg(m_second)});
    }

    // In the automatic mode one press stores every task of the file, then says so once.
    void importAutomatic()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const int before = taskCount();
        ImportFile file(3);
        file.automaticMode = true;
        QVERIFY(w->startImport(file));
        w->ButWpiszDoBazy->click();
        QCOMPARE(taskCount(), before + 3);
        QCOMPARE(p.texts(), QStringList{QString::fromUtf8(importmsg::kAllRead)});
        QVERIFY(!file.automaticMode);
        w->endImport();
        if (q().editing())
            q().cancel();
        closeEditor(w);
        m_data->executeWrite({QStringLiteral("DELETE FROM ZADANIA WHERE ID NOT IN (%1, %2)").arg(m_first).arg(m_second)});
    }

    // "Usuń ilustrację" asks first; No keeps the picture, Yes removes it from the bank.
    void removePicture()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        QCOMPARE(w->GroupBMP->title(), QStringLiteral("Dołączone ilustracje: 1"));
        p.answer(No);
        w->ButtonUsunBMP->click();
        QCOMPARE(m_data->database().scalar(QStringLiteral("SELECT COUNT(*) FROM BITMAPY WHERE NR_ZADANIA = %1").arg(m_first)).toInt(), 1);
        p.answer(Yes);
        w->ButtonUsunBMP->click();
        QCOMPARE(p.texts(), QStringList(2, QStringLiteral("Nieodwracalne usunięcie ilustracji - kontynuować?")));
        QCOMPARE(m_data->database().scalar(QStringLiteral("SELECT COUNT(*) FROM BITMAPY WHERE NR_ZADANIA = %1").arg(m_first)).toInt(), 0);
        QCOMPARE(w->GroupBMP->title(), QStringLiteral("Dołączone ilustracje: 0"));
        QVERIFY(!w->ButtonUsunBMP->isEnabled());
        closeEditor(w);
    }

    // The commands whose windows are not there yet say so, and the add-to-test command names the
    // window it needs.
    void commandsWaitingForTheirWindows()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        w->ButtonDodajDoBTestu->trigger();
        QCOMPARE(p.texts().join(" | "), QStringLiteral("Wykonanie tego polecenia wymaga otwarcia okna \"Utwórz test\""));
        closeEditor(w);
    }

    // "Dodaj wpis historii" proposes today, then the date of the last entry added; the entry is
    // stored for the current task and the averages follow. "Nie" stores nothing. "Usuń wpis
    // historii" deletes the chosen entry.
    void historyEntries()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const int before = m_data->database().scalar(QStringLiteral("SELECT MAX(ID) FROM HISTORIA")).toInt();
        Driver d;
        QStringList proposed;
        auto fill = [&](const QString &date, const QString &easy, QPushButton *TFrmAddHist::*button) {
            d.on<TFrmAddHist>([=, &proposed](TFrmAddHist *h) {
                proposed << h->EdData->text() + (h->ButtonWszystkie->isVisible() ? "+Wszystkie" : "");
                if (!date.isEmpty())
                    h->EdData->setText(date);
                h->EdLatwosc->setText(easy);
                h->EdMoc->setText(QStringLiteral("0.3"));
                (h->*button)->click();
            });
        };
        fill({}, "55", &TFrmAddHist::ButtonTak);
        w->Button3->click();
        fill("1.02.2024", "40", &TFrmAddHist::ButtonTak);
        w->Button3->click();
        fill({}, "10", &TFrmAddHist::ButtonNie);
        w->Button3->click();
        QVERIFY2(d.unexpected.isEmpty(), qPrintable(d.unexpected.join(", ")));
        QCOMPARE(proposed, (QStringList{tasks::shortDate(QDate::currentDate()), tasks::shortDate(QDate::currentDate()), "1.02.2024"}));
        QCOMPARE(historyCount(m_first), 3);
        QCOMPARE(w->LabelIle->text(), QStringLiteral("3"));
        QCOMPARE(w->DBGrid1->rowCount(), 3);
        QVERIFY(p.texts().isEmpty());

        // "Usuń wpis historii" deletes the chosen row's entry only after a yes; the panel follows.
        const int oldest = w->DBGrid1->rowCount() - 1;  // newest first: 1.02.2024 is the last row
        QCOMPARE(w->DBGrid1->item(oldest, 0)->text(), QStringLiteral("1.02.2024"));
        w->DBGrid1->setCurrentCell(oldest, 0);
        p.answer(No);
        w->ButUsH->click();
        QCOMPARE(historyCount(m_first), 3);
        p.answer(Yes);
        w->ButUsH->click();
        QCOMPARE(p.texts().value(1), QStringLiteral("Zostanie usunięty zaznaczony wpis o historii użycia zadania. Kontynuować?"));
        QCOMPARE(historyCount(m_first), 2);
        QCOMPARE(w->LabelIle->text(), QStringLiteral("2"));
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(w->DBGrid1->item(0, 0)->text(), tasks::shortDate(QDate::currentDate()));
        QCOMPARE(w->DBGrid1->item(1, 0)->text(), QStringLiteral("10.05.2024"));  // the fixture's own entry stays
        closeEditor(w);
        dropHistorySince(before);
    }

    // The creation date from the picker: a future date is refused and changes nothing; a past one
    // puts the task into editing with the new date.
    void creationDateFromThePicker()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        Driver d;
        auto pick = [&d](const QDate &date) {
            d.on<TFrmKalendarz>([date](TFrmKalendarz *k) {
                QCOMPARE(k->GetDate(), QDate::currentDate());
                k->Edit1->setText(date.toString(Qt::ISODate));
                k->ButtonOK->click();
            });
        };
        pick(QDate::currentDate().addDays(1));
        w->SpeedKalendarz->click();
        QCOMPARE(p.texts(), QStringList{"Nie można wprowadzić przyszłej daty"});
        QVERIFY(!q().editing());
        QCOMPARE(w->EdDataZadania->text(), QStringLiteral("7.03.2024"));
        pick(QDate(2023, 9, 1));
        QTest::mouseDClick(w->EdDataZadania, Qt::LeftButton);
        QVERIFY2(d.unexpected.isEmpty(), qPrintable(d.unexpected.join(", ")));
        QVERIFY(q().editing());
        QCOMPARE(q().value("DATA").toDate(), QDate(2023, 9, 1));
        QCOMPARE(w->EdDataZadania->text(), QStringLiteral("1.09.2023"));
        QCOMPARE(w->EdDataZadania->selectedText(), QStringLiteral("1.09.2023"));
        w->NavCancel->trigger();
        closeEditor(w);
    }

    // "Wczytaj statystykę testu" in the editor: the task of the line becomes the current one and
    // its entry lands in its history panel.
    void statisticsImport()
    {
        ScriptedPrompter p;
        TFrmBaza *w = openEditor();
        const int before = m_data->database().scalar(QStringLiteral("SELECT MAX(ID) FROM HISTORIA")).toInt();
        QTemporaryFile file(m_dir.filePath("statXXXXXX.csv"));
        QVERIFY(file.open());
        file.write(QStringLiteral("Nr;Łatwość;Moc;Opuszczenia;Identyfikator;Uwagi\r\n1;70;0.2;1;*%1;x\r\n").arg(m_second).toUtf8());
        file.close();
        p.answerFile(file.fileName());
        p.answerInput(QStringLiteral("A"));
        Driver d;
        QString shownTask;
        d.on<TFrmKalendarz>([](TFrmKalendarz *k) {
            k->Edit1->setText(QStringLiteral("2024-06-14"));
            k->ButtonOK->click();
        });
        d.on<TFormsepa>([](TFormsepa *s) { s->ButtonWybierz->click(); });
        d.on<TFrmAddHist>([&shownTask, w](TFrmAddHist *h) {
            shownTask = w->DBText1->text();
            h->ButtonTak->click();
        });
        w->ToolStatystyka->trigger();
        QVERIFY2(d.unexpected.isEmpty(), qPrintable(d.unexpected.join(", ")));
        QCOMPARE(shownTask, QString::number(m_second));
        QCOMPARE(p.texts().last(), QStringLiteral("Wczytano dane statystyczne 1 zadań."));
        QCOMPARE(historyCount(m_second), 1);
        QCOMPARE(w->DBText1->text(), QString::number(m_second));
        QCOMPARE(w->LabelIle->text(), QStringLiteral("1"));
        QVERIFY(w->isEnabled());
        closeEditor(w);
        dropHistorySince(before);
    }

    // The three ways of pasting into the question, the clipboard as text, RTF or HTML: the text
    // lands at the caret with no paragraph break of its own, in the task font (Arial 8, Central
    // European) when unformatted, at its size when partly formatted, as pasted otherwise.
    void paste_data()
    {
        if (!m_pasteTask) {
            m_pasteTask = addTask("Która z wymienionych miejscowości była pierwszą stolicą Polski?", "C", QVariant());
            m_data->database().commitRetaining();
        }
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("halfPoints");
        QTest::newRow("plain text ending in a line break, unformatted") << 0 << "text" << "Arial" << 16;
        QTest::newRow("HTML in Times 14, unformatted") << 0 << "html" << "Arial" << 16;
        QTest::newRow("HTML in Times 14, partly formatted") << 1 << "html" << "Times New Roman" << 16;
        QTest::newRow("HTML in Times 14, formatted") << 2 << "html" << "Times New Roman" << 28;
        QTest::newRow("RTF in Courier 12, partly formatted") << 1 << "rtf" << "Courier New" << 16;
    }
    void paste()
    {
        QFETCH(int, mode);
        QFETCH(QString, kind);
        QFETCH(QString, font);
        QFETCH(int, halfPoints);
        TFrmBaza *w = openEditor();
        auto *mime = new QMimeData;
        mime->setText(QStringLiteral("Wisła\n"));
        if (kind == "html")
            mime->setHtml(QStringLiteral("<p><span style=\"font-family:'Times New Roman'; font-size:14pt\">Wisła</span></p>"));
        if (kind == "rtf")
            mime->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Courier New;}}\\f0\\fs24 Wis\\'b3a\\par}");
        QApplication::clipboard()->setMimeData(mime);
        w->PokazZadanie(m_pasteTask);
        QTextCursor c = w->MemoT->textCursor();
        c.setPosition(4);  // "Któ|ra z wymienionych…"
        w->MemoT->setTextCursor(c);
        w->MemoT->setFocus();
        QTimer::singleShot(0, this, [w, mode] {
            QMenu *menu = w->PopupWklej;
            QTRY_VERIFY(menu->isVisible());
            QStringList visible;
            for (QAction *a : menu->actions())
                if (a->isVisible())
                    visible << a->text();
            QCOMPARE(visible, (QStringList{"Wklej tekst niesformatowany", "Wklej tekst częściowo sformatowany",
                                           "Wklej tekst sformatowany-NIEZALECANE"}));
            menu->actions().at(mode)->trigger();
            menu->close();
        });
        QTest::keyClick(w->MemoT, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(q().editing());
        const rtf::Document doc = rtf::read(q().value("PYTANIE").toByteArray());
        QCOMPARE(doc.plainText(), QStringLiteral("KtórWisłaa z wymienionych miejscowości była pierwszą stolicą Polski?"));
        const rtf::CharFormat pasted = doc.formatAt(5);
        QCOMPARE(pasted.font, font);
        QCOMPARE(pasted.size, halfPoints);
        if (mode == 0)
            QCOMPARE(pasted.charset, 238);
        QCOMPARE(w->PopupWklej->actions().last()->isVisible(), true);
        w->NavCancel->trigger();
        closeEditor(w);
    }

    // Superscript twice gives the baseline again; "Czcionka=Symbol" takes one character 2 points up;
    // a store at 200 % zoom gives the text of 100 %, and a zoom setting out of range means 100 %.
    void textCommandsAndZoom()
    {
        TFrmBaza *w = openEditor();
        w->PokazZadanie(m_pasteTask);
        auto select = [w](int from, int to) {
            QTextCursor c = w->MemoT->textCursor();
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            w->MemoT->setTextCursor(c);
        };
        auto stored = [this] { return rtf::read(q().value("PYTANIE").toByteArray()); };
        select(0, 3);
        w->ToolGorny->trigger();
        QVERIFY(stored().formatAt(1).offset > 0);
        w->ToolGorny->trigger();
        QCOMPARE(stored().formatAt(1).offset, 0);
        select(5, 5);
        const QList<QAction *> items = w->PopupWklej->actions();
        items.at(6)->trigger();  // "Czcionka=Symbol"
        QCOMPARE(items.at(6)->text(), QStringLiteral("Czcionka=Symbol"));
        QCOMPARE(stored().formatAt(5).font, QStringLiteral("Symbol"));
        QCOMPARE(stored().formatAt(5).size, 20);
        QCOMPARE(stored().formatAt(6).size, 16);
        w->NavCancel->trigger();

        w->PopupPowiekszenie->actions().at(4)->trigger();
        QCOMPARE(w->ToolZoom->text(), QStringLiteral("200%"));
        QCOMPARE(readSetting(setting::Zoom), QStringLiteral("4"));
        QCOMPARE(w->MemoT->document()->begin().begin().fragment().charFormat().fontPointSize(), 16.0);
        const QByteArray before = q().value("PYTANIE").toByteArray();
        select(0, 0);
        QTest::keyClicks(w->MemoT, "X");
        QByteArray expected = before;
        expected.replace("Kt", "XKt");
        QCOMPARE(q().value("PYTANIE").toByteArray(), expected);
        w->NavCancel->trigger();
        closeEditor(w);
        writeSetting(setting::Zoom, QStringLiteral("7"));
        w = openEditor();
        w->PokazZadanie(m_pasteTask);
        QCOMPARE(w->ToolZoom->text(), QStringLiteral("100%"));
        QCOMPARE(w->MemoT->document()->begin().begin().fragment().charFormat().fontPointSize(), 8.0);
        closeEditor(w);
    }

    // "Szukaj podobnych zadań" opens the one search window.
    void similarSearchWindow()
    {
        TFrmBaza *w = openEditor();
        w->ToolPodobne->trigger();
        QPointer<TFrmKlony> similar = TFrmKlony::current();
        QVERIFY(similar);
        w->ToolPodobne->trigger();
        QCOMPARE(TFrmKlony::current(), similar.data());
        similar->close();
        QTRY_VERIFY(!similar);
        closeEditor(w);
    }
    // `pytalnik-cli task` tells what the window shows of the same task (run last: the embedded
    // engine lets one process hold the bank, so the window's bank is let go for the tool).
    void cliAgreesWithTheWindow()
    {
        TFrmBaza *w = openEditor();
        QCOMPARE(w->DBText1->text(), QString::number(m_first));
        QString key;
        for (int k = 0; k < 4; ++k)
            if (w->Check[size_t(k)]->isChecked())
                key += QChar(u'A' + k);
        const QStringList shown{
            QStringLiteral("Zadanie: ") + w->DBText1->text(),
            QStringLiteral("Treść zadania: ") + w->MemoT->toPlainText(),
            QStringLiteral("A: ") + w->Memo[0]->toPlainText(),
            QStringLiteral("D: ") + w->Memo[3]->toPlainText(),
            QStringLiteral("Klucz: ") + key,
            QStringLiteral("Typ zadania: ") + w->DBLookupComboBoxT->currentText(),
            QStringLiteral("Autor zadania: ") + w->DBLookupComboBoxA->currentText(),
            QStringLiteral("Data utworzenia: ") + w->EdDataZadania->text(),
            QStringLiteral("Dział: ") + w->DBLookupComboBoxD->currentText(),
            QStringLiteral("Grupa zadań: ") + w->DBLookupComboBoxG->currentText(),
            QStringLiteral("Ile razy zadanie zostało użyte: ") + w->LabelIle->text(),
            QStringLiteral("Średnia łatwość: ") + w->LabelSL->text(),
            QStringLiteral("Średnia moc różnicująca: ") + w->LabelSM->text(),
            QStringLiteral("Średnie opuszczenia [%]: ") + w->LabelOp->text(),
        };
        closeEditor(w);
        m_data->ZamknijBazy();
        m_data->database().disconnect();
        const testsupport::CliRun cli = testsupport::runCli({QStringLiteral("task"), m_dir.filePath("edytor.FDB"), QString::number(m_first)});
        const QString out = cli.out;
        QCOMPARE(cli.code, 0);
        const QStringList lines = out.split(QLatin1Char('\n'));
        for (const QString &line : shown)
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n---\n") + out));
    }
};

QTEST_MAIN(TstTaskEditor)
#include "tst_task_editor.moc"
