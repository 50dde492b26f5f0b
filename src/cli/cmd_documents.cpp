// documents: the files of a test as the test builder's "Wygeneruj pliki testu" writes them (the
// documents of the versions and the key files), and test-summary: the test's summary.
#include "CliBank.h"
#include "CliCommand.h"
#include "CliCriteria.h"
#include "VersionSteps.h"
#include "bank/BankSession.h"
#include "bank/FData.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "print/BankRender.h"
#include "testbuild/SpecialOutputs.h"
#include "testbuild/TestSummary.h"
#include "testbuild/TestWriter.h"
#include <QDir>
#include <QFileInfo>

using namespace pyt;
using namespace pyt::testbuild;

namespace {

const QString kUsage = QStringLiteral(
    "documents BANK --ids ID,ID,... --schema NAZWA [--versions V] [--author A] [--comments] [--cards] "
    "[--seed S] [--by-type] [--shuffle] [--balance] [--random-first] [--pdf [--converter PROGRAM]] [--yes] "
    "FOLDER/NAZWA.Schemat_testu | "
    "documents BANK --all-tasks --schema NAZWA [--criteria PLIK.json] [--order \"ORDER BY …\"] [--yes] PLIK.rtf");
const QString kSummaryUsage = QStringLiteral("test-summary BANK --ids ID,ID,... [--levels NAZWA] [--standards NAZWA]");

// The documents and key files of earlier runs this one would replace.
QStringList existingTargets(const QString &out)
{
    // Collects the output file itself if it exists, plus each file in the RTF folder beside it
    // that isOwnDocument matches with the base name. For example, for out/Test1.Schemat_testu it
    // checks out/RTF against Test1.
    const QFileInfo info(out);
    const QString name = info.completeBaseName();
    QStringList found;
    if (info.exists())
        found << out;
    for (const QFileInfo &f : QDir(info.path() + QStringLiteral("/RTF")).entryInfoList(QDir::Files))
        if (isOwnDocument(f.fileName(), name))
            found << f.filePath();
    return found;
}

// Hands the print schema chosen by --schema to the TestWriter. host.schema is filled before the
// writer is built.
struct CliHost : TestWriterHost {
    print::UstawieniaWydruku schema;
    std::optional<print::UstawieniaWydruku> printSchema() override { return schema; }
};

// Every task of the selection in one document, as the special output "Wszystkie zadania do RTF".
int runAllTasks(QStringList args)
{
    // Only --schema, --criteria, --order and --yes are taken here, so exactly two words must
    // remain: BANK and the output file.
    const QString schemaName = cli::takeOption(args, QStringLiteral("--schema"));
    const QString criteria = cli::takeOption(args, QStringLiteral("--criteria"));
    const QString order = cli::takeOption(args, QStringLiteral("--order"), QString::fromUtf8(specialmsg::kDefaultOrder));
    const bool yes = cli::takeFlag(args, QStringLiteral("--yes"));
    if (args.size() != 2 || schemaName.isEmpty()) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }
    const QString out = QFileInfo(args.at(1)).absoluteFilePath();
    // An existing output document is refused without --yes, before the bank is opened.
    if (!yes && QFileInfo::exists(out)) {
        cli::err(QStringLiteral("Pliki testu już istnieją i nie zostaną zastąpione (aby je zastąpić, dodaj --yes):\n") + out);
        return 1;
    }
    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    // code starts at 1, so every path except a successful WszystkieDoRTF fails, including a
    // missing schema and refused criteria.
    int code = 1;
    try {
        // Each call returns the database's current transaction.
        auto source = [&data]() -> fb::Transaction & { return data.database().transaction(); };
        const auto schema = print::schemaByName(source(), schemaName);
        // A missing schema is reported along with the schema names in the bank. Otherwise an empty
        // --criteria leaves the task dataset as it stands, and a given file applies its selection
        // first.
        if (!schema) {
            cli::err(QStringLiteral("Nie ma schematu wydruku o nazwie: %1\nSchematy w bazie: %2")
                         .arg(schemaName, print::schemaNames(source()).join(QStringLiteral(", "))));
        } else if (criteria.isEmpty() || cli::applyCriteriaFile(data, criteria)) {
            AllTasksRequest req;
            // The selection's task query is passed as SQL text, with the ORDER BY line passed
            // separately in orderLine.
            req.taskStatement = data.QueryZB->selectSQL();
            req.settings = *schema;
            req.path = out;
            req.orderLine = order;
            TestDialogs dialogs;
            TestWriterHost host;
            // The folder lambda ignores its argument and answers the current directory.
            if (WszystkieDoRTF(source, req, dialogs, [](const QString &) { return QDir::currentPath(); }, host)) {
                cli::out(out + QLatin1Char('\n'));
                code = 0;
            }
        }
    } catch (const UserError &e) {
        cli::err(e.text());
        code = 1;
    }
    // Once the bank is open, the datasets are closed on every path through the try block,
    // including after a UserError.
    data.ZamknijBazy();
    return code;
}

