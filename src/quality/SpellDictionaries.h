#pragma once
// Where the spell check finds its dictionaries and keeps the user's words.
//
// A dictionary is a readable pair name.dic + name.aff. The folders are searched in order: the
// program's "Dictionaries", the user's "Dictionaries" in their data folder, then the system's
// hunspell folders; the first folder holding a name wins. PYTALNIK_SPELL_PATH (folders separated
// as in PATH) replaces the whole list, so tests see only their own dictionaries.
#include <QList>
#include <QString>
#include <QStringList>

namespace pyt::quality {

struct SpellDictionary {
    QString name;  // the file name less ".dic"
    QString dic, aff;
    bool operator==(const SpellDictionary &) const = default;
};

QStringList dictionaryFolders();
// Every dictionary of the folders, sorted by name.
QList<SpellDictionary> listDictionaries();
// The dictionary of this name; empty when there is none.
SpellDictionary findDictionary(const QString &name);
// The name the check uses when none is chosen: pl_PL, else the first; empty without dictionaries.
QString defaultDictionaryName(const QList<SpellDictionary> &all);

// The user's data folder of the program, and its "Dictionaries" folder.
QString userDataFolder();
QString userDictionariesFolder();
// "Nie znaleziono żadnego słownika pisowni. …" with the user's dictionaries folder.
QString noDictionaryMessage();
QString missingDictionaryMessage(const QString &path);  // "Nie znaleziono słownika: " + path
// "Nie udało się zapisać słów dodanych do słownika:\n" + path
QString personalWordsNotSavedMessage(const QString &path);

// The personal word file of a dictionary: the user's data folder + name + "_DodaneDoSłownika.txt".
QString personalWordFile(const QString &dictionaryName);
// Lines of a personal word file, read as UTF-8, or as Windows-1250 when it is no valid UTF-8.
// Empty lines are dropped. Empty when the file cannot be read.
QStringList readWordFile(const QString &path);
// Written as UTF-8 with CR LF; the folder is made when missing. False when it cannot be written.
bool writeWordFile(const QString &path, const QStringList &words);

}
