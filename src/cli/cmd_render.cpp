// pytalnik-cli render: tasks of a bank laid out by a stored print schema, written as one RTF file.
#include "CliBank.h"
#include "platform/SaveWhole.h"
#include "CliCommand.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "print/BankRender.h"
#include "rtf/Writer.h"
#include <QFile>

using namespace pyt;

namespace {

// The usage text is printed after "Użycie: pytalnik-cli" on any argument error, and the command
// registration also receives it.
const QString usage = QStringLiteral(
    "render BANK --tasks ID,... --schema NAZWA [--author] [--comments] [--layout test|all|slides] "
    "[--date RRRR-MM-DD] [--force] OUT.rtf");

// Returns 2 for a usage or argument error and 1 for a failure at run time: a refused output, a
// bank that will not open, an unknown schema, an interrupted render or a failed save. It returns 0
// once the RTF file is written.
int runRender(const QStringList &argsIn)
{
    // The options and flags are taken out of this copy. What is left must be exactly BANK and OUT,
    // in that order.
    QStringList args = argsIn;
    print::RenderRequest req;
    const QString tasks = cli::takeOption(args, QStringLiteral("--tasks"));
    const QString schema = cli::takeOption(args, QStringLiteral("--schema"));
    // When --layout is absent, "test" is used.
    const QString layout = cli::takeOption(args, QStringLiteral("--layout"), QStringLiteral("test"));
    const QString date = cli::takeOption(args, QStringLiteral("--date"));
    req.author = cli::takeFlag(args, QStringLiteral("--author"));
    req.comments = cli::takeFlag(args, QStringLiteral("--comments"));
    const bool force = cli::takeFlag(args, QStringLiteral("--force"));
    // Both --tasks and --schema are required. An empty value for either one counts as absent.
    if (args.size() != 2 || tasks.isEmpty() || schema.isEmpty()) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + usage);
        return 2;
    }
    // Empty parts are skipped, so "3,,5" and a trailing comma still give 3 and 5. Each part is
    // trimmed, so "3, 5" works. A part such as "x" stops the command with 2. Duplicate IDs are
    // kept as given.
    for (const QString &t : tasks.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = t.trimmed().toInt(&ok);
        if (!ok) {
            cli::err(QStringLiteral("Nieprawidłowy numer zadania: %1").arg(t));
            return 2;
        }
        req.ids << id;
    }
    if (layout == QLatin1String("test"))
        req.layout = print::Layout::Test;
    else if (layout == QLatin1String("all"))
        req.layout = print::Layout::All;
    else if (layout == QLatin1String("slides"))
        req.layout = print::Layout::Slides;
    else {
        cli::err(QStringLiteral("Nieznany układ wydruku: %1 (test, all lub slides)").arg(layout));
        return 2;
    }
    // The date is set only when --date is given. It must be an ISO date (yyyy-MM-dd) that exists
    // in the calendar, or the command stops with 2.
    if (!date.isEmpty()) {
        req.date = QDate::fromString(date, Qt::ISODate);
        if (!req.date.isValid()) {
            cli::err(QStringLiteral("Nieprawidłowa data: %1").arg(date));
            return 2;
        }
    }
    // The comment is the teacher's: it is printed only with the key marks.
    req.comments = req.comments && req.author;
    // The output check comes before the bank is opened, so an existing OUT without --force costs
    // no bank work.
    const QString out = args.at(1);
    if (!cli::mayWrite(out, force))
        return 1;

    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    // The schema lookup and the render both read through this one transaction.
    fb::Transaction &tr = data.database().transaction();
    const auto settings = print::schemaByName(tr, schema);
    // An unknown schema name is reported together with every schema name in the bank. The bank is
    // closed before the command returns.
    if (!settings) {
        cli::err(QStringLiteral("Nie ma schematu wydruku o nazwie: %1\nSchematy w bazie: %2")
                     .arg(schema, print::schemaNames(tr).join(QStringLiteral(", "))));
        data.ZamknijBazy();
        return 1;
    }
    // An empty result means the render was stopped, possibly through the prompter it was given.
    // The bank is closed right after the render, before the file is written.
    const std::optional<rtf::Document> doc = print::renderTasks(tr, *settings, req, &Prompter::current());
    data.ZamknijBazy();
    if (!doc) {
        cli::err(QStringLiteral("Zapisywanie przerwane; plik nie został zapisany."));
        return 1;
    }
    if (!pyt::saveWhole(out, rtf::write(*doc))) {
        cli::err(QStringLiteral("Nie można zapisać pliku: %1").arg(out));
        return 1;
    }
    // The count reported is the number of IDs given, duplicates included.
    cli::out(QStringLiteral("Zapisano %1 (zadań: %2)\n").arg(out).arg(req.ids.size()));
    return 0;
}

CliCommand render{QStringLiteral("render"), usage,
                  QStringLiteral("zapisuje zadania banku w układzie schematu wydruku do pliku RTF"), runRender};

}  // namespace
