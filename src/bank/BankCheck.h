#pragma once
// Checking, upgrading and preparing a bank (ustaw_konfiguracje), creating a new one (bazy_nowe and
// the new-bank command) and the small queries around them.
//
//   BankDatabase db; BankSession s; BankHost host;     // the program passes its main window's host
//   if (ustaw_konfiguracje(db, s, host, name)) { … db is connected, s.BankPrivileges/BankVersion set }
//
// Every message goes through Prompter; what the main window does around a check (locking its
// commands, its caption, the data module's statements) it does in its BankHost.
#include "BankDatabase.h"
#include "BankSession.h"

namespace pyt::bank {

class BankHost {
public:
    virtual ~BankHost() = default;
    // The check failed: the connection is already closed and the message shown; the main window
    // disables its commands (allowOpenAndNew: the open and new-bank commands stay enabled).
    virtual void lockCommands(bool allowOpenAndNew) { Q_UNUSED(allowOpenAndNew); }
    virtual void setCaption(const QString &bankName) { Q_UNUSED(bankName); }
    // The check succeeded: rebuild the data module's statements for session.BankPrivileges,
    // open the types, start the network features of a server bank.
    virtual void bankPrepared(BankDatabase &db, const BankSession &session) { Q_UNUSED(db); Q_UNUSED(session); }
    // The waiting window of bazy_nowe.
    virtual void showWaiting(const QString &caption, const QString &text) { Q_UNUSED(caption); Q_UNUSED(text); }
    virtual void hideWaiting() {}
    // The desktop program remembers a successfully checked bank in the settings and swaps in the
    // sample bank on its very first run; the command-line tool does neither.
    virtual bool rememberBank() const { return true; }
    virtual bool firstRunSample() const { return true; }
};

// Message texts shared with the windows and tests.
namespace msg {
QString missingBank(const QString &name);  // "Uszkodzony plik lub brak bazy - \n" + name
inline const char *const kNotABank = "To nie jest baza Pytalnik lub plik bazy jest uszkodzony.";
inline const char *const kConvertQuestion =
    "Ten plik bazy danych musi zostać przekonwertowany do nowszej wersji.\n"
    "Po konwersji starsze wersje tego programu nie będą w stanie pliku odczytać\nKontynuować?";
inline const char *const kNoAccess = "Nie masz uprawnień do dostępu do danych tej bazy.";
inline const char *const kReadOnlyNotice = "Nie masz uprawnień do edytowania tej bazy.\nMożesz przeglądać jej treść.";
inline const char *const kNoOpenRight = "Nie masz uprawnień do otwierania tej bazy.";
inline const char *const kReadOnlyMedium = "Nośnik lub plik bazy zabezpieczony przed zapisem.";
inline const char *const kServerDown = "Niedostępny serwer baz danych.";
inline const char *const kBadLogin = "Nieprawidłowa nazwa użytkownika lub hasło.";
inline const char *const kOldEngine =
    "Ten program nie może otworzyć bazy utworzonej z pomocą serwera Firebird w wersji starszej niż 3.0.";
inline const char *const kNoTags = "Ta baza nie ma otagowanych wpisów historii";
inline const char *const kBuilding = "Nowa baza danych jest właśnie budowana. Proszę czekać.";
inline const char *const kCannotDelete = "Nie udało się skasować starego pliku bazy danych.\nSpróbuj użyć innej nazwy.";
QString newerRelease(const QString &name);
}

// The Polish text for a failed connection (the server's text followed by '"' unless recognised);
// empty for a file that is damaged or not a bank, which the check words as a missing bank.
QString connectionErrorMessage(const QString &serverText);

bool ustaw_konfiguracje(BankDatabase &db, BankSession &session, BankHost &host, QString name);

// Creates an empty bank of the current version at session.NewBankName and checks it.
bool bazy_nowe(BankDatabase &db, BankSession &session, BankHost &host);
// The new-bank command without its dialogs: bazy_nowe, the print schemas and types from the RAW
// files beside the program, the generators reset, the first task. Throws UserError when a RAW
// file cannot be read.
bool createNewBank(BankDatabase &db, BankSession &session, BankHost &host, const QString &fileName);
// The print schemas every new bank gets, from SCHEMAT.RAW beside the program, their generator reset.
// Throws UserError when the file cannot be read.
void loadShippedSchemas(BankDatabase &db);

// The user tables, sorted by name.
QStringList userTables(BankDatabase &db);
// 33 without the version generator, else its value; 0 for a file of another program.
int readBankVersion(BankDatabase &db);
bool isForeignBank(BankDatabase &db);
void setBankVersion(BankDatabase &db, int version);
bool HistoriaMaKolumneTAG(BankDatabase &db);
// The descending index HISTORIA (NR_ZADANIA, DATA) the selection's history criteria need, created
// when the bank has none over these columns and the user may write; false when it is without it.
bool ensureHistoryIndex(BankDatabase &db, const BankSession &s);
QString FBVersionNo(BankDatabase &db);
// "SET GENERATOR g TO (SELECT MAX(ID) FROM t)".
void resetGenerator(BankDatabase &db, const QString &table, const QString &generator);
// The ten generators reset after an old-bank import, in their order.
void resetImportGenerators(BankDatabase &db);
// SELECT COUNT(*) LICZ FROM ZADANIA
int IleZadanWBazie(BankDatabase &db);
QString SlowoZadania(const QString &count);

}
