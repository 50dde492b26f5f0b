/*
 * Keeps the privilege letters as a sorted set without repeats. Decides whether a bank name points
 * at a server by checking for a dotted IPv4 address before the first colon.
 */
#include "BankSession.h"
#include <QStringList>
#include <algorithm>

namespace pyt::bank {

void BankSession::addPrivileges(const QString &letters)
{
    QString p = BankPrivileges;
    for (QChar c : letters)
        if (!p.contains(c))
            p += c;
    // For example "SU" plus "IS" gives "ISU".
    std::sort(p.begin(), p.end());
    BankPrivileges = p;
}

bool isIPv4Address(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        // Empty parts and parts longer than three digits fail. Leading zeros such as "010" pass.
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        // Three digits cannot overflow toInt; 256 and above fail.
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

bool isServerBankName(const QString &name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    // A name without a colon is tested whole.
    return isIPv4Address(colon < 0 ? name : name.left(colon));
}

}
