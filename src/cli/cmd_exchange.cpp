// pytalnik-cli export-moodle | export-gift BANK (--ids ID,... | --criteria FILE.json) OUT [--force]: the tasks
// as Moodle XML or GIFT. pytalnik-cli import-moodle BANK FILE --author ID [--section ID] [--type ID]
// [--format xml|gift|aiken] [--yes]: the questions of a Moodle XML, GIFT or Aiken file as new tasks,
// all or none; --yes lets it create the sections, topics and types the file needs.
#include "CliBank.h"
#include "CliCommand.h"
#include "CliCriteria.h"
#include "bank/BankSession.h"
#include "bank/FData.h"
#include "exchange/BankExchange.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "platform/SaveWhole.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace pyt;
using namespace pyt::exchange;

namespace {

// The %1 placeholder takes the command name, so export-moodle and export-gift share one usage
// text, both in their registrations and in runExport's error message.
const QString kExportUsage = QStringLiteral("%1 BANK (--ids ID,ID,... | --criteria PLIK.json) PLIK [--force]");
const QString kImportUsage =
    QStringLiteral("import-moodle BANK PLIK --author ID [--section ID] [--type ID] [--format xml|gift|aiken] [--yes]");

// The options are removed from args first, so exactly BANK and OUT must remain. The comparison of
// the two emptiness tests is true when both --ids and --criteria are given, or when neither is.
// Either case prints the usage and exits with 2, so exactly one of the two must be supplied.
int runExport(QStringList args, Format format, const QString &name)
{
    const QString idsText = cli::takeOption(args, QStringLiteral("--ids"));
    const QString criteria = cli::takeOption(args, QStringLiteral("--criteria"));
    const bool force = cli::takeFlag(args, QStringLiteral("--force"));
    if (args.size() != 2 || idsText.isEmpty() == criteria.isEmpty()) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kExportUsage.arg(name));
        return 2;
    }
    // When cli::parseIds returns nullopt, the function exits with 2 and prints nothing itself.
    const std::optional<QList<int>> parsed = cli::parseIds(idsText);
    if (!parsed)
        return 2;
    QList<int> ids = *parsed;
    // OUT is checked before the bank is opened. If OUT already exists and --force is absent, the
    // function exits with 1 and never touches the bank.
    if (!cli::mayWrite(args[1], force))
        return 1;
    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args[0]))
        return 1;
    // code stays 1 unless every step through the summary line succeeds. ZamknijBazy below runs on
    // both the success path and the caught-error path.
    int code = 1;
    try {
        fb::Transaction &tr = data.database().transaction();
        if (!criteria.isEmpty()) {
            // When the criteria file is refused, the bank is closed here because this return skips
            // the ZamknijBazy call at the end.
            if (!cli::applyCriteriaFile(data, criteria)) {
                data.ZamknijBazy();
                return 1;
            }
            // The grid's query text is reused with "X.*" replaced by "X.ID", so column 0 of each
            // row is a task ID. If the text has no "X.*", the replace does nothing and column 0 is
            // whatever the query selects first.
            QString sql = data.QueryZB->selectSQL().join(u'\n');
            sql.replace(QStringLiteral("X.*"), QStringLiteral("X.ID"));
            fb::Statement st(tr, sql);
            st.execute();
            while (st.next())
                ids << st.value(0).toInt();
        }
        // A criteria file that matches no rows ends here. The UserError is caught below, so the
        // message is printed and the exit code is 1.
        if (ids.isEmpty())
            throw UserError(QStringLiteral("Nie wybrano żadnego zadania."));
        const QList<Item> items = loadItems(tr, ids);
        WriteNotes notes;
        // Only the GIFT writer receives notes. For export-moodle, picturesLeft stays empty and no
        // illustration warning is printed.
        const QByteArray bytes = format == Format::MoodleXml ? writeMoodleXml(items) : writeGift(items, &notes);
        if (!saveWhole(args[1], bytes))
            throw UserError(QStringLiteral("Błąd zapisu pliku\n") + QDir::toNativeSeparators(args[1]));
        // The skipped illustrations are reported on standard error, but the export still counts as
        // successful and exits with 0.
        if (!notes.picturesLeft.isEmpty()) {
            QStringList n;
            for (int id : notes.picturesLeft)
                n << QString::number(id);
            cli::err(QStringLiteral("Format GIFT nie przenosi ilustracji; pominięto je w zadaniach nr ") + n.join(QStringLiteral(", ")));
        }
        cli::out(QStringLiteral("Zapisano zadań: %1\n").arg(items.size()));
        code = 0;
    } catch (const UserError &e) {
        cli::err(e.text());
    }
    data.ZamknijBazy();
    return code;
}

