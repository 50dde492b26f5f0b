// Creating, checking and upgrading banks on the embedded engine.
#include "BankTestHelpers.h"
#include "bank/BankCheck.h"
#include "bank/DefaultLists.h"
#include "bank/Schema.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "TestSupport.h"
#include <QProcess>

using namespace pyt;
using namespace pyt::bank;

// Most slots build their own bank files in m_dir; newBankMatchesDeclaredSchema, newBankSeenByIsql,
// newBankConstraints and historyTags reuse m_newBank and must leave it as they found it.
class TestBank : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir{banktest::tempTemplate()};
    QString m_newBank;  // made once by bazy_nowe, read by several tests

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase();
    void newBankMatchesDeclaredSchema();
    void newBankSeenByIsql();
    void newBankConstraints();
    void versions_data();
    void versions();
    void declinedConversionLeavesBankAlone();
    void missingFile_data();
    void missingFile();
    void readOnlyBank();
    void connectionErrors_data();
    void connectionErrors();
    void historyTags();
    void slowoZadania_data();
    void slowoZadania();
    void defaultLists_data();
    void defaultLists();
};

// Makes the shared bank with bazy_nowe and checks the session, the remembered setting and the
// host's one notice that it shows.
void TestBank::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Settings and home are redirected into m_dir, so the "Baza" setting read below is this run's
    // own.
    banktest::isolate(m_dir);
    SettingsStore::write(QStringLiteral("MyDocumentsPath"), m_dir.filePath(QStringLiteral("docs")));
    m_newBank = path(QStringLiteral("nowa.FDB"));
    BankDatabase db;
    BankSession s;
    s.NewBankName = m_newBank;
    banktest::RecordingHost host;
    // No answers are queued, so the empty p.texts() shows that creating the bank displays no
    // message.
    ScriptedPrompter p;
    QVERIFY(bazy_nowe(db, s, host));
    QCOMPARE(p.texts(), QStringList());
    QCOMPARE(s.BankVersion, 38);
    QCOMPARE(s.BankPrivileges, QStringLiteral("DISU"));
    QCOMPARE(s.CurrentBankName, m_newBank);
    // RecordingHost's remember defaults to true, so the new bank's name must be written to the
    // "Baza" setting.
    QCOMPARE(SettingsStore::read(QStringLiteral("Baza")), m_newBank);
    QCOMPARE(host.prepared, 1);
}

