// A teacher's whole day, driven through the program's own windows on a real X server: a new
// bank, its first author and section, thirty tasks from an Aiken file, one task corrected in the
// editor, a selection, twenty tasks drawn into the test, four versions with shuffled answers and
// balanced keys, the test's statistics read back into the history, and the program closed with
// nothing left open. Each step leaves a screenshot in PYTALNIK_DAY_SHOTS.
#include "IsolatedUser.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/BackupParts.h"
#include "app/FMain.h"
#include "app/Settings.h"
#include "bank/FData.h"
#include "import/FCzytaj.h"
#include "import/statsepa.h"
#include "platform/Prompter.h"
#include "print/FSchemat.h"
#include "rtf/Reader.h"
#include "selection/FBazSel.h"
#include "selection/SelWidgets.h"
#include "tasks/FAddHist.h"
#include "tasks/FBaza.h"
#include "tasks/FEdycja.h"
#include "tasks/FSlowniki.h"
#include "tasks/FKalendarz.h"
#include "testbuild/CurrentTest.h"
#include "testbuild/FBTest.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

using namespace pyt;

namespace {

// Thirty single-answer tasks in the Aiken format, numbered as a teacher's document numbers them.
QByteArray aikenFile()
{
    static const char *const capitals[][5] = {
        {"Polski", "Warszawa", "Kraków", "Gniezno", "Poznań"},   {"Czech", "Praga", "Brno", "Ostrawa", "Pilzno"},
        {"Słowacji", "Bratysława", "Koszyce", "Żylina", "Nitra"}, {"Węgier", "Budapeszt", "Debreczyn", "Szeged", "Pécs"},
        {"Litwy", "Wilno", "Kowno", "Kłajpeda", "Szawle"},       {"Łotwy", "Ryga", "Dyneburg", "Lipawa", "Jurmała"}};
    QByteArray out;
    for (int i = 0; i < 30; ++i) {
        const auto &c = capitals[i % 6];
        const char key = "ABCD"[i % 4];
        QStringList variants{QString::fromUtf8(c[2]), QString::fromUtf8(c[3]), QString::fromUtf8(c[4])};
        variants.insert(i % 4, QString::fromUtf8(c[1]));
        out += QStringLiteral("%1. Pytanie %1: stolicą %2 jest\r\n").arg(i + 1).arg(QString::fromUtf8(c[0])).toUtf8();
        for (int v = 0; v < 4; ++v)
            out += QStringLiteral("%1. %2 (%3)\r\n").arg(QChar(u'A' + v)).arg(variants[v]).arg(i + 1).toUtf8();
        out += QByteArray("ANSWER: ") + key + "\r\n\r\n";
    }
    return out;
}

}

