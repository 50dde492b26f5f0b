#pragma once
// The spell check's settings (LangDictFile, CustDictionaryFile in the section Pytalnik4) and the
// choices made from them when the check starts. Messages go through the current Prompter.
#include "quality/SpellDictionaries.h"
#include <optional>

namespace pyt::quality {

QString storedDictionaryName();
void storeDictionaryName(const QString &name);
QString storedPersonalFile();
void storePersonalFile(const QString &path);

// The dictionary the check loads. An empty setting picks pl_PL (else the first) and stores it; a
// setting naming a dictionary that is gone says "Nie znaleziono słownika: " + its path, then
// picks and stores as for an empty one. With no dictionary at all: the message of
// noDictionaryMessage and nullopt.
std::optional<SpellDictionary> startDictionary();

// The personal word file: CustDictionaryFile, else the user's own for the dictionary (stored).
// Its folder is made; when it cannot be: "Nie można utworzyć folderu danych użytkownika: " +
// path and an empty result.
QString preparePersonalFile(const QString &dictionaryName);

}
