/*
 * Provides helpers for the network window: splitting a stored server bank name back into address
 * and path, choosing the values the fields show, checking the address field's keys and syntax, and
 * the default Caps Lock probe. splitServerBank reverses the "address:path" join the window writes
 * and keeps a port on the address side.
 */
#include "NetRules.h"
#include <QDir>
#include <QFile>

namespace pyt::maintenance {

void splitServerBank(const QString &name, QString *ip, QString *file)
{
    const int p = name.indexOf(QLatin1Char(':'));
    if (p < 0) {
        *ip = name;
        file->clear();
        return;
    }
    const QString rest = name.mid(p + 1);
    const int q = rest.indexOf(QLatin1Char(':'));
    if (q >= 0) {
        bool number = false;
        const int port = rest.left(q).toInt(&number);
        if (!number || port == 0) {
            // "10.0.0.5:C:\banki\b.FDB": the second colon belongs to the path.
            *ip = name.left(p);
            *file = rest;
            return;
        }
        *ip = name.left(p + 1 + q);
        *file = rest.mid(q + 1);
        return;
    }
    *ip = name.left(p);
    *file = rest;
}

NetFields netFieldsOnShow(const bank::BankSession &s)
{
    NetFields f;
    QString name = s.CurrentBankName;
    if (!bank::isServerBankName(name))
        name = s.LastServerBank;
    // When neither name is a server bank, the address, path and password stay empty and focus goes
    // to the address; user and role are always filled.
    if (bank::isServerBankName(name)) {
        splitServerBank(name, &f.ip, &f.file);
        f.password = s.NetworkPassword;
        f.focusPassword = true;
    }
    f.user = s.NetworkUser;
    f.role = s.NetworkRole;
    return f;
}

bool NetWindowHost::capsLockOn() const
{
    // Reads the Linux sysfs LED brightness; any LED whose name contains "capslock" with a non-zero
    // value counts as on, and without that directory the answer is false.
    const QDir leds(QStringLiteral("/sys/class/leds"));
    for (const QString &led : leds.entryList({QStringLiteral("*capslock*")}, QDir::Dirs | QDir::System)) {
        QFile f(leds.filePath(led + QStringLiteral("/brightness")));
        // trimmed drops the trailing newline that sysfs files end with.
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() != "0")
            return true;
    }
    return false;
}

bool acceptsAddressKey(QChar c)
{
    // QChar(8) is backspace.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char(':')
        || c == QChar(8);
}

bool isServerAddress(const QString &text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return bank::isIPv4Address(text);
    if (!bank::isIPv4Address(text.left(colon)))
        return false;
    const QString port = text.mid(colon + 1);
    // The port needs one to five digits, and the digit loop rejects a sign that toInt would
    // accept; "0" and "70000" fail the range test.
    if (port.isEmpty() || port.size() > 5)
        return false;
    for (QChar c : port)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int n = port.toInt();
    return n > 0 && n <= 65535;
}

}
