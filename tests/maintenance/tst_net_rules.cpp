// The network window's rules without a server: the fields filled on show, the address check and
// the splitting of the shipped server script.
#include "maintenance/NetRules.h"
#include "maintenance/UserAccounts.h"
#include <QtTest>

using namespace pyt;
using namespace pyt::maintenance;

// Each *_data function fills rows that the test function of the same name reads back through
// QFETCH and QTEST, so every row runs as its own case and none of them needs a database or a
// server.
class TestNetRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillOnShow_data();
    void fillOnShow();
    void address_data();
    void address();
    void addressKeys();
    void accountNames_data();
    void accountNames();
    void quoting();
    void serverScript();
};

// The address part is kept apart from the path, and a port stays with the address only when it is
// a nonzero number. A current bank with no address falls back to the last server bank. With
// neither, every field stays empty and the focus does not go to the password.
void TestNetRules::fillOnShow_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("lastServer");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("focusPassword");
    QTest::newRow("drive letter") << "10.0.0.5:C:\\banki\\b.FDB" << "" << "10.0.0.5" << "C:\\banki\\b.FDB" << true;
    QTest::newRow("port and drive") << "10.0.0.5:3050:C:\\b.FDB" << "" << "10.0.0.5:3050" << "C:\\b.FDB" << true;
    QTest::newRow("unix path") << "127.0.0.1:/srv/b.FDB" << "" << "127.0.0.1" << "/srv/b.FDB" << true;
    QTest::newRow("port and unix path") << "127.0.0.1:3050:/srv/b.FDB" << "" << "127.0.0.1:3050" << "/srv/b.FDB" << true;
    QTest::newRow("port 0 is a path") << "10.0.0.5:0:x.FDB" << "" << "10.0.0.5" << "0:x.FDB" << true;
    // A local bank has no address to offer, so the last server bank fills the ip and file fields
    // instead.
    QTest::newRow("local bank, last server") << "/home/ala/b.FDB" << "10.1.1.1:/srv/z.FDB" << "10.1.1.1" << "/srv/z.FDB" << true;
    QTest::newRow("local bank, no server") << "/home/ala/b.FDB" << "" << "" << "" << false;
    QTest::newRow("nothing open") << "" << "" << "" << "" << false;
}

// The session carries a fixed user, password and role, so each row checks only how the bank names
// are split and whether the password is offered.
void TestNetRules::fillOnShow()
{
    QFETCH(QString, current);
    QFETCH(QString, lastServer);
    bank::BankSession s;
    s.CurrentBankName = current;
    s.LastServerBank = lastServer;
    s.NetworkUser = QStringLiteral("ANNA");
    s.NetworkPassword = QStringLiteral("tajne");
    s.NetworkRole = QStringLiteral("NAUCZYCIEL");
    const NetFields f = netFieldsOnShow(s);
    QTEST(f.ip, "ip");
    QTEST(f.file, "file");
    QTEST(f.focusPassword, "focusPassword");
    QCOMPARE(f.user, QStringLiteral("ANNA"));
    QCOMPARE(f.role, QStringLiteral("NAUCZYCIEL"));
    // The password is offered only together with the server it belongs to.
    QCOMPARE(f.password, f.focusPassword ? QStringLiteral("tajne") : QString());
}

// The rows accept exactly four dot-separated numbers of at most 255. An optional port may follow,
// and it must be between 1 and 65535.
void TestNetRules::address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("three numbers") << "10.0.0" << false;
    QTest::newRow("256") << "256.1.1.1" << false;
    QTest::newRow("with port") << "10.0.0.5:3050" << true;
    QTest::newRow("plain") << "192.168.1.20" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("empty port") << "10.0.0.5:" << false;
    QTest::newRow("port too big") << "10.0.0.5:65536" << false;
    // Port 0 is refused here for the same reason that fillOnShow's "port 0 is a path" row treats
    // "0:" as part of the file.
    QTest::newRow("port 0") << "10.0.0.5:0" << false;
    QTest::newRow("five numbers") << "1.2.3.4.5" << false;
    QTest::newRow("empty part") << "1..3.4" << false;
}

