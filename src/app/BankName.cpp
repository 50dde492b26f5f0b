/*
 * Scans from the end, and a separator met before any dot ends the search: "a.b/file" gives "" and
 * "file.fdb" gives ".fdb".
 */
#include "BankName.h"

namespace pyt {

QString fileExtension(QStringView name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name[i];
        if (c == QLatin1Char('.'))
            return name.mid(i).toString();
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return {};
}

}
