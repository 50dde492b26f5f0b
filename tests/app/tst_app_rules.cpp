// The application shell's rules: bank names, the command line, window geometry, the settings and
// the decisions of the main window's first show.
#include "IsolatedUser.h"
#include "app/AppState.h"
#include "app/BankName.h"
#include "app/CommandLine.h"
#include "app/FirstShow.h"
#include "app/Settings.h"
#include "app/WindowGeometry.h"
#include "platform/Prompter.h"
#include <QCoreApplication>

using namespace pyt;
using S = SettingsStore;

// Registers StartBank with Qt's meta-type system, which QTest::addColumn and QTEST need before an
// enum can be a column of test data.
Q_DECLARE_METATYPE(pyt::StartBank)

class TstAppRules : public QObject {
    Q_OBJECT
private:
    // Holds the files the tests create (remembered.FDB, setup.exe); it lives as long as the test
    // object, so files survive from one row to the next.
    QTemporaryDir m_files;

    // Reads the stored text through SettingsStore, without the application's setting helpers, so a
    // test sees exactly what was written or that nothing was (an empty result); the section
    // defaults to the main one.
    static QString rawValue(const QString &name, const QString &section = S::mainSection())
    {
        return S::read(name, section);
    }

private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, so every row starts with
    // both settings sections empty and a fresh state. Clearing is confined to the temporary folder
    // that PYT_ISOLATED_TEST_MAIN sets up.
    void init()
    {
        IsolatedUser::clearSettings();
        // appState() returns one shared object (initialState checks that both calls give the same
        // address), so the fresh state has to be assigned through the reference.
        appState() = AppState{};
    }

