// pytalnik-cli spell BANK [--ids ID,...] [--dict NAME] [--personal FILE] [--suggest]: the spell
// check without the window. One line per field with unknown words: the task's ID, the field
// (PYTANIE, W1 … W10) and its unknown words, each once, in order; a summary on standard error.
//   --ids       only these tasks (else every task), always in ID order
//   --dict      the dictionary's name (else the chosen one, else pl_PL, else the first)
//   --personal  the personal word file (else the one of the settings, else the user's own)
//   --suggest   each word with up to three suggestions: word(s1|s2|s3)
#include "CliBank.h"
#include "CliCommand.h"
#include "bank/BankDatabase.h"
#include "platform/SettingsStore.h"
#include "quality/SpellBank.h"
#include "quality/Speller.h"

using namespace pyt;
using namespace pyt::quality;

namespace {

const QString kUsage = QStringLiteral("spell BANK [--ids ID,...] [--dict NAZWA] [--personal PLIK] [--suggest]");

int run(QStringList args)
{
    const QString idsText = cli::takeOption(args, QStringLiteral("--ids"));
    QString dictName = cli::takeOption(args, QStringLiteral("--dict"));
    QString personal = cli::takeOption(args, QStringLiteral("--personal"));
    const bool suggest = cli::takeFlag(args, QStringLiteral("--suggest"));
    QList<int> ids;
    bool idsOk = true;
    for (const QString &part : idsText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        idsOk = idsOk && ok && id > 0;
        ids << id;
    }
    if (args.size() != 1 || !idsOk || (!idsText.isEmpty() && ids.isEmpty())) {
        cli::err(QStringLiteral("Użycie: pytalnik-cli ") + kUsage);
        return 2;
    }

    const QList<SpellDictionary> all = listDictionaries();
    if (all.isEmpty()) {
        cli::err(noDictionaryMessage());
        return 1;
    }
    if (dictName.isEmpty()) {
        dictName = SettingsStore::read(QStringLiteral("LangDictFile"), SettingsStore::spellSection());
        if (std::none_of(all.cbegin(), all.cend(), [&](const SpellDictionary &d) { return d.name == dictName; }))
            dictName = defaultDictionaryName(all);
    }
    const auto dict = std::find_if(all.cbegin(), all.cend(), [&](const SpellDictionary &d) { return d.name == dictName; });
    if (dict == all.cend()) {
        cli::err(QStringLiteral("Nie znaleziono słownika: ") + dictName);
        return 1;
    }
    if (personal.isEmpty())
        personal = SettingsStore::read(QStringLiteral("CustDictionaryFile"), SettingsStore::spellSection());
    if (personal.isEmpty())
        personal = personalWordFile(dict->name);

    bank::BankDatabase db;
    if (!cli::connectBank(db, args.first()))
        return 1;
    SearchBank bank = readSearchBank(db.transaction());
    db.disconnect();
    if (!ids.isEmpty()) {
        std::vector<TaskTexts> chosen;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (int id : ids) {
            const int i = bank.indexOf(id);
            if (i < 0) {
                cli::err(QStringLiteral("W bazie nie ma zadania o numerze %1").arg(id));
                return 1;
            }
            chosen.push_back(std::move(bank.tasks[size_t(i)]));
        }
        bank.tasks = std::move(chosen);
    }

    Speller speller;
    speller.load(*dict);
    speller.setPersonalFile(personal);
    const SpellReport r = checkTasks(bank.tasks, speller);
    QString out;
    for (const SpellFinding &f : r.findings) {
        QStringList words;
        for (const QString &w : f.words)
            words << (suggest ? w + QLatin1Char('(') + speller.suggestionsNow(w).mid(0, 3).join(QLatin1Char('|')) + QLatin1Char(')')
                              : w);
        out += QStringLiteral("%1\t%2\t%3\n").arg(f.id).arg(spellFieldName(f.field), words.join(QLatin1Char(' ')));
    }
    cli::out(out);
    cli::err(QStringLiteral("Sprawdzono zadań: %1, z błędami: %2, nieznanych słów: %3").arg(r.tasks).arg(r.withErrors).arg(r.unknown));
    return 0;
}

}

static CliCommand spellCommand{QStringLiteral("spell"), kUsage,
                               QStringLiteral("sprawdza pisownię pytań i wariantów odpowiedzi (słownik Hunspell)"),
                               [](const QStringList &args) { return run(args); }};
