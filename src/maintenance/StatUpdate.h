#pragma once
// The update check's rules: the update-information file, the version numbers, what a check offers
// (StartUpdateCheck's answer), the package's file name and its verification.
//
//   CheckResult r = decideUpdate({infoLines(bytes), CheckMode::Manual, programVersion, engineVersion,
//                                 versionMsg, fbVersionMsg, windowOpen});
//   if (r.offer) … show the update window …; else if (!r.message.isEmpty()) … show r.message …
//
// A package is kept only when its size, its MD5 and (when the file gives one) its SHA-256 agree
// with the information file; what keeps a forged package out is the https transfer.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pyt::maintenance {

namespace updmsg {
inline const QString InfoFailed = QStringLiteral("Nie udało się pobrać informacji o dostępnych aktualizacjach.");
inline const QString UpToDate = QStringLiteral("Posiadasz najnowszą wersję programu");
inline const QString NoPackage = QStringLiteral("Nie znaleziono pliku aktualizacji.");
inline const QString PackageFailed = QStringLiteral("Nie udało się pobrać pliku aktualizacji");
inline const QString ChecksumFailed = QStringLiteral(
    "Błąd sumy kontrolnej pliku aktualizacji, proszę o zgłoszenie tej informacji do producenta programu");
inline const QString Ready = QStringLiteral("Aktualizacja jest pobrana i gotowa do zainstalowania.\nProgram musi zostać zamknięty.");
inline const QString PackageLine = QStringLiteral("\nPlik aktualizacji: ");
inline const QString NewProgram = QStringLiteral("Dostępna jest nowa wersja programu: ");
inline const QString NewServer = QStringLiteral("Dostępna jest nowa wersja serwera Firebird: ");
inline const QString YouHave = QStringLiteral("Posiadasz wersję: ");
}

// Keys of the information file.
namespace updkey {
inline const QString PTKWersja = QStringLiteral("PTKWersja=");
inline const QString PTK_MD5 = QStringLiteral("PTK_MD5=");
inline const QString PTK_SHA256 = QStringLiteral("PTK_SHA256=");
inline const QString PTKURL = QStringLiteral("PTKURL=");
inline const QString FirebirdWersja = QStringLiteral("FirebirdWersja=");
inline const QString FB_MD5 = QStringLiteral("FB_MD5=");
inline const QString FB_SHA256 = QStringLiteral("FB_SHA256=");
inline const QString FBURL = QStringLiteral("FBURL=");
}

// The remembered answers (settings of the main section).
inline const QString VersionMsgSetting = QStringLiteral("VersionMsg");
inline const QString FBVersionMsgSetting = QStringLiteral("FBVersionMsg");

inline constexpr qint64 MaxInfoFileSize = 64 * 1024;
inline constexpr qint64 MinPackageSize = 4000;

// The information file's address on the update server (tests point it at their own server), and
// the maker's page of the program's release history.
QString updateInfoUrl();
void setUpdateInfoUrl(const QString &url);
QString updateWebPage();

// The lines of the information file (LF or CR LF); no bytes give two empty lines.
QStringList infoLines(const QByteArray &bytes);

// The value of the first line that is not empty, does not begin with ";" and holds key anywhere:
// the rest of that line after the key, untrimmed; "" when no line has it.
QString JakiSubstring(const QStringList &lines, const QString &key);

// A version: its numbers in order. Texts such as "4.3.1.0"; surrounding blanks are ignored, an
// empty, non-digit or over-9-digit number makes no version (nullopt).
using Version = QList<quint32>;
std::optional<Version> parseVersion(const QString &text);
// Number by number, a missing number counting 0 ("4.3" equals "4.3.0.0"): <0, 0, >0.
int compareVersions(const Version &a, const Version &b);

enum class CheckMode { Manual = 0, Automatic = 1 };

// What the update window offers.
struct UpdateOffer {
    int tag = 0;       // 0 the program, 1 the database server
    QString version;   // as written in the file
    QString text;      // the window's text
    QString md5;       // expected digests, trimmed; sha256 empty when the file gives none
    QString sha256;
    QString url;       // the package's address, trimmed; may be empty
};

struct CheckInput {
    QStringList lines;  // WersjaNowa
    CheckMode mode = CheckMode::Manual;
    QString programVersion;  // the executable's version
    QString engineVersion;   // FBVersionNo, "" without a bank
    QString versionMsg;      // VersionMsg
    QString fbVersionMsg;    // FBVersionMsg
    bool windowOpen = false; // an update window already exists
};

// An offer, a message for the user, or neither.
struct CheckResult {
    std::optional<UpdateOffer> offer;
    QString message;
};

CheckResult decideUpdate(const CheckInput &in);

// The package's file name: the last segment of the URL's path. Empty (Nie znaleziono pliku
// aktualizacji.) when there is none or it could leave the target folder.
QString packageFileName(const QString &url);

// An empty text when a received package of size bytes with these digests (hexadecimal, any case)
// is the offered one; otherwise the message for the user.
QString verifyPackage(const UpdateOffer &offer, qint64 size, const QByteArray &md5Hex, const QByteArray &sha256Hex);

}
