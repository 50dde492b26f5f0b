// Downloads from a server started here on 127.0.0.1: the information file to memory and a package
// to a file, verified before it is kept. Every failure leaves no ".part" and no package behind.
#include "TestHttpServer.h"
#include "maintenance/PackageDownload.h"
#include "platform/Downloader.h"
#include <QtTest>

using namespace pyt;
using namespace pyt::maintenance;
using testsupport::TestHttpServer;

namespace {

const QByteArray kPackage = testsupport::packageBytes(200 * 1024);

// Only the URL and MD5 are set; the package test sets sha256 itself on the returned offer.
UpdateOffer offerFor(const QString &url, const QByteArray &bytes)
{
    UpdateOffer o;
    o.url = url;
    o.md5 = testsupport::md5Hex(bytes);
    return o;
}

// The files a folder holds, by name.
QStringList filesIn(const QString &folder)
{
    // QDir::Hidden makes files that start with a dot count as well, so nothing left behind is
    // missed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

}

class TstUpdateDownload : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // A package download run to its end: (ok, path or message).
    QPair<bool, QString> fetch(const UpdateOffer &offer, const QString &folder)
    {
        // start can refuse at once and fill the message, with no signal emitted; otherwise
        // finished later carries ok and either the path or the message.
        PackageDownload p;
        QSignalSpy done(&p, &PackageDownload::finished);
        QString message;
        if (!p.start(offer, folder, &message))
            return {false, message};
        // "no answer" is this helper's own text, so a hang can never match any of the updmsg
        // messages the rows expect.
        if (!done.wait(20000))
            return {false, QStringLiteral("no answer")};
        return {done.at(0).at(0).toBool(), done.at(0).at(1).toString()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // These are set once for the whole test, so the never-answering rows fail well inside
        // fetch's 20-second wait.
        Downloader::setTimeouts(1500, 1500);
    }

    // The expected column holds the bytes whose MD5 the offer announces. A row keeps the file only
    // when its message column is empty.
    void package_data()
    {
        QTest::addColumn<TestHttpServer::Route>("route");
        QTest::addColumn<QByteArray>("expected");  // the bytes whose digest the file announces
        QTest::addColumn<QString>("message");     // empty: kept
        QTest::addColumn<QString>("sha256");      // the SHA-256 the file announces besides the MD5
        QByteArray flipped = kPackage;
        // The flip lands at byte 68266 (204800 / 3). Its MD5 then no longer matches the one
        // announced for kPackage.
        flipped[flipped.size() / 3] = char(flipped[flipped.size() / 3] ^ 0x01);
        const QByteArray small = testsupport::packageBytes(3000, 7);
        QTest::newRow("good") << TestHttpServer::Route{200, kPackage} << kPackage << QString() << QString();
        QTest::newRow("good, SHA-256 too") << TestHttpServer::Route{200, kPackage} << kPackage << QString()
                                           << testsupport::sha256Hex(kPackage);
        QTest::newRow("MD5 matches, SHA-256 does not") << TestHttpServer::Route{200, kPackage} << kPackage << updmsg::ChecksumFailed
                                                        << QString(64, QLatin1Char('0'));
        QTest::newRow("one byte flipped") << TestHttpServer::Route{200, flipped} << kPackage << updmsg::ChecksumFailed << QString();
        // The third Route field is the byte count after which the server cuts the body, here half
        // the package. The request count check below allows one retry because of it.
        QTest::newRow("cut at half") << TestHttpServer::Route{200, kPackage, kPackage.size() / 2} << kPackage << updmsg::PackageFailed << QString();
        // The announced MD5 matches these 3000 bytes, yet the row still expects PackageFailed, so
        // a correct digest alone is not enough to keep a file.
        QTest::newRow("3000 bytes, matching MD5") << TestHttpServer::Route{200, small} << small << updmsg::PackageFailed << QString();
        // The MD5 matches the 5000-byte page, so the refusal here comes from the 404 status and
        // not from the digest.
        QTest::newRow("404 with a page") << TestHttpServer::Route{404, QByteArray(5000, 'x')} << QByteArray(5000, 'x')
                                         << updmsg::PackageFailed << QString();
        // A cutAt of -1 counts as no cut in the request check below; the row's name says the
        // server never answers.
        QTest::newRow("never answering") << TestHttpServer::Route{200, {}, -1, true} << kPackage << updmsg::PackageFailed << QString();
    }
    void package()
    {
        QFETCH(TestHttpServer::Route, route);
        QFETCH(QByteArray, expected);
        QFETCH(QString, message);
        QFETCH(QString, sha256);
        TestHttpServer server;
        QVERIFY(server.listening());
        server.route(QStringLiteral("/pobierz/setup.exe"), route);
        // Each row gets its own folder named after its data tag, so the empty-folder checks cover
        // only that row's files.
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        UpdateOffer offer = offerFor(server.url(QStringLiteral("/pobierz/setup.exe")), expected);
        offer.sha256 = sha256;
        const auto [ok, result] = fetch(offer, folder);
        // Asked once; a cut answer may be asked for twice, since Qt's network layer sends a request
        // again once when the connection closes before it has read any of the answer.
        const int asked = server.requests(QStringLiteral("/pobierz/setup.exe"));
        QVERIFY2(asked == 1 || (asked == 2 && route.cutAt >= 0), qPrintable(QString::number(asked)));
        if (message.isEmpty()) {
            QVERIFY2(ok, qPrintable(result));
            // The file is named after the last segment of the URL and saved in the folder that was
            // given.
            QCOMPARE(result, QDir(folder).filePath(QStringLiteral("setup.exe")));
            QFile f(result);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == kPackage);
            // The saved package carries no execute permission for user, group or others.
            QVERIFY(!(f.permissions() & (QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther)));
            // The listing holds only setup.exe, so the partial file was renamed or removed rather
            // than left beside it.
            QCOMPARE(filesIn(folder), QStringList{QStringLiteral("setup.exe")});
        } else {
            QVERIFY(!ok);
            QCOMPARE(result, message);
            QCOMPARE(filesIn(folder), QStringList{});
        }
    }

