// pytalnik-cli export-aiken | export-quizizz BANK --ids ID,... FILE [--sort] [--force]: the test of the
// given tasks written as the test builder's export writes it, the notices on standard error.
#include "VersionSteps.h"
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/BankSession.h"
#include "bank/FData.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "testbuild/CurrentTest.h"
#include "testbuild/TestExport.h"

using namespace pyt;
using namespace pyt::testbuild;

namespace {

QString usage(const QString &name)
{
    // The name fills %1, which lets export-aiken and export-quizizz share one usage text.
    return QStringLiteral("%1 BANK --ids ID,ID,... PLIK [--sort] [--force]").arg(name);
}

int exportTest(bank::TFrData &data, const QStringList &idParts, bool sort, ExportFormat format, const QString &file)
{
    // The lambda fetches data.database().transaction() again on every call instead of holding one
    // Transaction.
    auto source = [&data]() -> fb::Transaction & { return data.database().transaction(); };
    CurrentTest test(source);
    // The test's assumed task count is set to kMaxTasks before any tasks are added.
    test.ZalozonaLiczba = kMaxTasks;
    QList<int> ids;
    for (const QString &part : idParts)
        ids << part.trimmed().toInt();
    if (!addNamedTasks(test, source(), ids, false))
        return 1;
    // If no tasks end up in the grid, nothing is exported.
    if (test.ilewGridzie() <= 0)
        throw UserError(QString::fromUtf8(exportmsg::kNoTasks));
    TestVersions &tv = test.versions();
    // When --sort is given, the alphabetical sort runs before InicjujPrzeplot_i_Klucz, so the keys
    // are built from the sorted order.
    if (sort)
        tv.SortujAlfabetycznie();
    tv.InicjujPrzeplot_i_Klucz();
    if (!ZapiszEksport(source(), test.ids(), tv.Klucze(), format, file))
        return 1;
    Prompter::current().notice(QString::fromUtf8(exportmsg::kSaved));
    return 0;
}

int run(QStringList args, ExportFormat format, const QString &name)
{
    const QString ids = cli::takeOption(args, QStringLiteral("--ids"));
    const bool sort = cli::takeFlag(args, QStringLiteral("--sort"));
    const bool force = cli::takeFlag(args, QStringLiteral("--force"));
    if (args.size() != 2 || ids.isEmpty()) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + usage(name));
        return 2;
    }
    // Empty parts are skipped, so "3,,5" gives 3 and 5. Each remaining part must convert to a
    // positive integer, so "0", "-2" or "x" ends with exit code 2.
    const QStringList parts = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        if (part.trimmed().toInt(&ok) <= 0 || !ok) {
            cli::err(QStringLiteral("Nieprawidłowy numer zadania: %1").arg(part));
            return 2;
        }
    }
    // The output file is checked before the bank is opened.
    if (!cli::mayWrite(args[1], force))
        return 1;
    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args[0]))
        return 1;
    int code = 1;
    try {
        code = exportTest(data, parts, sort, format, args[1]);
    } catch (const UserError &e) {
        cli::err(e.text());
    }
    // The bank is closed and disconnected on both the success path and the UserError path.
    data.ZamknijBazy();
    data.database().disconnect();
    return code;
}

CliCommand aikenCmd{QStringLiteral("export-aiken"), usage(QStringLiteral("export-aiken")),
                    QStringLiteral("zapisuje test z podanych zadań w formacie Aiken (Moodle)"),
                    [](const QStringList &a) { return run(a, ExportFormat::Aiken, QStringLiteral("export-aiken")); }};
CliCommand quizizzCmd{QStringLiteral("export-quizizz"), usage(QStringLiteral("export-quizizz")),
                      QStringLiteral("zapisuje test z podanych zadań w formacie Quizizz (CSV)"),
                      [](const QStringList &a) { return run(a, ExportFormat::Quizizz, QStringLiteral("export-quizizz")); }};

}
