/*
 * Finds Hunspell dictionary pairs in an ordered list of folders, picks the default, builds the
 * user's data paths and the messages naming them, and reads and writes personal word files.
 * listDictionaries feeds findDictionary, and its result feeds defaultDictionaryName; each call
 * scans the folders again.
 */
#include "SpellDictionaries.h"
#include "platform/SaveWhole.h"
#include "platform/Ansi.h"
#include "platform/Paths.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>

namespace pyt::quality {

QStringList dictionaryFolders()
{
    const QString env = qEnvironmentVariable("PYTALNIK_SPELL_PATH");
    // A set variable, even an empty one, replaces the whole list; empty parts are dropped, so an
    // empty value yields no folders at all.
    if (qEnvironmentVariableIsSet("PYTALNIK_SPELL_PATH"))
        return env.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    return {shippedFolder() + QStringLiteral("/Dictionaries"), userDictionariesFolder(),
            QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/local/share/hunspell"),
            QStringLiteral("/usr/share/myspell/dicts"), QStringLiteral("/usr/share/myspell")};
}

QList<SpellDictionary> listDictionaries()
{
    QList<SpellDictionary> all;
    for (const QString &folder : dictionaryFolders()) {
        const QDir dir(folder);
        for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable)) {
            const QString name = fi.completeBaseName();
            const QFileInfo aff(dir.filePath(name + QStringLiteral(".aff")));
            // A .dic without its .aff loads with no affixes and the wrong encoding: not offered.
            if (!aff.isFile() || !aff.isReadable())
                continue;
            // Folders are walked in the order of dictionaryFolders, so a name met in an earlier
            // folder keeps its files and later copies are skipped.
            if (std::any_of(all.cbegin(), all.cend(), [&](const SpellDictionary &d) { return d.name == name; }))
                continue;
            all.append({name, fi.absoluteFilePath(), aff.absoluteFilePath()});
        }
    }
    // Sorting comes after the walk, so it changes only the order of the list, not which folder a
    // name came from.
    std::sort(all.begin(), all.end(), [](const SpellDictionary &a, const SpellDictionary &b) { return a.name < b.name; });
    return all;
}

SpellDictionary findDictionary(const QString &name)
{
    for (const SpellDictionary &d : listDictionaries())
        if (d.name == name)
            return d;
    // When no dictionary has this name, the result has every string empty.
    return {};
}

QString defaultDictionaryName(const QList<SpellDictionary> &all)
{
    for (const SpellDictionary &d : all)
        if (d.name == QLatin1String("pl_PL"))
            return d.name;
    // Without pl_PL this is the first entry, which for a listDictionaries result is the first by
    // name, e.g. de_DE before en_US.
    return all.isEmpty() ? QString() : all.first().name;
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quelvorn/Pytalnik");
}

QString userDictionariesFolder()
{
    return userDataFolder() + QStringLiteral("/Dictionaries");
}

QString personalWordsNotSavedMessage(const QString &path)
{
    return QStringLiteral("Nie udało się zapisać słów dodanych do słownika:\n") + QDir::toNativeSeparators(path);
}

QString noDictionaryMessage()
{
    return QStringLiteral("Nie znaleziono żadnego słownika pisowni.\nZainstaluj polski słownik Hunspell (pakiet "
                          "hunspell-pl) albo skopiuj pliki .dic i .aff do folderu:\n")
        + QDir::toNativeSeparators(userDictionariesFolder());
}

QString missingDictionaryMessage(const QString &path)
{
    return QStringLiteral("Nie znaleziono słownika: ") + QDir::toNativeSeparators(path);
}

QString personalWordFile(const QString &dictionaryName)
{
    return userDataFolder() + QLatin1Char('/') + dictionaryName + QStringLiteral("_DodaneDoSłownika.txt");
}

QStringList readWordFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // A UTF-8 byte order mark is dropped before decoding so it does not stick to the first word.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence sends the whole file through fromAnsi, so a file is never decoded
    // partly one way and partly the other.
    if (utf8.hasError())
        text = fromAnsi(bytes);
    QStringList words;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the CR of the CR LF line ends writeWordFile writes, and spaces
        // around a word.
        const QString w = line.trimmed();
        if (!w.isEmpty())
            words << w;
    }
    return words;
}

bool writeWordFile(const QString &path, const QStringList &words)
{
    // mkpath also succeeds when the folder already exists; false only when it cannot be made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QByteArray bytes;
    for (const QString &w : words)
        bytes += w.toUtf8() + "\r\n";
    return saveWhole(path, bytes);
}

}
