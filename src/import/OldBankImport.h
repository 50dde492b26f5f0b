#pragma once
// The conversion of an old-format bank (a folder of Paradox tables marked by a ".PTX" file) into a
// new bank: ImportujStareBazy without its windows. All or nothing: the bank is built under a
// temporary name beside the target and takes the target's name only when every table is in, an
// existing file of that name (the open bank too) being replaced only then; on any failure the
// partial file is deleted and the target is left as it was.
//
//   struct Bar : OldImportProgress { void startTable(const QString &t, int n) override {…} void step() override {…} };
//   OldImportResult r = importOldBank(folder, "/home/x/Nowy.FDB", bar);  // throws UserError
//
// The bank gets the lists of a bare new bank (bazy_nowe: levels and standards, no RAW rows, no
// first task), then AUTORZY, DZIALY, TEMATY, TYPY, ZADANIA (with BITMAPY), HISTORIA and SCHEMAT,
// and its generators are reset to the highest IDs. Runs on any thread (it has its own
// connection), so the desktop runs it off the window's thread.
#include <QPair>
#include <QString>
#include <QList>

namespace pyt::import {

namespace oldmsg {
inline const char *const kQuestion =
    "Ta wersja programu może otworzyć Pytalnik starego typu dopiero po zamknięciu bieżącego Pytalnik  a następnie "
    "utworzeniu nowego i zaimportowaniu do niego zawartości starych tabel.\nKontynuować i wykonać konwersję?";
inline const char *const kOpenCaption = "Otwórz Pytalnik";
inline const char *const kNoSource = "Nie wybrano Pytalnik do zaimportowania";
inline const char *const kSaveCaption = "Utwórz nowy Pytalnik do importu danych";
inline const char *const kCopying = "Kopiowanie danych. Proszę czekać.";
inline const char *const kDone = "Bazy Pytalnik zostały zaimportowane";
inline const char *const kMissingTable = "Brak pliku tabeli.";
inline const char *const kDamagedTable = "Plik tabeli jest uszkodzony.";
// "Wystąpił problem. Baza nie może być zaimportowana.\nTabela: " + table
QString problem(const QString &table);
// … + "\nZadanie nr: " + the old ID (SCHEMAT: the row's position)
QString rowFailed(const QString &table, int number);
// … + "\n" + "Brak pliku tabeli." / "Plik tabeli jest uszkodzony." / "Nieobsługiwana strona kodowa tabeli: " + n
QString tableFailed(const QString &table, int kind, int codePage);
// "Bazy Pytalnik zostały zaimportowane" and, when rows were skipped, "\nPominięto wpisów bez zadania: " + n
QString done(int skipped);
}

// The tables in the order they are copied.
QStringList oldBankTables();

class OldImportProgress {
public:
    virtual ~OldImportProgress() = default;
    // A table begins: the bar's maximum is its record count.
    virtual void startTable(const QString &table, int records) { Q_UNUSED(table); Q_UNUSED(records); }
    virtual void step() {}
};

struct OldImportResult {
    QList<QPair<QString, int>> rows;  // rows written per table, BITMAPY after ZADANIA
    int skipped = 0;                  // history rows of tasks the old bank does not have
};

// Throws UserError with the Polish message (empty text: the message has been shown already).
OldImportResult importOldBank(const QString &folder, const QString &target, OldImportProgress &progress);

}
