// pytalnik-cli import-stats BANK FILE [--date RRRR-MM-DD] [--separator tab|;|,|.] [--tag L]
// [--skip-missing]: the statistics import of the task editor taking every line as "Wszystkie"
// does: the file read and checked whole, the entries stored in one transaction. Nothing is
// stored when the file, an option or a task is refused.
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "import/StatImport.h"
#include "tasks/History.h"
#include <QFileInfo>

using namespace pyt;
using namespace pyt::bank;
using namespace pyt::import;

namespace {

// The options answer what the windows would ask.
class CliImport : public StatImportHost {
public:
    // Every date question from the import is answered with this date, whatever default the
    // question offers.
    QDate date;
    // When unset, askSeparator returns the separator the import detected.
    std::optional<QChar> separator;
    QString tag;
    bool skipMissing = false;

    std::optional<QDate> askDate(const QDate &) override { return date; }
    std::optional<QChar> askSeparator(QChar detected) override { return separator ? *separator : detected; }
    QString askTag() override { return tag; }
    // Without --skip-missing, a line naming a task absent from the bank throws a UserError, which
    // ends the import. With the flag, the method returns true so the line is skipped.
    bool skipMissingTask(const StatLine &line) override
    {
        if (!skipMissing)
            throw UserError(statmsg::line(line.lineNo, QStringLiteral("brak w bazie zadania o numerze %1 (--skip-missing pomija takie wiersze).")
                                                          .arg(line.taskId)));
        return true;
    }
};

// "tab" gives a tab character, and ";", "," or "." gives that character. Anything else, for
// example "|", throws a UserError that runImportStats reports with exit code 1.
std::optional<QChar> separatorOption(const QString &s)
{
    if (s == QLatin1String("tab"))
        return QChar(u'\t');
    if (s == QLatin1String(";") || s == QLatin1String(",") || s == QLatin1String("."))
        return s[0];
    throw UserError(QStringLiteral("--separator: tab, ;, , lub ."));
}

int runImportStats(QStringList args)
{
    CliImport host;
    const QString date = cli::takeOption(args, QStringLiteral("--date"));
    const QString sep = cli::takeOption(args, QStringLiteral("--separator"));
    const QString tag = cli::takeOption(args, QStringLiteral("--tag"));
    host.skipMissing = cli::takeFlag(args, QStringLiteral("--skip-missing"));
    // All options have been removed from args, so exactly BANK and FILE must remain.
    if (args.size() != 2) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli import-stats BANK PLIK [--date RRRR-MM-DD] [--separator tab|;|,|.] [--tag L] [--skip-missing]"));
        return 2;
    }
    try {
        // An empty --date means today. Otherwise the text must parse as yyyy-MM-dd; for example,
        // "2024-13-01" yields an invalid date and is refused.
        host.date = date.isEmpty() ? QDate::currentDate() : QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (!host.date.isValid())
            throw UserError(QStringLiteral("--date: ") + QString::fromUtf8(tasks::histmsg::kBadDate) + QStringLiteral(" (RRRR-MM-DD)"));
        tasks::refuseFutureDate(host.date);
        if (!sep.isEmpty())
            host.separator = separatorOption(sep);
        // The tag is trimmed and upper-cased, and "*" means no tag. Example: "b" becomes "B"; "ab"
        // and "1" are refused.
        host.tag = tag.trimmed().toUpper();
        if (host.tag == QLatin1String("*"))
            host.tag.clear();
        if (host.tag.size() > 1 || (host.tag.size() == 1 && !host.tag[0].isLetter()))
            throw UserError(QStringLiteral("--tag: jedna litera lub *"));
        // The file is checked before the bank is prepared, so a missing file exits with 1 without
        // touching the bank.
        if (!QFileInfo(args[1]).isFile())
            throw UserError(importmsg::openFailed(args[1]));
    } catch (const UserError &e) {
        cli::err(e.text());
        return 1;
    }

    BankSession s;
    TFrData data(s);
    // cli::prepareBank works on data.database() directly, not through cli::openBank on TFrData.
    if (!cli::prepareBank(data.database(), s, args[0]))
        return 1;
    // A tag can be stored only when the bank's history has a TAG column. Without --tag, this check
    // is skipped.
    if (!host.tag.isEmpty() && !HistoriaMaKolumneTAG(data.database())) {
        cli::err(QStringLiteral("--tag: historia tej bazy nie ma kolumny TAG."));
        return 1;
    }
    StatImport imp(data.database(), s, host);
    StatImportResult r;
    try {
        r = imp.importFile(args[1]);
    } catch (const UserError &e) {
        cli::err(e.text());
        return 1;
    }
    // A failed import prints its closing message on standard error and exits with 1.
    if (!importSucceeded(r)) {
        cli::err(closingMessage(r));
        return 1;
    }
    // The skipped line numbers are listed on standard output before the closing message.
    for (int line : r.skippedLines)
        cli::out(statmsg::line(line, QStringLiteral("pominięty, brak zadania w bazie.\n")));
    cli::out(closingMessage(r) + QLatin1Char('\n'));
    return 0;
}

CliCommand importStatsCmd{QStringLiteral("import-stats"),
                          QStringLiteral("import-stats BANK PLIK [--date RRRR-MM-DD] [--separator tab|;|,|.] [--tag L] [--skip-missing]"),
                          QStringLiteral("wczytuje plik statystyki testu do historii użycia zadań"),
                          [](const QStringList &a) { return runImportStats(a); }};

}
