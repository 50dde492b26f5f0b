// Creating a new bank: bazy_nowe and the headless part of the new-bank command.
#include "BankCheck.h"
#include "DefaultLists.h"
#include "Schema.h"
#include "bank/RawFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QFile>

namespace pyt::bank {

namespace {

// Runs the creation statements for kBankVersion, then creates the version generator and sets it,
// so the following check reads kBankVersion and does no upgrading.
void createSchema(BankDatabase &db)
{
    for (const QStringList &statement : creationStatements(kBankVersion)) {
        db.execute(statement);
        db.commitRetaining();  // later statements refer to what this one made
    }
    db.execute(QStringLiteral("CREATE GENERATOR ") + QLatin1String(kVersionGenerator));
    db.commitRetaining();
    db.execute(QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(kVersionGenerator)).arg(kBankVersion));
    db.commitRetaining();
}

}

bool bazy_nowe(BankDatabase &db, BankSession &s, BankHost &host)
{
    host.showWaiting(SettingsStore::mainSection(), QString::fromUtf8(msg::kBuilding));
    // The destructor runs on every return and on any exception: it hides the waiting window and
    // commits, ignoring an fb::Error when there is nothing to commit.
    struct Finally {
        BankDatabase &db;
        BankHost &host;
        ~Finally()
        {
            host.hideWaiting();
            try { db.commit(); } catch (const fb::Error &) {}
        }
    } finally{db, host};

    // The old connection is closed first, since the embedded engine holds the file and it could
    // not otherwise be removed.
    db.disconnect();
    const QString name = s.NewBankName;
    // A server bank's name is not a local path, so nothing is deleted for it.
    if (!isServerBankName(name) && QFile::exists(name) && !QFile::remove(name)) {
        Prompter::current().error(QString::fromUtf8(msg::kCannotDelete));
        return false;
    }
    {
        fb::Attachment creator;
        fb::CreateParams cp;
        cp.database = clientDatabaseName(name);
        cp.user = QStringLiteral("SYSDBA");
        cp.password = QString::fromLatin1(kLocalPassword);
        cp.pageSize = 4096;
        cp.defaultCharset = QStringLiteral("win1250");
        creator.create(cp, connectParams(name, s));
        // The creating attachment is closed inside its own scope before the normal connection is
        // opened.
        creator.close();
    }
    db.connect(name, s);
    createSchema(db);
    // The new bank goes through the same check as any opened bank; the default lists are built
    // only if it passes.
    if (!ustaw_konfiguracje(db, s, host, name))
        return false;
    ZbudujTablePoziom(db);
    ZbudujTableStandard(db);
    return true;
}

void loadShippedSchemas(BankDatabase &db)
{
    rawfile::LoadRawFile(db, QStringLiteral("SCHEMAT"), QDir(shippedFolder()).filePath(QStringLiteral("SCHEMAT.RAW")));
    resetGenerator(db, QStringLiteral("SCHEMAT"), QStringLiteral("IDAUTOS"));
}

bool createNewBank(BankDatabase &db, BankSession &s, BankHost &host, const QString &fileName)
{
    s.NewBankName = fileName;
    if (!bazy_nowe(db, s, host))
        return false;
    loadShippedSchemas(db);
    rawfile::LoadRawFile(db, QStringLiteral("TYPY"), QDir(shippedFolder()).filePath(QStringLiteral("TYPY.RAW")));
    resetGenerator(db, QStringLiteral("TYPY"), QStringLiteral("IDAUTOT"));
    // The first task, with the defaults of a new task record.
    fb::Statement task(db.transaction(), QStringLiteral(
        "INSERT INTO ZADANIA (ID, NR_TYPU, POZIOM, STANDARD, PRZEST_WAR, WAGA) "
        "values (GEN_ID(IDAUTOZ, 1), 1, 1, 1, 0, 1)"));
    // GEN_ID(IDAUTOZ, 1) gives the first task its ID.
    task.execute();
    // A full commit ends the transaction after the schemas, types and first task.
    db.commit();
    return true;
}

}
