/*
 * Checks a bank before the program uses it: ustaw_konfiguracje connects, collects the user's
 * privileges, reads the version generator, refuses foreign, newer or write-protected banks,
 * upgrades older layouts in place, and hands the prepared session to the BankHost. Every refusal
 * goes through lockMain, which disconnects, has the host lock its commands and shows one message,
 * with an empty message becoming the damaged-or-missing text. Schema changes are committed
 * statement by statement with commitRetaining, so later statements can see what earlier ones made.
 * The smaller helpers list tables, read versions, reset generators to table maxima and choose the
 * Polish noun form for a task count.
 */
#include "BankCheck.h"
#include "DefaultLists.h"
#include "FirstRun.h"
#include "Schema.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QFileInfo>

namespace pyt::bank {

namespace msg {
QString missingBank(const QString &name)
{
    return QStringLiteral("Uszkodzony plik lub brak bazy - \n") + name;
}
QString newerRelease(const QString &name)
{
    return name + QLatin1Char('\n') + QStringLiteral("Baza danych tego Pytalnik została zmodyfikowana przez nowszą wersję programu.")
        + QLatin1Char('\n') + QStringLiteral("Wykonaj aktualizację programu Pytalnik!");
}
}

namespace {

// The first four user tables, in name order, of a version-33 bank; handleVersion compares the head
// of the sorted table list with this before touching such a bank.
const QStringList kFirstTablesOld{QStringLiteral("AUTORZY"), QStringLiteral("BITMAPY"), QStringLiteral("DZIALY"), QStringLiteral("HISTORIA")};
// The head of the sorted list in the current layout: BITMAPYGRUP sorts between BITMAPY and DZIALY,
// so HISTORIA no longer appears among the first four.
const QStringList kFirstTables{QStringLiteral("AUTORZY"), QStringLiteral("BITMAPY"), QStringLiteral("BITMAPYGRUP"), QStringLiteral("DZIALY")};

// ZablokujMain: no bank is current after a failed check.
void lockMain(BankDatabase &db, BankHost &host, const QString &message, const QString &name)
{
    // Disconnecting before the message means no bank stays current while the user reads it.
    db.disconnect();
    const bool empty = message.isEmpty();
    // An empty message is the damaged-or-missing case, and the host then keeps the open and
    // new-bank commands enabled; any specific reason passes false.
    host.lockCommands(empty);
    Prompter::current().error(empty ? msg::missingBank(name) : message);
}

// The DDL of one statement is committed at once: later statements refer to what it made.
void ddl(BankDatabase &db, const QStringList &lines)
{
    db.execute(lines);
    db.commitRetaining();
}

// The message for an error of the privilege, version and table queries.
QString queryErrorMessage(const QString &text)
{
    if (text.contains(QLatin1String("Attempt to")))
        return QString::fromUtf8(msg::kNoOpenRight);
    // Firebird 3 words a write-protected database or medium in these ways.
    if (text.contains(QLatin1String("read-write")) || text.contains(QLatin1String("read-only database"))
        || text.contains(QLatin1String("read only medium")) || text.contains(QLatin1String("Read-only file system")))
        return QString::fromUtf8(msg::kReadOnlyMedium);
    // An unrecognised server text is returned with a closing quote appended, so "lock conflict"
    // becomes "lock conflict\"".
    return text + QLatin1Char('"');
}

// Step 4 on a server: the user's grant of the role, then the role's own privileges. The names go
// in as parameters: a quote in a typed name must not change the question asked.
bool serverPrivileges(BankDatabase &db, BankSession &s, QString *message)
{
    // The names are uppercased because Firebird stores unquoted user and role names in upper case
    // in its system tables.
    const QString user = s.NetworkUser.toUpper();
    const QString role = s.NetworkRole.toUpper();
    fb::Statement grant(db.transaction(), QStringLiteral(
        "select RDB$PRIVILEGE from RDB$USER_PRIVILEGES WHERE RDB$USER = :USER_NAME and RDB$RELATION_NAME = :ROLE_NAME"));
    grant.set(QStringLiteral("USER_NAME"), user);
    grant.set(QStringLiteral("ROLE_NAME"), role);
    grant.execute();
    // Only the existence of a row matters here, so the statement is closed as soon as that is
    // known.
    const bool granted = grant.next();
    grant.close();
    // SYSDBA gets all four letters whether or not a grant row was found.
    if (user == QLatin1String("SYSDBA")) {
        s.addPrivileges(QStringLiteral("DISU"));
    } else if (!granted) {
        *message = QString::fromUtf8(msg::kNoAccess);
        return false;
    } else {
        // The RDB$ADMIN role gives full rights; any other granted role starts from select only,
        // and the role's own privileges below add the rest.
        s.addPrivileges(role == QLatin1String("RDB$ADMIN") ? QStringLiteral("DISU") : QStringLiteral("S"));
    }
    fb::Statement own(db.transaction(), QStringLiteral("select RDB$PRIVILEGE from RDB$USER_PRIVILEGES WHERE RDB$USER = :ROLE_NAME"));
    own.set(QStringLiteral("ROLE_NAME"), role);
    own.execute();
    // RDB$PRIVILEGE is a padded CHAR column, hence the trim; only its first letter is kept, so a
    // role holding select and update adds 'S' and 'U'.
    while (own.next()) {
        const QString p = own.value(0).toString().trimmed();
        if (!p.isEmpty())
            s.addPrivileges(p.left(1));
    }
    // Select without update still opens the bank, but only for viewing, after the notice.
    if (s.hasPrivilege(QLatin1Char('S')) && !s.hasPrivilege(QLatin1Char('U')))
        Prompter::current().notice(QString::fromUtf8(msg::kReadOnlyNotice));
    // Without select, the bank is refused even if other letters were granted.
    if (!s.hasPrivilege(QLatin1Char('S'))) {
        *message = QString::fromUtf8(msg::kNoAccess);
        return false;
    }
    return true;
}

void rememberBank(const BankSession &s, const QString &name)
{
    // A local bank is remembered under "Baza" and a server bank under "IP_Address".
    SettingsStore::write(s.RememberAsLocal ? QStringLiteral("Baza") : QStringLiteral("IP_Address"), name);
    if (!s.NetworkUser.isEmpty())
        SettingsStore::write(QStringLiteral("IP_User"), s.NetworkUser);
    if (!s.NetworkRole.isEmpty())
        SettingsStore::write(QStringLiteral("IP_Role"), s.NetworkRole);
    // This write comes last, so a non-empty LastServerBank replaces any IP_Address written just
    // above.
    if (!s.LastServerBank.isEmpty())
        SettingsStore::write(QStringLiteral("IP_Address"), s.LastServerBank);
}

// Step 10: recognise the version, upgrade after asking, refuse what is not ours.
bool handleVersion(BankDatabase &db, BankSession &s, QStringList &tables, QString *message, const QString &name)
{
    *message = QString::fromUtf8(msg::kNotABank);
    // Version 0 marks a file of another program; the message preset above to kNotABank is what the
    // caller shows.
    if (s.BankVersion == 0)
        return false;
    // Versions below kBankVersion ask before converting, except 37, which is neither asked about
    // nor raised by the step below.
    if (s.BankVersion < kBankVersion && s.BankVersion != 37) {
        const Button b = Prompter::current().show({Prompter::sectionCaption(), QString::fromUtf8(msg::kConvertQuestion),
                                                   Icon::Question, Yes | No, Yes, true});
        if (b != Yes)
            return false;
    }
    // The upgrade blocks cascade: each one raises s.BankVersion, so a version-33 bank passes
    // through 34 and 35 on to kBankVersion in one call.
    if (s.BankVersion == 33) {
        // A version-33 bank must have exactly ten tables with the old first four; otherwise it is
        // refused before any change is made.
        if (tables.size() != 10 || tables.mid(0, 4) != kFirstTablesOld)
            return false;
        ddl(db, {QStringLiteral("CREATE GENERATOR ") + QLatin1String(kVersionGenerator)});
        setBankVersion(db, 34);
        s.BankVersion = 34;
    }
    if (s.BankVersion == 34) {
        // Fewer than 11 tables means GRUPY and BITMAPYGRUP are missing; each is created together
        // with its generator, and the table list is reread so the final check counts them.
        if (tables.size() < 11) {
            for (const QString &t : {QStringLiteral("GRUPY"), QStringLiteral("BITMAPYGRUP")}) {
                const Table &table = schemaTable(t);
                ddl(db, createTableStatement(table));
                ddl(db, createGeneratorStatement(table));
                ddl(db, resetGeneratorStatement(table));
            }
            setBankVersion(db, 35);
            s.BankVersion = 35;
            tables = userTables(db);
        }
        // The group column is added for every version-34 bank, including one that already had 11
        // tables.
        ddl(db, addGroupColumnStatement());
    }
    // Any version below 37 (including a 35 reached above) is raised straight to kBankVersion.
    if (s.BankVersion < 37) {
        setBankVersion(db, kBankVersion);
        s.BankVersion = kBankVersion;
    }
    if (s.BankVersion > kBankVersion) {
        *message = msg::newerRelease(name);
        return false;
    }
    // Example: a version-33 bank starts with 10 tables, gains GRUPY and BITMAPYGRUP for 12, and so
    // passes this check.
    if (tables.size() < 12 || tables.mid(0, 4) != kFirstTables)
        return false;
    // The table list is searched from its second entry onward for ZU, and NoZuTable is set when it
    // is absent.
    s.NoZuTable = !tables.mid(1).contains(QLatin1String("ZU"));
    return true;
}

}

QString connectionErrorMessage(const QString &text)
{
    // The checks below run in order, so a later match replaces an earlier one; the final clear
    // means an invalid or truncated file always yields an empty message.
    QString m = text + QLatin1Char('"');
    if (text.contains(QLatin1String("request to host")))
        m = QString::fromUtf8(msg::kServerDown);
    if (text.contains(QLatin1String("user name and password")))
        m = QString::fromUtf8(msg::kBadLogin);
    if (text.contains(QLatin1String("unsupported on-disk structure")))
        m = QString::fromUtf8(msg::kOldEngine);
    // A file that is no database, or a cut one: the damaged-or-missing message.
    if (text.contains(QLatin1String("is not a valid database")) || text.contains(QLatin1String("less than expected")))
        m.clear();
    return m;
}

// name is taken by value because step 1 may replace an empty name with the sample bank.
bool ustaw_konfiguracje(BankDatabase &db, BankSession &s, BankHost &host, QString name)
{
    bool fillLists = false;
    // 1. The data folder and, on the very first run, the sample bank.
    if (host.firstRunSample()) {
        const FirstRunResult first = prepareFirstRun(s);
        if (first.failed) {
            Prompter::current().error(first.message);
            return false;
        }
        // The sample is the bank of a first start that named none; a bank asked for is opened.
        if (!first.sampleBank.isEmpty() && name.isEmpty())
            name = first.sampleBank;
        // The default lists are built only at the end, after the restored sample has passed the
        // whole check.
        fillLists = first.restored;
    }
    // 2. Existence.
    if (!isServerBankName(name) && !QFileInfo::exists(name)) {
        lockMain(db, host, QString(), name);
        return false;
    }
    // 3. Connect.
    QString message;
    try {
        db.connect(name, s);
    } catch (const fb::Error &e) {
        lockMain(db, host, connectionErrorMessage(e.text()), name);
        return false;
    }
    // 4-7. Privileges, version, foreign files, tables.
    s.BankPrivileges.clear();
    QStringList tables;
    try {
        if (isServerBankName(name)) {
            if (!serverPrivileges(db, s, &message)) {
                lockMain(db, host, message, name);
                return false;
            }
        } else {
            // A local bank opened through the embedded engine gets all four letters.
            s.addPrivileges(QStringLiteral("DISU"));
        }
        s.BankVersion = readBankVersion(db);
        // The foreign-bank test runs in its own try block, so if it fails, the version read above
        // stands.
        try {
            if (isForeignBank(db))
                s.BankVersion = 0;
        } catch (const fb::Error &) {
        }
        tables = userTables(db);
        // Firebird 3 lets a write-protected bank be attached and fails only at the first write;
        // such a bank is refused here, as one on a read-only medium.
        if (db.scalar(QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt() == 1) {
            lockMain(db, host, QString::fromUtf8(msg::kReadOnlyMedium), name);
            return false;
        }
    } catch (const fb::Error &e) {
        lockMain(db, host, queryErrorMessage(e.text()), name);
        return false;
    } catch (const std::exception &) {
        lockMain(db, host, QString(), name);
        return false;
    }
    // 9. History tags.
    if (HistoriaMaKolumneTAG(db)) {
        if (s.HistoryTags.isEmpty())
            s.HistoryTags = QStringLiteral("L");
    } else {
        if (!s.HistoryTags.isEmpty())
            Prompter::current().notice(QString::fromUtf8(msg::kNoTags));
        s.SelectionTags.clear();
        s.HistoryTags.clear();
    }
    // 10. Version.
    try {
        if (!handleVersion(db, s, tables, &message, name)) {
            lockMain(db, host, message, name);
            return false;
        }
    } catch (const fb::Error &) {
        lockMain(db, host, message, name);
        return false;
    }
    s.CurrentBankName = name;
    if (host.rememberBank())
        rememberBank(s, name);
    host.setCaption(name);
    // The result is ignored: the check succeeds with or without the index.
    ensureHistoryIndex(db, s);
    // 12. Ready.
    if (fillLists) {
        ZbudujTablePoziom(db);
        ZbudujTableStandard(db);
    }
    // Commits the upgrade, index and list statements while keeping the transaction open for the
    // host.
    db.commitRetaining();
    host.bankPrepared(db, s);
    // The caption is set again after bankPrepared, so it ends up showing the bank's name.
    host.setCaption(name);
    return true;
}

QStringList userTables(BankDatabase &db)
{
    // The ORDER BY matters: handleVersion compares the first four names of this list with fixed
    // lists.
    return db.firstColumn(QStringLiteral(
        "Select RDB$RELATION_NAME from RDB$RELATIONS  where RDB$VIEW_BLR is NULL and RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_NAME"));
}

int readBankVersion(BankDatabase &db)
{
    const QStringList found = db.firstColumn(QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS where RDB$GENERATOR_NAME = 'BAZAPTKWERSJANO'"));
    // A bank without the version generator reports kVersionWithoutGenerator; GEN_ID with increment
    // 0 reads the value without changing it.
    if (found.isEmpty())
        return kVersionWithoutGenerator;
    fb::Statement st(db.transaction(), QStringLiteral("SELECT GEN_ID(BAZAPTKWERSJANO, 0 ) FROM RDB$DATABASE"));
    st.execute();
    return st.next() ? int(st.value(QStringLiteral("GEN_ID")).toLongLong()) : kVersionWithoutGenerator;
}

bool isForeignBank(BankDatabase &db)
{
    // True when the generator of either of two other programs exists.
    return !db.firstColumn(QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS where RDB$GENERATOR_NAME "
                                          "IN('BAZAOCENIXWERSJANO', 'BAZASONDARIXWERSJANO')"))
                .isEmpty();
}

void setBankVersion(BankDatabase &db, int version)
{
    ddl(db, {QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(kVersionGenerator)).arg(version)});
}

bool ensureHistoryIndex(BankDatabase &db, const BankSession &s)
{
    // The selection's latest-entry and last-use criteria ask for the latest date of one task's
    // history; a descending index over (task, date) answers from its first entry instead of
    // reading all of the task's entries. Banks of earlier releases lack it.
    // An index changes nothing for other programs reading the bank; a user who may not create it
    // works on without it.
    if (s.readOnly())
        return false;
    try {
        // Matches any index on HISTORIA of type 1 (descending) whose first segment is NR_ZADANIA
        // and second is DATA, whatever its name.
        const QStringList found = db.firstColumn(QStringLiteral(
            "select a.RDB$INDEX_NAME from RDB$INDICES i "
            "join RDB$INDEX_SEGMENTS a on a.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
            "join RDB$INDEX_SEGMENTS b on b.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
            "where i.RDB$RELATION_NAME = 'HISTORIA' and i.RDB$INDEX_TYPE = 1 "
            "and a.RDB$FIELD_POSITION = 0 and a.RDB$FIELD_NAME = 'NR_ZADANIA' "
            "and b.RDB$FIELD_POSITION = 1 and b.RDB$FIELD_NAME = 'DATA'"));
        if (!found.isEmpty())
            return true;
        ddl(db, {QStringLiteral("create descending index HISTORIA_ZADANIE_DATA on HISTORIA (NR_ZADANIA, DATA)")});
        return true;
    } catch (const fb::Error &e) {
        // The failure is only logged; the user sees nothing.
        qWarning("HISTORIA (NR_ZADANIA, DATA) index not created: %s", qPrintable(e.text()));
        return false;
    }
}

bool HistoriaMaKolumneTAG(BankDatabase &db)
{
    try {
        // The statement is never executed: the function returns true unless constructing it throws
        // fb::Error.
        fb::Statement st(db.transaction(), QStringLiteral("select TAG from HISTORIA"));
        return true;
    } catch (const fb::Error &) {
        return false;
    }
}

QString FBVersionNo(BankDatabase &db)
{
    // An unconnected database gives an empty string instead of an error.
    if (!db.connected())
        return {};
    fb::Statement st(db.transaction(), QStringLiteral("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') as V from rdb$database"));
    st.execute();
    return st.next() ? st.value(QStringLiteral("V")).toString() : QString();
}

void resetGenerator(BankDatabase &db, const QString &table, const QString &generator)
{
    // The table name is concatenated into the SQL, so anything that is not a plain identifier is
    // refused with an error.
    if (!fb::isIdentifier(table))
        throw fb::Error(QStringLiteral("Niepoprawna nazwa tabeli: %1").arg(table));
    QString maks = db.scalar(QStringLiteral("SELECT MAX(ID) MAKS FROM ") + table).toString().trimmed();
    // MAX(ID) of an empty table is NULL and reads as empty, so the generator is set to 0.
    if (maks.isEmpty())
        maks = QStringLiteral("0");
    fb::setGenerator(db.transaction(), generator, maks.toLongLong());
}

void resetImportGenerators(BankDatabase &db)
{
    // Table and generator pairs, reset in this order.
    static const char *const pairs[][2] = {{"AUTORZY", "IDAUTOA"}, {"ZADANIA", "IDAUTOZ"}, {"DZIALY", "IDAUTOD"},
                                           {"TEMATY", "IDAUTOY"}, {"TYPY", "IDAUTOT"}, {"POZIOMY", "IDAUTOP"},
                                           {"STANDARDY", "IDAUTOST"}, {"HISTORIA", "IDAUTOH"}, {"BITMAPY", "IDAUTOB"},
                                           {"SCHEMAT", "IDAUTOS"}};
    for (const auto &p : pairs)
        resetGenerator(db, QLatin1String(p[0]), QLatin1String(p[1]));
}

int IleZadanWBazie(BankDatabase &db)
{
    fb::Statement st(db.transaction(), QStringLiteral("SELECT COUNT(*) LICZ FROM ZADANIA"));
    st.execute();
    return st.next() ? st.value(QStringLiteral("LICZ")).toInt() : 0;
}

// Examples: "1" gives " zadanie", "3" gives " zadania", "5" and "" give " zadań".
QString SlowoZadania(const QString &count)
{
    const QString c = count.trimmed();
    if (c.isEmpty())
        return QStringLiteral(" zadań");
    const QChar last = c.back();
    QString r;
    if (last == QLatin1Char('1'))
        r = QStringLiteral(" zadanie");
    else if (last >= QLatin1Char('2') && last <= QLatin1Char('4'))
        r = QStringLiteral(" zadania");
    else
        r = QStringLiteral(" zadań");
    // The last two digits override: "12" gives " zadań", "22" gives " zadania" (22 > 20 and it
    // ends in 2), and "21" gives " zadań".
    if (c.size() >= 2) {
        const int two = c.right(2).toInt();
        if (two > 10) {
            r = QStringLiteral(" zadań");
            if (two > 20 && last >= QLatin1Char('2') && last <= QLatin1Char('4'))
                r = QStringLiteral(" zadania");
        }
    }
    return r;
}

}
