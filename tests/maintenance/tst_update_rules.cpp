// The update check's rules: the information file's lines and keys, versions, what a check offers
// for every row of its outcomes, the package's file name and its verification.
#include "maintenance/StatUpdate.h"
#include <QtTest>

using namespace pyt::maintenance;

namespace {

// Mixed-case digest: offerContents expects it back exactly as written, so the offer keeps the
// digest's case rather than folding it.
const QString kMd5 = QStringLiteral("0123456789abcdef0123456789ABCDEF");
const QString kFbMd5 = QStringLiteral("fedcba9876543210fedcba9876543210");

// The file of a release 4.3.1.0 with a database server 3.0.12.
QStringList standardFile()
{
    // The order matters: offerContents overwrites the lines at index 1 (PTKWersja) and 2 (PTK_MD5)
    // by position. The first line starts with ";", which the lookup skips.
    return {QStringLiteral("; Pytalnik Mini 4"), QStringLiteral("PTKWersja=4.3.1.0"), QStringLiteral("PTK_MD5=") + kMd5,
            QStringLiteral("PTKURL=https://example.org/pobierz/Pytalnik-4.3.1.0.exe"), QStringLiteral("FirebirdWersja=3.0.12"),
            QStringLiteral("FB_MD5=") + kFbMd5, QStringLiteral("FBURL=https://example.org/pobierz/Firebird-3.0.12.exe")};
}

// Drops every line that begins with key. The list is taken by value, so the caller's copy stays
// whole. Passing "FirebirdWersja=" removes only that line and leaves FB_MD5 and FBURL in place.
QStringList without(QStringList lines, const QString &key)
{
    lines.removeIf([&](const QString &l) { return l.startsWith(key); });
    return lines;
}

}

class TstUpdateRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // infoLines splits the received bytes on line ends and drops the CR of a CR LF pair. A final
    // line end adds no empty line, but an empty line in the middle is kept.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("LF") << QByteArray("a=1\nb=2\n") << QStringList{"a=1", "b=2"};
        QTest::newRow("CR LF") << QByteArray("a=1\r\nb=2\r\n") << QStringList{"a=1", "b=2"};
        QTest::newRow("no last line end") << QByteArray("a=1\r\n\r\nb=2") << QStringList{"a=1", "", "b=2"};
        // Nothing received still gives two empty lines, not an empty list. The decision rows use
        // {"", ""} for an empty file to match this.
        QTest::newRow("nothing received") << QByteArray() << QStringList{"", ""};
        // The bytes are read as UTF-8, so the Polish letters survive as single characters.
        QTest::newRow("UTF-8") << QByteArray("x=zażółć\n") << QStringList{QStringLiteral("x=zażółć")};
    }
    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(infoLines(bytes), lines);
    }

    // JakiSubstring returns the text after the key in the first line that has it. Lines beginning
    // with ";" are skipped, the key may stand anywhere in a line, the match is case-sensitive, and
    // the result is empty when no line has the key.
    void lookup_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("value");
        const QString k = QStringLiteral("PTKWersja=");
        QTest::newRow("\";\" line skipped") << QStringList{";PTKWersja=9.9.9.9", "PTKWersja=4.3.1.0"} << "4.3.1.0";
        // Shows the key need not start the line. Row "value untrimmed" also holds a ";" after the
        // value without being skipped, so only a leading ";" marks a skipped line.
        QTest::newRow("key after other characters") << QStringList{"nowa PTKWersja=4.3.1.0"} << "4.3.1.0";
        QTest::newRow("value untrimmed") << QStringList{"PTKWersja= 4.3.1.0 ;uwaga "} << " 4.3.1.0 ;uwaga ";
        QTest::newRow("no key") << QStringList{"FirebirdWersja=3.0.12", ""} << "";
        QTest::newRow("key case-sensitive") << QStringList{"ptkwersja=4.3.1.0"} << "";
        QTest::newRow("first line wins") << QStringList{"", "PTKWersja=1", "PTKWersja=2"} << "1";
        // The value starts after the first occurrence of the key, so a repeated key stays in the
        // value.
        QTest::newRow("first occurrence of the key") << QStringList{"PTKWersja=PTKWersja=2"} << "PTKWersja=2";
        // A line with the key and nothing after it still wins. An empty value hides any later line
        // with the same key.
        QTest::newRow("empty value") << QStringList{"PTKWersja=", "PTKWersja=2"} << "";
    }
    void lookup()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, value);
        QCOMPARE(JakiSubstring(lines, QStringLiteral("PTKWersja=")), value);
    }

    // parseVersion trims blanks and accepts one or more dot-separated unsigned decimal numbers. An
    // empty part, sign or letter rejects the whole text.
    void versions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<quint32>>("numbers");
        QTest::newRow("four numbers") << "4.3.1.0" << true << QList<quint32>{4, 3, 1, 0};
        QTest::newRow("two numbers") << "4.3" << true << QList<quint32>{4, 3};
        QTest::newRow("blanks around") << " 3.0.11 " << true << QList<quint32>{3, 0, 11};
        // Nine digits are the limit. The ten-digit row 1234567890 still fits in quint32 but is
        // rejected, so the limit is the digit count, not overflow.
        QTest::newRow("nine digits") << "123456789" << true << QList<quint32>{123456789};
        QTest::newRow("empty") << "" << false << QList<quint32>{};
        QTest::newRow("empty number") << "4..3" << false << QList<quint32>{};
        QTest::newRow("trailing point") << "4.3." << false << QList<quint32>{};
        QTest::newRow("letter") << "x" << false << QList<quint32>{};
        QTest::newRow("sign") << "-4.3" << false << QList<quint32>{};
        // A single overlong number rejects the whole version, even after three good numbers.
        QTest::newRow("twelve digits") << "4.3.0.123456789012" << false << QList<quint32>{};
        QTest::newRow("ten digits") << "1234567890" << false << QList<quint32>{};
    }
    void versions()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<quint32>, numbers);
        const std::optional<Version> v = parseVersion(text);
        QCOMPARE(v.has_value(), valid);
        if (valid)
            QCOMPARE(*v, numbers);
    }

    void comparison_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("number by number") << "4.3.1.0" << "4.3.0.12" << 1;
        QTest::newRow("missing numbers are 0") << "4.3" << "4.3.0.0" << 0;
        QTest::newRow("10 above 9") << "4.3.0.9" << "4.3.0.10" << -1;
        QTest::newRow("first number decides") << "5" << "4.9.9.9" << 1;
        QTest::newRow("server") << "3.0.11" << "3.0.12" << -1;
    }
    void comparison()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        // Dereferences without a check, so every row here must hold two valid versions.
        QCOMPARE(compareVersions(*parseVersion(a), *parseVersion(b)), sign);
        // Swapping the arguments must flip the sign, which also makes sure equality is symmetric.
        QCOMPARE(compareVersions(*parseVersion(b), *parseVersion(a)), -sign);
    }

    // Columns: the info file's lines, the mode, the installed program and engine versions (an
    // empty engine means no bank), the remembered program and server versions, whether the window
    // is already open, the offer's tag and the message.
    void decision_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("versionMsg");
        QTest::addColumn<QString>("fbVersionMsg");
        QTest::addColumn<bool>("windowOpen");
        QTest::addColumn<int>("tag");  // -1: no offer
        QTest::addColumn<QString>("message");
        // The data columns are int, so the enum values are stored as ints and cast back in
        // decision().
        const int M = int(CheckMode::Manual), A = int(CheckMode::Automatic);
        const QStringList f = standardFile();
        const QString none;
        // Both the program and the server are newer, yet the offer carries tag 0: the program
        // offer comes before the server offer.
        QTest::newRow("newer program, manual") << f << M << "4.3.0.0" << "3.0.11" << none << none << false << 0 << none;
        QTest::newRow("newer program, automatic") << f << A << "4.3.0.0" << "" << none << none << false << 0 << none;
        // An automatic check stays silent about a version the user asked not to be reminded of.
        // The manual row below still offers it.
        QTest::newRow("remembered version, automatic") << f << A << "4.3.0.0" << "" << "4.3.1.0" << none << false << -1 << none;
        QTest::newRow("remembered version, manual") << f << M << "4.3.0.0" << "" << "4.3.1.0" << none << false << 0 << none;
        // Only a remembered version equal to the offered one suppresses the offer; an older
        // remembered one does not.
        QTest::newRow("an older version remembered") << f << A << "4.3.0.0" << "" << "4.3.0.5" << none << false << 0 << none;
        QTest::newRow("4.3.0.12 below 4.3.1.0") << f << A << "4.3.0.12" << "" << none << none << false << 0 << none;
        QTest::newRow("4.3.1.0 above 4.3.0.12") << QStringList{"PTKWersja=4.3.0.12"} << M << "4.3.1.0" << "" << none << none << false << -1
                                      << updmsg::InfoFailed;
        QTest::newRow("comment line skipped") << (QStringList{";PTKWersja=9.9.9.9"} + f) << M << "4.3.0.0" << "" << none << none << false << 0
                                    << none;
        QTest::newRow("4.3 equals 4.3.0.0") << QStringList{"PTKWersja=4.3", "FirebirdWersja=3.0.12"} << M << "4.3.0.0" << "" << none << none
                                  << false << -1 << updmsg::UpToDate;
        QTest::newRow("newer server, manual") << f << M << "4.3.1.0" << "3.0.11" << none << none << false << 1 << none;
        QTest::newRow("newer server, automatic") << f << A << "4.3.1.0" << "3.0.11" << none << none << false << 1 << none;
        QTest::newRow("remembered server, automatic") << f << A << "4.3.1.0" << "3.0.11" << none << "3.0.12" << false << -1 << none;
        QTest::newRow("remembered server, manual") << f << M << "4.3.1.0" << "3.0.11" << none << "3.0.12" << false << 1 << none;
        // With no bank the server version is not compared. A manual check that finds everything
        // current says UpToDate; the automatic row says nothing.
        QTest::newRow("no bank, manual") << f << M << "4.3.1.0" << "" << none << none << false << -1 << updmsg::UpToDate;
        QTest::newRow("no bank, automatic") << f << A << "4.3.1.0" << "" << none << none << false << -1 << none;
        QTest::newRow("all current, manual") << f << M << "4.3.1.0" << "3.0.12" << none << none << false << -1 << updmsg::UpToDate;
        QTest::newRow("all current, automatic") << f << A << "4.3.1.0" << "3.0.12" << none << none << false << -1 << none;
        QTest::newRow("empty file, manual") << QStringList{"", ""} << M << "4.3.0.0" << "" << none << none << false << -1 << updmsg::InfoFailed;
        QTest::newRow("empty file, automatic") << QStringList{"", ""} << A << "4.3.0.0" << "" << none << none << false << -1 << none;
        QTest::newRow("unusable version, manual") << QStringList{"PTKWersja=4.3.x"} << M << "4.3.0.0" << "" << none << none << false << -1
                                        << updmsg::InfoFailed;
        // A missing server version makes the information unusable when a bank is present. Only a
        // manual check says so.
        QTest::newRow("server key missing, manual") << without(f, "FirebirdWersja=") << M << "4.3.1.0" << "3.0.11" << none << none << false
                                          << -1 << updmsg::InfoFailed;
        QTest::newRow("server key missing, automatic") << without(f, "FirebirdWersja=") << A << "4.3.1.0" << "3.0.11" << none << none << false
                                             << -1 << none;
        // With the window already open, a check yields neither an offer nor a message, whatever
        // the file holds.
        QTest::newRow("window open, newer program") << f << M << "4.3.0.0" << "" << none << none << true << -1 << none;
        QTest::newRow("window open, newer server") << f << M << "4.3.1.0" << "3.0.11" << none << none << true << -1 << none;
    }
    void decision()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, mode);
        QFETCH(QString, program);
        QFETCH(QString, engine);
        QFETCH(QString, versionMsg);
        QFETCH(QString, fbVersionMsg);
        QFETCH(bool, windowOpen);
        QFETCH(int, tag);
        QFETCH(QString, message);
        // The aggregate follows the order of the columns: lines, mode, program, engine, then the
        // two remembered versions and the window flag.
        const CheckResult r = decideUpdate({lines, CheckMode(mode), program, engine, versionMsg, fbVersionMsg, windowOpen});
        // A missing offer maps to -1 so one int column covers both cases.
        QCOMPARE(r.offer ? r.offer->tag : -1, tag);
        QCOMPARE(r.message, message);
    }

    // What an offer carries: the version and text as written, the digests and URL trimmed.
    void offerContents()
    {
        QStringList f = standardFile();
        f[1] = QStringLiteral("PTKWersja=4.3.1.0");
        // Blanks around the digest test the trimming; the expected md5 is kMd5 unchanged.
        f[2] = QStringLiteral("PTK_MD5= ") + kMd5 + QStringLiteral(" ");
        // A program SHA-256 line is appended. The server file below has none, and its offer's
        // sha256 stays empty.
        f << QStringLiteral("PTK_SHA256=") + QString(64, QLatin1Char('a'));
        // An empty engine means no bank, so only the program offer is possible.
        CheckResult r = decideUpdate({f, CheckMode::Automatic, QStringLiteral("4.3.0.0"), {}, {}, {}, false});
        QVERIFY(r.offer);
        QCOMPARE(r.offer->text, QStringLiteral("Dostępna jest nowa wersja programu: 4.3.1.0\nPosiadasz wersję: 4.3.0.0"));
        QCOMPARE(r.offer->version, QStringLiteral("4.3.1.0"));
        QCOMPARE(r.offer->md5, kMd5);
        QCOMPARE(r.offer->sha256, QString(64, QLatin1Char('a')));
        QCOMPARE(r.offer->url, QStringLiteral("https://example.org/pobierz/Pytalnik-4.3.1.0.exe"));

        r = decideUpdate({standardFile(), CheckMode::Manual, QStringLiteral("4.3.1.0"), QStringLiteral("3.0.11"), {}, {}, false});
        QVERIFY(r.offer);
        QCOMPARE(r.offer->text, QStringLiteral("Dostępna jest nowa wersja serwera Firebird: 3.0.12\nPosiadasz wersję: 3.0.11"));
        QCOMPARE(r.offer->md5, kFbMd5);
        QVERIFY(r.offer->sha256.isEmpty());
        QCOMPARE(r.offer->url, QStringLiteral("https://example.org/pobierz/Firebird-3.0.12.exe"));
    }

    // packageFileName keeps the last path segment of the URL, decoded, and ignores the query. It
    // gives an empty name for a folder, a bare host, an empty URL, a name starting with "." or a
    // segment holding a backslash.
    void fileName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("last segment") << "https://example.org/pobierz/setup-4.3.1.exe" << "setup-4.3.1.exe";
        QTest::newRow("query left out") << "https://example.org/p/setup.exe?v=2" << "setup.exe";
        QTest::newRow("folder only") << "https://example.org/pobierz/" << "";
        QTest::newRow("host only") << "https://example.org" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("hidden file") << "https://example.org/.profile" << "";
        QTest::newRow("parent folder") << "https://example.org/a/.." << "";
        QTest::newRow("backslash") << "https://example.org/a%5C..%5Cb.exe" << "";
        // The decoded segment "../../b.exe" is cut after its last slash, leaving "b.exe" rather
        // than a path that climbs out.
        QTest::newRow("an encoded slash climbing out") << "https://example.org/p/..%2F..%2Fb.exe" << "b.exe";
        // After the cut nothing is left, so the name is empty.
        QTest::newRow("an encoded slash alone") << "https://example.org/p/..%2F" << "";
    }
    void fileName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(packageFileName(url), name);
    }

    // verifyPackage takes the offer, the downloaded size and the computed MD5 and SHA-256. It
    // returns an empty string on success, otherwise the message to show.
    void verification_data()
    {
        QTest::addColumn<QString>("md5");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        const QString md5 = QStringLiteral("9e107d9d372bb6826bd81d3542a419d6");
        const QString sha = QStringLiteral("d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592");
        // Exactly 4000 bytes passes, and the offered MD5 matches in either case.
        QTest::newRow("good, either case") << md5.toUpper() << "" << qint64(4000) << "";
        // Below 4000 bytes gives PackageFailed even though the MD5 matches, so size is judged
        // before the digests.
        QTest::newRow("below 4000 bytes") << md5 << "" << qint64(3999) << updmsg::PackageFailed;
        QTest::newRow("other MD5") << QString(32, QLatin1Char('0')) << "" << qint64(5000) << updmsg::ChecksumFailed;
        // An offer without an MD5 never passes.
        QTest::newRow("no MD5 given") << "" << "" << qint64(5000) << updmsg::ChecksumFailed;
        // A SHA-256 is checked only when the offer has one, and its case does not matter either.
        QTest::newRow("SHA-256 matches") << md5 << sha.toUpper() << qint64(5000) << "";
        QTest::newRow("SHA-256 differs") << md5 << QString(64, QLatin1Char('1')) << qint64(5000) << updmsg::ChecksumFailed;
        QTest::newRow("SHA-256 malformed") << md5 << "xyz" << qint64(5000) << updmsg::ChecksumFailed;
    }
    void verification()
    {
        QFETCH(QString, md5);
        QFETCH(QString, sha256);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        UpdateOffer o;
        o.md5 = md5;
        o.sha256 = sha256;
        QCOMPARE(verifyPackage(o, size, "9e107d9d372bb6826bd81d3542a419d6",
                               "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"),
                 message);
    }
};

// The rule tests use no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TstUpdateRules)
#include "tst_update_rules.moc"
