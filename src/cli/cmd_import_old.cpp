// pytalnik-cli import-old OLD_FOLDER BANK: an old-format bank (a folder of Paradox tables) converted
// into the new bank BANK, which must not exist; prints the rows written per table. On failure the
// Polish message, exit code 1 and no BANK.
// pytalnik-cli write-raw BANK FOLDER: SCHEMAT.RAW and TYPY.RAW of the bank written into FOLDER, as
// the hidden menu item writes them beside the program.
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/RawFile.h"
#include "import/OldBankImport.h"
#include "platform/Prompter.h"
#include <QDir>

using namespace pyt;

namespace {

int runImportOld(const QStringList &args)
{
    if (args.size() != 2) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli import-old STARY_FOLDER BANK"));
        return 2;
    }
    const QString target = QFileInfo(args[1]).absoluteFilePath();
    if (QFileInfo::exists(target)) {
        cli::err(QStringLiteral("Plik %1 już istnieje.").arg(QDir::toNativeSeparators(target)));
        return 1;
    }
    if (!QFileInfo(args[0]).isDir()) {
        cli::err(QStringLiteral("Nie ma folderu %1.").arg(QDir::toNativeSeparators(args[0])));
        return 1;
    }
    try {
        import::OldImportProgress quiet;
        const import::OldImportResult r = import::importOldBank(args[0], target, quiet);
        for (const auto &[table, rows] : r.rows)
            cli::out(QStringLiteral("%1\t%2\n").arg(table).arg(rows));
        cli::out(import::oldmsg::done(r.skipped) + QLatin1Char('\n'));
    } catch (const UserError &e) {
        if (!e.text().isEmpty())
            cli::err(e.text());
        return 1;
    } catch (const std::exception &e) {
        cli::err(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

int runWriteRaw(const QStringList &args)
{
    if (args.size() != 2) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli write-raw BANK FOLDER"));
        return 2;
    }
    bank::BankSession s;
    bank::BankDatabase db;
    if (!cli::prepareBank(db, s, args[0]))
        return 1;
    try {
        for (const QString &table : {QStringLiteral("SCHEMAT"), QStringLiteral("TYPY")}) {
            rawfile::WriteRawFile(db, table, args[1]);
            cli::out(QDir(args[1]).filePath(table + QStringLiteral(".RAW")) + QLatin1Char('\n'));
        }
    } catch (const UserError &e) {
        cli::err(e.text());
        return 1;
    }
    return 0;
}

CliCommand importOldCmd{QStringLiteral("import-old"), QStringLiteral("import-old STARY_FOLDER BANK"),
                        QStringLiteral("przenosi bazę Pytalnik wersji 1.x i 2.x (tabele Paradox) do nowej bazy BANK"),
                        [](const QStringList &a) { return runImportOld(a); }};
CliCommand writeRawCmd{QStringLiteral("write-raw"), QStringLiteral("write-raw BANK FOLDER"),
                       QStringLiteral("zapisuje SCHEMAT.RAW i TYPY.RAW banku w folderze"),
                       [](const QStringList &a) { return runWriteRaw(a); }};

}