class TstTeacherDay : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pyt-day"))};
    QString m_shots;
    int m_step = 0;

    void shot(QWidget *w, const QString &name)
    {
        QApplication::processEvents();
        if (!m_shots.isEmpty())
            w->grab().save(QStringLiteral("%1/%2-%3.png").arg(m_shots).arg(++m_step, 2, 10, QChar(u'0')).arg(name));
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }
    static QVariant scalar(bank::TFrData &d, const QString &sql) { return d.database().scalar(sql); }

    // A choice made in a drop-down list as the user makes it.
    static void choose(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }

    // A new bank made from the main menu, with its first author and section.
    void newBank(TFrmMain &main, bank::TFrData &data, ScriptedPrompter &p, const QString &file)
    {
        p.answerFile(file);
        main.CmNowa->trigger();
        QVERIFY2(main.windowTitle() == file, qPrintable(p.texts().join(" | ")));
        QVERIFY(data.IBDataSet_T->recordCount() > 0);  // the types the program ships
        addListEntry(main.Autorzy1, QStringLiteral("Anna Żółkiewska"));
        addListEntry(main.Dziay1, QStringLiteral("Geografia Europy"));
        QCOMPARE(scalar(data, QStringLiteral("SELECT COUNT(*) FROM AUTORZY")).toInt(), 1);
        QCOMPARE(scalar(data, QStringLiteral("SELECT COUNT(*) FROM DZIALY")).toInt(), 1);
    }

    // An Aiken file read by the task editor's text import in its automatic mode: the first task
    // given its author and section, the rest following it into the bank.
    TFrmBaza *importAiken(TFrmMain &main, bank::TFrData &data, ScriptedPrompter &p, const QString &file, int tasks, bool shots)
    {
        TFrmBaza *editor = main.openTaskEditor();
        if (!editor)
            return nullptr;
        editor->resize(1000, 760);
        p.answerFile(file);
        editor->ToolCzytaj->trigger();
        TFrmCzytaj *reader = TFrmCzytaj::current();
        if (!reader)
            return nullptr;
        if (shots)
            shot(reader, QStringLiteral("import-z-pliku"));
        reader->CheckAiken->setChecked(true);
        reader->CheckAutomatAiken->setChecked(true);
        reader->ButSpacje->click();
        p.answer(Yes);
        reader->ButNumery->click();
        p.answer(Yes);
        reader->ButPobierz->click();
        if (!reader->fetching())
            return nullptr;
        choose(editor->DBLookupComboBoxA, QStringLiteral("Anna Żółkiewska"));
        choose(editor->DBLookupComboBoxD, QStringLiteral("Geografia Europy"));
        if (shots)
            shot(editor, QStringLiteral("pierwsze-zadanie-z-pliku"));
        editor->ButWpiszDoBazy->click();
        const auto stored = [&] {
            return scalar(data, QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE NR_AUTORA IS NOT NULL")).toInt();
        };
        if (!QTest::qWaitFor([&] { return stored() == tasks; }, 60000) || p.texts().last() != QStringLiteral("Wszystkie zadania zostały prawidłowo wczytane do bazy danych")) {
            qWarning() << p.texts();
            return nullptr;
        }
        QPointer<TFrmCzytaj> gone(reader);
        reader->close();
        if (!QTest::qWaitFor([&] { return !gone; })) {
            qWarning("the import window did not close");
            return nullptr;
        }
        return editor;
    }

    // A list editor opened from the main menu: a new bank's list is empty, so the window offers
    // its first row, whose name cell gets the entry's name.
    static void addListEntry(QAction *menuItem, const QString &name)
    {
        bool typed = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *w = qobject_cast<TFrmEdBaz *>(tasks::openListEditorWindow());
            if (!w || !w->isVisible() || typed)
                return;
            typed = true;
            ListGrid *grid = w->DBGridBazy;
            const QModelIndex cell = grid->model()->index(std::max(0, grid->currentIndex().row()), 0);
            grid->setCurrentIndex(cell);
            typed = grid->model()->setData(cell, name, Qt::EditRole);
            w->ToolButZamknij->trigger();
        });
        poll.start(10);
        menuItem->trigger();
        QVERIFY2(typed, qPrintable(name));
    }

public:
    Q_INVOKABLE void openUrl(const QUrl &url) { m_opened << url; }

