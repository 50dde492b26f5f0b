/*
 * Reads and writes the spell check's two stored settings through SettingsStore in the spell
 * section, and turns them into the dictionary and the personal word file a check starts with.
 * startDictionary matches the stored name against the installed dictionaries, reports a stored
 * name that matched nothing through the current Prompter, then falls back to defaultDictionaryName
 * and stores that choice. preparePersonalFile falls back to personalWordFile and makes the file's
 * folder before storing the path.
 */
#include "SpellSettings.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QFileInfo>

namespace pyt::quality {

namespace {
const QString kLangDictFile = QStringLiteral("LangDictFile");
const QString kCustDictionaryFile = QStringLiteral("CustDictionaryFile");
}

QString storedDictionaryName()
{
    return SettingsStore::read(kLangDictFile, SettingsStore::spellSection());
}

void storeDictionaryName(const QString &name)
{
    SettingsStore::write(kLangDictFile, name, SettingsStore::spellSection());
}

QString storedPersonalFile()
{
    return SettingsStore::read(kCustDictionaryFile, SettingsStore::spellSection());
}

void storePersonalFile(const QString &path)
{
    SettingsStore::write(kCustDictionaryFile, path, SettingsStore::spellSection());
}

std::optional<SpellDictionary> startDictionary()
{
    const QList<SpellDictionary> all = listDictionaries();
    // With no dictionary installed there is nothing to fall back to, so only the message is shown
    // and nothing is stored.
    if (all.isEmpty()) {
        Prompter::current().error(noDictionaryMessage());
        return std::nullopt;
    }
    const QString name = storedDictionaryName();
    for (const SpellDictionary &d : all)
        if (d.name == name)
            return d;
    // An empty name means nothing was stored yet and stays silent. The path in the message is
    // built from the first dictionary folder, or the user's folder when there is none, not from
    // where the file once lay.
    if (!name.isEmpty()) {
        const QStringList folders = dictionaryFolders();
        const QString folder = folders.isEmpty() ? userDictionariesFolder() : folders.first();
        Prompter::current().error(missingDictionaryMessage(folder + QLatin1Char('/') + name + QStringLiteral(".dic")));
    }
    // The fallback is stored before it is looked up, so the next start finds it by name in the
    // first loop.
    const QString chosen = defaultDictionaryName(all);
    storeDictionaryName(chosen);
    for (const SpellDictionary &d : all)
        if (d.name == chosen)
            return d;
    return std::nullopt;
}

QString preparePersonalFile(const QString &dictionaryName)
{
    QString path = storedPersonalFile().trimmed();
    const bool stored = !path.isEmpty();
    if (!stored)
        path = personalWordFile(dictionaryName);
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder exists already. A default path is stored only after its
    // folder is there, so a failed start leaves the setting empty and the next start tries again.
    if (!QDir().mkpath(folder)) {
        Prompter::current().error(QStringLiteral("Nie można utworzyć folderu danych użytkownika: ")
                                  + QDir::toNativeSeparators(folder));
        return {};
    }
    if (!stored)
        storePersonalFile(path);
    return path;
}

}
