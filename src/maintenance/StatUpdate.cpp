/*
 * Reads the update-information file and decides what a check offers. infoLines turns the fetched
 * bytes into lines, JakiSubstring takes a key's value from them, and parseVersion with
 * compareVersions orders the version texts. decideUpdate combines these with the caller's versions
 * and remembered answers into an offer, a message or neither. packageFileName names the file a
 * download writes, and verifyPackage judges the expected digests before the transfer and the
 * received bytes after it.
 */
#include "StatUpdate.h"
#include <QUrl>

namespace pyt::maintenance {

namespace {

QString &infoUrl()
{
    // A function-local static: setUpdateInfoUrl replaces the address for the rest of the process,
    // and every later updateInfoUrl returns the new one.
    static QString url = QStringLiteral("https://www.quelvorn.pl/Svinfo/PTMini43Update.txt");
    return url;
}

bool isHex(const QString &text, int length)
{
    // The length must match exactly, and each character must be a digit or a to f in either case.
    // Callers pass 32 for an MD5 text and 64 for a SHA-256 one.
    if (text.size() != length)
        return false;
    for (const QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    return true;
}

// Above zero: a version with at least one number that is not 0 (a missing or broken one is 0).
bool aboveZero(const std::optional<Version> &v)
{
    // Compared with an empty version, whose numbers all count 0: "0.0" is not above zero, and
    // "0.0.1" is.
    return v && compareVersions(*v, {}) > 0;
}

bool below(const std::optional<Version> &a, const std::optional<Version> &b)
{
    // A missing version counts as the empty one, so a local version that does not parse is below
    // every remote version above zero.
    return compareVersions(a.value_or(Version{}), b.value_or(Version{})) < 0;
}

}

QString updateInfoUrl()
{
    return infoUrl();
}

void setUpdateInfoUrl(const QString &url)
{
    infoUrl() = url;
}

QString updateWebPage()
{
    return QStringLiteral("https://www.quelvorn.pl/baza.htm#historia");
}

QStringList infoLines(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {QString(), QString()};
    // Example: the bytes a CR LF b CR LF split into "a CR", "b CR" and "". After the chop and the
    // removal below, "a" and "b" are left.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line
    return lines;
}

QString JakiSubstring(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // The key may stand anywhere in the line, and case matters, so "XPTKWersja=4.3" still
        // yields "4.3". The first matching line wins.
        const qsizetype at = line.indexOf(key);
        if (at >= 0)
            return line.mid(at + key.size());
    }
    return {};
}

std::optional<Version> parseVersion(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    Version v;
    for (const QString &part : t.split(QLatin1Char('.'))) {
        // At most 9 digits keeps each number below 1,000,000,000, inside quint32, so toUInt cannot
        // overflow. "4..3" or "4.3." gives an empty part and no version.
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        v.append(part.toUInt());
    }
    return v;
}

int compareVersions(const Version &a, const Version &b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const quint32 x = a.value(i), y = b.value(i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

CheckResult decideUpdate(const CheckInput &in)
{
    CheckResult r;
    const bool manual = in.mode == CheckMode::Manual;
    auto offer = [&](int tag, const QString &version, const QString &text, const QString &md5Key,
                     const QString &shaKey, const QString &urlKey) {
        r.offer = UpdateOffer{tag, version, text, JakiSubstring(in.lines, md5Key).trimmed(),
                              JakiSubstring(in.lines, shaKey).trimmed(), JakiSubstring(in.lines, urlKey).trimmed()};
    };

    // The program.
    const QString programText = JakiSubstring(in.lines, updkey::PTKWersja);
    std::optional<Version> remote = parseVersion(programText);
    const std::optional<Version> local = parseVersion(in.programVersion);
    if (aboveZero(remote) && below(local, remote)) {
        // A remembered answer at or above the remote version silences an automatic check. With
        // remote 4.3.2, local 4.3.1 and VersionMsg 4.3.2, nothing is offered and no message is
        // set; a manual check offers it anyway. An open window blocks any new offer.
        if ((below(parseVersion(in.versionMsg), remote) || manual) && !in.windowOpen)
            offer(0, programText, updmsg::NewProgram + programText + QLatin1Char('\n') + updmsg::YouHave + in.programVersion,
                  updkey::PTK_MD5, updkey::PTK_SHA256, updkey::PTKURL);
    } else if (aboveZero(remote) && !in.windowOpen) {
        // The program is up to date: the database server, when a bank tells its version.
        const QString serverText = JakiSubstring(in.lines, updkey::FirebirdWersja);
        // From here remote holds the server version, so the up-to-date and failure tests below
        // judge that number. An empty engine version is never above zero, so without a bank no
        // server offer is made.
        remote = parseVersion(serverText);
        const std::optional<Version> engine = parseVersion(in.engineVersion);
        if (aboveZero(remote) && aboveZero(engine) && below(engine, remote)
            && (below(parseVersion(in.fbVersionMsg), remote) || manual))
            offer(1, serverText, updmsg::NewServer + serverText + QLatin1Char('\n') + updmsg::YouHave + in.engineVersion,
                  updkey::FB_MD5, updkey::FB_SHA256, updkey::FBURL);
        if (manual && aboveZero(remote) && !r.offer)
            r.message = updmsg::UpToDate;
    }
    // A manual check that learnt no usable version says so.
    if (manual && !aboveZero(remote))
        r.message = updmsg::InfoFailed;
    return r;
}

QString packageFileName(const QString &url)
{
    // Example: a path ending in /dir/Setup.exe gives "Setup.exe", and one ending in a slash gives
    // an empty name.
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    if (!u.isValid())
        return {};
    const QString name = u.fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('\\')))
        return {};
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return {};
    return name;
}

QString verifyPackage(const UpdateOffer &offer, qint64 size, const QByteArray &md5Hex, const QByteArray &sha256Hex)
{
    // Checks run in order: size, then MD5, which is required and must be 32 hex digits, then
    // SHA-256 only when the offer has one. PackageDownload::start calls this with MinPackageSize
    // and the offer's own digests, so an expected digest of the wrong form fails before any
    // transfer.
    if (size < MinPackageSize)
        return updmsg::PackageFailed;
    if (!isHex(offer.md5, 32) || offer.md5.compare(QString::fromLatin1(md5Hex), Qt::CaseInsensitive) != 0)
        return updmsg::ChecksumFailed;
    if (!offer.sha256.isEmpty()
        && (!isHex(offer.sha256, 64) || offer.sha256.compare(QString::fromLatin1(sha256Hex), Qt::CaseInsensitive) != 0))
        return updmsg::ChecksumFailed;
    return {};
}

}
