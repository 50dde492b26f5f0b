// pytalnik-cli import-text BANK FILE --type ID --author ID --section ID [--aiken] [--question-lines H]
// [--variants V]: the text import window's steps without it (tabs, blanks, the analysis, the
// structure, the numbers), each task built as the task editor builds a new one and all of them
// stored in one transaction. A refused file stores nothing.
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/BankSession.h"
#include "bank/BankCheck.h"
#include "bank/FData.h"
#include "import/TextImportStore.h"
#include "platform/Prompter.h"

using namespace pyt;
using namespace pyt::import;

namespace {

const QString kUsage = QStringLiteral(
    "import-text BANK PLIK --type ID --author ID --section ID [--aiken] [--question-lines H] [--variants V]");

int number(QStringList &args, const QString &name, int def, int min, int max)
{
    const QString s = cli::takeOption(args, name);
    if (s.isEmpty() && def >= min)
        return def;
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || v < min || v > max)
        throw UserError(QStringLiteral("%1: liczba od %2 do %3").arg(name).arg(min).arg(max));
    return v;
}

// The window's steps on the file; the text ready to be stored.
TextImport prepare(const QString &file, bool aiken, int questionLines, int variants)
{
    const ImportFile f = readImportFile(file);
    if (!f.error.isEmpty())
        throw UserError(f.error);
    TextImport imp;
    imp.lines = f.lines;
    imp.aiken = aiken;
    imp.questionLines = questionLines;
    imp.tabsToSpaces();
    imp.cleanBlanks();
    if (imp.lines.isEmpty())
        throw UserError(QStringLiteral("W pliku nie ma zadań."));
    const TextAnalysis a = imp.analyse();
    for (const QString &w : a.warnings)
        cli::err(w);
    if (variants >= 0) {
        imp.variants = variants;
        imp.questionsOnly = variants == 0;
    } else if (!a.variants) {
        throw UserError(QString::fromUtf8(textmsg::kNotRecognised) + QStringLiteral(" (--variants V)"));
    }
    imp.structureText();
    const QString numbers = imp.UsunNumery();
    if (!numbers.isEmpty()) {
        // "W wierszu nr 13 oczekiwano wyrażenia: ANSWER:" as "Wiersz 13: oczekiwano …"
        const int line = numbers.section(QLatin1Char(' '), 3, 3).toInt();
        throw UserError(lineMessage(line, QStringLiteral("oczekiwano wyrażenia: ANSWER:")));
    }
    return imp;
}

int run(QStringList args)
{
    ImportTarget target;
    TextImport imp;
    try {
        const bool aiken = cli::takeFlag(args, QStringLiteral("--aiken"));
        target.type = number(args, QStringLiteral("--type"), -1, 1, INT_MAX);
        target.author = number(args, QStringLiteral("--author"), -1, 1, INT_MAX);
        target.section = number(args, QStringLiteral("--section"), -1, 1, INT_MAX);
        const int h = number(args, QStringLiteral("--question-lines"), 1, 0, 10);
        const int v = number(args, QStringLiteral("--variants"), -1, -1, 10);
        if (args.size() != 2) {
            cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
            return 2;
        }
        imp = prepare(args[1], aiken, h, v);
    } catch (const UserError &e) {
        cli::err(e.text());
        return 1;
    }
    bank::BankSession s;
    bank::TFrData data(s);
    if (!cli::openBank(data, s, args[0]))
        return 1;
    int code = 1;
    try {
        const int stored = storeTasks(data.database(), imp, target);
        cli::out(QStringLiteral("Wczytano %1%2.\n").arg(stored).arg(bank::SlowoZadania(QString::number(stored))));
        code = 0;
    } catch (const UserError &e) {
        cli::err(e.text());
    }
    data.ZamknijBazy();
    data.database().disconnect();
    return code;
}

CliCommand importTextCmd{QStringLiteral("import-text"), kUsage,
                         QStringLiteral("wczytuje do bazy nowe zadania z pliku tekstowego (także w formacie Aiken)"),
                         [](const QStringList &a) { return run(a); }};

}
