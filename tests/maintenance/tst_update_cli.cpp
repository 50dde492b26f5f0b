// pytalnik-cli check-update against a server started here (in a thread of its own, as the tool
// runs while the test waits): every exit code, and --download with a good and a damaged package.
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "maintenance/StatUpdate.h"
#include <QtTest>

using namespace pyt::maintenance;
using testsupport::TestHttpServer;

namespace {
// Every route that serves a package serves these bytes or a copy with one byte flipped. Their MD5
// is the one every info file announces.
const QByteArray kPackage = testsupport::packageBytes(50 * 1024, 9);
}

class TstUpdateCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TestHttpServer> m_server;

    // The info file names the given program version, the MD5 of kPackage, the URL of the good
    // package and Firebird 3.0.12. The checks compare that Firebird version against
    // --engine-version.
    QByteArray info(const QString &version) const
    {
        return testsupport::infoFile({QStringLiteral("PTKWersja=") + version, QStringLiteral("PTK_MD5=") + testsupport::md5Hex(kPackage),
                                      QStringLiteral("PTKURL=") + m_server->url(QStringLiteral("/p/Pytalnik-9.0.exe")),
                                      QStringLiteral("FirebirdWersja=3.0.12")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<TestHttpServer>(false, true);
        QVERIFY(m_server->listening());
        m_server->route(QStringLiteral("/nowa.txt"), {200, info(QStringLiteral("9.0"))});
        m_server->route(QStringLiteral("/biezaca.txt"), {200, info(QStringLiteral("4.3.0.0"))});
        m_server->route(QStringLiteral("/pusta.txt"), {200, {}});
        QByteArray flipped = kPackage;
        flipped[10] = char(flipped[10] ^ 0x01);
        // Only the URL changes from /p/ to /z/, so the announced MD5 still belongs to the good
        // package while the bytes served carry one flipped bit.
        m_server->route(QStringLiteral("/zla.txt"), {200, info(QStringLiteral("9.0")).replace("/p/", "/z/")});
        m_server->route(QStringLiteral("/p/Pytalnik-9.0.exe"), {200, kPackage});
        m_server->route(QStringLiteral("/z/Pytalnik-9.0.exe"), {200, flipped});
    }

    // The exit codes are 3 when something newer exists, 0 when up to date, 1 when the info file
    // cannot be used and 2 for a wrong call. --automatic hides the up-to-date message but not an
    // offer.
    void exitCodes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");  // a message the tool must show
        const QString offer = QStringLiteral("Dostępna jest nowa wersja programu: 9.0\nPosiadasz wersję: 4.3.0.0\n");
        QTest::newRow("offer") << "/nowa.txt" << QStringList{} << 3 << offer << "";
        QTest::newRow("offer, automatic") << "/nowa.txt" << QStringList{"--automatic"} << 3 << offer << "";
        QTest::newRow("up to date") << "/biezaca.txt" << QStringList{} << 0 << "Posiadasz najnowszą wersję programu\n" << "";
        QTest::newRow("up to date, automatic") << "/biezaca.txt" << QStringList{"--automatic"} << 0 << "" << "";
        // 3.0.11 is below the announced 3.0.12, so the tool makes an offer and returns 3 even
        // though the program itself is current.
        QTest::newRow("server offer") << "/biezaca.txt" << QStringList{"--engine-version", "3.0.11"} << 3
                                      << "Dostępna jest nowa wersja serwera Firebird: 3.0.12\nPosiadasz wersję: 3.0.11\n" << "";
        QTest::newRow("newer program") << "/nowa.txt" << QStringList{"--program-version", "9.0.0.1"} << 0
                                       << "Posiadasz najnowszą wersję programu\n" << "";
        QTest::newRow("empty file") << "/pusta.txt" << QStringList{} << 1 << "" << updmsg::InfoFailed;
        QTest::newRow("404") << "/nie-ma.txt" << QStringList{} << 1 << "" << updmsg::InfoFailed;
        QTest::newRow("wrong call") << "/nowa.txt" << QStringList{"--nieznana"} << 2 << "" << "Użycie: pytalnik-cli check-update";
    }
    void exitCodes()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const auto r = testsupport::runCli(QStringList{"check-update", "--url", m_server->url(path)} + options);
        QVERIFY2(r.code == code, qPrintable(r.err));
        QCOMPARE(r.out, out);
        // contains() with an empty string always succeeds, so rows with an empty err only check
        // the code and the output.
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
    }

    void download_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("good");
        QTest::newRow("good package") << "/nowa.txt" << true;
        QTest::newRow("one byte flipped") << "/zla.txt" << false;
    }
    void download()
    {
        QFETCH(QString, path);
        QFETCH(bool, good);
        // Each row downloads into a folder named after its data tag, so one row's leftovers cannot
        // pass for another's.
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const auto r = testsupport::runCli({"check-update", "--url", m_server->url(path), "--download", folder});
        const QString file = QDir(folder).filePath(QStringLiteral("Pytalnik-9.0.exe"));
        if (good) {
            QCOMPARE(r.code, 3);
            // A good download still exits with 3, and the tool prints the saved file's path as the
            // last line of its output.
            QVERIFY(r.out.endsWith(file + QLatin1Char('\n')));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly) && f.readAll() == kPackage);
        } else {
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(updmsg::ChecksumFailed), qPrintable(r.err));
            QVERIFY(!r.out.contains(file));
            // QDir::Hidden also lists dot files, so a leftover partial file would fail this check
            // too.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
        }
    }
};

QTEST_GUILESS_MAIN(TstUpdateCli)
#include "tst_update_cli.moc"