// Reads every user column from the system tables and compares it with the declarations.
void TestBank::newBankMatchesDeclaredSchema()
{
    fb::Attachment att;
    att.open({m_newBank, QStringLiteral("SYSDBA"), QStringLiteral("vestibule")});
    fb::Transaction tr(att);
    QStringList tables;
    {
        // Views (non-null RDB$VIEW_BLR) and system tables are excluded, leaving only the bank's
        // own tables, sorted by name.
        fb::Statement st(tr, QStringLiteral("Select RDB$RELATION_NAME from RDB$RELATIONS  where RDB$VIEW_BLR is NULL and "
                                            "RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_NAME"));
        st.execute();
        while (st.next())
            tables << st.value(0).toString().trimmed();
    }
    QCOMPARE(tables, QStringList({"AUTORZY", "BITMAPY", "BITMAPYGRUP", "DZIALY", "GRUPY", "HISTORIA", "POZIOMY", "SCHEMAT",
                                  "STANDARDY", "TEMATY", "TYPY", "ZADANIA"}));
    fb::Statement st(tr, QStringLiteral(
        "select f.RDB$FIELD_NAME, s.RDB$FIELD_TYPE, s.RDB$CHARACTER_LENGTH, s.RDB$FIELD_PRECISION, s.RDB$FIELD_SCALE, "
        "f.RDB$NULL_FLAG, cs.RDB$CHARACTER_SET_NAME, co.RDB$COLLATION_NAME "
        "from RDB$RELATION_FIELDS f join RDB$FIELDS s on s.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE "
        "left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = s.RDB$CHARACTER_SET_ID "
        "left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = s.RDB$CHARACTER_SET_ID "
        "  and co.RDB$COLLATION_ID = coalesce(f.RDB$COLLATION_ID, s.RDB$COLLATION_ID) "
        "where f.RDB$RELATION_NAME = :T order by f.RDB$FIELD_POSITION"));
    // Columns come back in field-position order and must match the declaration one by one; i
    // counts them, the check at 622 catches extra columns and the one at 644 missing ones.
    for (const Table &t : schemaTables()) {
        st.set(QStringLiteral("T"), t.name);
        st.execute();
        size_t i = 0;
        while (st.next()) {
            QVERIFY2(i < t.columns.size(), qPrintable(t.name));
            const Column &c = t.columns[i++];
            const QString where = t.name + QLatin1Char('.') + c.name;
            QCOMPARE(st.value(0).toString().trimmed(), c.name);
            // Maps declared kinds to the engine's RDB$FIELD_TYPE codes; Decimal shares code 8 with
            // Integer because a small-precision decimal is stored as a scaled integer, which is
            // why precision and scale are checked separately.
            static const QHash<ColumnKind, int> kTypes{{ColumnKind::SmallInt, 7}, {ColumnKind::Integer, 8},
                                                       {ColumnKind::VarChar, 37}, {ColumnKind::Blob, 261},
                                                       {ColumnKind::Timestamp, 35}, {ColumnKind::Decimal, 8}};
            QVERIFY2(st.value(1).toInt() == kTypes.value(c.kind), qPrintable(where));
            if (c.kind == ColumnKind::VarChar) {
                QVERIFY2(st.value(2).toInt() == c.length, qPrintable(where));
                // Without a declared character set a column takes the bank's default, WIN1250.
                QCOMPARE(st.value(6).toString().trimmed(), QStringLiteral("WIN1250"));
                QCOMPARE(st.value(7).toString().trimmed(), c.collation.isEmpty() ? QStringLiteral("WIN1250") : c.collation);
            }
            if (c.kind == ColumnKind::Decimal) {
                QCOMPARE(st.value(3).toInt(), c.precision);
                // The engine stores the scale as a negative number, so a declared scale of 2 reads
                // back as -2.
                QCOMPARE(st.value(4).toInt(), -c.scale);
            }
            // A column declared nullable passes whatever its flag, so an ID column flagged
            // not-null by the engine does not fail here; a declared not-null column must carry
            // flag 1.
            QVERIFY2((st.value(5).toInt() == 1) == (c.notNull || c.name == QLatin1String("ID")) || !c.notNull, qPrintable(where));
            if (c.notNull)
                QVERIFY2(st.value(5).toInt() == 1, qPrintable(where));
        }
        QVERIFY2(i == t.columns.size(), qPrintable(t.name));
    }
    fb::Statement gens(tr, QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where RDB$SYSTEM_FLAG = 0 order by 1"));
    gens.execute();
    QStringList g;
    while (gens.next())
        g << gens.value(0).toString().trimmed();
    // The version generator plus one ID generator per table kind, all upper case because the
    // engine stores unquoted names that way.
    QCOMPARE(g, QStringList({"BAZAPTKWERSJANO", "IDAUTOA", "IDAUTOB", "IDAUTOBG", "IDAUTOD", "IDAUTOG", "IDAUTOH", "IDAUTOP",
                             "IDAUTOS", "IDAUTOST", "IDAUTOT", "IDAUTOY", "IDAUTOZ"}));
    // The version generator holds the same 38 that initTestCase found in s.BankVersion.
    QCOMPARE(fb::generatorValue(tr, QStringLiteral("BAZAPTKWERSJANO")), 38);
}

// isql, a client we did not write, sees the same bank.
void TestBank::newBankSeenByIsql()
{
    const QString script = path(QStringLiteral("show.sql"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // "set list on" makes isql print one column per line for the select, so the version appears as
    // "WERSJA 38".
    f.write(QStringLiteral("connect '%1' user 'SYSDBA' password 'vestibule';\nset list on;\nshow tables;\nshow table AUTORZY;\n"
                           "show table ZADANIA;\nshow table HISTORIA;\nshow generators;\n"
                           "select gen_id(BAZAPTKWERSJANO, 0) as WERSJA from rdb$database;\n")
                .arg(m_newBank).toUtf8());
    f.close();
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // If isql-fb cannot be started, waitForFinished returns false and the test fails rather than
    // skips.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), script});
    QVERIFY(isql.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(isql.readAll());
    QCOMPARE(isql.exitCode(), 0);
    // Collapsing whitespace lets the column lines match whatever padding isql uses; table names
    // are looked for in the raw output.
    auto simplified = out.simplified();
    for (const QString &t : userTableNamesSorted())
        QVERIFY2(out.contains(t), qPrintable(out));
    QVERIFY2(simplified.contains(QLatin1String("NAZWISKO VARCHAR(50) CHARACTER SET WIN1250 Not Null COLLATE PXW_PLK")), qPrintable(out));
    QVERIFY2(simplified.contains(QLatin1String("CONSTRAINT INTEG_A_NAZWISKO: Unique key (NAZWISKO)")), qPrintable(out));
    QVERIFY2(simplified.contains(QLatin1String("MOC DECIMAL(4, 2)")), qPrintable(out));
    QVERIFY2(simplified.contains(QLatin1String("CONSTRAINT FK_ZADANIA_GRUPA: Foreign key (NR_GRUPY) References GRUPY (ID)")), qPrintable(out));
    QVERIFY2(simplified.contains(QLatin1String("CONSTRAINT FK_HISTORIA_ZADANIE: Foreign key (NR_ZADANIA) References ZADANIA (ID)")), qPrintable(out));
    QVERIFY2(simplified.contains(QLatin1String("Generator BAZAPTKWERSJANO")), qPrintable(out));
    QVERIFY2(simplified.contains(QLatin1String("WERSJA 38")), qPrintable(out));
}

// The constraints behave as declared: unique names, topics unique within a section only.
void TestBank::newBankConstraints()
{
    fb::Attachment att;
    att.open({m_newBank, QStringLiteral("SYSDBA"), QStringLiteral("vestibule")});
    fb::Transaction tr(att);
    // Turns an fb::Error into false, so each check below states whether the engine accepted or
    // refused one statement.
    auto run = [&](const QString &sql) {
        try {
            fb::Statement(tr, sql).execute();
            return true;
        } catch (const fb::Error &) {
            return false;
        }
    };
    QVERIFY(run(QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (1, 'Żółć')")));
    // The second author with the same surname breaks the unique key on NAZWISKO.
    QVERIFY(!run(QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (2, 'Żółć')")));
    QVERIFY(run(QStringLiteral("insert into DZIALY (ID, NAZWA) values (1, 'A')")));
    QVERIFY(run(QStringLiteral("insert into DZIALY (ID, NAZWA) values (2, 'B')")));
    QVERIFY(run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (1, 1, 'Ułamki')")));
    QVERIFY(run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (2, 2, 'Ułamki')")));
    // The same topic was accepted under section 2 but is refused again under section 1: uniqueness
    // holds within a section only.
    QVERIFY(!run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (3, 1, 'Ułamki')")));
    // Section 9 does not exist, so the foreign key refuses the topic.
    QVERIFY(!run(QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (4, 9, 'Inny')")));
    QVERIFY(!run(QStringLiteral("insert into ZADANIA (ID, NR_GRUPY) values (1, 77)")));
    QVERIFY(!run(QStringLiteral("insert into ZADANIA (ID, NR_AUTORA) values (1, 77)")));
    // NAZWISKO is not null, so an author without it is refused.
    QVERIFY(!run(QStringLiteral("insert into AUTORZY (ID) values (5)")));
    // Rolling back keeps these rows out of the shared bank for the other tests.
    tr.rollback();
}

void TestBank::versions_data()
{
    QTest::addColumn<int>("schema");       // schema version the file is built with
    QTest::addColumn<qlonglong>("generator"); // -1: no version generator
    QTest::addColumn<QStringList>("extra");
    // Whether the conversion question is shown before anything else.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ok");
    // The version read back from the file afterwards, with a fresh connection.
    QTest::addColumn<int>("finalVersion");
    // "NEWER" is replaced at run time by msg::newerRelease(file), since that text contains the
    // file's path.
    QTest::addColumn<QString>("message");

    const QString notOurs = QString::fromUtf8(msg::kNotABank);
    // Adds GRUPY and BITMAPYGRUP with their generators to a schema-33 file, giving a version-34
    // bank that already has them.
    const QStringList grupy{joinLines(createTableStatement(schemaTable("GRUPY"))), QStringLiteral("CREATE GENERATOR IDAutoG"),
                            joinLines(createTableStatement(schemaTable("BITMAPYGRUP"))), QStringLiteral("CREATE GENERATOR IDAutoBG")};
    QTest::newRow("38 current") << 38 << 38ll << QStringList() << false << true << 38 << QString();
    // A version-37 bank opens without a question and stays at 37, unlike 33 to 36, which are
    // converted to 38.
    QTest::newRow("37 opens as it is") << 38 << 37ll << QStringList() << false << true << 37 << QString();
    QTest::newRow("33 full chain") << 33 << -1ll << QStringList() << true << true << 38 << QString();
    QTest::newRow("34 without GRUPY") << 33 << 34ll << QStringList() << true << true << 38 << QString();
    QTest::newRow("34 with GRUPY") << 33 << 34ll << grupy << true << true << 38 << QString();
    QTest::newRow("35") << 35 << 35ll << QStringList() << true << true << 38 << QString();
    QTest::newRow("36") << 35 << 36ll << QStringList() << true << true << 38 << QString();
    QTest::newRow("39 newer") << 38 << 39ll << QStringList() << false << false << 39 << QStringLiteral("NEWER");
    // A version generator of another program marks the file as not ours even when its version is
    // current.
    QTest::newRow("Ocenix bank") << 38 << 38ll << QStringList{QStringLiteral("CREATE GENERATOR BAZAOCENIXWERSJANO")}
                                 << false << false << 38 << notOurs;
    QTest::newRow("Sondarix bank") << 38 << 38ll << QStringList{QStringLiteral("CREATE GENERATOR BAZASONDARIXWERSJANO")}
                                   << false << false << 38 << notOurs;
    // The conversion question comes first, then the file is refused and stays at version 33.
    QTest::newRow("33 with 11 tables") << 33 << -1ll << QStringList{QStringLiteral("CREATE TABLE INNA (ID INTEGER)")}
                                       << true << false << 33 << notOurs;
    QTest::newRow("38 with a table missing") << 38 << 38ll << QStringList{QStringLiteral("DROP TABLE BITMAPYGRUP")}
                                             << false << false << 38 << notOurs;
    QTest::newRow("38 of another program's tables") << 38 << 38ll << QStringList{QStringLiteral("CREATE TABLE AAA (ID INTEGER)")}
                                                    << false << false << 38 << notOurs;
}

void TestBank::versions()
{
    QFETCH(int, schema);
    QFETCH(qlonglong, generator);
    QFETCH(QStringList, extra);
    QFETCH(bool, asked);
    QFETCH(bool, ok);
    QFETCH(int, finalVersion);
    QFETCH(QString, message);
    // One file per row, named after the data tag with spaces turned into underscores.
    const QString file = path(QStringLiteral("v_%1.FDB").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    banktest::buildBank(file, schema, generator, extra);

    BankDatabase db;
    BankSession s;
    banktest::RecordingHost host;
    ScriptedPrompter p;
    // A Yes is queued for the rows that ask; the rows that ask nothing leave it unused.
    p.answer(Yes);
    QCOMPARE(ustaw_konfiguracje(db, s, host, file), ok);
    QStringList expected;
    if (asked)
        expected << QString::fromUtf8(msg::kConvertQuestion);
    if (message == QLatin1String("NEWER"))
        message = msg::newerRelease(file);
    if (!message.isEmpty())
        expected << message;
    QCOMPARE(p.texts(), expected);
    if (asked)
        QCOMPARE(p.shown.first().buttons, Yes | No);
    // lockCommands is called once on a refusal and never on success.
    QCOMPARE(host.locks, ok ? 0 : 1);
    QCOMPARE(db.connected(), ok);
    db.disconnect();

    // A fresh session and connection read the version as stored on disk, not as held in s.
    BankDatabase check;
    check.connect(file, BankSession());
    QCOMPARE(readBankVersion(check), finalVersion);
    if (ok) {
        QCOMPARE(s.BankVersion, finalVersion);
        // Whatever the starting version, a successful check leaves the full table set,
        // ZADANIA.NR_GRUPY and FK_ZADANIA_GRUPA.
        QCOMPARE(userTables(check), userTableNamesSorted());
        QVERIFY(check.scalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'ZADANIA' "
                                            "and RDB$FIELD_NAME = 'NR_GRUPY'")).toInt() == 1);
        QVERIFY(check.scalar(QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = "
                                            "'FK_ZADANIA_GRUPA'")).toInt() == 1);
        // The check passes again without a question.
        check.disconnect();
        // A prompter with no answers: checking the converted file a second time must show nothing
        // at all.
        ScriptedPrompter again;
        QVERIFY(ustaw_konfiguracje(db, s, host, file));
        QCOMPARE(again.texts(), QStringList());
    }
}

void TestBank::declinedConversionLeavesBankAlone()
{
    const QString file = path(QStringLiteral("declined.FDB"));
    // A version-33 bank with one author row, so the snapshot's row counts have something to
    // compare.
    banktest::buildBank(file, 33, -1, {QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (1, 'Kowalska')")});
    const QStringList before = banktest::snapshot(file);
    BankDatabase db;
    BankSession s;
    banktest::RecordingHost host;
    ScriptedPrompter p;
    // Declining the conversion turns the question into the not-a-bank error shown right after it.
    p.answer(No);
    QVERIFY(!ustaw_konfiguracje(db, s, host, file));
    QCOMPARE(p.texts(), QStringList({QString::fromUtf8(msg::kConvertQuestion), QString::fromUtf8(msg::kNotABank)}));
    QCOMPARE(p.shown.last().caption, QStringLiteral("PytalnikMini4"));
    QCOMPARE(p.shown.last().icon, Icon::Error);
    QVERIFY(!db.connected());
    // Metadata and row counts are the same before and after, so declining writes nothing into the
    // file.
    QCOMPARE(banktest::snapshot(file), before);
    // No bank becomes current after a refusal.
    QVERIFY(s.CurrentBankName.isEmpty());
}

void TestBank::missingFile_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no file at all
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("a text file named as a bank") << QByteArray("To nie jest baza.\n").repeated(400);
    // An existing file of length 0, unlike the null row, which leaves no file at all.
    QTest::newRow("an empty file") << QByteArray("");
}

// Whatever is missing or damaged, the teacher reads the same Polish message, never the engine's.
void TestBank::missingFile()
{
    QFETCH(QByteArray, content);
    const QString file = path(QStringLiteral("nie_ma.FDB"));
    // The file name is shared by every row, so the previous row's file is removed first.
    QFile::remove(file);
    if (!content.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    BankDatabase db;
    BankSession s;
    banktest::RecordingHost host;
    ScriptedPrompter p;
    QVERIFY(!ustaw_konfiguracje(db, s, host, file));
    // All three rows give the same message followed by the path.
    QCOMPARE(p.texts(), QStringList({QStringLiteral("Uszkodzony plik lub brak bazy - \n") + file}));
    QCOMPARE(host.locks, 1);
    QVERIFY(!db.connected());
}

// A bank set read-only (as on a write-protected medium) is refused with the Polish message.
void TestBank::readOnlyBank()
{
    const QString file = path(QStringLiteral("tylko_odczyt.FDB"));
    banktest::buildBank(file, 38, 38);
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-mode"), QStringLiteral("read_only"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), QStringLiteral("-password"), QStringLiteral("vestibule"), file});
    // A missing gfix or a failed call skips the test instead of failing it.
    if (!gfix.waitForFinished(30000) || gfix.exitCode() != 0)
        QSKIP("gfix is not available");
    BankDatabase db;
    BankSession s;
    banktest::RecordingHost host;
    ScriptedPrompter p;
    QVERIFY(!ustaw_konfiguracje(db, s, host, file));
    QCOMPARE(p.texts(), QStringList({QString::fromUtf8(msg::kReadOnlyMedium)}));
}

void TestBank::connectionErrors_data()
{
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<QString>("message");
    QTest::newRow("no server") << "Unable to complete network request to host \"127.0.0.1\".\n-Failed to establish a connection."
                               << QString::fromUtf8(msg::kServerDown);
    QTest::newRow("wrong password") << "Your user name and password are not defined. Ask your database administrator to set up a Firebird login."
                                    << QString::fromUtf8(msg::kBadLogin);
    QTest::newRow("old file") << "unsupported on-disk structure for file /x.fdb; found 11.2, support 12.0"
                              << QString::fromUtf8(msg::kOldEngine);
    QTest::newRow("anything else") << "I/O error during \"open\" operation" << "I/O error during \"open\" operation\"";
}

void TestBank::connectionErrors()
{
    QFETCH(QString, serverText);
    QFETCH(QString, message);
    // connectionErrorMessage maps the server's text alone; no bank is opened.
    QCOMPARE(connectionErrorMessage(serverText), message);
}

// An unreachable server, through the whole check.
void TestBank::historyTags()
{
    // Without a TAG column both switches are cleared, with a notice when a tag was asked for.
    BankDatabase db;
    BankSession s;
    // "F" in both switches asks for tags before the bank is checked.
    s.HistoryTags = QStringLiteral("F");
    s.SelectionTags = QStringLiteral("F");
    banktest::RecordingHost host;
    {
        ScriptedPrompter p;
        // m_newBank's HISTORIA has no TAG column yet, so kNoTags is shown once and both switches
        // are emptied.
        QVERIFY(ustaw_konfiguracje(db, s, host, m_newBank));
        QCOMPARE(p.texts(), QStringList({QString::fromUtf8(msg::kNoTags)}));
        QVERIFY(s.HistoryTags.isEmpty() && s.SelectionTags.isEmpty());
    }
    // Adding the column lets the second check find it; the commit makes it visible to that check.
    db.execute(QStringLiteral("alter table HISTORIA add TAG CHAR(1)"));
    db.commit();
    {
        ScriptedPrompter p;
        QVERIFY(ustaw_konfiguracje(db, s, host, m_newBank));
        QCOMPARE(p.texts(), QStringList());
        // Although the first check emptied it, a bank with the TAG column makes the check set
        // HistoryTags to "L".
        QCOMPARE(s.HistoryTags, QStringLiteral("L"));
        QVERIFY(HistoriaMaKolumneTAG(db));
    }
    // Dropping the column gives the shared bank back to the other tests as bazy_nowe made it.
    db.execute(QStringLiteral("alter table HISTORIA drop TAG"));
    db.commit();
    db.disconnect();
}

void TestBank::slowoZadania_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("word");
    // The form follows the last two digits: 1 and 101 take "zadanie"; endings 2 to 4 outside 12 to
    // 14 (3, 22, 124, 1002) take "zadania"; all others, 21 and 112 among them, take "zadań". Each
    // word starts with a space.
    const struct { const char *n, *w; } cases[] = {
        {"0", " zadań"}, {"1", " zadanie"}, {"3", " zadania"}, {"5", " zadań"}, {"10", " zadań"}, {"11", " zadań"},
        {"12", " zadań"}, {"20", " zadań"}, {"21", " zadań"}, {"22", " zadania"}, {"101", " zadanie"},
        {"112", " zadań"}, {"124", " zadania"}, {"1000", " zadań"}, {"1002", " zadania"}};
    for (const auto &c : cases)
        QTest::newRow(c.n) << QString::fromLatin1(c.n) << QString::fromUtf8(c.w);
}

void TestBank::slowoZadania()
{
    QFETCH(QString, count);
    QFETCH(QString, word);
    QCOMPARE(SlowoZadania(count), word);
}

void TestBank::defaultLists_data()
{
    QTest::addColumn<QByteArray>("file");  // null: no file
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("label");
    // Without Poziomy.txt the levels "1" to "4" are used and the label is "Poziom".
    QTest::newRow("no file") << QByteArray() << QStringList({"1", "2", "3", "4"}) << "Poziom";
    // The first line, "NAZWA=...", gives the label and each further line is a row; CRLF line ends
    // are accepted.
    QTest::newRow("Klasa") << QByteArray("NAZWA=Klasa\r\nI\r\nII\r\n") << QStringList({"I", "II"}) << "Klasa";
    // The file is read as Windows-1250; the literal is split so the hex escape does not also
    // swallow the hex digit "a" after it.
    QTest::newRow("Windows-1250") << QByteArray("NAZWA=Trudno\x9C\xE6\n\xA3" "atwe\n") << QStringList({"Łatwe"}) << "Trudność";
}

// Levels from "Poziomy.txt" on a fresh bank; the generator then continues after the last row.
void TestBank::defaultLists()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    QFETCH(QString, label);
    QTemporaryDir bin;
    qputenv("PYTALNIK_BIN_DIR", bin.path().toUtf8());
    if (!file.isNull()) {
        QFile f(bin.filePath(QStringLiteral("Poziomy.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // Removing the label setting makes the value read at 960 come from this run only.
    SettingsStore::remove(QStringLiteral("NAZWApoziomy"));
    const QString bank = path(QStringLiteral("lists_%1.FDB").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    banktest::buildBank(bank, 38, 38);
    BankDatabase db;
    db.connect(bank, BankSession());
    // Fills the empty POZIOMY table of the freshly built bank from the file or the defaults.
    ZbudujTablePoziom(db);
    QCOMPARE(db.firstColumn(QStringLiteral("select NAZWA from POZIOMY order by ID")), rows);
    QCOMPARE(SettingsStore::read(QStringLiteral("NAZWApoziomy")), label);
    // IDAUTOP ends at the number of rows, so the next level gets the ID after the last row's.
    QCOMPARE(fb::generatorValue(db.transaction(), QStringLiteral("IDAUTOP")), rows.size());
    // A second run on a filled table adds nothing.
    ZbudujTablePoziom(db);
    QCOMPARE(db.firstColumn(QStringLiteral("select NAZWA from POZIOMY order by ID")), rows);
    qputenv("PYTALNIK_BIN_DIR", testsupport::binDir().toUtf8());
}

// A main without a GUI application, since these tests open no windows.
QTEST_GUILESS_MAIN(TestBank)
#include "tst_bank.moc"
