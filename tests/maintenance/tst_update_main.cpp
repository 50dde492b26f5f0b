// The update check inside the main window: the automatic check never holds the first show, the
// help menu's check, ButtonOffAU and the menu item in agreement, and the three ways a download can
// meet the program's end (cmKoniec with a verified package, the close button, a transfer cut off).
#include "TestHttpServer.h"
#include "app/AppState.h"
#include "app/FMain.h"
#include "app/MainRules.h"
#include "app/MainUpdates.h"
#include "app/MainWindowParts.h"
#include "app/Settings.h"
#include "bank/FData.h"
#include "maintenance/FUpdate.h"
#include "maintenance/UpdateCheck.h"
#include "platform/Downloader.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QtTest>

using namespace pyt;
using namespace pyt::maintenance;
using testsupport::TestHttpServer;

namespace {

const QString kInfo = QStringLiteral("/Svinfo/PTMini43Update.txt");
const QString kSetup = QStringLiteral("/pobierz/Pytalnik-9.0.exe");
const QByteArray kPackage = testsupport::packageBytes(64 * 1024, 5);

}

// Stands for the file manager and the browser: what the program asks them to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

class TstUpdateMain : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    UrlCatcher m_urls;

    struct Parts : MainWindowParts {
        MainUpdates updates;
        void startAutomaticUpdateCheck() override { updates.startAutomatic(); }
        void startManualUpdateCheck() override { updates.startManual(); }
        void closeUpdateWindow() override { updates.closeWindow(); }
    };
    struct Window {
        Parts parts;
        bank::TFrData data{appState()};
        TFrmMain w;
        Window()
        {
            w.setDataModule(&data);
            w.setParts(&parts);
            parts.updates.attach(&w);
            w.show();
        }
        UpdateCheck &check() { return *parts.updates.check(); }
    };

    QString target() const { return m_dir.filePath(QStringLiteral("dane/Pytalnik-9.0.exe")); }
    QStringList downloads() const { return QDir(m_dir.filePath(QStringLiteral("dane"))).entryList(QDir::Files | QDir::Hidden); }

    // The help menu's check, until its window shows.
    TFormUpdate *offer(Window &win)
    {
        win.w.Sprawddostpnoaktualizacji1->trigger();
        if (!QTest::qWaitFor([&] { return win.check().FormUpdate() != nullptr; }, 10000))
            qWarning("no update window after 10 s");
        return win.check().FormUpdate();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QApplication::setApplicationName(ApplicationTitle);
        Downloader::setTimeouts(1500, 1500);
        m_server = std::make_unique<TestHttpServer>();
        setUpdateInfoUrl(m_server->url(kInfo));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void init()
    {
        SettingsStore::remove(setting::PlikAktualizacji);
        writeSetting(setting::Backup, QStringLiteral("False"));
        writeSetting(setting::AutoUpdateCheck, QStringLiteral("False"));
        writeSetting(setting::MyDocumentsPath, m_dir.filePath(QStringLiteral("dane")));
        appState() = AppState{};
        appState().StartWithoutBank = true;
        m_urls.opened.clear();
        m_server->route(kInfo, {200, testsupport::infoFile({QStringLiteral("PTKWersja=9.0"),
                                                            QStringLiteral("PTK_MD5=") + testsupport::md5Hex(kPackage),
                                                            QStringLiteral("PTKURL=") + m_server->url(kSetup)})});
        m_server->route(kSetup, {200, kPackage});
    }

    // A server that never answers: the window shows and takes commands while the check waits.
    void startupNeverWaits()
    {
        writeSetting(setting::AutoUpdateCheck, QStringLiteral("True"));
        m_server->route(kInfo, {200, {}, -1, true});
        ScriptedPrompter p;
        Window win;
        QTRY_VERIFY(win.w.firstShowDone());
        QTRY_COMPARE(m_server->requests(kInfo), 1);
        QVERIFY(win.check().busy());
        win.w.Automatyczniesprawdzajdostpnoaktualizacji1->trigger();
        QVERIFY(!appState().AutoUpdateCheck && !win.w.Automatyczniesprawdzajdostpnoaktualizacji1->isChecked());
        QCOMPARE(readSetting(setting::AutoUpdateCheck), QStringLiteral("False"));
        QVERIFY(win.check().busy());
        QVERIFY(win.w.close());
        QCOMPARE(p.texts(), QStringList{});  // the automatic check gives up quietly
    }

    // ButtonOffAU, the menu item's tick, the flag and the stored value stay in agreement.
    void offSwitchAgreement()
    {
        ScriptedPrompter p;
        Window win;
        QTRY_VERIFY(win.w.firstShowDone());
        TFormUpdate *w = offer(win);
        QVERIFY(w);
        QCOMPARE(w->ButtonOffAU->text(), QStringLiteral("Włącz opcję automatycznego powiadamiania o aktualizacjach"));
        for (const bool on : {true, false}) {
            w->ButtonOffAU->click();
            QCOMPARE(appState().AutoUpdateCheck, on);
            QCOMPARE(win.w.Automatyczniesprawdzajdostpnoaktualizacji1->isChecked(), on);
            QCOMPARE(readSetting(setting::AutoUpdateCheck), on ? QStringLiteral("True") : QStringLiteral("False"));
            QCOMPARE(w->ButtonOffAU->text(), on ? updcaption::OffAU : updcaption::OnAU);
        }
        // The button opens the release history in the browser.
        w->ButtonWWW->click();
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(updateWebPage())});
        QVERIFY(win.w.close());
        QVERIFY(!win.check().FormUpdate());
    }

    // A verified package: the ready message, cmKoniec's question, then its folder opened in the
    // file manager; no process is started and the package stays as it came.
    void closingWithVerifiedPackage()
    {
        ScriptedPrompter p;
        p.answer(Yes);  // Zakończyć pracę programu?
        Window win;
        QTRY_VERIFY(win.w.firstShowDone());
        TFormUpdate *w = offer(win);
        QVERIFY(w);
        w->ButtonAutoUpdate->click();
        QTRY_VERIFY_WITH_TIMEOUT(!win.w.isVisible(), 10000);
        QCOMPARE(p.texts(), (QStringList{updmsg::Ready + QStringLiteral("\nPlik aktualizacji: ") + target(), mainmsg::CloseProgram}));
        QCOMPARE(appState().PendingInstaller, target());
        QCOMPARE(readSetting(setting::PlikAktualizacji), target());
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("dane")))});
        QFile f(target());
        QVERIFY(f.open(QIODevice::ReadOnly) && f.readAll() == kPackage);
        QVERIFY(!(f.permissions() & (QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther)));
        QVERIFY(QFile::remove(target()));
    }

    // The window's own close button: no question and no file manager, the package stays pending
    // for the next start to remove.
    void systemCloseWithPackage()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("dane")));
        QFile f(target());
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kPackage) == kPackage.size());
        f.close();
        ScriptedPrompter p;
        Window win;
        QTRY_VERIFY(win.w.firstShowDone());
        appState().PendingInstaller = target();
        QVERIFY(win.w.close());
        QCOMPARE(p.texts(), QStringList{});
        QCOMPARE(m_urls.opened, QList<QUrl>{});
        QVERIFY(QFile::remove(target()));
    }

    // Closing the program during a transfer leaves no file and nothing pending.
    void closingDuringTransfer()
    {
        m_server->route(kSetup, {200, kPackage, kPackage.size() / 4, false, {}, true});
        ScriptedPrompter p;
        Window win;
        QTRY_VERIFY(win.w.firstShowDone());
        TFormUpdate *w = offer(win);
        QVERIFY(w);
        w->ButtonAutoUpdate->click();
        QTRY_COMPARE(downloads(), QStringList{QStringLiteral("Pytalnik-9.0.exe.part")});
        QVERIFY(win.w.close());
        QVERIFY(!win.check().FormUpdate());
        QCOMPARE(downloads(), QStringList{});
        QCOMPARE(appState().PendingInstaller, QString());
        QVERIFY(!SettingsStore::contains(setting::PlikAktualizacji));
        QCOMPARE(p.texts(), QStringList{});
        QCOMPARE(m_urls.opened, QList<QUrl>{});
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TstUpdateMain t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_update_main.moc"
