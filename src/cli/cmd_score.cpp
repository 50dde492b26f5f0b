// pytalnik-cli score KEYFILE ANSWERS.csv [--stats OUT] [--import BANK --date RRRR-MM-DD] [--tag L]
// [--scale "1:0; 2:30; …"] [--partial] [--power 27] [--force]: the pupils' answers scored against
// the test's complete key file as the window "Ocena testu" scores them. Prints per pupil the
// points, percent and grade, then per task its easiness, power and omissions; writes the
// statistics file and, with --import, reads it into the tasks' history as the statistics import
// does for the date given.
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "import/StatImport.h"
#include "scoring/AnswersCsv.h"
#include "scoring/ScoringSession.h"
#include "tasks/History.h"
#include <QTemporaryDir>

using namespace pyt;
using namespace pyt::scoring;

namespace {

// The usage text is printed on a usage error and registered with the command.
const QString kUsage = QStringLiteral(
    "score PLIK_KLUCZA ODPOWIEDZI.csv [--stats PLIK] [--import BANK [--date RRRR-MM-DD] [--tag L]] "
    "[--scale \"1:0; 2:30; 3:50; 4:70; 5:90; 6:98\"] [--partial] [--power 27] [--force]");

// The statistics import taking every line for the date given.
struct DatedImport : import::StatImportHost {
    // Every imported line is given this date, and no question is asked.
    QDate date;
    QString tag;
    // The proposed date is ignored, so the whole import uses the date fixed from --date, or today.
    std::optional<QDate> askDate(const QDate &) override { return date; }
    // An empty tag is returned when no tag is wanted.
    QString askTag() override { return tag; }
};

// The command exits with 2 on a usage error. It exits with 1 on a bad scale, date, tag, key file,
// answers file, stats file, refused output or failed import.
int runScore(QStringList args)
{
    const QString statsPath = cli::takeOption(args, QStringLiteral("--stats"));
    const QString bankName = cli::takeOption(args, QStringLiteral("--import"));
    const QString dateText = cli::takeOption(args, QStringLiteral("--date"));
    // The tag is trimmed and uppercased, so " a " becomes "A".
    const QString tag = cli::takeOption(args, QStringLiteral("--tag")).trimmed().toUpper();
    const QString scale = cli::takeOption(args, QStringLiteral("--scale"));
    const QString power = cli::takeOption(args, QStringLiteral("--power"));
    const bool partial = cli::takeFlag(args, QStringLiteral("--partial"));
    const bool force = cli::takeFlag(args, QStringLiteral("--force"));
    // --power accepts only "27" or "biseryjna". Any other value is a usage error.
    if (args.size() != 2 || (!power.isEmpty() && power != QLatin1String("27") && power != QLatin1String("biseryjna"))) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }
    ScoringRules rules;
    rules.multi = partial ? MultiRule::Partial : MultiRule::AllOrNothing;
    // Any value other than "27", including no --power at all, selects the point-biserial method.
    const PowerMethod method = power == QLatin1String("27") ? PowerMethod::UpperLower27 : PowerMethod::PointBiserial;
    ScoringKey key;
    QList<Pupil> pupils;
    // The date defaults to today. It is only used by --import.
    QDate date = QDate::currentDate();
    // The scale, date, tag, key file and answers file are all checked inside this block. Any
    // UserError from them ends the command with 1.
    try {
        if (!scale.isEmpty())
            rules.scale = GradeScale::parse(scale);
        if (!dateText.isEmpty()) {
            date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid())
                throw UserError(QStringLiteral("--date: ") + QString::fromUtf8(tasks::histmsg::kBadDate) + QStringLiteral(" (RRRR-MM-DD)"));
            // This is reached only with --date, after the date is known to be valid.
            tasks::refuseFutureDate(date);
        }
        // The tag must be empty, "*", or one letter. For example "AB" and "1" are both rejected.
        if (tag.size() > 1 || (tag.size() == 1 && tag != QLatin1String("*") && !tag[0].isLetter()))
            throw UserError(QStringLiteral("--tag: jedna litera lub *"));
        key = loadScoringKey(args[0]);
        // The answers are read against the task count of the key just loaded, so the key must load
        // first.
        pupils = loadAnswersCsv(args[1], key.taskCount());
    } catch (const UserError &e) {
        cli::err(e.text());
        return 1;
    }
    // The stats path is checked before any scoring, so a refused overwrite prints no results.
    if (!statsPath.isEmpty() && !cli::mayWrite(statsPath, force))
        return 1;

    const TestScore score = scoreTest(key, pupils, rules);
    const std::vector<ItemStat> stats = itemStatistics(key, score, method);
    for (const PupilResult &p : score.pupils) {
        // A pupil who could not be scored goes to stderr with the reason and gets no result line.
        if (!p.scored()) {
            cli::err(QStringLiteral("%1: nie oceniono, %2.").arg(p.name, p.fault));
            continue;
        }
        cli::out(QStringLiteral("%1\t%2\t%3/%4\t%5%\t%6\n")
                     .arg(p.name)
                     .arg(p.version)
                     .arg(number(p.total), number(p.maximum), number(p.percent), p.grade));
    }
    cli::out(QStringLiteral("\nZadanie\tŁatwość\tMoc\tOpuszczenia\tOdpowiedzi\n"));
    // Each task is shown with its ID after "*". A task without a key gets only "bez klucza".
    for (const ItemStat &s : stats)
        cli::out(s.scored ? QStringLiteral("*%1\t%2%\t%3\t%4%\t%5\n")
                                .arg(s.taskId)
                                .arg(number(s.easiness), number(s.power, 2), number(s.omissions), distractorText(s))
                          : QStringLiteral("*%1\tbez klucza\n").arg(s.taskId));

    // The import reads from a file. With --import but no --stats, the statistics are written to a
    // file in this temporary directory, which is removed when scratch goes out of scope.
    QTemporaryDir scratch;
    QString written = statsPath;
    if (written.isEmpty() && !bankName.isEmpty())
        written = scratch.filePath(QStringLiteral("statystyka.csv"));
    try {
        // With neither --stats nor --import, no statistics file is written.
        if (!written.isEmpty())
            saveStatFile(written, stats);
    } catch (const UserError &e) {
        cli::err(e.text());
        return 1;
    }
    // Without --import, the command ends after printing and saving.
    if (bankName.isEmpty())
        return 0;

    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::prepareBank(data.database(), s, bankName))
        return 1;
    DatedImport host;
    host.date = date;
    // "*" means no tag, passed on as an empty string.
    host.tag = tag == QLatin1String("*") ? QString() : tag;
    // A tag can be stored only if the bank's history has a TAG column. The command checks for it
    // before importing anything.
    if (!host.tag.isEmpty() && !bank::HistoriaMaKolumneTAG(data.database())) {
        cli::err(QStringLiteral("--tag: historia tej bazy nie ma kolumny TAG."));
        return 1;
    }
    import::StatImport imp(data.database(), s, host);
    const import::StatImportResult r = imp.importFile(written);
    if (!import::importSucceeded(r)) {
        cli::err(import::closingMessage(r));
        return 1;
    }
    // Even on success, the closing message goes to stderr, so stdout holds only the scoring
    // results.
    cli::err(import::closingMessage(r));
    return 0;
}

// The lambda turns the const argument list into the by-value copy that runScore takes options out
// of.
CliCommand scoreCmd{QStringLiteral("score"), kUsage,
                    QStringLiteral("ocenia odpowiedzi uczniów według kompletnego klucza testu; wypisuje wyniki i statystykę zadań"),
                    [](const QStringList &a) { return runScore(a); }};

}