// The checks run in a fixed order. A .xml suffix or content starting with '<' gives Moodle XML,
// and the content test wins even for a .gift file. Next, a .gift suffix gives GIFT. Next, any line
// that starts with "ANSWER:" after trimming, in any case, gives Aiken. Anything else is treated as
// GIFT. Example: quiz.txt containing the line " answer: B" is read as Aiken.
Format guessFormat(const QString &path, const QByteArray &bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xml") || bytes.trimmed().startsWith("<"))
        return Format::MoodleXml;
    if (suffix == QLatin1String("gift"))
        return Format::Gift;
    for (const QByteArray &line : bytes.split('\n'))
        if (line.trimmed().toUpper().startsWith("ANSWER:"))
            return Format::Aiken;
    return Format::Gift;
}

// The question of the window, answered by --yes here.
struct PromptHost : ImportHost {
    bool mayCreate(const QStringList &missing) override
    {
        // The missing entries are joined one per line into the question that Prompter asks.
        return Prompter::current().yesNo(QString::fromUtf8(importmsg::kCreateQuestion).arg(missing.join(u'\n')));
    }
};

int runImport(QStringList args)
{
    // --author defaults to "0", and the later author <= 0 test refuses 0, so --author is in effect
    // required. A section or type of 0 passes the checks.
    bool ok1 = true, ok2 = true, ok3 = true;
    ImportOptions o;
    o.author = cli::takeOption(args, QStringLiteral("--author"), QStringLiteral("0")).toInt(&ok1);
    o.section = cli::takeOption(args, QStringLiteral("--section"), QStringLiteral("0")).toInt(&ok2);
    o.type = cli::takeOption(args, QStringLiteral("--type"), QStringLiteral("0")).toInt(&ok3);
    const QString formatText = cli::takeOption(args, QStringLiteral("--format"));
    // The --yes answer is set before the usage check, so the prompt in PromptHost sees it during
    // storeItems.
    cli::answerYes(cli::takeFlag(args, QStringLiteral("--yes")));
    // --format must match exactly in lowercase. For example, "XML" is refused with exit code 2.
    if (args.size() != 2 || !ok1 || !ok2 || !ok3 || o.author <= 0
        || !(formatText.isEmpty() || QStringList{"xml", "gift", "aiken"}.contains(formatText))) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kImportUsage);
        return 2;
    }
    // The file is read and parsed before the bank is opened. An unreadable or malformed file exits
    // with 1 and the bank is never touched.
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly)) {
        cli::err(QStringLiteral("Nie można otworzyć pliku: ") + args[1]);
        return 1;
    }
    const QByteArray bytes = f.readAll();
    // An explicit --format wins. Without it, the format comes from guessFormat, using the path's
    // suffix and the bytes already read.
    const Format format = formatText == QLatin1String("xml")    ? Format::MoodleXml
                          : formatText == QLatin1String("gift") ? Format::Gift
                          : formatText == QLatin1String("aiken") ? Format::Aiken
                                                                 : guessFormat(args[1], bytes);
    const ReadResult r = readFile(format, bytes);
    if (r.error) {
        cli::err(r.error->text());
        return 1;
    }
    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args[0]))
        return 1;
    int code = 1;
    try {
        PromptHost host;
        // All items are stored through the database attachment together with the options and the
        // prompt host.
        const ImportOutcome outcome = storeItems(data.database().attachment(), r.items, o, host);
        // When the host's question is declined, outcome.refused is checked here: the hint to add
        // --yes is printed and code stays 1.
        if (outcome.refused) {
            cli::err(QStringLiteral("Nie wczytano żadnego zadania (aby utworzyć brakujące pozycje, dodaj --yes)."));
        } else {
            // The summary also counts r.skipped, the questions that readFile did not turn into
            // items.
            cli::out(importmsg::summary(outcome, r.skipped) + u'\n');
            code = 0;
        }
    } catch (const UserError &e) {
        cli::err(e.text());
    } catch (const fb::Error &e) {
        cli::err(QStringLiteral("Błąd bazy danych: ") + e.text() + QStringLiteral("\nNie wczytano żadnego zadania."));
    }
    data.ZamknijBazy();
    return code;
}

// Both export commands run runExport and differ only in the Format and in the name used for their
// usage line.
CliCommand moodleCmd{QStringLiteral("export-moodle"), kExportUsage.arg(QStringLiteral("export-moodle")),
                     QStringLiteral("zapisuje wybrane zadania w formacie Moodle XML"),
                     [](const QStringList &a) { return runExport(a, Format::MoodleXml, QStringLiteral("export-moodle")); }};
CliCommand giftCmd{QStringLiteral("export-gift"), kExportUsage.arg(QStringLiteral("export-gift")),
                   QStringLiteral("zapisuje wybrane zadania w formacie GIFT"),
                   [](const QStringList &a) { return runExport(a, Format::Gift, QStringLiteral("export-gift")); }};
CliCommand importCmd{QStringLiteral("import-moodle"), kImportUsage,
                     QStringLiteral("wczytuje zadania z pliku Moodle XML, GIFT lub Aiken (wszystkie albo żadne)"), runImport};

}