    // A package of an earlier attempt is replaced only by a verified one; a failure removes it.
    void earlierFileRemoved()
    {
        TestHttpServer server;
        server.route(QStringLiteral("/setup.exe"), {404, "nie ma"});
        const QString folder = m_dir.filePath(QStringLiteral("earlier"));
        QDir().mkpath(folder);
        QFile old(QDir(folder).filePath(QStringLiteral("setup.exe")));
        // A five-byte file stands in the folder before the fetch begins.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("stary") == 5);
        old.close();
        // The 404 fails the download, and the old setup.exe must be gone afterwards as well.
        QCOMPARE(fetch(offerFor(server.url(QStringLiteral("/setup.exe")), kPackage), folder).second, updmsg::PackageFailed);
        QCOMPARE(filesIn(folder), QStringList{});
    }

    void refusedBeforeConnecting_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("http to another host") << "http://example.org/setup.exe" << updmsg::InfoFailed;
        QTest::newRow("file") << "file:///etc/setup.exe" << updmsg::InfoFailed;
        QTest::newRow("ftp") << "ftp://127.0.0.1/setup.exe" << updmsg::InfoFailed;
        QTest::newRow("no file name") << "https://127.0.0.1/pobierz/" << updmsg::NoPackage;
        QTest::newRow("no URL") << "" << updmsg::NoPackage;
    }
    void refusedBeforeConnecting()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        const QString folder = m_dir.filePath(QStringLiteral("refused"));
        // Every row shares the "refused" folder, which works only because a refused start creates
        // no file in it.
        QCOMPARE(fetch(offerFor(url, kPackage), folder), qMakePair(false, message));
        QCOMPARE(filesIn(folder), QStringList{});
        // The Downloader itself also refuses these URLs: getToMemory returns false and leaves
        // nothing busy.
        if (message == updmsg::InfoFailed) {
            Downloader d;
            QVERIFY(!d.getToMemory(url, MaxInfoFileSize));
            QVERIFY(!d.busy());
        }
    }

    void infoFile_data()
    {
        QTest::addColumn<TestHttpServer::Route>("route");
        QTest::addColumn<bool>("ok");
        // A body of exactly MaxInfoFileSize bytes is accepted, and one byte more is refused.
        QTest::newRow("64 KiB") << TestHttpServer::Route{200, QByteArray(MaxInfoFileSize, 'a')} << true;
        QTest::newRow("over 64 KiB") << TestHttpServer::Route{200, QByteArray(MaxInfoFileSize + 1, 'a')} << false;
        QTest::newRow("404") << TestHttpServer::Route{404, "PTKWersja=9.0"} << false;
        // Only five bytes of the line arrive, so the cut answer must fail rather than hand back a
        // fragment.
        QTest::newRow("cut") << TestHttpServer::Route{200, "PTKWersja=4.3.1.0\n", 5} << false;
        QTest::newRow("never answering") << TestHttpServer::Route{200, {}, -1, true} << false;
    }
    void infoFile()
    {
        QFETCH(TestHttpServer::Route, route);
        QFETCH(bool, ok);
        TestHttpServer server;
        server.route(QStringLiteral("/Svinfo/PTMini43Update.txt"), route);
        Downloader d;
        QSignalSpy done(&d, &Downloader::doneStream), failed(&d, &Downloader::failed);
        QVERIFY(d.getToMemory(server.url(QStringLiteral("/Svinfo/PTMini43Update.txt")), MaxInfoFileSize));
        // Exactly one of the two signals must fire, whichever way the download ends.
        QTRY_VERIFY_WITH_TIMEOUT(done.size() + failed.size() == 1, 10000);
        // int(ok) makes a good row expect one doneStream signal and a failing row expect none.
        QCOMPARE(done.size(), int(ok));
        if (ok)
            QVERIFY(done.at(0).at(0).toByteArray() == route.body);
        // Whichever way it ended, the Downloader must be ready for a new request afterwards.
        QVERIFY(!d.busy());
    }

    // A redirect may stay on this computer; one that lowers https to http is refused.
    void redirects()
    {
        // The https server's certificate is trusted first, so the second request fails only
        // because its redirect lowers https to http.
        TestHttpServer plain, secure(true);
        TestHttpServer::trustTestCa();
        plain.route(QStringLiteral("/info.txt"), {200, "PTKWersja=4.3.1.0\n"});
        // The fifth Route field is the redirect target, so /moved points to the plain server's
        // info.txt.
        plain.route(QStringLiteral("/moved"), {302, {}, -1, false, plain.url(QStringLiteral("/info.txt")).toLatin1()});
        secure.route(QStringLiteral("/down"), {302, {}, -1, false, plain.url(QStringLiteral("/info.txt")).toLatin1()});
        Downloader d;
        QSignalSpy done(&d, &Downloader::doneStream), failed(&d, &Downloader::failed);
        QVERIFY(d.getToMemory(plain.url(QStringLiteral("/moved")), MaxInfoFileSize));
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.at(0).at(0).toByteArray(), QByteArray("PTKWersja=4.3.1.0\n"));
        QVERIFY(d.getToMemory(secure.url(QStringLiteral("/down")), MaxInfoFileSize));
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(done.size(), 1);
        // Only the first, plain redirect reached info.txt; the one from https was refused before
        // any request was made.
        QCOMPARE(plain.requests(QStringLiteral("/info.txt")), 1);
    }

    // https: refused while the certificate is not trusted, then fetched.
    void https()
    {
        TestHttpServer server(true);
        QVERIFY(server.listening());
        server.route(QStringLiteral("/setup.exe"), {200, kPackage});
        const UpdateOffer offer = offerFor(server.url(QStringLiteral("/setup.exe")), kPackage);
        QVERIFY(offer.url.startsWith(QLatin1String("https://127.0.0.1:")));
        // The default configuration as a fresh process has it: the test CA unknown.
        const QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        QSslConfiguration fresh = trusting;
        fresh.setCaCertificates(QSslConfiguration::systemCaCertificates());
        QSslConfiguration::setDefaultConfiguration(fresh);
        const QString folder = m_dir.filePath(QStringLiteral("https"));
        QCOMPARE(fetch(offer, folder), qMakePair(false, updmsg::PackageFailed));
        QCOMPARE(filesIn(folder), QStringList{});
        QCOMPARE(server.requests(QStringLiteral("/setup.exe")), 0);  // nothing was asked over a refused line

        // After the test CA is trusted, the same offer downloads to setup.exe in the same folder
        // with a single request.
        TestHttpServer::trustTestCa();
        QCOMPARE(fetch(offer, folder), qMakePair(true, QDir(folder).filePath(QStringLiteral("setup.exe"))));
        QCOMPARE(server.requests(QStringLiteral("/setup.exe")), 1);
    }

    // Stopping a transfer half-way leaves nothing; no completion follows.
    void abortLeavesNothing()
    {
        TestHttpServer server;
        // The body stops after half the package and the connection then stays open, so the
        // transfer is still running when abort is called.
        server.route(QStringLiteral("/wolny.exe"), {200, kPackage, kPackage.size() / 2, false, {}, true});  // then it waits
        const QString folder = m_dir.filePath(QStringLiteral("abort"));
        PackageDownload p;
        QSignalSpy done(&p, &PackageDownload::finished);
        QString message;
        QVERIFY(p.start(offerFor(server.url(QStringLiteral("/wolny.exe")), kPackage), folder, &message));
        // The .part file appearing shows that the transfer has begun writing before it is stopped.
        QTRY_VERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("wolny.exe.part"))));
        // abort takes effect at once: busy is false and the folder is empty right after the call
        // returns.
        p.abort();
        QVERIFY(!p.busy());
        QCOMPARE(filesIn(folder), QStringList{});
        // The short wait gives any queued signal a chance to arrive, and finished must still not
        // have been emitted.
        QTest::qWait(200);
        QCOMPARE(done.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TstUpdateDownload)
#include "tst_update_download.moc"
