// The update window and the check behind it, offscreen, against a server started here: the offer,
// its buttons, the messages of a check, and every outcome of a package download.
#include "TestHttpServer.h"
#include "maintenance/FUpdate.h"
#include "maintenance/UpdateCheck.h"
#include "maintenance/UpdateHost.h"
#include "platform/Downloader.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace pyt;
using namespace pyt::maintenance;
using testsupport::TestHttpServer;

namespace {

// Path of the information file on the local server; initTestCase points the update check at it.
const QString kInfo = QStringLiteral("/Svinfo/PTMini43Update.txt");
const QString kSetup = QStringLiteral("/pobierz/Pytalnik-4.3.1.0.exe");
// A 300 KiB package, well above the 4000-byte minimum that verifyPackage requires.
const QByteArray kPackage = testsupport::packageBytes(300 * 1024, 3);

// Records what the check asks of the program: toggles of the automatic check, the pending
// installer path and requests to close. The installed program version is fixed at 4.3.0.0.
struct FakeHost : UpdateHost {
    QString engine;
    bool automatic = true;
    int toggles = 0, closes = 0;
    // A non-empty start value, so the tests can tell that a failed download set the pending path
    // to an empty string rather than never touching it.
    QString pending = QStringLiteral("(nie ustawiono)");
    QString programVersion() override { return QStringLiteral("4.3.0.0"); }
    QString engineVersion() override { return engine; }
    bool automaticCheck() override { return automatic; }
    // Flips the flag that automaticCheck() reports; offSwitch reads the button caption back from
    // it.
    void toggleAutomaticCheck() override { automatic = !automatic, ++toggles; }
    void setPendingInstaller(const QString &path) override { pending = path; }
    void closeProgram() override { ++closes; }
};

// Both offers point at the same URL and package. The program MD5 is written in upper case and the
// server's in lower case, so both cases must pass verification.
QStringList infoLines(const QString &version, const QByteArray &package, const QString &url)
{
    return {QStringLiteral("; aktualizacje Pytalnika"), QStringLiteral("PTKWersja=") + version,
            QStringLiteral("PTK_MD5=") + testsupport::md5Hex(package).toUpper(), QStringLiteral("PTKURL=") + url,
            QStringLiteral("FirebirdWersja=3.0.12"), QStringLiteral("FB_MD5=") + testsupport::md5Hex(package),
            QStringLiteral("FBURL=") + url};
}

}

class TstUpdateWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QWidget m_main;  // stands for the main window: the update window goes below it
    std::unique_ptr<TestHttpServer> m_server;

    // The information file offers version for the program and 3.0.12 for the server, with digests
    // of package and a download URL on this server.
    void serveInfo(const QString &version, const QByteArray &package = kPackage)
    {
        m_server->route(kInfo, {200, testsupport::infoFile(infoLines(version, package, m_server->url(kSetup)))});
    }

    // A check run until its poll has finished.
    void runCheck(UpdateCheck &check, CheckMode mode)
    {
        // The spy exists before the check starts, so an idle emitted by the start is not lost.
        QSignalSpy idle(&check, &UpdateCheck::idle);
        check.StartUpdateCheck(mode);
        QVERIFY(idle.wait(10000));
    }

    // The download folder set in initTestCase. Hidden files are listed too, so no leftover escapes
    // the emptiness checks.
    QStringList downloads() const { return QDir(m_dir.filePath(QStringLiteral("dane"))).entryList(QDir::Files | QDir::Hidden); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QApplication::setApplicationName(QStringLiteral("Pytalnik Mini 4"));
        // Downloads land in "dane" inside the temporary folder; the package tests look for files
        // there.
        SettingsStore::write(QStringLiteral("MyDocumentsPath"), m_dir.filePath(QStringLiteral("dane")));
        // Short timeouts, so a server that never answers fails well within the 10-second waits.
        Downloader::setTimeouts(1500, 1500);
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->listening());
        setUpdateInfoUrl(m_server->url(kInfo));
        // A known main-window frame, so offerWindow can check that the update window sits right
        // below it.
        m_main.setGeometry(30, 40, 600, 50);
        m_main.show();
    }

    void init()
    {
        // Clears the remembered versions, so a "not this version" stored by one test cannot
        // suppress the next test's automatic offer.
        SettingsStore::remove(VersionMsgSetting);
        SettingsStore::remove(FBVersionMsgSetting);
        // Tests replace these routes; each test starts again from a newer program and a good
        // package.
        serveInfo(QStringLiteral("4.3.1.0"));
        m_server->route(kSetup, {200, kPackage});
    }

    void offerWindow_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("remembered");  // the setting ButtonNieOTejWersji writes
        QTest::newRow("program") << "" << 0 << "Dostępna jest nowa wersja programu: 4.3.1.0\nPosiadasz wersję: 4.3.0.0"
                                 << VersionMsgSetting;
        QTest::newRow("server") << "3.0.11" << 1 << "Dostępna jest nowa wersja serwera Firebird: 3.0.12\nPosiadasz wersję: 3.0.11"
                                << FBVersionMsgSetting;
    }
    void offerWindow()
    {
        QFETCH(QString, engine);
        QFETCH(int, tag);
        QFETCH(QString, text);
        QFETCH(QString, remembered);
        if (tag == 1)
            serveInfo(QStringLiteral("4.3.0.0"));
        ScriptedPrompter p;
        FakeHost host;
        host.engine = engine;
        UpdateCheck check(host, &m_main);
        runCheck(check, CheckMode::Manual);
        TFormUpdate *w = check.FormUpdate();
        // The window is shown modeless, and p.texts() stays empty: an offer comes as a window, not
        // as a message.
        QVERIFY(w && w->isVisible() && !w->isModal());
        QCOMPARE(p.texts(), QStringList{});
        QCOMPARE(w->tag(), tag);
        QCOMPARE(w->windowTitle(), QStringLiteral("Aktualizacje programu"));
        QCOMPARE(w->Label1->text(), text);
        QVERIFY(w->Label1->wordWrap());
        QCOMPARE(w->Label1->font().pixelSize(), 13);
        QCOMPARE(w->Label2->text(), QStringLiteral("Pytalnik Mini 4"));
        QVERIFY(!w->ProgressBar1->isVisible());
        QCOMPARE(w->ProgressBar1->maximum(), 10000);
        const QList<QPair<QPushButton *, QString>> buttons{
            {w->ButtonAutoUpdate, "Pobierz i zainstaluj aktualizację"},
            {w->ButtonWWW, "Pokaż stronę internetową  programu"},
            {w->ButtonNieOTejWersji, "Nie przypominaj mi więcej o tej wersji"},
            {w->ButtonOffAU, "Wyłącz opcję automatycznego powiadamiania o aktualizacjach"},
            {w->ButtonClose, "Zamknij to okno"}};
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i].first->text(), buttons[i].second);
            QVERIFY(buttons[i].first->isVisible() && buttons[i].first->isEnabled());
            QVERIFY2(buttons[i].first->width() >= buttons[i].first->sizeHint().width(), "caption clipped");
            if (i > 0)
                QCOMPARE(buttons[i].first->y(), buttons[i - 1].first->geometry().bottom() + 1 + 2);
        }
        QVERIFY(w->ButtonAutoUpdate->y() > w->Label1->geometry().bottom());
        // Placed at the left edge, directly below the main window's frame: its frame top plus its
        // frame height.
        QCOMPARE(w->pos(), QPoint(0, m_main.frameGeometry().top() + m_main.frameGeometry().height()));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // While an offer is pending the check holds the fetched information; twoManualChecks looks
        // into it.
        QVERIFY(check.WersjaNowa().has_value());

        // Not reminded of this version: stored, and the window stays.
        w->ButtonNieOTejWersji->click();
        QCOMPARE(SettingsStore::read(remembered), tag ? QStringLiteral("3.0.12") : QStringLiteral("4.3.1.0"));
        QVERIFY(w->isVisible());
        w->ButtonClose->click();
        // Closing the window also drops the held information.
        QVERIFY(!check.FormUpdate());
        QVERIFY(!check.WersjaNowa().has_value());

        // The next automatic check offers nothing, a manual one the same offer.
        runCheck(check, CheckMode::Automatic);
        QVERIFY(!check.FormUpdate());
        QCOMPARE(p.texts(), QStringList{});
        runCheck(check, CheckMode::Manual);
        QVERIFY(check.FormUpdate());
        QCOMPARE(check.FormUpdate()->Label1->text(), text);
    }

    // ButtonOffAU runs the menu command and takes its caption from the tick.
    void offSwitch()
    {
        FakeHost host;
        UpdateCheck check(host, &m_main);
        runCheck(check, CheckMode::Automatic);
        TFormUpdate *w = check.FormUpdate();
        QVERIFY(w);
        QCOMPARE(w->ButtonOffAU->text(), QStringLiteral("Wyłącz opcję automatycznego powiadamiania o aktualizacjach"));
        w->ButtonOffAU->click();
        QCOMPARE(host.toggles, 1);
        // The caption follows the host's flag after each toggle and flips back on the second
        // click.
        QCOMPARE(w->ButtonOffAU->text(), QStringLiteral("Włącz opcję automatycznego powiadamiania o aktualizacjach"));
        w->ButtonOffAU->click();
        QCOMPARE(host.toggles, 2);
        QCOMPARE(w->ButtonOffAU->text(), QStringLiteral("Wyłącz opcję automatycznego powiadamiania o aktualizacjach"));
    }

    // Two manual checks, the window closed in between: the second offer comes from a new list.
    void twoManualChecks()
    {
        ScriptedPrompter p;
        FakeHost host;
        UpdateCheck check(host, &m_main);
        runCheck(check, CheckMode::Manual);
        QVERIFY(check.FormUpdate());
        QVERIFY(check.WersjaNowa()->contains(QStringLiteral("PTKWersja=4.3.1.0")));
        // A check while the window is open brings it forward and asks the server nothing.
        const int asked = m_server->requests(kInfo);
        check.StartUpdateCheck(CheckMode::Manual);
        QCOMPARE(m_server->requests(kInfo), asked);
        check.FormUpdate()->close();
        serveInfo(QStringLiteral("4.3.2.0"));
        runCheck(check, CheckMode::Manual);
        QVERIFY(check.FormUpdate());
        QCOMPARE(check.FormUpdate()->Label1->text(), QStringLiteral("Dostępna jest nowa wersja programu: 4.3.2.0\nPosiadasz wersję: 4.3.0.0"));
        // The held information was replaced by the newly fetched file, not merged with the old
        // one.
        QVERIFY(!check.WersjaNowa()->contains(QStringLiteral("PTKWersja=4.3.1.0")));
        QCOMPARE(p.texts(), QStringList{});
    }

    void messages_data()
    {
        QTest::addColumn<TestHttpServer::Route>("route");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("texts");
        // The program version equals the installed one and the URL is empty, so nothing is
        // offered.
        const QByteArray current = testsupport::infoFile(infoLines(QStringLiteral("4.3.0.0"), kPackage, {}));
        const int M = int(CheckMode::Manual), A = int(CheckMode::Automatic);
        QTest::newRow("up to date, manual") << TestHttpServer::Route{200, current} << M << QStringList{updmsg::UpToDate};
        QTest::newRow("up to date, automatic") << TestHttpServer::Route{200, current} << A << QStringList{};
        // A 404 is a failure even with a long body, so the status is checked and not just the
        // size.
        QTest::newRow("404, manual") << TestHttpServer::Route{404, QByteArray(5000, 'x')} << M << QStringList{updmsg::InfoFailed};
        QTest::newRow("404, automatic") << TestHttpServer::Route{404, QByteArray(5000, 'x')} << A << QStringList{};
        QTest::newRow("no answer, manual") << TestHttpServer::Route{200, {}, -1, true} << M << QStringList{updmsg::InfoFailed};
        // An empty body with status 200 still counts as failed information, not as "up to date".
        QTest::newRow("empty file, manual") << TestHttpServer::Route{200, {}} << M << QStringList{updmsg::InfoFailed};
    }
    void messages()
    {
        QFETCH(TestHttpServer::Route, route);
        QFETCH(int, mode);
        QFETCH(QStringList, texts);
        m_server->route(kInfo, route);
        ScriptedPrompter p;
        FakeHost host;
        UpdateCheck check(host, &m_main);
        runCheck(check, CheckMode(mode));
        QCOMPARE(p.texts(), texts);
        // Whatever the outcome, the check ends without a window, without held information and not
        // busy.
        QVERIFY(!check.FormUpdate());
        QVERIFY(!check.WersjaNowa().has_value());
        QVERIFY(!check.busy());
    }

    // The user asks while the automatic check at start-up still waits: its outcome is shown.
    void manualDuringAutomatic()
    {
        m_server->route(kInfo, {404, "nie ma"});
        ScriptedPrompter p;
        FakeHost host;
        UpdateCheck check(host, &m_main);
        QSignalSpy idle(&check, &UpdateCheck::idle);
        const int before = m_server->requests(kInfo);
        // Both starts happen before any answer arrives. Only one request reaches the server, and
        // the manual mode decides that the failure is shown.
        check.StartUpdateCheck(CheckMode::Automatic);
        check.StartUpdateCheck(CheckMode::Manual);
        QVERIFY(idle.wait(10000));
        QCOMPARE(p.texts(), QStringList{updmsg::InfoFailed});
        QCOMPARE(m_server->requests(kInfo), before + 1);
    }

    void packages_data()
    {
        QTest::addColumn<TestHttpServer::Route>("route");
        QTest::addColumn<QString>("message");  // empty: the package is ready
        QByteArray flipped = kPackage;
        // Same size, one bit changed at byte 1000, so only the digest can catch it.
        flipped[1000] = char(flipped[1000] ^ 0x80);
        QTest::newRow("good") << TestHttpServer::Route{200, kPackage} << QString();
        QTest::newRow("one byte flipped") << TestHttpServer::Route{200, flipped} << updmsg::ChecksumFailed;
        // Half the package, still far above 4000 bytes, ends in PackageFailed rather than
        // ChecksumFailed.
        QTest::newRow("cut at half") << TestHttpServer::Route{200, kPackage, kPackage.size() / 2} << updmsg::PackageFailed;
        // A 5000-byte error page passes the size limit yet fails as a package, so the status
        // counts here too.
        QTest::newRow("404 with a page") << TestHttpServer::Route{404, QByteArray(5000, 'x')} << updmsg::PackageFailed;
        QTest::newRow("never answering") << TestHttpServer::Route{200, {}, -1, true} << updmsg::PackageFailed;
    }
    void packages()
    {
        QFETCH(TestHttpServer::Route, route);
        QFETCH(QString, message);
        m_server->route(kSetup, route);
        ScriptedPrompter p;
        FakeHost host;
        UpdateCheck check(host, &m_main);
        runCheck(check, CheckMode::Automatic);
        // A guarded pointer, so the window's deletion after the transfer can be checked.
        QPointer<TFormUpdate> w = check.FormUpdate();
        QVERIFY(w);
        QSignalSpy idle(&check, &UpdateCheck::idle);
        w->ButtonAutoUpdate->click();
        QVERIFY(w->ProgressBar1->isVisible());
        // During the transfer the download and "not this version" buttons are disabled, while
        // Close stays usable.
        QVERIFY(!w->ButtonAutoUpdate->isEnabled() && !w->ButtonNieOTejWersji->isEnabled() && w->ButtonClose->isEnabled());
        QVERIFY(idle.wait(10000));
        // The window is gone after every outcome, success or failure.
        QVERIFY(!w);
        QVERIFY(!check.WersjaNowa().has_value());
        const QString target = m_dir.filePath(QStringLiteral("dane/Pytalnik-4.3.1.0.exe"));
        if (message.isEmpty()) {
            // On success the message names the downloaded file, the host gets its path as pending
            // installer and is asked once to close the program.
            QCOMPARE(p.texts(), QStringList{updmsg::Ready + QStringLiteral("\nPlik aktualizacji: ") + target});
            QCOMPARE(host.pending, target);
            QCOMPARE(host.closes, 1);
            QCOMPARE(downloads(), QStringList{QStringLiteral("Pytalnik-4.3.1.0.exe")});
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly) && f.readAll() == kPackage);
            // Removed so the next row starts with an empty download folder.
            QVERIFY(QFile::remove(target));
        } else {
            QCOMPARE(p.texts(), QStringList{message});
            QCOMPARE(host.pending, QString());
            QCOMPARE(host.closes, 0);
            // A failure leaves no file behind, not even a partial one.
            QCOMPARE(downloads(), QStringList{});
        }
    }

    // Closing the window during a transfer: nothing left, nothing pending, nothing said.
    void closedDuringTransfer()
    {
        m_server->route(kSetup, {200, kPackage, kPackage.size() / 3, false, {}, true});  // then it waits
        ScriptedPrompter p;
        FakeHost host;
        UpdateCheck check(host, &m_main);
        runCheck(check, CheckMode::Manual);
        QVERIFY(check.FormUpdate());
        check.FormUpdate()->ButtonAutoUpdate->click();
        // A progress value above 0 shows that part of the package has arrived before the window is
        // closed.
        QTRY_VERIFY(check.FormUpdate() && check.FormUpdate()->ProgressBar1->value() > 0);
        // While transferring, the package is written under a ".part" name, not under its final
        // name.
        QCOMPARE(downloads(), QStringList{QStringLiteral("Pytalnik-4.3.1.0.exe.part")});
        // Closing mid-transfer removes the partial file and sets the pending installer to empty,
        // without a message or a request to close.
        check.closeWindow();
        QVERIFY(!check.FormUpdate());
        QCOMPARE(downloads(), QStringList{});
        QCOMPARE(host.pending, QString());
        // The check becomes idle only after the aborted transfer winds down, hence the polling
        // wait.
        QTRY_VERIFY(!check.busy());
        QCOMPARE(p.texts(), QStringList{});
        QCOMPARE(host.closes, 0);
    }

    void screenshot()
    {
        // Optional: runs only when the variable names a folder to save the window's image in.
        const QString shots = qEnvironmentVariable("PYTALNIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("PYTALNIK_SCREENSHOT_DIR is not set");
        FakeHost host;
        UpdateCheck check(host, &m_main);
        runCheck(check, CheckMode::Automatic);
        QVERIFY(check.FormUpdate());
        QVERIFY(check.FormUpdate()->grab().save(shots + QStringLiteral("/update-window.png")));
    }
};

int main(int argc, char **argv)
{
    // The application must exist before t, whose m_main member is a widget.
    QApplication app(argc, argv);
    TstUpdateWindow t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_update_window.moc"
