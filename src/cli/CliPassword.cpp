/*
 * Reads the password of a server login from PYTALNIK_PASSWORD or the first line of standard input,
 * and refuses any "--password" argument with a message on standard error.
 */
#include "CliPassword.h"
#include "CliCommand.h"
#include <QFile>
#include <cstdio>

namespace cli {

QString readPassword()
{
    if (qEnvironmentVariableIsSet("PYTALNIK_PASSWORD"))
        return qEnvironmentVariable("PYTALNIK_PASSWORD");
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    QByteArray line = in.readLine();
    // Both LF and CRLF endings are stripped, so a line piped from a Windows file gives the same
    // password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

bool passwordInArguments(const QStringList &args)
{
    for (const QString &a : args)
        if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password="))) {
            err(QStringLiteral("Hasła nie podaje się w wierszu poleceń (widzą go tam inni użytkownicy komputera): "
                               "ustaw zmienną PYTALNIK_PASSWORD albo podaj je na standardowym wejściu."));
            return true;
        }
    return false;
}

}