void TestNetRules::address()
{
    QFETCH(QString, text);
    QTEST(isServerAddress(text), "ok");
}

// Digits, dots, colons and backspace are accepted; backspace is needed so the field can still be
// edited. Letters, space, slash, minus, comma and a non-ASCII letter are all refused.
void TestNetRules::addressKeys()
{
    for (QChar c : QStringLiteral("0123456789.:\b"))
        QVERIFY2(acceptsAddressKey(c), qPrintable(QString(c)));
    for (QChar c : QStringLiteral("aZ /-ą,"))
        QVERIFY2(!acceptsAddressKey(c), qPrintable(QString(c)));
}

// The rows accept only an ASCII letter followed by ASCII letters, digits, "_" or "$", at most 31
// characters long. Spaces, quotes, semicolons and empty names are all rejected.
void TestNetRules::accountNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("injection") << "x; DROP TABLE ZADANIA" << false;
    QTest::newRow("quote") << "a'b" << false;
    QTest::newRow("space") << "Jan Kowalski" << false;
    // Thirty-two characters are one too many, while the 31-letter row just below passes, which
    // fixes the limit at exactly 31.
    QTest::newRow("32 letters") << QString(32, QLatin1Char('A')) << false;
    QTest::newRow("31 letters") << QString(31, QLatin1Char('A')) << true;
    QTest::newRow("Polish letter") << "Ząb" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("digit first") << "1ANNA" << false;
    QTest::newRow("underscore first") << "_ANNA" << false;
    QTest::newRow("plain") << "Nowak_2$" << true;
}

void TestNetRules::accountNames()
{
    QFETCH(QString, name);
    QTEST(isAccountName(name), "ok");
}

// literal wraps its text in single quotes and doubles each inner one; delimited does the same with
// double quotes.
void TestNetRules::quoting()
{
    QCOMPARE(literal(QStringLiteral("Tajne'Hasło;1")), QStringLiteral("'Tajne''Hasło;1'"));
    // The two inner quotes become four, and the added outer pair brings the total to six.
    QCOMPARE(literal(QStringLiteral("''")), QStringLiteral("''''''"));
    QCOMPARE(delimited(QStringLiteral("Jan \"J\" K")), QStringLiteral("\"Jan \"\"J\"\" K\""));
}

void TestNetRules::serverScript()
{
    const QStringList st = splitScript(serverObjectsScript());
    // Every statement whole: the procedure and triggers keep their inner semicolons.
    QVERIFY(st.size() >= 9);
    QVERIFY(st.first().startsWith(QLatin1String("CREATE TABLE ZU")));
    // The procedure is looked up by its opening words, so the test does not depend on where it
    // falls in the script.
    const auto nopa = std::find_if(st.begin(), st.end(), [](const QString &s) { return s.startsWith(QLatin1String("CREATE PROCEDURE NOPA_SLI")); });
    QVERIFY(nopa != st.end());
    QVERIFY(nopa->contains(QLatin1String("POST_EVENT 'NOP';")));
    QVERIFY(nopa->endsWith(QLatin1String("END")));
    // No statement may still carry a SET TERM line or a trailing "^" or ";" terminator, since
    // splitScript strips them all.
    for (const QString &s : st) {
        QVERIFY2(!s.startsWith(QLatin1String("SET TERM")), qPrintable(s));
        QVERIFY2(!s.endsWith(QLatin1Char('^')) && !s.endsWith(QLatin1Char(';')), qPrintable(s));
    }
    // The script's final statement is the COMMIT, with its terminator removed.
    QCOMPARE(st.last(), QStringLiteral("COMMIT"));
}

QTEST_GUILESS_MAIN(TestNetRules)
#include "tst_net_rules.moc"
