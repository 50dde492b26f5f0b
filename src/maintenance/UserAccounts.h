#pragma once
// The user accounts of a server bank, for the window "Zarządzanie kontami użytkowników", the
// password window and pytalnik-cli users: the list, new users, removal, password resets, the table
// of connected users, the user's own password, and preparing a bank for teachers.
//
//   UserAccounts acc(data.database(), appState());
//   if (acc.addUser(QStringLiteral("KOWALSKI"))) …   // messages and questions go through Prompter
//
// Statements run on the bank's connection as the logged-in user; the server decides what is
// allowed and its refusals are shown as it words them. A name typed by a person must be a plain
// identifier and is checked before any statement; names read from the server go into statements
// as delimited identifiers; values of lookups are bound; passwords are literals with every quote
// doubled.
#include "bank/BankDatabase.h"
#include "bank/BankSession.h"
#include <optional>

namespace pyt::maintenance {

namespace accmsg {
inline const char *const kBadName =
    "Nazwa może zawierać tylko litery bez polskich znaków, cyfry oraz znaki _ i $, musi zaczynać się od litery i mieć najwyżej 31 znaków.";
inline const char *const kNewUserPrompt = "Podaj nazwę nowego użytkownika.\tHasło tymczasowe będzie takie samo jak nazwa";
inline const char *const kProposedName = "NOWY_EDYTOR";
inline const char *const kDuplicate = "Ten użytkownik już jest zarejestrowany!!";
inline const char *const kNoRole = "W tej bazie nie ma roli dla użytkowników.";
inline const char *const kRolePrompt = "Podaj rolę nowego użytkownika:";
QString noSuchRole(const QString &role);
QString chooseRole(const QStringList &roles);
QString userAdded(const QString &name, const QString &role);
inline const char *const kNoneSelected = "Nie wskazano użytkownika!";
inline const char *const kRemoveCaption = "Kasowanie konta użytkownika";
inline const char *const kAdminAccount = "Nie możesz usunąć konta administratora!";
inline const char *const kNoRemoveRight = "Nie masz uprawnień do usunięcia tego użytkownika!";
inline const char *const kResetCaption = "Zmiana hasła użytkownika";
inline const char *const kZuEmptied = "Wszystkie wpisy tebeli zalogowanych użytkowników zostały skasowane.";
inline const char *const kWrongOld = "Błędnie wpisane hasło dotychczasowe!";
inline const char *const kWrongRepeat = "Błędnie powtórzome hasło!";
inline const char *const kPasswordChanged = "Hasło zostało pomyślnie zmienione.";
inline const char *const kBadRights = "Uprawnienia to litery S, I, U i D (odczyt, dopisywanie, zmiana, usuwanie).";
QString removeQuestion(const QString &name);
QString resetQuestion(const QString &name, const QString &number);
QString resetDone(const QString &number);
}

// A user or role name a person typed: a plain identifier (letters without Polish characters,
// digits, _ and $, starting with a letter) of at most 31 characters.
bool isAccountName(const QString &name);
// "name" with inner quotes doubled: a name as the server stores it, in a statement.
QString delimited(const QString &name);
// 'text' with inner quotes doubled.
QString literal(const QString &text);
// The SQL script of the optional server objects (table ZU with its triggers, NOPA_SLI, the events),
// as shipped beside the program; and its statements, split at the terminators the script sets.
QString serverObjectsScript();
QStringList splitScript(const QString &script);

// The result of a change of the user's own password.
enum class PasswordChange { Changed, WrongOld, WrongRepeat, Failed };

class UserAccounts {
public:
    UserAccounts(bank::BankDatabase &db, bank::BankSession &session) : m_db(db), m_s(session) {}

    // Registered users without administrators, each once, sorted. The server's refusal is shown
    // and gives an empty list.
    QStringList list();
    // Asks for the name (proposing NOWY_EDYTOR) and, when the bank has several roles, for the
    // role; cancelling creates nobody.
    bool askNewUser();
    // Creates the user with the password equal to its name and grants it the role, then says
    // what was granted and that the first password is the name. Without a role named, the bank's
    // only application role. Refused: a bad name, a registered one, a role the bank does not
    // have, no role named while the bank has several.
    bool addUser(const QString &typedName, const QString &typedRole = {});
    // Removes a user as the server stores the name (from the list); asks first.
    bool removeUser(const QString &name);
    // Sets a random number from 0 to 9998 as the password, after asking; the number, or nothing.
    std::optional<QString> resetPassword(const QString &name);
    // DELETE FROM ZU, with its message.
    bool emptyConnectedUsers();
    // The user's own password: the old one must be the one logged in with, the new one typed
    // twice alike. NetworkPassword then holds the new one.
    PasswordChange changeOwnPassword(const QString &oldPassword, const QString &newPassword, const QString &repeat);

    // The stored form of a typed name (upper-cased), or empty after the bad-name message.
    static QString typedToStored(const QString &typedName);
    // The bank's application roles (every role defined in it but RDB$ADMIN), sorted.
    QStringList applicationRoles();

    // Creates the application role and grants it the rights (letters of SIUD) on every table of
    // the bank, USAGE on the generators the program reads or draws from, SELECT on ZU and EXECUTE
    // on NOPA_SLI; with serverObjects the objects of the shipped script are installed first.
    bool prepareBank(const QString &typedRole, const QString &rights, bool serverObjects);
    // Runs the shipped script on the bank (objects that exist already are left as they are).
    void installServerObjects();

private:
    bool registered(const QString &storedName);
    void run(const QString &sql);
    void commit();
    bank::BankDatabase &m_db;
    bank::BankSession &m_s;
};

}