private:
    QList<QUrl> m_opened;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_shots = qEnvironmentVariable("PYTALNIK_DAY_SHOTS");
        if (!m_shots.isEmpty())
            QDir().mkpath(m_shots);
        IsolatedUser::clearSettings();
        writeSetting(setting::MyDocumentsPath, m_dir.path());  // no first-run sample bank
    }

    void wholeDay()
    {
        ScriptedPrompter p;
        const QString bankFile = m_dir.filePath(QStringLiteral("Klasa 7.FDB"));
        const QString second = m_dir.filePath(QStringLiteral("Moodle.FDB"));
        {
            bank::TFrData data{appState()};
            BackupParts parts{data, appState()};
            TFrmMain main;
            main.setDataModule(&data);
            parts.setMainWindow(&main);
            main.setParts(&parts);
            TFrmKalendarz picker;  // the program's one date picker, as the program makes it
            main.resize(900, 120);
            main.show();
            QTRY_VERIFY(main.firstShowDone() || main.endedAtStart());

            newBank(main, data, p, bankFile);
            shot(&main, QStringLiteral("nowa-baza"));

            // Thirty tasks from an Aiken file, through the editor's text import in its automatic mode.
            TFrmBaza *editor = importAiken(main, data, p, write(QStringLiteral("geografia.txt"), aikenFile()), 30, true);
            QVERIFY(editor);
            QCOMPARE(scalar(data, QStringLiteral("SELECT LIST(KLUCZ, '') FROM ZADANIA WHERE NR_AUTORA IS NOT NULL")).toString(),
                     QStringLiteral("ABCD").repeated(8).left(30));

            // One task corrected in the editor: a word of its question and its key.
            const int corrected = scalar(data, QStringLiteral("SELECT MIN(ID) FROM ZADANIA WHERE NR_AUTORA IS NOT NULL")).toInt();
            editor->PokazZadanie(corrected);
            QTextCursor c = editor->MemoT->document()->find(QStringLiteral("stolicą"));
            QVERIFY(!c.isNull());
            c.insertText(QStringLiteral("główną stolicą"));
            editor->Check[1]->click();  // B as well as A
            shot(editor, QStringLiteral("poprawione-zadanie"));
            editor->NavPost->trigger();
            QCOMPARE(scalar(data, QStringLiteral("SELECT KLUCZ FROM ZADANIA WHERE ID = %1").arg(corrected)).toString(), QStringLiteral("AB"));
            QVERIFY(rtf::plainText(scalar(data, QStringLiteral("SELECT PYTANIE FROM ZADANIA WHERE ID = %1").arg(corrected)).toByteArray())
                        .contains(QStringLiteral("główną stolicą")));
            editor->Check[1]->click();  // back to one answer: every task single-choice for the versions
            editor->NavPost->trigger();
            QCOMPARE(scalar(data, QStringLiteral("SELECT KLUCZ FROM ZADANIA WHERE ID = %1").arg(corrected)).toString(), QStringLiteral("A"));

            // The selection: tasks of the author.
            TFrmBazSel *selection = main.openSelection();
            QVERIFY(selection);
            const int authorRow = selection->DBGridA->rowOfId(1);
            QVERIFY(authorRow >= 0);
            QTest::mouseClick(selection->DBGridA->viewport(), Qt::LeftButton, {},
                              selection->DBGridA->visualRect(selection->DBGridA->model()->index(authorRow, 0)).center());
            selection->ToolButton3->click();
            QCOMPARE(data.QueryZB->recordCount(), 30);
            shot(selection, QStringLiteral("selekcja"));
            {
                QPointer<TFrmBazSel> gone(selection);
                selection->close();
                QTRY_VERIFY(!gone);
            }

            // Twenty tasks drawn at random into the current test, four versions, answers shuffled and
            // the keys balanced.
            const qsizetype shownBefore = p.texts().size();
            main.sp_btest->trigger();
            TFrmBTest *builder = TFrmBTest::current();
            QVERIFY(builder);
            builder->SpinTest->setValue(20);
            builder->SpinDodaj->setValue(20);
            builder->SpeedDodaj->click();
            QCOMPARE(builder->test().ids().size(), 20);
            builder->SpinWersji->setValue(4);
            builder->SpeedMieszaj->click();
            builder->SpeedRownaj->click();
            QVERIFY(TFrmBTest::showsDone(builder->SpeedMieszaj));
            QVERIFY(TFrmBTest::showsDone(builder->SpeedRownaj));
            QCOMPARE(builder->Slupek.size(), 4);
            shot(builder, QStringLiteral("biezacy-test"));
            // The imported tasks keep their answer order (it is not carried over from task to task), so
            // the balance may fall short and say by how many tasks.
            const QStringList said = p.texts().mid(shownBefore);
            QVERIFY2(said.isEmpty() || (said.size() == 1 && said[0].startsWith(QStringLiteral("Zabrakło"))), qPrintable(said.join(" | ")));

            // The documents: a print schema chosen in its window, then one RTF document per version,
            // the teacher's copy and the key files; LibreOffice reads every document.
            builder->SpeedSchemat->click();
            print::TFrmSchemat *schema = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *s = qobject_cast<print::TFrmSchemat *>(w); s && s->isVisible())
                    schema = s;
            QVERIFY(schema);
            shot(schema, QStringLiteral("schemat-wydruku"));
            const QString testFile = m_dir.filePath(QStringLiteral("Geografia.Schemat_testu"));
            p.answerFile(testFile);
            QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");  // no word processor here
            builder->SpeedPliki->click();
            QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
            QCOMPARE(p.texts().last(), QStringLiteral("Pliki testu zapisane"));
            QVERIFY(QFile::exists(testFile));
            const QDir rtfFolder(m_dir.filePath(QStringLiteral("RTF")));
            QStringList documents;
            for (int v = 1; v <= 4; ++v)
                documents << rtfFolder.filePath(QStringLiteral("Geografia_%1.RTF").arg(v));
            documents << rtfFolder.filePath(QStringLiteral("Geografia_AUTOR_PTK.RTF"));
            QProcess soffice;
            soffice.start(QStringLiteral("soffice"), QStringList{QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                                                  QStringLiteral("pdf"), QStringLiteral("--outdir"), rtfFolder.path()}
                                                         + documents);
            QVERIFY(soffice.waitForFinished(240000));
            for (const QString &doc : std::as_const(documents)) {
                const QString pdf = doc.chopped(4) + QStringLiteral(".pdf");
                QProcess text;
                text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
                QVERIFY2(text.waitForFinished(60000) && text.exitCode() == 0, qPrintable(pdf));
                const QString words = QString::fromUtf8(text.readAllStandardOutput());
                QVERIFY2(words.count(QStringLiteral("stolicą")) == 20, qPrintable(pdf + QStringLiteral("\n") + words.left(400)));
                QVERIFY(words.contains(QStringLiteral("Bratysława")) || words.contains(QStringLiteral("Wilno"))
                        || words.contains(QStringLiteral("Praga")));
                QProcess info;
                info.start(QStringLiteral("pdfinfo"), {pdf});
                QVERIFY(info.waitForFinished(60000));
                QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]"))),
                         qPrintable(pdf));
            }
            if (!m_shots.isEmpty()) {  // the first page of version 1 as LibreOffice prints it
                QProcess page;
                page.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), documents.first().chopped(4) + QStringLiteral(".pdf"),
                           QStringLiteral("%1/%2-wersja-1").arg(m_shots).arg(++m_step, 2, 10, QChar(u'0'))});
                QVERIFY(page.waitForFinished(60000));
            }

            // The test's statistics read back: every drawn task gets its history row and its averages.
            QByteArray stats = "Nr;Łatwość;Moc;Opuszczenia;Identyfikator;Uwagi\r\n";
            const QList<int> drawn = builder->test().ids();
            for (int i = 0; i < drawn.size(); ++i)
                stats += QStringLiteral("%1;%2;0.3;2;*%3;\r\n").arg(i + 1).arg(40 + i).arg(drawn[i]).toUtf8();
            p.answerFile(write(QStringLiteral("wyniki.csv"), stats));
            p.answerInput(QStringLiteral("K"));
            {
                histtest::ModalDriver d;  // answers the import's own windows, and only them
                d.on<TFrmKalendarz>([](TFrmKalendarz *k) {
                    k->Edit1->setText(QStringLiteral("2026-12-11"));
                    k->ButtonOK->click();
                });
                d.on<TFormsepa>([](TFormsepa *s) { s->ButtonWybierz->click(); });
                d.on<TFrmAddHist>([](TFrmAddHist *h) { h->ButtonWszystkie->click(); });
                editor->ToolStatystyka->trigger();
                QVERIFY2(d.unexpected.isEmpty(), qPrintable(d.unexpected.join(", ")));
            }
            QCOMPARE(p.texts().last(), QStringLiteral("Wczytano dane statystyczne 20 zadań."));
            QCOMPARE(scalar(data, QStringLiteral("SELECT COUNT(*) FROM HISTORIA")).toInt(), 20);
            editor->PokazZadanie(drawn.first());
            QCOMPARE(editor->LabelIle->text(), QStringLiteral("1"));
            shot(editor, QStringLiteral("historia-zadania"));

            // The test for Moodle: the Aiken file of its twenty tasks.
            const QString exported = m_dir.filePath(QStringLiteral("test-moodle.txt"));
            p.answer(Yes);  // the versions' shuffled answers give way to the bank's order
            p.answerFile(exported);
            p.answer(No);  // not sorted
            builder->EksportAiken->trigger();
            QCOMPARE(p.texts().last(), QStringLiteral("Plik zapisany"));
            QFile aiken(exported);
            QVERIFY(aiken.open(QIODevice::ReadOnly));
            const QByteArray exportedBytes = aiken.readAll();
            QVERIFY(exportedBytes.startsWith("\xEF\xBB\xBF"));
            QCOMPARE(exportedBytes.count("\r\nANSWER: "), 20);

            // A backup from the menu, and the bank restored from it under a new name.
            builder->test().setTestZapisany(true);
            const QString backup = m_dir.filePath(QStringLiteral("Klasa 7.FBK"));
            p.answerFile(bankFile);
            p.answerFile(backup);
            main.Wykonajkopibazy1->trigger();
            QCOMPARE(p.texts().last(), QStringLiteral("Backup zapisano:\n") + backup);
            const QString restored = m_dir.filePath(QStringLiteral("Klasa 7 z kopii.FDB"));
            p.answerFile(backup);
            p.answerFile(restored);
            main.OdtwrzbackupBazyTestu1->trigger();
            QVERIFY2(p.texts().last().startsWith(QStringLiteral("Baza Pytalnik została utworzona:\n") + restored),
                     qPrintable(p.texts().last()));
            {
                bank::BankSession session;
                bank::TFrData copy(session);
                copy.database().connect(restored, session);
                QCOMPARE(scalar(copy, QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE NR_AUTORA IS NOT NULL")).toInt(), 30);
                QCOMPARE(scalar(copy, QStringLiteral("SELECT COUNT(*) FROM HISTORIA")).toInt(), 20);
            }

            // The exported test read into a second bank: the same twenty questions.
            newBank(main, data, p, second);
            QVERIFY(importAiken(main, data, p, exported, 20, false));
            QCOMPARE(scalar(data, QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE NR_AUTORA IS NOT NULL")).toInt(), 20);
            shot(main.openTaskEditor(), QStringLiteral("druga-baza"));

            // The end of the day: the program closes, the banks are let go.
            p.answer(Yes);
            main.cmKoniec->trigger();
            QVERIFY(p.texts().contains(QStringLiteral("Zakończyć pracę programu?")));
            QVERIFY(!main.isVisible());
        }  // the program's data module goes with the program, and its attachment with it
        bank::BankSession session;
        bank::TFrData check(session);
        check.database().connect(bankFile, session);
        QCOMPARE(scalar(check, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0")).toInt(), 1);
        check.database().disconnect();
        check.database().connect(second, session);
        QCOMPARE(scalar(check, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0")).toInt(), 1);
    }
};

// Under a real X server: Xvfb is started for the test when no display is given.
int main(int argc, char **argv)
{
    IsolatedUser isolated;
    QProcess xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
        if (!xvfb.waitForStarted(10000) || !xvfb.waitForReadyRead(10000))
            qFatal("Xvfb did not start");
        qputenv("DISPLAY", ":" + xvfb.readLine().trimmed());
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int rc;
    {
        QApplication app(argc, argv);
        if (!isolated.inUse())
            qFatal("settings are not isolated");
        TstTeacherDay t;
        rc = QTest::qExec(&t, argc, argv);
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return rc;
}

#include "tst_teacher_day.moc"