int run(QStringList args)
{
    // --all-tasks switches to the other form of the command, which takes its own options from the
    // remaining arguments.
    if (cli::takeFlag(args, QStringLiteral("--all-tasks")))
        return runAllTasks(args);
    const QString idsText = cli::takeOption(args, QStringLiteral("--ids"));
    const QString schemaName = cli::takeOption(args, QStringLiteral("--schema"));
    const QString versionsText = cli::takeOption(args, QStringLiteral("--versions"), QStringLiteral("1"));
    const QString authorText = cli::takeOption(args, QStringLiteral("--author"), QStringLiteral("0"));
    const QString seedText = cli::takeOption(args, QStringLiteral("--seed"), QStringLiteral("0"));
    TestWriterOptions options;
    options.Komentarze = cli::takeFlag(args, QStringLiteral("--comments"));
    options.WejsciowkiA5 = cli::takeFlag(args, QStringLiteral("--cards"));
    options.ZapiszPdf = cli::takeFlag(args, QStringLiteral("--pdf"));
    options.KonwerterPdf = cli::takeOption(args, QStringLiteral("--converter"));
    // The four step switches are removed here, before the argument count is checked.
    const VersionSteps steps = VersionSteps::take(args);
    const bool yes = cli::takeFlag(args, QStringLiteral("--yes"));
    // Set before the bank is opened, so questions asked during generation get Yes only with --yes.
    cli::answerYes(yes);
    bool vOk = false, aOk = false, sOk = false;
    options.SpinWersji = versionsText.toInt(&vOk);
    options.SpinAutorskich = authorText.toInt(&aOk);
    const qint64 seed = seedText.toLongLong(&sOk);
    // Both version counts must lie in 0..kVersions. The seed may run from INT_MIN to UINT_MAX,
    // e.g. -5 and 4000000000 both pass; VersionSteps::run keeps its low 32 bits.
    if (args.size() != 2 || idsText.isEmpty() || schemaName.isEmpty() || !vOk || !aOk || !sOk || options.SpinWersji < 0
        || options.SpinWersji > kVersions || options.SpinAutorskich < 0 || options.SpinAutorskich > kVersions
        || seed < INT_MIN || seed > UINT_MAX) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }
    const auto ids = cli::parseIds(idsText);
    if (!ids)
        return 2;
    const QString out = QFileInfo(args.at(1)).absoluteFilePath();
    if (!yes) {
        // Without --yes nothing written earlier is replaced.
        const QStringList existing = existingTargets(out);
        if (!existing.isEmpty()) {
            cli::err(QStringLiteral("Pliki testu już istnieją i nie zostaną zastąpione (aby je zastąpić, dodaj --yes):\n")
                     + existing.join(QLatin1Char('\n')));
            return 1;
        }
    }
    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    auto source = [&data]() -> fb::Transaction & { return data.database().transaction(); };
    int code = 0;
    try {
        CliHost host;
        const auto schema = print::schemaByName(source(), schemaName);
        if (!schema) {
            cli::err(QStringLiteral("Nie ma schematu wydruku o nazwie: %1\nSchematy w bazie: %2")
                         .arg(schemaName, print::schemaNames(source()).join(QStringLiteral(", "))));
            data.ZamknijBazy();
            return 1;
        }
        host.schema = *schema;
        CurrentTest test(source);
        // The planned task count is set to kMaxTasks, so that limit does not cut short the named
        // tasks.
        test.ZalozonaLiczba = kMaxTasks;
        // Tasks are added with DodajJedno's topic check on. A refusal has already shown its
        // message.
        if (!addNamedTasks(test, source(), *ids, true))
            return 1;
        TestVersions &tv = test.versions();
        // The steps run once every named task is in the test, so the interleave covers them all.
        steps.run(tv, seed);
        // The test gets the larger of --versions and --author versions, e.g. 3 and 5 give 5.
        test.LiczbaWersji = std::max(options.SpinWersji, options.SpinAutorskich);
        TestDialogs dialogs;
        TestWriter writer(test, source, dialogs, [](const QString &) { return QDir::currentPath(); }, keyListsOf(data), &host);
        writer.options = options;
        // The writer uses the output path given on the command line.
        writer.presetPath = out;
        // On success the documents are listed, then any PDFs made with --pdf.
        if (writer.GenerujTest(true)) {
            for (const QString &d : writer.documents() + writer.pdf().pdfs)
                cli::out(d + QLatin1Char('\n'));
        } else {
            cli::err(QStringLiteral("Pliki testu nie zostały zapisane."));
            code = 1;
        }
    } catch (const UserError &e) {
        cli::err(e.text());
        code = 1;
    }
    data.ZamknijBazy();
    return code;
}

// Only reads the bank: it opens it, takes the summary lines from podsumowanieTestu, closes it, and
// then writes the lines.
int runSummary(QStringList args)
{
    const QString idsText = cli::takeOption(args, QStringLiteral("--ids"));
    const QString levels = cli::takeOption(args, QStringLiteral("--levels"));
    const QString standards = cli::takeOption(args, QStringLiteral("--standards"));
    if (args.size() != 1 || idsText.isEmpty()) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kSummaryUsage);
        return 2;
    }
    const auto ids = cli::parseIds(idsText);
    if (!ids)
        return 2;
    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args.first()))
        return 1;
    const QStringList lines = podsumowanieTestu(data.database().transaction(), *ids, levels, standards);
    // The datasets are closed before printing, since the lines already hold the whole summary.
    data.ZamknijBazy();
    for (const QString &l : lines)
        cli::out(l + QLatin1Char('\n'));
    return 0;
}

}

// The lambda passes the arguments into run by value, so run edits its own copy.
static CliCommand documentsCommand{QStringLiteral("documents"), kUsage,
                                   QStringLiteral("dokumenty RTF wersji testu i pliki klucza, jak \"Wygeneruj pliki testu\""),
                                   [](const QStringList &args) { return run(args); }};
static CliCommand summaryCommand{QStringLiteral("test-summary"), kSummaryUsage,
                                 QStringLiteral("podsumowanie testu: podział zadań i ich użycie"),
                                 [](const QStringList &args) { return runSummary(args); }};
