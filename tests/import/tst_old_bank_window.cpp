// The desktop conversion of an old-format bank from the main window: the question, the dialogs,
// the new bank opened, and every way of ending without one giving back the bank open before,
// unchanged; the hidden item that writes the RAW files beside the program.
#include "../app/IsolatedUser.h"
#include "OldBankFixture.h"
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/FMain.h"
#include "app/Settings.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "import/OldBankImport.h"
#include "import/statstop.h"
#include "platform/Prompter.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>

using namespace pyt;

namespace {

// Answers false to both host questions for the banks that makeBank creates.
struct QuietHost : bank::BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// Common start of every refusal; each row of refusesDamagedOldBanks_data appends the table name
// and the reason.
const QString kProblem = QStringLiteral("Wystąpił problem. Baza nie może być zaimportowana.\nTabela: ");

}

class TstOldBankWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{testsupport::fastTempTemplate(QStringLiteral("pyt-oldwin"))};

    // data is declared before w, so it is constructed first and is alive when w is given its
    // address. The constructor sets CurrentBankName before show(), so the window opens that bank,
    // then waits until its first show has finished.
    struct Window {
        bank::TFrData data{appState()};
        TFrmMain w;
        explicit Window(const QString &bank)
        {
            appState().CurrentBankName = bank;
            w.setDataModule(&data);
            w.show();
            QTRY_VERIFY(w.firstShowDone());
        }
        int tasks() { return bank::IleZadanWBazie(data.database()); }
    };

    // A new bank with its first task and task 7.
    QString makeBank(const QString &name)
    {
        bank::BankSession s;
        bank::TFrData d(s);
        QuietHost host;
        ScriptedPrompter p;
        const QString path = m_dir.filePath(name);
        // An empty path is returned when the bank cannot be created.
        if (!bank::createNewBank(d.database(), s, host, path))
            return {};
        // Task 7 is added beside the first task of the new bank, so tasks() gives 2 and the tests
        // can tell this bank from the converted one.
        d.database().execute(QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, PRZEST_WAR, WAGA) VALUES (7, 1, 1, 1, 0, 1)"));
        d.database().commit();
        d.database().disconnect();
        return path;
    }

    // The folder is emptied first, so each test starts from the fixture alone. The returned path
    // is the marker that write gives back.
    QString oldBank(const QString &name)
    {
        const QString folder = m_dir.filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return oldtest::Bank().write(folder);
    }

    // Only the first message shown is checked, so the question must come before any other message
    // of the run.
    static void assertQuestion(const ScriptedPrompter &p)
    {
        QVERIFY(!p.shown.isEmpty());
        const Message &m = p.shown.first();
        QCOMPARE(m.text, QStringLiteral("Ta wersja programu może otworzyć Pytalnik starego typu dopiero po zamknięciu bieżącego Pytalnik  "
                                        "a następnie utworzeniu nowego i zaimportowaniu do niego zawartości starych tabel.\n"
                                        "Kontynuować i wykonać konwersję?"));
        QCOMPARE(m.caption, QStringLiteral("PytalnikMini4"));
        QCOMPARE(m.icon, Icon::Warning);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        IsolatedUser::clearSettings();
    }

    void init()
    {
        IsolatedUser::clearSettings();
        // Backup is off, so a conversion that closes the open bank makes no backup copy in m_dir
        // that the file listings of the tests would see.
        writeSetting(setting::Backup, QStringLiteral("False"));
        writeSetting(setting::MyDocumentsPath, m_dir.path());
        // AppState is reset to its defaults, so a bank name left over from an earlier test cannot
        // leak into this one.
        appState() = AppState{};
    }

    // The ".ptx" marker opened from the menu (tables named in any case): the question, the save
    // dialog proposing the marker's name, the closing message, and the new bank open in place of
    // the open one, which was the file chosen.
    void convertsAndOpensTheNewBank()
    {
        const QString bank = makeBank(QStringLiteral("Stary.FDB"));
        const QString marker = oldBank(QStringLiteral("stary"));
        // The marker and ZADANIA.DB are renamed to lower case, so the import must find the marker
        // and its tables whatever their case.
        const QString lower = QFileInfo(marker).dir().filePath(QStringLiteral("stary.ptx"));
        QVERIFY(QFile::rename(marker, lower));
        QVERIFY(QFile::rename(QFileInfo(marker).dir().filePath(QStringLiteral("ZADANIA.DB")),
                              QFileInfo(marker).dir().filePath(QStringLiteral("zadania.db"))));
        ScriptedPrompter p;
        Window win(bank);
        QCOMPARE(win.tasks(), 2);
        // The answers are queued in the order the run asks for them: the open dialog, the
        // question, then the save dialog. The save dialog gets the path of the bank that is open
        // at that moment.
        p.answerFile(lower);   // the open dialog
        p.answer(Yes);         // the question
        p.answerFile(bank);    // the save dialog: the open bank itself
        // The progress window while the tables are copied: modal, no stop button.
        QString title, label;
        // Both flags start opposite to what the test expects, so a progress window that never
        // appears fails the checks below.
        bool modal = false, stopOffered = true;
        QTimer watch;
        // A zero-interval timer fires whenever the event loop runs inside the triggered action.
        // The values are taken once, from the first visible TFormstop, because label is no longer
        // empty after that.
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *bar = win.w.findChild<TFormstop *>();
            if (!bar || !bar->isVisible() || !label.isEmpty())
                return;
            title = bar->windowTitle();
            label = bar->Label1->text();
            modal = bar->windowModality() == Qt::ApplicationModal;
            stopOffered = bar->Button1->isVisible();
            if (const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR"); !shots.isEmpty())
                bar->grab().save(shots + QStringLiteral("/old-bank-progress.png"));
        });
        watch.start(0);
        // The trigger runs the whole conversion before it returns, so the timer can be stopped
        // right after it.
        win.w.cmOtwrz->trigger();
        watch.stop();
        QCOMPARE(label, QStringLiteral("Kopiowanie danych. Proszę czekać."));
        QCOMPARE(title, QStringLiteral("PytalnikMini4"));
        QVERIFY(modal);
        QVERIFY(!stopOffered);
        // The progress window has been destroyed by the end of the run, not just hidden.
        QVERIFY(!win.w.findChild<TFormstop *>());
        assertQuestion(p);
        QCOMPARE(p.dialogs.size(), 2);
        const FileDialog &save = p.dialogs[1];
        QCOMPARE(save.caption, QStringLiteral("Utwórz nowy Pytalnik do importu danych"));
        // The proposed name comes from the marker "stary.ptx", keeping its case, with the FDB
        // suffix.
        QCOMPARE(save.fileName, QStringLiteral("stary.FDB"));
        QCOMPARE(save.defaultSuffix, QStringLiteral("FDB"));
        QVERIFY(save.confirmOverwrite);
        QCOMPARE(save.folder, QFileInfo(bank).absolutePath());
        QCOMPARE(p.texts().last(), QStringLiteral("Bazy Pytalnik zostały zaimportowane\nPominięto wpisów bez zadania: 1"));
        // The converted bank took the path of the bank open before. Its three tasks and highest ID
        // of 9 come from the old fixture, matching the three ZADANIA rows that the CLI import
        // reports, and not from the 2 tasks with IDs up to 7 of the replaced bank.
        QCOMPARE(appState().CurrentBankName, bank);
        QCOMPARE(win.w.windowTitle(), bank);
        QVERIFY(win.data.QueryZB->isOpen());
        QCOMPARE(win.tasks(), 3);
        QCOMPARE(win.data.database().scalar(QStringLiteral("select max(ID) from ZADANIA")).toInt(), 9);
    }

    // Declining, cancelling and a window that will not close: the bank open before stays open.
    void endsWithoutANewBank_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("dialogs");
        // The count of file dialogs shows where each ending stops. Declining stops before any
        // dialog. "no file" stops after the open dialog, "no target" after both. A window that
        // refuses to close stops before the open dialog as well.
        QTest::newRow("question declined") << "decline" << QStringList{} << 0;
        QTest::newRow("no old bank chosen") << "no file" << QStringList{QStringLiteral("Nie wybrano Pytalnik do zaimportowania")} << 1;
        QTest::newRow("save dialog cancelled") << "no target" << QStringList{} << 2;
        QTest::newRow("a window refuses to close") << "refuse" << QStringList{} << 0;
    }

    void endsWithoutANewBank()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, messages);
        QFETCH(int, dialogs);
        const QString bank = makeBank(QStringLiteral("Biezacy.FDB"));
        const QString marker = oldBank(QStringLiteral("anuluj"));
        ScriptedPrompter p;
        Window win(bank);
        QWidget stubborn;
        // The filter ignores each close event and consumes it, so the registered window stays open
        // and the main window cannot close everything it registered.
        struct Refuser : QObject {
            bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::Close ? (e->ignore(), true) : false; }
        } refuser;
        if (how == QLatin1String("refuse")) {
            stubborn.installEventFilter(&refuser);
            stubborn.show();
            win.w.registerWindow(&stubborn);
        }
        p.answer(how == QLatin1String("decline") ? No : Yes);
        p.answerFile(how == QLatin1String("no file") ? QString() : marker);
        // A second, empty file answer cancels the save dialog; only the "no target" row reaches
        // it.
        p.answerFile(QString());
        // The conversion starts from its menu item here, while convertsAndOpensTheNewBank reaches
        // it through the open command with a ".ptx" file.
        win.w.ImportujPytalnikstarejwersji1->trigger();
        assertQuestion(p);
        // The first message is the question, checked by assertQuestion, so only the messages after
        // it are compared.
        QCOMPARE(p.texts().mid(1), messages);
        QCOMPARE(p.dialogs.size(), dialogs);
        if (dialogs > 0)
            QCOMPARE(p.dialogs[0].caption, QStringLiteral("Otwórz Pytalnik"));
        QCOMPARE(appState().CurrentBankName, bank);
        QCOMPARE(win.w.windowTitle(), bank);
        QVERIFY(win.data.QueryZB->isOpen());
        // Still 2 tasks: the bank open before was neither replaced nor changed.
        QCOMPARE(win.tasks(), 2);
        stubborn.removeEventFilter(&refuser);
    }

    // A damaged old bank: its message, no new file, the bank open before open again, unchanged.
    void refusesDamagedOldBanks_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("HISTORIA.DB missing") << "no history" << kProblem + QStringLiteral("HISTORIA\nBrak pliku tabeli.");
        QTest::newRow("ZADANIA.DB cut inside a block") << "cut db" << kProblem + QStringLiteral("ZADANIA\nPlik tabeli jest uszkodzony.");
        QTest::newRow("ZADANIA.MB cut") << "cut mb" << kProblem + QStringLiteral("ZADANIA\nPlik tabeli jest uszkodzony.");
        QTest::newRow("memo pointer past the end of ZADANIA.MB") << "pointer" << kProblem + QStringLiteral("ZADANIA\nPlik tabeli jest uszkodzony.");
        QTest::newRow("TEMATY in code page 437") << "437" << kProblem + QStringLiteral("TEMATY\nNieobsługiwana strona kodowa tabeli: 437");
    }

    void refusesDamagedOldBanks()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const QString bank = makeBank(QStringLiteral("Poprzedni.FDB"));
        const QString marker = oldBank(QStringLiteral("zly"));
        const QDir old = QFileInfo(marker).dir();
        const QString zadania = old.filePath(QStringLiteral("ZADANIA.DB"));
        if (damage == QLatin1String("no history")) {
            QVERIFY(QFile::remove(old.filePath(QStringLiteral("HISTORIA.DB"))));
        } else if (damage == QLatin1String("cut db")) {
            QFile f(zadania);
            // Cutting the last 100 bytes of ZADANIA.DB leaves the file ending partway through a
            // block.
            QVERIFY(f.resize(f.size() - 100));
        } else if (damage == QLatin1String("cut mb")) {
            QFile f(old.filePath(QStringLiteral("ZADANIA.MB")));
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == QLatin1String("pointer")) {
            // The first task's question: ID (4 bytes), then the memo field of 40 bytes whose last
            // 10 hold the offset into the ".MB" file.
            QFile f(zadania);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray db = f.readAll();
            // header is the little-endian 16-bit value at offset 2 of the table file.
            const int header = qFromLittleEndian<quint16>(db.constData() + 2);
            // The 4 + 30 steps over the ID and the first 30 bytes of the memo field, so the write
            // lands at the start of the memo's last 10 bytes, as the comment above describes.
            qToLittleEndian<quint32>(0x7FFFF03Fu, db.data() + header + 6 + 4 + 30);
            f.seek(0);
            f.write(db);
        } else {
            oldtest::Bank b;
            // The code-page lambda returns 437 for every table, but only TEMATY is written again,
            // so it is the one table the import refuses.
            b.codePage = [](const QString &) { return 437; };
            oldbank::write(old.path(), b.table(QStringLiteral("TEMATY")));
        }
        ScriptedPrompter p;
        Window win(bank);
        const QString target = m_dir.filePath(QStringLiteral("Nowy.FDB"));
        p.answer(Yes);
        p.answerFile(target);
        // ConvertOldBank is given the marker directly, so no open dialog is shown. The queued
        // answers cover only the question and the target.
        win.w.ConvertOldBank(marker);
        QCOMPARE(p.texts().mid(1), QStringList{message});
        QCOMPARE(p.shown.last().caption, QStringLiteral("PytalnikMini4"));
        // Neither the target nor any file with "import" in its name is left in m_dir, so a refused
        // conversion leaves no partial bank and no working file.
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(m_dir.path()).entryList(QStringList{QStringLiteral("*import*")}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(appState().CurrentBankName, bank);
        QVERIFY(win.data.QueryZB->isOpen());
        QCOMPARE(win.tasks(), 2);
    }

    // "Wykonaj pliki RAW do redystrybucji" writes both files beside the program; a folder that
    // cannot be written gives the system's words.
    void writesRawFilesBesideTheProgram()
    {
        const QString bank = makeBank(QStringLiteral("Raw.FDB"));
        const QString folder = m_dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(folder));
        ScriptedPrompter p;
        Window win(bank);
        qputenv("PYTALNIK_BIN_DIR", QFile::encodeName(folder));
        win.w.WykonajplikiRAWdoredystrybucji1->trigger();
        // Exactly these two files are written, and nothing else is put beside the program.
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"SCHEMAT.RAW", "TYPY.RAW"}));
        // The sizes must equal those of the files in binDir, the RAW files that makeBank built
        // this bank from.
        QCOMPARE(QFileInfo(folder + QStringLiteral("/TYPY.RAW")).size(), QFileInfo(testsupport::binDir() + QStringLiteral("/TYPY.RAW")).size());
        QCOMPARE(QFileInfo(folder + QStringLiteral("/SCHEMAT.RAW")).size(), QFileInfo(testsupport::binDir() + QStringLiteral("/SCHEMAT.RAW")).size());

        // Neither folder on this path exists, so writing there fails.
        qputenv("PYTALNIK_BIN_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("brak/folderu"))));
        const int before = int(p.shown.size());
        win.w.WykonajplikiRAWdoredystrybucji1->trigger();
        // The failure gives exactly one message, with the error icon.
        QCOMPARE(p.shown.size(), before + 1);
        QCOMPARE(p.shown.last().icon, Icon::Error);
        // The message starts with the full path of SCHEMAT.RAW and a line break, so that file is
        // the one reported; the system's own text follows.
        QVERIFY2(p.shown.last().text.startsWith(m_dir.filePath(QStringLiteral("brak/folderu/SCHEMAT.RAW")) + QLatin1Char('\n')),
                 qPrintable(p.shown.last().text));
        // The variable is restored so tests that run later find the program folder again.
        qputenv("PYTALNIK_BIN_DIR", QFile::encodeName(testsupport::binDir()));
    }
};

PYT_ISOLATED_TEST_MAIN(QApplication, TstOldBankWindow)
#include "tst_old_bank_window.moc"
