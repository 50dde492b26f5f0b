#pragma once
// The program's persistent settings: the names of every value, the section each lives in, and the
// loading and storing of the values kept in memory (ReadSettings at main-window creation,
// WriteSettings at its close). Every other value is written where it changes.
#include <QString>

namespace pyt {

struct AppState;

namespace setting {
inline const QString TLWH = QStringLiteral("TLWH");
inline const QString EXE = QStringLiteral("EXE");
inline const QString KomentarzSchemat = QStringLiteral("Komentarz/Schemat");
inline const QString UstawBTest = QStringLiteral("UstawBTest");
inline const QString NAZWApoziomy = QStringLiteral("NAZWApoziomy");
inline const QString NAZWAstandardy = QStringLiteral("NAZWAstandardy");
inline const QString Backup = QStringLiteral("Backup");
inline const QString KopieTMP = QStringLiteral("KopieTMP");
inline const QString TMPDelay = QStringLiteral("TMPDelay");
inline const QString AutoUpdateCheck = QStringLiteral("AutoUpdateCheck");
inline const QString VersionMsg = QStringLiteral("VersionMsg");
inline const QString FBVersionMsg = QStringLiteral("FBVersionMsg");
inline const QString PlikAktualizacji = QStringLiteral("PlikAktualizacji");
inline const QString AutoUsuwaniePustych = QStringLiteral("AutoUsuwaniePustych");
inline const QString Baza = QStringLiteral("Baza");
inline const QString IP_Address = QStringLiteral("IP_Address");
inline const QString IP_Adress = QStringLiteral("IP_Adress");  // older spelling, read only
inline const QString IP_User = QStringLiteral("IP_User");
inline const QString IP_Role = QStringLiteral("IP_Role");
inline const QString MyDocumentsPath = QStringLiteral("MyDocumentsPath");
inline const QString PATH = QStringLiteral("PATH");
inline const QString Zoom = QStringLiteral("Zoom");
inline const QString LangDictFile = QStringLiteral("LangDictFile");              // section Pytalnik4
inline const QString CustDictionaryFile = QStringLiteral("CustDictionaryFile");  // section Pytalnik4

inline const QString TrueText = QStringLiteral("True");
inline const QString FalseText = QStringLiteral("False");
}

// The section a value lives in: Pytalnik4 for the spell-check values, PytalnikMini4 otherwise.
QString sectionOf(const QString &name);
// Read and write a value in its own section. A missing value reads as "".
QString readSetting(const QString &name);
bool writeSetting(const QString &name, const QString &value);
void writeFlag(const QString &name, bool value);  // "True"/"False"
// "True" sets the flag, "False" clears it, any other content leaves it as it is.
void applyFlag(const QString &value, bool &flag);

// The question asked once when Backup has no value yet.
QString backupQuestionText();

// Loads TLWH, Backup (asking when missing), KopieTMP, AutoUpdateCheck, Komentarz/Schemat,
// UstawBTest, NAZWApoziomy and NAZWAstandardy into the state. Questions go through the current
// Prompter.
void ReadSettings(AppState &state);
// Stores TLWH, EXE, Komentarz/Schemat and UstawBTest. Failures are ignored.
void WriteSettings(const AppState &state);

}
