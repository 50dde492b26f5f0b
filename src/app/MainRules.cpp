/*
 * Implements the main window's small rules: the separator search, the bank-file check and the
 * show-task error text.
 */
#include "MainRules.h"
#include "BankName.h"
#include <QStringList>

namespace pyt {

QChar szukajseparatora(const QString &line)
{
    for (QChar c : {QChar(u'\t'), QChar(u';'), QChar(u','), QChar(u'.')}) {
        const qsizetype at = line.indexOf(c);
        // Example: "a;b" gives ';', while in "ab;" nothing follows the ';', so the next candidate
        // is tried.
        if (at >= 0 && at + 1 < line.size())
            return c;
    }
    return QChar(u'\n');
}

bool isBankFileName(const QString &fileName)
{
    return fileExtension(fileName) == QLatin1String(".FDB");
}

QString mainmsg::notATaskNumber(const QString &text)
{
    return QStringLiteral("'%1' nie jest poprawnym numerem zadania").arg(text);
}

}