    // The rows accept exactly four dot-separated groups of decimal digits, each 0 to 255, with
    // leading zeros allowed. They refuse blanks, signs, hex, a port, a host name and empty groups.
    // "huge" checks that a number too big for an int is refused.
    void ipv4_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "192.168.1.10" << true;
        QTest::newRow("zeros") << "0.0.0.0" << true;
        QTest::newRow("all 255") << "255.255.255.255" << true;
        QTest::newRow("leading zeros") << "010.001.000.009" << true;
        QTest::newRow("256") << "256.1.1.1" << false;
        QTest::newRow("300 last") << "10.0.0.300" << false;
        QTest::newRow("three numbers") << "1.2.3" << false;
        QTest::newRow("five numbers") << "1.2.3.4.5" << false;
        QTest::newRow("empty number") << "1..3.4" << false;
        QTest::newRow("trailing dot") << "1.2.3.4." << false;
        QTest::newRow("leading dot") << ".1.2.3.4" << false;
        QTest::newRow("blank before") << " 1.2.3.4" << false;
        QTest::newRow("blank after") << "1.2.3.4 " << false;
        QTest::newRow("blank inside") << "1.2. 3.4" << false;
        QTest::newRow("sign") << "+1.2.3.4" << false;
        QTest::newRow("minus") << "1.2.3.-4" << false;
        QTest::newRow("letters") << "a.b.c.d" << false;
        QTest::newRow("hex") << "1.2.3.0x1" << false;
        QTest::newRow("huge") << "99999999999.1.1.1" << false;
        QTest::newRow("host name") << "localhost" << false;
        QTest::newRow("port") << "1.2.3.4:3050" << false;
        QTest::newRow("empty") << "" << false;
        // The last character is a digit in Unicode but not an ASCII digit, so only ASCII digits
        // may count.
        QTest::newRow("non-ASCII digit") << QStringLiteral("1.2.3.٤") << false;
    }
    void ipv4()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isIPv4(text), valid);
    }

    // A name counts as a server bank name when it starts with a valid IPv4 address, alone or
    // followed by ':' and anything else, such as a port and a path. A host name or an octet of 300
    // is not enough.
    void serverBankName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("server");
        QTest::newRow("address:path") << "192.168.1.10:C:\\x\\bank.fdb" << true;
        QTest::newRow("address only") << "192.168.1.10" << true;
        QTest::newRow("address:port:path") << "192.168.1.10:3050:/srv/bank.FDB" << true;
        QTest::newRow("windows path") << "C:\\x\\bank.FDB" << false;
        QTest::newRow("unix path") << "/home/u/bank.FDB" << false;
        QTest::newRow("host name") << "serwer:/srv/bank.FDB" << false;
        QTest::newRow("bad octet") << "10.0.0.300:/srv/bank.FDB" << false;
        QTest::newRow("empty") << "" << false;
    }
    void serverBankName()
    {
        QFETCH(QString, name);
        QFETCH(bool, server);
        QCOMPARE(isServerBankName(name), server);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("selectionTags");
        QTest::addColumn<QString>("historyTags");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("rememberAsLocal");

        // Each row gives the parameters, whether the start is refused, and the AppState fields
        // parseCommandLine must fill. A local bank name must end in ".FDB" in upper case.
        const QString bank = QStringLiteral("C:\\x\\bank.FDB");
        QTest::newRow("no parameter") << QStringList{} << false << "" << "" << "" << "" << "" << true;
        // A lone first parameter of at most four characters that starts with '/' gives the
        // selection tags without the slash; "/" alone gives empty tags.
        QTest::newRow("/AB alone") << QStringList{"/AB"} << false << "" << "AB" << "" << "" << "" << true;
        QTest::newRow("/ABC, four characters") << QStringList{"/ABC"} << false << "" << "ABC" << "" << "" << "" << true;
        QTest::newRow("/ alone") << QStringList{"/"} << false << "" << "" << "" << "" << "" << true;
        // At five characters "/ABCD" is taken as a bank name instead, and it is refused because it
        // has no ".FDB" ending.
        QTest::newRow("/ABCD is a bank name, refused") << QStringList{"/ABCD"} << true << "" << "" << "" << "" << "" << true;
        // The history tags come only from a second parameter that also starts with '/' and is at
        // most four characters long; any third parameter is ignored.
        QTest::newRow("/A /B") << QStringList{"/A", "/B"} << false << "" << "A" << "B" << "" << "" << true;
        QTest::newRow("/A then no switch") << QStringList{"/A", "B"} << false << "" << "A" << "" << "" << "" << true;
        QTest::newRow("/A then five characters") << QStringList{"/A", "/BCDE"} << false << "" << "A" << "" << "" << "" << true;
        QTest::newRow("/A /B, third ignored") << QStringList{"/A", "/B", "/C"} << false << "" << "A" << "B" << "" << "" << true;
        // A second parameter that is an IPv4 address, optionally with a port, makes a network
        // start. The bank becomes "address:first parameter", parameters three and four are user
        // and role, and five and six are the tags. RememberAsLocal becomes false.
        QTest::newRow("network, six parameters")
            << QStringList{bank, "192.168.1.10", "u1", "R1", "/AB", "B"} << false
            << "192.168.1.10:C:\\x\\bank.FDB" << "AB" << "B" << "u1" << "R1" << false;
        QTest::newRow("network, address only")
            << QStringList{bank, "192.168.1.10"} << false << "192.168.1.10:C:\\x\\bank.FDB" << "" << "" << "" << ""
            << false;
        QTest::newRow("network, port and lower-case file")
            << QStringList{"/srv/bank.fdb", "10.0.0.1:3050", "SYSDBA"} << false << "10.0.0.1:3050:/srv/bank.fdb"
            << "" << "" << "SYSDBA" << "" << false;
        // In a network start the tags are taken whole with any leading '/' removed, with no length
        // limit and no need for a slash.
        QTest::newRow("network, long switches taken whole")
            << QStringList{bank, "10.0.0.1", "u", "r", "/ABCDEFG", "XYZW12"} << false << "10.0.0.1:C:\\x\\bank.FDB"
            << "ABCDEFG" << "XYZW12" << "u" << "r" << false;
        QTest::newRow("network, seventh ignored")
            << QStringList{bank, "10.0.0.1", "u", "r", "A", "B", "C"} << false << "10.0.0.1:C:\\x\\bank.FDB"
            << "A" << "B" << "u" << "r" << false;
        // A network bank path is not checked for the ".FDB" ending, so "/ABCD" is accepted here.
        QTest::newRow("network, five-character first parameter")
            << QStringList{"/ABCD", "10.0.0.1"} << false << "10.0.0.1:/ABCD" << "" << "" << "" << "" << false;
        QTest::newRow("lower-case .fdb refused") << QStringList{"C:\\x\\bank.fdb"} << true << "" << "" << "" << "" << "" << true;
        QTest::newRow("mixed-case .Fdb refused") << QStringList{"/dane/bank.Fdb"} << true << "" << "" << "" << "" << "" << true;
        QTest::newRow("other extension refused") << QStringList{"/dane/bank.FDB.bak"} << true << "" << "" << "" << "" << "" << true;
        QTest::newRow("no extension refused") << QStringList{"/dane.FDB/bank"} << true << "" << "" << "" << "" << "" << true;
        QTest::newRow("refused, switch ignored") << QStringList{"bank.txt", "/A"} << true << "" << "" << "" << "" << "" << true;
        QTest::newRow("300 is no octet: local start")
            << QStringList{bank, "10.0.0.300"} << false << bank << "" << "" << "" << "" << true;
        QTest::newRow("local, further parameters ignored")
            << QStringList{"/home/u/b.FDB", "/A", "/B"} << false << "/home/u/b.FDB" << "" << "" << "" << "" << true;
        // A single parameter that is already a server bank name is accepted even with a lower-case
        // ".fdb".
        QTest::newRow("server bank name in one parameter")
            << QStringList{"192.168.1.10:C:\\x\\bank.fdb"} << false << "192.168.1.10:C:\\x\\bank.fdb" << "" << ""
            << "" << "" << true;
        QTest::newRow("Polish path") << QStringList{"/dane/Bank ąę.FDB"} << false << "/dane/Bank ąę.FDB" << ""
                                     << "" << "" << "" << true;
    }
    // The refusal result must match StartWithoutBank in every row, and no parameter ever fills the
    // password.
    void commandLine()
    {
        QFETCH(QStringList, params);
        AppState s;
        const bool refused = parseCommandLine(params, s);
        QTEST(refused, "refused");
        QCOMPARE(s.StartWithoutBank, refused);
        QTEST(s.CurrentBankName, "bank");
        QTEST(s.SelectionTags, "selectionTags");
        QTEST(s.HistoryTags, "historyTags");
        QTEST(s.NetworkUser, "user");
        QTEST(s.NetworkRole, "role");
        QTEST(s.RememberAsLocal, "rememberAsLocal");
        QVERIFY(s.NetworkPassword.isEmpty());
    }

    // The user name passes through an 8-bit conversion: the Polish letter survives and the CJK
    // character becomes '?'.
    void loginStringsAreAnsi()
    {
        AppState s;
        parseCommandLine({"b.FDB", "10.0.0.1", QStringLiteral("Łukasz漢"), "R"}, s);
        QCOMPARE(s.NetworkUser, QStringLiteral("Łukasz?"));
    }

    // Which bank the first show opens after the command line, with remembered banks in the
    // settings.
    void firstShowBank_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("anotherInstance");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<pyt::StartBank>("action");

        // The same path is rebuilt in firstShowBank from the same folder. The file itself is
        // created there, because data functions run before the rows.
        const QString remembered = m_files.filePath("remembered.FDB");
        // With no bank on the command line, the first show opens the bank remembered under Baza.
        QTest::newRow("no parameter: Baza") << QStringList{} << false << remembered << StartBank::Open;
        QTest::newRow("/AB: Baza") << QStringList{"/AB"} << false << remembered << StartBank::Open;
        // A refused command line leaves no bank and no action.
        QTest::newRow("refused: nothing") << QStringList{"bank.fdb"} << false << "" << StartBank::None;
        // A local name whose file does not exist keeps the name and asks for MissingFile handling.
        QTest::newRow("missing file") << QStringList{"/nie/ma/bank.FDB"} << false << "/nie/ma/bank.FDB"
                                      << StartBank::MissingFile;
        QTest::newRow("network six") << QStringList{"C:\\x\\bank.FDB", "192.168.1.10", "u1", "R1", "/AB", "B"}
                                     << false << "192.168.1.10:C:\\x\\bank.FDB" << StartBank::Server;
        // A second instance ends the program for any local or refused start; only a server start
        // still goes ahead.
        QTest::newRow("second instance, local") << QStringList{} << true << remembered << StartBank::EndProgram;
        QTest::newRow("second instance, missing file")
            << QStringList{"/nie/ma/bank.FDB"} << true << "/nie/ma/bank.FDB" << StartBank::EndProgram;
        QTest::newRow("second instance, refused") << QStringList{"x.txt"} << true << "" << StartBank::EndProgram;
        QTest::newRow("second instance, server") << QStringList{"/srv/b.FDB", "10.1.1.1"} << true
                                                 << "10.1.1.1:/srv/b.FDB" << StartBank::Server;
    }
    // Creates the remembered bank file so that the Baza rows find it on disk. It also stores a
    // server bank under IP_Address, which must end up as LastServerBank in every row, whatever the
    // command line says.
    void firstShowBank()
    {
        QFETCH(QStringList, params);
        QFETCH(bool, anotherInstance);
        const QString remembered = m_files.filePath("remembered.FDB");
        QFile f(remembered);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        writeSetting(setting::Baza, remembered);
        writeSetting(setting::IP_Address, "10.9.9.9:/srv/ostatnia.FDB");

        AppState &s = appState();
        s.AnotherInstanceRunning = anotherInstance;
        parseCommandLine(params, s);
        readFirstShowSettings(s);
        QTEST(s.CurrentBankName, "bank");
        QTEST(startBankAction(s), "action");
        QCOMPARE(s.LastServerBank, QStringLiteral("10.9.9.9:/srv/ostatnia.FDB"));
    }

    void firstShowNetworkSettings()
    {
        writeSetting(setting::Baza, "/lokalna.FDB");
        // IP_Adress (one 'd') and IP_Address are two separate settings. With only IP_Adress
        // present, it supplies LastServerBank.
        writeSetting(setting::IP_Adress, "10.1.1.1:/stara/nazwa.FDB");
        writeSetting(setting::IP_User, "jan");
        writeSetting(setting::IP_Role, "NAUCZYCIEL");
        AppState &s = appState();
        // With RememberAsLocal false, Baza is not used, so the bank name stays empty until
        // IP_Address exists.
        s.RememberAsLocal = false;  // as after a network command line that gave no bank yet
        s.NetworkRole = "R1";
        readFirstShowSettings(s);
        QCOMPARE(s.CurrentBankName, QString());  // IP_Address is empty
        QCOMPARE(s.LastServerBank, QStringLiteral("10.1.1.1:/stara/nazwa.FDB"));
        QCOMPARE(s.NetworkUser, QStringLiteral("jan"));
        // IP_User fills the empty user, but IP_Role does not replace a role that is already set.
        QCOMPARE(s.NetworkRole, QStringLiteral("R1"));  // the command line's role stays

        // Once IP_Address is present it becomes both the current bank and LastServerBank, and it
        // takes precedence over IP_Adress.
        writeSetting(setting::IP_Address, "10.2.2.2:/nowa.FDB");
        readFirstShowSettings(s);
        QCOMPARE(s.CurrentBankName, QStringLiteral("10.2.2.2:/nowa.FDB"));
        QCOMPARE(s.LastServerBank, QStringLiteral("10.2.2.2:/nowa.FDB"));
        // Reading the first-show settings leaves AnswerVariantsDefault at its initial 5.
        QCOMPARE(s.AnswerVariantsDefault, 5);
    }

    // Only the exact text "True" sets the flag. A missing value, "False" or "true" clears it, even
    // though the flag is set to true before reading.
    void autoUsuwaniePustych_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("flag");
        QTest::newRow("missing") << "" << false;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("other") << "true" << false;
    }
    void autoUsuwaniePustych()
    {
        QFETCH(QString, stored);
        if (!stored.isEmpty())
            writeSetting(setting::AutoUsuwaniePustych, stored);
        appState().AutoUsuwaniePustych = true;
        readFirstShowSettings(appState());
        QTEST(appState().AutoUsuwaniePustych, "flag");
        // A missing value stays missing (rawValue returns empty), so reading never stores a
        // default here.
        QCOMPARE(rawValue(setting::AutoUsuwaniePustych), stored);  // never written back
    }

    // The default geometry equals the result of parsing an empty string. It has 61 fields numbered
    // from 1, and toTLWH writes each one as four zero-padded digits (field 1 = 77 gives "0077",
    // field 61 = 100 gives "0100").
    void geometryDefaults()
    {
        const WindowGeometry g;
        QCOMPARE(WindowGeometry::fromTLWH(QString()), g);
        const int expected[61] = {77,  5,   794, 366, 30,  222, 566, 572, 106, 6,   770, 306, 291, 133, 348, 177,
                                  80,  238, 357, 465, 100, 219, 402, 372, 0,   0,   0,   0,   124, 5,   657, 381,
                                  211, 418, 343, 321, 65,  140, 619, 394, 136, 12,  780, 351, 298, 93,  250, 240,
                                  255, 231, 331, 290, 100, 219, 402, 372, 91,  44,  91,  44,  100};
        for (int n = 1; n <= 61; ++n)
            QCOMPARE(g.field(n), expected[n - 1]);
        QCOMPARE(g.toTLWH().left(16), QStringLiteral("0077000507940366"));
        QCOMPARE(g.toTLWH().right(4), QStringLiteral("0100"));
    }

    // fromTLWH reads four characters per field from the start. Fields that the text does not reach
    // keep their defaults.
    void geometryParse_data()
    {
        QTest::addColumn<QString>("tlwh");
        QTest::addColumn<QList<int>>("fields");  // field number, value pairs
        QTest::newRow("short: given fields, defaults after")
            << "00120034" << QList<int>{1, 12, 2, 34, 3, 794, 4, 366, 25, 0, 61, 100};
        // The trailing "00" covers only half of field 2 and still gives 0, while field 3 keeps its
        // default 794.
        QTest::newRow("short: partial last field") << "001200" << QList<int>{1, 12, 2, 0, 3, 794};
        // The groups are "0012", "ab12", "0034", "    " and "0056". The second and fourth are not
        // numbers, so fields 2 and 4 keep their defaults 5 and 366.
        QTest::newRow("non-numeric fields take defaults")
            << "0012ab120034    0056" << QList<int>{1, 12, 2, 5, 3, 34, 4, 366, 5, 56};
        // "-005" parses as -5; clamping happens only when writing.
        QTest::newRow("negative value kept in memory") << "0012-005" << QList<int>{1, 12, 2, -5};
        // Only the first 244 characters (61 × 4) count, so the extra "0002abcd" is ignored.
        QTest::newRow("long: first 244 characters")
            << QString(QStringLiteral("0001").repeated(61) + QStringLiteral("0002abcd"))
            << QList<int>{1, 1, 25, 1, 61, 1};
        // 60 groups take 240 characters, leaving only "9" for field 61, which gives 9.
        QTest::newRow("long: field 61 cut at 244") << QString(QStringLiteral("0003").repeated(60) + QStringLiteral("9"))
                                                   << QList<int>{60, 3, 61, 9};
    }
    void geometryParse()
    {
        QFETCH(QString, tlwh);
        QFETCH(QList<int>, fields);
        const WindowGeometry g = WindowGeometry::fromTLWH(tlwh);
        // Walks the list as (field, value) pairs; an odd trailing element would be skipped by the
        // i + 1 bound.
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            QVERIFY2(g.field(fields[i]) == fields[i + 1],
                     qPrintable(QStringLiteral("field %1 is %2").arg(fields[i]).arg(g.field(fields[i]))));
    }

    // toTLWH clamps each value to 0..1999 when writing: 2000 and 2500 are stored as "1999", and
    // any negative value as "0000".
    void geometryWrite_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("77") << 77 << "0077";
        QTest::newRow("0") << 0 << "0000";
        QTest::newRow("1999") << 1999 << "1999";
        QTest::newRow("2000") << 2000 << "1999";
        QTest::newRow("2500") << 2500 << "1999";
        QTest::newRow("negative") << -5 << "0000";
        QTest::newRow("very negative") << -100000 << "0000";
    }
    void geometryWrite()
    {
        QFETCH(int, value);
        WindowGeometry g;
        g.setField(26, value);  // the main window's Left
        const QString t = g.toTLWH();
        QCOMPARE(t.size(), 244);
        // Field 26 starts at character 4 × (26 − 1) = 100.
        QTEST(t.mid(4 * 25, 4), "stored");
        // Changing one field leaves the 25 fields before it exactly as in the default text.
        QCOMPARE(t.left(100), WindowGeometry().toTLWH().left(100));
    }

    // With empty settings, ReadSettings asks the Backup question once, here answered Yes. The
    // three flags Backup, KopieTMP and AutoUpdateCheck are then stored as "True"; every other
    // value is only read with its default.
    void missingValuesWrittenWithDefaults()
    {
        ScriptedPrompter p;
        p.answer(Yes);
        AppState &s = appState();
        ReadSettings(s);
        QCOMPARE(p.shown.size(), 1);  // the Backup question
        QCOMPARE(rawValue(setting::Backup), QStringLiteral("True"));
        QCOMPARE(rawValue(setting::KopieTMP), QStringLiteral("True"));
        QCOMPARE(rawValue(setting::AutoUpdateCheck), QStringLiteral("True"));
        QVERIFY(s.Backup && s.KopieTMP && s.AutoUpdateCheck);
        // Read with their defaults, not written by reading.
        QCOMPARE(s.Geometry, WindowGeometry());
        QCOMPARE(s.KomentarzSchemat, 0);
        QCOMPARE(s.UstawBTest, 10);
        QCOMPARE(s.NAZWApoziomy, QStringLiteral("Poziom"));
        QCOMPARE(s.NAZWAstandardy, QStringLiteral("Standard"));
        for (const QString &name : {setting::TLWH, setting::KomentarzSchemat, setting::UstawBTest,
                                    setting::NAZWApoziomy, setting::NAZWAstandardy, setting::EXE})
            QVERIFY2(!S::contains(name), qPrintable(name));
    }

    // For each of the three flags, only the exact texts "True" and "False" change the flag. Any
    // other text, including case or blank variants and "1", leaves the previous value in place.
    void flags_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        for (const QString &name : {setting::Backup, setting::KopieTMP, setting::AutoUpdateCheck}) {
            const QByteArray n = name.toUtf8();
            QTest::newRow(n + " True") << name << "True" << false << true;
            QTest::newRow(n + " False") << name << "False" << true << false;
            QTest::newRow(n + " true, set stays") << name << "true" << true << true;
            QTest::newRow(n + " true, clear stays") << name << "true" << false << false;
            QTest::newRow(n + " 1 stays") << name << "1" << false << false;
            QTest::newRow(n + " blank True stays") << name << " True" << true << true;
            QTest::newRow(n + " FALSE stays") << name << "FALSE" << true << true;
        }
    }
    void flags()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(bool, before);
        // The other two flags are stored as "True" so that none is missing, which would bring up
        // the Backup question.
        for (const QString &n : {setting::Backup, setting::KopieTMP, setting::AutoUpdateCheck})
            writeSetting(n, n == name ? stored : QStringLiteral("True"));
        AppState &s = appState();
        // Picks the AppState field that belongs to the row's setting name.
        bool *flag = name == setting::Backup ? &s.Backup : name == setting::KopieTMP ? &s.KopieTMP : &s.AutoUpdateCheck;
        *flag = before;
        ScriptedPrompter p;
        ReadSettings(s);
        QTEST(*flag, "after");
        QCOMPARE(rawValue(name), stored);  // other content is left as it is
        // A value that is present but unrecognised does not count as missing, so no question is
        // shown.
        QVERIFY(p.shown.isEmpty());
    }

    // The answer is stored as "True" or "False" and sets the flag to match.
    void backupQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("flag");
        QTest::newRow("Yes") << int(Yes) << "True" << true;
        QTest::newRow("No") << int(No) << "False" << false;
    }
    void backupQuestion()
    {
        QFETCH(int, answer);
        ScriptedPrompter p;
        p.answer(Button(answer));
        AppState &s = appState();
        // Starting from the opposite value proves that the flag comes from the answer.
        s.Backup = answer == No;  // the opposite of the answer
        ReadSettings(s);
        QCOMPARE(p.shown.size(), 1);
        const Message &m = p.shown.first();
        // The text, caption, buttons, icon and stay-on-top are all checked exactly, so any change
        // to the message shows up here.
        QCOMPARE(m.text, QStringLiteral("Program \"Pytalnik Mini 4\" może automatycznie wykonywać kopie "
                                        "bezpieczeństwa baz danych typu \"Backup\"\nw domyślnym folderze o "
                                        "nazwie \"Backup\".\nCzy chcesz, aby zawsze przed zamknięciem programu "
                                        "taka kopia była wykonywana?"));
        QCOMPARE(m.caption, QStringLiteral("PytalnikMini4"));
        QCOMPARE(m.buttons, Buttons(Yes | No));
        QCOMPARE(m.icon, Icon::Question);
        QVERIFY(m.stayOnTop);
        // The queued answer must have been used.
        QCOMPARE(p.unanswered, 0);
        QTEST(rawValue(setting::Backup), "stored");
        QTEST(s.Backup, "flag");

        // Asked once: the next start reads the answer.
        ScriptedPrompter again;
        ReadSettings(s);
        QVERIFY(again.shown.isEmpty());
        QTEST(s.Backup, "flag");
    }

    // UstawBTest is accepted only within 0..255. A missing, out-of-range or non-numeric value
    // falls back to 10, which has bit 0 clear and bit 3 set.
    void ustawBTest_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("checkTemat");        // bit 0
        QTest::addColumn<bool>("checkAutorKoment");  // bit 3
        QTest::newRow("9") << "9" << 9 << true << true;
        QTest::newRow("10") << "10" << 10 << false << true;
        QTest::newRow("missing") << "" << 10 << false << true;
        QTest::newRow("0") << "0" << 0 << false << false;
        QTest::newRow("255") << "255" << 255 << true << true;
        QTest::newRow("300") << "300" << 10 << false << true;
        QTest::newRow("256") << "256" << 10 << false << true;
        QTest::newRow("-1") << "-1" << 10 << false << true;
        QTest::newRow("abc") << "abc" << 10 << false << true;
    }
    void ustawBTest()
    {
        QFETCH(QString, stored);
        // A stored Backup value keeps the Backup question from appearing.
        writeSetting(setting::Backup, "False");
        if (!stored.isEmpty())
            writeSetting(setting::UstawBTest, stored);
        AppState &s = appState();
        // 77 is neither a valid row value nor the default, so a fallback cannot come from the
        // previous contents.
        s.UstawBTest = 77;
        ReadSettings(s);
        QTEST(s.UstawBTest, "value");
        QTEST(bool(s.UstawBTest & 1), "checkTemat");
        QTEST(bool(s.UstawBTest & 8), "checkAutorKoment");
    }

    // A non-numeric KomentarzSchemat falls back to 0, even after a read that gave 1.
    void otherValues()
    {
        writeSetting(setting::Backup, "False");
        writeSetting(setting::KomentarzSchemat, "1");
        writeSetting(setting::NAZWApoziomy, "Klasa");
        writeSetting(setting::NAZWAstandardy, "Wymaganie");
        AppState &s = appState();
        ReadSettings(s);
        QCOMPARE(s.KomentarzSchemat, 1);
        QCOMPARE(s.NAZWApoziomy, QStringLiteral("Klasa"));
        QCOMPARE(s.NAZWAstandardy, QStringLiteral("Wymaganie"));
        writeSetting(setting::KomentarzSchemat, "x");
        ReadSettings(s);
        QCOMPARE(s.KomentarzSchemat, 0);
    }

    // Round trip: a short TLWH is read with defaults after field 2, and out-of-range fields are
    // clamped on write. The written values then read back unchanged.
    void tlwhThroughSettings()
    {
        writeSetting(setting::Backup, "True");
        writeSetting(setting::TLWH, "00120034");  // short
        AppState &s = appState();
        ReadSettings(s);
        QCOMPARE(s.Geometry.field(1), 12);
        QCOMPARE(s.Geometry.field(2), 34);
        QCOMPARE(s.Geometry.field(3), 794);
        s.Geometry.setField(26, -40);
        s.Geometry.setField(27, 2500);
        s.KomentarzSchemat = 1;
        s.UstawBTest = 9;
        WriteSettings(s);
        const QString t = rawValue(setting::TLWH);
        QCOMPARE(t.size(), 244);
        QCOMPARE(t.left(16), QStringLiteral("0012003407940366"));
        // Characters 96..111 hold fields 25 to 28: the defaults 0 and 0 for fields 25 and 28, the
        // -40 in field 26 clamped to "0000", and the 2500 in field 27 clamped to "1999".
        QCOMPARE(t.mid(96, 16), QStringLiteral("0000000019990000"));
        // WriteSettings also records the path of the running executable under EXE.
        QCOMPARE(rawValue(setting::EXE), QCoreApplication::applicationFilePath());
        QCOMPARE(rawValue(setting::KomentarzSchemat), QStringLiteral("1"));
        QCOMPARE(rawValue(setting::UstawBTest), QStringLiteral("9"));
        // Read back as written.
        ReadSettings(s);
        // The clamped values are what comes back, so the text read equals the text written.
        QCOMPARE(s.Geometry.field(26), 0);
        QCOMPARE(s.Geometry.field(27), 1999);
        QCOMPARE(s.Geometry.toTLWH(), t);
    }

    // The two dictionary settings live in the "Pytalnik4" section and the rest in "PytalnikMini4";
    // readSetting chooses the section from the name.
    void spellSection()
    {
        QCOMPARE(sectionOf(setting::LangDictFile), QStringLiteral("Pytalnik4"));
        QCOMPARE(sectionOf(setting::CustDictionaryFile), QStringLiteral("Pytalnik4"));
        QCOMPARE(sectionOf(setting::AutoUsuwaniePustych), QStringLiteral("PytalnikMini4"));
        QVERIFY(writeSetting(setting::LangDictFile, "pl_PL"));
        QVERIFY(writeSetting(setting::AutoUsuwaniePustych, "True"));
        QCOMPARE(readSetting(setting::LangDictFile), QStringLiteral("pl_PL"));
        QCOMPARE(S::read(setting::LangDictFile, QStringLiteral("Pytalnik4")), QStringLiteral("pl_PL"));
        QCOMPARE(S::read(setting::LangDictFile, QStringLiteral("PytalnikMini4")), QString());
        QFile f(S::fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ini = f.readAll();
        // Checks the INI layout itself. The dictionary line must come after the [Pytalnik4] header
        // and before [PytalnikMini4] whenever that header comes later.
        const qsizetype spell = ini.indexOf("[Pytalnik4]"), main = ini.indexOf("[PytalnikMini4]");
        QVERIFY2(spell >= 0 && main >= 0, ini.constData());
        const qsizetype dict = ini.indexOf("LangDictFile=pl_PL");
        QVERIFY2(dict > spell && (main < spell || dict < main), ini.constData());
    }

    // A missing delay is read as 600000 and written back. A non-numeric one is also read as
    // 600000, but its stored text is kept.
    void tmpDelay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("after");
        QTest::newRow("missing") << "" << 600000 << "600000";
        QTest::newRow("number") << "120000" << 120000 << "120000";
        QTest::newRow("not a number") << "abc" << 600000 << "abc";
    }
    void tmpDelay()
    {
        QFETCH(QString, stored);
        if (!stored.isEmpty())
            writeSetting(setting::TMPDelay, stored);
        QTEST(readTmpDelay(), "ms");
        QTEST(rawValue(setting::TMPDelay), "after");
    }

    // removeDownloadedInstaller deletes the file named under PlikAktualizacji and removes that
    // setting.
    void downloadedInstallerRemoved()
    {
        const QString file = m_files.filePath("setup.exe");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        writeSetting(setting::PlikAktualizacji, file);
        removeDownloadedInstaller();
        QVERIFY(!QFile::exists(file));
        QVERIFY(!S::contains(setting::PlikAktualizacji));
        // A file already gone: the value goes all the same, without a complaint.
        writeSetting(setting::PlikAktualizacji, file);
        removeDownloadedInstaller();
        QVERIFY(!S::contains(setting::PlikAktualizacji));
    }

    // Fields 27 and 28 default to 0. The call fills them (1910 and 31 for the arguments 1920 and
    // 30) but leaves non-zero values alone, and fields 25 and 26 stay 0.
    void mainWindowGeometry()
    {
        WindowGeometry g;
        adjustMainWindowGeometry(g, 1920, 30);
        QCOMPARE(g.field(27), 1910);
        QCOMPARE(g.field(28), 31);
        g.setField(27, 500);
        g.setField(28, 100);
        adjustMainWindowGeometry(g, 1920, 30);
        QCOMPARE(g.field(27), 500);
        QCOMPARE(g.field(28), 100);
        QCOMPARE(g.field(25), 0);
        QCOMPARE(g.field(26), 0);
    }

    // Pins every initial value that the other tests and readers count on, including the 20 DDE
    // retries and the 5 answer variants.
    void initialState()
    {
        const AppState s;
        QVERIFY(s.CurrentBankName.isEmpty() && s.NewBankName.isEmpty() && s.NetworkUser.isEmpty());
        QVERIFY(s.NetworkPassword.isEmpty() && s.NetworkRole.isEmpty() && s.LastServerBank.isEmpty());
        QVERIFY(s.SelectionTags.isEmpty() && s.HistoryTags.isEmpty() && s.PendingInstaller.isEmpty());
        QVERIFY(s.RememberAsLocal);
        QVERIFY(!s.AnotherInstanceRunning && !s.ChangedSinceBackup && !s.ChangedSinceTempCopy && !s.TempCopyDue);
        QCOMPARE(s.DdeRetriesLeft, 20);
        QCOMPARE(s.AnswerVariantsDefault, 5);
        QCOMPARE(s.Geometry, WindowGeometry());
        QVERIFY(&appState() == &appState());
    }
};

// The isolated main sets the settings and runtime folders before the application object exists and
// stops if the settings file lies elsewhere, so init's clearing never reaches real settings.
PYT_ISOLATED_TEST_MAIN(QCoreApplication, TstAppRules)
#include "tst_app_rules.moc"
